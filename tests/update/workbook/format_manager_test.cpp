// Fonts and cell formats found or added by their properties, and the number-format maps.
#include <gtest/gtest.h>

#include <set>

#include "update/workbook/format_manager.h"
#include "update/workbook/workbook_file.h"

namespace {

using XlsKit::FontLook;
using XlsKit::FormatManager;
using XlsKit::WorkbookFile;

// Gives the look the tests start from; members not set here keep the defaults of FontLook. The
// default weight is not 400, since FontIndexesSkipFour has to set that to match the blank
// workbook's font.
FontLook Arial(const wchar_t* name = L"Arial") {
    FontLook wanted;
    wanted.name = name;
    wanted.height = 200;
    wanted.colour = 0x7FFF;
    return wanted;
}

// The format never uses font index 4. The first four fonts have their position as index, and every
// later font has its position plus one.
TEST(FormatManager, FontIndexesSkipFour) {
    WorkbookFile book;
    book.CreateBlank(1);
    // With exactly four fonts present, the next one goes to position 4, the first place where
    // position and index differ, and so gets index 5.
    book.GetWorkbook().fonts.resize(4);
    FormatManager formats(book);
    EXPECT_EQ(formats.FindOrAddFont(Arial()), 5u);
    EXPECT_EQ(formats.FindOrAddFont(Arial()), 5u);
    EXPECT_EQ(book.GetWorkbook().fonts.size(), 5u);
    EXPECT_EQ(formats.FindOrAddFont(Arial(L"arial")), 6u);  // names compare with case
    FontLook regular = Arial();
    regular.weight = 400;  // the blank workbook's own font
    EXPECT_EQ(formats.FindOrAddFont(regular), 0u);
    // Each pair is a position in the font list and the index that cell formats use for it.
    const std::vector<std::pair<size_t, uint32_t>> positions = {{0, 0}, {3, 3}, {4, 5}, {9, 10}};
    for (const auto& [position, index] : positions) EXPECT_EQ(FormatManager::FontIndexOf(position), index);
}

TEST(FormatManager, FontsDifferingInAnyPropertyAreDistinct) {
    WorkbookFile book;
    book.CreateBlank(1);
    FormatManager formats(book);
    const FontLook plain = Arial();
    const uint32_t first = formats.FindOrAddFont(plain);
    struct Case {
        const char* property;
        void (*change)(FontLook&);
    };
    const Case cases[] = {
        {"name", [](FontLook& f) { f.name = L"Tahoma"; }},
        {"height", [](FontLook& f) { f.height = 240; }},
        {"weight", [](FontLook& f) { f.weight = 700; }},
        {"options", [](FontLook& f) { f.options = 0x0002; }},
        {"colour", [](FontLook& f) { f.colour = 0x000A; }},
        {"escapement", [](FontLook& f) { f.escapement = 1; }},
        {"underline", [](FontLook& f) { f.underline = 1; }},
        {"family", [](FontLook& f) { f.family = 2; }},
        {"charset", [](FontLook& f) { f.charset = 1; }},
    };
    // The set starts with the plain font's index, so an insert that fails means a changed font was
    // taken for the plain one or for an earlier case.
    std::set<uint32_t> made = {first};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        // Every case starts from a fresh copy, so the changes do not add up and each property is
        // tested alone.
        FontLook changed = plain;
        c.change(changed);
        const uint32_t index = formats.FindOrAddFont(changed);
        EXPECT_TRUE(made.insert(index).second);
        // The record written holds the whole font: it is found again, not added twice.
        const size_t count = book.GetWorkbook().fonts.size();
        EXPECT_EQ(formats.FindOrAddFont(changed), index);
        EXPECT_EQ(book.GetWorkbook().fonts.size(), count);
    }
    // Each member lands in its own field of the record.
    const FontLook every{L"Tahoma", 240, 700, 2, 10, 1, 3, 4, 5};
    // Subtracting one is right only for indexes above 4. That holds here, as the plain font and
    // the nine changed ones already fill at least ten positions.
    const size_t position = formats.FindOrAddFont(every) - 1;  // past index 4
    const XlsKit::Workbook::Font& font = book.GetWorkbook().fonts.at(position);
    EXPECT_EQ(font.name.Text(), L"Tahoma");
    EXPECT_EQ(std::vector<int>({font.height, font.weight, font.options, font.colour,
                                font.escapement, font.underline, font.family, font.charset}),
              std::vector<int>({240, 700, 2, 10, 1, 3, 4, 5}));
}

