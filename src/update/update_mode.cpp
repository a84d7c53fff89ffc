#include "update/update_mode.h"

#include <system_error>

#include "update/progress_updates.h"
#include "update/workbook/workbook_file.h"

namespace kestrel::document {

namespace fs = std::filesystem;

namespace {

enum class WorkbookState { Missing, Readable, Busy, Unreadable };

/// Opens the workbook once to see what it is; a readable one stays open in `book`.
WorkbookState Probe(XlsKit::WorkbookFile& book, const fs::path& path) {
    if (book.OpenFromFile(path)) return WorkbookState::Readable;
    switch (book.LastStorageFailure()) {
        case XlsKit::CompoundFile::Failure::Missing: return WorkbookState::Missing;
        // Held by another program: its workbook is not ours to replace.
        case XlsKit::CompoundFile::Failure::Busy:
        case XlsKit::CompoundFile::Failure::Io: return WorkbookState::Busy;
        default: return WorkbookState::Unreadable;
    }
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

Error ProjectError(int messageId, const ProjectUpdate& project) {
    return Error{messageId, project.GetProjectName()};
}

}  // namespace

ModeEntry EnterProgressMode(ProgressUpdates& updates) {
    ModeEntry entry;
    const fs::path folder = updates.GetUpdateFolder();
    std::error_code ec;
    if (folder.empty() || (!fs::is_directory(folder, ec) && !fs::create_directory(folder, ec))) {
        updates.SetModeOn(false);
        entry.errors.push_back(Error{kMessageFolderFailed, {}});
        return entry;
    }
    updates.SetModeOn(true);
    bool reachedImport = false;
    for (const auto& project : updates.Projects()) {
        const fs::path& path = project->GetWorkbookPath();
        XlsKit::WorkbookFile book;
        WorkbookState state = Probe(book, path);
        if (state == WorkbookState::Unreadable) {
            // An empty or damaged file would otherwise fail every import and every save.
            const fs::path aside = SetAside(path);
            if (aside.empty()) {
                entry.errors.push_back(ProjectError(kMessageImportFailed, *project));
                continue;
            }
            entry.setAside.push_back(aside);
            state = WorkbookState::Missing;
        }
        if (state == WorkbookState::Missing) {
            if (!project->ExportWorkbook()) {
                entry.errors.push_back(ProjectError(kMessageExportFailed, *project));
                continue;
            }
            entry.exported.push_back(path);
        }
        reachedImport = true;
        const bool read = state == WorkbookState::Readable ? project->ReadWorkbookRows(book)
                                                           : project->ImportWorkbook();
        if (!read) entry.errors.push_back(ProjectError(kMessageImportFailed, *project));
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
            outcome.errors.push_back(ProjectError(kMessageSaveFailed, *project));
            continue;
        }
        ++outcome.savedProjects;
        project->ClearRecords();
        if (!project->ImportWorkbook())
            outcome.errors.push_back(ProjectError(kMessageImportFailed, *project));
    }
    return outcome;
}

std::vector<Error> DiscardAllProgressUpdates(ProgressUpdates& updates) {
    std::vector<Error> errors;
    for (const auto& project : updates.Projects()) project->ClearRecords();
    for (const auto& project : updates.Projects())
        if (!project->ImportWorkbook())
            errors.push_back(ProjectError(kMessageImportFailed, *project));
    return errors;
}

}  // namespace kestrel::document
