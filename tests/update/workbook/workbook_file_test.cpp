// Workbook files, sheets and cells: blank workbooks, the grid, saving and reading back, held
// files, damaged files and workbooks written by other programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <sys/resource.h>

#include "test_files.h"
#include "update/workbook/biff_bytes.h"
#include "update/workbook/workbook_file.h"

namespace {

using namespace kestrel::test;
using XlsKit::Cell;
using XlsKit::WorkbookFile;
using XlsKit::Worksheet;
using RowBlock = Worksheet::CellTable::RowBlock;
using CellBlock = RowBlock::CellBlock;

Bytes StreamOf(const std::filesystem::path& file) {
    auto held = XlsKit::CompoundFile::Open(file);
    Bytes bytes;
    EXPECT_TRUE(held && held->ReadStream("Workbook", bytes) == 1);
    return bytes;
}

bool SaveNew(WorkbookFile& book, const std::filesystem::path& file) {
    return book.CreateStorage(file) && book.CreateWorkbookStream() == 1 && book.WriteToStorage();
}

std::vector<uint16_t> Codes(const Bytes& stream) {
    std::vector<uint16_t> codes;
    for (const WalkedRecord& r : WalkRecords(stream)) codes.push_back(r.code);
    return codes;
}

std::vector<uint16_t> CellCodes(const RowBlock& block) {
    std::vector<uint16_t> codes;
    for (const CellBlock& cell : block.cells) codes.push_back(uint16_t(cell.code));
    return codes;
}

TEST(BlankWorkbook, HasThreeEmptySheetsAndSavesTheirRecords) {
    WorkbookFile book;
    book.CreateBlank(3);
    ASSERT_EQ(book.SheetCount(), 3u);
    const char* names[] = {"Sheet1", "Sheet2", "Sheet3"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto sheet = book.GetSheet(i);
        EXPECT_EQ(sheet->GetName(), names[i]);
        EXPECT_EQ(sheet->RowCount(), 1);
        EXPECT_EQ(sheet->ColumnCount(), 1);
        EXPECT_EQ(sheet->GetCell(0, 0)->type_, Cell::UNDEFINED);
    }
    // New cells take a cell format, never a style format.
    const uint32_t xf = book.DefaultCellXF();
    ASSERT_LT(xf, book.GetWorkbook().cellFormats.size());
    EXPECT_FALSE(book.GetWorkbook().cellFormats[xf].IsStyle());
    EXPECT_EQ(book.GetSheet(0)->GetCell(0, 0)->xf, xf);
    EXPECT_EQ(book.GetSheet(1)->GetOrCreateCell(3, 3)->xf, xf);
    book.GetSheet(1)->GetOrCreateCell(3, 3);  // grow, then save only the 1 by 1 sheets below
    book.CreateBlank(3);

    const TempFolder folder("blank");
    ASSERT_TRUE(SaveNew(book, folder.path() / "blank.xls"));
    ASSERT_EQ(book.GetWorksheets().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Worksheet& ws = book.GetWorksheets()[i];
        ASSERT_EQ(ws.cells.blocks.size(), 1u);
        const RowBlock& block = ws.cells.blocks[0];
        ASSERT_EQ(block.rows.size(), 1u);
        EXPECT_EQ(block.rows[0].row, 0);
        EXPECT_EQ(block.rows[0].lastColumnPlus1, 1);
        EXPECT_EQ(CellCodes(block), std::vector<uint16_t>{0x0201});
        EXPECT_EQ(block.cells[0].record->xf, xf);
        EXPECT_EQ(block.dbcell.cellOffsets, std::vector<uint16_t>{0});
        EXPECT_EQ(ws.index.dbcellPositions.size(), 1u);
        EXPECT_EQ(ws.dimensions.firstRow, 0u);
        EXPECT_EQ(ws.dimensions.lastRowPlus1, 1u);
        EXPECT_EQ(ws.dimensions.firstColumn, 0);
        EXPECT_EQ(ws.dimensions.lastColumnPlus1, 1);
        EXPECT_EQ(bool(ws.window.options & Worksheet::Window2::kSelected), i == 0);
    }
    EXPECT_EQ(book.GetWorkbook().sharedStrings.strings.size(), 0u);
}

TEST(Sheet, RenamesRefuseNamesInUse) {
    WorkbookFile book;
    book.CreateBlank(3);
    struct Case { size_t sheet; std::string name; bool ok; };
    const Case cases[] = {
        {0, "TASK", true}, {1, "TASK", false}, {2, "Sheet3", false},  // its own name counts
        {1, "task", true},                                            // names compare with case
        {2, "Sheet1", true},                                          // free again after the rename
        {2, "", false}, {2, std::string(256, 'x'), false},    // no room in the record
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 10));
        const std::string before = book.GetSheet(c.sheet)->GetName();
        EXPECT_EQ(book.GetSheet(c.sheet)->SetName(c.name), c.ok);
        EXPECT_EQ(book.GetSheet(c.sheet)->GetName(), c.ok ? c.name : before);
    }
    EXPECT_EQ(book.AddSheet("TASK"), nullptr);
    EXPECT_EQ(book.SheetCount(), 3u);
}

