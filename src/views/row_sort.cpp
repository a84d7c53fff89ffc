#include "views/row_sort.h"

#include <algorithm>
#include <cstdint>

#include "catalogue/field_ids.h"
#include "layouts/layout.h"
#include "model/project_record.h"
#include "model/task_record.h"
#include "model/wbs_record.h"
#include "values/s_string.h"

namespace kestrel::view {

namespace {

// Rows of different kinds that tie on every key still need a fixed order, or the sort's
// predicate would not be a strict weak order.
int KindRank(const Row& row) {
    if (row.IsActivityRow()) return 0;
    if (row.IsWBSRow()) return 1;
    if (row.IsProjectRow()) return 2;
    return 3;
}

/// A built-in field is read without the column lookup, which would touch the record first; both
/// answer the same value.
const s_val* KeyValue(Row& row, uint32_t fieldId) {
    return document::HasFileText(fieldId) ? row.GetColumnValue(int(fieldId))
                                          : row.GetFieldValue(int(fieldId));
}

constexpr int64_t kUnread = INT64_MIN;
constexpr size_t kRowsAhead = 8;
// Up to this many entries an insertion sort beats the merge sort and its buffer.
constexpr size_t kInsertionSortMax = 16;
// The rows whose keys are read together, when they come in runs of a few.
constexpr size_t kBatchRows = 256;

// Non-empty texts first, then empty ones, then missing values (ascending).
constexpr uint64_t kTextEmpty = uint64_t(1) << 63;
constexpr uint64_t kTextMissing = kTextEmpty + 1;

/// Present dates by their seconds, then null dates (missing values come last).
uint64_t DatePrefix(const s_val& v) {
    if (v.is_null()) return UINT64_MAX - 1;
    const int64_t seconds = std::min(v.as_int64(), INT64_MAX - 2);
    return uint64_t(seconds) ^ kTextEmpty;  // order-preserving for negative seconds too
}

/// The first three characters, 21 bits each, in the order of a text comparison: a shorter text
/// before a longer one it begins, characters by value. A character outside the range ends the
/// prefix with a mark for "below" or "above", and equal prefixes compare in full.
uint64_t TextPrefix(TextRef text) {
    if (text.empty()) return kTextEmpty;
    constexpr uint64_t kBelow = 1, kAbove = (uint64_t(1) << 21) - 1;
    uint64_t prefix = 0;
    bool stopped = false;
    for (size_t k = 0; k < 3; ++k) {
        uint64_t part = 0;
        if (!stopped && k < text.size()) {
            const int64_t c = int64_t(text[k]);
            if (c < 0) {
                part = kBelow;
                stopped = true;
            } else if (c + 2 >= int64_t(kAbove)) {
                part = kAbove;
                stopped = true;
            } else {
                part = uint64_t(c) + 2;
            }
        } else {
            stopped = true;
        }
        prefix = (prefix << 21) | part;
    }
    return prefix;  // below 2^63: before every empty text
}

}  // namespace

int CompareKey(const s_val& a, const s_val& b, bool ascending) {
    const bool aMissing = IsMissing(a), bMissing = IsMissing(b);
    int r = 0;
    if (aMissing || bMissing) {
        if (aMissing == bMissing) return 0;
        r = aMissing ? 1 : -1;
    } else if (a.less(b)) {
        r = -1;
    } else if (a.greater(b)) {
        r = 1;
    }
    return ascending ? r : -r;
}

int CompareRowsByKey(Row& a, Row& b, const SortBy& key) {
    const bool aBand = a.IsGroupRow(), bBand = b.IsGroupRow();
    if (aBand != bBand) return aBand ? 1 : -1;
    return CompareKey(*a.GetColumnValue(int(key.fieldId)), *b.GetColumnValue(int(key.fieldId)),
                      key.descending == 0);
}

bool CompareRowsBySortKeys(Row& a, Row& b, GroupSortBy& sorting) {
    auto& keys = sorting.SortBys();
    for (const auto& key : keys) {
        if (!key) continue;
        if (const int r = CompareRowsByKey(a, b, *key); r != 0) return r < 0;
    }
    if (keys.empty() || !keys.front()) return false;
    const int rankA = KindRank(a), rankB = KindRank(b);
    if (rankA != rankB) return rankA < rankB;
    const int64_t posA = RecordLoadPosition(a), posB = RecordLoadPosition(b);
    if (posA < 0 || posB < 0) return false;
    return keys.front()->descending == 0 ? posA < posB : posA > posB;
}

int64_t RecordLoadPosition(const Row& row) {
    if (const document::TaskRecord* t = row.IsActivityRow() ? row.GetActivity() : nullptr)
        return t->index.as_long();
    if (const document::WbsRecord* w = row.IsWBSRow() ? row.GetWBS() : nullptr)
        return w->index.as_long();
    if (const document::ProjectRecord* p = row.IsProjectRow() ? row.GetProject() : nullptr)
        return p->index.as_long();
    return -1;
}

// --- KeyColumn

namespace detail {

void KeyColumn::Begin(size_t count) {
    m_values.resize(count);
    m_prefix.resize(count);
    m_missing.clear();
    m_texts.clear();
    m_pool.clear();
}

void KeyColumn::End(bool pooled) {
    // Kinds first, asking for every text's characters before any prefix reads them.
    const size_t count = m_values.size();
    bool dates = true, texts = true;
    size_t textLength = 0;
    for (size_t i = 0; i < count; ++i) {
        const s_val* v = m_values[i];
        if (IsMissing(*v)) {
            m_missing.push_back(uint32_t(i));
        } else if (dates && v->is_date()) {
            texts = false;
        } else if (texts && v->is_string()) {
            dates = false;
            const TextRef text = static_cast<const s_string*>(v)->view();
            __builtin_prefetch(text.data());
            textLength += text.size();
        } else {
            dates = texts = false;
        }
    }
    m_kind = dates ? Kind::Date : texts ? Kind::Text : Kind::Generic;
    if (m_kind == Kind::Generic) {
        std::fill(m_prefix.begin(), m_prefix.end(), 0);
        return;
    }
    if (m_kind == Kind::Text) {
        m_texts.assign(count, TextRef());
        if (pooled) m_pool.reserve(textLength);
    }
    for (size_t i = 0; i < count; ++i) {
        const s_val& v = *m_values[i];
        if (IsMissing(v)) continue;
        if (m_kind == Kind::Date) {
            m_prefix[i] = DatePrefix(v);
            continue;
        }
        TextRef text = static_cast<const s_string&>(v).view();
        if (pooled) {
            const size_t at = m_pool.size();
            text.append_to(m_pool);  // reserved: the views already taken stay valid
            text = std::wstring_view(m_pool).substr(at);
        }
        m_texts[i] = text;
        m_prefix[i] = TextPrefix(text);
    }
    // Missing values go after every other value (ascending).
    const uint64_t last = m_kind == Kind::Date ? UINT64_MAX : kTextMissing;
    for (uint32_t i : m_missing) m_prefix[i] = last;
}

int KeyColumn::Compare(uint32_t a, uint32_t b, bool ascending) const {
    if (m_prefix[a] != m_prefix[b]) {
        const int r = m_prefix[a] < m_prefix[b] ? -1 : 1;
        return ascending ? r : -r;
    }
    return CompareTied(a, b, ascending);
}

int KeyColumn::CompareTied(uint32_t a, uint32_t b, bool ascending) const {
    // Equal date prefixes hold equal seconds; equal text prefixes past the empty text mark
    // equal (empty or missing) values.
    if (m_kind == Kind::Generic) return CompareKey(*m_values[a], *m_values[b], ascending);
    if (m_kind == Kind::Date || m_prefix[a] >= kTextEmpty) return 0;
    const int c = m_texts[a].compare(m_texts[b]);
    const int r = c < 0 ? -1 : c > 0 ? 1 : 0;
    return ascending ? r : -r;
}

}  // namespace detail

// --- SortKeys

SortKeys::SortKeys(GroupSortBy* sorting) {
    if (!sorting) return;
    const auto& keys = sorting->SortBys();
    for (const auto& key : keys) {
        if (key) m_keys.push_back({key->fieldId, key->descending == 0});
    }
    m_tieBreak = !keys.empty() && keys.front();
}

void SortKeys::Read(size_t count, ValueOf value, PositionOf position, Reading reading) {
    m_count = count;
    m_value = std::move(value);
    m_position = std::move(position);
    m_reading = reading;
    if (m_keys.empty()) return;
    // Read ahead, the texts are copied together: comparisons of ties then stay in one block.
    const bool ahead = reading == Reading::AllAhead;
    m_columns.resize(ahead ? m_keys.size() : 1);
    for (size_t j = 0; j < m_columns.size(); ++j) {
        detail::KeyColumn& column = m_columns[j];
        column.Begin(count);
        for (size_t i = 0; i < count; ++i) column.Add(i, m_value(i, m_keys[j].fieldId));
        column.End(/*pooled=*/ahead);
    }
    m_later.assign(ahead ? 0 : (m_keys.size() - 1) * count, nullptr);
    m_positions.assign(m_position && m_tieBreak ? count : 0, kUnread);
}

int SortKeys::CompareLater(size_t j, uint32_t a, uint32_t b) {
    if (m_reading == Reading::AllAhead) return m_columns[j].Compare(a, b, m_keys[j].ascending);
    const auto value = [&](uint32_t entry) -> const s_val& {
        const s_val*& slot = m_later[(j - 1) * m_count + entry];
        if (!slot) slot = m_value(entry, m_keys[j].fieldId);
        return *slot;
    };
    return CompareKey(value(a), value(b), m_keys[j].ascending);
}

int64_t SortKeys::Position(uint32_t entry) {
    int64_t& slot = m_positions[entry];
    if (slot == kUnread) slot = m_position(entry);
    return slot;
}

void SortKeys::Sort(std::vector<uint32_t>& order) { Sort(order.data(), order.size()); }

void SortKeys::Sort(uint32_t* order, size_t count) {
    if (m_keys.empty() || count < 2) return;
    // The first key's prefix is copied beside each index, so the sort mostly compares
    // neighbouring memory however scattered the indexes are.
    const detail::KeyColumn& first = m_columns[0];
    std::vector<Entry>& entries = m_entries;
    entries.resize(count);
    for (size_t i = 0; i < count; ++i) entries[i] = {first.Prefix(order[i]), order[i]};
    const auto less = [this](const Entry& a, const Entry& b) { return Less(a, b); };
    if (count <= kInsertionSortMax) {
        // A band's few rows: sorted in place, stably, without the merge sort's buffer.
        for (size_t i = 1; i < count; ++i) {
            const Entry e = entries[i];
            size_t k = i;
            for (; k > 0 && less(e, entries[k - 1]); --k) entries[k] = entries[k - 1];
            entries[k] = e;
        }
    } else {
        std::stable_sort(entries.begin(), entries.end(), less);
    }
    for (size_t i = 0; i < count; ++i) order[i] = entries[i].index;
}

bool SortKeys::Less(const Entry& a, const Entry& b) {
    const detail::KeyColumn& first = m_columns[0];
    const bool firstAscending = m_keys[0].ascending;
    if (a.prefix != b.prefix) return (a.prefix < b.prefix) == firstAscending;
    if (const int r = first.CompareTied(a.index, b.index, firstAscending); r != 0) return r < 0;
    for (size_t j = 1; j < m_keys.size(); ++j) {
        if (const int r = CompareLater(j, a.index, b.index); r != 0) return r < 0;
    }
    if (m_positions.empty()) return false;
    const int64_t pa = Position(a.index), pb = Position(b.index);
    if (pa < 0 || pb < 0) return false;
    return firstAscending ? pa < pb : pa > pb;
}

void SortKeys::SortFirst(uint32_t* order, size_t count, size_t first) {
    if (first >= count) {
        Sort(order, count);
        return;
    }
    if (m_keys.empty() || first == 0) return;
    // A stable sort puts entries that no key orders in the order they came: the place in `order`
    // breaks those ties, so the entries chosen are the ones the stable sort puts first.
    struct Placed {
        Entry entry;
        uint32_t at;
    };
    const detail::KeyColumn& column = m_columns[0];
    std::vector<Placed> placed(count);
    for (size_t i = 0; i < count; ++i)
        placed[i] = {{column.Prefix(order[i]), order[i]}, uint32_t(i)};
    std::partial_sort(placed.begin(), placed.begin() + std::ptrdiff_t(first), placed.end(),
                      [this](const Placed& a, const Placed& b) {
                          if (Less(a.entry, b.entry)) return true;
                          if (Less(b.entry, a.entry)) return false;
                          return a.at < b.at;
                      });
    std::vector<uint8_t> chosen(count, 0);
    std::vector<uint32_t> rest;
    rest.reserve(count - first);
    for (size_t k = 0; k < first; ++k) chosen[placed[k].at] = 1;
    for (size_t i = 0; i < count; ++i)
        if (!chosen[i]) rest.push_back(order[i]);
    for (size_t k = 0; k < first; ++k) order[k] = placed[k].entry.index;
    std::copy(rest.begin(), rest.end(), order + first);
}

// --- SortGroupLeaves

bool SortKeys::SameFields(const SortKeys& other) const noexcept {
    if (m_tieBreak != other.m_tieBreak || m_keys.size() != other.m_keys.size()) return false;
    for (size_t j = 0; j < m_keys.size(); ++j) {
        if (m_keys[j].fieldId != other.m_keys[j].fieldId) return false;
    }
    return true;
}

void SortMemo::Forget() {
    m_root = nullptr;
    m_batches.clear();
}

bool SortMemo::Fits(const Row& root, const SortKeys& keys) const {
    if (m_root != &root || m_batches.empty() || !m_batches.front()->keys.SameFields(keys))
        return false;
    // Reads the bands' child lists only, never a row.
    for (const auto& batch : m_batches) {
        for (const detail::LeafRun& run : batch->runs) {
            const RowList& children = run.node->Children();
            if (children.size() < run.count) return false;
            const uint32_t* part = batch->order.data() + run.begin;
            for (uint32_t k = 0; k < run.count; ++k) {
                if (children[k].get() != batch->leaves[part[k]]) return false;
            }
        }
    }
    return true;
}

namespace {

/// The run's rows back into its node in the order of `part`.
void PutBack(const detail::LeafRun& run, const uint32_t* part, const std::vector<Row*>& leaves) {
    RowList& children = run.node->Children();
    for (uint32_t k = 0; k < run.count; ++k) (void)children[k].release();
    for (uint32_t k = 0; k < run.count; ++k) children[k].reset(leaves[part[k]]);
}

/// Reads the keys of `leaves` into `keys`, with the load positions where the order has them.
/// `leaves` must outlast the sorts by `keys`: later keys are read on demand.
void ReadLeafKeys(SortKeys& keys, const std::vector<Row*>& leaves, const LeafOrder& how) {
    SortKeys::PositionOf position;
    if (how.position) position = [&leaves, of = how.position](size_t i) { return of(*leaves[i]); };
    keys.Read(
        leaves.size(),
        [&leaves](size_t i, uint32_t field) {
            if (i + kRowsAhead < leaves.size()) __builtin_prefetch(leaves[i + kRowsAhead]);
            return KeyValue(*leaves[i], field);
        },
        position);
}

}  // namespace

void SortGroupLeaves(Row& root, GroupSortBy* sorting, const LeafOrder& how, SortMemo* memo) {
    SortKeys keys(sorting);
    if (memo && (how.bands || keys.Empty())) memo->Forget();
    if (keys.Empty()) return;  // no key orders any pair: the build order stays
    if (how.bands) memo = nullptr;  // sorted bands would change the walk the memo follows
    if (memo && memo->Fits(root, keys)) {
        for (const auto& batch : memo->m_batches) {
            batch->keys.TakeDirections(keys);
            for (const detail::LeafRun& run : batch->runs) {
                uint32_t* part = batch->order.data() + run.begin;
                batch->keys.Sort(part, run.count);
                PutBack(run, part, batch->leaves);
            }
        }
        return;
    }
    GroupSortBy* bandSorting = how.bands ? sorting : nullptr;
    // The record rows of several nodes are listed together, their keys read in one go and each
    // node's rows sorted as a run of the list: a tree of many bands of a few rows pays the
    // per-read work once a batch. A batch stays small enough for its rows and values to be
    // still in the cache when they are compared. A memo keeps every batch; otherwise one is
    // used again.
    SortMemo::Batch own(sorting);
    SortMemo::Batch* batch = &own;
    const auto startBatch = [&] {
        memo->m_batches.push_back(std::make_unique<SortMemo::Batch>(sorting));
        batch = memo->m_batches.back().get();
    };
    if (memo) {
        memo->Forget();
        startBatch();
    }
    const auto sortBatch = [&] {
        SortMemo::Batch* b = batch;
        const size_t total = b->leaves.size();
        if (total == 0) return;
        ReadLeafKeys(b->keys, b->leaves, how);
        b->order.resize(total);
        for (size_t i = 0; i < total; ++i) b->order[i] = uint32_t(i);
        for (const detail::LeafRun& run : b->runs) {
            uint32_t* part = b->order.data() + run.begin;
            b->keys.Sort(part, run.count);
            PutBack(run, part, b->leaves);
        }
        if (memo) {
            startBatch();
        } else {
            b->leaves.clear();
            b->runs.clear();
        }
    };
    std::vector<Row*> pending{&root};
    while (!pending.empty()) {
        Row* node = pending.back();
        pending.pop_back();
        RowList& children = node->Children();
        // Record rows first, then the bands beside them; each part is ordered on its own.
        size_t count = 0;
        bool partitioned = true;
        for (size_t i = 0; i < children.size(); ++i) {
            if (i + kRowsAhead < children.size())
                __builtin_prefetch(children[i + kRowsAhead].get());
            if (children[i]->IsGroupRow()) continue;
            if (count != i) partitioned = false;
            ++count;
        }
        if (!partitioned) {
            std::stable_partition(children.begin(), children.end(),
                                  [](const std::unique_ptr<Row>& c) { return !c->IsGroupRow(); });
        }
        const auto firstBand = children.begin() + std::ptrdiff_t(count);
        if (count > 1) {
            std::vector<Row*>& leaves = batch->leaves;
            batch->runs.push_back({node, uint32_t(leaves.size()), uint32_t(count)});
            for (size_t i = 0; i < count; ++i) leaves.push_back(children[i].get());
            if (leaves.size() >= kBatchRows) sortBatch();
        }
        if (bandSorting && count > 0) {
            std::stable_sort(firstBand, children.end(),
                             [bandSorting](const auto& a, const auto& b) {
                                 return CompareRowsBySortKeys(*a, *b, *bandSorting);
                             });
        }
        for (auto it = firstBand; it != children.end(); ++it) pending.push_back(it->get());
    }
    sortBatch();
    if (memo) {
        if (memo->m_batches.back()->leaves.empty()) memo->m_batches.pop_back();
        memo->m_root = &root;
    }
}

}  // namespace kestrel::view

