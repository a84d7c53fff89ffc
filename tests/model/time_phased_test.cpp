/*
 * Checks how an assignment's units and costs are spread over days and cut into timescale cells. A
 * test typically fills a Fixture with dates, amounts and perhaps a curve, then calls Spread(),
 * which derives the remaining dates, builds the day minutes from the calendar and publishes them
 * to the assignment. Cells read before that are zero. The first tests look at the minutes and
 * shares of each kind of window; the later ones read amounts by usage id, by working time or by
 * manual curve, and compare them with values worked out by hand or by a separate day-by-day rule.
 */
#include "model/time_phased.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "model/assignment_record.h"
#include "model/calendar_record.h"
#include "model/reference_records.h"
#include "model/resource_record.h"
#include "model/task_record.h"
#include "values/day_arith.h"

namespace kestrel::document {
namespace {

constexpr int64_t kDay = 86400;
constexpr int kComplete = 1, kActive = 2;
// Usage ids.
constexpr int kActCost = 722, kTotalCost = 725, kTargetCost = 726, kRemainCost = 727;
constexpr int kActQty = 737, kTargetQty = 741, kRemainQty = 742, kLateRemainQty = 743;
constexpr int kCumActCost = 748, kCumTotalCost = 751, kCumRemainCost = 753;
constexpr int kCumActQty = 763, kCumTargetQty = 767;
// Timescale units.
constexpr int kQuarter = 1, kMonth = 2, kMonthInQuarters = 3, kWeek = 4, kDayUnit = 5,
              kDayInWeeks = 6, kHour = 8;

int64_t At(int y, int m, int d, int h = 0, int min = 0) {
    return s_date(y, m, d, h, min).seconds();
}
// The remainder of a negative number is negative in C++, so it is lifted into 0 to 86399 first.
// For t = -1 it becomes 86399 and the result is -86400, the midnight before; a plain remainder
// would give 0, the midnight after.
int64_t Midnight(int64_t t) { return t - ((t % kDay) + kDay) % kDay; }

std::wstring Week(const std::wstring& day) {
    std::wstring text = L"(0||CalendarData()((0||DaysOfWeek()(";
    for (int weekday = 1; weekday <= 7; ++weekday) {
        // Weekdays count from 1 for Sunday to 7 for Saturday, so these two are the days off unless
        // every day works.
        const bool works = day.empty() ? false : (weekday != 1 && weekday != 7) || day == L"all";
        text += L"(0||" + std::to_wstring(weekday) + L"()(";
        if (works) text += L"(0||0(s|08:00|f|12:00)())(0||1(s|13:00|f|17:00)())";
        text += L"))";
    }
    return text + L"))))";
}

/// An assignment on a calendar of 480 minutes a day (08:00-12:00, 13:00-17:00), Monday to
/// Friday, or every day; its activity and resource are plain records of the test.
struct Fixture {
    // The calendar is parsed before the assignment points at it. Resource, curve and dates stay
    // unset, so each test adds only what its case needs.
    explicit Fixture(bool everyDay = false) {
        ParseCalendarData(calendar, Week(everyDay ? L"all" : L"weekdays"));
        a.calendar = &calendar;
        a.activity = &task;
    }
    void Planned(int64_t s, int64_t e) {
        a.target_start_date = s_date(s);
        a.target_end_date = s_date(e);
    }
    void Remaining(int64_t s, int64_t e) {
        a.restart_date = s_date(s);
        a.reend_date = s_date(e);
    }
    /// Derived dates as loading makes them, then the spreads as the worker makes them.
    const AssignmentSpreads& Spread() {
        a.DeriveAfterXerLoad();
        // Set after the derivation so that the test's data date stands whatever deriving left
        // there. A dataDate of 0 means the assignment is given none.
        if (dataDate != 0) a.data_date = s_date(dataDate);
        // The builder returns null for an assignment without a calendar, so the dereference at the
        // end relies on the link made in the constructor.
        spreads = BuildAssignmentSpreads(a);
        a.PublishSpreads(spreads.get());
        return *spreads;
    }
    double Cell(int id, int64_t date, int unit) const {
        return a.TimePhasedAmount(id, s_date(date), unit);
    }

