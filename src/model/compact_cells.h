#pragma once
// Compact storage of the ids and dates that records hold by the hundred thousand: an id in 32 bits
// and a null byte, a date in 64 bits with the marks their value objects carry. They answer the same
// questions as s_unsigned_long and s_date without a virtual table; a value object is made only
// where a caller needs one (the column store of the document, or a temporary through the
// conversions).
//
//   DateCell d;                  // null, as s_date() is
//   d = s_date(86400);           // the blank mark stays the target's, as with s_date
//   s_date v = d;                // a value object with every mark
#include <bit>
#include <cstdint>
#include <string>
#include <type_traits>

#include "values/s_codes.h"
#include "values/s_cost.h"
#include "values/s_date.h"
#include "values/s_dur.h"
#include "values/quantity_format.h"
#include "values/s_number.h"
#include "values/s_unit.h"

namespace kestrel::document {

/// An id or count of 32 bits, or none: five bytes, packed so that a record's ids sit close.
class __attribute__((packed)) IdCell {
public:
    using ValueType = s_unsigned_long;

    /// None, as s_unsigned_long() is.
    constexpr IdCell() noexcept = default;
    constexpr explicit IdCell(uint32_t value) noexcept : m_value(value), m_null(0) {}
    IdCell(const s_unsigned_long& value) noexcept  // NOLINT: takes value objects in place
        : m_value(value.value()), m_null(value.is_null() ? 1 : 0) {}

    uint32_t value() const noexcept { return m_value; }
    bool is_null() const noexcept { return m_null != 0; }
    void set(uint32_t value) noexcept {
        m_value = value;
        m_null = 0;
    }

    /// The value object of this id (null flag and number).
    s_unsigned_long ToValue() const {
        s_unsigned_long v(m_value);
        v.set_null(m_null != 0);
        return v;
    }
    operator s_unsigned_long() const { return ToValue(); }  // NOLINT: for callers taking one
    std::wstring to_string() const { return ToValue().to_string(); }
    /// The number and null flag of the value object are the ones held here.
    bool Holds(const s_unsigned_long& v) const noexcept {
        return v.is_null() == is_null() && v.value() == value();
    }

private:
    uint32_t m_value = 0;
    uint8_t m_null = 1;
};

/// A date as seconds, with the null, blank and suffix marks of s_date, in six bytes: the marks take
/// the low byte and the seconds the other forty bits. Seconds beyond about 17,000 years either side
/// of 1970 (far past any date a schedule can hold) saturate there.
class __attribute__((packed)) DateCell {
public:
    using ValueType = s_date;

    /// The null date (seconds 0), as s_date() is.
    constexpr DateCell() noexcept = default;
    constexpr explicit DateCell(int64_t seconds) noexcept { Store(Pack(seconds, 0)); }
    DateCell(const s_date& value) noexcept {  // NOLINT: takes value objects in place
        Store(Pack(value.seconds(), Marks(value, value.is_blank())));
    }
    DateCell(const DateCell&) noexcept = default;
    /// Copies everything but the blank mark, which belongs to the target (as s_date does).
    DateCell& operator=(const DateCell& other) noexcept {
        Store((other.Bits() & ~int64_t(kBlank)) | (Bits() & kBlank));
        return *this;
    }
    DateCell& operator=(const s_date& value) noexcept {
        Store(Pack(value.seconds(), Marks(value, is_blank())));
        return *this;
    }

    int64_t seconds() const noexcept { return Bits() >> 8; }
    int64_t as_int64() const noexcept { return seconds(); }
    bool is_null() const noexcept { return (m_bytes[0] & kNull) != 0; }
    void set_null(bool on) noexcept { SetMark(kNull, on); }
    bool is_blank() const noexcept { return (m_bytes[0] & kBlank) != 0; }
    void set_blank(bool on) noexcept { SetMark(kBlank, on); }
    /// 1 or 2 show " A", 3 or 4 show "*", anything else nothing.
    uint32_t suffix_kind() const noexcept { return uint32_t(m_bytes[0]) >> 2; }
    /// Kinds above 63 are kept as 63: they show nothing, as every unused kind does.
    void set_suffix_kind(uint32_t kind) noexcept {
        m_bytes[0] = uint8_t((m_bytes[0] & 0x03) | ((kind > kMaxSuffix ? kMaxSuffix : kind) << 2));
    }

