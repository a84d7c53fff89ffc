/*
 * Turns dates between typed text and seconds, settles the time of day a date is stored with, and
 * picks the value of a record to show while edits are pending. BuildDateTimeFormat makes the
 * format that FormatDateTime writes by and that ParseDateTime and StepDateTime read by. A typed
 * date travels as a TypedDate, whose hasTime tells CommittedDate whether to keep its time or take
 * one from DateDefaults. Seconds are broken up with gmtime_r, so no time zone shifts them. Pending
 * values live in ProgressUpdates, which the Shown functions read and StoreActivityEdit writes.
 */
#include "update/progress_rules.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <utility>
#include <vector>

#include "catalogue/field_def.h"
#include "catalogue/field_ids.h"
#include "model/assignment_record.h"
#include "model/calendar_record.h"
#include "model/task_record.h"
#include "update/progress_updates.h"
#include "values/app_settings.h"
#include "values/date_format.h"
#include "values/date_parse.h"
#include "values/s_codes.h"
#include "values/s_date.h"

namespace kestrel::document {

// Dates --------------------------------------------------------------------------------------

std::wstring BuildDateTimeFormat(const DateFormatSettings& s) {
    // Example: leading zeroes, month name, order 1, separator -, 24-hour time with minutes and a
    // two-digit year give dd-MMM-yy HH:mm and a trailing blank, which FormatDateTime trims from
    // its result. An unknown order gives an empty format, and ParseDateTime then reads by
    // CellTextDate alone.
    const bool zeroes = s.leadingZeroes;
    const std::wstring year = s.fourDigitYear ? L"yyyy" : L"yy";
    const std::wstring month = s.monthName ? L"MMM" : zeroes ? L"MM" : L"M";
    const std::wstring day = zeroes ? L"dd" : L"d";
    std::wstring hour;
    if (s.timeFormat == 0) hour = zeroes ? L"hh" : L"h";
    else if (s.timeFormat == 1) hour = zeroes ? L"HH" : L"H";
    // Minutes belong to an hour: without one they would show as ":07" after the date.
    const std::wstring minutes = s.showMinutes && !hour.empty() ? (zeroes ? L":mm" : L":m") : L"";
    const std::wstring ampm = s.timeFormat == 0 ? L"tt" : L"";
    const std::wstring& sep = s.separator;
    const std::wstring* order[3] = {};
    switch (s.order) {
    case 0: order[0] = &month, order[1] = &day, order[2] = &year; break;
    case 1: order[0] = &day, order[1] = &month, order[2] = &year; break;
    case 2: order[0] = &year, order[1] = &month, order[2] = &day; break;
    default: return {};
    }
    return *order[0] + sep + *order[1] + sep + *order[2] + L" " + hour + minutes + L" " + ampm;
}

std::wstring FormatDateTime(std::wstring_view format, int64_t seconds) {
    const time_t t = time_t(seconds);
    struct tm c {};
    if (!gmtime_r(&t, &c)) return {};
    const auto padded = [](int value, int width) {
        wchar_t buffer[16];
        std::swprintf(buffer, 16, L"%0*d", width, value);
        return std::wstring(buffer);
    };
    std::wstring out;
    size_t i = 0;
    while (i < format.size()) {
        const wchar_t ch = format[i];
        size_t run = 1;
        while (i + run < format.size() && format[i + run] == ch) ++run;
        switch (ch) {
        case L'y': {
            // Two digits only where they read back as this year: 9999 is never "99".
            const int year = c.tm_year + 1900;
            out += run >= 4 || YearOfTwoDigits(year % 100) != year ? padded(year, 4)
                                                                    : padded(year % 100, 2);
            break;
        }
        case L'M':
            out += run >= 3 ? MonthShortName(c.tm_mon + 1) : padded(c.tm_mon + 1, int(run));
            break;
        case L'd': out += padded(c.tm_mday, int(std::min<size_t>(run, 2))); break;
        case L'H': out += padded(c.tm_hour, int(std::min<size_t>(run, 2))); break;
        case L'h': out += padded(c.tm_hour % 12 == 0 ? 12 : c.tm_hour % 12, int(std::min<size_t>(run, 2))); break;
        case L'm': out += padded(c.tm_min, int(std::min<size_t>(run, 2))); break;
        case L't': out += c.tm_hour < 12 ? L"AM" : L"PM"; break;
        default: out.append(run, ch); break;
        }
        i += run;
    }
    // The format's blanks stand between parts that may be empty (no hour, no am/pm).
    while (!out.empty() && out.back() == L' ') out.pop_back();
    return out;
}

namespace {

bool IsSeparator(wchar_t c) { return !(c >= L'0' && c <= L'9') && !IsDateLetter(c); }

// Reads up to `most` digits; false when there is none.
bool ReadNumber(std::wstring_view text, size_t& at, size_t most, int& out) {
    // The cap lets parts stand without separators: 31122024 under dd-MM-yyyy gives 31, 12 and
    // 2024. When no digit is found, `at` stays where it was.
    size_t n = 0;
    int value = 0;
    while (at < text.size() && n < most && text[at] >= L'0' && text[at] <= L'9') {
        value = value * 10 + int(text[at] - L'0');
        ++at;
        ++n;
    }
    out = value;
    return n > 0;
}

std::wstring Lower(std::wstring_view text) {
    std::wstring out(text);
    for (wchar_t& c : out) c = wchar_t(std::towlower(wint_t(c)));
    return out;
}

// A month by its name, the whole word: "Junk" names none.
int ReadMonthName(std::wstring_view text, size_t& at) {
    size_t end = at;
    while (end < text.size() && IsDateLetter(text[end])) ++end;
    const int month = MonthOfWord(text.substr(at, end - at));
    if (month != 0) at = end;
    return month;
}

// "am"/"pm" (or "a"/"p") at `at`; false for anything else.
bool ReadDayHalf(std::wstring_view text, size_t& at, bool& am, bool& pm) {
    const std::wstring rest = Lower(text.substr(at, 2));
    if (rest.empty() || (rest[0] != L'a' && rest[0] != L'p')) return false;
    (rest[0] == L'p' ? pm : am) = true;
    while (at < text.size() && std::iswalpha(wint_t(text[at]))) ++at;
    return true;
}

// A time typed after the date where the format shows none: "13:45", "1:45 PM", "1:45:00 pm".
// Nothing changes unless the whole rest of the text is such a time.
bool ReadTrailingTime(std::wstring_view text, size_t& at, int& hour, int& minute, bool& am,
                      bool& pm) {
    // Works on copies and drops the seconds: 1:45:30 pm gives hour 1, minute 45 and pm, which
    // ReadByFormat turns into 13:45.
    size_t i = at;
    int h = 0, m = 0, seconds = 0;
    bool a = false, p = false;
    if (!ReadNumber(text, i, 2, h) || i >= text.size() || text[i] != L':') return false;
    if (!ReadNumber(text, ++i, 2, m)) return false;
    if (i < text.size() && text[i] == L':' && !ReadNumber(text, ++i, 2, seconds)) return false;
    while (i < text.size() && text[i] == L' ') ++i;
    if (i < text.size() && !ReadDayHalf(text, i, a, p)) return false;
    if (i != text.size()) return false;
    at = i, hour = h, minute = m, am = a, pm = p;
    return true;
}

// Walks the format part by part and lets each letter take its piece of the text. The date's fields
// start at -1, so one the format does not name fails the range checks at the end; hour and minute
// start at 0, so a missing time means midnight with hasTime false. A mismatch gives nullopt, and
// ParseDateTime then tries its other forms.
std::optional<TypedDate> ReadByFormat(std::wstring_view format, std::wstring_view text) {
    int year = -1, month = -1, day = -1, hour = 0, minute = 0;
    bool twelveHour = false, pm = false, am = false, hasTime = false;
    size_t at = 0, i = 0;
    const auto skipSeparators = [&] {
        while (at < text.size() && IsSeparator(text[at])) ++at;
    };
    while (i < format.size()) {
        const wchar_t ch = format[i];
        size_t run = 1;
        while (i + run < format.size() && format[i + run] == ch) ++run;
        i += run;
        if (ch != L'y' && ch != L'M' && ch != L'd' && ch != L'H' && ch != L'h' && ch != L'm' &&
            ch != L't')
            continue;  // a separator of the format: any separators of the text
        skipSeparators();
        // The date must be whole; the time may be left out.
        if (at >= text.size()) {
            if (ch == L'y' || ch == L'M' || ch == L'd') return std::nullopt;
            // Leaves the loop over the format: 31-Dec-24 under dd-MMM-yy HH:mm ends here at H,
            // with hasTime still false.
            break;
        }
        int value = 0;
        switch (ch) {
        case L'y':
            if (!ReadNumber(text, at, 4, value)) return std::nullopt;
            // Under yy, 24 goes through YearOfTwoDigits while 2024 stays 2024; under yyyy, 24
            // means the year 24 itself.
            year = value < 100 && run < 4 ? int(YearOfTwoDigits(value)) : value;
            break;
        case L'M':
            // A name part also takes a number: a failed name leaves `at` in place, so 31-3-24 can
            // be read under dd-MMM-yy.
            if (run >= 3 && (month = ReadMonthName(text, at)) != 0) break;
            if (!ReadNumber(text, at, 2, month)) return std::nullopt;
            break;
        case L'd':
            if (!ReadNumber(text, at, 2, day)) return std::nullopt;
            break;
        case L'H':
        case L'h':
            if (!ReadNumber(text, at, 2, hour)) return std::nullopt;
            twelveHour = ch == L'h';
            hasTime = true;
            break;
        case L'm':
            if (!ReadNumber(text, at, 2, minute)) return std::nullopt;
            break;
        case L't':
            if (!ReadDayHalf(text, at, am, pm)) return std::nullopt;
            break;
        default: break;
        }
    }
    skipSeparators();
    // A time the user typed is kept, also under a format that shows none.
    if (at != text.size() && !hasTime && ReadTrailingTime(text, at, hour, minute, am, pm)) {
        hasTime = true;
        // Without am or pm the typed hour is on the 24-hour clock, so 13:45 passes and 13:45 pm is
        // refused below.
        twelveHour = am || pm;
    }
    if (at != text.size()) return std::nullopt;  // something the format has no place for
    if (twelveHour) {
        // 12:30 am becomes 0:30, 12:30 pm stays 12:30 and 1:45 pm becomes 13:45. With neither half
        // given the hour stays as typed.
        if (hour < 1 || hour > 12) return std::nullopt;
        if (pm && hour != 12) hour += 12;
        if (am && hour == 12) hour = 0;
    }
    // The years a workbook's cell and the import take, and no others.
    if (year < kFirstDateYear || year > kLastDateYear || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month) || hour > 23 || minute > 59)
        return std::nullopt;
    return TypedDate{s_date(year, month, day, hour, minute).as_int64(), hasTime};
}

constexpr int64_t kDaySeconds = 86400;

bool IsPartLetter(wchar_t ch) {
    return ch == L'y' || ch == L'M' || ch == L'd' || ch == L'H' || ch == L'h' || ch == L'm' ||
           ch == L't';
}

// The letters of the format's parts in their order ("dMyHm" for "dd-MMM-yy HH:mm").
std::wstring PartLetters(std::wstring_view format) {
    std::wstring letters;
    for (size_t i = 0; i < format.size(); ++i)
        if (IsPartLetter(format[i]) && (i == 0 || format[i - 1] != format[i]))
            letters += format[i];
    return letters;
}

// The runs of letters and digits of a text: where each part the user typed stands.
std::vector<std::pair<size_t, size_t>> TextRuns(std::wstring_view text) {
    // 31-Dec-24 gives 0 to 2, 3 to 6 and 7 to 9, the end being one past the last character.
    std::vector<std::pair<size_t, size_t>> runs;
    size_t i = 0;
    while (i < text.size()) {
        if (IsSeparator(text[i])) {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < text.size() && !IsSeparator(text[i])) ++i;
        runs.emplace_back(start, i);
    }
    return runs;
}

// The format up to the end of its third part: the date alone.
std::wstring_view DateFormatPart(std::wstring_view format) {
    int parts = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (!IsPartLetter(format[i]) || (i > 0 && format[i - 1] == format[i])) continue;
        // Relies on BuildDateTimeFormat putting the date's three parts before the time: dd-MMM-yy
        // HH:mm is cut at H and loses the blank before it, leaving dd-MMM-yy.
        if (++parts == 4) {
            size_t end = i;
            while (end > 0 && IsSeparator(format[end - 1])) --end;
            return format.substr(0, end);
        }
    }
    return format;
}

