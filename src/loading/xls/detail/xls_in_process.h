#pragma once
// Reading a workbook without the child process that XlsWorkbook::Open runs the reading library
// in. For tests and the fuzz target only: a fault in the library or in our cell rendering then
// stops this process, where the sanitizers report it, instead of passing as an unreadable file.
#include <filesystem>

#include "loading/xls/xls_workbook.h"

namespace kestrel::document {

struct XlsInProcessReader {
    /// As XlsWorkbook::Open, with the reading and the rendering of cells done in this process,
    /// through the same message the child would send; no deadline.
    static XlsOpenResult Open(XlsWorkbook& book, const std::filesystem::path& file);
};

}  // namespace kestrel::document
