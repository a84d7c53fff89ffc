#include <gtest/gtest.h>

#include <algorithm>

#include "catalogue/field_ids.h"
#include "details/activity_tab_tables.h"
#include "details/details_test_support.h"
#include "details/record_lists.h"
#include "details/record_tab_tables.h"
#include "layouts/layout.h"

namespace kestrel::view {
namespace {

using testing::Contains;
using testing::DetailsTest;
using testing::LabelLanguage;
using testing::LoadXer;
using testing::Paint;
using testing::Strings;
using testing::StubMaster;
using testing::Texts;

// Activity 100 has code assignments in this file order: type 2 value 21, type 1 with a value id
// the file lacks, type 1 value 11, type 2 value 22 (two values of one type). Activity 101's only
// assignment names a missing value.
const std::string kSchedule =
    "ERMHDR\t19.12\n"
    "%T\tOBS\n%F\tobs_id\tparent_obs_id\tobs_name\n%R\t5\t\tSite\n%R\t6\t5\tOffice\n"
    "%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t1\tP1\n"
    "%T\tPROJWBS\n%F\twbs_id\tproj_id\tobs_id\tparent_wbs_id\tproj_node_flag\twbs_short_name"
    "\twbs_name\n"
    "%R\t10\t1\t6\t\tY\tP1\tProject One\n%R\t11\t1\t5\t10\tN\tW1\tDesign\n"
    "%R\t12\t1\t5\t10\tN\tW2\tBuild\n"
    "%T\tACTVTYPE\n%F\tactv_code_type_id\tactv_code_type\n%R\t1\tPhase\n%R\t2\tArea\n"
    "%T\tACTVCODE\n%F\tactv_code_id\tactv_code_type_id\tparent_actv_code_id\tshort_name"
    "\tactv_code_name\n"
    "%R\t11\t1\t\tPH1\tPhase "
    "one\n%R\t21\t2\t\tN\tNorth\n%R\t22\t2\t21\tE\t\xC2\xEE\xF1\xF2\xEE\xEA\n"
    "%T\tROLES\n%F\trole_id\tparent_role_id\trole_short_name\trole_name\n"
    "%R\t30\t\tENG\tEngineer\n%R\t31\t\tMGR\tManager\n"
    "%T\tROLERATE\n%F\trole_rate_id\trole_id\tcost_per_qty\tcost_per_qty2\n"
    "%R\t40\t30\t10\t20\n%R\t41\t30\t15\t\n"
    "%T\tROLELIMIT\n%F\trolelimit_id\trole_id\tstart_date\tmax_qty_per_hr\n"
    "%R\t50\t30\t2024-02-01 00:00\t1\n%R\t51\t30\t2024-01-01 00:00\t2\n"
    "%T\tRCATTYPE\n%F\trsrc_catg_type_id\trsrc_catg_type\n%R\t7\tSkill\n"
    "%T\tRCATVAL\n%F\trsrc_catg_id\trsrc_catg_type_id\trsrc_catg_short_name\trsrc_catg_name"
    "\tparent_rsrc_catg_id\n%R\t70\t7\tWLD\tWelding\t\n"
    "%T\tRSRC\n%F\trsrc_id\trole_id\trsrc_short_name\trsrc_name\trsrc_type\n"
    "%R\t20\t30\tBOB\tBob\tRT_Labor\n%R\t21\t31\tANN\tAnn\tRT_Labor\n"
    "%T\tRSRCRCAT\n%F\trsrc_id\trsrc_catg_type_id\trsrc_catg_id\n%R\t20\t7\t70\n%R\t21\t7\t99\n"
    "%T\tRSRCROLE\n%F\trsrc_role_id\trsrc_id\trole_id\tskill_level\n"
    "%R\t60\t21\t30\t2\n%R\t61\t20\t30\t1\n%R\t62\t29\t30\t3\n"
    "%T\tTASK\n%F\ttask_id\tproj_id\twbs_id\ttask_code\ttask_name\n"
    "%R\t100\t1\t11\tA100\tDig\n%R\t101\t1\t11\tA101\tFill\n"
    "%T\tTASKACTV\n%F\ttask_id\tactv_code_type_id\tactv_code_id\tproj_id\n"
    "%R\t100\t2\t21\t1\n%R\t100\t1\t99\t1\n%R\t100\t1\t11\t1\n%R\t100\t2\t22\t1\n"
    "%R\t101\t1\t98\t1\n"
    "%T\tTASKPROC\n%F\tproc_id\ttask_id\tproj_id\tseq_num\tproc_name\tcomplete_flag\tproc_wt"
    "\tcomplete_pct\n"
    "%R\t80\t100\t1\t2\tSecond by seq\tY\t3\t100\n%R\t81\t100\t1\t1\tFirst by seq\tN\t1\t0\n"
    "%T\tMEMOTYPE\n%F\tmemo_type_id\tmemo_type\n%R\t1\tNotes\n"
    "%T\tTASKMEMO\n%F\tmemo_id\ttask_id\tmemo_type_id\tproj_id\ttask_memo\n"
    "%R\t90\t100\t1\t1\t<p>a</p>\n%R\t91\t100\t9\t1\t<p>b</p>\n"
    "%T\tTASKRSRC\n%F\ttaskrsrc_id\ttask_id\tproj_id\trsrc_id\n"
    "%R\t200\t100\t1\t20\n%R\t201\t100\t1\t21\n"
    "%E\n";

class TabTablesTest : public DetailsTest {
protected:
    std::unique_ptr<document::Document_xer> doc = LoadXer(kSchedule);
    StubMaster master;

