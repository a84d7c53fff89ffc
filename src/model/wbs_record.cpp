#include "model/wbs_record.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <forward_list>
#include <iterator>
#include <string>
#include <utility>

#include "catalogue/field_catalog.h"
#include "catalogue/field_ids.h"
#include "catalogue/field_kinds.h"
#include "model/calendar_record.h"
#include "model/document.h"
#include "model/field_dispatch.h"
#include "model/project_record.h"
#include "model/reference_records.h"
#include "model/task_record.h"
#include "model/wbs_own_dates.h"
#include "model/wbs_own_units.h"

namespace kestrel::document {

/// Walks over WBS trees without recursion: a malformed file can nest nodes thousands deep.
struct WbsTreeWalk {
    /// Visits the nodes of the subtree below `top` children first, skipping every node (and its
    /// subtree) that `skip` accepts. A node met again while it is held is left out, so a looped
    /// tree still ends.
    template <class Skip, class Visit>
    static void PostOrder(WbsRecord& top, Skip skip, Visit visit) {
        if (top.m_walking || skip(top)) return;
        struct Frame {
            WbsRecord* node;
            size_t next;
        };
        std::vector<Frame> stack{{&top, 0}};
        top.m_walking = 1;
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next < frame.node->children.size()) {
                WbsRecord* child = frame.node->children[frame.next++];
                if (child && !child->m_walking && !skip(*child)) {
                    child->m_walking = 1;
                    stack.push_back({child, 0});  // `frame` is not used again
                }
                continue;
            }
            WbsRecord* node = frame.node;
            stack.pop_back();
            node->m_walking = 0;
            visit(*node);
        }
    }

    /// The topmost of the node and its ancestors reached while `pending` accepts each of them.
    template <class Pending>
    static WbsRecord& TopPending(WbsRecord& node, Pending pending) {
        WbsRecord* top = &node;
        node.m_walking = 1;
        for (WbsRecord* p = node.parent; p && !p->m_walking && pending(*p); p = p->parent) {
            p->m_walking = 1;
            top = p;
        }
        for (WbsRecord* p = &node;; p = p->parent) {
            p->m_walking = 0;
            if (p == top) break;
        }
        return *top;
    }
};

namespace {

// Characters of ancestry a code path keeps, nearest ancestors first; a longer one starts "...".
// No one reads a longer path in a cell, and a deep chain must not cost the square of its depth.
constexpr size_t kMaxShownAncestry = 128;

enum : uint8_t {
    kPathsDerived = 1,
    kCalendarChosen = 2,
    kHoldsActivities = 4,  ///< some activity lies in the node's subtree
    kMixedCalendars = 8,   ///< the subtree's activities use more than one calendar
};

// Roll-ups over the node's own activities, one bit each in m_computed; the own dates (see
// wbs_own_dates.h) take one bit each from kFirstOwnDateBit on.
enum : uint32_t {
    kCounts = 1u << 0,
    kActHours = 1u << 1,
    kTotalHours = 1u << 2,
    kRemainHours = 1u << 3,
    kUnits = 1u << 4,
};
constexpr size_t kFirstOwnDateBit = 5;
constexpr size_t kOwnDateCount = kWbsOwnDateCount;
static_assert(kFirstOwnDateBit + kOwnDateCount <= 32, "m_computed has a bit for each own date");

constexpr uint32_t OwnDateBit(size_t row) { return 1u << (kFirstOwnDateBit + row); }

constexpr size_t kOwnUnitCount = kWbsOwnUnitCount;

/// Value kinds of the built-in WBS field ids, and each roll-up field's slot in a node's subtree
/// roll-ups (the catalogue numbers the dates, and the integer and unit sums). A slot is a bit of a
/// 64-bit mask; a field beyond that many is no roll-up field (the table has far fewer).
constexpr size_t kMaxSlots = 64;
struct RollupSlots {
    std::array<uint8_t, kBuiltInIdLimit> kinds{};
    std::array<int8_t, kBuiltInIdLimit> slots;
    size_t dates = 0, sums = 0;
    /// The sum fields other than baseline ones: what a project or a grouped row asks of a node.
    std::vector<int> commonSums;
    /// By date index (latest: the slot; earliest: dates + slot), the own date kept in a node's
    /// subtree roll-ups itself (see Subtree), or -1.
    std::array<int8_t, 2 * kMaxSlots> ownAt;
    /// The field of each own date.
    std::array<WbsOwnDateField, kOwnDateCount> own;
    /// The field id of each row of the own units, or -1.
    std::array<int, kOwnUnitCount> ownUnits;
};

const RollupSlots& Slots() {
    static const RollupSlots table = [] {
        RollupSlots t;
        t.slots.fill(-1);
        FieldCatalog catalog;
        for (const FieldDef& def : catalog.Fields(FieldTable::Wbs)) {
            const uint32_t id = def.FieldId();
            if (id >= kBuiltInIdLimit) continue;
            const int slot = def.RollupSlot();
            if (slot >= int(kMaxSlots)) continue;
            const uint32_t kind = def.ValueKind();
            t.kinds[id] = uint8_t(kind);
            if (slot < 0) continue;
            t.slots[id] = int8_t(slot);
            const bool date = kind == kDateKind;
            size_t& count = date ? t.dates : t.sums;
            count = std::max(count, size_t(slot) + 1);
            if (!date && !def.IsWbsBaselineField()) t.commonSums.push_back(int(id));
        }
        // An own date folds the way its row sums a group: to the earliest where the row says so.
        t.ownAt.fill(-1);
        for (size_t k = 0; k < kOwnDateCount; ++k) {
            const FieldDef* def = catalog.FindWbsFieldByKey(kWbsOwnDates[k].key);
            if (!def || !IsBuiltInField(def->FieldId()) || def->ValueKind() != kDateKind) continue;
            const int8_t slot = t.slots[def->FieldId()];
            if (slot < 0) continue;
            const bool latest = def->SummaryKind() != kEarliestSummary;
            t.own[k] = {int(def->FieldId()), latest};
            t.ownAt[latest ? size_t(slot) : t.dates + size_t(slot)] = int8_t(k);
        }
        t.ownUnits.fill(-1);
        for (size_t k = 0; k < kOwnUnitCount; ++k) {
            const FieldDef* def = catalog.FindWbsFieldByKey(kWbsOwnUnits[k].key);
            if (def && IsBuiltInField(def->FieldId()) && def->ValueKind() == kUnitsKind)
                t.ownUnits[k] = int(def->FieldId());
        }
        return t;
    }();
    return table;
}

/// Value kind of a built-in WBS field id; 0 for ids the WBS table lacks.
uint32_t WbsValueKind(int fieldId) {
    const RollupSlots& t = Slots();
    return fieldId >= 0 && size_t(fieldId) < t.kinds.size() ? t.kinds[size_t(fieldId)] : 0;
}

/// Slot of a roll-up field; only asked for ids whose kind has one.
size_t SlotOf(int fieldId) { return size_t(Slots().slots[size_t(fieldId)]); }

/// The own date of the field, whichever way it folds, or -1.
int OwnDateOf(int fieldId) {
    const RollupSlots& t = Slots();
    for (size_t k = 0; k < kOwnDateCount; ++k) {
        if (fieldId >= 0 && t.own[k].id == fieldId) return int(k);
    }
    return -1;
}

/// A sum field that RollUpCommon rolls up.
bool IsCommonSum(int fieldId) {
    for (int id : Slots().commonSums)
        if (id == fieldId) return true;
    return false;
}

/// The array's entry, making the array on first use.
template <class T>
T& Entry(std::unique_ptr<T[]>& values, size_t index, size_t size) {
    if (!values) values = std::make_unique<T[]>(size);
    return values[index];
}

}  // namespace

