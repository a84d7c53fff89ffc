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
constexpr uint32_t kNotSet = 100000, kColumnNotSet = 1000;
constexpr int32_t kRkMin = -(1 << 29), kRkMax = (1 << 29) - 1;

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

const Cell& Sheet::CellAt(int32_t row, int32_t column) const {
    const auto& cells = m_rows[size_t(row)];
    const auto found = cells.find(uint16_t(column));
    return found == cells.end() ? m_blank : found->second;
}

const Cell* Sheet::GetCell(int32_t row, int32_t column) const {
    if (row < 0 || row >= m_rowCount || column < 0 || column >= kMaxColumns) return nullptr;
    const auto& cells = m_rows[size_t(row)];
    const auto found = cells.find(uint16_t(column));
    if (found != cells.end()) return &found->second;  // a MULBLANK may reach past the grid
    return column < m_columnCount ? &m_blank : nullptr;
}

bool Sheet::EmptyText(const CellBlock& cell) const {
    if (cell.code == 0x00FD) {
        const auto& strings = m_owner->m_workbook.sharedStrings.strings;
        const uint32_t index = static_cast<const CellBlock::LabelSST&>(*cell.record).index;
        return index < strings.size() && strings[index].CharCount() == 0;
    }
    if (cell.code == 0x0204 || cell.code == 0x00D6)
        return static_cast<const CellBlock::Label&>(*cell.record).text.CharCount() == 0;
    return false;
}

void Sheet::MeasureUsedRange(const Worksheet& records) {
    int32_t rows = 0, columns = 0;
    auto include = [&](int32_t row, int32_t lastColumn) {
        rows = std::max(rows, row + 1);
        columns = std::max(columns, std::min(lastColumn, kMaxColumns - 1) + 1);
    };
    const uint32_t plain = m_owner->DefaultCellXF();
    for (const RowBlock& block : records.cells.blocks) {
        for (const CellBlock& cell : block.cells) {
            if (!cell.record || cell.record->column >= kMaxColumns) continue;
            // Empty cells count only where they carry a format of their own: that format
            // would otherwise be lost with them.
            if (cell.code == 0x0201 && cell.record->xf == plain) continue;
            // So do empty texts, which load as empty cells: a save writes them as BLANK, and
            // the file it writes must read back as the same grid.
            if (cell.record->xf == plain && EmptyText(cell)) continue;
            if (cell.code == 0x00BE) {
                const auto& xfs = static_cast<const CellBlock::MulBlank&>(*cell.record).xfs;
                for (size_t i = xfs.size(); i-- > 0;) {
                    if (xfs[i] != plain) {
                        include(cell.record->row, cell.record->column + int32_t(i));
                        break;
                    }
                }
                continue;
            }
            include(cell.record->row, cell.record->LastColumn());
        }
    }
    // A merged range keeps its top-left cell in the grid, or a save would drop it.
    for (const auto& range : records.merged.ranges) {
        if (range.lastRow < range.firstRow || range.lastColumn < range.firstColumn) continue;
        if (range.firstColumn < kMaxColumns) include(range.firstRow, range.firstColumn);
    }
    m_rowCount = rows ? rows : 1;
    m_columnCount = columns ? columns : 1;
}

