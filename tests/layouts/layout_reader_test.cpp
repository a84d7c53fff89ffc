// The readers every layout builder shares: bytes to text, property values, filter conditions,
// dates with offsets, quantities and filter parameters.
#include "layouts/layout_reader.h"

#include <limits>

#include "catalogue/field_catalog.h"
#include "layouts_test_support.h"
#include "values/data_parser.h"
#include "values/s_dur.h"

namespace kestrel::view::testing {
namespace {

// Turns calendar fields into the seconds s_date holds, so the tables can state expected dates as
// plain integers.
int64_t At(int y, int m, int d, int h = 0, int min = 0) {
    return s_date(y, m, d, h, min).seconds();
}

TEST(LayoutReader, PropertyValueForms) {
    struct IntCase {
        const wchar_t* text;
        int32_t value;
    };
    // Leading blanks and one sign are accepted and reading stops at the first character that is
    // not a digit, so "  -12x" gives -12. Text without digits gives 0, and values too large for 32
    // bits stop at the nearest limit instead of wrapping.
    const IntCase ints[] = {{L"  -12x", -12},
                            {L"+7", 7},
                            {L"abc", 0},
                            {L"", 0},
                            {L"99999999999", std::numeric_limits<int32_t>::max()},
                            {L"-99999999999", std::numeric_limits<int32_t>::min()}};
    for (const IntCase& c : ints) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseLayoutInt(c.text), c.value);
    }
    struct WidthCase {
        const wchar_t* text;
        float width;
    };
    // Widths stay finite and within [0, kMaxColumnWidth]: nothing later divides by or loops over
    // them.
    const WidthCase widths[] = {{L"120", 120.0f},
                                {L"85.5px", 85.5f},
                                {L"-5", 0.0f},
                                {L"1e999", kMaxColumnWidth},
                                {L"50000", kMaxColumnWidth},
                                {L"wide", 0.0f}};
    for (const WidthCase& c : widths) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseLayoutWidth(c.text), c.width);
    }
    // Red sits in the lowest byte and blue in the third: 16711680 is 0xFF0000 and so becomes pure
    // blue. Alpha is not read from the number; it comes out as 255.
    EXPECT_EQ(ParseLayoutColor(L"255"), (Color{255, 0, 0, 255}));
    EXPECT_EQ(ParseLayoutColor(L"16711680"), (Color{0, 0, 255, 255}));
    EXPECT_EQ(ParseLayoutColor(L"16777215"), Color::White);
    EXPECT_EQ(ParseLayoutColor(L"4294967295"), Color::White);  // saturates, bits 24-31 dropped
    EXPECT_EQ(ParseLayoutColor(L"x"), Color::Black);
}

TEST(LayoutReader, BytesWidenUnsignedAndOneEscape) {
    // Each byte becomes the character with the same number. Widening through a signed char would
    // turn 0xE0 into a negative value and so into a different character.
    const std::wstring text = WidenLayoutBytes(std::string("a\xE0\x80\xFF", 4));
    EXPECT_EQ(text, std::wstring(L"a\u00E0\u0080\u00FF"));
    // The doubled backslashes put a literal \E0 in the text. Only that sequence is replaced, at
    // each place it occurs, and \E1 stays as written.
    std::wstring title = L"Dur\\E0e \\E0\\E0 \\E1";
    UnescapeLayoutText(title);
    EXPECT_EQ(title, L"Dur\u00E0e \u00E0\u00E0 \\E1");
}

