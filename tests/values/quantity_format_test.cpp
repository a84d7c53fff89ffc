#include "values/quantity_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "values/label_table.h"

namespace kestrel {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::nan("");

TEST(UnitOfTimeLabel, FollowsTheInterfaceLanguage) {
    struct Case {
        const wchar_t* language;
        int unit;
        const wchar_t* label;
    };
    const Case cases[] = {
        {L"ENU", 0, L"h"}, {L"ENU", 1, L"d"}, {L"ENU", 2, L"w"}, {L"ENU", 3, L"m"},
        {L"ENU", 4, L"y"}, {L"ENU", 5, L""},  {L"ENU", -1, L""}, {L"FRA", 0, L"h"},
        {L"FRA", 1, L"j"}, {L"FRA", 2, L"s"}, {L"FRA", 4, L"a"}, {L"DEU", 1, L"d"},  // English
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.language << " unit " << c.unit);
        LabelTable::Instance().ResetForTests();
        LabelTable::Instance().SetUpLanguage(c.language);
        EXPECT_EQ(UnitOfTimeLabel(c.unit), c.label);
    }
    LabelTable::Instance().ResetForTests();
}

enum class Rule { kAsStored, kWhole, kCut, kStream };

std::wstring Apply(Rule rule, double x, int decimals) {
    std::wstring out = L"<";  // the rules append: text already there must stay
    switch (rule) {
        case Rule::kAsStored: AppendAsStored(out, x); break;
        case Rule::kWhole: AppendWholeNumber(out, x, x < 0.0); break;
        case Rule::kCut: AppendCutDecimals(out, x, x < 0.0, decimals); break;
        case Rule::kStream: AppendStreamDecimals(out, x, decimals); break;
    }
    return out.substr(1);
}

