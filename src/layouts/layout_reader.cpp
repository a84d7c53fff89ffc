/*
 * Turns the text that layout files keep in node properties into numbers, colours, dates and filter
 * conditions. ParseFilterGroup walks the condition tree and calls itself for nested groups; for a
 * leaf the target field is found first, then the operator, and the field's value kind decides how
 * the arguments are parsed and displayed. Calendar, WBS, resource and activity code ids are looked
 * up in the document, as are the project dates that offsets start from. Malformed text gives a
 * null pointer, an empty date, zero or a fallback, so one bad entry need not stop the rest.
 * Nothing is kept between calls.
 */
#include "layouts/layout_reader.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <limits>

#include "catalogue/field_catalog.h"
#include "catalogue/field_ids.h"
#include "catalogue/field_kinds.h"
#include "catalogue/value_kinds.h"
#include "model/document.h"
#include "values/data_parser.h"
#include "values/day_arith.h"
#include "values/number_format.h"
#include "values/quantity_format.h"
#include "values/s_codes.h"
#include "values/s_cost.h"
#include "values/s_dur.h"
#include "values/s_number.h"
#include "values/s_string.h"
#include "values/s_unit.h"
#include "values/text_convert.h"

namespace kestrel::view {
namespace {

// Seconds per day; the dates built here count seconds from 1970-01-01.
constexpr int64_t kDay = 86400;
// Days from 1899-12-30, the origin of day numbers, to 1970-01-01.
constexpr double kDayNumberOf1970 = 25569.0;
// Day numbers past 9999-12-31 are not dates a schedule holds.
constexpr double kMaxDaysAfter1970 = 2932896.0;
// Offsets beyond a century are refused: nothing a planner writes, and no chart can span them.
constexpr int64_t kMaxOffsetYears = 100;

// Takes no seconds argument, so a date rebuilt through it lands on a whole minute.
int64_t CivilSeconds(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute) {
    return DaysFromCivil(year, month, day) * kDay + hour * 3600 + minute * 60;
}

// Unsigned decimal digits only; false for anything else or more than fit in 64 bits.
bool ParseDigits(std::wstring_view text, uint64_t& value) {
    // Eighteen digits stay well below the 64-bit limit, so the loop needs no overflow test.
    if (text.empty() || text.size() > 18) return false;
    value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return false;
        value = value * 10 + uint64_t(c - L'0');
    }
    return true;
}

// A leading unsigned decimal number as the C conversion reads it; 0 without digits, saturated.
uint64_t LeadingUnsigned(std::wstring_view text) {
    size_t i = 0;
    while (i < text.size() && std::iswspace(wint_t(text[i]))) ++i;
    if (i < text.size() && text[i] == L'+') ++i;
    uint64_t value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + uint64_t(text[i] - L'0');
        // Checked after each digit: the value was below 2^32 before the multiplication, so the
        // 64-bit product cannot wrap. "4294967296" comes back as 4294967295.
        if (value > std::numeric_limits<uint32_t>::max())
            return std::numeric_limits<uint32_t>::max();
    }
    return value;
}

// A day number (days since 1899-12-30, time of day as fraction); no value at or before 1970 and
// past 9999.
s_date DayNumberDate(std::wstring_view text) {
    const double d = ParseDouble(text) - kDayNumberOf1970;
    // Written as a negated comparison so that a NaN from the parser is refused too.
    if (!(d > 0.0) || d > kMaxDaysAfter1970) return s_date();
    // The added thousandth keeps a product just under a whole second from being cut to the second
    // before. "25570.5" gives 1.5 days, hence 129600 seconds.
    const int64_t seconds = int64_t(d * double(kDay) + 0.001);
    // A fraction too small to make one second would land on 1970 itself, which counts as no date.
    return seconds == 0 ? s_date() : s_date(seconds);
}

bool IsRelativeToken(std::wstring_view text) {
    return text == L"CD" || text == L"CW" || text == L"CM";
}

