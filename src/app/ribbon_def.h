#pragma once
// The ribbon in one table: every page, panel and control with its command id, caption and image.
// The ribbon builder makes the controls from it and the frame binds its command and update
// handlers from it; each control names its family, whose one row in the command table holds the
// rule that enables it and the handler. So an id, a caption and a rule are each written once.
#include <cstdint>
#include <span>
#include <string_view>

namespace kestrel::app {

// Command ids. The frame routes each id once, wherever it appears on the ribbon.
enum CommandId : int {
    ID_FILE_OPEN = 57601,
    ID_APP_EXIT = 57665,
    ID_FILE_RECENT = 57602,  // the backstage's recent-file page
    ID_FILE_PRINT_SETUP = 57606,    // the print settings
    ID_FILE_PRINT = 57607,          // prints through the system's print dialog (Ctrl+P)
    ID_FILE_PRINT_PREVIEW = 57609,  // the backstage's print page with the preview
    ID_BACKSTAGE_INFO = 32865,  // the backstage's information page
    ID_TOOLS_OPTIONS = 32856,
    ID_BACKSTAGE_BASELINES = 32867,
    IDC_BUTTON_ACT_DETAILS = 1116,
    IDC_BUTTON_ACT_TABLE = 1118,
    IDC_BUTTON_ACT_PRED_TABLE = 1119,
    IDC_BUTTON_ACT_SUCC_TABLE = 1120,
    IDC_BUTTON_ACT_EXP_ALL = 1121,
    IDC_BUTTON_ACT_COLL_ALL = 1122,
    IDC_BUTTON_ACT_GOTO_ACT = 1123,
    IDC_COMBO_ACTIVITY_LAYOUT = 1130,
    IDC_COMBO_WBS_LAYOUT = 1131,
    IDC_BUTTON_ACT_GANTT = 1134,
    IDC_BUTTON_WBS_GANTT = 1135,
    IDC_BUTTON_WBS_DETAILS = 1136,
    IDC_BUTTON_PROJ_DETAILS = 1137,
    IDC_BUTTON_PROJ_GANTT = 1138,
    IDC_BUTTON_RES_DETAILS = 1139,
    IDC_COMBO_ACT_TIMESCALE = 1140,
    IDC_COMBO_WBS_TIMESCALE = 1141,
    IDC_COMBO_PROJ_TIMESCALE = 1142,
    IDC_COMBO_PROJ_LAYOUT = 1143,
    IDC_BUTTON_WBS_TABLE = 1144,
    IDC_BUTTON_PROJ_TABLE = 1145,
    IDC_COMBO_RES_LAYOUT = 1146,
    IDC_BUTTON_RES_TABLE = 1147,
    IDC_SLIDER_ACT_TIMESCALE = 1148,
    IDC_SLIDER_WBS_TIMESCALE = 1149,
    IDC_SLIDER_PROJ_TIMESCALE = 1150,
    IDC_BUTTON_WBS_EXP_ALL = 1151,
    IDC_BUTTON_WBS_COLL_ALL = 1152,
    IDC_BUTTON_WBS_GOTO_ACT = 1153,
    IDC_BUTTON_RES_EXP_ALL = 1154,
    IDC_BUTTON_RES_COLL_ALL = 1155,
    ID_COPY_ACT = 1157,  // Copy, commands without a ribbon element (Ctrl+C)
    ID_COPY_WBS = 1158,
    ID_COPY_PROJ = 1159,
    ID_COPY_RES = 1160,
    ID_FIND_KEY = 1165,  // Ctrl+F, which runs Find where the category has a searchable table
    IDC_BUTTON_PROJ_EXP_ALL = 1161,
    IDC_BUTTON_PROJ_COLL_ALL = 1162,
    IDC_BUTTON_PROJ_GOTO_ACT = 1163,
    IDC_BUTTON_ACT_CALENDAR = 1170,
    IDC_BUTTON_WBS_CALENDAR = 1185,
    IDC_BUTTON_PROJ_CALENDAR = 1186,
    IDC_BUTTON_RES_CALENDAR = 1187,
    IDC_BUTTON_OBS_DETAILS = 1196,
    IDC_BUTTON_OBS_EXP_ALL = 1197,
    IDC_BUTTON_OBS_COLL_ALL = 1198,
    IDC_BUTTON_OBS_CALENDAR = 1199,
    IDC_BUTTON_ROL_CALENDAR = 1200,
    IDC_BUTTON_ROL_EXP_ALL = 1201,
    IDC_BUTTON_ROL_COLL_ALL = 1202,
    IDC_BUTTON_ROL_DETAILS = 1203,
    IDC_BUTTON_RES_RES_SHIFTS = 1205,
    IDC_BUTTON_FIND = 1264,
    IDC_BUTTON_ACT_FILTER = 1269,
    IDC_BUTTON_ACT_REL = 1270,
    IDC_BUTTON_ASSGN_SPREADSHEET = 1273,
    IDC_BUTTON_ASSGN_DETAILS = 1274,
    IDC_COMBO_ASSGN_LAYOUT = 1275,
    IDC_BUTTON_ASSGN_TABLE = 1276,
    IDC_BUTTON_ASSGN_EXP_ALL = 1277,
    IDC_BUTTON_ASSGN_COLL_ALL = 1278,
    IDC_BUTTON_ASSGN_GOTO_ASSGN = 1279,
    IDC_BUTTON_ASSGN_CALENDAR = 1280,
    IDC_BUTTON_ASSGN_TABLE_SPREADSHEET = 1281,
    IDC_COMBO_ASSGN_TIMESCALE = 1282,
    IDC_SLIDER_ASSGN_TIMESCALE = 1283,
    IDC_BUTTON_ACT_RSRC_TABLE = 1289,
    IDC_COMBO_ACT_COLL_TO = 1293,
    IDC_COMBO_WBS_COLL_TO = 1294,
    IDC_COMBO_PROJ_COLL_TO = 1295,
    IDC_COMBO_ASSGN_COLL_TO = 1296,
    IDC_BUTTON_ACT_AUTOFILTER = 1320,
    IDC_BUTTON_ACT_EMPTYGROUP = 1322,
    IDC_CONTEXT_ACT = 1377,
    IDC_CONTEXT_WBS = 1378,
    IDC_CONTEXT_PROJ = 1380,
    IDC_CONTEXT_RES = 1381,
    IDC_CONTEXT_ASSGN = 1382,
    IDC_CONTEXT_OBS = 1384,
    IDC_CONTEXT_ROL = 1386,
    IDC_BUTTON_PROGRESSUPDATE_MODE = 1387,
    IDC_BUTTON_PROGRESSUPDATE_HIDE_UPDATES = 1388,
    IDC_BUTTON_PROGRESSUPDATE_DISCARD = 1389,
    IDC_BUTTON_PROGRESSUPDATE_DISCARD_ALL = 1390,
    IDC_BUTTON_PROGRESSUPDATE_SAVE = 1391,
    // The visual themes, entries of the tab row's Style menu (a menu entry's id stays below
    // 32767).
    ID_VIEW_THEME_COLORFUL = 1392,
    ID_VIEW_THEME_DARK_GRAY = 1393,
    ID_VIEW_THEME_WHITE = 1394,
    // The key tips of the tab row's elements (Alt and the letter): the File page, the Style
    // menu and the help page.
    ID_KEYTIP_FILE = 1410,
    ID_KEYTIP_STYLE = 1411,
    ID_KEYTIP_ABOUT = 1412,
};

/// Ribbon pages by index: the File page (the backstage), the data categories' pages (one per row
/// of the category table, in its order), then a hidden "Progress Update" context page for each
/// category, in an order of their own that the category table gives.
enum Page : int {
    kPageFile = 0,
    kPageActivities,
    kPageWbs,
    kPageProjects,
    kPageResources,
    kPageAssignments,
    kPageObs,
    kPageRoles,
    kPageFirstContext,
    kPageCount = kPageFirstContext + (kPageFirstContext - kPageActivities),
};

enum class ControlKind : uint8_t { Button, Toggle, Combo, Slider };

/// The artwork of a control, drawn at 16 and 32 pixels.
enum class Art : uint8_t {
    None, Layout, Details, Gantt, Table, Columns, ExpandAll, CollapseAll, CollapseTo, GoTo,
    RelationshipLines, EmptyGroups, Calendar, Timescale, Filter, AutoFilter, Find, Shifts,
    Spreadsheet, UpdateMode, HideUpdates, DiscardRow, DiscardAll, Save, Open, Recent, Exit,
    Info, Options, Baselines, Print,
};

/// What the frame does with a command: one behaviour, repeated per category where the command
/// is. Each family has one row in the command table (command_table.cpp).
enum class Family : uint8_t {
    None, Open, Recent, Info, Options, Baselines, Exit, Layout, Details, Right, ExpandAll,
    CollapseAll, CollapseTo, GoTo, RelationshipLines, HideEmptyGroups, Timescale, Slider, Copy,
    ProgressMode, HideUpdates, DiscardRow, DiscardAll, SaveUpdates, Print, PrintPreview,
    PrintSetup, Filter, AutoFilter, Find, Theme,
    // Commands that open a dialog on the open file.
    Columns, LinkColumns, SpreadsheetFields, Calendar, Shifts
};

struct RibbonItem {
    int id;
    int page;
    const wchar_t* panel;
    ControlKind kind;
    const wchar_t* caption;
    Art art;
    bool large;            // shown with its large image
    int width;             // combo or slider width in pixels at scale 1; 0 for a button
    Family family;
    int compactWidth = 0;  // a combo's width in its compact form, at scale 1; 0: its full width
};

/// Every control of the ribbon, grouped by page and panel in display order.
std::span<const RibbonItem> RibbonItems();
/// The first entry with the id, or null.
const RibbonItem* FindRibbonItem(int id);
/// When a panel collapses to one button on a page too narrow for it: 1 for the panels that go
/// first, higher for those that stay longer; 0 for a name that is no panel.
int CollapseRank(std::wstring_view panel);

/// Range of the timescale sliders.
constexpr int kSliderMin = 5;
constexpr int kSliderMax = 300;

}  // namespace kestrel::app
