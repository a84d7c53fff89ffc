#include "update/workbook/workbook_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace XlsKit {
namespace {

using RowBlock = Worksheet::CellTable::RowBlock;
using CellBlock = RowBlock::CellBlock;

constexpr uint16_t kBof = 0x0809, kEof = 0x000A, kShrFmla = 0x04BC;
constexpr uint16_t kGlobals = 0x0005, kWorksheet = 0x0010;
constexpr uint8_t kModuleSheet = 6;
using BoundSheet = Workbook::BoundSheet;
constexpr int32_t kRkMin = -(1 << 29), kRkMax = (1 << 29) - 1;

/// A cell read from a file holds a value: a number, a text, a boolean, an error or a formula.
bool HoldsValue(const Cell& cell) { return cell.type_ != Cell::UNDEFINED || cell.IsError(); }

/// Reads over a substream of a kind the workbook does not model, nested ones included.
size_t SkipSubstream(const uint8_t* p, size_t available) {
    size_t at = 0;
    int depth = 0;
    do {
        if (available - at < 4) throw FormatError("substream ends without EOF");
        const uint16_t code = PeekU16(p + at);
        depth += code == kBof ? 1 : code == kEof ? -1 : 0;
        Record record;
        at += record.Parse(p + at, available - at);
    } while (depth > 0);
    return at;
}

}  // namespace

// ---- RK numbers ----

void DecodeRK(uint32_t rk, Cell& cell) {
    const bool divided = rk & 1;
    if (rk & 2) {
        const int32_t v = int32_t(rk) >> 2;
        if (!divided) {
            cell.type_ = Cell::INT;
            cell.intValue = v;
        } else if (v % 100 == 0) {
            cell.type_ = Cell::INT;
            cell.intValue = v / 100;
        } else {
            cell.type_ = Cell::DOUBLE;
            cell.doubleValue = v / 100.0;
        }
        return;
    }
    const uint64_t bits = uint64_t(rk & ~3u) << 32;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    cell.type_ = Cell::DOUBLE;
    cell.doubleValue = divided ? value / 100.0 : value;
}

bool EncodeIntRK(int32_t value, uint32_t& rk) {
    if (value < kRkMin || value > kRkMax) return false;  // 30 bits are all an RK holds
    rk = (uint32_t(value) << 2) | 2;
    return true;
}

bool EncodeDoubleRK(double value, uint32_t& rk) {
    // The scaled value must fit a signed 32-bit integer before it is truncated into one.
    if (!std::isfinite(value) || std::fabs(value * 10000.0) >= 2147483648.0) return false;
    const int64_t hundred = int64_t(value * 100.0);
    if (hundred * 100 != int64_t(value * 10000.0)) return false;
    const bool divide = int64_t(value) * 100 != hundred;
    const double w = divide ? value * 100.0 : value;
    uint64_t bits;
    std::memcpy(&bits, &w, sizeof bits);
    const uint32_t candidate = (uint32_t(bits >> 32) & ~3u) | (divide ? 1u : 0u);
    Cell check;
    DecodeRK(candidate, check);
    if (check.type_ != Cell::DOUBLE || check.doubleValue != value) return false;  // would change
    rk = candidate;
    return true;
}

// ---- Cells ----

const char* Cell::GetNarrowText() const {
    if (type_ == STRING) return m_narrow.empty() ? nullptr : m_narrow.c_str();
    if (type_ == FORMULA && formula) return formula->narrowText.c_str();
    return nullptr;
}

std::wstring Cell::GetWideText() const {
    switch (type_) {
    case STRING: return WidenText(m_narrow);
    case WSTRING: return FromUtf16(m_wide);
    case FORMULA: return formula ? FromUtf16(formula->text) : std::wstring();
    default: return {};
    }
}

void Cell::SetNarrowText(const char* text) { SetNarrowText(std::string(text ? text : "")); }