const WbsOwnDateField& OwnDateField(size_t row) { return Slots().own[row]; }

int OwnUnitsField(size_t row) { return Slots().ownUnits[row]; }

/// Subtree roll-ups of one node, by the field's slot (see RollupSlots); a null date means nothing
/// below has the date. Every node of a walked tree keeps one, so they are kept compact: cells and
/// numbers, each array made whole on its first use, and bits for the slots known. The own dates
/// the way each folds, which every common roll-up (see RollUpCommon) has, sit here themselves.
struct WbsRecord::Subtree {
    std::array<DateCell, kOwnDateCount> own;
    /// The latest date of every date slot, then the earliest (own dates excepted).
    std::unique_ptr<DateCell[]> dates;
    std::unique_ptr<double[]> sums;
    uint64_t latestKnown = 0, earliestKnown = 0, sumsKnown = 0;
    /// Every common roll-up (see RollUpCommon) is known.
    bool commonKnown = false;
    /// The dates handed out by MaxOfField and MinOfField, by slot and way, made on the first ask:
    /// a list, so they never move.
    std::forward_list<std::pair<uint32_t, s_date>> shown;

    /// The date at `index` (see RollupSlots::ownAt); only for one known.
    const DateCell& Date(size_t index) const {
        const int own = Slots().ownAt[index];
        return own >= 0 ? this->own[size_t(own)] : dates[index];
    }
    DateCell& EditDate(size_t index) {
        const int own = Slots().ownAt[index];
        return own >= 0 ? this->own[size_t(own)] : Entry(dates, index, 2 * Slots().dates);
    }
};

