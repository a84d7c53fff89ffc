#pragma once
// Date text of the exchange file, of the user's date format and of spreadsheet cells, to seconds.
// Fields the text does not supply enter the calendar conversion as 0. A date past the end of year
// 9999 is unreadable: the parsers answer no value for it.
#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrel {

/// "year-month-day hour:minute". The narrow form is the loader's path: no allocation, safe on any
/// bytes.
std::optional<int64_t> ParseXerDate(std::string_view text) noexcept;
std::optional<int64_t> ParseXerDate(std::wstring_view text) noexcept;

/// Text in the current date-format settings (order, month words, two-digit years, 12-hour clock).
std::optional<int64_t> ParseDateText(std::wstring_view text);

/// A time of day typed on either clock, minutes after midnight: "h", "h:mm", each with an optional
/// "AM" or "PM" ("A", "P"; any letter case, blanks around). None for anything else or a part out
/// of range (hour 24, minute 60, "13 PM").
std::optional<int32_t> ParseTimeOfDay(std::wstring_view text);

/// Spreadsheet cell text: "month/day/year h:mm:ss AM" or "day-Mon-year h:mm:ss".
std::optional<int64_t> ParseXlsDate(std::string_view text);

/// "YYYY-MM-DD" with an optional " HH:MM" or " HH:MM:SS" (or "T" before the time), blanks
/// around it allowed. None when anything else is there or a part is out of range (month 13,
/// 30 February, hour 24, minute 60): nothing rolls over.
std::optional<int64_t> ParseIsoDate(std::wstring_view text);

/// Cell text of a workbook another program may have filled, read strictly: the ISO form above,
/// "M/D/YYYY[ h:mm[:ss]][ AM|PM]" and "D-Mon-YY[YY][ h:mm[:ss]]" (a month word as MonthOfWord
/// reads it, two digits of a year as YearOfTwoDigits). None for left-over text or a part out of
/// range, where ParseXlsDate would roll over.
std::optional<int64_t> ParseCellDate(std::wstring_view text);

/// Whether a character belongs to a word of a date text: a Latin letter, accented ones included,
/// whatever the locale (the C locale counts "é" as no letter).
bool IsDateLetter(wchar_t c) noexcept;
/// The month a word names, read whole in any letter case: the English and French month names and
/// short names of the label tables ("Feb", "February", "fév", "février"), and the short names
/// French text writes ("févr", "juil", "sept"). 0 for any other word, one that only begins with a
/// name ("Junk") included.
int32_t MonthOfWord(std::wstring_view word);
/// The year that two typed digits stand for: 1970 to 2069.
int64_t YearOfTwoDigits(int64_t year) noexcept;

}  // namespace kestrel