    /// Body cells (regular weight) painted by the view after a rebuild, in drawing order.
    std::vector<std::string> BodyCellsOf(View& view) {
        view.Rebuild();
        std::vector<std::string> out;
        for (const auto& t : Texts(Paint(view))) {
            if (t.font.find("bold") == std::string::npos) out.push_back(t.text);
        }
        return out;
    }
};

TEST_F(TabTablesTest, CodeTabsListAnAssignmentExactlyWhenItsOwnValueIsPresent) {
    doc->text_code_page = 1251;
    ActivityRow row(*doc->activities.at(0));
    master.selected = &row;
    ActivityCodeTableView codes(&master, doc.get());
    // File order of the assignments, the missing value left out, both values of "Area" listed;
    // the value's text decoded with the document's code page, the parent's code in front.
    EXPECT_EQ(BodyCellsOf(codes), (std::vector<std::string>{"Area", "N", "North", "Phase", "PH1",
                                                            "Phase one", "Area", "N.E", "Восток"}));
    EXPECT_FLOAT_EQ(codes.GetContentHeight(), 18 + 3 * 18);

    // The only assignment of its type names a missing value: no line at all.
    ActivityRow other(*doc->activities.at(1));
    master.selected = &other;
    codes.Rebuild();
    EXPECT_EQ(codes.GetVisibleRows().Size(), 0u);
    EXPECT_FLOAT_EQ(codes.GetContentHeight(), 18);

    ResourceRow bob(*doc->resources.at(0)), ann(*doc->resources.at(1));
    master.selected = &bob;
    ResourceCodeTableView resourceCodes(&master, doc.get());
    EXPECT_EQ(BodyCellsOf(resourceCodes), (std::vector<std::string>{"Skill", "WLD", "Welding"}));
    master.selected = &ann;
    EXPECT_TRUE(BodyCellsOf(resourceCodes).empty());

    // A selected row of another kind gives the header alone.
    master.selected = &bob;
    codes.Rebuild();
    EXPECT_EQ(codes.GetVisibleRows().Size(), 0u);
    const auto header = Strings(Paint(codes));
    EXPECT_EQ(header, (std::vector<std::string>{"Activity Code", "Code Value", "Description"}));
    // Header captions are never decoded with the document's code page.
    LabelLanguage french(L"FRA");
    EXPECT_TRUE(Contains(Strings(Paint(codes)), "Code tâche"));
}

TEST_F(TabTablesTest, StepsInFileOrderWithWeightsAndYesNoInTheLabelLanguage) {
    ActivityRow row(*doc->activities.at(0));
    master.selected = &row;
    ActivityStepTableView steps(&master, doc.get());
    EXPECT_EQ(BodyCellsOf(steps),
              (std::vector<std::string>{"Second by seq", "Yes", "100%", "3.00", "75.00",
                                        "First by seq", "No", "0%", "1.00", "25.00"}));
    EXPECT_FLOAT_EQ(steps.GetContentWidth(), 1200);
    // Painted in half a detail pane, each column takes its caption's width and the names what
    // is left: every caption and text shows whole, and nothing lies past the pane (7 pixels a
    // character here).
    for (float pane : {630.0f, 1400.0f}) {
        SCOPED_TRACE(pane);
        const auto painted = Texts(Paint(steps, {0, 0, pane, 300}));
        EXPECT_FLOAT_EQ(steps.GetContentWidth(), pane);
        for (const char* text : {"Step Name", "Completed", "Step % Complete", "Step Weight",
                                 "Step Weight Percent", "Second by seq", "75.00"}) {
            const auto at = std::find_if(painted.begin(), painted.end(),
                                         [&](const auto& t) { return t.text == text; });
            ASSERT_NE(at, painted.end()) << text;
            EXPECT_LE(at->x + 7 * int(at->text.size()), int(pane)) << text;
        }
    }
    // Too narrow for them all, the names give way down to their caption; the pane scrolls to
    // the last.
    EXPECT_TRUE(Contains(Strings(Paint(steps, {0, 0, 300, 300})), "Step Name"));
    const int end = int(steps.GetContentWidth()) - 300;
    ASSERT_GT(end, 0);
    EXPECT_TRUE(Contains(Strings(Paint(steps, {0, 0, 300, 300}, end)), "Step Weight Percent"));
    LabelLanguage french(L"FRA");
    const auto cells = BodyCellsOf(steps);
    EXPECT_TRUE(Contains(cells, "Oui"));
    EXPECT_TRUE(Contains(cells, "Non"));
}

TEST_F(TabTablesTest, NotebookTopicsAndResponsibilities) {
    ActivityRow row(*doc->activities.at(0));
    master.selected = &row;
    TaskMemoTableView memos(&master, doc.get());
    // The memo whose topic is not in the file is an empty line (empty text paints nothing).
    EXPECT_EQ(BodyCellsOf(memos), (std::vector<std::string>{"Notes"}));
    EXPECT_EQ(memos.GetVisibleRows().Size(), 2u);

    OBSRow site(*doc->obs.at(0));
    master.selected = &site;
    OBSResponsibilityTableView responsibility(&master, doc.get());
    EXPECT_EQ(BodyCellsOf(responsibility),
              (std::vector<std::string>{"P1.W1", "Design", "P1.W2", "Build"}));
}

TEST_F(TabTablesTest, RoleTabs) {
    RoleRow engineer(*doc->roles.at(0));
    master.selected = &engineer;

    ResourceRoleTableView resources(&master, doc.get());
    auto cells = BodyCellsOf(resources);
    // File order; the resource the file lacks keeps its line with only its proficiency.
    EXPECT_EQ(resources.GetVisibleRows().Size(), 3u);
    ASSERT_EQ(cells.size(), 7u);
    EXPECT_EQ(cells[0], "Ann");
    EXPECT_EQ(cells[2], "No");
    EXPECT_EQ(cells[3], "Bob");
    EXPECT_EQ(cells[4], "1 - Master");
    EXPECT_EQ(cells[5], "Yes");
    {
        LabelLanguage french(L"FRA");
        cells = BodyCellsOf(resources);
        ASSERT_EQ(cells.size(), 7u);
        EXPECT_EQ(cells[2], "Non");
        EXPECT_EQ(cells[5], "Oui");
    }

    RoleRateTableView rates(&master, doc.get());
    cells = BodyCellsOf(rates);
    // Five lines from the later rate record; its blank prices paint nothing.
    EXPECT_EQ(rates.GetVisibleRows().Size(), 5u);
    ASSERT_EQ(cells.size(), 6u);
    EXPECT_EQ(cells[0], "Price / Unit");
    EXPECT_NE(cells[1].find("15"), std::string::npos) << cells[1];
    EXPECT_EQ(cells[2], "Price / Unit2");
    EXPECT_EQ(cells[5], "Price / Unit5");

    RoleLimitTableView limits(&master, doc.get());
    limits.Rebuild();
    EXPECT_EQ(limits.GetVisibleRows().Size(), 2u);

    RoleRow manager(*doc->roles.at(1));
    master.selected = &manager;
    rates.Rebuild();
    EXPECT_EQ(rates.GetVisibleRows().Size(), 0u);
}

TEST_F(TabTablesTest, APressOnTheHeaderNeverChangesTheSelection) {
    ActivityRow row(*doc->activities.at(0));
    master.selected = &row;
    ActivityStepTableView steps(&master, doc.get());
    steps.Rebuild();
    // No paint comes first: a press finds its row from the listing. Rows start below the
    // 18-pixel header.
    steps.OnMouseDown(kMouseLeft, 50, 18 + 18 + 5);
    ASSERT_EQ(steps.GetSelectedRow(), steps.GetVisibleRows().At(1));
    // Scrolled so that the first row lies under the header: a press there keeps the selection.
    steps.GetCanvas().SetOrigin(0, 18);
    steps.OnMouseDown(kMouseLeft, 50, 5);
    EXPECT_EQ(steps.GetSelectedRow(), steps.GetVisibleRows().At(1));
    // Below the last row every row is deselected.
    steps.GetCanvas().SetOrigin(0, 0);
    steps.OnMouseDown(kMouseLeft, 50, 300);
    EXPECT_EQ(steps.GetSelectedRow(), nullptr);

    ActivityLayout layout(doc.get());
    layout.AddResourceColumn(703, 100);
    ActivityResourcesTableView resources(&master, doc.get());
    resources.SetLayout(&layout);
    resources.Rebuild();
    resources.OnMouseDown(kMouseLeft, 50, 18 + 5);
    ASSERT_EQ(resources.GetSelectedRow(), resources.GetVisibleRows().At(0));
    resources.OnMouseUp(kMouseLeft, 50, 18 + 5);
    resources.OnMouseDown(kMouseLeft, 50, 10);  // on the header cell: starts a drag only
    EXPECT_EQ(resources.GetSelectedRow(), resources.GetVisibleRows().At(0));
    EXPECT_EQ(resources.GetMovedColumn(), 0);
}

TEST_F(TabTablesTest, ResourcesTabCopiesOneLinePerRowWithCellsJoinedByTabs) {
    ActivityRow row(*doc->activities.at(0));
    master.selected = &row;
    ActivityLayout layout(doc.get());
    layout.AddResourceColumn(703, 100);
    layout.AddResourceColumn(678, 100)->SetTitle(L"Act\tivity");
    ActivityResourcesTableView resources(&master, doc.get());
    resources.SetLayout(&layout);
    resources.Rebuild();
    EXPECT_EQ(resources.GetText(), L"Resource Name\tAct ivity\t\nBob\tDig\nAnn\tDig");

    // TAB, CR and LF inside a cell become spaces.
    ActivityRow fill(*doc->activities.at(1));
    master.selected = &fill;
    doc->activities.at(1)->task_name = L"Fill\r\nin";
    document::AssignmentRecord* a = doc->assignments.at(0).get();
    a->activity = doc->activities.at(1).get();
    doc->activities.at(1)->assignments.push_back(a);
    resources.Rebuild();
    EXPECT_EQ(resources.GetText(), L"Resource Name\tAct ivity\t\nBob\tFill  in");

    // A text of the file copies as the tab shows it, in the file's code page.
    doc->text_code_page = 1251;
    doc->activities.at(1)->task_name = L"\xC2\xEE\xF1\xF2\xEE\xEA";
    resources.Rebuild();
    EXPECT_EQ(BodyCellsOf(resources), (std::vector<std::string>{"Bob", "Восток"}));
    EXPECT_EQ(resources.GetText(),
              L"Resource Name\tAct ivity\t\nBob\t\u0412\u043e\u0441\u0442\u043e\u043a");

    // Without columns: a line feed ends the header line, one more stands between rows.
    layout.GetResourceColumns()->clear();
    master.selected = &row;
    resources.Rebuild();
    EXPECT_EQ(resources.GetText(), L"\n\n");
    EXPECT_FLOAT_EQ(resources.GetContentWidth(), 0);
}

TEST_F(TabTablesTest, ResourcesTabColumnsMoveAndResizeByMouse) {
    ActivityRow row(*doc->activities.at(0));
    master.selected = &row;
    ActivityLayout layout(doc.get());
    layout.AddResourceColumn(703, 100);
    layout.AddResourceColumn(678, 100);
    ActivityResourcesTableView resources(&master, doc.get());
    resources.SetLayout(&layout);
    resources.Rebuild();
    // No paint comes first: the header finds its columns from the layout.

    // The first column's edge at 100 answers on [97, 103), as in the main tables.
    struct Hover {
        float x;
        TableCursor cursor;
    };
    for (const Hover& h :
         {Hover{96.9f, TableCursor::Arrow}, Hover{97.0f, TableCursor::SizeWestEast},
          Hover{102.9f, TableCursor::SizeWestEast}, Hover{103.0f, TableCursor::Arrow}}) {
        SCOPED_TRACE(h.x);
        resources.OnMouseMove(0, h.x, 9);
        EXPECT_EQ(resources.GetCursor(), h.cursor);
    }

    // Drag the first header cell past the last column: it moves to the end.
    resources.OnMouseDown(kMouseLeft, 50, 9);
    resources.OnMouseMove(kMouseLeft, 250, 9);
    resources.OnMouseUp(0, 250, 9);
    EXPECT_EQ(layout.GetResourceColumn(0)->FieldId(), 678u);
    EXPECT_EQ(layout.GetResourceColumn(1)->FieldId(), 703u);
    EXPECT_EQ(resources.GetMovedColumn(), 1);

    // A grip resize never goes below 30 pixels, stored unscaled.
    SetDisplayScale(2.0f);
    resources.OnMouseDown(kMouseLeft, 199, 9);  // grip between the columns at x = 200
    resources.OnMouseMove(kMouseLeft, 10, 9);
    resources.OnMouseUp(0, 10, 9);
    EXPECT_FLOAT_EQ(layout.GetResourceColumn(0)->Width(), 30);
    EXPECT_FLOAT_EQ(resources.GetContentWidth(), 2 * (30 + 100));
}

TEST(WidenColumns, GrowsColumnsTowardTheirNeedsAsFarAsThePaneHasRoom) {
    struct Case {
        const char* what;
        std::vector<float> widths, needs;
        float pane;
        std::vector<float> shown;
    };
    const Case cases[] = {
        {"room for every need; a column needing less keeps its width", {100, 70, 60},
         {250, 120, 40}, 1000, {250, 120, 60}},
        {"the last pixel stays for the closing line", {100}, {150}, 150, {149}},
        {"no room beyond the widths", {100, 70}, {250, 120}, 171, {100, 70}},
        {"a pane narrower than the widths", {100, 70}, {250, 120}, 120, {100, 70}},
        // 130 to share: the 30 short is met whole, the 300 and 240 short take 50 each.
        {"too little room: the small need first, the rest alike", {100, 70, 60}, {400, 100, 300},
         361, {150, 100, 110}},
        {"fewer needs than columns", {100, 70}, {150}, 1000, {150, 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WidenColumns(c.widths, c.needs, c.pane), c.shown);
    }
}

TEST_F(TabTablesTest, LinkTabColumnsWidenIntoThePaneAndKeepTheLayoutsWidths) {
    ActivityRow row(*doc->activities.at(0));
    master.selected = &row;
    doc->activities.at(0)->task_name = L"Excavate the north abutment";
    ActivityLayout layout(doc.get());
    layout.AddResourceColumn(703, 40);  // "Resource Name": 101 pixels with its insets
    layout.AddResourceColumn(678, 60);  // "Excavate the north abutment": 199
    ActivityResourcesTableView resources(&master, doc.get());
    resources.SetLayout(&layout);
    resources.Rebuild();
    auto endsCut = [](const std::string& t) {
        return t.size() > 3 && t.substr(t.size() - 3) == "...";
    };

    // Room to spare: every caption and cell whole, the lines as long as the columns they need.
    const auto lines = Paint(resources, {0, 0, 1200, 300});
    auto painted = Strings(lines);
    for (const char* whole : {"Resource Name", "Excavate the north abutment", "Bob", "Ann"})
        EXPECT_TRUE(Contains(painted, whole)) << whole;
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("line", 0) == 0 && l.find("(300,") != std::string::npos;
    })) << "the last column's right line at 101 + 199";
    // The pane scrolls by the layout's widths only, and a click on a row's widened part selects it.
    EXPECT_FLOAT_EQ(resources.GetContentWidth(), 40 + 60);
    resources.OnMouseDown(kMouseLeft, 250, 18 + 18 + 5);
    EXPECT_EQ(resources.GetSelectedRow(), resources.GetVisibleRows().At(1));
    // What the layout keeps, and saves, is still the user's width.
    EXPECT_FLOAT_EQ(layout.GetResourceColumn(0)->Width(), 40);
    EXPECT_FLOAT_EQ(layout.GetResourceColumn(1)->Width(), 60);