    /// The value object of this date, with every mark.
    s_date ToValue() const noexcept {
        s_date v(seconds());
        v.set_null(is_null());
        v.set_blank(is_blank());
        v.set_suffix_kind(suffix_kind());
        return v;
    }
    operator s_date() const noexcept { return ToValue(); }  // NOLINT: for callers taking one
    std::wstring to_string() const { return ToValue().to_string(); }
    /// The marks and seconds of the value object are the ones held here.
    bool Holds(const s_date& v) const noexcept {
        return v.seconds() == seconds() && v.is_null() == is_null() && v.is_blank() == is_blank() &&
               v.suffix_kind() == suffix_kind();
    }

    // The orderings of s_date: a null date is later than any present one.
    bool less(const DateCell& o) const noexcept {
        if (is_null() != o.is_null()) return !is_null();
        return seconds() < o.seconds();
    }
    bool less_equal(const DateCell& o) const noexcept {
        if (is_null() != o.is_null()) return !is_null();
        return seconds() <= o.seconds();
    }
    bool greater(const DateCell& o) const noexcept {
        if (is_null() != o.is_null()) return is_null();
        return seconds() > o.seconds();
    }
    bool greater_equal(const DateCell& o) const noexcept {
        if (is_null() != o.is_null()) return is_null();
        return seconds() >= o.seconds();
    }
    bool less(const s_val& o) const { return ToValue().less(o); }
    bool less_equal(const s_val& o) const { return ToValue().less_equal(o); }
    bool greater(const s_val& o) const { return ToValue().greater(o); }
    bool greater_equal(const s_val& o) const { return ToValue().greater_equal(o); }
    bool equals(const s_val& o) const { return ToValue().equals(o); }
    bool not_equals(const s_val& o) const { return ToValue().not_equals(o); }

private:
    static constexpr int64_t kNull = 1;
    static constexpr int64_t kBlank = 2;
    static constexpr uint32_t kMaxSuffix = 63;
    static constexpr int64_t kMaxSeconds = (int64_t(1) << 39) - 1;
    static constexpr size_t kBytes = 6;

    static constexpr int64_t Pack(int64_t seconds, int64_t marks) noexcept {
        if (seconds > kMaxSeconds) seconds = kMaxSeconds;
        if (seconds < -kMaxSeconds - 1) seconds = -kMaxSeconds - 1;
        return int64_t(uint64_t(seconds) << 8) | marks;
    }
    static int64_t Marks(const s_date& v, bool blank) noexcept {
        const uint32_t kind = v.suffix_kind() > kMaxSuffix ? kMaxSuffix : v.suffix_kind();
        return (v.is_null() ? kNull : 0) | (blank ? kBlank : 0) | int64_t(kind << 2);
    }
    /// The 48 bits held, sign-extended.
    constexpr int64_t Bits() const noexcept {
        uint64_t bits = 0;
        for (size_t k = 0; k < kBytes; ++k) bits |= uint64_t(m_bytes[k]) << (8 * k);
        return int64_t(bits << 16) >> 16;
    }
    constexpr void Store(int64_t bits) noexcept {
        for (size_t k = 0; k < kBytes; ++k) m_bytes[k] = uint8_t(uint64_t(bits) >> (8 * k));
    }
    void SetMark(int64_t mark, bool on) noexcept {
        m_bytes[0] = uint8_t(on ? (m_bytes[0] | mark) : (m_bytes[0] & ~mark));
    }

