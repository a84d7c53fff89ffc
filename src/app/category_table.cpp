#include "app/category_table.h"

#include "app/ribbon_def.h"
#include "catalogue/field_ids.h"
#include "layouts/layout.h"

namespace kestrel::app {
namespace {

using view::ViewType;

constexpr Category kCategories[] = {
    {.page = kPageActivities,
     .viewType = int(ViewType::Activity),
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
     .viewType = int(ViewType::Wbs),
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
     .viewType = int(ViewType::Project),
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
     .viewType = int(ViewType::Resource),
     .table = Slot::ResourceTable,
     .detail = Slot::ResourceDetail,
     .controls = {.layoutCombo = IDC_COMBO_RES_LAYOUT},
     .copyCommand = ID_COPY_RES,
     .findable = true,
     .printable = true},
    {.page = kPageAssignments,
     .viewType = int(ViewType::Assignment),
     .table = Slot::AssignmentTable,
     .chart = Slot::Spreadsheet,
     .detail = Slot::AssignmentDetail,
     .controls = {IDC_COMBO_ASSGN_LAYOUT, IDC_COMBO_ASSGN_TIMESCALE, IDC_SLIDER_ASSGN_TIMESCALE,
                  IDC_COMBO_ASSGN_COLL_TO, document::kAssignmentWbsField},
     .startField = document::kAssignmentStartField,
     .printable = true,
     .progress = true,
     .timePhased = true},
    {.page = kPageObs, .table = Slot::ObsTable, .detail = Slot::ObsDetail, .listsAfresh = true},
    {.page = kPageRoles, .table = Slot::RoleTable, .detail = Slot::RoleDetail, .listsAfresh = true},
};

// Rows in page order: a category's row is found by its number.
constexpr bool InPageOrder() {
    for (size_t i = 0; i < std::size(kCategories); ++i)
        if (kCategories[i].page != kPageActivities + int(i)) return false;
    return kPageActivities + int(std::size(kCategories)) == kPageFirstContext;
}

}  // namespace

std::span<const Category> Categories() { return kCategories; }

const Category& CategoryRow(int category) {
    static_assert(InPageOrder(), "one row per category page, in page order");
    static const Category kNone;
    const int index = category - kPageActivities;
    return index >= 0 && index < int(std::size(kCategories)) ? kCategories[index] : kNone;
}

int CategoryOfViewType(int viewType) {
    for (const Category& category : kCategories)
        if (viewType >= 0 && category.viewType == viewType) return category.page;
    return 0;
}

}  // namespace kestrel::app