namespace {

/// The date a value holds, or null when it holds none.
const s_date* PresentDate(const s_val* value) {
    if (!value || IsMissing(*value) || value->is_null() || !value->is_date()) return nullptr;
    return static_cast<const s_date*>(value);
}

/// A later finish: a date still to come beats an actual finish (suffix kind 2) whatever the
/// instants, so one unfinished activity keeps its node unfinished; then the later instant wins.
/// Dates are value objects or cells (DateCell), alike in seconds and suffix kind.
template <class A, class B>
bool IsLater(const A& candidate, const B& best) {
    const bool candidateActual = candidate.suffix_kind() == 2;
    const bool bestActual = best.suffix_kind() == 2;
    if (candidateActual != bestActual) return bestActual;
    return candidate.seconds() > best.seconds();
}

/// An earlier start: the earlier instant; at the same instant an actual start (kind 1) wins.
template <class A, class B>
bool IsEarlier(const A& candidate, const B& best) {
    if (candidate.seconds() != best.seconds()) return candidate.seconds() < best.seconds();
    return candidate.suffix_kind() == 1 && best.suffix_kind() != 1;
}

/// Folds a candidate date into a running result, which stays null until some candidate has one.
template <class D>
void FoldDate(D& result, const D& date, bool latest) {
    if (date.is_null()) return;
    if (result.is_null() || (latest ? IsLater(date, result) : IsEarlier(date, result)))
        result = date;
}

/// The same for a value, which may hold no date at all.
void Fold(DateCell& result, const s_val* candidate, bool latest) {
    if (const s_date* date = PresentDate(candidate)) FoldDate(result, DateCell(*date), latest);
}

/// The working hours of a span on the calendar, as its duration shows them: none while it has
/// an end but no start (they would be counted from 1970), else 0 without an end (a node not
/// started, or without dates of its own) or one before the start.
s_dur SpanHours(const CalendarRecord& calendar, const s_date* from, const s_date* to) {
    if (!to) return s_dur(0.0);
    if (!from) return s_dur();
    return s_dur(double(calendar.WorkingMinutesBetween(*from, *to)) / 60.0);
}

/// The instant of a date value, unmarked; a null date when the value holds none.
s_date InstantOf(const s_val* value) {
    const s_date* date = PresentDate(value);
    return date ? s_date(date->seconds()) : s_date();
}

static_assert(std::size(kWbsBaselineFinishFields) ==
              std::tuple_size_v<decltype(WbsBaselines::finish)>);
static_assert(std::size(kWbsBlProjectCountFields) ==
              std::tuple_size_v<decltype(WbsBaselines::counts)>);

/// Field ids of the Finish and Start of baseline slot 1 to 4.
int SlotFinishId(int slot) { return int(kWbsBaselineFinishFields[slot - 1]); }
int SlotStartId(int slot) { return int(kWbsBaselineStartFields[slot - 1]); }

}  // namespace

WbsRecord::WbsRecord() = default;
WbsRecord::~WbsRecord() = default;

#define KESTREL_WBS_BASELINE(id)                             \
    IdField<WbsRecord> {                                     \
        id, [](WbsRecord& r) { return r.BaselineValue(id); } \
    }

