#include "layouts/settings_file.h"

#include <limits>

#include "layouts/detail/config_text.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "values/app_settings.h"

namespace kestrel {
namespace {

constexpr size_t kMaxSettingsBytes = size_t(1) << 20;

using view::FieldInt;
using view::WidenLayoutBytes;

// Steps and heights divide and loop in the views: a value that is not positive is refused.
void SetPositive(uint32_t& target, std::string_view text, uint32_t max) {
    const int32_t value = FieldInt(text);
    if (value > 0) target = std::min(uint32_t(value), max);
}

void SetPositive(int32_t& target, std::string_view text) {
    const int32_t value = FieldInt(text);
    if (value > 0) target = value;
}

void SetToken(std::string_view key, std::string_view value, StoredSettings& s) {
    const bool flag = value != "0";
    if (key == "unit_UnitOfTime")
        s.unit_UnitOfTime = FieldInt(value);
    else if (key == "unit_Decimals")
        s.unit_Decimals = FieldInt(value);
    else if (key == "unit_ShowDurationLabel")
        s.unit_ShowDurationLabel = flag;
    else if (key == "duration_UnitOfTime")
        s.duration_UnitOfTime = FieldInt(value);
    else if (key == "duration_Decimals")
        s.duration_Decimals = FieldInt(value);
    else if (key == "duration_ShowDurationLabel")
        s.duration_ShowDurationLabel = flag;
    else if (key == "layout_rememberChanges")
        s.layout_rememberChanges = value == "1";
    else if (key == "gridlines_VerticalScale")
        SetPositive(s.gridlines_VerticalScale, value);
    else if (key == "gridlines_HorizontalScale")
        SetPositive(s.gridlines_HorizontalScale, value,
                    uint32_t(std::numeric_limits<int32_t>::max()));
    else if (key == "gridlines_VerticalEnabled")
        s.gridlines_VerticalEnabled = flag;
    else if (key == "gridlines_HorizontalEnabled")
        s.gridlines_HorizontalEnabled = flag;
    else if (key == "encoding") {
        const int32_t codePage = FieldInt(value);
        s.encoding = codePage > 0 ? codePage : 1252;
    } else if (key == "dateFormat_DateFormat")
        s.dateFormat_DateFormat = FieldInt(value);
    else if (key == "dateFormat_TimeFormat")
        s.dateFormat_TimeFormat = FieldInt(value);
    else if (key == "dateFormat_ShowMinutes")
        s.dateFormat_ShowMinutes = flag;
    else if (key == "dateFormat_FourDigitYear")
        s.dateFormat_FourDigitYear = flag;
    else if (key == "dateFormat_MonthName")
        s.dateFormat_MonthName = flag;
    else if (key == "dateFormat_LeadingZeroes")
        s.dateFormat_LeadingZeroes = flag;
    else if (key == "dateFormat_DateSeparator")
        s.dateFormat_DateSeparator = WidenLayoutBytes(value);
    else if (key == "HideEmptyGroup")
        s.HideEmptyGroup = flag;
    else if (key == "TableRowHeight")
        SetPositive(s.TableRowHeight, value, kMaxRowHeight);
    else if (key == "DetailTableRowHeight")
        SetPositive(s.DetailTableRowHeight, value, kMaxRowHeight);
    else if (key == "TableRowHeightInUpdateProgressMode")
        SetPositive(s.TableRowHeightInUpdateProgressMode, value, kMaxRowHeight);
}

void Line(std::string& out, const char* key, const std::string& value) {
    out += key;
    out += ':';
    out += value;
    out += '\n';
}
void Line(std::string& out, const char* key, int64_t value) {
    Line(out, key, std::to_string(value));
}
void Line(std::string& out, const char* key, bool value) {
    Line(out, key, std::string(value ? "1" : "0"));
}

}  // namespace

StoredSettings& SavedSettings() {
    static StoredSettings settings;
    return settings;
}

void ParseSettings(std::string_view bytes, StoredSettings& settings) {
    view::ForEachLine(bytes, [&settings](std::string_view line) {
        // A file edited on another system may end its lines with "\r\n".
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        view::ForEachField(line, [&settings](size_t, std::string_view token) {
            const size_t colon = token.find(':');
            if (colon != std::string_view::npos && colon > 0)
                SetToken(token.substr(0, colon), token.substr(colon + 1), settings);
        });
    });
}

std::string FormatSettings(const StoredSettings& s) {
    std::string out;
    Line(out, "unit_UnitOfTime", int64_t(s.unit_UnitOfTime));
    Line(out, "unit_Decimals", int64_t(s.unit_Decimals));
    Line(out, "unit_ShowDurationLabel", s.unit_ShowDurationLabel);
    Line(out, "duration_UnitOfTime", int64_t(s.duration_UnitOfTime));
    Line(out, "duration_Decimals", int64_t(s.duration_Decimals));
    Line(out, "duration_ShowDurationLabel", s.duration_ShowDurationLabel);
    Line(out, "layout_rememberChanges", s.layout_rememberChanges);
    Line(out, "gridlines_VerticalScale", int64_t(s.gridlines_VerticalScale));
    Line(out, "gridlines_HorizontalScale", int64_t(s.gridlines_HorizontalScale));
    Line(out, "gridlines_VerticalEnabled", s.gridlines_VerticalEnabled);
    Line(out, "gridlines_HorizontalEnabled", s.gridlines_HorizontalEnabled);
    Line(out, "encoding", int64_t(s.encoding));
    Line(out, "dateFormat_DateFormat", int64_t(s.dateFormat_DateFormat));
    Line(out, "dateFormat_TimeFormat", int64_t(s.dateFormat_TimeFormat));
    Line(out, "dateFormat_ShowMinutes", s.dateFormat_ShowMinutes);
    Line(out, "dateFormat_FourDigitYear", s.dateFormat_FourDigitYear);
    Line(out, "dateFormat_MonthName", s.dateFormat_MonthName);
    Line(out, "dateFormat_LeadingZeroes", s.dateFormat_LeadingZeroes);
    // One byte per character. What cannot be stored (characters beyond one byte) or would not
    // read back (line and token ends) becomes "?".
    std::string separator;
    for (wchar_t c : s.dateFormat_DateSeparator) {
        const bool storable = uint32_t(c) <= 0xFF && c != L'\n' && c != L'\r' && c != L'\t';
        separator.push_back(storable ? char(static_cast<unsigned char>(c)) : '?');
    }
    Line(out, "dateFormat_DateSeparator", separator);
    Line(out, "HideEmptyGroup", s.HideEmptyGroup);
    Line(out, "TableRowHeight", int64_t(s.TableRowHeight));
    Line(out, "DetailTableRowHeight", int64_t(s.DetailTableRowHeight));
    Line(out, "TableRowHeightInUpdateProgressMode", int64_t(s.TableRowHeightInUpdateProgressMode));
    return out;
}

void ApplyWorkingUnits(const StoredSettings& s) {
    AppSettings& w = Settings();
    w.unit_UnitOfTime = s.unit_UnitOfTime;
    w.unit_Decimals = s.unit_Decimals;
    w.unit_ShowDurationLabel = s.unit_ShowDurationLabel;
    w.duration_UnitOfTime = s.duration_UnitOfTime;
    w.duration_Decimals = s.duration_Decimals;
    w.duration_ShowDurationLabel = s.duration_ShowDurationLabel;
}

void ApplyWorkingSettings(const StoredSettings& s) {
    ApplyWorkingUnits(s);
    AppSettings& w = Settings();
    w.encoding = uint32_t(s.encoding);
    w.dateFormat_DateFormat = s.dateFormat_DateFormat;
    w.dateFormat_TimeFormat = s.dateFormat_TimeFormat;
    w.dateFormat_ShowMinutes = s.dateFormat_ShowMinutes;
    w.dateFormat_FourDigitYear = s.dateFormat_FourDigitYear;
    w.dateFormat_MonthName = s.dateFormat_MonthName;
    w.dateFormat_LeadingZeroes = s.dateFormat_LeadingZeroes;
    w.dateFormat_DateSeparator = s.dateFormat_DateSeparator;
}

bool LoadSettings(const std::filesystem::path& file) {
    std::string bytes;
    const bool read = platform::ReadWholeFile(file, bytes, kMaxSettingsBytes);
    if (read) ParseSettings(bytes, SavedSettings());
    ApplyWorkingSettings(SavedSettings());
    return read;
}

bool SaveSettings(const std::filesystem::path& file) {
    if (file.empty() || !platform::EnsureFolder(file.parent_path())) return false;
    return platform::ReplaceFile(file, FormatSettings(SavedSettings()));
}

}  // namespace kestrel
