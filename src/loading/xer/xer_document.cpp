#include "loading/xer/xer_document.h"

#include <malloc.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cwctype>
#include <latch>
#include <mutex>
#include <optional>
#include <type_traits>
#include <unordered_map>

#include "catalogue/field_ids.h"
#include "catalogue/field_kinds.h"
#include "loading/xer/in_memory_file.h"
#include "loading/xer/xer_dictionary.h"
#include "loading/xer/xer_parser.h"
#include "loading/xer/xer_setters.h"
#include "loading/xer/xer_values.h"
#include "model/for_chunks.h"
#include "model/fresh_pages.h"
#include "values/number_format.h"
#include "values/s_number.h"
#include "values/text_convert.h"

namespace kestrel::document {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// An index of a record list by one id; the first record of an id in file order wins.
template <class R, class Id>
IdIndex<R> IndexBy(const Records<R>& records, Id id) {
    IdIndex<R> index;
    index.Build(records, [&](const R& r) { return id(r).value(); });
    return index;
}

template <class R>
R* Lookup(const IdIndex<R>& index, const s_unsigned_long& id) {
    return index.Find(id.value());
}

// The largest part a parse cuts a file into.
constexpr size_t kMaxPartBytes = size_t(8) << 20;
// The fewest assignments a thread derives: each takes a few calendar sums, so fewer than for
// other passes pay for starting it.
constexpr size_t kMinDeriveChunk = 4096;
// How far ahead of its use a lookup's slot is asked for.
constexpr size_t kPrefetchAhead = 16;

/// Cuts every parent cycle of a tree: the node whose parent link closes a cycle becomes a root.
/// Linear in the number of nodes, whatever the depth.
template <class R>
void CutParentCycles(const Records<R>& nodes) {
    enum : uint8_t { kUnseen, kOnPath, kDone };
    std::unordered_map<const R*, uint8_t> state;
    state.reserve(nodes.size());
    std::vector<R*> path;
    for (const auto& start : nodes) {
        path.clear();
        R* node = start.get();
        while (node && state[node] == kUnseen) {
            state[node] = kOnPath;
            path.push_back(node);
            R* parent = node->parent;
            if (parent && state[parent] == kOnPath) {
                // The link from node to parent closes a cycle: drop it.
                if constexpr (requires { parent->children; }) {
                    auto& siblings = parent->children;
                    siblings.erase(std::remove(siblings.begin(), siblings.end(), node),
                                   siblings.end());
                }
                node->parent = nullptr;
                break;
            }
            node = parent;
        }
        for (R* n : path) state[n] = kDone;
    }
}

// Characters of ancestry a code path keeps, nearest ancestors first; a longer one starts "...".
// No one reads a longer path in a cell, and a deep chain must not cost the square of its depth.
constexpr size_t kMaxShownAncestry = 128;

/// "A.B.C": the short names of a code's ancestors and its own, read before any path was made.
template <class R, class Name>
void ResolveCodePaths(const Records<R>& codes, Name shortName) {
    std::unordered_map<const R*, std::wstring> own;
    own.reserve(codes.size());
    for (const auto& c : codes) own.emplace(c.get(), shortName(*c).text());
    std::vector<const std::wstring*> names;
    for (const auto& c : codes) {
        if (!c->parent) continue;
        names.clear();
        // Every step adds at least the dot, so the walk ends within the kept length whatever
        // the depth; cycles were cut.
        size_t chars = 0;
        bool cut = false;
        for (const R* p = c->parent; p; p = p->parent) {
            const std::wstring& name = own[p];
            chars += name.size() + 1;
            if (chars > kMaxShownAncestry) {
                cut = true;
                break;
            }
            names.push_back(&name);
        }
        std::wstring path = cut ? L"..." : L"";
        for (auto it = names.rbegin(); it != names.rend(); ++it) {
            path += **it;
            path += L'.';
        }
        path += own[c.get()];
        shortName(*c).set_text(std::move(path));  // built from stored, undoubled texts
    }
}

std::wstring LowerWithUnderscores(const std::wstring& name) {
    std::wstring key = name;
    for (wchar_t& ch : key) ch = ch == L' ' ? L'_' : wchar_t(std::towlower(wint_t(ch)));
    return key;
}

/// How the pickers and layout files see one family of code columns.
struct CodeColumns {
    FieldTable table;
    uint32_t family;       // the base id the family's columns share
    uint32_t firstId;      // a column's id is this plus its type's id
    uint32_t tableIndex;   // the kind of record the values belong to
    uint32_t columnGroup;  // where the pickers file the columns
    std::wstring_view keyPrefix;
};

constexpr CodeColumns kActivityCodeColumns{.table = FieldTable::Activity,
                                           .family = kActivityCodeFamily,
                                           .firstId = kActivityCodeBase,
                                           .tableIndex = 0,
                                           .columnGroup = 2,
                                           .keyPrefix = L"actv_code_"};
constexpr CodeColumns kProjectCodeColumns{.table = FieldTable::Project,
                                          .family = kProjectCodeFamily,
                                          .firstId = kProjectCodeBase,
                                          .tableIndex = 1,
                                          .columnGroup = 5,
                                          .keyPrefix = L"proj_code_"};
constexpr CodeColumns kResourceCodeColumns{.table = FieldTable::Resource,
                                           .family = kResourceCodeFamily,
                                           .firstId = kResourceCodeBase,
                                           .tableIndex = 3,
                                           .columnGroup = 6,
                                           .keyPrefix = L"res_code_"};

/// One code type as its column shows it.
struct CodeType {
    uint32_t id;
    std::wstring title;
    uint32_t projectId = 0;  // a type of one project's codes: that project
};

/// Adds a code type's column (text, no summary, available) and answers its key,
/// "<prefix><title>[_<project>]_id", which also names the column in layout files.
std::wstring AddCodeColumn(FieldCatalog& fields, const CodeColumns& columns, const CodeType& type) {
    std::wstring key = std::wstring(columns.keyPrefix) + LowerWithUnderscores(type.title);
    if (type.projectId != 0) key += L"_" + std::to_wstring(type.projectId);
    key += L"_id";
    fields.AddRunTimeColumn(
        columns.table,
        FieldDef::RunTimeColumn(columns.family, columns.firstId + type.id, type.title,
                                columns.columnGroup, kTextKind, columns.tableIndex, kNoSummary, key,
                                ToNarrow(key), 1));
    return key;
}

/// Gives each code its type and parent, cuts parent cycles and makes the code paths ("A.B.C").
template <class Code, class Type>
void LinkCodes(const Records<Code>& codes, const IdIndex<Type>& typeById,
               const IdIndex<Code>& codeById, s_unsigned_long Code::*typeId,
               s_unsigned_long Code::*parentId, s_string Code::*shortName) {
    for (auto& code : codes) {
        code->code_type = Lookup(typeById, (*code).*typeId);
        if (((*code).*parentId).value() == 0) continue;
        Code* parent = Lookup(codeById, (*code).*parentId);
        if (parent && parent != code.get()) code->parent = parent;
    }
    // Codes whose parents loop are cut there; paths come from the whole chain, whatever the order.
    CutParentCycles(codes);
    ResolveCodePaths(codes, [shortName](Code& c) -> s_string& { return c.*shortName; });
}

/// The members in which the records of project codes, or of resource codes, keep their ids and
/// names: the two families link alike.
template <class Type, class Code, class Assignment, class Owner>
struct OwnerCodeMembers {
    s_unsigned_long Type::*typeId;
    s_string Type::*typeName;
    s_unsigned_long Code::*codeId;
    s_unsigned_long Code::*codeTypeId;
    s_unsigned_long Code::*parentId;
    s_string Code::*shortName;
    IdCell Assignment::*assignedCode;
    IdCell Assignment::*assignedType;
    IdCell Assignment::*ownerId;
    Owner* Assignment::*owner;
};

// Project codes are the "proj_catg" columns of projects, resource codes the "rsrc_catg" columns
// of resources: the members' names follow from those two stems.
#define KESTREL_OWNER_CODE_MEMBERS(Family, stem, OwnerRecord, ownerStem, ownerMember)          \
    OwnerCodeMembers<Family##CodeTypeRecord, Family##CodeRecord, Family##CodeAssignmentRecord, \
                     OwnerRecord> {                                                            \
        &Family##CodeTypeRecord::stem##_type_id, &Family##CodeTypeRecord::stem##_type,         \
            &Family##CodeRecord::stem##_id, &Family##CodeRecord::stem##_type_id,               \
            &Family##CodeRecord::parent_##stem##_id, &Family##CodeRecord::stem##_short_name,   \
            &Family##CodeAssignmentRecord::stem##_id,                                          \
            &Family##CodeAssignmentRecord::stem##_type_id,                                     \
            &Family##CodeAssignmentRecord::ownerStem##_id,                                     \
            &Family##CodeAssignmentRecord::ownerMember                                         \
    }

/// A column per code type, the code tree, and each code assignment's owner (from linking's own
/// index of the owners), code and type.
template <class Type, class Code, class Assignment, class Owner>
void AddOwnerCodes(FieldCatalog& fields, const CodeColumns& columns, const Records<Type>& types,
                   const Records<Code>& codes, const Records<Assignment>& assignments,
                   const IdIndex<Owner>& ownerById,
                   const OwnerCodeMembers<Type, Code, Assignment, Owner>& m) {
    for (auto& type : types) {
        type->column_key = AddCodeColumn(
            fields, columns,
            {.id = ((*type).*m.typeId).value(), .title = ((*type).*m.typeName).text()});
    }
    const auto typeById = IndexBy(
        types, [&m](const Type& r) -> auto& { return r.*m.typeId; });
    const auto codeById = IndexBy(
        codes, [&m](const Code& r) -> auto& { return r.*m.codeId; });
    LinkCodes(codes, typeById, codeById, m.codeTypeId, m.parentId, m.shortName);
    for (auto& a : assignments) {
        (*a).*m.owner = Lookup(ownerById, (*a).*m.ownerId);
        a->code = Lookup(codeById, (*a).*m.assignedCode);
        a->code_type = Lookup(typeById, (*a).*m.assignedType);
    }
}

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
    for (auto& p : projects) p->node_type = s_node_type(1);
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

/// The id indexes linking looks records up in, built once for every step, and what assignments
/// read of their activity, kept by the activity's position.
struct Document_xer::LinkIndexes {
    explicit LinkIndexes(const Document_xer& d)
        : projectById(IndexBy(
              d.projects, [](const ProjectRecord& r) -> auto& { return r.proj_id; })),
          obsById(IndexBy(
              d.obs, [](const ObsRecord& r) -> auto& { return r.obs_id; })),
          calendarById(IndexBy(
              d.calendars, [](const CalendarRecord& r) -> auto& { return r.clndr_id; })),
          resourceById(IndexBy(
              d.resources, [](const ResourceRecord& r) -> auto& { return r.rsrc_id; })),
          roleById(IndexBy(
              d.roles, [](const RoleRecord& r) -> auto& { return r.role_id; })),
          shiftById(IndexBy(
              d.shifts, [](const ShiftRecord& r) -> auto& { return r.shift_id; })),
          currencyById(IndexBy(
              d.currencies, [](const CurrencyRecord& r) -> auto& { return r.curr_id; })),
          unitById(IndexBy(
              d.units_of_measure, [](const UnitOfMeasureRecord& r) -> auto& { return r.unit_id; })),
          curveById(IndexBy(
              d.resource_curves, [](const ResourceCurveRecord& r) -> auto& { return r.curv_id; })),
          memoTypeById(IndexBy(
              d.memo_types, [](const MemoTypeRecord& r) -> auto& { return r.memo_type_id; })) {}

