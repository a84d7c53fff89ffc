// Saved workbooks as other readers see them: Debian's Python readers (olefile for the compound
// file, xlrd for the workbook) when they are installed, and a record walker of the test's own
// that checks the stream positions the format requires.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "test_files.h"
#include "update/workbook/biff_bytes.h"
#include "update/workbook/format_manager.h"
#include "update/workbook/python_readers.h"
#include "update/workbook/stream_walk.h"
#include "update/workbook/workbook_file.h"

namespace {

using namespace kestrel::test;
using XlsKit::Cell;
using XlsKit::WorkbookFile;

/// An update workbook's shape: three named sheets, an Arial header row, values of every kind,
/// more than one row block and a shared-string table in several pieces.
void MakeWorkbook(WorkbookFile& book) {
    book.CreateBlank(3);
    const char* names[] = {"TASK", "TASKRSRC", "USERDATA"};
    for (size_t i = 0; i < 3; ++i) book.GetSheet(i)->SetName(names[i]);
    XlsKit::FormatManager formats(book);
    XlsKit::FontLook arial;
    arial.name = L"Arial";
    arial.height = 200;
    arial.colour = 0x7FFF;
    XlsKit::CellFormat header(formats);
    header.fontIndex = formats.FindOrAddFont(arial);
    const uint32_t headerXf = formats.FindOrAddXF(header);
    auto task = book.GetSheet(0);
    const char* fields[] = {"task_code", "status_code", "complete_pct"};
    for (int c = 0; c < 3; ++c) {
        Cell* cell = task->GetOrCreateCell(0, c);
        cell->SetNarrowText(fields[c]);
        cell->xf = headerXf;
    }
    for (int r = 1; r < 1500; ++r) {
        task->GetOrCreateCell(r, 0)->SetNarrowText("A" + std::to_string(1000 + r));
        task->GetOrCreateCell(r, 1)->SetWideText(r % 2 ? L"Выполнено" : L"進行中");
        if (r % 3 == 0) task->GetOrCreateCell(r, 2)->SetDouble(r / 4.0);
        if (r % 3 == 1) {
            Cell* whole = task->GetOrCreateCell(r, 2);
            whole->type_ = Cell::INT;
            whole->intValue = r;
        }
    }
    auto rsrc = book.GetSheet(1);
    rsrc->GetOrCreateCell(0, 0)->SetNarrowText("task_id");
    rsrc->GetOrCreateCell(1, 1)->SetDouble(0.1);
    Cell* merged = rsrc->GetOrCreateCell(3, 0);
    merged->SetNarrowText("merged");
    merged->mergedRows = 2;
    merged->mergedColumns = 2;
    book.GetSheet(2)->GetOrCreateCell(2, 0)->SetNarrowText("line 1\nline 2");
}

// Prints, per sheet, its name and every cell as row, column, kind and value; empty and
// blank cells alike as kind 0.
const char* kXlrdScript = R"(
import sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
for sheet in book.sheets():
    print('== %s %d %d' % (sheet.name, sheet.nrows, sheet.ncols))
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            kind = 0 if cell.ctype in (0, 6) else cell.ctype
            value = '%.17g' % cell.value if kind == 2 else ('' if kind == 0 else cell.value)
            print('%d %d %d %s' % (r, c, kind, value))
    for m in sheet.merged_cells:
        print('merged %d %d %d %d' % m)
xf = book.xf_list[book.sheet_by_index(0).cell_xf_index(0, 0)]
font = book.font_list[xf.font_index]
print('header font %s %d' % (font.name, font.height))
)";

