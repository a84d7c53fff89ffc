#pragma once
// Ids, flags, whole and floating numbers and percentages of schedule records.
// Records hold many of these by value, so each keeps only its own fields; the flag bytes sit
// beside the base's null flag to share its padding.
#include <cstdint>
#include <string>

#include "values/s_val.h"

namespace kestrel {

/// Truncated toward zero; NaN gives 0 and out-of-range values saturate, so no cast is undefined.
int32_t TruncateToInt32(double value) noexcept;

// Orderings read the other operand as the receiver's own class: pass a value of the same
// field, never the missing value (test its address first).

/// Unsigned 32-bit id or count; always shows its number.
class s_unsigned_long : public s_val {
public:
    /// Missing: null flag set, 0.
    s_unsigned_long() { m_null = 1; }
    /// Present value.
    explicit s_unsigned_long(uint32_t value) : m_value(value) {}

    uint32_t value() const noexcept { return m_value; }

    std::wstring to_string() const override;
    s_val* clone() const override { return new s_unsigned_long(*this); }
    bool less(const s_val& other) const override;
    bool greater(const s_val& other) const override;
    bool equals(const s_val& other) const override;
    bool not_equals(const s_val& other) const override;

private:
    uint32_t m_value = 0;
};

/// Yes/no flag: 0 is no, anything else yes; shows the label words whatever the null flag.
class s_bool : public s_val {
public:
    /// Missing: null flag set, no.
    s_bool() { m_null = 1; }
    explicit s_bool(bool value) : m_value(value ? 1 : 0) {}

    uint8_t value() const noexcept { return m_value; }

    bool as_bool() const override { return m_value != 0; }
    std::wstring to_string() const override;
    s_val* clone() const override { return new s_bool(*this); }
    bool less(const s_val& other) const override;
    bool less_equal(const s_val& other) const override;
    bool greater(const s_val& other) const override;
    bool greater_equal(const s_val& other) const override;
    bool equals(const s_val& other) const override;
    bool not_equals(const s_val& other) const override;

private:
    uint8_t m_value = 0;
};

/// Signed 32-bit number with its own blank flag, which alone empties the display.
class s_int : public s_val {
public:
    /// Missing: null and blank flags set, 0.
    s_int() : m_blank(1) { m_null = 1; }
    /// Present, not blank.
    explicit s_int(int32_t value) : m_value(value) {}

    int32_t value() const noexcept { return m_value; }
    bool is_blank() const noexcept { return m_blank != 0; }
    void set_blank(bool on) noexcept { m_blank = on ? 1 : 0; }

    int32_t as_long() const override { return m_value; }
    std::wstring to_string() const override;
    s_val* clone() const override { return new s_int(*this); }
    bool less(const s_val& other) const override;
    bool less_equal(const s_val& other) const override;
    bool greater(const s_val& other) const override;
    bool greater_equal(const s_val& other) const override;
    bool equals(const s_val& other) const override;
    bool not_equals(const s_val& other) const override;

private:
    uint8_t m_blank = 0;
    int32_t m_value = 0;
};

/// Floating number with its own blank flag; shows two decimals. Compares exactly.
class s_double : public s_val {
public:
    /// Missing: null and blank flags set, 0.
    s_double() : m_blank(1) { m_null = 1; }
    /// Present, not blank.
    explicit s_double(double value) : m_value(value) {}

    double value() const noexcept { return m_value; }
    bool is_blank() const noexcept { return m_blank != 0; }
    void set_blank(bool on) noexcept { m_blank = on ? 1 : 0; }

    /// Truncated toward zero; NaN gives 0, out-of-range values saturate.
    int32_t as_long() const override;
    double as_double() const override { return m_value; }
    /// Empty when blank or not finite; else fixed-point with two decimals ("-0.00" for -0.001).
    std::wstring to_string() const override;
    s_val* clone() const override { return new s_double(*this); }
    bool less(const s_val& other) const override;
    bool less_equal(const s_val& other) const override;
    bool greater(const s_val& other) const override;
    bool greater_equal(const s_val& other) const override;
    bool equals(const s_val& other) const override;
    bool not_equals(const s_val& other) const override;

private:
    uint8_t m_blank = 0;
    double m_value = 0.0;
};

/// Percentage (50.0 shows "50%"), rounded by PercentPrecision; the null flag empties the display.
/// Equality allows a difference below 0.009.
class s_percent : public s_val {
public:
    /// Missing: null flag set, 0.
    s_percent() { m_null = 1; }
    /// Present value.
    explicit s_percent(double value) : m_value(value) {}

    double value() const noexcept { return m_value; }

    /// Truncated toward zero; NaN gives 0, out-of-range values saturate.
    int32_t as_long() const override;
    double as_double() const override { return m_value; }
    /// Empty when null or not finite.
    std::wstring to_string() const override;
    s_val* clone() const override { return new s_percent(*this); }
    bool less(const s_val& other) const override;
    bool less_equal(const s_val& other) const override;
    bool greater(const s_val& other) const override;
    bool greater_equal(const s_val& other) const override;
    bool equals(const s_val& other) const override;
    bool not_equals(const s_val& other) const override;

private:
    double m_value = 0.0;
};

}  // namespace kestrel
