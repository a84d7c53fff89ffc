#pragma once
// The Gantt chart beside a table: one band per row of the linked table at the same heights, a
// two-row timescale header, non-working shading, grid lines, the bars of the layout's bar styles
// with their labels, relationship lines and the data-date line.
//
//   GanttView chart(document);
//   chart.SetLayout(activityLayout);
//   chart.SetLinkedTable(&activityTable);
//   chart.Rebuild();
//   chart.GetCanvas().SetOrigin(scrollX, scrollY);   // the table's vertical scroll
//   chart.Draw({0, 0, clientWidth, clientHeight});
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "views/draw/font.h"
#include "views/gantt_timescale.h"
#include "views/view.h"

namespace kestrel::document {
class CalendarRecord;
}

namespace kestrel::view {

struct DateRange;
struct GanttBar;
struct GanttBarPart;

class GanttView : public View {
public:
    explicit GanttView(document::Document* document);
    ~GanttView() override;

    bool IsGanttView() const override { return true; }
    /// One column width per column date; 0 when the chart is not ready.
    float GetContentWidth() override;
    /// The linked table's content height, so both panes scroll alike.
    float GetContentHeight() override;
    /// Timescale, grid-line dates and data date, afresh.
    void Rebuild() override;
    void Draw(const RectF& client) override;
    void ApplyScale() override;

    /// The table whose rows the chart follows (borrowed; null for none).
    void SetLinkedTable(View* table) noexcept { m_linkedTable = table; }
    View* GetLinkedTable() const noexcept { return m_linkedTable; }
    bool GetShowRelationships() const noexcept { return m_showRelationships; }
    void SetShowRelationships(bool on) noexcept { m_showRelationships = on; }
    const s_date& GetDataDate() const noexcept { return m_dataDate; }

    /// A document, a layout with a date range and a linked table.
    bool IsReady() const;
    /// The layout's timescale unit, or the default when the layout holds one no chart can draw.
    int32_t GetUnit() const;
    /// The layout's period width times the display scale, at least one pixel.
    float GetColumnWidth() const;
    const Timescale& GetTimescale() const noexcept { return m_timescale; }
    /// The first column date, or null before a build.
    s_date GetTimescaleStart() const;
    /// The closing column date, or null before a build.
    s_date GetTimescaleEnd() const;
    /// Content x of a date; 0 when not ready.
    float DateToX(const s_date& date) const;

    /// Takes the other chart's date span, so that charts of one document scan its activities once.
    void ShareDateSpan(const GanttView& other) { m_span = other.m_span; }

    /// The earliest Start or baseline start of the document's activities; null without one.
    s_date GetEarliestDate() const;
    /// The latest Finish or baseline finish; 1970-01-01 without one.
    s_date GetLatestDate() const;
    void BuildTimescale();
    void BuildGridlineDates();
    void ComputeDataDate();
    const std::vector<int64_t>& GetGridlineDates() const noexcept { return m_gridlines; }

    // The free timescale operations, for the print pagination and the time-phased sheet.
    static void ComputeTimescaleRange(s_date& start, s_date& finish, s_date& bandStart,
                                      s_date& bandEnd, int32_t unit, uint32_t margin) {
        view::ComputeTimescaleRange(start, finish, bandStart, bandEnd, unit, margin);
    }
    static void NextTimescaleDate(s_date& date, int32_t unit, bool columnStep) {
        view::NextTimescaleDate(date, unit, columnStep);
    }
    static s_date GetEarliestBaselineStart(document::TaskRecord& activity) {
        return view::GetEarliestBaselineStart(activity);
    }
    static s_date GetLatestBaselineFinish(document::TaskRecord& activity) {
        return view::GetLatestBaselineFinish(activity);
    }
    static std::wstring GetTimescaleLabel(const s_date& date, int32_t unit, bool columnLabel) {
        return view::GetTimescaleLabel(date, unit, columnLabel);
    }

private:
    // Geometry of one drawing pass, read once.
    struct Pass {
        RectF client;
        float ox = 0, oy = 0;  // canvas origin
        float w = 1;           // column width
        float W = 0;           // content width
        float H = 0;           // header height
        float R = 1;           // row height
        float Hc = 0;          // content height
        float bottom = 0;      // lowest visible content y
        Timescale::Window columns;
    };

    Pass MakePass(const RectF& client);
    void DrawNonWorkShading(const Pass& pass);
    void DrawGridlines(const Pass& pass);
    void DrawBarsAndRelationships(const Pass& pass);
    void DrawActivityBars(const Pass& pass, Row& row, float y);
    void DrawBar(const GanttBarPart* part, const RectF& rect);
    void DrawBarShapes(const GanttBarPart* part, PointF anchor);
    void DrawBarLabel(Row& row, const GanttBar& bar, const RectF& extent);
    void DrawRelationshipLine(const Pass& pass, Row& predecessor, Row& successor, int32_t kind);
    void DrawDataDateLine(const Pass& pass);
    void DrawTimescaleHeader(const Pass& pass);
    float X(int64_t seconds) const { return m_timescale.DateToX(seconds, m_passColumnWidth); }

    std::unique_ptr<Font> m_headerFont;
    std::unique_ptr<Font> m_labelFont;
    uint32_t m_margin = kTimescaleMargin;
    s_date m_dataDate;
    bool m_gridlinesStale = true;
    bool m_showRelationships = true;
    View* m_linkedTable = nullptr;
    std::shared_ptr<ActivityDateSpan> m_span = std::make_shared<ActivityDateSpan>();
    Timescale m_timescale;
    std::vector<int64_t> m_gridlines;
    float m_passColumnWidth = 1.0f;
};

}  // namespace kestrel::view