TEST(Sheet, GridGrowsToHoldEveryCellAskedForWithinTheLimits) {
    WorkbookFile book;
    book.CreateBlank(1);
    const auto sheet = book.GetSheet(0);
    sheet->GetOrCreateCell(0, 0)->SetNarrowText("kept");
    ASSERT_NE(sheet->GetOrCreateCell(5, 2), nullptr);
    EXPECT_EQ(sheet->RowCount(), 6);
    EXPECT_EQ(sheet->ColumnCount(), 3);
    EXPECT_STREQ(sheet->GetCell(0, 0)->GetNarrowText(), "kept");
    EXPECT_EQ(sheet->GetCell(5, 1)->type_, Cell::UNDEFINED);

    struct Case { int32_t row, column; bool ok; };
    const Case cases[] = {{65536, 0, false}, {0, 256, false}, {-1, 0, false}, {0, -1, false},
                          {65535, 0, true}, {0, 255, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        // Each on a sheet of its own, so that the far corners do not make a grid of 16.7
        // million cells between them.
        const auto fresh = book.AddSheet("limits " + std::to_string(c.row) + "," + std::to_string(c.column));
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->GetOrCreateCell(c.row, c.column) != nullptr, c.ok);
        EXPECT_EQ(fresh->RowCount(), c.ok ? c.row + 1 : 1);
        EXPECT_EQ(fresh->ColumnCount(), c.ok ? c.column + 1 : 1);
    }
}

long PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// One cell at the far corner of a sheet makes a grid of 16.7 million cells: the file must not
// cost memory for each of them, on opening or on saving, and the save still writes the grid.
TEST(Sheet, AFarCornerCellCostsNoMemoryPerEmptyCell) {
    const Bytes corner = CellPayload(65535, 255, 0, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F});
    const Bytes stream = OneSheetStream(Rec(0x0203, corner));
    const long before = PeakMegabytes();
    WorkbookFile book;
    ASSERT_TRUE(book.LoadWorkbookStream(stream.data(), stream.size())) << book.LastError();
    const auto sheet = book.GetSheet(0);
    EXPECT_EQ(sheet->RowCount(), 65536);
    EXPECT_EQ(sheet->ColumnCount(), 256);
    EXPECT_EQ(sheet->GetCell(65535, 255)->type_, Cell::DOUBLE);
    EXPECT_EQ(sheet->GetCell(300, 7)->type_, Cell::UNDEFINED);
    EXPECT_EQ(sheet->GetCell(0, 256), nullptr);

    Bytes saved;
    ASSERT_TRUE(book.BuildWorkbookStream(saved)) << book.LastError();
    // The grid is still written whole: each row's empty cells go out as one MULBLANK that
    // gives every cell its format (2 bytes a cell), not as a 10-byte BLANK each.
    EXPECT_GT(saved.size(), size_t(65536) * 256 * 2);
    EXPECT_LT(saved.size(), size_t(65536) * 256 * 3);
    WorkbookFile again;
    ASSERT_TRUE(again.LoadWorkbookStream(saved.data(), saved.size())) << again.LastError();
    EXPECT_EQ(again.GetSheet(0)->GetCell(65535, 255)->doubleValue, 1.0);
    // The saved stream's bytes are the only large cost: 36 MB and its copies, not the 2.5 GB of
    // a cell object per empty cell.
    EXPECT_LT(PeakMegabytes() - before, 1200);

    // Asking for the corner of a new sheet grows the grid just as cheaply.
    const auto fresh = book.AddSheet("corner");
    ASSERT_NE(fresh->GetOrCreateCell(65535, 255), nullptr);
    EXPECT_EQ(fresh->RowCount(), 65536);
    EXPECT_EQ(fresh->ColumnCount(), 256);
    EXPECT_EQ(fresh->GetCell(65535, 0)->xf, book.DefaultCellXF());
}

TEST(Cell, SettersChangeKindAndText) {
    Cell cell;
    cell.xf = 21;
    cell.SetNarrowText("abc");
    EXPECT_EQ(cell.type_, Cell::STRING);
    EXPECT_STREQ(cell.GetNarrowText(), "abc");
    cell.SetWideText(L"Задача");
    EXPECT_EQ(cell.type_, Cell::WSTRING);
    EXPECT_EQ(cell.GetNarrowText(), nullptr);  // wide text is not narrowed for the reader
    EXPECT_EQ(cell.GetWideText(), L"Задача");
    cell.SetNarrowText("");
    EXPECT_EQ(cell.type_, Cell::UNDEFINED);
    EXPECT_EQ(cell.GetNarrowText(), nullptr);
    cell.SetDouble(2.5);
    EXPECT_EQ(cell.type_, Cell::DOUBLE);
    EXPECT_EQ(cell.xf, 21u);  // no setter touches the format
}

TEST(RkNumbers, DecodeToWholeOrFractionalValues) {
    struct Case { uint32_t rk; uint32_t type; double value; };
    const Case cases[] = {
        {0x00000193, Cell::INT, 1},        // integer 100, divided by 100
        {0x00000197, Cell::DOUBLE, 1.01},  // integer 101, divided by 100
        {0x3FF00000, Cell::DOUBLE, 1.0},
        {0x3FF00001, Cell::DOUBLE, 0.01},
        {0xFFFFFFFE, Cell::INT, -1},
        {0x00000002, Cell::INT, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rk);
        Cell cell;
        XlsKit::DecodeRK(c.rk, cell);
        EXPECT_EQ(cell.type_, c.type);
        EXPECT_EQ(c.type == Cell::INT ? double(cell.intValue) : cell.doubleValue, c.value);
    }
}

