#pragma once
// Display settings that value texts read at every call. The settings file fills them at start-up
// and the option pages change them; values only read the working copy here.
#include <cstdint>
#include <string>

namespace kestrel {

/// Units of time shared by the settings, the workbook user data and the value texts.
enum UnitOfTime : int { kHours = 0, kDays = 1, kWeeks = 2, kMonths = 3, kYears = 4 };

/// Process-wide working display settings, named by their keys in "Settings.cfg".
struct AppSettings {
    // Date display.
    int32_t dateFormat_DateFormat = 1;  ///< 0 month-day-year, 1 day-month-year, 2 year-month-day
    int32_t dateFormat_TimeFormat = 2;  ///< 0 12-hour, 1 24-hour, 2 no time
    bool dateFormat_ShowMinutes = true;
    bool dateFormat_FourDigitYear = false;
    bool dateFormat_MonthName = true;
    bool dateFormat_LeadingZeroes = true;
    std::wstring dateFormat_DateSeparator = L"-";
    // Work quantities (unit values).
    int32_t unit_UnitOfTime = kDays;
    int32_t unit_Decimals = 1;  ///< 0 as stored, 1 whole, 2 one decimal, 3 two
    bool unit_ShowDurationLabel = false;
    // Durations and the period of rates.
    int32_t duration_UnitOfTime = kDays;
    int32_t duration_Decimals = 1;
    bool duration_ShowDurationLabel = false;
    /// Code page in which text fields are drawn; each new document copies it.
    uint32_t encoding = 1252;
};

/// The working settings of this process (UI thread only; no lock).
AppSettings& Settings();

/// Puts every setting back to its default (tests, and before reading a settings file).
void ResetSettings();

}  // namespace kestrel
