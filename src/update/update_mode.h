#pragma once
// The work of the progress-update commands, without a window: entering the mode (the update
// folder, export of missing workbooks, import of every workbook), saving, and discarding every
// edit. Each answers the messages to show, in order, as numbered texts naming their project.
//
//   ModeEntry entry = EnterProgressMode(updates);
//   for (const Error& e : entry.errors) ShowMessage(e.messageId, e.detail);
//   SaveOutcome saved = SaveProgressUpdates(updates);
//   if (saved.errors.empty()) ShowMessage(kMessageUpdatesSaved, L"");
#include <filesystem>
#include <vector>

#include "values/result.h"

namespace kestrel::document {

class ProgressUpdates;

inline constexpr int kMessageSaveFailed = 361;  ///< names the project
inline constexpr int kMessageUpdatesSaved = 362;
inline constexpr int kMessageConfirmDiscardAll = 363;
inline constexpr int kMessageFolderFailed = 364;
inline constexpr int kMessageExportFailed = 365;  ///< names the project
inline constexpr int kMessageImportFailed = 366;  ///< names the project

struct ModeEntry {
    /// Workbooks written anew: missing ones, and unreadable ones (kept aside first).
    std::vector<std::filesystem::path> exported;
    /// Unreadable workbooks, as they were renamed.
    std::vector<std::filesystem::path> setAside;
    std::vector<Error> errors;
};

/// Turns the mode on: makes the update folder (364 and the mode stays off when that fails);
/// per project, exports the workbook when it is missing or unreadable (365 when that fails)
/// and imports it (366 when that fails). The mode stays off when no project reached its import.
ModeEntry EnterProgressMode(ProgressUpdates& updates);

/// Turns the mode off; every record stays, so unsaved edits wait for the next entry.
void LeaveProgressMode(ProgressUpdates& updates);

struct SaveOutcome {
    size_t savedProjects = 0;
    /// 361 per project that could not be saved (its edits stay pending); 366 when a saved
    /// workbook could not be read back.
    std::vector<Error> errors;
};

/// Writes back every project with edits, then reads its workbook again so that the saved edits
/// come back as workbook values.
SaveOutcome SaveProgressUpdates(ProgressUpdates& updates);

/// Drops every record and reads every workbook again (after the user confirmed message 363);
/// 366 per workbook that could not be read.
std::vector<Error> DiscardAllProgressUpdates(ProgressUpdates& updates);

}  // namespace kestrel::document
