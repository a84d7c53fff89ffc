#pragma once
// Display settings that value texts read at every call. The settings file fills them at start-up
// and the option pages change them; values only read the working copy here.
#include <cstdint>
#include <string>

namespace kestrel {

/// Units of time shared by the settings, the workbook user data and the value texts.
enum UnitOfTime : int { kHours = 0, kDays = 1, kWeeks = 2, kMonths = 3, kYears = 4 };

/// How dates and times are written (the "dateFormat_" keys of "Settings.cfg").
struct DateFormatSettings {
    int32_t order = 1;       ///< 0 month-day-year, 1 day-month-year, 2 year-month-day
    int32_t timeFormat = 2;  ///< 0 12-hour, 1 24-hour, 2 no time
    bool showMinutes = true;
    bool fourDigitYear = false;
    bool monthName = true;
    bool leadingZeroes = true;
    std::wstring separator = L"-";
    bool operator==(const DateFormatSettings&) const = default;
};

/// How durations or work quantities are shown (the "duration_" and "unit_" keys).
struct QuantitySettings {
    int32_t unitOfTime = kDays;
    int32_t decimals = 1;  ///< 0 as stored, 1 whole, 2 one decimal, 3 two
    bool showLabel = false;
    bool operator==(const QuantitySettings&) const = default;
};

/// Process-wide working display settings.
struct AppSettings {
    DateFormatSettings dateFormat;
    QuantitySettings unit;      ///< work quantities (unit values)
    QuantitySettings duration;  ///< durations and the period of rates
    /// Code page in which text fields are drawn; each new document copies it.
    uint32_t encoding = 1252;
    bool operator==(const AppSettings&) const = default;
};

/// The working settings of this process (UI thread only; no lock).
AppSettings& Settings();

/// Puts every setting back to its default (tests, and before reading a settings file).
void ResetSettings();

}  // namespace kestrel