const FieldDispatch<WbsRecord>& WbsRecord::Dispatch() {
    using Field = KeyedField<WbsRecord>;
    // Each own date and own sum of units under its field's id.
    const auto withOwnRollups = [](FieldDispatch<WbsRecord> d) {
        const auto set = [&d](int id, FieldGetter<WbsRecord> get) {
            if (id >= 0) d.Set(uint32_t(id), get);
        };
        const auto setOwnDates = [&set]<size_t... K>(std::index_sequence<K...>) {
            (set(OwnDateField(K).id, [](WbsRecord& r) { return r.OwnDate(K); }), ...);
        };
        const auto setOwnUnits = [&set]<size_t... K>(std::index_sequence<K...>) {
            (set(OwnUnitsField(K),
                 [](WbsRecord& r) { return r.OwnUnits(r.*kWbsOwnUnits[K].member); }),
             ...);
        };
        setOwnDates(std::make_index_sequence<kOwnDateCount>{});
        setOwnUnits(std::make_index_sequence<kOwnUnitCount>{});
        return d;
    };
    static const FieldDispatch<WbsRecord> kDispatch = withOwnRollups(FieldDispatch<WbsRecord>(
        FieldTable::Wbs,
        {
            KESTREL_FIELD(WbsRecord, indep_remain_work_qty),
            KESTREL_FIELD(WbsRecord, indep_remain_total_cost),
            KESTREL_FIELD(WbsRecord, orig_cost),
            KESTREL_FIELD(WbsRecord, act_cost),
            KESTREL_FIELD(WbsRecord, anticip_end_date),
            KESTREL_FIELD(WbsRecord, anticip_start_date),
            KESTREL_FIELD(WbsRecord, node_type),
            KESTREL_FIELD(WbsRecord, status_code),
            KESTREL_FIELD(WbsRecord, phase_id),
            KESTREL_FIELD(WbsRecord, sum_data_flag),
            KESTREL_FIELD(WbsRecord, wbs_name),
            // The project's code, shown under the key of the id column.
            Field{L"proj_id",
                  [](WbsRecord& r) -> s_val* {
                      return r.project ? &r.project->proj_short_name : nullptr;
                  }},
            Field{L"obs_id",
                  [](WbsRecord& r) -> s_val* { return r.obs ? &r.obs->obs_name : nullptr; }},
            Field{L"wbs_concat_name",
                  [](WbsRecord& r) -> s_val* {
                      r.DeriveCodePaths();
                      return &r.wbs_concat_name;
                  }},
            Field{L"wbs_path",
                  [](WbsRecord& r) -> s_val* {
                      r.DeriveCodePaths();
                      return &r.wbs_path;
                  }},
            Field{L"task_cnt", [](WbsRecord& r) { return r.OwnCounts(r.task_cnt); }},
            Field{L"complete_cnt", [](WbsRecord& r) { return r.OwnCounts(r.complete_cnt); }},
            Field{L"active_cnt", [](WbsRecord& r) { return r.OwnCounts(r.active_cnt); }},
            Field{L"notstarted_cnt", [](WbsRecord& r) { return r.OwnCounts(r.notstarted_cnt); }},
            Field{L"act_drtn_hr_cnt",
                  [](WbsRecord& r) {
                      return r.OwnHours(r.act_drtn_hr_cnt, kActHours, kWbsActualStartField,
                                        kWbsActualProgressDateField);
                  }},
            Field{L"total_drtn_hr_cnt",
                  [](WbsRecord& r) {
                      return r.OwnHours(r.total_drtn_hr_cnt, kTotalHours, kWbsStartField,
                                        kWbsFinishField);
                  }},
            Field{L"remain_drtn_hr_cnt",
                  [](WbsRecord& r) {
                      return r.OwnHours(r.remain_drtn_hr_cnt, kRemainHours,
                                        kWbsRemainingEarlyStartField,
                                        kWbsRemainingEarlyFinishField);
                  }},
        },
        {
            // The baseline values, kept in a block of their own.
            KESTREL_WBS_BASELINE(kWbsBlProjectFinishField),
            KESTREL_WBS_BASELINE(kWbsBlProjectStartField),
            KESTREL_WBS_BASELINE(kWbsBl1FinishField),
            KESTREL_WBS_BASELINE(kWbsBl1StartField),
            KESTREL_WBS_BASELINE(kWbsBl2FinishField),
            KESTREL_WBS_BASELINE(kWbsBl2StartField),
            KESTREL_WBS_BASELINE(kWbsBl3FinishField),
            KESTREL_WBS_BASELINE(kWbsBl3StartField),
            KESTREL_WBS_BASELINE(kWbsBlProjectDurationField),
            KESTREL_WBS_BASELINE(kWbsBlProjectCompletedActivitiesField),
            KESTREL_WBS_BASELINE(kWbsBlProjectInProgressActivitiesField),
            KESTREL_WBS_BASELINE(kWbsBlProjectNotStartedActivitiesField),
            KESTREL_WBS_BASELINE(kWbsBlProjectLaborUnitsField),
            KESTREL_WBS_BASELINE(kWbsBlProjectNonlaborUnitsField),
        }));
    return kDispatch;
}

#undef KESTREL_WBS_BASELINE

s_val* WbsRecord::GetValue(int fieldId) { return OrMissing(Dispatch().Get(*this, fieldId)); }

s_val* WbsRecord::GetColumnValue(int fieldId) {
    if (document && IsUserField(fieldId)) {
        if (s_val* v = document->UserFieldValue(wbs_id, fieldId, Document::UserFieldOwner::Wbs))
            return v;
    }
    return GetValue(fieldId);
}

s_val* WbsRecord::OwnCounts(s_int& member) {
    if (!(m_computed & kCounts)) OwnRollups();
    return &member;
}

s_val* WbsRecord::OwnDate(size_t row) {
    if (!(m_computed & OwnDateBit(row))) OwnRollups();
    return &(this->*kWbsOwnDates[row].member);
}