// The forms read without a format hold a time only as "h:mm".
bool HoldsTime(std::wstring_view text) { return text.find(L':') != std::wstring_view::npos; }

int64_t DayOf(int64_t seconds) {
    // Rounds down to midnight for dates before 1970 too: for -1 the remainder becomes 86399 and
    // the result -86400, where a plain % would give 0, the following day.
    return seconds - ((seconds % kDaySeconds) + kDaySeconds) % kDaySeconds;
}

}  // namespace

std::optional<TypedDate> ParseDateTime(std::wstring_view format, std::wstring_view text) {
    // The format goes first, so it decides the order of day and month in a text like 03-04-24;
    // CellTextDate is asked only when the format is empty or cannot read the text.
    if (!format.empty())
        if (std::optional<TypedDate> read = ReadByFormat(format, text)) return read;
    return CellTextDate(text);
}

std::optional<SteppedDate> StepDateTime(std::wstring_view format, std::wstring_view text,
                                        size_t caret, int step) {
    // Read by the format alone, without ParseDateTime's other forms, because the caret's part is
    // looked up in the format's letters by position.
    const std::optional<TypedDate> read = ReadByFormat(format, text);
    if (!read || (step != 1 && step != -1)) return std::nullopt;
    const std::wstring letters = PartLetters(format);
    const auto runs = TextRuns(text);
    // The part the caret is in or just after, else the next one.
    size_t part = 0;
    while (part + 1 < runs.size() && caret > runs[part].second) ++part;
    // In 31-Dec-24 a caret at 2 picks the day and at 3 the month. A time typed under a format that
    // shows none has runs but no letters, so a caret there steps nothing.
    if (part >= runs.size() || part >= letters.size()) return std::nullopt;

    const time_t t = time_t(read->seconds);
    struct tm c {};
    if (!gmtime_r(&t, &c)) return std::nullopt;
    // Each part turns within its own range, as a date control's do: the others stay.
    const auto turn = [step](int value, int first, int last) {
        // Adding span before the second % keeps a step down from going negative: month 1 with step
        // -1 gives remainder 11 and so 12, and month 12 with step 1 gives 1.
        const int span = last - first + 1;
        return first + ((value - first + step) % span + span) % span;
    };
    int year = c.tm_year + 1900, month = c.tm_mon + 1, day = c.tm_mday;
    int hour = c.tm_hour, minute = c.tm_min;
    switch (letters[part]) {
    case L'y': year += step; break;
    case L'M': month = turn(month, 1, 12); break;
    case L'd': day = turn(day, 1, DaysInMonth(year, month)); break;
    case L'H':
    case L'h': hour = turn(hour, 0, 23); break;
    case L'm': minute = turn(minute, 0, 59); break;
    // The t part moves by twelve hours whichever way the step goes: 14 becomes 2, and 2 becomes
    // 14.
    case L't': hour = (hour + 12) % 24; break;
    default: return std::nullopt;
    }
    // The year has no range to turn in, so a step past either limit is refused. A step from 29
    // February to a common year passes and is clamped to the 28th below.
    if (year < kFirstDateYear || year > kLastDateYear) return std::nullopt;
    day = std::min(day, DaysInMonth(year, month));  // 31 March a month on is 30 April
    const int64_t seconds = s_date(year, month, day, hour, minute).as_int64();
    // A date typed without its time stays without one: the time still comes from the cell.
    SteppedDate stepped;
    stepped.text = FormatDateTime(read->hasTime ? format : DateFormatPart(format), seconds);
    // The runs are measured again because the new text may differ in length: under d, 9 becomes 10
    // and the selection grows from one character to two.
    const auto after = TextRuns(stepped.text);
    if (part < after.size()) {
        stepped.selectFrom = after[part].first;
        stepped.selectTo = after[part].second;
    }
    return stepped;
}