    IdIndex<ProjectRecord> projectById;
    IdIndex<ObsRecord> obsById;
    IdIndex<CalendarRecord> calendarById;
    IdIndex<ResourceRecord> resourceById;
    IdIndex<RoleRecord> roleById;
    IdIndex<ShiftRecord> shiftById;
    IdIndex<CurrencyRecord> currencyById;
    IdIndex<UnitOfMeasureRecord> unitById;
    IdIndex<ResourceCurveRecord> curveById;
    IdIndex<MemoTypeRecord> memoTypeById;

    struct ActivityLinks {
        uint32_t projId;
        bool resourceDependent;
        ProjectRecord* project;
        CalendarRecord* calendar;
    };
    /// Filled by LinkActivities, read and freed by LinkAssignments. Its pages are all taken when
    /// it is made: one call costs less than a fault per page on the threads that fill it.
    ZeroedArray<ActivityLinks> activityLinks;
};

void Document_xer::LinkRecords() { LinkRecords(std::max(1u, m_threadsUsed), {}); }

void Document_xer::LinkRecords(unsigned threads, const std::function<void()>& beside) {
    LinkIndexes ids(*this);
    // Relationships write only themselves and the activities' relationship lists, which no other
    // step reads: they are linked beside the rest. With three threads or more, each job has one,
    // and the rest chunks its large steps over those left.
    // The document's arena serves one thread: the relationship lists are placed in one of their
    // own, which it adopts once the jobs are done (or failed).
    RecordArena relationshipArena;
    LinkStore relationshipLinks(relationshipArena);
    // The id indexes are built on the first job while the owner indexes are built beside them;
    // the relationships, a later job, wait for them (RunJobsInOrder allows that).
    std::latch indexesDone(1);
    bool indexesBuilt = false;
    const std::function<void()> jobs[] = {
        [&] {
            {
                // Counted down however the build ends: a failure is rethrown once all jobs end.
                const struct CountDown {
                    std::latch& latch;
                    ~CountDown() { latch.count_down(); }
                } countDown{indexesDone};
                BuildLinkIndexes();
                indexesBuilt = true;
            }
            LinkInOrder(ids, threads >= 3 ? threads - 2 : 1);
        },
        [&] {
            indexesDone.wait();
            if (indexesBuilt) LinkRelationships(1, relationshipLinks);
        },
        [&] {
            if (beside) beside();
        },
    };
    try {
        RunJobsInOrder(std::min(threads, 3u), jobs);
    } catch (...) {
        arena.Adopt(std::move(relationshipArena));
        throw;
    }
    arena.Adopt(std::move(relationshipArena));
}

void Document_xer::LinkInOrder(LinkIndexes& ids, unsigned threads) {
    LinkObsTree(ids);
    LinkActivities(ids, threads);
    LinkWbsNodes(ids);
    LinkResources(ids);
    LinkAssignments(ids, threads);
    LinkCalendars(ids);
    // The columns of the file's user fields and codes, and its currency.
    AddUdfColumns();
    AddActivityCodeColumns(threads);
    AddProjectCodeColumns(ids);
    AddResourceCodeColumns(ids);
    TakeCurrencyFormat();
    LinkSteps(ids);
    LinkRoles(ids);
    LinkShifts(ids);
    LinkMemosAndNotes(ids);
}

void Document_xer::LinkObsTree(const LinkIndexes& ids) {
    // OBS tree.
    for (auto& o : obs) {
        if (ObsRecord* parent = Lookup(ids.obsById, o->parent_obs_id);
            parent && parent != o.get()) {
            o->parent = parent;
            parent->children.Reserve();
        }
    }
    links.Place(obs, [](ObsRecord& o) -> auto& { return o.children; });
    for (auto& o : obs)
        if (o->parent) o->parent->children.Fill(o.get());
    CutParentCycles(obs);
}

void Document_xer::LinkActivities(LinkIndexes& ids, unsigned threads) {
    // Activities to projects, WBS nodes, calendars and primary resources. The lookups write each
    // activity alone and run in chunks; the project and WBS lists are counted by position. What
    // assignments read of their activity is kept by position, so that linking them does not
    // visit every activity again.
    const size_t count = activities.size();
    ids.activityLinks.Reset(count);
    ZeroedArray<uint32_t> projectOf(count);
    ZeroedArray<uint32_t> wbsOf(count);
    ForChunks(threads, count, [&](size_t begin, size_t end) {
        for (size_t k = begin; k < end; ++k) {
            if (k + kPrefetchAhead < end)
                wbs_by_id.Prefetch(activities[k + kPrefetchAhead]->wbs_id.value());
            TaskRecord* t = activities[k].get();
            const auto project = ids.projectById.Lookup(t->proj_id.value());
            if (project.record) {
                t->project = project.record;
                projectOf[k] = LinkStore::OwnerAt(project.position);
            }
            const auto node = wbs_by_id.Lookup(t->wbs_id.value());
            if (node.record) {
                t->wbs = node.record;
                wbsOf[k] = LinkStore::OwnerAt(node.position);
            }
            t->calendar = Lookup(ids.calendarById, t->clndr_id);
            t->resource = Lookup(ids.resourceById, t->rsrc_id);
            ids.activityLinks[k] = {t->proj_id.value(), t->task_type.value() == 1, t->project,
                                    t->calendar};
        }
    });
    const auto activity = [&](size_t k) { return activities[k].get(); };
    links.PlaceByPosition(
        projects, [](ProjectRecord& p) -> auto& { return p.activities; }, projectOf,
        activity);
    links.PlaceByPosition(
        wbs, [](WbsRecord& w) -> auto& { return w.activities; }, wbsOf, activity);
}

void Document_xer::LinkWbsNodes(const LinkIndexes& ids) {
    // WBS tree first, so that a node cut from a parent cycle is a root like any other.
    for (auto& w : wbs) {
        if (WbsRecord* parent = Lookup(wbs_by_id, w->parent_wbs_id); parent && parent != w.get()) {
            parent->children.Reserve();
            w->parent = parent;
        }
    }
    links.Place(wbs, [](WbsRecord& w) -> auto& { return w.children; });
    for (auto& w : wbs)
        if (w->parent) w->parent->children.Fill(w.get());
    CutParentCycles(wbs);

    // WBS nodes to OBS and projects; the last node without a parent is its project's root.
    for (auto& w : wbs) {
        if (ObsRecord* o = Lookup(ids.obsById, w->obs_id)) {
            w->obs = o;
            o->wbs_nodes.Reserve();
        }
        if (ProjectRecord* p = Lookup(ids.projectById, w->proj_id)) {
            p->wbs.Reserve();
            w->project = p;
            if (!w->parent) p->root_wbs = w.get();
        }
    }
    links.Place(obs, [](ObsRecord& o) -> auto& { return o.wbs_nodes; });
    links.Place(projects, [](ProjectRecord& p) -> auto& { return p.wbs; });
    for (auto& w : wbs) {
        if (w->obs) w->obs->wbs_nodes.Fill(w.get());
        if (w->project) w->project->wbs.Fill(w.get());
    }
}

void Document_xer::LinkResources(const LinkIndexes& ids) {
    // Resources: calendars, parents, rates by start date, roles, shifts, currencies and units.
    // Every resource of an id gets its rates, a duplicate id too.
    GroupedIndex<ResourceRateRecord> ratesByResource;
    ratesByResource.Build(resource_rates,
                          [](const ResourceRateRecord& rate) { return rate.rsrc_id.value(); });
    for (auto& r : resources) {
        r->calendar = Lookup(ids.calendarById, r->clndr_id);
        if (ResourceRecord* parent = Lookup(ids.resourceById, r->parent_rsrc_id);
            parent && parent != r.get()) {
            parent->children.Reserve();
            r->parent = parent;
        }
        r->rates.Reserve(ratesByResource.Find(r->rsrc_id.value()).size());
    }
    links.Place(resources, [](ResourceRecord& r) -> auto& { return r.children; });
    links.Place(resources, [](ResourceRecord& r) -> auto& { return r.rates; });
    for (auto& r : resources)
        if (r->parent) r->parent->children.Fill(r.get());
    CutParentCycles(resources);
    for (auto& r : resources) {
        for (ResourceRateRecord* rate : ratesByResource.Find(r->rsrc_id.value()))
            r->rates.Fill(rate);
        std::stable_sort(r->rates.begin(), r->rates.end(),
                         [](const ResourceRateRecord* a, const ResourceRateRecord* b) {
                             return a->start_date.seconds() < b->start_date.seconds();
                         });
        r->role = Lookup(ids.roleById, r->role_id);
        if (ShiftRecord* s = Lookup(ids.shiftById, r->shift_id)) r->shift = s;
        if (CurrencyRecord* c = Lookup(ids.currencyById, r->curr_id)) r->currency = c;
        if (UnitOfMeasureRecord* u = Lookup(ids.unitById, r->unit_id)) r->unit = u;
    }
}

void Document_xer::LinkAssignments(LinkIndexes& ids, unsigned threads) {
    // Assignments: resource first, then the activity of the same project, curve and role. The
    // lookups write each assignment alone and run in chunks; the lists are counted by position.
    {
        ZeroedArray<uint32_t> resourceOf(assignments.size());
        ZeroedArray<uint32_t> activityOf(assignments.size());
        ForChunks(threads, assignments.size(), [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i) {
                if (i + kPrefetchAhead < end)
                    activity_by_id.Prefetch(assignments[i + kPrefetchAhead]->task_id.value());
                AssignmentRecord* a = assignments[i].get();
                const auto resource = ids.resourceById.Lookup(a->rsrc_id.value());
                if (resource.record) {
                    resourceOf[i] = LinkStore::OwnerAt(resource.position);
                    a->resource = resource.record;
                    a->calendar = resource.record->calendar;
                }
                const auto task = activity_by_id.Lookup(a->task_id.value());
                if (task.record) {
                    const LinkIndexes::ActivityLinks& t = ids.activityLinks[task.position];
                    if (t.projId == a->proj_id.value()) {
                        activityOf[i] = LinkStore::OwnerAt(task.position);
                        a->activity = task.record;
                        a->project = t.project;
                        // Resource-dependent activities work on their resources' calendars.
                        if (!(t.resourceDependent && resource.record)) a->calendar = t.calendar;
                    }
                }
                if (ResourceCurveRecord* curve = Lookup(ids.curveById, a->curv_id))
                    a->curve = curve;
                else if (a->curv_id.value() == 9)
                    a->manual_curve = true;
                if (RoleRecord* role = Lookup(ids.roleById, a->role_id)) a->role = role;
            }
        });
        const auto assignment = [&](size_t i) { return assignments[i].get(); };
        links.PlaceByPosition(
            resources, [](ResourceRecord& r) -> auto& { return r.assignments; }, resourceOf,
            assignment);
        links.PlaceByPosition(
            activities, [](TaskRecord& t) -> auto& { return t.assignments; }, activityOf,
            assignment);
    }
    ids.activityLinks.Reset(0);
}