    // Members are destroyed in reverse order, so the calendar and the activity, which the
    // assignment points to, must be declared before it.
    CalendarRecord calendar;
    TaskRecord task;
    std::unique_ptr<AssignmentSpreads> spreads;  // outlives the assignment that borrows it
    AssignmentRecord a;
    int64_t dataDate = 0;
};

// Walks from the kind's first day through its day count, so days without work inside the window
// appear as zeros instead of being skipped.
std::vector<uint32_t> DayMinutes(const AssignmentSpreads& s, int kind) {
    std::vector<uint32_t> days;
    for (uint32_t i = 0; i < s.DayCount(kind); ++i)
        days.push_back(s.DayMinutes(kind, s.FirstDay(kind) + i * kDay));
    return days;
}

TEST(TimePhasedSpread, PlannedWindowsByWorkingTime) {
    struct Case {
        const char* name;
        int64_t start, end;
        int64_t firstDay;
        std::vector<uint32_t> minutes;
    };
    // The minutes follow from 08:00-12:00 and 13:00-17:00. From 09:00 to 14:30 there are 180
    // before the break and 90 after it, so 270. From Friday 13:00 to Monday 12:00 there are 240,
    // two empty weekend days and 240. A finish before the start still keeps one day, with no
    // minutes.
    const Case cases[] = {
        {"Monday 08:00 to Wednesday 17:00",
         At(2024, 3, 4, 8),
         At(2024, 3, 6, 17),
         At(2024, 3, 4),
         {480, 480, 480}},
        {"within one day", At(2024, 3, 4, 9), At(2024, 3, 4, 14, 30), At(2024, 3, 4), {270}},
        {"00:00 to 23:59:59 is the whole day",
         At(2024, 3, 4),
         At(2024, 3, 4) + kDay - 1,
         At(2024, 3, 4),
         {480}},
        {"start equal to finish counts the whole day",
         At(2024, 3, 5, 10),
         At(2024, 3, 5, 10),
         At(2024, 3, 5),
         {480}},
        {"finish before start", At(2024, 3, 6, 17), At(2024, 3, 4, 8), At(2024, 3, 6), {0}},
        {"over a weekend",
         At(2024, 3, 8, 13),
         At(2024, 3, 11, 12),
         At(2024, 3, 8),
         {240, 0, 0, 240}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.Planned(c.start, c.end);
        const AssignmentSpreads& s = f.Spread();
        EXPECT_EQ(s.FirstDay(kPlannedSpread), c.firstDay);
        EXPECT_EQ(DayMinutes(s, kPlannedSpread), c.minutes);
        const uint32_t total = std::accumulate(c.minutes.begin(), c.minutes.end(), 0u);
        EXPECT_EQ(s.TotalMinutes(kPlannedSpread), total);
        for (size_t i = 0; i < c.minutes.size(); ++i) {
            // A window without minutes must give a share of 0; dividing by the zero total would
            // give NaN.
            const double share = total == 0 ? 0.0 : double(c.minutes[i]) / double(total);
            EXPECT_DOUBLE_EQ(s.DayShare(kPlannedSpread, c.firstDay + int64_t(i) * kDay), share);
        }
    }
    // The three days of 480 minutes take a third each.
    Fixture f;
    f.Planned(At(2024, 3, 4, 8), At(2024, 3, 6, 17));
    const AssignmentSpreads& s = f.Spread();
    for (int day = 4; day <= 6; ++day)
        EXPECT_DOUBLE_EQ(s.DayShare(kPlannedSpread, At(2024, 3, day)), 1.0 / 3.0);
    // The range reaches past both ends of the window, and the days outside it add nothing.
    EXPECT_DOUBLE_EQ(s.ShareBetween(kPlannedSpread, At(2024, 3, 3), At(2024, 3, 10)), 1.0);
}

TEST(TimePhasedSpread, KindsOverTheSameDaysReadTheirOwnMinutes) {
    struct Case {
        const char* name;
        int64_t remainingStart;
        std::vector<uint32_t> remaining;
        int64_t plannedStart;
        std::vector<uint32_t> planned;
    };
    // The second Monday lies before the epoch, so its seconds are negative and the day arithmetic
    // has to round down, not toward zero.
    const int64_t monday = At(2024, 3, 4, 8), mondayBefore1970 = At(1969, 12, 29, 8);
    const Case cases[] = {
        {"the same window", monday, {480, 480, 480}, monday, {480, 480, 480}},
        {"the same days, a later start", monday + 2 * 3600, {360, 480, 480}, monday,
         {480, 480, 480}},
        {"before 1970", mondayBefore1970, {480, 480, 480}, mondayBefore1970, {480, 480, 480}},
    };
    // Taken from the cases below, where both windows last three days. Equal minutes must need
    // fewer bytes than a pair that differs; a start two hours later leaves 360 instead of 480 on
    // the first day, so that pair cannot share.
    size_t sharedBytes = 0, ownBytes = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // The finish is counted from the start day's midnight, so a later start shortens only the
        // first day: two days on, at 17:00.
        f.Planned(c.plannedStart, Midnight(c.plannedStart) + 2 * kDay + 17 * 3600);
        f.Remaining(c.remainingStart, Midnight(c.remainingStart) + 2 * kDay + 17 * 3600);
        const AssignmentSpreads& s = f.Spread();
        EXPECT_EQ(s.FirstDay(kRemainingSpread), Midnight(c.remainingStart));
        EXPECT_EQ(s.FirstDay(kPlannedSpread), Midnight(c.plannedStart));
        EXPECT_EQ(DayMinutes(s, kRemainingSpread), c.remaining);
        EXPECT_EQ(DayMinutes(s, kPlannedSpread), c.planned);
        EXPECT_DOUBLE_EQ(s.DayShare(kRemainingSpread, Midnight(c.remainingStart)),
                         double(c.remaining[0]) / double(s.TotalMinutes(kRemainingSpread)));
        if (c.remaining == c.planned) sharedBytes = s.Bytes();
        else ownBytes = s.Bytes();
    }
    // Minutes alike are kept once.
    EXPECT_LT(sharedBytes, ownBytes);
}

TEST(TimePhasedSpread, MissingWindowDateLeavesTheKindEmpty) {
    Fixture f;
    f.a.target_end_date = s_date(At(2024, 3, 6, 17));  // no planned start
    f.Remaining(0, At(2024, 3, 6, 17));
    // Replaces the date that the call above had to pass, so that the start is truly missing and
    // not the epoch.
    f.a.restart_date = s_date();  // no remaining start either
    const AssignmentSpreads& s = f.Spread();
    for (int kind : {kPlannedSpread, kRemainingSpread, kRemainingLateSpread}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(s.DayCount(kind), 0u);
        EXPECT_EQ(s.TotalMinutes(kind), 0u);
        EXPECT_EQ(s.DayMinutes(kind, 0), 0u);  // nothing in 1970
        EXPECT_EQ(s.ShareBetween(kind, 0, At(2030, 1, 1)), 0.0);
    }
    // An activity in progress without a data date has no actual window.
    Fixture active;
    active.task.status_code = s_activity_status(kActive);
    active.a.act_start_date = s_date(At(2024, 3, 4, 8));
    // Its dataDate was left at 0, so Spread() sets no data date and nothing closes the actual
    // window of unfinished work.
    EXPECT_EQ(active.Spread().DayCount(kActualSpread), 0u);
}

TEST(TimePhasedSpread, ActualWindows) {
    struct Case {
        const char* name;
        int status;
        int64_t start, finish, dataDate, suspend, resume;
        std::vector<uint32_t> minutes;
    };
    const int64_t mon = At(2024, 3, 4);
    // With the suspension, Tuesday keeps its morning (240), Wednesday nothing, Thursday its
    // afternoon (240) and Friday a full day. With the data date on Wednesday, the 480 minutes each
    // of Thursday and Friday are added to Wednesday's own 480, giving 1440. Work that starts after
    // the data date keeps its own days in the spread.
    const Case cases[] = {
        {"in progress: up to the day before the data date",
         kActive,
         mon + 8 * 3600,
         0,
         mon + 2 * kDay + 10 * 3600,
         0,
         0,
         {480, 480}},
        {"suspended Tuesday 12:00, resumed Thursday 13:00",
         kComplete,
         mon + 8 * 3600,
         mon + 4 * kDay + 17 * 3600,
         mon + 7 * kDay,
         mon + kDay + 12 * 3600,
         mon + 3 * kDay + 13 * 3600,
         {480, 240, 0, 240, 480}},
        {"finished after the data date: later days on the data date",
         kComplete,
         mon + 8 * 3600,
         mon + 4 * kDay + 17 * 3600,
         mon + 2 * kDay + 10 * 3600,
         0,
         0,
         {480, 480, 1440}},
        {"started after the data date: every day kept",
         kComplete,
         mon + 3 * kDay + 8 * 3600,
         mon + 4 * kDay + 17 * 3600,
         mon,
         0,
         0,
         {480, 480}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.task.status_code = s_activity_status(c.status);
        f.a.act_start_date = s_date(c.start);
        // A zero in the table stands for a date that is not recorded, so the member is left
        // missing instead of being set to the epoch.
        if (c.finish) f.a.act_end_date = s_date(c.finish);
        f.a.reend_date = s_date(mon + 4 * kDay + 17 * 3600);
        if (c.suspend) f.task.EditRare().suspend_date = s_date(c.suspend);
        if (c.resume) f.task.EditRare().resume_date = s_date(c.resume);
        // Only stored here; Spread() puts it on the assignment after deriving.
        f.dataDate = c.dataDate;
        const AssignmentSpreads& s = f.Spread();
        EXPECT_EQ(s.FirstDay(kActualSpread), Midnight(c.start));
        EXPECT_EQ(DayMinutes(s, kActualSpread), c.minutes);
        // The day cells always add up to the total.
        EXPECT_EQ(s.TotalMinutes(kActualSpread),
                  std::accumulate(c.minutes.begin(), c.minutes.end(), 0u));
        // The range runs from the epoch to 2030, so the shares of the whole window must add up to
        // 1, moved minutes included.
        EXPECT_DOUBLE_EQ(s.ShareBetween(kActualSpread, 0, At(2030, 1, 1)), 1.0);
    }
}

/// The 21 points of a curve.
void SetCurve(ResourceCurveRecord& curve, const std::vector<double>& points) {
    // Writes only as many points as it is given; the callers pass all 21.
    for (size_t i = 0; i < points.size(); ++i) curve.pct_usage[i] = s_double(points[i]);
}

TEST(TimePhasedSpread, ResourceCurveOverTwentyDays) {
    std::vector<double> points(21);
    for (size_t i = 0; i < points.size(); ++i) points[i] = 1.0 + 0.5 * double(i % 7);
    ResourceCurveRecord curve;
    SetCurve(curve, points);
    // Every day works, so the window has twenty equal days and each covers exactly one of the
    // twenty steps between the 21 points.
    Fixture f(true);
    f.a.curve = &curve;
    f.Planned(At(2024, 3, 4, 8), At(2024, 3, 23, 17));  // 20 days of 480 minutes
    const AssignmentSpreads& s = f.Spread();
    ASSERT_EQ(s.DayCount(kPlannedSpread), 20u);
    for (uint32_t k = 1; k <= 20; ++k) {
        SCOPED_TRACE(k);
        // Point k belongs to day k, and the first day also takes point 0: (1.5 + 1.0) / 100 =
        // 0.025. The divisor is 100 and not the sum of the points, which is 52.5 here, so these
        // shares do not add up to 1.
        const double expected = (points[k] + (k == 1 ? points[0] : 0.0)) / 100.0;
        EXPECT_DOUBLE_EQ(s.DayShare(kPlannedSpread, At(2024, 3, 4) + (k - 1) * kDay), expected);
    }
}

TEST(TimePhasedSpread, CurveSplitBetweenActualAndRemaining) {
    struct Case {
        const char* name;
        std::vector<double> points;
        double actualShares, remainingShares;
    };
    const Case cases[] = {
        {"each kind takes its part of the curve whole", std::vector<double>(21, 5.0), 1.0, 1.0},
        {"a curve without weight gives no shares, not NaN", std::vector<double>(21, 0.0), 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResourceCurveRecord curve;
        SetCurve(curve, c.points);
        Fixture f;
        f.a.curve = &curve;
        f.task.status_code = s_activity_status(kActive);
        f.a.act_start_date = s_date(At(2024, 3, 4, 8));
        // The actual part covers Monday to Wednesday, three days of 480 minutes, and the remaining
        // part begins at the data date on Thursday. The summing loop below starts before the first
        // window and ends after the second, so it catches every share of both.
        f.Remaining(At(2024, 3, 7, 8), At(2024, 3, 15, 17));
        f.dataDate = At(2024, 3, 7, 8);
        const AssignmentSpreads& s = f.Spread();
        EXPECT_EQ(s.TotalMinutes(kActualSpread), 3u * 480u);
        double actual = 0.0, remaining = 0.0;
        for (int64_t d = At(2024, 3, 1); d < At(2024, 3, 20); d += kDay) {
            EXPECT_FALSE(std::isnan(s.DayShare(kActualSpread, d)));
            actual += s.DayShare(kActualSpread, d);
            remaining += s.DayShare(kRemainingSpread, d);
        }
        // The points are the same for both kinds, yet each kind's shares add up to 1 by
        // themselves: the curve is cut at the data date and each part is scaled to its own whole.
        EXPECT_NEAR(actual, c.actualShares, 1e-12);
        EXPECT_NEAR(remaining, c.remainingShares, 1e-12);
    }
}

TEST(TimePhasedUsage, ManualCurveSharesByItsSegments) {
    struct Case {
        const char* name;
        const wchar_t* curve;
        std::vector<double> days;  // shares of Monday to Thursday
    };
    // Each piece is a weight and its length in working hours. In "50:8;50:16" the first rate is 50
    // / 8, so Monday's 8 hours take 50 of 100; Tuesday and Wednesday take 50 / 16 x 8 = 25 each.
    // In "50:4;50:20" Monday keeps the rate 50 / 4 for all 8 hours and takes 100, Tuesday and
    // Wednesday 20 each, so the shares can add up to more than 1.
    const Case cases[] = {
        {"half, then two quarters; nothing past the window", L"50:8;50:16", {0.5, 0.25, 0.25, 0.0}},
        {"a day takes the rate of the segment it begins in",
         L"50:4;50:20",
         {1.0, 50.0 / 20.0 * 8 / 100.0, 50.0 / 20.0 * 8 / 100.0, 0.0}},
        {"weights of zero give nothing", L"0:8;0:16", {0.0, 0.0, 0.0, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.a.manual_curve = true;
        f.a.EditCurveTexts().target_crv = c.curve;
        f.Planned(At(2024, 3, 4, 8), At(2024, 3, 6, 17));
        f.a.target_qty = s_unit(100.0, s_unit::kWork);
        f.a.target_cost = s_cost(1000.0);
        f.Spread();
        // The units and the cost must follow the same shares; only the amount they are multiplied
        // by differs.
        for (size_t i = 0; i < c.days.size(); ++i) {
            const int64_t day = At(2024, 3, 4) + int64_t(i) * kDay;
            EXPECT_NEAR(f.Cell(kTargetQty, day, kDayUnit), 100.0 * c.days[i], 1e-9);
            EXPECT_NEAR(f.Cell(kTargetCost, day, kDayUnit), 1000.0 * c.days[i], 1e-9);
        }
    }
}

/// A manual-curve day by the day-by-day rule: the rate of the segment in which the day begins
/// (by the working hours from the window's start to the day's midnight), times the day's working
/// hours inside the window [s, e), clipped to `clipEnd`.
double CurveDayByDay(const CalendarRecord& calendar, const std::vector<CurveSegment>& segments,
                     int64_t s, int64_t e, int64_t clipEnd, int64_t day) {
    const auto minutes = [&](int64_t from, int64_t to) {
        return double(calendar.WorkingMinutesBetween(s_date(from), s_date(to)));
    };
    // The start day counts from its midnight even when the window opens later that day. The finish
    // is exclusive, and the day that holds clipEnd is the last that can have hours.
    if (day < Midnight(s) || day >= e || day > Midnight(clipEnd) + kDay - 1) return 0.0;
    const double elapsed = minutes(s, day) / 60.0;
    for (const CurveSegment& segment : segments) {
        // A piece includes its first hour and excludes its last. With "50:8;50:16", a day that
        // begins at exactly 8 hours takes the second rate.
        if (!(segment.from <= elapsed && elapsed < segment.to)) continue;
        // A piece of no or negative length has no rate to divide by, and a day off has no hours to
        // multiply it with; both give 0.
        if (segment.hours <= 0.0 || minutes(day, day + kDay - 1) == 0.0) return 0.0;
        // The day ends a second before the next midnight. The window's start and clipEnd cut its
        // hours but leave the rate alone, which was fixed by the hour at which the day began.
        const double hours = minutes(std::max(s, day), std::min(clipEnd, day + kDay - 1)) / 60.0;
        return segment.weight / segment.hours * hours;
    }
    return 0.0;
}

TEST(TimePhasedUsage, ManualCurveCellsFollowTheDayByDayRule) {
    // Weekdays 08:00-12:00 and 13:00-17:00; Wednesday 2024-03-13 a holiday, Wednesday 2024-03-20
    // a morning only.
    const std::wstring week = Week(L"weekdays");
    // Dropping the last two brackets reopens the list that holds DaysOfWeek, so that Exceptions
    // can follow it as a sibling. The appended text closes that list and the outer node again.
    const std::wstring calendarText =
        week.substr(0, week.size() - 2) +
        L"(0||Exceptions()((0||0(d|45364)())(0||1(d|45371)((0||0(s|08:00|f|12:00)()))))))";
    // Odd pieces on purpose: a weight without hours, a piece of negative length, a piece without
    // ':', segments that end inside a day.
    const wchar_t* const targetCurve = L"10:6;30:13;0:0;45:20;15";
    const wchar_t* const remainCurve = L"50:8;-5:4;50:16;7:0;20:9.5";
    const wchar_t* const actualCurve = L"25:10;75:60";
    const int64_t dataDate = At(2024, 3, 6, 10);

    // One row ties a usage id to its running total and to everything the reference rule needs: the
    // amount, the curve and the window with its clip.
    struct Column {
        int id, cumulativeId;
        double amount, units;  // a cost is priced by its units
        const wchar_t* curve;
        int64_t s, e, clipEnd;
    };
    // The actual rows end at the data date but are clipped a second before it, so Wednesday counts
    // 08:00 to 09:59:59. Units 737 are overtime 10 plus regular 30, and cost 722 is 250 plus 600.
    // The late columns reuse the remaining curve and window.
    const Column columns[] = {
        {kTargetQty, kCumTargetQty, 120, 120, targetCurve, At(2024, 3, 4, 10, 30),
         At(2024, 3, 22, 15), At(2024, 3, 22, 15)},
        {kTargetCost, 752, 3000, 120, targetCurve, At(2024, 3, 4, 10, 30), At(2024, 3, 22, 15),
         At(2024, 3, 22, 15)},
        {kRemainQty, 768, 64, 64, remainCurve, At(2024, 3, 6, 13), At(2024, 3, 15, 11),
         At(2024, 3, 15, 11)},
        {kRemainCost, kCumRemainCost, 1600, 64, remainCurve, At(2024, 3, 6, 13),
         At(2024, 3, 15, 11), At(2024, 3, 15, 11)},
        {kLateRemainQty, 769, 64, 64, remainCurve, At(2024, 3, 6, 13), At(2024, 3, 15, 11),
         At(2024, 3, 15, 11)},
        {728, 754, 1600, 64, remainCurve, At(2024, 3, 6, 13), At(2024, 3, 15, 11),
         At(2024, 3, 15, 11)},
        {kActQty, kCumActQty, 40, 40, actualCurve, At(2024, 2, 26, 9), dataDate, dataDate - 1},
        {738, 764, 10, 10, actualCurve, At(2024, 2, 26, 9), dataDate, dataDate - 1},
        {739, 765, 30, 30, actualCurve, At(2024, 2, 26, 9), dataDate, dataDate - 1},
        {kActCost, kCumActCost, 850, 40, actualCurve, At(2024, 2, 26, 9), dataDate, dataDate - 1},
        {723, 749, 250, 10, actualCurve, At(2024, 2, 26, 9), dataDate, dataDate - 1},
        {724, 750, 600, 30, actualCurve, At(2024, 2, 26, 9), dataDate, dataDate - 1},
    };
    // Built without the worker's day cache, and with it, as the worker does.
    for (bool withCache : {false, true}) {
        SCOPED_TRACE(withCache ? "with the day cache" : "without the day cache");
        CalendarRecord calendar;
        ParseCalendarData(calendar, calendarText);
        ASSERT_EQ(calendar.Exceptions().size(), 2u);
        TaskRecord task;
        task.status_code = s_activity_status(kActive);
        AssignmentRecord a;
        a.calendar = &calendar;
        a.activity = &task;
        a.manual_curve = true;
        a.EditCurveTexts().target_crv = targetCurve;
        a.EditCurveTexts().remain_crv = remainCurve;
        a.EditCurveTexts().actual_crv = actualCurve;
        a.target_start_date = s_date(columns[0].s);
        a.target_end_date = s_date(columns[0].e);
        a.restart_date = s_date(columns[2].s);
        a.reend_date = s_date(columns[2].e);
        a.act_start_date = s_date(At(2024, 2, 26, 9));
        a.target_qty = s_unit(120.0, s_unit::kWork);
        a.target_cost = s_cost(3000.0);
        a.remain_qty = s_unit(64.0, s_unit::kWork);
        a.remain_cost = s_cost(1600.0);
        a.act_ot_qty = s_unit(10.0, s_unit::kWork);
        a.act_reg_qty = s_unit(30.0, s_unit::kWork);
        a.act_ot_cost = s_cost(250.0);
        a.act_reg_cost = s_cost(600.0);
        a.DeriveAfterXerLoad();
        // Set after the derivation, as Fixture::Spread() does. It must be in place before the
        // spreads are built, since it bounds the actual window.
        a.data_date = s_date(dataDate);
        // The cached range holds all the windows of the table. Both passes are held to the same
        // expected values, so the cache may change how the minutes are found but not what they
        // are.
        if (withCache) calendar.BuildDayCache(s_date(At(2024, 1, 1)), s_date(At(2024, 6, 1)));
        const auto spreads = BuildAssignmentSpreads(a);
        a.PublishSpreads(spreads.get());

        for (const Column& c : columns) {
            SCOPED_TRACE(c.id);
            std::vector<CurveSegment> segments;
            // The segments come from the record's own parser, so the comparison below covers the
            // arithmetic over days and not the reading of the text.
            AssignmentRecord::ParseManualCurve(s_string(c.curve), segments);
            double weights = 0.0;
            for (const CurveSegment& segment : segments) weights += segment.weight;
            const auto day = [&](int64_t d) {
                // The curve gives weight per day. Dividing by the total weight and multiplying by
                // the units turns it into units, and the last factor prices a unit; for a units
                // column that factor is 1.
                return CurveDayByDay(calendar, segments, c.s, c.e, c.clipEnd, d) *
                       (c.units / weights) * (c.amount / c.units);
            };
            // The tolerance grows with the amount above 1 and stays at 1e-9 below it, so that a
            // day expected to be 0 is still held to a fixed bound.
            const auto near = [](double expected) { return 1e-9 * std::max(1.0, expected); };
            double cumulative = 0.0;
            // Starts on a Sunday and runs for 49 days, so that each week is complete and there are
            // empty weeks around the shorter windows.
            for (int64_t d = At(2024, 2, 18); d < At(2024, 4, 7); d += kDay) {
                SCOPED_TRACE(d);
                const double expected = day(d);
                EXPECT_NEAR(a.TimePhasedAmount(c.id, s_date(d), kDayUnit), expected,
                            near(expected));
                // The running sum is compared only from the window's first day to its last. After
                // that the cumulative column can jump to the full amount, which need not equal the
                // sum of the days on a manual curve.
                if (d >= Midnight(c.s) && d <= Midnight(c.e)) {
                    cumulative += expected;
                    EXPECT_NEAR(a.TimePhasedAmount(c.cumulativeId, s_date(d), kDayUnit), cumulative,
                                near(cumulative));
                }
                // The week is summed from its Sunday to Saturday, but the cell is asked for by the
                // Wednesday: the date only has to lie somewhere in the period.
                if (WeekdayIndex(d) == 0) {
                    double week = 0.0;
                    for (int k = 0; k < 7; ++k) week += day(d + k * kDay);
                    EXPECT_NEAR(a.TimePhasedAmount(c.id, s_date(d + 3 * kDay), kWeek), week,
                                near(week));
                }
            }
            // The month is checked in the same way, summed from its first day and asked for by a
            // date in the middle.
            double march = 0.0;
            for (int64_t d = At(2024, 3, 1); d < At(2024, 4, 1); d += kDay) march += day(d);
            EXPECT_NEAR(a.TimePhasedAmount(c.id, s_date(At(2024, 3, 17)), kMonth), march,
                        near(march));
        }
    }
}

/// Planned units of 8 per working day (one per hour) from Monday 2024-11-25 to Friday
/// 2025-02-14 on the five-day calendar: 60 working days, 480 units.
struct YearEnd : Fixture {
    YearEnd() {
        // The working days are 5 in November, 22 in December, 23 in January and 10 in February, 60
        // together; the expected values below are built from these counts.
        Planned(At(2024, 11, 25, 8), At(2025, 2, 14, 17));
        a.target_qty = s_unit(480.0, s_unit::kWork);
        Spread();
    }
};

TEST(TimePhasedUsage, CellsCutByTimescaleUnit) {
    YearEnd f;
    struct Case {
        const char* name;
        int id;
        int64_t cell;
        int unit;
        double value;
    };
    // Any date inside a period selects it, so 3 November gives the quarter from October to
    // December: 5 + 22 = 27 days of 8 units. A cumulative cell counts to the end of its period, so
    // the week holding 30 December runs on to 3 January and reaches 30 days. An hour column shows
    // the day's whole amount at midnight and nothing at the other hour tried.
    const Case cases[] = {
        {"day", kTargetQty, At(2024, 12, 2), kDayUnit, 8},
        {"day in week bands", kTargetQty, At(2024, 12, 2), kDayInWeeks, 8},
        {"weekend day", kTargetQty, At(2024, 12, 7), kDayUnit, 0},
        {"hour cell at midnight shows the day", kTargetQty, At(2024, 12, 2), kHour, 8},
        {"hour cell at 10:00 shows nothing", kTargetQty, At(2024, 12, 2, 10), kHour, 0},
        {"week from the Sunday before a Wednesday", kTargetQty, At(2024, 12, 4), kWeek, 40},
        {"week across the new year", kTargetQty, At(2024, 12, 31), kWeek, 40},
        {"first, partial week", kTargetQty, At(2024, 11, 27), kWeek, 40},
        {"month", kTargetQty, At(2024, 12, 17), kMonth, 22 * 8},
        {"month in quarter bands", kTargetQty, At(2025, 1, 31), kMonthInQuarters, 23 * 8},
        {"quarter ending with the year", kTargetQty, At(2024, 11, 3), kQuarter, 27 * 8},
        {"quarter of the next year", kTargetQty, At(2025, 3, 31), kQuarter, 33 * 8},
        {"unit without columns", kTargetQty, At(2024, 12, 2), 7, 0},
        {"cumulative to the end of the first week", kCumTargetQty, At(2024, 11, 27), kWeek, 40},
        {"cumulative to the end of the year's last week", kCumTargetQty, At(2024, 12, 30), kWeek,
         30 * 8},
        {"cumulative to the end of December", kCumTargetQty, At(2024, 12, 1), kMonth, 27 * 8},
        {"cumulative to the end of the year's last quarter", kCumTargetQty, At(2024, 10, 1),
         kQuarter, 27 * 8},
        {"cumulative before the first day", kCumTargetQty, At(2024, 11, 17), kWeek, 0},
        {"cumulative after the last day", kCumTargetQty, At(2025, 2, 16), kWeek, 480},
        {"cumulative day", kCumTargetQty, At(2024, 11, 26), kDayUnit, 16},
        {"no calculator", 729, At(2024, 12, 2), kDayUnit, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(f.Cell(c.id, c.cell, c.unit), c.value, 1e-9);
    }
}

TEST(TimePhasedUsage, PeriodCellsAreSumsOfTheirDays) {
    YearEnd f;
    // Adds the day cells from the first date up to, but not including, the second, so neighbouring
    // periods share no day.
    const auto days = [&](int64_t from, int64_t to) {
        double sum = 0.0;
        for (int64_t d = from; d < to; d += kDay) sum += f.Cell(kTargetQty, d, kDayUnit);
        return sum;
    };
    // Begins a week before the planned start and ends after the finish, so that empty weeks and
    // the partly filled ones at both ends are covered too.
    for (int64_t sunday = At(2024, 11, 17); sunday < At(2025, 2, 23); sunday += 7 * kDay) {
        EXPECT_NEAR(f.Cell(kTargetQty, sunday + 3 * kDay, kWeek), days(sunday, sunday + 7 * kDay),
                    1e-9);
        // The sum starts on 1 November, before the first planned day, so it takes in everything up
        // to the Saturday that closes the week.
        EXPECT_NEAR(f.Cell(kCumTargetQty, sunday, kWeek), days(At(2024, 11, 1), sunday + 7 * kDay),
                    1e-9);
    }
    EXPECT_NEAR(f.Cell(kTargetQty, At(2025, 2, 1), kMonth), days(At(2025, 2, 1), At(2025, 3, 1)),
                1e-9);
    EXPECT_NEAR(f.Cell(kTargetQty, At(2024, 12, 25), kQuarter),
                days(At(2024, 10, 1), At(2025, 1, 1)), 1e-9);
}

TEST(TimePhasedUsage, WindowRulesOfEachColumn) {
    const int64_t mon = At(2024, 3, 4);
    struct Case {
        const char* name;
        int id;
        int64_t cell;
        int unit;
        double value;
    };
    // Remaining Monday 08:00 to Friday 17:00, 40 units; actual 10 units started after the data
    // date (Monday 00:00) on Tuesday; an empty remaining window for the late columns.
    Fixture f;
    // Forty units over five days of 480 minutes make 8 units a day. The late start on Wednesday
    // shifts the late columns but keeps the same 40 working hours, so Wednesday still shows 8.
    f.Remaining(mon + 8 * 3600, mon + 4 * kDay + 17 * 3600);
    f.a.rem_late_start_date = s_date(mon + 2 * kDay + 8 * 3600);
    f.a.remain_qty = s_unit(40.0, s_unit::kWork);
    f.a.remain_cost = s_cost(400.0);
    f.a.act_reg_qty = s_unit(10.0, s_unit::kWork);
    f.a.act_reg_cost = s_cost(100.0);
    f.task.status_code = s_activity_status(kActive);
    f.a.act_start_date = s_date(mon + kDay + 8 * 3600);
    // Monday's midnight comes before the actual start on Tuesday, so the whole actual amount is
    // expected on Monday and none on the days worked.
    f.dataDate = mon;
    f.Spread();
    const Case cases[] = {
        {"remaining by working time", kRemainQty, mon + kDay, kDayUnit, 8},
        {"actual after the data date: all on the data date", kActQty, mon, kDayUnit, 10},
        {"... and nothing on its own days", kActQty, mon + kDay, kDayUnit, 0},
        {"cumulative actual before the data date's day ends", kCumActQty, mon - kDay, kDayUnit, 0},
        {"cumulative actual after it", kCumActQty, mon, kDayUnit, 10},
        {"late remaining from the late start", kLateRemainQty, mon + 2 * kDay, kDayUnit, 8},
        {"late remaining before it", kLateRemainQty, mon + kDay, kDayUnit, 0},
        {"total of actual and remaining", kTotalCost, mon, kWeek, 500},
        {"cumulative total", kCumTotalCost, mon, kDayUnit, 100 + 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(f.Cell(c.id, c.cell, c.unit), c.value, 1e-9);
    }
    // The running total must equal the two running parts added together: 100 of actual cost,
    // already there in full, and 80 for the first remaining day.
    EXPECT_NEAR(f.Cell(kCumTotalCost, mon, kDayUnit),
                f.Cell(kCumActCost, mon, kDayUnit) + f.Cell(kCumRemainCost, mon, kDayUnit), 1e-9);

    struct Remaining {
        const char* name;
        int64_t start, finish;
        double onStartDay;
    };
    // A window whose start equals its finish is not empty: it counts its whole day and takes the
    // full amount. Only a start after the finish leaves nothing.
    const Remaining windows[] = {
        {"start equal to finish: all on that day", mon + 10 * 3600, mon + 10 * 3600, 40},
        {"start after finish: nothing", mon + 2 * kDay, mon + 10 * 3600, 0},
    };
    for (const Remaining& w : windows) {
        SCOPED_TRACE(w.name);
        Fixture g;
        g.Remaining(w.start, w.finish);
        g.a.remain_cost = s_cost(40.0);
        g.Spread();
        EXPECT_DOUBLE_EQ(g.Cell(kRemainCost, Midnight(w.start), kDayUnit), w.onStartDay);
        EXPECT_DOUBLE_EQ(g.Cell(kRemainCost, Midnight(w.start) + kDay, kDayUnit), 0.0);
    }
}

TEST(TimePhasedUsage, EveryUsageColumnOfFinishedInProgressAndManualWork) {
    // Weekdays of 480 minutes (08:00-12:00, 13:00-17:00); the data date is Wednesday 10:00.
    const int64_t sun = At(2024, 3, 3), mon = sun + kDay, tue = mon + kDay, wed = tue + kDay,
                  thu = wed + kDay, fri = thu + kDay, sat = fri + kDay, nextSun = sat + kDay,
                  nextMon = nextSun + kDay, nextTue = nextMon + kDay;
    // Ten o'clock lies inside the working morning, so the clip at the data date falls within a day
    // and not between two.
    const int64_t dataDate = wed + 10 * 3600;
    const auto units = [](double v) { return s_unit(v, s_unit::kWork); };

    // Finished Monday 08:00 to Tuesday 17:00 on manual curves. Actual "50:8;50:16" over
    // [Monday 08:00, the data date): Monday begins at 0 h, 50/8 x 8 h = 50 of 100; Tuesday at 8 h,
    // 50/16 x 8 h = 25; Wednesday at 16 h, 50/16 x 119 min (to 09:59:59) = 6.1979...
    // Target "40:8;60:8": Monday 40 of 100, Tuesday 60.
    Fixture done;
    done.task.status_code = s_activity_status(kComplete);
    done.a.act_start_date = s_date(mon + 8 * 3600);
    done.a.act_end_date = s_date(tue + 17 * 3600);
    done.Planned(mon + 8 * 3600, tue + 17 * 3600);
    done.a.act_reg_qty = units(40);
    // With no overtime units the overtime cost has no price per unit and its day cells stay at 0.
    // The combined actual cost is priced by all 40 units, so it still spreads the full 500.
    done.a.act_ot_qty = units(0);
    done.a.act_reg_cost = s_cost(400.0);
    done.a.act_ot_cost = s_cost(100.0);  // no overtime units to price it by
    done.a.target_qty = units(40);
    done.a.target_cost = s_cost(400.0);
    done.a.manual_curve = true;
    done.a.EditCurveTexts().actual_crv = L"50:8;50:16";
    done.a.EditCurveTexts().target_crv = L"40:8;60:8";
    done.dataDate = dataDate;
    done.Spread();
    // Wednesday's share of the whole: 50 / 16 x 119 / 60 = 6.1979, divided by the curve's total
    // weight of 100.
    const double doneWed = 50.0 / 16.0 * (119.0 / 60.0) / 100.0;

    // In progress at the data date, by working time. Actual from Monday 08:00 to the end of the
    // day before the data date: Monday and Tuesday 480 minutes each. Remaining Wednesday 10:00 to
    // Friday 17:00: 360, 480, 480 minutes (22 h). Late remaining from Thursday 08:00 for the same
    // 22 h, so to Monday 15:00: 480, 480, then 360 on Monday.
    Fixture active;
    active.task.status_code = s_activity_status(kActive);
    active.a.act_start_date = s_date(mon + 8 * 3600);
    active.Planned(mon + 8 * 3600, fri + 17 * 3600);
    // The remaining window is 1320 minutes. Its 22 units make one unit an hour and its 220 of cost
    // make 10 an hour, so 360 minutes show as 6 units or 60 of cost.
    active.Remaining(dataDate, fri + 17 * 3600);
    active.a.rem_late_start_date = s_date(thu + 8 * 3600);
    active.a.act_reg_qty = units(16);
    active.a.act_reg_cost = s_cost(160.0);
    active.a.remain_qty = units(22);
    active.a.remain_cost = s_cost(220.0);
    active.a.target_qty = units(40);
    active.a.target_cost = s_cost(400.0);
    active.dataDate = dataDate;
    active.Spread();

    // In progress at the data date on manual curves. Actual "60:12;40:16": Monday and Tuesday
    // begin in the first piece, 60/12 x 8 h = 40 of 100 each; Wednesday at 16 h in the second,
    // 40/16 x 119 min. Remaining "50:6;50:16" from Wednesday 10:00: Wednesday 50/6 x 6 h = 50 of
    // 100, Thursday and Friday 50/16 x 8 h = 25. The late columns follow the remaining curve; their
    // running total starts at the late start, Thursday.
    Fixture manual;
    manual.task.status_code = s_activity_status(kActive);
    manual.a.act_start_date = s_date(mon + 8 * 3600);
    manual.Remaining(dataDate, fri + 17 * 3600);
    manual.a.rem_late_start_date = s_date(thu + 8 * 3600);
    manual.a.act_reg_qty = units(20);
    manual.a.act_ot_qty = units(10);
    manual.a.act_reg_cost = s_cost(200.0);
    manual.a.act_ot_cost = s_cost(150.0);
    manual.a.remain_qty = units(22);
    manual.a.remain_cost = s_cost(440.0);
    manual.a.manual_curve = true;
    manual.a.EditCurveTexts().actual_crv = L"60:12;40:16";
    manual.a.EditCurveTexts().remain_crv = L"50:6;50:16";
    manual.dataDate = dataDate;
    manual.Spread();
    // 40 / 16 x 119 / 60 = 4.958 of a total weight of 100. With Monday and Tuesday at 40 each, the
    // actual days reach only about 0.85 of the amount.
    const double manualWed = 40.0 / 16.0 * (119.0 / 60.0) / 100.0;

    struct Case {
        const char* name;
        Fixture* on;
        int id;
        int64_t cell;
        int unit;
        double value;
    };
    // On the finished assignment the days add up to 0.812 of 40 units, yet the cumulative day cell
    // shows the full 40 from Wednesday, after the finish; the cumulative week cell gives the sum
    // of its days instead. The manual late columns do the same: Thursday and Friday make 22 x 0.5
    // = 11, Monday, still the late finish's day, shows 11, and Tuesday jumps to 22.
    const Case cases[] = {
        // Finished, manual curves.
        {"actual units on Monday", &done, 737, mon, kDayUnit, 40 * 0.5},
        {"actual regular units on Tuesday", &done, 739, tue, kDayUnit, 40 * 0.25},
        {"actual window ends at the data date, clipped a second before it", &done, 737, wed,
         kDayUnit, 40 * doneWed},
        {"nothing after the data date", &done, 737, thu, kDayUnit, 0},
        {"actual units of the week", &done, 737, wed, kWeek, 40 * (0.75 + doneWed)},
        {"actual cost priced by the actual units", &done, 722, wed, kDayUnit, 500 * doneWed},
        {"regular cost priced by the regular units", &done, 724, mon, kDayUnit, 400 * 0.5},
        {"overtime cost without overtime units", &done, 723, mon, kDayUnit, 0},
        {"no overtime units", &done, 738, mon, kDayUnit, 0},
        {"total cost: actual and no remaining", &done, 725, tue, kDayUnit, 500 * 0.25},
        {"total units", &done, 740, mon, kDayUnit, 40 * 0.5},
        {"target units on Tuesday", &done, 741, tue, kDayUnit, 40 * 0.6},
        {"target cost on Monday", &done, 726, mon, kDayUnit, 400 * 0.4},
        {"cumulative actual units to Tuesday", &done, 763, tue, kDayUnit, 40 * 0.75},
        {"cumulative actual stops at end_date: the total from Wednesday", &done, 763, wed, kDayUnit,
         40},
        {"cumulative actual of the week sums its days", &done, 763, sun, kWeek,
         40 * (0.75 + doneWed)},
        {"cumulative actual cost after the finish", &done, 748, wed, kDayUnit, 500},
        {"cumulative regular cost to Tuesday", &done, 750, tue, kDayUnit, 400 * 0.75},
        {"cumulative regular units after the finish", &done, 765, nextMon, kDayUnit, 40},
        {"cumulative target units to Monday", &done, 767, mon, kDayUnit, 40 * 0.4},
        {"cumulative total cost", &done, 751, wed, kDayUnit, 500},
        {"zero remaining: cumulative blank", &done, 768, nextMon, kDayUnit, 0},
        // In progress, by working time.
        {"actual units on Tuesday", &active, 737, tue, kDayUnit, 8},
        {"actual stops the day before the data date", &active, 737, wed, kDayUnit, 0},
        {"actual cost on Monday", &active, 722, mon, kDayUnit, 80},
        {"remaining units on the data date's day", &active, 742, wed, kDayUnit, 6},
        {"remaining cost on Thursday", &active, 727, thu, kDayUnit, 80},
        {"late remaining: nothing before the late start", &active, 743, wed, kDayUnit, 0},
        {"late remaining units on Thursday", &active, 743, thu, kDayUnit, 8},
        {"late remaining cost on the late finish's day", &active, 728, nextMon, kDayUnit, 60},
        {"late remaining units of the second week", &active, 743, nextMon, kWeek, 6},
        {"cumulative late remaining before the late start", &active, 769, wed, kDayUnit, 0},
        {"cumulative late remaining to Friday", &active, 769, fri, kDayUnit, 16},
        {"cumulative late remaining of the first week", &active, 769, sun, kWeek, 16},
        {"cumulative late remaining to the late finish", &active, 769, nextMon, kDayUnit, 22},
        {"cumulative late remaining cost to Friday", &active, 754, fri, kDayUnit, 160},
        {"cumulative late remaining cost after the late finish", &active, 754, nextTue, kDayUnit,
         220},
        {"cumulative remaining to Thursday", &active, 768, thu, kDayUnit, 14},
        {"cumulative remaining cost after the finish", &active, 753, sat, kDayUnit, 220},
        {"cumulative actual on the data date's day", &active, 763, wed, kDayUnit, 16},
        {"cumulative actual cost after the data date", &active, 748, thu, kDayUnit, 160},
        {"zero overtime cost: cumulative blank after the data date", &active, 749, thu, kDayUnit,
         0},
        {"zero overtime units: cumulative blank", &active, 764, thu, kDayUnit, 0},
        {"target units on Monday", &active, 741, mon, kDayUnit, 8},
        {"cumulative target cost to Wednesday", &active, 752, wed, kDayUnit, 240},
        {"cumulative total cost on the data date's day", &active, 751, wed, kDayUnit, 160 + 60},
        {"cumulative total units on Thursday", &active, 766, thu, kDayUnit, 16 + 14},
        {"total cost on the data date's day", &active, 725, wed, kDayUnit, 60},
        {"total units on Thursday", &active, 740, thu, kDayUnit, 8},
        // In progress, manual curves.
        {"actual units on Tuesday", &manual, 737, tue, kDayUnit, 30 * 0.4},
        {"actual units up to the data date", &manual, 737, wed, kDayUnit, 30 * manualWed},
        {"actual overtime units on Wednesday", &manual, 738, wed, kDayUnit, 10 * manualWed},
        {"actual cost priced by the actual units", &manual, 722, wed, kDayUnit, 350 * manualWed},
        {"overtime cost priced by the overtime units", &manual, 723, mon, kDayUnit, 150 * 0.4},
        {"remaining units on the data date's day", &manual, 742, wed, kDayUnit, 22 * 0.5},
        {"remaining cost on Friday", &manual, 727, fri, kDayUnit, 440 * 0.25},
        {"late remaining follows the remaining curve", &manual, 743, wed, kDayUnit, 22 * 0.5},
        {"late remaining cost on Thursday", &manual, 728, thu, kDayUnit, 440 * 0.25},
        {"late remaining: nothing past the remaining window", &manual, 743, nextMon, kDayUnit, 0},
        {"cumulative late remaining counts from the late start", &manual, 769, fri, kDayUnit,
         22 * 0.5},
        {"cumulative late remaining before the late finish", &manual, 769, nextMon, kDayUnit,
         22 * 0.5},
        {"cumulative late remaining after the late finish", &manual, 769, nextTue, kDayUnit, 22},
        {"cumulative late remaining cost after the late finish", &manual, 754, nextTue, kDayUnit,
         440},
        {"cumulative remaining to Thursday", &manual, 768, thu, kDayUnit, 22 * 0.75},
        {"cumulative actual stops at the data date", &manual, 763, wed, kDayUnit,
         30 * (0.8 + manualWed)},
        {"cumulative actual after the data date", &manual, 763, thu, kDayUnit, 30},
        {"cumulative overtime units to Tuesday", &manual, 764, tue, kDayUnit, 10 * 0.8},
        {"total cost on Wednesday", &manual, 725, wed, kDayUnit, 350 * manualWed + 440 * 0.5},
        {"total units on Wednesday", &manual, 740, wed, kDayUnit, 30 * manualWed + 22 * 0.5},
        {"cumulative total cost on Wednesday", &manual, 751, wed, kDayUnit,
         350 * (0.8 + manualWed) + 440 * 0.5},
        {"cumulative total units on Thursday", &manual, 766, thu, kDayUnit, 30 + 22 * 0.75},
        {"no target curve, no target units", &manual, 741, mon, kDayUnit, 0},
    };
    std::set<int> ids;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " (" + std::to_string(c.id) + ")");
        ids.insert(c.id);
        // Reads the value object and not the bare amount, because the blank display of a zero can
        // be seen only there.
        s_val* value = c.on->a.GetTimePhasedValue(c.id, s_date(c.cell), c.unit);
        EXPECT_NEAR(value->as_double(), c.value, 1e-9);
        // A zero amount draws blank.
        EXPECT_EQ(value->is_null(), c.value == 0.0);
        // An exact comparison works here because the zero cases are written as plain 0, and none
        // of the computed ones comes out at 0.
        if (c.value == 0.0) {
            EXPECT_TRUE(value->to_string().empty());
        }
    }
    // Four runs of seven ids are covered: 722 to 728, 737 to 743, 748 to 754 and 763 to 769. The
    // set drops repeats, so removing the last case of an id fails here.
    EXPECT_EQ(ids.size(), 28u);
}

TEST(TimePhasedUsage, MissingDatesAtTheEdgesOfTheWindows) {
    const int64_t mon = At(2024, 3, 4), tue = mon + kDay, wed = tue + kDay, thu = wed + kDay;
    const int64_t dataDate = wed + 10 * 3600;
    // Remaining from the data date with no remaining finish: a start is before a missing finish,
    // so the late columns spread over their own window, from the late start for the remaining
    // 0 hours: all of it on Thursday.
    Fixture noFinish;
    noFinish.task.status_code = s_activity_status(kActive);
    noFinish.a.restart_date = s_date(dataDate);
    // The late window starts and ends at this moment. As with a window whose start equals its
    // finish, the whole of Thursday counts, so all 22 units fall on it.
    noFinish.a.rem_late_start_date = s_date(thu + 8 * 3600);
    noFinish.a.remain_qty = s_unit(22.0, s_unit::kWork);
    noFinish.dataDate = dataDate;
    noFinish.Spread();
    // No remaining start: nothing is before the finish, late start or not.
    Fixture noStart;
    noStart.task.status_code = s_activity_status(kActive);
    // Only the remaining finish is given. The late start alone does not open a window, so the late
    // column stays at 0 even on its own start day.
    noStart.a.reend_date = s_date(thu + 17 * 3600);
    noStart.a.rem_late_start_date = s_date(thu + 8 * 3600);
    noStart.a.remain_qty = s_unit(22.0, s_unit::kWork);
    noStart.dataDate = dataDate;
    noStart.Spread();
    // Finished, started after the data date, no finish recorded: all on the data date's day, and
    // the cumulative column jumps to the total once that day is over.
    Fixture late;
    late.task.status_code = s_activity_status(kComplete);
    late.a.act_start_date = s_date(thu + 8 * 3600);
    late.a.act_reg_qty = s_unit(8.0, s_unit::kWork);
    // Wednesday comes before the actual start on Thursday, so the 8 units are placed on Wednesday.
    // Tuesday's cumulative cell still shows 0, and with no finish recorded the total stays at 8
    // from Wednesday on.
    late.dataDate = dataDate;
    late.Spread();

    struct Case {
        const char* name;
        const Fixture* on;
        int id;
        int64_t cell;
        double value;
    };
    const Case cases[] = {
        {"late remaining without a remaining finish", &noFinish, kLateRemainQty, thu, 22},
        {"... cumulative", &noFinish, 769, thu, 22},
        {"... and none before the late start", &noFinish, 769, wed, 0},
        {"remaining without a finish has no window", &noFinish, kRemainQty, thu, 0},
        {"late remaining without a remaining start", &noStart, kLateRemainQty, thu, 0},
        {"actual started after the data date, on its day", &late, kActQty, wed, 8},
        {"... cumulative up to the data date's midnight", &late, kCumActQty, tue, 0},
        {"... cumulative from the data date's day on", &late, kCumActQty, wed, 8},
        {"... and on, with no finish", &late, kCumActQty, thu + 7 * kDay, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.on->Cell(c.id, c.cell, kDayUnit), c.value, 1e-9);
    }
}

TEST(TimePhasedUsage, StoredValuesAreTypedAndZeroIsBlank) {
    UnitOfMeasureRecord tonnes;
    tonnes.unit_abbrev = L"t";
    ResourceRecord sand;
    sand.rsrc_type = s_resource_type(s_resource_type::kMaterial);
    sand.unit = &tonnes;
    Fixture f;
    f.Planned(At(2024, 3, 4, 8), At(2024, 3, 6, 17));
    f.a.target_qty = s_unit(30.0, s_unit::kWork);
    f.Spread();
    // Linked after the spreads are built: the resource decides how a value is shown when it is
    // read, and the day minutes do not depend on it.
    f.a.resource = &sand;

    // No target cost was set, so the amount is zero. The cell is then a blank value of its own,
    // whereas an id without a calculator gives the shared missing value checked below.
    s_val* zero = f.a.GetTimePhasedValue(kTargetCost, s_date(At(2024, 3, 4)), kDayUnit);
    EXPECT_TRUE(zero->is_null());
    EXPECT_TRUE(zero->to_string().empty());
    EXPECT_TRUE(IsMissing(*f.a.GetTimePhasedValue(729, s_date(At(2024, 3, 4)), kDayUnit)));
    EXPECT_TRUE(IsMissing(*f.a.GetTimePhasedValue(kActCost - 1, s_date(At(2024, 3, 4)), kDayUnit)));

    auto* units =
        static_cast<s_unit*>(f.a.GetTimePhasedValue(kTargetQty, s_date(At(2024, 3, 4)), kDayUnit));
    // Thirty units over three equal days make 10 on Monday. The amount was set as work, but a
    // material resource turns it into a quantity with that resource's unit.
    EXPECT_DOUBLE_EQ(units->Value(), 10.0);
    EXPECT_EQ(units->Kind(), s_unit::kQuantity);
    EXPECT_EQ(units->Suffix(), L"t");
    // The date lies before the window, but its quarter contains all of it. The kind must be right
    // for a cumulative id and another unit as well.
    auto* other = static_cast<s_unit*>(
        f.a.GetTimePhasedValue(kCumTargetQty, s_date(At(2024, 3, 1)), kQuarter));
    EXPECT_EQ(other->Kind(), s_unit::kQuantity);

    // A material role without a resource shows no number.
    f.a.resource = nullptr;
    // With no resource linked, the assignment's own resource type decides. It is material, but
    // there is no unit to show the number in.
    f.a.rsrc_type = s_resource_type(s_resource_type::kMaterial);
    units =
        static_cast<s_unit*>(f.a.GetTimePhasedValue(kTargetQty, s_date(At(2024, 3, 5)), kDayUnit));
    EXPECT_EQ(units->Kind(), s_unit::kNoNumber);
}

// Spread() is not called here, so nothing has been published to the assignment even though its
// window, amount and calendar are set.
TEST(TimePhasedUsage, WithoutCalendarOrSpreadsEverythingIsZero) {
    Fixture f;
    f.Planned(At(2024, 3, 4, 8), At(2024, 3, 6, 17));
    f.a.target_qty = s_unit(30.0, s_unit::kWork);
    // Not yet precomputed: the cells read 0 rather than anything half-built.
    EXPECT_EQ(f.Cell(kTargetQty, At(2024, 3, 4), kDayUnit), 0.0);
    f.a.calendar = nullptr;
    // The builder is called directly because Fixture::Spread() would dereference the null result.
    // Without a calendar no working minutes can be counted, so there is nothing to build.
    EXPECT_EQ(BuildAssignmentSpreads(f.a), nullptr);
    EXPECT_EQ(f.Cell(kTargetQty, At(2024, 3, 4), kWeek), 0.0);
}

}  // namespace
}  // namespace kestrel::document
