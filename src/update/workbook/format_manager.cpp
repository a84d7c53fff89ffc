/*
 * Turns fonts and cell formats given as plain property values into indexes in the workbook's own
 * record lists, appending a record when no equal one is there. A search copies a record into a
 * look and compares whole looks; the same member lists drive the copy back into an appended
 * record. A cell format carries a font index, so its font must be found or added first. The number
 * format maps are filled once, in the constructor, so formats the workbook gains later do not
 * reach them.
 */
#include "update/workbook/format_manager.h"

#include "update/workbook/workbook_file.h"

namespace XlsKit {
namespace {

struct BuiltIn {
    uint32_t index;
    const wchar_t* text;
};

constexpr BuiltIn kBuiltIns[] = {
    {0, L"General"}, {1, L"0"}, {2, L"0.00"}, {3, L"#,##0"}, {4, L"#,##0.00"},
    {5, L"\"$\"#,##0_);(\"$\"#,##0)"}, {6, L"\"$\"#,##0_);[Red](\"$\"#,##0)"},
    {7, L"\"$\"#,##0.00_);(\"$\"#,##0.00)"}, {8, L"\"$\"#,##0.00_);[Red](\"$\"#,##0.00)"},
    {9, L"0%"}, {10, L"0.00%"}, {11, L"0.00E+00"}, {12, L"# ?/?"}, {13, L"# ?" L"?/?" L"?"},
    {14, L"M/D/YY"}, {15, L"D-MMM-YY"}, {16, L"D-MMM"}, {17, L"MMM-YY"}, {18, L"h:mm AM/PM"},
    {19, L"h:mm:ss AM/PM"}, {20, L"h:mm"}, {21, L"h:mm:ss"}, {22, L"M/D/YY h:mm"},
    {37, L"_(#,##0_);(#,##0)"}, {38, L"_(#,##0_);[Red](#,##0)"},
    {39, L"_(#,##0.00_);(#,##0.00)"}, {40, L"_(#,##0.00_);[Red](#,##0.00)"},
    {41, L"_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)"},
    {42, L"_($* #,##0_);_($* (#,##0);_($* \"-\"_);_(@_)"},
    {43, L"_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"??_);_(@_)"},
    {44, L"_($* #,##0.00_);_($* (#,##0.00);_($* \"-\"??_);_(@_)"},
    {45, L"mm:ss"}, {46, L"[h]:mm:ss"}, {47, L"mm:ss.0"}, {48, L"##0.0E+0"}, {49, L"@"},
};

/// Calls `pair(lookMember, recordMember)` for each member of a look and the member of the record
/// that holds it: reading and writing a record both go through one list. The binding names every
/// member of the look, so one added there stops the build until it is paired here too.
template <class Look, class Xf, class Pair>
void PairLookMembers(Look& look, Xf& xf, Pair pair) {
    // The names bind by position, so they must follow the declaration order in CellLook: two
    // swapped members of one type would still build, but pair with the wrong record fields.
    auto& [fontIndex, formatIndex, alignment, rotation, indent, borderLines, borderColours,
           fillColours] = look;
    pair(fontIndex, xf.fontIndex);
    pair(formatIndex, xf.formatIndex);
    pair(alignment, xf.alignment);
    pair(rotation, xf.rotation);
    pair(indent, xf.indent);
    pair(borderLines, xf.borderLines);
    pair(borderColours, xf.borderColours);
    pair(fillColours, xf.fillColours);
}

template <class Look, class Font, class Pair>
void PairFontMembers(Look& look, Font& font, Pair pair) {
    // Bound by position as well: the order must stay that of FontLook.
    auto& [name, height, weight, options, colour, escapement, underline, family, charset] = look;
    pair(name, font.name);
    pair(height, font.height);
    pair(weight, font.weight);
    pair(options, font.options);
    pair(colour, font.colour);
    pair(escapement, font.escapement);
    pair(underline, font.underline);
    pair(family, font.family);
    pair(charset, font.charset);
}

// A record's name is stored as UTF-16; the rest copies as it is.
template <class To, class From>
void CopyMember(To& to, const From& from) {
    to = from;
}
void CopyMember(std::wstring& to, const ShortString& from) { to = from.Text(); }
void CopyMember(ShortString& to, const std::wstring& from) { to.SetWide(ToUtf16(from)); }

CellLook LookOf(const Workbook::XF& xf) {
    CellLook look;
    PairLookMembers(look, xf, [](auto& to, const auto& from) { CopyMember(to, from); });
    return look;
}

// Writes the paired members only; whatever else the record holds, such as typeProtection, is left
// as it was.
void StoreLook(const CellLook& look, Workbook::XF& xf) {
    PairLookMembers(look, xf, [](const auto& from, auto& to) { CopyMember(to, from); });
}

FontLook FontLookOf(const Workbook::Font& font) {
    FontLook look;
    PairFontMembers(look, font, [](auto& to, const auto& from) { CopyMember(to, from); });
    return look;
}

void StoreFontLook(const FontLook& look, Workbook::Font& font) {
    PairFontMembers(look, font, [](const auto& from, auto& to) { CopyMember(to, from); });
}

}  // namespace

FormatManager::FormatManager(WorkbookFile& book) : m_book(book) {
    // Built-ins go in first, so a format the workbook defines under the same index replaces the
    // text.
    for (const BuiltIn& b : kBuiltIns) m_formatsByIndex[b.index] = b.text;
    for (const Workbook::Format& f : book.GetWorkbook().formats) {
        m_formatsByIndex[f.index] = f.text.Text();
        // Stays above every index in use: a format at 170 moves it from 164 to 171, one at 5
        // leaves it.
        if (f.index >= m_nextCustom) m_nextCustom = uint32_t(f.index) + 1;
    }
    // In ascending index order, so a text under several indexes maps to the highest.
    for (const auto& [index, text] : m_formatsByIndex) m_indexesByText[text] = index;
}

uint32_t FormatManager::FindOrAddFont(const FontLook& wanted) {
    std::vector<Workbook::Font>& fonts = m_book.GetWorkbook().fonts;
    for (size_t i = 0; i < fonts.size(); ++i) {
        if (FontLookOf(fonts[i]) == wanted) return FontIndexOf(i);
    }
    StoreFontLook(wanted, fonts.emplace_back());
    // The list position is not the index: a fifth font sits at position 4 and gets index 5.
    return FontIndexOf(fonts.size() - 1);
}

uint32_t FormatManager::FindOrAddXF(CellFormat& format) {
    std::vector<Workbook::XF>& xfs = m_book.GetWorkbook().cellFormats;
    // Seen as its base, the format is compared without manager and cachedXf, which no record
    // holds.
    const CellLook& wanted = format;
    for (size_t i = 0; i < xfs.size(); ++i) {
        const Workbook::XF& x = xfs[i];
        if (x.IsStyle()) continue;  // a cell never takes a style format
        if (LookOf(x) == wanted) {
            // Positions count the skipped style formats too, since cells refer to the whole list.
            format.cachedXf = int32_t(i);
            return uint32_t(i);
        }
    }
    Workbook::XF& x = xfs.emplace_back();
    StoreLook(wanted, x);
    // Not part of a look, so it is set here for a new record and plays no part in matching an
    // existing one.
    x.typeProtection = 0x0078;
    format.cachedXf = int32_t(xfs.size() - 1);
    return uint32_t(xfs.size() - 1);
}

}  // namespace XlsKit
