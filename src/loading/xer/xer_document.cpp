// Reading an XER file into the document: the file into memory, its rows parsed into records
// (in parts on several threads for a large file), then linking and deriving.
#include "loading/xer/xer_document.h"

#include <malloc.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <type_traits>

#include "loading/xer/in_memory_file.h"
#include "loading/xer/xer_dictionary.h"
#include "loading/xer/xer_parser.h"
#include "loading/xer/xer_setters.h"
#include "loading/xer/xer_values.h"
#include "model/for_chunks.h"

namespace kestrel::document {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The largest part a parse cuts a file into.
constexpr size_t kMaxPartBytes = size_t(8) << 20;
// The fewest assignments a thread derives: each takes a few calendar sums, so fewer than for
// other passes pay for starting it.
constexpr size_t kMinDeriveChunk = 4096;

/// One table's setter with the record passed untyped, as the reader hands it on.
template <class R, void (*Set)(R&, std::string_view, int)>
void SetAs(void* record, int code, std::string_view bytes) {
    Set(*static_cast<R*>(record), bytes, code);
}

/// The setter of an XER table's values; null for an unknown table.
XerSetter SetterOf(int tableId) {
    switch (tableId) {
        case xer::kActvCode: return &SetAs<ActivityCodeRecord, xer::SetActvcodeField>;
        case xer::kActvType: return &SetAs<ActivityCodeTypeRecord, xer::SetActvtypeField>;
        case xer::kTaskActv: return &SetAs<ActivityCodeAssignmentRecord, xer::SetTaskactvField>;
        case xer::kTaskProc: return &SetAs<ActivityStepRecord, xer::SetTaskprocField>;
        case xer::kObs: return &SetAs<ObsRecord, xer::SetObsField>;
        case xer::kProjWbs: return &SetAs<WbsRecord, xer::SetProjwbsField>;
        case xer::kTask: return &SetAs<TaskRecord, xer::SetTaskField>;
        case xer::kProject: return &SetAs<ProjectRecord, xer::SetProjectField>;
        case xer::kRsrc: return &SetAs<ResourceRecord, xer::SetRsrcField>;
        case xer::kRsrcRate: return &SetAs<ResourceRateRecord, xer::SetRsrcrateField>;
        case xer::kRcatVal: return &SetAs<ResourceCodeRecord, xer::SetRcatvalField>;
        case xer::kRcatType: return &SetAs<ResourceCodeTypeRecord, xer::SetRcattypeField>;
        case xer::kRsrcRcat: return &SetAs<ResourceCodeAssignmentRecord, xer::SetRsrcrcatField>;
        case xer::kRsrcRole: return &SetAs<ResourceRoleRecord, xer::SetRsrcroleField>;
        case xer::kTaskRsrc: return &SetAs<AssignmentRecord, xer::SetTaskrsrcField>;
        case xer::kShift: return &SetAs<ShiftRecord, xer::SetShiftField>;
        case xer::kShiftPer: return &SetAs<ShiftPeriodRecord, xer::SetShiftperField>;
        case xer::kCalendar: return &SetAs<CalendarRecord, xer::SetCalendarField>;
        case xer::kRoles: return &SetAs<RoleRecord, xer::SetRolesField>;
        case xer::kRoleRate: return &SetAs<RoleRateRecord, xer::SetRolerateField>;
        case xer::kRoleLimit: return &SetAs<RoleLimitRecord, xer::SetRolelimitField>;
        case xer::kCurrType: return &SetAs<CurrencyRecord, xer::SetCurrtypeField>;
        case xer::kTaskPred: return &SetAs<RelationshipRecord, xer::SetTaskpredField>;
        case xer::kPcatVal: return &SetAs<ProjectCodeRecord, xer::SetPcatvalField>;
        case xer::kPcatType: return &SetAs<ProjectCodeTypeRecord, xer::SetPcattypeField>;
        case xer::kProjPcat: return &SetAs<ProjectCodeAssignmentRecord, xer::SetProjpcatField>;
        case xer::kUdfType: return &SetAs<UdfTypeRecord, xer::SetUdftypeField>;
        case xer::kUdfValue: return &SetAs<UdfValueRecord, xer::SetUdfvalueField>;
        case xer::kMemoType: return &SetAs<MemoTypeRecord, xer::SetMemotypeField>;
        case xer::kTaskMemo: return &SetAs<MemoRecord, xer::SetTaskmemoField>;
        case xer::kWbsMemo: return &SetAs<MemoRecord, xer::SetWbsmemoField>;
        case xer::kRsrcCurvData: return &SetAs<ResourceCurveRecord, xer::SetRsrccurvdataField>;
        case xer::kUmeasure: return &SetAs<UnitOfMeasureRecord, xer::SetUmeasureField>;
        case xer::kTaskFdbk: return &SetAs<FeedbackRecord, xer::SetTaskfdbkField>;
        case xer::kTaskNote: return &SetAs<TaskNoteRecord, xer::SetTasknoteField>;
        default: return nullptr;
    }
}

/// Sets one value of a record of one table from the file's bytes.
void SetXerValue(int tableId, void* record, int code, std::string_view bytes) {
    if (const XerSetter set = SetterOf(tableId)) set(record, code, bytes);
}

/// Calls `f` with the record list of an XER table; false for an unknown table.
template <class F>
bool WithList(Document& d, int tableId, F&& f) {
    switch (tableId) {
        case xer::kActvCode: f(d.activity_codes); return true;
        case xer::kActvType: f(d.activity_code_types); return true;
        case xer::kTaskActv: f(d.activity_code_assignments); return true;
        case xer::kTaskProc: f(d.activity_steps); return true;
        case xer::kObs: f(d.obs); return true;
        case xer::kProjWbs: f(d.wbs); return true;
        case xer::kTask: f(d.activities); return true;
        case xer::kProject: f(d.projects); return true;
        case xer::kRsrc: f(d.resources); return true;
        case xer::kRsrcRate: f(d.resource_rates); return true;
        case xer::kRcatVal: f(d.resource_codes); return true;
        case xer::kRcatType: f(d.resource_code_types); return true;
        case xer::kRsrcRcat: f(d.resource_code_assignments); return true;
        case xer::kRsrcRole: f(d.resource_roles); return true;
        case xer::kTaskRsrc: f(d.assignments); return true;
        case xer::kShift: f(d.shifts); return true;
        case xer::kShiftPer: f(d.shift_periods); return true;
        case xer::kCalendar: f(d.calendars); return true;
        case xer::kRoles: f(d.roles); return true;
        case xer::kRoleRate: f(d.role_rates); return true;
        case xer::kRoleLimit: f(d.role_limits); return true;
        case xer::kCurrType: f(d.currencies); return true;
        case xer::kTaskPred: f(d.relationships); return true;
        case xer::kPcatVal: f(d.project_codes); return true;
        case xer::kPcatType: f(d.project_code_types); return true;
        case xer::kProjPcat: f(d.project_code_assignments); return true;
        case xer::kUdfType: f(d.udf_types); return true;
        case xer::kUdfValue: f(d.udf_values); return true;
        case xer::kMemoType: f(d.memo_types); return true;
        case xer::kTaskMemo: f(d.activity_memos); return true;
        case xer::kWbsMemo: f(d.wbs_memos); return true;
        case xer::kRsrcCurvData: f(d.resource_curves); return true;
        case xer::kUmeasure: f(d.units_of_measure); return true;
        case xer::kTaskFdbk: f(d.activity_feedback); return true;
        case xer::kTaskNote: f(d.activity_notes); return true;
        default: return false;
    }
}

template <class List>
using RecordOf = typename List::value_type::element_type;

/// What the adders set on the records they make, for a record at position k of its list.
template <class R>
void SetPlace(Document& doc, R& record, size_t k) {
    if constexpr (std::is_same_v<R, ProjectRecord> || std::is_same_v<R, WbsRecord> ||
                  std::is_same_v<R, TaskRecord> || std::is_same_v<R, ResourceRecord>) {
        record.document = &doc;
        record.index = s_int(int32_t(k));
    } else if constexpr (std::is_same_v<R, ObsRecord> || std::is_same_v<R, RoleRecord>) {
        record.index = s_int(int32_t(k));
    } else if constexpr (std::is_same_v<R, AssignmentRecord>) {
        record.document = &doc;
        record.index = uint32_t(k);
    }
}

/// The records of one row part, made in an arena of its own on a parsing thread, side by side in
/// one run sized from the part's lines. Records not yet handed to the document are destroyed
/// with it.
class PartSink : public XerSink {
public:
    PartSink(Document& doc, const XerRowPart& part)
        : m_table(part.table), m_room(xer_parser::line_count(part)) {
        WithList(doc, m_table, [&](auto& list) {
            using R = RecordOf<std::remove_reference_t<decltype(list)>>;
            m_newRun = [](RecordArena& arena, size_t count) -> void* {
                return arena.NewRun<R>(count);
            };
            m_make = [](void* run, size_t k) -> void* { return ::new (static_cast<R*>(run) + k) R(); };
            m_destroy = [](void* run, size_t count) { std::destroy_n(static_cast<R*>(run), count); };
        });
    }
    ~PartSink() override {
        for (const Run& run : m_runs) m_destroy(run.base, run.made);
    }
    PartSink(const PartSink&) = delete;
    PartSink& operator=(const PartSink&) = delete;

