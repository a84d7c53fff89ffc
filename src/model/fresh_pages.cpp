#include "model/fresh_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstdint>
#include <new>
#include <string_view>

#include "platform/kernel_memory.h"

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14; older headers lack the name
#endif

namespace kestrel::document {
namespace {

std::atomic<size_t> g_hugeRanges{0};

/// The kernel's own setup is read once; answers put in place are read each time.
platform::HugePageSetup Setup(const platform::KernelAnswers* replaced) {
    if (replaced) return platform::ReadHugePageSetup(*replaced);
    static const platform::HugePageSetup setup =
        platform::ReadHugePageSetup(platform::KernelFiles());
    return setup;
}

bool HugePagesTurnedOff() {
    const char* value = std::getenv(kNoHugePagesVariable);
    return value && *value && std::string_view(value) != "0";
}

// The huge-page rule. A fault that finds no free huge block makes the kernel compact memory,
// which has stalled opens for seconds; one that finds a free block replaces 512 faults of
// ordinary pages. So a range takes huge pages only where the blocks it needs are there for the taking:
// free 2 MiB blocks machine-wide (/proc/buddyinfo), and room under the memory limit of the
// program's cgroup (a container's), where the copy of a file counts as much as the records.
// Either count is a snapshot: the load's other threads map ranges of their own at the same time,
// each checking the same count before any of them faults, and the kernel serves every other
// program from the same blocks and keeps a reserve that a huge-page fault may not take. So each
// count must hold four times the range's blocks, and 64 blocks besides. A margin too wide costs
// only the gain on a busy machine; one too narrow costs the stall.
constexpr size_t kHugeBlocksFactor = 4;
constexpr size_t kSpareHugeBlocks = 64;

bool Covers(size_t blocksThere, size_t blocksWanted) {
    return blocksWanted <= (SIZE_MAX - kSpareHugeBlocks) / kHugeBlocksFactor &&
           blocksThere >= kHugeBlocksFactor * blocksWanted + kSpareHugeBlocks;
}

/// Whether `bytes` of huge pages can be had without compacting: read for each large range (a load
/// maps a few dozen), never for small ones.
bool HugePagesAtHand(size_t bytes, const platform::HugePageSetup& s,
                     const platform::KernelAnswers& kernel) {
    const size_t wanted = bytes / s.size;  // a partial last one stays in ordinary pages
    return Covers(platform::FreeBlocksOfOrder(kernel.Text("/proc/buddyinfo"), s.order), wanted) &&
           Covers(platform::CgroupMemoryRoom(kernel) / s.size, wanted);
}

/// `bytes` on huge-page boundaries with huge pages asked for, or null when anything is refused.
void* MapHuge(size_t bytes, bool populate, size_t huge) {
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    const size_t length = (bytes + page - 1) / page * page;
    const size_t span = length + huge;
    char* raw = static_cast<char*>(
        ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (raw == MAP_FAILED) return nullptr;
    char* base =
        reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(raw) + huge - 1) & ~uintptr_t(huge - 1));
    // The mapping ends where the range does, so that a partial last huge page stays in ordinary
    // pages and nothing beyond the range becomes resident.
    if (base > raw) ::munmap(raw, size_t(base - raw));
    if (raw + span > base + length) ::munmap(base + length, size_t(raw + span - (base + length)));
    if (::madvise(base, length, MADV_HUGEPAGE) != 0) {
        ::munmap(base, length);
        return nullptr;
    }
    // Older kernels refuse: the pages then come at first write, a fault per huge page.
    if (populate) ::madvise(base, length, MADV_POPULATE_WRITE);
    g_hugeRanges.fetch_add(1, std::memory_order_relaxed);
    return base;
}

}  // namespace

void* MapHugePages(size_t bytes, bool populate) noexcept {
    try {
        const platform::KernelAnswers* const replaced = platform::ReplacedKernelAnswers();
        const platform::HugePageSetup s = Setup(replaced);
        if (s.size == 0 || bytes < s.size || bytes > SIZE_MAX / 2 || HugePagesTurnedOff() ||
            !HugePagesAtHand(bytes, s, replaced ? *replaced : platform::KernelFiles()))
            return nullptr;
        return MapHuge(bytes, populate, s.size);
    } catch (...) {
        return nullptr;  // no memory even to read the kernel's counts: none for huge pages either
    }
}

void* MapFreshPages(size_t bytes, bool populate, bool mayUseHugePages) {
    if (bytes == 0) bytes = 1;
    if (mayUseHugePages)
        if (void* base = MapHugePages(bytes, populate)) return base;
    // Every page will be written: taken in one call, cheaper than a fault per page.
    void* base = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | (populate ? MAP_POPULATE : 0), -1, 0);
    if (base == MAP_FAILED) throw std::bad_alloc();
    return base;
}

namespace detail {

void* AllocateZeroed(size_t bytes, bool& mapped) {
    mapped = bytes >= kOwnPagesFrom;
    if (mapped) return MapFreshPages(bytes, true);
    void* data = std::calloc(1, bytes);
    if (!data) throw std::bad_alloc();
    return data;
}

void FreeZeroed(void* data, size_t bytes, bool mapped) noexcept {
    if (mapped)
        ::munmap(data, bytes);
    else
        std::free(data);
}

}  // namespace detail

size_t HugePageRangesMapped() noexcept { return g_hugeRanges.load(std::memory_order_relaxed); }

}  // namespace kestrel::document