void Document_xer::LinkRelationships(unsigned threads, LinkStore& store) {
    // Relationships; an end outside the file stays unlinked.
    {
        ZeroedArray<uint32_t> successorOf(relationships.size());
        ZeroedArray<uint32_t> predecessorOf(relationships.size());
        ForChunks(threads, relationships.size(), [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i) {
                if (i + kPrefetchAhead < end) {
                    const RelationshipRecord& ahead = *relationships[i + kPrefetchAhead];
                    activity_by_id.Prefetch(ahead.task_id.value());
                    activity_by_id.Prefetch(ahead.pred_task_id.value());
                }
                RelationshipRecord* rel = relationships[i].get();
                rel->index = uint32_t(i);
                if (const auto successor = activity_by_id.Lookup(rel->task_id.value());
                    successor.record) {
                    rel->successor = successor.record;
                    successorOf[i] = LinkStore::OwnerAt(successor.position);
                }
                if (const auto predecessor = activity_by_id.Lookup(rel->pred_task_id.value());
                    predecessor.record) {
                    rel->predecessor = predecessor.record;
                    predecessorOf[i] = LinkStore::OwnerAt(predecessor.position);
                }
            }
        });
        const auto relationship = [&](size_t i) { return relationships[i].get(); };
        store.PlaceByPosition(
            activities, [](TaskRecord& t) -> auto& { return t.predecessors; }, successorOf,
            relationship);
        store.PlaceByPosition(
            activities, [](TaskRecord& t) -> auto& { return t.successors; }, predecessorOf,
            relationship);
    }
}