    void OnHeaderField(int, std::string_view) override {}
    void* OnRow(int) override {
        if (m_runs.empty() || m_runs.back().made == m_room) {
            // The part's row lines bound its records: a second run is never needed, but costs
            // nothing to allow.
            m_runs.reserve(m_runs.size() + 1);
            m_runs.push_back({m_newRun(m_arena, std::max<size_t>(m_room, 1)), 0});
            m_room = std::max<size_t>(m_room, 1);
        }
        Run& run = m_runs.back();
        void* record = m_make(run.base, run.made);
        ++run.made;
        return record;
    }
    void OnValue(int tableId, void* record, int code, std::string_view bytes) override {
        SetXerValue(tableId, record, code, bytes);
    }
    XerSetter SetterFor(int tableId) override { return SetterOf(tableId); }

    int Table() const noexcept { return m_table; }
    RecordArena& Arena() noexcept { return m_arena; }
    size_t Count() const noexcept {
        size_t count = 0;
        for (const Run& run : m_runs) count += run.made;
        return count;
    }
    /// Hands the records to the empty places of `list` from `at` on, which the document's arena
    /// (now holding this sink's) owns; sets what the adders would.
    template <class List>
    void MoveInto(Document& doc, List& list, size_t at) noexcept {
        using R = RecordOf<List>;
        for (const Run& run : m_runs)
            for (size_t k = 0; k < run.made; ++k, ++at) {
                R* record = static_cast<R*>(run.base) + k;
                SetPlace(doc, *record, at);
                list[at].reset(record);
            }
        m_runs.clear();
    }

private:
    struct Run {
        void* base;
        size_t made;
    };
    RecordArena m_arena;  // first: it outlives the records' destructors
    std::vector<Run> m_runs;
    int m_table;
    size_t m_room;
    void* (*m_newRun)(RecordArena&, size_t) = nullptr;
    void* (*m_make)(void* run, size_t k) = nullptr;
    void (*m_destroy)(void* run, size_t count) = nullptr;
};

}  // namespace

