#pragma once
// An .xls workbook file: its record sets (the globals and one record set per worksheet) and,
// beside them, one rectangular grid of cells per sheet that callers read and change. The grids
// are built from the records when a file is opened and turned back into records when it is
// saved. The file stays held (locked against every other opener) from open or create to release.
//
//   XlsKit::WorkbookFile book;
//   if (!book.OpenFromFile(path)) return false;              // missing, busy or damaged
//   std::shared_ptr<XlsKit::Sheet> sheet = book.GetSheet(0);
//   sheet->GetOrCreateCell(2, 0)->SetNarrowText("A1010");
//   bool saved = book.WriteToStorage();
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "update/workbook/compound_file.h"
#include "update/workbook/xls_globals.h"
#include "update/workbook/xls_worksheet.h"

namespace XlsKit {

class WorkbookFile;

/// The value of a formula cell: what its FORMULA record and the records behind it held.
struct CellFormula {
    uint16_t followerCode = 0;
    uint8_t result[8] = {};
    uint16_t options = 0;
    std::vector<uint8_t> tokens;
    std::u16string text;     // cached text result
    std::string narrowText;  // the same, narrowed
    // Shared formula (follower 0x04BC) only.
    uint16_t sharedFirstRow = 0, sharedLastRow = 0, sharedWord = 0;
    uint8_t sharedFirstColumn = 0, sharedLastColumn = 0;
    std::vector<uint8_t> sharedTokens;
    /// ARRAY, TABLE or an old-code SHRFMLA behind the formula, kept whole.
    std::optional<Record> otherFollower;
};

class Cell {
public:
    enum Type : uint32_t { UNDEFINED = 0, INT = 1, DOUBLE = 2, STRING = 3, WSTRING = 4, FORMULA = 5 };

    /// STRING: its text; FORMULA: the narrowed cached result; otherwise none.
    const char* GetNarrowText() const;
    /// The text of a STRING, WSTRING or FORMULA cell as characters; empty otherwise.
    std::wstring GetWideText() const;
    /// Empty text makes the cell UNDEFINED.
    void SetNarrowText(const char* text);
    void SetNarrowText(const std::string& text);
    void SetWideText(const wchar_t* text);
    void SetDouble(double value);
    /// Fills a FORMULA record from the cell; false (record untouched) when it holds none.
    bool StoreFormula(Worksheet::CellTable::RowBlock::CellBlock::Formula& record) const;
    /// A boolean cell as read from a file (an INT of 0 or 1), until it is set anew.
    bool IsBoolean() const { return m_origin == Origin::Boolean; }
    /// An error cell as read from a file (#DIV/0! and the like), until it is set anew; its code.
    bool IsError() const { return m_origin == Origin::Error; }
    uint8_t ErrorCode() const { return m_errorCode; }

    uint32_t type_ = UNDEFINED;
    int32_t intValue = 0;
    double doubleValue = 0;
    uint16_t mergedRows = 1;
    uint16_t mergedColumns = 1;
    uint32_t xf = 0;
    std::shared_ptr<CellFormula> formula;

private:
    friend class Sheet;
    friend class WorkbookFile;
    void SetWideUnits(const std::u16string& units);
    enum class Origin : uint8_t { Value, Boolean, Error };

    std::string m_narrow;
    std::u16string m_wide;
    // A boolean or error cell read from a file, kept so that a save writes it back as it was.
    Origin m_origin = Origin::Value;
    uint8_t m_errorCode = 0;
};

/// A cell record of a sheet read from a file that the grid could not take: one past the last
/// column a sheet has, or a second record of a cell already read (the first one stands). A save
/// would lose it, so a workbook that holds one is not saved.
struct StrayCell {
    enum class Why : uint8_t { BeyondLastColumn, Repeated };
    uint16_t row = 0;
    uint32_t column = 0;
    Why why = Why::BeyondLastColumn;
    Cell cell;
};

class Sheet {
public:
    static constexpr int32_t kMaxRows = 65536;
    static constexpr int32_t kMaxColumns = 256;

