#include "app/frame_routes.h"

#include "app/ribbon_def.h"

namespace kestrel::app {

const CategoryControls& ControlsOf(int category) {
    static const CategoryControls kNone{0, 0, 0, 0, 0, -1};
    static const CategoryControls kTable[] = {
        {IDC_COMBO_ACTIVITY_LAYOUT, IDC_COMBO_ACT_TIMESCALE, IDC_SLIDER_ACT_TIMESCALE,
         IDC_COMBO_ACT_COLL_TO, 142, 0},
        {IDC_COMBO_WBS_LAYOUT, IDC_COMBO_WBS_TIMESCALE, IDC_SLIDER_WBS_TIMESCALE,
         IDC_COMBO_WBS_COLL_TO, 416, 1},
        {IDC_COMBO_PROJ_LAYOUT, IDC_COMBO_PROJ_TIMESCALE, IDC_SLIDER_PROJ_TIMESCALE,
         IDC_COMBO_PROJ_COLL_TO, 0, 2},
        {IDC_COMBO_RES_LAYOUT, 0, 0, 0, 0, 3},
        {IDC_COMBO_ASSGN_LAYOUT, IDC_COMBO_ASSGN_TIMESCALE, IDC_SLIDER_ASSGN_TIMESCALE,
         IDC_COMBO_ASSGN_COLL_TO, 708, 4},
    };
    return category >= 1 && category <= 5 ? kTable[category - 1] : kNone;
}

Route RouteOf(int id) {
    switch (id) {
    case ID_FILE_OPEN: return {Family::Open, 0};
    case ID_FILE_RECENT: return {Family::Recent, 0};
    case ID_BACKSTAGE_INFO: return {Family::Info, 0};
    case ID_TOOLS_OPTIONS: return {Family::Options, 0};
    case ID_BACKSTAGE_BASELINES: return {Family::Baselines, 0};
    case ID_APP_EXIT: return {Family::Exit, 0};
    case ID_FILE_PRINT: return {Family::Print, 0};
    case ID_FILE_PRINT_PREVIEW: return {Family::PrintPreview, 0};
    case ID_FILE_PRINT_SETUP: return {Family::PrintSetup, 0};
    case IDC_COMBO_ACTIVITY_LAYOUT: return {Family::Layout, 1};
    case IDC_COMBO_WBS_LAYOUT: return {Family::Layout, 2};
    case IDC_COMBO_PROJ_LAYOUT: return {Family::Layout, 3};
    case IDC_COMBO_RES_LAYOUT: return {Family::Layout, 4};
    case IDC_COMBO_ASSGN_LAYOUT: return {Family::Layout, 5};
    case IDC_BUTTON_ACT_DETAILS: return {Family::Details, 1};
    case IDC_BUTTON_WBS_DETAILS: return {Family::Details, 2};
    case IDC_BUTTON_PROJ_DETAILS: return {Family::Details, 3};
    case IDC_BUTTON_RES_DETAILS: return {Family::Details, 4};
    case IDC_BUTTON_ASSGN_DETAILS: return {Family::Details, 5};
    case IDC_BUTTON_OBS_DETAILS: return {Family::Details, 6};
    case IDC_BUTTON_ROL_DETAILS: return {Family::Details, 7};
    case IDC_BUTTON_ACT_GANTT: return {Family::Right, 1};
    case IDC_BUTTON_WBS_GANTT: return {Family::Right, 2};
    case IDC_BUTTON_PROJ_GANTT: return {Family::Right, 3};
    case IDC_BUTTON_ASSGN_SPREADSHEET: return {Family::Right, 5};
    case IDC_BUTTON_ACT_EXP_ALL: return {Family::ExpandAll, 1};
    case IDC_BUTTON_WBS_EXP_ALL: return {Family::ExpandAll, 2};
    case IDC_BUTTON_PROJ_EXP_ALL: return {Family::ExpandAll, 3};
    case IDC_BUTTON_RES_EXP_ALL: return {Family::ExpandAll, 4};
    case IDC_BUTTON_ASSGN_EXP_ALL: return {Family::ExpandAll, 5};
    case IDC_BUTTON_OBS_EXP_ALL: return {Family::ExpandAll, 6};
    case IDC_BUTTON_ROL_EXP_ALL: return {Family::ExpandAll, 7};
    case IDC_BUTTON_ACT_COLL_ALL: return {Family::CollapseAll, 1};
    case IDC_BUTTON_WBS_COLL_ALL: return {Family::CollapseAll, 2};
    case IDC_BUTTON_PROJ_COLL_ALL: return {Family::CollapseAll, 3};
    case IDC_BUTTON_RES_COLL_ALL: return {Family::CollapseAll, 4};
    case IDC_BUTTON_ASSGN_COLL_ALL: return {Family::CollapseAll, 5};
    case IDC_BUTTON_OBS_COLL_ALL: return {Family::CollapseAll, 6};
    case IDC_BUTTON_ROL_COLL_ALL: return {Family::CollapseAll, 7};
    case IDC_COMBO_ACT_COLL_TO: return {Family::CollapseTo, 1};
    case IDC_COMBO_WBS_COLL_TO: return {Family::CollapseTo, 2};
    case IDC_COMBO_PROJ_COLL_TO: return {Family::CollapseTo, 3};
    case IDC_COMBO_ASSGN_COLL_TO: return {Family::CollapseTo, 5};
    case IDC_BUTTON_ACT_GOTO_ACT: return {Family::GoTo, 1};
    case IDC_BUTTON_WBS_GOTO_ACT: return {Family::GoTo, 2};
    case IDC_BUTTON_PROJ_GOTO_ACT: return {Family::GoTo, 3};
    case IDC_BUTTON_ASSGN_GOTO_ASSGN: return {Family::GoTo, 5};
    case IDC_BUTTON_ACT_REL: return {Family::RelationshipLines, 1};
    case IDC_BUTTON_ACT_EMPTYGROUP: return {Family::HideEmptyGroups, 1};
    case IDC_COMBO_ACT_TIMESCALE: return {Family::Timescale, 1};
    case IDC_COMBO_WBS_TIMESCALE: return {Family::Timescale, 2};
    case IDC_COMBO_PROJ_TIMESCALE: return {Family::Timescale, 3};
    case IDC_COMBO_ASSGN_TIMESCALE: return {Family::Timescale, 5};
    case IDC_SLIDER_ACT_TIMESCALE: return {Family::Slider, 1};
    case IDC_SLIDER_WBS_TIMESCALE: return {Family::Slider, 2};
    case IDC_SLIDER_PROJ_TIMESCALE: return {Family::Slider, 3};
    case IDC_SLIDER_ASSGN_TIMESCALE: return {Family::Slider, 5};
    case ID_COPY_ACT: return {Family::Copy, 1};
    case ID_COPY_WBS: return {Family::Copy, 2};
    case ID_COPY_PROJ: return {Family::Copy, 3};
    case ID_COPY_RES: return {Family::Copy, 4};
    case IDC_BUTTON_PROGRESSUPDATE_MODE: return {Family::ProgressMode, 0};
    case IDC_BUTTON_PROGRESSUPDATE_HIDE_UPDATES: return {Family::HideUpdates, 0};
    case IDC_BUTTON_PROGRESSUPDATE_DISCARD: return {Family::DiscardRow, 0};
    case IDC_BUTTON_PROGRESSUPDATE_DISCARD_ALL: return {Family::DiscardAll, 0};
    case IDC_BUTTON_PROGRESSUPDATE_SAVE: return {Family::SaveUpdates, 0};
    case IDC_BUTTON_ACT_TABLE: return {Family::Columns, 1};
    case IDC_BUTTON_WBS_TABLE: return {Family::Columns, 2};
    case IDC_BUTTON_PROJ_TABLE: return {Family::Columns, 3};
    case IDC_BUTTON_RES_TABLE: return {Family::Columns, 4};
    case IDC_BUTTON_ASSGN_TABLE: return {Family::Columns, 5};
    case IDC_BUTTON_ACT_RSRC_TABLE: return {Family::LinkColumns, 1};
    case IDC_BUTTON_ACT_PRED_TABLE: return {Family::LinkColumns, 1};
    case IDC_BUTTON_ACT_SUCC_TABLE: return {Family::LinkColumns, 1};
    case IDC_BUTTON_ASSGN_TABLE_SPREADSHEET: return {Family::SpreadsheetFields, 5};
    case IDC_BUTTON_ACT_CALENDAR: return {Family::Calendar, 1};
    case IDC_BUTTON_WBS_CALENDAR: return {Family::Calendar, 2};
    case IDC_BUTTON_PROJ_CALENDAR: return {Family::Calendar, 3};
    case IDC_BUTTON_RES_CALENDAR: return {Family::Calendar, 4};
    case IDC_BUTTON_ASSGN_CALENDAR: return {Family::Calendar, 5};
    case IDC_BUTTON_OBS_CALENDAR: return {Family::Calendar, 6};
    case IDC_BUTTON_ROL_CALENDAR: return {Family::Calendar, 7};
    case IDC_BUTTON_RES_RES_SHIFTS: return {Family::Shifts, 4};
    case IDC_BUTTON_ACT_FILTER: return {Family::Filter, 1};
    case IDC_BUTTON_ACT_AUTOFILTER: return {Family::AutoFilter, 1};
    case IDC_BUTTON_FIND: return {Family::Find, 0};
    default: break;
    }
    const RibbonItem* item = FindRibbonItem(id);
    if (item && item->availability == Availability::DialogNotBuilt) return {Family::NotBuilt, 0};
    return {Family::None, 0};
}

}  // namespace kestrel::app