void Sheet::LoadCells(const Worksheet& records) {
    MeasureUsedRange(records);
    m_blank = Cell();
    m_blank.xf = m_owner->DefaultCellXF();
    m_rows.assign(size_t(m_rowCount), {});
    const std::vector<LongString>& strings = m_owner->m_workbook.sharedStrings.strings;
    auto setText = [](Cell& cell, const LongString& text) {
        if (!text.IsWide()) {
            cell.SetNarrowText(text.narrow);
        } else if (FitsNarrow(text.wide)) {
            // Other programs write plain text in 16-bit form; it reads as the same text.
            cell.SetNarrowText(std::string(text.wide.begin(), text.wide.end()));
        } else {
            cell.SetWideUnits(text.wide);
        }
    };
    for (const RowBlock& block : records.cells.blocks) {
        for (const CellBlock& entry : block.cells) {
            const RowBlock::CellRecord* record = entry.record.get();
            if (!record) continue;
            // Text in a LABELSST must exist even where its cell lies outside the sheet.
            if (entry.code == 0x00FD &&
                static_cast<const CellBlock::LabelSST*>(record)->index >= strings.size())
                throw FormatError("LABELSST index beyond the shared strings");
            if (record->row >= m_rowCount || record->column >= m_columnCount) {
                if (record->column >= kMaxColumns) m_owner->m_cannotKeep = "cells beyond column 256";
                continue;
            }
            std::map<uint16_t, Cell>& row = m_rows[record->row];
            auto at = [&](size_t column) -> Cell& {
                return row.try_emplace(uint16_t(column), m_blank).first->second;
            };
            // An empty cell without a format of its own is the blank cell: nothing to store.
            auto formatOnly = [&](size_t column, uint16_t xf) {
                if (xf != m_blank.xf || row.count(uint16_t(column))) at(column).xf = xf;
            };
            if (entry.code == 0x0201) {
                const int32_t last = std::min<int32_t>(record->LastColumn(), m_columnCount - 1);
                for (int32_t column = record->column; column <= last; ++column)
                    formatOnly(size_t(column), record->xf);
                continue;
            }
            if (entry.code == 0x00BD) {
                const auto* m = static_cast<const CellBlock::MulRK*>(record);
                for (size_t i = 0; i < m->values.size(); ++i) {
                    const size_t column = size_t(record->column) + i;
                    if (column >= size_t(m_columnCount)) break;
                    Cell& cell = at(column);
                    DecodeRK(m->values[i].rk, cell);
                    cell.xf = m->values[i].xf;
                }
                continue;
            }
            if (entry.code == 0x00BE) {
                const auto* m = static_cast<const CellBlock::MulBlank*>(record);
                for (size_t i = 0; i < m->xfs.size(); ++i) {
                    const size_t column = size_t(record->column) + i;
                    if (column >= size_t(kMaxColumns)) break;
                    formatOnly(column, m->xfs[i]);
                }
                continue;
            }
            Cell& cell = at(record->column);
            switch (entry.code) {
            case 0x0203:
                cell.SetDouble(static_cast<const CellBlock::Number*>(record)->value);
                cell.xf = record->xf;
                break;
            case 0x027E:
                DecodeRK(static_cast<const CellBlock::RK*>(record)->rk, cell);
                cell.xf = record->xf;
                break;
            case 0x0205: {
                const auto* b = static_cast<const CellBlock::BoolErr*>(record);
                if (!b->isError) {
                    cell.type_ = Cell::INT;
                    cell.intValue = b->value ? 1 : 0;
                    cell.m_origin = Cell::Origin::Boolean;
                } else {
                    cell.m_origin = Cell::Origin::Error;
                    cell.m_errorCode = b->value;
                }
                cell.xf = record->xf;
                break;
            }
            case 0x00FD:
                setText(cell, strings[static_cast<const CellBlock::LabelSST*>(record)->index]);
                cell.xf = record->xf;
                break;
            case 0x0204:
            case 0x00D6:
                setText(cell, static_cast<const CellBlock::Label*>(record)->text);
                cell.xf = record->xf;
                break;
            case 0x0006: {
                const auto* r = static_cast<const CellBlock::Formula*>(record);
                auto f = std::make_shared<CellFormula>();
                f->followerCode = r->followerCode;
                std::memcpy(f->result, r->result, 8);
                f->options = r->options;
                f->tokens = r->tokens;
                f->text = r->string.text;
                f->narrowText = NarrowText(FromUtf16(f->text));
                if (r->followerCode == kShrFmla) {
                    f->sharedFirstRow = r->shrFmla1.firstRow;
                    f->sharedLastRow = r->shrFmla1.lastRow;
                    f->sharedFirstColumn = r->shrFmla1.firstColumn;
                    f->sharedLastColumn = r->shrFmla1.lastColumn;
                    f->sharedWord = r->shrFmla1.word;
                    f->sharedTokens = r->shrFmla1.tokens;
                } else if (r->followerCode) {
                    f->otherFollower = r->otherFollower;
                }
                cell.type_ = Cell::FORMULA;
                cell.m_origin = Cell::Origin::Value;
                cell.formula = std::move(f);
                cell.xf = record->xf;
                break;
            }
            default:
                break;
            }
        }
    }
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

void WorkbookFile::ReleaseStorage() { m_storage.reset(); }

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

size_t WorkbookFile::ParseWorkbookStream(const uint8_t* bytes, size_t count) {
    if (count < 4 || PeekU16(bytes) != kBof) return 0;
    size_t at = 0;
    bool globals = false;
    while (count - at >= 4 && PeekU16(bytes + at) == kBof) {
        BOF bof;
        bof.Parse(bytes + at, count - at);
        if (bof.type == kGlobals && !globals) {
            at += m_workbook.Parse(bytes + at, count - at);
            globals = true;
        } else if (bof.type == kWorksheet && globals) {
            m_worksheetOffsets.push_back(uint32_t(at));
            at += m_worksheets.emplace_back().Parse(bytes + at, count - at);
        } else if (globals) {
            at += SkipSubstream(bytes + at, count - at);
            m_cannotKeep = "chart, macro or module sheets";
        } else {
            throw FormatError("the stream does not begin with the workbook globals");
        }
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
        for (const RowBlock& block : records.cells.blocks) {
            for (const RowBlock::Row& row : block.rows) {
                if (row.row < sheet->m_rowCount) sheet->m_rowRecords.insert_or_assign(row.row, row);
            }
        }
        m_sheets.push_back(std::move(sheet));
    }
    if (!m_worksheetOffsets.empty() && entries.size() != m_worksheets.size())
        m_cannotKeep = "chart, macro or module sheets";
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
    std::vector<uint8_t> bytes;
    const int read = storage->ReadStream("Workbook", bytes);
    if (read != 1 || bytes.empty()) {
        m_error = read == -6 ? "the workbook is too large" : "the file holds no workbook";
        return false;
    }
    if (!LoadWorkbookStream(bytes.data(), bytes.size())) return false;
    m_storage = std::move(storage);
    return true;
}

bool WorkbookFile::LoadWorkbookStream(const uint8_t* bytes, size_t count) {
    // Read into a fresh object so that a damaged stream leaves this one as it was.
    WorkbookFile fresh;
    try {
        if (fresh.ParseWorkbookStream(bytes, count) == 0) {
            m_error = "the workbook stream does not begin with a BOF record";
            return false;
        }
        fresh.BuildSheets();
    } catch (const FormatError& e) {
        m_error = std::string("the workbook is damaged: ") + e.what();
        return false;
    }
    for (auto& sheet : m_sheets) sheet->m_owner = nullptr;
    m_workbook = std::move(fresh.m_workbook);
    m_worksheets = std::move(fresh.m_worksheets);
    m_worksheetOffsets = std::move(fresh.m_worksheetOffsets);
    m_cannotKeep = std::move(fresh.m_cannotKeep);
    m_sheets = std::move(fresh.m_sheets);
    for (auto& sheet : m_sheets) sheet->m_owner = this;
    m_error.clear();
    return true;
}

// ---- Writing ----

bool WorkbookFile::SyncSheetsToRecords() {
    bool fits = true;
    m_worksheets.clear();
    m_worksheets.resize(m_sheets.size());
    m_worksheetOffsets.clear();
    auto& sst = m_workbook.sharedStrings;
    sst.totalCount = 0;
    sst.uniqueCount = 0;
    sst.strings.clear();
    std::unordered_map<std::string, uint32_t> narrowIndex;
    std::unordered_map<std::u16string, uint32_t> wideIndex;

    for (size_t i = 0; i < m_sheets.size(); ++i) {
        Sheet& sheet = *m_sheets[i];
        Worksheet& ws = m_worksheets[i];
        const int32_t R = sheet.m_rowCount, C = sheet.m_columnCount;
        ws.index.firstRow = kNotSet;
        ws.index.lastRowPlus1 = uint32_t(R);
        ws.colInfos = sheet.columnInfos;
        ws.dimensions.firstRow = kNotSet;
        ws.dimensions.lastRowPlus1 = uint32_t(R);
        ws.dimensions.firstColumn = kColumnNotSet;
        ws.dimensions.lastColumnPlus1 = uint16_t(C);
        if (sheet.m_window) {
            ws.window = *sheet.m_window;
        } else if (i > 0) {
            ws.window.options &= uint16_t(~Worksheet::Window2::kSelected);
        }
        ws.kept = sheet.m_kept;
        ws.cells.blocks.resize(size_t((R + 31) / 32));
        for (RowBlock& block : ws.cells.blocks) block.cells.reserve(1000);

        for (int32_t r = 0; r < R; ++r) {
            RowBlock& block = ws.cells.blocks[size_t(r / 32)];
            const std::map<uint16_t, Cell>& stored = sheet.m_rows[size_t(r)];
            auto cellAt = [&](int32_t column) -> const Cell& { return sheet.CellAt(r, column); };
            for (int32_t c = 0; c < C;) {
                if (ws.index.firstRow == kNotSet) {
                    ws.index.firstRow = ws.dimensions.firstRow = uint32_t(r);
                    ws.index.dbcellPositions.assign(size_t((R - 1 - r) / 32 + 1), 0);
                }
                if (ws.dimensions.firstColumn == kColumnNotSet) ws.dimensions.firstColumn = uint16_t(c);
                if (c == 0) {
                    RowBlock::Row& rowRecord = block.rows.emplace_back();
                    const auto read = sheet.m_rowRecords.find(uint16_t(r));
                    if (read != sheet.m_rowRecords.end()) {
                        rowRecord = read->second;  // the row's own height and format
                        rowRecord.firstColumn = 0;
                    }
                    rowRecord.row = uint16_t(r);
                    rowRecord.lastColumnPlus1 = uint16_t(C);
                    block.dbcell.cellOffsets.push_back(0);
                }
                if (block.cells.size() == block.cells.capacity()) block.cells.reserve(block.cells.size() + 1000);
                const auto found = stored.find(uint16_t(c));
                const Cell& cell = found == stored.end() ? sheet.m_blank : found->second;
                CellBlock& out = block.cells.emplace_back();
                auto place = [&](uint16_t code) -> RowBlock::CellRecord& {
                    out.SetType(code);
                    out.record->row = uint16_t(r);
                    out.record->column = uint16_t(c);
                    out.record->xf = uint16_t(cell.xf);
                    return *out.record;
                };
                // How many cells from c on share this kind of RK.
                auto run = [&](auto fits) {
                    int32_t n = 0;
                    while (c + n < C && fits(cellAt(c + n))) ++n;
                    return n;
                };
                auto writeNumber = [&](double value) {
                    static_cast<CellBlock::Number&>(place(0x0203)).value = value;
                    ++c;
                };
                auto writeRks = [&](int32_t n, auto encode) {
                    if (n == 1) {
                        static_cast<CellBlock::RK&>(place(0x027E)).rk = encode(cellAt(c));
                    } else {
                        auto& m = static_cast<CellBlock::MulRK&>(place(0x00BD));
                        m.lastColumn = uint16_t(c + n - 1);
                        for (int32_t k = 0; k < n; ++k) {
                            const Cell& each = cellAt(c + k);
                            m.values.push_back({uint16_t(each.xf), encode(each)});
                        }
                    }
                    c += n;
                };
                uint32_t rk = 0;
                switch (cell.type_) {
                case Cell::INT: {
                    if (cell.m_origin == Cell::Origin::Boolean && (cell.intValue == 0 || cell.intValue == 1)) {
                        auto& b = static_cast<CellBlock::BoolErr&>(place(0x0205));
                        b.value = uint8_t(cell.intValue);
                        ++c;
                        break;
                    }
                    if (!EncodeIntRK(cell.intValue, rk)) {
                        writeNumber(cell.intValue);
                        break;
                    }
                    const int32_t n = run([](const Cell& x) {
                        uint32_t unused;
                        return x.type_ == Cell::INT && x.m_origin != Cell::Origin::Boolean &&
                               EncodeIntRK(x.intValue, unused);
                    });
                    writeRks(n, [](const Cell& x) {
                        uint32_t v = 0;
                        EncodeIntRK(x.intValue, v);
                        return v;
                    });
                    break;
                }
                case Cell::DOUBLE: {
                    if (!EncodeDoubleRK(cell.doubleValue, rk)) {
                        writeNumber(cell.doubleValue);
                        break;
                    }
                    const int32_t n = run([](const Cell& x) {
                        uint32_t unused;
                        return x.type_ == Cell::DOUBLE && EncodeDoubleRK(x.doubleValue, unused);
                    });
                    writeRks(n, [](const Cell& x) {
                        uint32_t v = 0;
                        EncodeDoubleRK(x.doubleValue, v);
                        return v;
                    });
                    break;
                }
                case Cell::STRING:
                case Cell::WSTRING: {
                    ++sst.totalCount;
                    uint32_t index = 0;
                    // A string's length is 16 bits: a longer text would corrupt the table.
                    if ((cell.type_ == Cell::STRING ? cell.m_narrow.size() : cell.m_wide.size()) > 0xFFFF)
                        fits = false;
                    if (cell.type_ == Cell::STRING) {
                        auto [it, added] = narrowIndex.try_emplace(cell.m_narrow, sst.uniqueCount);
                        if (added) sst.strings.emplace_back().SetNarrow(cell.m_narrow);
                        index = it->second;
                    } else {
                        auto [it, added] = wideIndex.try_emplace(cell.m_wide, sst.uniqueCount);
                        if (added) sst.strings.emplace_back().SetWide(cell.m_wide);
                        index = it->second;
                    }
                    if (index == sst.uniqueCount) ++sst.uniqueCount;
                    static_cast<CellBlock::LabelSST&>(place(0x00FD)).index = index;
                    ++c;
                    break;
                }
                case Cell::FORMULA:
                    cell.StoreFormula(static_cast<CellBlock::Formula&>(place(0x0006)));
                    if (cell.formula && cell.formula->text.size() > 0xFFFF) fits = false;
                    ++c;
                    break;
                default:
                    if (cell.m_origin == Cell::Origin::Error) {
                        auto& b = static_cast<CellBlock::BoolErr&>(place(0x0205));
                        b.value = cell.m_errorCode;
                        b.isError = 1;
                        ++c;
                    } else if (found != stored.end()) {
                        place(0x0201);
                        ++c;
                    } else {
                        // The empty stretch up to the next stored cell, held as one record.
                        auto& blanks = static_cast<CellBlock::Blank&>(place(0x0201));
                        const auto next = stored.lower_bound(uint16_t(c));
                        const int32_t end = next == stored.end() ? C : std::min<int32_t>(next->first, C);
                        blanks.count = uint16_t(end - c);
                        c = end;
                    }
                    break;
                }
            }
        }
        for (int32_t r = 0; r < R; ++r) {
            for (const auto& [c, cell] : sheet.m_rows[size_t(r)]) {
                if (c >= C) break;
                if (cell.mergedRows <= 1 && cell.mergedColumns <= 1) continue;
                auto& range = ws.merged.ranges.emplace_back();
                range.firstRow = uint16_t(r);
                range.lastRow = uint16_t(std::min<int32_t>(r + cell.mergedRows - 1, Sheet::kMaxRows - 1));
                range.firstColumn = uint16_t(c);
                range.lastColumn = uint16_t(std::min<int32_t>(c + cell.mergedColumns - 1, Sheet::kMaxColumns - 1));
            }
        }
        if (ws.index.firstRow == kNotSet) {
            ws.index.firstRow = ws.dimensions.firstRow = 0;
            ws.index.dbcellPositions.assign(size_t((ws.index.lastRowPlus1 - 1) / 32 + 1), 0);
        }
        if (ws.dimensions.firstColumn == kColumnNotSet) ws.dimensions.firstColumn = 0;
    }
    return fits;
}

void WorkbookFile::SetSheetPositions() {
    uint32_t position = m_workbook.GetTotalSize();
    for (size_t i = 0; i < m_workbook.boundSheets.size() && i < m_worksheets.size(); ++i) {
        m_workbook.boundSheets[i].position = position;
        position += m_worksheets[i].GetTotalSize();
    }
}

void WorkbookFile::SetRowBlockPositions() {
    uint32_t position = m_workbook.GetTotalSize();
    for (Worksheet& ws : m_worksheets) {
        uint32_t p = position + ws.SizeBeforeCells();
        for (size_t j = 0; j < ws.cells.blocks.size(); ++j) {
            RowBlock& block = ws.cells.blocks[j];
            const uint32_t rows = block.RowsSize();
            const uint32_t cells = block.CellsSize();
            if (j < ws.index.dbcellPositions.size()) ws.index.dbcellPositions[j] = p + rows + cells;
            block.dbcell.firstRowOffset = rows + cells;
            std::vector<uint16_t>& offsets = block.dbcell.cellOffsets;
            offsets.assign(block.rows.size(), 0);
            if (!offsets.empty()) offsets[0] = uint16_t(rows - 20);
            // Offset k is the size of row k - 1's cell records.
            size_t k = 0;
            uint32_t rowBytes = 0;
            for (CellBlock& cell : block.cells) {
                while (k < block.rows.size() && block.rows[k].row != cell.Row()) {
                    if (k + 1 < offsets.size()) offsets[k + 1] = uint16_t(rowBytes);
                    rowBytes = 0;
                    ++k;
                }
                rowBytes += cell.GetTotalSize();
            }
            p += rows + cells + block.dbcell.GetTotalSize();
        }
        position += ws.GetTotalSize();  // where the next sheet's BOF lies
    }
}

size_t WorkbookFile::WriteRecords(uint8_t* out) {
    size_t at = m_workbook.Serialize(out);
    for (Worksheet& ws : m_worksheets) at += ws.Serialize(out + at);
    return at;
}

bool WorkbookFile::BuildWorkbookStream(std::vector<uint8_t>& out) {
    if (!m_cannotKeep.empty()) {
        m_error = "a save would lose part of the file: " + m_cannotKeep;
        return false;
    }
    if (!SyncSheetsToRecords()) {
        m_error = "a cell holds more than 65535 characters of text";
        return false;
    }
    SetSheetPositions();
    SetRowBlockPositions();
    uint64_t total = m_workbook.GetTotalSize();
    for (Worksheet& ws : m_worksheets) total += ws.GetTotalSize();
    if (total >= (uint64_t(1) << 32)) {
        m_error = "the workbook is too large";
        return false;
    }
    out.assign(size_t(total), 0);
    if (WriteRecords(out.data()) != out.size()) {
        m_error = "the records did not add up to their sizes";
        return false;
    }
    return true;
}

bool WorkbookFile::WriteToStorage() {
    m_writeFailure = CompoundFile::Failure::None;
    if (!m_storage) {
        m_error = "no file is held";
        return false;
    }
    std::vector<uint8_t> buffer;
    if (!BuildWorkbookStream(buffer)) return false;
    if (WriteWorkbookStream(buffer.data(), buffer.size()) != 1) {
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
    std::vector<uint8_t> buffer;
    if (!BuildWorkbookStream(buffer)) return false;
    stream.data = std::move(buffer);
    if (CompoundFile::CreateWhole(path, root, &m_writeFailure)) return true;
    m_error = m_writeFailure == CompoundFile::Failure::Exists ? "a file of the name is there"
              : m_writeFailure == CompoundFile::Failure::ReadOnly
                  ? "the folder cannot be written"
                  : "the file cannot be written";
    return false;
}

void WorkbookFile::SetReplaceGuard(CompoundFile::ReplaceGuard guard) {
    if (m_storage) m_storage->SetReplaceGuard(std::move(guard));
}

}  // namespace XlsKit
