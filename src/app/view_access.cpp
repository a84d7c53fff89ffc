#include "app/view_access.h"

#include <wx/dc.h>
#include <wx/event.h>

namespace kestrel::app {

#ifndef KESTREL_APP_HAVE_VIEWS
// This build has no views yet: panes stay white and commands find nothing to act on.
ViewMetrics MetricsOf(view::View&) { return {}; }
void DrawView(view::View&, wxDC&, int, int, int, int) {}
bool ForwardMouse(view::View&, const wxMouseEvent&, int, int) { return false; }
int ColumnStep(view::View&, NavKey, int position) { return position; }
int SelectedIndex(view::View&) { return -1; }
int VisibleRowCount(view::View&) { return 0; }
bool SelectIndex(view::View&, int) { return false; }
int SelectionRowHeight(view::View&) { return 0; }
std::wstring TextOf(view::View&) { return {}; }
void MakeViews(view::ViewSet&, std::array<std::unique_ptr<view::View>, size_t(Slot::Count)>&) {}
void ShowWithLayout(view::View&, view::Layout*, bool) {}
void LinkChart(view::View&, view::View&, view::Layout*) {}
void Rebuild(view::View&) {}
void ExpandAll(view::View&) {}
void CollapseAll(view::View&) {}
void CollapseToLevel(view::View&, uint16_t) {}
int DeepestLevel(view::View&) { return 0; }
bool HasRelationshipLines(view::View&) { return false; }
void SetRelationshipLines(view::View&, bool) {}
int64_t SelectedStart(view::View&, int) { return 0; }
int DateToX(view::View&, int64_t) { return -1; }
void SetRowHeight(view::View&, float, int) {}
void ApplyScale(view::View&) {}
#endif

}  // namespace kestrel::app