TEST(RkNumbers, EncodeOnlyWhatDecodesToTheSameValue) {
    struct Case { double value; bool fits; uint32_t rk; };
    const Case cases[] = {
        {2.5, true, 0x406F4001},  // 250 with the divide flag
        {3.0, true, 0x40080000},
        {-7.25, true, 0},
        {0.1, true, 0},
        {0.125, false, 0},  // 12.5 is not whole
        {1.001, false, 0},
        {1.5 + std::ldexp(1.0, -40), false, 0},  // whole hundredths, but not in 32 bits of a double
        {1e10, false, 0},   // its scaled value does not fit 32 bits
        {-1e300, false, 0},
        {NAN, false, 0},
        {INFINITY, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        uint32_t rk = 0;
        EXPECT_EQ(XlsKit::EncodeDoubleRK(c.value, rk), c.fits);
        if (c.fits) {
            if (c.rk) { EXPECT_EQ(rk, c.rk); }
            Cell back;
            XlsKit::DecodeRK(rk, back);
            EXPECT_EQ(back.doubleValue, c.value);
        }
    }
    struct IntCase { int32_t value; bool fits; };
    const IntCase ints[] = {{0, true}, {536870911, true}, {-536870912, true},
                            {536870912, false}, {-536870913, false}, {INT32_MAX, false}};
    for (const IntCase& c : ints) {
        SCOPED_TRACE(c.value);
        uint32_t rk = 0;
        EXPECT_EQ(XlsKit::EncodeIntRK(c.value, rk), c.fits);
        if (c.fits) {
            Cell back;
            XlsKit::DecodeRK(rk, back);
            EXPECT_EQ(back.intValue, c.value);
        }
    }
}

/// A workbook with every kind of value the writer has a record for.
void FillValues(WorkbookFile& book) {
    book.CreateBlank(3);
    auto a = book.GetSheet(0);
    a->SetName("TASK");
    for (int c = 0; c < 10; ++c) {
        a->GetOrCreateCell(0, c)->SetNarrowText("field" + std::to_string(c % 4));
        a->GetOrCreateCell(1, c)->SetNarrowText("title" + std::to_string(c));
    }
    auto b = book.GetSheet(1);
    auto setInt = [](Cell* cell, int32_t v) {
        cell->type_ = Cell::INT;
        cell->intValue = v;
    };
    setInt(b->GetOrCreateCell(0, 0), 7);
    setInt(b->GetOrCreateCell(0, 1), 8);
    b->GetOrCreateCell(1, 0)->SetDouble(2.5);
    b->GetOrCreateCell(1, 1)->SetDouble(3.0);
    b->GetOrCreateCell(1, 2)->SetDouble(0.125);
    setInt(b->GetOrCreateCell(2, 0), 42);
    setInt(b->GetOrCreateCell(2, 2), 1 << 30);  // beyond what an RK holds
    b->GetOrCreateCell(3, 0)->SetWideText(L"Задача 1");
    b->GetOrCreateCell(3, 1)->SetNarrowText("field1");  // shared with the first sheet
    b->GetOrCreateCell(3, 2)->SetWideText(L"field1");   // the same characters, kept apart
    b->GetOrCreateCell(32, 0)->SetNarrowText("row 33");
    Cell* merged = b->GetOrCreateCell(4, 1);
    merged->mergedRows = 2;
    merged->mergedColumns = 3;
    XlsKit::Worksheet::ColInfo width;
    width.firstColumn = width.lastColumn = 1;
    width.width = 5000;
    b->columnInfos.records.push_back(width);
}

TEST(Saving, TurnsCellsIntoTheirRecords) {
    WorkbookFile book;
    FillValues(book);
    const TempFolder folder("records");
    ASSERT_TRUE(SaveNew(book, folder.path() / "values.xls"));
    const auto& sheets = book.GetWorksheets();

    const RowBlock& header = sheets[0].cells.blocks.at(0);
    EXPECT_EQ(header.rows.size(), 2u);
    EXPECT_EQ(CellCodes(header), std::vector<uint16_t>(20, 0x00FD));
    const auto& sst = book.GetWorkbook().sharedStrings;
    EXPECT_EQ(sst.totalCount, 20u + 4u);
    EXPECT_EQ(sst.uniqueCount, 4u + 10u + 3u);  // field0-3, title0-9, two wide texts, "row 33"

    const Worksheet& values = sheets[1];
    ASSERT_EQ(values.cells.blocks.size(), 2u);  // 33 rows: blocks of 32 and 1
    EXPECT_EQ(values.index.dbcellPositions.size(), 2u);
    EXPECT_EQ(values.cells.blocks[1].dbcell.cellOffsets, std::vector<uint16_t>{0});
    const RowBlock& first = values.cells.blocks[0];
    // Row 0: two INTs in one MULRK then a blank; row 1: 2.5 and 3.0 in one MULRK, 0.125 a
    // NUMBER; row 2: an RK, a blank, the large INT as a NUMBER.
    const std::vector<uint16_t> expected = {0x00BD, 0x0201, 0x00BD, 0x0203, 0x027E, 0x0201, 0x0203};
    const std::vector<uint16_t> codes = CellCodes(first);
    EXPECT_EQ(std::vector<uint16_t>(codes.begin(), codes.begin() + 7), expected);
    const auto& doubles = static_cast<const CellBlock::MulRK&>(*first.cells[2].record);
    ASSERT_EQ(doubles.values.size(), 2u);
    EXPECT_EQ(doubles.values[0].rk & 3, 1u);  // 2.5 as 250 with the divide flag
    EXPECT_EQ(doubles.values[1].rk & 3, 0u);
    ASSERT_EQ(values.merged.ranges.size(), 1u);
    const auto& range = values.merged.ranges[0];
    EXPECT_EQ(std::vector<int>({range.firstRow, range.lastRow, range.firstColumn, range.lastColumn}),
              std::vector<int>({4, 5, 1, 3}));

    book.ReleaseStorage();
    WorkbookFile back;
    ASSERT_TRUE(back.OpenFromFile(folder.path() / "values.xls")) << back.LastError();
    const auto b = back.GetSheet(1);
    EXPECT_EQ(b->RowCount(), 33);
    EXPECT_EQ(b->GetCell(0, 1)->intValue, 8);
    EXPECT_EQ(b->GetCell(1, 0)->doubleValue, 2.5);
    EXPECT_EQ(b->GetCell(1, 2)->doubleValue, 0.125);
    EXPECT_EQ(b->GetCell(2, 2)->doubleValue, double(1 << 30));
    EXPECT_EQ(b->GetCell(3, 0)->GetWideText(), L"Задача 1");
    EXPECT_STREQ(b->GetCell(3, 2)->GetNarrowText(), "field1");  // plain text reads as narrow
    EXPECT_EQ(b->GetCell(4, 1)->mergedRows, 2);
    EXPECT_EQ(b->GetCell(4, 1)->mergedColumns, 3);
    ASSERT_EQ(b->columnInfos.records.size(), 1u);
    EXPECT_EQ(b->columnInfos.records[0].width, 5000);
    EXPECT_EQ(back.GetSheet(0)->GetName(), "TASK");
}

TEST(Saving, TwiceGivesIdenticalBytesAndNoOldTail) {
    const TempFolder folder("twice");
    const auto file = folder.path() / "twice.xls";
    WorkbookFile book;
    FillValues(book);
    auto big = book.GetSheet(2);
    for (int r = 0; r < 2000; ++r) big->GetOrCreateCell(r, 0)->SetNarrowText("text " + std::to_string(r));
    ASSERT_TRUE(SaveNew(book, file));
    const std::string firstFile = ReadFile(file);
    ASSERT_TRUE(book.WriteToStorage());
    EXPECT_TRUE(ReadFile(file) == firstFile);

    // Read back, the workbook saves the same way twice too (its wide "field1" now reads as
    // narrow text); a shorter workbook then leaves nothing of the longer one behind.
    book.ReleaseStorage();
    WorkbookFile reopened;
    ASSERT_TRUE(reopened.OpenFromFile(file));
    ASSERT_TRUE(reopened.WriteToStorage());
    const std::string secondFile = ReadFile(file);
    ASSERT_TRUE(reopened.WriteToStorage());
    EXPECT_TRUE(ReadFile(file) == secondFile);
    WorkbookFile small;
    small.CreateBlank(1);
    Bytes expected;
    ASSERT_TRUE(small.BuildWorkbookStream(expected));
    // A text longer than a string record holds fails the save rather than corrupting the table.
    WorkbookFile tooLong;
    tooLong.CreateBlank(1);
    tooLong.GetSheet(0)->GetOrCreateCell(0, 0)->SetNarrowText(std::string(70000, 'x'));
    Bytes unused;
    EXPECT_FALSE(tooLong.BuildWorkbookStream(unused));
    EXPECT_NE(tooLong.LastError().find("65535"), std::string::npos);
    reopened.ReleaseStorage();
    ASSERT_TRUE(SaveNew(small, file));
    small.ReleaseStorage();
    EXPECT_TRUE(StreamOf(file) == expected);
}

TEST(HeldFiles, AreBusyForEveryOtherOpener) {
    const TempFolder folder("held");
    const auto file = folder.path() / "held.xls";
    WorkbookFile first;
    first.CreateBlank(1);
    ASSERT_TRUE(SaveNew(first, file));
    WorkbookFile second;
    EXPECT_FALSE(second.OpenFromFile(file));
    EXPECT_EQ(second.LastError(), "the file is open elsewhere");
    EXPECT_FALSE(second.CreateStorage(file));
    // Saving keeps the file held: the new file is locked before it takes the name.
    ASSERT_TRUE(first.WriteToStorage());
    EXPECT_FALSE(second.OpenFromFile(file));
    first.ReleaseStorage();
    EXPECT_TRUE(second.OpenFromFile(file));
}

TEST(DamagedFiles, FailTheOpenAndKeepWhatWasThere) {
    const Bytes row = Rec(0x0208, Bytes(16, 0));
    const Bytes label0 = Rec(0x00FD, CellPayload(0, 0, 0, {0, 0, 0, 0}));
    const Bytes good = OneSheetStream(Join({row, label0}), Sst({"a"}));
    Bytes merged3;
    PutU16(merged3, 3);
    merged3.resize(2 + 16);
    Bytes longRecord = Rec(0x0201, CellPayload(0, 0, 0));
    longRecord[2] = 60;  // announces more than the stream holds
    struct Case { const char* name; Bytes stream; };
    const std::vector<Case> cases = {
        {"truncated", Bytes(good.begin(), good.end() - 6)},
        {"record longer than the stream", OneSheetStream(longRecord)},
        {"record longer than its buffer", Bytes(good.begin(), good.begin() + 30)},
        {"MERGEDCELLS count beyond its length", OneSheetStream(Rec(0x00E5, merged3))},
        {"LABELSST beyond the table", OneSheetStream(Join({row, label0}), Sst({}))},
        {"no BOF", Bytes(good.begin() + 20, good.end())},
        {"a sheet before the globals", Join({Bof(0x10), Eof()})},
        {"encrypted", Join({Bof(5), Rec(0x002F, Bytes(6, 0)), Eof()})},
        {"empty stream", {}},
        // Where the walk of the records ends, the stream must end too (or be padded with zeros),
        // and every sheet it meets must be one the globals list.
        {"records after the last sheet", Join({good, Rec(0x0055, {8, 0})})},
        {"a sheet no entry lists", Join({good, Bof(0x10), Eof()})},
    };
    const TempFolder folder("damaged");
    WorkbookFile book;
    book.CreateBlank(2);
    book.GetSheet(0)->SetName("before");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = folder.path() / "damaged.xls";
        ASSERT_TRUE(WriteWorkbookFile(file, c.stream));
        EXPECT_FALSE(book.OpenFromFile(file));
        EXPECT_FALSE(book.LastError().empty());
        ASSERT_EQ(book.SheetCount(), 2u);
        EXPECT_EQ(book.GetSheet(0)->GetName(), "before");
    }
    const auto good_file = folder.path() / "good.xls";
    ASSERT_TRUE(WriteWorkbookFile(good_file, good));
    EXPECT_TRUE(book.OpenFromFile(good_file)) << book.LastError();
    const auto padded = folder.path() / "padded.xls";
    ASSERT_TRUE(WriteWorkbookFile(padded, Join({good, Bytes(3000, 0)})));  // as some writers pad
    EXPECT_TRUE(book.OpenFromFile(padded)) << book.LastError();

    WriteFile(folder.path() / "text.xls", "<html><table></table></html>");
    EXPECT_FALSE(book.OpenFromFile(folder.path() / "text.xls"));
    EXPECT_EQ(book.LastError(), "the file is not a compound file");
    EXPECT_FALSE(book.OpenFromFile(folder.path() / "missing.xls"));
    EXPECT_EQ(book.LastError(), "the file does not exist");
}