/// What xlrd should print, from the library's own reading of the file.
std::string Expected(const std::filesystem::path& file) {
    WorkbookFile book;
    EXPECT_TRUE(book.OpenFromFile(file)) << book.LastError();
    std::ostringstream out;
    for (size_t i = 0; i < book.SheetCount(); ++i) {
        const auto sheet = book.GetSheet(i);
        // xlrd widens a sheet to hold its merged ranges.
        int32_t rows = sheet->RowCount(), columns = sheet->ColumnCount();
        for (int32_t r = 0; r < sheet->RowCount(); ++r) {
            for (int32_t c = 0; c < sheet->ColumnCount(); ++c) {
                const Cell* cell = sheet->GetCell(r, c);
                columns = std::max<int32_t>(columns, c + cell->mergedColumns);
                rows = std::max<int32_t>(rows, r + cell->mergedRows);
            }
        }
        std::vector<std::string> merged;
        out << "== " << sheet->GetName() << ' ' << rows << ' ' << columns << '\n';
        for (int32_t r = 0; r < rows; ++r) {
            for (int32_t c = 0; c < columns; ++c) {
                const Cell* cell = sheet->GetCell(r, c);
                out << r << ' ' << c << ' ';
                if (!cell || cell->type_ == Cell::UNDEFINED) {
                    out << "0 \n";
                } else if (cell->type_ == Cell::INT || cell->type_ == Cell::DOUBLE) {
                    char number[40];
                    std::snprintf(number, sizeof number, "%.17g",
                                  cell->type_ == Cell::INT ? double(cell->intValue) : cell->doubleValue);
                    out << "2 " << number << '\n';
                } else {
                    std::string utf8;
                    for (wchar_t w : cell->GetWideText()) {
                        const uint32_t u = uint32_t(w);
                        if (u < 0x80) utf8 += char(u);
                        else if (u < 0x800) utf8 += {char(0xC0 | (u >> 6)), char(0x80 | (u & 0x3F))};
                        else utf8 += {char(0xE0 | (u >> 12)), char(0x80 | ((u >> 6) & 0x3F)), char(0x80 | (u & 0x3F))};
                    }
                    out << "1 " << utf8 << '\n';
                }
                if (cell && (cell->mergedRows > 1 || cell->mergedColumns > 1))
                    merged.push_back("merged " + std::to_string(r) + ' ' + std::to_string(r + cell->mergedRows) +
                                     ' ' + std::to_string(c) + ' ' + std::to_string(c + cell->mergedColumns));
            }
        }
        for (const std::string& m : merged) out << m << '\n';
    }
    return out.str();
}

/// The first line where two texts part, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream x(a), y(b);
    std::string l, m;
    for (int line = 1;; ++line) {
        const bool more = bool(std::getline(x, l)), other = bool(std::getline(y, m));
        if (!more && !other) return "";
        if (l != m || more != other) return "line " + std::to_string(line) + ": '" + l + "' vs '" + m + "'";
    }
}

TEST(IndependentReaders, OlefileListsExactlyTheExpectedStreams) {
    if (!PythonHas("olefile")) GTEST_SKIP() << "python3-olefile is not installed";
    const TempFolder folder("olefile");
    const char* script = "import sys, olefile\nprint(olefile.OleFileIO(sys.argv[1]).listdir())\n";
    WorkbookFile book;
    MakeWorkbook(book);
    const auto ours = folder.path() / "ours.xls";
    ASSERT_TRUE(book.CreateStorage(ours) && book.CreateWorkbookStream() == 1 && book.WriteToStorage());
    book.ReleaseStorage();
    EXPECT_EQ(RunPython(folder, script, ours), "[['Workbook']]\n");

    const auto foreign = folder.path() / "foreign.xls";
    std::filesystem::copy_file(Fixture("foreign_calc.xls"), foreign);
    const std::string before = RunPython(folder, script, foreign);
    WorkbookFile other;
    ASSERT_TRUE(other.OpenFromFile(foreign));
    ASSERT_TRUE(other.WriteToStorage());
    other.ReleaseStorage();
    EXPECT_EQ(RunPython(folder, script, foreign), before);
    EXPECT_NE(before.find("SummaryInformation"), std::string::npos);
}

