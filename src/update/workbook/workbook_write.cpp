// Writing a workbook (WorkbookFile's saves): the "Workbook" stream laid out straight from the
// globals and the sheets' grids, and put in its file.
#include "update/workbook/workbook_file.h"
#include "update/workbook/xls_record.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string_view>
#include <unordered_map>

namespace XlsKit {

using RowBlock = Worksheet::CellTable::RowBlock;
using CellBlock = RowBlock::CellBlock;

namespace {

/// The shared-string table rebuilt from the text cells of a save: each text once, in the order
/// first met, found again through its value. The keys view the cells' own texts, which stay put
/// while the stream is written.
class SharedStringIndex {
public:
    explicit SharedStringIndex(Workbook::SharedStringTable& table) : m_table(table) {
        m_table.totalCount = 0;
        m_table.uniqueCount = 0;
        m_table.strings.clear();
    }

    uint32_t Add(const std::string& narrow) {
        ++m_table.totalCount;
        const auto [it, added] = m_narrow.try_emplace(narrow, m_table.uniqueCount);
        if (added) NewString().SetNarrow(narrow);
        return it->second;
    }

    uint32_t Add(const std::u16string& wide) {
        ++m_table.totalCount;
        const auto [it, added] = m_wide.try_emplace(wide, m_table.uniqueCount);
        if (added) NewString().SetWide(wide);
        return it->second;
    }

private:
    LongString& NewString() {
        ++m_table.uniqueCount;
        return m_table.strings.emplace_back();
    }

    Workbook::SharedStringTable& m_table;
    std::unordered_map<std::string_view, uint32_t> m_narrow;
    std::unordered_map<std::u16string_view, uint32_t> m_wide;
};

/// Bytes appended to a growing stream, little-endian.
class StreamBytes {
public:
    size_t Size() const { return m_bytes.size(); }
    uint8_t* At(size_t offset) { return m_bytes.data() + offset; }
    /// Appends a record header and room for its payload; returns where the payload starts.
    size_t Record(uint16_t code, size_t length) {
        const size_t at = m_bytes.size();
        m_bytes.resize(at + 4 + length);
        Put16(at, code);
        Put16(at + 2, uint16_t(length));
        return at + 4;
    }
    /// Appends what a record object writes.
    void Append(XlsKit::Record& record) {
        const size_t at = m_bytes.size();
        m_bytes.resize(at + record.GetTotalSize());
        m_bytes.resize(at + record.Serialize(m_bytes.data() + at));
    }
    void Put16(size_t at, uint16_t v) { PutU16(m_bytes.data() + at, v); }
    void Put32(size_t at, uint32_t v) { PutU32(m_bytes.data() + at, v); }
    std::vector<uint8_t>& Bytes() { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

}  // namespace

/// Writes the substream of one sheet straight from its grid: the frame records (index, used
/// range, column infos, window, the records of other kinds kept from the file), then per block
/// of 32 rows a ROW record for each row, the cell records row by row and the DBCELL that points
/// back at them, then the merged ranges. A run of numbers that RK holds exactly is one MULRK, a
/// run of empty cells one MULBLANK; texts go to the shared strings. Stream positions of the
/// INDEX record are relative to the first sheet until the globals' size is known (Rebase).
class WorkbookFile::SheetWriter {
public:
    SheetWriter(const Sheet& sheet, StreamBytes& out, SharedStringIndex& strings)
        : m_sheet(sheet),
          m_out(out),
          m_strings(strings),
          m_rowCount(sheet.m_rowCount),
          m_columnCount(sheet.m_columnCount) {}

    /// False when a text is longer than a record holds (65,535 characters).
    bool Write(bool firstSheet) {
        Sheet& sheet = const_cast<Sheet&>(m_sheet);  // records' sizes are worked out in them
        auto& kept = sheet.m_kept;
        BOF bof;
        bof.type = 0x0010;
        m_out.Append(bof);
        WriteIndex();
        AppendAll(kept[Worksheet::kAfterIndex]);
        for (Worksheet::ColInfo& info : sheet.columnInfos.records) m_out.Append(info);
        AppendAll(kept[Worksheet::kAfterColInfos]);
        WriteDimensions();
        AppendAll(kept[Worksheet::kAfterDimensions]);
        for (int32_t first = 0; first < m_rowCount; first += 32)
            WriteBlock(first, std::min(first + 32, m_rowCount));
        AppendAll(kept[Worksheet::kAfterCells]);
        Worksheet::Window2 window;
        if (sheet.m_window) {
            window = *sheet.m_window;
        } else if (!firstSheet) {
            window.options &= uint16_t(~Worksheet::Window2::kSelected);
        }
        m_out.Append(window);
        AppendAll(kept[Worksheet::kAfterWindow]);
        WriteMergedRanges();
        AppendAll(kept[Worksheet::kAfterMerged]);
        XlsKitEOF eof;
        m_out.Append(eof);
        return m_fits;
    }

