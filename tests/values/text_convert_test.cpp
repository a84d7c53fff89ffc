#include "values/text_convert.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(ParseDouble, ReadsTheLeadingNumberOfBothWidths) {
    struct Case {
        std::string_view in;
        double expected;
    };
    const Case cases[] = {
        {"", 0.0},
        {"12.5", 12.5},
        {"-0.25", -0.25},
        {"+3", 3.0},
        {"007", 7.0},
        {"5.", 5.0},
        {".5", 0.5},
        {"-.5", -0.5},
        {".", 0.0},
        {"12,5", 12.0},  // a grouping or foreign decimal mark ends the number
        {"1.2.3", 1.2},  // so does a second point
        {"12x", 12.0},
        {"x12", 0.0},
        {"+-5", 0.0},
        {" 42", 42.0},  // leading white space is skipped
        {"1e5", 1e5},
        {"2.5E-3", 2.5e-3},
        {"1e", 1.0},  // an exponent without digits is not part of the number
        {"1e+", 1.0},
        {"3e-x", 3.0},
        {"1111111111111111", 1111111111111111.0},
        {"-111111111111111", -111111111111111.0},
        {"0.1", 0.1},  // correctly rounded, not accumulated digit by digit
        {"123456.789", 123456.789},
        {"9007199254740993", 9007199254740992.0},  // ties round to even
        {"0.000000000000000000001", 1e-21},
        {"1e-999", 0.0},
        {"4.9406564584124654e-324", 4.9406564584124654e-324},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.in));
        EXPECT_EQ(ParseDouble(c.in), c.expected);
        const std::wstring wide(c.in.begin(), c.in.end());
        EXPECT_EQ(ParseDouble(std::wstring_view(wide)), c.expected);
    }
}

TEST(ParseDouble, KeepsTheSignOfZeroAndOverflowsToInfinity) {
    EXPECT_TRUE(std::signbit(ParseDouble("-")));
    EXPECT_TRUE(std::signbit(ParseDouble("-0")));
    EXPECT_FALSE(std::signbit(ParseDouble("0")));
    EXPECT_TRUE(std::signbit(ParseDouble("-1e-999")));
    EXPECT_EQ(ParseDouble("1e999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(ParseDouble(L"-1e999"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(ParseDouble(std::string(400, '9')), std::numeric_limits<double>::infinity());
}

TEST(ParseDouble, HandlesDigitRunsLongerThanItsBuffer) {
    // 2000 digits: the value must still come out at the right magnitude and rounding.
    const std::string ones = "1" + std::string(1999, '0');
    EXPECT_EQ(ParseDouble(ones + "e-1990"), 1e9);
    EXPECT_EQ(ParseDouble("0." + std::string(1500, '0') + "5e1505"), 5e4);
    EXPECT_EQ(ParseDouble("1." + std::string(2000, '0') + "1"), 1.0);
    // Just above the halfway point between 1 and the next double: the far digit decides.
    const std::string halfway = "1.00000000000000011102230246251565404236316680908203125";
    EXPECT_EQ(ParseDouble(halfway), 1.0);
    EXPECT_GT(ParseDouble(halfway + std::string(1000, '0') + "1"), 1.0);
    EXPECT_EQ(ParseDouble(std::string(100000, '0') + "25"), 25.0);
}

TEST(ParseDouble, RoundsLikeFromCharsOnEveryPath) {
    // Short texts take an exact shortcut, long ones go through from_chars; both must agree.
    uint64_t state = 12345;
    auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return state >> 33;
    };
    for (int i = 0; i < 20000; ++i) {
        std::string text = std::to_string(next() % 100000000000ULL);
        const size_t point = next() % (text.size() + 1);
        if (point < text.size()) text.insert(point, ".");
        if (i % 7 == 0) text += "e" + std::to_string(int(next() % 40) - 20);
        double expected = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseDouble(std::string_view(text)), expected);
    }
}

TEST(ToWide, WidensEachByteToTheSameValueUpToNul) {
    EXPECT_EQ(ToWide("\xE9"), std::wstring(1, wchar_t(0xE9)));
    EXPECT_EQ(ToWide("A\xFF\x80z"), (std::wstring{L'A', wchar_t(0xFF), wchar_t(0x80), L'z'}));
    EXPECT_EQ(ToWide(std::string_view("ab\0cd", 5)), L"ab");
    EXPECT_EQ(ToWide(""), L"");
}

TEST(ToNarrow, NarrowsLatinOneAndStopsBeforeWiderCharacters) {
    EXPECT_EQ(ToNarrow(std::wstring(1, wchar_t(0xE9))), "\xE9");
    EXPECT_EQ(ToNarrow(L"ab\x4E00"
                       L"cd"),
              "ab");
    EXPECT_EQ(ToNarrow(L"plain"), "plain");
    const std::wstring all = ToWide(std::string("\x01\x7F\x80\xFF"));
    EXPECT_EQ(ToNarrow(all), "\x01\x7F\x80\xFF");
}

TEST(ToUtf8, EncodesEachWidthAndReplacesWhatIsNoCharacter) {
    const struct {
        std::wstring text;
        std::string utf8;
    } cases[] = {
        {L"plain", "plain"},
        {std::wstring(1, wchar_t(0xE9)), "\xC3\xA9"},
        {std::wstring(1, wchar_t(0x20AC)), "\xE2\x82\xAC"},
        {std::wstring(1, wchar_t(0x1F600)), "\xF0\x9F\x98\x80"},
        // A lone surrogate or a value beyond Unicode has no UTF-8: U+FFFD stands in.
        {std::wstring{L'a', wchar_t(0xD800), L'b'},
         "a\xEF\xBF\xBD"
         "b"},
        {std::wstring(1, wchar_t(0x110000)), "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) EXPECT_EQ(ToUtf8(c.text), c.utf8);
}

TEST(ReplaceAll, ReplacesEveryOccurrenceOnce) {
    struct Case {
        std::wstring target, search, replacement, expected;
    };
    const Case cases[] = {
        {L"aabab", L"ab", L"x", L"axx"},
        {L"abc", L"", L"x", L"abc"},
        {L"abc", L"zz", L"x", L"abc"},
        {L"abab", L"ab", L"", L""},
        {L"a\\7Cb", L"\\7C", L"|", L"a|b"},
        {L"ab", L"b", L"bb", L"abb"},  // a replacement holding the search text is not re-read
        {L"xax", L"a", L"xax", L"xxaxx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToNarrow(c.target + L" / " + c.search));
        std::wstring text = c.target;
        ReplaceAll(text, c.search, c.replacement);
        EXPECT_EQ(text, c.expected);
    }
}

}  // namespace
}  // namespace kestrel
