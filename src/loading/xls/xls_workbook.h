#pragma once
// A workbook export read whole into memory: every sheet's name, and the text and kind of every
// cell. The file is read once at open and closed at once; nothing later touches it.
//
//   XlsWorkbook book;
//   if (book.Open(path) != XlsOpenResult::Opened) return false;   // ViewSet::kOpenFailedMessage
//   if (const XlsSheet* task = book.FindSheet("TASK"))
//       for (uint32_t r = 2; r < task->RowCount(); ++r) Use(task->CellText(r, 0));
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel::document {

/// What a cell held; its text was rendered from it once, at open.
enum class XlsCellKind : uint8_t { Empty, Number, Text, Date, DateTime, Time };

/// One worksheet. Row 0 of a table sheet holds exchange column names, row 1 their titles.
/// At most 1,048,576 rows and 65,536 columns; a workbook with more is refused.
class XlsSheet {
public:
    const std::string& Name() const noexcept { return m_name; }
    /// One past the highest row that holds a cell; a sheet without cells still has 1.
    uint32_t RowCount() const noexcept { return m_rows; }
    /// One past the highest column that holds a cell; 0 for a sheet without cells.
    uint32_t ColumnCount() const noexcept { return m_columns; }

    /// The cell's text: UTF-8, numbers in their shortest round-trip form, dates and times as
    /// "3/5/2024 2:30:00 PM". Empty outside the sheet and for an empty cell.
    std::string_view CellText(uint32_t row, uint32_t column) const noexcept;
    XlsCellKind CellKind(uint32_t row, uint32_t column) const noexcept;
    /// Row 0 and row 1 of a column.
    std::string_view FieldNameAt(uint32_t column) const noexcept { return CellText(0, column); }
    std::string_view TitleAt(uint32_t column) const noexcept { return CellText(1, column); }
    /// The leftmost column whose row-0 text is exactly `name`; -1 when there is none.
    int32_t FindColumn(std::string_view name) const noexcept;

private:
    friend struct XlsSheetBuilder;
    static constexpr uint32_t kMaxCellSize = 1u << 28;
    // Only the cells that hold something are kept, row by row: a sheet costs what it holds.
    struct Cell {
        uint32_t column = 0;
        uint32_t offset = 0;
        uint32_t size : 29 = 0;
        uint32_t kind : 3 = 0;  // XlsCellKind
    };
    const Cell* At(uint32_t row, uint32_t column) const noexcept;

    std::string m_name;
    uint32_t m_rows = 1;
    uint32_t m_columns = 0;
    std::string m_text;                // every cell's text, back to back
    std::vector<Cell> m_cells;         // by row, then column
    std::vector<uint32_t> m_rowStart;  // row r holds m_cells[m_rowStart[r], m_rowStart[r + 1])
};

enum class XlsOpenResult : uint8_t {
    Opened,
    NotCompoundFile,  ///< missing, unreadable, or not a compound file
    Unreadable,       ///< a compound file the workbook reader cannot read, or that made it fail
    Encrypted,        ///< password-protected or obfuscated
    AlreadyOpen,      ///< a workbook is read once
};

class XlsWorkbook {
public:
    /// Reads every sheet of the file. The reading library runs in a child process, so a file that
    /// makes it crash or hang is only Unreadable. On any result but Opened the workbook stays
    /// empty.
    XlsOpenResult Open(const std::filesystem::path& file);

    /// Adds a sheet from cell texts given row by row (all cells of kind Text, "" for Empty);
    /// lets callers build a workbook in memory.
    void AddSheet(std::string name, const std::vector<std::vector<std::string>>& rows);

    /// The first sheet whose name is exactly `name` (bytes, case included); null when none.
    const XlsSheet* FindSheet(std::string_view name) const noexcept;
    const std::vector<XlsSheet>& Sheets() const noexcept { return m_sheets; }

private:
    // Tests and the fuzz target read without the child process (detail/xls_in_process.h).
    friend struct XlsInProcessReader;
    XlsOpenResult Read(const std::filesystem::path& file, bool inProcess);

    std::vector<XlsSheet> m_sheets;
    bool m_opened = false;
};

/// True when the file begins with the compound-file bytes D0 CF; false when it cannot be read.
bool IsOleFile(const std::filesystem::path& file);
/// True when a FILEPASS record follows the BOF record at the start of the workbook stream (byte
/// 524 or 532 of the file is 0x2F); false when the file cannot be read or is shorter.
bool IsEncryptedXls(const std::filesystem::path& file);

/// UTF-8 to wide text; each byte of a malformed sequence becomes U+FFFD.
std::wstring DecodeUtf8(std::string_view bytes);

}  // namespace kestrel::document
