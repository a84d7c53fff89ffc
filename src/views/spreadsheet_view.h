#pragma once
// The time-phased spreadsheet beside the assignment table: for each listed row of that table a
// block of lines, one per spreadsheet field of the layout, and one column per period of the
// layout's timescale; each cell is the row's value of the field in the period. A frozen label
// column names the fields, a frozen two-band timescale header sits on top, and for day and hour
// periods the default calendar's non-working time is shaded. Read-only: no selection of its own,
// no mouse, no clipboard text.
//
//   SpreadsheetView sheet(document);
//   sheet.SetLayout(assignmentLayout);
//   sheet.SetLinkedTable(&assignmentTable);
//   sheet.Rebuild();                                  // the periods
//   sheet.GetCanvas().SetOrigin(scrollX, tableScrollY);
//   sheet.Draw({0, 0, clientWidth, clientHeight});
#include <cstdint>
#include <memory>
#include <vector>

#include "values/s_date.h"
#include "views/gantt_timescale.h"
#include "views/table_fonts.h"
#include "views/view.h"

namespace kestrel::view {

class GroupSortBy;

class SpreadsheetView final : public View {
public:
    explicit SpreadsheetView(document::Document* document);
    ~SpreadsheetView() override;

    bool IsSpreadsheetView() const override { return true; }
    /// The label column and one column width per period; the label column alone when not ready.
    float GetContentWidth() override;
    /// The linked table's content height, so both panes scroll alike; 0 without one.
    float GetContentHeight() override;
    /// The periods and header bands, afresh.
    void Rebuild() override { BuildPeriods(); }
    void Draw(const RectF& client) override;
    void ApplyScale() override;

    /// The assignment table whose rows the sheet follows (borrowed; null for none).
    void SetLinkedTable(View* table) noexcept { m_linkedTable = table; }
    View* GetLinkedTable() const noexcept { return m_linkedTable; }
    /// Left shift of the label column on the page being printed.
    void SetPrintShift(int shift) noexcept { m_printShift = shift; }
    int GetPrintShift() const noexcept { return m_printShift; }

    /// A document, a layout with a date range and a linked table.
    bool IsReady() const;
    /// The timescale unit the sheet uses: the layout's, or months for a code no sheet can step.
    int32_t GetUnit() const;
    /// Periods added before the first and after the last assignment date.
    uint32_t GetMarginUnits() const noexcept { return m_marginUnits; }
    float GetLabelColumnWidth() const noexcept { return m_labelColumnWidth; }

    void BuildPeriods();
    /// Period starts, ascending; the last is the first step past the range. Empty before a build,
    /// without assignments and for a workbook document (which has no time-phased values).
    const std::vector<int64_t>& GetPeriods() const noexcept { return m_timescale.ColumnDates(); }
    /// Starts of the upper header bands, ascending, built the same way.
    const std::vector<int64_t>& GetBands() const noexcept { return m_timescale.BandDates(); }
    /// The periods that hold assignment dates: the list without the margin periods.
    std::vector<int64_t> ExportPeriods() const;

    /// The earliest assignment Start, or a project's Data Date when that is earlier; a missing
    /// date when nothing has one.
    s_date GetEarliestAssignmentDate() const;
    /// The latest assignment Finish; 1970-01-01 when none has one.
    s_date GetLatestAssignmentDate() const;
    s_date GetFirstPeriodStart() const;
    s_date GetLastPeriodStart() const;
    /// Moves the date on by one period (column) or one header band.
    static void NextPeriodDate(s_date& date, int32_t unit, bool column);
    /// x of a date within the period area (the label column not counted); 0 with fewer than two
    /// periods.
    float DateToX(const s_date& date) const;

private:
    float ColumnWidth() const;

    /// What every painter of one paint reads: the geometry, the rows and periods in view.
    struct Pass {
        Pass(Layout& l, const VisibleRowList& rows) : layout(l), list(rows) {}
        Layout& layout;
        const VisibleRowList& list;
        RectF client;
        float w = 1;         // period width
        float L = 0;         // label column width
        float W = 0, H = 0;  // content width and height
        float hh = 0;        // header height
        int32_t n = 0;       // spreadsheet fields, one line each
        float line = 1;      // row height of one field
        float rowspan = 1;   // height of one row's block
        float ox = 0, oy = 0;
        bool printing = false;
        int32_t unit = 0;
        int codePage = 0;
        Timescale::Window visible;
        GroupSortBy* groupSort = nullptr;
        size_t firstRow = 0, endRow = 0;
    };
    Pass MakePass(const RectF& client);
    float X(const Pass& pass, int64_t period) const;
    float Right(const Pass& pass, size_t period) const;
    /// Fills a row's background (selection or band colour) and answers its text colour.
    Color PaintRowBack(const Pass& pass, const Row& row, float x, float y, float width);
    void DrawNonWorkShading(const Pass& pass);
    void DrawCells(const Pass& pass);
    void DrawTimescaleHeader(const Pass& pass);
    void DrawLabelColumn(const Pass& pass);

    TableFonts m_fonts{/*boldHeader=*/false};
    uint32_t m_marginUnits = kTimescaleMargin;
    float m_labelColumnWidth = 250.0f;
    int m_printShift = 0;
    View* m_linkedTable = nullptr;
    Timescale m_timescale;
};

}  // namespace kestrel::view
