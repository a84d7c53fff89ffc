#pragma once
// The rules a progress value obeys however it comes, typed into a cell or read from an update
// workbook: dates read by the date editor's format, the time of day a date given without one
// takes, what a cell shows in the mode, and the status a percent complete starts.
//
//   const std::wstring format = BuildDateTimeFormat(settings.dateFormat);  // "dd-MMM-yy  "
//   if (std::optional<TypedDate> typed = ParseDateTime(format, L"05-Mar-24"))
//       at = CommittedDate(*typed, ScheduleDateDefaults(*task, *field));     // 08:00, or 17:00
//   StoreActivityEdit(updates, task, kActivityPercentCompleteField, s_percent(5));  // In Progress
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "values/s_val.h"

namespace kestrel {
struct DateFormatSettings;
}

namespace kestrel::document {

class ActivityUpdate;
class AssignmentRecord;
class CalendarRecord;
class FieldDef;
class ProgressUpdates;
class TaskRecord;

// Dates --------------------------------------------------------------------------------------

/// The date editor's format from the date settings: "dd-MMM-yy HH:mm"-like parts in the
/// settings' order, minutes only after an hour; empty for an unknown order.
std::wstring BuildDateTimeFormat(const DateFormatSettings& settings);
/// Seconds (wall clock, no zone) as the format writes them, a year in four digits where the
/// format's two would read back as another century (9999 as "9999", never "99").
std::wstring FormatDateTime(std::wstring_view format, int64_t seconds);

/// A date read from text or a cell, and whether it gave the time of day.
struct TypedDate {
    int64_t seconds = 0;  ///< at 00:00 when it gave no time
    bool hasTime = false;
    bool operator==(const TypedDate&) const = default;
};
// A date gives its time of day when one was read from it: an hour in its text (by the format,
// or "h:mm" in the forms read without one), a part of a day in a day number, or a cell format
// that shows the time. Typed, imported or given to update_tool, a date is read by these three.

/// A date typed by the user, in a cell's editor or given to update_tool: the one rule. Text read
/// by the format: its numbers and month words (MonthOfWord, the whole word) in its order, any run
/// of blanks or punctuation where the format has a separator, two digits of a year as
/// YearOfTwoDigits, the time optional, also where the format shows none ("05-Mar-24 13:45");
/// else, as without a format (update_tool has no date settings), a form CellTextDate reads. None
/// for anything else, an impossible date (never rolled over) or one outside the years 1900 to
/// 9999 that a workbook's cell and the import take.
std::optional<TypedDate> ParseDateTime(std::wstring_view format, std::wstring_view text);
/// The text of a workbook cell in the forms ParseCellDate reads ("2024-03-05 08:00",
/// "3/5/2024 8:00 AM", "5-Mar-24 8:00", a time left out or not). None for anything else.
std::optional<TypedDate> CellTextDate(std::wstring_view text);
/// A cell's day number, turned into seconds: a part of a day is a time, shown or not; a whole
/// day is a date alone unless the cell's format shows the time (midnight then).
TypedDate DayNumberDate(int64_t seconds, bool formatShowsTime);

/// A date editor's text after Up (`step` 1) or Down (-1) with the caret at `caret`: the part of
/// the date under the caret (day, month, year, hour, minute, AM/PM) one step on, the other parts
/// kept, a day past the month's end held at its last day. `selectFrom` and `selectTo` receive
/// the stepped part's place in the new text. None when the text does not read by the format, so
/// that nothing the user typed is lost.
struct SteppedDate {
    std::wstring text;
    size_t selectFrom = 0;
    size_t selectTo = 0;
};
std::optional<SteppedDate> StepDateTime(std::wstring_view format, std::wstring_view text,
                                        size_t caret, int step);

/// What a date given without its time of day takes its time from.
struct DateDefaults {
    std::optional<int64_t> previous;           ///< the cell's value before, when it held a date
    const CalendarRecord* calendar = nullptr;  ///< the calendar of the cell's activity
    bool finish = false;                       ///< the field takes the end of work (a finish)
};
/// The instant a date commits, typed or imported. A time it gave stands, midnight too. A date
/// without one keeps the time of day of `previous`; else it takes the start of the calendar's
/// work that day (for a finish, its end), the calendar's usual day when that day has no work,
/// and 08:00 (17:00) without a calendar or any work in it.
int64_t CommittedDate(const TypedDate& typed, const DateDefaults& defaults);

/// The instant a value holds when it is a date; none for an empty, missing or other value.
std::optional<int64_t> DateOf(const s_val* value);
/// The calendar of the activity (of an assignment, of its activity); null without one.
const CalendarRecord* CalendarOf(const TaskRecord& activity);
const CalendarRecord* CalendarOf(const AssignmentRecord& assignment);
/// The defaults of a cell that stands over the schedule's own value of the field: that value,
/// the record's calendar and the field's finish trait. An imported cell stands there: a workbook
/// value is shown in place of the schedule's.
DateDefaults ScheduleDateDefaults(TaskRecord& activity, const FieldDef& field);
DateDefaults ScheduleDateDefaults(AssignmentRecord& assignment, const FieldDef& field);

// Values shown and stored ---------------------------------------------------------------------

/// What a cell of the record shows in the mode: the edit, else the workbook value, else the
/// record's own value. Never null.
const s_val& ShownActivityValue(const ProgressUpdates& updates, TaskRecord& activity,
                                uint32_t fieldId);
const s_val& ShownAssignmentValue(const ProgressUpdates& updates, AssignmentRecord& assignment,
                                  uint32_t fieldId);

/// Stores an edit of the activity's field. A percent complete above 0 on an activity whose shown
/// status is Not Started also sets In Progress. Null, with nothing stored, where
/// ProgressUpdates::SetActivityValue stores nothing.
ActivityUpdate* StoreActivityEdit(ProgressUpdates& updates, TaskRecord* activity,
                                  uint32_t fieldId, const s_val& value);

}  // namespace kestrel::document
