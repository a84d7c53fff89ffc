// The column header behaves alike in every table whose columns come from its layout: one table of
// gestures run over the activity, WBS, project, resource and assignment tables.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "layouts/layout.h"
#include "layouts/settings_file.h"
#include "loading/xer/xer_test_support.h"
#include "values/label_table.h"
#include "views/activity_table.h"
#include "views/assignment_table.h"
#include "views/project_table.h"
#include "views/resource_table.h"
#include "views/wbs_table.h"

namespace kestrel::view {
namespace {

struct TableKind {
    const char* name;
    uint32_t fields[3];  // three columns of 100 pixels
    bool sorts;          // a header click sorts
    std::function<std::unique_ptr<Layout>(document::Document*)> layout;
    std::function<std::unique_ptr<ColumnTableView>(document::Document*)> table;
};

template <class L>
std::function<std::unique_ptr<Layout>(document::Document*)> LayoutOf() {
    return [](document::Document* d) { return std::make_unique<L>(d); };
}
template <class T>
std::function<std::unique_ptr<ColumnTableView>(document::Document*)> TableOf() {
    return [](document::Document* d) { return std::make_unique<T>(d); };
}

const TableKind kTables[] = {
    {"activities", {120, 122, 74}, true, LayoutOf<ActivityLayout>(), TableOf<ActivityTableView>()},
    {"WBS", {416, 552, 514}, true, LayoutOf<WBSLayout>(), TableOf<WBSTableView>()},
    {"projects", {370, 372, 377}, true, LayoutOf<ProjectLayout>(), TableOf<ProjectTableView>()},
    {"resources", {576, 577, 578}, false, LayoutOf<ResourceLayout>(), TableOf<ResourceTableView>()},
    {"assignments",
     {642, 645, 718},
     true,
     LayoutOf<AssignmentLayout>(),
     TableOf<AssignmentTableView>()},
};

class HeaderGesturesTest : public ::testing::TestWithParam<TableKind> {
protected:
    void SetUp() override {
        LabelTable::Instance().SetUpLanguage(L"ENU");
        m_saved = SavedSettings();
        SavedSettings() = StoredSettings{};
        document = document::LoadFixture("two_projects_v23.12.xer");
        layout = GetParam().layout(document.get());
        for (uint32_t field : GetParam().fields) layout->AddColumn(field, 100.0f);
        table = GetParam().table(document.get());
        table->SetLayout(layout.get());
        table->Rebuild();
    }
    void TearDown() override { SavedSettings() = m_saved; }

    uint32_t FieldAt(int column) { return layout->GetColumn(uint32_t(column))->FieldId(); }
    GroupSortBy& Sorting() { return *layout->GetGroupSortBy(); }

