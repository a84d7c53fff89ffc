#pragma once
// Work quantities and rates of resources and assignments: units, units per time, material
// quantities and prices. The display kind says what the number is and how it is shown.
#include <cstdint>
#include <string>

#include "values/quantity_format.h"
#include "values/s_val.h"

namespace kestrel {

/// One number with a display kind, its own hours-per-period factors and an optional suffix (a
/// unit-of-measure abbreviation). Factors and suffix are one interned pair, named by its number;
/// the flags, kind and number sit in the base's padding beside the null flag.
class s_unit : public s_val {
public:
    /// Display kinds.
    enum Kind : int {
        kWork = 0,             ///< hours of work, shown in the unit-of-time setting
        kQuantity = 1,         ///< a material quantity, converted like work, with the suffix
        kWorkPerTime = 2,      ///< units of work per hour, shown per duration period
        kQuantityPerTime = 3,  ///< a quantity per hour, shown per duration period
        kPricePerHour = 4,     ///< money per hour
        kPricePerUnit = 5,     ///< money per unit of measure
        kNoNumber = 6,         ///< shows "---"
    };

    /// An empty value: null and blank, 0, kind 0, default factors, no suffix.
    s_unit() noexcept {
        m_null = 1;
        m_blank = true;
    }
    /// The given number and display kind; null and blank clear.
    s_unit(double value, int kind) noexcept : m_kind(KindByte(kind)), m_value(value) {}

    double Value() const noexcept { return m_value; }
    void SetValue(double value) noexcept { m_value = value; }
    /// A blank value of kinds 0 to 5 shows as empty text.
    bool IsBlank() const noexcept { return m_blank != 0; }
    void SetBlank(bool on) noexcept { m_blank = on ? 1 : 0; }
    /// Kinds outside -128 to 127 come back saturated; they show as empty text either way.
    int Kind() const noexcept { return m_kind; }
    void SetKind(int kind) noexcept { m_kind = KindByte(kind); }

    /// The unit text of kinds 1, 3 and 5; empty by default.
    const std::wstring& Suffix() const noexcept;
    void set_suffix(std::wstring suffix);

    const HourFactors& Factors() const noexcept { return UnitStyleAt(m_style).factors; }
    /// Replaces the four hours-per-period factors (hours per day, week, month, year).
    void SetFactors(double day, double week, double month, double year);
    /// Whether the factors were taken from a calendar already; clear on construction.
    bool FactorsFromCalendar() const noexcept { return m_factorsFromCalendar != 0; }
    void SetFactorsFromCalendar(bool on) noexcept { m_factorsFromCalendar = on ? 1 : 0; }
    /// The interned factors-and-suffix pair, for compact copies of the value.
    uint32_t StyleNumber() const noexcept { return m_style; }
    void SetStyleNumber(uint32_t style) noexcept { m_style = style; }

    double as_double() const override { return m_value; }
    /// The display text of the kind under the unit and duration settings.
    std::wstring to_string() const override;
    std::wstring to_string_under(const AppSettings& settings) const override;
    s_val* clone() const override { return new s_unit(*this); }
    // Plain comparisons of the numbers; the operand is read as a unit value.
    bool less(const s_val& other) const override;
    bool less_equal(const s_val& other) const override;
    bool greater(const s_val& other) const override;
    bool greater_equal(const s_val& other) const override;
    /// Equal when the numbers differ by less than 0.009, unequal when by more.
    bool equals(const s_val& other) const override;
    bool not_equals(const s_val& other) const override;
    bool is_unit() const override { return true; }

    /// Kinds 0 and 1: work or quantity in the unit-of-time setting.
    std::wstring FormatWorkUnits(bool withSuffix, const AppSettings& settings) const;
    /// Kind 2: units of work per duration period.
    std::wstring FormatUnitsPerTime(const AppSettings& settings) const;
    /// Kind 3: a quantity per duration period.
    std::wstring FormatRatePerTime(const AppSettings& settings) const;
    /// Kinds 4 and 5: the unit currency symbol, the amount, "/" and "h" or the unit of measure.
    std::wstring FormatMoney(const AppSettings& settings) const;

private:
    static constexpr int8_t KindByte(int kind) noexcept {
        return kind < INT8_MIN ? INT8_MIN : kind > INT8_MAX ? INT8_MAX : int8_t(kind);
    }

    uint8_t m_blank = 0;
    uint8_t m_factorsFromCalendar = 0;
    int8_t m_kind = kWork;
    uint32_t m_style = kDefaultUnitStyle;  // factors and suffix, from InternUnitStyle
    double m_value = 0.0;
};

}  // namespace kestrel
