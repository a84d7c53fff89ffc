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

/// Spreadsheet cell text: "month/day/year h:mm:ss AM" or "day-Mon-year h:mm:ss".
std::optional<int64_t> ParseXlsDate(std::string_view text);

}  // namespace kestrel
