#include "model/column_store.h"

#include <cstdio>
#include <cstdlib>

namespace kestrel::document {

ColumnStore::~ColumnStore() = default;

void ColumnStore::TakeContents(Contents& out) noexcept {
    for (uint32_t i = 0; i < kMaxColumns; ++i) {
        m_slots[i].column.store(nullptr, std::memory_order_relaxed);
        out.columns[i] = std::move(m_slots[i].owned);
    }
    std::lock_guard lock(m_looseMutex);
    out.loose.swap(m_loose);
}

uint32_t ColumnStore::NewColumnNumber() noexcept {
    static std::atomic<uint32_t> next{0};
    const uint32_t number = next.fetch_add(1, std::memory_order_relaxed);
    // Numbers are taken by the program's own fields, the same on every run: past the cap a field
    // would never get a column, only values kept one by one under a lock. Stop, in every build.
    if (number >= kMaxColumns) {
        std::fprintf(stderr,
                     "kestrel: more than %u compact columns; raise ColumnStore::kMaxColumns\n",
                     unsigned(kMaxColumns));
        std::abort();
    }
    return number;
}

ColumnStore& ColumnStore::Orphans() {
    // Never destroyed: records outside a document may be read until the program ends.
    static ColumnStore* const orphans = new ColumnStore();
    return *orphans;
}

}  // namespace kestrel::document
