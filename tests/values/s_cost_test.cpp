/*
 * Exercises the cost value as text and as an ordered number. Amounts go in as doubles and come out
 * in accounting form, built from currency, decimal and grouping symbols held in shared variables.
 * Those symbols outlive a single test, so the fixture restores them on both sides. Later tests
 * cover the blank and null marks, cloning, and the gap between exact ordering and tolerant
 * equality.
 */
#include "values/s_cost.h"

#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "values/number_format.h"

namespace kestrel {
namespace {

// The reset in SetUp shields a test from symbols set earlier; the one in TearDown keeps a test's
// own symbols, such as EUR, from reaching whatever runs next.
class CostValue : public testing::Test {
protected:
    void SetUp() override { ResetNumberFormats(); }
    void TearDown() override { ResetNumberFormats(); }
};

TEST_F(CostValue, ShowsTheAccountingForm) {
    struct Case {
        double amount;
        const wchar_t* text;
    };
    // Minus zero is not below zero, so it gets no brackets, while -0.004 does even though its
    // cents round to 0.
    const Case cases[] = {
        {1234.56, L"$1,234.56"},
        {-1234.56, L"($1,234.56)"},
        {0.0, L"$0.00"},
        {-0.0, L"$0.00"},
        {1000000.0, L"$1,000,000.00"},
        {0.005, L"$0.01"},
        {0.004, L"$0.00"},
        {123.4, L"$123.40"},
        {999.995, L"$1,000.00"},  // rounding carries into a new group
        {-0.004, L"($0.00)"},     // the sign comes from the unrounded amount
        {100.0, L"$100.00"},
        {1e17, L"$100,000,000,000,000,000.00"},
        // Beyond 2^64 cents the largest count is shown; not-a-number and infinity show nothing.
        {1e300, L"$184,467,440,737,095,516.15"},
        {-1e300, L"($184,467,440,737,095,516.15)"},
        {std::numeric_limits<double>::quiet_NaN(), L""},
        {std::numeric_limits<double>::infinity(), L""},
        {-std::numeric_limits<double>::infinity(), L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(s_cost(c.amount).to_string(), c.text);
    }
}

TEST_F(CostValue, InsertsTheLoadedSymbolsWhole) {
    struct Case {
        const wchar_t* currency;
        const wchar_t* decimal;
        const wchar_t* group;
        double amount;
        const wchar_t* text;
    };
    // The euro literal is split in two because a hex escape swallows the hex digits after it:
    // \x20AC1 would be read as one longer character code. An empty group symbol drops the
    // separators.
    const Case cases[] = {
        {L"EUR", L".", L",", -1234.56, L"(EUR1,234.56)"},
        {L"$", L".", L"", 1234567.89, L"$1234567.89"},
        {L"\x20AC", L",", L".", 1234567.89,
         L"\x20AC"
         L"1.234.567,89"},
        {L"", L"::", L"''", 1234.5, L"1''234::50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        CurrencySymbol = c.currency;
        DecimalSymbol = c.decimal;
        DigitGroupSymbol = c.group;
        EXPECT_EQ(s_cost(c.amount).to_string(), c.text);
    }
}

TEST_F(CostValue, BlankFlagAloneEmptiesTheText) {
    s_cost blank(12.0);
    blank.set_blank(true);
    EXPECT_EQ(blank.to_string(), L"");
    s_cost nullOnly(12.0);
    nullOnly.set_null(true);
    EXPECT_EQ(nullOnly.to_string(), L"$12.00");
    EXPECT_EQ(s_cost().to_string(), L"");

    const std::unique_ptr<s_val> clone(blank.clone());
    EXPECT_EQ(clone->to_string(), L"");
    EXPECT_EQ(clone->as_double(), 12.0);
    // The clone still holds 12.0 under its blank mark, yet the integer reading is 0, so a cost has
    // to be read through as_double.
    EXPECT_EQ(clone->as_long(), 0);
    const std::unique_ptr<s_val> nullClone(nullOnly.clone());
    EXPECT_TRUE(nullClone->is_null());
}

TEST_F(CostValue, OrdersExactlyAndEqualsWithinAToleranceOfCents) {
    struct Case {
        double a, b;
        bool less, lessEqual, greater, greaterEqual, equals, notEquals;
    };
    // 10.0 against 10.005 is both less and equal, so equality cannot be derived from the ordering:
    // a gap of 0.005 counts as equal and one of 0.01 does not.
    const Case cases[] = {
        {10.0, 10.005, true, true, false, false, true, false},
        {10.0, 10.01, true, true, false, false, false, true},
        {10.01, 10.0, false, false, true, true, false, true},
        {10.0, 10.0, false, true, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        const s_cost a(c.a), b(c.b);
        EXPECT_EQ(a.less(b), c.less);
        EXPECT_EQ(a.less_equal(b), c.lessEqual);
        EXPECT_EQ(a.greater(b), c.greater);
        EXPECT_EQ(a.greater_equal(b), c.greaterEqual);
        EXPECT_EQ(a.equals(b), c.equals);
        EXPECT_EQ(a.not_equals(b), c.notEquals);
    }
}

}  // namespace
}  // namespace kestrel