    /// Adds `base` to the INDEX record's block positions, once the sheets' place is known.
    static void Rebase(StreamBytes& out, size_t positionsAt, size_t count, uint32_t base) {
        for (size_t i = 0; i < count; ++i) {
            const size_t at = positionsAt + 4 * i;
            out.Put32(at, ReadU32(out.Bytes(), at) + base);
        }
    }
    size_t IndexPositionsAt() const { return m_indexPositions; }
    size_t BlockCount() const { return size_t((m_rowCount + 31) / 32); }

private:
    using StoredCells = std::map<uint16_t, Cell>;

    /// The cells of one row in column order: the stored ones, and the blank cell between them.
    class RowCursor {
    public:
        RowCursor(const StoredCells& stored, const Cell& blank)
            : m_stored(stored), m_next(stored.begin()), m_blank(blank) {}
        /// The cell at a column at or after the one asked last.
        const Cell& At(int32_t column) {
            while (m_next != m_stored.end() && m_next->first < column) ++m_next;
            return IsStored(column) ? m_next->second : m_blank;
        }
        bool IsStored(int32_t column) const {
            return m_next != m_stored.end() && m_next->first == column;
        }
        /// The first column after `column` that holds a stored cell, or `limit`.
        int32_t NextStored(int32_t column, int32_t limit) const {
            auto it = m_next;
            while (it != m_stored.end() && it->first <= column) ++it;
            return it == m_stored.end() ? limit : std::min<int32_t>(it->first, limit);
        }

    private:
        const StoredCells& m_stored;
        StoredCells::const_iterator m_next;
        const Cell& m_blank;
    };

    void AppendAll(std::vector<Record>& records) {
        for (Record& record : records) m_out.Append(record);
    }

    void WriteIndex() {
        // A grid always holds cell (0, 0), so its used range starts there.
        const size_t at = m_out.Record(0x020B, 16 + 4 * BlockCount());
        std::memset(m_out.At(at), 0, 16 + 4 * BlockCount());
        m_out.Put32(at + 8, uint32_t(m_rowCount));
        m_indexPositions = at + 16;
    }

    void WriteDimensions() {
        const size_t at = m_out.Record(0x0200, 14);
        std::memset(m_out.At(at), 0, 14);
        m_out.Put32(at + 4, uint32_t(m_rowCount));
        m_out.Put16(at + 10, uint16_t(m_columnCount));
    }

    void WriteBlock(int32_t first, int32_t end) {
        const size_t blockStart = m_out.Size();
        for (int32_t r = first; r < end; ++r) WriteRowRecord(r);
        const size_t rowsSize = m_out.Size() - blockStart;
        m_rowCellSizes.clear();
        for (int32_t r = first; r < end; ++r) {
            const size_t start = m_out.Size();
            RowCursor cells(m_sheet.m_rows[size_t(r)], m_sheet.m_blank);
            for (int32_t c = 0; c < m_columnCount;) c = WriteCell(cells, r, c);
            m_rowCellSizes.push_back(m_out.Size() - start);
        }
        // The DBCELL: back to the first ROW record, and from each row's cells to the next's.
        const size_t dbcell = m_out.Size();
        const size_t n = size_t(end - first);
        const size_t at = m_out.Record(0x00D7, 4 + 2 * n);
        m_out.Put32(at, uint32_t(dbcell - blockStart));
        m_out.Put16(at + 4, uint16_t(rowsSize - 20));
        for (size_t k = 1; k < n; ++k) m_out.Put16(at + 4 + 2 * k, uint16_t(m_rowCellSizes[k - 1]));
        m_out.Put32(m_indexPositions + 4 * size_t(first / 32), uint32_t(dbcell));
    }