void Cell::SetNarrowText(const std::string& text) {
    m_origin = Origin::Value;
    m_wide.clear();
    if (text.empty()) {
        type_ = UNDEFINED;
        m_narrow.clear();
        return;
    }
    type_ = STRING;
    m_narrow = text;
}

void Cell::SetWideUnits(const std::u16string& units) {
    m_origin = Origin::Value;
    m_narrow.clear();
    if (units.empty()) {
        type_ = UNDEFINED;
        m_wide.clear();
        return;
    }
    type_ = WSTRING;
    m_wide = units;
}

void Cell::SetWideText(const wchar_t* text) { SetWideUnits(ToUtf16(text ? text : L"")); }

void Cell::SetDouble(double value) {
    m_origin = Origin::Value;
    type_ = DOUBLE;
    doubleValue = value;
}

bool Cell::StoreFormula(CellBlock::Formula& record) const {
    if (type_ != FORMULA || !formula) return false;
    const CellFormula& f = *formula;
    record.followerCode = f.followerCode;
    std::memcpy(record.result, f.result, 8);
    record.tokens = f.tokens;
    // A formula made without its token count would write a record the reader refuses as damaged.
    if (record.tokens.size() < 2) record.tokens.assign(2, 0);
    record.options = f.options;
    if (f.followerCode == kShrFmla) {
        record.shrFmla1.firstRow = f.sharedFirstRow;
        record.shrFmla1.lastRow = f.sharedLastRow;
        record.shrFmla1.firstColumn = f.sharedFirstColumn;
        record.shrFmla1.lastColumn = f.sharedLastColumn;
        record.shrFmla1.word = f.sharedWord;
        record.shrFmla1.tokens = f.sharedTokens;
    } else {
        record.shrFmla1 = CellBlock::Formula::ShrFmla1();
        if (f.followerCode && f.otherFollower) {
            record.otherFollower = *f.otherFollower;
        } else {
            record.followerCode = 0;  // a follower is never written with contents it never had
        }
    }
    record.string.text = f.text;
    record.string.option = FitsNarrow(f.text) ? 0 : 1;
    return true;
}

// ---- Sheets ----

Sheet::Sheet(WorkbookFile& owner, uint32_t index, uint32_t boundIndex)
    : m_owner(&owner), m_index(index), m_boundIndex(boundIndex), m_rows(1) {
    m_blank.xf = owner.DefaultCellXF();
    if (index < owner.m_worksheets.size()) LoadCells(owner.m_worksheets[index]);
}

std::string Sheet::GetName() const {
    if (!m_owner || m_boundIndex >= m_owner->m_workbook.boundSheets.size()) return {};
    const ShortString& name = m_owner->m_workbook.boundSheets[m_boundIndex].name;
    return name.IsWide() ? NarrowText(name.Text()) : name.narrow;
}

bool Sheet::SetName(const std::string& name) {
    if (!m_owner || m_boundIndex >= m_owner->m_workbook.boundSheets.size()) return false;
    if (name.empty() || name.size() > 255) return false;
    for (const Workbook::BoundSheet& sheet : m_owner->m_workbook.boundSheets) {
        if (!sheet.name.IsWide() && sheet.name.narrow == name) return false;
    }
    m_owner->m_workbook.boundSheets[m_boundIndex].name.SetNarrow(name);
    return true;
}

Cell* Sheet::GetOrCreateCell(int32_t row, int32_t column) {
    if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns) return nullptr;
    m_columnCount = std::max(m_columnCount, column + 1);
    if (row >= m_rowCount) {
        m_rowCount = row + 1;
        m_rows.resize(size_t(m_rowCount));
    }
    return &m_rows[size_t(row)].try_emplace(uint16_t(column), m_blank).first->second;
}

const Cell* Sheet::GetCell(int32_t row, int32_t column) const {
    if (row < 0 || row >= m_rowCount || column < 0 || column >= kMaxColumns) return nullptr;
    const auto& cells = m_rows[size_t(row)];
    const auto found = cells.find(uint16_t(column));
    if (found != cells.end()) return &found->second;  // a MULBLANK may reach past the grid
    return column < m_columnCount ? &m_blank : nullptr;
}

