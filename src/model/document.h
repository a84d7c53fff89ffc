#pragma once
// The loaded schedule: the export header, the field catalogue, one list of records per XER table,
// the id indexes that linking and the finders use, and the flag shared with the background worker.
// Subclasses load it (XER files, workbooks); this class reads no file.
//
//   auto doc = std::make_unique<Document_xer>();
//   if (!doc->LoadFromFile(path)) ...              // the previous document stays open
//   for (auto& task : doc->activities) task->GetValue(kActivityIdField);
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <tuple>
#include <vector>

#include "catalogue/field_catalog.h"
#include "model/assignment_record.h"
#include "model/calendar_record.h"
#include "model/column_store.h"
#include "model/id_index.h"
#include "model/link_list.h"
#include "model/precompute_worker.h"
#include "model/progress_store.h"
#include "model/project_record.h"
#include "model/record_arena.h"
#include "model/reference_records.h"
#include "model/resource_record.h"
#include "model/task_record.h"
#include "model/wbs_record.h"
#include "values/s_date.h"
#include "values/s_string.h"

namespace kestrel::document {

/// Records grouped by the id of their owner, each group in file order; built once, in two passes
/// and one allocation, because files carry hundreds of thousands of them.
template <class R>
class GroupedIndex {
public:
    template <class Key>
    void Build(const std::vector<RecordPtr<R>>& records, Key ownerId) {
        // Owners never outnumber the runs of one owner, and rows of one owner mostly come
        // together: the table is sized for the runs, often half the rows.
        ZeroedArray<uint32_t> owners(records.size());
        size_t runs = 0;
        for (size_t k = 0; k < records.size(); ++k) {
            owners[k] = uint32_t(ownerId(*records[k]));
            if (k == 0 || owners[k] != owners[k - 1]) ++runs;
        }
        m_groups.Reset(runs);
        bool added = false;
        for (const uint32_t owner : owners) ++m_groups.Insert(owner, added).second;
        uint32_t start = 0;
        m_groups.ForEach([&](std::pair<uint32_t, uint32_t>& group) {
            group.first = start;
            start += group.second;
            group.second = 0;
        });
        m_items.Reset(records.size());
        for (size_t k = 0; k < records.size(); ++k) {
            auto& group = m_groups.Insert(owners[k], added);
            m_items[group.first + group.second++] = records[k].get();
        }
    }
    /// The records of one owner in file order; empty when it has none.
    std::span<R* const> Find(uint32_t owner) const {
        const std::pair<uint32_t, uint32_t>* group = m_groups.Find(owner);
        if (!group) return {};
        return {m_items.data() + group->first, group->second};
    }

private:
    ZeroedArray<R*> m_items;
    FlatIdMap<std::pair<uint32_t, uint32_t>> m_groups;  // start, count
};

/// The records of one table, in file order; their storage belongs to the document's arena.
template <class R>
using Records = std::vector<RecordPtr<R>>;

/// How far a load has come: bytes of the file read, then bytes parsed, then steps of linking and
/// deriving.
struct LoadProgress {
    enum class Phase : uint8_t { Reading, Parsing, Linking };
    Phase phase = Phase::Reading;
    uint64_t done = 0;
    uint64_t total = 0;
};

/// Told how far a load has come, now and then, on the loading thread or one of the threads it
/// parses on, never two calls at once; false cancels the load. It must not throw.
using LoadProgressFn = std::function<bool(const LoadProgress&)>;

class Document {
public:
    Document();
    virtual ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    /// Loads the file once; false when it cannot be read as this kind of document. A failed
    /// document is half built: the caller discards it.
    virtual bool LoadFromFile(const std::filesystem::path& path) = 0;

