#pragma once
// The progress-update set of one document: per project, the edits made in progress-update mode
// and the values read back from the project's update workbook; which fields take edits; and what
// a table cell shows while the mode is on (the edit, else the workbook value, else the schedule's
// own value). User-interface thread only.
//
//   ProgressUpdates& updates = ProgressUpdates::Of(doc);
//   updates.Setup(doc, "/plans/tower.xer");          // one project update per project
//   EnterProgressMode(updates);                       // update_mode.h: export, then import
//   if (updates.IsActivityFieldEditable(task, 162))
//       updates.SetActivityValue(task, 162, s_percent(45));
//   ProgressValue shown = updates.FindActivityValue(*task, 162);  // the edit, marked Edited
//   SaveProgressUpdates(updates);                     // written back and read again
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "catalogue/field_catalog.h"
#include "model/progress_store.h"
#include "update/retry_policy.h"
#include "update/update_messages.h"
#include "values/s_codes.h"
#include "values/s_number.h"
#include "values/s_string.h"
#include "values/s_val.h"

namespace XlsKit {
class WorkbookFile;
}

namespace kestrel::document {

class AssignmentRecord;
class Document;
class ProgressUpdates;
class TaskRecord;

/// Field id to an owned value, in id order. An absent id reads as the shared missing value; a
/// stored value may itself be empty (an edit that cleared the field).
class FieldValueMap {
public:
    using Entry = std::pair<uint32_t, ValuePtr>;

    /// The value of the id, or the shared missing value.
    const s_val& Get(uint32_t fieldId) const;
    /// The value of the id, or null when it has none.
    const s_val* Find(uint32_t fieldId) const;
    /// Keeps a clone of the value, replacing any earlier value of the id.
    void Set(uint32_t fieldId, const s_val& value);
    /// Keeps the value itself.
    void Set(uint32_t fieldId, ValuePtr value);
    /// The entry of the id, inserted without a value when absent, and whether it was inserted.
    /// Valid until the next insertion.
    std::pair<ValuePtr*, bool> FindOrInsert(uint32_t fieldId);
    bool Erase(uint32_t fieldId);
    void Clear() noexcept { m_entries.clear(); }
    bool Empty() const noexcept { return m_entries.empty(); }
    size_t Size() const noexcept { return m_entries.size(); }
    std::vector<Entry>::const_iterator begin() const noexcept { return m_entries.begin(); }
    std::vector<Entry>::const_iterator end() const noexcept { return m_entries.end(); }

private:
    std::vector<Entry> m_entries;  // sorted by id: a record holds a few values
};

/// One activity's pending and imported progress. Its key is the activity id (task_code).
class ActivityUpdate {
public:
    ActivityUpdate(s_string activityId, s_activity_status status, s_string wbsId);
    static std::unique_ptr<ActivityUpdate> Create(s_string activityId, s_activity_status status,
                                                  s_string wbsId);

    const s_string& GetActivityId() const noexcept { return m_activityId; }
    /// The status when the record was made, or the one its workbook row gave.
    const s_activity_status& GetStatus() const noexcept { return m_status; }
    const s_string& GetWbsId() const noexcept { return m_wbsId; }
    /// The unsaved edit of the field, or the shared missing value.
    const s_val& GetEditedValue(uint32_t fieldId) const { return edited.Get(fieldId); }
    /// The value the update workbook gave the field, or the shared missing value.
    const s_val& GetWorkbookValue(uint32_t fieldId) const { return workbook.Get(fieldId); }
    void DiscardEdit(uint32_t fieldId) { edited.Erase(fieldId); }