void WbsRecord::OwnRollups() {
    // One pass over the activities for the dates, counts and units together, reading their cells:
    // asking their values would make whole activity columns only to fold or sum them here.
    DateCell dates[kOwnDateCount];
    bool latest[kOwnDateCount];
    for (size_t k = 0; k < kOwnDateCount; ++k) latest[k] = OwnDateField(k).latest;
    // A total's two cells are summed apart and added at the end, as two sums would be.
    double units[kOwnUnitCount] = {}, plus[kOwnUnitCount] = {};
    int32_t complete = 0, active = 0, notStarted = 0;
    // The cells lie on several cache lines of records spread over the arena: ask for the records
    // a few places ahead while folding this one.
    constexpr size_t kAhead = 4;
    auto prefetch = [](const TaskRecord* t) {
        if (!t) return;
        __builtin_prefetch(&t->status_code);
        for (const WbsOwnDate& f : kWbsOwnDates) __builtin_prefetch(&(t->*f.cell));
        for (const WbsOwnUnits& f : kWbsOwnUnits) __builtin_prefetch(&(t->*f.cell));
    };
    const size_t count = activities.size();
    for (size_t k = 0; k < count && k < kAhead; ++k) prefetch(activities[k]);
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) prefetch(activities[i + kAhead]);
        const TaskRecord* t = activities[i];
        if (!t) continue;
        for (size_t k = 0; k < kOwnDateCount; ++k)
            FoldDate(dates[k], t->*kWbsOwnDates[k].cell, latest[k]);
        for (size_t k = 0; k < kOwnUnitCount; ++k) {
            const WbsOwnUnits& f = kWbsOwnUnits[k];
            units[k] += (t->*f.cell).Value();
            if (f.plus) plus[k] += (t->*f.plus).Value();
        }
        switch (t->status_code.value()) {
            case s_activity_status::kCompleted: ++complete; break;
            case s_activity_status::kInProgress: ++active; break;
            case s_activity_status::kNotStarted: ++notStarted; break;
            default: break;
        }
    }
    for (size_t k = 0; k < kOwnDateCount; ++k) {
        const WbsOwnDate& f = kWbsOwnDates[k];
        if (m_computed & OwnDateBit(k)) continue;
        m_computed |= OwnDateBit(k);
        this->*f.member = dates[k].ToValue();
        // A project's top node with nothing of its own starts when the project is planned to.
        if (f.member == &WbsRecord::start_date && activities.empty() && !parent && project)
            start_date = InstantOf(&project->plan_start_date);
    }
    if (!(m_computed & kCounts)) {
        m_computed |= kCounts;
        task_cnt = s_int(int32_t(activities.size()));
        complete_cnt = s_int(complete);
        active_cnt = s_int(active);
        notstarted_cnt = s_int(notStarted);
    }
    if (!(m_computed & kUnits)) {
        m_computed |= kUnits;
        // A node without activities of its own sums nothing: 0, as the rows below it show.
        for (size_t k = 0; k < kOwnUnitCount; ++k)
            this->*kWbsOwnUnits[k].member = s_unit(units[k] + plus[k], s_unit::kWork);
    }
}

s_val* WbsRecord::OwnHours(s_dur& member, uint32_t bit, int fromId, int toId) {
    if (!calendar || !CalendarFieldAvailable()) return &member;
    if (!(m_computed & bit)) {
        m_computed |= bit;
        member = SpanHours(*calendar, PresentDate(GetValue(fromId)), PresentDate(GetValue(toId)));
    }
    TakeCalendarFactors(member, *calendar);
    return &member;
}

s_val* WbsRecord::OwnUnits(s_unit& member) {
    if (!(m_computed & kUnits)) OwnRollups();
    if (calendar) TakeCalendarFactors(member, *calendar);
    return &member;
}

s_val* WbsRecord::BaselineValue(int fieldId) {
    WbsBaselines* b = m_baselines.get();
    if (!b) return nullptr;
    for (size_t i = 0; i < b->finish.size(); ++i) {
        if (fieldId == int(kWbsBaselineFinishFields[i])) return &b->finish[i];
        if (fieldId == int(kWbsBaselineStartFields[i])) return &b->start[i];
    }
    for (size_t k = 0; k < b->counts.size(); ++k) {
        if (fieldId == int(kWbsBlProjectCountFields[k])) return &b->counts[k];
    }
    switch (fieldId) {
        case kWbsBlProjectDurationField: return &b->duration;
        case kWbsBlProjectLaborUnitsField: return &b->work_qty;
        case kWbsBlProjectNonlaborUnitsField: return &b->equip_qty;
        default: return nullptr;
    }
}

bool WbsRecord::CalendarFieldAvailable() const {
    if (!document || !document->fields) return true;
    const FieldDef* field = document->fields->FindActivityField(kActivityCalendarField);
    return field && field->IsAvailable();
}

WbsRecord::Subtree& WbsRecord::SubtreeCache() {
    if (!m_subtree) m_subtree = std::make_unique<Subtree>();
    return *m_subtree;
}

void WbsRecord::RollUpCommon() {
    const RollupSlots& table = Slots();
    const size_t dates = table.dates;
    auto common = [](const WbsRecord& n) { return n.m_subtree && n.m_subtree->commonKnown; };
    // Each node's value of a slot is taken as it is where a walk of that one field left it.
    WbsTreeWalk::PostOrder(*this, common, [&](WbsRecord& n) {
        Subtree& cache = n.SubtreeCache();
        Entry(cache.sums, 0, table.sums);
        for (size_t k = 0; k < kOwnDateCount; ++k) {
            const WbsOwnDateField& f = table.own[k];
            if (f.id < 0) continue;
            const size_t slot = SlotOf(f.id);
            const size_t index = f.latest ? slot : dates + slot;
            const uint64_t bit = uint64_t(1) << slot;
            uint64_t& known = f.latest ? cache.latestKnown : cache.earliestKnown;
            if (known & bit) continue;
            DateCell result;
            if (!n.activities.empty()) {
                n.OwnDate(k);
                FoldDate(result, DateCell(n.*kWbsOwnDates[k].member), f.latest);
            }
            for (const WbsRecord* child : n.children) {
                if (!child || !child->m_subtree) continue;
                const Subtree& below = *child->m_subtree;
                if ((f.latest ? below.latestKnown : below.earliestKnown) & bit)
                    FoldDate(result, below.Date(index), f.latest);
            }
            cache.EditDate(index) = result;
            known |= bit;
        }
        for (int id : table.commonSums) {
            const size_t slot = SlotOf(id);
            const uint64_t bit = uint64_t(1) << slot;
            if (cache.sumsKnown & bit) continue;
            const s_val* own = n.GetValue(id);
            double sum =
                WbsValueKind(id) == kIntegerKind ? double(own->as_long()) : own->as_double();
            for (const WbsRecord* child : n.children) {
                if (!child || !child->m_subtree) continue;
                const Subtree& below = *child->m_subtree;
                if (below.sumsKnown & bit) sum += below.sums[slot];
            }
            cache.sums[slot] = sum;
            cache.sumsKnown |= bit;
        }
        cache.commonKnown = true;
    });
}

