#pragma once
// Reading a workbook without the child process that XlsWorkbook::Open runs the reading library
// in. For tests and the fuzz target only: a fault in the library or in our cell rendering then
// stops this process, where the sanitizers report it, instead of passing as an unreadable file.
#include <cstdint>
#include <filesystem>

#include "loading/xls/xls_workbook.h"

namespace kestrel::document {

struct XlsInProcessReader {
    /// As XlsWorkbook::Open, with the reading and the rendering of cells done in this process,
    /// through the same message the child would send; no deadline.
    static XlsOpenResult Open(XlsWorkbook& book, const std::filesystem::path& file);
};

/// Address space the reading child may have: what it already has at its start plus
/// 32 times the file's size, at least 256 MB, so that a damaged workbook that makes the library
/// allocate without end fails in the child alone. Saturates instead of wrapping.
uint64_t XlsChildAddressSpace(uint64_t fileBytes, uint64_t currentBytes) noexcept;

/// The rows and columns of a sheet that are read.
struct XlsSheetSpan {
    uint32_t rows = 0;
    uint32_t columns = 0;
};
/// The span of a sheet whose dimensions the reading library reports as `rows` by `columns`,
/// clamped to what the format holds (65,536 rows, 256 columns); nothing of a sheet without
/// columns or rows. Damaged dimensions once had the reader walk four billion empty rows.
XlsSheetSpan SheetSpanToRead(uint32_t rows, uint32_t columns) noexcept;

/// In a process started as a reading child (the file to read is in its environment): reads the
/// workbook, writes its message to the standard output and ends the process. Otherwise returns
/// false. Every program that links the reader runs it before its main.
bool ReadWorkbookForParent() noexcept;

}  // namespace kestrel::document
