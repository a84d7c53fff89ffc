/*
 * Holds progress values beside the schedule: what the user edits and what a workbook supplied,
 * kept apart in two value maps on each activity or assignment record. ProgressUpdates::Setup must
 * run first; it makes one ProjectUpdate per project, reads the layout files and works out the
 * editable fields. An edit then goes from a schedule record to its project, to the update record
 * found by its id or key, and into that record's map, while a lookup takes the same path and
 * prefers the edit. Saving runs per project: the workbook is checked, opened, given the changed
 * rows and saved, with the whole attempt repeatable while the file is busy. Schedule lookups share
 * indexes built once, on first need.
 */
#include "update/progress_updates.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "catalogue/field_ids.h"
#include "catalogue/field_kinds.h"
#include "model/document.h"
#include "update/update_workbook.h"
#include "update/workbook/workbook_file.h"
#include "values/data_parser.h"

namespace kestrel::document {

namespace fs = std::filesystem;

namespace {

// Layout files are a few kilobytes; anything far larger is not one.
constexpr size_t kMaxLayoutFileBytes = size_t(16) << 20;

// The widest set of activity fields that may be edited. A layout file can narrow it but never add
// to it, since IsActivityColumnOffered asks this first.
bool IsActivityCandidate(uint32_t id) {
    return id == kActivityStatusField || id == kActivityPercentCompleteField ||
           id == kActivityActualStartField || id == kActivityActualFinishField ||
           document::IsUserField(id) || document::ActivityCodeTypeOf(id) != 0;
}

// As for activities, but code types have no part here: an assignment offers its own three progress
// fields and user fields.
bool IsAssignmentCandidate(uint32_t id) {
    return id == kAssignmentUnitsPercentCompleteField || id == kAssignmentActualStartField ||
           id == kAssignmentActualFinishField || document::IsUserField(id);
}

/// Whether an edit of the field comes back from the workbook: the workbook must have a value
/// column the import maps to this very field, and the field's kind must be one that is written
/// as text and read back.
bool CarriedByWorkbook(const FieldCatalog& catalog, FieldTable table, const FieldDef& entry) {
    // All tests must hold: a value column, a kind that survives the trip as text, and a name that
    // leads back to this entry. An edit of a field failing one of them could be stored but would
    // not return from the workbook.
    const uint32_t id = entry.FieldId();
    if (!update_sheet::IsValueField(id)) return false;
    const uint32_t kind = entry.ValueKind();
    // The status kind passes for the activity status field alone; another field of that kind is
    // turned down by the list below.
    const bool status =
        table == FieldTable::Activity && id == kActivityStatusField && kind == kActivityStatusKind;
    if (!status && kind != kIntegerKind && kind != kDecimalKind && kind != kTextKind &&
        kind != kDateKind && kind != kPercentKind)
        return false;
    // The import finds a column's field by its name: the first entry of that name must be this.
    return !entry.XerNameView().empty() &&
           catalog.FindByXerName(table, entry.XerNameView()) == &entry;
}

/// Reads a whole file; false when it cannot be opened. Something that opens but is no regular
/// file (a folder, a pipe that would block) reads as empty.
bool ReadLayoutBytes(const fs::path& file, std::string& out) {
    // O_NONBLOCK keeps the open from waiting on a pipe that has no writer. The type is then asked
    // of the open descriptor, not of the path, so the file tested is the file read.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // The size is tested before each read, so the result can pass the limit by less than one
        // buffer. An interrupted read is tried again; the end of the file or another error ends
        // the loop with the bytes gathered so far.
        char buffer[65536];
        ssize_t n = 0;
        while (out.size() < kMaxLayoutFileBytes &&
               ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)))
            if (n > 0) out.append(buffer, size_t(n));
    }
    ::close(fd);
    return true;
}

// Used for record keys and names, which must match the schedule's texts character for character.
s_string TextValue(const std::wstring& text) {
    s_string value;
    value.set_text(text);  // held as shown: no undoubling of quotes
    return value;
}

/// The assignment's cost account as the workbook names it; empty when it has none. A file
/// that leaves the account empty gives the id 0, which names no account.
std::wstring CostAccountText(AssignmentRecord& assignment) {
    const s_val& account = *assignment.GetValue(kAssignmentCostAccountField);
    return account.is_null() || assignment.acct_id.value() == 0 ? std::wstring()
                                                                : account.to_string();
}