    /// Why the last load failed; Cancelled when the progress callback asked it to stop.
    enum class LoadFailure : uint8_t { None, Unreadable, OutOfMemory, Cancelled };
    LoadFailure LastLoadFailure() const noexcept { return m_loadFailure; }
    /// Called by the loads that follow, which then stop when it answers false: every thread they
    /// started has ended by the time LoadFromFile returns, and the document is to be discarded.
    void SetLoadProgress(LoadProgressFn progress) { m_progress = std::move(progress); }
    /// With `defer`, loads leave the process-wide number formats alone (a load beside the open
    /// document, on a thread of its own); ApplyNumberFormats sets them once it is the open one.
    void SetDefersNumberFormats(bool defer) noexcept { m_defersNumberFormats = defer; }
    /// Makes the process-wide number formats those of the file's currency (the defaults when it
    /// gives none). Only for the open document, on the window's thread.
    void ApplyNumberFormats() const;
    /// The currency whose symbols the process's number formats take from this document (null:
    /// the defaults), with `sign` as their currency sign; set at once unless deferred.
    void TakeNumberFormats(const CurrencyRecord* currency, std::wstring sign);
    /// Connects the records that name one another by id.
    virtual void LinkRecords() = 0;
    virtual bool IsXer() const { return false; }
    virtual bool IsXls() const { return false; }
    virtual bool MissesScheduleFields() const { return false; }
    virtual bool HasStartFinishFields() const { return false; }
    virtual bool CanDrawScheduleBars() const { return false; }

    /// Builds the id indexes; the first record of an id in file order wins. A large file's
    /// are built on up to `threads` threads.
    void BuildIndexes(unsigned threads = 1);
    /// The part of BuildIndexes that linking looks records up in: activities, WBS nodes and
    /// activity codes by id.
    void BuildLinkIndexes();
    /// The rest, read only once loaded (code assignments and user field values by owner): it
    /// reads only the owner ids, so it may run beside linking.
    void BuildOwnerIndexes(unsigned threads = 1);

    // Finders: the first record in file order that matches, or null.
    ProjectRecord* FindProject(const s_unsigned_long& projId) const;
    ObsRecord* FindObs(const s_unsigned_long& obsId) const;
    TaskRecord* FindTaskByCode(const s_string& taskCode) const;
    TaskRecord* FindTask(const s_unsigned_long& taskId) const;
    WbsRecord* FindWbs(const s_unsigned_long& wbsId) const;
    ResourceRecord* FindResource(const s_unsigned_long& rsrcId) const;
    ResourceRecord* FindResourceByShortName(const s_string& shortName) const;
    CalendarRecord* FindCalendar(const s_unsigned_long& clndrId) const;
    CalendarRecord* FindCalendarByName(const s_string& name) const;
    CurrencyRecord* FindCurrency(const s_unsigned_long& currId) const;
    UdfTypeRecord* FindUdfType(const s_unsigned_long& udfTypeId) const;
    UdfValueRecord* FindUdfValue(const s_unsigned_long& fkId,
                                 const s_unsigned_long& udfTypeId) const;
    ActivityCodeRecord* FindActivityCode(const s_unsigned_long& typeId,
                                         const s_string& shortName) const;
    ActivityCodeRecord* FindActivityCodeById(const s_unsigned_long& codeId) const;
    ActivityCodeAssignmentRecord* FindActivityCodeAssignment(const s_unsigned_long& taskId,
                                                             const s_unsigned_long& typeId) const;
    ProjectCodeRecord* FindProjectCode(const s_unsigned_long& codeId) const;
    ProjectCodeRecord* FindProjectCodeByName(const s_unsigned_long& typeId,
                                             const s_string& shortName) const;
    ProjectCodeAssignmentRecord* FindProjectCodeAssignment(const s_unsigned_long& projId,
                                                           const s_unsigned_long& typeId) const;
    ResourceCodeRecord* FindResourceCode(const s_unsigned_long& codeId) const;
    ResourceCodeRecord* FindResourceCodeByName(const s_unsigned_long& typeId,
                                               const s_string& shortName) const;
    ResourceCodeAssignmentRecord* FindResourceCodeAssignment(const s_unsigned_long& rsrcId,
                                                             const s_unsigned_long& typeId) const;
    RoleRecord* FindRole(const s_unsigned_long& roleId) const;
    ShiftRecord* FindShift(const s_unsigned_long& shiftId) const;
    ShiftRecord* FindShiftByName(const s_string& name) const;
    MemoTypeRecord* FindMemoType(const s_unsigned_long& memoTypeId) const;
    ResourceCurveRecord* FindResourceCurve(const s_unsigned_long& curvId) const;
    /// The tables differ in the member a user-defined column of numbers or indicators shows.
    enum class UserFieldOwner { Activity, Wbs, Other };
    /// What a user-defined column (100001 to 499999) shows for the record of this id: the member
    /// that the field type's logical data type chooses. Null when the record has no value of it.
    s_val* UserFieldValue(const s_unsigned_long& ownerId, int fieldId, UserFieldOwner owner) const;
    /// The rates of a resource in file order.
    std::vector<ResourceRateRecord*> CollectResourceRates(const s_unsigned_long& rsrcId) const;

