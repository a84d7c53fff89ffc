#pragma once
// The value objects of a document's compact fields (the cells of compact_cells.h), made on first read a whole
// column (one field of one table) at a time, so that sorting or filtering a column pays once.
// Columns are made only once the document is complete (Seal, at the end of a load); they are read
// from any thread and made once. Before that, and for records outside a document, each read makes
// the record's own value object again, kept under the record's address.
//
//   s_val* v = CompactColumnValue<TaskRecord, DateCell, &TaskRecord::start_date>(
//       task, &doc.Columns(), &doc.activities, task.index.value());
#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/compact_cells.h"
#include "model/for_chunks.h"
#include "model/record_arena.h"
#include "values/s_val.h"

namespace kestrel::document {

/// The value objects of one column, made in place. A column whose rows are costly to make (each
/// reaching other records) is made in chunks of rows, one thread each: each chunk then takes its
/// own fresh pages and its rows' cache misses overlap. Cheap columns stay on the calling thread:
/// while the machine is busy (a closed document being freed) threads can be held up for longer
/// than such a column takes.
template <class V>
class ColumnValues {
public:
    static constexpr size_t kMinChunk = 8192;

    ColumnValues() = default;
    ~ColumnValues() { Free(); }
    ColumnValues(const ColumnValues&) = delete;
    ColumnValues& operator=(const ColumnValues&) = delete;

    size_t size() const noexcept { return m_size; }
    bool empty() const noexcept { return m_size == 0; }
    V& operator[](size_t row) noexcept { return m_data[row]; }
    const V& operator[](size_t row) const noexcept { return m_data[row]; }

    /// How many chunks MakeChunks cuts `rows` into on up to `threads` threads.
    static size_t Chunks(size_t rows, unsigned threads) noexcept {
        return ChunkCount(threads, rows, kMinChunk);
    }

    /// Makes `rows` values, value k as make(k), on up to `threads` threads.
    template <class MakeOne>
    void Make(size_t rows, MakeOne make, unsigned threads = 1) {
        Build(
            rows,
            [&](size_t begin, size_t end, size_t, size_t& built) {
                for (size_t k = begin; k < end; ++k, ++built)
                    ::new (static_cast<void*>(m_data + k)) V(make(k));
            },
            threads);
    }

    /// Makes `rows` blank values, then runs fillChunk(begin, end, chunk) over each chunk of them,
    /// in Chunks(rows, threads) chunks, which must write disjoint data.
    template <class FillChunk>
    void MakeChunks(size_t rows, FillChunk fillChunk, unsigned threads = 1) {
        Build(
            rows,
            [&](size_t begin, size_t end, size_t chunk, size_t& built) {
                std::uninitialized_value_construct(m_data + begin, m_data + end);
                built = end - begin;
                fillChunk(begin, end, chunk);
            },
            threads);
    }

private:
    /// Runs chunk(begin, end, chunk, built) over Chunks(rows, threads) chunks, one thread each;
    /// `built` counts the values made from `begin`. Once only; when any chunk fails, the column
    /// is left empty and the failure passed on.
    template <class Chunk>
    void Build(size_t rows, Chunk chunk, unsigned threads) {
        assert(!m_data);
        // First row and count made of each chunk.
        std::vector<std::pair<size_t, size_t>> built(Chunks(rows, threads));
        m_data = static_cast<V*>(::operator new(sizeof(V) * std::max<size_t>(rows, 1),
                                                std::align_val_t(alignof(V))));
        try {
            ForChunks(
                threads, rows,
                [&](size_t begin, size_t end, size_t k) {
                    built[k].first = begin;
                    chunk(begin, end, k, built[k].second);
                },
                kMinChunk);
        } catch (...) {
            for (const auto& [begin, count] : built) std::destroy_n(m_data + begin, count);
            Free();  // nothing counted as made: frees the block only
            throw;
        }
        m_size = rows;
    }

    void Free() noexcept {
        if (!m_data) return;
        std::destroy_n(m_data, m_size);
        ::operator delete(m_data, std::align_val_t(alignof(V)));
        m_data = nullptr;
        m_size = 0;
    }

