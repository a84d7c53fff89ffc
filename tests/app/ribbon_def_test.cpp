// The ribbon table: every control the frame shows is routed, and the pages map to categories.
#include "app/ribbon_def.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "app/frame_routes.h"

namespace kestrel::app {
namespace {

TEST(RibbonTable, EveryControlIsRoutedOrShownDisabled) {
    for (const RibbonItem& item : RibbonItems()) {
        SCOPED_TRACE(item.id);
        const Route route = RouteOf(item.id);
        EXPECT_NE(route.family, Family::None);
        // A control whose dialog is not built is never routed to a behaviour.
        EXPECT_EQ(item.availability == Availability::DialogNotBuilt,
                  route.family == Family::NotBuilt);
        // A command of a category acts on that category's views.
        if (item.page >= kPageActivities && item.page <= kPageRoles && route.category != 0) {
            EXPECT_EQ(route.category, item.page);
        }
    }
}

TEST(RibbonTable, OneCaptionPerIdAndNoIdTwiceOnAPage) {
    std::map<int, std::wstring> captions;
    std::set<std::pair<int, int>> onPage;
    for (const RibbonItem& item : RibbonItems()) {
        SCOPED_TRACE(item.id);
        auto [it, fresh] = captions.emplace(item.id, item.caption);
        if (!fresh) { EXPECT_EQ(it->second, item.caption); }
        EXPECT_TRUE(onPage.emplace(item.page, item.id).second);
    }
}

TEST(RibbonPages, ContextPagesFollowTheirCategories) {
    struct Case { int page; int category; };
    const Case cases[] = {{0, 0},  {1, 1},  {7, 7},  {8, 7},  {9, 6},  {10, 3},
                          {11, 1}, {12, 4}, {13, 5}, {14, 2}, {15, 0}, {-1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(CategoryOfPage(c.page), c.category);
        if (c.category != 0 && c.page >= kPageFirstContext) {
            EXPECT_EQ(ContextPageOfCategory(c.category), c.page);
        }
    }
    EXPECT_EQ(ContextPageOfCategory(0), -1);
}

}  // namespace
}  // namespace kestrel::app