s_date RelativeDate(std::wstring_view token) { return s_date(token, 0); }

// One end of a date range: tokens, tokens with an offset, or a day number.
s_date RangeEndDate(const document::Document* document, std::wstring_view text) {
    static constexpr std::wstring_view kPrefixes[] = {L"CD", L"CW", L"CM", L"PS", L"PF", L"DD"};
    // Only the first two characters select the starting date; what follows is handed to
    // ApplyDateOffset. "PF+2W" is the latest schedule finish plus fourteen days.
    for (std::wstring_view prefix : kPrefixes) {
        if (!text.starts_with(prefix)) continue;
        s_date date;
        if (prefix[0] == L'C') {
            date = RelativeDate(prefix);
        } else if (document) {
            date = prefix == L"PS"   ? document->EarliestPlannedStart()
                   : prefix == L"PF" ? document->LatestScheduleFinish()
                                     : document->EarliestDataDate();
        }
        // The result is ignored on purpose of the fallback: a missing or malformed offset leaves
        // the plain token's date in place.
        ApplyDateOffset(text.substr(2), date);
        return date;
    }
    return DayNumberDate(text);
}

// The token must be the whole text here; offsets are handled by RangeEndDate, for conditions with
// two arguments.
s_date SingleDate(std::wstring_view text) {
    return IsRelativeToken(text) ? RelativeDate(text) : DayNumberDate(text);
}

// The value of one argument by the field's value kind; null for kinds without values.
ValuePtr MakeValue(uint32_t kind, const std::wstring& text) {
    using document::ValueShape;
    const document::ValueKindTraits& traits = document::TraitsOfKind(kind);
    switch (traits.shape) {
        // Only an exact "Y" is true; any other text, even an empty one, becomes false rather than
        // no value.
        case ValueShape::Flag: return ValuePtr(new s_bool(text == L"Y"));
        case ValueShape::Integer: return ValuePtr(new s_int(ParseLayoutInt(text)));
        case ValueShape::Decimal: return ValuePtr(new s_double(ParseDouble(text)));
        case ValueShape::Text: return ValuePtr(new s_string(text));
        case ValueShape::Cost: return ValuePtr(new s_cost(ParseDouble(text)));
        case ValueShape::Percent: return ValuePtr(new s_percent(ParseDouble(text)));
        case ValueShape::Code:
        // A kind without a word converter gives null, and the condition then carries no value.
        case ValueShape::Indicator: return traits.fromWord ? traits.fromWord(text) : nullptr;
        // Units, durations and dates end here as well, because ParseFilterValues handles those
        // shapes before it calls this.
        default: return nullptr;
    }
}

// A quantity value (units or durations) of a number as written.
ValuePtr MakeQuantity(uint32_t kind, double number) {
    if (kind == document::kUnitsKind) return ValuePtr(new s_unit(number, s_unit::kWork));
    return ValuePtr(new s_dur(number));
}

std::unique_ptr<FilterValue> QuantityValues(uint32_t kind, const data_props* arg1,
                                            const data_props* arg2) {
    double low = 0.0, high = 0.0;
    int32_t lowUnit = 0, highUnit = 0;
    // The low end is required: without it there is no value, even if the second argument could be
    // read.
    if (!ParseQuantity(PropText(arg1), low, lowUnit)) return nullptr;
    std::unique_ptr<FilterValue> value;
    // A second argument that cannot be parsed is dropped and the condition keeps a single value.
    // The two ends may have different units, so each is stored beside its own number.
    if (arg2 && ParseQuantity(PropText(arg2), high, highUnit)) {
        value = FilterValue::CreateRange(*MakeQuantity(kind, low), *MakeQuantity(kind, high));
        value->SetHighUnit(highUnit);
    } else {
        value = FilterValue::Create(*MakeQuantity(kind, low));
    }
    value->SetLowUnit(lowUnit);
    return value;
}

