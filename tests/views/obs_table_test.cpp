// The OBS table: its tree, painting, selection, toggles and column edge, on the recording back
// end.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "layouts/settings_file.h"
#include "loading/xer/xer_test_support.h"
#include "model/document.h"
#include "values/label_table.h"
#include "views/draw/display_scale.h"
#include "views/draw/recording_surface.h"
#include "views/obs_table.h"

namespace kestrel::view {
namespace {

// Company (seq 0) > Engineering (seq 2) > Design; Company > Operations (seq 1) > Field, Office
// (equal seq: file order); Orphan names a parent the file lacks, so it stands at the top.
const char* const kObsSchedule =
    "ERMHDR\t19.12\n%T\tOBS\n%F\tobs_id\tparent_obs_id\tseq_num\tobs_name\n"
    "%R\t1\t\t0\tCompany\n"
    "%R\t2\t1\t2\tEngineering\n"
    "%R\t3\t1\t1\tOperations\n"
    "%R\t4\t2\t0\tDesign\n"
    "%R\t6\t3\t1\tOffice\n"
    "%R\t5\t3\t1\tField\n"
    "%R\t7\t99\t5\tOrphan\n%E\n";

std::string Listing(View& table) {
    std::string out;
    for (Row* row : table.GetVisibleRows().rows) {
        if (!out.empty()) out += ' ';
        const std::wstring name = row->GetOBS()->obs_name.text();
        out += std::to_string(row->GetLevel()) + std::string(name.begin(), name.end());
    }
    return out;
}

class OBSTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        LabelTable::Instance().SetUpLanguage(L"ENU");
        m_saved = SavedSettings();
        SavedSettings() = StoredSettings{};
        document = document::LoadXer(kObsSchedule);
        table = std::make_unique<OBSTableView>(document.get());
        table->Rebuild();
    }
    void TearDown() override {
        SavedSettings() = m_saved;
        SetDisplayScale(1.0f);
    }
    std::string Paint(float height, int originY = 0) {
        surface.Clear();
        table->GetCanvas().SetSurface(&surface);
        table->GetCanvas().SetOrigin(0, originY);
        table->Draw({0, 0, 600, height});
        return surface.Dump();
    }
    void Click(float x, float y) {
        table->OnMouseDown(kMouseLeft, x, y);
        if (table->OnMouseUp(kMouseLeft, x, y)) table->Rebuild();
    }

    std::unique_ptr<document::Document_xer> document;
    std::unique_ptr<OBSTableView> table;
    RecordingSurface surface;

private:
    StoredSettings m_saved;
};

TEST_F(OBSTableTest, TreeFollowsParentsAndSequenceNumbers) {
    EXPECT_EQ(Listing(*table),
              "1Company 2Operations 3Office 3Field 2Engineering 3Design 1Orphan");
    EXPECT_FLOAT_EQ(table->GetContentWidth(), 600.0f);
    EXPECT_FLOAT_EQ(table->GetContentHeight(), 20.0f + 7 * 18.0f);
    // The real file has one OBS node.
    auto real = document::LoadFixture("two_projects_v23.12.xer");
    OBSTableView realTable(real.get());
    realTable.Rebuild();
    EXPECT_EQ(realTable.GetVisibleRows().Size(), real->obs.size());
}

TEST_F(OBSTableTest, AFileWithoutOBSShowsOnlyTheHeader) {
    document = document::LoadXer("ERMHDR\t19.12\n%T\tPROJECT\n%F\tproj_id\n%R\t1\n%E\n");
    table = std::make_unique<OBSTableView>(document.get());
    table->Rebuild();
    EXPECT_EQ(Paint(200),
              "line pen 100,100,100 w1 (0,20) (600,20)\n"
              "line pen 100,100,100 w1 (0,20) (600,20)\n"
              "fill 255,255,255 [0,0,600,20]\n"
              "text font Calibri 15 bold 0,0,0 at (5,2) \"OBS Name\"\n"
              "line pen 100,100,100 w1 (600,0) (600,20)\n"
              "line pen 200,200,200 w1 (0,0) (600,0)\n"
              "line pen 100,100,100 w1 (0,20) (600,20)\n");
}