bool Sheet::EmptyText(uint16_t code, const RowBlock::CellRecord& cell) const {
    if (code == 0x00FD) {
        const auto& strings = m_owner->m_workbook.sharedStrings.strings;
        const uint32_t index = static_cast<const CellBlock::LabelSST&>(cell).index;
        return index < strings.size() && strings[index].CharCount() == 0;
    }
    if (code == 0x0204 || code == 0x00D6)
        return static_cast<const CellBlock::Label&>(cell).text.CharCount() == 0;
    return false;
}

void Sheet::MeasureUsedRange(const Worksheet& records, const CellWalk& walk) {
    int32_t rows = 0, columns = 0;
    auto include = [&](int32_t row, int32_t lastColumn) {
        rows = std::max(rows, row + 1);
        columns = std::max(columns, std::min(lastColumn, kMaxColumns - 1) + 1);
    };
    const uint32_t plain = m_owner->DefaultCellXF();
    walk([&](uint16_t code, const Record& record) {
        if (code == 0x0208) return;
        const auto& cell = static_cast<const RowBlock::CellRecord&>(record);
        if (cell.column >= kMaxColumns) return;
        // Empty cells count only where they carry a format of their own: that format would
        // otherwise be lost with them.
        if (code == 0x0201 && cell.xf == plain) return;
        // So do empty texts, which load as empty cells: a save writes them as BLANK, and the
        // file it writes must read back as the same grid.
        if (cell.xf == plain && EmptyText(code, cell)) return;
        if (code == 0x00BE) {
            const auto& xfs = static_cast<const CellBlock::MulBlank&>(cell).xfs;
            for (size_t i = xfs.size(); i-- > 0;) {
                if (xfs[i] != plain) {
                    include(cell.row, cell.column + int32_t(i));
                    break;
                }
            }
            return;
        }
        include(cell.row, cell.LastColumn());
    });
    // A merged range keeps its top-left cell in the grid, or a save would drop it.
    for (const auto& range : records.merged.ranges) {
        if (range.lastRow < range.firstRow || range.lastColumn < range.firstColumn) continue;
        if (range.firstColumn < kMaxColumns) include(range.firstRow, range.firstColumn);
    }
    m_rowCount = rows ? rows : 1;
    m_columnCount = columns ? columns : 1;
}

/// Puts the cell records of a sheet, met one at a time in the stream's order, into its grid: a
/// value into its cell, or beside the grid where the grid cannot take it; an empty cell's format
/// onto the cells it covers; a row record into the sheet's row records.
class Sheet::CellLoader {
public:
    explicit CellLoader(Sheet& sheet)
        : m_sheet(sheet), m_strings(sheet.m_owner->m_workbook.sharedStrings.strings) {}

    void Read(uint16_t code, const Record& read) {
        if (code == 0x0208) {
            KeepRowRecord(static_cast<const RowBlock::Row&>(read));
            return;
        }
        const auto& record = static_cast<const RowBlock::CellRecord&>(read);
        // Text in a LABELSST must exist even where its cell lies outside the sheet.
        if (code == 0x00FD &&
            static_cast<const CellBlock::LabelSST&>(record).index >= m_strings.size())
            throw FormatError("LABELSST index beyond the shared strings");
        if (!Taken(code, record)) return;
        switch (code) {
        case 0x0201: ReadBlank(record); break;
        case 0x00BE: ReadMulBlank(static_cast<const CellBlock::MulBlank&>(record)); break;
        case 0x00BD: ReadMulRk(static_cast<const CellBlock::MulRK&>(record)); break;
        default: ReadValue(code, record); break;
        }
    }

private:
    /// Whether anything of the record is kept: past the last column only a value is lost (an
    /// empty cell's format goes with the cell); within it, what the used range holds.
    bool Taken(uint16_t code, const RowBlock::CellRecord& record) const {
        if (record.column >= kMaxColumns) return code != 0x0201 && code != 0x00BE;
        return record.row < m_sheet.m_rowCount && record.column < m_sheet.m_columnCount;
    }