    FieldValueMap edited;    ///< edited and not yet saved
    FieldValueMap workbook;  ///< read from the project's update workbook

private:
    s_string m_activityId;
    s_activity_status m_status;
    s_string m_wbsId;
};

/// One resource assignment's pending and imported progress. Its key is the activity id, the
/// resource id and the role id together: one activity may have one resource in several roles,
/// and an assignment of a role alone has no resource.
class AssignmentUpdate {
public:
    AssignmentUpdate(s_string activityId, s_string resourceId, s_string roleId,
                     s_string costAccountId, s_activity_status status);
    static std::unique_ptr<AssignmentUpdate> Create(s_string activityId, s_string resourceId,
                                                    s_string roleId, s_string costAccountId,
                                                    s_activity_status status);

    const s_string& GetActivityId() const noexcept { return m_activityId; }
    const s_string& GetResourceId() const noexcept { return m_resourceId; }
    /// The text of the assignment's role (field 648); empty without a role.
    const s_string& GetRoleId() const noexcept { return m_roleId; }
    const s_string& GetCostAccountId() const noexcept { return m_costAccountId; }
    /// The activity's status.
    const s_activity_status& GetStatus() const noexcept { return m_status; }
    const s_val& GetEditedValue(uint32_t fieldId) const { return edited.Get(fieldId); }
    const s_val& GetWorkbookValue(uint32_t fieldId) const { return workbook.Get(fieldId); }
    void DiscardEdit(uint32_t fieldId) { edited.Erase(fieldId); }

    FieldValueMap edited;
    FieldValueMap workbook;

private:
    s_string m_activityId;
    s_string m_resourceId;
    s_string m_roleId;
    s_string m_costAccountId;
    s_activity_status m_status;
};

/// The key texts of an assignment, borrowed.
struct AssignmentKeyRef {
    TextRef activity;
    TextRef resource;
    TextRef role;
};

namespace detail {
/// Text keys hashed and compared by their characters, so that a record's narrow text finds a key
/// held wide.
inline TextRef KeyText(TextRef text) noexcept { return text; }
inline TextRef KeyText(const std::wstring& text) noexcept { return std::wstring_view(text); }
struct TextKeyHash {
    using is_transparent = void;
    template <class T>
    size_t operator()(const T& text) const noexcept {
        return TextRefHash()(KeyText(text));
    }
};
struct TextKeyEqual {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const noexcept {
        return KeyText(a) == KeyText(b);
    }
};
struct AssignmentKey {
    std::wstring activity, resource, role;
    AssignmentKeyRef Ref() const { return {KeyText(activity), KeyText(resource), KeyText(role)}; }
};
struct AssignmentKeyHash {
    using is_transparent = void;
    size_t operator()(const AssignmentKeyRef& key) const noexcept;
    size_t operator()(const AssignmentKey& key) const noexcept { return (*this)(key.Ref()); }
};
struct AssignmentKeyEqual {
    using is_transparent = void;
    static AssignmentKeyRef Ref(const AssignmentKeyRef& key) { return key; }
    static AssignmentKeyRef Ref(const AssignmentKey& key) { return key.Ref(); }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const noexcept {
        const AssignmentKeyRef x = Ref(a), y = Ref(b);
        return x.activity == y.activity && x.resource == y.resource && x.role == y.role;
    }
};
}  // namespace detail

/// The records and the update workbook of one project.
class ProjectUpdate {
public:
    ProjectUpdate(const s_unsigned_long& projectId, Document& document, ProgressUpdates& owner,
                  std::filesystem::path workbookPath);
    ~ProjectUpdate();
    ProjectUpdate(const ProjectUpdate&) = delete;
    ProjectUpdate& operator=(const ProjectUpdate&) = delete;

    const s_unsigned_long& GetProjectId() const noexcept { return m_projectId; }
    /// Empty when the project's record is missing: every workbook operation then fails.
    const std::filesystem::path& GetWorkbookPath() const noexcept { return m_workbookPath; }
    /// The project's name (field 372) as messages show it; empty when the project is missing.
    std::wstring GetProjectName() const;
    Document& GetDocument() const noexcept { return m_document; }
    ProgressUpdates& GetOwner() const noexcept { return m_owner; }

