// Display texts of dates: the user's date format and the fixed caption styles.
#include "values/date_format.h"

#include <algorithm>

#include "values/app_settings.h"
#include "values/label_table.h"
#include "values/s_date.h"

namespace kestrel {
namespace {

constexpr int32_t kMonthShortLabel = 4251;        // 4251-4262
constexpr int32_t kMonthLongLabel = 4263;         // 4263-4274
constexpr int32_t kWeekdayInitialLabel = 200017;  // 200017-200023
constexpr int32_t kWeekdayShortLabel = 4275;      // 4275-4281
// The quarter labels are single words, not runs: the quarter's digit is appended in code.
constexpr int32_t kQuarterShortLabel = 3884;
constexpr int32_t kQuarterLongLabel = 3883;

// Labels of a run have consecutive ids and index counts from 1, so month 3 of the short names
// reads 4251 + 3 - 1 = 4253. The range check matters because the runs touch: month 13 would
// otherwise read 4263, the first long month name.
std::wstring LabelInRange(int32_t base, int32_t index, int32_t count) {
    if (index < 1 || index > count) return {};
    return GetLabel(base + index - 1);
}

// Decimal digits of a signed number; zero-padded to at least minDigits.
void AppendNumber(std::wstring& out, int64_t value, int minDigits = 1) {
    // Filled from the back. The longest 64-bit value takes 19 digits and a sign, so 24 places
    // suffice as long as minDigits stays small; callers here pass at most 2.
    wchar_t buffer[24];
    wchar_t* end = buffer + 24;
    wchar_t* p = end;
    const bool negative = value < 0;
    // Negated as unsigned, because the lowest int64_t has no positive counterpart and negating it
    // as signed would overflow.
    uint64_t magnitude = negative ? 0 - uint64_t(value) : uint64_t(value);
    do {
        *--p = wchar_t(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (end - p < minDigits) *--p = L'0';
    // The sign goes in after the padding and does not count towards minDigits: -5 with two digits
    // gives "-05".
    if (negative) *--p = L'-';
    out.append(p, end);
}

}  // namespace

std::wstring MonthShortName(int32_t month) { return LabelInRange(kMonthShortLabel, month, 12); }
std::wstring MonthLongName(int32_t month) { return LabelInRange(kMonthLongLabel, month, 12); }
std::wstring WeekdayInitial(int32_t weekday) {
    return LabelInRange(kWeekdayInitialLabel, weekday, 7);
}
std::wstring WeekdayShortName(int32_t weekday) {
    return LabelInRange(kWeekdayShortLabel, weekday, 7);
}

std::wstring QuarterShortName(int32_t month) {
    if (month < 1 || month > 12) return {};
    std::wstring text = GetLabel(kQuarterShortLabel);
    if (text.empty()) return text;  // a language without label texts has no quarter words
    // Integer division groups the months by three: month 8 gives (8 - 1) / 3 = 2, so the digit is
    // "3".
    text += wchar_t(L'1' + (month - 1) / 3);
    return text;
}

std::wstring QuarterLongName(int32_t month) {
    if (month < 1 || month > 12) return {};
    std::wstring text = GetLabel(kQuarterLongLabel);
    // Returning here keeps a language without label texts from showing a lone blank and digit.
    if (text.empty()) return text;
    text += L' ';
    text += wchar_t(L'1' + (month - 1) / 3);
    return text;
}

namespace {

// Builds all three parts first, then joins them in the order set. With the default settings 5
// March 2024 in English is "05-Mar-24". The leading zero setting governs day and numeric month,
// not the year.
std::wstring DatePart(const DateFields& f, const DateFormatSettings& format) {
    const int64_t year = format.fourDigitYear ? f.year : f.year % 100;
    const int leading = format.leadingZeroes ? 2 : 1;

    std::wstring dayText, monthText, yearText;
    AppendNumber(dayText, f.day, leading);
    if (format.monthName)
        monthText = MonthShortName(f.month);
    else
        AppendNumber(monthText, f.month, leading);
    AppendNumber(yearText, year, 2);  // two-digit years keep their zero: 2005 is "05"

    const std::wstring& sep = format.separator;
    std::wstring text;
    switch (format.order) {
        case 0: text = monthText + sep + dayText + sep + yearText; break;
        case 1: text = dayText + sep + monthText + sep + yearText; break;
        case 2: text = yearText + sep + monthText + sep + dayText; break;
        // An order outside 0-2 yields an empty date part.
        default: break;
    }
    return text;
}

// " AM" and " PM" on the 12-hour clock (format 0), whatever the language.
void AppendTime(std::wstring& text, int32_t hour, int32_t minute,
                const DateFormatSettings& format) {
    // Only format 0 changes the hour. Midnight becomes 12 AM, noon stays 12 PM, and 14:30 becomes
    // 2, written "02:30 PM" with leading zeroes.
    const bool twelveHour = format.timeFormat == 0;
    const wchar_t* mark = L" PM";
    if (twelveHour) {
        if (hour < 12) {
            mark = L" AM";
            if (hour == 0) hour = 12;
        } else if (hour > 12) {
            hour -= 12;
        }
    }
    AppendNumber(text, hour, format.leadingZeroes ? 2 : 1);
    // Minutes keep two digits even when leading zeroes are off, so five past nine is "9:05".
    if (format.showMinutes) {
        text += L':';
        AppendNumber(text, minute, 2);
    }
    if (twelveHour) text += mark;
}

}  // namespace

std::wstring DateOnlyText(int64_t seconds) {
    return IsNoDate(seconds) ? std::wstring()
                             : DatePart(BreakDownUtc(seconds), Settings().dateFormat);
}

std::wstring TimeOfDayText(int32_t minutes) {
    // Holds the hour within 0-23: 1440 becomes 1439, written 23:59 on the 24-hour clock.
    minutes = std::clamp(minutes, 0, 24 * 60 - 1);
    std::wstring text;
    AppendTime(text, minutes / 60, minutes % 60, Settings().dateFormat);
    return text;
}

std::wstring s_date::to_string() const { return to_string_under(Settings()); }

// Works from the settings passed in, so a text can be made under settings other than the working
// ones.
std::wstring s_date::to_string_under(const AppSettings& settings) const {
    if (m_blank || IsNoDate(m_seconds)) return {};
    const DateFormatSettings& format = settings.dateFormat;
    const DateFields f = BreakDownUtc(m_seconds);
    std::wstring text = DatePart(f, format);
    if (format.timeFormat != 2) {
        text += L' ';
        AppendTime(text, f.hour, f.minute, format);
    }
    // The mark follows whatever was written last: the time, or the date when no time is shown.
    if (m_suffix == 1 || m_suffix == 2)
        text += L" A";
    else if (m_suffix == 3 || m_suffix == 4)
        text += L"*";
    return text;
}

// The caption styles ignore the user's date settings; only their words vary, with the interface
// language. A style without a case gives an empty text.
std::wstring s_date::to_styled_string(int32_t style) const {
    const DateFields f = BreakDownUtc(m_seconds);
    std::wstring text;
    switch (style) {
        case 4: AppendNumber(text, f.day, 2); break;
        case 5:
            text = MonthLongName(f.month) + L' ';
            AppendNumber(text, f.year);
            break;
        // The broken-down weekday counts from 0 for Sunday, while the label functions expect 1-7.
        case 6: text = WeekdayInitial(f.weekday + 1); break;
        case 7: text = WeekdayShortName(f.weekday + 1); break;
        case 8:
            text = MonthShortName(f.month) + L' ';
            AppendNumber(text, f.day, 2);
            break;
        case 9: AppendNumber(text, f.hour); break;
        case 10:
            text = WeekdayShortName(f.weekday + 1) + L' ' + MonthShortName(f.month) + L' ';
            AppendNumber(text, f.day, 2);
            break;
        case 11: text = MonthShortName(f.month); break;
        case 12: AppendNumber(text, f.year); break;
        case 13: text = QuarterShortName(f.month); break;
        case 14:
            text = QuarterLongName(f.month) + L", ";
            AppendNumber(text, f.year);
            break;
        case 15: {
            // An instant of zero gives an empty text in this style.
            if (m_seconds == 0) break;
            // Hours 0-11 stand as they are (midnight is 0, not 12); the workbook reader takes
            // hours modulo 12, so both read back the same.
            AppendNumber(text, f.month);
            text += L'/';
            AppendNumber(text, f.day);
            text += L'/';
            AppendNumber(text, f.year);
            text += L' ';
            AppendNumber(text, f.hour > 12 ? f.hour - 12 : f.hour);
            text += L':';
            AppendNumber(text, f.minute, 2);
            // Seconds are written as 00 whatever the instant holds, and noon counts as PM:
            // 12:05:40 ends in "12:05:00 PM".
            text += f.hour >= 12 ? L":00 PM" : L":00 AM";
            break;
        }
        default: break;
    }
    return text;
}

}  // namespace kestrel
