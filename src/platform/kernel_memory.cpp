#include "platform/kernel_memory.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>

namespace kestrel::platform {
namespace {

class OwnKernelFiles final : public KernelAnswers {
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

const OwnKernelFiles g_kernelFiles;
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

const KernelAnswers* ReplacedKernelAnswers() noexcept {
    return g_answers.load(std::memory_order_acquire);
}

const KernelAnswers& KernelFiles() noexcept { return g_kernelFiles; }

HugePageSetup ReadHugePageSetup(const KernelAnswers& answers) {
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

}  // namespace kestrel::platform
