/*
 * Checks the plain number values: unsigned, flag, integer, decimal and percent. They share one
 * interface but differ in details a caller can trip over, namely which typed readings they answer,
 * whether a null mark hides the text, and whether equality has a tolerance. The fixture sets
 * number formats and label language first, because the displayed text depends on that shared
 * state.
 */
#include "values/s_number.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "values/label_table.h"
#include "values/number_format.h"
#include "values/text_convert.h"

namespace kestrel {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The label table is cleared before ENU is chosen, so a language picked by an earlier test, such
// as DEU, does not carry over.
class NumberValue : public testing::Test {
protected:
    void SetUp() override {
        ResetNumberFormats();
        LabelTable::Instance().ResetForTests();
        LabelTable::Instance().SetUpLanguage(L"ENU");
    }
    void TearDown() override { ResetNumberFormats(); }
};

TEST_F(NumberValue, UnsignedShowsDigitsAndKeepsBaseAnswers) {
    EXPECT_EQ(s_unsigned_long(0).to_string(), L"0");
    EXPECT_EQ(s_unsigned_long(4294967295u).to_string(), L"4294967295");
    const s_unsigned_long seven(7);
    // An unsigned value does not answer the typed readings: they give 0 or false even though it
    // holds 7.
    EXPECT_EQ(seven.as_long(), 0);
    EXPECT_EQ(seven.as_double(), 0.0);
    EXPECT_FALSE(seven.as_bool());
    // Read as a signed 32-bit number this would be -294967296 and sort before 7.
    const s_unsigned_long big(4000000000u);
    EXPECT_TRUE(seven.less(big));  // unsigned, not wrapped negative
    EXPECT_TRUE(big.greater(seven));
    // less_equal and greater_equal give false here even where less or equality holds, so code that
    // orders unsigned values has to use less, greater and equals.
    EXPECT_FALSE(seven.less_equal(big));
    EXPECT_FALSE(seven.greater_equal(seven));
    EXPECT_TRUE(seven.equals(s_unsigned_long(7)));
    EXPECT_TRUE(seven.not_equals(big));
}

TEST_F(NumberValue, FlagShowsLabelWordsInTheCurrentLanguage) {
    s_bool yes(true), no(false);
    yes.set_null(true);  // the display follows the value byte only
    EXPECT_EQ(yes.to_string(), L"Yes");
    EXPECT_EQ(no.to_string(), L"No");
    EXPECT_TRUE(yes.as_bool());
    EXPECT_TRUE(no.less(yes) && no.less_equal(yes) && yes.greater(no) && yes.greater_equal(no));
    EXPECT_TRUE(no.not_equals(yes) && no.equals(s_bool(false)));
    // The same objects change their text after the switch, so the words are looked up on each
    // display and not stored in the value.
    LabelTable::Instance().SetUpLanguage(L"FRA");
    EXPECT_EQ(yes.to_string(), L"Oui");
    EXPECT_EQ(no.to_string(), L"Non");
    LabelTable::Instance().SetUpLanguage(L"DEU");  // no texts of its own: English
    EXPECT_EQ(yes.to_string(), L"Yes");
}

TEST_F(NumberValue, BlankFlagAloneEmptiesIntegersAndDecimals) {
    s_int minusSeven(-7);
    EXPECT_EQ(minusSeven.to_string(), L"-7");
    EXPECT_EQ(minusSeven.as_long(), -7);
    minusSeven.set_null(true);
    EXPECT_EQ(minusSeven.to_string(), L"-7");
    minusSeven.set_blank(true);
    // Clearing the null mark does not bring the text back; the blank flag decides by itself.
    minusSeven.set_null(false);
    EXPECT_EQ(minusSeven.to_string(), L"");
    EXPECT_EQ(s_int().to_string(), L"");

    s_double two(2.0);
    two.set_blank(true);
    EXPECT_EQ(two.to_string(), L"");
    EXPECT_EQ(s_double().to_string(), L"");
}

TEST_F(NumberValue, DecimalShowsTwoFixedDecimals) {
    struct Case {
        double value;
        const wchar_t* text;
    };
    // 0.125 is exact in binary, a true tie, and goes to the even digit: 0.12. The double nearest
    // to 0.135 lies slightly above it, so it becomes 0.14. The minus sign stays even when the
    // digits round to zero, as in -0.00.
    const Case cases[] = {
        {2.0, L"2.00"},
        {1234.5, L"1234.50"},
        {0.004, L"0.00"},
        {-0.001, L"-0.00"},
        {0.125, L"0.12"},
        {0.135, L"0.14"},  // exact binary value decides
        {-1234567.891, L"-1234567.89"},
        {1e20, L"100000000000000000000.00"},
        {kNaN, L""},
        {kInf, L""},
        {-kInf, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(s_double(c.value).to_string(), c.text);
    }
    // The largest double has 309 digits before the point; the point and two decimals bring it to
    // 312. A short fixed buffer would not hold it.
    EXPECT_EQ(s_double(std::numeric_limits<double>::max()).to_string().size(), 312u);
}

TEST_F(NumberValue, WholePartTruncatesAndSaturates) {
    struct Case {
        double value;
        int32_t expected;
    };
    // Converting a double beyond the int32_t range is undefined in C++, so such values must be
    // clamped before the cast. 2147483647.9 still fits, since its fraction is dropped first, and
    // not-a-number becomes 0.
    const Case cases[] = {
        {2.9, 2},         {-2.9, -2},        {0.0, 0},          {2147483647.9, 2147483647},
        {3e9, INT32_MAX}, {-3e9, INT32_MIN}, {kInf, INT32_MAX}, {-kInf, INT32_MIN},
        {kNaN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(s_double(c.value).as_long(), c.expected);
        EXPECT_EQ(s_percent(c.value).as_long(), c.expected);
    }
}

TEST_F(NumberValue, DecimalComparesExactly) {
    struct Case {
        double a, b;
        bool less, lessEqual, greater, greaterEqual, equals;
    };
    const Case cases[] = {
        {1.0, 1.0, false, true, false, true, true},
        {1.0, 1.001, true, true, false, false, false},
        {kNaN, kNaN, false, false, false, false, false},
        {kNaN, 1.0, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        // Kind 0 is the decimal and kind 1 the percent. Both order exactly, but equality is
        // checked for the decimal only, because percent equality allows a tolerance.
        for (int kind = 0; kind < 2; ++kind) {
            std::unique_ptr<s_val> a, b;
            if (kind == 0) {
                a = std::make_unique<s_double>(c.a);
                b = std::make_unique<s_double>(c.b);
            } else {
                a = std::make_unique<s_percent>(c.a);
                b = std::make_unique<s_percent>(c.b);
            }
            EXPECT_EQ(a->less(*b), c.less);
            EXPECT_EQ(a->less_equal(*b), c.lessEqual);
            EXPECT_EQ(a->greater(*b), c.greater);
            EXPECT_EQ(a->greater_equal(*b), c.greaterEqual);
            if (kind == 0) {
                EXPECT_EQ(a->equals(*b), c.equals);
                EXPECT_EQ(a->not_equals(*b), !c.equals);  // NaN is unequal to everything
            }
        }
    }
}

TEST_F(NumberValue, PercentEqualityAllowsSmallDifferences) {
    struct Case {
        double a, b;
        bool equals, notEquals;
    };
    // A gap of 0.005 counts as equal and one of 0.01 does not, whichever side is larger. With
    // not-a-number both answers are false, so not_equals is not the negation of equals here,
    // unlike for decimals.
    const Case cases[] = {
        {50.0, 50.005, true, false}, {50.0, 50.01, false, true}, {50.01, 50.0, false, true},
        {kNaN, 50.0, false, false},  {kNaN, kNaN, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(s_percent(c.a).equals(s_percent(c.b)), c.equals);
        EXPECT_EQ(s_percent(c.a).not_equals(s_percent(c.b)), c.notEquals);
    }
}

TEST_F(NumberValue, PercentRoundsByThePrecisionCode) {
    struct Case {
        int32_t precision;
        double value;
        const wchar_t* text;
    };
    // Code 3 keeps up to two decimals, 2 keeps one, and 1 and 0 keep none. Trailing zeros are
    // dropped, so 50.0 shows as 50% and 99.999 rounds up to 100%. Scaling 1e307 by 100 gives
    // 1e309, above the largest double.
    const Case cases[] = {
        {3, 50.0, L"50%"},
        {3, 12.5, L"12.5%"},
        {3, 33.333, L"33.33%"},
        {3, 0.005, L"0.01%"},
        {3, 0.004, L"0%"},
        {3, -2.5, L"-2.5%"},
        {3, 99.999, L"100%"},
        {3, -2.555, L"-2.55%"},  // negative values are cut
        {2, 33.35, L"33.4%"},
        {2, 33.34, L"33.3%"},
        {1, 33.5, L"34%"},
        {0, 33.5, L"34%"},
        {3, 1e15, L"1000000000000000%"},
        {3, 1e307, L""},  // scaling overflows: shown like infinity
        {3, kNaN, L""},
        {3, kInf, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.precision << ": " << c.value);
        PercentPrecision = c.precision;
        EXPECT_EQ(s_percent(c.value).to_string(), c.text);
    }
    s_percent hidden(50.0);
    hidden.set_null(true);
    // A null percent shows nothing, whereas a null integer or decimal still shows its number.
    EXPECT_EQ(hidden.to_string(), L"");
}

TEST_F(NumberValue, CopiesCarryEveryField) {
    s_int blankInt(5);
    blankInt.set_blank(true);
    s_double nullDouble(1.5);
    nullDouble.set_null(true);
    // The clones are taken through the base type, so the checks below depend on each class copying
    // its own value and marks.
    const std::unique_ptr<s_val> clones[] = {std::unique_ptr<s_val>(blankInt.clone()),
                                             std::unique_ptr<s_val>(nullDouble.clone())};
    EXPECT_EQ(clones[0]->as_long(), 5);
    EXPECT_EQ(clones[0]->to_string(), L"");
    EXPECT_FALSE(clones[0]->is_null());
    EXPECT_EQ(clones[1]->as_double(), 1.5);
    EXPECT_TRUE(clones[1]->is_null());
    EXPECT_EQ(clones[1]->to_string(), L"1.50");

    s_double assigned(9.0);
    // Assignment brings the null mark along with the number.
    assigned = nullDouble;
    EXPECT_TRUE(assigned.is_null());
    s_bool flag(true);
    flag.set_null(true);
    EXPECT_TRUE(std::unique_ptr<s_val>(flag.clone())->is_null());
}

}  // namespace
}  // namespace kestrel