// A length that does not fit its record (one flipped bit of it, say) would have the reader take
// the record's fields and step over the records behind it, values and all: the workbook is
// damaged, never read short.
TEST(DamagedFiles, ALengthThatDoesNotFitItsRecordIsDamageNotAShortRead) {
    // Behind the record under test, rows 1 to 100 hold 20 numbers each: 28 KB, so that even the
    // longest of the wrong lengths still ends inside the stream.
    Bytes filler;
    for (uint16_t r = 1; r <= 100; ++r)
        for (uint16_t c = 0; c < 20; ++c)
            filler = Join({filler, Rec(0x027E, CellPayload(r, c, 15, {0x0A, 0, 0, 0}))});
    Bytes mulrk = CellPayload(0, 1, 15);
    mulrk.resize(4);
    for (uint32_t rk : {0x0Au, 0x0Eu}) {
        PutU16(mulrk, 15);
        PutU32(mulrk, rk);
    }
    PutU16(mulrk, 2);
    Bytes mulblank = CellPayload(0, 1, 15, {15, 0, 15, 0});
    mulblank.resize(4);
    for (int i = 0; i < 3; ++i) PutU16(mulblank, 15);
    PutU16(mulblank, 3);
    Bytes formula = CellPayload(0, 1, 15, Bytes(8, 0));
    formula.insert(formula.end(), {0, 0, 0, 0, 0, 0, 3, 0, 0x1E, 0x05, 0});  // =5
    Bytes textResult = formula;
    textResult[6] = 0;  // the result is the text of the STRING behind
    std::fill(textResult.begin() + 12, textResult.begin() + 14, 0xFF);
    Bytes sharedUse = CellPayload(0, 1, 15, Bytes(8, 0));
    sharedUse.insert(sharedUse.end(), {0x08, 0, 0, 0, 0, 0, 5, 0, 0x01, 0, 0, 1, 0});
    Bytes shared = {0, 0, 0, 0, 1, 1, 0, 1};
    shared.insert(shared.end(), {3, 0, 0x1E, 0x2A, 0});
    Bytes dimensions;
    for (uint32_t v : {0u, 101u}) PutU32(dimensions, v);
    dimensions.insert(dimensions.end(), {0, 0, 20, 0, 0, 0});
    Bytes index(16, 0);
    index[8] = 101;  // rows 0 to 100: four row blocks
    index.resize(16 + 4 * 4);
    Bytes colinfo;
    for (uint32_t v : {0u, 3u, 4000u, 15u, 0u, 0u}) PutU16(colinfo, v);
    Bytes merged;
    PutU16(merged, 1);
    for (uint32_t v : {0u, 1u, 1u, 2u}) PutU16(merged, v);

    struct Case {
        const char* kind;
        Bytes records;        // the records under test, ROW and cells of row 0
        size_t lengthAt = 2;  // where, in them, the length to damage lies
    };
    const Bytes row = Rec(0x0208, CellPayload(0, 0, 4, {0xFF, 0, 0, 0, 0, 0, 0, 1, 0, 0}));
    const Bytes blank = Rec(0x0201, CellPayload(0, 0, 15));
    const Bytes formulaRecord = Rec(0x0006, textResult);
    const Bytes sharedRecord = Rec(0x0006, sharedUse);
    const std::vector<Case> cases = {
        {"LABELSST", Rec(0x00FD, CellPayload(0, 1, 15, {0, 0, 0, 0}))},
        {"NUMBER", Rec(0x0203, CellPayload(0, 1, 15, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}))},
        {"RK", Rec(0x027E, CellPayload(0, 1, 15, {0x0A, 0, 0, 0}))},
        {"BOOLERR", Rec(0x0205, CellPayload(0, 1, 15, {1, 0}))},
        {"BLANK", Rec(0x0201, CellPayload(0, 1, 15))},
        {"BLANK carrying on a BLANK", Join({blank, Rec(0x0201, CellPayload(0, 1, 15))}), blank.size() + 2},
        {"MULRK", Rec(0x00BD, mulrk)},
        {"MULBLANK", Rec(0x00BE, mulblank)},
        {"LABEL", Rec(0x0204, CellPayload(0, 1, 15, {3, 0, 0, 'a', 'b', 'c'}))},
        {"RSTRING", Rec(0x00D6, CellPayload(0, 1, 15, {2, 0, 0, 'a', 'b', 1, 0, 0, 0, 1, 0}))},
        {"FORMULA", Rec(0x0006, formula)},
        {"STRING behind a FORMULA", Join({formulaRecord, Rec(0x0207, {2, 0, 0, 'o', 'k'})}), formulaRecord.size() + 2},
        {"SHRFMLA behind a FORMULA", Join({sharedRecord, Rec(0x04BC, shared)}), sharedRecord.size() + 2},
        {"ROW", row},
        {"DIMENSIONS", Rec(0x0200, dimensions)},
        {"INDEX", Rec(0x020B, index)},
        {"COLINFO", Rec(0x007D, colinfo)},
        {"MERGEDCELLS", Rec(0x00E5, merged)},
        {"DBCELL", Rec(0x00D7, {0, 0, 0, 0, 0, 0})},
        {"a record kept as it is", Rec(0x0055, {8, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const Bytes good = OneSheetStream(Join({c.records, filler}), Sst({"a"}));
        WorkbookFile book;
        ASSERT_TRUE(book.LoadWorkbookStream(good.data(), good.size())) << book.LastError();
        const XlsKit::Cell* last = book.GetSheet(0)->GetCell(100, 19);
        ASSERT_TRUE(last);
        EXPECT_EQ(last->intValue, 2);
        for (const uint16_t bit : {uint16_t(1 << 14), uint16_t(1 << 12), uint16_t(1 << 1), uint16_t(1)}) {
            SCOPED_TRACE(bit);
            Bytes records = c.records;
            const uint16_t length = U16At(records, c.lengthAt) ^ bit;
            records[c.lengthAt] = uint8_t(length);
            records[c.lengthAt + 1] = uint8_t(length >> 8);
            const Bytes damaged = OneSheetStream(Join({records, filler}), Sst({"a"}));
            WorkbookFile other;
            EXPECT_FALSE(other.LoadWorkbookStream(damaged.data(), damaged.size()))
                << "length " << length << " read as a shorter workbook";
            EXPECT_EQ(other.LastError().rfind("the workbook is damaged", 0), 0u) << other.LastError();
        }
    }
}

TEST(ForeignCells, EveryTextAndNumberRecordIsReadAndKept) {
    Bytes wideSst;  // "Ab" written in 16-bit form, then "Жа"
    PutU32(wideSst, 2);
    PutU32(wideSst, 2);
    wideSst.insert(wideSst.end(), {2, 0, 1, 'A', 0, 'b', 0, 2, 0, 1, 0x16, 0x04, 0x30, 0x04});
    Bytes formula = CellPayload(2, 0, 0, {0, 0, 0, 0, 0, 0, 0xFF, 0xFF});
    formula[6] = 0;  // a text result
    formula.insert(formula.end(), {0, 0, 0, 0, 0, 0, 3, 0, 0x1E, 0x05, 0});
    const Bytes body = Join({
        Rec(0x0208, Bytes(16, 0)),
        Rec(0x00FD, CellPayload(0, 0, 0, {0, 0, 0, 0})),
        Rec(0x00FD, CellPayload(0, 1, 0, {1, 0, 0, 0})),
        Rec(0x0204, CellPayload(0, 2, 0, {5, 0, 0, 'l', 'a', 'b', 'e', 'l'})),
        Rec(0x00D6, CellPayload(0, 3, 0, {2, 0, 1, 0xA9, 0x03, 'x', 0, 1, 0, 0, 0, 0, 0})),
        Rec(0x0205, CellPayload(1, 0, 0, {1, 0})),
        Rec(0x0205, CellPayload(1, 1, 0, {0x2A, 1})),  // #N/A
        Rec(0x0203, CellPayload(1, 2, 0, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F})),
        Rec(0x027E, CellPayload(1, 3, 0, {0x93, 0x01, 0, 0})),
        Rec(0x0006, formula),
        Rec(0x0207, {2, 0, 0, 'o', 'k'}),
    });
    const TempFolder folder("foreign_cells");
    const auto file = folder.path() / "cells.xls";
    ASSERT_TRUE(WriteWorkbookFile(file, OneSheetStream(body, Rec(0x00FC, wideSst))));
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "as written by the other program" : "after a save");
        WorkbookFile book;
        ASSERT_TRUE(book.OpenFromFile(file)) << book.LastError();
        const auto s = book.GetSheet(0);
        EXPECT_STREQ(s->GetCell(0, 0)->GetNarrowText(), "Ab");
        EXPECT_EQ(s->GetCell(0, 1)->type_, Cell::WSTRING);
        EXPECT_EQ(s->GetCell(0, 1)->GetWideText(), L"Жа");
        EXPECT_STREQ(s->GetCell(0, 2)->GetNarrowText(), "label");
        EXPECT_EQ(s->GetCell(0, 3)->GetWideText(), L"Ωx");
        EXPECT_EQ(s->GetCell(1, 0)->type_, Cell::INT);
        EXPECT_EQ(s->GetCell(1, 0)->intValue, 1);
        EXPECT_EQ(s->GetCell(1, 1)->type_, Cell::UNDEFINED);
        EXPECT_EQ(s->GetCell(1, 2)->doubleValue, 1.5);
        EXPECT_EQ(s->GetCell(1, 3)->intValue, 1);
        EXPECT_EQ(s->GetCell(2, 0)->type_, Cell::FORMULA);
        EXPECT_STREQ(s->GetCell(2, 0)->GetNarrowText(), "ok");
        ASSERT_TRUE(book.WriteToStorage()) << book.LastError();
        // The boolean and the error are written back as they were, not as a number and a blank.
        const auto& cells = book.GetWorksheets()[0].cells.blocks.at(0).cells;
        EXPECT_EQ(std::count_if(cells.begin(), cells.end(), [](const CellBlock& c) { return c.code == 0x0205; }), 2);
    }
}