    uint8_t m_bytes[kBytes] = {kNull, 0, 0, 0, 0, 0};
};

static_assert(sizeof(IdCell) == 5 && sizeof(DateCell) == 6, "records hold many of these");

/// The bits of two numbers are the same (NaN equal to itself, -0 apart from 0).
inline bool SameBits(double a, double b) noexcept {
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

/// A floating number with the null mark, and the blank mark where the value class has one: costs
/// (s_cost), plain numbers (s_double) and percentages (s_percent). Nine bytes.
template <class V>
class __attribute__((packed)) NumberCell {
    static constexpr bool kHasBlank = !std::is_same_v<V, s_percent>;

public:
    using ValueType = V;

    /// Missing, as V() is.
    NumberCell() noexcept : NumberCell(V()) {}
    NumberCell(const V& value) noexcept  // NOLINT: takes value objects in place
        : m_value(value.as_double()), m_marks(MarksOf(value)) {}

    double value() const noexcept { return m_value; }
    double amount() const noexcept { return m_value; }
    double as_double() const noexcept { return m_value; }
    bool is_null() const noexcept { return (m_marks & kNull) != 0; }
    void set_null(bool on) noexcept { m_marks = uint8_t(on ? m_marks | kNull : m_marks & ~kNull); }
    bool is_blank() const noexcept { return (m_marks & kBlank) != 0; }
    void set_blank(bool on) noexcept
        requires kHasBlank
    {
        m_marks = uint8_t(on ? m_marks | kBlank : m_marks & ~kBlank);
    }

    V ToValue() const noexcept {
        V v(m_value);
        v.set_null(is_null());
        if constexpr (kHasBlank) v.set_blank(is_blank());
        return v;
    }
    operator V() const noexcept { return ToValue(); }  // NOLINT: for callers taking one
    std::wstring to_string() const { return ToValue().to_string(); }
    bool Holds(const V& v) const noexcept {
        return SameBits(v.as_double(), m_value) && MarksOf(v) == m_marks;
    }

private:
    static constexpr uint8_t kNull = 1;
    static constexpr uint8_t kBlank = 2;
    static uint8_t MarksOf(const V& v) noexcept {
        uint8_t marks = v.is_null() ? kNull : 0;
        if constexpr (kHasBlank)
            if (v.is_blank()) marks |= kBlank;
        return marks;
    }

    double m_value;
    uint8_t m_marks;
};

/// The null, blank and from-calendar marks of units and durations and their interned factors
/// number (InternUnitStyle), in three bytes: the marks take three bits, the number the rest.
class __attribute__((packed)) HourMarks {
public:
    bool is_null() const noexcept { return (m_bytes[0] & kNull) != 0; }
    void set_null(bool on) noexcept { SetMark(kNull, on); }
    bool IsBlank() const noexcept { return (m_bytes[0] & kBlank) != 0; }
    void SetBlank(bool on) noexcept { SetMark(kBlank, on); }
    bool FactorsFromCalendar() const noexcept { return (m_bytes[0] & kFromCalendar) != 0; }
    void SetFactorsFromCalendar(bool on) noexcept { SetMark(kFromCalendar, on); }
    const HourFactors& Factors() const noexcept { return UnitStyleAt(Style()).factors; }

protected:
    template <class V>
    explicit HourMarks(const V& v) noexcept {
        Store(uint32_t((v.is_null() ? kNull : 0) | (v.IsBlank() ? kBlank : 0) |
                       (v.FactorsFromCalendar() ? kFromCalendar : 0)),
              v.StyleNumber());
    }
    template <class V>
    bool SameMarks(const V& v) const noexcept {
        return HourMarks(v).Bits() == Bits();
    }
    /// The marks and factors number of the value object.
    template <class V>
    void PutMarks(V& v) const noexcept {
        v.set_null(is_null());
        v.SetBlank(IsBlank());
        v.SetFactorsFromCalendar(FactorsFromCalendar());
        v.SetStyleNumber(Style());
    }
    uint32_t Style() const noexcept { return Bits() >> kMarkBits; }
    void SetStyle(uint32_t style) noexcept { Store(Bits() & kMarks, style); }

private:
    static constexpr uint32_t kNull = 1;
    static constexpr uint32_t kBlank = 2;
    static constexpr uint32_t kFromCalendar = 4;
    static constexpr uint32_t kMarks = 7;
    static constexpr unsigned kMarkBits = 3;
    static_assert((uint64_t(kUnitStyleLimit) << kMarkBits) <= (uint64_t(1) << 24),
                  "every interned number fits beside the marks");

    uint32_t Bits() const noexcept {
        return uint32_t(m_bytes[0]) | uint32_t(m_bytes[1]) << 8 | uint32_t(m_bytes[2]) << 16;
    }
    void Store(uint32_t marks, uint32_t style) noexcept {
        // InternUnitStyle never gives a number past its limit; one that came from elsewhere shows
        // the default factors rather than another pair's.
        if (style >= kUnitStyleLimit) style = kDefaultUnitStyle;
        const uint32_t bits = marks | style << kMarkBits;
        m_bytes[0] = uint8_t(bits);
        m_bytes[1] = uint8_t(bits >> 8);
        m_bytes[2] = uint8_t(bits >> 16);
    }
    void SetMark(uint32_t mark, bool on) noexcept {
        m_bytes[0] = uint8_t(on ? m_bytes[0] | mark : m_bytes[0] & ~mark);
    }

    uint8_t m_bytes[3];
};

/// A unit value (s_unit): the number, its display kind, marks and interned factors-and-suffix
/// number. Twelve bytes.
class __attribute__((packed)) UnitCell : public HourMarks {
public:
    using ValueType = s_unit;

    /// Empty, as s_unit() is.
    UnitCell() noexcept : UnitCell(s_unit()) {}
    UnitCell(double value, int kind) noexcept : UnitCell(s_unit(value, kind)) {}
    UnitCell(const s_unit& value) noexcept  // NOLINT: takes value objects in place
        : HourMarks(value), m_value(value.Value()), m_kind(int8_t(value.Kind())) {}

    double Value() const noexcept { return m_value; }
    double as_double() const noexcept { return m_value; }
    void SetValue(double value) noexcept { m_value = value; }
    int Kind() const noexcept { return m_kind; }
    void SetKind(int kind) noexcept { m_kind = int8_t(s_unit(0.0, kind).Kind()); }
    /// The unit text of kinds 1, 3 and 5; empty by default.
    const std::wstring& Suffix() const noexcept {
        static const std::wstring none;
        const std::wstring* suffix = UnitStyleAt(Style()).suffix;
        return suffix ? *suffix : none;
    }
    void set_suffix(std::wstring suffix) {
        s_unit v = ToValue();
        v.set_suffix(std::move(suffix));
        SetStyle(v.StyleNumber());
    }
    void SetFactors(double day, double week, double month, double year) {
        s_unit v = ToValue();
        v.SetFactors(day, week, month, year);
        SetStyle(v.StyleNumber());
    }

    s_unit ToValue() const noexcept {
        s_unit v(m_value, m_kind);
        PutMarks(v);
        return v;
    }
    operator s_unit() const noexcept { return ToValue(); }  // NOLINT: for callers taking one
    std::wstring to_string() const { return ToValue().to_string(); }
    bool Holds(const s_unit& v) const noexcept {
        return SameBits(v.Value(), m_value) && SameMarks(v) && v.Kind() == m_kind;
    }

private:
    double m_value;
    int8_t m_kind;
};

/// A duration (s_dur): hours, marks and interned factors number. Eleven bytes.
class __attribute__((packed)) DurCell : public HourMarks {
public:
    using ValueType = s_dur;

    /// Empty, as s_dur() is.
    DurCell() noexcept : DurCell(s_dur()) {}
    explicit DurCell(double hours) noexcept : DurCell(s_dur(hours)) {}
    DurCell(const s_dur& value) noexcept  // NOLINT: takes value objects in place
        : HourMarks(value), m_hours(value.Hours()) {}

    double Hours() const noexcept { return m_hours; }
    double as_double() const noexcept { return m_hours; }
    void SetHours(double hours) noexcept { m_hours = hours; }
    void SetFactors(double day, double week, double month, double year) {
        s_dur v = ToValue();
        v.SetFactors(day, week, month, year);
        SetStyle(v.StyleNumber());
    }

    s_dur ToValue() const noexcept {
        s_dur v(m_hours);
        PutMarks(v);
        return v;
    }
    operator s_dur() const noexcept { return ToValue(); }  // NOLINT: for callers taking one
    std::wstring to_string() const { return ToValue().to_string(); }
    bool Holds(const s_dur& v) const noexcept {
        return SameBits(v.Hours(), m_hours) && SameMarks(v);
    }

private:
    double m_hours;
};

/// An enumerated code (the classes of s_codes.h): the number as given and the null mark. Five
/// bytes: a workbook may give any number, which shows empty text but is kept.
template <class V>
class __attribute__((packed)) CodeCell {
public:
    using ValueType = V;

    constexpr explicit CodeCell(int32_t value, bool null = false) noexcept
        : m_value(value), m_null(null ? 1 : 0) {}
    CodeCell(const V& value) noexcept  // NOLINT: takes value objects in place
        : m_value(value.value()), m_null(value.is_null() ? 1 : 0) {}

    int32_t value() const noexcept { return m_value; }
    bool is_null() const noexcept { return m_null != 0; }
    void set_null(bool on) noexcept { m_null = on ? 1 : 0; }

    V ToValue() const noexcept { return V(m_value, m_null != 0); }
    operator V() const noexcept { return ToValue(); }  // NOLINT: for callers taking one
    std::wstring to_string() const { return ToValue().to_string(); }
    bool Holds(const V& v) const noexcept {
        return v.value() == m_value && v.is_null() == is_null();
    }

private:
    int32_t m_value;
    uint8_t m_null;
};

/// A yes/no flag (s_bool) and its null mark in one byte.
class FlagCell {
public:
    using ValueType = s_bool;

    /// Missing, as s_bool() is.
    constexpr FlagCell() noexcept = default;
    constexpr explicit FlagCell(bool value) noexcept : m_bits(value ? kYes : 0) {}
    FlagCell(const s_bool& value) noexcept  // NOLINT: takes value objects in place
        : m_bits(BitsOf(value)) {}

    uint8_t value() const noexcept { return m_bits & kYes; }
    bool as_bool() const noexcept { return (m_bits & kYes) != 0; }
    bool is_null() const noexcept { return (m_bits & kNull) != 0; }
    void set_null(bool on) noexcept { m_bits = uint8_t(on ? m_bits | kNull : m_bits & ~kNull); }

    s_bool ToValue() const noexcept {
        s_bool v(as_bool());
        v.set_null(is_null());
        return v;
    }
    operator s_bool() const noexcept { return ToValue(); }  // NOLINT: for callers taking one
    std::wstring to_string() const { return ToValue().to_string(); }
    bool Holds(const s_bool& v) const noexcept { return BitsOf(v) == m_bits; }

private:
    static constexpr uint8_t kYes = 1;
    static constexpr uint8_t kNull = 2;
    // s_bool keeps 0 or 1 only (it is made from a bool).
    static uint8_t BitsOf(const s_bool& v) noexcept {
        return uint8_t((v.value() ? kYes : 0) | (v.is_null() ? kNull : 0));
    }

    uint8_t m_bits = kNull;
};

/// A whole number (s_int) with its null and blank marks. Five bytes.
class __attribute__((packed)) IntCell {
public:
    using ValueType = s_int;

    /// Missing, as s_int() is.
    IntCell() noexcept : IntCell(s_int()) {}
    explicit IntCell(int32_t value) noexcept : m_value(value), m_marks(0) {}
    IntCell(const s_int& value) noexcept  // NOLINT: takes value objects in place
        : m_value(value.value()), m_marks(MarksOf(value)) {}

    int32_t value() const noexcept { return m_value; }
    int32_t as_long() const noexcept { return m_value; }
    bool is_null() const noexcept { return (m_marks & kNull) != 0; }
    void set_null(bool on) noexcept { m_marks = uint8_t(on ? m_marks | kNull : m_marks & ~kNull); }
    bool is_blank() const noexcept { return (m_marks & kBlank) != 0; }
    void set_blank(bool on) noexcept {
        m_marks = uint8_t(on ? m_marks | kBlank : m_marks & ~kBlank);
    }

    s_int ToValue() const noexcept {
        s_int v(m_value);
        v.set_null(is_null());
        v.set_blank(is_blank());
        return v;
    }
    operator s_int() const noexcept { return ToValue(); }  // NOLINT: for callers taking one
    std::wstring to_string() const { return ToValue().to_string(); }
    bool Holds(const s_int& v) const noexcept {
        return v.value() == m_value && MarksOf(v) == m_marks;
    }

private:
    static constexpr uint8_t kNull = 1;
    static constexpr uint8_t kBlank = 2;
    static uint8_t MarksOf(const s_int& v) noexcept {
        return uint8_t((v.is_null() ? kNull : 0) | (v.is_blank() ? kBlank : 0));
    }

    int32_t m_value;
    uint8_t m_marks;
};

static_assert(sizeof(NumberCell<s_cost>) == 9 && sizeof(UnitCell) == 12 && sizeof(DurCell) == 11 &&
                  sizeof(CodeCell<s_rate_type>) == 5 && sizeof(FlagCell) == 1 && sizeof(IntCell) == 5,
              "records hold many of these");

}  // namespace kestrel::document