std::optional<TypedDate> CellTextDate(std::wstring_view text) {
    if (std::optional<int64_t> seconds = ParseCellDate(text))
        return TypedDate{*seconds, HoldsTime(text)};
    return std::nullopt;
}

TypedDate DayNumberDate(int64_t seconds, bool formatShowsTime) {
    // A time of day other than midnight counts even where the format hides it, so CommittedDate
    // keeps it instead of putting a default in its place.
    return {seconds, formatShowsTime || seconds % kDaySeconds != 0};
}

int64_t CommittedDate(const TypedDate& typed, const DateDefaults& defaults) {
    if (typed.hasTime) return typed.seconds;
    const int64_t day = DayOf(typed.seconds);
    // The time already in the cell carries over to the new day: 13:45 on the previous date and 3
    // January typed give 3 January 13:45.
    if (defaults.previous) return day + (*defaults.previous - DayOf(*defaults.previous));
    std::optional<WorkHours> hours;
    if (defaults.calendar) {
        // Tried in order: the hours of that day, the calendar's usual hours, and 8:00 to 17:00
        // below when there is no calendar or it gives none.
        hours = defaults.calendar->WorkHoursOn(s_date(day));
        if (!hours) hours = defaults.calendar->UsualWorkHours();
    }
    if (!hours) hours = WorkHours{8 * 60, 17 * 60};
    // Work to midnight ends the day it belongs to, not the next.
    const int32_t minute = defaults.finish ? std::min(hours->end, 24 * 60 - 1) : hours->begin;
    return day + int64_t(minute) * 60;
}

