// Cell texts of update workbooks, and the reading of cells that other programs wrote.
#include <gtest/gtest.h>

#include <cstring>

#include "update/update_workbook.h"
#include "update/workbook/workbook_file.h"
#include "values/date_parse.h"
#include "values/s_codes.h"
#include "values/s_date.h"
#include "values/s_number.h"
#include "values/s_string.h"

namespace kestrel::document {
namespace {

// The text depends on the column kind as well as on the value. An s_double gives its digits under
// kind 2 but nothing under kind 4, and kind 7 takes "12.5" out of "AB-12.5x", dropping the letters
// and the hyphen.
TEST(UpdateCellText, FormatsEachValueKind) {
    struct Case {
        const char* what;
        ValuePtr value;
        uint32_t kind;
        std::wstring text;
    };
    // Percents carry no sign. Dates leave month, day and hour unpadded but keep two digits for
    // minutes and seconds, so 14:07 becomes 2:07:00 PM. Noon is written as hour 12, while the hour
    // after midnight is written as 0. The status numbers do not follow the order of the work: 1 is
    // Completed, 2 In Progress and 3 Not Started.
    Case cases[] = {
        {"percent", ValuePtr(new s_percent(45)), 8, L"45"},
        {"percent with decimals", ValuePtr(new s_percent(12.5)), 8, L"12.5"},
        {"afternoon", ValuePtr(new s_date(2024, 3, 5, 14, 7)), 6, L"3/5/2024 2:07:00 PM"},
        {"midnight hour", ValuePtr(new s_date(2024, 3, 5, 0, 30)), 6, L"3/5/2024 0:30:00 AM"},
        {"noon", ValuePtr(new s_date(2024, 12, 31, 12, 0)), 6, L"12/31/2024 12:00:00 PM"},
        {"morning", ValuePtr(new s_date(2024, 3, 5, 8, 0)), 6, L"3/5/2024 8:00:00 AM"},
        {"null date", ValuePtr(new s_date()), 6, L""},
        {"status", ValuePtr(new s_activity_status(2)), 9, L"In Progress"},
        {"status 1", ValuePtr(new s_activity_status(1)), 9, L"Completed"},
        {"status 3", ValuePtr(new s_activity_status(3)), 9, L"Not Started"},
        {"no status", ValuePtr(new s_activity_status(0, true)), 9, L""},
        {"integer", ValuePtr(new s_int(-12)), 1, L"-12"},
        {"decimal", ValuePtr(new s_double(12.75)), 2, L"12.75"},
        {"text", ValuePtr(new s_string(L"Crew \u20AC")), 3, L"Crew \u20AC"},
        {"digits", ValuePtr(new s_string(L"AB-12.5x")), 7, L"12.5"},
        {"other kind", ValuePtr(new s_double(3)), 4, L""},
        {"missing value", ValuePtr(&s_val::null_value()), 3, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FormatUpdateCellText(*c.value, c.kind), c.text);
    }
    // Both midnight-hour forms read back as the same instant.
    EXPECT_EQ(ParseXlsDate("3/5/2024 0:30:00 AM"), ParseXlsDate("3/5/2024 12:30:00 AM"));
    // The comparison above would also hold if both forms were misread alike, so this one ties the
    // result to a known instant.
    EXPECT_EQ(ParseXlsDate("3/5/2024 12:30:00 AM"), s_date(2024, 3, 5, 0, 30).seconds());
}

// The text decides the cell's type. Each character of the first text fits in one byte, Cyrillic
// letters do not, and an empty text leaves the cell without a value. One cell is used throughout,
// so each call must also replace the type set by the call before.
TEST(UpdateCellText, TextWithoutAnEightBitFormIsWrittenSixteenBit) {
    XlsKit::WorkbookFile book;
    book.CreateBlank(1);
    XlsKit::Cell& cell = *book.GetSheet(0)->GetOrCreateCell(0, 0);
    SetCellText(cell, L"caf\u00E9");
    EXPECT_EQ(cell.type_, XlsKit::Cell::STRING);
    // Narrow text holds one byte per character, so the accented letter is the single byte E9 and
    // not the two bytes of UTF-8.
    EXPECT_STREQ(cell.GetNarrowText(), "caf\xE9");
    SetCellText(cell, L"\u0417\u0430\u0434\u0430\u0447\u0430 \u20AC");
    EXPECT_EQ(cell.type_, XlsKit::Cell::WSTRING);
    EXPECT_EQ(cell.GetWideText(), L"\u0417\u0430\u0434\u0430\u0447\u0430 \u20AC");
    SetCellText(cell, L"");
    EXPECT_EQ(cell.type_, XlsKit::Cell::UNDEFINED);
}

TEST(UpdateCellInput, ReadsTextNumbersAndFormulaResults) {
    XlsKit::WorkbookFile book;
    book.CreateBlank(1);
    auto sheet = book.GetSheet(0);
    const update_sheet::CellReader reader(book);
    using Type = update_sheet::CellInput::Type;

    sheet->GetOrCreateCell(0, 0)->SetNarrowText("A1010");
    sheet->GetOrCreateCell(0, 1)->SetWideText(L"\u9032\u884C\u4E2D");
    sheet->GetOrCreateCell(0, 2)->SetDouble(45.5);
    XlsKit::Cell* whole = sheet->GetOrCreateCell(0, 3);
    whole->type_ = XlsKit::Cell::INT;
    whole->intValue = 1020;
    XlsKit::Cell* formula = sheet->GetOrCreateCell(0, 4);
    formula->type_ = XlsKit::Cell::FORMULA;
    formula->formula = std::make_shared<XlsKit::CellFormula>();
    const double cached = 60.0;
    // A numeric result is kept as the eight raw bytes of a double, hence the byte copy.
    std::memcpy(formula->formula->result, &cached, sizeof cached);
    XlsKit::Cell* textFormula = sheet->GetOrCreateCell(0, 5);
    textFormula->type_ = XlsKit::Cell::FORMULA;
    textFormula->formula = std::make_shared<XlsKit::CellFormula>();
    // FF in the last two bytes says that the result is not a number. Read as a double, such bytes
    // would be a NaN, so no ordinary number can be mistaken for this mark.
    textFormula->formula->result[6] = textFormula->formula->result[7] = 0xFF;
    textFormula->formula->text = u"In Progress";
    textFormula->formula->narrowText = "In Progress";

    // A formula whose result was never stored (result kind 3), as generators that leave the
    // working out to the spreadsheet write it.
    XlsKit::Cell* unworked = sheet->GetOrCreateCell(0, 7);
    unworked->type_ = XlsKit::Cell::FORMULA;
    unworked->formula = std::make_shared<XlsKit::CellFormula>();
    // The same FF mark as for the text formula, with the result kind in the first byte.
    const uint8_t noResult[8] = {3, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    std::memcpy(unworked->formula->result, noResult, sizeof noResult);

    const auto read = [&](int32_t column) { return reader.Read(sheet->GetCell(0, column)); };
    EXPECT_EQ(read(0).text, L"A1010");
    EXPECT_EQ(read(1).text, L"\u9032\u884C\u4E2D");
    EXPECT_EQ(read(2).type, Type::Number);
    EXPECT_EQ(read(2).number, 45.5);
    EXPECT_EQ(reader.KeyText(sheet->GetCell(0, 3)), L"1020");
    EXPECT_EQ(read(4).number, 60.0);
    EXPECT_EQ(read(5).text, L"In Progress");
    EXPECT_EQ(read(6).type, Type::None);  // past the grid
    EXPECT_EQ(read(7).type, Type::FormulaWithoutResult);
    EXPECT_EQ(reader.KeyText(sheet->GetCell(0, 7)), L"");
    // The reader only reports the state of the cell; ReadCellValue turns it into a refusal, here
    // for kind 8, the percent kind of the first test.
    EXPECT_EQ(update_sheet::ReadCellValue(read(7), 8, &reader).refusal,
              Refusal::FormulaWithoutResult);
    // Day 45356 of the 1900 system is 5 March 2024; .3333 of a day is 08:00.
    EXPECT_EQ(reader.SerialToSeconds(45356 + 1.0 / 3), s_date(2024, 3, 5, 8, 0).seconds());
}

TEST(UpdateCellInput, ColumnsAreNamedByTheirLetters) {
    const std::pair<int32_t, const wchar_t*> cases[] = {
        {0, L"A"}, {25, L"Z"}, {26, L"AA"}, {51, L"AZ"}, {52, L"BA"}, {255, L"IV"}};
    for (const auto& [column, letters] : cases) EXPECT_EQ(ColumnLetters(column), letters) << column;
}

}  // namespace
}  // namespace kestrel::document
