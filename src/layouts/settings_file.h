#pragma once
// Settings.cfg: the display options that persist between runs, one "key:value" line each.
//
//   LoadSettings(platform::UserDataFolder() / "Settings.cfg");   // at start-up
//   SavedSettings().TableRowHeight = 20;                           // an option page
//   SaveSettings(platform::UserDataFolder() / "Settings.cfg");    // atomically
//
// The thirteen unit, duration and date-format keys also have a working copy in kestrel::Settings(),
// which the value texts read and a workbook import may change for its own document; only the
// stored copy here is written back. The other keys have this one copy.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kestrel {

/// Row heights read from the file are kept within [1, this].
inline constexpr uint32_t kMaxRowHeight = 500;

/// Every key of Settings.cfg with its default, in file order.
struct StoredSettings {
    int32_t unit_UnitOfTime = 1;
    int32_t unit_Decimals = 1;
    bool unit_ShowDurationLabel = false;
    int32_t duration_UnitOfTime = 1;
    int32_t duration_Decimals = 1;
    bool duration_ShowDurationLabel = false;
    /// Write the per-view configuration files at close.
    bool layout_rememberChanges = true;
    int32_t gridlines_VerticalScale = 2;
    uint32_t gridlines_HorizontalScale = 5;
    bool gridlines_VerticalEnabled = true;
    bool gridlines_HorizontalEnabled = true;
    /// Code page in which text fields are drawn.
    int32_t encoding = 1252;
    int32_t dateFormat_DateFormat = 1;
    int32_t dateFormat_TimeFormat = 2;
    bool dateFormat_ShowMinutes = true;
    bool dateFormat_FourDigitYear = false;
    bool dateFormat_MonthName = true;
    bool dateFormat_LeadingZeroes = true;
    std::wstring dateFormat_DateSeparator = L"-";
    bool HideEmptyGroup = false;
    /// Pixels at display scale 1; never a scaled value.
    uint32_t TableRowHeight = 18;
    uint32_t DetailTableRowHeight = 18;
    uint32_t TableRowHeightInUpdateProgressMode = 24;
};

/// The stored settings of this process (UI thread only).
StoredSettings& SavedSettings();

/// Reads "key:value" tokens (lines, or TAB-separated tokens on a line) into the settings. Unknown
/// keys and malformed tokens are ignored; the last occurrence of a key wins. Grid-line steps and
/// row heights that are not positive keep their previous value, and row heights are capped.
void ParseSettings(std::string_view bytes, StoredSettings& settings);
/// The 23 lines of the file, in key order.
std::string FormatSettings(const StoredSettings& settings);
/// Copies the keys that have a working copy into kestrel::Settings().
void ApplyWorkingSettings(const StoredSettings& settings);
/// The same for the six unit and duration keys only.
void ApplyWorkingUnits(const StoredSettings& settings);

/// Reads the file into the stored settings and their working copies; a missing or unreadable
/// file keeps what they hold. False when the file could not be read.
bool LoadSettings(const std::filesystem::path& file);
/// Writes the stored settings, atomically; false when the file could not be written.
bool SaveSettings(const std::filesystem::path& file);
/// Shown, naming the file, when SaveSettings failed as the program closed.
inline constexpr int kSettingsNotSavedMessage = 948;

}  // namespace kestrel