void Document_xer::LinkCalendars(const LinkIndexes& ids) {
    for (auto& p : projects) p->calendar = Lookup(ids.calendarById, p->clndr_id);
    for (auto& c : calendars) {
        CalendarRecord* base = Lookup(ids.calendarById, c->base_clndr_id);
        c->SetBase(base == c.get() ? nullptr : base);
    }
    // Base chains that loop are cut where they close.
    {
        std::unordered_map<const CalendarRecord*, uint8_t> state;
        std::vector<const CalendarRecord*> path;
        for (auto& start : calendars) {
            path.clear();
            const CalendarRecord* c = start.get();
            while (c && state[c] == 0) {
                state[c] = 1;
                path.push_back(c);
                const CalendarRecord* base = c->Base();
                if (base && state[base] == 1) {
                    const_cast<CalendarRecord*>(c)->SetBase(nullptr);  // every calendar is ours
                    break;
                }
                c = base;
            }
            for (const CalendarRecord* n : path) state[n] = 2;
        }
    }
}

void Document_xer::LinkSteps(const LinkIndexes& ids) {
    for (auto& step : activity_steps) {
        step->activity = Lookup(activity_by_id, step->task_id);
        step->project = Lookup(ids.projectById, step->proj_id);
        if (step->activity) step->activity->steps.Reserve();
    }
    links.Place(activities, [](TaskRecord& t) -> auto& { return t.steps; });
    for (auto& step : activity_steps)
        if (step->activity) step->activity->steps.Fill(step.get());
}

