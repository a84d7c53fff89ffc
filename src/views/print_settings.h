#pragma once
// The print choices of a running program (which panes print, the chart's date range, scale or
// fit-to-pages, header, footer and margins) and the rules the print-settings pages apply to what
// the user types. The frame owns one block; it is never saved, so each start begins with the
// defaults below. Lengths are inches.
//
//   PrintSettings settings;                         // table and chart, 100 %, 0.2" margins
//   StorePageSize(settings, 8.0f, 10.5f);           // printing: limits and clamped margins
//   ScaleEntry entry = ReadScalePercent(L"750");    // {5.0, capped}
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "values/s_date.h"

namespace kestrel::view {

struct PrintSettings {
    s_date printStart{0};   ///< first chart date printed; 0 seconds (not null) until set
    s_date printFinish{0};  ///< last chart date printed; 0 seconds means the chart's own end
    bool printTable = true;
    bool printAllColumns = true;  ///< false: only the columns the table pane shows on screen
    bool printChart = true;       ///< the Gantt chart or time-phased spreadsheet
    bool printHeader = true;
    bool printFooter = true;
    bool useScale = true;
    bool fitToPages = false;  ///< when useScale is off
    float scale = 1.0f;       ///< 1.0 is 100 percent
    float pageWidthInches = 0.0f;   ///< printable area, stored by printing
    float pageHeightInches = 0.0f;  ///< printable area, stored by printing
    int32_t fitPagesWide = 1;
    int32_t fitPagesTall = 1;
    float headerHeight = 0.3f;  ///< 0 while printHeader is off
    float footerHeight = 0.3f;  ///< 0 while printFooter is off
    float marginLeft = 0.2f;
    float marginRight = 0.2f;
    float marginTop = 0.2f;
    float marginBottom = 0.2f;
    float maxMarginVertical = 3.0f;    ///< as last computed by printing
    float maxMarginHorizontal = 3.0f;  ///< as last computed by printing
};

/// Band heights follow their switches: 0.3 inch while shown, 0 while hidden.
constexpr float kBandHeight = 0.3f;
/// Scale, page-count and margin limits of the settings pages.
constexpr int32_t kMaxScalePercent = 500;
constexpr int32_t kMaxFitPages = 500;

/// Raises `start` to the chart's first date, and sets `finish` to its last date when it lies
/// beyond it or is empty (0 seconds).
void ClampToChartRange(s_date& start, s_date& finish, const s_date& first, const s_date& last);

/// Stores the printable area and the margin limits it allows (0.3 of the width across; 0.3 of
/// the height less half the bands down), and holds every margin within [0, its limit].
void StorePageSize(PrintSettings& settings, float widthInches, float heightInches);

/// The paper the margin preview draws: the printable area once printing has stored one, else the
/// given default paper.
struct PaperInches {
    float width = 0.0f;
    float height = 0.0f;
};
PaperInches PreviewPaper(const PrintSettings& settings, PaperInches defaultPaper);

/// The number a text starts with, as the C library reads it (blanks, sign, digits, a point and
/// decimals), without the locale: 0 when it starts with none.
double LeadingNumber(std::wstring_view text) noexcept;
/// "%.1f" without the locale.
std::wstring FormatOneDecimal(double value);

/// What the scale edit gives when applied: its percent over 100, 5.0 above 500 percent (the edit
/// then shows "500"), and 1.0 for 0 or no number (message 215 then tells the user).
struct ScaleEntry {
    float scale = 1.0f;
    bool zero = false;    ///< show message 215
    bool capped = false;  ///< the edit shows "500"
};
ScaleEntry ReadScalePercent(std::wstring_view text);
/// The scale shown in the edit: percent, rounded to the nearest whole number.
int32_t ScalePercent(float scale) noexcept;

/// A page count of the fit edits: within [1, 500]; `corrected` when the edit must show the value.
struct PageCountEntry {
    int32_t pages = 1;
    bool corrected = false;
};
PageCountEntry ReadPageCount(std::wstring_view text);

/// A margin as applied: within [0, limit]; `corrected` when the edit must show the value.
struct MarginEntry {
    float inches = 0.0f;
    bool corrected = false;
};
MarginEntry ReadMargin(std::wstring_view text, float limit);

/// One spin click on a margin edit: the number plus a tenth per step, or nothing when that leaves
/// [0, limit] (the edit keeps its text).
std::optional<float> StepMargin(std::wstring_view text, int steps, float limit);

/// Message ids of the date checks; 0 when the date is accepted.
constexpr int kStartBeforeChart = 220;
constexpr int kStartAfterFinish = 221;
constexpr int kFinishAfterChart = 222;
constexpr int kFinishBeforeStart = 223;
/// A start date picked against the chart's first date and the finish picked beside it.
int CheckPrintStart(const s_date& start, const s_date& finish, const s_date& chartFirst);
/// A finish date picked against the chart's last date and the start picked beside it.
int CheckPrintFinish(const s_date& finish, const s_date& start, const s_date& chartLast);

/// A rectangle in client pixels, right and bottom exclusive.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    constexpr int Width() const noexcept { return right - left; }
    constexpr int Height() const noexcept { return bottom - top; }
    constexpr bool operator==(const PixelRect&) const noexcept = default;
};

/// The page drawn in the margin preview, centred in `space`: 147 x 104 for landscape paper, else
/// 100 x 112, times the display scale; the left-over space halved with truncation.
PixelRect PreviewPageRect(const PixelRect& space, PaperInches paper, float displayScale);

/// The four margin lines inside the preview page: x of the left and right lines, y of the top and
/// bottom lines, each margin scaled from the paper to the page and rounded.
struct MarginLines {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    constexpr bool operator==(const MarginLines&) const noexcept = default;
};
MarginLines PreviewMarginLines(const PixelRect& page, PaperInches paper, float left, float right,
                               float top, float bottom);

}  // namespace kestrel::view
