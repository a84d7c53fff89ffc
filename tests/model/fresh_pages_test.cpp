/*
 * Checks memory from MapFreshPages from two sides. The first test maps on the real machine and
 * looks at the contract common to both paths: zeroed, writable, and released with the byte count
 * that was asked for. The second swaps in a FakeKernel and the user's switch per case, then reads
 * the choice back as the change in HugePageRangesMapped. The fake and the environment variable
 * must be in place before the mapping call, and the counter must be read on both sides of it.
 */
#include "model/fresh_pages.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/fake_kernel.h"

namespace kestrel::document {
namespace {

TEST(FreshPagesTest, EitherPathGivesZeroedWritableMemory) {
    // Huge pages where the machine has them at hand, ordinary pages otherwise or when refused.
    for (const bool mayUseHugePages : {true, false}) {
        for (const bool populate : {true, false}) {
            for (const size_t bytes : {size_t(1), size_t(5000), (size_t(9) << 20) + 123}) {
                SCOPED_TRACE(testing::Message() << bytes << " bytes, populate " << populate
                                                << ", huge pages allowed " << mayUseHugePages);
                auto* base = static_cast<unsigned char*>(
                    MapFreshPages(bytes, populate, mayUseHugePages));
                ASSERT_NE(base, nullptr);
                size_t nonZero = 0;
                // A step of 997 is shorter than a 4096-byte page, so a fully covered page is
                // sampled at least four times without reading all nine megabytes.
                for (size_t k = 0; k < bytes; k += 997) nonZero += base[k] != 0;
                EXPECT_EQ(base[bytes - 1], 0);
                EXPECT_EQ(nonZero, 0u);
                for (size_t k = 0; k < bytes; k += 4096) base[k] = 0xA5;
                // Written after the loop because for a size of 1 this is the byte that just
                // received 0xA5.
                base[bytes - 1] = 0x5A;
                EXPECT_EQ(base[bytes - 1], 0x5A);
                // munmap rounds the length up to whole pages, so the caller need not know the
                // mapped size: with 4 KiB pages, 5000 bytes release 8192.
                EXPECT_EQ(::munmap(base, bytes), 0);
            }
        }
    }
}

constexpr size_t kMiB = size_t(1) << 20;

// The same range takes huge pages or ordinary ones by what the kernel answers, the program's
// cgroup and the user's switch.
TEST(FreshPagesTest, TakesHugePagesOnlyWhereTheyAreAtHand) {
    // Four huge pages and a part: the rule asks for 4 x 4 + 64 = 80 free blocks.
    const size_t bytes = 9 * kMiB + 123;
    const auto cgroupV2 = [](test::FakeKernel& k, size_t limit, size_t used) {
        k.files["/proc/self/cgroup"] = "0::/app\n";
        k.files["/sys/fs/cgroup/app/memory.max"] = std::to_string(limit);
        k.files["/sys/fs/cgroup/app/memory.current"] = std::to_string(used);
    };
    struct Case {
        const char* name;
        // A std::function rather than a plain function pointer, because the cgroup cases capture
        // cgroupV2.
        std::function<void(test::FakeKernel&)> kernel;
        bool switchedOff;
        bool huge;
    };
    const Case cases[] = {
        {"plenty free", [](test::FakeKernel& k) { k.OfferHugePages(1000); }, false, true},
        {"just enough", [](test::FakeKernel& k) { k.OfferHugePages(80); }, false, true},
        {"one block short", [](test::FakeKernel& k) { k.OfferHugePages(79); }, false, false},
        {"none offered",
         [](test::FakeKernel& k) {
             k.OfferHugePages(1000);
             // The brackets mark the mode in force, so 1000 free blocks do not help here.
             k.files["/sys/kernel/mm/transparent_hugepage/enabled"] = "always madvise [never]\n";
         },
         false, false},
        {"turned off by the user", [](test::FakeKernel& k) { k.OfferHugePages(1000); }, true,
         false},
        {"room in the cgroup",
         [&](test::FakeKernel& k) {
             k.OfferHugePages(1000);
             // 1024 - 100 MiB leaves 924 MiB, or 462 blocks of 2 MiB, well above the 80 asked for.
             cgroupV2(k, 1024 * kMiB, 100 * kMiB);
         },
         false, true},
        {"cgroup near its limit",
         [&](test::FakeKernel& k) {
             k.OfferHugePages(1000);
             cgroupV2(k, 1024 * kMiB, 900 * kMiB);  // 62 blocks of room
         },
         false, false},
    };
    // Where the kernel has no huge pages at all, asking for them fails and ordinary pages serve.
    const bool kernelHasThem = std::filesystem::exists("/sys/kernel/mm/transparent_hugepage");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew per case, so cgroup files from one case cannot decide the next.
        test::FakeKernel kernel;
        c.kernel(kernel);
        if (c.switchedOff)
            ::setenv(kNoHugePagesVariable, "1", 1);
        else
            ::setenv(kNoHugePagesVariable, "0", 1);  // "0" leaves them on
        const size_t before = HugePageRangesMapped();
        auto* base = static_cast<unsigned char*>(MapFreshPages(bytes, true));
        ::unsetenv(kNoHugePagesVariable);
        // A failed ASSERT leaves the test at once, which is why the variable is unset before it.
        ASSERT_NE(base, nullptr);
        if (kernelHasThem) {
            // The counter goes up by one for a range, not for its four huge pages, and it runs on
            // across cases, hence the difference.
            EXPECT_EQ(HugePageRangesMapped() - before, c.huge ? 1u : 0u);
            if (c.huge) {
                EXPECT_EQ(reinterpret_cast<uintptr_t>(base) % (2 * kMiB), 0u);
            }
        }
        EXPECT_EQ(base[0] | base[bytes / 2] | base[bytes - 1], 0);
        base[bytes - 1] = 1;
        EXPECT_EQ(::munmap(base, bytes), 0);
        // A small range never asks.
        const size_t small = HugePageRangesMapped();
        // One MiB is half a huge page. The switch is unset by now, so even the case that turned
        // huge pages off tests the size here.
        void* one = MapFreshPages(kMiB, true);
        EXPECT_EQ(HugePageRangesMapped(), small);
        ::munmap(one, kMiB);
    }
}

}  // namespace
}  // namespace kestrel::document