bool Document_xer::LoadFromFile(const std::filesystem::path& path) {
    return RunLoad([&] {
        const auto start = Clock::now();
        std::optional<InMemoryFile> file(std::in_place);
        // A cancel stops the read between two pieces: ReportProgress throws.
        const auto reading = [this](uint64_t done, uint64_t total) {
            ReportProgress({LoadProgress::Phase::Reading, done, total});
            return true;
        };
        if (!file->Open(path, m_parseThreads ? m_parseThreads : MachineThreads(), reading))
            return false;
        m_times.read = SecondsSince(start);
        if (!ParseText(file->Bytes(), &*file)) return false;
        // Pages the file lost while it was parsed read as NULs: what came before them is kept.
        if (file->CutShort()) m_endsEarly = true;
        // The records hold copies of what they read: the file's pages go before linking and
        // deriving raise the peak.
        file.reset();
        FinishLoad();
        return true;
    });
}

bool Document_xer::LoadFromText(std::string_view bytes) {
    return RunLoad([&] {
        if (!ParseText(bytes)) return false;
        FinishLoad();
        return true;
    });
}

bool Document_xer::ParseText(std::string_view bytes, InMemoryFile* file) {
    const auto start = Clock::now();
    unsigned threads = m_parseThreads;
    if (threads == 0) threads = MachineThreads();
    // A large file is read in parts on one thread too, so that its pages can go as the
    // parts are done.
    const bool inParts = (threads > 1 || file) && bytes.size() >= 2 * m_minPartBytes;
    m_threadsUsed = 1;
    const xer::TextPoolScope texts(arena);  // header and one-thread rows; each part has its own
    ReportProgress({LoadProgress::Phase::Parsing, 0, bytes.size()});
    XerParseResult read;
    if (!inParts)
        read = xer_parser::parse(bytes, *this);
    else {
        read = ParseInParts(bytes, threads, file);
        // The parts' scratch lists were freed on the threads that made them, whose heaps keep
        // the pages: they go back before linking and deriving raise the peak.
        malloc_trim(0);
    }
    m_times.parse = SecondsSince(start);
    m_skippedTables = std::move(read.skippedTables);
    m_endsEarly = read.endsEarly;
    if (read.ok) ReportProgress({LoadProgress::Phase::Parsing, bytes.size(), bytes.size()});
    return read.ok;
}

