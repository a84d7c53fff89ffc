#pragma once
// The order of rows under a layout's sort keys: one key comparison, the row comparator of bands,
// and the one sorter that every table orders its record rows with. Every row that is not a band
// comes before the bands beside it; the keys decide, and a row's load position (when its table
// gives one) breaks ties.
//
//   SortGroupLeaves(root, layout.GetGroupSortBy(), {.position = RecordLoadPosition});
//
//   SortKeys keys(groupSort);                       // sorting entries that are not rows yet
//   keys.Read(count, [&](size_t i, uint32_t field) { return records[i]->GetColumnValue(field); });
//   keys.Sort(order);                               // indexes below count, stably
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "layouts/row.h"
#include "values/s_string.h"

namespace kestrel::view {

class GroupSortBy;
struct SortBy;

/// -1 when a goes first, 1 when b goes first, 0 when the key does not order them. A missing value
/// (the shared null value) goes last when ascending and first when descending.
int CompareKey(const s_val& a, const s_val& b, bool ascending);

/// One key, as CompareKey answers: -1 when a goes first, 1 when b does, 0 when the key does not
/// order them. Every kind of row goes before the bands.
int CompareRowsByKey(Row& a, Row& b, const SortBy& key);
/// The "less" of a stable sort: the keys in order, then the load order in the first key's
/// direction; false when nothing orders the pair.
bool CompareRowsBySortKeys(Row& a, Row& b, GroupSortBy& sorting);

/// How a row gives its load position, the last tie-break in the first key's direction; -1 for
/// none, and rows without one keep their order.
using LoadPositionOf = int64_t (*)(const Row& row);
/// The load position of an activity, WBS or project row; -1 for the others.
int64_t RecordLoadPosition(const Row& row);

namespace detail {

/// One sort key's values for a set of entries, read once. Each entry also gets a 64-bit prefix
/// that orders it as the full value would wherever two prefixes differ (a date's seconds, a
/// text's first three characters), so that most comparisons of a sort read one local number.
/// Texts may be copied into one block, for the comparisons the prefix leaves open.
class KeyColumn {
public:
    void Begin(size_t count);
    void Add(size_t i, const s_val* value) {
        m_values[i] = value;
        __builtin_prefetch(value);  // End looks at every value: let the misses overlap
    }
    /// Works out the prefixes; `pooled` copies the texts together.
    void End(bool pooled);
    uint64_t Prefix(uint32_t i) const { return m_prefix[i]; }
    /// -1 when entry a goes first, 1 when entry b does, 0 when the key does not order them.
    int Compare(uint32_t a, uint32_t b, bool ascending) const;
    /// The same, for entries of equal prefixes.
    int CompareTied(uint32_t a, uint32_t b, bool ascending) const;

private:
    enum class Kind : uint8_t { Generic, Date, Text };

    Kind m_kind = Kind::Generic;
    std::vector<const s_val*> m_values;
    std::vector<uint64_t> m_prefix;
    std::vector<uint32_t> m_missing;
    std::vector<TextRef> m_texts;  // a text key's texts, in the pool when pooled
    std::wstring m_pool;
};

/// A node's first `count` children, entries [begin, begin + count) of a sort.
struct LeafRun {
    Row* node;
    uint32_t begin, count;
};

}  // namespace detail

/// The sort keys of a layout with their values for a set of entries (rows, or records before
/// their rows are made), each value read at most once.
class SortKeys {
public:
    /// Gives entry i's value of a field: a borrowed value.
    using ValueOf = std::function<const s_val*(size_t i, uint32_t fieldId)>;
    /// Gives entry i's load position, -1 for none.
    using PositionOf = std::function<int64_t(size_t i)>;
    /// When the later keys' values are read: all at once in entry order, which suits entries that
    /// lie in memory order (records in load order), or only when a tie on the keys before asks
    /// for them, which suits rows in any order. The first key's values are read at once either
    /// way.
    enum class Reading : uint8_t { AllAhead, OnDemand };

    /// The non-null keys of `sorting` in order; none without one. Load positions break ties only
    /// when the first key of the list is there, in its direction.
    explicit SortKeys(GroupSortBy* sorting);

