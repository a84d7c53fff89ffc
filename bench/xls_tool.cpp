// Writes, prints and re-saves .xls workbooks through the workbook library:
//   xls_tool sample OUT.xls    a sample workbook of three sheets
//   xls_tool dump IN.xls       every sheet as "== NAME", then one TAB-separated line per row
//   xls_tool copy IN.xls OUT.xls   the workbook opened and saved unchanged into OUT.xls
// Exits non-zero with a message on a file it cannot read or write.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "update/workbook/format_manager.h"
#include "update/workbook/workbook_file.h"
#include "values/text_convert.h"

namespace {

using XlsKit::Cell;

// The shortest digits that read back as the same double, so 0.1 gives "0.1" and 2.5 gives "2.5",
// with a dot in every locale. Should the conversion fail, the cell prints as empty text.
std::string Number(double value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

// Reads the one value that the cell's type selects. A type without a case of its own leaves the
// text empty, so the cell still takes its place in the row.
std::string CellText(const Cell& cell) {
    std::string text;
    switch (cell.type_) {
    case Cell::INT:
        text = std::to_string(cell.intValue);
        break;
    case Cell::DOUBLE:
        text = Number(cell.doubleValue);
        break;
    case Cell::STRING:
    case Cell::WSTRING: text = kestrel::ToUtf8(cell.GetWideText()); break;
    case Cell::FORMULA: {
        const XlsKit::CellFormula& f = *cell.formula;
        // The eight result bytes are a double unless the last two are both 0xFF. A little-endian
        // double ending so would be a NaN, so no ordinary number is mistaken for the other kinds.
        // Byte 0 then tells the kind: 1 is a boolean with its value in byte 2, and the rest take
        // the cell's text.
        if (f.result[6] != 0xFF || f.result[7] != 0xFF) {
            double value;
            std::memcpy(&value, f.result, sizeof value);  // the cached result is a number
            text = Number(value);
        } else if (f.result[0] == 1) {
            text = f.result[2] ? "1" : "0";
        } else {
            text = kestrel::ToUtf8(cell.GetWideText());
        }
        break;
    }
    default:
        break;
    }
    // A tab or line break inside a cell would shift the columns or split the row in the dump. Each
    // such character becomes one space, so "\r\n" turns into two.
    for (char& c : text) {
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    }
    return text;
}

// Returns 1 so that a caller can report and leave in one statement; main passes it on as the exit
// status.
int Fail(const std::string& what, const std::string& why) {
    std::fprintf(stderr, "xls_tool: %s: %s\n", what.c_str(), why.c_str());
    return 1;
}

int Dump(const std::filesystem::path& in) {
    XlsKit::WorkbookFile book;
    if (!book.OpenFromFile(in)) return Fail("cannot read " + in.string(), book.LastError());
    // The whole dump is gathered here and written in one go after the last sheet.
    std::string out;
    for (size_t i = 0; i < book.SheetCount(); ++i) {
        const auto sheet = book.GetSheet(i);
        const auto& entries = book.GetWorkbook().boundSheets;
        out += "== ";
        // The name comes from the workbook's own list, matched to the sheet by index. Without an
        // entry there, the heading is a bare "== ".
        if (i < entries.size()) out += kestrel::ToUtf8(entries[i].name.Text());
        out += '\n';
        for (int32_t r = 0; r < sheet->RowCount(); ++r) {
            for (int32_t c = 0; c < sheet->ColumnCount(); ++c) {
                // The separator goes before every column but the first, and a missing cell adds
                // nothing after it. With three columns and only the middle one filled with x, the
                // line is TAB, x, TAB.
                if (c) out += '\t';
                if (const Cell* cell = sheet->GetCell(r, c)) out += CellText(*cell);
            }
            out += '\n';
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

bool Save(XlsKit::WorkbookFile& book, const std::filesystem::path& out) {
    // The order matters, and the first step to fail ends the chain, so LastError() is asked right
    // after it. CreateWorkbookStream counts as done only when it returns exactly 1.
    return book.CreateStorage(out) && book.CreateWorkbookStream() == 1 && book.WriteToStorage();
}

int Sample(const std::filesystem::path& out) {
    XlsKit::WorkbookFile book;
    book.CreateBlank(3);
    book.GetSheet(0)->SetName("Text");
    book.GetSheet(1)->SetName("Numbers");
    book.GetSheet(2)->SetName("Merged");

    XlsKit::FormatManager formats(book);
    XlsKit::FontLook arial;
    arial.name = L"Arial";
    arial.height = 200;
    arial.weight = 700;
    arial.colour = 0x7FFF;
    XlsKit::CellFormat header(formats);
    // The font comes first because the cell format refers to it by index; the format's own index
    // then goes into each header cell.
    header.fontIndex = formats.FindOrAddFont(arial);
    const uint32_t headerXf = formats.FindOrAddXF(header);

    auto text = book.GetSheet(0);
    const char* titles[] = {"code", "name", "note"};
    for (int c = 0; c < 3; ++c) {
        Cell* cell = text->GetOrCreateCell(0, c);
        cell->SetNarrowText(titles[c]);
        cell->xf = headerXf;
    }
    text->GetOrCreateCell(1, 0)->SetNarrowText("A1000");
    text->GetOrCreateCell(1, 1)->SetWideText(L"Задача 1");
    text->GetOrCreateCell(1, 2)->SetWideText(L"東京タワー");
    text->GetOrCreateCell(2, 0)->SetNarrowText("A1010");
    // A hex escape runs on for as long as hex digits follow. Here a space and an "m" end the two
    // escapes, so the literal needs no splitting.
    text->GetOrCreateCell(2, 1)->SetNarrowText("Caf\xE9 cr\xE8me");  // 8-bit text beyond ASCII
    text->GetOrCreateCell(2, 2)->SetNarrowText("tab\there");
    // Enough distinct strings that the shared-string table runs into CONTINUE records.
    for (int r = 3; r < 1203; ++r) {
        // Rows 3 to 1202 each add two new strings, from "ACT-00003" to "ACT-01202" and their wide
        // partners, 2400 in all.
        char code[32];
        std::snprintf(code, sizeof code, "ACT-%05d", r);
        text->GetOrCreateCell(r, 0)->SetNarrowText(code);
        text->GetOrCreateCell(r, 1)->SetWideText((L"Работа " + std::to_wstring(r)).c_str());
    }

    auto numbers = book.GetSheet(1);
    const double doubles[] = {2.5, 3.0, 0.125, -7.25, 1e10, 3.141592653589793, 45, 0.1};
    for (int c = 0; c < 8; ++c) numbers->GetOrCreateCell(0, c)->SetDouble(doubles[c]);
    // 536870911 is 2^29 - 1 and -536870912 is -2^29, the two ends of a signed 30-bit integer,
    // which is the most that the format's compact RK number holds.
    const int32_t ints[] = {0, 1, -1, 536870911, -536870912, 42};
    for (int c = 0; c < 6; ++c) {
        Cell* cell = numbers->GetOrCreateCell(1, c);
        // The type is set along with the value because readers such as CellText choose the field
        // to read by it.
        cell->type_ = Cell::INT;
        cell->intValue = ints[c];
    }
    numbers->GetOrCreateCell(2, 0)->SetDouble(45356.5);  // a date as its serial number
    // The format groups rows in blocks of 32, so row 40, counted from 0, falls in the second one.
    numbers->GetOrCreateCell(40, 3)->SetDouble(-0.5);    // a second row block, blanks between

    auto merged = book.GetSheet(2);
    Cell* top = merged->GetOrCreateCell(0, 0);
    top->SetNarrowText("merged over two rows and three columns");
    // The merged area is given on its top left cell: rows 0 and 1, columns 0 to 2.
    top->mergedRows = 2;
    top->mergedColumns = 3;
    merged->GetOrCreateCell(4, 1)->SetNarrowText("after the blanks");
    Cell* wide = merged->GetOrCreateCell(4, 2);
    wide->SetDouble(1.5);
    wide->mergedColumns = 2;

    if (!Save(book, out)) return Fail("cannot write " + out.string(), book.LastError());
    return 0;
}

int Copy(const std::filesystem::path& in, const std::filesystem::path& out) {
    {
        // A trial read before OUT is touched, so an unreadable IN does not cost the user an
        // existing OUT. The inner block destroys this workbook before the file is copied.
        XlsKit::WorkbookFile check;
        if (!check.OpenFromFile(in)) return Fail("cannot read " + in.string(), check.LastError());
    }
    // The copy is saved in place so that the file's other streams stay as they are.
    std::error_code ec;
    // When both paths name the same file there is nothing to copy, and the workbook is saved over
    // itself. A missing OUT counts as a different file, and copy_file then sets the error code
    // anew.
    if (!std::filesystem::equivalent(in, out, ec)) {
        std::filesystem::copy_file(in, out, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) return Fail("cannot write " + out.string(), ec.message());
    }
    XlsKit::WorkbookFile book;
    if (book.OpenFromFile(out) && book.WriteToStorage()) return 0;
    // Taken before the storage is released, so that the message is the one left by the step that
    // failed.
    const std::string why = book.LastError();
    book.ReleaseStorage();
    // If OUT is also IN, it is the user's only file and must stay.
    if (!std::filesystem::equivalent(in, out, ec)) std::filesystem::remove(out, ec);  // no half copy
    return Fail("cannot write " + out.string(), why);
}

}  // namespace

int main(int argc, char** argv) {
    // Each command needs its exact number of arguments; anything else falls through to the usage
    // text and status 2, apart from the 1 of a failed run.
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "sample" && argc == 3) return Sample(argv[2]);
    if (command == "dump" && argc == 3) return Dump(argv[2]);
    if (command == "copy" && argc == 4) return Copy(argv[2], argv[3]);
    std::fprintf(stderr,
                 "usage: xls_tool sample OUT.xls | xls_tool dump IN.xls | xls_tool copy IN.xls OUT.xls\n");
    return 2;
}