void Document_xer::LinkRoles(const LinkIndexes& ids) {
    // Roles: tree, resource roles, rates and limits.
    for (auto& role : roles) {
        RoleRecord* parent = Lookup(ids.roleById, role->parent_role_id);
        if (parent && parent != role.get()) {
            role->parent = parent;
            parent->children.Reserve();
        }
    }
    links.Place(roles, [](RoleRecord& r) -> auto& { return r.children; });
    for (auto& role : roles)
        if (role->parent) role->parent->children.Fill(role.get());
    CutParentCycles(roles);
    for (auto& rr : resource_roles) {
        if (RoleRecord* role = Lookup(ids.roleById, rr->role_id)) {
            rr->role = role;
            role->resource_roles.Reserve();
        }
        if (ResourceRecord* r = Lookup(ids.resourceById, rr->rsrc_id)) {
            rr->resource = r;
            r->resource_roles.Reserve();
        }
    }
    links.Place(roles, [](RoleRecord& r) -> auto& { return r.resource_roles; });
    links.Place(resources, [](ResourceRecord& r) -> auto& { return r.resource_roles; });
    for (auto& rr : resource_roles) {
        if (rr->role) rr->role->resource_roles.Fill(rr.get());
        if (rr->resource) rr->resource->resource_roles.Fill(rr.get());
    }
    // Roles and their rates and limits are few: each is looked up twice rather than kept.
    for (auto& rate : role_rates) {
        if (RoleRecord* role = Lookup(ids.roleById, rate->role_id); role && role->rates.empty())
            role->rates.Reserve();
    }
    for (auto& limit : role_limits) {
        if (RoleRecord* role = Lookup(ids.roleById, limit->role_id)) role->limits.Reserve();
    }
    links.Place(roles, [](RoleRecord& r) -> auto& { return r.rates; });
    links.Place(roles, [](RoleRecord& r) -> auto& { return r.limits; });
    for (auto& rate : role_rates) {
        if (RoleRecord* role = Lookup(ids.roleById, rate->role_id)) {
            if (role->rates.empty())
                role->rates.Fill(rate.get());
            else
                role->rates.front() = rate.get();  // the last one wins
        }
    }
    for (auto& limit : role_limits) {
        if (RoleRecord* role = Lookup(ids.roleById, limit->role_id)) role->limits.Fill(limit.get());
    }
}

