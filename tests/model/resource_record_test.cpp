/*
 * Checks what a ResourceRecord derives from the records linked to it: the current rate, unit kinds
 * and suffixes, joined role names and collected feedback. Tests link plain local records by
 * pointer, call DeriveAfterXerLoad, and read the result from fields or through GetValue. Deriving
 * again must replace earlier results, since several tests change the links and derive twice. The
 * rate search is also tested by itself, with a given reference time and with a fixed clock.
 */
#include "model/resource_record.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "model/assignment_record.h"
#include "model/calendar_record.h"
#include "model/task_record.h"
#include "values/fixed_clock.h"

namespace kestrel::document {
namespace {

int64_t Day(int year, int month, int day) { return s_date(year, month, day).seconds(); }

// A resource with a price list; a start of 0 stands for a rate without a start date.
struct PricedResource {
    ResourceRecord resource;
    // The resource's list holds bare pointers; this vector owns the rates. Holding them by
    // unique_ptr keeps their addresses valid while the vector grows.
    std::vector<std::unique_ptr<ResourceRateRecord>> owned;

    ResourceRateRecord* AddRate(int64_t start, double price) {
        owned.push_back(std::make_unique<ResourceRateRecord>());
        ResourceRateRecord* rate = owned.back().get();
        // With 0 the date is left unset, so a rate starting at 1970-01-01 00:00 cannot be made
        // with this helper.
        if (start != 0) rate->start_date = s_date(start);
        // Hourly kinds whatever the resource type, which lets the material test see them change.
        rate->cost_per_qty = s_unit(price, s_unit::kPricePerHour);
        rate->max_qty_per_hr = s_unit(1.0, s_unit::kWorkPerTime);
        resource.rates.push_back(rate);
        return rate;
    }
};

// A rate qualifies if its start lies strictly before the reference, and the latest such start
// wins. A rate without a start date is taken when no dated one qualifies.
TEST(ResourceRecord, CurrentRateIsTheLatestStartedBeforeTheReference) {
    struct Case {
        const char* name;
        std::vector<int64_t> starts;  // the price of each rate is its position
        int64_t reference;
        int expected;  // position of the current rate, -1 for none
    };
    const Case cases[] = {
        {"past and future", {Day(2030, 1, 1), Day(2020, 1, 1)}, Day(2025, 6, 1), 1},
        {"only future", {Day(2030, 1, 1), Day(2031, 1, 1)}, Day(2025, 6, 1), -1},
        {"no rates", {}, Day(2025, 6, 1), -1},
        {"starting at the reference is not yet current", {Day(2025, 6, 1)}, Day(2025, 6, 1), -1},
        {"undated rate only when no dated one qualifies", {0, Day(2024, 1, 1)}, Day(2025, 6, 1), 1},
        {"undated rate as a fallback", {0, Day(2030, 1, 1)}, Day(2025, 6, 1), 0},
        {"latest of several past",
         {Day(2021, 1, 1), Day(2024, 1, 1), Day(2022, 1, 1)},
         Day(2025, 6, 1),
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PricedResource p;
        // Keeps the order of creation, because the search reorders resource.rates and positions in
        // that list no longer match the case.
        std::vector<ResourceRateRecord*> made;
        for (size_t i = 0; i < c.starts.size(); ++i)
            made.push_back(p.AddRate(c.starts[i], double(i)));
        ResourceRateRecord* current = p.resource.FindCurrentRateAt(c.reference);
        EXPECT_EQ(current, c.expected < 0 ? nullptr : made[size_t(c.expected)]);
        // The price list is left latest first.
        for (size_t i = 1; i < p.resource.rates.size(); ++i) {
            // Starting at 1 lets lists of no or one rate pass without a comparison.
            EXPECT_GE(p.resource.rates[i - 1]->start_date.seconds(),
                      p.resource.rates[i]->start_date.seconds());
        }
    }
}

// "Now" is the local wall clock, as rate starts are.
class ResourceRecordAtAFixedTime : public FixedClockInAuckland {};

// The reference is local time plus one hour, and a start must lie strictly before it. In the first
// case 13:15 is still ahead of the 12:30 clock but before 13:30, so it beats 12:00, while 14:00 is
// too late.
TEST_F(ResourceRecordAtAFixedTime, RateStartingWithinTheHourIsAlreadyCurrent) {
    struct Case {
        const char* name;
        int64_t utcNow;
        std::vector<int64_t> starts;  // wall-clock starts; the price of each is its position
        int expected;                 // position of the current rate, -1 for none
    };
    // Builds seconds from calendar fields without any time zone. The caller decides the meaning:
    // utcNow reads them as UTC, the starts as wall-clock time.
    const auto at = [](int month, int day, int hour, int minute) {
        return s_date(2025, month, day, hour, minute).seconds();
    };
    const Case cases[] = {
        // 00:30 UTC is 12:30 in Auckland in June (UTC+12): the reference is 13:30.
        {"winter", at(6, 1, 0, 30), {at(6, 1, 12, 0), at(6, 1, 13, 15), at(6, 1, 14, 0)}, 1},
        {"winter, starting at the reference", at(6, 1, 0, 30), {at(6, 1, 13, 30)}, -1},
        // 23:00 UTC on 9 January is 12:00 on the 10th in summer (UTC+13): the reference is 13:00.
        {"summer, next day", at(1, 9, 23, 0), {at(1, 9, 23, 30), at(1, 10, 12, 45)}, 1},
        {"summer, after the hour", at(1, 9, 23, 0), {at(1, 10, 13, 5)}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the search, which takes no reference and asks the clock itself.
        SetNow(c.utcNow);
        PricedResource p;
        std::vector<ResourceRateRecord*> made;
        for (size_t i = 0; i < c.starts.size(); ++i)
            made.push_back(p.AddRate(c.starts[i], double(i)));
        EXPECT_EQ(p.resource.FindCurrentRate(),
                  c.expected < 0 ? nullptr : made[size_t(c.expected)]);
    }
}

TEST(ResourceRecord, RateFieldsGoThroughTheCurrentRate) {
    PricedResource p;
    ResourceRecord& r = p.resource;
    // Far enough ahead not to be current when the test runs, so the price list is not empty and
    // yet no rate applies.
    p.AddRate(Day(2090, 1, 1), 9.0);
    r.DeriveAfterXerLoad();
    ASSERT_EQ(r.current_rate, nullptr);
    for (int id : {564, 569, 570, 573}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(IsMissing(*r.GetValue(id)));
    }

    p.AddRate(Day(2001, 1, 1), 7.0);
    CalendarRecord calendar;
    calendar.day_hr_cnt = s_double(10.0);
    r.calendar = &calendar;
    // current_rate is set by deriving, so the added rate and the calendar need a second pass.
    r.DeriveAfterXerLoad();
    s_val* price = r.GetValue(569);
    ASSERT_EQ(price, &r.current_rate->cost_per_qty);
    EXPECT_EQ(price->as_double(), 7.0);
    EXPECT_EQ(r.GetValue(564), &r.current_rate->max_qty_per_hr);
    // The calendar's hours are taken on the first answer and then kept.
    EXPECT_TRUE(r.current_rate->cost_per_qty.FactorsFromCalendar());
    calendar.day_hr_cnt = s_double(6.0);
    // Asks once more after the calendar changed to 6 hours; the factor must stay at the 10 taken
    // first.
    r.GetValue(569);
    EXPECT_EQ(r.current_rate->cost_per_qty.Factors().perDay, 10.0);
}

TEST(ResourceRecord, MaterialGetsQuantityKindsAndTheUnitSuffix) {
    struct Case {
        const wchar_t* type;
        bool withUnit;
        int priceKind;
        int quantityKind;
        const wchar_t* suffix;
    };
    const Case cases[] = {
        {L"RT_Mat", true, s_unit::kPricePerUnit, s_unit::kQuantityPerTime, L"t"},
        {L"RT_Mat", false, s_unit::kPricePerUnit, s_unit::kQuantityPerTime, L""},
        {L"RT_Labor", true, s_unit::kPricePerHour, s_unit::kWorkPerTime, L""},
        {L"RT_Equip", true, s_unit::kPricePerHour, s_unit::kWorkPerTime, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        PricedResource p;
        ResourceRecord& r = p.resource;
        // The type and the unit must be set before deriving, which picks the kinds and the suffix
        // from them.
        r.rsrc_type = s_resource_type(std::wstring_view(c.type));
        r.def_qty_per_hr = s_unit(1.0, s_unit::kWorkPerTime);
        UnitOfMeasureRecord unit;
        unit.unit_abbrev = L"t";
        // Without a unit record, material still gets its quantity kinds but an empty suffix.
        if (c.withUnit) r.unit = &unit;
        ResourceRateRecord* rate = p.AddRate(Day(2001, 1, 1), 5.0);
        r.DeriveAfterXerLoad();
        ASSERT_EQ(r.current_rate, rate);
        // A rate has five prices, numbered from 1, and the kind must reach them all, though
        // AddRate filled just cost_per_qty.
        for (int n = 1; n <= 5; ++n) {
            EXPECT_EQ(rate->Price(n)->Kind(), c.priceKind);
            EXPECT_EQ(rate->Price(n)->Suffix(), c.suffix);
        }
        EXPECT_EQ(rate->max_qty_per_hr.Kind(), c.quantityKind);
        EXPECT_EQ(rate->max_qty_per_hr.Suffix(), c.suffix);
        EXPECT_EQ(r.def_qty_per_hr.Kind(), c.quantityKind);
        EXPECT_EQ(r.def_qty_per_hr.Suffix(), c.suffix);
    }
}

TEST(ResourceRecord, RoleListsJoinTheRoleAssignmentsInOrder) {
    ResourceRecord r;
    ResourceRoleRecord engineer;
    engineer.role_name = L"Engineer";
    engineer.role_short_name = L"ENG";
    // Has neither name, yet keeps its place in the lists: the result shows two separators with
    // nothing between them.
    ResourceRoleRecord unnamed;
    ResourceRoleRecord planner;
    planner.role_name = L"Planner";
    planner.role_short_name = L"PLN";
    r.resource_roles = {&engineer, &unnamed, &planner};
    r.DeriveAfterXerLoad();
    EXPECT_EQ(r.GetValue(581)->to_string(), L"Engineer, , Planner");
    EXPECT_EQ(r.GetValue(580)->to_string(), L"ENG, , PLN");

    r.resource_roles = {&planner};
    r.DeriveAfterXerLoad();
    // The list is built anew, not appended to the three roles joined before.
    EXPECT_EQ(r.role_list.text(), L"Planner");
}

TEST(ResourceRecord, CollectsTheFeedbackOfItsActivitiesInAssignmentOrder) {
    FeedbackRecord early;
    early.entries.resize(2);
    FeedbackRecord late;
    late.entries.resize(1);
    TaskRecord withEarly, withLate, withoutFeedback;
    withEarly.feedback = &early;
    withLate.feedback = &late;
    AssignmentRecord a1, a2, a3, unlinked;
    a1.activity = &withLate;
    a2.activity = &withoutFeedback;
    a3.activity = &withEarly;
    ResourceRecord r;
    // The order here decides the result: the late feedback comes first although its activity was
    // declared second. An activity without feedback and an assignment without an activity are
    // passed over.
    r.assignments = {&a1, &a2, &unlinked, &a3};
    r.DeriveAfterXerLoad();
    // These point into the entries vectors, so the vectors must not be resized between deriving
    // and comparing.
    const std::vector<const FeedbackEntry*> expected = {&late.entries[0], &early.entries[0],
                                                        &early.entries[1]};
    EXPECT_EQ(r.feedback_entries, expected);
    r.DeriveAfterXerLoad();
    // Three again, not six: a second pass starts from an empty list.
    EXPECT_EQ(r.feedback_entries.size(), 3u);
}

TEST(ResourceRecord, FieldsAnsweredThroughLinksAreMissingWithoutThem) {
    ResourceRecord r;
    r.rsrc_short_name = L"CRANE";
    EXPECT_EQ(r.GetValue(576), &r.rsrc_short_name);
    EXPECT_EQ(r.GetValue(579), &r.rsrc_type);
    // Labor is the start value, as the test sets no type.
    EXPECT_EQ(r.rsrc_type.value(), s_resource_type::kLabor);
    for (int id : {556, 559, 560, 574, 575, 582, 584, 585, 554, 586, -1, 700000}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(IsMissing(*r.GetValue(id)));
    }

    CalendarRecord calendar;
    calendar.clndr_name = L"Site";
    CurrencyRecord currency;
    RoleRecord role;
    ShiftRecord shift;
    r.calendar = &calendar;
    r.currency = &currency;
    r.role = &role;
    r.shift = &shift;
    // Just the id is given and r.unit stays null, so 584 is still missing at the end: the answer
    // needs the linked record.
    r.unit_id = s_unsigned_long(4);
    r.Workbook().user_name = L"jd";
    EXPECT_EQ(r.GetValue(559), &calendar.clndr_name);
    EXPECT_EQ(r.GetValue(560), &currency.curr_type);
    EXPECT_EQ(r.GetValue(575), &role.role_name);
    EXPECT_EQ(r.GetValue(582), &shift.shift_name);
    // The same id was missing above, before the workbook had a user name.
    EXPECT_EQ(r.GetValue(585)->to_string(), L"jd");
    EXPECT_TRUE(IsMissing(*r.GetValue(584)));
}

}  // namespace
}  // namespace kestrel::document