// Resolves arguments that hold a record id instead of a literal. When `handled` comes back true
// the result is final, even if null; when false the caller parses the argument by value kind.
// Calendars, WBS nodes and resources therefore give no value for an unknown id, while activity
// codes fall back to the text.
std::unique_ptr<FilterValue> SpecialTargetValue(const document::Document* document, uint32_t baseId,
                                                const data_props* arg1, bool& handled) {
    handled = true;
    const std::wstring text = PropText(arg1);
    const s_unsigned_long id(uint32_t(LeadingUnsigned(text)));
    if (document::IsActivityCodeFamily(baseId)) {
        // Set to true again only once a code with an assignment is found, so each early return
        // below leads to the fallback.
        handled = false;
        if (!arg1 || !document) return nullptr;
        // The code must exist and be carried by some activity; otherwise the text itself is the
        // value. Codes are checked through the index before any scan.
        uint64_t codeId = 0;
        // The round trip accepts only the plain spelling of an id: "7" passes, but "007" does not
        // and is treated as text. The range test must come before the cast to 32 bits, which would
        // otherwise turn a large number into some other id.
        if (!ParseDigits(text, codeId) || std::to_wstring(codeId) != text ||
            codeId > std::numeric_limits<uint32_t>::max())
            return nullptr;
        auto* code = document->activity_code_by_id.Find(uint32_t(codeId));
        if (!code) return nullptr;
        for (const auto& assignment : document->activity_code_assignments) {
            // Compares record addresses, so the index and the assignments have to refer to the
            // same code objects. The first match is enough.
            if (assignment->code == code) {
                handled = true;
                return FilterValue::Create(code->short_name);
            }
        }
        return nullptr;
    }
    switch (baseId) {
        case document::kActivityCalendarField: {
            if (!arg1 || !document) return nullptr;
            const document::CalendarRecord* calendar = document->FindCalendar(id);
            return calendar ? FilterValue::Create(calendar->clndr_name) : nullptr;
        }
        case document::kActivityWbsField: {
            if (!arg1 || !document) return nullptr;
            auto* wbs = document->wbs_by_id.Find(id.value());
            if (!wbs) return nullptr;
            return FilterValue::Create(*wbs->GetValue(document::kWbsCodeField));
        }
        case document::kActivityPrimaryResourceField: {
            if (!arg1 || !document) return nullptr;
            const document::ResourceRecord* resource = document->FindResource(id);
            if (!resource) return nullptr;
            s_string name;
            // The value is the short name and the name joined by a dot, so text compared with it
            // must be built the same way.
            name.set_text(resource->rsrc_short_name.text() + L"." + resource->rsrc_name.text());
            return FilterValue::Create(name);
        }
        default: handled = false; return nullptr;
    }
}

// Display text of one argument by value kind; `value` is the value made from it (may be null).
std::wstring DisplayText(uint32_t kind, const std::wstring& raw, const s_val* value, int32_t unit) {
    using document::ValueShape;
    const document::ValueKindTraits& traits = document::TraitsOfKind(kind);
    switch (traits.shape) {
        case ValueShape::Code:
            // Must come before the shared return below, which expects a value made from the word.
            if (!traits.fromWord) return raw;  // no value was made of the word
            [[fallthrough]];
        case ValueShape::Flag:
        case ValueShape::Integer:
        case ValueShape::Decimal:
        case ValueShape::Text:
        case ValueShape::Percent: return raw.empty() || !value ? raw : value->to_string();
        // The amount is shown as written in the file, with only the currency symbol put in front;
        // the parsed number is not formatted.
        case ValueShape::Cost: return raw.empty() ? raw : CurrencySymbol + raw;
        case ValueShape::Units:
        case ValueShape::Duration:
            return raw.empty() || !value ? raw : FormatQuantity(value->as_double(), unit);
        case ValueShape::Date: {
            // Only a whole day number is replaced by the date's text. Tokens such as "CD+3D", and
            // numbers with a fraction, contain other characters and are shown as written.
            const bool digitsOnly = raw.find_first_not_of(L"0123456789") == std::wstring::npos;
            return digitsOnly && value ? value->to_string() : raw;
        }
        default: return raw;
    }
}

}  // namespace

