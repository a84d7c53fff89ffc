/*
 * Checks how a unit value turns its number into text, copies itself and compares. The text depends
 * on the value's own kind, suffix and factors and on shared state: the settings, the number
 * symbols and the label table. Tests therefore set that state before they ask for text, and the
 * fixture resets it around each test. Copies carry the number with its kind, factors and flags and
 * share the suffix text, while comparisons go by the number.
 */
#include "values/s_unit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "values/app_settings.h"
#include "values/label_table.h"
#include "values/number_format.h"

namespace kestrel {
namespace {

// The settings, number symbols and label table outlive a single test, so they are reset on both
// sides: before, so that a test does not depend on what ran earlier, and after, so that later
// tests do not inherit its changes.
class UnitValueTest : public testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        ResetNumberFormats();
        UseLanguage(L"ENU");
    }
    void TearDown() override {
        ResetSettings();
        ResetNumberFormats();
        LabelTable::Instance().ResetForTests();
    }
    static void UseLanguage(const wchar_t* code) {
        LabelTable::Instance().ResetForTests();
        LabelTable::Instance().SetUpLanguage(code);
    }
};

s_unit Make(double value, int kind, const wchar_t* suffix = L"") {
    s_unit u(value, kind);
    u.set_suffix(suffix);
    return u;
}

