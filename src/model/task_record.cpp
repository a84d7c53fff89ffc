/*
 * Answers an activity's fields by id and works out the values that its file leaves to be derived.
 * GetValue looks an id up in one shared table of getters, which read per-document columns,
 * optional heap blocks of the record, or linked records, and a missing answer becomes the shared
 * null value. DeriveAfterXerLoad and DeriveAfterXlsLoad fill the derived members after loading,
 * and the first also sets m_xerDerived, on which Count and most joined texts depend. ApplyBaseline
 * copies another activity's values and takes variances against its own, so both activities must be
 * derived before it runs. Columns are made from the members once the document's column store is
 * sealed, so changes to a record belong before that.
 */
#include "model/task_record.h"

#include <array>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "catalogue/field_ids.h"
#include "model/assignment_record.h"
#include "model/calendar_record.h"
#include "model/document.h"
#include "model/field_dispatch.h"
#include "model/for_chunks.h"
#include "model/owns_nothing.h"
#include "model/project_record.h"
#include "model/reference_records.h"
#include "model/resource_record.h"
#include "model/wbs_own_dates.h"
#include "model/wbs_record.h"

namespace kestrel::document {
namespace {

// Token pasting turns `WorkbookValues` into a call of WorkbookValuesIfAny(), which does not create
// the block. Reading such a field of an activity without workbook values therefore allocates
// nothing and gives a null pointer, which GetValue replaces by the shared null value.
#define KESTREL_BLOCK_FIELD(block, member)         \
    ::kestrel::document::KeyedField<TaskRecord> {  \
        L## #member, [](TaskRecord& r) -> s_val* { \
            auto* b = r.block##IfAny();            \
            return b ? &b->member : nullptr;       \
        }                                          \
    }

// The slot must be 1 or 2, the ones that hold variances: BaselineSlot answers null for other
// numbers, so a field declared here with slot 3 would be missing for all activities.
#define KESTREL_SLOT_FIELD(key, slot, member)           \
    ::kestrel::document::KeyedField<TaskRecord> {       \
        L## #key, [](TaskRecord& r) -> s_val* {         \
            TaskBaselineSlot* s = r.BaselineSlot(slot); \
            return s ? &s->member : nullptr;            \
        }                                               \
    }

// The value of a baseline slot (0 to 3) at its place in ActivityBaselineField's order.
template <int Slot, int Index>
s_val* BaselineValue(TaskRecord& r) {
    // Template slots count from 0 and the record's slots from 1. Slots 0 and 1 hold full
    // baselines, 2 and 3 just eight dates: BaselineValue<2, 5> reads place 5 of BaselineDates(3).
    if constexpr (Slot >= 2) {
        TaskBaselineDates* dates = r.BaselineDates(Slot + 1);
        return dates ? &(*dates)[Index] : nullptr;
    } else {
        TaskBaselineSlot* slot = r.BaselineSlot(Slot + 1);
        if (!slot) return nullptr;
        TaskBaselineSlot& s = *slot;
        // One flat index runs over the parts of the block: 0 to 7 dates, 8 to 12 durations, 13
        // status, 14 to 16 counts, 17 percent type, 18 physical percent, from 19 units. Index 9 is
        // thus durations[1], which ApplyBaseline fills with the actual duration. Changing the
        // order of an array there changes which field answers which value.
        if constexpr (Index < 8)
            return &s.dates[Index];
        else if constexpr (Index < 13)
            return &s.durations[Index - 8];
        else if constexpr (Index == 13)
            return &s.status;
        else if constexpr (Index < 17)
            return &s.counts[Index - 14];
        else if constexpr (Index == 17)
            return &s.complete_pct_type;
        else if constexpr (Index == 18)
            return &s.phys_complete_pct;
        else
            return &s.units[Index - 19];
    }
}

// The fold makes one Set call per index, each with its own instantiation of BaselineValue, so a
// getter is a plain function that carries no state. The number of indexes for the two date-only
// slots must not pass eight, as they have nothing behind the dates.
template <int Slot, int... Index>
void AddBaselineIds(FieldDispatch<TaskRecord>& d, std::integer_sequence<int, Index...>) {
    (d.Set(ActivityBaselineField(Slot, Index), &BaselineValue<Slot, Index>), ...);
}

}  // namespace

// The calendar hours come through the activity's calendar link.
template <>
inline const void* FinishReads(const TaskRecord& r) noexcept {
    // Gives the address of the link, not of the calendar, so it holds for an activity without one
    // too. An explicit specialization has to be declared before anything would instantiate the
    // general template for TaskRecord, which is why this stands ahead of the column getters.
    return &r.calendar;
}

