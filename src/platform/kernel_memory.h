#pragma once
// What the kernel says about memory: whether it offers transparent huge pages and of what size,
// how many free blocks of an order it holds (/proc/buddyinfo), and the room left under the
// memory limit of the program's cgroups. Read from the files of /proc and /sys, or from answers
// a test puts in their place so that it takes either path on any machine.
//
//   const KernelAnswers* replaced = ReplacedKernelAnswers();
//   const KernelAnswers& kernel = replaced ? *replaced : KernelFiles();
//   const HugePageSetup setup = ReadHugePageSetup(kernel);
//   size_t free = FreeBlocksOfOrder(kernel.Text("/proc/buddyinfo"), setup.order);
#include <cstddef>
#include <string>
#include <string_view>

namespace kestrel::platform {

/// The source of the kernel's answers: the files of /proc and /sys, or a test's.
class KernelAnswers {
public:
    virtual ~KernelAnswers() = default;
    /// The text of a small file of /proc or /sys; empty when it cannot be read.
    virtual std::string Text(const std::string& path) const = 0;
};

/// Makes `answers` the source of the kernel's answers (null: the kernel's own files) and gives
/// back the one before. `answers` must outlive its use; set it while no load runs.
const KernelAnswers* UseKernelAnswers(const KernelAnswers* answers) noexcept;

/// The answers put in place by UseKernelAnswers; null while the kernel's own files answer.
const KernelAnswers* ReplacedKernelAnswers() noexcept;

/// The kernel's own files.
const KernelAnswers& KernelFiles() noexcept;

/// What the system offers of transparent huge pages to a mapping that asks for them.
struct HugePageSetup {
    size_t size = 0;     ///< bytes of one huge page; 0 when none are offered
    unsigned order = 0;  ///< a huge page is 2^order ordinary pages
};

/// The huge pages the kernel offers (its "enabled" setting and page size), from its answers.
HugePageSetup ReadHugePageSetup(const KernelAnswers& answers);

/// How many free blocks of `order` (2^order pages) the kernel holds, larger blocks counted as the
/// blocks of `order` they split into, from the text of /proc/buddyinfo. Lines it cannot read count
/// nothing.
size_t FreeBlocksOfOrder(std::string_view buddyinfo, unsigned order);

/// The room left under the tightest memory limit of the program's cgroups, in bytes (SIZE_MAX
/// when none is set or none can be read), from the kernel's answers.
size_t CgroupMemoryRoom(const KernelAnswers& answers);

}  // namespace kestrel::platform