TEST_F(UnitValueTest, DisplayFollowsKindSettingsAndLanguage) {
    struct Case {
        const wchar_t* language;
        // 262 is 256 + 6 and -256 is a multiple of 256, so keeping the kind in one byte would turn
        // them into kinds 6 and 0, which show --- and 2d instead of nothing.
        int kind;
        double value;
        const wchar_t* suffix;
        // For unit and period, 0 is hours, 1 days, 2 weeks and 3 months; 7 is out of range.
        // decimals is a code, not a count: 1, 2 and 3 show zero, one and two places, 0 shows the
        // stored number unconverted, and 9 leaves the number out. Money shows two places for each
        // code tried except 0.
        int unit, period, decimals;
        // Without the label the unit or suffix is dropped but the period stays: 8h/d becomes 8/d.
        // Money and numbers shown as stored ignore the flag.
        bool label;
        // Money takes its sign from the rounded amount, so -0.004 is shown as $0.00 without a
        // minus.
        const wchar_t* text;
    };
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    // Values are in hours or per hour, with 8, 40 and 172 hours to the day, week and month. Totals
    // are divided: 60 / 40 = 1.5w. Rates are multiplied by the period and, for work, divided by
    // the unit: 344 * 1 / 172 = 2m/h, while the quantity 2.5 * 8 = 20t/d. Halves need care:
    // -0.0625 * 8 = -0.5 is shown as -1, but 0.25 with one place as 0.2.
    const Case cases[] = {
        // Work and quantities.
        {L"ENU", 0, 16, L"", 1, 1, 1, true, L"2d"},
        {L"FRA", 0, 16, L"", 1, 1, 1, true, L"2j"},
        {L"ENU", 0, 16, L"", 1, 1, 1, false, L"2"},
        {L"ENU", 0, 16, L"", 0, 1, 3, true, L"16.00h"},
        {L"ENU", 0, 60, L"", 2, 1, 2, true, L"1.5w"},
        {L"ENU", 0, -12, L"", 1, 1, 1, true, L"-2d"},
        {L"ENU", 1, 16, L"m3", 1, 1, 1, true, L"2m3"},
        {L"ENU", 1, 16, L"", 1, 1, 1, true, L"2"},
        {L"ENU", 0, 16, L"", 7, 1, 1, true, L""},
        {L"ENU", 0, 16, L"", 1, 1, 9, true, L"d"},
        // As stored: the unit label is appended whatever the flag, for quantities too.
        {L"ENU", 0, 7.5, L"", 1, 1, 0, false, L"7.5d"},
        {L"ENU", 1, 7.5, L"t", 1, 1, 0, false, L"7.5d"},
        {L"ENU", 0, 7.5, L"", 7, 1, 0, true, L"7.5"},
        // Units of work per period.
        {L"ENU", 2, 1, L"", 0, 1, 1, true, L"8h/d"},
        {L"FRA", 2, 1, L"", 0, 1, 1, true, L"8h/j"},
        {L"ENU", 2, 344, L"", 3, 0, 1, true, L"2m/h"},
        {L"ENU", 2, 1, L"", 0, 1, 1, false, L"8/d"},
        {L"ENU", 2, 1, L"", 0, 1, 2, true, L"8.0h/d"},
        {L"ENU", 2, 1, L"", 0, 1, 3, true, L"8.00h/d"},
        {L"ENU", 2, 0.03125, L"", 0, 1, 2, true, L"0.2h/d"},  // 0.25 to nearest even
        {L"ENU", 2, -0.0625, L"", 0, 1, 1, true, L"-1h/d"},
        {L"ENU", 2, 1.5, L"", 0, 1, 0, false, L"1.5h/d"},
        {L"ENU", 2, 1.5, L"", 0, 7, 0, true, L"1.5h"},
        {L"ENU", 2, 1, L"", 7, 1, 1, true, L"0/d"},
        {L"ENU", 2, 1, L"", 0, 7, 1, true, L"0h/"},
        {L"ENU", 2, 1, L"", 0, 1, 9, true, L"h/d"},
        // Quantities per period.
        {L"ENU", 3, 2.5, L"t", 1, 1, 1, true, L"20t/d"},
        {L"FRA", 3, 2.5, L"t", 1, 1, 1, true, L"20t/j"},
        {L"ENU", 3, 2.5, L"t", 1, 1, 1, false, L"20/d"},
        {L"ENU", 3, 0.13, L"t", 1, 1, 2, true, L"1.0t/d"},
        {L"ENU", 3, 2.5, L"t", 1, 1, 0, true, L"2.5/d"},
        {L"ENU", 3, 2.5, L"t", 1, 7, 0, true, L"2.5"},
        {L"ENU", 3, 2.5, L"t", 1, 7, 1, true, L"0t/"},
        // Money.
        {L"ENU", 4, 25, L"", 1, 1, 1, true, L"$25.00/h"},
        {L"FRA", 4, 25, L"", 1, 1, 1, true, L"$25.00/h"},
        {L"ENU", 4, 1234.5, L"", 1, 1, 1, true, L"$1,234.50/h"},
        {L"ENU", 4, 0.004, L"", 1, 1, 1, true, L"$0.00/h"},
        {L"ENU", 4, 0.005, L"", 1, 1, 1, true, L"$0.01/h"},
        {L"ENU", 4, 0, L"", 1, 1, 3, false, L"$0.00/h"},
        {L"ENU", 4, 25, L"", 1, 1, 9, false, L"$25.00/h"},
        {L"ENU", 4, 1234567, L"", 1, 1, 0, true, L"$1,234,567/h"},
        {L"ENU", 4, 1234567.5, L"", 1, 1, 0, true, L"$1,234,567.5/h"},
        {L"ENU", 4, 123, L"", 1, 1, 0, true, L"$123/h"},
        {L"ENU", 5, 12, L"", 1, 1, 1, true, L"$12.00/unit"},
        {L"ENU", 5, 12, L"t", 1, 1, 1, true, L"$12.00/t"},
        // Negative money: one "-" before the whole text, never inside the grouping.
        {L"ENU", 4, -25, L"", 1, 1, 1, true, L"-$25.00/h"},
        {L"ENU", 5, -1234.5, L"t", 1, 1, 1, true, L"-$1,234.50/t"},
        {L"ENU", 4, -123456, L"", 1, 1, 0, true, L"-$123,456/h"},
        {L"ENU", 4, -1234567, L"", 1, 1, 0, true, L"-$1,234,567/h"},
        {L"ENU", 4, -0.004, L"", 1, 1, 1, true, L"$0.00/h"},
        // Beyond 64-bit hundredths the amount is still written in full.
        {L"ENU", 4, 1e20, L"", 1, 1, 1, true, L"$100,000,000,000,000,000,000.00/h"},
        // Numbers that cannot be written leave the number part empty.
        {L"ENU", 4, nan, L"", 1, 1, 1, true, L"$/h"},
        {L"ENU", 4, -inf, L"", 1, 1, 0, true, L"$/h"},
        {L"ENU", 0, nan, L"", 1, 1, 1, true, L"d"},
        {L"ENU", 2, inf, L"", 0, 1, 2, true, L"h/d"},
        {L"ENU", 3, nan, L"t", 1, 1, 0, true, L"/d"},
        // No number to show.
        {L"ENU", 6, 16, L"", 1, 1, 1, true, L"---"},
        {L"ENU", 7, 16, L"", 1, 1, 1, true, L""},
        {L"ENU", -1, 16, L"", 1, 1, 1, true, L""},
        // Kinds far out of range stay out of range (not wrapped onto 6 or 0).
        {L"ENU", 262, 16, L"", 1, 1, 1, true, L""},
        {L"ENU", -256, 16, L"", 1, 1, 1, true, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.language << " kind " << c.kind << " value " << c.value
                                        << " unit " << c.unit << " period " << c.period
                                        << " decimals " << c.decimals << " label " << c.label);
        UseLanguage(c.language);
        // Each row writes all four settings, so none is inherited from the row before.
        Settings().unit.unitOfTime = c.unit;
        Settings().duration.unitOfTime = c.period;
        Settings().unit.decimals = c.decimals;
        Settings().unit.showLabel = c.label;
        const s_unit value = Make(c.value, c.kind, c.suffix);
        EXPECT_EQ(value.to_string(), c.text);
        // A blank value shows nothing, except the kind that never shows a number.
        s_unit blank = value;
        blank.SetBlank(true);
        EXPECT_EQ(blank.to_string(), c.kind == 6 ? L"---" : L"");
    }
}

