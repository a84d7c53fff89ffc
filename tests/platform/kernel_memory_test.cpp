// What the kernel says about memory, read from its answers: free blocks, cgroup limits.
#include "platform/kernel_memory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "platform/fake_kernel.h"

namespace kestrel::platform {
namespace {

// A free block of order n is 2^n pages, so a block of a higher order holds several of the order
// asked for. For order 9 the three zones give 7 + 1339 + 1482 = 2828.
TEST(KernelMemory, CountsFreeBlocksOfAnOrderFromBuddyinfo) {
    // The numbers after the zone name start at order 0, so order 9 is the tenth and order 10 the
    // eleventh, the last here.
    const char* const info =
        "Node 0, zone      DMA      0      0      0      0      0      0      0      0      1      1      3 \n"
        "Node 0, zone    DMA32   2342   1334    581    339    264    212    160    122     97    121    609 \n"
        "Node 0, zone   Normal  29253  49496  45532  31285  22159  14411   7907   3657   1594    610    436 \n";
    struct Case {
        const char* text;
        unsigned order;
        size_t blocks;
    };
    const Case cases[] = {
        // Order 9 blocks, order 10 ones counted twice, across every zone.
        {info, 9, (1 + 2 * 3) + (121 + 2 * 609) + (610 + 2 * 436)},
        {info, 10, 3 + 609 + 436},
        {"", 9, 0},
        {"no such text\n", 9, 0},
        // A line cut short counts what it holds; one with no numbers counts nothing.
        {"Node 0, zone   Normal  1 2 3 4 5 6 7 8 9 10", 9, 10},
        {"Node 0, zone   Normal  x 2 3", 0, 0},
        {"Node 0, zone Normal 0 0 0 0 0 0 0 0 0 1 1\nNode 1, zone Normal 0 0 0 0 0 0 0 0 0 4", 9, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FreeBlocksOfOrder(c.text, c.order), c.blocks);
    }
}

// The room of a group is its limit less its usage, and the smallest room from the process's group
// up to the top counts. In the looser-limit case /a/b leaves 5000 - 50 = 4950 but /a only 1000 -
// 100 = 900, so 900 is the answer. A group over its limit gives 0, where an unsigned 100 - 300
// would wrap to a huge number. SIZE_MAX stands for no limit found.
TEST(KernelMemory, CgroupRoomIsTheTightestLimitOnTheWayUp) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        size_t room;
    };
    const Case cases[] = {
        {"no cgroup file", {}, SIZE_MAX},
        {"v2, no limit", {{"/proc/self/cgroup", "0::/a\n"}, {"/sys/fs/cgroup/a/memory.max", "max\n"}},
         SIZE_MAX},
        {"v2, a limit above a looser one",
         {{"/proc/self/cgroup", "0::/a/b\n"},
          {"/sys/fs/cgroup/a/memory.max", "1000\n"},
          {"/sys/fs/cgroup/a/memory.current", "100\n"},
          {"/sys/fs/cgroup/a/b/memory.max", "5000\n"},
          {"/sys/fs/cgroup/a/b/memory.current", "50\n"}},
         900},
        {"v2, over its limit", 
         {{"/proc/self/cgroup", "0::/a\n"},
          {"/sys/fs/cgroup/a/memory.max", "100\n"},
          {"/sys/fs/cgroup/a/memory.current", "300\n"}},
         0},
        {"v1 memory among other controllers, beside a v2 line",
         {{"/proc/self/cgroup", "5:cpu,memory:/box/\n4:pids:/other\n0::/\n"},
          {"/sys/fs/cgroup/memory/box/memory.limit_in_bytes", "4096\n"},
          {"/sys/fs/cgroup/memory/box/memory.usage_in_bytes", "1024\n"},
          {"/sys/fs/cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n"},
          {"/sys/fs/cgroup/memory/memory.usage_in_bytes", "99999\n"}},
         3072},
        {"a line it cannot read", {{"/proc/self/cgroup", "garbage\n::\n"}}, SIZE_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new kernel for each case, so no file of an earlier case is left to answer.
        test::FakeKernel kernel;
        kernel.files = c.files;
        EXPECT_EQ(CgroupMemoryRoom(kernel), c.room);
        // The call above was handed the kernel directly; this checks that constructing it also put
        // it in place for code that asks for the current answers.
        EXPECT_EQ(ReplacedKernelAnswers(), &kernel);
    }
}

// Each fake keeps the answers it replaced and puts them back when destroyed, so fakes have to end
// in the reverse order of their making, as nested scopes ensure.
TEST(KernelMemory, AFakeKernelAnswersWhileItLivesAndThenTheOneBefore) {
    // Only compared, never dereferenced, so the test holds whatever was in place before.
    const KernelAnswers* before = ReplacedKernelAnswers();
    {
        test::FakeKernel outer;
        outer.OfferHugePages(10);
        {
            test::FakeKernel inner;  // no huge pages offered
            // The inner fake has no files and answers every path with an empty text; it does not
            // pass the question on to the outer one, whose offer must stay unseen. Size 0 means no
            // huge pages.
            EXPECT_EQ(ReadHugePageSetup(*ReplacedKernelAnswers()).size, 0u);
        }
        EXPECT_EQ(ReplacedKernelAnswers(), &outer);
        const HugePageSetup setup = ReadHugePageSetup(outer);
        EXPECT_EQ(setup.size, size_t(2) << 20);
        // The order counts in the machine's own pages: with 4096-byte pages 2 MiB is 512 of them,
        // order 9. Asking sysconf keeps the check right for other page sizes.
        EXPECT_EQ(size_t(1) << setup.order, setup.size / size_t(::sysconf(_SC_PAGESIZE)));
    }
    EXPECT_EQ(ReplacedKernelAnswers(), before);
}

}  // namespace
}  // namespace kestrel::platform
