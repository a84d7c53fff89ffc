#include "model/record_arena.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace kestrel::document {
namespace {

constexpr size_t kFirstBlock = size_t(256) << 10;
constexpr size_t kLargestBlock = size_t(64) << 20;

}  // namespace

RecordArena::~RecordArena() {
    for (const Block& b : m_blocks) {
        if (b.heap)
            ::operator delete(b.base);
        else
            ::munmap(b.base, b.size);
    }
}

void RecordArena::Adopt(RecordArena&& other) {
    // Ahead of this arena's own blocks, so that the last one stays the one being filled.
    m_blocks.insert(m_blocks.begin(), other.m_blocks.begin(), other.m_blocks.end());
    other.m_blocks.clear();
    other.m_next = other.m_end = nullptr;
}

void* RecordArena::Allocate(size_t size, size_t align) {
    if (size >= kFirstBlock && align <= alignof(std::max_align_t)) {
        // A large text gets a block of its own, ahead of the one being filled, which keeps its
        // room for the records after it. It comes from the heap like any other large text, under
        // the same limits.
        m_blocks.reserve(m_blocks.size() + 1);  // no failure once the block is had
        void* base = ::operator new(size);
        m_blocks.insert(m_blocks.empty() ? m_blocks.end() : m_blocks.end() - 1,
                        {base, size, true});
        return base;
    }
    uintptr_t at = (reinterpret_cast<uintptr_t>(m_next) + align - 1) & ~uintptr_t(align - 1);
    if (!m_next || at + size > reinterpret_cast<uintptr_t>(m_end)) {
        // Each block doubles the last, so a large file needs few of them and a small one little
        // memory.
        size_t blockSize = m_blocks.empty() ? kFirstBlock : m_blocks.back().size * 2;
        if (blockSize > kLargestBlock) blockSize = kLargestBlock;
        while (blockSize < size + align) blockSize *= 2;
        m_blocks.reserve(m_blocks.size() + 1);  // no failure once the block is mapped
        void* base =
            ::mmap(nullptr, blockSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED) throw std::bad_alloc();
        // No MADV_HUGEPAGE: where the kernel compacts memory on a huge-page fault, opening a
        // large file now and then stalled for seconds, for a small gain on the other opens.
        m_blocks.push_back({base, blockSize, false});
        m_next = static_cast<char*>(base);
        m_end = m_next + blockSize;
        at = (reinterpret_cast<uintptr_t>(m_next) + align - 1) & ~uintptr_t(align - 1);
    }
    m_next = reinterpret_cast<char*>(at + size);
    return reinterpret_cast<void*>(at);
}

}  // namespace kestrel::document
