/*
 * Draws a sheet of time-phased values that follows a linked table: one block of lines per visible
 * table row, one line per spreadsheet field, one column per timescale period. BuildPeriods turns
 * the assignments' date range into the periods kept in m_timescale, and everything horizontal is
 * placed from those. Draw gathers geometry, visible columns and visible rows once into a Pass,
 * then paints in layers, so that the frozen header and label column cover the cells scrolled under
 * them. Row order, header height and line height come from the linked table, which keeps both
 * views aligned.
 */
#include "views/spreadsheet_view.h"

#include <algorithm>
#include <cmath>

#include "catalogue/field_def.h"
#include "catalogue/field_ids.h"
#include "layouts/layout.h"
#include "model/assignment_record.h"
#include "model/calendar_record.h"
#include "model/document.h"
#include "model/project_record.h"
#include "values/day_arith.h"
#include "views/draw/display_scale.h"
#include "views/group_item.h"
#include "views/timescale_header.h"

namespace kestrel::view {
namespace {

// Stands in for the layout's unit when there is no date range or its code is not a timescale unit;
// see GetUnit.
constexpr int32_t kFallbackUnit = UnitCode(TimescaleUnit::MonthsByYear);
constexpr uint32_t kUsageCategory = 6;

// left, vertically centred, single line, word ellipsis
constexpr uint32_t kValueFormat = kTextLeft | kTextVCenter | kTextSingleLine | kTextWordEllipsis;
// Unlike kValueFormat this asks for no ellipsis, so a long caption is not shortened with dots.
constexpr uint32_t kLabelFormat = kTextLeft | kTextVCenter | kTextSingleLine;

/// A field value as a date; null for a missing one and for seconds that hold no date.
s_date DateValue(const s_val* v) {
    // The pointer is tested first because every later test dereferences it; a value of another
    // type counts as no date too.
    if (!v || IsMissing(*v) || v->is_null() || !v->is_date()) return s_date();
    const int64_t seconds = v->as_int64();
    if (IsNoDate(seconds)) return s_date();
    return s_date(seconds);
}

// Start of the unit a period of the export bound is reduced to: weeks and days to their day.
int64_t ReduceToUnitStart(int64_t t, int32_t unit) {
    if (!IsTimescaleUnit(unit)) return t;
    const Period column = ColumnPeriod(TimescaleUnit(unit));
    // For weekly columns Thursday 15:00 becomes Thursday 00:00, not the start of its week.
    return PeriodStart(t, column == Period::Week ? Period::Day : column);
}

// The first calendar flagged as default, in document order, or null when none is; the shading is
// then left out.
const document::CalendarRecord* DefaultCalendar(const document::Document& document) {
    for (const auto& calendar : document.calendars) {
        if (calendar->default_flag.as_bool()) return calendar.get();
    }
    return nullptr;
}

}  // namespace

// The periods stay empty unless the view is ready by now, so a layout, date range or linked table
// that arrives later needs another BuildPeriods.
SpreadsheetView::SpreadsheetView(document::Document* document) : View(document) {
    ApplyScale();
    BuildPeriods();
}

SpreadsheetView::~SpreadsheetView() = default;

// The fonts take the new scale first because the label width is computed from it: 250 at scale 1,
// 375 at scale 1.5.
void SpreadsheetView::ApplyScale() {
    m_fonts.ApplyScale();
    m_labelColumnWidth = 250.0f * m_fonts.Scale();
}

// The precondition of MakePass, which dereferences the document, layout and linked table
// unchecked. Being ready does not mean there are periods: the list may still be empty.
bool SpreadsheetView::IsReady() const {
    Layout* layout = GetLayout();
    return GetDocument() && layout && layout->GetDateRange() && m_linkedTable;
}

// The result is a valid timescale unit in every case, which is what lets the other methods cast it
// to TimescaleUnit without a test.
int32_t SpreadsheetView::GetUnit() const {
    Layout* layout = GetLayout();
    const DateRange* range = layout ? layout->GetDateRange() : nullptr;
    // A code read from a layout file that no timescale can step would never advance a period.
    return range && IsTimescaleUnit(range->unit) ? range->unit : kFallbackUnit;
}

float SpreadsheetView::ColumnWidth() const {
    Layout* layout = GetLayout();
    const DateRange* range = layout ? layout->GetDateRange() : nullptr;
    return TimescaleColumnWidth(range ? range->periodWidth : 50.0f, GetDisplayScale());
}

float SpreadsheetView::GetContentWidth() {
    if (!IsReady()) return m_labelColumnWidth;
    return m_labelColumnWidth + m_timescale.ContentWidth(ColumnWidth());
}

float SpreadsheetView::GetContentHeight() {
    return m_linkedTable ? m_linkedTable->GetContentHeight() : 0.0f;
}

// The minimum over assignment starts and project data dates; a null date when the document has
// neither.
s_date SpreadsheetView::GetEarliestAssignmentDate() const {
    s_date best;
    const document::Document* document = GetDocument();
    if (!document) return best;
    for (const auto& assignment : document->assignments) {
        const s_date start = DateValue(assignment->GetValue(document::kAssignmentStartField));
        if (start.less(best)) best = start;  // a null date is later than every date
    }
    // A project without a Data Date says nothing; counting it as 1970 would stretch the sheet.
    for (const auto& project : document->projects) {
        const s_date dataDate = DateValue(project->GetValue(document::kProjectDataDateField));
        if (dataDate.less(best)) best = dataDate;
    }
    return best;
}

// Only assignment finishes count here: a data date after the last finish does not move this end of
// the range, though an early one moves the other.
s_date SpreadsheetView::GetLatestAssignmentDate() const {
    // Dates before 1970 are negative: the latest is taken over the finishes there are, not
    // from 0.
    s_date best(0);
    if (const document::Document* document = GetDocument()) {
        for (const auto& assignment : document->assignments) {
            const s_date finish = DateValue(assignment->GetValue(document::kAssignmentFinishField));
            if (!finish.is_null() &&
                (IsNoDate(best.seconds()) || finish.seconds() > best.seconds()))
                best = s_date(finish.seconds());
        }
    }
    return best;
}

// Clearing first means each early return leaves an empty sheet rather than periods of the previous
// data. Nothing here watches the document or layout, so call this again when the dates, the unit
// or the margin change.
void SpreadsheetView::BuildPeriods() {
    m_timescale.Clear();
    if (!IsReady()) return;
    document::Document* document = GetDocument();
    // A workbook carries no time-phased values: the sheet stays empty rather than show blanks.
    if (!document->IsXer() || document->assignments.empty()) return;
    m_timescale.Build(GetEarliestAssignmentDate(), GetLatestAssignmentDate(), GetUnit(),
                      m_marginUnits, s_date::today());
}

std::vector<int64_t> SpreadsheetView::ExportPeriods() const {
    std::vector<int64_t> out;
    const std::vector<int64_t>& periods = GetPeriods();
    if (periods.empty()) return out;
    const int32_t unit = GetUnit();
    // The trailing margin is cut by date, not by count. With daily periods from the 1st to the
    // 10th and a margin of 2, the bound is the 10th less two days, the 8th.
    const int64_t bound = ReduceToUnitStart(periods.back(), unit) -
                          int64_t(m_marginUnits) * NominalPeriodLength(TimescaleUnit(unit));
    // In that example the loop starts at index 2, the 3rd, and stops before the 8th, giving the
    // 3rd to the 7th. A margin longer than the list gives an empty result.
    for (size_t i = m_marginUnits; i < periods.size() && periods[i] < bound; ++i)
        out.push_back(periods[i]);
    return out;
}

// The first column of the sheet, margin included, so it can lie before the earliest assignment;
// null without periods.
s_date SpreadsheetView::GetFirstPeriodStart() const {
    return GetPeriods().empty() ? s_date() : s_date(GetPeriods().front());
}

s_date SpreadsheetView::GetLastPeriodStart() const {
    return GetPeriods().empty() ? s_date() : s_date(GetPeriods().back());
}

void SpreadsheetView::NextPeriodDate(s_date& date, int32_t unit, bool column) {
    NextTimescaleDate(date, unit, column);
}

// Gives 0 with fewer than two periods. The label column's width is not handed over here, whereas X
// passes it to TimescaleX.
float SpreadsheetView::DateToX(const s_date& date) const {
    if (!IsReady() || GetPeriods().size() < 2) return 0.0f;
    return m_timescale.DateToX(date.seconds(), ColumnWidth());
}

// Call only when IsReady holds. The Pass is a snapshot for one Draw: scroll origin, sizes and row
// range are read once so that all layers agree.
SpreadsheetView::Pass SpreadsheetView::MakePass(const RectF& client) {
    Canvas& canvas = GetCanvas();
    Layout& layout = *GetLayout();
    View& table = *m_linkedTable;
    Pass pass(layout, table.GetVisibleRows());
    pass.client = client;
    pass.w = ColumnWidth();
    pass.L = m_labelColumnWidth;
    pass.W = GetContentWidth();
    pass.H = GetContentHeight();
    pass.hh = table.GetHeaderHeight();
    pass.n = std::max(layout.GetSpreadsheetColumnCount(), 0);
    // The minimum of 1 keeps rowspan above zero, since the row range below divides by it.
    pass.line = std::max(table.GetRowHeight(), 1.0f);
    // The table gives a row one line even without spreadsheet fields; the blocks follow it.
    pass.rowspan = pass.line * float(std::max(pass.n, 1));
    pass.ox = float(canvas.GetOriginX());
    pass.oy = float(canvas.GetOriginY());
    pass.printing = canvas.IsPrinting();
    pass.unit = GetUnit();
    pass.codePage = int(GetDocument()->text_code_page);
    pass.visible = m_timescale.VisibleColumns(pass.ox, client.width, pass.w);
    pass.groupSort = layout.GetGroupSortBy();

    const size_t rowCount = pass.list.Size();
    // The header height drops out, as rows start below the header and the frozen header hides the
    // same height. With rowspan 40, origin 100 and client height 200, firstRow is 2 and endRow is
    // 2 + 1 + 5 = 8, so rows 2 to 7 are drawn.
    const double firstRowD = std::floor(double(std::max(pass.oy, 0.0f)) / pass.rowspan);
    const double endRowD = firstRowD + 1.0 + std::floor(double(client.height) / pass.rowspan);
    // Clamped while still a double, because converting an out-of-range double to size_t is
    // undefined; the clamp also keeps both indexes within the list.
    pass.firstRow = size_t(std::clamp(firstRowD, 0.0, double(rowCount)));
    pass.endRow = size_t(std::clamp(endRowD, 0.0, double(rowCount)));
    // Needs endRow, and has to come before the drawing methods read any row.
    table.PrepareRows(pass.endRow);
    return pass;
}

float SpreadsheetView::X(const Pass& pass, int64_t p) const {
    return TimescaleX(m_timescale, p, pass.w, pass.L);
}

// Right edge of a period: the next period's x, so cells of unequal months never overlap.
float SpreadsheetView::Right(const Pass& pass, size_t i) const {
    const std::vector<int64_t>& periods = GetPeriods();
    // The last period has no successor, so it gets one nominal column width.
    return i + 1 < periods.size() ? X(pass, periods[i + 1]) : X(pass, periods[i]) + pass.w;
}

// Fills one row block and returns the text colour to use on it. A selection wins over the band's
// style, but is ignored when printing.
Color SpreadsheetView::PaintRowBack(const Pass& pass, const Row& row, float x, float y,
                                    float width) {
    Canvas& canvas = GetCanvas();
    const bool highlighted = row.IsSelected() && !pass.printing;
    Color textColor = m_fonts.Cell().GetColor();
    if (highlighted) canvas.FillRect(Color::SkyBlue, x, y, width, pass.rowspan);
    const GroupLevel* style = nullptr;
    if (row.IsGroupRow() && pass.groupSort && row.GetLevel() >= 1) {
        // Band levels count from 1 and styles from 0, so level 1 takes Levels()[0]. A band deeper
        // than the styles keeps the cell font's colour and gets no fill.
        const size_t at = size_t(row.GetLevel() - 1);
        if (at < pass.groupSort->Levels().size()) style = pass.groupSort->Levels()[at].get();
    }
    if (style) {
        textColor = style->GetTextColor();
        if (!highlighted) canvas.FillRect(style->GetBackColor(), x, y, width, pass.rowspan);
    }
    return highlighted ? Color::White : textColor;
}

// The order of the layers matters: shading lies under the cells, the header covers rows scrolled
// up beneath it, and the label column comes last to cover cells scrolled left.
void SpreadsheetView::Draw(const RectF& client) {
    if (!IsReady() || !GetDocument()->IsXer()) return;
    const Pass pass = MakePass(client);
    m_fonts.FitRows(pass.line);
    // Without periods (no assignments) there is no header and no cell: only the label column.
    if (!GetPeriods().empty()) {
        DrawNonWorkShading(pass);
        DrawCells(pass);
        DrawTimescaleHeader(pass);
    }
    DrawLabelColumn(pass);
}

// Non-working time of the default calendar, for day and hour periods, visible ones only.
void SpreadsheetView::DrawNonWorkShading(const Pass& pass) {
    const TimescaleUnit unit = TimescaleUnit(pass.unit);
    if (!IsDayOrHourUnit(unit)) return;
    const document::CalendarRecord* calendar = DefaultCalendar(*GetDocument());
    if (!calendar) return;
    const int64_t length = NominalPeriodLength(unit);
    const std::vector<int64_t>& periods = GetPeriods();
    for (size_t i = pass.visible.first; i < pass.visible.end; ++i) {
        const int64_t p = periods[i];
        // A period is shaded only when it has no working minute at all; one with a short shift
        // stays plain. The band starts below the header and runs to the bottom of the content.
        if (calendar->WorkingMinutesBetween(s_date(p), s_date(p + length)) == 0)
            GetCanvas().FillRect(Color::Grey240, X(pass, p), pass.hh, Right(pass, i) - X(pass, p),
                                 pass.H - pass.hh);
    }
}

// Draws only the rows and columns in the pass's visible ranges. Row backgrounds are painted here
// over the shading, so selected and styled rows hide it.
void SpreadsheetView::DrawCells(const Pass& pass) {
    Canvas& canvas = GetCanvas();
    const std::vector<int64_t>& periods = GetPeriods();
    const float W = pass.W, H = pass.H;
    canvas.DrawLine(kSolid, Color::Grey200, 0.0f, 0.0f, 0.0f, H, 1.0f);
    canvas.DrawLine(kSolid, Color::Grey200, W, 0.0f, W, H, 1.0f);
    canvas.DrawLine(kSolid, Color::Grey200, 0.0f, H, W, H, 1.0f);
    for (size_t r = pass.firstRow; r < pass.endRow; ++r) {
        Row& row = *pass.list.rows[r];
        const float y = pass.hh + float(r) * pass.rowspan;
        const Color textColor = PaintRowBack(pass, row, 0.0f, y, W);
        canvas.DrawLine(kSolid, Color::Grey200, pass.ox + pass.L, y, W, y, 1.0f);
        for (size_t i = pass.visible.first; i < pass.visible.end; ++i) {
            const int64_t p = periods[i];
            const float x = X(pass, p);
            canvas.DrawLine(kSolid, Color::Grey200, x, y, x, y + pass.rowspan, 1.0f);
            for (int32_t k = 0; k < pass.n; ++k) {
                const Column* field = pass.layout.GetSpreadsheetColumn(uint32_t(k));
                // A missing column leaves its line blank; the fields after it keep their place,
                // level with their captions in the label column.
                if (!field) continue;
                const uint32_t id = field->FieldId();
                const int page = document::IsEncodedTextField(id) ? pass.codePage : 0;
                // Read at once: a band's period total lives only until the next one is asked for.
                const std::wstring text =
                    row.GetTimephasedValue(int(id), s_date(p), uint32_t(pass.unit))->to_string();
                if (text.empty()) continue;
                // The text starts 5 in from the left edge and ends 3 short of the right one: a
                // cell from 100 to 150 gives text from 105 to 147.
                canvas.DrawTextColored(m_fonts.Cell(), textColor, kValueFormat, page, text,
                                       x + 5.0f, y + float(k) * pass.line,
                                       Right(pass, i) - x - 8.0f, pass.line);
            }
        }
    }
}

// The top is the vertical scroll origin, which keeps the header at the upper edge of the view
// while the rows move.
void SpreadsheetView::DrawTimescaleHeader(const Pass& pass) {
    view::DrawTimescaleHeader(GetCanvas(), m_fonts.Header(), m_timescale, pass.visible,
                              {.left = pass.L,
                               .right = pass.W,
                               .top = pass.oy,
                               .height = pass.hh,
                               .clientRight = pass.ox + pass.client.x + pass.client.width},
                              pass.w);
}

// The label column, frozen at the left, and the corner above it, frozen both ways.
void SpreadsheetView::DrawLabelColumn(const Pass& pass) {
    Canvas& canvas = GetCanvas();
    const float L = pass.L, H = pass.H, oy = pass.oy, hh = pass.hh;
    // Adding the scroll origin freezes the column at the left of the view; printing also moves it
    // by m_printShift.
    const float x0 = pass.ox + (pass.printing ? float(m_printShift) : 0.0f);
    canvas.FillRect(Color::White, x0, 0.0f, L, H);
    canvas.DrawLine(kSolid, Color::Grey200, x0 + L, 0.0f, x0 + L, H, 1.0f);
    for (size_t r = pass.firstRow; r < pass.endRow; ++r) {
        Row& row = *pass.list.rows[r];
        const float y = hh + float(r) * pass.rowspan;
        // The white fill above has wiped the row background that DrawCells painted here, so it is
        // painted again at the column's own position.
        const Color textColor = PaintRowBack(pass, row, x0, y, L);
        for (int32_t k = 0; k < pass.n; ++k) {
            // Captions use the same k and line height as the values in DrawCells; change both
            // together or the labels no longer match their lines.
            if (Column* field = pass.layout.GetSpreadsheetColumn(uint32_t(k)))
                canvas.DrawTextColored(m_fonts.Cell(), textColor, kLabelFormat, 0,
                                       field->GetCaption(kUsageCategory), x0 + 5.0f,
                                       y + float(k) * pass.line, L - 5.0f, pass.line);
        }
        canvas.DrawLine(kSolid, Color::Grey200, x0, y, x0 + L, y, 1.0f);
    }

    // Painted after the labels because a partly scrolled row can reach up into the header's
    // height; the corner covers it.
    canvas.FillRect(Color::White, x0, oy, L, hh);
    canvas.DrawLine(kSolid, Color::Grey200, x0 + L, oy, x0 + L, oy + hh, 1.0f);
    canvas.DrawLine(kSolid, Color::Grey200, x0, oy + hh, x0 + L, oy + hh, 1.0f);
}

}  // namespace kestrel::view
