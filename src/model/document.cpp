/*
 * Carries a document from load to close. RunLoad wraps the loading callback, turns its exceptions
 * into a failure kind and puts the process-wide number symbols back when it fails; ReportProgress
 * stops a load by throwing to it. Records sit in lists over one arena, and lookups either scan a
 * list or use the indexes that BuildIndexes makes once the tables are filled. Some lookups have no
 * scan to fall back on, so they need those indexes first. At close the worker stops before any
 * record goes, and a large document hands its arena, lists, indexes and value objects over
 * together.
 */
#include "model/document.h"

#include <functional>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "catalogue/field_ids.h"
#include "model/for_chunks.h"
#include "values/app_settings.h"
#include "values/number_format.h"

namespace kestrel::document {
namespace {

// Walks the list in order and returns the first match, so the earliest record wins where keys
// repeat; null when none matches. The list keeps ownership. Each call costs up to a full pass over
// the table.
template <class R, class Match>
R* FindFirst(const Records<R>& records, Match match) {
    for (const auto& r : records) {
        if (match(*r)) return r.get();
    }
    return nullptr;
}

/// The best project date by `better`, as a present date; missing without projects.
template <class Better>
s_date BestProjectDate(const Records<ProjectRecord>& projects, int fieldId, Better better) {
    // The first project's value becomes the best whatever it holds, even a missing one, so
    // `better` has to let a present value replace a missing one. On a tie the earlier project
    // stays, provided `better` is strict.
    const s_val* best = nullptr;
    for (const auto& p : projects) {
        const s_val* value = p->GetValue(fieldId);
        if (!best || better(*value, *best)) best = value;
    }
    // No project, or no project with the date: nothing to show rather than 1970-01-01.
    if (!best || IsMissing(*best) || best->is_null()) return s_date();
    // A new date is made from the seconds alone, so other marks of the field's value, such as a
    // suffix, do not reach the caller.
    return s_date(best->as_int64());
}

/// Empties a list at close: a record that holds no memory is left to the arena, which frees its
/// storage with every other; the others are destroyed as usual.
template <class R>
void ReleaseRecords(Records<R>& records) noexcept {
    // release() gives up the pointer without running a destructor or freeing anything. That is no
    // leak only because the storage belongs to the arena, so the arena must still exist here and
    // free it later.
    if constexpr (std::is_trivially_destructible_v<R>) {
        for (auto& r : records) (void)r.release();
    } else if constexpr (requires(const R& r) { r.OwnsNothing(); }) {
        // The choice is made record by record: one that holds memory of its own keeps its pointer,
        // and clear() below destroys it. Skipping that destructor would leak what the record
        // holds, as the arena frees only its own storage.
        for (auto& r : records)
            if (r->OwnsNothing()) (void)r.release();
    }
    records.clear();
}

// From this many bytes of records on, a closing document's are destroyed on the background thread:
// the user would wait milliseconds for them. Fewer go at once, as any other object would.
constexpr size_t kCloseInBackground = size_t(8) << 20;

// Takes the type T out of a pointer to member, so that the types of the lists can be derived from
// kDocumentLists rather than written out again.
template <class M>
struct MemberType;
template <class C, class T>
struct MemberType<T C::*> {
    using type = T;
};
// Turns a tuple of member pointers into a tuple of the member types in the same order. The
// destructor of Document relies on that order when it moves each list into its slot.
template <class Members>
struct ListsOf;
template <class... M>
struct ListsOf<std::tuple<M...>> {
    using type = std::tuple<typename MemberType<M>::type...>;
};
using AllLists = ListsOf<std::remove_const_t<decltype(kDocumentLists)>>::type;

/// What a large document leaves when it closes: its records with the arena that holds them, the
/// indexes over them and the value objects made from them. Nothing here refers to the rest of
/// the document, so it may go on the background thread.
struct ClosedDocument final : Leftovers {
    // Must stay noexcept and take the arena only here: Document's destructor counts on a failed
    // allocation leaving its own arena untouched.
    explicit ClosedDocument(RecordArena&& records) noexcept : arena(std::move(records)) {}
    // The body runs before any member is destroyed, so the records are released while the arena
    // still holds them. The members then go in reverse order of declaration, the arena last.
    ~ClosedDocument() override {
        std::apply([](auto&... list) { (ReleaseRecords(list), ...); }, lists);
    }