const DateCell& WbsRecord::SubtreeDate(int fieldId, bool latest) {
    const size_t slot = SlotOf(fieldId);
    const size_t dates = Slots().dates;
    const size_t index = latest ? slot : dates + slot;
    const uint64_t bit = uint64_t(1) << slot;
    auto knownBits = [latest](Subtree& cache) -> uint64_t& {
        return latest ? cache.latestKnown : cache.earliestKnown;
    };
    auto known = [&](const WbsRecord& n) -> const DateCell* {
        if (!n.m_subtree) return nullptr;
        const Subtree& c = *n.m_subtree;
        return ((latest ? c.latestKnown : c.earliestKnown) & bit) ? &c.Date(index) : nullptr;
    };
    auto keep = [&](WbsRecord& n, const DateCell& result) {
        Subtree& cache = n.SubtreeCache();
        cache.EditDate(index) = result;
        knownBits(cache) |= bit;
    };
    const int own = OwnDateOf(fieldId);
    const bool ownWay = own >= 0 && OwnDateField(size_t(own)).latest == latest;
    if (ownWay && !known(*this)) RollUpCommon();
    WbsTreeWalk::PostOrder(*this, known, [&](WbsRecord& n) {
        DateCell result;
        if (ownWay) {
            // The node's own roll-up is the fold of its activities: one value instead of them all.
            if (!n.activities.empty()) {
                n.OwnDate(size_t(own));
                FoldDate(result, DateCell(n.*kWbsOwnDates[own].member), latest);
            }
        } else if (own >= 0) {
            for (const TaskRecord* t : n.activities) {
                if (t) FoldDate(result, t->*kWbsOwnDates[own].cell, latest);
            }
        } else {
            for (TaskRecord* t : n.activities) {
                if (t) Fold(result, t->GetValue(fieldId), latest);
            }
        }
        for (WbsRecord* child : n.children) {
            if (!child) continue;
            if (const DateCell* below = known(*child)) FoldDate(result, *below, latest);
        }
        keep(n, result);
    });
    // Held by a walk further up a looped tree: nothing below it was rolled up.
    if (!known(*this)) keep(*this, DateCell());
    return m_subtree->Date(index);
}

s_val* WbsRecord::ShownDate(int fieldId, bool latest) {
    const DateCell& date = SubtreeDate(fieldId, latest);
    if (date.is_null()) return &s_val::null_value();
    const uint32_t key = uint32_t(SlotOf(fieldId) * 2 + (latest ? 1 : 0));
    auto& shown = m_subtree->shown;
    for (auto& entry : shown) {
        if (entry.first == key) return &entry.second;
    }
    return &shown.emplace_front(key, date.ToValue()).second;
}

s_val* WbsRecord::MaxOfField(int fieldId) {
    if (WbsValueKind(fieldId) != kDateKind || (activities.empty() && children.empty()))
        return &s_val::null_value();
    return ShownDate(fieldId, true);
}

s_val* WbsRecord::MinOfField(int fieldId) {
    if (WbsValueKind(fieldId) != kDateKind || (activities.empty() && children.empty()))
        return &s_val::null_value();
    return ShownDate(fieldId, false);
}

double WbsRecord::SumOfField(int fieldId) {
    const uint32_t kind = WbsValueKind(fieldId);
    if (kind != kIntegerKind && kind != kUnitsKind) return 0.0;
    const size_t slot = SlotOf(fieldId);
    const size_t slots = Slots().sums;
    const uint64_t bit = uint64_t(1) << slot;
    auto known = [&](const WbsRecord& n) -> const double* {
        if (!n.m_subtree || !(n.m_subtree->sumsKnown & bit)) return nullptr;
        return &n.m_subtree->sums[slot];
    };
    auto keep = [&](WbsRecord& n, double sum) {
        Subtree& cache = n.SubtreeCache();
        Entry(cache.sums, slot, slots) = sum;
        cache.sumsKnown |= bit;
    };
    if (!known(*this) && IsCommonSum(fieldId)) RollUpCommon();
    WbsTreeWalk::PostOrder(*this, known, [&](WbsRecord& n) {
        const s_val* own = n.GetValue(fieldId);
        double sum = kind == kIntegerKind ? double(own->as_long()) : own->as_double();
        for (WbsRecord* child : n.children) {
            if (!child) continue;
            if (const double* below = known(*child)) sum += *below;
        }
        keep(n, sum);
    });
    if (!known(*this)) keep(*this, 0.0);
    return m_subtree->sums[slot];
}