XerParseResult Document_xer::ParseInParts(std::string_view bytes, unsigned threads,
                                          InMemoryFile* file) {
    // Several parts per thread, so that one large table does not leave the others idle, and none
    // so large that progress and a cancel wait long for it.
    const size_t partBytes =
        std::max(m_minPartBytes, std::min(bytes.size() / (size_t(threads) * 4), kMaxPartBytes));
    XerSplit split = xer_parser::split(bytes, *this, partBytes, threads);
    if (!split.result.ok) return std::move(split.result);  // the document is discarded

    // Made on the thread that reads the part: sizing its records' run takes a pass over it.
    std::vector<std::unique_ptr<PartSink>> sinks(split.parts.size());

    threads = unsigned(std::max<size_t>(1, std::min<size_t>(threads, split.parts.size())));
    std::atomic<size_t> next{0};
    // The file's pages before the first part not yet read are released: the records hold copies.
    std::mutex doneMutex;
    std::vector<uint8_t> done(split.parts.size());
    size_t firstUnread = 0;
    uint64_t bytesDone = 0;
    const auto partDone = [&](size_t k) {
        std::lock_guard lock(doneMutex);
        bytesDone += split.parts[k].rows.size();
        done[k] = 1;
        while (firstUnread < done.size() && done[firstUnread]) ++firstUnread;
        if (file)
            file->ReleaseBefore(firstUnread < done.size() ? split.parts[firstUnread].rows.data()
                                                          : bytes.data() + bytes.size());
        // Under the lock: the count is read where it is written, and the reports of the threads
        // arrive in the order of their counts, so the bar never steps back.
        ReportProgress({LoadProgress::Phase::Parsing, bytesDone, bytes.size()});
    };
    // Each thread takes the next part not yet taken, so that one large table does not hold up
    // the others; threads that cannot be started leave the parts to those that were.
    const auto work = [&](size_t, size_t) {
        try {
            for (size_t k; (k = next.fetch_add(1)) < split.parts.size() && !LoadCancelled();) {
                sinks[k] = std::make_unique<PartSink>(*this, split.parts[k]);
                const xer::TextPoolScope texts(sinks[k]->Arena());
                xer_parser::read_rows(split, split.parts[k], *sinks[k]);
                partDone(k);
            }
        } catch (...) {
            next.store(split.parts.size());  // the others stop after their part
            throw;
        }
    };
    // Joined before returning: no thread outlives the load.
    m_threadsUsed = unsigned(ForChunks(threads, threads, work, 1));
    if (LoadCancelled()) throw LoadCancelledSignal();

    // Each part's records take their places in file order, after those of the parts of the same
    // table before it: the lists are what one thread would have made. The lists grow and the
    // arenas go to the document first, the steps that can fail, while every record still has its
    // sink for owner.
    std::vector<size_t> at(sinks.size());
    std::array<size_t, xer::kTableCount + 1> sizes{};
    for (int table = 1; table <= xer::kTableCount; ++table)
        WithList(*this, table, [&](auto& list) { sizes[size_t(table)] = list.size(); });
    for (size_t k = 0; k < sinks.size(); ++k) {
        at[k] = sizes[size_t(sinks[k]->Table())];
        sizes[size_t(sinks[k]->Table())] += sinks[k]->Count();
    }
    for (int table = 1; table <= xer::kTableCount; ++table)
        WithList(*this, table, [&](auto& list) { list.resize(sizes[size_t(table)]); });
    for (const auto& sink : sinks) arena.Adopt(std::move(sink->Arena()));
    next.store(0);
    ForChunks(
        threads, threads,
        [&](size_t, size_t) {
            for (size_t k; (k = next.fetch_add(1)) < sinks.size();)
                WithList(*this, sinks[k]->Table(),
                         [&](auto& list) { sinks[k]->MoveInto(*this, list, at[k]); });
        },
        1);
    return std::move(split.result);
}

void Document_xer::OnHeaderField(int position, std::string_view bytes) {
    switch (position) {
        case 2: xer::SetText(version, bytes); break;
        case 3: {
            const std::optional<int64_t> seconds = ParseXerDate(bytes);
            export_date = seconds && !bytes.empty() ? s_date(*seconds) : s_date();
            break;
        }
        case 5: xer::SetText(export_user, bytes); break;
        case 6: xer::SetText(export_user_name, bytes); break;
        case 9: xer::SetText(currency_name, bytes); break;
        default: break;
    }
}