TEST_F(UnitValueTest, MoneyUsesTheUnitNumberFormatSymbols) {
    struct Case {
        const wchar_t* currency;
        const wchar_t* point;
        const wchar_t* group;
        int decimals;
        double value;
        const wchar_t* text;
    };
    // Codes 1, 2 and 3 all round 1234567.891 to two places, while 0 keeps the third. An empty
    // group symbol leaves the digits ungrouped.
    const Case cases[] = {
        {L"\u20ac", L",", L".", 1, 1234567.891, L"\u20ac1.234.567,89/h"},
        {L"EUR", L",", L"", 2, 1234567.891, L"EUR1234567,89/h"},
        {L"", L".", L"'", 3, -1234.5, L"-1'234.50/h"},
        // As stored keeps "." and "," whatever the document's symbols.
        {L"\u20ac", L",", L".", 0, 1234567.891, L"\u20ac1,234,567.891/h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " decimals " << c.decimals);
        UnitCurrencySymbol = c.currency;
        UnitDecimalSymbol = c.point;
        UnitGroupSymbol = c.group;
        Settings().unit.decimals = c.decimals;
        EXPECT_EQ(Make(c.value, s_unit::kPricePerHour).to_string(), c.text);
    }
    // Cost symbols belong to cost values only.
    ResetNumberFormats();
    CurrencySymbol = L"\u00a3";
    DecimalSymbol = L",";
    Settings().unit.decimals = 1;
    // Still a dollar sign and a point: the pound sign and comma set above do not reach this kind
    // of value, and the reset restored the unit symbols.
    EXPECT_EQ(Make(2.5, s_unit::kPricePerHour).to_string(), L"$2.50/h");
}

TEST_F(UnitValueTest, OwnFactorsConvertAndAZeroFactorShowsNoNumber) {
    struct Case {
        int kind;
        double perDay;
        double value;
        int unit, period;
        const wchar_t* text;
    };
    // With ten hours to the day, 20 / 10 = 2d and 2.5 * 10 = 25t/d. A zero factor used as a
    // divisor leaves the number out, so 16 hours shown in days give just d; used as a multiplier
    // it gives a real 0, as in 0h/d. Hours need no factor, so 16h is unaffected.
    const Case cases[] = {
        {0, 10, 20, 1, 1, L"2d"}, {2, 10, 1, 0, 1, L"10h/d"}, {3, 10, 2.5, 1, 1, L"25t/d"},
        {0, 0, 16, 1, 1, L"d"},   {0, 0, 16, 0, 1, L"16h"},   {1, 0, 16, 1, 1, L"t"},
        {2, 0, 1, 1, 0, L"d/h"},  // per hour shown in days of zero hours
        {2, 0, 1, 0, 1, L"0h/d"}, {3, 0, 2.5, 1, 1, L"0t/d"},
    };
    Settings().unit.showLabel = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " per day " << c.perDay << " unit "
                                        << c.unit << " period " << c.period);
        Settings().unit.unitOfTime = c.unit;
        Settings().duration.unitOfTime = c.period;
        s_unit value = Make(c.value, c.kind, L"t");
        value.SetFactors(c.perDay, 40, 172, 2000);
        EXPECT_EQ(value.to_string(), c.text);
    }
}

