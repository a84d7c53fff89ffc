/*
 * Lays out and paints a calendar's month grid and its chart of half hours, and lists calendars and
 * shifts as display lines. Layout is kept apart from painting: LayOutMonth fixes the rectangles of
 * a month once, DrawMonthGrid paints from them and DayAt finds a day in them, so a point hits the
 * cell that was drawn. In the same way the HalfHours functions reduce work periods to flags that
 * DrawHalfHours paints. A day travels as the seconds value of its midnight. The calendar and shift
 * lines point into the document, which must outlive them.
 */
#include "views/calendar_chart.h"

#include <algorithm>

#include "model/document.h"
#include "values/date_format.h"
#include "values/day_arith.h"
#include "views/draw/canvas.h"
#include "views/draw/code_page.h"
#include "views/draw/font.h"

namespace kestrel::view {
namespace {

using document::CalendarRecord;
using document::WorkPeriod;

// Text sizes of the calendar drawings: the grid and headings, and the hour numbers.
constexpr int kTextSize = 14;
constexpr int kHourSize = 10;

// Created on the first call and shared by every later one, so drawing a cell does not make a font.
const Font& TextFont() {
    static const std::unique_ptr<Font> font = Font::Create(kTextSize, Color::Black, kViewFace);
    return *font;
}

const Font& HourFont() {
    static const std::unique_ptr<Font> font = Font::Create(kHourSize, Color::Black, kViewFace);
    return *font;
}

float F(int v) { return float(v); }

void Centred(Canvas& canvas, const std::wstring& text, int l, int t, int r, int b) {
    canvas.DrawText(TextFont(), kTextCenter | kTextVCenter | kTextSingleLine, 0, text, F(l), F(t),
                    F(r - l), F(b - t));
}

}  // namespace

std::wstring CalendarName(const document::Document& document, const CalendarRecord& calendar) {
    return DecodeCodePage(calendar.clndr_name.text(), int(document.text_code_page));
}

// Keeps the document's order and skips empty slots. Each line borrows its record.
std::vector<CalendarLine> CalendarsOfKind(const document::Document& document, CalendarKind kind) {
    std::vector<CalendarLine> lines;
    for (const auto& calendar : document.calendars) {
        if (!calendar || calendar->clndr_type.value() != int32_t(kind)) continue;
        lines.push_back({CalendarName(document, *calendar), calendar.get()});
    }
    return lines;
}

// The order of the tests decides the colour: an exception that leaves the day without work is
// shown as non-working, so the exception colour marks only exceptions with working time.
Color DayColor(const CalendarRecord& calendar, int64_t midnight) {
    if (calendar.WorkingMinutesBetween(s_date(midnight), s_date(midnight + kSecondsPerDay)) == 0)
        return kNonWorkingColor;
    if (calendar.FindException(s_date(midnight))) return kExceptionColor;
    return kWorkingColor;
}

int64_t MonthStartSeconds(int64_t year, int month) {
    return DaysFromCivil(year, month, 1) * kSecondsPerDay;
}

// `firstWeekday` is the zero-based column of the 1st, and rows count from 1. With the 1st in
// column 6, day 1 gives 6 / 7 + 1 = 1, day 2 gives 7 / 7 + 1 = 2 and day 31 gives 36 / 7 + 1 = 6,
// the last row the grid has.
int WeekRowOfDay(int day, int firstWeekday) {
    return std::min((day - 1 + firstWeekday) / 7 + 1, 6);
}

// Meant for steps of one month: crossing a year's end lands on December or January, however large
// the step.
void StepMonth(int64_t& year, int& month, int step) {
    int64_t y = year;
    int m = month + step;
    if (m < 1) {
        m = 12;
        --y;
    } else if (m > 12) {
        m = 1;
        ++y;
    }
    // Both values are written only after this test, so at either end of the range the month stays
    // where it was.
    if (y < kFirstGridYear || y > kLastGridYear) return;
    year = y;
    month = m;
}

// Left and top edges belong to a cell, right and bottom ones to its neighbour, so a point on a
// shared edge hits one day. Headings, arrows and blank cells give null. The pointer refers into
// `days` and lasts no longer than the grid.
const MonthGrid::Day* MonthGrid::DayAt(int x, int y) const {
    for (const Day& day : days)
        if (x >= day.cell.left && x < day.cell.right && y >= day.cell.top && y < day.cell.bottom)
            return &day;
    return nullptr;
}

MonthGrid LayOutMonth(int64_t year, int month, const Rect& area) {
    MonthGrid grid;
    // Out-of-range input is clamped, so callers should read the month shown from the grid, not
    // from what they passed.
    grid.year = std::clamp<int64_t>(year, kFirstGridYear, kLastGridYear);
    grid.month = std::clamp(month, 1, 12);
    grid.area = area;
    const int l = area.left, t = area.top, r = area.right;
    const int w = (r - l) / 7;
    // Eight rows: the title, the weekday names and six weeks. Week row 1 therefore starts at 2 *
    // h. Division drops the remainder: a width of 145 gives columns of 20 and leaves 5 pixels at
    // the right outside the day cells.
    const int h = (area.bottom - t) / 8;
    const int a = int(double(w) * 1.5);
    grid.columnWidth = w;
    grid.rowHeight = h;
    grid.arrowWidth = a;
    grid.title = {l + a, t, r - a, t + h};
    grid.previousArrow = {l, t, l + a, t + h};
    grid.nextArrow = {r - a, t, r, t + h};
    const int64_t first = MonthStartSeconds(grid.year, grid.month);
    const int firstWeekday = WeekdayIndex(first);
    const int count = DaysInMonth(grid.year, grid.month);
    for (int d = 1; d <= count; ++d) {
        const int64_t midnight = first + int64_t(d - 1) * kSecondsPerDay;
        const int column = WeekdayIndex(midnight);
        const int row = WeekRowOfDay(d, firstWeekday);
        grid.weekRows = std::max(grid.weekRows, row);
        grid.days.push_back({midnight, d,
                             {l + column * w, t + (row + 1) * h, l + (column + 1) * w,
                              t + (row + 2) * h}});
    }
    return grid;
}

// Without a calendar the days keep the plain background. `selectedMidnight` must equal a day's
// midnight exactly; another value draws no frame.
void DrawMonthGrid(Canvas& canvas, const MonthGrid& grid, const CalendarRecord* calendar,
                   int64_t selectedMidnight) {
    const Rect& r = grid.area;
    const int w = grid.columnWidth, h = grid.rowHeight, a = grid.arrowWidth;
    canvas.FillRect(kWorkingColor, F(r.left), F(r.top), F(r.right - r.left), F(r.bottom - r.top));

    Centred(canvas, MonthLongName(grid.month) + L" " + std::to_wstring(grid.year), grid.title.left,
            grid.title.top, grid.title.right, grid.title.bottom);
    const float cy = F(r.top + h / 2);
    const float left = F(r.left + a / 2), right = F(r.right - a / 2);
    canvas.DrawLine(kSolid, kMarkColor, left + 6, cy - 6, left, cy, 2);
    canvas.DrawLine(kSolid, kMarkColor, left, cy, left + 6, cy + 6, 2);
    canvas.DrawLine(kSolid, kMarkColor, right - 6, cy - 6, right, cy, 2);
    canvas.DrawLine(kSolid, kMarkColor, right, cy, right - 6, cy + 6, 2);

    for (int day = 1; day <= 7; ++day) {
        const int x = r.left + (day - 1) * w;
        Centred(canvas, WeekdayShortName(day), x, r.top + h, x + w, r.top + 2 * h);
    }

    for (const MonthGrid::Day& day : grid.days) {
        const Rect& c = day.cell;
        if (calendar) {
            const Color color = DayColor(*calendar, day.midnight);
            // The background already has the working colour, so only other days need a fill.
            if (color != kWorkingColor)
                canvas.FillRect(color, F(c.left), F(c.top), F(c.right - c.left), F(c.bottom - c.top));
        }
        Centred(canvas, std::to_wstring(day.number), c.left, c.top, c.right, c.bottom);
        // The selected day: a frame two pixels wide just inside its cell.
        if (day.midnight == selectedMidnight) {
            for (int inset : {1, 2})
                canvas.DrawRect(kMarkColor, F(c.left + inset), F(c.top + inset),
                                F(c.right - c.left - 2 * inset), F(c.bottom - c.top - 2 * inset), 1);
        }
    }

    // The lines come after the day fills, which would otherwise cover them.
    const float l = F(r.left), t = F(r.top), rt = F(r.right), b = F(r.bottom);
    for (int k : {1, 2}) canvas.DrawLine(kSolid, kGridLineColor, l, t + F(k * h), rt - 1, t + F(k * h), 1);
    canvas.DrawLine(kSolid, kGridLineColor, l + F(a), t, l + F(a), t + F(h), 1);
    canvas.DrawLine(kSolid, kGridLineColor, rt - F(a), t, rt - F(a), t + F(h), 1);
    for (int k = 1; k <= 6; ++k)
        canvas.DrawLine(kSolid, kGridLineColor, l + F(k * w), t + F(h), l + F(k * w), b - 1, 1);
    for (int k = 3; k <= 7; ++k)
        canvas.DrawLine(kSolid, kGridLineColor, l, t + F(k * h), rt - 1, t + F(k * h), 1);
}

// A half hour is set only when a single period covers all of it. A period from 8:15 to 12:00
// leaves flag 16 (8:00) off, since 495 > 480, and sets flags 17 to 23; the last passes because 690
// + 30 <= 720.
HalfHours HalfHoursOf(const std::vector<WorkPeriod>& periods) {
    HalfHours hours{};
    for (int i = 0; i < 24; ++i) {
        const uint32_t m = uint32_t(60 * i);
        for (const WorkPeriod& p : periods) {
            const uint32_t start = p.start.minutes(), finish = p.finish.minutes();
            if (start <= m && m + 30 <= finish) hours[size_t(2 * i)] = true;
            if (start <= m + 30 && m + 60 <= finish) hours[size_t(2 * i + 1)] = true;
        }
    }
    return hours;
}

HalfHours HalfHoursOn(const CalendarRecord* calendar, int64_t midnight) {
    if (!calendar) return {};
    std::vector<WorkPeriod> periods;
    const s_date day(midnight);
    const int32_t count = calendar->GetPeriodCount(day);
    for (int32_t i = 0; i < count; ++i)
        if (const WorkPeriod* p = calendar->GetPeriod(day, uint32_t(i))) periods.push_back(*p);
    return HalfHoursOf(periods);
}

// A weekday the calendar has no entry for reads as wholly non-working, as does a null calendar.
HalfHours HalfHoursOfWeekday(const CalendarRecord* calendar, int weekday) {
    if (!calendar) return {};
    const auto found = calendar->Weekdays().find(weekday);
    if (found == calendar->Weekdays().end()) return {};
    return HalfHoursOf(found->second.periods);
}

void DrawHalfHours(Canvas& canvas, const Rect& area, int headingHeight, const std::wstring& heading,
                   const HalfHours& hours) {
    const int l = area.left, t = area.top, r = area.right, b = area.bottom;
    const int h = headingHeight;
    canvas.FillRect(kWorkingColor, F(l), F(t), F(r - l), F(b - t));
    // Each hour takes a row of its cells and a 2-pixel gap.
    const int pitch = std::max(((b - 2 * h) - t) / 24, 3);
    // The minimum pitch of 3 keeps a cell at least one pixel high, even if the rows then run past
    // the area.
    const int cell = pitch - 2;
    // The 25 pixels are 19 for the hour numbers, 2 between the columns and 4 at the right: a width
    // of 125 gives cells of 50, at offsets 19 and 71.
    const int c = std::max(((r - l) - 25) / 2, 1);
    const int x1 = l + 19, x2 = x1 + c + 2;
    const int captionBottom = int(double(t) + 1.5 * double(h));
    Centred(canvas, heading, l, t, r, t + h);
    Centred(canvas, L":00-:30", x1, t + h, x1 + c, captionBottom);
    Centred(canvas, L":30-:60", x2, t + h, x2 + c, captionBottom);
    int y = captionBottom;
    for (int i = 0; i < 24; ++i, y += pitch) {
        canvas.DrawText(HourFont(), kTextLeft | kTextVCenter | kTextSingleLine, 0,
                        std::to_wstring(i), F(l + 5), F(y), 10.0f, F(cell));
        for (int half = 0; half < 2; ++half) {
            const int x = half ? x2 : x1;
            const Color fill = hours[size_t(2 * i + half)] ? kWorkingColor : kNonWorkingColor;
            canvas.FillRect(fill, F(x), F(y), F(c), F(cell));
            canvas.DrawRect(kGridLineColor, F(x), F(y), F(c), F(cell), 1);
        }
    }
}

std::vector<ShiftPeriodRow> ShiftPeriodRows(const document::ShiftRecord& shift) {
    std::vector<ShiftPeriodRow> rows;
    for (const document::ShiftPeriodRecord* period : shift.periods) {
        if (!period) continue;
        // Numbered by the rows made so far, so skipped null periods leave no gap.
        rows.push_back({std::to_wstring(rows.size() + 1), period->shift_start_hr_num.to_string(),
                        period->period_hr_cnt.to_string()});
    }
    return rows;
}

std::vector<ShiftLine> ShiftsOf(const document::Document& document) {
    std::vector<ShiftLine> lines;
    for (const auto& shift : document.shifts)
        if (shift)
            lines.push_back(
                {DecodeCodePage(shift->shift_name.text(), int(document.text_code_page)), shift.get()});
    return lines;
}

}  // namespace kestrel::view
