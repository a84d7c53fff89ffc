#pragma once
// Date text of the exchange file, of the user's date format and of spreadsheet cells, to seconds.
// None reports an error: fields the text does not supply enter the calendar conversion as 0.
#include <cstdint>
#include <string_view>

namespace kestrel {

/// "year-month-day hour:minute"; years from 2036 on become 2036-01-01 00:00.
/// The narrow form is the loader's path: no allocation, safe on any bytes.
int64_t ParseXerDate(std::string_view text) noexcept;
int64_t ParseXerDate(std::wstring_view text) noexcept;

/// Text in the current date-format settings (order, month words, two-digit years, 12-hour clock).
int64_t ParseDateText(std::wstring_view text);

/// Spreadsheet cell text: "month/day/year h:mm:ss AM" or "day-Mon-year h:mm:ss". No year clamp.
int64_t ParseXlsDate(std::string_view text);

}  // namespace kestrel