    void KeepRowRecord(const RowBlock::Row& row) {
        if (row.row < m_sheet.m_rowCount) m_sheet.m_rowRecords.push_back(row);
    }

    Cell& At(uint16_t row, size_t column) {
        return m_sheet.m_rows[row].try_emplace(uint16_t(column), m_sheet.m_blank).first->second;
    }

    /// Where a value goes: its cell of the grid, or, for a cell the grid cannot hold or one that
    /// holds a value already (the first stands), a stray beside the grid.
    Cell& ValueCell(uint16_t row, size_t column) {
        StrayCell::Why why = StrayCell::Why::BeyondLastColumn;
        if (column < size_t(kMaxColumns)) {
            Cell& cell = At(row, column);
            if (!HoldsValue(cell)) return cell;
            why = StrayCell::Why::Repeated;
        }
        return m_sheet.m_strays.emplace_back(StrayCell{row, uint32_t(column), why, m_sheet.m_blank})
            .cell;
    }

    /// An empty cell without a format of its own is the blank cell: nothing to store.
    void FormatOnly(uint16_t row, size_t column, uint16_t xf) {
        std::map<uint16_t, Cell>& cells = m_sheet.m_rows[row];
        if (xf != m_sheet.m_blank.xf) {
            At(row, column).xf = xf;
        } else if (!cells.empty() && cells.rbegin()->first >= column) {
            // Cells come in column order: only a cell met twice can be stored here.
            if (const auto it = cells.find(uint16_t(column)); it != cells.end()) it->second.xf = xf;
        }
    }

    void ReadBlank(const RowBlock::CellRecord& record) {
        const int32_t last = std::min<int32_t>(record.LastColumn(), m_sheet.m_columnCount - 1);
        for (int32_t column = record.column; column <= last; ++column)
            FormatOnly(record.row, size_t(column), record.xf);
    }

    void ReadMulBlank(const CellBlock::MulBlank& record) {
        for (size_t i = 0; i < record.xfs.size(); ++i) {
            const size_t column = size_t(record.column) + i;
            if (column >= size_t(kMaxColumns)) break;
            FormatOnly(record.row, column, record.xfs[i]);
        }
    }

    void ReadMulRk(const CellBlock::MulRK& record) {
        for (size_t i = 0; i < record.values.size(); ++i) {
            Cell& cell = ValueCell(record.row, size_t(record.column) + i);
            DecodeRK(record.values[i].rk, cell);
            cell.xf = record.values[i].xf;
        }
    }

    /// A record of one cell's value: a number, a boolean or error, a text or a formula.
    void ReadValue(uint16_t code, const RowBlock::CellRecord& record) {
        Cell& cell = ValueCell(record.row, record.column);
        switch (code) {
        case 0x0203: cell.SetDouble(static_cast<const CellBlock::Number&>(record).value); break;
        case 0x027E: DecodeRK(static_cast<const CellBlock::RK&>(record).rk, cell); break;
        case 0x0205: SetBoolErr(cell, static_cast<const CellBlock::BoolErr&>(record)); break;
        case 0x00FD:
            SetText(cell, m_strings[static_cast<const CellBlock::LabelSST&>(record).index]);
            break;
        case 0x0204:
        case 0x00D6: SetText(cell, static_cast<const CellBlock::Label&>(record).text); break;
        case 0x0006: SetFormula(cell, static_cast<const CellBlock::Formula&>(record)); break;
        default: return;
        }
        cell.xf = record.xf;
    }

    static void SetText(Cell& cell, const LongString& text) {
        if (!text.IsWide()) {
            cell.SetNarrowText(text.narrow);
        } else if (FitsNarrow(text.wide)) {
            // Other programs write plain text in 16-bit form; it reads as the same text.
            cell.SetNarrowText(std::string(text.wide.begin(), text.wide.end()));
        } else {
            cell.SetWideUnits(text.wide);
        }
    }

