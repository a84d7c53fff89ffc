// libFuzzer entry for workbook files: the bytes are read as a workbook in this process (the
// reading library, our cell rendering and the message the child would send), imported as an
// export when they read, and every value of the first records is rendered. Nothing may crash, hang
// or read out of bounds. A crash inside the reading library itself is the library's: the program
// reads in a child process for that reason.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/xls_leak_check.h"
#include "loading/xls/xls_document.h"

namespace {

using namespace kestrel::document;

constexpr size_t kRecordsRendered = 16;

/// The bytes as a file the reading library can open by name, without touching the disk.
int MemoryFile(const uint8_t* data, size_t size) {
    const int fd = memfd_create("fuzz.xls", MFD_CLOEXEC);
    if (fd < 0) return -1;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) {
            close(fd);
            return -1;
        }
        done += size_t(n);
    }
    return fd;
}

void CheckSheets(const XlsWorkbook& book) {
    for (const XlsSheet& sheet : book.Sheets()) {
        if (sheet.RowCount() == 0) std::abort();
        const uint32_t rows = std::min<uint32_t>(sheet.RowCount() + 1, 64);
        const uint32_t columns = std::min<uint32_t>(sheet.ColumnCount() + 1, 64);
        for (uint32_t r = 0; r < rows; ++r) {
            for (uint32_t c = 0; c < columns; ++c) {
                const bool empty = sheet.CellKind(r, c) == XlsCellKind::Empty;
                if (empty && !sheet.CellText(r, c).empty()) std::abort();
            }
        }
        // Cells outside the sheet read as empty text.
        if (!sheet.CellText(sheet.RowCount(), 0).empty()) std::abort();
        if (!sheet.CellText(0, sheet.ColumnCount()).empty()) std::abort();
    }
}

template <class Records>
void Render(Records& records, int firstId, int lastId) {
    const size_t count = std::min(records.size(), kRecordsRendered);
    for (size_t i = 0; i < count; ++i) {
        for (int id = firstId; id <= lastId; ++id) {
            const kestrel::s_val* value = records[i]->GetColumnValue(id);
            if (!value) std::abort();
            (void)value->to_string();
        }
    }
}

}  // namespace

// The reading library hands iconv buffers it does not own on some damaged files: its fault, which
// the program meets only in the reading child, where it can fail that read alone. Errors found in
// calls the library makes are not reported, so that a run goes on to find faults of ours.
extern "C" const char* __asan_default_suppressions() {
    return "interceptor_via_lib:libfreexl.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int fd = MemoryFile(data, size);
    if (fd < 0) return 0;
    XlsWorkbook book;
    const XlsOpenResult result =
        OpenInProcessIgnoringLibraryLeaks(book, "/proc/self/fd/" + std::to_string(fd));
    close(fd);
    if (result != XlsOpenResult::Opened) {
        if (!book.Sheets().empty()) std::abort();  // a refused workbook holds nothing
        return 0;
    }
    CheckSheets(book);

    Document_xls doc;
    if (!doc.LoadFromWorkbook(book)) return 0;
    if (doc.projects.size() != 1) std::abort();
    Render(doc.activities, 6, 562);
    for (const auto& type : doc.udf_types) {
        const int id = 100000 + int(type->udf_type_id.value());
        Render(doc.activities, id, id);
        Render(doc.resources, id, id);
    }
    Render(doc.activities, 500001, 500000 + int(doc.activity_code_types.size()));
    Render(doc.wbs, 416, 554);
    Render(doc.resources, 555, 585);
    Render(doc.assignments, 642, 721);
    Render(doc.projects, 256, 415);
    return 0;
}
