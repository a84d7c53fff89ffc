#pragma once
// Indexes of records by a 32-bit id: one flat table sized once from the number of records, so
// building one costs no allocation per record and a lookup touches one or two cache lines.
//
//   IdIndex<TaskRecord> byId;
//   byId.Build(doc.activities, [](const TaskRecord& t) { return t.task_id.value(); });
//   TaskRecord* t = byId.Find(42);       // the first activity of id 42 in file order, or null
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "model/fresh_pages.h"

namespace kestrel::document {

/// The size of an open-addressing table of ids: at most three quarters full (short probe runs),
/// a power of two, and the shift that takes a hash onto its slots.
struct IdTableSize {
    size_t slots = 16;
    unsigned shift = 64;

    explicit IdTableSize(size_t keys) noexcept {
        while (slots * 3 < keys * 4) slots *= 2;
        for (size_t s = slots; s > 1; s >>= 1) --shift;
    }
};

/// The first slot to try for `id` in a table of 2^(64 - `shift`) slots. Fibonacci hashing spreads
/// the runs of consecutive ids files are full of.
inline size_t IdHome(uint32_t id, unsigned shift) noexcept {
    return size_t((uint64_t(id) * 0x9E3779B97F4A7C15ull) >> shift);
}

/// An open-addressing table from id to value, for at most the number of keys it was sized for.
template <class V>
class FlatIdMap {
public:
    /// Empties the table and makes room for `keys` keys.
    void Reset(size_t keys) {
        m_count = 0;
        m_last = SIZE_MAX;
        const IdTableSize size(keys);
        m_shift = size.shift;
        m_slots.Reset(size.slots);
    }
    /// The value of `id`, made (value-initialised) when the id is new; `added` tells which.
    V& Insert(uint32_t id, bool& added) {
        // Rows of one owner tend to come together: the last slot is tried before the probe.
        if (m_last < m_slots.size() && m_slots[m_last].used && m_slots[m_last].id == id) {
            added = false;
            return m_slots[m_last].value;
        }
        m_last = Probe(id);
        Slot* s = &m_slots[m_last];
        added = !s->used;
        if (added) {
            s->used = true;
            s->id = id;
            ++m_count;
        }
        return s->value;
    }
    const V* Find(uint32_t id) const {
        if (m_slots.empty()) return nullptr;
        const Slot& s = m_slots[Probe(id)];
        return s.used ? &s.value : nullptr;
    }
    size_t size() const noexcept { return m_count; }
    bool empty() const noexcept { return m_count == 0; }
    /// Every value, in no particular order.
    template <class F>
    void ForEach(F f) {
        for (Slot& s : m_slots)
            if (s.used) f(s.value);
    }

private:
    struct Slot {
        uint32_t id = 0;
        bool used = false;
        V value{};
    };
    /// The slot of `id`, or the free slot where it would go.
    size_t Probe(uint32_t id) const {
        size_t i = IdHome(id, m_shift);
        const size_t mask = m_slots.size() - 1;
        while (m_slots[i].used && m_slots[i].id != id) i = (i + 1) & mask;
        return i;
    }

    ZeroedArray<Slot> m_slots;  // a zeroed slot is free
    size_t m_count = 0;
    size_t m_last = SIZE_MAX;  // the slot the last Insert answered
    unsigned m_shift = 64;
};

/// Records by id; the first record of an id in file order wins. Each id also answers its record's
/// position in the list the index was built from, so that linking can count in dense arrays.
template <class R>
class IdIndex {
public:
    /// A record found, and its position in the list the index was built from.
    struct Hit {
        R* record = nullptr;
        uint32_t position = 0;
    };

    template <class Records, class Id>
    void Build(const Records& records, Id id) {
        m_count = 0;
        const IdTableSize size(records.size());
        m_shift = size.shift;
        m_slots.Reset(size.slots);
        uint32_t position = 0;
        for (const auto& r : records) {
            const uint32_t key = uint32_t(id(*r));
            Slot& s = m_slots[Probe(key)];
            if (!s.record) {
                s = Slot{key, position, &*r};
                ++m_count;
            }
            ++position;
        }
    }
    /// The record of `id`, or null.
    R* Find(uint32_t id) const { return Lookup(id).record; }
    /// The record of `id` and its position; a null record when there is none.
    Hit Lookup(uint32_t id) const {
        if (m_slots.empty()) return {};
        const Slot& s = m_slots[Probe(id)];
        return {s.record, s.position};
    }
    /// Starts bringing the slot of `id` into the cache: lookups of ids read ahead of time hide the
    /// table's memory latency.
    void Prefetch(uint32_t id) const noexcept {
        if (!m_slots.empty()) __builtin_prefetch(&m_slots[Home(id)]);
    }
    bool empty() const noexcept { return m_count == 0; }
    size_t size() const noexcept { return m_count; }

private:
    struct Slot {
        uint32_t id = 0;
        uint32_t position = 0;
        R* record = nullptr;  // null: a free slot (records are never null)
    };
    size_t Home(uint32_t id) const noexcept { return IdHome(id, m_shift); }
    size_t Probe(uint32_t id) const noexcept {
        size_t i = Home(id);
        const size_t mask = m_slots.size() - 1;
        while (m_slots[i].record && m_slots[i].id != id) i = (i + 1) & mask;
        return i;
    }

    ZeroedArray<Slot> m_slots;  // a zeroed slot is free
    size_t m_count = 0;
    unsigned m_shift = 64;
};

}  // namespace kestrel::document
