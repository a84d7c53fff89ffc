#pragma once
// The time axis of the Gantt chart: which dates a chart spans, how they are cut into columns and
// header bands, where the vertical grid lines fall and where a date lands on screen. Plain date
// arithmetic on seconds since 1970-01-01 (UTC wall clock), shared with printing and the
// time-phased sheet.
//
//   Timescale scale;
//   scale.Build(GetEarliestDate(doc), GetLatestDate(doc), range.unit, 5, s_date::today());
//   const float w = TimescaleColumnWidth(range.periodWidth, displayScale);
//   const float x = scale.DateToX(date.seconds(), w);
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "values/s_date.h"
#include "values/timescale_period.h"

namespace kestrel::document {
class Document;
class TaskRecord;
}  // namespace kestrel::document

namespace kestrel::view {

/// The unit a layout starts with, and the one a chart falls back to for a code it cannot draw.
inline constexpr int32_t kDefaultTimescaleUnit = UnitCode(TimescaleUnit::WeeksByMonth);
/// Extra steps a chart adds before its earliest and after its latest date.
inline constexpr uint32_t kTimescaleMargin = 5;
/// A timescale stops growing here, so an absurd date in a file cannot exhaust memory.
inline constexpr size_t kMaxTimescaleColumns = size_t(1) << 20;

/// The unit a chart draws with: the code itself when valid (1 to 6 and 8), else the default.
int32_t EffectiveTimescaleUnit(int32_t unit) noexcept;
/// Pixels of one column: the period width times the display scale, never below 1.
float TimescaleColumnWidth(float periodWidth, float displayScale) noexcept;

/// Widens the four dates to whole periods of the unit plus `margin` margin steps. A unit outside
/// the valid codes leaves them unchanged.
void ComputeTimescaleRange(s_date& start, s_date& finish, s_date& bandStart, s_date& bandEnd,
                           int32_t unit, uint32_t margin);
/// Moves the date on by one column period (columnStep) or one band period; an invalid unit
/// leaves it unchanged.
void NextTimescaleDate(s_date& date, int32_t unit, bool columnStep);
/// The header text of a column (columnLabel) or band starting at the date; empty for an invalid
/// unit.
std::wstring GetTimescaleLabel(const s_date& date, int32_t unit, bool columnLabel);

/// The earliest of the activity's four baseline starts; null when it has none.
s_date GetEarliestBaselineStart(document::TaskRecord& activity);
/// The latest of the activity's four baseline finishes; 1970-01-01 00:00 (no date) when it has
/// none.
s_date GetLatestBaselineFinish(document::TaskRecord& activity);
/// The earliest Start or baseline start over the document's activities; null when none has one.
s_date GetEarliestDate(const document::Document& document);
/// The latest Finish or baseline finish over the activities; 1970-01-01 00:00 (no date) when
/// none has one.
s_date GetLatestDate(const document::Document& document);
/// GetEarliestDate and GetLatestDate of one document, read once: a scan of every activity costs
/// more than a frame at 100,000 of them. Read again after a baseline change, or for another
/// document.
class ActivityDateSpan {
public:
    void Get(const document::Document& document, s_date& earliest, s_date& latest);

private:
    const document::Document* m_document = nullptr;
    uint64_t m_revision = 0;
    s_date m_earliest;
    s_date m_latest;
};

/// The earliest Data Date over the projects that have one; null when none has, or when the file
/// does not carry the field.
s_date ComputeDataDate(const document::Document& document);

/// The column, band and grid-line dates of one chart. Each list ends with one closing date.
class Timescale {
public:
    /// Builds the columns and bands that cover [earliest, latest] in `unit` with `margin` steps
    /// either side. A missing end takes the other one; with both missing the axis spans `today`.
    void Build(const s_date& earliest, const s_date& latest, int32_t unit, uint32_t margin,
               const s_date& today);
    void Clear() noexcept;

    /// The unit the lists were built with (always a valid one once built).
    int32_t Unit() const noexcept { return m_unit; }
    bool IsEmpty() const noexcept { return m_columns.empty(); }
    const std::vector<int64_t>& ColumnDates() const noexcept { return m_columns; }
    const std::vector<int64_t>& BandDates() const noexcept { return m_bands; }

    /// Vertical grid-line dates by spacing 2 monthly, 4 weekly, 5 daily; empty for any other
    /// spacing or before a build.
    std::vector<int64_t> BuildGridlineDates(int32_t spacing) const;

    /// Content x of a date: 0 at the first column date, content width - column width at the
    /// closing date; 0 with fewer than two column dates.
    float DateToX(int64_t seconds, float columnWidth) const noexcept;
    /// One column width per column date, the closing date included.
    float ContentWidth(float columnWidth) const noexcept {
        return float(m_columns.size()) * columnWidth;
    }

    /// The column indexes [first, end) that a client area scrolled to `originX` can show, with
    /// two columns of slack for columns wider than the average; empty past the last column.
    struct Window {
        size_t first = 0;
        size_t end = 0;
    };
    Window VisibleColumns(float originX, float clientWidth, float columnWidth) const noexcept;

private:
    int32_t m_unit = kDefaultTimescaleUnit;
    std::vector<int64_t> m_columns;
    std::vector<int64_t> m_bands;
};

}  // namespace kestrel::view
