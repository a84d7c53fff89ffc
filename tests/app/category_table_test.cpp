// The category table agrees with the ribbon: each row's controls, chart, Go To and Find are those
// its page shows, so a row added or changed alone cannot leave the frame acting on another page;
// and each category owns its page and its context page.
#include "app/category_table.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>

#include "app/frame_routes.h"
#include "app/ribbon_def.h"

namespace kestrel::app {
namespace {

bool PageHasFamily(int page, Family family) {
    for (const RibbonItem& item : RibbonItems())
        if (item.page == page && item.family == family) return true;
    return false;
}

TEST(CategoryTable, EachRowAgreesWithItsRibbonPage) {
    ASSERT_EQ(Categories().size(), size_t(kPageFirstContext - kPageActivities));
    for (const Category& category : Categories()) {
        SCOPED_TRACE(category.page);
        EXPECT_EQ(&CategoryRow(category.page), &category);
        EXPECT_NE(category.table, Slot::Count);
        EXPECT_NE(category.detail, Slot::Count);

        // Each control is on the category's own page, of the family that refills it.
        const struct { int id; Family family; } controls[] = {
            {category.controls.layoutCombo, Family::Layout},
            {category.controls.timescaleCombo, Family::Timescale},
            {category.controls.slider, Family::Slider},
            {category.controls.collapseTo, Family::CollapseTo},
        };
        for (const auto& control : controls) {
            EXPECT_EQ(control.id != 0, PageHasFamily(category.page, control.family));
            if (control.id == 0) continue;
            const Route route = RouteOf(control.id);
            EXPECT_EQ(route.family, control.family);
            EXPECT_EQ(route.category, category.page);
        }
        // Layouts come with their combo; a category without them lists its rows afresh.
        EXPECT_EQ(category.viewType.has_value(), category.controls.layoutCombo != 0);
        EXPECT_EQ(category.listsAfresh, !category.viewType);
        if (category.viewType) {
            EXPECT_EQ(CategoryOfViewType(*category.viewType), category.page);
        }

        // The right pane's toggle, Go To and Find are where the row says they act.
        EXPECT_EQ(category.chart != Slot::Count, PageHasFamily(category.page, Family::Right));
        EXPECT_EQ(category.startField != 0, PageHasFamily(category.page, Family::GoTo));
        EXPECT_EQ(category.findable, PageHasFamily(category.page, Family::Find));
        if (category.findable) {
            EXPECT_TRUE(category.printable);  // Find searches the active table
        }
        if (category.copyCommand != 0) {
            EXPECT_EQ(RouteOf(category.copyCommand).family, Family::Copy);
            EXPECT_EQ(RouteOf(category.copyCommand).category, category.page);
        }
    }
}

// Each category shows on its own page and on a context page of its own, whose place in the ribbon
// stays as it was when a category is added after them.
TEST(CategoryTable, ContextPagesFollowTheirCategories) {
    std::set<int> contextPages;
    for (const Category& category : Categories()) {
        SCOPED_TRACE(category.page);
        EXPECT_EQ(CategoryOfPage(category.page), category.page);
        EXPECT_STREQ(PageCaption(category.page), category.caption);
        const int context = ContextPageOfCategory(category.page);
        EXPECT_GE(context, int(kPageFirstContext));
        EXPECT_LT(context, int(kPageCount));
        EXPECT_EQ(CategoryOfPage(context), category.page);
        EXPECT_STREQ(PageCaption(context), L"Progress Update");
        EXPECT_TRUE(contextPages.insert(context).second);
    }
    EXPECT_EQ(contextPages.size(), size_t(kPageCount - kPageFirstContext));  // none unowned
    const int ribbonOrder[] = {kPageRoles,     kPageObs,         kPageProjects, kPageActivities,
                               kPageResources, kPageAssignments, kPageWbs};
    for (size_t k = 0; k < std::size(ribbonOrder); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(CategoryOfPage(kPageFirstContext + int(k)), ribbonOrder[k]);
    }
    for (int page : {int(kPageFile), int(kPageCount), -1}) {
        SCOPED_TRACE(page);
        EXPECT_EQ(CategoryOfPage(page), 0);
        EXPECT_EQ(ContextPageOfCategory(page), -1);
    }
    EXPECT_EQ(ContextPageOfCategory(kPageFirstContext), -1);
    EXPECT_STREQ(PageCaption(kPageFile), L"File");
}

TEST(CategoryTable, OtherPagesHaveAnEmptyRow) {
    for (int page : {int(kPageFile), int(kPageFirstContext), int(kPageCount), -1}) {
        SCOPED_TRACE(page);
        const Category& row = CategoryRow(page);
        EXPECT_EQ(row.page, 0);
        EXPECT_EQ(row.table, Slot::Count);
        EXPECT_EQ(row.chart, Slot::Count);
        EXPECT_EQ(row.controls.layoutCombo, 0);
        EXPECT_FALSE(row.findable || row.printable || row.progress || row.timePhased);
    }
    EXPECT_EQ(CategoryOfViewType(view::ViewType(-1)), 0);
    EXPECT_EQ(CategoryOfViewType(view::ViewType(99)), 0);
}

}  // namespace
}  // namespace kestrel::app