// A value record the grid cannot take, one past column IV (as one flipped bit of its column
// field makes it) or one for a cell read already, is kept beside the grid, never dropped in
// silence: the first value of a cell stands, and a save, which would lose the other, refuses.
TEST(ForeignCells, ValuesTheGridCannotHoldAreKeptAsideAndStopASave) {
    const auto rk = [](uint16_t row, uint16_t column, uint32_t value) {
        Bytes rest;
        PutU32(rest, value << 2 | 2);
        return Rec(0x027E, CellPayload(row, column, 0, rest));
    };
    Bytes mulRk = CellPayload(0, 254, 0);
    mulRk.resize(4);  // row and first column, then (XF, RK) per cell and the last column
    for (uint32_t value : {5u, 6u, 7u}) {
        PutU16(mulRk, 0);
        PutU32(mulRk, value << 2 | 2);
    }
    PutU16(mulRk, 256);
    using Why = XlsKit::StrayCell::Why;
    struct Stray {
        uint16_t row;
        uint32_t column;
        Why why;
        int32_t value;
    };
    struct Case {
        const char* what;
        Bytes body;
        std::vector<Stray> strays;
        int32_t columns;
        std::string lost;  // why a save refuses; empty when it saves
    };
    const Case cases[] = {
        {"past column IV", Join({rk(0, 0, 1), rk(0, 256, 2)}), {{0, 256, Why::BeyondLastColumn, 2}},
         1, "cells beyond column 256"},
        {"far past it, in a row of its own", Join({rk(0, 0, 1), rk(1, 16389, 3)}),
         {{1, 16389, Why::BeyondLastColumn, 3}}, 1, "cells beyond column 256"},
        {"a run of numbers reaching past it", Rec(0x00BD, mulRk),
         {{0, 256, Why::BeyondLastColumn, 7}}, 256, "cells beyond column 256"},
        {"a cell given twice", Join({rk(0, 0, 1), rk(0, 0, 2)}), {{0, 0, Why::Repeated, 2}}, 1,
         "two records of one cell"},
        // Every kind of loss is named, each once, whatever the order of the records.
        {"a cell given twice and two past column IV",
         Join({rk(0, 0, 1), rk(0, 0, 2), rk(0, 256, 3), rk(0, 300, 4)}),
         {{0, 0, Why::Repeated, 2}, {0, 256, Why::BeyondLastColumn, 3},
          {0, 300, Why::BeyondLastColumn, 4}},
         1, "cells beyond column 256; two records of one cell"},
        // An empty text over a value and an empty cell's format past IV hold nothing to lose.
        {"nothing lost",
         Join({rk(0, 0, 1), Rec(0x00FD, CellPayload(0, 0, 0, {0, 0, 0, 0})),
               Rec(0x0201, CellPayload(0, 300, 0))}),
         {}, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes stream = OneSheetStream(c.body, Sst({""}));
        WorkbookFile book;
        ASSERT_TRUE(book.LoadWorkbookStream(stream.data(), stream.size())) << book.LastError();
        const auto sheet = book.GetSheet(0);
        EXPECT_EQ(sheet->ColumnCount(), c.columns);
        const int32_t first = c.columns == 256 ? 254 : 0;
        ASSERT_NE(sheet->GetCell(0, first), nullptr);
        EXPECT_EQ(sheet->GetCell(0, first)->intValue, c.columns == 256 ? 5 : 1);
        const auto& strays = sheet->StrayCells();
        ASSERT_EQ(strays.size(), c.strays.size());
        for (size_t i = 0; i < strays.size(); ++i) {
            EXPECT_EQ(strays[i].row, c.strays[i].row);
            EXPECT_EQ(strays[i].column, c.strays[i].column);
            EXPECT_EQ(strays[i].why, c.strays[i].why);
            EXPECT_EQ(strays[i].cell.type_, Cell::INT);
            EXPECT_EQ(strays[i].cell.intValue, c.strays[i].value);
        }
        Bytes saved;
        EXPECT_EQ(book.BuildWorkbookStream(saved), c.lost.empty());
        if (!c.lost.empty()) {
            EXPECT_EQ(book.LastError(), "a save would lose part of the file: " + c.lost);
        }
    }
}

// An empty text loads as an empty cell, which a save writes as a BLANK: counting it would make
// a grid that the saved file no longer reads back as, and the next save different again.
TEST(ForeignCells, EmptyTextsDoNotWidenTheGrid) {
    const Bytes body = Join({
        Rec(0x0203, CellPayload(0, 0, 0, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F})),
        Rec(0x0204, CellPayload(0, 5, 0, {0, 0, 0})),
        Rec(0x00FD, CellPayload(3, 7, 0, {0, 0, 0, 0})),
    });
    const Bytes stream = OneSheetStream(body, Sst({""}));
    WorkbookFile book;
    ASSERT_TRUE(book.LoadWorkbookStream(stream.data(), stream.size())) << book.LastError();
    EXPECT_EQ(book.GetSheet(0)->RowCount(), 1);
    EXPECT_EQ(book.GetSheet(0)->ColumnCount(), 1);
    Bytes first, second;
    ASSERT_TRUE(book.BuildWorkbookStream(first));
    WorkbookFile again;
    ASSERT_TRUE(again.LoadWorkbookStream(first.data(), first.size())) << again.LastError();
    ASSERT_TRUE(again.BuildWorkbookStream(second));
    EXPECT_EQ(first, second);
}

