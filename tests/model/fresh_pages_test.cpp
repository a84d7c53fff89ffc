#include "model/fresh_pages.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

namespace kestrel::document {
namespace {

TEST(FreshPagesTest, CountsFreeBlocksOfAnOrderFromBuddyinfo) {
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
                for (size_t k = 0; k < bytes; k += 997) nonZero += base[k] != 0;
                EXPECT_EQ(base[bytes - 1], 0);
                EXPECT_EQ(nonZero, 0u);
                for (size_t k = 0; k < bytes; k += 4096) base[k] = 0xA5;
                base[bytes - 1] = 0x5A;
                EXPECT_EQ(base[bytes - 1], 0x5A);
                EXPECT_EQ(::munmap(base, bytes), 0);
            }
        }
    }
}

}  // namespace
}  // namespace kestrel::document