// The null flag goes along with the number, so that a missing status stays distinct from a real
// one.
s_activity_status StatusOf(const s_val& value) {
    return s_activity_status(value.as_long(), value.is_null());
}

}  // namespace

// FieldValueMap ---------------------------------------------------------------------------------

namespace {
// The first entry whose id is not below `id`, for const and mutable entries alike; the entries
// must be sorted by id. With ids 3, 7 and 9, searching 7 gives its entry, 8 gives the entry of 9,
// which is also where 8 would be inserted, and 10 gives the end.
template <class Entries>
auto LowerBound(Entries& entries, uint32_t id) {
    return std::lower_bound(entries.begin(), entries.end(), id,
                            [](const FieldValueMap::Entry& e, uint32_t k) { return e.first < k; });
}
}  // namespace

// Null means that the field has no value here; an entry with an empty pointer counts as that too.
// A stored value that is itself null is still returned, so a caller can tell a field set to null
// from one never set.
const s_val* FieldValueMap::Find(uint32_t fieldId) const {
    const auto it = LowerBound(m_entries, fieldId);
    if (it == m_entries.end() || it->first != fieldId || !it->second) return nullptr;
    return it->second.get();
}

// For callers that need no such distinction: a missing field and one holding a null value look the
// same here.
const s_val& FieldValueMap::Get(uint32_t fieldId) const {
    const s_val* value = Find(fieldId);
    return value ? *value : s_val::null_value();
}

// Gives the field's slot and whether it is new; a new slot holds an empty pointer until the caller
// fills it. The pointer leads into m_entries, so use it before entries are added or erased.
std::pair<ValuePtr*, bool> FieldValueMap::FindOrInsert(uint32_t fieldId) {
    auto it = LowerBound(m_entries, fieldId);
    if (it != m_entries.end() && it->first == fieldId) return {&it->second, false};
    // Inserting at the lower bound keeps the ids sorted, which every search in this class relies
    // on.
    it = m_entries.insert(it, Entry(fieldId, ValuePtr()));
    return {&it->second, true};
}

// Stores a clone, so the caller's value need not outlive the call. The clone is made before the
// slot is touched, as the right side of an assignment is evaluated first, so a value already held
// by this map may be passed.
void FieldValueMap::Set(uint32_t fieldId, const s_val& value) {
    *FindOrInsert(fieldId).first = CloneValue(value);
}

// Takes over the value. An empty pointer leaves an entry that Find reports as missing; use Erase
// to remove the field itself.
void FieldValueMap::Set(uint32_t fieldId, ValuePtr value) {
    *FindOrInsert(fieldId).first = std::move(value);
}

// True when an entry was removed, even one with an empty pointer, which Find would not have
// reported.
bool FieldValueMap::Erase(uint32_t fieldId) {
    const auto it = LowerBound(m_entries, fieldId);
    if (it == m_entries.end() || it->first != fieldId) return false;
    m_entries.erase(it);
    return true;
}

// Records ---------------------------------------------------------------------------------------

ActivityUpdate::ActivityUpdate(s_string activityId, s_activity_status status, s_string wbsId)
    : m_activityId(std::move(activityId)), m_status(status), m_wbsId(std::move(wbsId)) {}

std::unique_ptr<ActivityUpdate> ActivityUpdate::Create(s_string activityId,
                                                       s_activity_status status, s_string wbsId) {
    return std::make_unique<ActivityUpdate>(std::move(activityId), status, std::move(wbsId));
}

AssignmentUpdate::AssignmentUpdate(s_string activityId, s_string resourceId, s_string roleId,
                                   s_string costAccountId, s_activity_status status)
    : m_activityId(std::move(activityId)),
      m_resourceId(std::move(resourceId)),
      m_roleId(std::move(roleId)),
      m_costAccountId(std::move(costAccountId)),
      m_status(status) {}

std::unique_ptr<AssignmentUpdate> AssignmentUpdate::Create(s_string activityId, s_string resourceId,
                                                           s_string roleId, s_string costAccountId,
                                                           s_activity_status status) {
    return std::make_unique<AssignmentUpdate>(std::move(activityId), std::move(resourceId),
                                              std::move(roleId), std::move(costAccountId), status);
}