    void WriteRowRecord(int32_t r) {
        RowBlock::Row row;
        const auto& read = m_sheet.m_rowRecords;
        while (m_nextRowRecord < read.size() && read[m_nextRowRecord].row < r) ++m_nextRowRecord;
        if (m_nextRowRecord < read.size() && read[m_nextRowRecord].row == r) {
            row = read[m_nextRowRecord];  // the row's own height and format
            row.firstColumn = 0;
        }
        row.row = uint16_t(r);
        row.lastColumnPlus1 = uint16_t(m_columnCount);
        m_out.Append(row);
    }

    /// Appends a cell record of the code with room for `length` bytes after row, column and
    /// format; returns where those bytes start.
    size_t CellRecord(uint16_t code, int32_t r, int32_t c, uint32_t xf, size_t length) {
        const size_t at = m_out.Record(code, 6 + length);
        m_out.Put16(at, uint16_t(r));
        m_out.Put16(at + 2, uint16_t(c));
        m_out.Put16(at + 4, uint16_t(xf));
        return at + 6;
    }

    /// Writes the record of the cell at (r, c), and of the cells after it that share the record;
    /// returns the column after them.
    int32_t WriteCell(RowCursor& cells, int32_t r, int32_t c) {
        const Cell& cell = cells.At(c);
        uint32_t rk = 0;
        switch (cell.type_) {
        case Cell::INT:
            if (cell.m_origin == Cell::Origin::Boolean && (cell.intValue == 0 || cell.intValue == 1)) {
                WriteBoolErr(r, c, cell.xf, uint8_t(cell.intValue), 0);
                return c + 1;
            }
            if (!EncodeIntRK(cell.intValue, rk)) {
                WriteNumber(r, c, cell.xf, cell.intValue);
                return c + 1;
            }
            return WriteRks(cells, r, c, [](const Cell& x, uint32_t& v) {
                return x.type_ == Cell::INT && x.m_origin != Cell::Origin::Boolean &&
                       EncodeIntRK(x.intValue, v);
            });
        case Cell::DOUBLE:
            if (!EncodeDoubleRK(cell.doubleValue, rk)) {
                WriteNumber(r, c, cell.xf, cell.doubleValue);
                return c + 1;
            }
            return WriteRks(cells, r, c, [](const Cell& x, uint32_t& v) {
                return x.type_ == Cell::DOUBLE && EncodeDoubleRK(x.doubleValue, v);
            });
        case Cell::STRING:
        case Cell::WSTRING: {
            const bool narrow = cell.type_ == Cell::STRING;
            // A string's length is 16 bits: a longer text would corrupt the table.
            if ((narrow ? cell.m_narrow.size() : cell.m_wide.size()) > 0xFFFF) m_fits = false;
            const uint32_t index = narrow ? m_strings.Add(cell.m_narrow) : m_strings.Add(cell.m_wide);
            m_out.Put32(CellRecord(0x00FD, r, c, cell.xf, 4), index);
            return c + 1;
        }
        case Cell::FORMULA: {
            CellBlock::Formula formula;
            formula.row = uint16_t(r);
            formula.column = uint16_t(c);
            formula.xf = uint16_t(cell.xf);
            cell.StoreFormula(formula);
            if (cell.formula && cell.formula->text.size() > 0xFFFF) m_fits = false;
            m_out.Append(formula);
            return c + 1;
        }
        default:
            if (cell.m_origin == Cell::Origin::Error) {
                WriteBoolErr(r, c, cell.xf, cell.m_errorCode, 1);
                return c + 1;
            }
            return WriteBlanks(cells, r, c);
        }
    }

    void WriteNumber(int32_t r, int32_t c, uint32_t xf, double value) {
        const size_t at = CellRecord(0x0203, r, c, xf, 8);
        WriteDouble(m_out.Bytes(), at, value);
    }

    void WriteBoolErr(int32_t r, int32_t c, uint32_t xf, uint8_t value, uint8_t isError) {
        const size_t at = CellRecord(0x0205, r, c, xf, 2);
        *m_out.At(at) = value;
        *m_out.At(at + 1) = isError;
    }