TEST(LayoutReader, DateOffsets) {
    struct Case {
        const wchar_t* offset;
        int64_t from;
        int64_t to;
        bool applied;
    };
    // Month and year steps keep the day where they can and otherwise fall back to the last day of
    // the target month: 31 January plus one month is 28 February in 2023 and 29 February in 2024.
    // Hours, days and weeks are plain additions, so +36H adds 36 * 3600 = 129600 seconds.
    const Case cases[] = {
        {L"+1M", At(2023, 1, 31, 10, 30), At(2023, 2, 28, 10, 30), true},
        {L"+1M", At(2024, 1, 31), At(2024, 2, 29), true},
        {L"-1M", At(2024, 1, 15, 8), At(2023, 12, 15, 8), true},
        {L"+13M", At(2024, 12, 31), At(2026, 1, 31), true},
        {L"+1Y", At(2024, 2, 29, 9), At(2025, 2, 28, 9), true},
        {L"+4Y", At(2024, 2, 29), At(2028, 2, 29), true},
        {L"+36H", At(2024, 3, 1), At(2024, 3, 1) + 129600, true},
        {L"+2W", At(2024, 3, 1), At(2024, 3, 15), true},
        {L"-3D", At(2024, 3, 1), At(2024, 2, 27), true},
        {L"+1M", At(2024, 1, 31) + 59, At(2024, 2, 29), true},  // seconds are dropped
        {L"1D", At(2024, 3, 1), At(2024, 3, 1), false},         // no sign
        {L"+D", At(2024, 3, 1), At(2024, 3, 1), false},         // too short
        {L"+2X", At(2024, 3, 1), At(2024, 3, 1), false},
        {L"+-2D", At(2024, 3, 1), At(2024, 3, 1), false},
        {L"+ 2D", At(2024, 3, 1), At(2024, 3, 1), false},
        // Counts beyond a century are refused, so no loop or overflow follows from them.
        {L"+2000000000M", At(2024, 3, 1), At(2024, 3, 1), false},
        {L"+99999999999999999999999H", At(2024, 3, 1), At(2024, 3, 1), false},
        {L"+1201M", At(2024, 3, 1), At(2024, 3, 1), false},
        // 2124-03-01: a century holding 24 leap days (2100 is none).
        {L"+1200M", At(2024, 3, 1), At(2024, 3, 1) + 36524 * 86400LL, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        s_date date(c.from);
        EXPECT_EQ(ApplyDateOffset(c.offset, date), c.applied);
        // In the refused cases the expected date equals the starting one, so this also proves that
        // a failed call leaves its argument untouched.
        EXPECT_EQ(date.seconds(), c.to);
        EXPECT_FALSE(date.is_null());
    }
    // A date without a value stays without one; it never becomes a day of 1970.
    s_date missing;
    EXPECT_FALSE(ApplyDateOffset(L"+3M", missing));
    EXPECT_TRUE(missing.is_null());
}

TEST(LayoutReader, FilterParameters) {
    auto views = SmallViewSet();  // data date 2024-03-06 08:00
    struct DateCase {
        const wchar_t* text;
        bool withDocument;
        bool hasValue;
        int64_t seconds;
    };
    // CM follows the clock, so its expected value is computed at run time and not written as a
    // fixed date.
    const int64_t monthStart = s_date::start_of_month().seconds();
    s_date lastMonth(monthStart);
    ApplyDateOffset(L"-1M", lastMonth);
    const DateCase dates[] = {
        {L"DD+2W", true, true, At(2024, 3, 20, 8)},
        {L"DD", true, true, At(2024, 3, 6, 8)},
        {L"DD+2W", false, false, 0},
        {L"CM", false, true, monthStart},
        {L"CM-1M", false, true, lastMonth.seconds()},
        {L"XX+1D", true, false, 0},
    };
    for (const DateCase& c : dates) {
        SCOPED_TRACE(c.text);
        // DD needs the document for its data date, and without one the result holds no date. CM
        // needs no document.
        auto value = ParseDateParameter(c.withDocument ? views->GetDocument() : nullptr, c.text);
        // An unknown code such as XX still yields a value object, with a null date inside. Callers
        // must test the date as well as the pointer.
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(!value->Low().is_null(), c.hasValue);
        if (c.hasValue) {
            EXPECT_EQ(value->Low().as_int64(), c.seconds);
        }
        // A single parameter fills only the low end. The high end is still typed as a date, but
        // has no value.
        EXPECT_TRUE(value->High().is_date() && value->High().is_null());
    }

    // Kept as written, in its unit: each activity's calendar turns it into hours.
    struct DurationCase {
        const wchar_t* text;
        double number;
        int32_t unit;
        const wchar_t* shown;
    };
    // The number and unit are stored apart, with units 1 to 4 for day, week, month and year. An
    // unknown unit name falls back to 0, shown as hours. A missing or infinite number becomes 0
    // but keeps its unit, unlike a width, where 1e999 becomes the maximum.
    const DurationCase durations[] = {
        {L"[QT_Day=10]", 10, 1, L"10d"},
        {L"[QT_Week=2.5]", 2.5, 2, L"2.5w"},
        {L"[QT_Month=0.25]", 0.25, 3, L"0.25m"},
        {L"[QT_Year=1]", 1, 4, L"1y"},
        {L"[QT_Fortnight=3]", 3, 0, L"3h"},
        {L"[QT_Day=]", 0, 1, L"0d"},
        {L"[QT_Year=1e999]", 0, 4, L"0y"},
    };
    for (const DurationCase& c : durations) {
        SCOPED_TRACE(c.text);
        auto value = ParseDurationParameter(c.text);
        ASSERT_NE(value, nullptr);
        EXPECT_TRUE(value->Low().is_duration());
        EXPECT_EQ(value->Low().as_double(), c.number);
        EXPECT_EQ(value->LowUnit(), c.unit);
        EXPECT_EQ(value->LowText(), c.shown);
    }
    // Text outside the bracketed form gives no value at all, not a zero duration.
    EXPECT_EQ(ParseDurationParameter(L"5d"), nullptr);
}

// One condition node read through the four element readers, as a builder reads it.
struct Read {
    // A plain pointer that this struct does not own, null when the condition names no known field.
    const document::FieldDef* field = nullptr;
    std::unique_ptr<FilterEntry> entry;
    std::unique_ptr<FilterValue> value;
};

// The order of calls matters: the operator needs the field, the values need both, and the texts
// are set last on the finished value. The result is used after the parser and node are gone, so
// nothing in it may point into them.
Read ReadCondition(const document::Document* document, const std::wstring& props) {
    // The properties are name and value pairs split by bars. The empty parentheses at the end are
    // the node's child list.
    data_parser parser(L"(0||Condition(" + props + L")())");
    data_node node(&parser);
    node.parse();
    Read r;
    r.field = ParseFilterTarget(document, node);
    r.entry = ParseFilterOperator(node, r.field);
    // The entry can be null here, as when a condition has no op, so this reader and the next must
    // accept that.
    r.value = ParseFilterValues(document, node, r.field, r.entry.get());
    SetFilterValueTexts(node, r.field, r.entry.get(), r.value.get());
    return r;
}

TEST(LayoutReader, ConditionTargetsAndOperators) {
    auto views = SmallViewSet();
    const document::Document* doc = views->GetDocument();
    struct Case {
        const wchar_t* props;
        uint32_t field;  // 0: no field
        int32_t op;      // -1: no entry
    };
    // Field names match in any letter case, but operators do not: "between" gives kOpWithin, while
    // "Between" falls back to kOpEquals like any unknown word. An entry needs both a field and an
    // op, so a column looked up in the wrong table gives neither field nor entry.
    const Case cases[] = {
        {L"table_name|TASK|source_field|TOTAL_FLOAT_HR_CNT|op|<|arg1|[QT_Day=1]", 82, kOpLess},
        {L"table_name|TASK|source_field|task_code|op|between|arg1|A|arg2|B", 120, kOpWithin},
        {L"table_name|TASK|source_field|task_code|op|Between|arg1|A", 120, kOpEquals},
        {L"table_name|TASK|source_field|task_code|op|whatever|arg1|A", 120, kOpEquals},
        {L"table_name|TASK|source_field|task_code|arg1|A", 120, -1},  // no op
        {L"table_name|PROJECT|source_field|task_code|op|=|arg1|A", 0, -1},
        {L"table_name|TASK|source_field|User_Field_12|op|=|arg1|A", 0, -1},  // a key, not found
        {L"table_name|TASK|source_field|user_field_|op|=|arg1|A", 0, -1},
        {L"table_name|TASK|source_field|user_field_999999999999|op|=|arg1|A", 0, -1},
        {L"table_name|TASK|source_field|actv_code_phase_id|op|=|arg1|51", 500005, kOpEquals},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.props);
        Read r = ReadCondition(doc, c.props);
        EXPECT_EQ(r.field ? r.field->FieldId() : 0u, c.field);
        EXPECT_EQ(r.entry ? r.entry->Operator() : -1, c.op);
    }
    Read code = ReadCondition(doc, L"table_name|TASK|source_field|actv_code_phase_id|op|=|arg1|51");
    // The entry stores the shared activity code source as its field, and the particular code type,
    // 500005, as its source id. The field definition itself carries 500005.
    EXPECT_EQ(code.entry->Field(), kActivityCodeSource);
    EXPECT_EQ(code.entry->SourceId(), 500005u);
}

