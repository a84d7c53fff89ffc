#include "views/spreadsheet_view.h"

#include <algorithm>
#include <cmath>

#include "catalogue/field_def.h"
#include "layouts/layout.h"
#include "model/assignment_record.h"
#include "model/calendar_record.h"
#include "model/document.h"
#include "model/project_record.h"
#include "values/day_arith.h"
#include "views/draw/display_scale.h"
#include "views/group_item.h"

namespace kestrel::view {
namespace {

constexpr int kStartField = 660;
constexpr int kFinishField = 659;
constexpr int kDataDateField = 312;
constexpr int32_t kFallbackUnit = 2;  // months
constexpr uint32_t kUsageCategory = 6;
constexpr int64_t kDay = 86400;
constexpr int64_t kHour = 3600;

// left, vertically centred, single line, word ellipsis
constexpr uint32_t kValueFormat = kTextLeft | kTextVCenter | kTextSingleLine | kTextWordEllipsis;
constexpr uint32_t kCaptionFormat =
    kTextCenter | kTextVCenter | kTextSingleLine | kTextWordEllipsis;
constexpr uint32_t kLabelFormat = kTextLeft | kTextVCenter | kTextSingleLine;

/// A field value as a date; null for a missing one, and for dates at the very start of 1970,
/// which files write for "no date".
s_date DateValue(const s_val* v) {
    if (!v || IsMissing(*v) || v->is_null() || !v->is_date()) return s_date();
    const int64_t seconds = v->as_int64();
    if (seconds <= kMissingDateLimit) return s_date();
    return s_date(seconds);
}

// Start of the unit a period of the export bound is reduced to, and the nominal length of one
// period.
int64_t ReduceToUnitStart(int64_t t, int32_t unit) {
    switch (unit) {
        case 1: {
            const DateFields f = BreakDownUtc(t);
            return MonthStart(f.year, (f.month - 1) / 3 * 3 + 1).seconds();
        }
        case 2:
        case 3: {
            const DateFields f = BreakDownUtc(t);
            return MonthStart(f.year, f.month).seconds();
        }
        case 4:
        case 5:
        case 6: return DayStart(t);
        case 8: return FloorDiv(t, kHour) * kHour;
        default: return t;
    }
}
int64_t NominalLength(int32_t unit) {
    switch (unit) {
        case 1: return 90 * kDay;
        case 2:
        case 3: return 30 * kDay;
        case 4: return 7 * kDay;
        case 5:
        case 6: return kDay;
        case 8: return kHour;
        default: return 0;
    }
}

const document::CalendarRecord* DefaultCalendar(const document::Document& document) {
    for (const auto& calendar : document.calendars) {
        if (calendar->default_flag.as_bool()) return calendar.get();
    }
    return nullptr;
}

}  // namespace

SpreadsheetView::SpreadsheetView(document::Document* document) : View(document) {
    ApplyScale();
    BuildPeriods();
}

SpreadsheetView::~SpreadsheetView() = default;

void SpreadsheetView::ApplyScale() {
    m_fonts.ApplyScale();
    m_labelColumnWidth = 250.0f * m_fonts.Scale();
}

bool SpreadsheetView::IsReady() const {
    Layout* layout = GetLayout();
    return GetDocument() && layout && layout->GetDateRange() && m_linkedTable;
}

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

s_date SpreadsheetView::GetEarliestAssignmentDate() const {
    s_date best;
    const document::Document* document = GetDocument();
    if (!document) return best;
    for (const auto& assignment : document->assignments) {
        const s_date start = DateValue(assignment->GetValue(kStartField));
        if (start.less(best)) best = start;  // a null date is later than every date
    }
    // A project without a Data Date says nothing; counting it as 1970 would stretch the sheet.
    for (const auto& project : document->projects) {
        const s_date dataDate = DateValue(project->GetValue(kDataDateField));
        if (dataDate.less(best)) best = dataDate;
    }
    return best;
}

s_date SpreadsheetView::GetLatestAssignmentDate() const {
    int64_t best = 0;
    if (const document::Document* document = GetDocument()) {
        for (const auto& assignment : document->assignments) {
            const s_date finish = DateValue(assignment->GetValue(kFinishField));
            if (!finish.is_null()) best = std::max(best, finish.seconds());
        }
    }
    return s_date(best);
}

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
    const int64_t bound =
        ReduceToUnitStart(periods.back(), unit) - int64_t(m_marginUnits) * NominalLength(unit);
    for (size_t i = m_marginUnits; i < periods.size() && periods[i] < bound; ++i)
        out.push_back(periods[i]);
    return out;
}

s_date SpreadsheetView::GetFirstPeriodStart() const {
    return GetPeriods().empty() ? s_date() : s_date(GetPeriods().front());
}

s_date SpreadsheetView::GetLastPeriodStart() const {
    return GetPeriods().empty() ? s_date() : s_date(GetPeriods().back());
}