    /// A new empty record appended to a list.
    template <class R>
    R* Append(Records<R>& records) {
        records.push_back(arena.New<R>());
        return records.back().get();
    }

    // Adders: a new empty record appended to its list. A record that keeps its position in the
    // list or its document gets them set here.
    ActivityCodeTypeRecord* AddActivityCodeType();
    ActivityCodeAssignmentRecord* AddActivityCodeAssignment();
    ProjectRecord* AddProject();
    ObsRecord* AddObs();
    WbsRecord* AddWbs();
    TaskRecord* AddActivity();
    ResourceRecord* AddResource();
    RoleRecord* AddRole();
    AssignmentRecord* AddAssignment();
    ResourceCodeTypeRecord* AddResourceCodeType();
    ShiftRecord* AddShift();
    ShiftPeriodRecord* AddShiftPeriod();
    CurrencyRecord* AddCurrency();
    ProjectCodeTypeRecord* AddProjectCodeType();
    TaskNoteRecord* AddTaskNote();

    /// Earliest planned start, latest scheduled finish and earliest data date over the projects;
    /// a missing date when there is no project.
    s_date EarliestPlannedStart() const;
    s_date LatestScheduleFinish() const;
    s_date EarliestDataDate() const;

    // Export header.
    s_string version;
    s_date export_date;
    s_string export_user, export_user_name, currency_name;
    // Currency format of the file; the display forms show byte 0x80 as the euro sign.
    s_string curr_symbol, decimal_symbol, digit_group_symbol;
    s_string display_curr_symbol, display_decimal_symbol, display_digit_group_symbol;

    std::unique_ptr<FieldCatalog> fields;

    /// Holds every record; declared before the lists so that it outlives them.
    RecordArena arena;
    /// Makes the records' link lists at linking, in the arena.
    LinkStore links{arena};

    // Every list is also named in kDocumentLists below: a large document hands its records over
    // through it when it closes, and a list left out would outlive its records' storage.
    Records<ActivityCodeRecord> activity_codes;
    Records<ActivityCodeTypeRecord> activity_code_types;
    Records<ActivityCodeAssignmentRecord> activity_code_assignments;
    Records<ActivityStepRecord> activity_steps;
    Records<ObsRecord> obs;
    Records<WbsRecord> wbs;
    Records<TaskRecord> activities;
    Records<ProjectRecord> projects;
    Records<RelationshipRecord> relationships;
    Records<ResourceRecord> resources;
    Records<ResourceRateRecord> resource_rates;
    Records<ResourceCodeRecord> resource_codes;
    Records<ResourceCodeTypeRecord> resource_code_types;
    Records<ResourceCodeAssignmentRecord> resource_code_assignments;
    Records<ResourceRoleRecord> resource_roles;
    Records<AssignmentRecord> assignments;
    Records<ShiftRecord> shifts;
    Records<ShiftPeriodRecord> shift_periods;
    Records<CalendarRecord> calendars;
    Records<RoleRecord> roles;
    Records<RoleRateRecord> role_rates;
    Records<RoleLimitRecord> role_limits;
    Records<CurrencyRecord> currencies;
    Records<ProjectCodeRecord> project_codes;
    Records<ProjectCodeTypeRecord> project_code_types;
    Records<ProjectCodeAssignmentRecord> project_code_assignments;
    Records<UdfTypeRecord> udf_types;
    Records<UdfValueRecord> udf_values;
    Records<MemoTypeRecord> memo_types;
    Records<MemoRecord> activity_memos;
    Records<MemoRecord> wbs_memos;
    Records<ResourceCurveRecord> resource_curves;
    Records<UnitOfMeasureRecord> units_of_measure;
    Records<FeedbackRecord> activity_feedback;
    Records<TaskNoteRecord> activity_notes;