    bool IsActivityFieldEditable(uint32_t fieldId) const;
    bool IsAssignmentFieldEditable(uint32_t fieldId) const;

    const std::vector<std::unique_ptr<ActivityUpdate>>& ActivityUpdates() const noexcept {
        return m_activities;
    }
    const std::vector<std::unique_ptr<AssignmentUpdate>>& AssignmentUpdates() const noexcept {
        return m_assignments;
    }
    /// The schedule's activity of the id in this project (the first in file order), or null.
    TaskRecord* FindScheduleActivity(TextRef activityId);
    /// Whether the project has a schedule assignment of the key.
    bool HasScheduleAssignment(const AssignmentKeyRef& key);
    /// The schedule's assignment of the key in this project (the first in file order), or null.
    AssignmentRecord* FindScheduleAssignment(const AssignmentKeyRef& key);

    /// The first record of the key, or null.
    ActivityUpdate* FindActivity(TextRef activityId) const;
    AssignmentUpdate* FindAssignment(const AssignmentKeyRef& key) const;
    /// Appends a record; lookups find the first record of a key.
    ActivityUpdate& AddActivity(std::unique_ptr<ActivityUpdate> record);
    AssignmentUpdate& AddAssignment(std::unique_ptr<AssignmentUpdate> record);

    /// True when a record has an unsaved edit.
    bool HasEdits() const;
    bool HasWorkbookValues() const;
    /// Deletes every record, edits and workbook values alike.
    void ClearRecords();
    /// Forgets every workbook value and the records left holding nothing, before a fresh read.
    void ClearWorkbookValues();

    /// Writes a new workbook with the three sheets and their header rows; false, with no file
    /// left behind, when it could not be written (LastError says why).
    bool ExportWorkbook();
    /// Reads the workbook into the records (workbook values first forgotten, records of the
    /// same key joined); false when it never opened or no sheet could be read for lack of its
    /// key columns (one that lacks them is listed, and the other is read). A workbook that never
    /// opens changes nothing.
    bool ImportWorkbook();
    /// Waits for the workbook to be writable, then writes the edits back.
    bool SaveEdits();
    /// What one try of a save, or of its opening, came to.
    enum class SaveTry { Done, Busy, Failed };
    /// One try of SaveEdits, without waiting: Busy while another program holds the workbook.
    /// A saved workbook stays open in `book`, as it was written, to be read back.
    SaveTry TrySaveEdits(XlsKit::WorkbookFile& book);
    /// The steps of such a try: OpenForSave (the workbook writable and opened), WriteChangedRows
    /// (below), SaveOpenedWorkbook (written to its file). They may run on different threads,
    /// one after the other; they touch the store only through this project's records.
    SaveTry OpenForSave(XlsKit::WorkbookFile& book);
    bool SaveOpenedWorkbook(XlsKit::WorkbookFile& book);
    /// Writes every record's edits into the workbook's rows (appending rows and, for fields the
    /// workbook has no column of, columns); false, with the file unchanged, when it could not.
    bool WriteBackWorkbook();
    /// The reading and writing of an opened workbook that ImportWorkbook and WriteBackWorkbook
    /// wrap: the rows of "TASK" and "TASKRSRC" read into the records, and the records' edits
    /// written into those sheets (not saved).
    bool ReadWorkbookRows(XlsKit::WorkbookFile& book);
    bool WriteChangedRows(XlsKit::WorkbookFile& book);
    /// Why the last workbook operation failed; empty after a success.
    const std::string& LastError() const noexcept { return m_error; }
    /// The last failure's reason for the user, when one is known (a lock, a read-only folder).
    const Reason& LastReason() const noexcept { return m_reason; }
    /// The cells and rows the last read of the workbook did not take.
    const std::vector<RefusedCell>& LastRefusals() const noexcept { return m_refused; }
    /// The cells that stopped the last save, as its workbook's sheets could not keep them (past
    /// column IV, a second record of a cell), each with its row's activity or assignment; empty
    /// when none did.
    const std::vector<RefusedCell>& LastUnkeptCells() const noexcept { return m_unkept; }
    /// The edits that stopped the last save as their records have no row in a sheet that lacks
    /// a column a new row needs, per such sheet; empty when none did.
    const std::vector<RowlessEdits>& LastRowlessEdits() const noexcept { return m_rowless; }
    /// The sheet ("TASK" or "TASKRSRC") the last read found missing while it read the other;
    /// empty when it found both. The next save writes that sheet anew.
    const std::string& LastMissingSheet() const noexcept { return m_missingSheet; }
    /// Where the last save, which wrote the sheet `LastSheetWrittenAnew` anew, kept the workbook
    /// as it was before; both empty when the last save wrote no sheet anew or failed.
    const std::filesystem::path& LastKeptCopy() const noexcept { return m_keptCopy; }
    const std::string& LastSheetWrittenAnew() const noexcept { return m_keptCopySheet; }
    /// Whether the last read found the workbook as no write or read of this program left it: the
    /// first read, or one after another program changed the file. Only then are its refusals
    /// news to the user.
    bool LastReadFoundChange() const noexcept { return m_readFoundChange; }

private:
    /// What tells one state of a file from another: its identity, size and change time.
    struct FileStamp {
        uint64_t device = 0, inode = 0;
        int64_t size = 0, changedSeconds = 0, changedNanoseconds = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static std::optional<FileStamp> StampOf(const std::filesystem::path& file);
    /// Notes the workbook as this program now knows it, after it wrote or read it.
    void NoteWorkbookState();

