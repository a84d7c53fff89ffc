#include "values/text_convert.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <system_error>
#include <type_traits>

namespace kestrel {

std::wstring ToWide(std::string_view bytes) {
    const size_t length = bytes.find('\0');
    if (length != std::string_view::npos) bytes = bytes.substr(0, length);
    std::wstring out(bytes.size(), L'\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        out[i] = wchar_t(static_cast<unsigned char>(bytes[i]));
    return out;
}

std::string ToNarrow(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t unit : text) {
        if (static_cast<uint32_t>(unit) > 0xFF) break;
        out.push_back(static_cast<char>(static_cast<unsigned char>(unit)));
    }
    return out;
}

namespace {

// Enough significant digits to round every double correctly; longer runs keep a sticky digit.
constexpr size_t kMaxDigits = 780;
// Exponents beyond this over- or underflow whatever the digits are.
constexpr int64_t kExponentLimit = 100000;

bool IsSpace(uint32_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(uint32_t c) { return c >= '0' && c <= '9'; }

template <typename Char>
double ParseDoubleImpl(std::basic_string_view<Char> text) noexcept {
    const Char* p = text.data();
    const Char* const end = p + text.size();
    auto at = [](const Char* q) {
        return static_cast<uint32_t>(static_cast<std::make_unsigned_t<Char>>(*q));
    };

    while (p != end && IsSpace(at(p))) ++p;
    bool negative = false;
    if (p != end && (at(p) == '-' || at(p) == '+')) negative = at(p++) == '-';
    const double zero = negative ? -0.0 : 0.0;

    // Significant digits go to the buffer; the decimal exponent collects point and dropped digits.
    char buffer[kMaxDigits + 32];
    size_t digits = 0;
    uint64_t mantissa = 0;  // the first 19 significant digits, for the exact fast path
    bool sticky = false;
    int64_t exponent = 0;
    bool seenPoint = false;
    for (; p != end; ++p) {
        const uint32_t c = at(p);
        if (c == '.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        if (!IsDigit(c)) break;
        if (digits == 0 && c == '0') {
            if (seenPoint) --exponent;  // leading zero after the point scales, never counts
            continue;
        }
        if (digits < kMaxDigits) {
            if (digits < 19) mantissa = mantissa * 10 + (c - '0');
            buffer[digits++] = char(c);
            if (seenPoint) --exponent;
        } else {
            sticky = sticky || c != '0';
            if (!seenPoint) ++exponent;
        }
        if (exponent < -kExponentLimit)
            exponent = -kExponentLimit;  // a run of zeros cannot underflow int64
        if (exponent > kExponentLimit) exponent = kExponentLimit;
    }

    // An exponent counts only when at least one digit follows "e" and its sign.
    if (p != end && (at(p) == 'e' || at(p) == 'E')) {
        const Char* q = p + 1;
        bool expNegative = false;
        if (q != end && (at(q) == '-' || at(q) == '+')) expNegative = at(q++) == '-';
        if (q != end && IsDigit(at(q))) {
            int64_t value = 0;
            for (; q != end && IsDigit(at(q)); ++q) {
                if (value < kExponentLimit) value = value * 10 + (at(q) - '0');
            }
            exponent += expNegative ? -value : value;
        }
    }
    if (digits == 0) return zero;

    // Mantissa and power of ten both exact in a double: one IEEE operation rounds correctly.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (!sticky && digits <= 15 && exponent >= -22 && exponent <= 22) {
        const double m = double(mantissa);
        const double value = exponent < 0 ? m / kPowers[-exponent] : m * kPowers[exponent];
        return negative ? -value : value;
    }

    if (sticky) {
        buffer[digits++] = '1';
        --exponent;
    }
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // The digits read as 0.d1d2... x 10^magnitude.
    const int64_t magnitude = exponent + int64_t(digits);
    if (magnitude > kExponentLimit) return negative ? -kInfinity : kInfinity;
    if (magnitude < -kExponentLimit) return zero;

    size_t length = digits;
    if (exponent != 0) {
        buffer[length++] = 'e';
        auto written = std::to_chars(buffer + length, buffer + sizeof buffer, exponent);
        length = size_t(written.ptr - buffer);
    }
    double value = 0.0;
    const auto result = std::from_chars(buffer, buffer + length, value);
    if (result.ec == std::errc::result_out_of_range) {
        value = magnitude > 0 ? kInfinity : 0.0;  // too large, or too small even for a subnormal
    }
    return negative ? -value : value;
}

}  // namespace

double ParseDouble(std::wstring_view text) noexcept { return ParseDoubleImpl(text); }
double ParseDouble(std::string_view text) noexcept { return ParseDoubleImpl(text); }

std::wstring_view SkipByteOrderMark(std::wstring_view text) noexcept {
    if (text.substr(0, 3) == L"\u00EF\u00BB\u00BF") return text.substr(3);
    if (!text.empty() && text.front() == L'\uFEFF') return text.substr(1);
    return text;
}

std::string ToUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        uint32_t c = uint32_t(wc);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;  // not encodable
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

void ReplaceAll(std::wstring& target, std::wstring_view search, std::wstring_view replacement) {
    if (search.empty()) return;
    size_t found = target.find(search);
    if (found == std::wstring::npos) return;
    // Build once and resume after each match, so a replacement that contains the search text
    // is never searched again.
    std::wstring out;
    out.reserve(target.size());
    size_t from = 0;
    while (found != std::wstring::npos) {
        out.append(target, from, found - from);
        out.append(replacement);
        from = found + search.size();
        found = target.find(search, from);
    }
    out.append(target, from, std::wstring::npos);
    target.swap(out);
}

}  // namespace kestrel