std::wstring WidenLayoutBytes(std::string_view bytes) {
    std::wstring text(bytes.size(), L'\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        text[i] = wchar_t(static_cast<unsigned char>(bytes[i]));
    return text;
}

// A missing property and one with empty text look the same to callers; those that care must test
// the pointer.
std::wstring PropText(const data_props* prop) { return prop ? prop->get_value() : std::wstring(); }

// The match is exact and case-sensitive; a missing property counts as no.
bool IsYes(const data_props* prop) { return prop && prop->get_value() == L"Y"; }

// Reads leading blanks, an optional sign and digits, then ignores the rest: "12abc" gives 12 and
// text without digits gives 0. Values out of range are clamped to the 32-bit limits.
int32_t ParseLayoutInt(std::wstring_view text) {
    size_t i = 0;
    while (i < text.size() && std::iswspace(wint_t(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        // One more than the maximum is let through because it is the size of the minimum:
        // "-2147483648" must come out exactly. Stopping here also keeps the 64-bit sum from
        // overflowing on long digit runs.
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1) break;  // saturated below
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

// The result lies between 0 and kMaxColumnWidth, except that the fallback is returned unchecked
// when the text parses to NaN. Infinities are caught by the range tests.
float ParseLayoutWidth(std::wstring_view text, float fallback) {
    const double width = ParseDouble(text);
    if (std::isnan(width)) return fallback;
    if (width < 0.0) return 0.0f;
    if (width > double(kMaxColumnWidth)) return kMaxColumnWidth;
    return float(width);
}

Color ParseLayoutColor(std::wstring_view text) {
    // The signed number's bits are reused as an unsigned value, so "-1" gives 0xFFFFFFFF. Numbers
    // above 2147483647 are clamped by the parser first.
    return Color::FromColorRef(uint32_t(ParseLayoutInt(text)));
}

// Replaces the four literal characters \E0 with the single character U+00E0, changing the string
// in place.
void UnescapeLayoutText(std::wstring& text) { ReplaceAll(text, L"\\E0", L"\u00E0"); }

const document::FieldDef* FindFieldByKey(const document::FieldCatalog& catalog,
                                         document::FieldTable table, std::wstring_view key) {
    // Scans the table in catalogue order, so if several definitions match the key, the first one
    // wins.
    for (const document::FieldDef& def : catalog.Fields(table))
        if (MatchFieldKey(def, key)) return &def;
    return nullptr;
}

// Conditions
// ---------------------------------------------------------------------------------------

std::unique_ptr<FilterGroup> ParseFilterGroup(const document::Document* document,
                                              const data_node& node, int depth) {
    const data_props* mode = node.find_prop(L"source_field");
    // The depth limit bounds the recursion on deeply nested files; a group at or beyond it gives
    // null along with everything under it.
    if (!mode || depth >= kMaxFilterDepth) return nullptr;
    // Only "bool_or" makes an any-group; whatever else the node names, it is treated as an
    // all-group.
    auto group = FilterGroup::Create(mode->get_value() == L"bool_or" ? kAny : kAll);
    for (const auto& child : node.Children()) {
        if (!child) continue;
        const data_props* source = child->find_prop(L"source_field");
        if (!source) continue;
        const std::wstring kind = source->get_value();
        if (kind == L"bool_or" || kind == L"bool_and") {
            // The nested call returns null at the depth limit, and ParseFilterCondition below may
            // return null as well, so AddChild has to accept null.
            group->AddChild(ParseFilterGroup(document, *child, depth + 1));
            continue;
        }
        group->AddChild(
            ParseFilterCondition(document, *child, ParseFilterTarget(document, *child)));
    }
    return group;
}

std::unique_ptr<FilterEntry> ParseFilterCondition(const document::Document* document,
                                                  const data_node& node,
                                                  const document::FieldDef* field) {
    // The operator comes first because an entry is required for everything after it. A condition
    // whose value cannot be read still returns its entry, with the operator but no value.
    std::unique_ptr<FilterEntry> entry = ParseFilterOperator(node, field);
    if (!entry) return nullptr;
    std::unique_ptr<FilterValue> value = ParseFilterValues(document, node, field, entry.get());
    // The texts have to be set before the value is moved into the entry, since the local pointer
    // is empty afterwards.
    SetFilterValueTexts(node, field, entry.get(), value.get());
    if (value) entry->AddValue(std::move(value));
    return entry;
}

const document::FieldDef* ParseFilterTarget(const document::Document* document,
                                            const data_node& node) {
    const data_props* table = node.find_prop(L"table_name");
    const data_props* source = node.find_prop(L"source_field");
    // Only fields of the TASK table are resolved; conditions on other tables get no field and so
    // produce no entry.
    if (!document || !document->fields || !table || !source || table->get_value() != L"TASK")
        return nullptr;
    const std::wstring key = source->get_value();
    const size_t underscore = key.rfind(L'_');
    // The part before the last underscore must be exactly "user_field" and something must follow
    // it: "user_field_123" gives 123. Other keys, including "user_field_" alone, go to the lookup
    // by key.
    if (underscore != std::wstring::npos && key.compare(0, underscore, L"user_field") == 0 &&
        underscore + 1 < key.size()) {
        const uint64_t n = LeadingUnsigned(std::wstring_view(key).substr(underscore + 1));
        // The number comes from the file, so it is checked to fit the range of column ids before
        // one is built from it.
        if (!document::UserFieldColumnFits(n)) return nullptr;
        return document->fields->FindActivityField(document::UserFieldColumnId(uint32_t(n)));
    }
    return document->fields->FindActivityFieldByKey(key);
}

std::unique_ptr<FilterEntry> ParseFilterOperator(const data_node& node,
                                                 const document::FieldDef* field) {
    const data_props* opProp = node.find_prop(L"op");
    if (!field || !opProp) return nullptr;
    // The position in this table is stored as the operator, so the order must follow the numbering
    // of the kOp constants up to kOpUnder. A new keyword needs both changed together.
    static constexpr std::wstring_view kKeywords[] = {
        L"contains", L"notcontains", L"endswith", L"=",       L"<>",         L"startswith", L">",
        L">=",       L"<",           L"<=",       L"between", L"notbetween", L"under"};
    const std::wstring keyword = opProp->get_value();
    // An unknown keyword keeps this default and is treated as "=".
    int32_t op = kOpEquals;
    for (int32_t i = 0; i <= kOpUnder; ++i)
        if (keyword == kKeywords[i]) op = i;
    // The base id identifies only the family here, so the entry stores the full field id to tell
    // one user field or activity code from another.
    if (document::IsUserFieldFamily(field->BaseId()) ||
        document::IsActivityCodeFamily(field->BaseId()))
        return FilterEntry::CreateForUserField(field->FieldId(), op);
    return FilterEntry::Create(field->BaseId(), op);
}

std::unique_ptr<FilterValue> ParseFilterValues(const document::Document* document,
                                               const data_node& node,
                                               const document::FieldDef* field,
                                               const FilterEntry* entry) {
    if (!field || !entry) return nullptr;
    const data_props* arg1 = node.find_prop(L"arg1");
    const data_props* arg2 = node.find_prop(L"arg2");
    bool handled = false;
    std::unique_ptr<FilterValue> special =
        SpecialTargetValue(document, field->BaseId(), arg1, handled);
    // Must come before the parsing by kind: a null result here means an id that was not found, and
    // its digits must not then be taken as a literal value.
    if (handled) return special;
    if (!arg1) return nullptr;

    const uint32_t kind = field->ValueKind();
    const document::ValueShape shape = document::TraitsOfKind(kind).shape;
    // Quantities and dates branch off before MakeValue, which has no case for their shapes and
    // would return null.
    if (shape == document::ValueShape::Units || shape == document::ValueShape::Duration)
        return QuantityValues(kind, arg1, arg2);
    if (shape == document::ValueShape::Date) {
        if (!arg2) return FilterValue::Create(SingleDate(arg1->get_value()));
        // With two arguments both ends may use project tokens and offsets. An end that cannot be
        // read stays an empty date, but a range is still returned.
        return FilterValue::CreateRange(RangeEndDate(document, arg1->get_value()),
                                        RangeEndDate(document, arg2->get_value()));
    }
    ValuePtr low = MakeValue(kind, arg1->get_value());
    if (!low) return nullptr;
    if (!arg2) return FilterValue::Create(*low);
    ValuePtr high = MakeValue(kind, arg2->get_value());
    return FilterValue::CreateRange(*low, *high);
}

void SetFilterValueTexts(const data_node& node, const document::FieldDef* field,
                         const FilterEntry* entry, FilterValue* value) {
    if (!field || !entry || !value) return;
    const uint32_t kind = field->ValueKind();
    if (const data_props* arg1 = node.find_prop(L"arg1"))
        value->SetText(DisplayText(kind, arg1->get_value(), &value->Low(), value->LowUnit()));
    if (const data_props* arg2 = node.find_prop(L"arg2")) {
        // The second argument can be present without a high value, for instance when a quantity
        // failed to parse; its text is then shown as written.
        const s_val* high = value->HasHigh() ? &value->High() : nullptr;
        value->SetHighText(DisplayText(kind, arg2->get_value(), high, value->HighUnit()));
    }
}

// Quantities, dates and parameters
// -------------------------------------------------------------------

int32_t ParseQuantityUnit(std::wstring_view word) {
    static constexpr std::wstring_view kWords[] = {L"QT_Hour=", L"QT_Day=", L"QT_Week=",
                                                   L"QT_Month=", L"QT_Year="};
    for (int32_t i = 0; i < 5; ++i)
        if (word == kWords[i]) return i;
    return 0;
}

std::wstring_view QuantityLetter(int32_t unit) {
    static constexpr std::wstring_view kLetters[] = {L"h", L"d", L"w", L"m", L"y"};
    return unit >= 0 && unit <= 4 ? kLetters[unit] : kLetters[0];
}

std::wstring FormatQuantity(double number, int32_t unit) {
    std::wstring text;
    // The number may be appended as nothing, so "0" is put in its place to keep the unit letter
    // from standing alone.
    AppendAsStored(text, number);
    if (text.empty()) text = L"0";
    text += QuantityLetter(unit);
    return text;
}

bool ParseQuantity(std::wstring_view text, double& number, int32_t& unit) {
    const size_t eq = text.find(L'=');
    if (eq == std::wstring_view::npos) return false;
    // The first character is an opening delimiter and is skipped without being checked. In
    // "(QT_Day=3)" the equals sign is at 7, so seven characters from 1 give "QT_Day=", which is
    // unit 1.
    unit = ParseQuantityUnit(text.substr(1, eq));
    const size_t numberStart = eq + 1;
    // The last character is taken as the closing delimiter and left out: in "(QT_Day=3)" the
    // number runs from 8 up to 9, giving "3". If nothing lies between, the number is 0.
    const size_t numberEnd = text.empty() ? 0 : text.size() - 1;
    number = numberStart < numberEnd
                 ? ParseDouble(text.substr(numberStart, numberEnd - numberStart))
                 : 0.0;
    // A text with an equals sign always succeeds, so NaN and infinity are turned into 0 before
    // they can reach a value.
    if (!std::isfinite(number)) number = 0.0;
    return true;
}

// Expects a sign, digits and one unit letter, such as "+3M". Returns false and leaves the date as
// it was when the text is malformed, the offset is too long or the date is empty.
bool ApplyDateOffset(std::wstring_view offset, s_date& date) {
    if (offset.size() < 3 || date.is_null()) return false;
    int64_t sign = 0;
    if (offset.front() == L'+') sign = 1;
    if (offset.front() == L'-') sign = -1;
    uint64_t count = 0;
    if (sign == 0 || !ParseDigits(offset.substr(1, offset.size() - 2), count)) return false;
    const wchar_t unit = offset.back();
    // The limit is in the offset's own unit, for example 36600 for days, and 0 marks an unknown
    // letter. Checking it before the multiplications below keeps them from overflowing.
    const int64_t limit = unit == L'H'   ? kMaxOffsetYears * 366 * 24
                          : unit == L'D' ? kMaxOffsetYears * 366
                          : unit == L'W' ? kMaxOffsetYears * 53
                          : unit == L'M' ? kMaxOffsetYears * 12
                          : unit == L'Y' ? kMaxOffsetYears
                                         : 0;
    if (limit == 0 || count > uint64_t(limit)) return false;
    const int64_t n = sign * int64_t(count);
    const int64_t seconds = date.seconds();
    switch (unit) {
        case L'H': date = s_date(seconds + n * 3600); return true;
        case L'D': date = s_date(seconds + n * kDay); return true;
        case L'W': date = s_date(seconds + n * 7 * kDay); return true;
        default: break;
    }
    // Months and years vary in length, so these offsets work on calendar fields instead of adding
    // seconds.
    const DateFields f = BreakDownUtc(seconds);
    int64_t year = f.year;
    int64_t month = f.month;
    int64_t day = f.day;
    if (unit == L'M') {
        // Counts months from year 0 with January as 0, so the year carries by itself. January 2024
        // minus one month is 24287, which FloorDiv splits into 2023 and month 12.
        const int64_t months = year * 12 + (month - 1) + n;
        year = FloorDiv(months, 12);
        month = months - year * 12 + 1;
        // Keeps the day inside the new month: 31 January 2024 plus one month becomes 29 February.
        day = std::min<int64_t>(day, MonthLength(year, month));
    } else {
        const bool leapDay = f.month == 2 && f.day == 29;
        year += n;
        // 29 February moved to a year that is not a leap year becomes the 28th; other days exist
        // in every year.
        if (leapDay) day = IsLeapYear(year) ? 29 : 28;
    }
    date = s_date(CivilSeconds(year, month, day, f.hour, f.minute));
    return true;
}

std::unique_ptr<FilterValue> ParseDateParameter(const document::Document* document,
                                                std::wstring_view text) {
    s_date low;
    if (IsRelativeToken(text)) {
        low = RelativeDate(text);
    } else if (text.starts_with(L"CD") || text.starts_with(L"CW") || text.starts_with(L"CM")) {
        // The bare token is set first, so if the offset is rejected the parameter still holds the
        // token's date.
        low = RelativeDate(text.substr(0, 2));
        ApplyDateOffset(text.substr(2), low);
    } else if (document && text.starts_with(L"DD")) {
        low = document->EarliestDataDate();
        ApplyDateOffset(text.substr(2), low);
    }
    // Only the low end is ever filled. Text that matches no branch leaves it empty too, yet the
    // result is never null.
    return FilterValue::CreateRange(low, s_date());
}

std::unique_ptr<FilterValue> ParseDurationParameter(std::wstring_view text) {
    double number = 0.0;
    int32_t unit = 0;
    // Text without an equals sign gives null. "(QT_Day=5)" gives the number 5 with unit 1, and a
    // display text ending in "d".
    if (!ParseQuantity(text, number, unit)) return nullptr;
    // Kept in its own unit: the engine turns it into hours by each activity's calendar.
    auto value = FilterValue::Create(s_dur(number));
    value->SetLowUnit(unit);
    value->SetText(FormatQuantity(number, unit));
    return value;
}

}  // namespace kestrel::view
