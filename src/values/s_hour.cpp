/*
 * Reads clock text into a count of minutes, writes it back as hours and minutes, and compares such
 * counts. Reading saturates at the 32-bit maximum and does not reject malformed text: characters
 * that are not digits just end a number.
 */
#include "values/s_hour.h"

#include <limits>

namespace kestrel {
namespace {

constexpr uint64_t kMax = std::numeric_limits<uint32_t>::max();

// Leading white space, then digits up to the first other character; saturates at 32 bits.
uint64_t ReadUnsigned(std::wstring_view text) noexcept {
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || (text[i] >= L'\t' && text[i] <= L'\r'))) ++i;
    uint64_t value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + uint64_t(text[i] - L'0');
        if (value > kMax) value = kMax + 1;  // stays far from 64-bit wrap
    }
    // Folds the overflow marker kMax + 1 back to the largest 32-bit value.
    return value > kMax ? kMax : value;
}

// Another operand that is not a time of day (the shared missing value) counts as 0 minutes.
uint32_t MinutesOf(const s_val& v) noexcept {
    // The checked cast gives null for another type, so its memory is never read as minutes.
    const auto* hour = dynamic_cast<const s_hour*>(&v);
    return hour ? hour->minutes() : 0;
}

}  // namespace

s_hour::s_hour(std::wstring_view text) noexcept {
    const size_t colon = text.find(L':');
    uint64_t minutes = 0;
    if (colon == std::wstring_view::npos) {
        minutes = ReadUnsigned(text) * 60;
    } else if (colon > 0) {
        // The second number stops at any further colon, so "8:30:15" gives 510. The 64-bit sum
        // cannot overflow, as each part is at most 32 bits.
        minutes = ReadUnsigned(text.substr(0, colon)) * 60 + ReadUnsigned(text.substr(colon + 1));
    }
    m_minutes = uint32_t(minutes > kMax ? kMax : minutes);
}

std::wstring s_hour::to_string() const {
    // Hours do not wrap at 24: 1530 minutes show as "25:30".
    const uint32_t hours = m_minutes / 60;
    const uint32_t rest = m_minutes % 60;
    std::wstring text = hours < 10 ? L"0" : L"";
    text += std::to_wstring(hours);
    text += rest < 10 ? L":0" : L":";
    text += std::to_wstring(rest);
    return text;
}

bool s_hour::less(const s_val& other) const { return m_minutes < MinutesOf(other); }
bool s_hour::less_equal(const s_val& other) const { return m_minutes <= MinutesOf(other); }
bool s_hour::greater(const s_val& other) const { return m_minutes > MinutesOf(other); }
bool s_hour::greater_equal(const s_val& other) const { return m_minutes >= MinutesOf(other); }
bool s_hour::equals(const s_val& other) const { return m_minutes == MinutesOf(other); }
bool s_hour::not_equals(const s_val& other) const { return m_minutes != MinutesOf(other); }

}  // namespace kestrel
