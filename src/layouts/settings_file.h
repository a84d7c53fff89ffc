#pragma once
// Settings.cfg: the display options that persist between runs, one "key:value" line each.
//
//   LoadSettings(platform::UserDataFolder() / "Settings.cfg");   // at start-up
//   SavedSettings().tableFormat.rowHeight = 20;                    // an option page
//   SaveSettings(platform::UserDataFolder() / "Settings.cfg");    // atomically
//
// The settings of `display` (units, durations, the date format and the code page) also have a
// working copy in kestrel::Settings(), which the value texts read and a workbook may change for
// its own document; only the stored copy here is written back. The others have this one copy.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "values/app_settings.h"

namespace kestrel {

/// Row heights read from the file are kept within [1, this].
inline constexpr uint32_t kMaxRowHeight = 500;

/// The chart's grid lines (the "gridlines_" keys).
struct GridlineSettings {
    int32_t verticalScale = 2;  ///< a timescale step code
    bool verticalEnabled = true;
    uint32_t horizontalScale = 5;  ///< a line every so many rows
    bool horizontalEnabled = true;
    bool operator==(const GridlineSettings&) const = default;
};

/// Row heights of the tables, in pixels at display scale 1; never a scaled value.
struct TableFormatSettings {
    uint32_t rowHeight = 18;        ///< the main tables
    uint32_t detailRowHeight = 18;  ///< the detail pane's tables
    bool operator==(const TableFormatSettings&) const = default;
};

/// Every setting of Settings.cfg with its default. Which key stands for which member, and in
/// which order the file lists them, is one table in settings_file.cpp.
struct StoredSettings {
    /// The settings the working copy (kestrel::Settings()) takes whole.
    AppSettings display;
    /// Write the per-view configuration files at close.
    bool layout_rememberChanges = true;
    GridlineSettings gridlines;
    bool HideEmptyGroup = false;
    TableFormatSettings tableFormat;
    uint32_t TableRowHeightInUpdateProgressMode = 24;
    bool operator==(const StoredSettings&) const = default;
};

/// The stored settings of this process (UI thread only).
StoredSettings& SavedSettings();

/// Reads "key:value" tokens (lines, or TAB-separated tokens on a line) into the settings. Unknown
/// keys and malformed tokens are ignored; the last occurrence of a key wins. Grid-line steps and
/// row heights that are not positive keep their previous value, and row heights are capped.
void ParseSettings(std::string_view bytes, StoredSettings& settings);
/// The file's bytes: one line per key, in key order.
std::string FormatSettings(const StoredSettings& settings);
/// Makes the display settings the working copy, kestrel::Settings().
void ApplyWorkingSettings(const StoredSettings& settings);

/// Reads the file into the stored settings and their working copies; a missing or unreadable
/// file keeps what they hold. False when the file could not be read.
bool LoadSettings(const std::filesystem::path& file);
/// Writes the stored settings, atomically; false when the file could not be written.
bool SaveSettings(const std::filesystem::path& file);
/// Shown, naming the file, when SaveSettings failed as the program closed.
inline constexpr int kSettingsNotSavedMessage = 948;

}  // namespace kestrel