void Document_xer::LinkShifts(const LinkIndexes& ids) {
    // Shifts: periods by start, each lasting until the next (the last wraps to the first). A
    // period without a start (the file gave none that is a time of day), or with the start of
    // another period of its shift, would last no time or a negative time: it is left out, and
    // counted so that the user learns of it.
    for (auto& s : shifts) s->periods_left_out = 0;
    for (auto& period : shift_periods) {
        if (ShiftRecord* s = Lookup(ids.shiftById, period->shift_id)) {
            period->shift = s;
            if (period->shift_start_hr_num.is_null())
                ++s->periods_left_out;
            else
                s->periods.Reserve();
        }
    }
    links.Place(shifts, [](ShiftRecord& s) -> auto& { return s.periods; });
    for (auto& period : shift_periods)
        if (period->shift && !period->shift_start_hr_num.is_null())
            period->shift->periods.Fill(period.get());
    for (auto& s : shifts) {
        auto& periods = s->periods;
        std::stable_sort(periods.begin(), periods.end(),
                         [](const ShiftPeriodRecord* a, const ShiftPeriodRecord* b) {
                             return a->shift_start_hr_num.minutes() <
                                    b->shift_start_hr_num.minutes();
                         });
        // Of periods that start together, the first in the file stays.
        auto* kept = std::unique(periods.begin(), periods.end(),
                                 [](const ShiftPeriodRecord* a, const ShiftPeriodRecord* b) {
                                     return a->shift_start_hr_num.minutes() ==
                                            b->shift_start_hr_num.minutes();
                                 });
        s->periods_left_out += uint32_t(periods.end() - kept);
        periods.erase(kept, periods.end());
        for (size_t i = 0; i < periods.size(); ++i) {
            const int64_t own = periods[i]->shift_start_hr_num.minutes();
            const int64_t next = i + 1 < periods.size()
                                     ? periods[i + 1]->shift_start_hr_num.minutes()
                                     : periods[0]->shift_start_hr_num.minutes() + 1440;
            periods[i]->period_hr_cnt = s_int(int32_t((next - own) / 60));
        }
    }
}