    // The grip stands at the shown edge: dragged 20 pixels right, the column is that wide.
    resources.OnMouseDown(kMouseLeft, 100, 9);
    resources.OnMouseMove(kMouseLeft, 120, 9);
    resources.OnMouseUp(0, 120, 9);
    EXPECT_FLOAT_EQ(layout.GetResourceColumn(0)->Width(), 120);
    layout.GetResourceColumn(0)->SetWidth(40);

    // A pane narrower than the layout's widths: they stay, and texts end in an ellipsis.
    painted = Strings(Paint(resources, {0, 0, 90, 300}));
    EXPECT_FLOAT_EQ(resources.GetContentWidth(), 100);
    EXPECT_FALSE(Contains(painted, "Excavate the north abutment"));
    size_t cut = 0;
    for (const std::string& t : painted) cut += endsCut(t) ? 1 : 0;
    EXPECT_EQ(cut, 4u) << "both captions and both names";  // "Bob" and "Ann" fit in 40
}

TEST_F(TabTablesTest, RecordTabColumnsWidenIntoThePane) {
    ActivityRow row(*doc->activities.at(0));
    master.selected = &row;
    // Wider than its 200-pixel column: 40 characters, 290 pixels with the insets.
    doc->activity_codes.at(0)->actv_code_name = L"Phase one: the piles of the north bridge";
    ActivityCodeTableView codes(&master, doc.get());
    codes.Rebuild();
    EXPECT_TRUE(Contains(Strings(Paint(codes, {0, 0, 1000, 300})),
                         "Phase one: the piles of the north bridge"));
    EXPECT_FLOAT_EQ(codes.GetContentWidth(), 600) << "the pane scrolls by the fixed widths";
    // A click on the widened part of a row selects it.
    codes.OnMouseDown(kMouseLeft, 650, 18 + 18 + 5);
    EXPECT_EQ(codes.GetSelectedRow(), codes.GetVisibleRows().At(1));

    // No room: the fixed widths, and the description cut.
    const auto narrow = Strings(Paint(codes, {0, 0, 500, 300}));
    EXPECT_FALSE(Contains(narrow, "Phase one: the piles of the north bridge"));
    EXPECT_FLOAT_EQ(codes.GetContentWidth(), 600);
}

