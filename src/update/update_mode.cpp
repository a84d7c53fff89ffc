#include "update/update_mode.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <future>
#include <memory>
#include <system_error>
#include <thread>

#include "platform/file_state.h"
#include "update/progress_updates.h"
#include "update/retry_policy.h"
#include "update/update_workbook.h"
#include "update/workbook/workbook_file.h"
#include "values/text_convert.h"

namespace kestrel::document {

namespace fs = std::filesystem;

namespace {

enum class WorkbookState { Missing, Readable, Busy, Unreadable };

/// Opens the workbook once to see what it is; a readable one stays open in `book`. One with
/// neither its "TASK" nor its "TASKRSRC" sheet (as after a round trip through CSV), or with one
/// of them damaged, cannot take updates: it is unreadable as a damaged one is, so that nothing
/// in it is lost or written over. One that lacks only one of them is read.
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
    return UpdateMessage{messageId, project.GetProjectName(), std::move(reason), {},
                         project.GetWorkbookPath()};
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

/// Tells that the last read found one sheet missing and took the other's values: the next save
/// writes the missing sheet anew, keeping the workbook as it is now under the name told.
void CollectMissingSheet(const ProjectUpdate& project, std::vector<UpdateMessage>& into) {
    const std::string& missing = project.LastMissingSheet();
    if (missing.empty()) return;
    const fs::path copy = update_sheet::CopyWithoutSheetPath(project.GetWorkbookPath(), missing);
    UpdateMessage notice = ProjectMessage(kMessageSheetMissing, project);
    notice.more = {ToWide(missing), missing == "TASK" ? L"TASKRSRC" : L"TASK",
                   copy.filename().wstring()};
    into.push_back(std::move(notice));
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
        if (read) CollectMissingSheet(*project, entry.notices);
        CollectRefusals(*project, entry.refused);
    }
    if (!reachedImport) updates.SetModeOn(false);
    return entry;
}

void LeaveProgressMode(ProgressUpdates& updates) { updates.SetModeOn(false); }

namespace {

/// How many workbooks are prepared, and how many written, at a time on other threads.
size_t OpensAhead() {
    return std::clamp<size_t>(std::thread::hardware_concurrency() / 2, 1, 4);
}

/// One project's try of a save. Its workbook is opened, given the project's edits and written to
/// its file on other threads, several projects at a time, while this one reads the saved ones
/// back. The records a project's edits are read from change only here, when it is read back;
/// each workbook is used by one thread at a time.
struct SaveJob {
    size_t order = 0;
    ProjectUpdate* project = nullptr;
    std::unique_ptr<XlsKit::WorkbookFile> book = std::make_unique<XlsKit::WorkbookFile>();
    std::future<ProjectUpdate::SaveTry> prepared;  // opened and given the edits
    std::future<bool> written;
};

}  // namespace

SaveOutcome SaveProgressUpdates(ProgressUpdates& updates, const SaveProgress& progress) {
    struct Pending {
        size_t order;
        ProjectUpdate* project;
    };
    std::vector<Pending> waiting;
    for (const auto& project : updates.Projects())
        if (project->HasEdits()) waiting.push_back({waiting.size(), project.get()});
    const size_t total = waiting.size();
    // What each project came to, told in the projects' order whenever it was tried.
    std::vector<std::vector<UpdateMessage>> errors(total), notReadBack(total);
    std::vector<std::vector<WorkbookRefusals>> refused(total), unkept(total);
    std::vector<std::vector<RowlessEdits>> rowless(total);
    std::vector<std::vector<SaveOutcome::KeptCopy>> kept(total);
    std::vector<fs::path> savedTo(total);
    SaveOutcome outcome;
    size_t done = 0;
    std::vector<std::future<void>> released;  // workbooks let go of on other threads
    auto fail = [&](const SaveJob& job) {
        errors[job.order].push_back(
            ProjectMessage(kMessageSaveFailed, *job.project, job.project->LastReason()));
        if (!job.project->LastUnkeptCells().empty())
            unkept[job.order].push_back(
                {job.project->GetWorkbookPath(), job.project->LastUnkeptCells()});
        rowless[job.order] = job.project->LastRowlessEdits();
    };
    auto tell = [&](const SaveJob& job) {
        if (progress) progress(double(done) / double(total), job.project->GetProjectName());
    };
    // The result of a step on another thread; the progress is told meanwhile.
    auto await = [&](auto& future, const SaveJob& job) {
        while (progress && future.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
            tell(job);
        return future.get();
    };
    // Reads back a workbook written to its file, from the workbook still open as it was written.
    auto finish = [&](SaveJob& job) {
        const bool written = await(job.written, job);
        ++done;
        if (!written) {
            fail(job);
        } else {
            ++outcome.savedProjects;
            savedTo[job.order] = job.project->GetWorkbookPath();
            if (const fs::path& copy = job.project->LastKeptCopy(); !copy.empty()) {
                UpdateMessage told = ProjectMessage(kMessageCopyKept, *job.project);
                told.more = {ToWide(job.project->LastSheetWrittenAnew()),
                             copy.filename().wstring()};
                kept[job.order].push_back({copy, std::move(told)});
            }
            job.project->ClearRecords();
            // The edits are in the workbook now, whether or not it reads back: the user is
            // told where they went and why the table no longer shows them.
            if (!job.project->ReadWorkbookRows(*job.book)) {
                UpdateMessage unread = ProjectMessage(kMessageSavedNotReadBack, *job.project,
                                                      job.project->LastReason());
                unread.more.push_back(job.project->GetWorkbookPath().wstring());
                notReadBack[job.order].push_back(std::move(unread));
            }
            CollectRefusals(*job.project, refused[job.order]);
        }
        released.push_back(std::async(std::launch::async,
                                       [book = std::move(job.book)]() mutable { book.reset(); }));
    };
    const RetryPolicy& policy = updates.GetRetryPolicy();
    const size_t ahead = OpensAhead();
    for (int round = 1;; ++round) {
        std::vector<SaveJob> jobs(waiting.size());
        for (size_t i = 0; i < jobs.size(); ++i) {
            jobs[i].order = waiting[i].order;
            jobs[i].project = waiting[i].project;
        }
        size_t preparing = 0;
        std::deque<SaveJob*> writing;  // oldest first
        std::vector<Pending> busy;
        for (size_t k = 0; k < jobs.size(); ++k) {
            for (; preparing < jobs.size() && preparing <= k + ahead; ++preparing) {
                SaveJob& job = jobs[preparing];
                job.prepared = std::async(std::launch::async, [&job] {
                    const ProjectUpdate::SaveTry opened = job.project->OpenForSave(*job.book);
                    if (opened != ProjectUpdate::SaveTry::Done) return opened;
                    return job.project->WriteChangedRows(*job.book) ? opened
                                                                    : ProjectUpdate::SaveTry::Failed;
                });
            }
            SaveJob& job = jobs[k];
            tell(job);
            switch (await(job.prepared, job)) {
                case ProjectUpdate::SaveTry::Busy: busy.push_back({job.order, job.project}); break;
                case ProjectUpdate::SaveTry::Failed:
                    ++done;
                    fail(job);
                    break;
                case ProjectUpdate::SaveTry::Done:
                    job.written = std::async(std::launch::async, [&job] {
                        return job.project->SaveOpenedWorkbook(*job.book);
                    });
                    writing.push_back(&job);
                    // Files are written (and flushed to the disk) several at a time.
                    if (writing.size() > ahead) {
                        finish(*writing.front());
                        writing.pop_front();
                    }
                    break;
            }
        }
        for (SaveJob* job : writing) finish(*job);
        if (busy.empty()) break;
        if (round >= policy.tries) {
            for (const Pending& pending : busy)
                errors[pending.order].push_back(ProjectMessage(
                    kMessageSaveFailed, *pending.project, pending.project->LastReason()));
            break;
        }
        PauseBeforeRetry(policy);
        waiting = std::move(busy);
    }
    for (size_t i = 0; i < total; ++i) {
        for (UpdateMessage& m : errors[i]) outcome.errors.push_back(std::move(m));
        for (UpdateMessage& m : notReadBack[i]) outcome.notReadBack.push_back(std::move(m));
        for (WorkbookRefusals& r : unkept[i]) outcome.unkept.push_back(std::move(r));
        for (RowlessEdits& r : rowless[i]) outcome.rowless.push_back(std::move(r));
        if (!savedTo[i].empty()) outcome.written.push_back(std::move(savedTo[i]));
        for (SaveOutcome::KeptCopy& k : kept[i]) outcome.keptCopies.push_back(std::move(k));
        for (WorkbookRefusals& r : refused[i]) outcome.refused.push_back(std::move(r));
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
        else if (project->LastReadFoundChange())
            CollectMissingSheet(*project, outcome.notices);
        CollectRefusals(*project, outcome.refused);
    }
    return outcome;
}

}  // namespace kestrel::document