TEST(IndependentReaders, XlrdReadsEverySheetCellAndTheHeaderFont) {
    if (!PythonHas("xlrd")) GTEST_SKIP() << "python3-xlrd is not installed";
    const TempFolder folder("xlrd");
    WorkbookFile book;
    MakeWorkbook(book);
    const auto ours = folder.path() / "ours.xls";
    ASSERT_TRUE(book.CreateStorage(ours) && book.CreateWorkbookStream() == 1 && book.WriteToStorage());
    book.ReleaseStorage();
    const std::string seen = RunPython(folder, kXlrdScript, ours);
    EXPECT_EQ(FirstDifference(seen, Expected(ours) + "header font Arial 200\n"), "");
    EXPECT_NE(seen.find("== TASK 1500 3\n"), std::string::npos);
    EXPECT_NE(seen.find("1 1 1 Выполнено\n"), std::string::npos);
    EXPECT_NE(seen.find("merged 3 5 0 2\n"), std::string::npos);

    // A workbook of another program, read and saved by the library, reads as it did.
    const auto foreign = folder.path() / "foreign.xls";
    std::filesystem::copy_file(Fixture("foreign_calc.xls"), foreign);
    const std::string before = RunPython(folder, kXlrdScript, foreign);
    WorkbookFile other;
    ASSERT_TRUE(other.OpenFromFile(foreign));
    ASSERT_TRUE(other.WriteToStorage());
    other.ReleaseStorage();
    EXPECT_EQ(RunPython(folder, kXlrdScript, foreign), before);
    EXPECT_NE(before.find("1 1 1 Site survey\n"), std::string::npos);
}

/// Saves the book as a new file of the folder.
std::filesystem::path Save(WorkbookFile& book, const TempFolder& folder, const std::string& name) {
    const auto path = folder.path() / name;
    EXPECT_TRUE(book.SaveAsNewFile(path)) << book.LastError();
    return path;
}

// Prints each text cell of the first sheet as its length, its distinct characters' count and
// its last character; a reader that cannot decode a text fails the run.
const char* kTextsScript = R"(
import sys, xlrd
sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
for r in range(sheet.nrows):
    v = sheet.cell_value(r, 0)
    print('%d %d %d %x' % (r, len(v), len(set(v)), ord(v[-1])))
)";

TEST(IndependentReaders, XlrdReadsCharactersBeyondTheBmpWherePiecesOfTheTableEnd) {
    if (!PythonHas("xlrd")) GTEST_SKIP() << "python3-xlrd is not installed";
    const TempFolder folder("surrogates");
    WorkbookFile book;
    book.CreateBlank(1);
    auto sheet = book.GetSheet(0);
    // The first text puts the face's first half on the last two bytes of the table's first piece.
    sheet->GetOrCreateCell(0, 0)->SetNarrowText(std::string(512, 'x'));
    sheet->GetOrCreateCell(1, 0)->SetWideText((std::wstring(3848, L'\u65E5') + L"\U0001F600").c_str());
    sheet->GetOrCreateCell(2, 0)->SetWideText(std::wstring(10000, L'\U0001F600').c_str());
    const auto path = Save(book, folder, "faces.xls");
    // Python counts characters, not UTF-16 units.
    EXPECT_EQ(RunPython(folder, kTextsScript, path), "0 512 1 78\n1 3849 2 1f600\n2 10000 1 1f600\n");
}

// The compound file past the 109 FAT sectors its header lists (DIFAT sectors list the rest),
// and a workbook one byte under the size from which a stream leaves the mini stream, and one at
// it: each as olefile and xlrd read it.
TEST(IndependentReaders, CompoundFilesPastTheDifatAndAtTheMiniStreamCutoffRead) {
    if (!PythonHas("olefile") || !PythonHas("xlrd"))
        GTEST_SKIP() << "python3-olefile or python3-xlrd is not installed";
    const TempFolder folder("compound_limits");
    const char* script = R"(
import sys, olefile, xlrd
ole = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)
size = ole.get_size('Workbook')
print('fat %d difat %d mini %d' % (ole.num_fat_sectors, ole.num_difat_sectors,
                                   size < ole.minisectorcutoff and ole.root.size > 0))
