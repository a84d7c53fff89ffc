/*
 * Lets the shell drive a view through plain functions: paint it, pass it the mouse, move its
 * selection and cell cursor, locate its cells and give it a layout. Before painting or hit
 * testing, the scroll offset goes into the view's canvas. Functions that suit just one kind of
 * view test the kind first, and otherwise do nothing or return a neutral value such as 0, -1 or
 * false. MakeViews() fills the slots, creating each main table before the charts, forms and tab
 * tables that point to it.
 */
#include "app/view_access.h"

#include "views/cell_cursor.h"

#include <wx/dc.h>
#include <wx/cursor.h>
#include <wx/event.h>

#include <cmath>

#include "catalogue/field_ids.h"
#include "details/activity_tab_tables.h"
#include "details/detail_forms.h"
#include "details/record_tab_tables.h"
#include "details/text_views.h"
#include "layouts/layout.h"
#include "layouts/row.h"
#include "layouts/view_set.h"
#include "model/document.h"
#include "values/s_val.h"
#include "views/activity_table.h"
#include "views/assignment_table.h"
#include "views/draw/wx/wx_surface.h"
#include "views/gantt_view.h"
#include "views/obs_table.h"
#include "views/project_table.h"
#include "views/resource_table.h"
#include "views/role_table.h"
#include "views/spreadsheet_view.h"
#include "views/table_common.h"
#include "views/visible_row_list.h"
#include "views/wbs_table.h"