TEST(NumberRules, WriteTheNumberPart) {
    struct Case {
        Rule rule;
        double x;
        int decimals;
        const wchar_t* text;
    };
    const Case cases[] = {
        {Rule::kAsStored, 3, 0, L"3"},
        {Rule::kAsStored, 3.75, 0, L"3.75"},
        {Rule::kAsStored, -0.5, 0, L"-0.5"},
        {Rule::kAsStored, -2.25, 0, L"-2.25"},
        {Rule::kAsStored, 1234567, 0, L"1234567"},
        {Rule::kAsStored, 0.0000001, 0, L"0."},  // below six decimals the point stays
        {Rule::kAsStored, -0.0, 0, L"0"},
        {Rule::kAsStored, 1e20, 0, L"100000000000000000000"},
        {Rule::kWhole, 0.49, 0, L"0"},
        {Rule::kWhole, 0.5, 0, L"1"},
        {Rule::kWhole, 2.5, 0, L"3"},
        {Rule::kWhole, -0.5, 0, L"-1"},
        {Rule::kWhole, -2.5, 0, L"-3"},
        {Rule::kWhole, -0.4, 0, L"0"},
        {Rule::kWhole, 1e12, 0, L"1000000000000"},
        // Beyond the 64-bit range the number is written in full rather than cast or saturated.
        {Rule::kWhole, 1e20, 0, L"100000000000000000000"},
        {Rule::kWhole, -1e19, 0, L"-10000000000000000000"},
        {Rule::kCut, 1.25, 1, L"1.3"},
        {Rule::kCut, 1.55, 1, L"1.6"},
        {Rule::kCut, 0.25, 1, L"0.3"},
        {Rule::kCut, -0.01, 1, L"-0.0"},
        {Rule::kCut, 0, 1, L"0.0"},
        {Rule::kCut, 0, 2, L"0.00"},
        {Rule::kCut, 2.004, 2, L"2.00"},
        {Rule::kCut, 0.125, 2, L"0.13"},
        {Rule::kCut, -1.999, 2, L"-2.00"},
        {Rule::kStream, 1.26, 1, L"1.3"},
        {Rule::kStream, 8, 1, L"8.0"},
        {Rule::kStream, 8, 2, L"8.00"},
        {Rule::kStream, 0.04, 1, L"0.0"},
        {Rule::kStream, 0.25, 1, L"0.2"},  // exact value rounded to nearest even, no offset
        {Rule::kStream, -1.26, 1, L"-1.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.rule) << " x=" << c.x << " d=" << c.decimals);
        EXPECT_EQ(Apply(c.rule, c.x, c.decimals), c.text);
    }
}

TEST(NumberRules, NonFiniteNumbersLeaveTheNumberPartEmpty) {
    for (Rule rule : {Rule::kAsStored, Rule::kWhole, Rule::kCut, Rule::kStream}) {
        for (double x : {kInf, -kInf, kNaN}) {
            SCOPED_TRACE(testing::Message() << int(rule) << " x=" << x);
            EXPECT_EQ(Apply(rule, x, 1), L"");
        }
    }
    // The widest finite double is written in full.
    EXPECT_EQ(Apply(Rule::kAsStored, std::numeric_limits<double>::max(), 0).size(), 309u);
}

TEST(UnitStyles, InterningGivesOneNumberPerPairAcrossThreads) {
    EXPECT_EQ(InternUnitStyle(HourFactors{}, nullptr), kDefaultUnitStyle);
    EXPECT_EQ(UnitStyleAt(kDefaultUnitStyle).factors.ForUnit(0), 1.0);
    EXPECT_EQ(UnitStyleAt(kDefaultUnitStyle).factors.ForUnit(3), 172.0);
    EXPECT_EQ(UnitStyleAt(kDefaultUnitStyle).suffix, nullptr);
    EXPECT_EQ(InternText(L""), nullptr);
    // NaN factors have one home too, and the same factors with a text are another pair.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(InternUnitStyle({nan, 1, 2, 3}, nullptr), InternUnitStyle({nan, 1, 2, 3}, nullptr));
    EXPECT_NE(InternUnitStyle(HourFactors{}, InternText(L"t")), kDefaultUnitStyle);

    // Several workers intern the same pairs at once, enough of them to fill several blocks of the
    // table while others read: each must get back exactly what it asked for, under the one number
    // every other thread sees.
    constexpr int kThreads = 4;
    constexpr int kPairs = 500;
    std::vector<std::vector<uint32_t>> styles(kThreads);
    std::vector<std::vector<const std::wstring*>> texts(kThreads);
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([t, &styles, &texts] {
            for (int i = 0; i < 2 * kPairs; ++i) {
                const int k = (i + 37 * t) % kPairs;
                const std::wstring* text = InternText(L"u" + std::to_wstring(k % 7));
                const uint32_t style = InternUnitStyle({7.0 + k, 35.0, 150.0, 1800.0}, text);
                // Read back at once, as the worker reads values while loads intern more.
                if (UnitStyleAt(style).factors.perDay != 7.0 + k) std::abort();
                styles[t].push_back(style);
                texts[t].push_back(text);
            }
        });
    }
    for (std::thread& w : workers) w.join();
    std::set<uint32_t> distinct;
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < 2 * kPairs; ++i) {
            const int k = (i + 37 * t) % kPairs;
            const UnitStyle& style = UnitStyleAt(styles[t][i]);
            ASSERT_EQ(style.factors.perDay, 7.0 + k);
            ASSERT_EQ(style.factors.perYear, 1800.0);
            ASSERT_EQ(style.suffix, texts[t][i]);
            ASSERT_EQ(*style.suffix, L"u" + std::to_wstring(k % 7));
            ASSERT_EQ(styles[t][i], styles[0][k]);  // thread 0 asked for pair k at index k
            ASSERT_EQ(texts[t][i], texts[0][k % 7]);
            distinct.insert(styles[t][i]);
        }
    }
    EXPECT_EQ(distinct.size(), size_t(kPairs));
}

}  // namespace
}  // namespace kestrel