// A table wider than its pane scrolls sideways; whatever the position, each text shows inside
// the pane: whole, or from its start up to an ellipsis where the pane's edge cuts its cell.
TEST_F(TabTablesTest, ATextThePanesEdgeCutsShowsItsStartAndEndsInAnEllipsis) {
    ActivityRow row(*doc->activities.at(0));
    master.selected = &row;
    doc->activities.at(0)->task_name = L"Excavate the north abutment";
    ActivityLayout layout(doc.get());
    layout.AddResourceColumn(document::kAssignmentResourceNameField, 100);
    layout.AddResourceColumn(document::kAssignmentActivityNameField, 100);
    layout.AddResourceColumn(document::kAssignmentRoleNameField, 100);
    ActivityResourcesTableView resources(&master, doc.get());
    resources.SetLayout(&layout);
    ActivityCodeTableView codes(&master, doc.get());
    // Painted here at 7 pixels a character.
    auto width = [](const std::string& utf8) {
        return 7 * int(std::count_if(utf8.begin(), utf8.end(),
                                     [](char c) { return (c & 0xC0) != 0x80; }));
    };
    struct Case {
        const char* what;
        View* view;
        float pane;
        std::string first, last;  // the captions of the first and last columns
    };
    const Case cases[] = {
        {"a link tab", &resources, 170, "Resource Name", "Role Name"},
        {"a record tab", &codes, 450, "Activity Code", "Description"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.view->Rebuild();
        const auto whole = Strings(Paint(*c.view, {0, 0, 2000, 300}));
        const int range = int(c.view->GetContentWidth() - c.pane);
        ASSERT_GT(range, 0);
        for (int origin = 0; origin <= range; origin += 5) {
            SCOPED_TRACE(origin);
            const auto texts = Texts(Paint(*c.view, {0, 0, c.pane, 300}, origin));
            for (const auto& t : texts) {
                EXPECT_GE(t.x, 0) << t.text;
                EXPECT_LE(t.x + width(t.text), int(c.pane)) << t.text;
                const bool cut = t.text.size() >= 3 && t.text.substr(t.text.size() - 3) == "...";
                const std::string start = cut ? t.text.substr(0, t.text.size() - 3) : t.text;
                EXPECT_TRUE(std::any_of(whole.begin(), whole.end(), [&](const std::string& w) {
                    return cut ? w.rfind(start, 0) == 0 : w == t.text;
                })) << t.text;
            }
        }
        // At its start the table shows its first column whole, scrolled to its end its last.
        const auto start = Strings(Paint(*c.view, {0, 0, c.pane, 300}, 0));
        EXPECT_TRUE(Contains(start, c.first));
        EXPECT_FALSE(Contains(start, c.last));
        EXPECT_TRUE(Contains(Strings(Paint(*c.view, {0, 0, c.pane, 300}, range)), c.last));
    }
}

TEST_F(TabTablesTest, TabTablesFollowAChangedDisplayScale) {
    ActivityRow row(*doc->activities.at(0));
    master.selected = &row;
    ActivityCodeTableView codes(&master, doc.get());
    codes.Rebuild();
    SetDisplayScale(1.5f);
    EXPECT_FLOAT_EQ(codes.GetHeaderHeight(), 27);
    EXPECT_FLOAT_EQ(codes.GetRowHeight(), 27);
    EXPECT_FLOAT_EQ(codes.GetContentHeight(), 27 + 3 * 27);
    const auto texts = Texts(Paint(codes));
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(texts[0].font.find("Calibri 22"), std::string::npos) << texts[0].font;
    // The fixed columns keep their place.
    EXPECT_FLOAT_EQ(codes.GetContentWidth(), 600);
}

// The row chosen in a tab comes back through every new listing of the master's rows: a rebuild
// for the same record, one while the master selects nothing (its row in a closed band), a
// listing of five rows of one record; another record starts with none selected.
TEST_F(TabTablesTest, ATabKeepsItsSelectedRowForItsMastersRecord) {
    ActivityRow dig(*doc->activities.at(0)), fill(*doc->activities.at(1));
    ActivityRow digAgain(*doc->activities.at(0));
    RoleRow engineer(*doc->roles.at(0));
    ActivityStepTableView steps(&master, doc.get());
    RoleRateTableView rates(&master, doc.get());
    const auto selectedIndex = [](View& tab) {
        const Row* row = tab.GetSelectedRow();
        return row ? row->GetVisibleIndex() : -1;
    };
    const auto press = [](View& tab, int index) {
        tab.OnMouseDown(kMouseLeft, 50, 18 + 18 * float(index) + 5);
    };

    master.selected = &dig;
    steps.Rebuild();
    press(steps, 1);
    ASSERT_EQ(selectedIndex(steps), 1);
    steps.Rebuild();
    EXPECT_EQ(selectedIndex(steps), 1) << "the same record";
    master.selected = nullptr;
    steps.Rebuild();
    EXPECT_EQ(steps.GetVisibleRows().Size(), 0u);
    master.selected = &digAgain;  // the record listed anew in a row of its own
    steps.Rebuild();
    EXPECT_EQ(selectedIndex(steps), 1) << "back with its record";
    master.selected = &fill;
    steps.Rebuild();
    master.selected = &dig;
    steps.Rebuild();
    EXPECT_EQ(selectedIndex(steps), -1) << "another record was shown between";

    // Below the last row the selection goes, and stays gone.
    press(steps, 0);
    steps.OnMouseDown(kMouseLeft, 50, 300);
    steps.Rebuild();
    EXPECT_EQ(selectedIndex(steps), -1);

    master.selected = &engineer;
    rates.Rebuild();
    ASSERT_EQ(rates.GetVisibleRows().Size(), 5u);
    press(rates, 3);
    rates.Rebuild();
    EXPECT_EQ(selectedIndex(rates), 3) << "the fourth price of the one rate record";
}

}  // namespace
}  // namespace kestrel::view