stream = ole.openstream('Workbook').read()
print('stream %d %d' % (size, len(stream)))
sheet = xlrd.open_workbook(file_contents=stream).sheet_by_index(0)
print('cells %d %d %d' % (sheet.nrows, sum(len(sheet.cell_value(r, 0)) for r in range(sheet.nrows)),
                          len(set(sheet.cell_value(r, 0) for r in range(sheet.nrows)))))
)";
    {
        SCOPED_TRACE("past the DIFAT threshold");
        // 115 distinct texts of 32,000 16-bit characters: a 7.4 MB stream, past 109 x 128 sectors.
        WorkbookFile book;
        book.CreateBlank(1);
        for (int r = 0; r < 115; ++r)
            book.GetSheet(0)->GetOrCreateCell(r, 0)->SetWideText(std::wstring(32000, wchar_t(0x0410 + r)).c_str());
        const auto path = Save(book, folder, "big.xls");
        const std::string seen = RunPython(folder, script, path);
        unsigned fat = 0, difat = 0;
        ASSERT_EQ(std::sscanf(seen.c_str(), "fat %u difat %u", &fat, &difat), 2) << seen;
        EXPECT_GT(fat, 109u);
        EXPECT_GE(difat, 1u);
        EXPECT_NE(seen.find(" mini 0\n"), std::string::npos) << seen;
        EXPECT_NE(seen.find("cells 115 3680000 115\n"), std::string::npos) << seen;
    }
    for (const size_t size : {size_t(4095), size_t(4096)}) {
        SCOPED_TRACE(size);
        // One text cell, as long as brings the stream to the size.
        WorkbookFile book;
        book.CreateBlank(1);
        XlsKit::Cell* cell = book.GetSheet(0)->GetOrCreateCell(0, 0);
        cell->SetNarrowText("x");
        Bytes stream;
        ASSERT_TRUE(book.BuildWorkbookStream(stream));
        ASSERT_LT(stream.size(), size);
        const size_t length = 1 + size - stream.size();
        cell->SetNarrowText(std::string(length, 'x'));
        ASSERT_TRUE(book.BuildWorkbookStream(stream));
        ASSERT_EQ(stream.size(), size);
        const auto path = Save(book, folder, "at_" + std::to_string(size) + ".xls");
        const std::string seen = RunPython(folder, script, path);
        EXPECT_NE(seen.find(std::string(" mini ") + (size < 4096 ? "1" : "0") + "\n"), std::string::npos)
            << seen;
        EXPECT_NE(seen.find("stream " + std::to_string(size) + " " + std::to_string(size) + "\n"),
                  std::string::npos)
            << seen;
        EXPECT_NE(seen.find("cells 1 " + std::to_string(length) + " 1\n"), std::string::npos) << seen;
    }
}

TEST(IndependentReaders, SheetAndRowBlockPositionsLandOnTheirRecords) {
    const TempFolder folder("walker");
    WorkbookFile book;
    MakeWorkbook(book);
    const auto ours = folder.path() / "ours.xls";
    ASSERT_TRUE(book.CreateStorage(ours) && book.CreateWorkbookStream() == 1 && book.WriteToStorage());
    Bytes stream;
    ASSERT_EQ(book.ReadWorkbookStream(stream), 1);

    size_t sheets = 0, blocks = 0;
    ExpectPositionsLandOnRecords(stream, sheets, blocks);
    EXPECT_EQ(sheets, 3u);
    EXPECT_EQ(blocks, (1500u + 31) / 32 + 1 + 1);
}

}  // namespace