    V* m_data = nullptr;
    size_t m_size = 0;
};

class ColumnStore {
public:
    /// Column numbers are the same in every document; a program has far fewer compact fields.
    static constexpr uint32_t kMaxColumns = 256;

    ColumnStore() = default;
    ~ColumnStore();
    ColumnStore(const ColumnStore&) = delete;
    ColumnStore& operator=(const ColumnStore&) = delete;

    /// A new column number (one per field of a table, taken on its first read anywhere).
    static uint32_t NewColumnNumber() noexcept;
    /// The store of records that belong to no document.
    static ColumnStore& Orphans();

    /// From here on the document's fields no longer change: columns may be made.
    void Seal() noexcept { m_sealed.store(true, std::memory_order_release); }
    bool Sealed() const noexcept { return m_sealed.load(std::memory_order_acquire); }

    /// The values of a column, made by `make(values)` on the first call only, from any thread;
    /// null when `column` is out of range.
    template <class V, class Make>
    ColumnValues<V>* Column(uint32_t column, Make&& make) {
        if (column >= kMaxColumns) return nullptr;
        Slot& slot = m_slots[column];
        if (ColumnBase* made = slot.column.load(std::memory_order_acquire))
            return &static_cast<ColumnOf<V>*>(made)->values;
        // A lock rather than a once flag: a making that fails must leave the column to the next
        // read, and an exception through a once flag is not dependable everywhere.
        std::lock_guard lock(slot.making);
        if (!slot.owned) {
            auto made = std::make_unique<ColumnOf<V>>();
            make(made->values);
            slot.owned = std::move(made);
            slot.column.store(slot.owned.get(), std::memory_order_release);
        }
        return &static_cast<ColumnOf<V>*>(slot.owned.get())->values;
    }

    /// How many value objects Loose holds: none for a document read only once it is complete.
    size_t LooseCount() {
        std::lock_guard lock(m_looseMutex);
        return m_loose.size();
    }

    /// The value object of one record's field, made again from `value` on every call; the same
    /// address for the same record and column while the store lives.
    template <class V>
    V* Loose(const void* record, uint32_t column, const V& value) {
        std::lock_guard lock(m_looseMutex);
        std::unique_ptr<s_val>& held = m_loose[{record, column}];
        if (!held) {
            held = std::make_unique<V>(value);
        } else {
            // Replaced whole (s_date's assignment would keep the old blank mark); same type and
            // storage, so the addresses handed out stay valid.
            V* old = static_cast<V*>(held.get());
            std::destroy_at(old);
            std::construct_at(old, value);
        }
        return static_cast<V*>(held.get());
    }

private:
    struct ColumnBase {
        virtual ~ColumnBase() = default;
    };

public:
    /// Every value object of a store, taken out of it to be destroyed elsewhere.
    struct Contents {
        std::array<std::unique_ptr<ColumnBase>, kMaxColumns> columns;
        std::map<std::pair<const void*, uint32_t>, std::unique_ptr<s_val>> loose;
    };
    /// Moves every value object into `out`; for a closing document, whose values nobody reads any
    /// more.
    void TakeContents(Contents& out) noexcept;

private:
    template <class V>
    struct ColumnOf final : ColumnBase {
        ColumnValues<V> values;
    };
    struct Slot {
        std::mutex making;
        std::atomic<ColumnBase*> column{nullptr};
        std::unique_ptr<ColumnBase> owned;
    };