void SpreadsheetView::NextPeriodDate(s_date& date, int32_t unit, bool column) {
    NextTimescaleDate(date, unit, column);
}

float SpreadsheetView::DateToX(const s_date& date) const {
    if (!IsReady() || GetPeriods().size() < 2) return 0.0f;
    return m_timescale.DateToX(date.seconds(), ColumnWidth());
}

void SpreadsheetView::Draw(const RectF& client) {
    document::Document* document = GetDocument();
    if (!IsReady() || !document->IsXer()) return;
    Canvas& canvas = GetCanvas();
    Layout& layout = *GetLayout();
    View& table = *m_linkedTable;
    const VisibleRowList& list = table.GetVisibleRows();
    const float w = ColumnWidth();
    const float L = m_labelColumnWidth;
    const float W = GetContentWidth();
    const float H = GetContentHeight();
    const float hh = table.GetHeaderHeight();
    const int32_t n = std::max(layout.GetSpreadsheetColumnCount(), 0);
    const float line = std::max(table.GetRowHeight(), 1.0f);
    // The table gives a row one line even without spreadsheet fields; the blocks follow it.
    const float rowspan = line * float(std::max(n, 1));
    const float ox = float(canvas.GetOriginX());
    const float oy = float(canvas.GetOriginY());
    const bool printing = canvas.IsPrinting();
    const int32_t unit = GetUnit();
    const int codePage = int(document->text_code_page);
    const std::vector<int64_t>& periods = GetPeriods();
    const std::vector<int64_t>& bands = GetBands();
    const Timescale::Window visible = m_timescale.VisibleColumns(ox, client.width, w);
    GroupSortBy* groupSort = layout.GetGroupSortBy();

    const size_t rowCount = list.Size();
    const double firstRowD = std::floor(double(std::max(oy, 0.0f)) / rowspan);
    const double endRowD = firstRowD + 1.0 + std::floor(double(client.height) / rowspan);
    const size_t firstRow = size_t(std::clamp(firstRowD, 0.0, double(rowCount)));
    const size_t endRow = size_t(std::clamp(endRowD, 0.0, double(rowCount)));

    const auto X = [&](int64_t p) { return std::trunc(m_timescale.DateToX(p, w) + L); };
    // Right edge of a period: the next period's x, so cells of unequal months never overlap.
    const auto right = [&](size_t i) {
        return i + 1 < periods.size() ? X(periods[i + 1]) : X(periods[i]) + w;
    };
    const auto styleOf = [&](const Row& row) -> const GroupLevel* {
        if (!row.IsGroupRow() || !groupSort || row.GetLevel() < 1) return nullptr;
        const size_t at = size_t(row.GetLevel() - 1);
        return at < groupSort->Levels().size() ? groupSort->Levels()[at].get() : nullptr;
    };

    // Without periods (no assignments) there is no header and no cell: only the label column.
    if (!periods.empty()) {
        // 1. Non-working time of the default calendar, for day and hour periods, visible ones only.
        if (unit == 5 || unit == 6 || unit == 8) {
            if (const document::CalendarRecord* calendar = DefaultCalendar(*document)) {
                const int64_t length = unit == 8 ? kHour : kDay;
                for (size_t i = visible.first; i < visible.end; ++i) {
                    const int64_t p = periods[i];
                    if (calendar->WorkingMinutesBetween(s_date(p), s_date(p + length)) == 0)
                        canvas.FillRect(Color::Grey240, X(p), hh, right(i) - X(p), H - hh);
                }
            }
        }

        // 2. Rows and cells.
        canvas.DrawLine(kSolid, Color::Grey200, 0.0f, 0.0f, 0.0f, H, 1.0f);
        canvas.DrawLine(kSolid, Color::Grey200, W, 0.0f, W, H, 1.0f);
        canvas.DrawLine(kSolid, Color::Grey200, 0.0f, H, W, H, 1.0f);
        for (size_t r = firstRow; r < endRow; ++r) {
            Row& row = *list.rows[r];
            const float y = hh + float(r) * rowspan;
            const bool highlighted = row.IsSelected() && !printing;
            Color textColor = m_fonts.Cell().GetColor();
            if (highlighted) canvas.FillRect(Color::SkyBlue, 0.0f, y, W, rowspan);
            if (const GroupLevel* style = styleOf(row)) {
                textColor = style->GetTextColor();
                if (!highlighted) canvas.FillRect(style->GetBackColor(), 0.0f, y, W, rowspan);
            }
            if (highlighted) textColor = Color::White;
            canvas.DrawLine(kSolid, Color::Grey200, ox + L, y, W, y, 1.0f);
            for (size_t i = visible.first; i < visible.end; ++i) {
                const int64_t p = periods[i];
                const float x = X(p);
                canvas.DrawLine(kSolid, Color::Grey200, x, y, x, y + rowspan, 1.0f);
                for (int32_t k = 0; k < n; ++k) {
                    const Column* field = layout.GetSpreadsheetColumn(uint32_t(k));
                    if (!field) continue;
                    const uint32_t id = field->FieldId();
                    const int page = document::IsEncodedTextField(id) ? codePage : 0;
                    // Read at once: a band's period total lives only until the next one is asked
                    // for.
                    const std::wstring text =
                        row.GetTimephasedValue(int(id), s_date(p), uint32_t(unit))->to_string();
                    if (text.empty()) continue;
                    canvas.DrawTextColored(m_fonts.Cell(), textColor, kValueFormat, page, text,
                                           x + 5.0f, y + float(k) * line, right(i) - x - 8.0f,
                                           line);
                }
            }
        }

        // 3. Header, frozen at the top.
        canvas.FillRect(Color::White, L + 1.0f, oy, W - L - 1.0f, hh);
        canvas.DrawLine(kSolid, Color::Grey200, L, oy, W, oy, 1.0f);
        canvas.DrawLine(kSolid, Color::Grey100, L, oy + hh / 2.0f, W, oy + hh / 2.0f, 1.0f);
        canvas.DrawLine(kSolid, Color::Grey100, L, oy + hh, W, oy + hh, 1.0f);
        for (size_t i = visible.first; i < visible.end; ++i) {
            const int64_t p = periods[i];
            const float x = X(p);
            canvas.DrawLine(kSolid, Color::Grey100, x, oy + hh / 2.0f, x, oy + hh, 1.0f);
            canvas.DrawTextColored(m_fonts.Header(), Color::Black, kCaptionFormat, 0,
                                   GetTimescaleLabel(s_date(p), unit, true), x, oy + hh / 2.0f,
                                   right(i) - x, hh / 2.0f);
        }
        if (visible.first < visible.end) {
            const int64_t firstVisible = periods[visible.first];
            const int64_t lastVisible = periods[visible.end - 1];
            for (size_t b = 0; b < bands.size(); ++b) {
                const int64_t start = bands[b];
                const int64_t next = b + 1 < bands.size() ? bands[b + 1] : start;
                if (next < firstVisible || start > lastVisible) continue;
                const float x1 = X(start);
                const float x2 = X(next);
                if (x2 == x1 || x1 > W) continue;
                canvas.DrawLine(kSolid, Color::Grey100, x1, oy, x1, oy + hh / 2.0f, 1.0f);
                canvas.DrawTextColored(m_fonts.Header(), Color::Black, kCaptionFormat, 0,
                                       GetTimescaleLabel(s_date(start), unit, false), x1 + 2.0f, oy,
                                       x2 - x1 - 2.0f, hh / 2.0f);
            }
        }
        const float visibleRight = ox + client.width;
        if (visibleRight > W + 1.0f)
            canvas.FillRect(Color::White, W + 1.0f, oy, visibleRight - W - 1.0f, hh);
    }

    // 4. Label column, frozen at the left.
    const float x0 = ox + (printing ? float(m_printShift) : 0.0f);
    canvas.FillRect(Color::White, x0, 0.0f, L, H);
    canvas.DrawLine(kSolid, Color::Grey200, x0 + L, 0.0f, x0 + L, H, 1.0f);
    for (size_t r = firstRow; r < endRow; ++r) {
        Row& row = *list.rows[r];
        const float y = hh + float(r) * rowspan;
        const bool highlighted = row.IsSelected() && !printing;
        Color textColor = m_fonts.Cell().GetColor();
        if (highlighted) canvas.FillRect(Color::SkyBlue, x0, y, L, rowspan);
        if (const GroupLevel* style = styleOf(row)) {
            textColor = style->GetTextColor();
            if (!highlighted) canvas.FillRect(style->GetBackColor(), x0, y, L, rowspan);
        }
        if (highlighted) textColor = Color::White;
        for (int32_t k = 0; k < n; ++k) {
            if (Column* field = layout.GetSpreadsheetColumn(uint32_t(k)))
                canvas.DrawTextColored(m_fonts.Cell(), textColor, kLabelFormat, 0,
                                       field->GetCaption(kUsageCategory), x0 + 5.0f,
                                       y + float(k) * line, L - 5.0f, line);
        }
        canvas.DrawLine(kSolid, Color::Grey200, x0, y, x0 + L, y, 1.0f);
    }

    // 5. Corner, frozen both ways.
    canvas.FillRect(Color::White, x0, oy, L, hh);
    canvas.DrawLine(kSolid, Color::Grey200, x0 + L, oy, x0 + L, oy + hh, 1.0f);
    canvas.DrawLine(kSolid, Color::Grey200, x0, oy + hh, x0 + L, oy + hh, 1.0f);
}

}  // namespace kestrel::view
