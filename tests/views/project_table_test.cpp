// The project table: flat and banded forms with their orders, header sorting, collapsing,
// painting and the clipboard text.
#include <gtest/gtest.h>

#include "record_tables_fixture.h"
#include "views/project_table.h"

namespace kestrel::view {
namespace {

using namespace testing;

class ProjectTableTest : public RecordTableTest {
protected:
    void SetUp() override {
        RecordTableTest::SetUp();
        layout = std::make_unique<ProjectLayout>(document.get());
        layout->AddColumn(kProjectId, 80.0f);
        layout->AddColumn(kProjectName, 120.0f);
    }
    GroupSortBy& GroupSort() { return *layout->GetGroupSortBy(); }
    std::unique_ptr<ProjectTableView> MakeTable() {
        auto table = std::make_unique<ProjectTableView>(document.get());
        table->SetLayout(layout.get());
        table->Rebuild();
        return table;
    }
    std::unique_ptr<ProjectLayout> layout;
};

TEST_F(ProjectTableTest, GroupingAndKeysGiveTheOrder) {
    struct Case {
        const char* name;
        uint32_t groupField;  // 0: no grouping
        int sortDirection;    // -1: no key; else a key on the project id
        std::string listing;
    };
    const Case cases[] = {
        {"flat without keys: the file's order", 0, -1, "1P7 1P8 1P9"},
        {"flat, descending", 0, 1, "1P9 1P8 1P7"},
        // OBS bands by title; their projects in the file's order whatever the keys.
        {"OBS bands", kProjectObs, 1, "1[Board] 1P7 1[No Responsible Manager] 1P9 1[Site] 1P8"},
        // Code bands by the values' seq_num; a project without a value of the code goes last.
        {"project code bands", kRegion, 1, "1[Southern] 1P8 1[Northern] 1P7 1[No Region] 1P9"},
        {"other field: bands of first appearance, rows by the keys", kProjectName, 1,
         "1[Project seven] 1P7 1[Project eight] 1P8 1[Project nine] 1P9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layout = std::make_unique<ProjectLayout>(document.get());
        layout->AddColumn(kProjectId, 80.0f);
        if (c.groupField) GroupSort().AddGroupBy(c.groupField)->owner = document.get();
        if (c.sortDirection >= 0) GroupSort().AddSortBy(kProjectId, c.sortDirection);
        auto table = MakeTable();
        EXPECT_EQ(Listing(*table, kProjectId), c.listing);
    }
}

TEST_F(ProjectTableTest, HeaderClickSortsTheRowsOfEachBand) {
    GroupSort().AddGroupBy(373)->owner =
        document.get();  // Project Status, which no project has: one band
    auto table = MakeTable();
    Paint(*table, 400, 200);
    EXPECT_EQ(Listing(*table, kProjectId), "1[No Project Status] 1P7 1P8 1P9");
    for (const char* expected :
         {"1[No Project Status] 1P7 1P8 1P9", "1[No Project Status] 1P9 1P8 1P7"}) {
        table->OnMouseDown(kMouseLeft, 40, 10);
        table->OnMouseUp(0, 40, 10);
        table->Rebuild();
        EXPECT_EQ(Listing(*table, kProjectId), expected);
    }
    // Bands collapse from level 1; a click outside a band's box only selects.
    table->CollapseToLevel(1);
    EXPECT_EQ(Listing(*table, kProjectId), "1[No Project Status]");
    table->OnMouseDown(kMouseLeft, 150, 35);
    table->OnMouseUp(0, 150, 35);
    table->Rebuild();
    EXPECT_EQ(Listing(*table, kProjectId), "1[No Project Status]");
    EXPECT_TRUE(table->GetVisibleRows().rows[0]->IsSelected());
}

TEST_F(ProjectTableTest, CodeBandsPaintMatchesReference) {
    // Bands with level colour and chevrons, project rows indented one step past their level,
    // a selected row and the header's sort mark.
    GroupSort().AddGroupBy(kRegion)->owner = document.get();
    GroupSort().AddSortBy(kProjectName, 0);
    GroupSort().AddLevel(Color{220, 235, 255, 255});
    auto table = MakeTable();
    table->GetVisibleRows().rows[1]->SetSelected(true);
    ExpectGolden("project_table/code_bands_paint.txt", Paint(*table, 300, 200));
}

TEST_F(ProjectTableTest, ClipboardTextOfBandsAndOfNoRows) {
    GroupSort().AddGroupBy(kRegion)->owner = document.get();
    auto table = MakeTable();
    EXPECT_EQ(Narrow(table->GetText()),
              "Project ID\tProject Name\t\n"
              "Southern\t\n"
              "P8\tProject eight\n"
              "Northern\t\n"
              "P7\tProject seven\n"
              "No Region\t\n"
              "P9\tProject nine");
    document->projects.clear();
    table->Regroup();
    EXPECT_EQ(Narrow(table->GetText()), "Project ID\tProject Name\t\n");
}

}  // namespace
}  // namespace kestrel::view
