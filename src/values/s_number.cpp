/*
 * Gives the number, yes/no and percent values their display text and comparisons. Text is built
 * from std::to_chars output, so the process locale does not affect digits or the decimal point;
 * yes/no text comes from the label table. Comparisons cast the operand to their own class and
 * compare the stored values directly, except that percent equality allows a small tolerance. Blank
 * and null flags affect text only, not the comparisons.
 */
#include "values/s_number.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>

#include "values/label_table.h"
#include "values/number_format.h"

namespace kestrel {

// Records hold these by value in large numbers: the flag bytes must share the base's padding.
static_assert(sizeof(s_int) <= sizeof(s_val) + sizeof(int32_t));
static_assert(sizeof(s_double) <= sizeof(s_val) + sizeof(double));
static_assert(sizeof(s_percent) <= sizeof(s_val) + sizeof(double));
// The whole value has to fit in the base's padding and add nothing to the size.
static_assert(sizeof(s_unsigned_long) == sizeof(s_val));
static_assert(sizeof(s_bool) == sizeof(s_val));

namespace {

constexpr int32_t kYesLabel = 1419;
constexpr int32_t kNoLabel = 1046;

// Fixed notation of the largest double: 309 digits, sign, point and the decimals.
constexpr size_t kFixedBufferSize = 330;

// Widening character by character is enough because the callers pass only ASCII from to_chars.
std::wstring Widen(const char* begin, const char* end) { return std::wstring(begin, end); }

// Fixed-point text of a finite value, rounded from its exact binary value, "." as point.
std::wstring FixedText(double value, int decimals) {
    char buffer[kFixedBufferSize];
    // Callers ask for 2 or 6 decimals, so the longest text is 317 characters. Rounding works on
    // the stored binary value: 2.675 is held slightly below that and gives "2.67" with two
    // decimals.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return Widen(buffer, result.ptr);
}

template <typename Integer>
std::wstring IntegerText(Integer value) {
    // A 32-bit value needs at most 11 characters, as in -2147483648.
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return Widen(buffer, result.ptr);
}

template <typename Value>
const Value& Same(const s_val& other) {
    // The cast checks nothing, so the caller must pass an operand of the same class.
    return static_cast<const Value&>(other);
}

// Tolerance of percent and cost equality.
constexpr double kEqualTolerance = 0.009;

}  // namespace

int32_t TruncateToInt32(double value) noexcept {
    // Converting NaN or an out-of-range double to an integer is undefined in C++, so those cases
    // are settled before the cast. The cast drops the fraction: 2.9 gives 2, -2.9 gives -2, and
    // 3e9 stops at 2147483647.
    if (std::isnan(value)) return 0;
    if (value <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (value >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

// --- s_unsigned_long

std::wstring s_unsigned_long::to_string() const { return IntegerText(m_value); }
bool s_unsigned_long::less(const s_val& o) const {
    return m_value < Same<s_unsigned_long>(o).m_value;
}
bool s_unsigned_long::greater(const s_val& o) const {
    return m_value > Same<s_unsigned_long>(o).m_value;
}
bool s_unsigned_long::equals(const s_val& o) const {
    return m_value == Same<s_unsigned_long>(o).m_value;
}
bool s_unsigned_long::not_equals(const s_val& o) const {
    return m_value != Same<s_unsigned_long>(o).m_value;
}

// --- s_bool

std::wstring s_bool::to_string() const { return GetLabel(m_value != 0 ? kYesLabel : kNoLabel); }
bool s_bool::less(const s_val& o) const { return m_value < Same<s_bool>(o).m_value; }
bool s_bool::less_equal(const s_val& o) const { return m_value <= Same<s_bool>(o).m_value; }
bool s_bool::greater(const s_val& o) const { return m_value > Same<s_bool>(o).m_value; }
bool s_bool::greater_equal(const s_val& o) const { return m_value >= Same<s_bool>(o).m_value; }
bool s_bool::equals(const s_val& o) const { return m_value == Same<s_bool>(o).m_value; }
bool s_bool::not_equals(const s_val& o) const { return m_value != Same<s_bool>(o).m_value; }

// --- s_int

std::wstring s_int::to_string() const { return m_blank ? std::wstring() : IntegerText(m_value); }
bool s_int::less(const s_val& o) const { return m_value < Same<s_int>(o).m_value; }
bool s_int::less_equal(const s_val& o) const { return m_value <= Same<s_int>(o).m_value; }
bool s_int::greater(const s_val& o) const { return m_value > Same<s_int>(o).m_value; }
bool s_int::greater_equal(const s_val& o) const { return m_value >= Same<s_int>(o).m_value; }
bool s_int::equals(const s_val& o) const { return m_value == Same<s_int>(o).m_value; }
bool s_int::not_equals(const s_val& o) const { return m_value != Same<s_int>(o).m_value; }

// --- s_double

int32_t s_double::as_long() const { return TruncateToInt32(m_value); }

std::wstring s_double::to_string() const {
    // Without this test to_chars would write words such as "inf" or "nan".
    if (m_blank || !std::isfinite(m_value)) return {};
    return FixedText(m_value, 2);
}

bool s_double::less(const s_val& o) const { return m_value < Same<s_double>(o).m_value; }
bool s_double::less_equal(const s_val& o) const { return m_value <= Same<s_double>(o).m_value; }
bool s_double::greater(const s_val& o) const { return m_value > Same<s_double>(o).m_value; }
bool s_double::greater_equal(const s_val& o) const { return m_value >= Same<s_double>(o).m_value; }
bool s_double::equals(const s_val& o) const { return m_value == Same<s_double>(o).m_value; }
// NaN is unequal to every value, itself included, while the orderings and equals are false for it.
bool s_double::not_equals(const s_val& o) const { return !(m_value == Same<s_double>(o).m_value); }

// --- s_percent

int32_t s_percent::as_long() const { return TruncateToInt32(m_value); }

std::wstring s_percent::to_string() const {
    if (m_null) return {};
    // Precision 3 keeps two decimals, 2 keeps one, and any other setting keeps none.
    const double scale = PercentPrecision == 3 ? 100.0 : PercentPrecision == 2 ? 10.0 : 1.0;
    const double scaled = m_value * scale;
    // Tested after scaling, because a very large finite value can overflow in the multiplication.
    if (!std::isfinite(scaled)) return {};
    // Half up for positive values; negative fractions never reach 0.5, so they are cut.
    double whole = 0.0;
    const double fraction = std::modf(scaled, &whole);
    // With precision 2, 12.36 scales to 123.6; the fraction 0.6 raises 123 to 124, which divides
    // back to 12.4.
    const double rounded = (fraction >= 0.5 ? whole + 1.0 : whole) / scale;

    // Six decimals are more than the two that can be kept, and they hide the tiny binary error
    // left by the division.
    std::wstring text = FixedText(rounded, 6);
    double unused = 0.0;
    if (std::modf(rounded, &unused) == 0.0) {
        // Whole results lose the point and everything after it, so "100.000000" becomes "100" and
        // keeps its own zeros.
        text.erase(text.rfind(L'.'));
    } else {
        // A nonzero decimal exists here, so trimming stops before it reaches the point:
        // "12.400000" becomes "12.4".
        text.erase(text.find_last_not_of(L'0') + 1);
    }
    text.push_back(L'%');
    return text;
}

bool s_percent::less(const s_val& o) const { return m_value < Same<s_percent>(o).m_value; }
bool s_percent::less_equal(const s_val& o) const { return m_value <= Same<s_percent>(o).m_value; }
bool s_percent::greater(const s_val& o) const { return m_value > Same<s_percent>(o).m_value; }
bool s_percent::greater_equal(const s_val& o) const {
    return m_value >= Same<s_percent>(o).m_value;
}
bool s_percent::equals(const s_val& o) const {
    // The orderings have no tolerance, so 50 and 50.005 are equal here while less still puts 50
    // first.
    return std::fabs(m_value - Same<s_percent>(o).m_value) < kEqualTolerance;
}
bool s_percent::not_equals(const s_val& o) const {
    // With a NaN on either side both this and equals are false, unlike in s_double.
    return std::fabs(m_value - Same<s_percent>(o).m_value) > kEqualTolerance;
}

}  // namespace kestrel