    // Indexes by id (first in file order wins), built once by BuildIndexes.
    IdIndex<TaskRecord> activity_by_id;
    IdIndex<WbsRecord> wbs_by_id;
    IdIndex<ActivityCodeRecord> activity_code_by_id;
    GroupedIndex<UdfValueRecord> udf_values_by_owner;
    GroupedIndex<ActivityCodeAssignmentRecord> code_assignments_by_activity;
    GroupedIndex<ProjectCodeAssignmentRecord> code_assignments_by_project;
    GroupedIndex<ResourceCodeAssignmentRecord> code_assignments_by_resource;

    /// 1 while the background worker runs on this document.
    std::atomic<uint8_t> busy{0};
    /// Starts the background precompute of time-phased values, once; busy reads 1 from here on
    /// until it ends (and `alsoDo` with it). `onDone` runs on the worker thread when it has
    /// finished.
    bool StartPrecompute(PrecomputeWorker::Done onDone = {}, PrecomputeWorker::Done alsoDo = {}) {
        return m_precompute.Start(*this, std::move(onDone), std::move(alsoDo));
    }
    /// Stops the precompute between two assignments and waits for it; the destructor does so first.
    void StopPrecompute() { m_precompute.Stop(); }
    /// Value objects of the records' compact fields, made a column at a time on first read.
    ColumnStore& Columns() noexcept { return m_columns; }
    /// Code page in which text fields are drawn.
    uint32_t text_code_page = 1252;
    uint8_t activity_auto_filter = 0;
    /// The progress-update set: made on first use by update/ (ProgressUpdates::Of), which only an
    /// XER document's open sets up. Holds clones only, so it may go before or after the records.
    std::unique_ptr<ProgressStore> progress_updates;

protected:
    /// Runs one load. A file too large for the machine is an ordinary failure: an allocation that
    /// fails anywhere in `load` ends it as OutOfMemory instead of ending the program. On failure
    /// the process-wide number formats are as they were before.
    bool RunLoad(const std::function<bool()>& load) noexcept;
    /// Tells the progress callback, from any thread of the load; when it asks to stop (now or
    /// before), ends the load by throwing LoadCancelled, which RunLoad catches.
    void ReportProgress(const LoadProgress& progress);
    /// True once the progress callback has asked the load to stop: threads of the load finish
    /// their step early.
    bool LoadCancelled() const noexcept { return m_cancelled.load(std::memory_order_relaxed); }
    /// What ReportProgress throws to end a cancelled load.
    struct LoadCancelledSignal {};

private:
    ColumnStore m_columns;
    PrecomputeWorker m_precompute;
    LoadFailure m_loadFailure = LoadFailure::None;
    LoadProgressFn m_progress;
    std::mutex m_progressMutex;
    bool m_defersNumberFormats = false;
    bool m_hasNumberFormats = false;  // TakeNumberFormats was called
    const CurrencyRecord* m_formatCurrency = nullptr;
    std::wstring m_formatSign;
    std::atomic<bool> m_cancelled{false};
};

/// Every list of records of a document.
inline constexpr auto kDocumentLists = std::make_tuple(
    &Document::activity_codes, &Document::activity_code_types, &Document::activity_code_assignments,
    &Document::activity_steps, &Document::obs, &Document::wbs, &Document::activities,
    &Document::projects, &Document::relationships, &Document::resources, &Document::resource_rates,
    &Document::resource_codes, &Document::resource_code_types, &Document::resource_code_assignments,
    &Document::resource_roles, &Document::assignments, &Document::shifts, &Document::shift_periods,
    &Document::calendars, &Document::roles, &Document::role_rates, &Document::role_limits,
    &Document::currencies, &Document::project_codes, &Document::project_code_types,
    &Document::project_code_assignments, &Document::udf_types, &Document::udf_values,
    &Document::memo_types, &Document::activity_memos, &Document::wbs_memos,
    &Document::resource_curves, &Document::units_of_measure, &Document::activity_feedback,
    &Document::activity_notes);

}  // namespace kestrel::document
