// The WBS table: its four forms, nodes the hierarchy cannot place, loops of parent links, the
// header and row mouse, painting and the clipboard text.
#include <gtest/gtest.h>

#include "model/project_record.h"
#include "model/wbs_record.h"
#include "record_tables_fixture.h"
#include "views/wbs_table.h"

namespace kestrel::view {
namespace {

using namespace testing;

class WBSTableTest : public RecordTableTest {
protected:
    void SetUp() override {
        RecordTableTest::SetUp();
        layout = std::make_unique<WBSLayout>(document.get());
        layout->AddColumn(kWbsCode, 100.0f);
        layout->AddColumn(kWbsName, 100.0f);
    }
    GroupSortBy& GroupSort() { return *layout->GetGroupSortBy(); }
    std::unique_ptr<WBSTableView> MakeTable() {
        auto table = std::make_unique<WBSTableView>(document.get());
        table->SetLayout(layout.get());
        table->Rebuild();
        return table;
    }
    document::WbsRecord& Wbs(size_t index) { return *document->wbs[index]; }

    std::unique_ptr<WBSLayout> layout;
};

TEST_F(WBSTableTest, GroupingChoosesTheForm) {
    struct Case {
        const char* name;
        uint32_t groupField;  // 0: no grouping
        std::string listing;
    };
    const Case cases[] = {
        {"flat, the file's order whatever the keys", 0,
         "1P7 1P7.DES 1P7.BLD 1P7.DES.SUB 1ORF 1P8 1P9"},
        // Siblings by seq_num; the node whose parent is missing is listed at the top, last.
        {"hierarchy", kWbsCode, "1P7 2P7.BLD 2P7.DES 3P7.DES.SUB 1P8 1P9 1ORF"},
        // Each band's nodes first, then child bands by seq_num; nodes of an unknown or no OBS
        // node after the tree.
        {"OBS", kResponsibleManager,
         "1[Board] 2P7 2[Office] 3ORF 2[Site] 3P7.DES 3P7.BLD 3P8 1P7.DES.SUB 1P9"},
        // Bands in order of first appearance, nodes by the keys.
        {"bands", kWbsFlag, "1[No Flag] 2P9 2P8 2P7.DES.SUB 2P7.BLD 2P7 2ORF 1[Green] 2P7.DES"},
        {"unknown field: nothing to group on", 999999, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layout = std::make_unique<WBSLayout>(document.get());
        layout->AddColumn(kWbsCode, 100.0f);
        if (c.groupField) GroupSort().AddGroupBy(c.groupField)->owner = document.get();
        GroupSort().AddSortBy(kWbsCode, 1);
        auto table = MakeTable();
        EXPECT_EQ(Listing(*table, kWbsCode), c.listing);
    }
}

TEST_F(WBSTableTest, HierarchyRollsUpNodesWithChildrenAndProjectTops) {
    GroupSort().AddGroupBy(kWbsCode)->owner = document.get();
    auto table = MakeTable();
    std::string rolled;
    for (Row* row : table->GetVisibleRows().rows) {
        if (static_cast<WBSRow*>(row)->IsRollUp())
            rolled += Narrow(row->GetColumnValue(int(kWbsCode))->to_string()) + " ";
    }
    EXPECT_EQ(rolled, "P7 P7.DES P8 P9 ");
    // Collapsing from level 2 keeps the project rows open.
    table->CollapseToLevel(2);
    EXPECT_EQ(Listing(*table, kWbsCode), "1P7 2P7.BLD 2P7.DES 1P8 1P9 1ORF");
}

TEST_F(WBSTableTest, LoopsOfParentLinksEndAndLoseNoNode) {
    // P7's top node under its own grandchild, and P9's node in a loop with the orphan while P9
    // has no top: links the loader never makes, but a tree must still come out. The code paths
    // are read first, from the links as loaded, since they are made on first read.
    for (auto& wbs : document->wbs) wbs->DeriveCodePaths();
    document::WbsRecord& top7 = Wbs(0);
    document::WbsRecord& sub = Wbs(3);
    top7.parent = &sub;
    sub.children.push_back(&top7);
    document::WbsRecord& orphan = Wbs(4);
    document::WbsRecord& top9 = Wbs(6);
    orphan.parent = &top9;
    top9.children.push_back(&orphan);
    top9.parent = &orphan;
    orphan.children.push_back(&top9);
    document->projects[2]->root_wbs = nullptr;

    GroupSort().AddGroupBy(kWbsCode)->owner = document.get();
    auto table = MakeTable();
    EXPECT_EQ(Listing(*table, kWbsCode), "1P7 2P7.BLD 2P7.DES 3P7.DES.SUB 1P8 1ORF 2P9");
}

TEST_F(WBSTableTest, HeaderClickSortsUnlessTheTreeIsTheHierarchy) {
    auto table = MakeTable();
    Paint(*table, 400, 300);
    // Press and release on the first caption without moving: ascending, then descending.
    table->OnMouseDown(kMouseLeft, 50, 10);
    table->OnMouseUp(0, 50, 10);
    table->Rebuild();
    ASSERT_EQ(GroupSort().SortBys().size(), 1u);
    EXPECT_EQ(Listing(*table, kWbsCode), "1ORF 1P7 1P7.BLD 1P7.DES 1P7.DES.SUB 1P8 1P9");
    table->OnMouseDown(kMouseLeft, 50, 10);
    table->OnMouseUp(0, 50, 10);
    table->Rebuild();
    EXPECT_EQ(GroupSort().SortBys().front()->descending, 1);
    EXPECT_EQ(Listing(*table, kWbsCode), "1P9 1P8 1P7.DES.SUB 1P7.DES 1P7.BLD 1P7 1ORF");

    GroupSort().AddGroupBy(kWbsCode)->owner = document.get();
    table->Regroup();
    const std::string before = Listing(*table, kWbsCode);
    table->OnMouseDown(kMouseLeft, 150, 10);
    table->OnMouseUp(0, 150, 10);
    table->Rebuild();
    EXPECT_EQ(GroupSort().SortBys().front()->fieldId, kWbsCode);
    EXPECT_EQ(Listing(*table, kWbsCode), before);
    // No sort mark in the hierarchy's header.
    EXPECT_EQ(Paint(*table, 400, 300).find("polygon"), std::string::npos);
}

TEST_F(WBSTableTest, ColumnDragMovesWithoutSorting) {
    auto table = MakeTable();
    // A move with the button down but nothing grabbed shows no drop mark.
    table->OnMouseMove(kMouseLeft, 150, 10);
    EXPECT_EQ(table->GetDragTarget(), -1);

    table->OnMouseDown(kMouseLeft, 50, 10);
    table->OnMouseMove(kMouseLeft, 120, 10);
    table->OnMouseMove(kMouseLeft, 250, 10);  // beyond the last column
    EXPECT_EQ(table->GetDragTarget(), 2);
    table->OnMouseUp(0, 250, 10);
    EXPECT_EQ(layout->GetColumn(0)->FieldId(), kWbsName);
    EXPECT_EQ(layout->GetColumn(1)->FieldId(), kWbsCode);
    EXPECT_EQ(table->GetMovedColumn(), 1);
    EXPECT_TRUE(GroupSort().SortBys().empty());
    EXPECT_EQ(table->GetDragTarget(), -1);

    // A release with no move reported before it still drops where the pointer is.
    table->OnMouseDown(kMouseLeft, 150, 10);
    table->OnMouseUp(0, 50, 10);
    EXPECT_EQ(layout->GetColumn(0)->FieldId(), kWbsCode);
    EXPECT_EQ(table->GetMovedColumn(), 0);
    EXPECT_TRUE(GroupSort().SortBys().empty());
}

TEST_F(WBSTableTest, FirstColumnKeepsRoomForTheDeepestIndent) {
    GroupSort().AddGroupBy(kWbsCode)->owner = document.get();
    auto table = MakeTable();
    ASSERT_EQ(table->GetVisibleRows().deepestLevel, 3u);
    table->OnMouseDown(kMouseLeft, 100, 10);  // on the first column's right edge
    EXPECT_EQ(table->GetResizeColumn(), 0);
    table->OnMouseMove(kMouseLeft, 10, 10);
    EXPECT_FLOAT_EQ(layout->GetColumn(0)->Width(), 90.0f);  // 3 levels x 20 + 30
    table->OnMouseMove(kMouseLeft, 140.6f, 10);
    EXPECT_FLOAT_EQ(layout->GetColumn(0)->Width(), 140.0f);
    table->OnMouseUp(0, 140, 10);
    EXPECT_EQ(table->GetResizeColumn(), -1);
    EXPECT_TRUE(GroupSort().SortBys().empty());
}

TEST_F(WBSTableTest, ClicksFindTheRowListedUnderThePointNow) {
    GroupSort().AddGroupBy(kWbsCode)->owner = document.get();
    auto table = MakeTable();
    Paint(*table, 400, 300);  // toggle boxes and bounds of the rows as listed now
    auto& rows = table->GetVisibleRows().rows;

    // Scrolled down two rows: client y 35 is content y 71, the third listed row.
    table->GetCanvas().SetOrigin(0, 36);
    table->OnMouseDown(kMouseLeft, 150, 35);
    EXPECT_TRUE(rows[2]->IsSelected());
    EXPECT_EQ(table->GetSelectedRow(), rows[2]);
    // A press on the header over a scrolled row never changes the selection.
    table->OnMouseDown(kMouseLeft, 150, 20);
    table->OnMouseUp(0, 150, 20);
    EXPECT_EQ(table->GetSelectedRow(), rows[2]);

    // A boundary pixel belongs to the row below it.
    table->GetCanvas().SetOrigin(0, 0);
    table->OnMouseDown(kMouseLeft, 150, 30.0f + 18.0f);
    EXPECT_EQ(table->GetSelectedRow(), rows[1]);

    // Collapse P7 with its box, then click where P7.DES's box was painted: the row listed there
    // now (P9) has no children, and the hidden P7.DES keeps its state.
    Row* design = rows[2];
    const RectF box = rows[0]->GetToggleBox();
    table->OnMouseDown(kMouseLeft, box.x + 1, box.y + 1);
    table->OnMouseUp(0, box.x + 1, box.y + 1);
    table->Rebuild();
    EXPECT_EQ(Listing(*table, kWbsCode), "1P7 1P8 1P9 1ORF");
    const RectF stale = design->GetToggleBox();
    table->OnMouseDown(kMouseLeft, stale.x + 1, stale.y + 1);
    table->OnMouseUp(0, stale.x + 1, stale.y + 1);
    EXPECT_TRUE(design->IsExpanded());
}

TEST_F(WBSTableTest, BandsPaintMatchesReference) {
    // Header with the sort mark and a moved column's highlight, a band with its level colour,
    // chevron and title, a selected row, an indicator cell and a partly shown last row.
    layout->AddColumn(kWbsFlag, 60.0f);
    GroupBy* entry = GroupSort().AddGroupBy(kWbsFlag);
    entry->owner = document.get();
    GroupSort().AddSortBy(kWbsCode, 0);
    GroupSort().AddLevel(Color{255, 240, 200, 255});
    auto table = MakeTable();
    table->GetVisibleRows().rows[8]->SetSelected(true);
    table->OnMouseDown(kMouseLeft, 150, 10);
    table->OnMouseMove(kMouseLeft, 50, 10);
    table->OnMouseUp(0, 50, 10);
    table->Rebuild();
    ExpectGolden("wbs_table/bands_paint.txt", Paint(*table, 300, 190));
}

TEST_F(WBSTableTest, PrintingLeavesOutTheHighlights) {
    auto table = MakeTable();
    table->GetVisibleRows().rows[0]->SetSelected(true);
    surface.SetPrinting(true);
    const std::string printed = Paint(*table, 400, 200);
    EXPECT_EQ(printed.find("51,153,255"), std::string::npos);
    surface.SetPrinting(false);
    EXPECT_NE(Paint(*table, 400, 200).find("51,153,255"), std::string::npos);
}

TEST_F(WBSTableTest, ClipboardTextKeepsItsColumns) {
    layout->AddColumn(kWbsFlag, 60.0f);
    GroupSort().AddGroupBy(kWbsFlag)->owner = document.get();
    Wbs(6).wbs_name = s_string(L"Line\tone\r\ntwo");
    auto table = MakeTable();
    EXPECT_EQ(Narrow(table->GetText()),
              "WBS Code\tWBS Name\tFlag\t\n"
              "No Flag\t\t\n"
              "P7\tProject seven\t\n"
              "P7.BLD\tBuild\t\n"
              "P7.DES.SUB\tSubsystem\t\n"
              "ORF\tOrphan\t\n"
              "P8\tProject eight\t\n"
              "P9\tLine one  two\t\n"
              "Green\t\t\n"
              "P7.DES\tDesign\tGreen");

    // No nodes: the header line alone.
    document->wbs.clear();
    table->Regroup();
    EXPECT_EQ(Narrow(table->GetText()), "WBS Code\tWBS Name\tFlag\t\n");
}

}  // namespace
}  // namespace kestrel::view