    static void SetBoolErr(Cell& cell, const CellBlock::BoolErr& record) {
        if (!record.isError) {
            cell.type_ = Cell::INT;
            cell.intValue = record.value ? 1 : 0;
            cell.m_origin = Cell::Origin::Boolean;
        } else {
            cell.m_origin = Cell::Origin::Error;
            cell.m_errorCode = record.value;
        }
    }

    static void SetFormula(Cell& cell, const CellBlock::Formula& record) {
        auto f = std::make_shared<CellFormula>();
        f->followerCode = record.followerCode;
        std::memcpy(f->result, record.result, 8);
        f->options = record.options;
        f->tokens = record.tokens;
        f->text = record.string.text;
        f->narrowText = NarrowText(FromUtf16(f->text));
        if (record.followerCode == kShrFmla) {
            f->sharedFirstRow = record.shrFmla1.firstRow;
            f->sharedLastRow = record.shrFmla1.lastRow;
            f->sharedFirstColumn = record.shrFmla1.firstColumn;
            f->sharedLastColumn = record.shrFmla1.lastColumn;
            f->sharedWord = record.shrFmla1.word;
            f->sharedTokens = record.shrFmla1.tokens;
        } else if (record.followerCode) {
            f->otherFollower = record.otherFollower;
        }
        cell.type_ = Cell::FORMULA;
        cell.m_origin = Cell::Origin::Value;
        cell.formula = std::move(f);
    }

    Sheet& m_sheet;
    const std::vector<LongString>& m_strings;
};

void Sheet::LoadCells(const Worksheet& records) {
    // The cells are read straight from the stream's bytes, twice: for the grid's size, then
    // into the grid.
    Worksheet::CellWalker walker;
    const CellWalk walk = [&](const Worksheet::CellWalker::Visit& visit) {
        for (const std::span<const uint8_t> bytes : records.cells.inPlace)
            walker.Walk(bytes.data(), bytes.size(), visit);
    };
    MeasureUsedRange(records, walk);
    m_blank = Cell();
    m_blank.xf = m_owner->DefaultCellXF();
    m_rows.assign(size_t(m_rowCount), {});
    CellLoader loader(*this);
    walk([&](uint16_t code, const Record& record) { loader.Read(code, record); });
    // A second record that holds no value (an empty text) loses nothing.
    std::erase_if(m_strays, [](const StrayCell& stray) { return !HoldsValue(stray.cell); });
    KeepLastRowRecords();
    MarkMergedRanges(records);
}

void Sheet::KeepLastRowRecords() {
    std::stable_sort(m_rowRecords.begin(), m_rowRecords.end(),
                     [](const RowBlock::Row& a, const RowBlock::Row& b) { return a.row < b.row; });
    size_t kept = 0;
    for (size_t i = 0; i < m_rowRecords.size(); ++i) {
        if (kept > 0 && m_rowRecords[kept - 1].row == m_rowRecords[i].row)
            m_rowRecords[kept - 1] = m_rowRecords[i];
        else
            m_rowRecords[kept++] = m_rowRecords[i];
    }
    m_rowRecords.resize(kept);
}

void Sheet::MarkMergedRanges(const Worksheet& records) {
    for (const auto& range : records.merged.ranges) {
        if (range.firstRow >= m_rowCount || range.firstColumn >= m_columnCount) continue;
        if (range.lastRow < range.firstRow || range.lastColumn < range.firstColumn) continue;
        Cell& cell = m_rows[range.firstRow].try_emplace(range.firstColumn, m_blank).first->second;
        // A range over all 65,536 rows is one row more than the extent's 16 bits hold.
        cell.mergedRows = uint16_t(std::min(range.lastRow - range.firstRow + 1, 0xFFFF));
        cell.mergedColumns = uint16_t(std::min<int>(range.lastColumn, kMaxColumns - 1) - range.firstColumn + 1);
    }
}

