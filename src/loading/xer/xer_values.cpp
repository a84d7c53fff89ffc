#include "loading/xer/xer_values.h"

namespace kestrel::document::xer {

void SetText(s_string& member, std::string_view bytes) {
    // Widened straight into the text the member keeps: a scratch buffer would hold a copy of the
    // largest field read for as long as the thread lives.
    std::wstring wide(bytes.size(), L'\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        wide[i] = wchar_t(static_cast<unsigned char>(bytes[i]));
    member = std::move(wide);
}

}  // namespace kestrel::document::xer