namespace kestrel::view {

bool SortFirstLeaves(Row& root, GroupSortBy* sorting, const LeafOrder& how, size_t rows) {
    SortKeys keys(sorting);
    if (keys.Empty()) return true;  // nothing moves
    if (how.bands) {
        // Bands that follow the keys move whole subtrees: only a whole sort says where rows go.
        SortGroupLeaves(root, sorting, how);
        return true;
    }
    // The walk lists as the table does, in pre-order, and counts only record rows: a band row
    // that the listing hides or shows moves rows down, never up, so counting none of them sorts
    // at least what the first `rows` listed rows show.
    size_t listed = 0;
    bool whole = true;
    std::vector<Row*> leaves;
    std::vector<uint32_t> order;
    std::vector<Row*> pending{&root};
    while (!pending.empty()) {
        if (listed >= rows) return false;
        Row* node = pending.back();
        pending.pop_back();
        RowList& children = node->Children();
        const auto firstBand = std::stable_partition(
            children.begin(), children.end(),
            [](const std::unique_ptr<Row>& c) { return !c->IsGroupRow(); });
        const size_t count = size_t(firstBand - children.begin());
        if (count > 1) {
            leaves.resize(count);
            for (size_t i = 0; i < count; ++i) leaves[i] = children[i].get();
            ReadLeafKeys(keys, leaves, how);  // the keys are read afresh for each band
            order.resize(count);
            for (size_t i = 0; i < count; ++i) order[i] = uint32_t(i);
            const size_t wanted = rows - listed;
            if (wanted < count) {
                keys.SortFirst(order.data(), count, wanted);
                whole = false;
            } else {
                keys.Sort(order.data(), count);
            }
            PutBack({node, 0, uint32_t(count)}, order.data(), leaves);
        }
        listed += count;
        for (auto it = children.rbegin(); it != std::make_reverse_iterator(firstBand); ++it)
            pending.push_back(it->get());
    }
    return whole;
}

}  // namespace kestrel::view
