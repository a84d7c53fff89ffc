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
#include <cstdint>
#include <string>

#include "values/s_date.h"
#include "values/s_number.h"

namespace kestrel::document {

/// An id or count of 32 bits, or none: five bytes, packed so that a record's ids sit close.
class __attribute__((packed)) IdCell {
public:
    using Value = s_unsigned_long;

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

/// A date as seconds, with the null, blank and suffix marks of s_date, in 64 bits: the marks take
/// the low byte and the seconds the rest. Seconds beyond about a billion years saturate there.
class DateCell {
public:
    using Value = s_date;

    /// The null date (seconds 0), as s_date() is.
    constexpr DateCell() noexcept = default;
    constexpr explicit DateCell(int64_t seconds) noexcept : m_bits(Pack(seconds, 0)) {}
    DateCell(const s_date& value) noexcept  // NOLINT: takes value objects in place
        : m_bits(Pack(value.seconds(), Marks(value, value.is_blank()))) {}
    DateCell(const DateCell&) noexcept = default;
    /// Copies everything but the blank mark, which belongs to the target (as s_date does).
    DateCell& operator=(const DateCell& other) noexcept {
        m_bits = (other.m_bits & ~int64_t(kBlank)) | (m_bits & kBlank);
        return *this;
    }
    DateCell& operator=(const s_date& value) noexcept {
        m_bits = Pack(value.seconds(), Marks(value, is_blank()));
        return *this;
    }

    int64_t seconds() const noexcept { return m_bits >> 8; }
    int64_t as_int64() const noexcept { return seconds(); }
    bool is_null() const noexcept { return (m_bits & kNull) != 0; }
    void set_null(bool on) noexcept { SetMark(kNull, on); }
    bool is_blank() const noexcept { return (m_bits & kBlank) != 0; }
    void set_blank(bool on) noexcept { SetMark(kBlank, on); }
    /// 1 or 2 show " A", 3 or 4 show "*", anything else nothing.
    uint32_t suffix_kind() const noexcept { return uint32_t(m_bits & 0xFF) >> 2; }
    /// Kinds above 63 are kept as 63: they show nothing, as every unused kind does.
    void set_suffix_kind(uint32_t kind) noexcept {
        m_bits = (m_bits & ~int64_t(0xFC)) | int64_t((kind > kMaxSuffix ? kMaxSuffix : kind) << 2);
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
    static constexpr int64_t kMaxSeconds = (int64_t(1) << 55) - 1;

    static constexpr int64_t Pack(int64_t seconds, int64_t marks) noexcept {
        if (seconds > kMaxSeconds) seconds = kMaxSeconds;
        if (seconds < -kMaxSeconds - 1) seconds = -kMaxSeconds - 1;
        return int64_t(uint64_t(seconds) << 8) | marks;
    }
    static int64_t Marks(const s_date& v, bool blank) noexcept {
        const uint32_t kind = v.suffix_kind() > kMaxSuffix ? kMaxSuffix : v.suffix_kind();
        return (v.is_null() ? kNull : 0) | (blank ? kBlank : 0) | int64_t(kind << 2);
    }
    void SetMark(int64_t mark, bool on) noexcept {
        m_bits = on ? (m_bits | mark) : (m_bits & ~mark);
    }

    int64_t m_bits = kNull;
};

static_assert(sizeof(IdCell) == 5 && sizeof(DateCell) == 8, "records hold many of these");

}  // namespace kestrel::document
