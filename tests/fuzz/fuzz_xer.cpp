// libFuzzer entry: the text checks of xer_text_check.h, then the whole loader: what loads must
// link, derive and answer every field of every record, and read in small parts on several
// threads it must load the same. fuzz_xer_text runs the text checks alone, many times faster.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/xer_text_check.h"
#include "loading/xer/read_every_field.h"
#include "loading/xer/xer_document.h"
#include "model/document_dump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto result = kestrel::fuzz::CheckXerText(bytes, 3);

    // The whole loader, as opening a file runs it.
    kestrel::document::Document_xer doc;
    if (doc.LoadFromText(bytes) != result.ok) std::abort();  // the reader alone decides
    kestrel::document::Document_xer parts;
    parts.SetParseThreads(3, 16);
    if (parts.LoadFromText(bytes) != result.ok) std::abort();
    if (!result.ok) return 0;
    if (DumpDocument(parts) != DumpDocument(doc)) std::abort();
    kestrel::document::ReadEveryField(doc);
    return 0;
}