// ---- The workbook file ----

WorkbookFile::WorkbookFile() = default;

WorkbookFile::~WorkbookFile() {
    for (auto& sheet : m_sheets) sheet->m_owner = nullptr;  // a kept handle outlives its file
}

uint32_t WorkbookFile::DefaultCellXF() const {
    const auto& xfs = m_workbook.cellFormats;
    for (size_t i = 0; i < xfs.size(); ++i) {
        if (!xfs[i].IsStyle()) return uint32_t(i);
    }
    return 0;
}

void WorkbookFile::CreateBlank(int sheetCount) {
    for (auto& sheet : m_sheets) sheet->m_owner = nullptr;
    m_sheets.clear();
    m_workbook = Workbook();
    m_worksheets.clear();
    m_worksheetOffsets.clear();
    m_worksheetsStale = false;
    m_written.clear();
    m_cannotKeep.clear();
    m_workbook.fonts.resize(1);
    m_workbook.cellFormats.resize(21);
    // XF 15 is the cell format of every new cell; the others are style formats. The five
    // after it back the built-in number styles below.
    Workbook::XF& cellXf = m_workbook.cellFormats[15];
    cellXf.typeProtection = 0x0001;  // locked, parent style 0
    const uint16_t styleFormats[] = {43, 41, 44, 42, 9};
    for (size_t i = 0; i < 5; ++i) m_workbook.cellFormats[16 + i].formatIndex = styleFormats[i];
    m_workbook.styles.resize(6);
    const uint16_t styleXfs[] = {16, 17, 18, 19, 0, 20};
    const uint8_t styleIds[] = {3, 6, 4, 7, 0, 5};
    for (size_t i = 0; i < 6; ++i) {
        m_workbook.styles[i].xfWord = uint16_t(0x8000 | styleXfs[i]);
        m_workbook.styles[i].builtinId = styleIds[i];
    }
    m_workbook.boundSheets.resize(1);
    m_worksheets.resize(1);
    BuildSheets();
    for (int n = int(m_sheets.size()) + 1; int(m_sheets.size()) < sheetCount; ++n) {
        AddSheet("Sheet" + std::to_string(n));
    }
}

std::shared_ptr<Sheet> WorkbookFile::AddSheet(const std::string& name) {
    if (name.empty() || name.size() > 255) return nullptr;  // a sheet name's length is one byte
    ReadBackWorksheets();
    for (const Workbook::BoundSheet& sheet : m_workbook.boundSheets) {
        if (!sheet.name.IsWide() && sheet.name.narrow == name) return nullptr;
    }
    m_workbook.boundSheets.emplace_back();
    m_worksheets.emplace_back();
    const uint32_t index = uint32_t(m_worksheets.size() - 1);
    auto sheet = std::make_shared<Sheet>(*this, index, uint32_t(m_workbook.boundSheets.size() - 1));
    m_sheets.push_back(sheet);
    m_workbook.boundSheets.back().name.SetNarrow(name);
    m_worksheets.back().window.options &= uint16_t(~Worksheet::Window2::kSelected);
    return sheet;
}

std::shared_ptr<Sheet> WorkbookFile::GetSheet(size_t index) const {
    return index < m_sheets.size() ? m_sheets[index] : nullptr;
}

std::string WorkbookFile::WhatASaveWouldLose() const {
    std::vector<std::string> parts;
    if (!m_cannotKeep.empty()) parts.push_back(m_cannotKeep);
    bool beyond = false, repeated = false;
    for (const auto& sheet : m_sheets) {
        for (const StrayCell& stray : sheet->StrayCells())
            (stray.why == StrayCell::Why::BeyondLastColumn ? beyond : repeated) = true;
    }
    if (beyond) parts.push_back("cells beyond column 256");
    if (repeated) parts.push_back("two records of one cell");
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : "; ") + part;
    return text;
}