    /// A run of numbers that `encode` gives an RK each: one RK, or one MULRK for several.
    template <class Encode>
    int32_t WriteRks(RowCursor& cells, int32_t r, int32_t c, Encode encode) {
        uint32_t first = 0, rk = 0;
        const Cell& cell = cells.At(c);
        encode(cell, first);
        RowCursor ahead = cells;
        int32_t end = c + 1;
        while (end < m_columnCount && encode(ahead.At(end), rk)) ++end;
        if (end - c == 1) {
            m_out.Put32(CellRecord(0x027E, r, c, cell.xf, 4), first);
            return end;
        }
        // MULRK: row, first column, then a format and an RK per cell, then the last column.
        const size_t n = size_t(end - c);
        const size_t at = m_out.Record(0x00BD, 6 + 6 * n);
        m_out.Put16(at, uint16_t(r));
        m_out.Put16(at + 2, uint16_t(c));
        for (size_t k = 0; k < n; ++k) {
            const Cell& each = cells.At(c + int32_t(k));
            encode(each, rk);
            m_out.Put16(at + 4 + 6 * k, uint16_t(each.xf));
            m_out.Put32(at + 6 + 6 * k, rk);
        }
        m_out.Put16(at + 4 + 6 * n, uint16_t(end - 1));
        return end;
    }

    /// A run of empty cells: one BLANK, or one MULBLANK with the format of each.
    int32_t WriteBlanks(RowCursor& cells, int32_t r, int32_t c) {
        auto blank = [](const Cell& x) {
            return x.type_ != Cell::INT && x.type_ != Cell::DOUBLE && x.type_ != Cell::STRING &&
                   x.type_ != Cell::WSTRING && x.type_ != Cell::FORMULA &&
                   x.m_origin != Cell::Origin::Error;
        };
        m_xfs.clear();
        int32_t end = c;
        while (end < m_columnCount) {
            if (!cells.IsStored(end)) {
                // The empty stretch up to the next stored cell.
                const int32_t next = cells.NextStored(end, m_columnCount);
                m_xfs.insert(m_xfs.end(), size_t(next - end), uint16_t(m_sheet.m_blank.xf));
                end = next;
                cells.At(end);
                continue;
            }
            const Cell& each = cells.At(end);
            if (!blank(each)) break;
            m_xfs.push_back(uint16_t(each.xf));
            ++end;
            cells.At(end);
        }
        if (m_xfs.size() == 1) {
            CellRecord(0x0201, r, c, m_xfs[0], 0);
            return end;
        }
        // MULBLANK: row, first column, a format per cell, the last column.
        const size_t at = m_out.Record(0x00BE, 6 + 2 * m_xfs.size());
        m_out.Put16(at, uint16_t(r));
        m_out.Put16(at + 2, uint16_t(c));
        for (size_t k = 0; k < m_xfs.size(); ++k) m_out.Put16(at + 4 + 2 * k, m_xfs[k]);
        m_out.Put16(at + 4 + 2 * m_xfs.size(), uint16_t(end - 1));
        return end;
    }

    void WriteMergedRanges() {
        Worksheet::MergedCells merged;
        for (int32_t r = 0; r < m_rowCount; ++r) {
            for (const auto& [c, cell] : m_sheet.m_rows[size_t(r)]) {
                if (c >= m_columnCount) break;
                if (cell.mergedRows <= 1 && cell.mergedColumns <= 1) continue;
                auto& range = merged.ranges.emplace_back();
                range.firstRow = uint16_t(r);
                range.lastRow = uint16_t(std::min<int32_t>(r + cell.mergedRows - 1, Sheet::kMaxRows - 1));
                range.firstColumn = uint16_t(c);
                range.lastColumn = uint16_t(std::min<int32_t>(c + cell.mergedColumns - 1, Sheet::kMaxColumns - 1));
            }
        }
        if (merged.ranges.empty()) return;
        const size_t at = m_out.Size();
        m_out.Bytes().resize(at + merged.GetTotalSize());
        merged.Serialize(m_out.At(at));
    }