TEST(ForeignFiles, KeepTheirStreamsAndSheetRecordsThroughASave) {
    const TempFolder folder("foreign");
    const auto file = folder.path() / "foreign.xls";
    std::filesystem::copy_file(Fixture("foreign_calc.xls"), file);
    const Bytes before = StreamOf(file);
    std::vector<std::string> streams;
    {
        auto held = XlsKit::CompoundFile::Open(file);
        ASSERT_TRUE(held);
        streams = held->ChildNames();
    }
    WorkbookFile book;
    ASSERT_TRUE(book.OpenFromFile(file)) << book.LastError();
    ASSERT_EQ(book.SheetCount(), 1u);
    const auto sheet = book.GetSheet(0);
    EXPECT_EQ(sheet->GetName(), "foreign_calc");
    EXPECT_STREQ(sheet->GetCell(0, 0)->GetNarrowText(), "task_code");
    EXPECT_STREQ(sheet->GetCell(2, 1)->GetNarrowText(), "Funda\xE7\xE3o e estrutura");
    EXPECT_EQ(sheet->GetCell(3, 1)->GetWideText(), L"Монтаж каркаса");
    EXPECT_EQ(sheet->GetCell(1, 4)->doubleValue, 1250.75);
    EXPECT_EQ(sheet->GetCell(1, 3)->intValue, 45356);  // a date, as its serial number
    sheet->GetOrCreateCell(1, 2)->SetNarrowText("50");
    ASSERT_TRUE(book.WriteToStorage()) << book.LastError();
    book.ReleaseStorage();

    auto held = XlsKit::CompoundFile::Open(file);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->ChildNames(), streams);
    // Every record of another kind is still there, in the order it had.
    const std::vector<uint16_t> rebuilt = {0x020B, 0x0200, 0x0208, 0x00D7, 0x00FD, 0x027E, 0x00BD,
                                           0x0201, 0x0203, 0x0206, 0x00FC, 0x00FF, 0x0085};
    auto others = [&](const Bytes& stream) {
        std::vector<uint16_t> codes = Codes(stream);
        codes.erase(std::remove_if(codes.begin(), codes.end(),
                                   [&](uint16_t c) {
                                       return std::find(rebuilt.begin(), rebuilt.end(), c) != rebuilt.end();
                                   }),
                    codes.end());
        return codes;
    };
    Bytes after;
    ASSERT_EQ(held->ReadStream("Workbook", after), 1);
    EXPECT_EQ(others(after), others(before));
    // Rows keep their heights and formats.
    auto rows = [](const Bytes& stream) {
        std::vector<Bytes> payloads;
        for (const WalkedRecord& r : WalkRecords(stream)) {
            if (r.code == 0x0208)
                payloads.emplace_back(stream.begin() + long(r.offset + 4), stream.begin() + long(r.offset + 20));
        }
        return payloads;
    };
    EXPECT_EQ(rows(after), rows(before));
    held.reset();
    WorkbookFile back;
    ASSERT_TRUE(back.OpenFromFile(file));
    EXPECT_STREQ(back.GetSheet(0)->GetCell(1, 2)->GetNarrowText(), "50");
    EXPECT_EQ(back.GetSheet(0)->GetCell(2, 2)->intValue, 100);
}

