/*
 * Checks two compact text holders: GuidCell, which must give back the bytes it was set to whether
 * it packs them, keeps them inline or stores them elsewhere, and SharedText, which either borrows
 * a value or owns a copy. Besides the text, the tests follow who holds the memory, through
 * OwnsNothing() and the bytes mapped by the arena.
 */
#include "model/text_cells.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "model/record_arena.h"

namespace kestrel::document {
namespace {

TEST(GuidCell, KeepsEveryTextByteForByte) {
    struct Case {
        const char* name;
        std::string text;
        bool packed;  // takes no pool bytes however long
    };
    // The text with a NUL is built with an explicit length of 5; without it the string would end
    // at the NUL.
    const Case cases[] = {
        {"exchange-file GUID", "D5CCFSTUbEHmsRwMhj7nWA", true},
        {"last character with low bits", "D5CCFSTUbEHmsRwMhj7nWC", true},
        {"every sixth bit set", "//////////////////////", true},
        {"plus signs and digits", "+0+1+2+3+4+5+6+7+8+9Zz", true},
        {"a character outside the alphabet", "D5CCFSTUbEHmsRwMhj7n-C", false},
        {"one character short", "D5CCFSTUbEHmsRwMhj7nW", false},
        {"one character long", "D5CCFSTUbEHmsRwMhj7nWAA", false},
        {"sixteen bytes", "0123456789abcdef", false},
        {"empty", "", false},
        {"bytes above 127 and a NUL", std::string("\xE9t\xE9\0x", 5), false},
        {"a braced GUID", "{1B3C5D7E-0000-4000-8000-00AABBCCDDEE}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordArena arena;
        GuidCell pooled;
        pooled.Set(c.text, &arena);
        EXPECT_EQ(pooled.Text(), c.text);
        EXPECT_EQ(pooled.empty(), c.text.empty());
        EXPECT_TRUE(pooled.OwnsNothing());
        if (c.packed) { EXPECT_EQ(arena.MappedBytes(), 0u); }

        GuidCell own;
        own.Set(c.text, nullptr);
        EXPECT_EQ(own.Text(), c.text);
        // Without an arena, a text that is not packed fits inside the cell up to 16 bytes; the
        // braced GUID is longer and needs a block of its own.
        EXPECT_EQ(own.OwnsNothing(), c.packed || c.text.size() <= 16);
        own.Set("short", nullptr);  // a block of its own is freed, not leaked
        EXPECT_EQ(own.Text(), "short");
        EXPECT_TRUE(own.OwnsNothing());
    }
}

TEST(GuidCell, PackedTextsComeBackWhateverTheirBits) {
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        std::string text(22, ' ');
        // The last character is drawn from all 64 as well. Twenty-two characters of 6 bits make
        // 132 bits, four more than a GUID's 128, and those must survive too.
        for (char& c : text) c = kAlphabet[random() % 64];
        GuidCell cell;
        cell.Set(text, nullptr);
        ASSERT_EQ(cell.Text(), text);
        ASSERT_EQ(cell.ToValue().text(), std::wstring(text.begin(), text.end()));
    }
}

TEST(SharedText, ReadsEmptyUntilSetAndOwnsOnlyItsOwnCopy) {
    SharedText unset;
    EXPECT_TRUE(unset.Value().view().empty());
    EXPECT_FALSE(unset.Value().is_null());
    EXPECT_TRUE(unset.OwnsNothing());

    s_string kept(L"planner");
    SharedText borrowed;
    borrowed.Share(&kept);
    EXPECT_EQ(&borrowed.Value(), &kept);
    EXPECT_TRUE(borrowed.OwnsNothing());

    SharedText own;
    own = kept;
    own = s_string(L"scheduler");  // the first copy is freed
    EXPECT_NE(&own.Value(), &kept);
    EXPECT_EQ(own.text(), L"scheduler");
    EXPECT_FALSE(own.OwnsNothing());
    // Borrowing again gives up the owned copy, so the cell ends up owning nothing.
    own.Share(&kept);
    EXPECT_TRUE(own.OwnsNothing());
    EXPECT_EQ(own.text(), L"planner");
}

}  // namespace
}  // namespace kestrel::document