s_dur WbsRecord::SumOfDuration(int fieldId) {
    int fromId = 0, toId = 0;
    switch (fieldId) {
        case kWbsActualDurationField:
            fromId = kWbsActualStartField, toId = kWbsActualProgressDateField;
            break;
        case kWbsAtCompletionDurationField: fromId = kWbsStartField, toId = kWbsFinishField; break;
        case kWbsRemainingDurationField:
            fromId = kWbsRemainingEarlyStartField, toId = kWbsRemainingEarlyFinishField;
            break;
        default: return s_dur();
    }
    if (!calendar || !CalendarFieldAvailable()) return s_dur();
    s_dur hours =
        SpanHours(*calendar, PresentDate(MinOfField(fromId)), PresentDate(MaxOfField(toId)));
    TakeCalendarFactors(hours, *calendar);
    return hours;
}

bool WbsRecord::SetCachedValue(int fieldId, ValuePtr value) {
    if (!value) return false;
    for (const auto& entry : m_cache) {
        if (entry.first == fieldId) return false;
    }
    m_cache.emplace_back(fieldId, std::move(value));
    return true;
}

s_val* WbsRecord::CachedValue(int fieldId) const {
    for (const auto& entry : m_cache) {
        if (entry.first == fieldId) return entry.second.get();
    }
    return nullptr;
}

void WbsRecord::EraseCachedValue(int fieldId) {
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
        if (it->first == fieldId) {
            m_cache.erase(it);
            return;
        }
    }
}

void WbsRecord::DeriveAfterXerLoad() {
    node_type = s_node_type(parent ? s_node_type::kWbs : s_node_type::kProject);
    ChooseCalendars();
}

// Paths are made on first read: a chain of 100,000 nodes would otherwise hold every ancestry at
// load. Nothing needs to be done after a workbook import.
void WbsRecord::DeriveAfterXlsLoad() {}

void WbsRecord::DeriveCodePaths() {
    if (m_flags & kPathsDerived) return;
    // This node, then its ancestors nearest first, up to the root, to the first node met a second
    // time (Brent's cycle check) or to as many names as a shown path keeps. Every step adds at least
    // the dot, so the walk is bounded by that length whatever the depth, and the chain fits here.
    std::array<const WbsRecord*, kMaxShownAncestry + 2> chain;
    size_t length = 0;
    chain[length++] = this;
    const WbsRecord* mark = this;
    size_t power = 1;
    size_t steps = 0;
    size_t chars = 0;
    bool cut = false;
    for (const WbsRecord* p = parent; p; p = p->parent) {
        ++steps;
        if (p == mark) {
            // A loop of `steps` nodes: keep the chain up to its first repeated node.
            for (size_t j = steps; j < length; ++j) {
                if (chain[j] == chain[j - steps]) {
                    length = j;
                    break;
                }
            }
            break;
        }
        chars += p->wbs_short_name.size() + 1;
        if (chars > kMaxShownAncestry || length == chain.size()) {
            cut = true;
            break;
        }
        chain[length++] = p;
        if (steps == power) {
            mark = p;
            power *= 2;
            steps = 0;
        }
    }

    // Each text is made at its final size: one allocation apiece.
    // Short names were undoubled when read; the paths keep their quotes as they are.
    const std::wstring own = wbs_short_name.text();
    size_t prefixSize = cut ? 3 : 0;
    for (size_t i = 1; i < length; ++i) prefixSize += chain[i]->wbs_short_name.size() + 1;
    std::wstring prefix;
    prefix.reserve(prefixSize);
    if (cut) prefix = L"...";
    for (size_t i = length; i-- > 1;) {
        chain[i]->wbs_short_name.view().append_to(prefix);
        prefix += L'.';
    }
    std::wstring full;
    full.reserve(prefix.size() + own.size());
    full += prefix;
    full += own;
    if (cut) {
        wbs_path.set_text(full);  // the project's code lies beyond what is kept
    } else {
        const size_t dot = full.find(L'.');
        wbs_path.set_text(length > 1 && dot != std::wstring::npos ? full.substr(dot + 1) : own);
    }
    const std::wstring& name = wbs_name.text();
    std::wstring codeAndName;
    codeAndName.reserve(full.size() + 1 + name.size());
    codeAndName += full;
    codeAndName += L' ';
    codeAndName += name;
    code_and_name.set_text(std::move(codeAndName));
    ancestor_prefix.set_text(std::move(prefix));
    wbs_concat_name.set_text(std::move(full));
    m_flags |= kPathsDerived;
}

