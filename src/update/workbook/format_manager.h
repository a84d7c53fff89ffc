#pragma once
// Fonts and cell formats named by their properties: finds an equal FONT or XF record of the
// workbook or appends one, and answers the index a cell record needs. Knows the built-in number
// formats and the custom ones the workbook defines.
//
//   XlsKit::FormatManager formats(book);
//   XlsKit::FontLook arial;  arial.name = L"Arial";  arial.height = 200;  arial.colour = 0x7FFF;
//   XlsKit::CellFormat header(formats);
//   header.fontIndex = formats.FindOrAddFont(arial);
//   cell->xf = formats.FindOrAddXF(header);
#include <cstdint>
#include <map>
#include <string>

#include "update/workbook/xls_globals.h"

namespace XlsKit {

class WorkbookFile;
class FormatManager;

/// What a font looks like: every member of a FONT record that tells two fonts apart. Fonts are
/// compared and copied as a whole, as cell looks are.
struct FontLook {
    std::wstring name;
    uint16_t height = 0, weight = 0, options = 0, colour = 0, escapement = 0;
    uint8_t underline = 0, family = 0, charset = 0;
    bool operator==(const FontLook&) const = default;
};

/// What a cell format looks like: every member of an XF record that tells two cell formats
/// apart. Formats are compared and copied as a whole, so a member added here is compared and
/// copied with the rest.
struct CellLook {
    uint16_t fontIndex = 0;
    uint16_t formatIndex = 0;
    uint8_t alignment = 0x20, rotation = 0, indent = 0;
    uint32_t borderLines = 0, borderColours = 0;
    uint16_t fillColours = 0x20C0;
    bool operator==(const CellLook&) const = default;
};

struct CellFormat : CellLook {
    explicit CellFormat(FormatManager& owner) : manager(&owner) {}
    FormatManager* manager;
    int32_t cachedXf = -1;
};

class FormatManager {
public:
    explicit FormatManager(WorkbookFile& book);
    /// The font index (BIFF8 has no index 4) of an equal FONT record, appended when missing.
    uint32_t FindOrAddFont(const FontLook& wanted);
    /// The index of an equal cell format, appended when missing.
    uint32_t FindOrAddXF(CellFormat& format);
    /// The font index of the FONT record at a position of the font list.
    static uint32_t FontIndexOf(size_t position) { return position < 4 ? uint32_t(position) : uint32_t(position + 1); }

    const std::map<uint32_t, std::wstring>& FormatsByIndex() const { return m_formatsByIndex; }
    const std::map<std::wstring, uint32_t>& IndexesByText() const { return m_indexesByText; }
    uint32_t NextCustomIndex() const { return m_nextCustom; }

private:
    WorkbookFile& m_book;
    uint32_t m_nextCustom = 164;
    std::map<uint32_t, std::wstring> m_formatsByIndex;
    std::map<std::wstring, uint32_t> m_indexesByText;
};

}  // namespace XlsKit
