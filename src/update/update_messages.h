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

inline constexpr int kMessageSetAside = 367;          ///< project, the name it was set aside as
inline constexpr int kMessageReadOnlyWorkbook = 368;  ///< project, reason
inline constexpr int kMessageRefusedHeader = 369;
inline constexpr int kMessageRefusedWorkbook = 370;  ///< workbook file name
inline constexpr int kMessageRefusedCell = 371;      ///< sheet, id, column, text, reason
inline constexpr int kMessageRefusedRow = 372;       ///< sheet, row number, id, reason
inline constexpr int kMessageRefusedMore = 373;      ///< count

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

/// Why a workbook cannot be read.
enum class Unreadable : uint8_t { NotCompound, NoWorkbook, Damaged };
Reason UnreadableReason(Unreadable why);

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

/// The one message that lists, per workbook, the cells and rows an import did not take; at most
/// `maxLines` of them, then a count of the rest. Empty when nothing was refused.
std::wstring RefusalListText(const std::vector<WorkbookRefusals>& refusals, size_t maxLines = 20);

}  // namespace kestrel::document
