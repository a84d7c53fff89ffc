#pragma once
// The parts of .plf layout files that every builder shares: how the file's bytes become text, the
// value forms of properties, and the readers of filter conditions, dates, quantities and filter
// parameters.
//
//   std::wstring text = WidenLayoutBytes(bytes);     // one byte, one character, 0x80-0xFF kept
//   auto value = ParseDateParameter(document, L"DD+3M");
//   auto tf = ParseDurationParameter(L"[QT_Day=10]");    // 10 days, shown "10d"
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "layouts/draw_types.h"
#include "layouts/filter.h"
#include "values/s_date.h"

namespace kestrel {
class data_node;
class data_props;
}  // namespace kestrel

namespace kestrel::document {
class Document;
class FieldCatalog;
class FieldDef;
enum class FieldTable : uint8_t;
}  // namespace kestrel::document

namespace kestrel::view {

/// Layout files larger than this are not read.
inline constexpr size_t kMaxLayoutFileBytes = size_t(16) << 20;
/// Column widths read from files are kept within [0, this].
inline constexpr float kMaxColumnWidth = 10000.0f;
/// Width of a kept column whose file gives none (or a width that is not a number).
inline constexpr float kDefaultKeptWidth = 100.0f;
/// Filter groups nested deeper than this are dropped.
inline constexpr int kMaxFilterDepth = 32;

/// Each byte becomes the character of the same value (0x80-0xFF become U+0080-U+00FF).
std::wstring WidenLayoutBytes(std::string_view bytes);

// Value forms of properties
// --------------------------------------------------------------------------

/// The value text of a property; empty for a null property.
std::wstring PropText(const data_props* prop);
/// Yes exactly for "Y".
bool IsYes(const data_props* prop);
/// Decimal integer: leading blanks and one sign, digits up to the first other character (none
/// give 0), clamped to the 32-bit range.
int32_t ParseLayoutInt(std::wstring_view text);
/// Decimal floating-point width kept within [0, kMaxColumnWidth]; no number or NaN gives
/// `fallback`.
float ParseLayoutWidth(std::wstring_view text, float fallback = 0.0f);
/// An integer whose low three bytes are red, green and blue; always opaque.
Color ParseLayoutColor(std::wstring_view text);
/// Replaces every "\E0" by U+00E0.
void UnescapeLayoutText(std::wstring& text);
/// The first entry of the table whose key equals the text with A-Z folded, available or not.
const document::FieldDef* FindFieldByKey(const document::FieldCatalog& catalog,
                                         document::FieldTable table, std::wstring_view key);

// Filter conditions
// ----------------------------------------------------------------------------------

/// A group of the conditions below the node, or null for a node without `source_field`.
std::unique_ptr<FilterGroup> ParseFilterGroup(const document::Document* document,
                                              const data_node& node, int depth = 0);
/// One condition on the field: its entry with the operator and the value added; null without
/// field or `op`.
std::unique_ptr<FilterEntry> ParseFilterCondition(const document::Document* document,
                                                  const data_node& node,
                                                  const document::FieldDef* field);
/// The activity field a condition reads (table_name "TASK"), or null.
const document::FieldDef* ParseFilterTarget(const document::Document* document,
                                            const data_node& node);
/// The condition's entry with its operator, or null without field or `op`.
std::unique_ptr<FilterEntry> ParseFilterOperator(const data_node& node,
                                                 const document::FieldDef* field);
/// The condition's value from `arg1` (and `arg2`), or null when it cannot be made.
std::unique_ptr<FilterValue> ParseFilterValues(const document::Document* document,
                                               const data_node& node,
                                               const document::FieldDef* field,
                                               const FilterEntry* entry);
/// Sets the value's display texts from `arg1` and `arg2` by the field's value kind.
void SetFilterValueTexts(const data_node& node, const document::FieldDef* field,
                         const FilterEntry* entry, FilterValue* value);

// Dates, quantities and filter parameters
// ---------------------------------------------------------------

/// "QT_Hour=" 0, "QT_Day=" 1, "QT_Week=" 2, "QT_Month=" 3, "QT_Year=" 4; anything else 0.
int32_t ParseQuantityUnit(std::wstring_view word);
/// "h", "d", "w", "m" or "y"; "h" for any other unit.
std::wstring_view QuantityLetter(int32_t unit);
/// A quantity for display: the number with its decimals, then the unit letter ("2.5w").
std::wstring FormatQuantity(double number, int32_t unit);
/// Reads "[QT_Day=5]"-style text; false when it has no "=". A number that is not finite reads 0.
bool ParseQuantity(std::wstring_view text, double& number, int32_t& unit);
/// Applies a signed offset such as "+2W" or "-1M" (units H, D, W, M, Y). Unusable text, a count
/// beyond a century and a date without a value leave the date unchanged; false then.
bool ApplyDateOffset(std::wstring_view offset, s_date& date);
/// A date parameter: "CD", "CW" or "CM", optionally with an offset, or "DD" (the document's
/// earliest data date) with an optional offset. Anything else gives a date without a value.
/// The high value is a date without a value. Never null.
std::unique_ptr<FilterValue> ParseDateParameter(const document::Document* document,
                                                std::wstring_view text);
/// A duration parameter in the quantity form: the number with its unit as the low unit (the
/// filter engine reads it by each activity's calendar), shown as written ("10d"); null without "=".
std::unique_ptr<FilterValue> ParseDurationParameter(std::wstring_view text);

}  // namespace kestrel::view