    std::atomic<bool> m_sealed{false};
    Slot m_slots[kMaxColumns];
    std::mutex m_looseMutex;
    std::map<std::pair<const void*, uint32_t>, std::unique_ptr<s_val>> m_loose;
};

/// What `Finish` reads of a record besides the member, asked for ahead with it while a column is
/// made: records whose Finish follows a link specialise this.
template <class R>
inline const void* FinishReads(const R& record) noexcept {
    return &record;
}

/// The value of record `r`, which stands at `row` of `list`, in column `column` of `store` (both
/// null for a record outside a document): once the store is sealed, from the column, made whole by
/// `fill(values)` on its first read; before that, made by `one()` again on every read and kept
/// under the record's address.
template <class V, class R, class Fill, class One>
V* ColumnOrLooseValue(R& r, ColumnStore* store, const std::vector<RecordPtr<R>>* list, size_t row,
                      uint32_t column, Fill&& fill, One&& one) {
    if (store && list && row < list->size() && (*list)[row].get() == &r && store->Sealed()) {
        ColumnValues<V>* values = store->template Column<V>(column, fill);
        if (values && row < values->size()) return &(*values)[row];
    }
    return (store ? *store : ColumnStore::Orphans()).Loose(&r, column, one());
}

/// The record's address: what a column made from a whole record reads first.
template <class R>
inline const void* RecordStart(const R& record) noexcept {
    return &record;
}

/// The value object of the cell `Get` answers for record `r`, which stands at `row` of `list` in
/// the document whose store is `store` (both null for a record outside a document). `Reads` tells
/// where a record's cell is read, to be asked for ahead while a column is made. `Finish`, when
/// given, completes each value object from the record's links (an activity's calendar hours); it
/// must give the same result for the same record every time.
template <class R, class Cell, Cell (*Get)(const R&), const void* (*Reads)(const R&) = &RecordStart<R>,
          void (*Finish)(const R&, typename Cell::ValueType&) = nullptr>
s_val* CellColumnValue(R& r, ColumnStore* store, const std::vector<RecordPtr<R>>* list,
                       size_t row) {
    using V = typename Cell::ValueType;
    const auto made = [](const R& record) {
        V v = Get(record).ToValue();
        if constexpr (Finish != nullptr) Finish(record, v);
        return v;
    };
    static const uint32_t column = ColumnStore::NewColumnNumber();
    V* value = ColumnOrLooseValue<V>(
        r, store, list, row, column,
        [list, &made](ColumnValues<V>& out) {
            const size_t rows = list->size();
            // A value that Finish completes reads a second line of its record, and more: those
            // columns are made on several threads.
            constexpr bool kCostly = Finish != nullptr;
            out.Make(
                rows,
                [&](size_t k) {
                    // One cache miss per record: ask for records a few rows ahead while making
                    // this one.
                    constexpr size_t kAhead = 16;
                    if (k + kAhead < rows) {
                        const R& ahead = *(*list)[k + kAhead];
                        __builtin_prefetch(Reads(ahead));
                        if constexpr (kCostly) __builtin_prefetch(FinishReads(ahead));
                    }
                    return made(*(*list)[k]);
                },
                kCostly ? MachineThreads() : 1);
        },
        [&] { return made(r); });
    // A field written after the load would show its old value from a column.
    if constexpr (Finish == nullptr) {
        assert(Get(r).Holds(*value));
    } else {
        // What Finish added was taken once, from the links the record had then; the number and
        // null mark are still the field's.
        assert(SameBits(value->as_double(), Get(r).as_double()) &&
               value->is_null() == Get(r).is_null());
    }
    return value;
}

/// A compact member of a record, for CellColumnValue.
template <class R, class Cell, Cell R::*Member>
inline Cell MemberCell(const R& record) noexcept {
    return record.*Member;
}
template <class R, class Cell, Cell R::*Member>
inline const void* MemberAt(const R& record) noexcept {
    return &(record.*Member);
}

/// The value object of a compact member of record `r`, as CellColumnValue.
template <class R, class Cell, Cell R::*Member,
          void (*Finish)(const R&, typename Cell::ValueType&) = nullptr>
s_val* CompactColumnValue(R& r, ColumnStore* store, const std::vector<RecordPtr<R>>* list,
                          size_t row) {
    return CellColumnValue<R, Cell, &MemberCell<R, Cell, Member>, &MemberAt<R, Cell, Member>,
                           Finish>(r, store, list, row);
}

}  // namespace kestrel::document
