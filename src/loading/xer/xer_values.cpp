#include "loading/xer/xer_values.h"

namespace kestrel::document::xer {

void SetText(s_string& member, std::string_view bytes) {
    // One reused buffer: the member's own copy is the only allocation per value.
    thread_local std::wstring wide;
    wide.resize(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        wide[i] = wchar_t(static_cast<unsigned char>(bytes[i]));
    member = wide;
}

}  // namespace kestrel::document::xer
