#pragma once
// What durations and unit values share: hours-per-period factors, unit-of-time texts and the four
// ways of writing a number that the decimals settings select. Locale-free: the point is always ".".
#include <string>
#include <string_view>

namespace kestrel {

/// Hours in one day, week, month and year. Values point at an interned, immutable set.
struct HourFactors {
    double perDay = 8.0;
    double perWeek = 40.0;
    double perMonth = 172.0;
    double perYear = 2000.0;

    /// Hours in one unit of time (1 for hours); only meaningful for units 0 to 4.
    double ForUnit(int unit) const noexcept;
};

/// The factors every value starts with (8, 40, 172, 2000); a static constant.
const HourFactors* DefaultHourFactors() noexcept;

/// The one shared copy of this factor set. Thread-safe; the sets live until the process ends.
const HourFactors* InternHourFactors(const HourFactors& factors);

/// The one shared copy of this text, or null for empty text. Thread-safe; never freed.
const std::wstring* InternText(std::wstring_view text);

/// True for the units of time 0 (hours) to 4 (years).
constexpr bool IsUnitOfTime(int unit) noexcept { return unit >= 0 && unit <= 4; }

/// Label of a unit of time in the current interface language; empty for other units.
std::wstring UnitOfTimeLabel(int unit);

/// Fixed duration letter "h", "d", "w", "m" or "y"; empty for other units.
std::wstring_view DurationLetter(int unit) noexcept;

// The number rules. Each appends the number part of a display text to out; a number that is not
// finite (after a zero or non-finite factor, for example) appends nothing. `negative` is the
// caller's sign test, which may be made on another number than x.

/// Decimals setting 0: six fixed decimals, trailing zeros dropped, a whole number without point.
void AppendAsStored(std::wstring& out, double x);
/// Decimals setting 1: halves away from zero, no grouping, any magnitude written in full.
void AppendWholeNumber(std::wstring& out, double x, bool negative);
/// Decimals settings 2 and 3 of durations and work units: adds half of the last kept decimal
/// away from zero, then cuts after `decimals` (1 or 2) digits.
void AppendCutDecimals(std::wstring& out, double x, bool negative, int decimals);

/// The rule a decimals setting of 1, 2 or 3 selects for a converted number (whole number, or cut
/// to one or two decimals); any other setting appends nothing.
void AppendConverted(std::wstring& out, double x, bool negative, int decimalsSetting);
/// Decimals settings 2 and 3 of rates: the exact double rounded to `precision` decimals.
void AppendStreamDecimals(std::wstring& out, double x, int precision);

}  // namespace kestrel
