/*
 * Lays the whole ribbon out as one table built at compile time and answers lookups on it. The rows
 * of the File page and the category pages are joined with a copy of the progress panel for each
 * context page, and the compiler then checks page numbers and panel names, so a bad row stops the
 * build. The queries at the end only read constant data and need no setup call before them. The
 * order of rows matters: callers receive the rows in it, and it decides which row is found when an
 * id occurs more than once.
 */
#include "app/ribbon_def.h"

#include <array>
#include <iterator>

namespace kestrel::app {
namespace {

using K = ControlKind;
using A = Art;
using F = Family;

// The File page and the data categories' pages.
constexpr RibbonItem kItems[] = {
    // The File page: the backstage's own entries.
    {ID_FILE_OPEN, kPageFile, L"", K::Button, L"&Open...", A::Open, false, 0, F::Open},
    {ID_BACKSTAGE_INFO, kPageFile, L"", K::Button, L"Info", A::Info, false, 0, F::Info},
    {ID_FILE_RECENT, kPageFile, L"", K::Button, L"Recent", A::Recent, false, 0, F::Recent},
    {ID_TOOLS_OPTIONS, kPageFile, L"", K::Button, L"Opt&ions", A::Options, false, 0, F::Options},
    {ID_FILE_PRINT_PREVIEW, kPageFile, L"", K::Button, L"&Print", A::Print, false, 0, F::PrintPreview},
    {ID_BACKSTAGE_BASELINES, kPageFile, L"", K::Button, L"Baselines", A::Baselines, false, 0, F::Baselines},
    {ID_APP_EXIT, kPageFile, L"", K::Button, L"E&xit", A::Exit, false, 0, F::Exit},

    // Activities
    {IDC_COMBO_ACTIVITY_LAYOUT, kPageActivities, L"Layout", K::Combo, L"Layout", A::Layout, false, 240, F::Layout, 180},
    {IDC_BUTTON_ACT_DETAILS, kPageActivities, L"Panes", K::Toggle, L"Details", A::Details, true, 0, F::Details},
    {IDC_BUTTON_ACT_GANTT, kPageActivities, L"Panes", K::Toggle, L"Gantt", A::Gantt, true, 0, F::Right},
    {IDC_BUTTON_ACT_TABLE, kPageActivities, L"Table", K::Button, L"Activity Table", A::Table, true, 0, F::Columns},
    {IDC_BUTTON_ACT_RSRC_TABLE, kPageActivities, L"Table", K::Button, L"Resources Table", A::Columns, false, 0, F::LinkColumns},
    {IDC_BUTTON_ACT_PRED_TABLE, kPageActivities, L"Table", K::Button, L"Predecessors Table", A::Columns, false, 0, F::LinkColumns},
    {IDC_BUTTON_ACT_SUCC_TABLE, kPageActivities, L"Table", K::Button, L"Successors Table", A::Columns, false, 0, F::LinkColumns},
    {IDC_BUTTON_ACT_EXP_ALL, kPageActivities, L"Expand/Collapse", K::Button, L"Expand All", A::ExpandAll, false, 0, F::ExpandAll},
    {IDC_BUTTON_ACT_COLL_ALL, kPageActivities, L"Expand/Collapse", K::Button, L"Collapse All", A::CollapseAll, false, 0, F::CollapseAll},
    {IDC_COMBO_ACT_COLL_TO, kPageActivities, L"Expand/Collapse", K::Combo, L"Collapse To", A::CollapseTo, false, 165, F::CollapseTo, 130},
    {IDC_BUTTON_ACT_GOTO_ACT, kPageActivities, L"View", K::Button, L"Go to Activity", A::GoTo, false, 0, F::GoTo},
    {IDC_BUTTON_ACT_REL, kPageActivities, L"View", K::Toggle, L"Relationship Lines", A::RelationshipLines, false, 0, F::RelationshipLines},
    {IDC_BUTTON_ACT_EMPTYGROUP, kPageActivities, L"View", K::Toggle, L"Hide Empty Groups", A::EmptyGroups, false, 0, F::HideEmptyGroups},
    {IDC_BUTTON_ACT_CALENDAR, kPageActivities, L"Calendar", K::Button, L"Calendar", A::Calendar, true, 0, F::Calendar},
    {IDC_COMBO_ACT_TIMESCALE, kPageActivities, L"Timescale", K::Combo, L"Timescale", A::Timescale, false, 180, F::Timescale, 140},
    {IDC_SLIDER_ACT_TIMESCALE, kPageActivities, L"Timescale", K::Slider, L"", A::None, false, 80, F::Slider},
    {IDC_BUTTON_ACT_FILTER, kPageActivities, L"Filter", K::Toggle, L"Filter", A::Filter, true, 0, F::Filter},
    {IDC_BUTTON_ACT_AUTOFILTER, kPageActivities, L"Filter", K::Toggle, L"Auto Filter", A::AutoFilter, true, 0, F::AutoFilter},
    {IDC_BUTTON_FIND, kPageActivities, L"Find", K::Toggle, L"Find", A::Find, true, 0, F::Find},

    // WBS
    {IDC_COMBO_WBS_LAYOUT, kPageWbs, L"Layout", K::Combo, L"Layout", A::Layout, false, 240, F::Layout, 180},
    {IDC_BUTTON_WBS_DETAILS, kPageWbs, L"Panes", K::Toggle, L"Details", A::Details, true, 0, F::Details},
    {IDC_BUTTON_WBS_GANTT, kPageWbs, L"Panes", K::Toggle, L"Gantt", A::Gantt, true, 0, F::Right},
    {IDC_BUTTON_WBS_TABLE, kPageWbs, L"Table", K::Button, L"WBS Table", A::Table, true, 0, F::Columns},
    {IDC_BUTTON_WBS_EXP_ALL, kPageWbs, L"Expand/Collapse", K::Button, L"Expand All", A::ExpandAll, false, 0, F::ExpandAll},
    {IDC_BUTTON_WBS_COLL_ALL, kPageWbs, L"Expand/Collapse", K::Button, L"Collapse All", A::CollapseAll, false, 0, F::CollapseAll},
    {IDC_COMBO_WBS_COLL_TO, kPageWbs, L"Expand/Collapse", K::Combo, L"Collapse To", A::CollapseTo, false, 165, F::CollapseTo, 130},
    {IDC_BUTTON_WBS_GOTO_ACT, kPageWbs, L"View", K::Button, L"Go to WBS", A::GoTo, false, 0, F::GoTo},
    {IDC_BUTTON_WBS_CALENDAR, kPageWbs, L"Calendar", K::Button, L"Calendar", A::Calendar, true, 0, F::Calendar},
    {IDC_COMBO_WBS_TIMESCALE, kPageWbs, L"Timescale", K::Combo, L"Timescale", A::Timescale, false, 180, F::Timescale, 140},
    {IDC_SLIDER_WBS_TIMESCALE, kPageWbs, L"Timescale", K::Slider, L"", A::None, false, 80, F::Slider},
    {IDC_BUTTON_FIND, kPageWbs, L"Find", K::Toggle, L"Find", A::Find, true, 0, F::Find},

    // Projects
    {IDC_COMBO_PROJ_LAYOUT, kPageProjects, L"Layout", K::Combo, L"Layout", A::Layout, false, 240, F::Layout, 180},
    {IDC_BUTTON_PROJ_DETAILS, kPageProjects, L"Panes", K::Toggle, L"Details", A::Details, true, 0, F::Details},
    {IDC_BUTTON_PROJ_GANTT, kPageProjects, L"Panes", K::Toggle, L"Gantt", A::Gantt, true, 0, F::Right},
    {IDC_BUTTON_PROJ_TABLE, kPageProjects, L"Table", K::Button, L"Project Table", A::Table, true, 0, F::Columns},
    {IDC_BUTTON_PROJ_EXP_ALL, kPageProjects, L"Expand/Collapse", K::Button, L"Expand All", A::ExpandAll, false, 0, F::ExpandAll},
    {IDC_BUTTON_PROJ_COLL_ALL, kPageProjects, L"Expand/Collapse", K::Button, L"Collapse All", A::CollapseAll, false, 0, F::CollapseAll},
    {IDC_COMBO_PROJ_COLL_TO, kPageProjects, L"Expand/Collapse", K::Combo, L"Collapse To", A::CollapseTo, false, 165, F::CollapseTo, 130},
    {IDC_BUTTON_PROJ_GOTO_ACT, kPageProjects, L"View", K::Button, L"Go to Project", A::GoTo, false, 0, F::GoTo},
    {IDC_BUTTON_PROJ_CALENDAR, kPageProjects, L"Calendar", K::Button, L"Calendar", A::Calendar, true, 0, F::Calendar},
    {IDC_COMBO_PROJ_TIMESCALE, kPageProjects, L"Timescale", K::Combo, L"Timescale", A::Timescale, false, 180, F::Timescale, 140},
    {IDC_SLIDER_PROJ_TIMESCALE, kPageProjects, L"Timescale", K::Slider, L"", A::None, false, 80, F::Slider},
    {IDC_BUTTON_FIND, kPageProjects, L"Find", K::Toggle, L"Find", A::Find, true, 0, F::Find},

    // Resources
    {IDC_COMBO_RES_LAYOUT, kPageResources, L"Layout", K::Combo, L"Layout", A::Layout, false, 240, F::Layout, 180},
    {IDC_BUTTON_RES_DETAILS, kPageResources, L"Panes", K::Toggle, L"Details", A::Details, true, 0, F::Details},
    {IDC_BUTTON_RES_TABLE, kPageResources, L"Table", K::Button, L"Resource Table", A::Table, true, 0, F::Columns},
    {IDC_BUTTON_RES_EXP_ALL, kPageResources, L"Expand/Collapse", K::Button, L"Expand All", A::ExpandAll, false, 0, F::ExpandAll},
    {IDC_BUTTON_RES_COLL_ALL, kPageResources, L"Expand/Collapse", K::Button, L"Collapse All", A::CollapseAll, false, 0, F::CollapseAll},
    {IDC_BUTTON_RES_CALENDAR, kPageResources, L"Calendar", K::Button, L"Calendar", A::Calendar, true, 0, F::Calendar},
    {IDC_BUTTON_RES_RES_SHIFTS, kPageResources, L"Calendar", K::Button, L"Resource Shifts", A::Shifts, true, 0, F::Shifts},
    {IDC_BUTTON_FIND, kPageResources, L"Find", K::Toggle, L"Find", A::Find, true, 0, F::Find},

    // Assignments
    {IDC_COMBO_ASSGN_LAYOUT, kPageAssignments, L"Layout", K::Combo, L"Layout", A::Layout, false, 280, F::Layout, 200},
    {IDC_BUTTON_ASSGN_DETAILS, kPageAssignments, L"Panes", K::Toggle, L"Details", A::Details, true, 0, F::Details},
    {IDC_BUTTON_ASSGN_SPREADSHEET, kPageAssignments, L"Panes", K::Toggle, L"Spreadsheet", A::Spreadsheet, true, 0, F::Right},
    {IDC_BUTTON_ASSGN_TABLE, kPageAssignments, L"Table", K::Button, L"Assignment Table", A::Table, true, 0, F::Columns},
    {IDC_BUTTON_ASSGN_TABLE_SPREADSHEET, kPageAssignments, L"Table", K::Button, L"Spreadsheet Fields", A::Columns, true, 0, F::SpreadsheetFields},
    {IDC_BUTTON_ASSGN_EXP_ALL, kPageAssignments, L"Rows", K::Button, L"Expand/Collapse", A::ExpandAll, false, 0, F::ExpandAll},
    {IDC_BUTTON_ASSGN_COLL_ALL, kPageAssignments, L"Rows", K::Button, L"Collapse All", A::CollapseAll, false, 0, F::CollapseAll},
    {IDC_COMBO_ASSGN_COLL_TO, kPageAssignments, L"Rows", K::Combo, L"Collapse To", A::CollapseTo, false, 165, F::CollapseTo, 130},
    {IDC_BUTTON_ASSGN_GOTO_ASSGN, kPageAssignments, L"View", K::Button, L"Go to Assignment", A::GoTo, false, 0, F::GoTo},
    {IDC_BUTTON_ASSGN_CALENDAR, kPageAssignments, L"Calendar", K::Button, L"Calendar", A::Calendar, true, 0, F::Calendar},
    {IDC_COMBO_ASSGN_TIMESCALE, kPageAssignments, L"Timescale", K::Combo, L"Timescale", A::Timescale, false, 180, F::Timescale, 140},
    {IDC_SLIDER_ASSGN_TIMESCALE, kPageAssignments, L"Timescale", K::Slider, L"", A::None, false, 80, F::Slider},

    // OBS
    {IDC_BUTTON_OBS_DETAILS, kPageObs, L"Panes", K::Toggle, L"Details", A::Details, true, 0, F::Details},
    {IDC_BUTTON_OBS_EXP_ALL, kPageObs, L"Expand/Collapse", K::Button, L"Expand All", A::ExpandAll, false, 0, F::ExpandAll},
    {IDC_BUTTON_OBS_COLL_ALL, kPageObs, L"Expand/Collapse", K::Button, L"Collapse All", A::CollapseAll, false, 0, F::CollapseAll},
    {IDC_BUTTON_OBS_CALENDAR, kPageObs, L"Calendar", K::Button, L"Calendar", A::Calendar, true, 0, F::Calendar},

    // Roles
    {IDC_BUTTON_ROL_DETAILS, kPageRoles, L"Panes", K::Toggle, L"Details", A::Details, true, 0, F::Details},
    {IDC_BUTTON_ROL_EXP_ALL, kPageRoles, L"Expand/Collapse", K::Button, L"Expand All", A::ExpandAll, false, 0, F::ExpandAll},
    {IDC_BUTTON_ROL_COLL_ALL, kPageRoles, L"Expand/Collapse", K::Button, L"Collapse All", A::CollapseAll, false, 0, F::CollapseAll},
    {IDC_BUTTON_ROL_CALENDAR, kPageRoles, L"Calendar", K::Button, L"Calendar", A::Calendar, true, 0, F::Calendar},

};

// The one panel of every context page, which is the same on each; its rows take their page below.
constexpr RibbonItem kProgressPanel[] = {
    {IDC_BUTTON_PROGRESSUPDATE_MODE, 0, L"Progress Update", K::Toggle, L"Progress Update Mode", A::UpdateMode, true, 0, F::ProgressMode},
    {IDC_BUTTON_PROGRESSUPDATE_HIDE_UPDATES, 0, L"Progress Update", K::Toggle, L"Hide Updates", A::HideUpdates, true, 0, F::HideUpdates},
    {IDC_BUTTON_PROGRESSUPDATE_DISCARD, 0, L"Progress Update", K::Button, L"Discard Row", A::DiscardRow, true, 0, F::DiscardRow},
    {IDC_BUTTON_PROGRESSUPDATE_DISCARD_ALL, 0, L"Progress Update", K::Button, L"Discard All", A::DiscardAll, true, 0, F::DiscardAll},
    {IDC_BUTTON_PROGRESSUPDATE_SAVE, 0, L"Progress Update", K::Button, L"Save", A::Save, true, 0, F::SaveUpdates},
};

// The panels in the order a narrowing window collapses them, each to one button that drops its
// controls down: the least used first, the layouts, the filters and Find last.
constexpr std::wstring_view kCollapseOrder[] = {
    L"View", L"Calendar", L"Table", L"Expand/Collapse", L"Rows", L"Timescale", L"Panes",
    L"Progress Update", L"Filter", L"Find", L"Layout",
};

// Turns a panel name into its place in kCollapseOrder, counted from 1: L"View" gives 1, L"Panes" 7
// and L"Layout" 11. Being constexpr, it serves both the compile-time check below and CollapseRank
// at run time, so the two cannot disagree. Moving a name in the list also shifts the ranks of the
// names it passes.
constexpr int RankOf(std::wstring_view panel) {
    // The text is compared, not the pointer, and it must match exactly, with case, spaces and the
    // slash in Expand/Collapse. If a name stood in the list twice, the earlier place would count.
    for (size_t i = 0; i < std::size(kCollapseOrder); ++i)
        if (kCollapseOrder[i] == panel) return int(i) + 1;
    // Real ranks start at 1, which leaves 0 free to mean a name that is not in the list, such as a
    // misspelt one.
    return 0;
}

// Follows from the Page enum: kPageFirstContext is 8 and kPageCount is 15, which gives 7, one for
// each category page. A category page added to the enum before kPageFirstContext raises this count
// by one, and its context page then gets the panel with no further change here.
constexpr size_t kContextPages = size_t(kPageCount - kPageFirstContext);

// The whole ribbon: the pages above, then the panel on each context page in turn.
constexpr auto kAllItems = [] {
    // The size comes from the two tables, so a new row makes its own room: one entry for a row in
    // kItems, seven for a row in kProgressPanel.
    std::array<RibbonItem, std::size(kItems) + kContextPages * std::size(kProgressPanel)> all{};
    // The next free slot, carried from the first loop into the second so that the panel rows
    // follow straight on. It ends equal to the array's size; a write past the end would fail to
    // compile, as the lambda is evaluated as a constant.
    size_t n = 0;
    for (const RibbonItem& item : kItems) all[n++] = item;
    // One round per context page, 8 to 14, which keeps the rows of a page together. With the two
    // loops swapped, the same rows would come out with each page's controls scattered.
    for (int page = kPageFirstContext; page < kPageCount; ++page) {
        // Taken by value, because the source row is constant and each page needs a copy that
        // carries its own number.
        for (RibbonItem item : kProgressPanel) {
            // Replaces the 0 written in the source row, which equals kPageFile and would put the
            // control on the File page.
            item.page = page;
            all[n++] = item;
        }
    }
    return all;
}();

// The context pages hold the panel alone.
constexpr bool OnOwnPages() {
    // The upper bound shuts out kPageFirstContext itself: pages 0 to 7 pass, while 8 and above or
    // a negative number fail.
    for (const RibbonItem& item : kItems)
        if (item.page < kPageFile || item.page >= kPageFirstContext) return false;
    return true;
}
// Without this check a misplaced row would compile and end up beside the progress panel, or on a
// page number outside the enum. The rows of kProgressPanel need no such check, since their page is
// overwritten when the tables are joined.
static_assert(OnOwnPages(), "a row of kItems lies on a context page or none");

// A window at its smallest width needs every panel to be able to collapse.
constexpr bool EveryPanelCollapses() {
    // Walks the joined table rather than kItems, so that the progress panel's name is checked as
    // well. The File page is exempt, because its rows have an empty panel name and so no rank.
    for (const RibbonItem& item : kAllItems)
        if (item.page != kPageFile && RankOf(item.panel) == 0) return false;
    return true;
}
// A row that brings in a new panel name needs that name in kCollapseOrder too, at the point where
// the panel should collapse. The check works in one direction: a name in the list that no row uses
// goes unnoticed.
static_assert(EveryPanelCollapses(), "a panel is missing from kCollapseOrder");

}  // namespace

// The span points at the constant table itself and copies no rows, so it stays valid for the whole
// run, as do pointers to its entries.
std::span<const RibbonItem> RibbonItems() { return kAllItems; }

// Makes RankOf reachable from other files, as the unnamed namespace hides it. Callers that sort by
// rank should treat 0 separately, since as a plain number it comes before the 1 of the View panel.
int CollapseRank(std::wstring_view panel) { return RankOf(panel); }

// Searches from the front, so where pages share an id the result tells the page of the first one
// only. IDC_BUTTON_FIND stands on four pages and gives the row of kPageActivities; a progress
// command gives the row on page 8. Caption, art and family can still be relied on, as the rows
// that share an id differ in nothing but their page.
const RibbonItem* FindRibbonItem(int id) {
    // The loop variable has to be a reference: the address returned must be that of the row in the
    // table, not of a copy that is gone after the loop.
    for (const RibbonItem& item : kAllItems)
        if (item.id == id) return &item;
    // Reached for commands that have no control on the ribbon, such as ID_COPY_ACT or
    // ID_FILE_PRINT, so a caller must test for null before it reads the row.
    return nullptr;
}

}  // namespace kestrel::app