    RecordArena arena;  // first: it outlives everything made in it
    AllLists lists;
    ColumnStore::Contents columns;
    decltype(Document::activity_by_id) activity_by_id;
    decltype(Document::wbs_by_id) wbs_by_id;
    decltype(Document::activity_code_by_id) activity_code_by_id;
    decltype(Document::udf_values_by_owner) udf_values_by_owner;
    decltype(Document::code_assignments_by_activity) code_assignments_by_activity;
    decltype(Document::code_assignments_by_project) code_assignments_by_project;
    decltype(Document::code_assignments_by_resource) code_assignments_by_resource;
};

// A missing candidate never wins and a present one beats a missing best. Null needs no test of its
// own, because the date ordering puts null after every present date: with null and 86400, 86400 is
// the earlier.
bool IsEarlier(const s_val& candidate, const s_val& best) {
    if (IsMissing(candidate)) return false;
    if (IsMissing(best)) return true;
    return candidate.less(best);
}

// Null has to be refused by hand here, since it sorts later than any present date and would
// otherwise win. With null, 86400 and 172800 in turn, the null is only the seed, 86400 replaces
// it, and 172800 replaces that.
bool IsLater(const s_val& candidate, const s_val& best) {
    if (IsMissing(candidate) || candidate.is_null()) return false;
    return IsMissing(best) || best.is_null() || best.less(candidate);
}

}  // namespace

namespace {

// The symbols a load may set for the whole process, kept to be put back when it fails.
struct NumberFormats {
    // The initialisers copy the globals at the moment the object is made, so it must be made
    // before the load changes any. Copying the strings may throw bad_alloc.
    std::wstring currency = CurrencySymbol, decimal = DecimalSymbol, group = DigitGroupSymbol,
                 unitDecimal = UnitDecimalSymbol, unitGroup = UnitGroupSymbol,
                 unitCurrency = UnitCurrencySymbol;
    int32_t percentPrecision = PercentPrecision;

