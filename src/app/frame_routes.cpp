/*
 * Builds one map from command id to route out of the ribbon items, a short fixed list and the
 * categories' copy commands, then answers lookups from it.
 */
#include "app/frame_routes.h"

#include <iterator>
#include <unordered_map>
#include <utility>

#include "app/category_table.h"
#include "app/ribbon_def.h"

namespace kestrel::app {

Route RouteOf(int id) {
    // Filled on the first call and kept, so the tables are walked only once.
    static const std::unordered_map<int, Route> kRoutes = [] {
        std::unordered_map<int, Route> routes;
        for (const RibbonItem& item : RibbonItems()) {
            const int category = CategoryRow(item.page).page;
            auto [it, fresh] = routes.emplace(item.id, Route{item.family, category});
            // A repeated id keeps its first family; differing categories turn to 0 and stay there:
            // 2, 3, 2 ends at 0.
            if (!fresh && it->second.category != category) it->second.category = 0;
        }
        // Reached by key or menu only.
        const std::pair<int, Route> offRibbon[] = {
            {ID_FILE_PRINT, {Family::Print, 0}},
            {ID_FILE_PRINT_SETUP, {Family::PrintSetup, 0}},
            {ID_VIEW_THEME_COLORFUL, {Family::Theme, 0}},
            {ID_VIEW_THEME_DARK_GRAY, {Family::Theme, 0}},
            {ID_VIEW_THEME_WHITE, {Family::Theme, 0}},
        };
        // Neither this insert nor the emplace below overwrites, so an id already routed from the
        // ribbon keeps that route.
        routes.insert(std::begin(offRibbon), std::end(offRibbon));
        // Copy by key, one id for each category's table.
        for (const Category& category : Categories())
            if (category.copyCommand != 0)
                routes.emplace(category.copyCommand, Route{Family::Copy, category.page});
        return routes;
    }();
    const auto it = kRoutes.find(id);
    return it != kRoutes.end() ? it->second : Route{Family::None, 0};
}

}  // namespace kestrel::app
