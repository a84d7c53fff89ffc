#pragma once
// One print of a category's table with its Gantt chart or time-phased spreadsheet: the page
// bands from the settings and the page size, the print scale (fitted to N x M pages when asked),
// the grid of pages, and the drawing of one page through the same view code that paints the
// screen. Pages are in page pixels: screen pixels at the screen's resolution, so 100 % prints a
// column as wide as the screen shows it at scale 1. The views draw a page's content at 100 % (a
// temporary display scale of 1) and the page surface scales it by the print scale as a whole, so
// a page at any scale is the same drawing: pens, marks and text shrink together.
//
//   PrintJob job(settings, table, chart);
//   job.ClampChartRange();
//   PrintNotices notices = job.Begin({816, 1056, 8.5f, 11.0f});  // tell the user
//   job.EnterPrintScale();
//   for (int k = 1; k <= job.GetPageCount(); ++k) job.DrawPage(k, surface, texts);
//   job.LeavePrintScale();
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "views/pagination.h"
#include "views/print_settings.h"

namespace kestrel::view {

class DeviceSurface;
class Font;
class GanttView;
class SpreadsheetView;
class View;

/// The printable area of a page: its size in page pixels and in inches.
struct PrintPage {
    int width = 0;
    int height = 0;
    float widthInches = 0.0f;
    float heightInches = 0.0f;
};

/// Where the bands of a page lie, in page pixels: margins, header and footer heights, and the
/// printable content (pw x ph) between them.
struct PageFrame {
    int left = 0;
    int top = 0;
    int header = 0;
    int footer = 0;
    int pw = 0;
    int ph = 0;
};

/// The pages of one print, numbered across then down, in content pixels: the 100 % drawing's.
struct PageGrid {
    bool paginated = false;
    /// The printable area in content pixels: the page's over the print scale.
    int width = 0;
    int height = 0;
    long long across = 0;
    long long down = 0;
    int tableAcross = 0;
    int tableDown = 0;
    std::vector<ColumnPage> columns;
    std::vector<RowPage> rows;
    std::vector<PeriodPage> periods;
    float chartStart = 0.0f;  ///< content x of the first date printed
    float chartEnd = 0.0f;    ///< content x of the end of the printed range
    long long Pages() const noexcept { return across * down; }
};

/// The texts a page shows: the document's title in the header, the footer of page k of n, the
/// line shown when there is nothing to print, and the note of a print that could not be laid out.
struct PageTexts {
    std::wstring title;
    std::function<std::wstring(int page, int pages)> footer;
    std::wstring nothingToPrint;
    std::wstring cannotLayOut;
};

class PrintJob {
public:
    /// Either view may be null; both are borrowed for the job's life.
    PrintJob(PrintSettings& settings, View* table, View* chart);
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    /// The table pane's width on screen and the screen's display scale: without printAllColumns
    /// only the columns that pane shows are printed.
    void SetPaneWidth(int pixels, float screenScale) noexcept;

    /// Preparing a print: the chart's range holds the settings' dates (an empty finish becomes
    /// the chart's last date).
    void ClampChartRange();

    /// Lays the print out on the page: stores the page size and the clamped margins in the
    /// settings, chooses the scale (fitting when asked) and builds the grid at it. The display
    /// scale and the views are left as they were. The notices say what to tell the user.
    PrintNotices Begin(const PrintPage& page);

    float GetScale() const noexcept { return m_scale; }
    /// Pages to print once begun: at least 1 and at most 1000. A print that could not be laid out
    /// has one page, which says so rather than staying blank.
    int GetPageCount() const noexcept { return m_pageCount; }
    /// Whether the grid could be made.
    bool IsLaidOut() const noexcept { return m_grid.paginated; }
    const PageGrid& GetGrid() const noexcept { return m_grid; }
    const PageFrame& GetFrame() const noexcept { return m_frame; }

    /// Puts the 100 % drawing in force on the display and both views, from the start of a print
    /// to its end (each page scales it); LeavePrintScale puts back the scale in force before.
    void EnterPrintScale();
    void LeavePrintScale();

    /// Draws page k (from 1) on a surface in page pixels, the print scale entered.
    void DrawPage(int page, DeviceSurface& surface, const PageTexts& texts);

    /// Pages needed at a scale by the metrics measured at 100 % (the fit search's count).
    PageCount CountAt(float scale);

private:
    struct Metrics;
    Metrics Measure();
    bool Paginate(const Metrics& m, float scale, bool lists, PageGrid& grid);
    void ApplyToViews(float scale);
    GanttView* Gantt() const;
    SpreadsheetView* Sheet() const;
    View* RowSource() const;
    void DrawTable(DeviceSurface& surface, int column, const RowPage& rows, PixelRect& border);
    void DrawGantt(DeviceSurface& surface, int column, const RowPage& rows, PixelRect& border);
    void DrawSheet(DeviceSurface& surface, int column, const RowPage& rows, PixelRect& border);
    void DrawBands(DeviceSurface& surface, int page, const PageTexts& texts);

    PrintSettings& m_settings;
    View* m_table;
    View* m_chart;
    int m_paneWidth = -1;
    float m_screenScale = 1.0f;
    float m_scale = 1.0f;
    int m_pageCount = 0;
    PrintPage m_page;
    PageFrame m_frame;
    PageGrid m_grid;
    std::unique_ptr<Metrics> m_base;  // at 100 %, what every scale is laid out by
    float m_savedScale = 1.0f;
    bool m_entered = false;
    std::unique_ptr<Font> m_bandFont;
};

}  // namespace kestrel::view
