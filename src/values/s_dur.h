#pragma once
// Durations: planned, remaining and actual durations, floats, lags, group totals and filter
// parameters. Stored in hours, shown in the unit of time and decimals of the duration settings.
#include <cstdint>
#include <string>

#include "values/quantity_format.h"
#include "values/s_val.h"

namespace kestrel {

/// A number of hours (may be negative) with its own hours-per-period factors. Records hold many
/// of these by value, so the factors are the number of an interned set, kept with the flags in
/// the base's padding beside the null flag.
class s_dur : public s_val {
public:
    /// An empty duration: null and blank, 0 hours, default factors.
    s_dur() noexcept {
        m_null = 1;
        m_blank = true;
    }
    /// A duration of the given hours; null and blank clear, default factors.
    explicit s_dur(double hours) noexcept : m_hours(hours) {}

    double Hours() const noexcept { return m_hours; }
    void SetHours(double hours) noexcept { m_hours = hours; }
    /// A blank duration shows as empty text and sorts after every other duration.
    bool IsBlank() const noexcept { return m_blank != 0; }
    void SetBlank(bool on) noexcept { m_blank = on ? 1 : 0; }

    const HourFactors& Factors() const noexcept { return UnitStyleAt(m_style).factors; }
    /// Replaces the four hours-per-period factors (hours per day, week, month, year).
    void SetFactors(double day, double week, double month, double year);
    /// Whether the factors were taken from a calendar already; clear on construction.
    bool FactorsFromCalendar() const noexcept { return m_factorsFromCalendar != 0; }
    void SetFactorsFromCalendar(bool on) noexcept { m_factorsFromCalendar = on ? 1 : 0; }
    /// The interned factors, for compact copies of the value.
    uint32_t StyleNumber() const noexcept { return m_style; }
    void SetStyleNumber(uint32_t style) noexcept { m_style = style; }

    double as_double() const override { return m_hours; }
    /// The hours in the duration unit of time, with the duration decimals and letter settings.
    std::wstring to_string() const override;
    std::wstring to_string_under(const AppSettings& settings) const override;
    s_val* clone() const override { return new s_dur(*this); }
    // Blank durations sort after all others; the operand is read as a duration.
    bool less(const s_val& other) const override;
    bool less_equal(const s_val& other) const override;
    bool greater(const s_val& other) const override;
    bool greater_equal(const s_val& other) const override;
    /// Exact comparison of the hours; blank flags are not looked at.
    bool equals(const s_val& other) const override;
    bool not_equals(const s_val& other) const override;
    bool is_duration() const override { return true; }

private:
    uint8_t m_blank = 0;
    uint8_t m_factorsFromCalendar = 0;
    uint32_t m_style = kDefaultUnitStyle;  // factors only, from InternUnitStyle
    double m_hours = 0.0;
};

}  // namespace kestrel
