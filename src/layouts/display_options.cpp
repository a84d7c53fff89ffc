#include "layouts/display_options.h"

#include <cwctype>
#include <limits>

#include "layouts/settings_file.h"
#include "platform/message_texts.h"
#include "values/app_settings.h"
#include "values/s_date.h"

namespace kestrel {
namespace {

constexpr CodePageLine kCodePages[] = {{1250, 311}, {1251, 312}, {1252, 313}, {1254, 316},
                                       {1256, 314}, {932, 315},  {936, 330}};
constexpr uint32_t kNoDocumentCodePage = 1252;

bool IsBlank(std::wstring_view text) {
    return text.find_first_not_of(L" \t") == std::wstring_view::npos;
}

std::wstring_view Trim(std::wstring_view text) {
    const size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring_view::npos) return {};
    const size_t last = text.find_last_not_of(L" \t");
    return text.substr(first, last - first + 1);
}

// A whole decimal number; false for anything else. A number too large for 64 bits saturates.
bool ParseWhole(std::wstring_view text, int64_t& value) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text[0] == L'-' || text[0] == L'+')) {
        negative = text[0] == L'-';
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    int64_t result = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return false;
        if (result < std::numeric_limits<int64_t>::max() / 10) result = result * 10 + (c - L'0');
    }
    value = negative ? -result : result;
    return true;
}

}  // namespace

bool EqualsIgnoringCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(wint_t(a[i])) != std::towlower(wint_t(b[i]))) return false;
    return true;
}

// Units ------------------------------------------------------------------------------------------

int32_t UnitOfTimeOfText(std::wstring_view text, int32_t stored) {
    if (IsBlank(text)) return stored;
    for (int32_t code = 0; code < 5; ++code)
        if (EqualsIgnoringCase(text, platform::Text(kUnitOfTimeTexts[code]))) return code;
    return kDays;
}

std::wstring DecimalsText(int32_t code) {
    return code >= 1 && code <= 3 ? std::wstring(kDecimalsLines[code - 1]) : std::wstring();
}

int32_t DecimalsOfText(std::wstring_view text, int32_t stored) {
    if (IsBlank(text)) return stored;
    for (int32_t i = 0; i < 3; ++i)
        if (text == kDecimalsLines[i]) return i + 1;
    return 1;
}

UnitsChoice StoredUnits() {
    const StoredSettings& s = SavedSettings();
    return {s.duration_UnitOfTime, s.duration_Decimals, s.duration_ShowDurationLabel,
            s.unit_UnitOfTime,     s.unit_Decimals,     s.unit_ShowDurationLabel};
}

void StoreUnits(const UnitsChoice& c) {
    StoredSettings& s = SavedSettings();
    s.duration_UnitOfTime = c.durationUnit;
    s.duration_Decimals = c.durationDecimals;
    s.duration_ShowDurationLabel = c.durationLabel;
    s.unit_UnitOfTime = c.workUnit;
    s.unit_Decimals = c.workDecimals;
    s.unit_ShowDurationLabel = c.workLabel;
    ApplyWorkingUnits(s);
}

// Date format ------------------------------------------------------------------------------------

DateFormatChoice ShownDateFormat() {
    const AppSettings& w = Settings();
    return {w.dateFormat_DateFormat,    w.dateFormat_TimeFormat, w.dateFormat_ShowMinutes,
            w.dateFormat_FourDigitYear, w.dateFormat_MonthName,  w.dateFormat_LeadingZeroes,
            w.dateFormat_DateSeparator};
}

void ShowDateFormat(const DateFormatChoice& c) {
    AppSettings& w = Settings();
    w.dateFormat_DateFormat = c.dateFormat;
    w.dateFormat_TimeFormat = c.timeFormat;
    w.dateFormat_ShowMinutes = c.showMinutes;
    w.dateFormat_FourDigitYear = c.fourDigitYear;
    w.dateFormat_MonthName = c.monthName;
    w.dateFormat_LeadingZeroes = c.leadingZeroes;
    w.dateFormat_DateSeparator = c.separator;
}

void StoreDateFormat(const DateFormatChoice& c) {
    StoredSettings& s = SavedSettings();
    s.dateFormat_DateFormat = c.dateFormat;
    s.dateFormat_TimeFormat = c.timeFormat;
    s.dateFormat_ShowMinutes = c.showMinutes;
    s.dateFormat_FourDigitYear = c.fourDigitYear;
    s.dateFormat_MonthName = c.monthName;
    s.dateFormat_LeadingZeroes = c.leadingZeroes;
    s.dateFormat_DateSeparator = c.separator;
}