void Document_xer::LinkMemosAndNotes(const LinkIndexes& ids) {
    for (auto& memo : activity_memos) {
        // memo_id, task_id, memo_type_id, proj_id
        memo->activity = Lookup(activity_by_id, memo->second_id);
        memo->project = Lookup(ids.projectById, memo->fourth_id);
        memo->memo_type = Lookup(ids.memoTypeById, memo->third_id);
        if (memo->activity) memo->activity->memos.Reserve();
    }
    for (auto& memo : wbs_memos) {
        // wbs_memo_id, proj_id, wbs_id, memo_type_id: the slots differ from an activity memo's.
        memo->wbs = Lookup(wbs_by_id, memo->third_id);
        memo->project = Lookup(ids.projectById, memo->second_id);
        memo->memo_type = Lookup(ids.memoTypeById, memo->fourth_id);
        if (memo->wbs) memo->wbs->memos.Reserve();
    }
    links.Place(activities, [](TaskRecord& t) -> auto& { return t.memos; });
    links.Place(wbs, [](WbsRecord& w) -> auto& { return w.memos; });
    for (auto& memo : activity_memos)
        if (memo->activity) memo->activity->memos.Fill(memo.get());
    for (auto& memo : wbs_memos)
        if (memo->wbs) memo->wbs->memos.Fill(memo.get());
    for (auto& f : activity_feedback) {
        if (TaskRecord* t = Lookup(activity_by_id, f->task_id)) t->feedback = f.get();
    }
    for (auto& n : activity_notes) {
        if (TaskRecord* t = Lookup(activity_by_id, n->task_id)) t->note = n.get();
    }
}

void Document_xer::AddUdfColumns() {
    for (auto& type : udf_types) {
        uint32_t kind = kTextKind;
        switch (type->logical_data_type.value()) {
            case 0:
            case 1: kind = kDateKind; break;
            case 3: kind = kDecimalKind; break;
            case 4: kind = kCostKind; break;
            case 5: kind = kIntegerKind; break;
            case 6: kind = kIndicatorKind; break;
            default: kind = kTextKind; break;
        }
        // The table index is the record kind, not the catalogue table: assignments are 5.
        struct Target {
            const wchar_t* name;
            FieldTable table;
            uint32_t tableIndex;
        };
        static constexpr Target kTargets[] = {
            {L"TASK", FieldTable::Activity, 0},       {L"PROJWBS", FieldTable::Wbs, 2},
            {L"PROJECT", FieldTable::Project, 1},     {L"RSRC", FieldTable::Resource, 3},
            {L"TASKRSRC", FieldTable::Assignment, 5},
        };
        const TextRef table = type->table_name.view();
        const auto target = std::find_if(std::begin(kTargets), std::end(kTargets),
                                         [&](const Target& t) { return table == t.name; });
        if (target == std::end(kTargets)) continue;
        fields->AddRunTimeColumn(
            target->table,
            FieldDef::RunTimeColumn(kUserFieldFamily, kUserFieldBase + type->udf_type_id.value(),
                                    type->udf_type_label.text(), 7, kind, target->tableIndex,
                                    kNoSummary, type->udf_type_name.text(),
                                    ToNarrow(type->udf_type_name.text()), 1));
    }
    const auto typeById = IndexBy(
        udf_types, [](const UdfTypeRecord& r) -> auto& { return r.udf_type_id; });
    for (auto& value : udf_values) {
        UdfTypeRecord* type = Lookup(typeById, value->udf_type_id);
        value->udf_type = type;
        if (!type) continue;
        switch (type->logical_data_type.value()) {
            case 3: value->udf_decimal = value->udf_number; break;
            case 4: value->udf_cost = s_cost(value->udf_number.value()); break;
            case 5:
                // Huge, infinite or NaN numbers saturate (NaN gives 0) instead of overflowing.
                value->udf_integer = s_int(TruncateToInt32(value->udf_number.value()));
                break;
            case 6:
                value->udf_indicator =
                    s_custom_indicator(std::wstring_view(value->udf_text.text()));
                break;
            default: break;
        }
    }
}