TEST_F(OBSTableTest, PaintsTheRowsInViewWithTogglesAndSelection) {
    table->GetVisibleRows().rows[1]->SetSelected(true);
    // Rows are 18 high below a 20 header: scrolled by 18, 60 pixels show rows 1 to 3.
    Paint(60, 18);
    const auto& lines = surface.Lines();
    const auto has = [&](const std::string& part) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(part) != l.npos; });
    };
    EXPECT_EQ(has("\"Company\""), 0);
    EXPECT_EQ(has("255,255,255 at (40,21) \"Operations\""), 1);  // selected: white on sky blue
    EXPECT_EQ(has("fill 51,153,255 [0,20,600,38]"), 1);
    EXPECT_EQ(has("\"Office\""), 1);
    EXPECT_EQ(has("\"Field\""), 1);
    EXPECT_EQ(has("\"Engineering\""), 0);
    // Only Operations, of the rows in view, has children: one chevron of two strokes.
    EXPECT_EQ(has("line pen 0,0,0 w2"), 2);
}

TEST_F(OBSTableTest, ClickSelectsExactlyTheRowUnderIt) {
    Paint(60);  // rows 0 to 2 painted
    // Scrolled without a paint in between, a press still finds the row shown under it.
    table->GetCanvas().SetOrigin(0, 4 * 18);
    table->OnMouseDown(kMouseLeft, 100, 20 + 5);
    ASSERT_TRUE(table->GetSelectedRow());
    EXPECT_EQ(table->GetSelectedRow(), table->GetVisibleRows().rows[4]);
    // A press on the header leaves the selection; one below the rows clears it.
    table->OnMouseDown(kMouseLeft, 100, 10);
    EXPECT_EQ(table->GetSelectedRow(), table->GetVisibleRows().rows[4]);
    table->OnMouseDown(kMouseLeft, 100, 500);
    EXPECT_FALSE(table->GetSelectedRow());
}

TEST_F(OBSTableTest, TogglesCollapseAndRestoreSubtrees) {
    // Operations (row 1) has its toggle box at (26, 44) 9 x 9; the press also selects it.
    Click(30, 48);
    EXPECT_EQ(Listing(*table), "1Company 2Operations 2Engineering 3Design 1Orphan");
    EXPECT_EQ(table->GetSelectedRow(), table->GetVisibleRows().rows[1]);
    Click(8, 30);  // Company
    EXPECT_EQ(Listing(*table), "1Company 1Orphan");
    Click(8, 30);
    EXPECT_EQ(Listing(*table), "1Company 2Operations 2Engineering 3Design 1Orphan");
    // A release beside the box toggles nothing.
    table->OnMouseDown(kMouseLeft, 60, 48);
    EXPECT_FALSE(table->OnMouseUp(kMouseLeft, 60, 48));
    table->CollapseAll();
    EXPECT_EQ(Listing(*table), "1Company 1Orphan");
    EXPECT_FALSE(table->GetSelectedRow());
}

TEST_F(OBSTableTest, ColumnEdgeDragStopsAtTheDeepestLevelAndScaleResetsIt) {
    // The edge at 600 answers on [597, 603), as every table's column edges do.
    struct Hover {
        float x;
        TableCursor cursor;
    };
    for (const Hover& h :
         {Hover{596.9f, TableCursor::Arrow}, Hover{597.0f, TableCursor::SizeWestEast},
          Hover{602.9f, TableCursor::SizeWestEast}, Hover{603.0f, TableCursor::Arrow}}) {
        SCOPED_TRACE(h.x);
        table->OnMouseMove(0, h.x, 10);
        EXPECT_EQ(table->GetCursor(), h.cursor);
    }
    EXPECT_FALSE(table->OnMouseDown(kMouseLeft, 603, 10));
    table->OnMouseUp(kMouseLeft, 603, 10);
    // A press on the caption grabs nothing: these columns stay where they are.
    EXPECT_FALSE(table->OnMouseDown(kMouseLeft, 300, 10));
    EXPECT_EQ(table->GetCursor(), TableCursor::Arrow);
    table->OnMouseUp(kMouseLeft, 300, 10);
    EXPECT_TRUE(table->OnMouseDown(kMouseLeft, 600, 10));
    EXPECT_TRUE(table->OnMouseMove(kMouseLeft, 400, 10));
    EXPECT_FLOAT_EQ(table->GetContentWidth(), 400.0f);
    table->OnMouseMove(kMouseLeft, 20, 10);
    EXPECT_FLOAT_EQ(table->GetContentWidth(), 3 * 20.0f + 30.0f);
    table->OnMouseUp(kMouseLeft, 20, 10);
    EXPECT_EQ(table->GetDraggedColumn(), -1);
    SetDisplayScale(1.5f);
    table->ApplyScale();
    EXPECT_FLOAT_EQ(table->GetContentWidth(), 900.0f);
    EXPECT_FLOAT_EQ(table->GetHeaderHeight(), 30.0f);
    EXPECT_FLOAT_EQ(table->GetRowHeight(), 27.0f);
}

}  // namespace
}  // namespace kestrel::view
