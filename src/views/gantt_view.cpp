/*
 * Paints a Gantt chart in content coordinates beside a linked table, whose header height, row
 * height and visible rows it reads so that both panes line up. Rebuild turns the document's dates
 * into the column axis, the grid-line dates and the data date. Draw then takes one snapshot of
 * scroll origin and sizes, a Pass, and paints from back to front: shading, grid lines, bars with
 * links, data-date line and header. Visible row i has its top at header height plus i times row
 * height, and X places dates using the column width stored at the start of Draw. Without a
 * document, a layout with a date range and a linked table, the axis stays empty and Draw paints
 * nothing.
 */
#include "views/gantt_view.h"

#include <algorithm>
#include <cmath>

#include "catalogue/field_def.h"
#include "catalogue/field_ids.h"
#include "layouts/filter.h"
#include "layouts/layout.h"
#include "layouts/settings_file.h"
#include "model/document.h"
#include "views/draw/display_scale.h"
#include "views/timescale_header.h"

namespace kestrel::view {
namespace {

constexpr float kBaseFontSize = 15.0f;

constexpr uint32_t kLabelTextFormat = kTextSingleLine | kTextVCenter | kTextNoPrefix;

// Truncates to whole pixels: at a display scale of 1.25, 15 becomes 18.75 and then 18. The scale
// is read at the call, so existing fonts keep their old size until ApplyScale runs.
int FontSize() { return int(kBaseFontSize * GetDisplayScale()); }

// A date field value, or false when the row has none: such a bar or line would otherwise be
// drawn from 1970, far left of the chart.
bool ReadDate(const s_val* value, int64_t& seconds) {
    // A missing pointer, the missing marker and a null value all count as no date. The output is
    // left untouched then, so callers must test the result before using it.
    if (!value || IsMissing(*value) || value->is_null()) return false;
    seconds = value->as_int64();
    return true;
}

// Top offset and height of a middle-part shape, in unscaled pixels.
bool MiddleShape(int32_t shape, float& offset, float& height) {
    // Pairs of top offset and height, indexed by shape - 1. Shape 1 covers 5 to 13, shape 2 its
    // upper half (5 to 9) and shape 3 its lower half (9 to 13).
    static constexpr float kShapes[6][2] = {{5, 8}, {5, 4}, {9, 4}, {5, 3}, {7, 4}, {11, 3}};
    if (shape < 1 || shape > 6) return false;
    offset = kShapes[shape - 1][0];
    height = kShapes[shape - 1][1];
    return true;
}

// The outline of a point shape around its anchor, in unscaled offsets; empty for other shapes.
std::vector<PointF> PointShape(int32_t shape) {
    // Offsets run from the bar end horizontally and from the top of the bar's row part vertically.
    // All outlines stay within 5 to 13, the extent of middle shape 1, so end marks line up with
    // the bar. The outlines are open here; DrawBarShapes closes them.
    switch (shape) {
        case 2: return {{-4, 5}, {0, 13}, {4, 5}};
        case 4: return {{-4, 9}, {0, 5}, {4, 9}, {0, 13}};
        case 5: return {{-4, 13}, {-4, 9}, {0, 5}, {4, 9}, {4, 13}};
        case 12: return {{-1, 5}, {-1, 9}, {3, 13}, {3, 5}};
        case 13: return {{-1, 9}, {-1, 13}, {3, 13}, {3, 5}};
        case 14: return {{-4, 5}, {-4, 13}, {0, 9}, {0, 5}};
        case 15: return {{-4, 5}, {-4, 13}, {0, 13}, {0, 9}};
        default: return {};
    }
}

// The first calendar flagged as default wins. The pointer is borrowed from the document, and null
// means that no column is shaded.
const document::CalendarRecord* DefaultCalendar(const document::Document& document) {
    for (const auto& calendar : document.calendars)
        if (calendar->default_flag.value() != 0) return calendar.get();
    return nullptr;
}

}  // namespace

GanttView::GanttView(document::Document* document)
    : View(document),
      m_headerFont(Font::Create(FontSize(), Color::Black, kViewFace, true)),
      m_labelFont(Font::Create(FontSize(), Color::Black, kViewFace)) {
    // No table is linked during construction, so IsReady is false and this leaves the axis empty.
    // The first real axis comes from a build after the layout and the table are set.
    BuildTimescale();
}

GanttView::~GanttView() = default;

bool GanttView::IsReady() const {
    return GetDocument() && GetLayout() && GetLayout()->GetDateRange() && m_linkedTable;
}

int32_t GanttView::GetUnit() const {
    const DateRange* range = GetLayout() ? GetLayout()->GetDateRange() : nullptr;
    return range ? EffectiveTimescaleUnit(range->unit) : kDefaultTimescaleUnit;
}

float GanttView::GetColumnWidth() const {
    const DateRange* range = GetLayout() ? GetLayout()->GetDateRange() : nullptr;
    // Without a date range the period counts as 50 pixels wide before scaling, so a display scale
    // of 1.5 gives columns of 75.
    return TimescaleColumnWidth(range ? range->periodWidth : 50.0f, GetDisplayScale());
}

float GanttView::GetContentWidth() {
    return IsReady() ? m_timescale.ContentWidth(GetColumnWidth()) : 0.0f;
}

float GanttView::GetContentHeight() {
    return m_linkedTable ? m_linkedTable->GetContentHeight() : 0.0f;
}

// The axis must come first, because the grid-line dates are derived from it. The data date depends
// on the document alone.
void GanttView::Rebuild() {
    BuildTimescale();
    BuildGridlineDates();
    ComputeDataDate();
}

void GanttView::ApplyScale() {
    m_headerFont->SetSize(FontSize());
    m_labelFont->SetSize(FontSize());
}

s_date GanttView::GetTimescaleStart() const {
    return m_timescale.IsEmpty() ? s_date() : s_date(m_timescale.ColumnDates().front());
}

s_date GanttView::GetTimescaleEnd() const {
    return m_timescale.IsEmpty() ? s_date() : s_date(m_timescale.ColumnDates().back());
}

float GanttView::DateToX(const s_date& date) const {
    return IsReady() ? m_timescale.DateToX(date.seconds(), GetColumnWidth()) : 0.0f;
}

s_date GanttView::GetEarliestDate() const {
    // The two defaults differ on purpose of the contract: without a document the earliest date is
    // null while the latest is second 0, the value that stands for no date at that end.
    s_date earliest, latest(0);
    if (GetDocument()) m_span->Get(*GetDocument(), earliest, latest);
    return earliest;
}

s_date GanttView::GetLatestDate() const {
    s_date earliest, latest(0);
    if (GetDocument()) m_span->Get(*GetDocument(), earliest, latest);
    return latest;
}

void GanttView::BuildTimescale() {
    // Clearing before the checks means a chart that has lost its layout, table or activities ends
    // up with an empty axis, which Draw skips, and not with the columns of an earlier state.
    m_timescale.Clear();
    if (!IsReady() || GetDocument()->activities.empty()) return;
    s_date earliest, latest;
    // The span may be shared with other charts through ShareDateSpan, so this can reuse a scan of
    // the activities that another chart has already paid for.
    m_span->Get(*GetDocument(), earliest, latest);
    m_timescale.Build(earliest, latest, GetUnit(), m_margin, s_date::today());
}

void GanttView::BuildGridlineDates() {
    // Without a layout both the list and the stale flag stay as they were, so a list that was
    // never built is still built by the first DrawGridlines that has a layout.
    if (!GetLayout()) return;
    m_gridlines = m_timescale.BuildGridlineDates(SavedSettings().gridlines.verticalScale);
    m_gridlinesStale = false;
}

void GanttView::ComputeDataDate() {
    // The view:: prefix is needed: inside the class the plain name finds this member, which hides
    // the free function.
    m_dataDate = GetDocument() ? view::ComputeDataDate(*GetDocument()) : s_date();
}

// Needs a linked table, which Draw has checked through IsReady. Vertical values are content
// coordinates: with origin 200, client height 600 and content height 500, bottom is min(500, 800)
// = 500, so nothing is painted below the last row.
GanttView::Pass GanttView::MakePass(const RectF& client) {
    Pass p;
    p.client = client;
    p.ox = float(GetCanvas().GetOriginX());
    p.oy = float(GetCanvas().GetOriginY());
    p.w = GetColumnWidth();
    p.W = m_timescale.ContentWidth(p.w);
    p.H = m_linkedTable->GetHeaderHeight();
    p.R = m_linkedTable->GetRowHeight();
    // Written as a negated comparison so that a NaN height is replaced as well.
    if (!(p.R >= 1.0f)) p.R = 1.0f;  // a row height of 0 would divide by zero below
    p.Hc = m_linkedTable->GetContentHeight();
    p.bottom = std::min(p.Hc, p.oy + client.height);
    p.columns = m_timescale.VisibleColumns(p.ox, client.width, p.w);
    return p;
}

void GanttView::Draw(const RectF& client) {
    if (!IsReady() || m_timescale.IsEmpty() || !GetCanvas().GetSurface()) return;
    const Pass pass = MakePass(client);
    // X reads this width, so it must be set before the first layer is drawn. Fetching it once also
    // keeps all layers of the pass on the same horizontal scale.
    m_passColumnWidth = pass.w;
    DrawNonWorkShading(pass);
    DrawGridlines(pass);
    DrawBarsAndRelationships(pass);
    DrawDataDateLine(pass);
    DrawTimescaleHeader(pass);
}

void GanttView::DrawNonWorkShading(const Pass& pass) {
    const int32_t unit = m_timescale.Unit();
    // Shading applies to day and hour columns alone; for longer units the method returns before
    // looking up a calendar.
    if (!IsDayOrHourUnit(TimescaleUnit(unit))) return;
    // Looked up once per pass: a scan of the calendars per column costs more than the shading.
    const document::CalendarRecord* calendar = DefaultCalendar(*GetDocument());
    if (!calendar) return;
    // Starts below the header when unscrolled, else at the top of the visible area. With header 40
    // and origin 100 the fill begins at 100, and the header is drawn later over 100 to 140.
    const float top = std::max(pass.H, pass.oy);
    if (pass.bottom <= top) return;
    const int64_t length = NominalPeriodLength(TimescaleUnit(unit));
    const std::vector<int64_t>& columns = m_timescale.ColumnDates();
    Canvas& canvas = GetCanvas();
    for (size_t i = pass.columns.first; i < pass.columns.end; ++i) {
        const int64_t c = columns[i];
        // A column is shaded when its whole period holds no working minute, so a half-worked day
        // stays white.
        if (calendar->WorkingMinutesBetween(s_date(c), s_date(c + length)) != 0) continue;
        canvas.FillRect(Color::Grey240, std::trunc(X(c)), top, pass.w, pass.bottom - top);
    }
}

void GanttView::DrawGridlines(const Pass& pass) {
    // Covers a chart drawn before its grid-line dates were built.
    if (m_gridlinesStale) BuildGridlineDates();
    if (m_gridlines.empty()) return;
    const StoredSettings& settings = SavedSettings();
    Canvas& canvas = GetCanvas();
    // The non-empty window test also protects the end - 1 index below, which would wrap around at
    // 0.
    if (settings.gridlines.verticalEnabled && pass.columns.first < pass.columns.end) {
        const std::vector<int64_t>& columns = m_timescale.ColumnDates();
        const int64_t a = columns[pass.columns.first], b = columns[pass.columns.end - 1];
        const float top = pass.client.y == 0.0f ? pass.oy + pass.H : pass.oy;
        // The binary search needs the dates in ascending order. It skips everything left of the
        // first visible column, and the loop stops after the last visible one.
        auto g = std::lower_bound(m_gridlines.begin(), m_gridlines.end(), a);
        for (; g != m_gridlines.end() && *g <= b; ++g) {
            const float x = X(*g);
            canvas.DrawLine(kDot, Color::Grey200, x, top, x, pass.bottom, 1.0f);
        }
    }
    if (settings.gridlines.horizontalEnabled) {
        // The options page stores 1 to 100; a 0 read from the file must not stall the loop.
        const float step =
            float(std::max<uint32_t>(1, settings.gridlines.horizontalScale)) * pass.R;
        const float xl = std::max(pass.ox, 0.0f);
        const float xr = std::min(xl + pass.client.width, pass.W);
        // Start at the first line inside the visible band instead of walking down from the top.
        const double first = std::max(1.0, std::ceil(double(pass.oy) / step));
        // Line k lies at header + k * step. With origin 250, row height 20 and a scale of 5, step
        // is 100 and the walk starts at k = 3, the first line below the pinned header. Both
        // factors of step are at least 1, so y keeps growing until a limit ends the loop.
        for (double k = first;; k += 1.0) {
            const float y = pass.H + float(k) * step;
            if (y >= pass.Hc || y >= pass.bottom) break;
            if (y >= pass.oy + pass.H) canvas.DrawLine(kDot, Color::Grey200, xl, y, xr, y, 1.0f);
        }
    }
}

void GanttView::DrawBarsAndRelationships(const Pass& pass) {
    Canvas& canvas = GetCanvas();
    const float top = pass.oy;
    const float bottom = pass.bottom;
    if (bottom > top) {
        canvas.DrawLine(kSolid, Color::Grey100, 0, top, 0, bottom, 1.0f);
        canvas.DrawLine(kSolid, Color::Grey100, pass.W, top, pass.W, bottom, 1.0f);
    }
    if (pass.Hc >= top && pass.Hc <= pass.oy + pass.client.height)
        canvas.DrawLine(kSolid, Color::Grey100, 0, pass.Hc, pass.W, pass.Hc, 1.0f);

    const VisibleRowList& rows = m_linkedTable->GetVisibleRows();
    const size_t count = rows.Size();
    // Scrolling by one row height moves one row under the header, so the header height drops out
    // of the division. With origin 250 and rows of 20, row 12 is first; a client height of 600
    // then gives 32 rows, 12 to 43.
    const double firstRow = std::floor(std::max(0.0f, pass.oy) / pass.R);
    // The negated form also rejects NaN, and it guarantees f < count, so count - f below cannot
    // wrap around.
    if (!(firstRow < double(count))) return;
    const size_t f = size_t(firstRow);
    // One row more than fits, for the row cut by the bottom edge.
    const double fit = std::floor(std::max(0.0f, pass.client.height) / pass.R) + 2.0;
    // The comparison is made in double before the cast, so a huge client height cannot overflow
    // size_t.
    const size_t e = fit >= double(count - f) ? count : f + size_t(fit);
    m_linkedTable->PrepareRows(e);

    const document::Document& document = *GetDocument();
    const bool links = m_showRelationships &&
                       (document.IsXer() || (document.IsXls() && document.CanDrawScheduleBars()));
    for (size_t i = f; i < e; ++i) {
        Row& row = *rows.rows[i];
        DrawActivityBars(pass, row, pass.H + float(i) * pass.R);
        if (!links || !row.IsActivityRow() || !row.GetActivity()) continue;
        const document::TaskRecord& activity = *row.GetActivity();
        // Each visible predecessor draws its outgoing links, even to a successor outside the
        // window. The loop over predecessors below adds the links that enter from outside, so a
        // link with both ends in the window is drawn once.
        for (const document::RelationshipRecord* link : activity.successors) {
            if (Row* successor = rows.FindRow(link->successor))
                DrawRelationshipLine(pass, row, *successor, link->pred_type.value());
        }
        for (const document::RelationshipRecord* link : activity.predecessors) {
            Row* predecessor = link->predecessor ? rows.FindRow(link->predecessor) : nullptr;
            if (!predecessor) continue;
            // A predecessor inside the window draws this line from its own successor list.
            const int32_t at = predecessor->GetVisibleIndex();
            if (at >= 0 && size_t(at) >= f && size_t(at) < e) continue;
            DrawRelationshipLine(pass, *predecessor, row, link->pred_type.value());
        }
    }
}

void GanttView::DrawActivityBars(const Pass& pass, Row& row, float y) {
    GanttBarList* bars = GetLayout()->GetGanttBars();
    if (!bars) return;
    const bool tableRow = row.IsActivityRow() || row.IsWBSRow() || row.IsProjectRow();
    // Horizontal extent of the bars drawn so far in this row, with -1 for not yet set. Labels go
    // outside this extent: after bars at 100 to 150 and 120 to 200, the second bar's labels are
    // placed around 100 to 200 and clear both.
    float lo = -1.0f, hi = -1.0f;
    for (const auto& bar : bars->Bars()) {
        if (!bar || !bar->visible) continue;
        // Summary styles apply to group rows and need no filter. Other styles need an activity,
        // WBS or project row and a filter that accepts it; a style without a filter draws nothing.
        if (bar->summary) {
            if (!row.IsGroupRow()) continue;
        } else if (!tableRow || !bar->filter || !bar->filter->Evaluate(row)) {
            continue;
        }
        int64_t start = 0, finish = 0;
        if (!ReadDate(row.GetFieldValue(int(bar->startField)), start) ||
            !ReadDate(row.GetFieldValue(int(bar->endField)), finish))
            continue;
        const float xs = X(start), xe = X(finish);
        // A finish before the start gives a width of 0 and not a negative one: start 30.6 and
        // finish 20 yield x 30 and width trunc(0.6) = 0.
        const float right = std::max(xs, xe);
        RectF rect;
        rect.x = std::trunc(xs);
        rect.width = std::trunc(right - rect.x);
        // Position 2 is the lower half of the row: with a row height of 40 the part starts 20
        // below the row top and is 20 high.
        if (bar->rowPosition == 2) {
            rect.y = std::trunc(y + pass.R * 0.5f);
            rect.height = std::trunc(pass.R * 0.5f);
        } else {
            rect.y = std::trunc(y);
            rect.height = std::trunc(pass.R);
        }
        if (lo == -1.0f && hi == -1.0f) {
            if (xs >= 0) lo = xs;
            if (right >= 0) hi = right;
        } else {
            lo = std::min(lo, xs);
            hi = std::max(hi, right);
        }
        DrawBar(bar->middle.get(), rect);
        DrawBarShapes(bar->startPoint.get(), {rect.x, rect.y});
        DrawBarShapes(bar->endPoint.get(), {rect.x + rect.width, rect.y});
        if (lo != -1.0f && hi != -1.0f)
            DrawBarLabel(row, *bar, {lo, rect.y, hi - lo, rect.height});
    }
}

void GanttView::DrawBar(const GanttBarPart* part, const RectF& rect) {
    float offset = 0, height = 0;
    if (!part || !MiddleShape(part->shape, offset, height)) return;
    const float s = GetDisplayScale();
    // Only the vertical shape values are scaled, as rect.x and rect.width are already in pixels.
    // Shape 1 at scale 1.5 starts 7.5 below the part's top and is 12 high.
    const RectF r{rect.x, rect.y + offset * s, rect.width, height * s};
    Canvas& canvas = GetCanvas();
    canvas.FillRect(part->GetColor(), r.x, r.y, r.width, r.height);
    canvas.DrawRect(part->GetBorderColor(), r.x, r.y, r.width, r.height, 1.0f);
}

void GanttView::DrawBarShapes(const GanttBarPart* part, PointF anchor) {
    if (!part) return;
    std::vector<PointF> points = PointShape(part->shape);
    if (points.empty()) return;
    const float s = GetDisplayScale();
    for (PointF& p : points)
        p = {std::trunc(anchor.x + p.x * s), std::trunc(anchor.y + p.y * s)};
    // Repeats the first point so that the polyline closes. The fill has to come before the
    // outline, both to keep the border on top and because the outline call moves the points away.
    points.push_back(points.front());
    Canvas& canvas = GetCanvas();
    canvas.FillPolygon(points, part->GetColor());
    canvas.DrawPolyline(std::move(points), part->GetBorderColor());
}

void GanttView::DrawBarLabel(Row& row, const GanttBar& bar, const RectF& extent) {
    // Two cursors start one pad outside the extent and move outwards, so several labels on one
    // side sit next to each other. For an extent of 100 to 150 and pad 10, a right label 30 wide
    // is drawn at 160 and the next at 200; a left one is drawn at 60 and moves that cursor to 50.
    // An empty text still takes one pad.
    const float pad = 10.0f * GetDisplayScale();
    float left = extent.x - pad;
    float right = extent.x + extent.width + pad;
    Canvas& canvas = GetCanvas();
    const uint32_t codePage = GetDocument()->text_code_page;
    for (const GanttBarLabel& label : bar.labels) {
        if (label.position != 0 && label.position != 1) continue;
        const s_val* value = row.GetFieldValue(int(label.fieldId));
        const std::wstring text = value ? value->to_string() : std::wstring();
        const float tw = canvas.MeasureText(*m_labelFont, text).width;
        float x;
        if (label.position == 1) {
            x = right;
            right += tw + pad;
        } else {
            x = left - tw;
            left -= tw + pad;
        }
        // The document's code page is passed for encoded text fields alone; all other labels use
        // 0.
        const int page = document::IsEncodedTextField(label.fieldId) ? int(codePage) : 0;
        canvas.DrawTextColored(*m_labelFont, Color::Black, kLabelTextFormat, page, text, x,
                               extent.y, tw, extent.height);
    }
}

void GanttView::DrawRelationshipLine(const Pass& pass, Row& predecessor, Row& successor,
                                     int32_t kind) {
    if (kind < 0 || kind > 3) return;
    const int32_t from = predecessor.GetVisibleIndex(), to = successor.GetVisibleIndex();
    // A negative index means that the row is not among the visible ones, so the line would have no
    // height to join.
    if (from < 0 || to < 0) return;
    // 0 FF, 1 FS, 2 SF, 3 SS: which end of each activity the line joins.
    const int fromField =
        kind <= 1 ? document::kActivityFinishField : document::kActivityStartField;
    const int toField =
        kind == 0 || kind == 2 ? document::kActivityFinishField : document::kActivityStartField;
    int64_t fromDate = 0, toDate = 0;
    if (!ReadDate(predecessor.GetFieldValue(fromField), fromDate) ||
        !ReadDate(successor.GetFieldValue(toField), toDate))
        return;
    // Two lines per row: the line meets the middle of the upper line.
    const float within = m_linkedTable->GetLinesPerRow() == 2 ? 0.25f : 0.5f;
    const float y1 = pass.H + float(from) * pass.R + pass.R * within;
    const float y2 = pass.H + float(to) * pass.R + pass.R * within;
    GetCanvas().DrawConnector(kind, Color::Grey50, X(fromDate), y1, X(toDate), y2);
}

void GanttView::DrawDataDateLine(const Pass& pass) {
    if (m_dataDate.is_null()) return;
    const float x = X(m_dataDate.seconds());
    // Begins at the header's lower edge, which stays at origin + header height while the rows
    // scroll beneath it.
    const float top = pass.oy + pass.H;
    if (pass.bottom <= top) return;
    GetCanvas().DrawLine(kSolid, Color::SkyBlue, x, top, x, pass.bottom, 1.0f);
}

void GanttView::DrawTimescaleHeader(const Pass& pass) {
    // Taking the top from the scroll origin pins the header to the visible top, while left and
    // right stay in content coordinates and scroll sideways with the columns. The view:: prefix
    // picks the free function over this member.
    view::DrawTimescaleHeader(GetCanvas(), *m_headerFont, m_timescale, pass.columns,
                              {.left = 0.0f,
                               .right = pass.W,
                               .top = pass.oy,
                               .height = pass.H,
                               .clientRight = pass.ox + pass.client.x + pass.client.width},
                              pass.w);
}

}  // namespace kestrel::view
