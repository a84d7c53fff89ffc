#include "layouts/file_check.h"

#include "platform/file_state.h"
#ifdef KESTREL_HAVE_XLS
#include "loading/xls/xls_document.h"
#include "loading/xls/xls_workbook.h"
#endif

namespace kestrel::view {

int RefusalReason(const std::filesystem::path& path, const document::Document* failedLoad) {
    switch (platform::ProbeFile(path)) {
        case platform::FileState::Missing: return kReasonMissing;
        case platform::FileState::Folder: return kReasonFolder;
        case platform::FileState::NoPermission: return kReasonNoPermission;
        case platform::FileState::Empty: return kReasonEmpty;
        case platform::FileState::NotRegular: return kReasonNotAFile;
        case platform::FileState::Readable:
        case platform::FileState::Unreadable: break;
    }
#ifdef KESTREL_HAVE_XLS
    // Whatever its name: a protected workbook renamed still wants its password taken off. The
    // byte check sees a password record right behind the first; the reader finds one further on.
    if (document::IsOleFile(path) && document::IsEncryptedXls(path)) return kReasonPassword;
    const auto* workbook = dynamic_cast<const document::Document_xls*>(failedLoad);
    if (workbook && workbook->OpenResult() == document::XlsOpenResult::Encrypted)
        return kReasonPassword;
#else
    (void)failedLoad;
#endif
    return kReasonNotAnExport;
}

}  // namespace kestrel::view