namespace {

/// Durations and units shown in days or weeks convert with the activity's calendar hours.
template <class V>
void WithCalendarFactors(const TaskRecord& r, V& value) {
    // Without a calendar the value keeps the factors it already has.
    if (r.calendar) TakeCalendarFactors(value, *r.calendar);
}

/// Durations and units other than the remaining float take the calendar's hours.
template <auto Member>
constexpr bool TakesCalendarHours() {
    using Cell = std::remove_reference_t<decltype(std::declval<TaskRecord&>().*Member)>;
    // The member comparison has to stay inside this branch: a pointer to a member of another cell
    // type cannot be compared with one to a duration, so a single joined condition would not
    // compile for dates or flags.
    if constexpr (std::is_same_v<Cell, DurCell>)
        return Member != &TaskRecord::remain_float_hr_cnt;
    else
        return std::is_same_v<Cell, UnitCell>;
}

/// A compact field of the activity, from its document's column of that field.
template <auto Member>
s_val* TaskColumn(TaskRecord& r) {
    using Cell = std::remove_reference_t<decltype(r.*Member)>;
    // A record that is not yet in a document passes a null store and list on, instead of being
    // refused here.
    Document* doc = r.document;
    ColumnStore* store = doc ? &doc->Columns() : nullptr;
    const auto* list = doc ? &doc->activities : nullptr;
    const size_t row = size_t(uint32_t(r.index.value()));
    if constexpr (TakesCalendarHours<Member>()) {
        // Until the load completes the member itself takes the hours on its first read, so later
        // reads keep them whatever the calendar says then; columns are made from that.
        if (r.calendar && !(store && store->Sealed()) && !(r.*Member).FactorsFromCalendar()) {
            // The cell is compact, so the value is taken out, given the calendar's hours and
            // stored back. FactorsFromCalendar() then keeps later reads from doing it again, and
            // once the store is sealed this step no longer writes to the record.
            typename Cell::ValueType value = r.*Member;
            TakeCalendarFactors(value, *r.calendar);
            r.*Member = value;
        }
        return CompactColumnValue<TaskRecord, Cell, Member,
                                  &WithCalendarFactors<typename Cell::ValueType>>(r, store, list,
                                                                                  row);
    } else {
        return CompactColumnValue<TaskRecord, Cell, Member>(r, store, list, row);
    }
}

// The member's spelling is also the key looked up in the activity field table: renaming a member
// renames the key, and the field would no longer be found under its old one.
#define KESTREL_TASK_COLUMN(member) \
    ::kestrel::document::KeyedField<TaskRecord> { L## #member, &TaskColumn<&TaskRecord::member> }

/// Where a record keeps what CellColumnValue reads of it.
const void* TaskStore(const TaskRecord& r) noexcept {
    return &r.document;
}

// Reads through Rare() on a const record, so asking for a rare field does not create the block as
// EditRare would.
template <class Cell, Cell TaskRareValues::*Member>
Cell RareCell(const TaskRecord& r) noexcept {
    return r.Rare().*Member;
}

/// A rare column of the file (TaskRareValues), from its document's column of that field.
template <auto Member>
s_val* RareColumn(TaskRecord& r) {
    using Cell = std::remove_reference_t<decltype(TaskRareValues::None().*Member)>;
    Document* doc = r.document;
    return CellColumnValue<TaskRecord, Cell, &RareCell<Cell, Member>>(
        r, doc ? &doc->Columns() : nullptr, doc ? &doc->activities : nullptr,
        size_t(uint32_t(r.index.value())));
}

#define KESTREL_RARE_COLUMN(member) \
    ::kestrel::document::KeyedField<TaskRecord> { L## #member, &RareColumn<&TaskRareValues::member> }

// Wraps a count as a function known at compile time, which the column code takes as a template
// argument. There is no member to point at, because Count works the number out from the links and
// the status when asked.
template <TaskCount Which>
IntCell CountCell(const TaskRecord& r) noexcept {
    return r.Count(Which);
}

/// A count (TaskRecord::Count), from its document's column of that field.
template <TaskCount Which>
s_val* CountColumn(TaskRecord& r) {
    Document* doc = r.document;
    return CellColumnValue<TaskRecord, IntCell, &CountCell<Which>, &TaskStore>(
        r, doc ? &doc->Columns() : nullptr, doc ? &doc->activities : nullptr,
        size_t(uint32_t(r.index.value())));
}

#define KESTREL_COUNT_COLUMN(key, which) \
    ::kestrel::document::KeyedField<TaskRecord> { L## #key, &CountColumn<TaskCount::which> }

// The id is one of the WBS table's, not of the activity's. An activity without a WBS node gives
// null here, which GetValue turns into the shared null value.
s_val* LinkedWbsValue(TaskRecord& r, int wbsFieldId) {
    return r.wbs ? r.wbs->GetValue(wbsFieldId) : nullptr;
}

/// Asks for the cache line at `p`. The compiler may drop a loop that only calls the builtin, as it
/// changes nothing it can see; the asm keeps it.
inline void PrefetchLine(const void* p) noexcept {
#if defined(__x86_64__) || defined(__i386__)
    // The memory operand just names the address and no value is loaded into the program. A
    // prefetch instruction does not fault, so an address that cannot be read costs nothing but the
    // hint.
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p);
    asm volatile("" : : "r"(p));
#endif
}

/// Joins into the narrow bytes of a column's pool; a wide piece gives up (false), and the row is
/// joined wide instead.
struct NarrowJoin {
    // The pool already holds the texts of earlier rows, so `start` marks where this row begins.
    // With 120 bytes in the pool and `start` at 120, Empty() is true until the row's own first
    // piece arrives.
    std::string& bytes;
    size_t start;
    bool Add(TextRef text) {
        // Pieces joined before the refusal stay in the pool; the caller has to cut it back to
        // `start`, as MakeRows does.
        if (text.is_wide()) return false;
        bytes.append(text.narrow());
        return true;
    }
    bool Add(std::string_view separator) {
        bytes.append(separator);
        return true;
    }
    bool Empty() const noexcept { return bytes.size() == start; }
};

// Takes every piece, narrow or wide, so a caller may ignore JoinText's result with this join.
struct WideJoin {
    std::wstring text;
    bool Add(TextRef piece) {
        piece.append_to(text);
        return true;
    }
    bool Add(std::string_view separator) {
        // Widens character by character, which is right for plain ASCII separators such as ", "
        // and "." but not for multi-byte text.
        text.append(separator.begin(), separator.end());
        return true;
    }
    bool Empty() const noexcept { return text.empty(); }
};

}  // namespace

/// The texts an activity joins from its links; kept nowhere, made by GetValue on read.
enum class TaskText : uint8_t {
    Resources,
    RoleCodes,
    Roles,
    ResourceEmails,  // the assigned resources' e-mail addresses
    PrimaryResource,
    Predecessors,
    Successors,
    Feedback,
};

// JoinText is one template over two joins, so that a column built in bulk and a text made for a
// single record come out the same. Prefetch follows the same chain of pointers as JoinText; a kind
// whose links change needs both adapted.
struct TaskTexts {
    /// Joins text K of `r` into `out`, from stored texts, which are already undoubled: taken as
    /// they are. False when `out` cannot take a piece.
    template <TaskText K, class Join>
    static bool JoinText(const TaskRecord& r, Join& out) {
        if constexpr (K == TaskText::Predecessors || K == TaskText::Successors) {
            constexpr bool pred = K == TaskText::Predecessors;
            // Follows the order of the links and does not drop repeats: an activity tied twice to
            // the same predecessor lists its code twice.
            for (const RelationshipRecord* rel : pred ? r.predecessors : r.successors) {
                const TaskRecord* other =
                    rel ? (pred ? rel->predecessor : rel->successor) : nullptr;
                if (!other) continue;  // the other end lies outside the file
                // The separator goes in before a piece, and only once something has been written,
                // so skipped links leave no stray comma. Links to A10, to nothing and to A20 give
                // "A10, A20".
                if (!out.Empty()) out.Add(", ");
                if (!out.Add(other->task_code.view())) return false;
            }
            return true;
        }
        // The rest are shown for activities of exchange files only.
        if (!r.m_xerDerived) return true;
        // The short name "E1" and the name "Engineer" give "E1.Engineer". The chain stops at the
        // first piece the join refuses.
        if constexpr (K == TaskText::PrimaryResource) {
            const ResourceRecord* resource = r.resource;
            return !resource || (out.Add(resource->rsrc_short_name.view()) && out.Add(".") &&
                                 out.Add(resource->rsrc_name.view()));
        }
        const size_t count = r.assignments.size();
        for (size_t i = 0; i < count; ++i) {
            const AssignmentRecord* a = r.assignments[i];
            if (!a) continue;
            if constexpr (K == TaskText::Resources) {
                // Each name but the last assignment's is followed by the separator.
                if (!a->resource) continue;
                if (!out.Add(a->resource->rsrc_name.view())) return false;
                if (i + 1 < count) out.Add(", ");
            } else if constexpr (K == TaskText::ResourceEmails) {
                if (!a->resource) continue;
                const TextRef text = a->resource->email_addr.view();
                // Resources without an address are passed over before the separator, so no two
                // commas meet.
                if (text.empty()) continue;
                if (!out.Empty()) out.Add(", ");
                if (!out.Add(text)) return false;
            } else if constexpr (K == TaskText::Roles || K == TaskText::RoleCodes) {
                // Joined by "," alone; a missing role is a blank after the first place.
                if (!out.Empty()) out.Add(",");
                // Roles P, none and Q give "P, ,Q": the second place writes its comma and a blank.
                // When the first role is missing nothing is written for it, so none followed by P
                // gives just "P".
                if (a->role) {
                    const s_string& text =
                        K == TaskText::Roles ? a->role->role_name : a->role->role_short_name;
                    if (!out.Add(text.view())) return false;
                } else if (i != 0) {
                    out.Add(" ");
                }
            }
        }
        return true;
    }

    /// The activity's feedback with each entry separator (0x7F) shown as a blank, in narrow bytes;
    /// false for wide text.
    static bool FeedbackNarrow(const TaskRecord& r, std::string& bytes) {
        // No feedback counts as done with no bytes, not as a failure. Whether the value is null is
        // left to IsNull.
        if (!r.m_xerDerived || !r.feedback) return true;
        const TextRef text = r.feedback->task_fdbk.view();
        // Tested before anything is appended, so wide feedback leaves the pool as it was.
        if (text.is_wide()) return false;
        const size_t at = bytes.size();
        bytes.append(text.narrow());
        // Starts at this row's first byte, since the pool belongs to the other rows of the chunk
        // too. One byte replaces one byte, so the length recorded for the row still fits.
        for (size_t i = at; i < bytes.size(); ++i)
            if (bytes[i] == '\x7F') bytes[i] = ' ';
        return true;
    }

    // Keeps a stored null apart from an empty feedback text. The joined kinds are not stored
    // anywhere, so for them this is false.
    static bool IsNull(TaskText kind, const TaskRecord& r) noexcept {
        return kind == TaskText::Feedback && r.m_xerDerived && r.feedback &&
               r.feedback->task_fdbk.is_null();
    }

    /// Text K of one activity, owned.
    template <TaskText K>
    static s_string Make(const TaskRecord& r) {
        if constexpr (K == TaskText::Feedback) {
            // The cell shows the entry separators as blanks, not as control characters.
            return r.m_xerDerived && r.feedback ? FeedbackCleanText(*r.feedback) : s_string();
        } else {
            // Serves both single reads before the document is complete and the wide rows of a
            // column, so it must not depend on a pool.
            WideJoin join;
            JoinText<K>(r, join);
            s_string text;
            text.set_text(join.text);
            return text;
        }
    }

    /// Asks for step `depth` of the chain from `r` to the texts K joins: the record's links, the
    /// linked records, their texts, the texts' bytes.
    template <TaskText K>
    static void Prefetch(const TaskRecord& r, int depth) {
        // Each depth reads what the depth before it asked for: 0 the link list, 1 the
        // relationships' pointers, 2 the other activity's code, 3 the bytes of that code. Skipping
        // or reordering a step leaves the result the same but makes this function itself wait for
        // memory.
        if constexpr (K == TaskText::Predecessors || K == TaskText::Successors) {
            constexpr bool pred = K == TaskText::Predecessors;
            const LinkList<RelationshipRecord>& links = pred ? r.predecessors : r.successors;
            if (depth == 0) {
                PrefetchLine(&links);
                return;
            }
            for (const RelationshipRecord* rel : links) {
                if (!rel) continue;
                if (depth == 1) {
                    PrefetchLine(pred ? &rel->predecessor : &rel->successor);
                    continue;
                }
                const TaskRecord* other = pred ? rel->predecessor : rel->successor;
                if (!other) continue;
                if (depth == 2)
                    PrefetchLine(&other->task_code);
                else
                    PrefetchLine(other->task_code.view().data());
            }
        } else if constexpr (K == TaskText::Feedback) {
            // Depths 1 and 3 do nothing for feedback. The link is asked for first, and by depth 2
            // it can be followed to the text without waiting.
            if (depth == 0) PrefetchLine(&r.feedback);
            if (depth == 2 && r.feedback) PrefetchLine(&r.feedback->task_fdbk);
        } else if constexpr (K == TaskText::PrimaryResource) {
            if (depth == 0) PrefetchLine(&r.resource);
        } else {
            // Resources and roles are few and stay in cache; the assignments are many.
            if (depth == 0) PrefetchLine(&r.assignments);
            if (depth != 1) return;
            for (const AssignmentRecord* a : r.assignments)
                if (a) PrefetchLine(&a->resource);
        }
    }

    /// A column of text K: the narrow texts borrow from the pools, wide ones own their text.
    struct Column {
        // The values borrow bytes from these strings, so the pools must live as long and stay
        // where they are: a short std::string keeps its bytes inside the object itself, and moving
        // it would leave the borrowed text pointing at the old place. Declared first, they are
        // destroyed after the values.
        std::vector<std::string> pools;  // one per chunk of rows
        ColumnValues<s_string> values;

        template <TaskText K>
        void Make(const std::vector<RecordPtr<TaskRecord>>& list) {
            // Each row chases pointers through links and linked records: a large file's column
            // is joined in chunks on several threads, each into its own pool.
            const unsigned threads = MachineThreads();
            // Sized once before the work is split, with the same row count and thread count as
            // MakeChunks gets below. Each chunk then writes to its own pool, and no pool object
            // moves while others are being filled.
            pools.resize(ColumnValues<s_string>::Chunks(list.size(), threads));
            values.MakeChunks(
                list.size(),
                [&](size_t begin, size_t end, size_t chunk) {
                    MakeRows<K>(list, begin, end, pools[chunk]);
                },
                threads);
        }

        template <TaskText K>
        void MakeRows(const std::vector<RecordPtr<TaskRecord>>& list, size_t begin, size_t end,
                      std::string& pool) {
            // The two top bits carry the marks and the lower 62 the end position, so one number
            // per row is enough. An end of 120 with the wide mark is stored as 2^63 + 120 and
            // masks back to 120.
            constexpr uint64_t kWide = uint64_t(1) << 63, kNull = uint64_t(1) << 62;
            // Where each row's bytes end, with its marks; the pool must be complete before any
            // value borrows from it.
            std::vector<uint64_t> ends;
            ends.reserve(end - begin);
            // Room a page is never touched in costs nothing: ask for plenty.
            pool.reserve((end - begin) * 32);
            // Each step of the chain from a record to the bytes it joins is a cache miss: ask for
            // each one some rows ahead of its use, the nearer steps nearer.
            for (size_t k = begin; k < end; ++k) {
                // Row 100 has its links asked for at row 76, the linked records at 84, their texts
                // at 92 and the bytes at 96, ready for its own turn. The bounds keep the
                // look-ahead within the chunk; the first rows of a chunk simply go without some of
                // it.
                if (k + 24 < end) Prefetch<K>(*list[k + 24], 0);
                if (k + 16 < end) Prefetch<K>(*list[k + 16], 1);
                if (k + 8 < end) Prefetch<K>(*list[k + 8], 2);
                if (k + 4 < end) Prefetch<K>(*list[k + 4], 3);
                const TaskRecord& r = *list[k];
                const size_t start = pool.size();
                bool narrow;
                if constexpr (K == TaskText::Feedback) {
                    narrow = FeedbackNarrow(r, pool);
                } else {
                    NarrowJoin join{pool, start};
                    narrow = JoinText<K>(r, join);
                }
                uint64_t marks = 0;
                if (!narrow) {
                    // Removes the pieces joined before the wide one turned up. The row then ends
                    // where it began, and the next row starts at the right byte.
                    pool.resize(start);
                    marks |= kWide;
                }
                if (IsNull(K, r)) marks |= kNull;
                // Recorded after the cut, so the stored size is where the next row begins.
                // Pointers into the pool cannot be taken yet, because a later append may move its
                // bytes.
                ends.push_back(uint64_t(pool.size()) | marks);
            }
            // Positions count from the start of this chunk's own pool, so they begin at 0 even
            // when `begin` does not.
            size_t start = 0;
            for (size_t k = begin; k < end; ++k) {
                const uint64_t marked = ends[k - begin];
                // Ends of 5, 5 and 12 give the rows bytes 0 to 5, nothing, and 5 to 12. A row
                // without bytes keeps its default value and borrows nothing.
                const size_t stop = size_t(marked & ~(kWide | kNull));
                s_string& value = values[k];
                if (marked & kWide)
                    value = TaskTexts::Make<K>(*list[k]);  // rare: its bytes are not in the pool
                else if (stop > start)
                    value.borrow_bytes(std::string_view(pool.data() + start, stop - start));
                // Set last, so that giving the value its text cannot undo the mark.
                if (marked & kNull) value.set_null(true);
                start = stop;
            }
        }
    };

    /// GetValue of text K: from the column once the document is complete, else made again on each
    /// read, so that a record changed before then shows its new text.
    template <TaskText K>
    static s_val* Value(TaskRecord& r) {
        // Each text kind is its own instantiation of this function and so has its own number,
        // drawn once on the first call and the same for all documents.
        static const uint32_t column = ColumnStore::NewColumnNumber();
        Document* doc = r.document;
        ColumnStore* store = doc ? &doc->Columns() : nullptr;
        if (store && store->Sealed()) {
            const auto& list = doc->activities;
            // Going through uint32_t makes a negative index a huge row: -1 becomes 4294967295 and
            // fails the bound below.
            const size_t row = size_t(uint32_t(r.index.value()));
            // The index alone is not enough. A record that is not in the list, or no longer at
            // that place, would otherwise be given another activity's text, so the slot must hold
            // this very record.
            if (row < list.size() && list[row].get() == &r) {
                ColumnValues<Column>* made =
                    store->Column<Column>(column, [&list](ColumnValues<Column>& out) {
                        // One value, made in place: its texts borrow from its own pool.
                        out.MakeChunks(1, [&](size_t, size_t, size_t) {
                            out[0].template Make<K>(list);
                        });
                    });
                // A column that is absent or too short is no error: control falls through to the
                // text made for this record alone.
                if (made && !made->empty() && row < (*made)[0].values.size())
                    return &(*made)[0].values[row];
            }
        }
        // The text is joined anew and handed to the store under the record and the column number,
        // so the pointer returned does not point at a local. Records without a document use the
        // common Orphans() store.
        return (store ? *store : ColumnStore::Orphans()).Loose(&r, column, Make<K>(r));
    }
};

namespace {

#define KESTREL_TASK_TEXT(key, kind) \
    ::kestrel::document::KeyedField<TaskRecord> { L## #key, &TaskTexts::Value<TaskText::kind> }

}  // namespace

// The table is built on the first call and shared by all activities. Initialization of a local
// static is thread-safe, so first reads from several threads are fine. A getter may return null
// for "no value"; GetValue deals with it.
const FieldDispatch<TaskRecord>& TaskRecord::Dispatch() {
    static const FieldDispatch<TaskRecord> dispatch = [] {
        FieldDispatch<TaskRecord> d(
            FieldTable::Activity,
            {
                KESTREL_COUNT_COLUMN(step_cnt, Steps),
                KESTREL_COUNT_COLUMN(step_complete_cnt, StepsComplete),
                KESTREL_COUNT_COLUMN(step_active_cnt, StepsActive),
                KESTREL_COUNT_COLUMN(step_notstarted_cnt, StepsNotStarted),
                KESTREL_BLOCK_FIELD(WorkbookValues, act_expense_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, act_work_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, act_mat_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, act_equip_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, act_this_per_work_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, act_this_per_mat_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, act_this_per_equip_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, act_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, total_expense_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, total_work_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, total_mat_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, total_equip_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, total_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, base_expense_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, base_work_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, base_mat_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, base_equip_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, base_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, primary_base_expense_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, primary_base_work_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, primary_base_mat_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, primary_base_equip_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, primary_base_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, target_expense_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, target_work_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, target_mat_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, target_equip_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, target_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, remain_expense_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, remain_work_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, remain_mat_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, remain_equip_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, remain_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, var_expense_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, var_work_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, var_mat_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, var_equip_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, var_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, var_primary_expense_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, var_primary_work_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, var_primary_mat_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, var_primary_equip_cost),
                KESTREL_BLOCK_FIELD(WorkbookValues, var_primary_cost),
                KESTREL_TASK_COLUMN(act_end_date),
                KESTREL_TASK_COLUMN(act_start_date),
                KESTREL_TASK_COLUMN(early_end_date),
                KESTREL_TASK_COLUMN(early_start_date),
                KESTREL_RARE_COLUMN(expect_end_date),
                KESTREL_RARE_COLUMN(external_early_start_date),
                KESTREL_RARE_COLUMN(external_late_end_date),
                KESTREL_TASK_COLUMN(end_date),
                KESTREL_TASK_COLUMN(late_end_date),
                KESTREL_TASK_COLUMN(late_start_date),
                KESTREL_TASK_COLUMN(target_end_date),
                KESTREL_TASK_COLUMN(target_start_date),
                KESTREL_TASK_COLUMN(cstr_date),
                KESTREL_TASK_COLUMN(reend_date),
                KESTREL_TASK_COLUMN(restart_date),
                KESTREL_TASK_COLUMN(rem_late_end_date),
                KESTREL_TASK_COLUMN(rem_late_start_date),
                KESTREL_RARE_COLUMN(resume_date),
                KESTREL_RARE_COLUMN(cstr_date2),
                KESTREL_TASK_COLUMN(start_date),
                KESTREL_RARE_COLUMN(suspend_date),
                KESTREL_TASK_COLUMN(act_drtn_hr_cnt),
                KESTREL_TASK_COLUMN(total_drtn_hr_cnt),
                KESTREL_TASK_COLUMN(free_float_hr_cnt),
                KESTREL_TASK_COLUMN(target_drtn_hr_cnt),
                KESTREL_TASK_COLUMN(remain_drtn_hr_cnt),
                KESTREL_TASK_COLUMN(remain_float_hr_cnt),
                KESTREL_TASK_COLUMN(total_float_hr_cnt),
                KESTREL_SLOT_FIELD(var_drtn_hr_cnt, 1, var_drtn),
                KESTREL_SLOT_FIELD(var_end_date_drtn_hr_cnt, 1, var_end_date_drtn),
                KESTREL_SLOT_FIELD(var_start_date_drtn_hr_cnt, 1, var_start_date_drtn),
                KESTREL_SLOT_FIELD(var_primary_drtn_hr_cnt, 2, var_drtn),
                KESTREL_SLOT_FIELD(var_primary_end_date_drtn_hr_cnt, 2, var_end_date_drtn),
                KESTREL_SLOT_FIELD(var_primary_start_date_drtn_hr_cnt, 2, var_start_date_drtn),
                KESTREL_BLOCK_FIELD(WorkbookValues, av),
                KESTREL_BLOCK_FIELD(WorkbookValues, acwp),
                KESTREL_BLOCK_FIELD(WorkbookValues, bac),
                KESTREL_BLOCK_FIELD(WorkbookValues, cv),
                KESTREL_BLOCK_FIELD(WorkbookValues, bcwp),
                KESTREL_BLOCK_FIELD(WorkbookValues, perfm_work_qty),
                KESTREL_BLOCK_FIELD(WorkbookValues, eac),
                KESTREL_BLOCK_FIELD(WorkbookValues, etc),
                KESTREL_BLOCK_FIELD(WorkbookValues, bcws),
                KESTREL_BLOCK_FIELD(WorkbookValues, sched_work_qty),
                KESTREL_BLOCK_FIELD(WorkbookValues, sv),
                KESTREL_BLOCK_FIELD(WorkbookValues, vac),
                KESTREL_TASK_TEXT(task_fdbk, Feedback),
                KESTREL_TASK_COLUMN(rev_fdbk_flag),
                KESTREL_FIELD(TaskRecord, task_code),
                KESTREL_TASK_COLUMN(priority_type),
                KESTREL_FIELD(TaskRecord, task_name),
                KESTREL_TASK_COLUMN(status_code),
                KESTREL_TASK_COLUMN(task_type),
                KESTREL_SHARED_TEXT(TaskRecord, create_user),
                KESTREL_TASK_COLUMN(create_date),
                KESTREL_TASK_COLUMN(auto_compute_act_flag),
                KESTREL_TASK_COLUMN(critical_flag),
                KESTREL_TASK_COLUMN(duration_type),
                KESTREL_SHARED_TEXT(TaskRecord, update_user),
                KESTREL_TASK_COLUMN(update_date),
                KESTREL_TASK_COLUMN(lock_plan_flag),
                KESTREL_TASK_COLUMN(driving_path_flag),
                KESTREL_TASK_COLUMN(cstr_type),
                KESTREL_TASK_COLUMN(cstr_type2),
                KESTREL_TASK_TEXT(resource_list, Resources),
                KESTREL_TASK_TEXT(role_code_list, RoleCodes),
                KESTREL_TASK_TEXT(role_list, Roles),
                KESTREL_TASK_COLUMN(float_path),
                KESTREL_TASK_COLUMN(float_path_order),
                KESTREL_COUNT_COLUMN(row_count, Rows),
                KESTREL_COUNT_COLUMN(taskrsrc_cnt, Assignments),
                KESTREL_COUNT_COLUMN(complete_cnt, Complete),
                KESTREL_COUNT_COLUMN(active_cnt, Active),
                KESTREL_COUNT_COLUMN(notstarted_cnt, NotStarted),
                KESTREL_TASK_COLUMN(complete_pct),
                KESTREL_BLOCK_FIELD(WorkbookValues, cost_complete_pct),
                KESTREL_BLOCK_FIELD(WorkbookValues, act_pct_spent),
                KESTREL_BLOCK_FIELD(WorkbookValues, drtn_complete_pct),
                KESTREL_BLOCK_FIELD(WorkbookValues, drtn_pct_spent),
                KESTREL_BLOCK_FIELD(WorkbookValues, expense_complete_pct),
                KESTREL_BLOCK_FIELD(WorkbookValues, work_cost_complete_pct),
                KESTREL_BLOCK_FIELD(WorkbookValues, work_complete_pct),
                KESTREL_BLOCK_FIELD(WorkbookValues, mat_cost_complete_pct),
                KESTREL_BLOCK_FIELD(WorkbookValues, equip_cost_complete_pct),
                KESTREL_BLOCK_FIELD(WorkbookValues, equip_complete_pct),
                KESTREL_TASK_COLUMN(complete_pct_type),
                KESTREL_BLOCK_FIELD(WorkbookValues, perfm_complete_pct),
                KESTREL_BLOCK_FIELD(WorkbookValues, sched_complete_pct),
                KESTREL_BLOCK_FIELD(WorkbookValues, effort_complete_pct),
                KESTREL_TASK_COLUMN(act_work_qty),
                KESTREL_TASK_COLUMN(act_equip_qty),
                KESTREL_TASK_COLUMN(act_this_per_work_qty),
                KESTREL_TASK_COLUMN(act_this_per_equip_qty),
                KESTREL_TASK_COLUMN(total_work_qty),
                KESTREL_TASK_COLUMN(total_equip_qty),
                KESTREL_TASK_COLUMN(target_work_qty),
                KESTREL_TASK_COLUMN(target_equip_qty),
                KESTREL_TASK_COLUMN(remain_work_qty),
                KESTREL_TASK_COLUMN(remain_equip_qty),
                KESTREL_SLOT_FIELD(var_work_qty, 1, var_work_qty),
                KESTREL_SLOT_FIELD(var_equip_qty, 1, var_equip_qty),
                KESTREL_SLOT_FIELD(var_primary_work_qty, 2, var_work_qty),
                KESTREL_SLOT_FIELD(var_primary_equip_qty, 2, var_equip_qty),
                KESTREL_TASK_COLUMN(act_progress_date),
                // Fields whose keys name no member: the stored physical percent, the texts made
                // from the activity's links, and the linked records' values.
                {L"calc_phys_complete_pct", &TaskColumn<&TaskRecord::phys_complete_pct>},
                {L"rsrc_id", &TaskTexts::Value<TaskText::PrimaryResource>},
                {L"task_note",
                 [](TaskRecord& r) -> s_val* { return r.note ? &r.note->task_notes : nullptr; }},
                {L"clndr_id",
                 [](TaskRecord& r) -> s_val* {
                     // The key asks for an id, but the cell answers with the calendar's name, as
                     // `rsrc_id` above answers with the resource's names.
                     return r.calendar ? &r.calendar->clndr_name : nullptr;
                 }},
                {L"project\\7Cproj_short_name",
                 [](TaskRecord& r) -> s_val* {
                     return r.project ? &r.project->proj_short_name : nullptr;
                 }},
                {L"project\\7Cproj_name",
                 [](TaskRecord& r) -> s_val* {
                     // The project's name is taken from its root WBS node, so a project whose root
                     // is not linked shows none.
                     return r.project && r.project->root_wbs ? &r.project->root_wbs->wbs_name
                                                             : nullptr;
                 }},
                {L"projwbs\\7Cstatus_code",
                 [](TaskRecord& r) -> s_val* { return r.wbs ? &r.wbs->status_code : nullptr; }},
                {L"wbs_id", [](TaskRecord& r) { return LinkedWbsValue(r, kWbsCodeField); }},
                {L"wbs_name",
                 [](TaskRecord& r) -> s_val* { return r.wbs ? &r.wbs->wbs_name : nullptr; }},
                {L"wbs_path", [](TaskRecord& r) { return LinkedWbsValue(r, kWbsPathField); }},
                {L"pred_list", &TaskTexts::Value<TaskText::Predecessors>},
                {L"succ_list", &TaskTexts::Value<TaskText::Successors>},
            },
            {
                // A resource field an activity answers too.
                {kResourceEmailAddressField, &TaskTexts::Value<TaskText::ResourceEmails>},
            });
        // The WBS fields an activity answers with its own dates, so that a WBS node's roll-up
        // can ask its activities for them.
        const auto set = [&d](int id, FieldGetter<TaskRecord> get) {
            // A negative id means the date has no field to answer for. Cast without this test, -1
            // would become 4294967295.
            if (id >= 0) d.Set(uint32_t(id), get);
        };
        // The cell is a template argument of TaskColumn, so an ordinary loop cannot walk
        // kWbsOwnDates; expanding the index sequence makes one Set call per entry at compile time.
        const auto setOwnDates = [&set]<size_t... K>(std::index_sequence<K...>) {
            (set(OwnDateField(K).id, &TaskColumn<kWbsOwnDates[K].cell>), ...);
        };
        setOwnDates(std::make_index_sequence<kWbsOwnDateCount>{});
        // The slot is a template argument, hence four calls. Each takes its own count, because the
        // last two slots hold dates alone.
        AddBaselineIds<0>(d, std::make_integer_sequence<int, kActivityBaselineValueCounts[0]>{});
        AddBaselineIds<1>(d, std::make_integer_sequence<int, kActivityBaselineValueCounts[1]>{});
        AddBaselineIds<2>(d, std::make_integer_sequence<int, kActivityBaselineValueCounts[2]>{});
        AddBaselineIds<3>(d, std::make_integer_sequence<int, kActivityBaselineValueCounts[3]>{});
        // The WBS table's Finish and Start of each slot.
        d.Set(kWbsBlProjectFinishField, &BaselineValue<0, 0>);
        // Places 0 and 1 are Finish and Start because CopyEightDates stores end_date first and
        // start_date second. These ids share the getters of the activity's own baseline fields.
        d.Set(kWbsBlProjectStartField, &BaselineValue<0, 1>);
        d.Set(kWbsBl1FinishField, &BaselineValue<1, 0>);
        d.Set(kWbsBl1StartField, &BaselineValue<1, 1>);
        d.Set(kWbsBl2FinishField, &BaselineValue<2, 0>);
        d.Set(kWbsBl2StartField, &BaselineValue<2, 1>);
        d.Set(kWbsBl3FinishField, &BaselineValue<3, 0>);
        d.Set(kWbsBl3StartField, &BaselineValue<3, 1>);
        return d;
    }();
    return dispatch;
}

namespace {

/// Durations and units shown in days or weeks convert with the activity's calendar hours.
enum class CalendarFactors : uint8_t { None, Duration, Units };
// GetValue casts the value of each id listed here to s_dur without a check, so an id may be added
// only if its getter gives a duration. The remaining float is left out, as it is in
// TakesCalendarHours.
constexpr uint32_t kDurationsByCalendar[] = {
    kActivityActualDurationField,   kActivityAtCompletionDurationField, kActivityFreeFloatField,
    kActivityOriginalDurationField, kActivityRemainingDurationField,    kActivityTotalFloatField};
// The same rule with s_unit: the getter behind each id has to give a unit value.
constexpr uint32_t kUnitsByCalendar[] = {
    kActivityActualLaborUnitsField,           kActivityActualNonlaborUnitsField,
    kActivityActualThisPeriodLaborUnitsField, kActivityActualThisPeriodNonlaborUnitsField,
    kActivityAtCompletionLaborUnitsField,     kActivityAtCompletionNonlaborUnitsField,
    kActivityBudgetedLaborUnitsField,         kActivityBudgetedNonlaborUnitsField,
    kActivityRemainingLaborUnitsField,        kActivityRemainingNonlaborUnitsField};
// Filled at compile time, so a lookup is one array read. Ids not listed keep the zero value, None,
// and a listed id beyond kBuiltInIdLimit stops the build instead of writing past the array.
constexpr auto kCalendarFactorsById = [] {
    std::array<CalendarFactors, kBuiltInIdLimit> factors{};
    for (uint32_t id : kDurationsByCalendar) factors[id] = CalendarFactors::Duration;
    for (uint32_t id : kUnitsByCalendar) factors[id] = CalendarFactors::Units;
    return factors;
}();

// The range test must come first: user-defined fields start at 100001, and a negative id cast to
// size_t would index far outside the array.
CalendarFactors CalendarFactorsOf(int fieldId) {
    return IsBuiltInField(fieldId) ? kCalendarFactorsById[size_t(fieldId)] : CalendarFactors::None;
}

}  // namespace

// Parts that many activities can do without, kept behind one pointer so that a plain record stays
// small. `slots` holds baselines 1 and 2, `dateSlots` baselines 3 and 4, and each part is
// allocated separately on its first write.
struct TaskRecord::Extras {
    std::array<std::unique_ptr<TaskBaselineSlot>, 2> slots;
    std::array<std::unique_ptr<TaskBaselineDates>, 2> dateSlots;
    std::unique_ptr<TaskWorkbookValues> workbook;
};

// One constant instance serves the whole program. Being const it cannot be written through; a
// record that needs a value of its own gets a block from EditRare.
const TaskRareValues& TaskRareValues::None() noexcept {
    static const TaskRareValues none;
    return none;
}

// For writing only: once the block exists, OwnsNothing() is false and the record's destructor has
// to run when the document closes.
TaskRareValues& TaskRecord::EditRare() {
    if (!m_rare) m_rare = std::make_unique<TaskRareValues>();
    return *m_rare;
}

IntCell TaskRecord::Count(TaskCount which) const noexcept {
    // A given row count is answered even for a record that never went through DeriveAfterXerLoad.
    // The other counts are missing for such a record, not 0.
    if (which == TaskCount::Rows && m_rowCountGiven) return IntCell(1);
    if (!m_xerDerived) return IntCell();
    const int32_t status = status_code.value();
    int32_t stepsOf[3] = {0, 0, 0};  // completed, begun, the others
    // Walks the steps just for the counts that need their state. This relies on the enum's order:
    // StepsComplete has to come first among the three state counts, and no count that can do
    // without the walk should follow it.
    if (which >= TaskCount::StepsComplete) {
        // The flag decides completion, not the percentage: a step at 100 percent without the flag
        // still counts as begun, one at 40 percent too, and one at 0 goes to the others.
        for (const ActivityStepRecord* step : steps)
            ++stepsOf[step->complete_flag.value() ? 0 : step->complete_pct.value() > 0.0 ? 1 : 2];
    }
    // Each state counts once; the others are missing, not 0.
    const auto once = [](bool counted) { return counted ? IntCell(1) : IntCell(); };
    switch (which) {
        case TaskCount::Rows: return IntCell(1);
        case TaskCount::Assignments: return IntCell(int32_t(assignments.size()));
        case TaskCount::Complete: return once(status == s_activity_status::kCompleted);
        case TaskCount::Active: return once(status == s_activity_status::kInProgress);
        case TaskCount::NotStarted:
            // Any status other than the two tested above counts as not started, so exactly one of
            // the three states gives 1 for an activity.
            return once(status != s_activity_status::kCompleted &&
                        status != s_activity_status::kInProgress);
        case TaskCount::Steps: return IntCell(int32_t(steps.size()));
        case TaskCount::StepsComplete: return IntCell(stepsOf[0]);
        case TaskCount::StepsActive: return IntCell(stepsOf[1]);
        case TaskCount::StepsNotStarted: return IntCell(stepsOf[2]);
    }
    return IntCell();
}

// Defined here and not in the class because destroying the pointer to Extras needs its full
// definition, which only this source has.
TaskRecord::TaskRecord() = default;
TaskRecord::~TaskRecord() = default;

// For writers. Reading code tests m_extras itself, so that looking at a field does not allocate.
TaskRecord::Extras& TaskRecord::EditExtras() {
    if (!m_extras) m_extras = std::make_unique<Extras>();
    return *m_extras;
}

// Null when there are no extras at all as well as when the extras hold only baselines.
TaskWorkbookValues* TaskRecord::WorkbookValuesIfAny() noexcept {
    return m_extras ? m_extras->workbook.get() : nullptr;
}

// Closing a document skips the destructor of a record whose OwnsNothing() holds, so a member that
// can own memory and is not tested there would leak. The size changes with every member: test a
// new one in OwnsNothing() if it can own memory, then write the new size here.
#if defined(__x86_64__)
static_assert(sizeof(TaskRecord) == 664, "a member was added: does OwnsNothing() test it?");
#endif

// Errs towards false: a needless false costs one destructor call, while a wrong true loses the
// memory. A record with baselines, workbook values or rare values always needs its destructor.
bool TaskRecord::OwnsNothing() const noexcept {
    if (m_extras || m_rare || !assignments.OwnsNothing() || !predecessors.OwnsNothing() ||
        !successors.OwnsNothing() || !steps.OwnsNothing() || !memos.OwnsNothing())
        return false;
    for (const s_string* text : {&task_code, &task_name})
        if (!TextOwnsNothing(*text)) return false;
    return guid.OwnsNothing() && update_user.OwnsNothing() && create_user.OwnsNothing();
}

// Slots 3 and 4 are kept elsewhere, and BaselineDates answers for them. The range test protects
// the index, since slot 0 would become the largest size_t.
TaskBaselineSlot* TaskRecord::BaselineSlot(int slot) noexcept {
    if (!m_extras || (slot != 1 && slot != 2)) return nullptr;
    return m_extras->slots[size_t(slot - 1)].get();
}

// Slot 3 is at place 0 and slot 4 at place 1.
TaskBaselineDates* TaskRecord::BaselineDates(int slot) noexcept {
    if (!m_extras || (slot != 3 && slot != 4)) return nullptr;
    return m_extras->dateSlots[size_t(slot - 3)].get();
}

// The slot must be 1 or 2. A number other than 2 lands in the first slot, so callers have to check
// it before, as ApplyBaseline does.
TaskBaselineSlot& TaskRecord::EditBaselineSlot(int slot) {
    auto& block = EditExtras().slots[slot == 2 ? 1 : 0];
    if (!block) block = std::make_unique<TaskBaselineSlot>();
    return *block;
}

// The slot must be 3 or 4; anything but 4 lands in the third slot's place.
TaskBaselineDates& TaskRecord::EditBaselineDates(int slot) {
    auto& block = EditExtras().dateSlots[slot == 4 ? 1 : 0];
    if (!block) block = std::make_unique<TaskBaselineDates>();
    return *block;
}

// Creates the block, so it is for filling values in; WorkbookValuesIfAny is the one for reading.
TaskWorkbookValues& TaskRecord::WorkbookValues() {
    auto& block = EditExtras().workbook;
    if (!block) block = std::make_unique<TaskWorkbookValues>();
    return *block;
}

s_val* TaskRecord::GetValue(int fieldId) {
    s_val* value = Dispatch().Get(*this, fieldId);
    // Unknown ids and absent blocks or links all end here. The null value is shared by all
    // records, so a caller must not write through the pointer.
    if (!value) return &s_val::null_value();
    if (calendar) {
        switch (CalendarFactorsOf(fieldId)) {
            case CalendarFactors::Duration:
                // The cast is unchecked and rests on kDurationsByCalendar naming duration fields
                // alone.
                TakeCalendarFactors(static_cast<s_dur&>(*value), *calendar);
                break;
            case CalendarFactors::Units:
                TakeCalendarFactors(static_cast<s_unit&>(*value), *calendar);
                break;
            case CalendarFactors::None: break;
        }
    }
    return value;
}

s_val* TaskRecord::GetColumnValue(int fieldId) {
    // A user field or code without a value for this activity is not an error: control goes on to
    // GetValue, which gives the shared null value for ids it does not know.
    if (document && IsUserField(fieldId)) {
        if (s_val* v =
                document->UserFieldValue(task_id, fieldId, Document::UserFieldOwner::Activity))
            return v;
    } else if (const uint32_t type = ActivityCodeTypeOf(fieldId); document && type != 0) {
        // A type of 0 means that the id is no activity code. The document is tested again because
        // a user field id asked of a record without a document comes through here as well.
        ActivityCodeAssignmentRecord* a =
            document->FindActivityCodeAssignment(task_id, s_unsigned_long(type));
        if (a && a->code) return &a->code->short_name;
    }
    return GetValue(fieldId);
}

void TaskRecord::DeriveAfterXerLoad() {
    // The order matters. Planned dates go first because they set restart_date and reend_date,
    // which the next step copies into Start and Finish. Suffixes and blanks follow, since that
    // copying would overwrite them, and the durations come after the dates that they measure
    // between.
    FillSummaryPlannedDates();
    DeriveStartAndFinish();
    MarkConstraintSuffixes();
    BlankMilestoneEnds();
    if (calendar) DeriveWorkedDurations();
    // A project limit of 0 hours makes an activity with a float of -8 critical, while one with 4
    // keeps the flag it was loaded with. The flag is only ever raised here, not cleared, and a
    // missing float does not count as 0.
    if (!total_float_hr_cnt.is_null() && project &&
        total_float_hr_cnt.Hours() <= project->critical_drtn_hr_cnt.Hours()) {
        critical_flag = s_bool(true);
    }
    // The texts joined from the assignments, the primary resource and the feedback are made
    // when read (TaskTexts).
    m_xerDerived = true;
    WeighSteps();
    // At completion is actual plus remaining: 30 hours done and 10 to go give 40. The value read
    // from the file is replaced.
    total_work_qty = s_unit(act_work_qty.Value() + remain_work_qty.Value(), s_unit::kWork);
    total_equip_qty = s_unit(act_equip_qty.Value() + remain_equip_qty.Value(), s_unit::kWork);
    complete_pct = s_percent(DerivedPercentComplete());
}

void TaskRecord::FillSummaryPlannedDates() {
    // WBS summaries without planned dates take them from each other or from the project.
    if (task_type.value() != s_activity_type::kWbsSummary) return;
    // restart_date and reend_date are changed along with the planned dates because
    // DeriveStartAndFinish reads those and not the planned ones. In these first two cases just the
    // end that was missing is passed on.
    if (target_start_date.is_null() && !target_end_date.is_null()) {
        target_start_date = target_end_date;
        restart_date = target_start_date;
    } else if (!target_start_date.is_null() && target_end_date.is_null()) {
        target_end_date = target_start_date;
        reend_date = target_end_date;
    } else if (target_start_date.is_null() && target_end_date.is_null() && project) {
        // With both project dates the summary spans them. With only the start, both ends take it;
        // with only the end, the test below copies it back to the start. With neither, the planned
        // dates stay null, and so do the two remaining dates set from them.
        if (!project->plan_start_date.is_null()) {
            target_start_date = project->plan_start_date;
            target_end_date = project->plan_start_date;
        }
        if (!project->plan_end_date.is_null()) {
            target_end_date = project->plan_end_date;
            if (target_start_date.is_null()) target_start_date = target_end_date;
        }
        restart_date = target_start_date;
        reend_date = target_end_date;
    }
}

void TaskRecord::DeriveStartAndFinish() {
    const int32_t status = status_code.value();
    // These hold for an activity in progress; the branches below replace what differs for the
    // other states.
    start_date = act_start_date;
    end_date = reend_date;
    if (status == s_activity_status::kCompleted) {
        end_date = act_end_date;
        // Kind 1 marks an actual start and 2 an actual finish. MarkConstraintSuffixes tests for
        // them so as not to replace them.
        end_date.set_suffix_kind(2);
        start_date.set_suffix_kind(1);
        act_progress_date = end_date;
    } else if (status == s_activity_status::kInProgress) {
        start_date.set_suffix_kind(1);
        act_progress_date = restart_date;
    } else {
        // The early start also fills restart_date, not just Start, so that later readers of either
        // date agree. act_progress_date keeps its loaded value, as nothing has been done yet.
        if (restart_date.is_null()) {
            start_date = early_start_date;
            restart_date = early_start_date;
        } else {
            start_date = restart_date;
        }
    }

    if (status != s_activity_status::kCompleted && project &&
        !project->last_recalc_date.is_null()) {
        const s_date& dataDate = project->last_recalc_date;
        // Progress cannot lie beyond the data date. Started on day 1, with a data date of day 10
        // and remaining work from day 15, the activity has progressed to day 10. Building the date
        // from its seconds takes the instant alone, without the display marks of the project's
        // date.
        if (start_date.less(dataDate) && act_progress_date.greater(dataDate)) {
            act_progress_date = s_date(dataDate.seconds());
        }
    }
    // The date may be a copy of end_date, which carries the actual-finish suffix, and that does
    // not belong to a progress date.
    act_progress_date.set_suffix_kind(0);
}

void TaskRecord::MarkConstraintSuffixes() {
    const int32_t constraint = cstr_type.value();
    // Actual dates win over constraints: kind 1 or 2 is never replaced by 3 or 4. Needs
    // DeriveStartAndFinish to have run, and looks at the first constraint alone, not at
    // cstr_type2.
    if (start_date.suffix_kind() != 1 && s_constraint_type::IsStartConstraint(constraint)) {
        start_date.set_suffix_kind(3);
    } else if (end_date.suffix_kind() != 2 && s_constraint_type::IsFinishConstraint(constraint)) {
        end_date.set_suffix_kind(4);
    }
}

void TaskRecord::BlankMilestoneEnds() {
    // Must follow DeriveStartAndFinish, which assigns start_date and end_date as a whole and would
    // lose the blank marks. Activities of other types show both ends.
    const int32_t type = task_type.value();
    if (type == s_activity_type::kStartMilestone) {
        for (DateCell* d : {&end_date, &act_end_date, &target_end_date, &reend_date,
                            &early_end_date, &late_end_date, &rem_late_end_date})
            d->set_blank(true);
    } else if (type == s_activity_type::kFinishMilestone) {
        for (DateCell* d : {&start_date, &act_start_date, &early_start_date, &late_start_date,
                            &target_start_date, &restart_date, &rem_late_start_date})
            d->set_blank(true);
    }
}

void TaskRecord::DeriveWorkedDurations() {
    // Dividing by 60.0 keeps part hours: 510 working minutes are 8.5 hours. The calendar must be
    // set, which the caller tests.
    auto hours = [this](const s_date& from, const s_date& to) {
        return double(calendar->WorkingMinutesBetween(from, to)) / 60.0;
    };
    const DateCell& suspend_date = Rare().suspend_date;
    const DateCell& resume_date = Rare().resume_date;
    total_drtn_hr_cnt = s_dur(hours(start_date, end_date));
    // For work from day 1 to day 10 suspended from day 8 to day 14, only the working hours of day
    // 8 to day 10 come off. A suspension that was over before the start fails the from-until test
    // and takes off nothing.
    if (!suspend_date.is_null() && !resume_date.is_null() && suspend_date.less(end_date)) {
        // Only the part of the suspension inside Start-Finish is time not worked.
        const s_date& from = suspend_date.less(start_date) ? start_date : suspend_date;
        const s_date& until = resume_date.less(end_date) ? resume_date : end_date;
        if (from.less(until))
            total_drtn_hr_cnt.SetHours(total_drtn_hr_cnt.Hours() - hours(from, until));
    }
    // Work stopped before the progress date and had not resumed by then, so the time after the
    // suspension does not count. The integer division drops part hours: 510 minutes give 8, not
    // 8.5.
    if (!suspend_date.is_null() && suspend_date.less(act_progress_date) &&
        (resume_date.is_null() || resume_date.greater(act_progress_date))) {
        // Suspended and not resumed: whole hours up to the suspension.
        act_drtn_hr_cnt = s_dur(
            double(int64_t(calendar->WorkingMinutesBetween(start_date, suspend_date)) / 60));
    } else {
        act_drtn_hr_cnt = s_dur(hours(act_start_date, act_progress_date));
        // The suspension was over by the progress date, so all of it comes off: 80 working hours
        // with 16 suspended leave 64.
        if (!suspend_date.is_null() && !resume_date.is_null() &&
            suspend_date.less(act_progress_date) && !resume_date.greater(act_progress_date)) {
            act_drtn_hr_cnt.SetHours(act_drtn_hr_cnt.Hours() - hours(suspend_date, resume_date));
        }
    }
    // A suspension that reaches back before the actual start can take off more hours than were
    // counted, and a duration already worked cannot be negative.
    if (act_drtn_hr_cnt.Hours() < 0) act_drtn_hr_cnt.SetHours(0.0);
}

void TaskRecord::WeighSteps() {
    double totalWeight = 0.0;
    // The total has to be known before any share can be worked out, hence two passes. Weights 1, 1
    // and 2 give 25, 25 and 50 percent; when all weights are 0 each share is 0 and the division is
    // avoided.
    for (const ActivityStepRecord* step : steps) totalWeight += step->proc_wt.value();
    for (ActivityStepRecord* step : steps) {
        step->weight_pct =
            s_percent(totalWeight > 0.0 ? step->proc_wt.value() * 100.0 / totalWeight : 0.0);
    }
}

double TaskRecord::DerivedPercentComplete() const {
    const int32_t type = task_type.value();
    const int32_t status = status_code.value();
    const bool milestone =
        type == s_activity_type::kStartMilestone || type == s_activity_type::kFinishMilestone;
    // Type 1 takes the stored physical percent as it is, 2 compares durations, 3 compares labor
    // and nonlabor units together. Any other type gives 0.
    switch (complete_pct_type.value()) {
        case 1: return phys_complete_pct.value();
        case 2:
            // A milestone has no duration to measure, so it is all or nothing: 100 as soon as it
            // is past not started.
            if (milestone) return status != s_activity_status::kNotStarted ? 100.0 : 0.0;
            {
                const double target = target_drtn_hr_cnt.Hours();
                const double remain = remain_drtn_hr_cnt.Hours();
                // 40 hours planned and 10 remaining give 75 percent. When more remains than was
                // planned the result falls through to 0 rather than going negative.
                if (target != 0.0 && target > remain) return (target - remain) / target * 100.0;
                // Nothing was planned and it is done.
                if (target == 0.0 && status == s_activity_status::kCompleted) return 100.0;
            }
            return 0.0;
        case 3:
            if (milestone) return status != s_activity_status::kNotStarted ? 100.0 : 0.0;
            {
                const double actual = act_work_qty.Value() + act_equip_qty.Value();
                const double total = actual + remain_work_qty.Value() + remain_equip_qty.Value();
                // Tested before the division, so a completed activity shows 100 even with units
                // remaining or with no units at all.
                if (status == s_activity_status::kCompleted) return 100.0;
                // 30 units done and 10 remaining give 75 percent. Without any units there is
                // nothing to divide by, and 0 follows.
                if (total != 0.0) return actual / total * 100.0;
            }
            return 0.0;
        default: return 0.0;
    }
}

// The flags say which columns the workbook brought, so that values it did not carry are not
// derived from empty dates. m_xerDerived is not set here, so the texts joined from assignments
// stay empty for these activities.
void TaskRecord::DeriveAfterXlsLoad(bool startAndFinishCarried, bool finishCarried) {
    if (startAndFinishCarried) {
        // A workbook leaves out one end of a milestone: show the other and hide the copy.
        if (!start_date.is_null() && end_date.is_null()) {
            // The missing end gets a real date and is only marked blank, so later code finds no
            // null there. The type is set from the end that was given; with both dates or neither
            // it stays as loaded.
            end_date = start_date;
            end_date.set_blank(true);
            task_type = s_activity_type(s_activity_type::kStartMilestone);
        } else if (start_date.is_null() && !end_date.is_null()) {
            start_date = end_date;
            start_date.set_blank(true);
            task_type = s_activity_type(s_activity_type::kFinishMilestone);
        }
    }
    // Comes after the milestone step, which may just have filled end_date. For an activity that
    // has not started the progress date is left alone.
    if (finishCarried) {
        if (status_code.value() == s_activity_status::kCompleted)
            act_progress_date = end_date;
        else if (status_code.value() == s_activity_status::kInProgress)
            act_progress_date = restart_date;
    }
}

namespace {

/// Working hours from `from` to `to` on the calendar, negative when `to` comes first; missing
/// without a calendar or either date, rather than hours measured to 1970.
s_dur SignedHours(const CalendarRecord* calendar, const s_date& from, const s_date& to) {
    if (!calendar || from.is_null() || to.is_null()) return s_dur();
    // The calendar is always asked from the earlier date to the later, and the sign is put on
    // afterwards. Equal dates take this branch and give 0.
    if (!to.less(from)) return s_dur(double(calendar->WorkingMinutesBetween(from, to)) / 60.0);
    return s_dur(-double(calendar->WorkingMinutesBetween(to, from)) / 60.0);
}

/// Baseline minus own value; missing when either is, so that a lack reads as no variance rather
/// than as the other value or as on time.
s_dur DurationVariance(const s_dur& baseline, const s_dur& own) {
    // A baseline of 40 hours against 48 now gives -8: negative means that the activity has grown.
    return baseline.is_null() || own.is_null() ? s_dur() : s_dur(baseline.Hours() - own.Hours());
}

// Same sign and same rule for missing values as DurationVariance, in units of work.
s_unit UnitVariance(const s_unit& baseline, const s_unit& own) {
    return baseline.is_null() || own.is_null()
               ? s_unit()
               : s_unit(baseline.Value() - own.Value(), s_unit::kWork);
}

void CopyEightDates(std::array<s_date, 8>& dates, const TaskRecord& from) {
    // Finishes sit at even places and starts at odd ones. BaselineValue, HideMilestoneEnd and the
    // WBS fields in Dispatch all count on this order, so it cannot be changed here alone.
    const DateCell* source[8] = {&from.end_date,       &from.start_date,     &from.act_end_date,
                                 &from.act_start_date, &from.early_end_date, &from.early_start_date,
                                 &from.late_end_date,  &from.late_start_date};
    for (size_t i = 0; i < 8; ++i) dates[i] = *source[i];
    // Finish and Start arrive with the actual or constraint suffix that the deriving steps gave
    // them, which would not fit a baseline date.
    dates[0].set_suffix_kind(0);
    dates[1].set_suffix_kind(0);
}

/// Milestones show one end only, in their baselines too.
void HideMilestoneEnd(std::array<s_date, 8>& dates, int32_t taskType) {
    // The type is compared as a number: 3 hides the finishes, as BlankMilestoneEnds does for a
    // start milestone, and 4 the starts. Other types keep all eight dates.
    if (taskType != 3 && taskType != 4) return;
    // Finish, Actual Finish, Early Finish, Late Finish sit at even places; their starts follow.
    const size_t first = taskType == 3 ? 0 : 1;
    for (size_t i = first; i < 8; i += 2) dates[i].set_blank(true);
}

}  // namespace

// `baseline` is the same activity in the baseline's document. Its values are copied and no pointer
// to it is kept. Applying again overwrites the slot, and a slot number outside 1 to 4 is ignored.
void TaskRecord::ApplyBaseline(int slot, const TaskRecord& baseline) {
    if (slot < 1 || slot > 4) return;
    if (slot >= 3) {
        TaskBaselineDates& dates = EditBaselineDates(slot);
        CopyEightDates(dates, baseline);
        // Goes by this activity's own type, not the baseline's, so that the baseline shows the
        // same end as the bar it is compared with.
        HideMilestoneEnd(dates, task_type.value());
        return;
    }
    TaskBaselineSlot& s = EditBaselineSlot(slot);
    CopyEightDates(s.dates, baseline);
    HideMilestoneEnd(s.dates, task_type.value());
    // The places are fixed by BaselineValue, where index 8 is the first of these, and durations[0]
    // is used for the variance below.
    s.durations = {baseline.total_drtn_hr_cnt, baseline.act_drtn_hr_cnt, baseline.free_float_hr_cnt,
                   baseline.remain_drtn_hr_cnt, baseline.total_float_hr_cnt};
    s.status = baseline.status_code;
    // Count gives missing values for a record that has not been through DeriveAfterXerLoad, so the
    // baseline activity must have been derived before.
    s.counts = {baseline.Count(TaskCount::Complete), baseline.Count(TaskCount::Active),
                baseline.Count(TaskCount::NotStarted)};
    s.units = {baseline.total_work_qty, baseline.total_equip_qty, baseline.act_work_qty,
               baseline.act_equip_qty};
    s.complete_pct_type = baseline.complete_pct_type;
    s.phys_complete_pct = baseline.phys_complete_pct;

    // Reads the copies made above and this activity's own derived totals; run before the own
    // derivation, it would compare with values that are replaced later.
    s.var_work_qty = UnitVariance(s.units[0], total_work_qty);
    s.var_equip_qty = UnitVariance(s.units[1], total_equip_qty);
    s.var_drtn = DurationVariance(s.durations[0], total_drtn_hr_cnt);
    // Measured from the own date to the baseline's, which matches baseline minus own: a start two
    // 8-hour days earlier than the baseline gives +16, a later one a negative number.
    s.var_start_date_drtn = SignedHours(calendar, start_date, s.dates[1]);
    s.var_end_date_drtn = SignedHours(calendar, end_date, s.dates[0]);
}

void TaskRecord::ClearBaseline(int slot) {
    // Frees the one slot and leaves the extras block in place, so OwnsNothing() stays false
    // afterwards. Clearing a slot that is empty or out of range does nothing.
    if (!m_extras) return;
    if (slot == 1 || slot == 2)
        m_extras->slots[size_t(slot - 1)].reset();
    else if (slot == 3 || slot == 4)
        m_extras->dateSlots[size_t(slot - 3)].reset();
}

}  // namespace kestrel::document
