/*
 * Paints caption/value forms for the row selected in a master view: a column of tabs at the left
 * and, beside it, the lines of the selected tab. The forms build their lines, from constant tables
 * or directly, and hand them to DrawLines, which fits them to the pane. The fitting runs in a
 * fixed order over shared state: grid columns are placed side by side or below one another, texts
 * are measured, caption cells widened and values given their room before anything is drawn. The
 * same pass records the page's bottom for GetContentHeight, and painting the tabs records the
 * rectangles that OnMouseUp tests clicks against.
 */
#include "details/detail_forms.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "catalogue/field_catalog.h"
#include "catalogue/field_ids.h"
#include "details/detail_common.h"
#include "model/document.h"
#include "values/label_table.h"
#include "values/text_convert.h"
#include "views/draw/code_page.h"
#include "views/draw/frame_theme.h"
#include "views/html_text.h"

namespace kestrel::view {
namespace {

using document::FieldTable;

// Captions are right-aligned so that they end beside their values. The format has no ellipsis;
// DrawCaptionAndValue and DrawInPane add one when the text has to be cut.
constexpr uint32_t kCaptionFormat = kTextRight | kTextVCenter | kTextSingleLine;
constexpr uint32_t kValueFormat = kTextLeft | kTextVCenter | kTextSingleLine | kTextWordEllipsis;
// Aligned to the bottom so that the title sits on the rule DrawGroupTitle draws under it.
constexpr uint32_t kGroupFormat = kTextRight | kTextBottom | kTextSingleLine;
constexpr uint32_t kTabFormat = kTextLeft | kTextVCenter | kTextSingleLine;

// Label ids of the tab captions.
constexpr int kGeneral = 51632;
constexpr int kStatus = 51945;
constexpr int kPlanning = 200064;

/// One caption/value line of a page.
struct FormLine {
    // In line heights from the top of the form, fractions allowed: row 1.75 at a line height of 24
    // starts at 42.
    float row;
    // Grid column, counted from 1.
    int column;
    int labelId;
    int fieldId;
    // Only the activity form reads this flag. The WBS, project and assignment forms test each of
    // their lines whatever it says, and the resource form tests none.
    bool tested;  ///< empty unless the document carries the field
};

// Accepts null, so the result of a lookup can be passed straight in; a field that was not found
// counts as unavailable.
bool Available(const document::FieldDef* entry) { return entry && entry->IsAvailable(); }

/// The entry of a field among one table's entries, found by its base id.
const document::FieldDef* FindInTable(const document::Document* doc, FieldTable table, int id) {
    // No document and no field catalogue both read as "not found", which Available() turns into an
    // empty value.
    if (!doc || !doc->fields) return nullptr;
    auto fields = doc->fields->Fields(table);
    auto it = document::FindFieldDefByBaseId(fields.begin(), fields.end(), uint32_t(id));
    return it == fields.end() ? nullptr : &*it;
}

// One line per entry: row, grid column, caption label, field, tested.
// clang-format off
const FormLine kActivityHeader[] = {
    {0, 1, 50798, document::kActivityIdField, false},
    {0, 2, 50662, document::kActivityNameField, false},
};
// Rows 0.75 apart are closer than a line height, so SameLine() takes rows 1 and 1.75 as competing
// for the same width when they stand in neighbouring columns.
const FormLine kActivityGeneral[] = {
    {1, 1, 50663, document::kActivityTypeField, true},
    {1.75f, 1, 50664, document::kActivityDurationTypeField, true},
    {2.5f, 1, 50665, document::kActivityPercentCompleteTypeField, true},
    {1, 2, 1746, document::kActivityCalendarField, true},
    {1.75f, 2, 40224, document::kActivityWbsNameField, true},
    {2.5f, 2, 30575, document::kWbsResponsibleManagerField, true},  // of the activity's WBS node
    {3.25f, 2, 50659, document::kActivityPrimaryResourceField, true},
};
// The rows begin at 2 to leave space above them for the group titles that ActivityDetailView::Draw
// passes along with this page.
const FormLine kActivityStatus[] = {
    {2, 1, 50515, document::kActivityOriginalDurationField, true},
    {2.75f, 1, 50428, document::kActivityActualDurationField, true},
    {3.5f, 1, 50429, document::kActivityRemainingDurationField, true},
    {4.25f, 1, 200027, document::kActivityAtCompletionDurationField, true},
    {5, 1, 50690, document::kActivityTotalFloatField, true},
    {5.75f, 1, 50691, document::kActivityFreeFloatField, true},
    {2, 2, 40063, document::kActivityStartField, true},
    {3, 2, 40081, document::kActivityFinishField, true},
    {4, 2, 50685, document::kActivityExpectedFinishField, true},
    {5, 2, 57313, document::kActivitySuspendDateField, true},
    {6, 2, 57314, document::kActivityResumeDateField, true},
    {2, 3, 40219, document::kActivityPrimaryConstraintField, true},
    {3, 3, 51078, document::kActivityPrimaryConstraintDateField, true},
    {4, 3, 200028, document::kActivitySecondaryConstraintField, true},
    {5, 3, 51078, document::kActivitySecondaryConstraintDateField, true},
};

const FormLine kWbsLines[] = {
    {0, 1, 50158, document::kWbsCodeField, true},
    {0, 2, 30358, document::kWbsNameField, true},
};
const FormLine kWbsGeneral[] = {
    {1, 1, 51945, document::kWbsProjectStatusField, true},
    {1, 2, 30575, document::kWbsResponsibleManagerField, true},
};
const FormLine kProjectLines[] = {
    {0, 1, 51025, document::kProjectIdField, true},
    {0, 2, 51024, document::kProjectNameField, true},
};
const FormLine kProjectGeneral[] = {
    {1, 1, 51945, document::kProjectStatusField, true},
    {1, 2, 30575, document::kProjectResponsibleManagerField, true},
};
const FormLine kResourceLines[] = {
    {0, 1, 51235, document::kResourceIdField, false},
    {0, 2, 51234, document::kResourceNameField, false},
};
const FormLine kAssignmentGeneral[] = {
    {0, 1, 50662, document::kAssignmentActivityNameField, true},
    {0.75f, 1, 40218, document::kAssignmentResourceNameField, true},
    {1.5f, 1, 51261, document::kAssignmentPricePerUnitField, true},
    {0, 2, 57048, document::kAssignmentRateTypeField, true},
    {0.75f, 2, 1147, document::kAssignmentRoleNameField, true},
};
const FormLine kAssignmentPlanning[] = {
    {0, 1, 30499, document::kAssignmentBudgetedUnitsField, true},
    {0.75f, 1, 57001, document::kAssignmentActualUnitsField, true},
    {1.5f, 1, 51273, document::kAssignmentRemainingUnitsField, true},
    {0, 2, 200016, document::kAssignmentBudgetedUnitsPerTimeField, true},
    {0.75f, 2, 51367, document::kAssignmentRemainingUnitsPerTimeField, true},
    {0, 3, 40062, document::kAssignmentOriginalDurationField, true},
    {0.75f, 3, 51336, document::kAssignmentRemainingDurationField, true},
};

// clang-format on

/// Appends the lines of a page table, each value read through `valueOf`.
template <class Lines, class ValueOf>
void AddLines(Lines& out, std::span<const FormLine> table, const ValueOf& valueOf,
              int fileCodePage) {
    // The column comes before the row in the line made here, the reverse of the table's order. A
    // field that is not encoded text gets code page 0, so the file's code page is not applied to
    // it.
    for (const FormLine& line : table) {
        out.push_back({line.column, line.row, line.labelId, valueOf(line),
                       document::IsEncodedTextField(uint32_t(line.fieldId)) ? fileCodePage : 0});
    }
}

/// Makes the form's grid room for the captions of these pages, whichever tab shows.
void AddGridCaptions(DetailView& form, std::initializer_list<std::span<const FormLine>> pages) {
    // Captions of the tabs not shown are recorded too, so WidenCaptionCells() can ask for the same
    // widths on each tab and the columns need not jump when the user switches.
    for (std::span<const FormLine> page : pages)
        for (const FormLine& line : page) form.AddGridCaption(line.column, line.labelId);
}

}  // namespace

// ---- DetailView -------------------------------------------------------------------------------

DetailView::DetailView(View* masterView, document::Document* document)
    : View(document), m_masterView(masterView) {
    SyncScale();
}

DetailView::~DetailView() = default;

void DetailView::SyncScale() {
    float scale = GetDisplayScale();
    if (scale == m_scale && m_tabFont) return;
    m_scale = scale;
    m_tabFont = detail::MakeFont(scale, false);
    m_captionFont = detail::MakeFont(scale, false);
    m_valueFont = detail::MakeFont(scale, true);
    m_selectedTabFont = detail::MakeFont(scale, true, Color::White);
    m_tabColumnWidth = 250.0f * scale;
    m_lineHeight = 24.0f * scale;
}

void DetailView::ApplyScale() { SyncScale(); }

// With the page bottom at 0, as after a change of tab, this gives nine lines, 216 at scale 1. A
// page that ends at row 10 gives 10.5 lines, 252.
float DetailView::GetContentHeight() {
    SyncScale();
    // Half a line below the page's last, as the nine lines leave below the usual pages.
    return m_lineHeight * std::max(9.0f, m_pageBottom + 0.5f);
}

void DetailView::SetSelectedTab(std::wstring caption) {
    // Choosing the current tab again must return here, or the known page height would be dropped
    // although the page is the same.
    if (caption == m_selectedTab) return;
    m_selectedTab = std::move(caption);
    m_pageBottom = 0.0f;  // another page: its height is known once painted
}

void DetailView::SetTabs(std::initializer_list<int> labelIds) {
    m_tabCaptions.clear();
    for (int id : labelIds) m_tabCaptions.push_back(GetLabel(id));
    // The first page shown is the one captioned kGeneral, so that label has to be among the ids
    // passed in; otherwise no tab appears selected.
    m_selectedTab = GetLabel(kGeneral);
}

// Tabs are told apart by their caption text, not by their label id: two tabs of one form with the
// same caption would count as selected together.
bool DetailView::IsTabSelected(int labelId) const { return m_selectedTab == GetLabel(labelId); }

Row* DetailView::SelectedMasterRow() const {
    return m_masterView ? m_masterView->GetSelectedRow() : nullptr;
}

int DetailView::FileCodePage() const { return detail::TextCodePage(GetDocument()); }

// Rebuilds m_tabRects in content coordinates, one rectangle per caption and in the same order.
// OnMouseUp uses them as indexes into m_tabCaptions, so the two lists must stay in step.
void DetailView::DrawTabColumn(const RectF& area) {
    Canvas& canvas = GetCanvas();
    m_tabRects.clear();
    const float w = m_tabColumnWidth;
    const float h = m_lineHeight;
    // Down to the pane's bottom however far a page taller than the pane scrolls.
    const float height = std::max(10.0f * h, area.height + float(canvas.GetOriginY()));
    // The column of tabs is the frame's, in the theme's colours; the form beside it is not.
    const ThemeColors& colors = CurrentThemeColors();
    // Set at each paint because SyncScale() makes new fonts only for a new scale, while the
    // theme's colours are looked up afresh here.
    m_tabFont->SetColor(colors.detailTabText);
    m_selectedTabFont->SetColor(colors.detailTabSelectedText);
    canvas.FillRect(colors.detailTabs, 0, 0, w, height);
    canvas.DrawLine(kSolid, colors.detailTabLine, w, 0, w, height, 1);
    float y = 0;
    for (const std::wstring& caption : m_tabCaptions) {
        m_tabRects.push_back({0, y, w, h});
        const bool selected = caption == m_selectedTab;
        // Starts one pixel down so that the rule under the tab above stays visible.
        if (selected) canvas.FillRect(colors.detailTabSelected, 0, y + 1, w, h - 1);
        canvas.DrawText(selected ? *m_selectedTabFont : *m_tabFont, kTabFormat, 0, caption, 10, y,
                        w - 10, h);
        canvas.DrawLine(kSolid, colors.detailTabLine, 0, y + h, w, y + h, 1);
        y += h;
    }
}

namespace {
/// Sum of the widenings of grid columns [1, column].
float WidenedUpTo(const std::array<float, 3>& widen, int column) {
    // Stops at the last grid column for a larger number and gives 0 for column 0. With widenings
    // of 10, 0 and 5, column 1 gives 10 and column 3 gives 15.
    float sum = 0.0f;
    for (int c = 1; c <= column && c <= int(widen.size()); ++c) sum += widen[size_t(c - 1)];
    return sum;
}
}  // namespace

// Working measures of one line, kept in a list parallel to the lines. MeasureLines, PlaceCaptions,
// FitValues and MoveCutHeaderValues fill it in that order, and each relies on what the earlier
// ones wrote.
struct DetailView::LineFit {
    std::wstring caption;        // the label and its colon
    float captionWidth = 0.0f;
    float valueWidth = 0.0f;     // the value's own width; 0 when it is empty
    float captionNeeded = 0.0f;  // where the caption starts when nothing limits it
    float captionLeft = 0.0f;    // where it starts within its cell
    float valueRoom = 0.0f;      // the width the value may take
    float valueEnd = 0.0f;       // where the value ends as drawn
    float moveLeft = 0.0f;       // how far a cut header value moves left, caption and all
};

// A line is one row high, so two lines less than a row apart overlap vertically and must share the
// width. Rows 1 and 1.75 do; rows 1 and 2 do not.
bool DetailView::SameLine(const LineText& a, const LineText& b) {
    return std::abs(a.row - b.row) < 1.0f;
}

// Left edge of a column's caption cell, moved by the widenings of the columns before it but not by
// its own. Without widening and at scale 1, with the tab column 250 wide, column 1 starts at 280
// and column 2 at 630.
float DetailView::GridCaptionX(int column) const {
    return m_tabColumnWidth + (30.0f + 350.0f * float(column - 1)) * m_scale +
           WidenedUpTo(m_captionWiden, column - 1);
}

// The cell is 120 wide plus the column's own widening; a column outside the grid has no widening
// and keeps 120.
float DetailView::GridCaptionWidth(int column) const {
    const bool inGrid = column >= 1 && column <= int(m_captionWiden.size());
    return 120.0f * m_scale + (inGrid ? m_captionWiden[size_t(column - 1)] : 0.0f);
}

// Counts the column's own widening as well, so the value keeps its gap of 10 after the caption
// cell: at scale 1 the first cell runs from 280 to 400 and its value starts at 410.
float DetailView::GridValueX(int column) const {
    return m_tabColumnWidth + (160.0f + 350.0f * float(column - 1)) * m_scale +
           WidenedUpTo(m_captionWiden, column);
}

// Decides how much wider each caption cell becomes, between what the captions lack and what the
// values can give up. The result goes to m_captionWiden, from which the grid functions take their
// positions, so this must run before anything is placed.
void DetailView::WidenCaptionCells(const std::vector<LineText>& lines,
                                   const std::vector<LineFit>& fits) {
    Canvas& canvas = GetCanvas();
    const float s = m_scale;
    const size_t n = lines.size();
    // Cleared first because GridValueX() below has to return the unwidened positions; with the
    // last paint's widenings still in place the budgets would be counted twice.
    m_captionWiden = {};
    std::array<float, 3> lacking{};
    auto lack = [&](int column, float captionWidth) {
        if (column < 1 || column > int(lacking.size())) return;
        float& gap = lacking[size_t(column - 1)];
        // Rounded up to whole pixels: a caption 145.3 wide at scale 1 lacks 26. A caption that
        // fits gives 0 or less and leaves the gap as it was.
        gap = std::max(gap, std::ceil(captionWidth - 120.0f * s));
    };
    // The lines being drawn count as well as the recorded captions, so a form that recorded none
    // still gets room for those it shows.
    for (size_t i = 0; i < n; ++i) lack(lines[i].column, fits[i].captionWidth);
    for (const auto& [column, labelId] : m_gridCaptions)
        lack(column, canvas.MeasureText(*m_captionFont, GetLabel(labelId) + L":").width);
    // Nothing lacks room, so the columns keep their usual places and the budgets need not be
    // worked out.
    if (std::all_of(lacking.begin(), lacking.end(), [](float g) { return !(g > 0.0f); })) return;
    // A line whose value runs on to the pane's margin gives up room when its column moves right:
    // no more than its value leaves free (at least its own cell), so a value shown whole stays
    // whole. A value cut already keeps only its cell.
    std::array<float, 3> budget;
    budget.fill(std::numeric_limits<float>::max());
    for (size_t i = 0; i < n; ++i) {
        const int column = lines[i].column;
        if (column < 1 || column > int(budget.size())) continue;
        // Looks for a caption further right on an overlapping row. A line that has one does not
        // run to the margin, and so sets no budget.
        bool last = true;
        for (size_t j = 0; j < n; ++j) {
            if (lines[j].column > column && std::abs(lines[j].row - lines[i].row) < 1.0f)
                last = false;
        }
        if (!last) continue;
        const float x = GridValueX(column);
        const float limit = TextRight(lines[i].row) - x;
        const float used = fits[i].valueWidth;
        // With the value at 410 and the margin at 1000 the limit is 590 at scale 1. A value 300
        // wide keeps 300 and frees 290; one 700 wide is cut anyway, keeps 200 and frees 390.
        const float kept = used <= limit ? std::max(200 * s, std::ceil(used)) : 200 * s;
        // Moving column c moves every column after it: the room of a line bounds them all.
        for (int c = 1; c <= column; ++c)
            budget[size_t(c - 1)] = std::min(budget[size_t(c - 1)], limit - kept);
    }
    // A budget bounds the whole shift of a column, so what earlier columns were granted comes off
    // it. If two columns lack 26 and 40 and both budgets are 50, the first gets 26 and the second
    // 24.
    float moved = 0.0f;
    for (size_t c = 0; c < lacking.size(); ++c) {
        // Rounded down so that the grants stay within the budget. A negative budget, from a pane
        // too narrow for the value's cell, grants nothing.
        const float grant = std::floor(std::min(lacking[c], budget[c] - moved));
        if (grant > 0.0f) {
            m_captionWiden[c] = grant;
            moved += grant;
        }
    }
}

// The right limit of text on a row. Rows under 1 stop short of the margin by the header's reserve;
// the row number alone decides. Needs m_paneRight, which DrawLines() sets first.
float DetailView::TextRight(float row) const {
    return row < 1.0f ? m_paneRight - m_headerReserve : m_paneRight;
}

void DetailView::DrawInPane(const Font& font, uint32_t format, int codePage,
                            const std::wstring& text, float x, float row, float width,
                            float height) {
    // The pane does not scroll sideways: what would run past its margin (or under the header's
    // button) is cut there, with an ellipsis, rather than by the pane's edge.
    const float room = TextRight(row) - x;
    // A text that would start at or past the limit is left out altogether.
    if (!(room > 0.0f)) return;
    if (width > room) {
        width = room;
        format |= kTextWordEllipsis;
    }
    GetCanvas().DrawText(font, format, codePage, text, x, row * m_lineHeight, width, height);
}

void DetailView::DrawHeaderSeparator(const RectF& area) {
    const float s = m_scale;
    GetCanvas().DrawLine(kSolid, Color::Grey200, m_tabColumnWidth + 30 * s, m_lineHeight,
                         area.x + area.width - 30 * s, m_lineHeight, 1);
}

// Finds where each grid column of the page goes in a pane this wide. Columns that do not fit
// beside the others move into a band below, keeping their order. It writes m_placement, used for
// the lines and the group titles, and m_pageBottom, used for the content height.
void DetailView::PlaceGridColumns(const std::vector<LineText>& lines,
                                  std::initializer_list<GroupTitle> groups) {
    const float s = m_scale;
    constexpr int kColumns = int(std::tuple_size_v<decltype(m_placement)>);
    // The rows each grid column of the page spans: from its first row to the end of its last.
    std::array<float, kColumns> top, bottom;
    // The starting values are reversed, top above any row and bottom below any, so a column that
    // receives no line or title is known later by its top being greater than its bottom.
    top.fill(std::numeric_limits<float>::max());
    bottom.fill(std::numeric_limits<float>::lowest());
    auto span = [&](int column, float row) {
        if (column < 1 || column > kColumns) return;
        top[size_t(column - 1)] = std::min(top[size_t(column - 1)], row);
        bottom[size_t(column - 1)] = std::max(bottom[size_t(column - 1)], row + 1.0f);
    };
    // Header lines belong to no grid column here, but they still push the page's bottom down.
    float pageBottom = 0.0f;
    for (const LineText& line : lines) {
        if (IsPageRow(line.row)) span(line.column, line.row);
        else pageBottom = std::max(pageBottom, line.row + 1.0f);
    }
    // A title counts as a line at the top of the page, so it is included when its column moves
    // below and keeps its distance to the lines under it.
    for (const GroupTitle& group : groups) span(group.column, m_pageTop);
    // A grid column needs its caption cell and half its value cell: room for a date or a number
    // whole, and for the start of a longer value.
    auto fits = [&](int column) {
        // At scale 1, with the tab column 250 wide, column 2 needs the margin at 860 or beyond and
        // column 3 at 1210.
        return m_tabColumnWidth + (260.0f + 350.0f * float(column - 1)) * s <= m_paneRight;
    };
    bool below = false;  // a band below the first has begun
    int column = 0;
    float bandTop = 0.0f;
    for (int c = 1; c <= kColumns; ++c) {
        Placement& place = m_placement[size_t(c - 1)];
        place = {c, 0.0f};
        if (top[size_t(c - 1)] > bottom[size_t(c - 1)]) continue;  // nothing in it
        // Above the first band a column keeps its own number, even next to an empty one. Once a
        // band has begun, columns follow one another without gaps.
        column = below ? column + 1 : c;
        // Column 1 is accepted however narrow the pane is, so each column finds a place. In a pane
        // with room for one column, the third grid column fails this test again and starts a
        // second band of its own.
        if (column > 1 && !fits(column)) {
            below = true;
            column = 1;
            bandTop = pageBottom + 0.5f;  // half a line clear of what is above
        }
        // The shift brings the column's first row to the band's top. If the page so far ends at
        // row 7, the band starts at 7.5, and a column whose first row is 2 moves down by 5.5.
        if (below) place = {column, bandTop - top[size_t(c - 1)]};
        pageBottom = std::max(pageBottom, bottom[size_t(c - 1)] + place.rowShift);
    }
    m_pageBottom = pageBottom;
}

// Lays out and draws one page. The steps cannot be reordered: placing needs the margin, measuring
// works on the placed lines, widening needs the measures, and the captions and values are
// positioned from the widened grid. Group titles use the same placement and widenings, so they too
// come after.
void DetailView::DrawLines(const std::vector<LineText>& page, const RectF& area,
                           std::initializer_list<GroupTitle> groups) {
    m_paneRight = area.x + area.width - 30 * m_scale;
    PlaceGridColumns(page, groups);
    const std::vector<LineText> lines = PlacedLines(page);
    std::vector<LineFit> fits = MeasureLines(lines);
    WidenCaptionCells(lines, fits);
    PlaceCaptions(lines, fits);
    FitValues(lines, fits);
    MoveCutHeaderValues(lines, fits);
    for (size_t i = 0; i < lines.size(); ++i) DrawCaptionAndValue(lines, fits, i);
    for (const GroupTitle& group : groups) DrawGroupTitle(group);
}

// Works on a copy, so the page keeps its original columns and rows. Header lines and lines outside
// the grid are passed on unmoved.
std::vector<DetailView::LineText> DetailView::PlacedLines(const std::vector<LineText>& page) const {
    std::vector<LineText> lines = page;
    for (LineText& line : lines) {
        if (!IsPageRow(line.row) || line.column < 1 || line.column > int(m_placement.size()))
            continue;
        const Placement& place = m_placement[size_t(line.column - 1)];
        line.column = place.column;
        line.row += place.rowShift;
    }
    return lines;
}

std::vector<DetailView::LineFit> DetailView::MeasureLines(const std::vector<LineText>& lines) {
    Canvas& canvas = GetCanvas();
    std::vector<LineFit> fits(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const LineText& line = lines[i];
        LineFit& fit = fits[i];
        fit.caption = GetLabel(line.labelId) + L":";
        fit.captionWidth = canvas.MeasureText(*m_captionFont, fit.caption).width;
        // Measured after decoding, so the width is that of the characters shown and not of the
        // file's bytes. An empty value keeps width 0 and leaves its space to its neighbours.
        if (!line.value.empty())
            fit.valueWidth =
                canvas.MeasureText(*m_valueFont, DecodeCodePage(line.value, line.codePage)).width;
    }
    return fits;
}

// Finds where each right-aligned caption starts. In the cell from 280 to 400, a caption 150 wide
// would need to start at 250, but captionLeft stays at 280. FitValues() uses the clamped position,
// so a long caption takes no room from the value before it.
void DetailView::PlaceCaptions(const std::vector<LineText>& lines,
                               std::vector<LineFit>& fits) const {
    for (size_t i = 0; i < lines.size(); ++i) {
        const int column = lines[i].column;
        LineFit& fit = fits[i];
        fit.captionNeeded = GridCaptionX(column) + GridCaptionWidth(column) - fit.captionWidth;
        fit.captionLeft = std::max(GridCaptionX(column), fit.captionNeeded);
    }
}

void DetailView::FitValues(const std::vector<LineText>& lines, std::vector<LineFit>& fits) const {
    // A value takes its cell and whatever is free after it up to the next caption on its line,
    // or up to the pane's margin when nothing follows.
    for (size_t i = 0; i < lines.size(); ++i) {
        const float x = GridValueX(lines[i].column);
        float limit = TextRight(lines[i].row);
        for (size_t j = 0; j < lines.size(); ++j) {
            // The limit is the start of the next caption's text, not of its cell. At scale 1 a
            // caption 60 wide in the second column starts at 690, so a value at 410 may run to
            // 680, 70 more than its own cell.
            if (lines[j].column > lines[i].column && SameLine(lines[i], lines[j]))
                limit = std::min(limit, fits[j].captionLeft - 10 * m_scale);
        }
        LineFit& fit = fits[i];
        // The value gets at least its cell of 200, even where the limit lies nearer; DrawInPane()
        // still cuts it at the margin.
        fit.valueRoom = std::max(200 * m_scale, limit - x);
        fit.valueEnd = x + std::min(fit.valueWidth, fit.valueRoom);
    }
}

void DetailView::MoveCutHeaderValues(const std::vector<LineText>& lines,
                                     std::vector<LineFit>& fits) const {
    // The header names the record: a name the margin would cut moves left, caption and all, over
    // what the value before it leaves free, so that as much of it shows as the row can hold.
    for (size_t i = 0; i < lines.size(); ++i) {
        const LineText& line = lines[i];
        LineFit& fit = fits[i];
        const float room = TextRight(line.row) - GridValueX(line.column);
        // Lines of the page itself stay on the grid, and the first column has no earlier value
        // whose space it could take.
        if (IsPageRow(line.row) || line.column < 2 || fit.valueWidth <= room) continue;
        // With no line in the column before, this start leaves no distance to move: a caption that
        // fits its cell starts exactly here.
        float freeFrom = fit.captionLeft;
        for (size_t j = 0; j < lines.size(); ++j) {
            if (lines[j].column == line.column - 1 && SameLine(line, lines[j]))
                freeFrom = std::min(freeFrom, fits[j].valueEnd + 20 * m_scale);
        }
        // Moves by what the value lacks or by what is free, whichever is less. A value 320 wide
        // with room for 200 lacks 120. If its caption starts at 710 and the space is free from
        // 490, up to 220 is possible, so it moves 120 and shows whole.
        fit.moveLeft = std::floor(
            std::max(0.0f, std::min(fit.valueWidth - room, fit.captionNeeded - freeFrom)));
    }
}

// Draws one line from its finished measures. It also needs the other lines, since how far a long
// caption may reach left depends on where the value before it ends.
void DetailView::DrawCaptionAndValue(const std::vector<LineText>& lines,
                                     const std::vector<LineFit>& fits, size_t i) {
    const float s = m_scale;
    const LineText& line = lines[i];
    const LineFit& fit = fits[i];
    const float right = GridCaptionX(line.column) + GridCaptionWidth(line.column);
    float left = GridCaptionX(line.column);
    uint32_t format = kCaptionFormat;
    // A caption wider than its cell ("Remaining Units / Time:", longer ones in other languages)
    // runs left into the margin and over what the previous column's values on its line leave
    // free, so it is not cut off at its start; one that still does not fit ends in an ellipsis.
    if (fit.captionNeeded < left) {
        // The first column may reach almost to the tab column. Later ones may reach to the start
        // of the previous column's value cell, and less far where a value on the same line fills
        // it.
        float limit = line.column == 1 ? m_tabColumnWidth + 5 * s : GridValueX(line.column - 1);
        for (size_t j = 0; j < lines.size(); ++j) {
            if (lines[j].column == line.column - 1 && SameLine(line, lines[j]))
                limit = std::max(limit, fits[j].valueEnd + 10 * s);
        }
        // A caption 150 wide in the second column needs to start at 600 at scale 1. If the value
        // before it ends at 500, the limit is 510 and the caption shows whole; if it ends at 605,
        // the caption starts at 615 and ends in an ellipsis.
        left = std::min(left, std::max(fit.captionNeeded, limit));
        if (fit.captionNeeded < left) format |= kTextWordEllipsis;
    }
    // Caption and value move by the same amount so they stay together, and the value's width grows
    // by that amount so its right end stays where it was.
    const float moved = fit.moveLeft;
    DrawInPane(*m_captionFont, format, 0, fit.caption, left - moved, line.row, right - left,
               m_lineHeight);
    DrawInPane(*m_valueFont, kValueFormat, line.codePage, line.value,
               GridValueX(line.column) - moved, line.row, fit.valueRoom + moved, m_lineHeight);
}

// Uses the placement worked out by PlaceGridColumns(), so the title follows its column into a
// lower band. A column outside the grid has no placement and gets no title.
void DetailView::DrawGroupTitle(const GroupTitle& group) {
    if (group.column < 1 || group.column > int(m_placement.size())) return;
    const Placement& place = m_placement[size_t(group.column - 1)];
    const float x = GridCaptionX(place.column);
    const float w = GridCaptionWidth(place.column);
    const float row = m_pageTop + place.rowShift;
    DrawInPane(*m_valueFont, kGroupFormat, 0, GetLabel(group.labelId), x, row, w, m_lineHeight);
    const float y = (row + 1.0f) * m_lineHeight;
    // The rule covers the caption cell and the value cell, 280 to 600 for an unwidened first
    // column at scale 1, and stops at the margin. The later comparison with x keeps it from
    // running backwards in a very narrow pane.
    const float end = std::min(x + w + 200 * m_scale, m_paneRight);
    GetCanvas().DrawLine(kSolid, Color::Grey200, x, y, std::max(end, x), y, 1);
}

// Hit-tests the tabs as last painted, in content coordinates so that a scrolled form still
// matches. Before the first paint there are no rectangles and a click selects nothing.
bool DetailView::OnMouseUp(uint32_t /*flags*/, float x, float y) {
    const float px = ToContentX(x);
    const float py = ToContentY(y);
    for (size_t i = 0; i < m_tabRects.size() && i < m_tabCaptions.size(); ++i) {
        if (RectContains(m_tabRects[i], px, py)) {
            SetSelectedTab(m_tabCaptions[i]);
            break;
        }
    }
    return false;
}

// ---- The forms --------------------------------------------------------------------------------

std::unique_ptr<ActivityDetailView> ActivityDetailView::Create(View* masterView,
                                                               document::Document* document) {
    std::unique_ptr<ActivityDetailView> form(new ActivityDetailView(masterView, document));
    // Two of these tabs have lines of their own, 51632 and 51945; the others show the header
    // alone.
    form->SetTabs({51632, 51945, 50745, 50749, 50750, 51634, 40117, 40118, 2862});
    AddGridCaptions(*form, {kActivityHeader, kActivityGeneral, kActivityStatus});
    return form;
}

// Without a master view nothing is painted. With one but no activity selected, the tabs and
// captions still appear and the values are empty.
void ActivityDetailView::Draw(const RectF& area) {
    if (!GetMasterView()) return;
    SyncScale();
    Row* row = SelectedMasterRow();
    document::TaskRecord* task = row && row->IsActivityRow() ? row->GetActivity() : nullptr;
    const document::Document* doc = GetDocument();
    auto valueOf = [&](const FormLine& line) -> std::wstring {
        if (!task) return {};
        // This field belongs to the activity's WBS node, so both its availability and its value
        // are looked up there; an activity without a node shows an empty value.
        if (line.fieldId == document::kWbsResponsibleManagerField) {
            if (!task->wbs || !doc || !doc->fields ||
                !Available(doc->fields->FindWbsFieldByBaseId(uint32_t(line.fieldId)))) {
                return {};
            }
            return detail::ValueText(task->wbs->GetValue(line.fieldId));
        }
        // The header's ID and name are not tested, so they show even if the catalogue lacks them.
        if (line.tested &&
            (!doc || !doc->fields ||
             !Available(doc->fields->FindActivityFieldByBaseId(uint32_t(line.fieldId))))) {
            return {};
        }
        return detail::ValueText(task->GetValue(line.fieldId));
    };
    DrawTabColumn(area);
    std::vector<LineText> lines;
    AddLines(lines, kActivityHeader, valueOf, FileCodePage());
    DrawHeaderSeparator(area);
    if (IsTabSelected(kGeneral)) {
        AddLines(lines, kActivityGeneral, valueOf, FileCodePage());
    } else if (IsTabSelected(kStatus)) {
        AddLines(lines, kActivityStatus, valueOf, FileCodePage());
    }
    if (IsTabSelected(kStatus)) {
        // These titles belong to the three columns of the status page and are passed only with it,
        // because each title also claims a row in PlaceGridColumns().
        DrawLines(lines, area, {{1, 51490}, {2, 51945}, {3, 30103}});
    } else {
        DrawLines(lines, area);
    }
}

std::unique_ptr<WBSDetailView> WBSDetailView::Create(View* masterView,
                                                     document::Document* document) {
    std::unique_ptr<WBSDetailView> form(new WBSDetailView(masterView, document));
    form->SetTabs({51632, 40117});
    AddGridCaptions(*form, {kWbsLines, kWbsGeneral});
    return form;
}

void WBSDetailView::Draw(const RectF& area) {
    if (!GetMasterView()) return;
    SyncScale();
    Row* row = SelectedMasterRow();
    document::WbsRecord* wbs = row && row->IsWBSRow() ? row->GetWBS() : nullptr;
    const document::Document* doc = GetDocument();
    // Each field must be available in the document's WBS table, header lines included; otherwise
    // its caption is drawn with an empty value.
    auto valueOf = [&](const FormLine& line) -> std::wstring {
        if (!wbs || !doc || !doc->fields ||
            !Available(doc->fields->FindWbsFieldByBaseId(uint32_t(line.fieldId)))) {
            return {};
        }
        return detail::ValueText(wbs->GetValue(line.fieldId));
    };
    DrawTabColumn(area);
    std::vector<LineText> lines;
    AddLines(lines, kWbsLines, valueOf, FileCodePage());
    DrawHeaderSeparator(area);
    if (IsTabSelected(kGeneral)) AddLines(lines, kWbsGeneral, valueOf, FileCodePage());
    DrawLines(lines, area);
}

std::unique_ptr<ProjectDetailView> ProjectDetailView::Create(View* masterView,
                                                             document::Document* document) {
    std::unique_ptr<ProjectDetailView> form(new ProjectDetailView(masterView, document));
    form->SetTabs({51632, 51634});
    AddGridCaptions(*form, {kProjectLines, kProjectGeneral});
    return form;
}

void ProjectDetailView::Draw(const RectF& area) {
    if (!GetMasterView()) return;
    SyncScale();
    Row* row = SelectedMasterRow();
    document::ProjectRecord* project = row && row->IsProjectRow() ? row->GetProject() : nullptr;
    const document::Document* doc = GetDocument();
    // Fields are looked up in the project table alone, since ids are searched by table. A missing
    // document ends up here as an unavailable field.
    auto valueOf = [&](const FormLine& line) -> std::wstring {
        if (!project || !Available(FindInTable(doc, FieldTable::Project, line.fieldId))) return {};
        return detail::ValueText(project->GetValue(line.fieldId));
    };
    DrawTabColumn(area);
    std::vector<LineText> lines;
    AddLines(lines, kProjectLines, valueOf, FileCodePage());
    DrawHeaderSeparator(area);
    if (IsTabSelected(kGeneral)) AddLines(lines, kProjectGeneral, valueOf, FileCodePage());
    DrawLines(lines, area);
}

std::unique_ptr<ResourceDetailView> ResourceDetailView::Create(View* masterView,
                                                               document::Document* document) {
    std::unique_ptr<ResourceDetailView> form(new ResourceDetailView(masterView, document));
    form->SetTabs({51632, 51634, 51636});
    return form;
}

void ResourceDetailView::Draw(const RectF& area) {
    if (!GetMasterView()) return;
    SyncScale();
    Row* row = SelectedMasterRow();
    document::ResourceRecord* resource = row && row->IsResourceRow() ? row->GetResource() : nullptr;
    // Values are read without asking the field catalogue, unlike in the other table-driven forms.
    auto valueOf = [&](const FormLine& line) -> std::wstring {
        return resource ? detail::ValueText(resource->GetValue(line.fieldId)) : std::wstring();
    };
    DrawTabColumn(area);
    std::vector<LineText> lines;
    // The same two lines show on each tab of this form.
    AddLines(lines, kResourceLines, valueOf, FileCodePage());
    DrawHeaderSeparator(area);
    DrawLines(lines, area);
}

std::unique_ptr<AssignmentDetailView> AssignmentDetailView::Create(View* masterView,
                                                                   document::Document* document) {
    std::unique_ptr<AssignmentDetailView> form(new AssignmentDetailView(masterView, document));
    form->SetTabs({51632, 200064});
    // The pages start at row 0 with no record header above them, which is why Draw() adds no
    // common lines and draws no separator.
    form->SetHeaderless();
    AddGridCaptions(*form, {kAssignmentGeneral, kAssignmentPlanning});
    return form;
}

void AssignmentDetailView::Draw(const RectF& area) {
    if (!GetMasterView()) return;
    SyncScale();
    Row* row = SelectedMasterRow();
    document::AssignmentRecord* assignment =
        row && row->IsAssignmentRow() ? row->GetAssignment() : nullptr;
    const document::Document* doc = GetDocument();
    auto valueOf = [&](const FormLine& line) -> std::wstring {
        if (!assignment || !Available(FindInTable(doc, FieldTable::Assignment, line.fieldId))) {
            return {};
        }
        return detail::ValueText(assignment->GetValue(line.fieldId));
    };
    DrawTabColumn(area);
    std::vector<LineText> lines;
    // The lines depend wholly on the tab, so a caption matching neither label would leave the form
    // without lines.
    if (IsTabSelected(kGeneral)) {
        AddLines(lines, kAssignmentGeneral, valueOf, FileCodePage());
    } else if (IsTabSelected(kPlanning)) {
        AddLines(lines, kAssignmentPlanning, valueOf, FileCodePage());
    }
    DrawLines(lines, area);
}

// Turns a description into text for a one-line value. HTML goes through the converter; plain text
// loses a leading byte order mark, and its line breaks, tabs and DEL characters become spaces. The
// replacement is one for one, so a CR LF pair leaves two spaces.
std::wstring ObsDescriptionText(const std::wstring& description) {
    std::wstring text;
    if (LooksLikeHtml(description)) return HtmlToText(text, description, false);
    text = SkipByteOrderMark(description);
    for (wchar_t& c : text) {
        if (c == L'\r' || c == L'\n' || c == L'\t' || c == wchar_t(0x7F)) c = L' ';
    }
    return text;
}

std::unique_ptr<OBSDetailView> OBSDetailView::Create(View* masterView,
                                                     document::Document* document) {
    std::unique_ptr<OBSDetailView> form(new OBSDetailView(masterView, document));
    form->SetTabs({51632, 30572});
    return form;
}

void OBSDetailView::Draw(const RectF& area) {
    if (!GetMasterView()) return;
    SyncScale();
    Row* row = SelectedMasterRow();
    document::ObsRecord* obs = row && row->IsOBSRow() ? row->GetOBS() : nullptr;
    DrawTabColumn(area);
    DrawHeaderSeparator(area);
    std::wstring name, description;
    if (obs) {
        name = obs->obs_name.to_string();
        // Decoded before the conversion, so character references and file bytes both come out
        // right; the result is then drawn as it is.
        description =
            ObsDescriptionText(DecodeCodePage(obs->obs_descr.to_string(), FileCodePage()));
    }
    // The name is passed as stored, with the file's code page, while the description is already
    // decoded and gets 0 so that it is not decoded a second time.
    DrawLines({{1, 0, 51114, name, FileCodePage()}, {2, 0, 51117, description, 0}}, area);
}

std::unique_ptr<RoleDetailView> RoleDetailView::Create(View* masterView,
                                                       document::Document* document) {
    std::unique_ptr<RoleDetailView> form(new RoleDetailView(masterView, document));
    form->SetTabs({51632, 50745, 57455, 57537});
    return form;
}

void RoleDetailView::Draw(const RectF& area) {
    if (!GetMasterView()) return;
    SyncScale();
    Row* row = SelectedMasterRow();
    document::RoleRecord* role = row && row->IsRoleRow() ? row->GetRole() : nullptr;
    DrawTabColumn(area);
    DrawHeaderSeparator(area);
    // Both lines are in the header row and do not depend on the tab. Without a role selected the
    // captions remain, with empty values.
    DrawLines(
        {{1, 0, 1470, role ? role->role_short_name.to_string() : std::wstring(), FileCodePage()},
         {2, 0, 51570, role ? role->role_name.to_string() : std::wstring(), FileCodePage()}},
        area);
}

}  // namespace kestrel::view