// Starts from the activity's hash and folds in the resource, then the role. The shifts of the
// running hash make the order count, so that a text standing as the resource and the same text
// standing as the role do not simply cancel or swap.
size_t detail::AssignmentKeyHash::operator()(const AssignmentKeyRef& key) const noexcept {
    const TextRefHash hash;
    size_t h = hash(key.activity);
    for (const TextRef part : {key.resource, key.role})
        h ^= hash(part) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

// The key is made of views into the activity, resource and role records, so it must not outlive
// them or a change of their texts. A missing part stays empty: an assignment with a role and no
// resource has an empty middle part. The cost account is not in the key, so assignments differing
// only in it share one.
AssignmentKeyRef AssignmentKeyOf(const AssignmentRecord& assignment) {
    AssignmentKeyRef key;
    if (assignment.activity) key.activity = assignment.activity->task_code.view();
    if (assignment.resource) key.resource = assignment.resource->rsrc_short_name.view();
    if (assignment.role) key.role = assignment.role->role_name.view();
    return key;
}

// ProjectUpdate ---------------------------------------------------------------------------------

ProjectUpdate::ProjectUpdate(const s_unsigned_long& projectId, Document& document,
                             ProgressUpdates& owner, fs::path workbookPath)
    : m_projectId(projectId),
      m_document(document),
      m_owner(owner),
      m_workbookPath(std::move(workbookPath)) {}

ProjectUpdate::~ProjectUpdate() = default;

// Read from the document at each call; empty when the document no longer has a project with this
// id.
std::wstring ProjectUpdate::GetProjectName() const {
    ProjectRecord* project = m_document.FindProject(m_projectId);
    return project ? project->GetValue(kProjectNameField)->to_string() : std::wstring();
}

// Passed on to the owner because the layout files belong to the document: the answer is the same
// for all its projects.
bool ProjectUpdate::IsActivityFieldEditable(uint32_t fieldId) const {
    return m_owner.IsActivityFieldEditable(fieldId);
}

bool ProjectUpdate::IsAssignmentFieldEditable(uint32_t fieldId) const {
    return m_owner.IsAssignmentFieldEditable(fieldId);
}

// The index holds positions in m_activities, not pointers, so whatever removes or reorders records
// must call Reindex before the next lookup.
ActivityUpdate* ProjectUpdate::FindActivity(TextRef activityId) const {
    const auto it = m_activityIndex.find(activityId);
    return it == m_activityIndex.end() ? nullptr : m_activities[it->second].get();
}

AssignmentUpdate* ProjectUpdate::FindAssignment(const AssignmentKeyRef& key) const {
    const auto it = m_assignmentIndex.find(key);
    return it == m_assignmentIndex.end() ? nullptr : m_assignments[it->second].get();
}

// The record is owned through a pointer of its own, so the returned reference outlasts later
// additions and ends when the record is dropped. Nothing here looks for an earlier record of the
// same id: callers search with FindActivity first.
ActivityUpdate& ProjectUpdate::AddActivity(std::unique_ptr<ActivityUpdate> record) {
    m_activities.push_back(std::move(record));
    ActivityUpdate& added = *m_activities.back();
    // Must follow the push_back: for the third record the size is 3 and its position 2.
    m_activityIndex.emplace(added.GetActivityId().text(), m_activities.size() - 1);
    return added;
}

// Works as AddActivity does, with the activity, resource and role texts together as the key. They
// must be the texts AssignmentKeyOf gives for the schedule's assignment, or lookups miss the
// record.
AssignmentUpdate& ProjectUpdate::AddAssignment(std::unique_ptr<AssignmentUpdate> record) {
    m_assignments.push_back(std::move(record));
    AssignmentUpdate& added = *m_assignments.back();
    m_assignmentIndex.emplace(
        detail::AssignmentKey{added.GetActivityId().text(), added.GetResourceId().text(),
                              added.GetRoleId().text()},
        m_assignments.size() - 1);
    return added;
}

// The lambda only picks the map to look at; AnyRecord applies it to activity and assignment
// records alike.
bool ProjectUpdate::HasEdits() const {
    return AnyRecord([](const auto& record) -> const FieldValueMap& { return record.edited; });
}

bool ProjectUpdate::HasWorkbookValues() const {
    return AnyRecord([](const auto& record) -> const FieldValueMap& { return record.workbook; });
}

// The indexes go together with the records, since a position left behind would point past the end
// of an empty list.
void ProjectUpdate::ClearRecords() {
    m_activities.clear();
    m_assignments.clear();
    m_activityIndex.clear();
    m_assignmentIndex.clear();
}

// Drops what was imported and keeps the edits. A record without edits then has nothing left to
// hold and goes too, so references to such records end here.
void ProjectUpdate::ClearWorkbookValues() {
    auto forget = [](auto& records) {
        for (auto& r : records) r->workbook.Clear();
        std::erase_if(records, [](const auto& r) { return r->edited.Empty(); });
    };
    forget(m_activities);
    forget(m_assignments);
    // The erasure closes gaps: with A, B and C and only B dropped, C moves from position 2 to 1
    // while the index still says 2.
    Reindex();
}

// The lists are moved out first, as ClearRecords would otherwise destroy the records. Adding them
// back in their old order gives each its new position.
void ProjectUpdate::Reindex() {
    auto activities = std::move(m_activities);
    auto assignments = std::move(m_assignments);
    ClearRecords();
    for (auto& a : activities) AddActivity(std::move(a));
    for (auto& a : assignments) AddAssignment(std::move(a));
}

// Sets both the message and the reason shown for it, and returns false so that a caller can return
// the call itself. Without a reason one is made from the message, which is why the message is
// moved away only afterwards.
bool ProjectUpdate::Fail(std::string why, Reason reason) {
    m_reason = reason ? std::move(reason) : DetailReason(why);
    m_error = std::move(why);
    return false;
}

// Identifies a file's state without reading it. Another file put in its place usually shows in the
// device or inode, a rewrite in its size or its time, taken to the nanosecond. None when the path
// is empty or the file cannot be examined.
std::optional<ProjectUpdate::FileStamp> ProjectUpdate::StampOf(const fs::path& file) {
    struct stat st {};
    if (file.empty() || ::stat(file.c_str(), &st) != 0) return std::nullopt;
    return FileStamp{uint64_t(st.st_dev), uint64_t(st.st_ino), int64_t(st.st_size),
                     int64_t(st.st_mtim.tv_sec), int64_t(st.st_mtim.tv_nsec)};
}

// Remembers the workbook as it stands now; OpenForSave compares against this to learn whether it
// has changed since.
void ProjectUpdate::NoteWorkbookState() { m_known = StampOf(m_workbookPath); }

// The owner fills the index of all projects in one pass on the first call; later calls only
// search.
TaskRecord* ProjectUpdate::FindScheduleActivity(TextRef activityId) {
    m_owner.IndexScheduleActivities();
    const auto it = m_scheduleActivities.find(activityId);
    return it == m_scheduleActivities.end() ? nullptr : it->second;
}

bool ProjectUpdate::HasScheduleAssignment(const AssignmentKeyRef& key) {
    return FindScheduleAssignment(key) != nullptr;
}

// Null also for an assignment whose activity has no project, because the index leaves those out.
AssignmentRecord* ProjectUpdate::FindScheduleAssignment(const AssignmentKeyRef& key) {
    m_owner.IndexScheduleAssignments();
    const auto it = m_scheduleAssignments.find(key);
    return it == m_scheduleAssignments.end() ? nullptr : it->second;
}

bool ProjectUpdate::OpenWorkbook(XlsKit::WorkbookFile& book) {
    if (OpenWorkbookWithRetries(book, m_workbookPath, m_owner.GetRetryPolicy())) return true;
    return FailOpen(book);
}

// Looks for the most telling reason: for a busy file, who holds it, or an unnamed holder when none
// is found; else why it cannot be read. If neither applies the reason stays empty and Fail makes
// one from the message.
bool ProjectUpdate::FailOpen(const XlsKit::WorkbookFile& book) {
    Reason reason;
    if (book.LastStorageFailure() == XlsKit::CompoundFile::Failure::Busy)
        reason = HolderReason(platform::FindOtherHolder(m_workbookPath).value_or(platform::FileHolder{}));
    else if (const std::optional<Unreadable> why = UnreadableOf(book, m_workbookPath))
        reason = UnreadableReason(*why);
    return Fail("the workbook cannot be opened: " + book.LastError(), std::move(reason));
}

// The result is kept outside the lambda because TryOutcome only steers the retries. It starts as
// Failed, so anything but a completed save returns false.
bool ProjectUpdate::SaveEdits() {
    XlsKit::WorkbookFile book;
    SaveTry result = SaveTry::Failed;
    RunWithRetries(m_owner.GetRetryPolicy(), [&] {
        result = TrySaveEdits(book);
        return result == SaveTry::Done   ? TryOutcome::Done
               : result == SaveTry::Busy ? TryOutcome::Busy
                                         : TryOutcome::Failed;
    });
    return result == SaveTry::Done;
}

// Busy can come only from opening, before any row is written. A failure in writing or saving
// counts as Failed, so it is not reported as a reason to wait. The book is saved only when
// WriteChangedRows succeeded.
ProjectUpdate::SaveTry ProjectUpdate::TrySaveEdits(XlsKit::WorkbookFile& book) {
    const SaveTry opened = OpenForSave(book);
    if (opened != SaveTry::Done) return opened;
    return WriteChangedRows(book) && SaveOpenedWorkbook(book) ? SaveTry::Done : SaveTry::Failed;
}

// Clears what the last attempt reported first, so after several tries the error and the lists
// describe the final one. The cheap checks come before the workbook is opened.
ProjectUpdate::SaveTry ProjectUpdate::OpenForSave(XlsKit::WorkbookFile& book) {
    m_error.clear();
    m_reason = {};
    m_unkept.clear();
    m_rowless.clear();
    if (m_workbookPath.empty()) {
        Fail("the project has no workbook");
        return SaveTry::Failed;
    }
    if (!m_document.fields) {
        Fail("the document has no field catalogue");
        return SaveTry::Failed;
    }
    // Asked before opening, since a workbook that can be read may still refuse the write at the
    // end. Busy is passed on apart from Failed so that SaveEdits can wait for another program to
    // let go.
    Reason why;
    const TryOutcome writable = TryFileWritable(m_workbookPath, &why);
    if (writable != TryOutcome::Done) {
        Fail("the workbook is missing, cannot be written or is another program's",
             std::move(why));
        return writable == TryOutcome::Busy ? SaveTry::Busy : SaveTry::Failed;
    }
    // A single try, unlike OpenWorkbook: the waiting is done around the whole attempt, and retries
    // here would multiply it.
    const TryOutcome opened = TryOpenWorkbook(book, m_workbookPath);
    if (opened != TryOutcome::Done) {
        FailOpen(book);
        return opened == TryOutcome::Busy ? SaveTry::Busy : SaveTry::Failed;
    }
    // Taken before the save, which changes the stamp itself. It is only noted and stops nothing
    // here. A workbook whose state was never noted counts as changed, because an existing file's
    // stamp differs from none.
    m_changedBeforeSave = StampOf(m_workbookPath) != m_known;
    return CheckWritable(book) ? SaveTry::Done : SaveTry::Failed;
}

// ProgressUpdates -------------------------------------------------------------------------------

namespace {

/// The project updates of each project id (a file may repeat an id).
std::unordered_map<uint32_t, std::vector<ProjectUpdate*>> UpdatesById(
    const std::vector<std::unique_ptr<ProjectUpdate>>& projects) {
    // Ids 12, 12 and 40 give two updates under 12 and one under 40, so both projects with the
    // repeated id receive the same activities.
    std::unordered_map<uint32_t, std::vector<ProjectUpdate*>> byId;
    for (const auto& project : projects) byId[project->GetProjectId().value()].push_back(project.get());
    return byId;
}

}  // namespace

// One pass over the document's activities serves all projects. The index holds plain pointers to
// the schedule's records and is not rebuilt while the flag is up; Setup lowers it.
void ProgressUpdates::IndexScheduleActivities() {
    if (m_activitiesIndexed) return;
    m_activitiesIndexed = true;
    const auto byId = UpdatesById(m_projects);
    for (auto& task : m_owner.activities) {
        // An activity without a project belongs to no workbook, and one whose project has no
        // update here is passed over in the same way.
        if (!task->project) continue;
        const auto it = byId.find(task->project->proj_id.value());
        if (it == byId.end()) continue;
        for (ProjectUpdate* project : it->second)
            project->m_scheduleActivities.emplace(task->task_code.view(), task.get());
    }
}

// Same scheme as for activities, with its own flag, so that looking up activities alone does not
// pay for it. Where assignments share a key, try_emplace keeps the first in the document's order.
void ProgressUpdates::IndexScheduleAssignments() {
    if (m_assignmentsIndexed) return;
    m_assignmentsIndexed = true;
    const auto byId = UpdatesById(m_projects);
    for (auto& a : m_owner.assignments) {
        if (!a->activity || !a->activity->project) continue;
        const auto it = byId.find(a->activity->project->proj_id.value());
        if (it == byId.end()) continue;
        for (ProjectUpdate* project : it->second)
            project->m_scheduleAssignments.try_emplace(AssignmentKeyOf(*a), a.get());
    }
}

ProgressUpdates::ProgressUpdates(Document& owner) : m_owner(owner) {}

ProgressUpdates::~ProgressUpdates() = default;

// Makes the store on first use. A new store has no projects until Setup runs, and until then
// lookups find nothing and edits are not stored.
ProgressUpdates& ProgressUpdates::Of(Document& document) {
    if (!document.progress_updates)
        document.progress_updates = std::make_unique<ProgressUpdates>(document);
    return static_cast<ProgressUpdates&>(*document.progress_updates);
}

// Null when the document has no store yet; unlike Of it never makes one, so it suits code that
// only asks.
ProgressUpdates* ProgressUpdates::Find(const Document& document) {
    // Only this class derives from the document's progress store.
    return static_cast<ProgressUpdates*>(document.progress_updates.get());
}

// Starts afresh: all records go, unsaved edits included, and pointers to projects or records from
// before are dead. The index flags are lowered because the schedule indexes went with the old
// projects.
void ProgressUpdates::Setup(Document& document, const fs::path& documentPath) {
    m_projects.clear();
    m_projectById.clear();
    m_activitiesIndexed = m_assignmentsIndexed = false;
    m_documentPath = documentPath;
    // All names are gathered before any path is built, as a name can be made unique only against
    // the others. Names, files and projects share one order, so files[i] belongs to projects[i].
    std::vector<std::pair<std::wstring, uint32_t>> names;
    for (auto& project : document.projects)
        names.emplace_back(project->GetValue(kProjectNameField)->to_string(),
                           project->proj_id.value());
    const std::vector<std::wstring> files = UniqueWorkbookNames(names);
    const fs::path folder = GetUpdateFolder();
    for (size_t i = 0; i < document.projects.size(); ++i) {
        m_projects.push_back(std::make_unique<ProjectUpdate>(document.projects[i]->proj_id,
                                                             document, *this, folder / files[i]));
        m_projectById.emplace(document.projects[i]->proj_id.value(), m_projects.back().get());
    }
    // Both layouts must be read before CollectEditableFields, which filters the catalogue by them.
    LoadEditableColumns(FieldTable::Activity);
    LoadEditableColumns(FieldTable::Assignment);
    CollectEditableFields();
}

// The document's path without its last extension: "/work/Plant.xer" gives the folder
// "/work/Plant", and "Plant.v2.xer" gives "Plant.v2".
fs::path ProgressUpdates::GetUpdateFolder() const {
    return m_documentPath.parent_path() / m_documentPath.stem();
}

// The loaded flag separates two kinds of empty list. No document path, catalogue or readable file
// leaves it false, and every candidate is offered; a file that opens but names no usable column
// leaves it true, and none is.
void ProgressUpdates::LoadEditableColumns(FieldTable table) {
    const bool activity = table == FieldTable::Activity;
    bool& loaded = activity ? m_activityColumnsLoaded : m_assignmentColumnsLoaded;
    std::vector<uint32_t>& columns = activity ? m_activityColumns : m_assignmentColumns;
    loaded = false;
    columns.clear();
    if (m_documentPath.empty() || !m_owner.fields) return;
    const fs::path file =
        m_documentPath.parent_path() /
        (m_documentPath.stem().native() + (activity ? "_activity.plf" : "_assignment.plf"));
    std::string bytes;
    if (!ReadLayoutBytes(file, bytes)) return;  // no file: every progress field is editable
    // Set before parsing, so that a file of the wrong kind or without columns restricts editing to
    // nothing rather than lifting the restriction.
    loaded = true;
    // Each byte becomes one character of the same number, so no byte can fail to decode. Going
    // through unsigned char matters above 127: byte 0xE9 becomes 233, where a signed char would
    // give a negative number.
    std::wstring text(bytes.size(), L'\0');
    std::transform(bytes.begin(), bytes.end(), text.begin(),
                   [](char c) { return wchar_t(static_cast<unsigned char>(c)); });
    data_parser parser(std::move(text));
    data_node root(&parser);
    root.parse();
    // A layout made for the other table is not used, even under the expected file name.
    const data_props* type = root.find_prop(L"view_type");
    if (!type || type->get_value() != (activity ? L"VP_ACT" : L"VP_ASSGN")) return;
    // The two layouts differ in shape: activity columns sit inside "TaskView", assignment columns
    // directly under the root.
    const data_node* holder = activity ? root.find_child(L"TaskView") : &root;
    const data_node* list = holder ? holder->find_child(L"Columns") : nullptr;
    if (!list) return;
    const auto fields = m_owner.fields->Fields(table);
    // A column that matches no catalogue field, or one that is not available, is skipped and the
    // rest still count.
    for (const auto& child : list->Children()) {
        const std::wstring key = child->get_name();
        const auto entry = std::find_if(fields.begin(), fields.end(),
                                        [&](const FieldDef& f) { return MatchFieldKey(f, key); });
        if (entry != fields.end() && entry->IsAvailable()) columns.push_back(entry->FieldId());
    }
}

// Without a layout each candidate is offered; with one, only candidates it lists. A listed column
// that is no progress field stays closed.
bool ProgressUpdates::IsActivityColumnOffered(uint32_t fieldId) const {
    if (!IsActivityCandidate(fieldId)) return false;
    return !m_activityColumnsLoaded || std::find(m_activityColumns.begin(), m_activityColumns.end(),
                                                 fieldId) != m_activityColumns.end();
}

bool ProgressUpdates::IsAssignmentColumnOffered(uint32_t fieldId) const {
    if (!IsAssignmentCandidate(fieldId)) return false;
    return !m_assignmentColumnsLoaded ||
           std::find(m_assignmentColumns.begin(), m_assignmentColumns.end(), fieldId) !=
               m_assignmentColumns.end();
}

// Worked out once per Setup so that asking about a cell is a plain set lookup. A field needs both
// an offered column and a way through the workbook; without a catalogue nothing is editable.
void ProgressUpdates::CollectEditableFields() {
    m_editableActivity.clear();
    m_editableAssignment.clear();
    if (!m_owner.fields) return;
    const FieldCatalog& catalog = *m_owner.fields;
    for (const FieldDef& f : catalog.Fields(FieldTable::Activity))
        if (IsActivityColumnOffered(f.FieldId()) &&
            CarriedByWorkbook(catalog, FieldTable::Activity, f))
            m_editableActivity.insert(f.FieldId());
    for (const FieldDef& f : catalog.Fields(FieldTable::Assignment))
        if (IsAssignmentColumnOffered(f.FieldId()) &&
            CarriedByWorkbook(catalog, FieldTable::Assignment, f))
            m_editableAssignment.insert(f.FieldId());
}

bool ProgressUpdates::IsActivityFieldEditable(uint32_t fieldId) const {
    return m_editableActivity.count(fieldId) != 0;
}

bool ProgressUpdates::IsAssignmentFieldEditable(uint32_t fieldId) const {
    return m_editableAssignment.count(fieldId) != 0;
}

bool ProgressUpdates::HasUnsavedEdits() const {
    return std::any_of(m_projects.begin(), m_projects.end(),
                       [](const auto& p) { return p->HasEdits(); });
}

bool ProgressUpdates::HasWorkbookValues() const {
    return std::any_of(m_projects.begin(), m_projects.end(),
                       [](const auto& p) { return p->HasWorkbookValues(); });
}

ProjectUpdate* ProgressUpdates::FindProject(const s_unsigned_long& projectId) const {
    const auto it = m_projectById.find(projectId.value());
    return it == m_projectById.end() ? nullptr : it->second;
}

// The common way from a schedule record to its update. Null for a null activity, one without a
// project, or a project Setup did not see, and callers treat these alike.
ProjectUpdate* ProgressUpdates::ProjectOf(const TaskRecord* activity) const {
    return activity && activity->project ? FindProject(activity->project->proj_id) : nullptr;
}

// A project is found only for a non-null activity, so the activity may be used after that test.
ActivityUpdate* ProgressUpdates::FindActivityUpdate(const TaskRecord* activity) const {
    ProjectUpdate* project = ProjectOf(activity);
    return project ? project->FindActivity(activity->task_code.view()) : nullptr;
}

AssignmentUpdate* ProgressUpdates::FindAssignmentUpdate(const AssignmentRecord* assignment) const {
    ProjectUpdate* project = assignment ? ProjectOf(assignment->activity) : nullptr;
    return project ? project->FindAssignment(AssignmentKeyOf(*assignment)) : nullptr;
}

// The field's general answer is not enough: the activity must also belong to a project that has an
// update to store the edit in.
bool ProgressUpdates::IsActivityFieldEditable(const TaskRecord* activity, uint32_t fieldId) const {
    return ProjectOf(activity) && IsActivityFieldEditable(fieldId);
}

bool ProgressUpdates::IsAssignmentFieldEditable(const AssignmentRecord* assignment,
                                                uint32_t fieldId) const {
    return assignment && ProjectOf(assignment->activity) && IsAssignmentFieldEditable(fieldId);
}

namespace {
// None means no objection. A field the catalogue does not know has no kind to judge by and gives
// no refusal either.
std::optional<Refusal> RefusalOf(const Document& document, FieldTable table, uint32_t fieldId,
                                 const s_val& value) {
    const FieldDef* entry = !document.fields               ? nullptr
                            : table == FieldTable::Activity ? document.fields->FindActivityField(fieldId)
                                                            : document.fields->FindAssignmentField(fieldId);
    return entry ? update_sheet::RefusalOfValue(value, entry->ValueKind()) : std::nullopt;
}
}  // namespace

std::optional<Refusal> ProgressUpdates::RefusalOfActivityValue(uint32_t fieldId,
                                                               const s_val& value) const {
    return RefusalOf(m_owner, FieldTable::Activity, fieldId, value);
}

std::optional<Refusal> ProgressUpdates::RefusalOfAssignmentValue(uint32_t fieldId,
                                                                 const s_val& value) const {
    return RefusalOf(m_owner, FieldTable::Assignment, fieldId, value);
}

// The value is judged before a record is made, so a refused one leaves no empty record behind. A
// null activity ends at the missing project. Only the value is judged; whether the field is
// editable is answered by IsActivityFieldEditable.
ActivityUpdate* ProgressUpdates::SetActivityValue(TaskRecord* activity, uint32_t fieldId,
                                                  const s_val& value) {
    if (RefusalOfActivityValue(fieldId, value)) return nullptr;
    ActivityUpdate* record = FindActivityUpdate(activity);
    if (!record) {
        ProjectUpdate* project = ProjectOf(activity);
        if (!project) return nullptr;
        // The first edit makes the record, which takes the status and WBS from the schedule as
        // they are now; later edits reuse it and do not refresh them.
        record = &project->AddActivity(ActivityUpdate::Create(
            activity->task_code, StatusOf(*activity->GetValue(kActivityStatusField)),
            TextValue(activity->GetValue(kActivityWbsField)->to_string())));
    }
    // Replaces an earlier edit of the field and leaves the imported value untouched beneath it.
    record->edited.Set(fieldId, value);
    return record;
}

// The same steps as SetActivityValue, with the project reached through the assignment's activity.
AssignmentUpdate* ProgressUpdates::SetAssignmentValue(AssignmentRecord* assignment,
                                                      uint32_t fieldId, const s_val& value) {
    if (RefusalOfAssignmentValue(fieldId, value)) return nullptr;
    AssignmentUpdate* record = FindAssignmentUpdate(assignment);
    if (!record) {
        ProjectUpdate* project = assignment ? ProjectOf(assignment->activity) : nullptr;
        if (!project) return nullptr;
        // The key texts are those lookups use (fields 642, 645 and 648: the role as the
        // workbook's "role_id" column holds it), so that the record and its row share one key.
        const AssignmentKeyRef key = AssignmentKeyOf(*assignment);
        record = &project->AddAssignment(AssignmentUpdate::Create(
            TextValue(key.activity.str()), TextValue(key.resource.str()), TextValue(key.role.str()),
            TextValue(CostAccountText(*assignment)),
            StatusOf(*assignment->GetValue(kAssignmentActivityStatusField))));
    }
    record->edited.Set(fieldId, value);
    return record;
}

namespace {
// With 35 from the workbook and an edit of 50, this gives 50 marked Edited; without the edit, 35
// marked Workbook; without either, an empty result. An edit stored as a null value still wins, so
// clearing a cell hides the imported value instead of bringing it back.
template <class Record>
ProgressValue Shown(const Record* record, uint32_t fieldId) {
    if (!record) return {};
    if (const s_val* edited = record->edited.Find(fieldId)) return {edited, ProgressSource::Edited};
    if (const s_val* imported = record->workbook.Find(fieldId))
        return {imported, ProgressSource::Workbook};
    return {};
}
}  // namespace

ProgressValue ProgressUpdates::FindActivityValue(const TaskRecord& activity,
                                                 uint32_t fieldId) const {
    // With the mode off or the updates hidden nothing is reported, though the records keep their
    // values and show again afterwards.
    if (!m_modeOn || m_hideUpdates) return {};
    return Shown(FindActivityUpdate(&activity), fieldId);
}

ProgressValue ProgressUpdates::FindAssignmentValue(const AssignmentRecord& assignment,
                                                   uint32_t fieldId) const {
    // The same gate as for activities, so that both tables switch together.
    if (!m_modeOn || m_hideUpdates) return {};
    return Shown(FindAssignmentUpdate(&assignment), fieldId);
}

}  // namespace kestrel::document
