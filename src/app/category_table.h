#pragma once
// The data categories, one row each: the ribbon page whose table fills the left pane, the views it
// shows, the ribbon controls that follow its layout, and what the frame's commands do with it. The
// frame asks this table; nothing else lists the categories.
#include <cstdint>
#include <optional>
#include <span>

#include "app/view_factory.h"
#include "layouts/view_types.h"

namespace kestrel::app {

/// The ribbon controls that follow a category's layout (0: none).
struct CategoryControls {
    int layoutCombo = 0;
    int timescaleCombo = 0;
    int slider = 0;
    int collapseTo = 0;
    /// The field whose nested levels Collapse To lists one by one (0: none).
    uint32_t expandingField = 0;
};

struct Category {
    /// Its ribbon page, which is also its number; 0 for no category.
    int page = 0;
    /// The caption of its page's tab.
    const wchar_t* caption = L"";
    /// The place of its "Progress Update" context page among the context pages, which follow
    /// the categories' pages in an order of their own (0 first); its context page is made from
    /// it.
    int contextOrder = 0;
    /// The view type of its layouts (its row in layouts/view_types.cpp); none for a category
    /// without layouts.
    std::optional<view::ViewType> viewType = std::nullopt;
    Slot table = Slot::Count;
    /// The chart or spreadsheet of the right pane (Slot::Count: none).
    Slot chart = Slot::Count;
    Slot detail = Slot::Count;
    CategoryControls controls{};
    /// The start date of a row, where Go To takes the chart (0: none).
    uint32_t startField = 0;
    /// Copy reached by key only (0: none).
    int copyCommand = 0;

    /// Ctrl+F opens Find on its table.
    bool findable = false;
    /// Its table is the active one that Find and printing act on.
    bool printable = false;
    /// Its table takes progress edits: it shows the edits and takes the mode's row height.
    bool progress = false;
    /// Without layouts: its table lists its rows afresh on every show.
    bool listsAfresh = false;
    /// A loaded baseline, or a workbook's date pairs, shows each row on two lines.
    bool baselineRows = false;
    /// Its views read the worker's time-phased values: they wait for the worker, whose rows the
    /// prebuild makes, and a workbook (which has none) shows no chart.
    bool timePhased = false;
};

/// Every data category, in page order.
std::span<const Category> Categories();
/// The row of a category; a row with nothing in it for any other number.
const Category& CategoryRow(int category);
/// The category whose layouts are of the view type; 0 when none.
int CategoryOfViewType(view::ViewType viewType);

/// The data category a ribbon page shows: itself for a category's page, the owner of a context
/// page, 0 for the File page and anything else.
int CategoryOfPage(int page);
/// The "Progress Update" context page shown with a data category; -1 for any other number.
int ContextPageOfCategory(int category);
/// Caption of a page's tab.
const wchar_t* PageCaption(int page);

}  // namespace kestrel::app
