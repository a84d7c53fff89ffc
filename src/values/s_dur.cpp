#include "values/s_dur.h"

#include "values/app_settings.h"

namespace kestrel {

// Records hold many durations by value: the vptr, the flags beside the null flag, the hours.
static_assert(sizeof(void*) != 8 || sizeof(s_dur) == 24);

namespace {
// Callers compare values of one field, but a record may hand out the shared missing value: read
// any operand that is not a duration as an empty one instead of past its end.
const s_dur& AsDuration(const s_val& v) {
    static const s_dur empty;
    return v.is_duration() ? static_cast<const s_dur&>(v) : empty;
}
}  // namespace

void s_dur::SetFactors(double day, double week, double month, double year) {
    m_style = InternUnitStyle({day, week, month, year}, nullptr);
}

std::wstring s_dur::to_string() const { return to_string_under(Settings()); }

std::wstring s_dur::to_string_under(const AppSettings& settings) const {
    std::wstring text;
    if (m_blank) return text;
    const int unit = settings.duration.unitOfTime;
    if (!IsUnitOfTime(unit)) return text;
    // A zero factor makes x non-finite; the rules then leave the number part empty.
    const double x = unit == kHours ? m_hours : m_hours / Factors().ForUnit(unit);
    const bool negative = m_hours < 0.0;
    if (settings.duration.decimals == 0)
        AppendAsStored(text, m_hours);
    else
        AppendConverted(text, x, negative, settings.duration.decimals);
    if (settings.duration.showLabel) text += DurationLetter(unit);
    return text;
}

bool s_dur::less(const s_val& other) const {
    const s_dur& o = AsDuration(other);
    if (m_blank != o.m_blank) return o.m_blank;
    return m_hours < o.m_hours;
}

bool s_dur::less_equal(const s_val& other) const {
    const s_dur& o = AsDuration(other);
    if (m_blank != o.m_blank) return o.m_blank;
    return m_hours <= o.m_hours;
}

bool s_dur::greater(const s_val& other) const {
    const s_dur& o = AsDuration(other);
    if (m_blank != o.m_blank) return m_blank;
    return m_hours > o.m_hours;
}

bool s_dur::greater_equal(const s_val& other) const {
    const s_dur& o = AsDuration(other);
    if (m_blank != o.m_blank) return m_blank;
    return m_hours >= o.m_hours;
}

bool s_dur::equals(const s_val& other) const { return m_hours == AsDuration(other).m_hours; }

bool s_dur::not_equals(const s_val& other) const { return m_hours != AsDuration(other).m_hours; }

}  // namespace kestrel
