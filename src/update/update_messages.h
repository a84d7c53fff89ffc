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

/// A numbered text with its arguments, told below a message to say why.
struct Reason {
    int messageId = 0;  ///< 0: no reason known
    std::vector<std::wstring> arguments;
    explicit operator bool() const noexcept { return messageId != 0; }
};

/// A message of the mode's commands: the numbered text naming its project, and why.
struct UpdateMessage {
    int messageId = 0;
    std::wstring detail;  ///< the project's name ("%1")
    Reason reason;
    std::vector<std::wstring> more;  ///< the arguments after the project's name ("%2" …)
};

/// The message's text, with the reason's on a line of its own.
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
/// Why a sheet's rows cannot be read: it lacks a column that names its rows.
Reason MissingColumnReason(const std::string& sheet, const std::string& column);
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
};

/// A cell or a row an import did not take. The workbook keeps it as it is.
struct RefusedCell {
    std::string sheet;     ///< "TASK" or "TASKRSRC"
    int32_t row = 0;       ///< counted from 0
    std::wstring id;       ///< the activity, or "activity/resource[/role]" of an assignment
    std::wstring column;   ///< the field name of the column (row 0); empty for a row
    std::wstring caption;  ///< the column's title (row 1), else its field name
    std::wstring text;     ///< what the cell holds, as text
    Refusal reason = Refusal::NotANumber;
    int32_t repeats = -1;  ///< RepeatedRow: the row it repeats, counted from 0
};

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
/// The one message of them: the header (369), then every line. Empty when nothing was refused.
std::wstring RefusalListText(const std::vector<WorkbookRefusals>& refusals);

}  // namespace kestrel::document
