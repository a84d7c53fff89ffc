#pragma once
// What the pane host asks of a model view, in one place: sizes, drawing through the wx back end,
// mouse forwarding, selection and text. The host itself stays free of any table or chart logic.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <wx/gdicmn.h>

#include "app/pane_math.h"
#include "app/view_factory.h"

class wxDC;
class wxCursor;
class wxMouseEvent;

#include "views/view.h"

namespace kestrel::view {
class Layout;
class ViewSet;
}  // namespace kestrel::view

namespace kestrel::app {

struct ViewMetrics {
    float contentWidth = 0;
    float contentHeight = 0;
    float headerHeight = 0;
    float rowHeight = 0;
};

ViewMetrics MetricsOf(view::View& view);
/// Draws the view's client area scrolled to (x, y) on the device context.
void DrawView(view::View& view, wxDC& dc, int scrollX, int scrollY, int width, int height);
/// Passes a mouse event to the view in content coordinates; true when it wants a repaint.
bool ForwardMouse(view::View& view, const wxMouseEvent& event, int scrollX, int scrollY);
/// The horizontal position after a column step to the left or right, over the column edges the
/// view paints; `position` for other keys and for a view without columns.
int ColumnStep(view::View& view, NavKey key, int position);
/// In a table with a cell cursor (activities, assignments): Left and Right move it a column and
/// every key puts it on the selected row (visible index `selected`), as StepCellCursor does; a
/// cursor without a column takes column `inView` on Left or Right. False when the view keeps no
/// cursor or the cursor names no column; otherwise `start` and `width` receive the cursor
/// column's content x and width, as the view paints it.
bool MoveCellCursor(view::View& view, NavKey key, int selected, int& start, int& width,
                    int inView);
/// Visible index of the selected row, or -1.
int SelectedIndex(view::View& view);
int VisibleRowCount(view::View& view);
/// Selects the visible row `index` alone; false when there is none.
bool SelectIndex(view::View& view, int index);
/// The height a selected row takes (an assignment row spans its spreadsheet lines).
int SelectionRowHeight(view::View& view);
/// The cell of layout column `column` on visible row `row` in whole content pixels, as the table
/// lays its rows out (the line above a row left out), whether that row was painted yet or not;
/// empty when the column or the row is missing.
wxRect ContentCell(view::View& view, int column, int row);
/// The field id of the auto-filter button of the activity table under a client point, or 0.
uint32_t AutoFilterButtonAt(view::View& view, int x, int y, int scrollX, int scrollY);
/// The mouse cursor the view asks for (a column edge being dragged, a column being moved).
wxCursor CursorFor(view::View& view);
/// The tables of a detail tab, which keep their rows when clicked.
bool IsTabTable(view::View& view);
/// A press at client height `y` on the header of a category's table: it works on columns only
/// (a sort, a resize or a move comes on the release), so the rows stay as they are.
bool IsTableHeaderPress(view::View& view, int y);
/// A notebook or step table, whose text pane follows its selection.
bool FollowsSelection(view::View& view);

// What the frame asks of the views.
/// Fills the slots with the views this build has, in slot order.
void MakeViews(view::ViewSet& views, std::array<std::unique_ptr<view::View>, size_t(Slot::Count)>& out);
/// Gives a table view its layout; a changed layout rebuilds the rows. `always` rebuilds anyway.
/// With `firstRows`, a large table's rebuild orders only the rows that the first `firstRows`
/// listed rows show, and FinishRows the rest. Returns the rows that a rebuild replaced (null for
/// none), for the caller to free after the repaint.
std::unique_ptr<view::RootRow> ShowWithLayout(view::View& view, view::Layout* layout, bool always,
                                              size_t firstRows = 0);
/// Orders and lists the rows a rebuild for the first rows left; false when none were left.
bool FinishRows(view::View& view);
/// True while a rebuild for the first rows has left rows out of their order.
bool RowsPending(view::View& view);
/// The listed rows a pane of `clientHeight` pixels scrolled to `scrollY` shows, and one more.
size_t RowsShown(view::View& view, int scrollY, int clientHeight);
/// A chart follows its table row for row and takes the same layout.
void LinkChart(view::View& chart, view::View& table, view::Layout* layout);
void Rebuild(view::View& view);
void ExpandAll(view::View& view);
void CollapseAll(view::View& view);
void CollapseToLevel(view::View& view, uint16_t level);
/// The deepest level the visible rows show (1 when flat, 0 without rows).
int DeepestLevel(view::View& view);
/// Relationship lines of a Gantt chart; false for any other view.
bool HasRelationshipLines(view::View& view);
void SetRelationshipLines(view::View& view, bool on);
/// The start date (seconds) of the selected row, read from its start field (a group row answers
/// its band's total); 0 when none.
int64_t SelectedStart(view::View& table, uint32_t startField);
/// x of a date in a chart's content, or -1 when the view is not a chart.
int DateToX(view::View& chart, int64_t seconds);
/// Row height in pixels (already scaled) and lines per row.
void SetRowHeight(view::View& view, float height, int lines);
/// Drops the group totals a table summed from a baseline slot (1 to 4); other views keep none.
void ClearBaselineTotals(view::View& table, int slot);
void ApplyScale(view::View& view);
/// Rolls every project's WBS tree up once, so that the first showing of the WBS and project
/// tables only reads what is kept.
void RollUpProjects(document::Document& document);

}  // namespace kestrel::app
