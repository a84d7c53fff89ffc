// libFuzzer entry: the XER text reader and the split alone (xer_text_check.h), without a
// document and on one thread, so that it tries far more inputs in a run than fuzz_xer (which
// searches the pieces on three).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/xer_text_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kestrel::fuzz::CheckXerText(std::string_view(reinterpret_cast<const char*>(data), size), 1);
    return 0;
}
