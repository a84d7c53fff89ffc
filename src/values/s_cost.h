#pragma once
// Money amounts, shown in the accounting form of the schedule loaded last.
#include <cstdint>
#include <string>

#include "values/s_val.h"

namespace kestrel {

/// An amount in currency units with its own blank flag. Shows CurrencySymbol, DigitGroupSymbol
/// every three digits, DecimalSymbol and two decimals; negative amounts in parentheses.
/// Orderings are exact; equality allows a difference below 0.009. The other operand must be a
/// cost value of the same field, never the missing value.
class s_cost : public s_val {
public:
    /// Missing: null and blank flags set, 0.
    s_cost() : m_blank(1) { m_null = 1; }
    /// Present, not blank.
    explicit s_cost(double amount) : m_amount(amount) {}

    double amount() const noexcept { return m_amount; }
    bool is_blank() const noexcept { return m_blank != 0; }
    void set_blank(bool on) noexcept { m_blank = on ? 1 : 0; }

    double as_double() const override { return m_amount; }
    /// Empty when blank, NaN or infinite; amounts beyond the 64-bit cent range show the largest.
    std::wstring to_string() const override;
    s_val* clone() const override { return new s_cost(*this); }
    bool less(const s_val& other) const override;
    bool less_equal(const s_val& other) const override;
    bool greater(const s_val& other) const override;
    bool greater_equal(const s_val& other) const override;
    bool equals(const s_val& other) const override;
    bool not_equals(const s_val& other) const override;

private:
    uint8_t m_blank = 0;
    double m_amount = 0.0;
};

}  // namespace kestrel
