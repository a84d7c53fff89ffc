#include "views/document_info.h"

#include "model/document.h"
#include "platform/message_texts.h"
#include "platform/version.h"
#include "values/date_format.h"
#include "values/day_arith.h"
#include "views/draw/code_page.h"

namespace kestrel::view {
namespace {

constexpr int kVersionText = 211;  // the version
constexpr int kNoFileText = 282;

}  // namespace

DocumentInfo DescribeDocument(const document::Document* document, const std::wstring& title,
                              const std::wstring& path) {
    DocumentInfo info;
    info.program = platform::MessageTexts::Instance().Format(kVersionText, platform::VersionText());
    if (!document) {
        info.title = platform::Text(kNoFileText);
        return info;
    }
    info.title = title;
    info.path = path;
    info.version = document->version.to_string();
    // Headers give the export date without a time of day: midnight then shows as the date
    // alone, not as "12:00 AM" of a time the file never named.
    const s_date& exported = document->export_date;
    const bool dateOnly = !exported.is_null() && DayStart(exported.seconds()) == exported.seconds();
    info.exportDate = dateOnly ? DateOnlyText(exported.seconds()) : exported.to_string();
    const int codePage = int(document->text_code_page);
    info.user = DecodeCodePage(document->export_user.to_string(), codePage);
    info.userName = DecodeCodePage(document->export_user_name.to_string(), codePage);
    info.currency = DecodeCodePage(document->currency_name.to_string(), codePage);
    return info;
}

}  // namespace kestrel::view