TEST(FormatManager, CellFormatsDifferingInAnyPropertyAreDistinct) {
    WorkbookFile book;
    book.CreateBlank(1);
    FormatManager formats(book);
    XlsKit::CellFormat plain(formats);
    // The plain format needs a font other than 0, or the "font" case below, which sets index 0,
    // would change nothing.
    plain.fontIndex = formats.FindOrAddFont(Arial());
    const uint32_t first = formats.FindOrAddXF(plain);
    EXPECT_EQ(formats.FindOrAddXF(plain), first);
    // Each property alone makes a format of its own, which is found again rather than added twice.
    struct Case {
        const char* property;
        void (*change)(XlsKit::CellFormat&);
    };
    const Case cases[] = {
        {"font", [](XlsKit::CellFormat& f) { f.fontIndex = 0; }},
        {"number format", [](XlsKit::CellFormat& f) { f.formatIndex = 14; }},
        {"alignment", [](XlsKit::CellFormat& f) { f.alignment = 0x21; }},
        {"rotation", [](XlsKit::CellFormat& f) { f.rotation = 90; }},
        {"indent", [](XlsKit::CellFormat& f) { f.indent = 2; }},
        {"border lines", [](XlsKit::CellFormat& f) { f.borderLines = 0x1111; }},
        {"border colours", [](XlsKit::CellFormat& f) { f.borderColours = 0x4040; }},
        {"fill", [](XlsKit::CellFormat& f) { f.fillColours = 0x20C1; }},
    };
    std::set<uint32_t> made = {first};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        XlsKit::CellFormat changed = plain;
        c.change(changed);
        const uint32_t xf = formats.FindOrAddXF(changed);
        EXPECT_TRUE(made.insert(xf).second);
        const size_t count = book.GetWorkbook().cellFormats.size();
        // The same change is applied to a second copy, so the format must be found by its
        // properties and not by the object passed in.
        XlsKit::CellFormat again = plain;
        c.change(again);
        EXPECT_EQ(formats.FindOrAddXF(again), xf);
        EXPECT_EQ(book.GetWorkbook().cellFormats.size(), count);
    }
    // A format equal to the workbook's style formats still gets a cell format of its own.
    XlsKit::CellFormat defaults(formats);
    const uint32_t xf = formats.FindOrAddXF(defaults);
    // A cell format's index is its position in the list, with no gap like the one in the font
    // indexes.
    EXPECT_FALSE(book.GetWorkbook().cellFormats.at(xf).IsStyle());
    EXPECT_EQ(book.GetWorkbook().cellFormats.at(first).typeProtection, 0x0078);
}

// A workbook's own formats join the built-in ones and win where the index is the same. Custom
// indexes start at 164: a format at 164 moves the next free one to 165, while formats at 14 or 30
// leave it at 164.
TEST(FormatManager, WorkbookFormatsExtendAndReplaceTheBuiltIns) {
    struct Case { uint16_t index; const wchar_t* text; uint32_t next; };
    const Case cases[] = {
        {164, L"yyyy-mm-dd", 165},
        {30, L"m/d/yy", 164},
        {14, L"DD.MM.YYYY", 164},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        WorkbookFile book;
        book.CreateBlank(1);
        // The format is complete before the manager is constructed, so the maps queried below can
        // include it.
        auto& f = book.GetWorkbook().formats.emplace_back();
        f.index = c.index;
        // Each wide character is narrowed to one char, which loses nothing because the texts are
        // plain ASCII.
        f.text.SetNarrow(std::string(c.text, c.text + wcslen(c.text)));
        FormatManager formats(book);
        EXPECT_EQ(formats.NextCustomIndex(), c.next);
        EXPECT_EQ(formats.FormatsByIndex().at(c.index), c.text);
        EXPECT_EQ(formats.IndexesByText().at(c.text), c.index);
    }
    WorkbookFile book;
    book.CreateBlank(1);
    FormatManager formats(book);
    EXPECT_EQ(formats.FormatsByIndex().size(), 36u);
    EXPECT_EQ(formats.FormatsByIndex().at(13), L"# ?" L"?/??");
    // This is a new workbook, so index 14 has its built-in text again and not the one that the
    // last case put in its place.
    EXPECT_EQ(formats.FormatsByIndex().at(14), L"M/D/YY");
}

}  // namespace
