// Time-phased usage values of an assignment: a timescale cell is cut into days, each "U:" column
// spreads an amount over the days of its window (by the worker's spreads, or along a manual
// curve) and each "C:" column accumulates its "U:" column up to the end of the cell's period.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "catalogue/field_ids.h"
#include "model/assignment_record.h"
#include "model/reference_records.h"
#include "model/resource_record.h"
#include "model/time_phased.h"
#include "values/day_arith.h"
#include "values/timescale_period.h"

namespace kestrel::document {
namespace {

using A = AssignmentRecord;

constexpr int64_t kDay = 86400;
constexpr int kDayUnit = UnitCode(TimescaleUnit::DaysByWeek);
constexpr int kWeekUnit = UnitCode(TimescaleUnit::WeeksByMonth);
constexpr int kMonthUnit = UnitCode(TimescaleUnit::MonthsByYear);
constexpr int kQuarterUnit = UnitCode(TimescaleUnit::QuartersByYear);
constexpr int kHourUnit = UnitCode(TimescaleUnit::HoursByDay);

/// 00:00 UTC of day 1 of the month `months` after the month of t.
int64_t MonthStart(int64_t t, int64_t months = 0) noexcept {
    const DateFields f = BreakDownUtc(t);
    return kestrel::MonthStart(f.year, f.month + months).seconds();
}

/// 00:00 UTC of the first day of the calendar quarter of t.
int64_t QuarterStart(int64_t t) noexcept {
    const DateFields f = BreakDownUtc(t);
    return kestrel::MonthStart(f.year, f.month - (f.month - 1) % 3).seconds();
}

/// A "U:" column: the amount it spreads, over which window, and for a cost the quantity it is
/// a price of (manual curves spread quantities, and price them).
struct DailyColumn {
    int kind;  // a spread kind
    double (*amount)(const A&);
    double (*pricedUnits)(const A&);
};

double ActCost(const A& a) { return a.ActCostAmount(); }
double ActOtCost(const A& a) { return a.act_ot_cost.amount(); }
double ActRegCost(const A& a) { return a.act_reg_cost.amount(); }
double TargetCost(const A& a) { return a.target_cost.amount(); }
double RemainCost(const A& a) { return a.remain_cost.amount(); }
double ActQty(const A& a) { return a.ActQtyValue(); }
double ActOtQty(const A& a) { return a.act_ot_qty.Value(); }
double ActRegQty(const A& a) { return a.act_reg_qty.Value(); }
double TargetQty(const A& a) { return a.target_qty.Value(); }
double RemainQty(const A& a) { return a.remain_qty.Value(); }

const DailyColumn* FindDaily(int id) {
    static const DailyColumn kColumns[] = {
        {kActualSpread, ActCost, ActQty},               // 722
        {kActualSpread, ActOtCost, ActOtQty},           // 723
        {kActualSpread, ActRegCost, ActRegQty},         // 724
        {kActualSpread, nullptr, nullptr},              // 725, a total
        {kPlannedSpread, TargetCost, TargetQty},        // 726
        {kRemainingSpread, RemainCost, RemainQty},      // 727
        {kRemainingLateSpread, RemainCost, RemainQty},  // 728
        {kActualSpread, ActQty, nullptr},               // 737
        {kActualSpread, ActOtQty, nullptr},             // 738
        {kActualSpread, ActRegQty, nullptr},            // 739
        {kActualSpread, nullptr, nullptr},              // 740, a total
        {kPlannedSpread, TargetQty, nullptr},           // 741
        {kRemainingSpread, RemainQty, nullptr},         // 742
        {kRemainingLateSpread, RemainQty, nullptr},     // 743
    };
    if (const int k = UsageRunOffset(id, kUsageActualCostField); k >= 0) return &kColumns[k];
    if (const int k = UsageRunOffset(id, kUsageActualUnitsField); k >= 0)
        return &kColumns[kUsageRunLength + uint32_t(k)];
    return nullptr;
}

int CurveOf(int kind) {
    switch (kind) {
        case kActualSpread: return kActualCurve;
        case kPlannedSpread: return kTargetCurve;
        default: return kRemainingCurve;  // the late columns follow the remaining curve too
    }
}

/// The sum, over the days whose midnight lies in [from, to), of a column's manual-curve values:
/// a day takes the rate of the segment in which it begins, times its working hours. The worker
/// lays each curve out by day once, so that any run of days is two reads.
double ManualCurveSum(const A& a, const DailyColumn& c, int64_t from, int64_t to) {
    const AssignmentSpreads* spreads = a.Spreads();
    if (!spreads) return 0.0;
    const int curve = CurveOf(c.kind);
    const double weights = spreads->CurveWeights(curve);
    // Without weights, or without units to price a cost by, there is no share to give.
    const double units = c.pricedUnits ? c.pricedUnits(a) : c.amount(a);
    if (weights == 0.0 || units == 0.0) return 0.0;
    const double price = c.pricedUnits ? c.amount(a) / units : 1.0;
    return spreads->CurveWeightBetween(curve, from, to) * (units / weights) * price;
}

/// The sum of a "U:" column's daily values over the days whose midnight lies in [from, to).
double DailySum(const A& a, const DailyColumn& c, int64_t from, int64_t to) {
    if (to <= from) return 0.0;
    const double amount = c.amount(a);
    const auto onDay = [&](int64_t instant) {
        const int64_t day = DayStart(instant);
        return day >= from && day < to ? amount : 0.0;
    };
    // Actual work that starts on or after the data date is all shown on the data date.
    if (c.kind == kActualSpread && !a.data_date.is_null() && !a.StartDate().less(a.data_date))
        return onDay(a.data_date.seconds());
    if (a.manual_curve) return ManualCurveSum(a, c, from, to);
    // The remaining dates decide for the late columns too. A missing restart is never before the
    // finish (and two missing dates would put the work in 1970); a missing finish is after any
    // restart, so the late columns still spread over their own window then.
    if (c.kind == kRemainingSpread || c.kind == kRemainingLateSpread) {
        if (a.restart_date.is_null()) return 0.0;
        if (!a.reend_date.is_null()) {
            const int64_t s = a.restart_date.seconds();
            const int64_t e = a.reend_date.seconds();
            if (s == e) return onDay(s);
            if (s > e) return 0.0;
        }
    }
    if (amount == 0.0) return 0.0;
    const AssignmentSpreads* spreads = a.Spreads();
    return spreads ? amount * spreads->ShareBetween(c.kind, from, to) : 0.0;
}

/// A "U:" id, totals included, over the days whose midnight lies in [from, to).
double DailyIdSum(const A& a, int id, int64_t from, int64_t to) {
    if (id == int(kUsageAtCompletionCostField))
        return DailyIdSum(a, kUsageActualCostField, from, to) +
               DailyIdSum(a, kUsageRemainingEarlyCostField, from, to);
    if (id == int(kUsageAtCompletionUnitsField))
        return DailyIdSum(a, kUsageActualUnitsField, from, to) +
               DailyIdSum(a, kUsageRemainingEarlyUnitsField, from, to);
    const DailyColumn* c = FindDaily(id);
    return c ? DailySum(a, *c, from, to) : 0.0;
}

/// A "C:" id for the period of the unit that starts at p.
double Cumulative(const A& a, int id, int64_t p, int unit) {
    if (id == int(kUsageCumAtCompletionCostField))
        return Cumulative(a, kUsageCumActualCostField, p, unit) +
               Cumulative(a, kUsageCumRemainingEarlyCostField, p, unit);
    if (id == int(kUsageCumAtCompletionUnitsField))
        return Cumulative(a, kUsageCumActualUnitsField, p, unit) +
               Cumulative(a, kUsageCumRemainingEarlyUnitsField, p, unit);
    const DailyColumn* c = FindDaily(int(DailyUsageField(id)));
    if (!c || !c->amount) return 0.0;

    int64_t periodEnd = 0;
    switch (unit) {
        case kDayUnit: periodEnd = p + kDay; break;
        case kWeekUnit: periodEnd = p + 7 * kDay; break;
        case kMonthUnit: periodEnd = MonthStart(p, 1); break;
        case kQuarterUnit: periodEnd = MonthStart(p, 3); break;
        default: break;
    }
    const double total = c->amount(a);
    // Actual work that starts after the data date counts whole once the data date's day is over,
    // whatever the bounds (a finished activity may lack its finish).
    if (c->kind == kActualSpread && !a.data_date.is_null() && a.StartDate().greater(a.data_date))
        return periodEnd <= DayStart(a.data_date.seconds()) ? 0.0 : total;

    // Bounds of the accumulation. A missing finish leaves no window (nothing accumulates),
    // rather than one that ends in 1970.
    const DateBounds dates = KindDates(a, c->kind);
    if (dates.end.is_null()) return 0.0;
    const bool remaining = c->kind == kRemainingSpread || c->kind == kRemainingLateSpread;
    const int64_t last = DayStart(dates.end.seconds()) + (remaining ? kDay : kDay - 1);
    // Without a start the remaining work all counts at its finish.
    const bool startless = remaining && dates.start.is_null();
    const int64_t first = startless ? last : DayStart(dates.start.seconds());

    if (periodEnd < first) return 0.0;
    if (p >= last) return total;
    if (total == 0.0) return 0.0;
    return DailySum(a, *c, first, periodEnd);
}

/// The value of an id for one day or period, as the cell cut asks for it.
double ColumnValue(const A& a, int id, int64_t day, int unit) {
    if (IsCumulativeUsageField(id)) return Cumulative(a, id, day, unit);
    const int64_t midnight = DayStart(day);
    return DailyIdSum(a, id, midnight, midnight + kDay);
}

/// Index of an id among the usage results: costs 0-13, quantities 14-27; -1 for other ids.
int ResultSlot(int id) {
    const uint32_t runs[] = {kUsageActualCostField, kUsageCumActualCostField,
                             kUsageActualUnitsField, kUsageCumActualUnitsField};
    for (size_t run = 0; run < std::size(runs); ++run) {
        if (const int k = UsageRunOffset(id, runs[run]); k >= 0)
            return int(run * kUsageRunLength) + k;
    }
    return -1;
}

}  // namespace

double AssignmentRecord::TimePhasedAmount(int fieldId, s_date cellDate, int unit) const {
    const int64_t cell = cellDate.seconds();
    const bool cumulative = IsCumulativeUsageField(fieldId);
    // An hour cell shows the whole day at midnight and nothing at the other hours.
    if (unit == kHourUnit && cell % kDay != 0) return 0.0;
    if (unit == UnitCode(TimescaleUnit::MonthsByQuarter)) unit = kMonthUnit;
    double value = 0.0;
    switch (unit) {
        case kDayUnit:
        case UnitCode(TimescaleUnit::WeekdaysByWeek):
        case kHourUnit:
            value = cell == 0 ? 0.0 : ColumnValue(*this, fieldId, cell, kDayUnit);
            break;
        case kWeekUnit: {
            const int64_t sunday = cell - WeekdayIndex(cell) * kDay;
            value = cumulative
                        ? Cumulative(*this, fieldId, sunday, kWeekUnit)
                        : DailyIdSum(*this, fieldId, DayStart(sunday), DayStart(sunday) + 7 * kDay);
            break;
        }
        case kMonthUnit:
        case kQuarterUnit: {
            const int64_t first = unit == kMonthUnit ? MonthStart(cell) : QuarterStart(cell);
            const int64_t end = MonthStart(first, unit == kMonthUnit ? 1 : 3);
            value = cumulative ? Cumulative(*this, fieldId, first, unit)
                               : DailyIdSum(*this, fieldId, first, end);
            break;
        }
        default: break;
    }
    return std::isfinite(value) ? value : 0.0;
}

namespace {

/// A cost as a cell shows it: zero is blank, so that such cells draw empty.
void SetCost(s_cost& cost, double value) { cost = value != 0.0 ? s_cost(value) : s_cost(); }

/// A quantity as a cell shows it: zero is blank; material quantities show in their unit of
/// measure; a material role has no number.
void SetQuantity(const A& a, s_unit& quantity, double value) {
    quantity = value != 0.0 ? s_unit(value, s_unit::kWork) : s_unit();
    if (value == 0.0) return;
    if (a.resource && a.resource->IsMaterial()) {
        quantity.SetKind(s_unit::kQuantity);
        if (a.resource->unit) quantity.set_suffix(a.resource->unit->unit_abbrev.text());
    } else if (!a.resource && a.rsrc_type.value() == s_resource_type::kMaterial) {
        quantity.SetKind(s_unit::kNoNumber);
    }
}

}  // namespace

s_val* AssignmentRecord::GetTimePhasedValue(int fieldId, s_date cellDate, int unit) {
    const int slot = ResultSlot(fieldId);
    if (slot < 0) return &s_val::null_value();
    const double value = TimePhasedAmount(fieldId, cellDate, unit);
    if (!m_usage) m_usage = std::make_unique<UsageResults>();
    UsageResults& usage = *m_usage;
    if (slot < 14) {
        s_cost& cost = usage.costs[size_t(slot)];
        SetCost(cost, value);
        return &cost;
    }
    s_unit& quantity = usage.quantities[size_t(slot - 14)];
    SetQuantity(*this, quantity, value);
    return &quantity;
}

std::wstring AssignmentRecord::TimePhasedText(int fieldId, s_date cellDate, int unit) const {
    const int slot = ResultSlot(fieldId);
    if (slot < 0) return s_val::null_value().to_string();
    const double value = TimePhasedAmount(fieldId, cellDate, unit);
    if (slot < 14) {
        s_cost cost;
        SetCost(cost, value);
        return cost.to_string();
    }
    s_unit quantity;
    SetQuantity(*this, quantity, value);
    return quantity.to_string();
}

}  // namespace kestrel::document