void WorkbookFile::ReleaseStorage() {
    // The record sets of the last save are read from its bytes, which go with the file.
    if (m_worksheetsStale && m_storage && m_written.empty())
        m_written = m_storage->TakeStream("Workbook");
    m_storage.reset();
}

bool WorkbookFile::CreateStorage(const std::filesystem::path& path) {
    ReleaseStorage();
    CompoundFile::Failure why = CompoundFile::Failure::None;
    m_storage = CompoundFile::Create(path, &why);
    if (!m_storage) {
        m_error = why == CompoundFile::Failure::Busy ? "the file is open elsewhere"
                                                     : "the file cannot be written";
    }
    return m_storage != nullptr;
}

int WorkbookFile::CreateWorkbookStream() {
    if (!m_storage) return -1;
    return m_storage->WriteStream("Workbook", nullptr, 0);
}

int WorkbookFile::ReadWorkbookStream(std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (!m_storage) return -1;
    return m_storage->ReadStream("Workbook", bytes);
}

int WorkbookFile::WriteWorkbookStream(const uint8_t* bytes, size_t count) {
    if (!m_storage) return -1;
    return m_storage->WriteStream("Workbook", bytes, count);
}

size_t WorkbookFile::ParseWorkbookStream(const uint8_t* bytes, size_t count, bool cellsInPlace) {
    if (count < 4 || PeekU16(bytes) != kBof) return 0;
    size_t at = 0;
    bool globals = false;
    std::vector<size_t> substreams;  // where each sheet's BOF was read
    while (count - at >= 4 && PeekU16(bytes + at) == kBof) {
        BOF bof;
        bof.Parse(bytes + at, count - at);
        if (bof.type == kGlobals && !globals) {
            at += m_workbook.Parse(bytes + at, count - at);
            globals = true;
            continue;
        }
        if (!globals) throw FormatError("the stream does not begin with the workbook globals");
        substreams.push_back(at);
        if (bof.type == kWorksheet) {
            m_worksheetOffsets.push_back(uint32_t(at));
            at += m_worksheets.emplace_back().Parse(bytes + at, count - at, cellsInPlace);
        } else {
            at += SkipSubstream(bytes + at, count - at);
            m_cannotKeep = "chart, macro or module sheets";
        }
    }
    // A record that claims more bytes than it has puts the walk off its step: it then meets a
    // sheet the globals do not list, misses one they do, or stops short of the stream's end.
    const auto& entries = m_workbook.boundSheets;
    for (const uint32_t offset : m_worksheetOffsets) {
        if (std::none_of(entries.begin(), entries.end(),
                         [&](const BoundSheet& entry) { return entry.position == offset; }))
            throw FormatError("a sheet that no entry lists");
    }
    // A listed sheet that begins where the walk stopped is itself damaged (its BOF is not one):
    // the sheets before it were read whole, and it and those behind it are missed as sheets the
    // workbook lists but could not read. Otherwise every listed sheet must have been met, and
    // only padding may follow.
    const auto stoppedAt = [&](const BoundSheet& entry) { return entry.position == at; };
    if (std::none_of(entries.begin(), entries.end(), stoppedAt)) {
        for (const BoundSheet& entry : entries) {
            if (entry.sheetType == kModuleSheet) continue;  // a module keeps its code elsewhere
            if (std::find(substreams.begin(), substreams.end(), entry.position) == substreams.end())
                throw FormatError("a listed sheet is not where its entry says");
        }
        // Writers pad the stream with zeros; any other byte is a record that was not read.
        if (std::any_of(bytes + at, bytes + count, [](uint8_t b) { return b != 0; }))
            throw FormatError("records after the last sheet");
    }
    return at;
}