TEST(LayoutReader, ConditionValuesAndTexts) {
    auto views = SmallViewSet();
    const document::Document* doc = views->GetDocument();
    const int64_t week = s_date::start_of_week().seconds();
    struct Case {
        const wchar_t* props;
        const wchar_t* low;   // display of the low value; null: no value at all
        const wchar_t* text;  // low text
        int64_t lowSeconds;   // dates only (-1: not a date check)
    };
    // Lookups that fail differ by field: an unknown calendar id gives no value, while an unknown
    // activity code keeps its raw text as the value. A quantity outside the bracketed form, such
    // as "2 weeks", also gives none.
    const Case cases[] = {
        // A flag's text follows its value: only "Y" is yes.
        {L"source_field|critical_flag|arg1|Y", L"Yes", L"Yes", -1},
        {L"source_field|critical_flag|arg1|y", L"No", L"No", -1},
        {L"source_field|critical_flag|arg1|N", L"No", L"No", -1},
        // Quantities keep their decimals in the text and are stored as written.
        {L"source_field|total_float_hr_cnt|arg1|[QT_Week=2]", nullptr, L"2w", -1},
        {L"source_field|total_float_hr_cnt|arg1|[QT_Week=2.5]", nullptr, L"2.5w", -1},
        {L"source_field|total_float_hr_cnt|arg1|2 weeks", nullptr, nullptr, -1},
        {L"source_field|start_date|arg1|43831", nullptr, nullptr, At(2020, 1, 1)},
        {L"source_field|start_date|arg1|25569", nullptr, nullptr, 0},
        {L"source_field|start_date|arg1|PS", nullptr, L"PS", 0},
        {L"source_field|start_date|arg1|CW|arg2|CW+1W", nullptr, L"CW", week},
        {L"source_field|start_date|arg1|PS-1D|arg2|PF", nullptr, L"PS-1D", At(2024, 2, 29, 8)},
        {L"source_field|clndr_id|arg1|1", L"Five day", L"Five day", -1},
        {L"source_field|clndr_id|arg1|9", nullptr, nullptr, -1},
        {L"source_field|rsrc_id|arg1|2", L"ENG2.Second engineer", L"ENG2.Second engineer", -1},
        {L"source_field|wbs_id|arg1|71", L"P7.DES", L"P7.DES", -1},
        {L"source_field|actv_code_phase_id|arg1|51", L"DES", L"DES", -1},
        {L"source_field|actv_code_phase_id|arg1|99", L"99", L"99",
         -1},                                                    // no such code: the text itself
        {L"source_field|task_code|op|=", nullptr, nullptr, -1},  // no arg1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.props);
        Read r = ReadCondition(doc, std::wstring(L"table_name|TASK|op|=|") + c.props);
        ASSERT_NE(r.entry, nullptr);
        // A lowSeconds of 0 still expects a value object, one whose date is null. Only a row with
        // both texts null and -1 expects no value.
        const bool expectValue = c.low || c.text || c.lowSeconds >= 0;
        ASSERT_EQ(r.value != nullptr, expectValue);
        if (!r.value) continue;
        if (c.low) {
            EXPECT_EQ(r.value->Low().to_string(), c.low);
        }
        if (c.text) {
            EXPECT_EQ(r.value->LowText(), c.text);
        }
        if (c.lowSeconds > 0) {
            EXPECT_EQ(r.value->Low().as_int64(), c.lowSeconds);
        }
        // Zero seconds counts as no date. Day number 43831 is 2020-01-01, and 25569 lies 18262
        // days earlier, on 1970-01-01, which is second 0. PS alone also ends without a low date,
        // yet keeps its text.
        if (c.lowSeconds == 0) {
            EXPECT_TRUE(r.value->Low().is_null());
        }
    }
    // Here op comes before source_field, the reverse of the earlier conditions; properties are
    // found by name, not by position.
    Read week2 = ReadCondition(
        doc, L"table_name|TASK|op|=|source_field|total_float_hr_cnt|arg1|[QT_Week=2.5]");
    // The number stays 2.5 with unit 2 for weeks. Turning it into hours here would fix one
    // calendar for all activities.
    EXPECT_EQ(week2.value->Low().as_double(), 2.5);
    EXPECT_EQ(week2.value->LowUnit(), 2);
    Read range = ReadCondition(
        doc, L"table_name|TASK|op|between|source_field|start_date|arg1|CW|arg2|CW+1W");
    // Both ends are resolved separately from the start of the current week, so the high end lies
    // exactly 7 * 86400 seconds after the low one.
    EXPECT_EQ(range.value->High().as_int64(), week + 7 * 86400);
    EXPECT_EQ(range.value->HighText(), L"CW+1W");
    Read pf = ReadCondition(
        doc, L"table_name|TASK|op|between|source_field|start_date|arg1|PS-1D|arg2|PF");
    EXPECT_EQ(pf.value->High().as_int64(), At(2024, 5, 10, 16));
}

TEST(LayoutReader, NestedGroupsStopAtTheDepthLimit) {
    auto views = SmallViewSet();
    std::wstring text;
    // Ten levels beyond the limit, so the text is well formed but deeper than the reader may
    // follow.
    const int depth = kMaxFilterDepth + 10;
    for (int i = 0; i < depth; ++i) text += L"(0||G(source_field|bool_or)(";
    text += L"(0||C(table_name|TASK|source_field|task_code|op|=|arg1|A1)())";
    // Each opened group needs two closing brackets, one for its child list and one for the node.
    for (int i = 0; i < depth; ++i) text += L"))";
    data_parser parser(text);
    data_node root(&parser);
    root.parse();
    auto group = ParseFilterGroup(views->GetDocument(), root);
    ASSERT_NE(group, nullptr);
    // The root counts as level 1, and each step goes down to the first child group. Groups past
    // the limit are left out while the outer ones survive, so hostile or broken nesting costs
    // depth, not the whole filter.
    int levels = 1;
    for (const FilterGroup* g = group.get(); !g->Children().empty(); g = g->Children()[0].get())
        ++levels;
    EXPECT_EQ(levels, kMaxFilterDepth);
}

}  // namespace
}  // namespace kestrel::view::testing
