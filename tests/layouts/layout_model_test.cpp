// The layout classes: the column-move rule, what each class offers of the common contract, column
// captions and the auto-filter set.
#include "layouts/layout.h"

#include <vector>

#include "layouts_test_support.h"

namespace kestrel::view::testing {
namespace {

// Reduces a list to its field ids in list order, so one comparison checks both membership and
// order. Each entry is dereferenced, so a list with a null column cannot be passed.
std::vector<uint32_t> Ids(const ColumnList& list) {
    std::vector<uint32_t> ids;
    for (const auto& c : list) ids.push_back(c->FieldId());
    return ids;
}

TEST(LayoutModel, ColumnMoveRule) {
    struct Case {
        uint32_t from, to;
        std::vector<uint32_t> order;
    };
    // The target counts positions before the column is taken out, so a move to the right lands one
    // place earlier. For 2 -> 4, column 2 leaves, column 4 slides to index 3, and 2 goes in just
    // before it: 0, 1, 3, 2, 4.
    const Case cases[] = {
        {2, 3, {0, 1, 2, 3, 4}},  // onto the next position: nothing
        {2, 2, {0, 1, 2, 3, 4}}, {2, 4, {0, 1, 3, 2, 4}},
        {4, 0, {4, 0, 1, 2, 3}}, {1, 5, {0, 2, 3, 4, 1}},  // the count appends
        {0, 5, {1, 2, 3, 4, 0}}, {5, 0, {0, 1, 2, 3, 4}},  // out of range
        {0, 6, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
        WBSLayout layout(nullptr);
        // Ids equal starting positions, so the expected orders can be read as the old indices
        // rearranged.
        for (uint32_t id = 0; id < 5; ++id) layout.AddColumn(id, 100.0f);
        // Fetched before the move. It is null for the case that starts at 5, which is why the
        // identity check below tests it first.
        const Column* moved = layout.GetColumn(c.from);
        layout.MoveColumn(c.from, c.to);
        EXPECT_EQ(Ids(*layout.GetColumns()), c.order);
        if (moved && c.order[0] == 4 && c.from == 4) {
            EXPECT_EQ(layout.GetColumn(0), moved);  // the same object moves
        }
    }
}

TEST(LayoutModel, EachClassOffersItsOwnLists) {
    ActivityLayout activity(nullptr);
    WBSLayout wbs(nullptr);
    ProjectLayout project(nullptr);
    ResourceLayout resource(nullptr);
    AssignmentLayout assignment(nullptr);
    // One flag can stand for several lists: gantt also covers the date range, and resources also
    // covers the predecessor and successor counts and the kept resource entries.
    struct Case {
        Layout* layout;
        ViewType type;
        bool columnSet, gantt, resources, spreadsheet;
    };
    const Case cases[] = {
        {&activity, ViewType::Activity, true, true, true, false},
        {&wbs, ViewType::Wbs, false, true, false, false},
        {&project, ViewType::Project, false, true, false, false},
        {&resource, ViewType::Resource, false, false, false, false},
        {&assignment, ViewType::Assignment, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        Layout& l = *c.layout;
        EXPECT_EQ(l.GetViewType(), c.type);
        EXPECT_EQ(l.GetColumnSet() != nullptr, c.columnSet);
        EXPECT_EQ(l.GetGanttBars() != nullptr, c.gantt);
        EXPECT_EQ(l.GetDateRange() != nullptr, c.gantt);
        EXPECT_NE(l.GetGroupSortBy(), nullptr);
        EXPECT_NE(l.GetKeptColumnEntries(), nullptr);
        // A count of -1 means the class has no such list, while 0 means the list is there but
        // empty. A caller must check the sign before using the count as a size.
        EXPECT_EQ(l.GetResourceColumnCount(), c.resources ? 0 : -1);
        EXPECT_EQ(l.GetPredColumnCount(), c.resources ? 0 : -1);
        EXPECT_EQ(l.GetSuccColumnCount(), c.resources ? 0 : -1);
        EXPECT_EQ(l.GetKeptResourceEntries() != nullptr, c.resources);
        EXPECT_EQ(l.GetSpreadsheetColumnCount(), c.spreadsheet ? 0 : -1);
        EXPECT_EQ(l.GetKeptSpreadsheetEntries() != nullptr, c.spreadsheet);
        EXPECT_EQ(l.GetResourceColumn(0), nullptr);
        if (c.gantt) {
            EXPECT_EQ(l.GetDateRange()->unit, 4);
            EXPECT_EQ(l.GetDateRange()->periodWidth, 50.0f);
        }
        // Add appends without checking, Find returns the first, get past the end is null.
        l.AddColumn(120, 80.0f);
        // Both columns share id 120, so only the widths, 80 and 90, tell which one a lookup
        // returned.
        Column* second = l.AddColumn(120, 90.0f);
        EXPECT_EQ(l.GetColumnCount(), 2);
        EXPECT_EQ(l.FindColumn(120)->Width(), 80.0f);
        EXPECT_EQ(l.GetColumn(1), second);
        EXPECT_EQ(l.GetColumn(2), nullptr);
    }
    activity.AddPredColumn(596, 100.0f);
    activity.AddPredColumn(597, 100.0f);
    activity.AddPredColumn(603, 100.0f);
    // Removal closes the gap, leaving 597 at index 0 and 603 at index 1. The later removal at
    // index 7 must change nothing, and the move then swaps the two that are left.
    activity.RemovePredColumn(0);
    EXPECT_EQ(Ids(*activity.GetPredColumns()), (std::vector<uint32_t>{597, 603}));
    activity.RemovePredColumn(7);
    EXPECT_EQ(activity.GetPredColumnCount(), 2);
    activity.MovePredColumn(1, 0);
    EXPECT_EQ(Ids(*activity.GetPredColumns()), (std::vector<uint32_t>{603, 597}));
}

TEST(LayoutModel, CaptionsComeFromTheFileOrTheCatalogue) {
    auto doc = LoadXer(SmallSchedule());
    // The layout gets a raw pointer, so the document is declared first and is destroyed after it.
    ActivityLayout layout(doc.get());
    Column* titled = layout.AddColumn(120, 90.0f);
    titled->SetTitle(L"Code");
    EXPECT_EQ(titled->GetCaption(0), L"Code");
    Column* plain = layout.AddColumn(122, 200.0f);
    EXPECT_EQ(plain->GetCaption(0), L"Activity Name");
    // GetCaption writes the catalogue name into the title, so asking for a caption changes the
    // column. This check has to follow that call.
    EXPECT_EQ(plain->Title(), L"Activity Name");  // kept from then on
    Column* unknown = layout.AddColumn(99999, 50.0f);
    EXPECT_EQ(unknown->GetCaption(0), L"");
    EXPECT_EQ(unknown->Title(), L"");
}

TEST(LayoutModel, ClearAutoFilterDropsTheSetAndEveryFlag) {
    ActivityLayout layout(nullptr);
    layout.AddColumn(120, 90.0f)->SetAutoFilter(true);
    layout.AddColumn(122, 90.0f)->SetAutoFilter(true);
    layout.ClearAutoFilter();  // no set yet: the flags still clear
    EXPECT_FALSE(layout.GetColumn(0)->HasAutoFilter());
    auto set = FilterSet::Create(kAll);
    set->AddOwned(Filter::Create(L"auto"));
    layout.SetAutoFilterSet(std::move(set));
    // The first clear already took the flags off. One is set again so that the second clear, now
    // with a set present, has something to reset.
    layout.GetColumn(1)->SetAutoFilter(true);
    layout.ClearAutoFilter();
    EXPECT_EQ(layout.GetAutoFilterSet(), nullptr);
    EXPECT_FALSE(layout.GetColumn(1)->HasAutoFilter());
}

}  // namespace
}  // namespace kestrel::view::testing
