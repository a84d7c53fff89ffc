#pragma once
// Conversions of one XER value (bytes as in the file) into a record member, one per kind of column.
// The setters of every table use these, so each kind converts the same way everywhere. Nothing here
// allocates beyond what a text member needs.
//
//   case TaskCol::task_id: xer::SetId(r.task_id, bytes); break;
//   case TaskCol::act_work_qty: xer::SetQuantity(r.act_work_qty, bytes, s_unit::kWork); break;
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "model/compact_cells.h"
#include "model/record_arena.h"
#include "model/text_cells.h"
#include "values/date_parse.h"
#include "values/day_arith.h"
#include "values/s_cost.h"
#include "values/s_date.h"
#include "values/s_dur.h"
#include "values/s_hour.h"
#include "values/s_number.h"
#include "values/s_string.h"
#include "values/s_unit.h"
#include "values/text_convert.h"

namespace kestrel::document::xer {

/// The leading whole number of the text after blanks and a sign, 0 when there is none; clamped to
/// the 32-bit range so that no text overflows.
inline int32_t ParseLong(std::string_view bytes) noexcept {
    size_t i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t')) ++i;
    bool negative = false;
    if (i < bytes.size() && (bytes[i] == '-' || bytes[i] == '+')) negative = bytes[i++] == '-';
    int64_t value = 0;
    for (; i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
        value = value * 10 + (bytes[i] - '0');
        if (value > int64_t(INT32_MAX) + 1) value = int64_t(INT32_MAX) + 1;  // clamp, keep reading
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    if (value < INT32_MIN) value = INT32_MIN;
    return int32_t(value);
}

/// A number as ParseDouble reads it. The plain "-123.45" of nearly every numeric cell, up to 15
/// digits, is one exact division here; anything else is left to ParseDouble, whose result for
/// such text is the same correctly rounded value.
inline double ParseNumber(std::string_view bytes) noexcept {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    uint64_t mantissa = 0;
    int digits = 0;
    int fraction = -1;  // digits after the point, once there is one
    for (; p != end; ++p) {
        const unsigned d = unsigned(static_cast<unsigned char>(*p)) - '0';
        if (d < 10) {
            mantissa = mantissa * 10 + d;
            ++digits;
            if (fraction >= 0) ++fraction;
        } else if (*p == '.' && fraction < 0) {
            fraction = 0;
        } else {
            return ParseDouble(bytes);
        }
    }
    if (digits > 15) return ParseDouble(bytes);
    const double value = fraction > 0 ? double(mantissa) / kPowers[fraction] : double(mantissa);
    return negative ? -value : value;
}

/// Days from 1970-01-01 to the first of January of each year a schedule is likely to name.
inline constexpr int kFirstTabledYear = 1970;
inline constexpr auto kYearStartDays = [] {
    std::array<int32_t, 230> days{};
    for (size_t i = 0; i < days.size(); ++i)
        days[i] = int32_t(DaysFromCivil(kFirstTabledYear + int64_t(i), 1, 1));
    return days;
}();

/// A date as ParseXerDate reads it. The "yyyy-mm-dd hh:mm" of every date a file holds, with each
/// field in its range, is read here at fixed places; anything else is left to ParseXerDate.
inline std::optional<int64_t> ReadDate(std::string_view bytes) noexcept {
    if (bytes.size() == 16) {
        uint64_t head, tail;  // "yyyy-mm-" and "dd hh:mm"
        std::memcpy(&head, bytes.data(), 8);
        std::memcpy(&tail, bytes.data() + 8, 8);
        // Digits are 0x30-0x39: high nibble 3, and still 3 once 6 is added. Byte i of the text is
        // byte i of the word (little-endian).
        constexpr uint64_t kHeadDigits = 0x00FFFF00FFFFFFFFull;
        constexpr uint64_t kTailDigits = 0xFFFF00FFFF00FFFFull;
        constexpr uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ull, kThrees = 0x3030303030303030ull;
        constexpr uint64_t kSixes = 0x0606060606060606ull;
        const auto digits = [&](uint64_t word, uint64_t lanes) {
            return (word & kHigh & lanes) == (kThrees & lanes) &&
                   ((word + kSixes) & kHigh & lanes) == (kThrees & lanes);
        };
        if (std::endian::native == std::endian::little && digits(head, kHeadDigits) &&
            digits(tail, kTailDigits) && bytes[4] == '-' && bytes[7] == '-' && bytes[10] == ' ' &&
            bytes[13] == ':') {
            const auto two = [&](size_t i) {
                return int64_t(bytes[i] - '0') * 10 + int64_t(bytes[i + 1] - '0');
            };
            const int64_t year = two(0) * 100 + two(2);
            const int64_t month = two(5), day = two(8), hour = two(11), minute = two(14);
            if (year >= kFirstTabledYear && month >= 1 && month <= 12 && day >= 1 && day <= 31 &&
                hour <= 23 && minute <= 59) {
                // Day 31 of a shorter month runs on into the next, as the general reader does.
                static constexpr int32_t kDaysBefore[12] = {0,   31,  59,  90,  120, 151,
                                                            181, 212, 243, 273, 304, 334};
                const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
                const size_t tabled = size_t(year - kFirstTabledYear);
                const int64_t yearStart = tabled < kYearStartDays.size()
                                              ? kYearStartDays[tabled]
                                              : DaysFromCivil(year, 1, 1);
                const int64_t days =
                    yearStart + kDaysBefore[month - 1] + (leap && month > 2 ? 1 : 0) + day - 1;
                return days * kSecondsPerDay + hour * 3600 + minute * 60;
            }
        }
    }
    return ParseXerDate(bytes);
}

/// Widens short ASCII-like texts (codes, times) into a stack buffer; longer texts are cut, which
/// no code word ever needs.
class ShortWide {
public:
    explicit ShortWide(std::string_view bytes) noexcept {
        m_size = bytes.size() < kCapacity ? bytes.size() : kCapacity;
        for (size_t i = 0; i < m_size; ++i)
            m_text[i] = wchar_t(static_cast<unsigned char>(bytes[i]));
    }
    std::wstring_view View() const noexcept { return {m_text, m_size}; }

private:
    static constexpr size_t kCapacity = 64;
    wchar_t m_text[kCapacity];
    size_t m_size = 0;
};

/// Ids: the number read as a signed 32-bit value and kept as its bit pattern; always present.
inline void SetId(s_unsigned_long& member, std::string_view bytes) noexcept {
    member = s_unsigned_long(uint32_t(ParseLong(bytes)));
}

inline void SetId(IdCell& member, std::string_view bytes) noexcept {
    member.set(uint32_t(ParseLong(bytes)));
}

/// Whole numbers: empty text is 0; present.
inline void SetInt(s_int& member, std::string_view bytes) noexcept {
    member = s_int(ParseLong(bytes));
}

/// Whole numbers whose empty text shows empty.
inline void SetIntOrBlank(s_int& member, std::string_view bytes) noexcept {
    member = s_int(bytes.empty() ? INT32_MAX : ParseLong(bytes));
    member.set_blank(bytes.empty());
}

inline void SetFlag(s_bool& member, std::string_view bytes) noexcept {
    member = s_bool(bytes.size() == 1 && bytes[0] == 'Y');
}

inline void SetNumber(s_double& member, std::string_view bytes) noexcept {
    member = s_double(ParseNumber(bytes));
}
inline void SetNumber(s_percent& member, std::string_view bytes) noexcept {
    member = s_percent(ParseNumber(bytes));
}
inline void SetNumber(s_cost& member, std::string_view bytes) noexcept {
    member = s_cost(ParseNumber(bytes));
}
/// Durations keep their hours-per-unit factors; only the hours and flags change.
inline void SetNumber(s_dur& member, std::string_view bytes) noexcept {
    member.SetHours(ParseNumber(bytes));
    member.set_null(false);
    member.SetBlank(false);
}

/// Numbers whose empty text means no value.
inline void SetNumberOrMissing(s_double& member, std::string_view bytes) noexcept {
    if (bytes.empty()) {
        member = s_double();
        return;
    }
    SetNumber(member, bytes);
}
inline void SetNumberOrMissing(s_dur& member, std::string_view bytes) noexcept {
    if (bytes.empty()) {
        member.SetHours(0.0);
        member.set_null(true);
        member.SetBlank(true);
        return;
    }
    SetNumber(member, bytes);
}

/// Quantities and rates: a fresh unit value of the given display kind with default factors.
inline void SetQuantity(s_unit& member, std::string_view bytes, int kind) noexcept {
    member = s_unit(ParseNumber(bytes), kind);
}
/// Rates whose empty text means no value.
inline void SetQuantityOrMissing(s_unit& member, std::string_view bytes, int kind) noexcept {
    if (bytes.empty()) {
        member = s_unit();
        return;
    }
    SetQuantity(member, bytes, kind);
}

/// Dates: empty text leaves the member as constructed; a date past year 9999 is no date.
inline void SetDate(s_date& member, std::string_view bytes) noexcept {
    if (bytes.empty()) return;
    if (bytes.size() <= 2) {  // the relative words "CD", "CW", "CM"
        member = s_date(ShortWide(bytes).View(), 0);
        return;
    }
    const std::optional<int64_t> seconds = ReadDate(bytes);
    member = seconds ? s_date(*seconds) : s_date();
}

inline void SetDate(DateCell& member, std::string_view bytes) noexcept {
    if (bytes.empty()) return;
    if (bytes.size() <= 2) {
        member = s_date(ShortWide(bytes).View(), 0);
        return;
    }
    const std::optional<int64_t> seconds = ReadDate(bytes);
    member = seconds ? s_date(*seconds) : s_date();
}

/// Texts read on this thread keep their bytes in the given arena while the scope lasts; the records
/// they are set on must live no longer than it (the document's arena, or a part's that it adopts).
/// Shared texts (SetSharedText) are made once per scope and kept in its arena.
class TextPoolScope {
public:
    explicit TextPoolScope(RecordArena& pool) noexcept;
    ~TextPoolScope();
    TextPoolScope(const TextPoolScope&) = delete;
    TextPoolScope& operator=(const TextPoolScope&) = delete;

    /// The one value of these bytes (read as SetText reads them) made in this scope.
    s_string* Shared(std::string_view bytes);

private:
    RecordArena& m_pool;
    TextPoolScope* m_previous;
    std::unordered_map<std::string_view, s_string*> m_shared;  // keys are kept in the pool
    std::string_view m_lastBytes;  // runs of rows mostly repeat the last one
    s_string* m_last = nullptr;
};

/// Texts are read byte by byte; doubled double quotes become one. The bytes go to the text pool
/// of this thread's scope, or into the value itself when there is none.
void SetText(s_string& member, std::string_view bytes);
/// A text that many rows repeat (user names): read as SetText reads it, and shared with every
/// record of the same text in this thread's scope; with no scope, the record keeps its own.
void SetSharedText(SharedText& member, std::string_view bytes);
/// A GUID: read as SetText reads it, packed where it can be (GuidCell).
void SetGuid(GuidCell& member, std::string_view bytes);
/// Plain texts keep every byte as read.
inline void SetPlainText(std::wstring& member, std::string_view bytes) { member = ToWide(bytes); }

/// Enumerated codes: the class reads its own words; value and null flag are copied.
template <class Code>
inline void SetCode(Code& member, std::string_view bytes) {
    member = Code(ShortWide(bytes).View());
}

/// A shift's start as minutes after midnight: whole hours ("8"), hours and minutes ("7:30") or
/// decimal hours ("8.5"), from 0:00 up to but not including 24:00. Nothing for any other text:
/// empty, negative, not a number, or past the end of the day.
inline std::optional<uint32_t> ParseShiftStart(std::string_view bytes) noexcept {
    size_t i = 0;
    uint32_t hours = 0;
    for (; i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
        hours = hours * 10 + uint32_t(bytes[i] - '0');
        if (hours >= 24) return std::nullopt;
    }
    if (i == 0) return std::nullopt;
    uint32_t minutes = hours * 60;
    if (i == bytes.size()) return minutes;
    const std::string_view rest = bytes.substr(i + 1);
    const bool digitsOnly = !rest.empty() && rest.find_first_not_of("0123456789") == rest.npos;
    if (!digitsOnly) return std::nullopt;
    if (bytes[i] == ':') {
        if (rest.size() != 2) return std::nullopt;
        const uint32_t m = uint32_t(rest[0] - '0') * 10 + uint32_t(rest[1] - '0');
        if (m >= 60) return std::nullopt;
        return minutes + m;
    }
    if (bytes[i] != '.') return std::nullopt;
    // The fraction of an hour, to the nearest minute.
    uint32_t fraction = 0, scale = 1;
    for (size_t k = 0; k < rest.size() && k < 6; ++k) {
        fraction = fraction * 10 + uint32_t(rest[k] - '0');
        scale *= 10;
    }
    minutes += (fraction * 60 + scale / 2) / scale;
    if (minutes >= 24 * 60) return std::nullopt;
    return minutes;
}

/// A start the file gives wrongly leaves the member without a value.
inline void SetShiftStart(s_hour& member, std::string_view bytes) noexcept {
    const std::optional<uint32_t> minutes = ParseShiftStart(bytes);
    member = minutes ? s_hour(*minutes) : s_hour();
    member.set_null(!minutes);
}

/// Compact cells (numbers, units, durations, flags) take the conversions of their value class.
template <class Cell>
concept ValueCell = requires { typename Cell::ValueType; } && !std::is_base_of_v<s_val, Cell>;

/// The cell's value object is read, converted by `set`, and kept again.
template <ValueCell Cell, class Set>
inline void ThroughValue(Cell& member, Set set) noexcept {
    typename Cell::ValueType v = member;
    set(v);
    member = v;
}

template <ValueCell Cell>
inline void SetFlag(Cell& member, std::string_view bytes) noexcept {
    ThroughValue(member, [&](typename Cell::ValueType& v) { SetFlag(v, bytes); });
}
template <ValueCell Cell>
inline void SetInt(Cell& member, std::string_view bytes) noexcept {
    ThroughValue(member, [&](typename Cell::ValueType& v) { SetInt(v, bytes); });
}
template <ValueCell Cell>
inline void SetIntOrBlank(Cell& member, std::string_view bytes) noexcept {
    ThroughValue(member, [&](typename Cell::ValueType& v) { SetIntOrBlank(v, bytes); });
}
template <ValueCell Cell>
inline void SetNumber(Cell& member, std::string_view bytes) noexcept {
    ThroughValue(member, [&](typename Cell::ValueType& v) { SetNumber(v, bytes); });
}
template <ValueCell Cell>
inline void SetNumberOrMissing(Cell& member, std::string_view bytes) noexcept {
    ThroughValue(member, [&](typename Cell::ValueType& v) { SetNumberOrMissing(v, bytes); });
}
template <ValueCell Cell>
inline void SetQuantity(Cell& member, std::string_view bytes, int kind) noexcept {
    ThroughValue(member, [&](typename Cell::ValueType& v) { SetQuantity(v, bytes, kind); });
}
template <ValueCell Cell>
inline void SetQuantityOrMissing(Cell& member, std::string_view bytes, int kind) noexcept {
    ThroughValue(member,
                 [&](typename Cell::ValueType& v) { SetQuantityOrMissing(v, bytes, kind); });
}
/// A code column repeats a few words row after row: each thread keeps the last words it read of
/// each class with what they gave (reading a word depends on nothing else).
template <class V>
inline void SetCode(CodeCell<V>& member, std::string_view bytes) {
    struct Word {
        char text[23];
        uint8_t size;  // 0xFF: no word yet
        int32_t value;
        bool null;
    };
    constexpr size_t kWords = 4;
    thread_local Word words[kWords] = {
        {{}, 0xFF, 0, false}, {{}, 0xFF, 0, false}, {{}, 0xFF, 0, false}, {{}, 0xFF, 0, false}};
    thread_local size_t oldest = 0;
    for (const Word& w : words) {
        if (w.size == bytes.size() &&
            (bytes.empty() || std::memcmp(w.text, bytes.data(), bytes.size()) == 0)) {
            member = CodeCell<V>(w.value, w.null);
            return;
        }
    }
    const V value(ShortWide(bytes).View());
    member = value;
    if (bytes.size() <= sizeof(Word::text)) {
        Word& w = words[oldest];
        oldest = (oldest + 1) % kWords;
        if (!bytes.empty()) std::memcpy(w.text, bytes.data(), bytes.size());
        w.size = uint8_t(bytes.size());
        w.value = member.value();
        w.null = member.is_null();
    }
}

}  // namespace kestrel::document::xer
