/*
 * Turns what the user types for a print into bounded values and places the small page of the
 * margin preview. Text goes through LeadingNumber into a Read function or StepMargin, which bounds
 * or refuses the number and tells the caller which happened. StorePageSize works the other way
 * round: it derives the margin limits from the printable area and pulls the stored margins inside
 * them. No state is kept between calls; results go back by value or into arguments passed by
 * reference.
 */
#include "views/print_settings.h"

#include <algorithm>
#include <cmath>

namespace kestrel::view {
namespace {

// Limits come from float arithmetic (0.3 x 8 is 2.4000001); a typed 2.4 must still be accepted.
constexpr double kLimitSlack = 1e-4;

float Clamped(float value, float limit) {
    const float high = std::max(limit, 0.0f);
    // An infinite value becomes 0, not the limit. NaN has to be caught before the clamp, which
    // would hand it back unchanged.
    if (!std::isfinite(value)) return 0.0f;
    return std::clamp(value, 0.0f, high);
}

// Tenths, as the edits show them: 2.9 + 0.1 must give 3.0, not 3.0000000000000004.
double RoundToTenth(double value) { return std::round(value * 10.0) / 10.0; }

}  // namespace

void ClampToChartRange(s_date& start, s_date& finish, const s_date& first, const s_date& last) {
    if (start.seconds() < first.seconds()) start = first;
    // The zero test is needed for an unset finish: 0 seconds normally lies before the last date,
    // so the first test alone would keep it.
    if (last.seconds() < finish.seconds() || finish.seconds() == 0) finish = last;
}

void StorePageSize(PrintSettings& s, float widthInches, float heightInches) {
    s.pageWidthInches = widthInches;
    s.pageHeightInches = heightInches;
    s.maxMarginHorizontal = std::max(0.3f * widthInches, 0.0f);
    // An 8 x 10.5 area with two 0.3 bands allows 2.4 across and 3.15 - 0.3 = 2.85 down. Top and
    // bottom each give up half the bands, so margins and bands together stay within 0.6 of the
    // height unless the bands alone exceed that. Both limits must be set before the clamps below
    // use them.
    s.maxMarginVertical =
        std::max(0.3f * heightInches - 0.5f * (s.headerHeight + s.footerHeight), 0.0f);
    s.marginLeft = Clamped(s.marginLeft, s.maxMarginHorizontal);
    s.marginRight = Clamped(s.marginRight, s.maxMarginHorizontal);
    s.marginTop = Clamped(s.marginTop, s.maxMarginVertical);
    s.marginBottom = Clamped(s.marginBottom, s.maxMarginVertical);
}

PaperInches PreviewPaper(const PrintSettings& s, PaperInches defaultPaper) {
    if (s.pageWidthInches > 0.0f && s.pageHeightInches > 0.0f)
        return {s.pageWidthInches, s.pageHeightInches};
    return defaultPaper;
}

double LeadingNumber(std::wstring_view text) noexcept {
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
    bool negative = false;
    // The increment steps over either sign, but only a minus sets the flag.
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    double value = 0.0;
    bool any = false;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10.0 + double(text[i] - L'0');
        any = true;
    }
    if (i < text.size() && text[i] == L'.') {
        double place = 0.1;
        for (++i; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
            value += double(text[i] - L'0') * place;
            place /= 10.0;
            any = true;
        }
    }
    // A lone sign or point has no digit and gives 0, while ".5" gives 0.5 and "5." gives 5. A run
    // of digits long enough to overflow to infinity also gives 0.
    if (!any || !std::isfinite(value)) return 0.0;
    return negative ? -value : value;
}

std::wstring FormatOneDecimal(double value) {
    if (!std::isfinite(value)) value = 0.0;
    // The clamp keeps the tenths within 1e16, which long long holds. The sign is taken after
    // rounding, so -0.04 gives "0.0" and -0.26 gives "-0.3".
    const long long tenths = std::llround(std::clamp(value, -1e15, 1e15) * 10.0);
    const long long whole = (tenths < 0 ? -tenths : tenths) / 10;
    const long long digit = (tenths < 0 ? -tenths : tenths) % 10;
    std::wstring text = tenths < 0 ? L"-" : L"";
    text += std::to_wstring(whole);
    text += L'.';
    text += wchar_t(L'0' + digit);
    return text;
}

