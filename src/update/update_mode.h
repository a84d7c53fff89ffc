#pragma once
// The work of the progress-update commands, without a window: entering the mode (the update
// folder, temporaries of stopped writes removed, export of missing workbooks, import of every
// workbook), saving, and discarding every edit. Each answers the messages to show, in order, as
// numbered texts naming their project with the reason when one is known, and what its imports
// did not take.
//
//   ModeEntry entry = EnterProgressMode(updates);
//   for (const UpdateMessage& m : entry.errors) ShowText(MessageText(m));
//   if (std::wstring list = RefusalListText(entry.refused); !list.empty()) ShowText(list);
//   SaveOutcome saved = SaveProgressUpdates(updates);
//   if (saved.errors.empty()) ShowMessage(kMessageUpdatesSaved, L"");  // and saved.notReadBack,
//                                                                      // saved.keptCopies
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "update/update_messages.h"

namespace kestrel::document {

class ProgressUpdates;

inline constexpr int kMessageSaveFailed = 361;  ///< names the project
inline constexpr int kMessageUpdatesSaved = 362;
inline constexpr int kMessageConfirmDiscardAll = 363;
inline constexpr int kMessageFolderFailed = 364;
inline constexpr int kMessageExportFailed = 365;  ///< names the project
inline constexpr int kMessageImportFailed = 366;  ///< names the project
/// A workbook that took its project's edits but cannot be read back: the project, the workbook.
inline constexpr int kMessageSavedNotReadBack = 417;
/// A save that wrote a missing sheet anew: the project, the sheet, the name of the copy that
/// keeps the workbook as it was.
inline constexpr int kMessageCopyKept = 479;

/// An unreadable workbook, renamed so that a new one could take its place.
struct SetAsideWorkbook {
    std::filesystem::path workbook;  ///< where it was
    std::filesystem::path setAsideAs;
    Reason reason;  ///< why it could not be read
};

struct ModeEntry {
    /// Workbooks written anew: missing ones, and unreadable ones (kept aside first).
    std::vector<std::filesystem::path> exported;
    std::vector<SetAsideWorkbook> setAside;
    /// Failures (364, 365, 366).
    std::vector<UpdateMessage> errors;
    /// What the user must know although nothing failed: a workbook set aside (367), one that
    /// can only be read (368), one read without one of its sheets (373).
    std::vector<UpdateMessage> notices;
    /// What the imports did not take, per workbook.
    std::vector<WorkbookRefusals> refused;
    /// Temporary files of writes that were stopped, removed beside the workbooks.
    size_t removedTemporaries = 0;
};

/// Turns the mode on: makes the update folder (364 and the mode stays off when that fails);
/// per project, removes what stopped writes of its workbook left, sets an unreadable workbook
/// aside (unless another program holds it), exports the workbook when it is missing (365 when
/// that fails) and imports it (366 when that fails). The mode stays off when no project reached
/// its import.
ModeEntry EnterProgressMode(ProgressUpdates& updates);

/// Turns the mode off; every record stays, so unsaved edits wait for the next entry.
void LeaveProgressMode(ProgressUpdates& updates);

struct SaveOutcome {
    size_t savedProjects = 0;
    /// The workbooks written, one per project saved, in the projects' order.
    std::vector<std::filesystem::path> written;
    /// 361 per project that could not be saved (its edits stay pending).
    std::vector<UpdateMessage> errors;
    /// 417 per project saved whose workbook could not be read back: its edits are in the
    /// workbook, no longer in the store; the reason says why it cannot be read.
    std::vector<UpdateMessage> notReadBack;
    /// The cells that stopped a save, per workbook (their project's 361 says so).
    std::vector<WorkbookRefusals> unkept;
    /// The edits that stopped a save as their activities or assignments have no row in a sheet
    /// that lacks a column a new row needs, per sheet (their project's 361 names them too).
    std::vector<RowlessEdits> rowless;
    /// What reading the saved workbooks back did not take.
    std::vector<WorkbookRefusals> refused;
    /// A save that wrote a missing sheet anew kept the workbook as it was beside it: the copy,
    /// and 479 naming it, per such workbook.
    struct KeptCopy {
        std::filesystem::path copy;
        UpdateMessage message;
    };
    std::vector<KeptCopy> keptCopies;
};

/// Told before each try of a workbook's save: the share of the projects done (0 to 1) and the
/// name of the project whose workbook is next.
using SaveProgress = std::function<void(double done, const std::wstring& project)>;

/// Writes back every project with edits, then reads its workbook again so that the saved edits
/// come back as workbook values. A workbook another program holds is tried again after a pause,
/// as the store's retry policy says; the pauses are shared, so that several busy workbooks wait
/// together and the others are saved meanwhile.
SaveOutcome SaveProgressUpdates(ProgressUpdates& updates, const SaveProgress& progress = {});

struct DiscardOutcome {
    std::vector<UpdateMessage> errors;  ///< 366 per workbook that could not be read
    /// 373 per workbook found without one of its sheets since it was last read.
    std::vector<UpdateMessage> notices;
    std::vector<WorkbookRefusals> refused;
};

/// Drops every record and reads every workbook again (after the user confirmed message 363).
DiscardOutcome DiscardAllProgressUpdates(ProgressUpdates& updates);

}  // namespace kestrel::document
