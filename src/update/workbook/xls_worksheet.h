#pragma once
// The record set of one worksheet substream: BOF, row index, column descriptions, used range,
// row blocks of ROW and cell records each closed by a DBCELL, window settings, merged ranges and
// EOF. Records of other kinds (comments, drawings, hyperlinks, page setup and the like) are kept
// as they were, each behind the record it followed.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "update/workbook/xls_record.h"

namespace XlsKit {

class Worksheet {
public:
    class Index : public Record {
    public:
        Index() : Record(0x020B) {}
        uint32_t reserved0 = 0, firstRow = 0, lastRowPlus1 = 0, reserved1 = 0;
        std::vector<uint32_t> dbcellPositions = std::vector<uint32_t>(1, 0);

    protected:
        void Decode() override;
        void Encode() override;
        uint32_t FieldSize() const override { return 16 + 4 * uint32_t(dbcellPositions.size()); }
    };

    class ColInfo : public Record {
    public:
        ColInfo() : Record(0x007D) {}
        uint16_t firstColumn = 0, lastColumn = 255, width = 2560, xf = 0, options = 0,
                 reserved = 0;

    protected:
        void Decode() override;
        void Encode() override;
        uint32_t FieldSize() const override { return 12; }
    };

    class ColInfos {
    public:
        size_t Parse(const uint8_t* p, size_t available);
        size_t Serialize(uint8_t* out);
        uint32_t GetTotalSize();
        std::vector<ColInfo> records;
    };

    class Dimensions : public Record {
    public:
        Dimensions() : Record(0x0200) {}
        uint32_t firstRow = 0, lastRowPlus1 = 0;
        uint16_t firstColumn = 0, lastColumnPlus1 = 0, reserved = 0;

    protected:
        void Decode() override;
        void Encode() override;
        uint32_t FieldSize() const override { return 14; }
    };

    class Window2 : public Record {
    public:
        Window2() : Record(0x023E) {}
        static constexpr uint16_t kSelected = 0x0200;
        uint16_t options = 0x06B6, topRow = 0, leftColumn = 0, gridColour = 0x0040, reserved0 = 0,
                 pageBreakZoom = 0, normalZoom = 0;
        uint32_t reserved1 = 0;

    protected:
        void Decode() override;
        void Encode() override;
        uint32_t FieldSize() const override { return 18; }
    };

    class CellTable {
    public:
        class RowBlock {
        public:
            class Row : public Record {
            public:
                Row() : Record(0x0208) {}
                uint16_t row = 0, firstColumn = 0, lastColumnPlus1 = 0, height = 0x00FF,
                         reserved0 = 0, reserved1 = 0;
                uint32_t options = 0x100;

            protected:
                bool FieldsInPlace() const override { return true; }
                void DecodeFields(std::span<const uint8_t> fields) override;
                void EncodeFields(std::span<uint8_t> fields) const override;
                uint32_t FieldSize() const override { return 16; }
            };

            class DBCell : public Record {
            public:
                DBCell() : Record(0x00D7) {}
                uint32_t firstRowOffset = 0;
                std::vector<uint16_t> cellOffsets;

            protected:
                bool FieldsInPlace() const override { return true; }
                void DecodeFields(std::span<const uint8_t> fields) override;
                void EncodeFields(std::span<uint8_t> fields) const override;
                uint32_t FieldSize() const override { return 4 + 2 * uint32_t(cellOffsets.size()); }
            };

            /// A cell record: row, column and cell format first.
            class CellRecord : public Record {
            public:
                using Record::Record;
                uint16_t row = 0, column = 0, xf = 0;
                virtual uint16_t LastColumn() const { return column; }

            protected:
                void Decode() override;
                void Encode() override;
                void DecodeFields(std::span<const uint8_t> fields) override;
                void EncodeFields(std::span<uint8_t> fields) const override;
            };

