#include "layouts/settings_file.h"

#include <algorithm>
#include <limits>
#include <type_traits>

#include "layouts/detail/config_text.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"

namespace kestrel {
namespace {

constexpr size_t kMaxSettingsBytes = size_t(1) << 20;

using view::FieldInt;
using view::WidenLayoutBytes;

/// How a value of the file reads into its member.
enum class Kind {
    Number,    ///< the C library's long conversion, kept as read
    Positive,  ///< as Number; a value that is not positive keeps the member, a larger one is capped
    Flag,      ///< true unless the value is exactly "0"
    OnlyOne,   ///< true only when the value is exactly "1"
    CodePage,  ///< as Number; a value that is not positive reads as 1252
    Text,      ///< one character per byte
};

constexpr uint32_t kAnyStep = uint32_t(std::numeric_limits<int32_t>::max());
constexpr uint32_t kNoClamp = 0;

/// Every key of the file, in file order, with its member, how its value reads and the largest
/// value it takes: reading and writing both walk this one table.
template <class Stored, class Row>
void ForEachSetting(Stored& s, Row&& row) {
    auto& d = s.display;
    row("unit_UnitOfTime", d.unit.unitOfTime, Kind::Number, kNoClamp);
    row("unit_Decimals", d.unit.decimals, Kind::Number, kNoClamp);
    row("unit_ShowDurationLabel", d.unit.showLabel, Kind::Flag, kNoClamp);
    row("duration_UnitOfTime", d.duration.unitOfTime, Kind::Number, kNoClamp);
    row("duration_Decimals", d.duration.decimals, Kind::Number, kNoClamp);
    row("duration_ShowDurationLabel", d.duration.showLabel, Kind::Flag, kNoClamp);
    row("layout_rememberChanges", s.layout_rememberChanges, Kind::OnlyOne, kNoClamp);
    row("gridlines_VerticalScale", s.gridlines.verticalScale, Kind::Positive, kAnyStep);
    row("gridlines_HorizontalScale", s.gridlines.horizontalScale, Kind::Positive, kAnyStep);
    row("gridlines_VerticalEnabled", s.gridlines.verticalEnabled, Kind::Flag, kNoClamp);
    row("gridlines_HorizontalEnabled", s.gridlines.horizontalEnabled, Kind::Flag, kNoClamp);
    row("encoding", d.encoding, Kind::CodePage, kNoClamp);
    row("dateFormat_DateFormat", d.dateFormat.order, Kind::Number, kNoClamp);
    row("dateFormat_TimeFormat", d.dateFormat.timeFormat, Kind::Number, kNoClamp);
    row("dateFormat_ShowMinutes", d.dateFormat.showMinutes, Kind::Flag, kNoClamp);
    row("dateFormat_FourDigitYear", d.dateFormat.fourDigitYear, Kind::Flag, kNoClamp);
    row("dateFormat_MonthName", d.dateFormat.monthName, Kind::Flag, kNoClamp);
    row("dateFormat_LeadingZeroes", d.dateFormat.leadingZeroes, Kind::Flag, kNoClamp);
    row("dateFormat_DateSeparator", d.dateFormat.separator, Kind::Text, kNoClamp);
    row("HideEmptyGroup", s.HideEmptyGroup, Kind::Flag, kNoClamp);
    row("TableRowHeight", s.tableFormat.rowHeight, Kind::Positive, kMaxRowHeight);
    row("DetailTableRowHeight", s.tableFormat.detailRowHeight, Kind::Positive, kMaxRowHeight);
    row("TableRowHeightInUpdateProgressMode", s.TableRowHeightInUpdateProgressMode, Kind::Positive,
        kMaxRowHeight);
}

template <class T>
void ReadValue(std::string_view value, Kind kind, uint32_t clamp, T& member) {
    if constexpr (std::is_same_v<T, bool>) {
        member = kind == Kind::OnlyOne ? value == "1" : value != "0";
    } else if constexpr (std::is_same_v<T, std::wstring>) {
        member = WidenLayoutBytes(value);
    } else {
        static_assert(std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t>);
        const int32_t number = FieldInt(value);
        if (kind == Kind::Positive) {
            // Steps and heights divide and loop in the views: a value that is not positive is
            // refused.
            if (number > 0) member = T(std::min(uint32_t(number), clamp));
        } else if (kind == Kind::CodePage) {
            member = number > 0 ? T(number) : T(1252);
        } else {
            member = T(number);
        }
    }
}

template <class T>
void WriteValue(std::string& out, const T& member) {
    if constexpr (std::is_same_v<T, bool>) {
        out += member ? '1' : '0';
    } else if constexpr (std::is_same_v<T, std::wstring>) {
        // One byte per character. What cannot be stored (characters beyond one byte) or would
        // not read back (line and token ends) becomes "?".
        for (wchar_t c : member) {
            const bool storable = uint32_t(c) <= 0xFF && c != L'\n' && c != L'\r' && c != L'\t';
            out.push_back(storable ? char(static_cast<unsigned char>(c)) : '?');
        }
    } else {
        out += std::to_string(member);
    }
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
            if (colon == std::string_view::npos || colon == 0) return;
            const std::string_view key = token.substr(0, colon), value = token.substr(colon + 1);
            ForEachSetting(settings,
                           [&](std::string_view rowKey, auto& member, Kind kind, uint32_t clamp) {
                               if (rowKey == key) ReadValue(value, kind, clamp, member);
                           });
        });
    });
}

std::string FormatSettings(const StoredSettings& settings) {
    std::string out;
    ForEachSetting(settings, [&out](std::string_view key, const auto& member, Kind, uint32_t) {
        out += key;
        out += ':';
        WriteValue(out, member);
        out += '\n';
    });
    return out;
}

void ApplyWorkingSettings(const StoredSettings& s) { Settings() = s.display; }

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
