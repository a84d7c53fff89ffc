#pragma once
// What progress-update mode tells the user beyond "it failed": why a workbook could not be
// written (another program's lock, a read-only folder), that an unreadable one was set aside,
// and which cells and rows an import did not take. Each is a numbered text; this file makes the
// words, the frame shows them.
//
//   UpdateMessage m{kMessageSaveFailed, L"Tower", HolderReason(*holder)};
//   std::wstring text = MessageText(m);           // the message, the reason on its own line
//   std::wstring list = RefusalListText(refused);  // empty when nothing was refused
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_state.h"

namespace kestrel::document {

inline constexpr int kMessageSetAside = 367;  ///< project, the name it was set aside as, its folder
inline constexpr int kMessageReadOnlyWorkbook = 368;  ///< project, reason
inline constexpr int kMessageRefusedHeader = 369;
inline constexpr int kMessageRefusedWorkbook = 370;  ///< workbook file name
inline constexpr int kMessageRefusedCell = 371;      ///< sheet, id, column, text, reason
inline constexpr int kMessageRefusedRow = 372;       ///< sheet, row number, id, reason
/// Project, the sheet it lacks, the sheet it holds, the name the save keeps it as.
inline constexpr int kMessageSheetMissing = 373;
inline constexpr int kMessageRefusedIdlessRow = 378;  ///< sheet, row number, id column, reason, held
inline constexpr int kMessageRefusedCellWithoutText = 379;  ///< sheet, id, column, reason
inline constexpr int kMessageRefusedColumn = 410;     ///< sheet, letter, count, reason
inline constexpr int kMessageRefusedColumnOne = 411;  ///< the same for a count of 1
inline constexpr int kMessageHeldFormula = 412;       ///< a column's title
inline constexpr int kMessageRefusedStrayCell = 413;  ///< sheet, row number, letters, text, reason
inline constexpr int kMessageRefusedSheet = 415;      ///< sheet, reason
/// The same as 413 for a row that names its activity or assignment: sheet, row number, id,
/// letters, text, reason.
inline constexpr int kMessageRefusedStrayCellOfRow = 416;
/// Above the list of the cells that stopped a save.
inline constexpr int kMessageUnkeptHeader = 419;

/// A numbered text with its arguments, told below a message to say why; the further causes of
/// the same failure follow it, each on a line of its own.
struct Reason {
    int messageId = 0;  ///< 0: no reason known
    std::vector<std::wstring> arguments;
    std::vector<Reason> more{};
    explicit operator bool() const noexcept { return messageId != 0; }
    /// Adds a cause, with its further ones; a cause told already is not told again.
    void Add(Reason cause);
};

/// A message of the mode's commands: the numbered text naming its project, and why.
struct UpdateMessage {
    int messageId = 0;
    std::wstring detail;  ///< the project's name ("%1")
    Reason reason;
    std::vector<std::wstring> more;  ///< the arguments after the project's name ("%2" …)
    /// The project's workbook; empty when the message is about no workbook (the update folder).
    std::filesystem::path workbook{};
};

/// The reason's text: each of its causes on a line of its own.
std::wstring ReasonText(const Reason& reason);
/// The message's text, with the reason's below it.
std::wstring MessageText(const UpdateMessage& message);
/// A numbered text with its arguments in order ("%1", "%2" …).
std::wstring FormatText(int messageId, const std::vector<std::wstring>& arguments);

/// Why a workbook is another program's: the lock or the lock file that says so.
Reason HolderReason(const platform::FileHolder& holder);
/// Why a workbook (or the folder it goes in) cannot be written; none for WriteBlock::None.
Reason WriteBlockReason(platform::WriteBlock block, const std::filesystem::path& file);

/// Why a workbook cannot be read: a file of another kind, a compound file without a workbook,
/// a workbook damaged or cut short.
enum class Unreadable : uint8_t { NotCompound, NoWorkbook, Damaged };
Reason UnreadableReason(Unreadable why);
/// Why a workbook without one of its sheets ("TASK", "TASKRSRC") cannot be read: the sheet is
/// not there (as after a round trip through CSV), or it is listed but could not be read.
Reason MissingSheetReason(const std::string& sheet, bool listed);
/// Why a workbook with neither sheet cannot be read.
Reason NoSheetsReason();
/// Why a sheet's rows cannot be read: it lacks a column that names its rows.
Reason MissingColumnReason(const std::string& sheet, const std::string& column);
/// Why a workbook cannot be saved: it holds cells a save could not keep (listed after it).
Reason UnkeptCellsReason();

/// The edits a save could not keep in one sheet of a workbook: their activities or assignments
/// have no row there, and the sheet lacks a column that a new row needs. They stay pending.
struct RowlessEdits {
    std::filesystem::path workbook;
    std::string sheet;   ///< "TASK" or "TASKRSRC"
    std::string column;  ///< the column the sheet lacks
    std::vector<std::wstring> ids;  ///< activity ids, or assignments as AssignmentIdText gives them
    /// The records without a row that hold no edit (their rows went elsewhere): they stop the
    /// save as well. When `ids` is empty, what the save leaves pending is named instead: the
    /// project's activities and assignments that hold edits.
    std::vector<std::wstring> idsWithoutEdit{};
    std::vector<std::wstring> pendingActivities{};
    std::vector<std::wstring> pendingAssignments{};
};
/// Why a sheet cannot take the edits: the column it lacks, then the activities or assignments
/// it has no row of (the first few, and how many more), whose edits are still pending; when none
/// of those has an edit, them and the project's edits still pending.
Reason RowlessEditsReason(const RowlessEdits& edits);

/// An assignment as the lists name it: "activity/resource", and "/role" when it has one.
std::wstring AssignmentIdText(const std::wstring& activity, const std::wstring& resource,
                              const std::wstring& role);
/// The technical words of a failure no numbered reason covers.
Reason DetailReason(const std::string& detail);

/// Why an imported cell or row was not taken.
enum class Refusal : uint8_t {
    NotANumber,
    NotAWholeNumber,
    NotFinite,
    PercentOutOfRange,
    NotADate,
    NotAStatus,
    UnknownActivity,
    UnknownAssignment,
    RepeatedRow,
    ErrorValue,
    FormulaWithoutResult,
    // Why a row's id cell names nothing: the row is not taken.
    EmptyId,
    BooleanId,
    // Why a column is not read: told once for the column, with how many values it holds.
    ColumnWithoutName,
    UnknownColumn,
    ColumnNotRead,
    RepeatedColumn,
    // Why a cell record of the file is not in its sheet: told with its row, column and text.
    BeyondLastColumn,
    RepeatedCell,
    // Why no row of a sheet is read: it lacks a column that names its rows (`column`).
    MissingKeyColumn,
    // A text longer than a workbook's cell holds.
    TextTooLong,
};

/// A value the row of a refused id held: the column's title (else its field name, else its
/// letter) and the cell's text; no text for a formula without a stored result.
struct HeldValue {
    std::wstring caption;
    std::wstring text;
    bool formulaWithoutResult = false;
};

/// A cell, a row, a column or a sheet an import did not take. The workbook keeps it as it is.
struct RefusedCell {
    std::string sheet;     ///< "TASK" or "TASKRSRC" (a cell beyond the grid: any sheet)
    int32_t row = 0;       ///< counted from 0; -1 for a column or a sheet
    std::wstring id;       ///< the activity, or "activity/resource[/role]" of an assignment
    std::wstring column;   ///< the field name of the column (row 0); empty for a row
    std::wstring caption;  ///< the column's title (row 1), else its field name
    std::wstring text;     ///< what the cell holds, as text
    Refusal reason = Refusal::NotANumber;
    /// RepeatedRow: the row it repeats; RepeatedColumn: the column read in its place; from 0.
    int32_t repeats = -1;
    /// A row whose id cell (`caption` names its column) gives no id: what the row held.
    bool withoutId = false;
    std::vector<HeldValue> held{};
    /// A column not read: its index (`row` is -1) and how many values its data rows hold. A
    /// cell beyond the grid (BeyondLastColumn, RepeatedCell): its column, and as `id` the one
    /// its row's key cells give (none when they give none).
    int32_t columnIndex = -1;
    int32_t values = 0;
};

/// A column's letters as spreadsheets show them: 0 "A", 25 "Z", 26 "AA".
std::wstring ColumnLetters(int32_t column);

/// The reason's words ("is not a number", "repeats row 3").
std::wstring RefusalText(const RefusedCell& refused);

/// What one import refused of one workbook.
struct WorkbookRefusals {
    std::filesystem::path workbook;
    std::vector<RefusedCell> refused;
};

/// One line of the refusal list: a workbook's name, or a cell or row of it.
struct RefusalLine {
    std::wstring text;
    bool workbook = false;
};
/// The lines that list, per workbook, the cells and rows an import did not take: a line naming
/// each workbook, then one per cell or row. Empty when nothing was refused.
std::vector<RefusalLine> RefusalLines(const std::vector<WorkbookRefusals>& refusals);
/// The one message of them: the header (369, or the one given), then every line. Empty when
/// nothing was refused.
std::wstring RefusalListText(const std::vector<WorkbookRefusals>& refusals,
                             int headerId = kMessageRefusedHeader);

}  // namespace kestrel::document