    void Reindex();
    /// Keeps why the operation failed; without a numbered reason the technical words stand in.
    bool Fail(std::string why, Reason reason = {});
    /// Opens the workbook, waiting while it is busy; false (with the reason kept) when it never
    /// opened.
    bool OpenWorkbook(XlsKit::WorkbookFile& book);
    /// Keeps why the workbook did not open.
    bool FailOpen(const XlsKit::WorkbookFile& book);
    /// False, with the reason kept, when the opened workbook may only be read.
    bool CheckWritable(const XlsKit::WorkbookFile& book);
    /// The cells of the workbook's sheets that a save could not keep, told as an import tells
    /// them.
    std::vector<RefusedCell> UnkeptCells(XlsKit::WorkbookFile& book);
    /// Appends the sheet ("TASK" or "TASKRSRC") with its header rows, as an export writes it.
    bool AddUpdateSheet(XlsKit::WorkbookFile& book, const std::string& name);
    /// Keeps the workbook file as it is beside it (before a save that adds a sheet replaces
    /// it); the copy's path, or empty when none could be made.
    std::filesystem::path KeepCopyBeforeSave() const;
    /// Whether a record's map that `pick` gives is not empty.
    template <class Pick>
    bool AnyRecord(Pick pick) const {
        for (const auto& a : m_activities)
            if (!pick(*a).Empty()) return true;
        for (const auto& a : m_assignments)
            if (!pick(*a).Empty()) return true;
        return false;
    }