    Sheet(WorkbookFile& owner, uint32_t index, uint32_t boundIndex);
    /// The sheet's name; 16-bit names come narrowed ("?" for characters without an 8-bit form).
    std::string GetName() const;
    /// False when any sheet already bears exactly this narrow name, or when it is empty or
    /// longer than the 255 characters a sheet name holds.
    bool SetName(const std::string& name);
    /// None outside rows 0-65535 and columns 0-255; otherwise grows the grid to hold the cell.
    /// The cell stays valid until the grid grows again.
    Cell* GetOrCreateCell(int32_t row, int32_t column);
    /// The cell, or none outside the grid; never grows it.
    const Cell* GetCell(int32_t row, int32_t column) const;
    /// Calls `visit(column, cell)` for each stored cell of the row (one that holds a value or a
    /// format of its own), in column order; every other cell of the row is the plain empty one.
    template <class Visit>
    void VisitStoredCells(int32_t row, Visit&& visit) const {
        if (row < 0 || row >= m_rowCount) return;
        for (const auto& [column, cell] : m_rows[size_t(row)]) visit(int32_t(column), cell);
    }
    int32_t RowCount() const { return m_rowCount; }
    int32_t ColumnCount() const { return m_columnCount; }
    uint32_t Index() const { return m_index; }
    /// The value records the file held that the grid could not take, in the file's order.
    const std::vector<StrayCell>& StrayCells() const { return m_strays; }

    Worksheet::ColInfos columnInfos;

private:
    friend class WorkbookFile;
    /// Walks the cell records of the sheet's row blocks, where they lie in the stream read.
    using CellWalk = std::function<void(const Worksheet::CellWalker::Visit&)>;
    class CellLoader;
    void LoadCells(const Worksheet& records);
    void MeasureUsedRange(const Worksheet& records, const CellWalk& walk);
    /// Of two row records of a row, the later one stands; the rest are kept in row order.
    void KeepLastRowRecords();
    /// Gives the top-left cell of each merged range its extent.
    void MarkMergedRanges(const Worksheet& records);
    /// A text cell record whose text is empty.
    bool EmptyText(uint16_t code, const Worksheet::CellTable::RowBlock::CellRecord& cell) const;

    WorkbookFile* m_owner;
    uint32_t m_index;
    uint32_t m_boundIndex;

    int32_t m_rowCount = 1;
    int32_t m_columnCount = 1;
    // Only the cells that were read or asked for are stored, so that one far cell of a small
    // file does not make millions; every other cell of the grid is m_blank. The map keeps a
    // cell where it is while others are added.
    std::vector<std::map<uint16_t, Cell>> m_rows;
    Cell m_blank;
    std::vector<StrayCell> m_strays;
    // What a sheet read from a file carries besides its cells: its own window settings and the
    // records of other kinds, written back where they were.
    std::optional<Worksheet::Window2> m_window;
    std::array<std::vector<Record>, Worksheet::kSlotCount> m_kept;
    // Row records read from the file (heights, hidden rows, row formats), one per row, in row
    // order.
    std::vector<Worksheet::CellTable::RowBlock::Row> m_rowRecords;
};

class WorkbookFile {
public:
    WorkbookFile();
    ~WorkbookFile();
    WorkbookFile(const WorkbookFile&) = delete;
    WorkbookFile& operator=(const WorkbookFile&) = delete;

    /// A fresh workbook in memory: "Sheet1" and the sheets "Sheet2", "Sheet3" ... up to the count.
    void CreateBlank(int sheetCount);
    /// Opens and holds the file and reads it. False, with the previous content kept, when the
    /// file is missing, held elsewhere, not a compound file or not a readable workbook.
    bool OpenFromFile(const std::filesystem::path& path);
    /// Creates (or replaces) an empty compound file at the path and holds it: the first step of
    /// saving into a new file, before CreateWorkbookStream and WriteToStorage.
    bool CreateStorage(const std::filesystem::path& path);
    void ReleaseStorage();
    /// 1 when the "Workbook" stream was created in the held file, else -1.
    int CreateWorkbookStream();
    /// 1, -1 (no file or no stream) or -6 (4 GiB or more).
    int ReadWorkbookStream(std::vector<uint8_t>& bytes);
    /// Replaces the whole "Workbook" stream: 1 or -1.
    int WriteWorkbookStream(const uint8_t* bytes, size_t count);
    /// Turns the sheets into records and writes the stream; false without a held file, when the
    /// write fails, or when the workbook holds parts that a save could not keep (LastError says).
    bool WriteToStorage();
    /// Writes the workbook as a new file in one step (a compound file holding only its
    /// "Workbook" stream): afterwards the path holds the whole workbook, or, on failure, nothing
    /// new. A file already there is left as it is and the call fails.
    bool SaveAsNewFile(const std::filesystem::path& path);
    /// Why the last write (WriteToStorage, SaveAsNewFile) could not put its file in place.
    CompoundFile::Failure LastWriteFailure() const { return m_writeFailure; }
    /// Opened for reading only (the file or its folder cannot be written).
    bool IsReadOnly() const { return m_storage && m_storage->IsReadOnly(); }
    /// Asked by every later write of the held file just before it replaces the file.
    void SetReplaceGuard(CompoundFile::ReplaceGuard guard);