    std::unique_ptr<document::Document_xer> document;
    std::unique_ptr<Layout> layout;
    std::unique_ptr<ColumnTableView> table;

private:
    StoredSettings m_saved;
};

TEST_P(HeaderGesturesTest, ResizeMoveAndSortAlike) {
    const TableKind& kind = GetParam();
    const float y = 10.0f;  // in the header

    // Hovering: a column's edge shows the resize pointer on [edge - 3, edge + 3) only.
    struct Hover {
        float x;
        TableCursor cursor;
    };
    for (const Hover& h :
         {Hover{96.9f, TableCursor::Arrow}, Hover{97.0f, TableCursor::SizeWestEast},
          Hover{102.9f, TableCursor::SizeWestEast}, Hover{103.0f, TableCursor::Arrow},
          Hover{150.0f, TableCursor::Arrow}}) {
        SCOPED_TRACE(h.x);
        table->OnMouseMove(0, h.x, y);
        EXPECT_EQ(table->GetCursor(), h.cursor);
    }
    // Below the header an edge resizes nothing.
    table->OnMouseMove(0, 100.0f, 60.0f);
    EXPECT_EQ(table->GetCursor(), TableCursor::Arrow);

    // Resize the second column by its right edge; the pointer stays the resize one until the
    // release.
    EXPECT_TRUE(table->OnMouseDown(kMouseLeft, 199.0f, y));
    EXPECT_EQ(table->GetResizeColumn(), 1);
    EXPECT_EQ(table->GetCursor(), TableCursor::SizeWestEast);
    EXPECT_TRUE(table->OnMouseMove(kMouseLeft, 240.5f, y));
    EXPECT_EQ(layout->GetColumn(1)->Width(), 140.0f);  // whole pixels
    EXPECT_TRUE(table->OnMouseMove(kMouseLeft, 105.0f, y));
    EXPECT_EQ(layout->GetColumn(1)->Width(), 30.0f);  // never below the minimum
    table->OnMouseUp(kMouseLeft, 105.0f, y);
    EXPECT_EQ(table->GetResizeColumn(), -1);
    EXPECT_EQ(table->GetCursor(), TableCursor::Arrow);
    layout->GetColumn(1)->SetWidth(100.0f);

    // A click on a header cell sorts by its column where the table sorts, then flips it.
    const uint32_t second = FieldAt(1);
    for (int click = 0; click < 2; ++click) {
        SCOPED_TRACE(click);
        EXPECT_TRUE(table->OnMouseDown(kMouseLeft, 150.0f, y));
        EXPECT_EQ(table->GetCursor(), TableCursor::Move);
        table->OnMouseMove(kMouseLeft, 152.0f, y + 2.0f);  // a jitter inside the cell
        table->OnMouseUp(kMouseLeft, 150.0f, y);
        if (kind.sorts) {
            ASSERT_EQ(Sorting().SortBys().size(), 1u);
            EXPECT_EQ(Sorting().SortBys()[0]->fieldId, second);
            EXPECT_EQ(Sorting().SortBys()[0]->descending, click);
        } else {
            EXPECT_TRUE(Sorting().SortBys().empty());
        }
        EXPECT_EQ(layout->GetColumn(1)->FieldId(), second);  // a click moves nothing
    }
    const size_t keys = Sorting().SortBys().size();

    // Drag the first column onto the third: the drop mark follows, the release moves it.
    const uint32_t first = FieldAt(0);
    table->OnMouseDown(kMouseLeft, 50.0f, y);
    EXPECT_EQ(table->GetDragSource(), 0);
    EXPECT_TRUE(table->OnMouseMove(kMouseLeft, 250.0f, y));
    EXPECT_EQ(table->GetDragTarget(), 2);
    EXPECT_EQ(table->GetCursor(), TableCursor::Move);
    EXPECT_TRUE(table->OnMouseUp(kMouseLeft, 250.0f, y));
    EXPECT_EQ(FieldAt(1), first);
    EXPECT_EQ(table->GetMovedColumn(), 1);
    EXPECT_EQ(table->GetDragSource(), -1);
    EXPECT_EQ(table->GetCursor(), TableCursor::Arrow);
    EXPECT_EQ(Sorting().SortBys().size(), keys);  // a drag never sorts

    // A release that arrives without the moves before it still ends where it is let go.
    table->OnMouseDown(kMouseLeft, 50.0f, y);
    table->OnMouseUp(kMouseLeft, 250.0f, y);
    EXPECT_EQ(FieldAt(0), first);
    EXPECT_EQ(table->GetMovedColumn(), 1);
    // Past the right end: the column goes last.
    table->OnMouseDown(kMouseLeft, 50.0f, y);
    table->OnMouseMove(kMouseLeft, 400.0f, 200.0f);
    EXPECT_EQ(table->GetDragTarget(), 3);
    table->OnMouseUp(kMouseLeft, 400.0f, 200.0f);
    EXPECT_EQ(table->GetMovedColumn(), 2);

    // A press whose release was lost (let go outside the window) is forgotten by the next one.
    table->OnMouseDown(kMouseLeft, 99.0f, y);
    ASSERT_EQ(table->GetResizeColumn(), 0);
    table->OnMouseDown(kMouseLeft, 150.0f, y);
    EXPECT_EQ(table->GetResizeColumn(), -1);
    EXPECT_EQ(table->GetDragSource(), 1);
    table->OnMouseMove(kMouseLeft, 20.0f, y);
    EXPECT_EQ(layout->GetColumn(0)->Width(), 100.0f);
    table->OnMouseUp(kMouseLeft, 150.0f, y);
}

INSTANTIATE_TEST_SUITE_P(EveryTable, HeaderGesturesTest, ::testing::ValuesIn(kTables),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrel::view
