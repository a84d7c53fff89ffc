#pragma once
// What durations and unit values share: hours-per-period factors, unit-of-time texts and the four
// ways of writing a number that the decimals settings select. Locale-free: the point is always ".".
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrel {

/// Hours in one day, week, month and year. Values name an interned, immutable set.
struct HourFactors {
    double perDay = 8.0;
    double perWeek = 40.0;
    double perMonth = 172.0;
    double perYear = 2000.0;

    /// Hours in one unit of time (1 for hours); only meaningful for units 0 to 4.
    double ForUnit(int unit) const noexcept;
};

/// The one shared copy of this text, or null for empty text. Thread-safe; never freed.
const std::wstring* InternText(std::wstring_view text);

/// Hours-per-period factors with an optional unit text, as durations and unit values show them.
/// Values hold the number of an interned pair instead of two pointers, which keeps them small.
struct UnitStyle {
    HourFactors factors;
    const std::wstring* suffix = nullptr;  ///< from InternText; null means no text
};

/// Number of the default factors (8, 40, 172, 2000) without text: what every value starts with.
constexpr uint32_t kDefaultUnitStyle = 0;

/// Pairs a process keeps at most: records hold a pair's number in 21 bits. Far more than there are
/// calendars and units in the files of a session.
constexpr uint32_t kUnitStyleLimit = uint32_t(1) << 21;

/// The number of the one shared copy of this pair; `suffix` must come from InternText. Past
/// kUnitStyleLimit pairs, new ones get kDefaultUnitStyle. Thread-safe; the pairs live until the
/// process ends.
uint32_t InternUnitStyle(const HourFactors& factors, const std::wstring* suffix);

/// The pair of a number InternUnitStyle gave (or kDefaultUnitStyle). Lock-free; never moves.
const UnitStyle& UnitStyleAt(uint32_t style) noexcept;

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
