#include "model/record_arena.h"

#include <sys/mman.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace kestrel::document {
namespace {

constexpr size_t kFirstBlock = size_t(256) << 10;
constexpr size_t kLargestBlock = size_t(64) << 20;
// Below this an arena is unmapped at once: the hand-over would cost more than it saves.
constexpr size_t kReleaseInBackground = size_t(32) << 20;

/// Unmaps blocks on a thread of its own. Returning hundreds of megabytes of pages to the kernel
/// takes tens of milliseconds, which the user would wait for when the next file replaces a
/// large one. Made on first use and never destroyed, so that an arena freed during exit still
/// finds it; blocks not yet unmapped at exit go with the process.
class BackgroundUnmap {
public:
    static BackgroundUnmap* Get() {
        static BackgroundUnmap* const instance = Start();
        return instance;
    }
    void Add(std::vector<std::pair<void*, size_t>>&& blocks) {
        {
            std::lock_guard lock(m_mutex);
            m_pending.insert(m_pending.end(), blocks.begin(), blocks.end());
        }
        m_wake.notify_one();
    }

private:
    static BackgroundUnmap* Start() noexcept {
        try {
            auto* self = new BackgroundUnmap;
            std::thread([self] { self->Run(); }).detach();
            return self;
        } catch (...) {
            return nullptr;  // no thread to be had: arenas unmap their blocks themselves
        }
    }
    [[noreturn]] void Run() {
        std::vector<std::pair<void*, size_t>> blocks;
        for (;;) {
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [&] { return !m_pending.empty(); });
                blocks.swap(m_pending);
            }
            for (const auto& [base, size] : blocks) ::munmap(base, size);
            blocks.clear();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<std::pair<void*, size_t>> m_pending;
};

}  // namespace

RecordArena::~RecordArena() {
    // Large texts came from the heap and go back to it here; only mapped blocks are handed over.
    size_t total = 0;
    for (const Block& b : m_blocks) {
        if (b.heap)
            ::operator delete(b.base);
        else
            total += b.size;
    }
    if (total >= kReleaseInBackground) {
        try {
            if (BackgroundUnmap* unmap = BackgroundUnmap::Get()) {
                std::vector<std::pair<void*, size_t>> blocks;
                blocks.reserve(m_blocks.size());
                for (const Block& b : m_blocks)
                    if (!b.heap) blocks.emplace_back(b.base, b.size);
                unmap->Add(std::move(blocks));
                return;
            }
        } catch (...) {
            // Out of memory for the hand-over: unmapped here instead.
        }
    }
    for (const Block& b : m_blocks)
        if (!b.heap) ::munmap(b.base, b.size);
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