namespace kestrel::app {
namespace {

// NaN, infinity, zero and negative values all come out as 0. Casting NaN or infinity to an integer
// is undefined, so SelectionRowHeight() and RowsShown() pass the row height through here before
// they cast it.
float Finite(float value) { return std::isfinite(value) && value > 0.0f ? value : 0.0f; }

}  // namespace

ViewMetrics MetricsOf(view::View& view) {
    return {Finite(view.GetContentWidth()), Finite(view.GetContentHeight()),
            Finite(view.GetHeaderHeight()), Finite(view.GetRowHeight())};
}

void DrawView(view::View& view, wxDC& dc, int scrollX, int scrollY, int width, int height) {
    view::WxSurface surface(dc);
    view::Canvas& canvas = view.GetCanvas();
    canvas.SetSurface(&surface);
    canvas.SetOrigin(scrollX, scrollY);
    // The rectangle starts at 0, 0 however far the pane is scrolled: the offset reaches the view
    // through the canvas origin alone, which must therefore be set first.
    view.Draw({0.0f, 0.0f, float(width), float(height)});
    canvas.SetSurface(nullptr);  // the surface ends with this paint
}

bool ForwardMouse(view::View& view, const wxMouseEvent& event, int scrollX, int scrollY) {
    uint32_t flags = 0;
    // At a release LeftIsDown() is already false, so LeftUp() adds the flag: press, drag and
    // release all name the left button to the view.
    if (event.LeftIsDown() || event.LeftDown() || event.LeftUp()) flags |= view::kMouseLeft;
    if (event.RightIsDown()) flags |= view::kMouseRight;
    if (event.ShiftDown()) flags |= view::kMouseShift;
    if (event.ControlDown()) flags |= view::kMouseControl;
    if (event.MiddleIsDown()) flags |= view::kMouseMiddle;
    // The view takes client points and reads the scroll origin from its canvas.
    view.GetCanvas().SetOrigin(scrollX, scrollY);
    const float x = float(event.GetX());
    const float y = float(event.GetY());
    if (event.LeftDown()) {
        const bool repaint = view.OnMouseDown(flags, x, y);
        return repaint;
    }
    if (event.LeftUp()) return view.OnMouseUp(flags, x, y);
    if (event.Dragging() || event.Moving()) return view.OnMouseMove(flags, x, y);
    // A right or middle press, a double click and a wheel turn end here: the view is not told of
    // them, and the caller has nothing to repaint.
    return false;
}

uint32_t AutoFilterButtonAt(view::View& view, int x, int y, int scrollX, int scrollY) {
    if (!view.IsActivityTableView() || !view.GetDocument()) return 0;
    view.GetCanvas().SetOrigin(scrollX, scrollY);
    const uint32_t field =
        static_cast<view::ActivityTableView&>(view).HitTestAutoFilterButton(float(x), float(y));
    return field > 1 ? field : 0;  // 1 stands for no button
}

int ColumnStep(view::View& view, NavKey key, int position) {
    if (key != NavKey::Left && key != NavKey::Right) return position;
    return view::StepAcrossColumns(view.GetColumnEdges(), position, key == NavKey::Right);
}

bool MoveCellCursor(view::View& view, NavKey key, int selected, int& start, int& width,
                    int inView) {
    // Keys other than Left and Right give step 0 and still ask StepCellCursor(). The caller's
    // start and width are written only when that succeeds, so a failure leaves them as they were.
    const int step = key == NavKey::Right ? 1 : key == NavKey::Left ? -1 : 0;
    int left = 0, right = 0;
    if (!view::StepCellCursor(view, selected, step, left, right, inView)) return false;
    start = left;
    width = right - left;
    return true;
}

int SelectedIndex(view::View& view) {
    view::Row* row = view.GetSelectedRow();
    return row ? row->GetVisibleIndex() : -1;
}

int VisibleRowCount(view::View& view) { return int(view.GetVisibleRows().Size()); }

bool SelectIndex(view::View& view, int index) {
    // The new row is looked up before the old one is cleared, so an index without a row leaves the
    // selection alone. Clearing first and setting second also keeps a row selected when it is both
    // the old and the new one.
    view::Row* next = view.GetVisibleRows().At(index);
    if (!next) return false;
    if (view::Row* old = view.GetSelectedRow()) old->SetSelected(false);
    next->SetSelected(true);
    // The editing cell moves with the selection, in the same column.
    if (view::CellCursor* cursor = view.GetCellCursor(); cursor && cursor->GetColumn() >= 0)
        cursor->SetPosition(cursor->GetColumn(), index);
    return true;
}

int SelectionRowHeight(view::View& view) {
    float height = Finite(view.GetRowHeight());
    // An assignment row spans one line per spreadsheet field.
    if (view.IsAssignmentTableView() && view.GetLayout()) {
        const int fields = view.GetLayout()->GetSpreadsheetColumnCount();
        // A row height of 18 with three fields gives 54. A layout without spreadsheet fields keeps
        // the height of one line, where multiplying would give 0.
        if (fields > 0) height *= float(fields);
    }
    return int(height);
}

wxRect ContentCell(view::View& view, int column, int row) {
    auto* table = dynamic_cast<view::TableView*>(&view);
    const std::vector<float> edges = view.GetColumnEdges();
    // There is one edge more than there are columns: column 2 needs edges 2 and 3, so at least
    // four entries. An empty list fails this test too.
    if (!table || column < 0 || row < 0 || row >= VisibleRowCount(view) ||
        size_t(column) + 1 >= edges.size())
        return {};
    const float step = table->GetRowStep();
    const float left = edges[size_t(column)], right = edges[size_t(column) + 1];
    // The result is in content coordinates, with no scroll offset taken off. With a header of 20
    // and a step of 18, row 2 has its top at 20 + 36 + 1 = 57 and its bottom at 74, a height of
    // 17. The next cell starts at 75, so one pixel stays free between rows. Edges 100.5 and 180.25
    // give x 100 and width 80.
    const float top = view.GetHeaderHeight() + float(row) * step + 1.0f;
    // Truncated edges, as the cell cursor's rectangle becomes the editor's.
    const int x = int(left), y = int(top);
    return {x, y, int(right) - x, int(top + step - 1.0f) - y};
}

wxCursor CursorFor(view::View& view) {
    switch (view.GetCursor()) {
    case view::TableCursor::SizeWestEast: return wxCursor(wxCURSOR_SIZEWE);
    case view::TableCursor::Move: return wxCursor(wxCURSOR_SIZING);
    case view::TableCursor::Arrow: break;
    }
    return *wxSTANDARD_CURSOR;
}

// MakeViews() creates each kind named here over another table whose selection or rows it belongs
// to. A new kind of tab table has to be added to this list to be recognised.
bool IsTabTable(view::View& v) {
    return v.IsActivityCodeTableView() || v.IsActivityStepTableView() ||
           v.IsOBSResponsibilityTableView() || v.IsProjectCodeTableView() ||
           v.IsRelationshipTableView() || v.IsResourceCodeTableView() ||
           v.IsResourceRoleTableView() || v.IsRoleLimitTableView() || v.IsRoleRateTableView() ||
           v.IsTaskMemoTableView() || v.IsWBSMemoTableView() || v.IsActivityResourcesTableView();
}

bool IsTableHeaderPress(view::View& v, int y) {
    // A header height that Finite() turns into 0 makes this false for every y.
    return v.IsCategoryTable() && y >= 0 && float(y) < Finite(v.GetHeaderHeight());
}

// These are the tab tables that MakeViews() hands to a text view as its source: activity memos,
// steps and WBS memos.
bool FollowsSelection(view::View& v) {
    return v.IsTaskMemoTableView() || v.IsActivityStepTableView() || v.IsWBSMemoTableView();
}

std::unique_ptr<view::RootRow> ShowWithLayout(view::View& view, view::Layout* layout,
                                              bool always, size_t firstRows) {
    // A table keeps its rows across category switches; only a new layout builds them anew, or a
    // table given its layout ahead of rows that were never built for it.
    auto* table = dynamic_cast<view::TableView*>(&view);
    std::unique_ptr<view::RootRow> replaced;
    if (view.GetLayout() != layout || always || (table && !table->GetRoot())) {
        // The old rows leave the table before the new layout reaches it, and go to the caller, who
        // thus decides when they are destroyed. The result is null when the view kept its rows or
        // is not a table.
        if (table) replaced = table->TakeTree();
        view.SetLayout(layout);
        // A count of 0 asks for the full build. After a partial one, RowsPending() tells whether
        // rows are still to come and FinishRows() builds them.
        if (table && firstRows > 0)
            table->RegroupFirst(firstRows);
        else
            view.Regroup();
    }
    return replaced;
}

bool FinishRows(view::View& view) {
    auto* table = dynamic_cast<view::TableView*>(&view);
    // True means that a pending build was completed by this call, so a caller can tell whether the
    // rows may have changed.
    if (!table || !table->IsBuildPending()) return false;
    table->FinishBuild();
    return true;
}

bool RowsPending(view::View& view) {
    const auto* table = dynamic_cast<const view::TableView*>(&view);
    return table && table->IsBuildPending();
}

size_t RowsShown(view::View& view, int scrollY, int clientHeight) {
    const float step = Finite(view.GetRowHeight());
    // A step below 1 would become 0 in the division below. The 0 returned here makes
    // ShowWithLayout() build all rows. Otherwise the count runs from the table's top, not from the
    // scroll position: scrolled by 90 in a pane 400 high, with rows of 20, it is 490 / 20 = 24,
    // plus 4, so 28.
    if (step < 1.0f) return 0;
    // A few rows more than the pane shows: a chart beside it paints one or two more.
    return (size_t(std::max(scrollY, 0)) + size_t(std::max(clientHeight, 0))) / size_t(step) + 4;
}

void LinkChart(view::View& chart, view::View& table, view::Layout* layout) {
    // The layout and the linked table are both set before Rebuild(), so that the chart is built
    // with the two in place.
    chart.SetLayout(layout);
    if (chart.IsGanttView()) static_cast<view::GanttView&>(chart).SetLinkedTable(&table);
    if (chart.IsSpreadsheetView()) static_cast<view::SpreadsheetView&>(chart).SetLinkedTable(&table);
    chart.Rebuild();
}

void Rebuild(view::View& view) { view.Rebuild(); }
void ExpandAll(view::View& view) { view.ExpandAll(); }
void CollapseAll(view::View& view) { view.CollapseAll(); }
void CollapseToLevel(view::View& view, uint16_t level) { view.CollapseToLevel(level); }
int DeepestLevel(view::View& view) { return int(view.GetVisibleRows().deepestLevel); }

bool HasRelationshipLines(view::View& view) {
    return view.IsGanttView() && static_cast<view::GanttView&>(view).GetShowRelationships();
}

void SetRelationshipLines(view::View& view, bool on) {
    if (view.IsGanttView()) static_cast<view::GanttView&>(view).SetShowRelationships(on);
}

int64_t SelectedStart(view::View& table, uint32_t startField) {
    view::Row* row = table.GetSelectedRow();
    if (!row || startField == 0) return 0;
    const s_val* value = row->GetFieldValue(int(startField));
    // No selected row, field 0, a null value and a value that is not a date all give 0.
    if (!value || value->is_null() || !value->is_date()) return 0;
    return value->as_int64();
}

int DateToX(view::View& chart, int64_t seconds) {
    // The starting value makes a view that is neither kind of chart return -1, as does a date left
    // of the chart's origin. The upper bound of 1e9 keeps the cast within the range of int.
    float x = -1.0f;
    if (chart.IsGanttView()) x = static_cast<view::GanttView&>(chart).DateToX(s_date(seconds));
    else if (chart.IsSpreadsheetView())
        x = static_cast<view::SpreadsheetView&>(chart).DateToX(s_date(seconds));
    return std::isfinite(x) && x >= 0.0f && x < 1e9f ? int(x) : -1;
}

void SetRowHeight(view::View& view, float, int lines) {
    // Raising the count to at least 1 comes before the cast: -1 cast to uint32_t would ask for
    // 4,294,967,295 lines.
    view.SetLinesPerRow(uint32_t(lines < 1 ? 1 : lines));
    view.ApplyScale();
}

void ApplyScale(view::View& view) { view.ApplyScale(); }

// GetValue() is called for what it computes on the way, and its result is dropped. Null entries in
// the project list are passed over.
void RollUpProjects(document::Document& document) {
    // A project's Start rolls every date and sum of its tree up in one walk.
    for (const auto& project : document.projects)
        if (project) project->GetValue(document::kProjectStartField);
}

void ClearBaselineTotals(view::View& table, int slot) {
    if (auto* columns = dynamic_cast<view::ColumnTableView*>(&table))
        columns->ClearBaselineTotals(slot);
}

void MakeViews(view::ViewSet& views,
               std::array<std::unique_ptr<view::View>, size_t(Slot::Count)>& out) {
    using namespace view;
    document::Document* doc = views.GetDocument();
    // Without a document the slots keep what they held.
    if (!doc) return;
    // The slot owns the view, and the pointer returned is a borrowed one for the views made after
    // it. Filling a slot destroys the view it held before.
    auto put = [&out](Slot slot, std::unique_ptr<View> made) -> View* {
        View* raw = made.get();
        out[size_t(slot)] = std::move(made);
        return raw;
    };
    // Activities: the table, its chart, its form and the form's tab tables and texts.
    View* table = put(Slot::ActivityTable, std::make_unique<ActivityTableView>(doc));
    auto gantt = std::make_unique<GanttView>(doc);
    gantt->SetLinkedTable(table);
    // Taken before the move below, this pointer stays good after it: moving a unique_ptr leaves
    // the object where it is. The WBS and project charts need it for their date span.
    const GanttView* activityGantt = gantt.get();
    put(Slot::ActivityGantt, std::move(gantt));
    put(Slot::ActivityDetail, ActivityDetailView::Create(table, doc));
    put(Slot::ActivityResources, std::make_unique<ActivityResourcesTableView>(table, doc));
    put(Slot::Predecessors, std::make_unique<RelationshipTableView>(0, table, doc));
    put(Slot::Successors, std::make_unique<RelationshipTableView>(1, table, doc));
    put(Slot::ActivityCodes, std::make_unique<ActivityCodeTableView>(table, doc));
    View* memos = put(Slot::ActivityMemos, std::make_unique<TaskMemoTableView>(table, doc));
    // The text view is given the memo table, not the activity table, as its source; the step text
    // below likewise takes the step table.
    put(Slot::MemoText, std::make_unique<HTMLView>(memos, doc, HTMLView::kActivityNotebook));
    View* steps = put(Slot::Steps, std::make_unique<ActivityStepTableView>(table, doc));
    put(Slot::StepText, std::make_unique<HTMLView>(steps, doc, HTMLView::kStepDescription));
    put(Slot::NotesToResources, std::make_unique<HTMLView>(table, doc, HTMLView::kNotesToResources));
    put(Slot::Feedback, std::make_unique<ActivityFeedbackFromResourcesView>(table, doc));

    // WBS: the table, its chart, its form with the notebook.
    View* wbs = put(Slot::WbsTable, std::make_unique<WBSTableView>(doc));
    auto wbsGantt = std::make_unique<GanttView>(doc);
    wbsGantt->SetLinkedTable(wbs);
    wbsGantt->ShareDateSpan(*activityGantt);
    put(Slot::WbsGantt, std::move(wbsGantt));
    put(Slot::WbsDetail, WBSDetailView::Create(wbs, doc));
    View* wbsMemos = put(Slot::WbsMemos, std::make_unique<WBSMemoTableView>(wbs, doc));
    put(Slot::WbsMemoText, std::make_unique<HTMLView>(wbsMemos, doc, HTMLView::kWbsNotebook));

    // Projects.
    View* projects = put(Slot::ProjectTable, std::make_unique<ProjectTableView>(doc));
    auto projectGantt = std::make_unique<GanttView>(doc);
    projectGantt->SetLinkedTable(projects);
    projectGantt->ShareDateSpan(*activityGantt);
    put(Slot::ProjectGantt, std::move(projectGantt));
    put(Slot::ProjectDetail, ProjectDetailView::Create(projects, doc));
    put(Slot::ProjectCodes, std::make_unique<ProjectCodeTableView>(projects, doc));

    // Resources.
    View* resources = put(Slot::ResourceTable, std::make_unique<ResourceTableView>(doc));
    put(Slot::ResourceDetail, ResourceDetailView::Create(resources, doc));
    put(Slot::ResourceCodes, std::make_unique<ResourceCodeTableView>(resources, doc));
    put(Slot::ResourceNotes, std::make_unique<HTMLView>(resources, doc, HTMLView::kResourceNotes));

    // Assignments: the table and the time-phased spreadsheet that follows it row for row.
    auto assignments = std::make_unique<AssignmentTableView>(doc);
    auto sheet = std::make_unique<SpreadsheetView>(doc);
    // The two refer to each other, so both must exist before either link is made, and both links
    // are set before the objects move into their slots.
    assignments->SetSpreadsheet(sheet.get());
    sheet->SetLinkedTable(assignments.get());
    View* assignmentTable = put(Slot::AssignmentTable, std::move(assignments));
    put(Slot::Spreadsheet, std::move(sheet));
    put(Slot::AssignmentDetail, AssignmentDetailView::Create(assignmentTable, doc));

    // OBS and roles.
    View* obs = put(Slot::ObsTable, std::make_unique<OBSTableView>(doc));
    put(Slot::ObsDetail, OBSDetailView::Create(obs, doc));
    put(Slot::ObsResponsibility, std::make_unique<OBSResponsibilityTableView>(obs, doc));
    View* roles = put(Slot::RoleTable, std::make_unique<RoleTableView>(doc));
    put(Slot::RoleDetail, RoleDetailView::Create(roles, doc));
    put(Slot::ResourceRoles, std::make_unique<ResourceRoleTableView>(roles, doc));
    put(Slot::RoleRates, std::make_unique<RoleRateTableView>(roles, doc));
    put(Slot::RoleLimits, std::make_unique<RoleLimitTableView>(roles, doc));
}

}  // namespace kestrel::app