void Document_xer::AddActivityCodeColumns(unsigned threads) {
    for (auto& type : activity_code_types) {
        CodeColumns columns = kActivityCodeColumns;
        // EPS-wide and project-wide code types are filed apart from global ones.
        const int32_t scope = type->actv_code_type_scope.value();
        if (scope == 1) columns.columnGroup = 3;
        if (scope == 2) columns.columnGroup = 4;
        type->column_key = AddCodeColumn(*fields, columns,
                                         {.id = type->actv_code_type_id.value(),
                                          .title = type->actv_code_type.text(),
                                          .projectId = type->proj_id.value()});
    }
    const auto typeById = IndexBy(
        activity_code_types,
        [](const ActivityCodeTypeRecord& r) -> auto& { return r.actv_code_type_id; });
    LinkCodes(activity_codes, typeById, activity_code_by_id, &ActivityCodeRecord::actv_code_type_id,
              &ActivityCodeRecord::parent_actv_code_id, &ActivityCodeRecord::short_name);
    // Each assignment is written alone: the lookups run in chunks.
    ForChunks(threads, activity_code_assignments.size(),
              [&](size_t begin, size_t end) {
                  for (size_t i = begin; i < end; ++i) {
                      if (i + kPrefetchAhead < end)
                          activity_by_id.Prefetch(
                              activity_code_assignments[i + kPrefetchAhead]->task_id.value());
                      ActivityCodeAssignmentRecord* a = activity_code_assignments[i].get();
                      a->task = Lookup(activity_by_id, a->task_id);
                      a->code = Lookup(activity_code_by_id, a->actv_code_id);
                  }
              });
}

void Document_xer::AddProjectCodeColumns(const LinkIndexes& ids) {
    AddOwnerCodes(*fields, kProjectCodeColumns, project_code_types, project_codes,
                  project_code_assignments, ids.projectById,
                  KESTREL_OWNER_CODE_MEMBERS(Project, proj_catg, ProjectRecord, proj, project));
}

void Document_xer::AddResourceCodeColumns(const LinkIndexes& ids) {
    AddOwnerCodes(*fields, kResourceCodeColumns, resource_code_types, resource_codes,
                  resource_code_assignments, ids.resourceById,
                  KESTREL_OWNER_CODE_MEMBERS(Resource, rsrc_catg, ResourceRecord, rsrc, resource));
}

void Document_xer::TakeCurrencyFormat() {
    const CurrencyRecord* currency = nullptr;
    for (const auto& c : currencies) {
        if (c->curr_short_name.view() == currency_name.view()) {
            currency = c.get();
            break;
        }
    }
    if (!currency) {
        // The last file's currency must not stay on: this one shows the default format.
        if (m_setsNumberFormats) TakeNumberFormats(nullptr, {});
        return;
    }
    // Bytes are widened one to one, so the euro sign of code page 1252 arrives as U+0080.
    std::wstring symbol = currency->curr_symbol.text();
    std::replace(symbol.begin(), symbol.end(), wchar_t(0x80), wchar_t(0x20AC));
    ApplyCurrency(*this, *currency, symbol, m_setsNumberFormats);
    display_curr_symbol = symbol;  // assigned as text: undoubled, unlike the formats' sign
}

void ApplyCurrency(Document& doc, const CurrencyRecord& currency, const std::wstring& sign,
                   bool setNumberFormats) {
    if (setNumberFormats) doc.TakeNumberFormats(&currency, sign);
    doc.curr_symbol = currency.curr_symbol;
    doc.decimal_symbol = doc.display_decimal_symbol = currency.decimal_symbol;
    doc.digit_group_symbol = doc.display_digit_group_symbol = currency.digit_group_symbol;
}

}  // namespace kestrel::document
