#include "update/update_mode.h"

#include <system_error>

#include "platform/file_state.h"
#include "update/progress_updates.h"
#include "update/update_workbook.h"
#include "update/workbook/workbook_file.h"

namespace kestrel::document {

namespace fs = std::filesystem;

namespace {

enum class WorkbookState { Missing, Readable, Busy, Unreadable };

/// Opens the workbook once to see what it is; a readable one stays open in `book`. One without
/// its "TASK" or "TASKRSRC" sheet (as after a round trip through CSV) cannot take updates: it is
/// unreadable as a damaged one is, so that nothing in it is lost or written over.
WorkbookState Probe(XlsKit::WorkbookFile& book, const fs::path& path, Reason& why) {
    if (book.OpenFromFile(path)) {
        why = update_sheet::MissingSheet(book);
        if (!why) return WorkbookState::Readable;
        book.ReleaseStorage();
        return WorkbookState::Unreadable;
    }
    if (book.LastStorageFailure() == XlsKit::CompoundFile::Failure::Missing)
        return WorkbookState::Missing;
    const std::optional<Unreadable> unreadable = UnreadableOf(book, path);
    // Held by another program: its workbook is not ours to replace.
    if (!unreadable) return WorkbookState::Busy;
    why = UnreadableReason(*unreadable);
    return WorkbookState::Unreadable;
}

/// Renames an unreadable workbook to "<name> (unreadable).xls" (or a numbered name), so that a
/// new one can take its place and nothing of it is lost; empty when it could not be renamed.
fs::path SetAside(const fs::path& file) {
    std::error_code ec;
    for (int n = 1; n < 100; ++n) {
        const std::string mark =
            n == 1 ? " (unreadable)" : " (unreadable " + std::to_string(n) + ")";
        const fs::path aside = file.parent_path() / (file.stem().native() + mark + ".xls");
        if (fs::exists(aside, ec)) continue;
        fs::rename(file, aside, ec);
        return ec ? fs::path() : aside;
    }
    return {};
}

UpdateMessage ProjectMessage(int messageId, const ProjectUpdate& project, Reason reason = {}) {
    return UpdateMessage{messageId, project.GetProjectName(), std::move(reason), {}};
}

/// Why a workbook opened for reading only cannot be written.
Reason ReadOnlyReason(const fs::path& path) {
    const platform::WriteBlock block = platform::FindWriteBlock(path);
    return WriteBlockReason(
        block == platform::WriteBlock::None ? platform::WriteBlock::FileNotWritable : block, path);
}

/// The refusals of the project's last read, when they are news: the user hears of a workbook's
/// wrong cells once for each change another program made, not again after every save.
void CollectRefusals(const ProjectUpdate& project, std::vector<WorkbookRefusals>& into) {
    if (!project.LastRefusals().empty() && project.LastReadFoundChange())
        into.push_back({project.GetWorkbookPath(), project.LastRefusals()});
}

}  // namespace

ModeEntry EnterProgressMode(ProgressUpdates& updates) {
    ModeEntry entry;
    const fs::path folder = updates.GetUpdateFolder();
    std::error_code ec;
    if (folder.empty() || (!fs::is_directory(folder, ec) && !fs::create_directory(folder, ec))) {
        updates.SetModeOn(false);
        entry.errors.push_back(UpdateMessage{
            kMessageFolderFailed, {}, WriteBlockReason(platform::FindWriteBlock(folder), folder), {}});
        return entry;
    }
    updates.SetModeOn(true);
    bool reachedImport = false;
    for (const auto& project : updates.Projects()) {
        const fs::path& path = project->GetWorkbookPath();
        if (!path.empty()) entry.removedTemporaries += XlsKit::RemoveLeftTemporaries(path);
        XlsKit::WorkbookFile book;
        Reason unreadable;
        WorkbookState state = Probe(book, path, unreadable);
        if (state == WorkbookState::Unreadable) {
            // A file another program is writing may read as damaged for a moment.
            if (const auto holder = platform::FindOtherHolder(path)) {
                entry.errors.push_back(
                    ProjectMessage(kMessageImportFailed, *project, HolderReason(*holder)));
                continue;
            }
            // An empty or damaged file would otherwise fail every import and every save.
            const fs::path aside = SetAside(path);
            if (aside.empty()) {
                entry.errors.push_back(ProjectMessage(kMessageImportFailed, *project, unreadable));
                continue;
            }
            entry.setAside.push_back({path, aside, unreadable});
            UpdateMessage notice = ProjectMessage(kMessageSetAside, *project, unreadable);
            notice.more.push_back(aside.filename().wstring());
            notice.more.push_back(aside.parent_path().wstring());
            entry.notices.push_back(std::move(notice));
            state = WorkbookState::Missing;
        }
        if (state == WorkbookState::Missing) {
            if (!project->ExportWorkbook()) {
                entry.errors.push_back(
                    ProjectMessage(kMessageExportFailed, *project, project->LastReason()));
                continue;
            }
            entry.exported.push_back(path);
        }
        reachedImport = true;
        const bool read = state == WorkbookState::Readable ? project->ReadWorkbookRows(book)
                                                           : project->ImportWorkbook();
        if (!read)
            entry.errors.push_back(
                ProjectMessage(kMessageImportFailed, *project, project->LastReason()));
        else if (book.IsReadOnly())
            entry.notices.push_back(
                ProjectMessage(kMessageReadOnlyWorkbook, *project, ReadOnlyReason(path)));
        CollectRefusals(*project, entry.refused);
    }
    if (!reachedImport) updates.SetModeOn(false);
    return entry;
}

void LeaveProgressMode(ProgressUpdates& updates) { updates.SetModeOn(false); }

SaveOutcome SaveProgressUpdates(ProgressUpdates& updates) {
    SaveOutcome outcome;
    for (const auto& project : updates.Projects()) {
        if (!project->HasEdits()) continue;
        if (!project->SaveEdits()) {
            outcome.errors.push_back(
                ProjectMessage(kMessageSaveFailed, *project, project->LastReason()));
            continue;
        }
        ++outcome.savedProjects;
        project->ClearRecords();
        if (!project->ImportWorkbook())
            outcome.errors.push_back(
                ProjectMessage(kMessageImportFailed, *project, project->LastReason()));
        CollectRefusals(*project, outcome.refused);
    }
    return outcome;
}

DiscardOutcome DiscardAllProgressUpdates(ProgressUpdates& updates) {
    DiscardOutcome outcome;
    for (const auto& project : updates.Projects()) project->ClearRecords();
    for (const auto& project : updates.Projects()) {
        if (!project->ImportWorkbook())
            outcome.errors.push_back(
                ProjectMessage(kMessageImportFailed, *project, project->LastReason()));
        CollectRefusals(*project, outcome.refused);
    }
    return outcome;
}

}  // namespace kestrel::document