    const Sheet& m_sheet;
    StreamBytes& m_out;
    SharedStringIndex& m_strings;
    const int32_t m_rowCount;
    const int32_t m_columnCount;
    std::vector<uint16_t> m_xfs;
    std::vector<size_t> m_rowCellSizes;
    size_t m_indexPositions = 0;
    size_t m_nextRowRecord = 0;
    bool m_fits = true;
};

bool WorkbookFile::WriteStreamBytes(std::vector<uint8_t>& out) {
    if (const std::string lost = WhatASaveWouldLose(); !lost.empty()) {
        m_error = "a save would lose part of the file: " + lost;
        return false;
    }
    // The sheets first, since the shared strings of the globals come from their cells.
    StreamBytes sheets;
    SharedStringIndex strings(m_workbook.sharedStrings);
    std::vector<size_t> starts;
    std::vector<std::pair<size_t, size_t>> indexPositions;  // where, how many
    bool fits = true;
    for (size_t i = 0; i < m_sheets.size(); ++i) {
        starts.push_back(sheets.Size());
        SheetWriter writer(*m_sheets[i], sheets, strings);
        fits = writer.Write(i == 0) && fits;
        indexPositions.emplace_back(writer.IndexPositionsAt(), writer.BlockCount());
    }
    if (!fits) {
        m_error = "a cell holds more than 65535 characters of text";
        return false;
    }
    const uint64_t globals = m_workbook.GetTotalSize();
    if (globals + sheets.Size() >= (uint64_t(1) << 32)) {
        m_error = "the workbook is too large";
        return false;
    }
    for (size_t i = 0; i < m_workbook.boundSheets.size() && i < starts.size(); ++i)
        m_workbook.boundSheets[i].position = uint32_t(globals + starts[i]);
    for (const auto& [at, count] : indexPositions)
        SheetWriter::Rebase(sheets, at, count, uint32_t(globals));
    out.assign(size_t(globals + sheets.Size()), 0);
    if (m_workbook.Serialize(out.data()) != globals) {
        m_error = "the records did not add up to their sizes";
        return false;
    }
    if (sheets.Size()) std::memcpy(out.data() + globals, sheets.Bytes().data(), sheets.Size());
    // The record sets are read back from these bytes when they are asked for.
    m_worksheetOffsets.clear();
    m_worksheetsStale = true;
    return true;
}

void WorkbookFile::ReadBackWorksheets() const {
    if (!m_worksheetsStale) return;
    const std::vector<uint8_t>* bytes =
        !m_written.empty() ? &m_written : m_storage ? m_storage->FindStream("Workbook") : nullptr;
    if (!bytes) return;
    WorkbookFile again;
    try {
        again.ParseWorkbookStream(bytes->data(), bytes->size());
    } catch (const FormatError&) {
        return;  // bytes read or written once already: cannot happen
    }
    m_worksheets = std::move(again.m_worksheets);
    m_worksheetsStale = false;
    m_written.clear();
}

bool WorkbookFile::BuildWorkbookStream(std::vector<uint8_t>& out) {
    if (!WriteStreamBytes(out)) return false;
    m_written = out;  // the caller keeps its bytes; the record sets are read from a copy
    return true;
}

bool WorkbookFile::WriteToStorage() {
    m_writeFailure = CompoundFile::Failure::None;
    if (!m_storage) {
        m_error = "no file is held";
        return false;
    }
    std::vector<uint8_t> buffer;
    if (!WriteStreamBytes(buffer)) return false;
    m_written.clear();  // the held file keeps the bytes
    if (m_storage->WriteStream("Workbook", std::move(buffer)) != 1) {
        m_written = std::move(buffer);  // given back: the record sets follow what was meant
        m_writeFailure = m_storage->LastWriteFailure();
        m_error = m_writeFailure == CompoundFile::Failure::Refused ? "the file is another program's"
                  : m_writeFailure == CompoundFile::Failure::ReadOnly
                      ? "the file or its folder cannot be written"
                      : "the file cannot be written";
        return false;
    }
    return true;
}

bool WorkbookFile::SaveAsNewFile(const std::filesystem::path& path) {
    m_writeFailure = CompoundFile::Failure::None;
    CompoundFile::Entry root;
    root.storage = true;
    CompoundFile::Entry& stream = root.children.emplace_back();
    stream.name = "Workbook";
    if (!WriteStreamBytes(stream.data)) return false;
    const bool created = CompoundFile::CreateWhole(path, root, &m_writeFailure);
    m_written = std::move(stream.data);
    if (created) return true;
    m_error = m_writeFailure == CompoundFile::Failure::Exists ? "a file of the name is there"
              : m_writeFailure == CompoundFile::Failure::ReadOnly
                  ? "the folder cannot be written"
                  : "the file cannot be written";
    return false;
}

}  // namespace XlsKit