    // Assigning the strings may allocate as well, so a caller that must not throw has to catch
    // bad_alloc.
    void Restore() const {
        CurrencySymbol = currency;
        DecimalSymbol = decimal;
        DigitGroupSymbol = group;
        UnitDecimalSymbol = unitDecimal;
        UnitGroupSymbol = unitGroup;
        UnitCurrencySymbol = unitCurrency;
        PercentPrecision = percentPrecision;
    }
};

}  // namespace

// The currency is kept as a pointer, not copied, so the record must live as long as the formats
// may be applied. Null is a valid choice and means the default formats. A document that defers
// only remembers the choice until ApplyNumberFormats is called.
void Document::TakeNumberFormats(const CurrencyRecord* currency, std::wstring sign) {
    m_hasNumberFormats = true;
    m_formatCurrency = currency;
    m_formatSign = std::move(sign);
    if (!m_defersNumberFormats) ApplyNumberFormats();
}

void Document::ApplyNumberFormats() const {
    if (!m_hasNumberFormats) return;  // not loaded, or a load that sets none
    if (!m_formatCurrency) {
        ResetCurrencyFormats();
        return;
    }
    // The unit symbols and the cost symbols are set to the same values. The sign comes from
    // m_formatSign, as passed to TakeNumberFormats, and not from the currency record.
    UnitDecimalSymbol = DecimalSymbol = m_formatCurrency->decimal_symbol.text();
    UnitGroupSymbol = DigitGroupSymbol = m_formatCurrency->digit_group_symbol.text();
    UnitCurrencySymbol = CurrencySymbol = m_formatSign;
}

// Returns true only when `load` does; otherwise m_loadFailure tells why. Being noexcept, it ends
// the process on any exception other than the two caught below, so `load` may let only bad_alloc
// and LoadCancelledSignal out.
bool Document::RunLoad(const std::function<bool()>& load) noexcept {
    std::optional<NumberFormats> before;
    try {
        // A load that defers its formats writes none: there is nothing to put back, and the
        // window's thread may be reading them.
        if (!m_defersNumberFormats) before.emplace();
        m_loadFailure = LoadFailure::None;
        // Clears the flag of an earlier run, which would otherwise stop this one at its first
        // report. A request to stop counts from here on.
        m_cancelled.store(false, std::memory_order_relaxed);
        if (load()) {
            // Loading and deriving are over: nothing writes the compact fields any more.
            m_columns.Seal();
            return true;
        }
        // A load may also answer a stop request by returning false instead of throwing; the flag
        // tells that case from input that could not be read.
        m_loadFailure = LoadCancelled() ? LoadFailure::Cancelled : LoadFailure::Unreadable;
    } catch (const std::bad_alloc&) {
        m_loadFailure = LoadFailure::OutOfMemory;
    } catch (const LoadCancelledSignal&) {
        m_loadFailure = LoadFailure::Cancelled;
    }
    // This needs a try of its own: the handlers above do not cover it, and an exception leaving a
    // noexcept function would end the process. `before` is empty when the formats are deferred, or
    // when memory ran out while they were being saved.
    try {
        if (before) before->Restore();
    } catch (const std::bad_alloc&) {
        // Symbols only; the failure is already reported.
    }
    return false;
}

// Called from within a load, possibly by several threads. It returns normally to go on and throws
// LoadCancelledSignal to stop. Without a callback it still honours the flag.
void Document::ReportProgress(const LoadProgress& progress) {
    if (LoadCancelled()) throw LoadCancelledSignal();
    if (!m_progress) return;
    // The lock lets one thread at a time into the callback, so the callback need not guard itself
    // against the loading threads.
    std::lock_guard lock(m_progressMutex);
    // Checked again under the lock: another thread may have been told to stop meanwhile.
    if (LoadCancelled() || !m_progress(progress)) {
        // The flag is set before the throw so that the other threads stop too, at their next
        // report; the exception unwinds only this one.
        m_cancelled.store(true, std::memory_order_relaxed);
        throw LoadCancelledSignal();
    }
}

Document::Document()
    : fields(std::make_unique<FieldCatalog>()), text_code_page(Settings().encoding) {}

Document::~Document() {
    // The worker reads the records: it must be gone before any of them is.
    StopPrecompute();
    std::unique_ptr<ClosedDocument> closed;
    // The size has to be read before the arena is moved. The limit is 8 << 20 = 8388608 bytes, and
    // a document of exactly that size already goes to the background.
    if (arena.MappedBytes() >= kCloseInBackground) {
        try {
            // make_unique allocates before it runs the constructor, so on bad_alloc the arena has
            // not been moved and the path below can still release the records here.
            closed = std::make_unique<ClosedDocument>(std::move(arena));
        } catch (const std::bad_alloc&) {
            // No room for the hand-over: everything goes here.
        }
    }
    if (!closed) {
        // The arena is still a member of this document at this point, so records may be released
        // to it; it is destroyed only after this body.
        std::apply([this](auto... list) { (ReleaseRecords(this->*list), ...); }, kDocumentLists);
        return;
    }
    // The lists have to follow the arena. Left here, their records would be destroyed with this
    // document while the other thread may already have freed the storage. The member pointers
    // expand in the order of kDocumentLists, which is also the order of AllLists.
    closed->lists = std::apply([this](auto... list) { return AllLists(std::move(this->*list)...); },
                               kDocumentLists);
    closed->activity_by_id = std::move(activity_by_id);
    closed->wbs_by_id = std::move(wbs_by_id);
    closed->activity_code_by_id = std::move(activity_code_by_id);
    closed->udf_values_by_owner = std::move(udf_values_by_owner);
    closed->code_assignments_by_activity = std::move(code_assignments_by_activity);
    closed->code_assignments_by_project = std::move(code_assignments_by_project);
    closed->code_assignments_by_resource = std::move(code_assignments_by_resource);
    // The value objects go before the hand-over below, which gives up ownership: after
    // ReleaseLater nothing here may touch what was moved.
    m_columns.TakeContents(closed->columns);
    ReleaseLater(std::move(closed));
}

// Call it after the tables are filled and their ids set, since the keys are read from the records
// now. Only the owner indexes use the threads.
void Document::BuildIndexes(unsigned threads) {
    BuildLinkIndexes();
    BuildOwnerIndexes(threads);
}

void Document::BuildLinkIndexes() {
    activity_by_id.Build(activities, [](const TaskRecord& t) { return t.task_id.value(); });
    wbs_by_id.Build(wbs, [](const WbsRecord& w) { return w.wbs_id.value(); });
    activity_code_by_id.Build(activity_codes,
                              [](const ActivityCodeRecord& c) { return c.actv_code_id.value(); });
}

void Document::BuildOwnerIndexes(unsigned threads) {
    // Each index is built from its own table into its own member: they can be built at once.
    const std::function<void()> builds[] = {
        [&] {
            code_assignments_by_activity.Build(
                activity_code_assignments,
                [](const ActivityCodeAssignmentRecord& a) { return a.task_id.value(); });
        },
        [&] {
            // Each value is stamped with its place in the list. This shares a task with the index
            // over the same table, so just one thread works on these records.
            for (size_t i = 0; i < udf_values.size(); ++i) udf_values[i]->index = uint32_t(i);
            udf_values_by_owner.Build(udf_values,
                                      [](const UdfValueRecord& u) { return u.fk_id.value(); });
            code_assignments_by_project.Build(
                project_code_assignments,
                [](const ProjectCodeAssignmentRecord& a) { return a.proj_id.value(); });
            code_assignments_by_resource.Build(
                resource_code_assignments,
                [](const ResourceCodeAssignmentRecord& a) { return a.rsrc_id.value(); });
        },
    };
    // There are two builds, so more than two threads bring nothing. The limit below looks at two
    // tables only: 30,000 assignments and 20,000 values make 50,000 and keep the threads given,
    // while one row fewer drops to a single thread.
    constexpr size_t kBuilds = std::size(builds);
    // Small tables are not worth a thread.
    if (activity_code_assignments.size() + udf_values.size() < 50000) threads = 1;
    ForChunks(
        threads, kBuilds,
        [&](size_t begin, size_t end) {
            // A call may be given both builds or just one, so it runs whatever its range covers.
            for (size_t k = begin; k < end; ++k) builds[k]();
        },
        1);
}

// Only the numbers are compared, here and in the other lookups by id; the null mark is ignored. A
// null id that holds 0 therefore matches a record whose id holds 0, and callers for whom that
// matters must test for null first.
ProjectRecord* Document::FindProject(const s_unsigned_long& id) const {
    return FindFirst(projects,
                     [&](const ProjectRecord& r) { return r.proj_id.value() == id.value(); });
}
ObsRecord* Document::FindObs(const s_unsigned_long& id) const {
    return FindFirst(obs, [&](const ObsRecord& r) { return r.obs_id.value() == id.value(); });
}
TaskRecord* Document::FindTaskByCode(const s_string& code) const {
    return FindFirst(activities,
                     [&](const TaskRecord& r) { return r.task_code.view() == code.view(); });
}
// While the index is empty, as before BuildLinkIndexes, a scan answers instead. Once it is filled
// it answers alone, and a miss is not followed by a scan.
TaskRecord* Document::FindTask(const s_unsigned_long& id) const {
    if (!activity_by_id.empty()) return activity_by_id.Find(id.value());
    return FindFirst(activities,
                     [&](const TaskRecord& r) { return r.task_id.value() == id.value(); });
}
WbsRecord* Document::FindWbs(const s_unsigned_long& id) const {
    if (!wbs_by_id.empty()) return wbs_by_id.Find(id.value());
    return FindFirst(wbs, [&](const WbsRecord& r) { return r.wbs_id.value() == id.value(); });
}
ResourceRecord* Document::FindResource(const s_unsigned_long& id) const {
    return FindFirst(resources,
                     [&](const ResourceRecord& r) { return r.rsrc_id.value() == id.value(); });
}
ResourceRecord* Document::FindResourceByShortName(const s_string& name) const {
    return FindFirst(resources, [&](const ResourceRecord& r) {
        return r.rsrc_short_name.view() == name.view();
    });
}
CalendarRecord* Document::FindCalendar(const s_unsigned_long& id) const {
    return FindFirst(calendars,
                     [&](const CalendarRecord& r) { return r.clndr_id.value() == id.value(); });
}
CalendarRecord* Document::FindCalendarByName(const s_string& name) const {
    return FindFirst(calendars,
                     [&](const CalendarRecord& r) { return r.clndr_name.view() == name.view(); });
}
CurrencyRecord* Document::FindCurrency(const s_unsigned_long& id) const {
    return FindFirst(currencies,
                     [&](const CurrencyRecord& r) { return r.curr_id.value() == id.value(); });
}
UdfTypeRecord* Document::FindUdfType(const s_unsigned_long& id) const {
    return FindFirst(udf_types,
                     [&](const UdfTypeRecord& r) { return r.udf_type_id.value() == id.value(); });
}
UdfValueRecord* Document::FindUdfValue(const s_unsigned_long& fkId,
                                       const s_unsigned_long& typeId) const {
    // The index is keyed by the owner's number alone, so the values of all its user fields come
    // back and the type picks one. There is no scan to fall back on: BuildOwnerIndexes must have
    // run.
    for (UdfValueRecord* v : udf_values_by_owner.Find(fkId.value())) {
        if (v->udf_type_id.value() == typeId.value()) return v;
    }
    return nullptr;
}
// Derives the type number from the field id, finds the owner's value of that type and returns the
// member that suits its data type. Null covers a field that is no user field, an owner without a
// value, a value not linked to its type and an unknown data type.
s_val* Document::UserFieldValue(const s_unsigned_long& ownerId, int fieldId,
                                UserFieldOwner owner) const {
    if (!IsUserField(fieldId)) return nullptr;
    UdfValueRecord* udf = FindUdfValue(ownerId, s_unsigned_long(UserFieldTypeOf(fieldId)));
    if (!udf || !udf->udf_type) return nullptr;
    using Shown = UdfValueRecord::Shown;
    // GetValue takes the column store as non-const, though this lookup is const to its callers;
    // hence the cast.
    const auto shown = [&](Shown member) {
        return udf->GetValue(member, &const_cast<Document*>(this)->m_columns, &udf_values);
    };
    switch (udf->udf_type->logical_data_type.value()) {
        case 0:
        case 1: return shown(Shown::Date);
        case 2: return shown(Shown::Text);
        // Only UserFieldOwner::Other gets the decimal form; an activity's number, for instance, is
        // shown as Shown::Number.
        case 3: return shown(owner == UserFieldOwner::Other ? Shown::Decimal : Shown::Number);
        case 4: return shown(Shown::Cost);
        case 5: return shown(Shown::Integer);
        // Activities show an indicator as its icon, the other tables as its text.
        case 6: return shown(owner == UserFieldOwner::Activity ? Shown::Indicator : Shown::Text);
        default: return nullptr;
    }
}

ActivityCodeRecord* Document::FindActivityCode(const s_unsigned_long& typeId,
                                               const s_string& shortName) const {
    // The short name is matched together with its type, so the same name under another type is not
    // taken for it.
    return FindFirst(activity_codes, [&](const ActivityCodeRecord& r) {
        return r.actv_code_type_id.value() == typeId.value() &&
               r.short_name.view() == shortName.view();
    });
}
ActivityCodeRecord* Document::FindActivityCodeById(const s_unsigned_long& id) const {
    // Unlike FindTask and FindWbs this has no scan behind it, so it depends on BuildLinkIndexes
    // having run.
    return activity_code_by_id.Find(id.value());
}
ActivityCodeAssignmentRecord* Document::FindActivityCodeAssignment(
    const s_unsigned_long& taskId, const s_unsigned_long& typeId) const {
    for (ActivityCodeAssignmentRecord* a : code_assignments_by_activity.Find(taskId.value())) {
        if (a->actv_code_type_id.value() == typeId.value()) return a;
    }
    return nullptr;
}
ProjectCodeRecord* Document::FindProjectCode(const s_unsigned_long& id) const {
    return FindFirst(project_codes, [&](const ProjectCodeRecord& r) {
        return r.proj_catg_id.value() == id.value();
    });
}
ProjectCodeRecord* Document::FindProjectCodeByName(const s_unsigned_long& typeId,
                                                   const s_string& name) const {
    return FindFirst(project_codes, [&](const ProjectCodeRecord& r) {
        return r.proj_catg_type_id.value() == typeId.value() &&
               r.proj_catg_short_name.view() == name.view();
    });
}
ProjectCodeAssignmentRecord* Document::FindProjectCodeAssignment(
    const s_unsigned_long& projId, const s_unsigned_long& typeId) const {
    // Walks the project's assignments and returns the first of the wanted type, or null. It too
    // needs BuildOwnerIndexes first.
    for (ProjectCodeAssignmentRecord* a : code_assignments_by_project.Find(projId.value())) {
        if (a->proj_catg_type_id.value() == typeId.value()) return a;
    }
    return nullptr;
}
ResourceCodeRecord* Document::FindResourceCode(const s_unsigned_long& id) const {
    return FindFirst(resource_codes, [&](const ResourceCodeRecord& r) {
        return r.rsrc_catg_id.value() == id.value();
    });
}
ResourceCodeRecord* Document::FindResourceCodeByName(const s_unsigned_long& typeId,
                                                     const s_string& name) const {
    return FindFirst(resource_codes, [&](const ResourceCodeRecord& r) {
        return r.rsrc_catg_type_id.value() == typeId.value() &&
               r.rsrc_catg_short_name.view() == name.view();
    });
}
ResourceCodeAssignmentRecord* Document::FindResourceCodeAssignment(
    const s_unsigned_long& rsrcId, const s_unsigned_long& typeId) const {
    for (ResourceCodeAssignmentRecord* a : code_assignments_by_resource.Find(rsrcId.value())) {
        if (a->rsrc_catg_type_id.value() == typeId.value()) return a;
    }
    return nullptr;
}
RoleRecord* Document::FindRole(const s_unsigned_long& id) const {
    return FindFirst(roles, [&](const RoleRecord& r) { return r.role_id.value() == id.value(); });
}
ShiftRecord* Document::FindShift(const s_unsigned_long& id) const {
    return FindFirst(shifts,
                     [&](const ShiftRecord& r) { return r.shift_id.value() == id.value(); });
}
ShiftRecord* Document::FindShiftByName(const s_string& name) const {
    return FindFirst(shifts,
                     [&](const ShiftRecord& r) { return r.shift_name.view() == name.view(); });
}
MemoTypeRecord* Document::FindMemoType(const s_unsigned_long& id) const {
    return FindFirst(memo_types,
                     [&](const MemoTypeRecord& r) { return r.memo_type_id.value() == id.value(); });
}
ResourceCurveRecord* Document::FindResourceCurve(const s_unsigned_long& id) const {
    return FindFirst(resource_curves,
                     [&](const ResourceCurveRecord& r) { return r.curv_id.value() == id.value(); });
}
// Gathers every rate of the resource in list order, by a full pass on each call. The vector is
// empty when there are none, and the pointers stay owned by resource_rates.
std::vector<ResourceRateRecord*> Document::CollectResourceRates(
    const s_unsigned_long& rsrcId) const {
    std::vector<ResourceRateRecord*> rates;
    for (const auto& r : resource_rates) {
        if (r->rsrc_id.value() == rsrcId.value()) rates.push_back(r.get());
    }
    return rates;
}

ActivityCodeTypeRecord* Document::AddActivityCodeType() { return Append(activity_code_types); }
ActivityCodeAssignmentRecord* Document::AddActivityCodeAssignment() {
    return Append(activity_code_assignments);
}
ProjectRecord* Document::AddProject() {
    ProjectRecord* p = Append(projects);
    p->document = this;
    // Append has already made the list longer, so the new record's place is the size less one: 0
    // for the first. The other Add methods that set an index count the same way.
    p->index = s_int(int32_t(projects.size() - 1));
    return p;
}
ObsRecord* Document::AddObs() {
    ObsRecord* o = Append(obs);
    o->index = s_int(int32_t(obs.size() - 1));
    return o;
}
WbsRecord* Document::AddWbs() {
    WbsRecord* w = Append(wbs);
    w->document = this;
    w->index = s_int(int32_t(wbs.size() - 1));
    return w;
}
TaskRecord* Document::AddActivity() {
    TaskRecord* t = Append(activities);
    // The record keeps a plain pointer back to this document, so the document must stay at its
    // address while its records are in use.
    t->document = this;
    t->index = s_int(int32_t(activities.size() - 1));
    return t;
}
ResourceRecord* Document::AddResource() {
    ResourceRecord* r = Append(resources);
    r->document = this;
    r->index = s_int(int32_t(resources.size() - 1));
    return r;
}
RoleRecord* Document::AddRole() {
    RoleRecord* r = Append(roles);
    r->index = s_int(int32_t(roles.size() - 1));
    return r;
}
AssignmentRecord* Document::AddAssignment() {
    AssignmentRecord* a = Append(assignments);
    a->document = this;
    // Here the index is a bare 32-bit number, as for user field values, and not an s_int as in the
    // other records numbered on adding.
    a->index = uint32_t(assignments.size() - 1);
    return a;
}
ResourceCodeTypeRecord* Document::AddResourceCodeType() { return Append(resource_code_types); }
ShiftRecord* Document::AddShift() { return Append(shifts); }
ShiftPeriodRecord* Document::AddShiftPeriod() { return Append(shift_periods); }
CurrencyRecord* Document::AddCurrency() { return Append(currencies); }
ProjectCodeTypeRecord* Document::AddProjectCodeType() { return Append(project_code_types); }
TaskNoteRecord* Document::AddTaskNote() { return Append(activity_notes); }

// Projects without a planned start are passed over; the result is missing only when no project has
// one.
s_date Document::EarliestPlannedStart() const {
    return BestProjectDate(projects, kProjectPlannedStartField, IsEarlier);
}
// Uses IsLater, which also refuses null dates, so a project without a finish cannot hide the
// finish of another.
s_date Document::LatestScheduleFinish() const {
    return BestProjectDate(projects, kProjectScheduleFinishField, IsLater);
}
s_date Document::EarliestDataDate() const {
    return BestProjectDate(projects, kProjectDataDateField, IsEarlier);
}

}  // namespace kestrel::document