void WorkbookFile::BuildSheets() {
    for (auto& sheet : m_sheets) sheet->m_owner = nullptr;
    m_sheets.clear();
    // Worksheet i belongs to the sheet entry that points at it; failing that, to entry i.
    const auto& entries = m_workbook.boundSheets;
    for (uint32_t i = 0; i < m_worksheets.size(); ++i) {
        uint32_t bound = i;
        if (i < m_worksheetOffsets.size()) {
            for (uint32_t b = 0; b < entries.size(); ++b) {
                if (entries[b].position == m_worksheetOffsets[i]) bound = b;
            }
        }
        if (bound != i) m_cannotKeep = "sheets out of order";
        auto sheet = std::make_shared<Sheet>(*this, i, bound);
        Worksheet& records = m_worksheets[i];
        sheet->columnInfos = records.colInfos;
        if (records.windowRead) sheet->m_window = records.window;
        sheet->m_kept = records.kept;
        m_sheets.push_back(std::move(sheet));
    }
    // A sheet the globals list but the stream does not hold as a worksheet (a chart, a module,
    // or one whose records could not be read) would be lost by a save.
    if (entries.size() != m_worksheets.size())
        m_cannotKeep = "chart, macro or module sheets, or sheets that could not be read";
}

bool WorkbookFile::OpenFromFile(const std::filesystem::path& path) {
    ReleaseStorage();
    CompoundFile::Failure why = CompoundFile::Failure::None;
    std::unique_ptr<CompoundFile> storage = CompoundFile::Open(path, &why);
    m_storageFailure = why;
    if (!storage) {
        switch (why) {
        case CompoundFile::Failure::Missing: m_error = "the file does not exist"; break;
        case CompoundFile::Failure::Busy: m_error = "the file is open elsewhere"; break;
        case CompoundFile::Failure::NotCompound: m_error = "the file is not a compound file"; break;
        default: m_error = "the file cannot be read"; break;
        }
        return false;
    }
    // Read in place: the file's tree holds the stream's bytes already.
    const std::vector<uint8_t>* bytes = storage->FindStream("Workbook");
    if (!bytes || bytes->empty() || uint64_t(bytes->size()) >= (uint64_t(1) << 32)) {
        m_error = bytes && !bytes->empty() ? "the workbook is too large" : "the file holds no workbook";
        return false;
    }
    if (!LoadStream(bytes->data(), bytes->size(), true)) return false;
    m_storage = std::move(storage);
    return true;
}

bool WorkbookFile::LoadWorkbookStream(const uint8_t* bytes, size_t count) {
    return LoadStream(bytes, count, false);
}

bool WorkbookFile::LoadStream(const uint8_t* bytes, size_t count, bool held) {
    // Read into a fresh object so that a damaged stream leaves this one as it was.
    WorkbookFile fresh;
    try {
        if (fresh.ParseWorkbookStream(bytes, count, /*cellsInPlace=*/true) == 0) {
            m_error = "the workbook stream does not begin with a BOF record";
            return false;
        }
        fresh.BuildSheets();
    } catch (const FormatError& e) {
        m_error = std::string("the workbook is damaged: ") + e.what();
        return false;
    }
    // The sheets hold the cells; the record sets get theirs when asked for.
    for (Worksheet& ws : fresh.m_worksheets) ws.cells.inPlace.clear();
    for (auto& sheet : m_sheets) sheet->m_owner = nullptr;
    m_workbook = std::move(fresh.m_workbook);
    m_worksheets = std::move(fresh.m_worksheets);
    m_worksheetsStale = true;
    if (held)
        m_written.clear();
    else
        m_written.assign(bytes, bytes + count);
    m_worksheetOffsets = std::move(fresh.m_worksheetOffsets);
    m_cannotKeep = std::move(fresh.m_cannotKeep);
    m_sheets = std::move(fresh.m_sheets);
    for (auto& sheet : m_sheets) sheet->m_owner = this;
    m_error.clear();
    return true;
}

void WorkbookFile::SetReplaceGuard(CompoundFile::ReplaceGuard guard) {
    if (m_storage) m_storage->SetReplaceGuard(std::move(guard));
}

}  // namespace XlsKit