ScaleEntry ReadScalePercent(std::wstring_view text) {
    // The fraction is dropped before the tests: "500.7" counts as 500 and is not capped, while
    // "0.9" counts as 0 and, like a negative number, gives 1.0 with `zero` set.
    const double percent = std::trunc(LeadingNumber(text));
    if (percent <= 0.0) return {1.0f, true, false};
    if (percent > kMaxScalePercent) return {kMaxScalePercent / 100.0f, false, true};
    return {float(percent / 100.0), false, false};
}

int32_t ScalePercent(float scale) noexcept {
    const double percent = std::round(double(scale) * 100.0);
    // The clamp comes before the cast because converting an out-of-range double to int32_t is
    // undefined.
    return std::isfinite(percent) ? int32_t(std::clamp(percent, -1e9, 1e9)) : 100;
}

PageCountEntry ReadPageCount(std::wstring_view text) {
    const double pages = std::trunc(LeadingNumber(text));
    // Fewer than one page across or down can never be met: the fit would search to the end.
    if (pages < 1.0) return {1, true};
    if (pages > kMaxFitPages) return {kMaxFitPages, true};
    return {int32_t(pages), false};
}

MarginEntry ReadMargin(std::wstring_view text, float limit) {
    const double value = LeadingNumber(text);
    const float high = std::max(limit, 0.0f);
    if (value < 0.0) return {0.0f, true};
    // A value over the limit by no more than the slack is returned as typed and not marked
    // corrected.
    if (value > double(high) + kLimitSlack) return {high, true};
    return {float(value), false};
}

std::optional<float> StepMargin(std::wstring_view text, int steps, float limit) {
    const double value = RoundToTenth(LeadingNumber(text) + steps / 10.0);
    if (value < 0.0 || value > double(limit) + kLimitSlack) return std::nullopt;
    return float(value);
}

int CheckPrintStart(const s_date& start, const s_date& finish, const s_date& chartFirst) {
    // The chart bound is tested first, so a start that fails both tests reports kStartBeforeChart.
    // A start equal to the finish passes.
    if (start.seconds() < chartFirst.seconds()) return kStartBeforeChart;
    if (start.seconds() > finish.seconds()) return kStartAfterFinish;
    return 0;
}

int CheckPrintFinish(const s_date& finish, const s_date& start, const s_date& chartLast) {
    if (finish.seconds() > chartLast.seconds()) return kFinishAfterChart;
    if (finish.seconds() < start.seconds()) return kFinishBeforeStart;
    return 0;
}

PixelRect PreviewPageRect(const PixelRect& space, PaperInches paper, float displayScale) {
    const bool landscape = paper.width > paper.height;
    const float s = std::isfinite(displayScale) && displayScale > 0.0f ? displayScale : 1.0f;
    const int w = int(float(landscape ? 147 : 100) * s);
    const int h = int(float(landscape ? 104 : 112) * s);
    // In a 300 x 200 space at scale 1, portrait paper starts at (300 - 100) / 2 = 100 and (200 -
    // 112) / 2 = 44. A space smaller than the page gives a negative offset, so the page overhangs
    // on both sides.
    const int left = space.left + (space.Width() - w) / 2;
    const int top = space.top + (space.Height() - h) / 2;
    return {left, top, left + w, top + h};
}

MarginLines PreviewMarginLines(const PixelRect& page, PaperInches paper, float left, float right,
                               float top, float bottom) {
    const double w = page.Width(), h = page.Height();
    // Without a paper size nothing can be scaled: the lines lie on the page's edges.
    const double pw = paper.width > 0.0f ? paper.width : 1e30;
    const double ph = paper.height > 0.0f ? paper.height : 1e30;
    auto round = [](double v) {
        return std::isfinite(v) ? int(std::clamp(std::trunc(v + 0.5), -1e9, 1e9)) : 0;
    };
    // The right and bottom edges are exclusive, so the extra 1 puts a zero margin on the page's
    // last pixel. On a page 100 wide for 8 inch paper, a 0.2 margin is 2.5 pixels, rounded to 3:
    // the lines lie at left + 3 and right - 4.
    return {page.left + round(left * w / pw), page.right - 1 - round(right * w / pw),
            page.top + round(top * h / ph), page.bottom - 1 - round(bottom * h / ph)};
}

}  // namespace kestrel::view
