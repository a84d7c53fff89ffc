#include "app/frame_routes.h"

#include <iterator>
#include <unordered_map>
#include <utility>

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
    static const std::unordered_map<int, Route> kRoutes = [] {
        std::unordered_map<int, Route> routes;
        for (const RibbonItem& item : RibbonItems()) {
            const int category =
                item.page >= kPageActivities && item.page < kPageFirstContext ? item.page : 0;
            auto [it, fresh] = routes.emplace(item.id, Route{item.family, category});
            if (!fresh && it->second.category != category) it->second.category = 0;
        }
        // Reached by key or menu only.
        const std::pair<int, Route> offRibbon[] = {
            {ID_FILE_PRINT, {Family::Print, 0}},      {ID_FILE_PRINT_SETUP, {Family::PrintSetup, 0}},
            {ID_COPY_ACT, {Family::Copy, kPageActivities}}, {ID_COPY_WBS, {Family::Copy, kPageWbs}},
            {ID_COPY_PROJ, {Family::Copy, kPageProjects}},  {ID_COPY_RES, {Family::Copy, kPageResources}},
            {ID_VIEW_THEME_COLORFUL, {Family::Theme, 0}},   {ID_VIEW_THEME_DARK_GRAY, {Family::Theme, 0}},
            {ID_VIEW_THEME_WHITE, {Family::Theme, 0}},
        };
        routes.insert(std::begin(offRibbon), std::end(offRibbon));
        return routes;
    }();
    const auto it = kRoutes.find(id);
    return it != kRoutes.end() ? it->second : Route{Family::None, 0};
}

}  // namespace kestrel::app
