#pragma once
// The workbook globals substream: window, fonts, cell formats, number formats, styles, the list
// of sheets and the shared-string table. Records of other kinds that another program wrote
// (date mode, palette, defined names, external references and the like) are kept as they were,
// each behind the record it followed, so that a save does not drop them.
#include <array>
#include <cstdint>
#include <vector>

#include "update/workbook/xls_record.h"

namespace XlsKit {

class Workbook {
public:
    class Window1 : public Record {
    public:
        Window1() : Record(0x003D) {}
        uint16_t x = 120, y = 120, width = 15135, height = 9300, options = 0x0038;
        uint16_t activeSheet = 0, firstTab = 0, selectedCount = 1, tabRatio = 600;

    protected:
        void Decode() override;
        void Encode() override;
        uint32_t FieldSize() const override { return 18; }
    };

    class Font : public Record {
    public:
        Font();
        uint16_t height = 200, options = 0, colour = 0x7FFF, weight = 400, escapement = 0;
        uint8_t underline = 0, family = 0, charset = 0, unused = 0;
        ShortString name;

    protected:
        void Decode() override;
        void Encode() override;
        uint32_t FieldSize() const override { return 14 + uint32_t(name.Size()); }
    };

    class XF : public Record {
    public:
        XF() : Record(0x00E0) {}
        uint16_t fontIndex = 0, formatIndex = 0, typeProtection = 0xFFF5;
        uint8_t alignment = 0x20, rotation = 0, indent = 0, usedAttributes = 0;
        uint32_t borderLines = 0, borderColours = 0;
        uint16_t fillColours = 0x20C0;
        /// Style formats only style cell formats; a cell must name a cell format.
        bool IsStyle() const { return typeProtection & 0x0004; }

    protected:
        void Decode() override;
        void Encode() override;
        uint32_t FieldSize() const override { return 20; }
    };

    class Style : public Record {
    public:
        Style() : Record(0x0293) {}
        uint16_t xfWord = 0x8000;
        uint8_t builtinId = 0, level = 0xFF;
        LongString name;  // user styles only
        bool IsBuiltin() const { return xfWord & 0x8000; }

    protected:
        void Decode() override;
        void Encode() override;
        uint32_t FieldSize() const override { return IsBuiltin() ? 4 : 2 + uint32_t(name.Size()); }
    };

    class Format : public Record {
    public:
        Format();
        uint16_t index = 0;
        LongString text;

    protected:
        void Decode() override;
        void Encode() override;
        uint32_t FieldSize() const override { return 2 + uint32_t(text.Size()); }
    };

    class BoundSheet : public Record {
    public:
        BoundSheet();
        uint32_t position = 0;
        uint8_t visibility = 0, sheetType = 0;
        ShortString name;

    protected:
        void Decode() override;
        void Encode() override;
        uint32_t FieldSize() const override { return 6 + uint32_t(name.Size()); }
    };

    class SharedStringTable : public Record {
    public:
        SharedStringTable() : Record(0x00FC) {}
        uint32_t totalCount = 0, uniqueCount = 0;
        std::vector<LongString> strings;
        /// Sizes the payload and sets the piece boundaries that writing uses.
        uint32_t GetPayloadSize() override;

    protected:
        void Decode() override;
        void Encode() override;
        uint32_t FieldSize() const override { return Layout(nullptr); }

    private:
        uint32_t Layout(std::vector<uint32_t>* positions) const;
    };

    class ExtSST : public Record {
    public:
        ExtSST() : Record(0x00FF) {}
        uint16_t perBucket = 8;
        std::vector<uint32_t> positions;
        std::vector<uint16_t> offsets, reserved;

    protected:
        void Decode() override;
        void Encode() override;
        uint32_t FieldSize() const override { return 2 + 8 * uint32_t(positions.size()); }
    };

    /// Where a kept foreign record goes: behind the last record of these kinds read before it.
    enum Slot { kAfterBof, kAfterWindow, kAfterFonts, kAfterFormats, kAfterXfs, kAfterStyles,
                kAfterSheets, kAfterStrings, kSlotCount };

    /// Reads the globals from their BOF through their EOF; returns the bytes consumed.
    size_t Parse(const uint8_t* p, size_t available);
    size_t Serialize(uint8_t* out);
    uint32_t GetTotalSize();

    BOF bof;
    Window1 window;
    std::vector<Font> fonts;
    std::vector<XF> cellFormats;
    std::vector<Style> styles;
    std::vector<Format> formats;
    std::vector<BoundSheet> boundSheets;
    SharedStringTable sharedStrings;
    ExtSST extSst;
    XlsKitEOF eof;
    std::array<std::vector<Record>, kSlotCount> kept;
};

}  // namespace XlsKit