    s_unsigned_long m_projectId;
    Document& m_document;
    ProgressUpdates& m_owner;
    std::filesystem::path m_workbookPath;
    std::vector<std::unique_ptr<ActivityUpdate>> m_activities;
    std::vector<std::unique_ptr<AssignmentUpdate>> m_assignments;
    // The first record of each key, so that a table lookup per cell stays O(1).
    std::unordered_map<std::wstring, size_t, detail::TextKeyHash, detail::TextKeyEqual>
        m_activityIndex;
    std::unordered_map<detail::AssignmentKey, size_t, detail::AssignmentKeyHash,
                       detail::AssignmentKeyEqual>
        m_assignmentIndex;
    std::string m_error;
    Reason m_reason;
    std::vector<RefusedCell> m_refused;
    std::vector<RefusedCell> m_unkept;  // that stopped the last save
    std::vector<RowlessEdits> m_rowless;  // that stopped the last save
    std::string m_missingSheet;  // of the last read
    std::string m_addedSheet;    // by the last WriteChangedRows, for the save after it
    std::filesystem::path m_keptCopy;  // by the last save that wrote a sheet anew
    std::string m_keptCopySheet;
    std::optional<FileStamp> m_known;  // the workbook as this program last wrote or read it
    bool m_changedBeforeSave = false;  // by another program, since: found as a save opened it
    bool m_readFoundChange = false;
    // The project's schedule records by key, filled for every project at once when first asked
    // (ProgressUpdates::IndexSchedule...): one pass over the document, not one per project.
    friend class ProgressUpdates;
    std::unordered_map<TextRef, TaskRecord*, TextRefHash> m_scheduleActivities;
    std::unordered_map<AssignmentKeyRef, AssignmentRecord*, detail::AssignmentKeyHash,
                       detail::AssignmentKeyEqual>
        m_scheduleAssignments;
};

/// Where a cell's value comes from while progress-update mode is on.
enum class ProgressSource : uint8_t { Schedule, Edited, Workbook };

/// What a table cell of an activity or assignment shows: an unsaved edit (possibly an empty
/// value, when the edit cleared the field), else a value from the update workbook, else the
/// schedule's own value (`value` null).
struct ProgressValue {
    const s_val* value = nullptr;
    ProgressSource source = ProgressSource::Schedule;
};

class ProgressUpdates final : public ProgressStore {
public:
    explicit ProgressUpdates(Document& owner);
    ~ProgressUpdates() override;
    ProgressUpdates(const ProgressUpdates&) = delete;
    ProgressUpdates& operator=(const ProgressUpdates&) = delete;

    /// The document's set, made (empty) on first use.
    static ProgressUpdates& Of(Document& document);
    /// The document's set, or null when none was made.
    static ProgressUpdates* Find(const Document& document);

    /// One project update per PROJECT record, in document order, each with a workbook named
    /// after its project (made unique within the document), and the editable columns of the
    /// optional "<name>_activity.plf" and "<name>_assignment.plf" beside the file. Called once,
    /// after an XER document loaded; replaces whatever was set up before.
    void Setup(Document& document, const std::filesystem::path& documentPath);
    const std::filesystem::path& GetDocumentPath() const noexcept { return m_documentPath; }
    /// "<folder of the file>/<file name without extension>": where the workbooks lie.
    std::filesystem::path GetUpdateFolder() const;
    Document& GetOwner() const noexcept { return m_owner; }

    const std::vector<std::unique_ptr<ProjectUpdate>>& Projects() const noexcept {
        return m_projects;
    }
    bool HasUnsavedEdits() const;
    bool HasWorkbookValues() const;
    /// The first project update of the project id, or null.
    ProjectUpdate* FindProject(const s_unsigned_long& projectId) const;
    /// The project update of the activity's project, then its record of the activity; null
    /// when either is missing.
    ActivityUpdate* FindActivityUpdate(const TaskRecord* activity) const;
    /// The same for an assignment, keyed by its activity, resource and role.
    AssignmentUpdate* FindAssignmentUpdate(const AssignmentRecord* assignment) const;

    /// Whether a cell of the activity takes an edit: the field must be a progress field (status,
    /// percent complete, actual dates, user fields, activity codes), listed by the layout file
    /// when there is one, and of a kind the update workbook carries back. The same rule gives
    /// the workbook's columns.
    bool IsActivityFieldEditable(const TaskRecord* activity, uint32_t fieldId) const;
    bool IsAssignmentFieldEditable(const AssignmentRecord* assignment, uint32_t fieldId) const;
    /// The rules above without the record (ProjectUpdate asks these).
    bool IsActivityFieldEditable(uint32_t fieldId) const;
    bool IsAssignmentFieldEditable(uint32_t fieldId) const;
    /// The fields the layout file allows (or every progress field without one), whatever their
    /// kind.
    bool IsActivityColumnOffered(uint32_t fieldId) const;
    bool IsAssignmentColumnOffered(uint32_t fieldId) const;

