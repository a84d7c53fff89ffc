#pragma once
// A time of day as whole minutes after midnight: shift starts and calendar work periods.
#include <cstdint>
#include <string>
#include <string_view>

#include "values/s_val.h"

namespace kestrel {

class s_hour final : public s_val {
public:
    s_hour() noexcept = default;
    /// "h:mm", "h" (whole hours) or ":..." (0). Neither part is range-checked ("8:75" is 555);
    /// numbers too large for 32 bits saturate.
    explicit s_hour(std::wstring_view text) noexcept;
    explicit s_hour(uint32_t minutes) noexcept : m_minutes(minutes) {}

    uint32_t minutes() const noexcept { return m_minutes; }

    /// Hours and minutes, each in at least two digits: "08:05", "25:30".
    std::wstring to_string() const override;
    s_val* clone() const override { return new s_hour(*this); }
    bool less(const s_val& other) const override;
    bool less_equal(const s_val& other) const override;
    bool greater(const s_val& other) const override;
    bool greater_equal(const s_val& other) const override;
    bool equals(const s_val& other) const override;
    bool not_equals(const s_val& other) const override;

private:
    uint32_t m_minutes = 0;
};

}  // namespace kestrel
