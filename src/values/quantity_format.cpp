#include "values/quantity_format.h"

#include <array>
#include <atomic>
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

// Pairs are keyed by the factors' bit patterns, so that every double, NaN included, has one
// home, and by the address of the interned text.
using StyleKey = std::array<uint64_t, 5>;

StyleKey KeyOf(const HourFactors& f, const std::wstring* suffix) noexcept {
    return {std::bit_cast<uint64_t>(f.perDay), std::bit_cast<uint64_t>(f.perWeek),
            std::bit_cast<uint64_t>(f.perMonth), std::bit_cast<uint64_t>(f.perYear),
            uint64_t(reinterpret_cast<uintptr_t>(suffix))};
}

// Pairs live in segments that double in size, so that a reader finds one in two loads without a
// lock and no pair ever moves. Segment k holds kFirstSegment << k pairs; 27 segments cover
// every 32-bit number.
constexpr uint64_t kFirstSegment = 64;
constexpr int kSegments = 27;

// Static, so that the default pair needs no set-up and the first pairs no allocation.
UnitStyle g_firstSegment[kFirstSegment] = {UnitStyle{}};
std::atomic<UnitStyle*> g_segments[kSegments] = {g_firstSegment};

struct SegmentSlot {
    int segment;
    uint64_t offset;
};

SegmentSlot SlotOf(uint32_t style) noexcept {
    const int k = std::bit_width(uint64_t(style) / kFirstSegment + 1) - 1;
    return {k, style - kFirstSegment * ((uint64_t(1) << k) - 1)};
}

struct StylePool {
    std::mutex mutex;
    std::map<StyleKey, uint32_t> numbers;
    uint32_t count = 1;  // pair 0 is the default
};

struct TextPool {
    std::mutex mutex;
    std::set<std::wstring, std::less<>> texts;
};

// Deliberately never destroyed: values in other static objects may name these until exit.
StylePool& Styles() {
    static StylePool* pool = new StylePool;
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

uint32_t InternUnitStyle(const HourFactors& factors, const std::wstring* suffix) {
    const StyleKey key = KeyOf(factors, suffix);
    static const StyleKey kDefaultKey = KeyOf(HourFactors{}, nullptr);
    if (key == kDefaultKey) return kDefaultUnitStyle;
    // Records of one calendar and resource come in runs: remember the last pair this thread got.
    thread_local StyleKey lastKey{};
    thread_local uint32_t last = kDefaultUnitStyle;
    if (last != kDefaultUnitStyle && lastKey == key) return last;
    StylePool& pool = Styles();
    std::lock_guard lock(pool.mutex);
    auto found = pool.numbers.find(key);
    if (found == pool.numbers.end()) {
        // Beyond the limit (never reached: each pair is a set of calendar hours and a unit) new
        // ones fall back to the default rather than wrap onto another pair.
        if (pool.count == kUnitStyleLimit) return kDefaultUnitStyle;
        const uint32_t style = pool.count;
        const SegmentSlot slot = SlotOf(style);
        UnitStyle* segment = g_segments[slot.segment].load(std::memory_order_relaxed);
        if (!segment) {
            segment = new UnitStyle[kFirstSegment << slot.segment];
            g_segments[slot.segment].store(segment, std::memory_order_release);
        }
        segment[slot.offset] = UnitStyle{factors, suffix};
        ++pool.count;
        found = pool.numbers.emplace(key, style).first;
    }
    lastKey = key;
    last = found->second;
    return last;
}

const UnitStyle& UnitStyleAt(uint32_t style) noexcept {
    const SegmentSlot slot = SlotOf(style);
    return g_segments[slot.segment].load(std::memory_order_acquire)[slot.offset];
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