const CalendarRecord* CalendarOf(const TaskRecord& activity) { return activity.calendar; }

const CalendarRecord* CalendarOf(const AssignmentRecord& assignment) {
    return assignment.activity ? assignment.activity->calendar : nullptr;
}

std::optional<int64_t> DateOf(const s_val* value) {
    // A null, missing or non-date value gives no previous date, so CommittedDate falls back to
    // work hours.
    if (!value || value->is_null() || IsMissing(*value) || !value->is_date()) return std::nullopt;
    return value->as_int64();
}

DateDefaults ScheduleDateDefaults(TaskRecord& activity, const FieldDef& field) {
    // Takes the record's own value, not a pending edit, as the source of the time of day that
    // CommittedDate carries over.
    return {DateOf(activity.GetColumnValue(int(field.FieldId()))), CalendarOf(activity),
            field.TakesEndOfWork()};
}

DateDefaults ScheduleDateDefaults(AssignmentRecord& assignment, const FieldDef& field) {
    return {DateOf(assignment.GetColumnValue(int(field.FieldId()))), CalendarOf(assignment),
            field.TakesEndOfWork()};
}

// Values shown and stored ---------------------------------------------------------------------

namespace {

template <class Update>
const s_val* PendingValue(const Update* record, uint32_t fieldId) {
    if (!record) return nullptr;
    // An edit hides the workbook's value. The test is on the pointer, so an edit that holds a null
    // value still wins over the workbook.
    const s_val* shown = record->edited.Find(fieldId);
    return shown ? shown : record->workbook.Find(fieldId);
}

const s_val& OwnValue(const s_val* own) { return own ? *own : s_val::null_value(); }

}  // namespace

