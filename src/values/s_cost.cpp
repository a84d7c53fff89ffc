#include "values/s_cost.h"

#include <cmath>
#include <limits>

#include "values/number_format.h"

namespace kestrel {

// Records hold many costs by value: the blank flag must share the base's padding.
static_assert(sizeof(s_cost) <= sizeof(s_val) + sizeof(double));

namespace {

constexpr double kEqualTolerance = 0.009;
// 2^64: the first cent count that no longer fits.
constexpr double kCentLimit = 18446744073709551616.0;

const s_cost& Same(const s_val& other) { return static_cast<const s_cost&>(other); }

}  // namespace

std::wstring s_cost::to_string() const {
    if (m_blank || !std::isfinite(m_amount)) return {};
    const bool negative = m_amount < 0.0;
    const double cents = std::fabs(m_amount) * 100.0 + 0.5;
    uint64_t n = cents >= kCentLimit ? std::numeric_limits<uint64_t>::max() : uint64_t(cents);

    // Right to left: two cent digits, the decimal symbol, then a group symbol before every
    // third digit (never at the front).
    std::wstring digits;
    for (int position = -2; n != 0 || position < 1; ++position) {
        if (position == 0) {
            digits.insert(0, DecimalSymbol);
        } else if (position > 0 && position % 3 == 0) {
            digits.insert(0, DigitGroupSymbol);
        }
        digits.insert(digits.begin(), wchar_t(L'0' + n % 10));
        n /= 10;
    }

    std::wstring text;
    text.reserve(digits.size() + CurrencySymbol.size() + 2);
    if (negative) text.push_back(L'(');
    text += CurrencySymbol;
    text += digits;
    if (negative) text.push_back(L')');
    return text;
}

bool s_cost::less(const s_val& o) const { return m_amount < Same(o).m_amount; }
bool s_cost::less_equal(const s_val& o) const { return m_amount <= Same(o).m_amount; }
bool s_cost::greater(const s_val& o) const { return m_amount > Same(o).m_amount; }
bool s_cost::greater_equal(const s_val& o) const { return m_amount >= Same(o).m_amount; }
bool s_cost::equals(const s_val& o) const {
    return std::fabs(m_amount - Same(o).m_amount) < kEqualTolerance;
}
bool s_cost::not_equals(const s_val& o) const {
    return std::fabs(m_amount - Same(o).m_amount) > kEqualTolerance;
}

}  // namespace kestrel
