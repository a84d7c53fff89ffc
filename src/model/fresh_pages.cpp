#include "model/fresh_pages.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstdint>
#include <new>
#include <string>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14; older headers lack the name
#endif

namespace kestrel::document {
namespace {

std::atomic<size_t> g_hugeRanges{0};

/// A small file of /proc or /sys, whole; empty when it cannot be read.
std::string ReadSmallFile(const char* path) {
    std::string text;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    ::close(fd);
    return text;
}

/// The next unsigned number of `text` from `at` on, skipping blanks; false at the end of the line
/// or at anything else.
bool NextNumber(std::string_view text, size_t& at, size_t& value) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    const char* first = text.data() + at;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    if (error != std::errc() || end == first) return false;
    at += size_t(end - first);
    return true;
}

/// What the system offers of huge pages, read once: their size (0 when it offers none to a
/// mapping that asks) and their order in pages.
struct HugePageSetup {
    size_t size = 0;
    unsigned order = 0;
};

const HugePageSetup& Setup() {
    static const HugePageSetup setup = [] {
        HugePageSetup s;
        const std::string enabled = ReadSmallFile("/sys/kernel/mm/transparent_hugepage/enabled");
        if (enabled.find("[always]") == std::string::npos &&
            enabled.find("[madvise]") == std::string::npos)
            return s;
        const std::string text = ReadSmallFile("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size");
        size_t huge = 0, at = 0;
        const long page = ::sysconf(_SC_PAGESIZE);
        if (!NextNumber(text, at, huge) || page <= 0 || huge <= size_t(page) ||
            huge % size_t(page) != 0)
            return s;
        unsigned order = 0;
        for (size_t pages = huge / size_t(page); pages > 1; pages >>= 1) ++order;
        if (size_t(page) << order != huge) return s;
        s.size = huge;
        s.order = order;
        return s;
    }();
    return setup;
}

// Free huge blocks kept beyond what a range asks for: other threads and programs take blocks
// meanwhile, and a huge-page fault that finds none compacts memory, which can stall for seconds.
constexpr size_t kSpareHugeBlocks = 64;

/// Whether `bytes` of huge pages can be had without compacting: read for each large range (a load
/// maps a few dozen), never for small ones.
bool HugePagesAtHand(size_t bytes, const HugePageSetup& s) {
    const size_t wanted = bytes / s.size;
    return FreeBlocksOfOrder(ReadSmallFile("/proc/buddyinfo"), s.order) >=
           4 * wanted + kSpareHugeBlocks;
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

size_t FreeBlocksOfOrder(std::string_view buddyinfo, unsigned order) {
    // "Node 0, zone   Normal  <free blocks of order 0> <order 1> ..." per zone.
    size_t total = 0;
    while (!buddyinfo.empty()) {
        const size_t eol = std::min(buddyinfo.find('\n'), buddyinfo.size());
        const std::string_view line = buddyinfo.substr(0, eol);
        buddyinfo.remove_prefix(std::min(eol + 1, buddyinfo.size()));
        size_t at = line.find("zone");
        if (at == std::string_view::npos) continue;
        at += 4;
        while (at < line.size() && line[at] == ' ') ++at;
        while (at < line.size() && line[at] != ' ') ++at;  // the zone's name
        size_t count = 0;
        for (unsigned o = 0; o < 64 && NextNumber(line, at, count); ++o) {
            if (o < order) continue;
            const unsigned shift = o - order;
            // A count too large to add up is more than any request.
            if (shift >= 32 || count > ((SIZE_MAX >> 1) >> shift)) return SIZE_MAX >> 1;
            total += count << shift;
            if (total > (SIZE_MAX >> 1)) return SIZE_MAX >> 1;
        }
    }
    return total;
}

void* MapHugePages(size_t bytes, bool populate) noexcept {
    try {
        const HugePageSetup& s = Setup();
        if (s.size == 0 || bytes < s.size || bytes > SIZE_MAX / 2 || !HugePagesAtHand(bytes, s))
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

// Below this the heap serves: a mapping of its own would cost more than the pages it saves.
constexpr size_t kMapZeroedFrom = size_t(256) << 10;

void* AllocateZeroed(size_t bytes, bool& mapped) {
    mapped = bytes >= kMapZeroedFrom;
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
