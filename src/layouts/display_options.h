#pragma once
// What the option pages decide about the display settings: the lines each list offers, the code a
// chosen line stands for, and the settings each page reads and stores. The pages only show the
// lines and collect the choice.
//
//   UnitsChoice units = StoredUnits();
//   units.duration.decimals = DecimalsOfText(L"2", units.duration.decimals);  // 3
//   StoreUnits(units);
//   SaveSettings(platform::UserDataFolder() / "Settings.cfg");
//
// A list with no line chosen (its stored value is not among the offered lines) keeps the stored
// value; a text that matches no line falls back to the code the list names.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "layouts/settings_file.h"
#include "values/app_settings.h"

namespace kestrel {

/// Wide texts equal when their characters are, ignoring letter case.
bool EqualsIgnoringCase(std::wstring_view a, std::wstring_view b);

// Units of time and decimals (units page) -------------------------------------------------------

/// Message texts of the unit-of-time codes 0 to 4: hours, days, weeks, months, years.
inline constexpr int kUnitOfTimeTexts[5] = {253, 251, 250, 249, 260};
/// The code of a unit text; empty text keeps `stored`, a text that names no unit gives 1 (days).
int32_t UnitOfTimeOfText(std::wstring_view text, int32_t stored);
/// The decimals lines "0", "1" and "2" stand for the codes 1, 2 and 3.
inline constexpr const wchar_t* kDecimalsLines[3] = {L"0", L"1", L"2"};
/// The line of a decimals code; empty for a code no line offers.
std::wstring DecimalsText(int32_t code);
/// The code of a decimals line; empty text keeps `stored`, any other text gives 1.
int32_t DecimalsOfText(std::wstring_view text, int32_t stored);

struct UnitsChoice {
    QuantitySettings duration;
    QuantitySettings unit;  ///< work units
};
UnitsChoice StoredUnits();
/// Stores the choice and shows it at once (the working copy that value texts read).
void StoreUnits(const UnitsChoice& choice);

// Date format ---------------------------------------------------------------------------------

inline constexpr const wchar_t* kDateSeparators[3] = {L"-", L".", L"/"};
/// The date settings every date text uses now (the working copy).
DateFormatSettings ShownDateFormat();
/// Makes the choice the one every date text uses, without storing it.
void ShowDateFormat(const DateFormatSettings& choice);
/// Stores the choice (the stored settings only).
void StoreDateFormat(const DateFormatSettings& choice);
/// The button of a date-format code (0 to 2; any other code shows 1).
int DateFormatButton(int32_t code);
/// The button of a time-format code (0 to 2; any other code shows 2, no time).
int TimeFormatButton(int32_t code);
/// The line of a separator; -1 for one no line offers.
int SeparatorLine(std::wstring_view separator);
/// Today's date as the date settings shown now write it.
std::wstring DateSample();

// Gridlines -----------------------------------------------------------------------------------

struct GridlineScale {
    int32_t code;
    int text;
};
/// Every gridline scale code with its text.
inline constexpr GridlineScale kGridlineScales[6] = {{1, 248}, {2, 249}, {4, 250},
                                                     {5, 251}, {7, 252}, {8, 253}};
/// The scales the vertical list offers, in order.
inline constexpr int32_t kOfferedGridlineScales[3] = {5, 4, 2};
/// The text of a scale code; 0 for an unknown code.
int GridlineScaleText(int32_t code);
/// The code of a scale text; empty text keeps `stored`, a text that names no scale gives 2.
int32_t GridlineScaleOfText(std::wstring_view text, int32_t stored);
inline constexpr uint32_t kMinHorizontalScale = 1;
inline constexpr uint32_t kMaxHorizontalScale = 100;
/// The horizontal step typed as text, held to 1..100; text that is not a number reads as 0.
uint32_t HorizontalScaleOfText(std::wstring_view text);

const GridlineSettings& StoredGridlines();
/// Stores the choice; a vertical step that is not positive keeps the stored one.
void StoreGridlines(const GridlineSettings& choice);

// Table format --------------------------------------------------------------------------------

/// The row heights both lists offer, in pixels at display scale 1.
inline constexpr uint32_t kRowHeights[7] = {12, 14, 16, 18, 20, 22, 24};
/// The line of a stored height; -1 for a height no line offers.
int RowHeightLine(uint32_t height);
/// The height of a chosen line; empty text, or text that is no positive height, keeps `stored`.
uint32_t RowHeightOfText(std::wstring_view text, uint32_t stored);

const TableFormatSettings& StoredTableFormat();
/// Stores the choice; a height of 0 keeps the stored one, and heights are capped.
void StoreTableFormat(const TableFormatSettings& choice);

// Text code page (language page) --------------------------------------------------------------

struct CodePageLine {
    uint32_t codePage;
    int text;
};
/// The code pages the list offers, in order, with their texts.
std::span<const CodePageLine> CodePageLines();
/// The line of a code page; -1 for one the list does not offer. Without a document (code page
/// 0) the list shows the line of 1252.
int CodePageLineOf(uint32_t codePage);
/// The code page of a line's text; empty text keeps `current`, a text that names none gives 0.
uint32_t CodePageOfText(std::wstring_view text, uint32_t current);
/// Stores the code page as the one new documents use (setting `encoding`, stored and shown).
void StoreEncoding(uint32_t codePage);

// Layouts page ---------------------------------------------------------------------------------

void StoreRememberLayoutChanges(bool remember);

}  // namespace kestrel