TEST(ForeignFiles, ASaveThatCannotKeepAChartSheetSaysSo) {
    Bytes stream = OneSheetStream(Rec(0x0201, CellPayload(0, 0, 0)));
    const Bytes chart = Join({Bof(0x20), Rec(0x1002, Bytes(16, 0)), Eof()});
    stream.insert(stream.end(), chart.begin(), chart.end());
    const TempFolder folder("chart");
    const auto file = folder.path() / "chart.xls";
    ASSERT_TRUE(WriteWorkbookFile(file, stream));
    const std::string before = ReadFile(file);
    WorkbookFile book;
    ASSERT_TRUE(book.OpenFromFile(file)) << book.LastError();
    EXPECT_EQ(book.SheetCount(), 1u);
    EXPECT_FALSE(book.WriteToStorage());
    EXPECT_NE(book.LastError().find("would lose"), std::string::npos) << book.LastError();
    EXPECT_TRUE(ReadFile(file) == before);
}

// A listed sheet whose own BOF is damaged is missed, not read: the workbook opens with the sheets
// before it, and a save, which would drop the sheet, refuses. A workbook of globals alone holds
// nothing a save drops: it writes, and reads back.
TEST(ForeignFiles, ASaveKeepsEverySheetTheWorkbookListsOrRefuses) {
    Bytes stream = OneSheetStream(Rec(0x0201, CellPayload(0, 0, 15)));
    stream[U32At(stream, 48)] = 0;  // the sheet's BOF, where its entry (at 44) points, is no BOF
    WorkbookFile book;
    ASSERT_TRUE(book.LoadWorkbookStream(stream.data(), stream.size())) << book.LastError();
    EXPECT_EQ(book.SheetCount(), 0u);
    Bytes out;
    EXPECT_FALSE(book.BuildWorkbookStream(out));

    const Bytes globals = Join({Bof(0x0005), Eof()});
    WorkbookFile bare;
    ASSERT_TRUE(bare.LoadWorkbookStream(globals.data(), globals.size())) << bare.LastError();
    ASSERT_TRUE(bare.BuildWorkbookStream(out)) << bare.LastError();
    WorkbookFile again;
    EXPECT_TRUE(again.LoadWorkbookStream(out.data(), out.size())) << again.LastError();
}

}  // namespace
