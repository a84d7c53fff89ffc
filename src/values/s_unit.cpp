#include "values/s_unit.h"

#include <algorithm>
#include <cmath>

#include "values/app_settings.h"
#include "values/number_format.h"

namespace kestrel {

// Records hold many unit values by value: the vptr, the small fields beside the null flag, the
// number.
static_assert(sizeof(void*) != 8 || sizeof(s_unit) == 24);

namespace {

// Callers compare values of one field, but a record may hand out the shared missing value: read
// any operand that is not a unit value as an empty one instead of past its end.
const s_unit& AsUnit(const s_val& v) {
    static const s_unit empty;
    return v.is_unit() ? static_cast<const s_unit&>(v) : empty;
}

// The number rule that the decimals setting selects for rates.
void AppendRate(std::wstring& text, double x, int decimals) {
    switch (decimals) {
        case 1: AppendWholeNumber(text, x, x < 0.0); break;
        case 2: AppendStreamDecimals(text, x, 1); break;
        case 3: AppendStreamDecimals(text, x, 2); break;
        default: break;
    }
}

void AppendPerPeriod(std::wstring& text, int period) {
    text += L'/';
    text += UnitOfTimeLabel(period);
}

// "1234567.5" becomes "1,234,567.5": a comma before every third digit left of the point.
std::wstring GroupAsStored(std::wstring digits) {
    const size_t point = std::min(digits.rfind(L'.'), digits.size());
    for (size_t at = point; at > 3;) {
        at -= 3;
        digits.insert(at, 1, L',');
    }
    return digits;
}

// Whole hundredths "123450" become "1,234.50" with the unit number-format symbols.
std::wstring GroupHundredths(std::wstring digits) {
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), L'0');
    const size_t whole = digits.size() - 2;
    std::wstring amount;
    for (size_t i = 0; i < whole; ++i) {
        if (i > 0 && (whole - i) % 3 == 0) amount += UnitGroupSymbol;
        amount += digits[i];
    }
    amount += UnitDecimalSymbol;
    amount.append(digits, whole, 2);
    return amount;
}

bool HasNonZeroDigit(const std::wstring& text) {
    return std::any_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'1' && c <= L'9'; });
}

}  // namespace

const std::wstring& s_unit::Suffix() const noexcept {
    static const std::wstring none;
    const std::wstring* suffix = UnitStyleAt(m_style).suffix;
    return suffix ? *suffix : none;
}

void s_unit::set_suffix(std::wstring suffix) {
    m_style = InternUnitStyle(Factors(), InternText(suffix));
}

void s_unit::SetFactors(double day, double week, double month, double year) {
    m_style = InternUnitStyle({day, week, month, year}, UnitStyleAt(m_style).suffix);
}

std::wstring s_unit::to_string() const { return to_string_under(Settings()); }

std::wstring s_unit::to_string_under(const AppSettings& settings) const {
    switch (m_kind) {
        case kWork: return FormatWorkUnits(false, settings);
        case kQuantity: return FormatWorkUnits(true, settings);
        case kWorkPerTime: return FormatUnitsPerTime(settings);
        case kQuantityPerTime: return FormatRatePerTime(settings);
        case kPricePerHour:
        case kPricePerUnit: return FormatMoney(settings);
        case kNoNumber: return L"---";
        default: return {};
    }
}

// Where a zero or non-finite factor makes the converted number non-finite, the number rules leave
// the number part empty and the unit texts still follow.

std::wstring s_unit::FormatWorkUnits(bool withSuffix, const AppSettings& settings) const {
    std::wstring text;
    if (m_blank) return text;
    const int unit = settings.unit.unitOfTime;
    if (settings.unit.decimals == 0) {
        // Workbook numbers are already in display units: shown as stored, always labelled.
        AppendAsStored(text, m_value);
        text += UnitOfTimeLabel(unit);
        return text;
    }
    if (!IsUnitOfTime(unit)) return text;
    AppendConverted(text, m_value / Factors().ForUnit(unit), m_value < 0.0, settings.unit.decimals);
    if (settings.unit.showLabel) text += withSuffix ? Suffix() : UnitOfTimeLabel(unit);
    return text;
}

std::wstring s_unit::FormatUnitsPerTime(const AppSettings& settings) const {
    std::wstring text;
    if (m_blank) return text;
    const int unit = settings.unit.unitOfTime;
    const int period = settings.duration.unitOfTime;
    if (settings.unit.decimals == 0) {
        AppendAsStored(text, m_value);
        text += UnitOfTimeLabel(unit);
        if (IsUnitOfTime(period)) AppendPerPeriod(text, period);
        return text;
    }
    const double x = IsUnitOfTime(unit) && IsUnitOfTime(period)
                         ? m_value * Factors().ForUnit(period) / Factors().ForUnit(unit)
                         : 0.0;
    AppendRate(text, x, settings.unit.decimals);
    if (settings.unit.showLabel) text += UnitOfTimeLabel(unit);
    AppendPerPeriod(text, period);
    return text;
}

std::wstring s_unit::FormatRatePerTime(const AppSettings& settings) const {
    std::wstring text;
    if (m_blank) return text;
    const int period = settings.duration.unitOfTime;
    if (settings.unit.decimals == 0) {
        AppendAsStored(text, m_value);
        if (IsUnitOfTime(period)) AppendPerPeriod(text, period);
        return text;
    }
    const double x = IsUnitOfTime(period) ? m_value * Factors().ForUnit(period) : 0.0;
    AppendRate(text, x, settings.unit.decimals);
    if (settings.unit.showLabel) text += Suffix();
    AppendPerPeriod(text, period);
    return text;
}

std::wstring s_unit::FormatMoney(const AppSettings& settings) const {
    if (m_blank) return {};
    // The amount is written unsigned; a negative price gets a "-" in front of the whole text,
    // unless it rounds to nothing.
    const double magnitude = std::fabs(m_value);
    std::wstring digits;
    std::wstring amount;
    if (settings.unit.decimals == 0) {
        AppendAsStored(digits, magnitude);
        amount = GroupAsStored(std::move(digits));
    } else {
        // Hundredths rounded half up; beyond 64 bits they are still written in full.
        AppendWholeNumber(digits, magnitude * 100.0, false);
        if (!digits.empty()) amount = GroupHundredths(std::move(digits));
    }
    std::wstring text;
    if (m_value < 0.0 && HasNonZeroDigit(amount)) text += L'-';
    text += UnitCurrencySymbol;
    text += amount;
    text += L'/';
    if (m_kind == kPricePerHour) {
        text += L'h';
    } else {
        const std::wstring* suffix = UnitStyleAt(m_style).suffix;
        text += suffix ? *suffix : std::wstring(L"unit");
    }
    return text;
}

bool s_unit::less(const s_val& other) const { return m_value < AsUnit(other).m_value; }

bool s_unit::less_equal(const s_val& other) const { return m_value <= AsUnit(other).m_value; }

bool s_unit::greater(const s_val& other) const { return m_value > AsUnit(other).m_value; }

bool s_unit::greater_equal(const s_val& other) const { return m_value >= AsUnit(other).m_value; }

bool s_unit::equals(const s_val& other) const {
    return std::fabs(m_value - AsUnit(other).m_value) < 0.009;
}

bool s_unit::not_equals(const s_val& other) const {
    return std::fabs(m_value - AsUnit(other).m_value) > 0.009;
}

}  // namespace kestrel
