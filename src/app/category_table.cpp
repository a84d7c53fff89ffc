/*
 * Answers questions about the data categories from one constant table, translating between ribbon
 * pages, view types and context pages. A category's number is its page number, so CategoryRow
 * finds a row by subtraction, while the lookups by view type and context page scan the table.
 * WellFormed proves at compile time the row order that the subtraction relies on. A number that
 * fits no category leads to an empty row with page 0, which the other functions use as their sign
 * for "none".
 */
#include "app/category_table.h"

#include "app/ribbon_def.h"
#include "catalogue/field_ids.h"

namespace kestrel::app {
namespace {

using view::ViewType;

// Fields left out of a row keep the defaults of Category: Resources names no chart and so has
// Slot::Count there. The contextOrder values are a permutation of 0 to 6; Roles has 0 and so owns
// the first context page, Activities has 3 and owns the fourth.
constexpr Category kCategories[] = {
    {.page = kPageActivities,
     .caption = L"Activities",
     .contextOrder = 3,
     .viewType = ViewType::Activity,
     .table = Slot::ActivityTable,
     .chart = Slot::ActivityGantt,
     .detail = Slot::ActivityDetail,
     .controls = {IDC_COMBO_ACTIVITY_LAYOUT, IDC_COMBO_ACT_TIMESCALE, IDC_SLIDER_ACT_TIMESCALE,
                  IDC_COMBO_ACT_COLL_TO, document::kActivityWbsField},
     .startField = document::kActivityStartField,
     .copyCommand = ID_COPY_ACT,
     .findable = true,
     .printable = true,
     .progress = true,
     .baselineRows = true},
    {.page = kPageWbs,
     .caption = L"WBS",
     .contextOrder = 6,
     .viewType = ViewType::Wbs,
     .table = Slot::WbsTable,
     .chart = Slot::WbsGantt,
     .detail = Slot::WbsDetail,
     .controls = {IDC_COMBO_WBS_LAYOUT, IDC_COMBO_WBS_TIMESCALE, IDC_SLIDER_WBS_TIMESCALE,
                  IDC_COMBO_WBS_COLL_TO, document::kWbsCodeField},
     .startField = document::kWbsStartField,
     .copyCommand = ID_COPY_WBS,
     .findable = true,
     .printable = true,
     .baselineRows = true},
    {.page = kPageProjects,
     .caption = L"Projects",
     .contextOrder = 2,
     .viewType = ViewType::Project,
     .table = Slot::ProjectTable,
     .chart = Slot::ProjectGantt,
     .detail = Slot::ProjectDetail,
     .controls = {IDC_COMBO_PROJ_LAYOUT, IDC_COMBO_PROJ_TIMESCALE, IDC_SLIDER_PROJ_TIMESCALE,
                  IDC_COMBO_PROJ_COLL_TO, 0},
     .startField = document::kProjectStartField,
     .copyCommand = ID_COPY_PROJ,
     .findable = true,
     .printable = true,
     .baselineRows = true},
    {.page = kPageResources,
     .caption = L"Resources",
     .contextOrder = 4,
     .viewType = ViewType::Resource,
     .table = Slot::ResourceTable,
     .detail = Slot::ResourceDetail,
     .controls = {.layoutCombo = IDC_COMBO_RES_LAYOUT},
     .copyCommand = ID_COPY_RES,
     .findable = true,
     .printable = true},
    {.page = kPageAssignments,
     .caption = L"Assignments",
     .contextOrder = 5,
     .viewType = ViewType::Assignment,
     .table = Slot::AssignmentTable,
     .chart = Slot::Spreadsheet,
     .detail = Slot::AssignmentDetail,
     .controls = {IDC_COMBO_ASSGN_LAYOUT, IDC_COMBO_ASSGN_TIMESCALE, IDC_SLIDER_ASSGN_TIMESCALE,
                  IDC_COMBO_ASSGN_COLL_TO, document::kAssignmentWbsField},
     .startField = document::kAssignmentStartField,
     .printable = true,
     .progress = true,
     .timePhased = true},
    {.page = kPageObs,
     .caption = L"OBS",
     .contextOrder = 1,
     .table = Slot::ObsTable,
     .detail = Slot::ObsDetail,
     .listsAfresh = true},
    {.page = kPageRoles,
     .caption = L"Roles",
     .contextOrder = 0,
     .table = Slot::RoleTable,
     .detail = Slot::RoleDetail,
     .listsAfresh = true},
};

// One row per category page, in page order (a row is found by its number), and one context
// page per category.
constexpr bool WellFormed() {
    constexpr int count = int(std::size(kCategories));
    // The category pages must fill the gap up to the first context page exactly, so a new page
    // constant without a row, or a row without a page, stops the build.
    if (kPageActivities + count != kPageFirstContext) return false;
    bool contextTaken[count] = {};
    for (int i = 0; i < count; ++i) {
        const Category& row = kCategories[i];
        if (row.page != kPageActivities + i) return false;
        // The range is tested before the value is used as an index. As many different values as
        // rows, all from 0 to count - 1, leave no context page without an owner or with two.
        if (row.contextOrder < 0 || row.contextOrder >= count || contextTaken[row.contextOrder])
            return false;
        contextTaken[row.contextOrder] = true;
    }
    return true;
}

}  // namespace

std::span<const Category> Categories() { return kCategories; }

const Category& CategoryRow(int category) {
    static_assert(WellFormed(), "one row per category page in page order, one context page each");
    // Static, so that the reference returned stays valid. Callers can read any field without a
    // null test and tell the empty row by its page of 0.
    static const Category kNone;
    const int index = category - kPageActivities;
    // Activities gives index 0 and Projects 2; a page before Activities gives a negative index
    // and, like one past the last row, gets the empty row.
    return index >= 0 && index < int(std::size(kCategories)) ? kCategories[index] : kNone;
}

int CategoryOfViewType(view::ViewType viewType) {
    // An empty optional equals no view type, so OBS and Roles, which have none, are never matched
    // here.
    for (const Category& category : kCategories)
        if (category.viewType == viewType) return category.page;
    return 0;
}

int CategoryOfPage(int page) {
    // Context pages are numbered after all category pages, so the scan cannot claim a category's
    // own page. For example, kPageFirstContext + 3 gives Activities.
    for (const Category& category : kCategories)
        if (kPageFirstContext + category.contextOrder == page) return category.page;
    return CategoryRow(page).page;
}

int ContextPageOfCategory(int category) {
    const Category& row = CategoryRow(category);
    // The test is needed because the empty row's contextOrder is also 0 and would otherwise point
    // to the context page of Roles.
    return row.page != 0 ? kPageFirstContext + row.contextOrder : -1;
}

const wchar_t* PageCaption(int page) {
    if (page == kPageFile) return L"File";
    // All context pages share this caption. A number outside every range ends at the empty row and
    // yields an empty string, not null.
    if (page >= kPageFirstContext && page < kPageCount) return L"Progress Update";
    return CategoryRow(page).caption;
}

}  // namespace kestrel::app
