// libFuzzer entry for the workbook library: the bytes are read as a "Workbook" stream, every cell
// is read, and a workbook that reads is written out, read again and written again. Nothing may
// crash, hang or read out of bounds; what the library writes it must read back, and writing
// the same workbook twice must give the same bytes.
//
// A few bytes can name a cell at the far corner of a sheet, whose grid then holds 16.7 million
// cells, as the format allows: run with -rss_limit_mb=4096. Such workbooks are read, but not
// written, here (a million cells and more take seconds to write).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "update/workbook/workbook_file.h"

namespace {

constexpr int64_t kCellsWritten = 1 << 20;

int64_t ReadCells(const XlsKit::WorkbookFile& book) {
    int64_t cells = 0;
    for (size_t i = 0; i < book.SheetCount(); ++i) {
        const auto sheet = book.GetSheet(i);
        if (!sheet || sheet->RowCount() < 1 || sheet->ColumnCount() < 1) std::abort();
        (void)sheet->GetName();
        cells += int64_t(sheet->RowCount()) * sheet->ColumnCount();
        if (cells > kCellsWritten) continue;
        for (int32_t r = 0; r < sheet->RowCount(); ++r) {
            for (int32_t c = 0; c < sheet->ColumnCount(); ++c) {
                const XlsKit::Cell* cell = sheet->GetCell(r, c);
                if (!cell) std::abort();
                (void)cell->GetNarrowText();
                (void)cell->GetWideText();
            }
        }
    }
    return cells;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    XlsKit::WorkbookFile book;
    if (!book.LoadWorkbookStream(data, size)) {
        if (book.SheetCount() != 0) std::abort();  // a refused stream leaves nothing behind
        return 0;
    }
    if (ReadCells(book) > kCellsWritten) return 0;
    std::vector<uint8_t> first;
    if (!book.BuildWorkbookStream(first)) return 0;  // parts it says it cannot keep
    XlsKit::WorkbookFile again;
    if (!again.LoadWorkbookStream(first.data(), first.size())) std::abort();
    if (again.SheetCount() != book.SheetCount()) std::abort();
    std::vector<uint8_t> second;
    if (!again.BuildWorkbookStream(second) || second != first) std::abort();
    return 0;
}