void WbsRecord::ChooseCalendars() {
    if (m_flags & kCalendarChosen) return;
    auto chosen = [](const WbsRecord& n) { return (n.m_flags & kCalendarChosen) != 0; };
    WbsRecord& top = WbsTreeWalk::TopPending(*this, [&](const WbsRecord& n) { return !chosen(n); });

    // Looked up once per walk, and only when some node needs it.
    CalendarRecord* standard = nullptr;
    bool lookedUp = false;
    auto fallback = [&]() {
        if (!lookedUp) {
            lookedUp = true;
            if (document)
                standard = document->FindCalendarByName(s_string(L"Standard 5 Day Workweek"));
        }
        return standard;
    };
    // Children first, so each node only compares its own activities with its children's
    // verdicts. Branches without any activity have no say.
    WbsTreeWalk::PostOrder(top, chosen, [&](WbsRecord& n) {
        bool found = false, mixed = false;
        CalendarRecord* common = nullptr;
        auto take = [&](CalendarRecord* c) {
            if (!found) {
                found = true;
                common = c;
            } else if (c != common) {
                mixed = true;
            }
        };
        for (const TaskRecord* t : n.activities) take(t ? t->calendar : nullptr);
        for (const WbsRecord* child : n.children) {
            if (!child || !chosen(*child) || !(child->m_flags & kHoldsActivities)) continue;
            if (child->m_flags & kMixedCalendars)
                found = mixed = true;
            else
                take(child->m_commonCalendar);
        }
        n.m_commonCalendar = mixed ? nullptr : common;
        if (found) n.m_flags |= kHoldsActivities;
        if (mixed) n.m_flags |= kMixedCalendars;
        n.calendar = found && !mixed && common ? common : fallback();
        n.m_flags |= kCalendarChosen;
    });
}

void WbsRecord::ApplyBaseline(int slot, WbsRecord& baseline) {
    if (slot < 1 || slot > 4) return;
    // The cache keeps the first entry of an id, so the slot's old entries go first.
    ClearBaseline(slot);
    if (!m_baselines) m_baselines = std::make_unique<WbsBaselines>();
    WbsBaselines& b = *m_baselines;
    const size_t i = size_t(slot - 1);
    b.start[i] = InstantOf(baseline.GetValue(kWbsStartField));
    b.finish[i] = InstantOf(baseline.GetValue(kWbsFinishField));
    SetCachedValue(SlotStartId(slot),
                   ValuePtr(new s_date(InstantOf(baseline.MinOfField(kWbsStartField)))));
    SetCachedValue(SlotFinishId(slot),
                   ValuePtr(new s_date(InstantOf(baseline.MaxOfField(kWbsFinishField)))));
    if (slot != 1) return;

    const s_val* duration = baseline.GetValue(kWbsAtCompletionDurationField);
    b.duration = duration->is_duration() ? static_cast<const s_dur&>(*duration) : s_dur();
    const s_val* work = baseline.GetValue(kWbsAtCompletionLaborUnitsField);
    const s_val* equip = baseline.GetValue(kWbsAtCompletionNonlaborUnitsField);
    b.work_qty = work->is_unit() ? static_cast<const s_unit&>(*work) : s_unit();
    b.equip_qty = equip->is_unit() ? static_cast<const s_unit&>(*equip) : s_unit();
    for (size_t k = 0; k < b.counts.size(); ++k) {
        const s_val* count = baseline.GetValue(int(kWbsActualCountFields[k]));
        b.counts[k] = count->is_null() ? s_int() : s_int(count->as_long());
    }

    SetCachedValue(kWbsBlProjectDurationField,
                   ValuePtr(new s_dur(baseline.SumOfDuration(kWbsAtCompletionDurationField))));
    SetCachedValue(
        kWbsBlProjectLaborUnitsField,
        ValuePtr(new s_unit(baseline.SumOfField(kWbsAtCompletionLaborUnitsField), s_unit::kWork)));
    SetCachedValue(kWbsBlProjectNonlaborUnitsField,
                   ValuePtr(new s_unit(baseline.SumOfField(kWbsAtCompletionNonlaborUnitsField),
                                       s_unit::kWork)));
    for (size_t k = 0; k < std::size(kWbsBlProjectCountFields); ++k)
        SetCachedValue(int(kWbsBlProjectCountFields[k]),
                       ValuePtr(new s_int(
                           TruncateToInt32(baseline.SumOfField(int(kWbsActualCountFields[k]))))));
}

void WbsRecord::ClearBaseline(int slot) {
    if (slot < 1 || slot > 4) return;
    EraseCachedValue(SlotFinishId(slot));
    EraseCachedValue(SlotStartId(slot));
    if (slot == 1) {
        for (uint32_t id : {kWbsBlProjectDurationField, kWbsBlProjectLaborUnitsField,
                            kWbsBlProjectNonlaborUnitsField})
            EraseCachedValue(int(id));
        for (uint32_t id : kWbsBlProjectCountFields) EraseCachedValue(int(id));
    }
    if (!m_baselines) return;
    WbsBaselines& b = *m_baselines;
    const size_t i = size_t(slot - 1);
    b.finish[i] = s_date();
    b.start[i] = s_date();
    if (slot == 1) {
        b.duration = s_dur();
        b.work_qty = s_unit();
        b.equip_qty = s_unit();
        b.counts = {};
    }
}

}  // namespace kestrel::document