    /// Appends a sheet; none when a sheet already bears the name.
    std::shared_ptr<Sheet> AddSheet(const std::string& name);
    size_t SheetCount() const { return m_sheets.size(); }
    std::shared_ptr<Sheet> GetSheet(size_t index) const;

    /// What a save would lose of the file read, each part named once ("cells beyond column
    /// 256; two records of one cell"); empty when a save keeps it all.
    std::string WhatASaveWouldLose() const;
    /// The cell format that new cells take: the first that is not a style format.
    uint32_t DefaultCellXF() const;
    /// Why the last open or save failed.
    const std::string& LastError() const { return m_error; }
    /// Why the last OpenFromFile could not open the compound file; None when it opened (the
    /// workbook inside may still have been unreadable).
    CompoundFile::Failure LastStorageFailure() const { return m_storageFailure; }

    Workbook& GetWorkbook() { return m_workbook; }
    /// The worksheet record sets: as read, or as the last save wrote them.
    std::vector<Worksheet>& GetWorksheets() {
        ReadBackWorksheets();
        return m_worksheets;
    }
    /// Reads the record sets and the sheets from the bytes of a whole "Workbook" stream; false,
    /// with the previous content kept, when they are not a readable workbook.
    bool LoadWorkbookStream(const uint8_t* bytes, size_t count);
    /// Lays the whole stream out in `out` from the sheets; false when the workbook holds parts
    /// that a save could not keep.
    bool BuildWorkbookStream(std::vector<uint8_t>& out);
    /// Reads the record sets from a whole stream; returns the bytes consumed (0: not a workbook).
    /// Raises FormatError on a damaged stream. With `cellsInPlace` the worksheets' row blocks
    /// are only walked over (Worksheet::Parse).
    size_t ParseWorkbookStream(const uint8_t* bytes, size_t count, bool cellsInPlace = false);

private:
    friend class Sheet;
    class SheetWriter;
    /// LoadWorkbookStream; `held` when the bytes are the held file's, so that the record sets
    /// can be read from them later without a copy.
    bool LoadStream(const uint8_t* bytes, size_t count, bool held);
    void BuildSheets();
    /// Writes the stream from the globals and the sheets (the shared strings and the sheets'
    /// positions of the globals set on the way); false when it could not be written whole.
    bool WriteStreamBytes(std::vector<uint8_t>& out);
    /// Reads the worksheet record sets whole, the first time they are asked for, from the bytes
    /// of the last open or save: these read the cells straight from the bytes and write them
    /// straight into them, with no record object per cell.
    void ReadBackWorksheets() const;

    std::unique_ptr<CompoundFile> m_storage;
    Workbook m_workbook;
    mutable std::vector<Worksheet> m_worksheets;
    // After an open or a save, until the record sets are read whole: the bytes, when the held
    // file does not keep them.
    mutable bool m_worksheetsStale = false;
    mutable std::vector<uint8_t> m_written;
    std::vector<std::shared_ptr<Sheet>> m_sheets;
    std::vector<uint32_t> m_worksheetOffsets;  // where each worksheet's BOF was read
    // Set when a save would lose part of the opened file beyond its sheets' stray cells.
    std::string m_cannotKeep;
    std::string m_error;
    CompoundFile::Failure m_storageFailure = CompoundFile::Failure::None;
    CompoundFile::Failure m_writeFailure = CompoundFile::Failure::None;
};

/// The value of an RK number: INT when it is a whole number, else DOUBLE.
void DecodeRK(uint32_t rk, Cell& cell);
/// The RK form of a number, when one holds it exactly.
bool EncodeIntRK(int32_t value, uint32_t& rk);
bool EncodeDoubleRK(double value, uint32_t& rk);

}  // namespace XlsKit
