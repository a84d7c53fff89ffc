/*
 * Lays a table and a chart out over a grid of pages and draws one page at a time by scrolling the
 * views to that page's slice. Begin measures the views at display scale 1, settles the print
 * scale, builds the grid and puts the former display scale back; DrawPage reads that grid, so
 * Begin must come first. EnterPrintScale and LeavePrintScale go around the drawing, because grid
 * positions are pixels of the 100 % layout and DrawPage does not set the display scale itself. The
 * shrinking is done by the surface's transform, not by the views.
 */
#include "views/print_job.h"

#include <algorithm>
#include <cmath>

#include "layouts/layout.h"
#include "views/draw/canvas.h"
#include "views/draw/device_surface.h"
#include "views/draw/display_scale.h"
#include "views/draw/font.h"
#include "views/gantt_view.h"
#include "views/spreadsheet_view.h"
#include "views/view.h"

namespace kestrel::view {
namespace {

constexpr int kBandFontSize = 14;
// Band texts stay on one line and end in an ellipsis when too long, while the notes may wrap.
// Without prefix handling, an ampersand in a title prints as it is.
constexpr uint32_t kBandTextFormat =
    kTextCenter | kTextVCenter | kTextSingleLine | kTextWordEllipsis | kTextNoPrefix;
constexpr uint32_t kNoteFormat = kTextCenter | kTextVCenter | kTextWordBreak | kTextNoPrefix;

// Draws a view into the page's content area scrolled to (x, y), then lets go of the surface.
void DrawSlice(View& view, DeviceSurface& surface, int x, int y, const PageGrid& grid) {
    Canvas& canvas = view.GetCanvas();
    canvas.SetSurface(&surface);
    canvas.SetOrigin(x, y);
    // The rectangle is the whole content area, not the slice; the callers narrow the drawing with
    // the clip they set first.
    view.Draw({0.0f, 0.0f, float(grid.width), float(grid.height)});
    canvas.SetSurface(nullptr);
    canvas.SetOrigin(0, 0);
}

int Trunc(double v) { return TruncToInt(v); }

// A length of the page in content pixels at a scale: larger than the page below 100 %.
int ContentLength(int pagePixels, float scale) {
    if (!(scale > 0.0f) || pagePixels <= 0) return std::max(pagePixels, 0);
    // A 700-pixel page holds 350 content pixels at scale 2 and 2800 at 0.25. The cap keeps very
    // small scales within int.
    return int(std::min(double(pagePixels) / double(scale), double(1 << 30)));
}

}  // namespace

// What pagination reads of the views, drawn at 100 %.
struct PrintJob::Metrics {
    bool table = false;
    bool gantt = false;
    bool sheet = false;
    size_t rows = 0;
    float headerHeight = 0.0f;
    float lineHeight = 0.0f;  // one line of a row
    int linesPerRow = 1;      // an assignment row spans its spreadsheet fields
    std::vector<float> storedWidths;  // layout column widths at scale 1
    // Stays at kAllColumns unless the print is limited to the columns shown in the pane.
    int paneLimit = kAllColumns;
    float xs = 0.0f;
    float xe = 0.0f;
    std::vector<float> periodX;
    float label = 0.0f;
};

PrintJob::PrintJob(PrintSettings& settings, View* table, View* chart)
    : m_settings(settings),
      m_table(table),
      m_chart(chart),
      m_bandFont(Font::Create(kBandFontSize, Color::Black, L"Calibri")) {}

PrintJob::~PrintJob() {
    // Puts the display scale back if the job ends between EnterPrintScale and LeavePrintScale.
    // This calls into the views, so they must still exist at that point.
    if (m_entered) LeavePrintScale();
}

void PrintJob::SetPaneWidth(int pixels, float screenScale) noexcept {
    m_paneWidth = pixels;
    // Measure divides by this scale, so a value that is zero, negative or not finite becomes 1. A
    // negative pane width is kept and means no limit.
    m_screenScale = std::isfinite(screenScale) && screenScale > 0.0f ? screenScale : 1.0f;
}

GanttView* PrintJob::Gantt() const {
    return m_chart && m_chart->IsGanttView() ? static_cast<GanttView*>(m_chart) : nullptr;
}

SpreadsheetView* PrintJob::Sheet() const {
    return m_chart && m_chart->IsSpreadsheetView() ? static_cast<SpreadsheetView*>(m_chart)
                                                   : nullptr;
}

// The rows come from the table when there is one, otherwise from the table linked to the chart, so
// a chart printed alone is cut at the same row heights. The result can be null.
View* PrintJob::RowSource() const {
    if (m_table) return m_table;
    if (GanttView* gantt = Gantt()) return gantt->GetLinkedTable();
    if (SpreadsheetView* sheet = Sheet()) return sheet->GetLinkedTable();
    return nullptr;
}

// Works on the dates in the settings, which Measure reads, so a call after Begin leaves the grid
// already made as it was. For a spreadsheet the upper limit is the start of its last period, not
// the end.
void PrintJob::ClampChartRange() {
    if (!m_chart || !m_chart->GetDocument()) return;
    if (GanttView* gantt = Gantt()) {
        ClampToChartRange(m_settings.printStart, m_settings.printFinish,
                          gantt->GetTimescaleStart(), gantt->GetTimescaleEnd());
    } else if (SpreadsheetView* sheet = Sheet()) {
        ClampToChartRange(m_settings.printStart, m_settings.printFinish,
                          sheet->GetFirstPeriodStart(), sheet->GetLastPeriodStart());
    }
}

void PrintJob::ApplyToViews(float scale) {
    // The scale has to be set first, because ApplyScale takes the views' sizes from it.
    SetDisplayScale(scale);
    for (View* view : {m_table, m_chart}) {
        if (view) view->ApplyScale();
    }
    // A chart without its own table pane still lays out its rows by its table's metrics.
    if (View* rows = RowSource(); rows && rows != m_table) rows->ApplyScale();
}

PrintJob::Metrics PrintJob::Measure() {
    Metrics m;
    const bool chart = m_settings.printChart && m_chart && m_chart->GetDocument();
    m.table = m_settings.printTable && m_table && m_table->GetDocument();
    m.gantt = chart && Gantt() && Gantt()->GetLayout();
    m.sheet = chart && Sheet();
    if (View* rows = RowSource()) {
        m.rows = rows->GetVisibleRows().Size();
        m.headerHeight = rows->GetHeaderHeight();
        m.lineHeight = rows->GetRowHeight();
        if (rows->IsAssignmentTableView()) {
            Layout* layout = rows->GetLayout();
            // Three fields on lines of 18 make a row of 54. Without a layout the count is 0, and
            // the zero row height that follows makes Paginate report no grid.
            m.linesPerRow = layout ? layout->GetSpreadsheetColumnCount() : 0;
        }
        if (Layout* layout = m_table ? m_table->GetLayout() : nullptr) {
            const int32_t count = std::max(layout->GetColumnCount(), 0);
            for (int32_t i = 0; i < count; ++i) {
                const Column* column = layout->GetColumn(uint32_t(i));
                // A null column still takes a slot, so the column indices on the pages keep
                // matching the layout's.
                m.storedWidths.push_back(column ? column->Width() : 0.0f);
            }
        }
        if (SpreadsheetView* sheet = Sheet()) m.label = sheet->GetLabelColumnWidth();
    }
    if (!m_settings.printAllColumns && m_paneWidth >= 0)
        m.paneLimit = Trunc(double(m_paneWidth) / m_screenScale);

    // Works on copies, so the dates in the settings stay as chosen. The left end is the chosen
    // start itself, the right end is the finish as ComputeTimescaleRange leaves it, and the band
    // dates are not used.
    auto range = [&](int32_t unit, auto&& toX) {
        s_date start = m_settings.printStart, finish = m_settings.printFinish;
        s_date bandStart = start, bandEnd = finish;
        GanttView::ComputeTimescaleRange(start, finish, bandStart, bandEnd, unit, 1);
        m.xs = toX(m_settings.printStart);
        m.xe = toX(finish);
    };
    if (m.gantt) {
        GanttView& gantt = *Gantt();
        range(gantt.GetUnit(), [&](const s_date& d) { return gantt.DateToX(d); });
    } else if (m.sheet) {
        SpreadsheetView& sheet = *Sheet();
        range(sheet.GetUnit(), [&](const s_date& d) { return sheet.DateToX(d); });
        const std::vector<int64_t>& periods = sheet.GetPeriods();
        m.periodX.reserve(periods.size());
        // Converted by the same DateToX and at the same scale as xs and xe, so PaginatePeriods can
        // compare them directly.
        for (int64_t p : periods) m.periodX.push_back(sheet.DateToX(s_date(p)));
    }
    return m;
}

// Reads only the metrics and the page frame, never the views, so the fit search can call it many
// times without a new layout. With `lists` false it fills in the counts and leaves out the lists
// that drawing needs. It returns false when not one row fits on a page.
bool PrintJob::Paginate(const Metrics& m, float scale, bool lists, PageGrid& grid) {
    grid = PageGrid{};
    // The views draw at 100 % onto a page that makes them smaller: at half size a page holds
    // twice the content pixels each way.
    grid.width = ContentLength(m_frame.pw, scale);
    grid.height = ContentLength(m_frame.ph, scale);
    const int pw = grid.width, ph = grid.height;
    if (!m.table && !m.gantt && !m.sheet) {
        grid.paginated = true;  // nothing to print: one page with its bands
        return true;
    }
    // An assignment layout without spreadsheet fields has no row height to page by.
    const float rowHeight = m.lineHeight * float(m.linesPerRow);
    const auto counted = CountRowPages(m.rows, rowHeight, m.headerHeight, ph);
    if (!counted) return false;
    const long long rowPages = (long long)*counted;
    // The result is used unchecked because CountRowPages has just passed the same test on the same
    // heights.
    if (lists) grid.rows = *PaginateRows(m.rows, rowHeight, m.headerHeight, ph);

    std::vector<int> widths;
    widths.reserve(m.storedWidths.size());
    for (float stored : m.storedWidths) widths.push_back(Trunc(ScaledColumnWidth(stored, 1.0f)));
    std::vector<ColumnPage> columns;
    if (m.table) columns = PaginateColumns(widths, pw, m.paneLimit);
    grid.tableAcross = int(columns.size());
    grid.tableDown = columns.empty() ? 0 : int(rowPages);
    grid.across = grid.tableAcross;
    grid.down = grid.tableDown;
    // Space the last table page leaves for the chart beside it.
    const int shared = columns.empty() ? 0 : std::max(pw - columns.back().width, 0);
    grid.chartStart = m.xs;
    grid.chartEnd = m.xe;
    if (m.gantt) {
        // The chart begins on the last table page if there is room. With 2 table pages, the last
        // 700 of 1000 wide, and a range of 2500, 300 pixels go beside the table and 3 more pages
        // follow, so the grid is 5 across.
        grid.across = grid.tableAcross + ChartPagesAcross(m.xs, m.xe, pw, shared);
        grid.down = rowPages;
    } else if (m.sheet) {
        // A last table page too full for the label column leaves the sheet a page of its own.
        const int firstSpace = shared > m.label + 1.0f ? shared : pw;
        auto periods = PaginatePeriods(m.periodX, m.xs, m.xe, m.label, pw, firstSpace);
        // When the first period page fits beside the table, both are one page of the grid: 2 table
        // pages and 3 period pages make 4 across. DrawSheet repeats this test to find its pages,
        // so the two must change together.
        const bool sharesPage = !columns.empty() && !periods.empty() && periods.front().width < shared;
        grid.across = (long long)periods.size() + grid.tableAcross - (sharesPage ? 1 : 0);
        grid.down = rowPages;
        if (lists) grid.periods = std::move(periods);
    }
    if (lists) grid.columns = std::move(columns);
    grid.paginated = true;
    return true;
}

PageCount PrintJob::CountAt(float scale) {
    // Before the first Begin there is nothing measured, and the count says that no grid was made.
    if (!m_base) return {};
    PageGrid grid;
    const bool ok = Paginate(*m_base, scale, false, grid);
    return {ok, grid.across, grid.down};
}

PrintNotices PrintJob::Begin(const PrintPage& page) {
    PrintNotices notices;
    m_grid = PageGrid{};
    m_pageCount = 0;
    m_page = page;
    StorePageSize(m_settings, page.widthInches, page.heightInches);
    const PrintSettings& s = m_settings;
    // A page 8.5 inches and 5100 pixels wide gives 600 pixels per inch, so a margin of half an
    // inch is 300 pixels. This one resolution is used for the vertical lengths as well.
    const double ppi = page.widthInches > 0.0f ? double(page.width) / page.widthInches : 0.0;
    m_frame = PageFrame{};
    if (ppi > 0.0 && std::isfinite(ppi)) {
        m_frame.left = Trunc(s.marginLeft * ppi);
        m_frame.top = Trunc(s.marginTop * ppi);
        m_frame.header = Trunc(s.headerHeight * ppi);
        m_frame.footer = Trunc(s.footerHeight * ppi);
        m_frame.pw = page.width - Trunc((s.marginLeft + s.marginRight) * ppi);
        m_frame.ph = page.height - (Trunc((s.marginTop + s.marginBottom) * ppi) +
                                    Trunc((s.headerHeight + s.footerHeight) * ppi));
    }

    const float saved = GetDisplayScale();
    // Every scale is laid out by the metrics of the 100 % drawing that its pages shrink.
    ApplyToViews(1.0f);
    // Kept in a member because CountAt reads it on each try of the fit search below.
    m_base = std::make_unique<Metrics>(Measure());
    float scale = 1.0f;
    // A chosen scale wins over fitting to pages; with neither, the print is at 100 %.
    if (s.useScale) {
        scale = s.scale;
    } else if (s.fitToPages) {
        // Gives 0 when no percent fits, which CheckPrintScale turns into 1.0 with its notices.
        scale = FitPrintScale([this](float p) { return CountAt(p); }, s.fitPagesWide,
                              s.fitPagesTall);
    }
    m_scale = CheckPrintScale(scale, notices);

    const bool paginated = Paginate(*m_base, m_scale, true, m_grid);
    // Even without a grid there is one page, on which DrawPage writes that the print could not be
    // laid out.
    m_pageCount = std::max(PagesToPrint(paginated, paginated ? m_grid.Pages() : 0, notices), 1);
    // The views go back to their former scale here, so drawing pages afterwards needs
    // EnterPrintScale.
    ApplyToViews(saved);
    return notices;
}

void PrintJob::EnterPrintScale() {
    // A second call would otherwise save the print scale over the one to go back to.
    if (m_entered) return;
    m_savedScale = GetDisplayScale();
    m_entered = true;
    ApplyToViews(1.0f);
}

void PrintJob::LeavePrintScale() {
    if (!m_entered) return;
    // Cleared so that a repeated call, or the destructor, does not apply the saved scale again
    // later.
    m_entered = false;
    ApplyToViews(m_savedScale);
}

// Works in page pixels, so it has to run before DrawPage sets the print scale on the surface. The
// footer lies directly below the content area, and its text comes from a callback that may be
// unset.
void PrintJob::DrawBands(DeviceSurface& surface, int page, const PageTexts& texts) {
    Canvas canvas;
    canvas.SetSurface(&surface);
    const PageFrame& f = m_frame;
    if (m_settings.printHeader && f.header > 0) {
        canvas.DrawTextColored(*m_bandFont, Color::Black, kBandTextFormat, 0, texts.title,
                               float(f.left), float(f.top), float(f.pw), float(f.header));
    }
    if (m_settings.printFooter && f.footer > 0 && texts.footer) {
        canvas.DrawTextColored(*m_bandFont, Color::Black, kBandTextFormat, 0,
                               texts.footer(page, m_pageCount), float(f.left),
                               float(f.top + f.header + f.ph), float(f.pw), float(f.footer));
    }
}

void PrintJob::DrawPage(int page, DeviceSurface& target, const PageTexts& texts) {
    if (page < 1 || page > m_pageCount) return;
    // Printing and PDF surfaces keep the area every operation covers as a region: a first fill
    // over the whole page keeps it one rectangle, or pages of thousands of cells take seconds.
    target.FillRect(Color::White, {0, 0, m_page.width, m_page.height});
    DrawBands(target, page, texts);
    const PageFrame& f = m_frame;
    const DevicePoint content{f.left, f.top + f.header};
    // Without any view the note says there is nothing to print; with views but no grid it says
    // they cannot be laid out. The note is drawn at scale 1, so its size does not depend on the
    // print scale.
    if ((!m_table && !m_chart) || !m_grid.paginated) {
        target.SetTransform(1.0f, content);
        Canvas canvas;
        canvas.SetSurface(&target);
        canvas.DrawTextColored(*m_bandFont, Color::Black, kNoteFormat, 0,
                               m_grid.paginated ? texts.nothingToPrint : texts.cannotLayOut, 0.0f,
                               0.0f, float(std::max(f.pw, 0)), float(std::max(f.ph, 0)));
        target.SetTransform(1.0f, {0, 0});
        return;
    }
    // Views that are given but not chosen for printing leave the lists empty, and the page keeps
    // just its bands.
    if (m_grid.rows.empty() || m_grid.across <= 0) return;
    const PageSlot slot = SlotOfPage(page, int(std::min<long long>(m_grid.across, 1 << 30)));
    if (size_t(slot.row) >= m_grid.rows.size()) return;
    const RowPage& rows = m_grid.rows[size_t(slot.row)];
    // The content is the 100 % drawing, made smaller (or larger) as a whole by the print scale.
    target.SetTransform(m_scale, content);
    // Filled in by the drawing calls below. The chart is drawn after the table and overwrites the
    // table's border, so on a page they share the frame encloses both.
    PixelRect border;
    const bool table = m_settings.printTable && m_table && m_table->GetDocument();
    const bool chart = m_settings.printChart && m_chart && m_chart->GetDocument();
    if (table && !m_grid.columns.empty()) DrawTable(target, slot.column, rows, border);
    if (chart && Gantt() && Gantt()->GetLayout()) DrawGantt(target, slot.column, rows, border);
    else if (chart && Sheet()) DrawSheet(target, slot.column, rows, border);
    if (border.right > 0 && border.bottom > 0)
        target.FrameRect(Color::Grey100, {0, 0, border.right, border.bottom});
    target.SetTransform(1.0f, {0, 0});
}

void PrintJob::DrawTable(DeviceSurface& surface, int column, const RowPage& rows,
                         PixelRect& border) {
    // A column beyond the table's pages is an empty one: the table draws nothing there.
    if (column < 0 || size_t(column) >= m_grid.columns.size()) return;
    const ColumnPage& page = m_grid.columns[size_t(column)];
    // Without the clip, the columns and rows of the neighbouring pages would show in the rest of
    // the content area.
    surface.SetClip({0, 0, page.width, rows.height});
    DrawSlice(*m_table, surface, page.x, rows.y, m_grid);
    surface.ResetClip();
    border = {0, 0, page.width, rows.height};
}

void PrintJob::DrawGantt(DeviceSurface& surface, int column, const RowPage& rows,
                         PixelRect& border) {
    GanttView& gantt = *Gantt();
    const int pw = m_grid.width, ph = m_grid.height;
    const float xs = m_grid.chartStart, xe = m_grid.chartEnd;
    Canvas canvas;
    canvas.SetSurface(&surface);
    if (m_grid.tableAcross > 0) {
        const int last = m_grid.columns.back().width;
        const bool shares = last < pw;
        // The grid column where the chart begins: the last table page if it has room left,
        // otherwise the page after it. Earlier columns hold only the table.
        const int first = shares ? m_grid.tableAcross - 1 : m_grid.tableAcross;
        const int o = shares ? last : 0;
        if (column < first) return;
        const int offset = o == 0 || column > first ? 0 : o;
        // With pw 1000, xs 0 and a table of 2 pages whose last is 700 wide, column 1 scrolls to
        // -700, which puts the range's start right of the table. Column 2 scrolls to 300, just
        // after the 300 pixels already shown.
        const float x = float(column - first) * float(pw) - float(o) + xs;
        surface.SetClip({offset, 0, pw, ph});
        DrawSlice(gantt, surface, Trunc(x), rows.y, m_grid);
        surface.ResetClip();
        if (column == first)
            canvas.DrawLine(kSolid, Color::Grey100, float(offset), 0.0f, float(offset), float(ph), 1.0f);
        // Where the range ends on this page: with xe 1100 and the page scrolled to 300, it ends at
        // 800 and the rest is blanked.
        const float end = xe - x;
        const bool endsHere = end < float(pw);
        // Right of the range's end, and below the page's last row, the chart shows nothing.
        if (endsHere) canvas.FillRect(Color::White, end, 0.0f, float(pw) - end, float(ph));
        canvas.FillRect(Color::White, -3.0f, float(rows.height + 1), float(pw + 5),
                        float(ph - rows.height + 3));
        border = {0, 0, endsHere ? Trunc(end) : pw - 2, rows.height - 1};
        return;
    }
    // Without table pages, each column is one page width further along the range, and the clip
    // cuts off what lies past its end or below the rows.
    const float x = float(column) * float(pw) + xs;
    const float end = xe - x;
    const bool endsHere = end < float(pw);
    surface.SetClip({0, 0, endsHere ? Trunc(end) : pw, rows.height});
    DrawSlice(gantt, surface, Trunc(x), rows.y, m_grid);
    surface.ResetClip();
    border = {0, 0, endsHere ? Trunc(end) : pw - 2, rows.height - 2};
}

void PrintJob::DrawSheet(DeviceSurface& surface, int column, const RowPage& rows,
                         PixelRect& border) {
    SpreadsheetView& sheet = *Sheet();
    const std::vector<PeriodPage>& periods = m_grid.periods;
    if (periods.empty()) return;
    int index = column, o = 0;
    bool firstColumn = false;
    if (m_grid.tableAcross > 0) {
        const int last = m_grid.columns.back().width;
        // The same test as in Paginate, so the pages drawn match the pages counted.
        const bool shares = periods.front().width < m_grid.width - last;
        const int first = shares ? m_grid.tableAcross - 1 : m_grid.tableAcross;
        if (column < first) return;
        // With 2 table pages, column 1 shows the first period page if they share, and column 2
        // shows it if they do not.
        index = column - first;
        firstColumn = column == first;
        o = firstColumn && shares ? last : 0;
    }
    if (index < 0 || size_t(index) >= periods.size()) return;
    const PeriodPage& page = periods[size_t(index)];
    // Set only around this slice and put back to 0 after it, so that later drawing of the same
    // view is not shifted.
    sheet.SetPrintShift(o);
    surface.SetClip({firstColumn ? o : 0, 0, page.width + o, rows.height});
    // Scrolling back by `o` moves the sheet right of the table: with page.x 0 and a table 700
    // wide, the origin is -700.
    DrawSlice(sheet, surface, page.x - o, rows.y, m_grid);
    surface.ResetClip();
    sheet.SetPrintShift(0);
    if (firstColumn && o > 0) {
        // Between the table and the sheet, as deep as their rows: nothing below them is blanked
        // as it is beside a chart.
        Canvas canvas;
        canvas.SetSurface(&surface);
        canvas.DrawLine(kSolid, Color::Grey100, float(o), 0.0f, float(o), float(rows.height), 1.0f);
    }
    // The period page's width already counts the label column; adding `o` takes in the table
    // beside it.
    border = {0, 0, page.width + o, rows.height};
}

}  // namespace kestrel::view
