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
#include <utility>

#include "model/fresh_pages.h"
#include "platform/leak_check.h"

namespace kestrel::document {
namespace {

constexpr size_t kFirstBlock = size_t(256) << 10;
constexpr size_t kLargestBlock = size_t(64) << 20;
// Below this an arena is unmapped at once: the hand-over would cost more than it saves.
constexpr size_t kReleaseInBackground = size_t(32) << 20;

/// Runs ReleaseLater's work on a thread of its own. Destroying the records of a large document and
/// returning hundreds of megabytes of pages to the kernel take tens of milliseconds, which the user
/// would wait for when the next file replaces a large one. Made on first use and never destroyed,
/// so that something freed during exit still finds it.
class BackgroundRelease {
public:
    static BackgroundRelease* Get() noexcept {
        static BackgroundRelease* const instance = Start();
        return instance;
    }
    static bool OnThisThread() noexcept { return t_onThread; }

    /// False when `leftovers` could not be handed over; it is then still the caller's.
    bool Add(std::unique_ptr<Leftovers>& leftovers) noexcept {
        try {
            std::lock_guard lock(m_mutex);
            if (m_stopped) return false;
            // Strong guarantee (the move cannot throw): a failed push leaves `leftovers` whole.
            m_pending.push_back(std::move(leftovers));
        } catch (...) {
            return false;
        }
        m_wake.notify_one();
        return true;
    }

private:
    static BackgroundRelease* Start() noexcept {
        try {
            auto self = std::make_unique<BackgroundRelease>();
            std::thread([self = self.get()] { self->Run(); }).detach();
#ifdef KESTREL_LEAK_CHECK
            // The leak check at exit sees blocks held by records inside mapped blocks as lost:
            // whatever is still waiting then is released first, and anything later in place.
            std::atexit([] {
                if (BackgroundRelease* release = Get()) release->StopAndWait();
            });
#endif
            return self.release();
        } catch (...) {
            return nullptr;  // no thread to be had: everything is released in place
        }
    }
    [[maybe_unused]] void StopAndWait() {
        std::unique_lock lock(m_mutex);
        m_stopped = true;
        m_idle.wait(lock, [&] { return m_pending.empty() && !m_working; });
    }
    [[noreturn]] void Run() {
        t_onThread = true;
        std::vector<std::unique_ptr<Leftovers>> batch;
        for (;;) {
            {
                std::unique_lock lock(m_mutex);
                m_working = false;
                if (m_pending.empty()) m_idle.notify_all();
                m_wake.wait(lock, [&] { return !m_pending.empty(); });
                batch.swap(m_pending);
                m_working = true;
            }
            // In the order they were handed over.
            for (auto& leftovers : batch) leftovers.reset();
            batch.clear();
        }
    }

    static thread_local bool t_onThread;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_idle;
    std::vector<std::unique_ptr<Leftovers>> m_pending;
    bool m_working = false;
    bool m_stopped = false;
};

thread_local bool BackgroundRelease::t_onThread = false;

/// Mapped blocks of an arena, unmapped when destroyed.
struct MappedBlocks final : Leftovers {
    std::vector<std::pair<void*, size_t>> blocks;
    ~MappedBlocks() override {
        for (const auto& [base, size] : blocks) ::munmap(base, size);
    }
};

}  // namespace

void ReleaseLater(std::unique_ptr<Leftovers> leftovers) noexcept {
    if (BackgroundRelease* release = BackgroundRelease::Get()) release->Add(leftovers);
    leftovers.reset();  // not handed over: released here
}

RecordArena::RecordArena(RecordArena&& other) noexcept
    : m_blocks(std::move(other.m_blocks)),
      m_next(std::exchange(other.m_next, nullptr)),
      m_end(std::exchange(other.m_end, nullptr)) {
    other.m_blocks.clear();
}

RecordArena::~RecordArena() {
    // Large texts came from the heap and go back to it here; only mapped blocks are handed over.
    for (const Block& b : m_blocks)
        if (b.heap) ::operator delete(b.base);
    if (MappedBytes() >= kReleaseInBackground && !BackgroundRelease::OnThisThread()) {
        try {
            auto blocks = std::make_unique<MappedBlocks>();
            blocks->blocks.reserve(m_blocks.size());
            for (const Block& b : m_blocks)
                if (!b.heap) blocks->blocks.emplace_back(b.base, b.size);
            ReleaseLater(std::move(blocks));
            return;
        } catch (const std::bad_alloc&) {
            // No room for the hand-over: unmapped here instead.
        }
    }
    for (const Block& b : m_blocks)
        if (!b.heap) ::munmap(b.base, b.size);
}

size_t RecordArena::MappedBytes() const noexcept {
    size_t total = 0;
    for (const Block& b : m_blocks)
        if (!b.heap) total += b.size;
    return total;
}

void RecordArena::Adopt(RecordArena&& other) {
    // Ahead of this arena's own blocks, so that the last one stays the one being filled.
    m_blocks.insert(m_blocks.begin(), other.m_blocks.begin(), other.m_blocks.end());
    other.m_blocks.clear();
    other.m_next = other.m_end = nullptr;
}

void* RecordArena::MapRun(size_t bytes) {
    // Ahead of the block being filled, which keeps its room. Every page will be written, so they
    // are taken now.
    m_blocks.reserve(m_blocks.size() + 1);  // no failure once the block is mapped
    void* base = MapFreshPages(bytes, true);
    m_blocks.insert(m_blocks.empty() ? m_blocks.end() : m_blocks.end() - 1, {base, bytes, false});
    return base;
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
        // Ordinary pages, taken as they are written: each parsing thread's arena ends in a block
        // it has only begun, and on huge pages those blocks raised a load's peak by 30 MB.
        void* base = MapFreshPages(blockSize, false, false);
        m_blocks.push_back({base, blockSize, false});
        m_next = static_cast<char*>(base);
        m_end = m_next + blockSize;
        at = (reinterpret_cast<uintptr_t>(m_next) + align - 1) & ~uintptr_t(align - 1);
    }
    m_next = reinterpret_cast<char*>(at + size);
    return reinterpret_cast<void*>(at);
}

}  // namespace kestrel::document
