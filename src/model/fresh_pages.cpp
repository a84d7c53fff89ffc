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

/// The kernel's own files.
class KernelFiles final : public KernelAnswers {
public:
    std::string Text(const std::string& path) const override {
        std::string text;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return text;
        char buffer[4096];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            text.append(buffer, size_t(n));
        ::close(fd);
        return text;
    }
};

const KernelFiles g_kernelFiles;
std::atomic<const KernelAnswers*> g_answers{nullptr};  // null: g_kernelFiles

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

/// What the system offers of huge pages: their size (0 when it offers none to a mapping that
/// asks) and their order in pages.
struct HugePageSetup {
    size_t size = 0;
    unsigned order = 0;
};

HugePageSetup ReadSetup(const KernelAnswers& answers) {
    HugePageSetup s;
    const std::string enabled = answers.Text("/sys/kernel/mm/transparent_hugepage/enabled");
    if (enabled.find("[always]") == std::string::npos &&
        enabled.find("[madvise]") == std::string::npos)
        return s;
    const std::string text = answers.Text("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size");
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
}

/// The kernel's own setup is read once; answers put in place are read each time.
HugePageSetup Setup(const KernelAnswers* answers) {
    if (answers) return ReadSetup(*answers);
    static const HugePageSetup setup = ReadSetup(g_kernelFiles);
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
bool HugePagesAtHand(size_t bytes, const HugePageSetup& s, const KernelAnswers& answers) {
    const size_t wanted = bytes / s.size;  // a partial last one stays in ordinary pages
    return Covers(FreeBlocksOfOrder(answers.Text("/proc/buddyinfo"), s.order), wanted) &&
           Covers(CgroupMemoryRoom(answers) / s.size, wanted);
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

/// The memory limit and use of one cgroup folder, v2 names first; false when it sets no limit.
bool CgroupRoomIn(const KernelAnswers& answers, const std::string& folder, bool v2, size_t& room) {
    const std::string limitText =
        answers.Text(folder + (v2 ? "/memory.max" : "/memory.limit_in_bytes"));
    const std::string usageText =
        answers.Text(folder + (v2 ? "/memory.current" : "/memory.usage_in_bytes"));
    size_t limit = 0, usage = 0, at = 0;
    // "max", an empty text or a folder that is not there: no limit here.
    if (!NextNumber(limitText, at, limit)) return false;
    at = 0;
    if (!NextNumber(usageText, at, usage)) usage = 0;
    room = limit > usage ? limit - usage : 0;
    return true;
}

}  // namespace

const KernelAnswers* UseKernelAnswers(const KernelAnswers* answers) noexcept {
    return g_answers.exchange(answers, std::memory_order_acq_rel);
}

size_t CgroupMemoryRoom(const KernelAnswers& answers) {
    // "0::/a/b" names the folder of cgroup v2; "4:memory:/a/b" (or a list with "memory" in it)
    // that of the memory controller of v1. A limit of any folder on the way up holds too.
    size_t room = SIZE_MAX;
    const std::string all = answers.Text("/proc/self/cgroup");
    std::string_view text = all;
    while (!text.empty()) {
        const size_t eol = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, eol);
        text.remove_prefix(std::min(eol + 1, text.size()));
        const size_t colon1 = line.find(':');
        const size_t colon2 = colon1 == std::string_view::npos ? colon1 : line.find(':', colon1 + 1);
        if (colon2 == std::string_view::npos) continue;
        const std::string_view controllers = line.substr(colon1 + 1, colon2 - colon1 - 1);
        const bool v2 = line.substr(0, colon1) == "0" && controllers.empty();
        bool memory = false;
        for (size_t at = 0; at <= controllers.size();) {
            const size_t comma = std::min(controllers.find(',', at), controllers.size());
            memory = memory || controllers.substr(at, comma - at) == "memory";
            at = comma + 1;
        }
        if (!v2 && !memory) continue;
        std::string folder = std::string(v2 ? "/sys/fs/cgroup" : "/sys/fs/cgroup/memory");
        std::string_view own = line.substr(colon2 + 1);
        while (!own.empty() && own.back() == '/') own.remove_suffix(1);
        for (;;) {
            size_t here = 0;
            if (CgroupRoomIn(answers, folder + std::string(own), v2, here)) room = std::min(room, here);
            if (own.empty()) break;
            own = own.substr(0, own.rfind('/'));
        }
    }
    return room;
}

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
        const KernelAnswers* const injected = g_answers.load(std::memory_order_acquire);
        const KernelAnswers& answers = injected ? *injected : g_kernelFiles;
        const HugePageSetup s = Setup(injected);
        if (s.size == 0 || bytes < s.size || bytes > SIZE_MAX / 2 || HugePagesTurnedOff() ||
            !HugePagesAtHand(bytes, s, answers))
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
