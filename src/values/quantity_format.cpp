#include "values/quantity_format.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>

#include "values/label_table.h"

namespace kestrel {
namespace {

constexpr HourFactors kDefaultFactors{};

// Factor sets are keyed by their bit patterns so that every double, NaN included, has one home.
using FactorBits = std::array<uint64_t, 4>;

FactorBits BitsOf(const HourFactors& f) noexcept {
    return {std::bit_cast<uint64_t>(f.perDay), std::bit_cast<uint64_t>(f.perWeek),
            std::bit_cast<uint64_t>(f.perMonth), std::bit_cast<uint64_t>(f.perYear)};
}

struct FactorPool {
    std::mutex mutex;
    std::map<FactorBits, HourFactors> sets;  // node-based: addresses stay put
};

struct TextPool {
    std::mutex mutex;
    std::set<std::wstring, std::less<>> texts;
};

// Deliberately never destroyed: values in other static objects may point here until exit.
FactorPool& Factors() {
    static FactorPool* pool = new FactorPool;
    return *pool;
}

TextPool& Texts() {
    static TextPool* pool = new TextPool;
    return *pool;
}

// Writes x in fixed notation with the given decimals, as printf("%.*f") does in the C locale.
// Large enough for the widest double (309 integer digits).
void AppendFixed(std::wstring& out, double x, int decimals) {
    char buffer[400];
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return;
    for (const char* p = buffer; p != end; ++p) out.push_back(wchar_t(*p));
}

constexpr int kUnitLabelIds[] = {90116, 90117, 90118, 90115, 200026};
constexpr std::wstring_view kDurationLetters[] = {L"h", L"d", L"w", L"m", L"y"};

}  // namespace

double HourFactors::ForUnit(int unit) const noexcept {
    switch (unit) {
        case 1: return perDay;
        case 2: return perWeek;
        case 3: return perMonth;
        case 4: return perYear;
        default: return 1.0;
    }
}

const HourFactors* DefaultHourFactors() noexcept { return &kDefaultFactors; }

const HourFactors* InternHourFactors(const HourFactors& factors) {
    const FactorBits bits = BitsOf(factors);
    if (bits == BitsOf(kDefaultFactors)) return &kDefaultFactors;
    // Records of one calendar come in runs: remember the last set this thread asked for.
    thread_local const HourFactors* last = nullptr;
    if (last && BitsOf(*last) == bits) return last;
    FactorPool& pool = Factors();
    std::lock_guard lock(pool.mutex);
    last = &pool.sets.try_emplace(bits, factors).first->second;
    return last;
}

const std::wstring* InternText(std::wstring_view text) {
    if (text.empty()) return nullptr;
    thread_local const std::wstring* last = nullptr;
    if (last && *last == text) return last;
    TextPool& pool = Texts();
    std::lock_guard lock(pool.mutex);
    auto it = pool.texts.find(text);
    if (it == pool.texts.end()) it = pool.texts.emplace(text).first;
    last = &*it;
    return last;
}

std::wstring UnitOfTimeLabel(int unit) {
    if (!IsUnitOfTime(unit)) return {};
    return GetLabel(kUnitLabelIds[unit]);
}

std::wstring_view DurationLetter(int unit) noexcept {
    return IsUnitOfTime(unit) ? kDurationLetters[unit] : std::wstring_view();
}

void AppendAsStored(std::wstring& out, double x) {
    if (!std::isfinite(x)) return;
    if (x == 0.0) x = 0.0;  // no "-0" for a negative zero
    const size_t start = out.size();
    AppendFixed(out, x, 6);
    double whole = 0.0;
    if (std::modf(x, &whole) == 0.0) {
        out.erase(out.rfind(L'.'));
        return;
    }
    // A fraction below six decimals leaves "0." standing; the point is kept on purpose.
    size_t last = out.find_last_not_of(L'0');
    if (last != std::wstring::npos && last >= start) out.erase(last + 1);
}

void AppendWholeNumber(std::wstring& out, double x, bool negative) {
    double rounded = std::trunc(negative ? x - 0.5 : x + 0.5);
    if (!std::isfinite(rounded)) return;
    // Beyond the 64-bit range the whole number is still written digit for digit, not saturated.
    if (rounded == 0.0) rounded = 0.0;
    AppendFixed(out, rounded, 0);
}

void AppendCutDecimals(std::wstring& out, double x, bool negative, int decimals) {
    const double offset = decimals == 1 ? 0.05 : 0.005;
    const double shifted = negative ? x - offset : x + offset;
    if (!std::isfinite(shifted)) return;
    const size_t start = out.size();
    AppendFixed(out, shifted, 6);
    const size_t point = out.find(L'.', start);
    if (point != std::wstring::npos && point + 1 + decimals < out.size()) {
        out.erase(point + 1 + decimals);
    }
}

void AppendStreamDecimals(std::wstring& out, double x, int precision) {
    if (!std::isfinite(x)) return;
    AppendFixed(out, x, precision);
}

void AppendConverted(std::wstring& out, double x, bool negative, int decimalsSetting) {
    switch (decimalsSetting) {
        case 1: AppendWholeNumber(out, x, negative); break;
        case 2: AppendCutDecimals(out, x, negative, 1); break;
        case 3: AppendCutDecimals(out, x, negative, 2); break;
        default: break;
    }
}

}  // namespace kestrel
