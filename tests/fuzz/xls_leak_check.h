#pragma once
// Reading a workbook in this process while the leak checker looks away: the reading library leaks
// on some damaged files, and those leaks are not ours to report. Used by the workbook fuzz target
// and the damaged-workbook tests, which both read in process.
#include <filesystem>

#include "loading/xls/detail/xls_in_process.h"

#include "platform/leak_check.h"
#ifdef KESTREL_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace kestrel::document {

/// XlsInProcessReader::Open, with what leaks during it left unreported under AddressSanitizer.
inline XlsOpenResult OpenInProcessIgnoringLibraryLeaks(XlsWorkbook& book,
                                                       const std::filesystem::path& file) {
#ifdef KESTREL_LEAK_CHECK
    __lsan::ScopedDisabler libraryLeaks;
#endif
    return XlsInProcessReader::Open(book, file);
}

}  // namespace kestrel::document