            class CellBlock {
            public:
                class Blank : public CellRecord {
                public:
                    Blank() : CellRecord(0x0201) {}
                    /// Written as this many BLANK records, one per column from `column` on:
                    /// an empty stretch of a row costs one object however long it is.
                    uint16_t count = 1;
                    uint16_t LastColumn() const override { return uint16_t(column + count - 1); }
                    size_t Serialize(uint8_t* out) override;
                    uint32_t GetTotalSize() override;
                protected:
                    bool FieldsInPlace() const override { return true; }
                    uint32_t FieldSize() const override { return 6; }
                };
                class Number : public CellRecord {
                public:
                    Number() : CellRecord(0x0203) {}
                    double value = 0;
                protected:
                    bool FieldsInPlace() const override { return true; }
                    void DecodeFields(std::span<const uint8_t> fields) override;
                    void EncodeFields(std::span<uint8_t> fields) const override;
                    uint32_t FieldSize() const override { return 14; }
                };
                class BoolErr : public CellRecord {
                public:
                    BoolErr() : CellRecord(0x0205) {}
                    uint8_t value = 0, isError = 0;
                protected:
                    bool FieldsInPlace() const override { return true; }
                    void DecodeFields(std::span<const uint8_t> fields) override;
                    void EncodeFields(std::span<uint8_t> fields) const override;
                    uint32_t FieldSize() const override { return 8; }
                };
                class RK : public CellRecord {
                public:
                    RK() : CellRecord(0x027E) {}
                    uint32_t rk = 0;
                protected:
                    bool FieldsInPlace() const override { return true; }
                    void DecodeFields(std::span<const uint8_t> fields) override;
                    void EncodeFields(std::span<uint8_t> fields) const override;
                    uint32_t FieldSize() const override { return 10; }
                };
                class LabelSST : public CellRecord {
                public:
                    LabelSST() : CellRecord(0x00FD) {}
                    uint32_t index = 0;
                protected:
                    bool FieldsInPlace() const override { return true; }
                    void DecodeFields(std::span<const uint8_t> fields) override;
                    void EncodeFields(std::span<uint8_t> fields) const override;
                    uint32_t FieldSize() const override { return 10; }
                };
                /// A text cell with its own string (other programs write these); read only: a
                /// save turns it into a shared string.
                class Label : public CellRecord {
                public:
                    Label() : CellRecord(0x0204) {}
                    explicit Label(uint16_t rstringCode) : CellRecord(rstringCode) {}
                    LongString text;
                protected:
                    void Decode() override;
                    void Encode() override {}
                };
                class MulBlank : public CellRecord {
                public:
                    MulBlank() : CellRecord(0x00BE) {}
                    std::vector<uint16_t> xfs;
                    uint16_t lastColumn = 0;
                    uint16_t LastColumn() const override { return lastColumn; }
                protected:
                    bool FieldsInPlace() const override { return true; }
                    void DecodeFields(std::span<const uint8_t> fields) override;
                    void EncodeFields(std::span<uint8_t> fields) const override;
                    uint32_t FieldSize() const override { return 6 + 2 * uint32_t(xfs.size()); }
                };
                class MulRK : public CellRecord {
                public:
                    MulRK() : CellRecord(0x00BD) {}
                    struct Pair { uint16_t xf; uint32_t rk; };
                    std::vector<Pair> values;
                    uint16_t lastColumn = 0;
                    uint16_t LastColumn() const override { return lastColumn; }
                protected:
                    bool FieldsInPlace() const override { return true; }
                    void DecodeFields(std::span<const uint8_t> fields) override;
                    void EncodeFields(std::span<uint8_t> fields) const override;
                    uint32_t FieldSize() const override { return 6 + 6 * uint32_t(values.size()); }
                };
                class Formula : public CellRecord {
                public:
                    /// Shared formula (the BIFF8 code): its range, the word after it, its tokens.
                    class ShrFmla1 : public Record {
                    public:
                        ShrFmla1() : Record(0x04BC) {}
                        uint16_t firstRow = 0, lastRow = 0, word = 0;
                        uint8_t firstColumn = 0, lastColumn = 0;
                        std::vector<uint8_t> tokens;
                    protected:
                        void Decode() override;
                        void Encode() override;
                        uint32_t FieldSize() const override { return 8 + uint32_t(tokens.size()); }
                    };
                    /// The cached text result of a formula.
                    class String : public Record {
                    public:
                        String() : Record(0x0207) {}
                        std::u16string text;
                        uint8_t option = 0;
                        /// Sizes the payload and sets the piece boundaries that writing uses.
                        uint32_t GetPayloadSize() override;
                    protected:
                        void Decode() override;
                        void Encode() override;
                        uint32_t FieldSize() const override { return Layout(nullptr); }
                    private:
                        bool Wide() const;
                        uint32_t Layout(std::vector<uint32_t>* positions) const;
                    };

                    Formula() : CellRecord(0x0006) {}
                    uint8_t result[8] = {};
                    uint16_t options = 0;
                    uint32_t reserved = 0;
                    std::vector<uint8_t> tokens;
                    /// ARRAY, SHRFMLA or TABLE behind the formula, or 0. ARRAY, TABLE and the
                    /// old SHRFMLA code are kept whole in `otherFollower`.
                    uint16_t followerCode = 0;
                    ShrFmla1 shrFmla1;
                    Record otherFollower;
                    String string;

                    size_t Parse(const uint8_t* p, size_t available) override;
                    size_t Serialize(uint8_t* out) override;
                    uint32_t GetTotalSize() override;

                protected:
                    void Decode() override;
                    void Encode() override;
                    uint32_t FieldSize() const override { return 20 + uint32_t(tokens.size()); }
                };

