#pragma once
// What the calendar and shift dialogs show, without a window: the calendars of one type and the
// shifts of a document (one line per record, so records of the same name each keep their own
// data), the month grid of a calendar with each day's colour, the working half-hours of a day or
// of a weekday of the standard week, and the periods of a shift. Drawing goes through the canvas.
//
//   MonthGrid grid = LayOutMonth(2025, 3, {0, 0, 350, 320});   // six week rows
//   DrawMonthGrid(canvas, grid, calendar, selectedDay);
//   DrawDayHalfHours(canvas, {360, 0, 560, 600}, grid.rowHeight, HalfHoursOn(calendar, day));
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "layouts/draw_types.h"

namespace kestrel::document {
class CalendarRecord;
class Document;
class ShiftRecord;
struct WorkPeriod;
}  // namespace kestrel::document

namespace kestrel::view {

class Canvas;

/// Calendar types as the file names them: 0 global, 1 resource, 2 project.
enum class CalendarKind : int { Global = 0, Resource = 1, Project = 2 };

/// One line of the calendar list.
struct CalendarLine {
    std::wstring name;  ///< shown through the document's code page
    const document::CalendarRecord* calendar = nullptr;
};
/// The document's calendars of a type, in document order.
std::vector<CalendarLine> CalendarsOfKind(const document::Document& document, CalendarKind kind);
/// A calendar's name, or its base calendar's, as shown through the document's code page.
std::wstring CalendarName(const document::Document& document,
                          const document::CalendarRecord& calendar);

// Colours of the calendar drawings.
inline constexpr Color kWorkingColor = Color::White;
inline constexpr Color kNonWorkingColor{200, 200, 200, 255};
inline constexpr Color kExceptionColor{170, 210, 240, 255};
inline constexpr Color kGridLineColor{150, 150, 150, 255};
inline constexpr Color kMarkColor{50, 50, 50, 255};

/// How a day of a calendar shows: no working time (grey, exception or not), working time changed
/// by an exception (light blue), or an ordinary working day (white).
Color DayColor(const document::CalendarRecord& calendar, int64_t midnight);

/// Midnight of the first of a month (1 to 12) of a year, in 64-bit seconds.
int64_t MonthStartSeconds(int64_t year, int month);
/// The week row (1 to 6) of a day of a month whose 1st falls on `firstWeekday` (0 = Sunday):
/// one more row every Sunday.
int WeekRowOfDay(int day, int firstWeekday);
/// Years the month grid shows; navigation stops at either end.
inline constexpr int64_t kFirstGridYear = 1900;
inline constexpr int64_t kLastGridYear = 9999;

/// The month grid in an area: a title row with the two arrows, a row of weekday names, then up to
/// six week rows, each day in its weekday's column.
struct MonthGrid {
    struct Day {
        int64_t midnight = 0;
        int number = 1;
        Rect cell;
    };
    int64_t year = 1970;
    int month = 1;
    Rect area;
    int columnWidth = 0;
    int rowHeight = 0;
    int arrowWidth = 0;
    Rect title;
    Rect previousArrow;
    Rect nextArrow;
    std::vector<Day> days;
    /// Week rows the month takes (4 to 6).
    int weekRows = 0;

    /// The day whose cell holds the point, or null.
    const Day* DayAt(int x, int y) const;
};
MonthGrid LayOutMonth(int64_t year, int month, const Rect& area);
/// The month before or after, across the turn of the year; the same month at the ends of the
/// years shown.
void StepMonth(int64_t& year, int& month, int step);

/// Draws the grid: day colours of the calendar (none: every day white), day numbers, the frame
/// of the selected day, the arrows and the grid lines.
void DrawMonthGrid(Canvas& canvas, const MonthGrid& grid, const document::CalendarRecord* calendar,
                   int64_t selectedMidnight);

/// Working flags of the 48 half-hours of a day: a half-hour works when one period covers it whole.
using HalfHours = std::array<bool, 48>;
HalfHours HalfHoursOf(const std::vector<document::WorkPeriod>& periods);
/// The half-hours of a date (an exception's periods replace the weekday's); none without a
/// calendar.
HalfHours HalfHoursOn(const document::CalendarRecord* calendar, int64_t midnight);
/// The half-hours of a weekday (1 = Sunday .. 7) of the standard week; exceptions play no part.
HalfHours HalfHoursOfWeekday(const document::CalendarRecord* calendar, int weekday);

/// The 24 hours of half-hour cells in an area under a heading: white where working, grey where
/// not. `headingHeight` is the height of the heading row; hour rows share what is left.
void DrawHalfHours(Canvas& canvas, const Rect& area, int headingHeight, const std::wstring& heading,
                   const HalfHours& hours);

/// One row of the shift dialog's period list.
struct ShiftPeriodRow {
    std::wstring number;
    std::wstring start;
    std::wstring hours;
};
/// The shift's periods in the order it holds them, with their start times and lengths.
std::vector<ShiftPeriodRow> ShiftPeriodRows(const document::ShiftRecord& shift);
/// One line of the shift list.
struct ShiftLine {
    std::wstring name;
    const document::ShiftRecord* shift = nullptr;
};
/// The document's shifts in document order, names shown through its code page.
std::vector<ShiftLine> ShiftsOf(const document::Document& document);

}  // namespace kestrel::view