TEST_F(UnitValueTest, CopiesCarryEveryFieldAndShareTheSuffix) {
    s_unit source(3.5, s_unit::kQuantityPerTime);
    source.set_suffix(L"m3");
    source.SetFactors(7.5, 37.5, 160, 1950);
    source.SetFactorsFromCalendar(true);
    source.set_null(true);

    const s_unit copied(source);
    s_unit assigned;
    assigned = source;
    std::unique_ptr<s_val> clone(source.clone());
    // Stops the test if the clone has another type, because the static_cast below would then be
    // invalid.
    ASSERT_TRUE(clone->is_unit());
    const s_unit* const all[] = {&copied, &assigned, static_cast<const s_unit*>(clone.get())};
    for (const s_unit* u : all) {
        EXPECT_EQ(u->Value(), 3.5);
        EXPECT_EQ(u->Kind(), s_unit::kQuantityPerTime);
        EXPECT_EQ(u->Suffix(), L"m3");
        EXPECT_EQ(&u->Suffix(), &source.Suffix());  // one shared copy of the text
        EXPECT_EQ(u->Factors().perDay, 7.5);
        EXPECT_EQ(u->Factors().perYear, 1950.0);
        EXPECT_TRUE(u->FactorsFromCalendar());
        EXPECT_TRUE(u->is_null());
        EXPECT_FALSE(u->IsBlank());
    }
    assigned = *&assigned;
    EXPECT_EQ(assigned.Suffix(), L"m3");
    // Since the text is shared, a new suffix must replace only this value's hold on it and not
    // edit the common text.
    assigned.set_suffix(L"");
    EXPECT_EQ(assigned.Suffix(), L"");
    EXPECT_EQ(source.Suffix(), L"m3");

    const s_unit empty;
    EXPECT_TRUE(empty.is_null());
    EXPECT_TRUE(empty.IsBlank());
    EXPECT_EQ(empty.Kind(), 0);
    EXPECT_FALSE(empty.FactorsFromCalendar());
    EXPECT_EQ(empty.Factors().perMonth, 172.0);
    EXPECT_EQ(s_unit(2.5, 0).as_double(), 2.5);
    // as_long does not cut 2.5 down to 2; the number is reached through as_double.
    EXPECT_EQ(s_unit(2.5, 0).as_long(), 0);
    EXPECT_FALSE(s_unit(2.5, 0).is_duration());
}

TEST_F(UnitValueTest, ComparisonsUseTheNumberAndEqualityATolerance) {
    struct Case {
        double a, b;
        bool less, greater, equals, notEquals;
    };
    // The tolerance is 0.009 and both tests are strict: a gap of 0.005 is equal and 0.01 is not
    // equal. Ordering ignores it, so 10.0 is both less than and equal to 10.005.
    const Case cases[] = {
        {10.0, 10.005, true, false, true, false},
        {10.0, 10.01, true, false, false, true},
        {10.01, 10.0, false, true, false, true},
        {0.0, 0.009, true, false, false, false},  // exactly the tolerance: neither
        {5.0, 5.0, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        const s_unit a(c.a, 0), b(c.b, 0);
        EXPECT_EQ(a.less(b), c.less);
        // The combined forms use exact equality, not the tolerance: for 10.0 and 10.005 equals is
        // true but greater_equal is false.
        EXPECT_EQ(a.less_equal(b), c.less || c.a == c.b);
        EXPECT_EQ(a.greater(b), c.greater);
        EXPECT_EQ(a.greater_equal(b), c.greater || c.a == c.b);
        EXPECT_EQ(a.equals(b), c.equals);
        EXPECT_EQ(a.not_equals(b), c.notEquals);
    }
    // Blank flags play no part; the missing value reads as an empty (zero) unit value.
    EXPECT_TRUE(s_unit().less(s_unit(5, 0)));
    EXPECT_TRUE(s_unit(0, 0).equals(s_val::null_value()));
    EXPECT_TRUE(s_unit(5, 0).greater(s_val::null_value()));
}

}  // namespace
}  // namespace kestrel
