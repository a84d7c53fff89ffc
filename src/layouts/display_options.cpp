/*
 * Translates between the texts and line positions of the option page lists and the codes kept in
 * the settings, and reads and stores each page's choice. SavedSettings() holds what is stored and
 * Settings() is the working copy: units and the encoding go to both, a date format is shown in one
 * and stored in the other by separate calls, and gridlines and row heights go to the stored
 * settings alone. The store functions change settings in memory, so SaveSettings has to follow for
 * a choice to reach the file.
 */
#include "layouts/display_options.h"

#include <algorithm>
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
    // Blank text becomes empty here and is refused below, as is a sign with no digits; "- 5" fails
    // too, at its inner space.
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
        // Below this bound another digit cannot overflow. At or above it further digits are
        // dropped but still checked, so an overlong number stays huge for the callers to cap, and
        // a stray letter at its end still refuses the text.
        if (result < std::numeric_limits<int64_t>::max() / 10) result = result * 10 + (c - L'0');
    }
    value = negative ? -result : result;
    return true;
}

}  // namespace

// Compares character by character, so texts of different lengths never match, and the length test
// also keeps the loop inside b.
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
    // The match is exact: L"2" gives code 3, while L" 2" is neither blank nor a line and falls to
    // code 1, no decimals.
    for (int32_t i = 0; i < 3; ++i)
        if (text == kDecimalsLines[i]) return i + 1;
    return 1;
}

UnitsChoice StoredUnits() {
    const AppSettings& stored = SavedSettings().display;
    return {stored.duration, stored.unit};
}

void StoreUnits(const UnitsChoice& c) {
    // The working copy takes only the units: a date format shown meanwhile stays in sight.
    for (AppSettings* s : {&SavedSettings().display, &Settings()}) {
        s->duration = c.duration;
        s->unit = c.unit;
    }
}

// Date format ------------------------------------------------------------------------------------

DateFormatSettings ShownDateFormat() { return Settings().dateFormat; }

void ShowDateFormat(const DateFormatSettings& c) { Settings().dateFormat = c; }

// The working copy is untouched, so date texts change only through ShowDateFormat.
void StoreDateFormat(const DateFormatSettings& c) { SavedSettings().display.dateFormat = c; }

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
    // Searches all six scales, not just the three offered, so the text of a stored code outside
    // the list still maps back to that code.
    for (const GridlineScale& scale : kGridlineScales)
        if (EqualsIgnoringCase(text, platform::Text(scale.text))) return scale.code;
    return 2;
}

uint32_t HorizontalScaleOfText(std::wstring_view text) {
    int64_t value = 0;
    if (!ParseWhole(text, value)) value = 0;
    // Compared as signed 64-bit before narrowing: "-5" gives 1 and "250" gives 100, whereas a
    // negative value cast first would wrap to a huge one and give 100. Blank text gives 1 as well,
    // since no stored value is passed in to keep.
    if (value < int64_t(kMinHorizontalScale)) return kMinHorizontalScale;
    if (value > int64_t(kMaxHorizontalScale)) return kMaxHorizontalScale;
    return uint32_t(value);
}

const GridlineSettings& StoredGridlines() { return SavedSettings().gridlines; }

void StoreGridlines(const GridlineSettings& c) {
    GridlineSettings& stored = SavedSettings().gridlines;
    // The views divide by the vertical step: a step that is not positive is never stored.
    const int32_t verticalScale = c.verticalScale > 0 ? c.verticalScale : stored.verticalScale;
    // Replaces the whole struct, the old step included, so the step to keep has to be picked
    // before this line and put back after it.
    stored = c;
    stored.verticalScale = verticalScale;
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
    // The cap is applied in 64 bits; 4294967296 narrowed first would become a height of 0.
    return uint32_t(std::min<int64_t>(value, kMaxRowHeight));
}

const TableFormatSettings& StoredTableFormat() { return SavedSettings().tableFormat; }

void StoreTableFormat(const TableFormatSettings& c) {
    TableFormatSettings& stored = SavedSettings().tableFormat;
    // Each height is judged by itself: a 0 in one keeps its stored value while the other is still
    // updated.
    for (auto height : {&TableFormatSettings::rowHeight, &TableFormatSettings::detailRowHeight})
        if (c.*height > 0) stored.*height = std::min(c.*height, kMaxRowHeight);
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
    // Unlike the unit and scale texts, these must match in letter case. The 0 for an unknown text
    // becomes 1252 if passed on to StoreEncoding.
    for (const CodePageLine& line : kCodePages)
        if (text == platform::Text(line.text)) return line.codePage;
    return 0;
}

void StoreEncoding(uint32_t codePage) {
    // The settings file refuses 0 and reads 1252 instead: store what it will read back.
    const uint32_t stored = codePage == 0 ? kNoDocumentCodePage : codePage;
    SavedSettings().display.encoding = stored;
    Settings().encoding = stored;
}

// Layouts page -----------------------------------------------------------------------------------

void StoreRememberLayoutChanges(bool remember) { SavedSettings().layout_rememberChanges = remember; }

}  // namespace kestrel