int DateFormatButton(int32_t code) { return code >= 0 && code <= 2 ? code : 1; }

int TimeFormatButton(int32_t code) { return code == 0 || code == 1 ? code : 2; }

int SeparatorLine(std::wstring_view separator) {
    for (int i = 0; i < 3; ++i)
        if (separator == kDateSeparators[i]) return i;
    return -1;
}

std::wstring DateSample() { return s_date::today().to_string(); }

// Gridlines --------------------------------------------------------------------------------------

int GridlineScaleText(int32_t code) {
    for (const GridlineScale& scale : kGridlineScales)
        if (scale.code == code) return scale.text;
    return 0;
}

int32_t GridlineScaleOfText(std::wstring_view text, int32_t stored) {
    if (IsBlank(text)) return stored;
    for (const GridlineScale& scale : kGridlineScales)
        if (EqualsIgnoringCase(text, platform::Text(scale.text))) return scale.code;
    return 2;
}

uint32_t HorizontalScaleOfText(std::wstring_view text) {
    int64_t value = 0;
    if (!ParseWhole(text, value)) value = 0;
    if (value < int64_t(kMinHorizontalScale)) return kMinHorizontalScale;
    if (value > int64_t(kMaxHorizontalScale)) return kMaxHorizontalScale;
    return uint32_t(value);
}

GridlinesChoice StoredGridlines() {
    const StoredSettings& s = SavedSettings();
    return {s.gridlines_VerticalScale, s.gridlines_VerticalEnabled, s.gridlines_HorizontalScale,
            s.gridlines_HorizontalEnabled};
}

void StoreGridlines(const GridlinesChoice& c) {
    StoredSettings& s = SavedSettings();
    // The views divide by the vertical step: a step that is not positive is never stored.
    if (c.verticalScale > 0) s.gridlines_VerticalScale = c.verticalScale;
    s.gridlines_VerticalEnabled = c.verticalEnabled;
    s.gridlines_HorizontalScale = c.horizontalScale;
    s.gridlines_HorizontalEnabled = c.horizontalEnabled;
}

// Table format -----------------------------------------------------------------------------------

int RowHeightLine(uint32_t height) {
    for (size_t i = 0; i < std::size(kRowHeights); ++i)
        if (kRowHeights[i] == height) return int(i);
    return -1;
}

uint32_t RowHeightOfText(std::wstring_view text, uint32_t stored) {
    int64_t value = 0;
    // A row of no height would hide the table and divide by zero in its scrolling.
    if (!ParseWhole(text, value) || value <= 0) return stored;
    return uint32_t(std::min<int64_t>(value, kMaxRowHeight));
}

TableFormatChoice StoredTableFormat() {
    const StoredSettings& s = SavedSettings();
    return {s.TableRowHeight, s.DetailTableRowHeight};
}

void StoreTableFormat(const TableFormatChoice& c) {
    StoredSettings& s = SavedSettings();
    if (c.tableRowHeight > 0) s.TableRowHeight = std::min(c.tableRowHeight, kMaxRowHeight);
    if (c.detailRowHeight > 0) s.DetailTableRowHeight = std::min(c.detailRowHeight, kMaxRowHeight);
}

// Code pages -------------------------------------------------------------------------------------

std::span<const CodePageLine> CodePageLines() { return kCodePages; }

int CodePageLineOf(uint32_t codePage) {
    if (codePage == 0) codePage = kNoDocumentCodePage;
    for (size_t i = 0; i < std::size(kCodePages); ++i)
        if (kCodePages[i].codePage == codePage) return int(i);
    return -1;
}

uint32_t CodePageOfText(std::wstring_view text, uint32_t current) {
    if (IsBlank(text)) return current;
    for (const CodePageLine& line : kCodePages)
        if (text == platform::Text(line.text)) return line.codePage;
    return 0;
}

void StoreEncoding(uint32_t codePage) {
    // The settings file refuses 0 and reads 1252 instead: store what it will read back.
    const uint32_t stored = codePage == 0 ? kNoDocumentCodePage : codePage;
    SavedSettings().encoding = int32_t(stored);
    Settings().encoding = stored;
}

// Layouts page -----------------------------------------------------------------------------------

void StoreRememberLayoutChanges(bool remember) { SavedSettings().layout_rememberChanges = remember; }

}  // namespace kestrel