const s_val& ShownActivityValue(const ProgressUpdates& updates, TaskRecord& activity,
                                uint32_t fieldId) {
    if (const s_val* pending = PendingValue(updates.FindActivityUpdate(&activity), fieldId))
        return *pending;
    return OwnValue(activity.GetColumnValue(int(fieldId)));
}

const s_val& ShownAssignmentValue(const ProgressUpdates& updates, AssignmentRecord& assignment,
                                  uint32_t fieldId) {
    if (const s_val* pending = PendingValue(updates.FindAssignmentUpdate(&assignment), fieldId))
        return *pending;
    return OwnValue(assignment.GetColumnValue(int(fieldId)));
}

ActivityUpdate* StoreActivityEdit(ProgressUpdates& updates, TaskRecord* activity,
                                  uint32_t fieldId, const s_val& value) {
    if (!activity) return nullptr;
    // Read before the edit is stored: the status shown until now decides.
    const s_val& status = ShownActivityValue(updates, *activity, kActivityStatusField);
    // Progress above 0 on an activity not yet started sets it in progress; 0, or a status that is
    // null, leaves the status alone. The outcome is kept as a bool because `status` is a
    // reference, and the next call changes the updates it may refer into.
    const bool starts = fieldId == kActivityPercentCompleteField && value.as_double() > 0.0 &&
                        !status.is_null() && status.as_long() == s_activity_status::kNotStarted;
    ActivityUpdate* record = updates.SetActivityValue(activity, fieldId, value);
    if (record && starts)
        updates.SetActivityValue(activity, kActivityStatusField,
                                 s_activity_status(s_activity_status::kInProgress));
    return record;
}

}  // namespace kestrel::document