    /// Why an edit of the field would be refused: a value the workbook's import would refuse
    /// (a percentage outside 0 to 100, an impossible date, a status that names none …) is never
    /// stored, so that every saved value reads back. None when it is taken.
    std::optional<Refusal> RefusalOfActivityValue(uint32_t fieldId, const s_val& value) const;
    std::optional<Refusal> RefusalOfAssignmentValue(uint32_t fieldId, const s_val& value) const;

    /// Stores a clone of the value as the activity's edit of the field, making its record when
    /// missing; null, with nothing stored, for a null activity, one whose project has no project
    /// update, or a value the rule above refuses. Editability is the caller's test.
    ActivityUpdate* SetActivityValue(TaskRecord* activity, uint32_t fieldId, const s_val& value);
    AssignmentUpdate* SetAssignmentValue(AssignmentRecord* assignment, uint32_t fieldId,
                                         const s_val& value);

    /// What a cell shows (see ProgressValue): the schedule's own value while the mode is off or
    /// updates are hidden.
    ProgressValue FindActivityValue(const TaskRecord& activity, uint32_t fieldId) const;
    ProgressValue FindAssignmentValue(const AssignmentRecord& assignment, uint32_t fieldId) const;

    bool IsModeOn() const noexcept { return m_modeOn; }
    void SetModeOn(bool on) noexcept { m_modeOn = on; }
    bool HidesUpdates() const noexcept { return m_hideUpdates; }
    void SetHidesUpdates(bool on) noexcept { m_hideUpdates = on; }

    /// Whether the layout file of the table was opened, and the fields it listed.
    bool ActivityColumnsLoaded() const noexcept { return m_activityColumnsLoaded; }
    bool AssignmentColumnsLoaded() const noexcept { return m_assignmentColumnsLoaded; }
    const std::vector<uint32_t>& EditableActivityColumns() const noexcept {
        return m_activityColumns;
    }
    const std::vector<uint32_t>& EditableAssignmentColumns() const noexcept {
        return m_assignmentColumns;
    }

    /// How busy workbooks are waited for; tests give it a sleep that does not sleep.
    const RetryPolicy& GetRetryPolicy() const noexcept { return m_retry; }
    void SetRetryPolicy(RetryPolicy policy) { m_retry = std::move(policy); }

private:
    friend class ProjectUpdate;
    void IndexScheduleActivities();
    void IndexScheduleAssignments();
    void LoadEditableColumns(FieldTable table);
    void CollectEditableFields();
    ProjectUpdate* ProjectOf(const TaskRecord* activity) const;

    Document& m_owner;
    std::filesystem::path m_documentPath;
    std::vector<std::unique_ptr<ProjectUpdate>> m_projects;
    std::unordered_map<uint32_t, ProjectUpdate*> m_projectById;  // first of each id
    bool m_modeOn = false;
    bool m_hideUpdates = false;
    bool m_activitiesIndexed = false;
    bool m_assignmentsIndexed = false;
    bool m_activityColumnsLoaded = false;
    bool m_assignmentColumnsLoaded = false;
    std::vector<uint32_t> m_activityColumns;
    std::vector<uint32_t> m_assignmentColumns;
    // The editable fields of each table, worked out once at Setup from the catalogue.
    std::unordered_set<uint32_t> m_editableActivity;
    std::unordered_set<uint32_t> m_editableAssignment;
    RetryPolicy m_retry;
};

/// The key texts of a schedule assignment: its activity's id, its resource's id and its role's
/// text (fields 642, 645 and 648), each empty when the link is missing.
AssignmentKeyRef AssignmentKeyOf(const AssignmentRecord& assignment);

}  // namespace kestrel::document