void* Document_xer::OnRow(int tableId) {
    switch (tableId) {
        case xer::kActvCode: return Append(activity_codes);
        case xer::kActvType: return AddActivityCodeType();
        case xer::kTaskActv: return AddActivityCodeAssignment();
        case xer::kTaskProc: return Append(activity_steps);
        case xer::kObs: return AddObs();
        case xer::kProjWbs: return AddWbs();
        case xer::kTask: return AddActivity();
        case xer::kProject: return AddProject();
        case xer::kRsrc: return AddResource();
        case xer::kRsrcRate: return Append(resource_rates);
        case xer::kRcatVal: return Append(resource_codes);
        case xer::kRcatType: return AddResourceCodeType();
        case xer::kRsrcRcat: return Append(resource_code_assignments);
        case xer::kRsrcRole: return Append(resource_roles);
        case xer::kTaskRsrc: return AddAssignment();
        case xer::kShift: return AddShift();
        case xer::kShiftPer: return AddShiftPeriod();
        case xer::kCalendar: return Append(calendars);
        case xer::kRoles: return AddRole();
        case xer::kRoleRate: return Append(role_rates);
        case xer::kRoleLimit: return Append(role_limits);
        case xer::kCurrType: return AddCurrency();
        case xer::kTaskPred: return Append(relationships);
        case xer::kPcatVal: return Append(project_codes);
        case xer::kPcatType: return AddProjectCodeType();
        case xer::kProjPcat: return Append(project_code_assignments);
        case xer::kUdfType: return Append(udf_types);
        case xer::kUdfValue: return Append(udf_values);
        case xer::kMemoType: return Append(memo_types);
        case xer::kTaskMemo: return Append(activity_memos);
        case xer::kWbsMemo: return Append(wbs_memos);
        case xer::kRsrcCurvData: return Append(resource_curves);
        case xer::kUmeasure: return Append(units_of_measure);
        case xer::kTaskFdbk: return Append(activity_feedback);
        case xer::kTaskNote: return AddTaskNote();
        default: return nullptr;
    }
}

void Document_xer::OnValue(int tableId, void* record, int code, std::string_view bytes) {
    SetXerValue(tableId, record, code, bytes);
}

XerSetter Document_xer::SetterFor(int tableId) { return SetterOf(tableId); }

void Document_xer::FinishLoad() {
    // Told as steps: links (with their indexes) and the five derivations.
    constexpr uint64_t kSteps = 6;
    uint64_t stepsDone = 0;
    const auto stepDone = [&] {
        ReportProgress({LoadProgress::Phase::Linking, ++stepsDone, kSteps});
    };
    ReportProgress({LoadProgress::Phase::Linking, 0, kSteps});
    auto start = Clock::now();
    const unsigned threads = std::max(1u, m_threadsUsed);
    // The owner indexes read only owner ids, which linking leaves alone: built beside it.
    LinkRecords(threads, [&] { BuildOwnerIndexes(); });
    SetWorkTableSpans(*this);
    m_times.link = SecondsSince(start);
    stepDone();

    // One clock reading between steps: five in all, whatever the size of the file.
    const auto deriveStart = Clock::now();
    auto step = [last = deriveStart, &stepDone](double& seconds) mutable {
        seconds = std::chrono::duration<double>(Clock::now() - last).count();
        stepDone();
        last = Clock::now();
    };
    // Activities and assignments each write only their own record (and an activity its own
    // steps): they derive in chunks. Assignments read their activity's derived dates, so they
    // come after; WBS nodes walk their subtrees and resources may share rates, so they stay on
    // this thread.
    ForChunks(threads, activities.size(), [&](size_t begin, size_t end) {
        for (size_t k = begin; k < end; ++k) activities[k]->DeriveAfterXerLoad();
    });
    step(m_times.deriveActivities);
    for (auto& w : wbs) w->DeriveAfterXerLoad();
    step(m_times.deriveWbs);
    for (auto& p : projects) p->node_type = s_node_type(s_node_type::kProject);
    step(m_times.deriveProjects);
    for (auto& r : resources) {
        r->DeriveAfterXerLoad();
        // The name assignments show is shared: made here, before they derive on several threads.
        if (!r->assignments.empty()) r->IdName();
    }
    step(m_times.deriveResources);
    ForChunks(
        threads, assignments.size(),
        [&](size_t begin, size_t end) {
            for (size_t k = begin; k < end; ++k) assignments[k]->DeriveAfterXerLoad();
        },
        kMinDeriveChunk);
    step(m_times.deriveAssignments);
    m_times.derive = SecondsSince(deriveStart);
}

}  // namespace kestrel::document