                /// True for the record codes a cell block holds.
                static bool IsCellCode(uint16_t code);
                /// Holds a new empty record of the code; nothing changes when it is the same.
                void SetType(uint16_t code);
                /// Holds the record of the code found at `p`, parsed; returns the bytes consumed.
                size_t Read(const uint8_t* p, size_t available);
                void Release();
                uint16_t Row() const { return record ? record->row : 0; }
                uint16_t Column() const { return record ? record->column : 0; }
                size_t Serialize(uint8_t* out) { return record ? record->Serialize(out) : 0; }
                uint32_t GetTotalSize() { return record ? record->GetTotalSize() : 0; }

                int code = -1;
                std::unique_ptr<CellRecord> record;
            };

            /// Reads ROW and cell records up to and including a DBCELL, or up to the first
            /// record of another kind (not consumed); returns the bytes consumed.
            size_t Parse(const uint8_t* p, size_t available);
            size_t Serialize(uint8_t* out);
            uint32_t GetTotalSize();
            uint32_t RowsSize();
            uint32_t CellsSize();

            std::vector<Row> rows;
            std::vector<CellBlock> cells;
            DBCell dbcell;
        };

        /// Reads row blocks while the next record is ROW or a cell record.
        size_t ParseRowBlocks(const uint8_t* p, size_t available);
        std::vector<RowBlock> blocks;
        /// Where the row blocks lie in the bytes read when they were only walked over (a sheet
        /// read for its cells, Worksheet::Parse with `cellsInPlace`); `blocks` is then empty.
        std::vector<std::span<const uint8_t>> inPlace;
    };

    /// Reads the ROW and cell records of row blocks one after another, each into an object kept
    /// for its kind (formulas with what follows them), as ParseRowBlocks reads them: a pass
    /// over a sheet's cells makes no object per cell.
    class CellWalker {
    public:
        /// Given a ROW record or a cell record (by its code); the record lives until the next.
        using Visit = std::function<void(uint16_t code, const Record& record)>;
        /// Walks from `p` while the next record is ROW or a cell record, DBCELLs read over;
        /// returns the bytes consumed. Raises FormatError as ParseRowBlocks does.
        size_t Walk(const uint8_t* p, size_t available, const Visit& visit);

    private:
        Record& ReadInto(uint16_t code, const uint8_t* p, size_t available, size_t& used);

        CellTable::RowBlock::Row m_row;
        CellTable::RowBlock::CellBlock::Blank m_blank;
        CellTable::RowBlock::CellBlock::Number m_number;
        CellTable::RowBlock::CellBlock::BoolErr m_boolErr;
        CellTable::RowBlock::CellBlock::RK m_rk;
        CellTable::RowBlock::CellBlock::LabelSST m_labelSst;
        CellTable::RowBlock::CellBlock::Label m_label;
        CellTable::RowBlock::CellBlock::Label m_rstring{0x00D6};
        CellTable::RowBlock::CellBlock::MulBlank m_mulBlank;
        CellTable::RowBlock::CellBlock::MulRK m_mulRk;
        CellTable::RowBlock::CellBlock::Formula m_formula;
        CellTable::RowBlock::DBCell m_dbcell;
    };

    class MergedCells {
    public:
        class MergedCell {
        public:
            virtual ~MergedCell() = default;
            virtual size_t Read(const uint8_t* p);
            virtual size_t Write(uint8_t* p) const;
            uint16_t firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
        };
        static constexpr size_t kPerRecord = 1027;
        /// Reads every consecutive MERGEDCELLS record.
        size_t Parse(const uint8_t* p, size_t available);
        size_t Serialize(uint8_t* out);
        uint32_t GetTotalSize() const;
        std::vector<MergedCell> ranges;
    };

    enum Slot { kAfterIndex, kAfterColInfos, kAfterDimensions, kAfterCells, kAfterWindow,
                kAfterMerged, kSlotCount };

    Worksheet() { bof.type = 0x0010; }
    /// Reads a sheet from its BOF through its EOF; returns the bytes consumed. With
    /// `cellsInPlace` the row blocks are only walked over and where they lie is kept
    /// (CellTable::inPlace), for a reader of the cells that walks them again.
    size_t Parse(const uint8_t* p, size_t available, bool cellsInPlace = false);
    size_t Serialize(uint8_t* out);
    uint32_t GetTotalSize();
    /// The bytes from the BOF to the first row block.
    uint32_t SizeBeforeCells();

    BOF bof;
    Index index;
    ColInfos colInfos;
    Dimensions dimensions;
    CellTable cells;
    Window2 window;
    MergedCells merged;
    XlsKitEOF eof;
    std::array<std::vector<Record>, kSlotCount> kept;
    bool windowRead = false;
};

}  // namespace XlsKit