    bool Empty() const noexcept { return m_keys.empty(); }
    /// True when `other` has the same keys on the same fields, whatever their directions.
    bool SameFields(const SortKeys& other) const noexcept;
    /// Takes the directions of `other`, which has the same fields: the values read stay good.
    void TakeDirections(const SortKeys& other) noexcept { m_keys = other.m_keys; }
    /// Takes entries [0, count); `value` and `position` (none: ties keep their order) are kept
    /// for the reads on demand.
    void Read(size_t count, ValueOf value, PositionOf position = {},
              Reading reading = Reading::OnDemand);
    /// Orders indexes of the entries stably by the keys, then by load position.
    void Sort(std::vector<uint32_t>& order);
    /// The same, for `count` indexes from `order`.
    void Sort(uint32_t* order, size_t count);
    /// Puts first the `first` indexes of `order` that Sort would put first, in that order; the
    /// others follow in the order they had, so that a later Sort gives what Sort gives.
    void SortFirst(uint32_t* order, size_t count, size_t first);

private:
    struct Key {
        uint32_t fieldId;
        bool ascending;
    };
    struct Entry {
        uint64_t prefix;
        uint32_t index;
    };
    /// Sort's "less" of two entries.
    bool Less(const Entry& a, const Entry& b);
    int CompareLater(size_t j, uint32_t a, uint32_t b);
    int64_t Position(uint32_t entry);

    std::vector<Key> m_keys;
    bool m_tieBreak = false;
    Reading m_reading = Reading::OnDemand;
    size_t m_count = 0;
    std::vector<detail::KeyColumn> m_columns;  // the first key's, and the others' read ahead
    std::vector<const s_val*> m_later;         // the later keys' values read on demand
    std::vector<int64_t> m_positions;          // read on demand
    std::vector<Entry> m_entries;              // Sort's, kept for the next call
    ValueOf m_value;
    PositionOf m_position;
};

/// How SortGroupLeaves orders one table's rows.
struct LeafOrder {
    /// Null: rows equal on every key keep their order.
    LoadPositionOf position = nullptr;
    /// Bands that stand beside record rows are ordered among themselves by the keys too.
    bool bands = false;
};

/// What a table keeps of its last header-click sort of a tree: each band's record rows in their
/// order and the keys read from them, so that sorting the same tree by the same fields again (a
/// second click turns the order round) reads no row. The table forgets it whenever its tree is
/// built anew or the values it was sorted by may have changed.
class SortMemo {
public:
    void Forget();

private:
    friend void SortGroupLeaves(Row&, GroupSortBy*, const LeafOrder&, SortMemo*);
    /// Rows of several nodes whose keys are read together.
    struct Batch {
        explicit Batch(GroupSortBy* sorting) : keys(sorting) {}
        std::vector<Row*> leaves;  // entry -> row
        std::vector<detail::LeafRun> runs;
        std::vector<uint32_t> order;  // each run's entries in their order
        SortKeys keys;
    };
    /// The rows are still where the last sort left them.
    bool Fits(const Row& root, const SortKeys& keys) const;

    const Row* m_root = nullptr;  // null: nothing kept
    std::vector<std::unique_ptr<Batch>> m_batches;
};

/// Sorts the record rows below `root` and every band under it by the keys, in place; bands stay
/// after the record rows beside them. Without keys nothing moves; the load position breaks ties
/// only under a first key. Iterative, so a deep tree cannot exhaust the stack.
/// With a memo (tables whose bands are not sorted), keeps the keys for the next sort of the same
/// tree and uses those it kept.
void SortGroupLeaves(Row& root, GroupSortBy* sorting, const LeafOrder& order = {},
                     SortMemo* memo = nullptr);
/// SortGroupLeaves for the record rows among the first `rows` rows that the tree lists with every
/// band expanded; the others keep their order, so that SortGroupLeaves of the tree later gives
/// what it gives on the tree as it was. True when every row is in its order (a table whose bands
/// follow the keys is sorted whole).
bool SortFirstLeaves(Row& root, GroupSortBy* sorting, const LeafOrder& order, size_t rows);

}  // namespace kestrel::view
