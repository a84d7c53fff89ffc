#include "details/detail_forms.h"

#include <gtest/gtest.h>

#include "details/details_test_support.h"

namespace kestrel::view {
namespace {

using testing::Contains;
using testing::DetailsTest;
using testing::LoadXer;
using testing::Paint;
using testing::Strings;
using testing::StubMaster;
using testing::Texts;

// One project with a WBS node, an activity named in code page 1251 bytes, a resource, a role, an
// OBS element and an assignment.
const std::string kSchedule =
    "ERMHDR\t19.12\n"
    "%T\tOBS\n%F\tobs_id\tparent_obs_id\tobs_name\tobs_descr\n"
    "%R\t5\t\tSite team\tplain words\n"
    "%R\t6\t5\tOffice\t<html><body><p>First</p><p>Second &amp; last</p></body></html>\n"
    "%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t1\tP1\n"
    "%T\tPROJWBS\n%F\twbs_id\tproj_id\tobs_id\tparent_wbs_id\tproj_node_flag\twbs_short_name"
    "\twbs_name\n"
    "%R\t10\t1\t5\t\tY\tP1\tProject One\n"
    "%R\t11\t1\t6\t10\tN\tW1\tDesign\n"
    "%T\tROLES\n%F\trole_id\tparent_role_id\trole_short_name\trole_name\n"
    "%R\t30\t\tENG\tEngineer\n"
    "%T\tRSRC\n%F\trsrc_id\trole_id\trsrc_short_name\trsrc_name\trsrc_type\n"
    "%R\t20\t30\tBOB\tBob Smith\tRT_Labor\n"
    "%T\tTASK\n%F\ttask_id\tproj_id\twbs_id\ttask_code\ttask_name\ttask_type\n"
    "%R\t100\t1\t11\tA100\t\xC0\xC1 dig\tTT_Task\n"
    "%T\tTASKRSRC\n%F\ttaskrsrc_id\ttask_id\tproj_id\trsrc_id\trole_id\n"
    "%R\t200\t100\t1\t20\t\n"
    "%E\n";

struct Loaded {
    std::unique_ptr<document::Document_xer> doc = LoadXer(kSchedule);
    document::TaskRecord& task() { return *doc->activities.at(0); }
};

TEST_F(DetailsTest, ActivityFormPaintsTabsHeaderAndGeneralPage) {
    Loaded s;
    s.doc->text_code_page = 1251;
    StubMaster master;
    ActivityRow row(s.task());
    master.selected = &row;
    auto form = ActivityDetailView::Create(&master, s.doc.get());
    EXPECT_EQ(form->GetSelectedTab(), L"General");
    ASSERT_EQ(form->TabCaptions().size(), 9u);

    const auto lines = Paint(*form);
    const auto texts = Texts(lines);
    const auto strings = Strings(lines);
    // The selected tab is bold white on blue; the others plain black.
    ASSERT_GE(texts.size(), 9u);
    EXPECT_EQ(texts[0].text, "General");
    EXPECT_EQ(texts[0].color, "255,255,255");
    EXPECT_NE(texts[0].font.find("bold"), std::string::npos);
    EXPECT_EQ(texts[1].text, "Status");
    EXPECT_EQ(texts[1].color, "0,0,0");
    EXPECT_EQ(texts[8].text, "Feedback");
    // Header and page: captions with colons, values; the name is decoded with the document's
    // code page, the captions never are.
    for (const char* s : {"Activity:", "A100", "Activity Name:", "АБ dig", "Activity Type:",
                          "Task Dependent", "WBS:", "Design", "Primary Resource:"}) {
        EXPECT_TRUE(Contains(strings, s)) << s;
    }
    EXPECT_FALSE(Contains(strings, "Original:"));

    form->SetSelectedTab(L"Status");
    const auto status = Strings(Paint(*form));
    for (const char* s : {"Duration", "Status", "Constraints", "Original:", "Total Float:",
                          "Started:", "Finished:", "Primary:", "Secondary:"}) {
        EXPECT_TRUE(Contains(status, s)) << s;
    }
    EXPECT_EQ(std::count(status.begin(), status.end(), "Date:"), 2);
    EXPECT_FALSE(Contains(status, "Activity Type:"));

    form->SetSelectedTab(L"Codes");
    const auto codes = Strings(Paint(*form));
    EXPECT_TRUE(Contains(codes, "Activity Name:"));
    EXPECT_FALSE(Contains(codes, "Activity Type:"));
    EXPECT_FALSE(Contains(codes, "Original:"));
}

TEST_F(DetailsTest, FormWithoutSelectionPaintsCaptionsAndNoValues) {
    Loaded s;
    StubMaster master;
    auto form = ActivityDetailView::Create(&master, s.doc.get());
    const auto strings = Strings(Paint(*form));
    EXPECT_TRUE(Contains(strings, "Activity:"));
    EXPECT_TRUE(Contains(strings, "Activity Type:"));
    EXPECT_FALSE(Contains(strings, "A100"));

    // A master row of another kind is no record either.
    ResourceRow other(*s.doc->resources.at(0));
    master.selected = &other;
    EXPECT_FALSE(Contains(Strings(Paint(*form)), "BOB"));

    // Without a master nothing at all is painted.
    auto orphan = ActivityDetailView::Create(nullptr, s.doc.get());
    EXPECT_TRUE(Paint(*orphan).empty());
}

TEST_F(DetailsTest, ClickOnATabSelectsItFirstMatchOnSharedEdges) {
    Loaded s;
    StubMaster master;
    auto form = WBSDetailView::Create(&master, s.doc.get());
    // Before the first paint there are no tab rectangles: a click selects nothing.
    EXPECT_FALSE(form->OnMouseUp(kMouseLeft, 10, 30));
    EXPECT_EQ(form->GetSelectedTab(), L"General");
    Paint(*form);
    ASSERT_EQ(form->GetTabRects().size(), 2u);
    EXPECT_FALSE(form->OnMouseUp(kMouseLeft, 10, 30));
    EXPECT_EQ(form->GetSelectedTab(), L"Notebook");
    // The edge shared by both tabs belongs to the upper one.
    EXPECT_FALSE(form->OnMouseUp(kMouseLeft, 10, 24));
    EXPECT_EQ(form->GetSelectedTab(), L"General");
    // Outside every tab nothing changes.
    form->OnMouseUp(kMouseLeft, 600, 30);
    EXPECT_EQ(form->GetSelectedTab(), L"General");
}

TEST_F(DetailsTest, WbsProjectAndResourceForms) {
    Loaded s;
    s.doc->text_code_page = 1251;
    StubMaster master;

    WBSRow wbsRow(*s.doc->wbs.at(1));
    master.selected = &wbsRow;
    auto wbs = WBSDetailView::Create(&master, s.doc.get());
    auto strings = Strings(Paint(*wbs));
    for (const char* t :
         {"WBS Code:", "P1.W1", "WBS Name:", "Design", "Status:", "Responsible Manager:"}) {
        EXPECT_TRUE(Contains(strings, t)) << t;
    }
    wbs->SetSelectedTab(L"Notebook");
    strings = Strings(Paint(*wbs));
    EXPECT_TRUE(Contains(strings, "WBS Name:"));
    EXPECT_FALSE(Contains(strings, "Status:"));

    ProjectRow projectRow(*s.doc->projects.at(0));
    master.selected = &projectRow;
    auto project = ProjectDetailView::Create(&master, s.doc.get());
    strings = Strings(Paint(*project));
    for (const char* t : {"Project ID:", "P1", "Project Name:", "Project One", "Status:"}) {
        EXPECT_TRUE(Contains(strings, t)) << t;
    }

    ResourceRow resourceRow(*s.doc->resources.at(0));
    master.selected = &resourceRow;
    auto resource = ResourceDetailView::Create(&master, s.doc.get());
    const auto general = Strings(Paint(*resource));
    for (const char* t : {"Resource ID:", "BOB", "Resource Name:", "Bob Smith"}) {
        EXPECT_TRUE(Contains(general, t)) << t;
    }
    // The same thing on every tab, the highlighted tab aside.
    resource->SetSelectedTab(L"Notes");
    auto notes = Strings(Paint(*resource));
    EXPECT_EQ(notes, general);
}

TEST_F(DetailsTest, AssignmentFormLinesStandThreeQuartersOfALineApart) {
    Loaded s;
    StubMaster master;
    AssignmentRow row(*s.doc->assignments.at(0));
    master.selected = &row;
    auto form = AssignmentDetailView::Create(&master, s.doc.get());
    const auto texts = Texts(Paint(*form));
    int activityY = -1, resourceY = -1, priceY = -1;
    bool role = false, separatorCaption = false;
    for (const auto& t : texts) {
        if (t.text == "Activity Name:") activityY = t.y;
        if (t.text == "Resource:") resourceY = t.y;
        if (t.text == "Price / Unit:") priceY = t.y;
        if (t.text == "Role:") role = true;
        if (t.text == "Activity:") separatorCaption = true;
    }
    EXPECT_TRUE(role);
    EXPECT_FALSE(separatorCaption);  // no header row
    EXPECT_EQ(resourceY - activityY, 18);
    EXPECT_EQ(priceY - resourceY, 18);
    const auto strings = Strings(Paint(*form));
    EXPECT_TRUE(Contains(strings, "Bob Smith"));

    form->SetSelectedTab(L"Planning");
    const auto planning = Strings(Paint(*form));
    EXPECT_TRUE(Contains(planning, "Budgeted Units:"));
    EXPECT_TRUE(Contains(planning, "Remaining Duration:"));
    EXPECT_FALSE(Contains(planning, "Resource:"));
}

TEST_F(DetailsTest, LongCaptionsRunLeftInsteadOfBeingCutOff) {
    Loaded s;
    StubMaster master;
    AssignmentRow assignment(*s.doc->assignments.at(0));
    ActivityRow activity(s.task());
    auto assignmentForm = AssignmentDetailView::Create(&master, s.doc.get());
    auto activityForm = ActivityDetailView::Create(&master, s.doc.get());
    struct Page {
        DetailView* form;
        Row* row;
        int tab;
    };
    const Page pages[] = {{assignmentForm.get(), &assignment, 51632},
                          {assignmentForm.get(), &assignment, 200064},
                          {activityForm.get(), &activity, 51632},
                          {activityForm.get(), &activity, 51945}};
    for (const wchar_t* language : {L"ENU", L"FRA"}) {
        testing::LabelLanguage labels(language);
        for (const Page& page : pages) {
            master.selected = page.row;
            page.form->SetSelectedTab(GetLabel(page.tab));
            for (const std::string& line : Paint(*page.form)) {
                // A text the canvas has to clip does not fit its box.
                EXPECT_EQ(line.find(" clip "), std::string::npos) << line;
            }
        }
    }
    // "Remaining Units / Time:" is wider than its cell: it starts left of it, past the short
    // value beside it ("0" units, 7 pixels here), in a pane that has room for the third column
    // beside it and none to widen the grid.
    assignmentForm->SetSelectedTab(L"Planning");
    master.selected = &assignment;
    bool found = false;
    for (const auto& t : Texts(Paint(*assignmentForm, {0, 0, 1250, 400}))) {
        if (t.text != "Remaining Units / Time:") continue;
        found = true;
        EXPECT_LT(t.x, 250 + 380);
    }
    EXPECT_TRUE(found);
}

// An activity whose code, name and WBS name are longer than a value cell.
const std::string kLongNames =
    "ERMHDR\t19.12\n"
    "%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t1\tP1\n"
    "%T\tPROJWBS\n%F\twbs_id\tproj_id\tparent_wbs_id\tproj_node_flag\twbs_short_name\twbs_name\n"
    "%R\t10\t1\t\tY\tP1\tProject One\n"
    "%R\t11\t1\t10\tN\tW1\tDesign of the north abutment and its piles\n"
    "%T\tTASK\n%F\ttask_id\tproj_id\twbs_id\ttask_code\ttask_name\n"
    "%R\t100\t1\t11\tNORTH-ABUTMENT-PILES-PHASE-TWO-A1000\t"
    "Drive the temporary sheet piles along the north abutment\n"
    "%E\n";

TEST_F(DetailsTest, ValuesRunOnUpToTheNextCaptionOrThePaneEdge) {
    auto doc = LoadXer(kLongNames);
    StubMaster master;
    ActivityRow row(*doc->activities.at(0));
    master.selected = &row;
    auto form = ActivityDetailView::Create(&master, doc.get());
    const std::string wbs = "Design of the north abutment and its piles";
    const std::string name = "Drive the temporary sheet piles along the north abutment";
    auto find = [](const std::vector<testing::PaintedText>& texts, const std::string& start) {
        for (const auto& t : texts)
            if (t.text.rfind(start, 0) == 0) return t;
        return testing::PaintedText{};
    };
    for (float width : {1600.0f, 1000.0f}) {
        SCOPED_TRACE(width);
        const auto lines = Paint(*form, {0, 0, width, 400});
        for (const std::string& line : lines)
            EXPECT_EQ(line.find(" clip "), std::string::npos) << line;
        const auto texts = Texts(lines);
        // Nothing follows the second column on these lines: its values reach the pane's
        // margin, whole when they fit (7 pixels a character here).
        for (const std::string& whole : {wbs, name}) {
            const auto shown = find(texts, whole.substr(0, 12));
            ASSERT_FALSE(shown.text.empty()) << whole;
            EXPECT_LE(shown.x + 7 * int(shown.text.size()), int(width) - 30) << shown.text;
            if (width == 1600.0f) {
                EXPECT_EQ(shown.text, whole);
            } else {
                EXPECT_EQ(shown.text.substr(shown.text.size() - 3), "...") << shown.text;
            }
        }
        // The code stops short of the caption beside it, "Activity Name:": whole where the
        // grid widens to its long captions, cut where the pane has no room for that.
        const auto code = find(texts, "NORTH");
        const auto caption = find(texts, "Activity Name:");
        ASSERT_FALSE(code.text.empty());
        ASSERT_FALSE(caption.text.empty());
        if (width == 1600.0f) {
            EXPECT_EQ(code.text, "NORTH-ABUTMENT-PILES-PHASE-TWO-A1000");
        } else {
            EXPECT_EQ(code.text.substr(code.text.size() - 3), "...");
        }
        EXPECT_LE(code.x + 7 * int(code.text.size()), caption.x - 10);
        EXPECT_GT(code.text.size(), 200u / 7) << "more than the cell's own width";
    }
}

TEST_F(DetailsTest, ObsDescriptionShowsHtmlAndPlainTextOnOneLine) {
    EXPECT_EQ(ObsDescriptionText(L"<HTML><body><p>a</p><p>b</p></body></HTML>"), L"a b ");
    EXPECT_EQ(ObsDescriptionText(L"<html><p>lower</p></html>"), L"lower ");
    EXPECT_EQ(ObsDescriptionText(L"plain\r\nwords"), L"plain  words");
    EXPECT_EQ(ObsDescriptionText(L"a < b"), L"a < b");
    // A description exported as a byte-order mark alone, or before its text, shows only text.
    EXPECT_EQ(ObsDescriptionText(L"\u00EF\u00BB\u00BF"), L"");
    EXPECT_EQ(ObsDescriptionText(L"\u00EF\u00BB\u00BFYard crew"), L"Yard crew");
    EXPECT_EQ(ObsDescriptionText(L"\u00EF\u00BB\u00BF<HTML><p>a</p></HTML>"), L"a ");

    Loaded s;
    StubMaster master;
    auto form = OBSDetailView::Create(&master, s.doc.get());
    OBSRow plain(*s.doc->obs.at(0));
    master.selected = &plain;
    auto strings = Strings(Paint(*form));
    for (const char* t : {"OBS Name:", "Site team", "OBS Description:", "plain words"}) {
        EXPECT_TRUE(Contains(strings, t)) << t;
    }
    OBSRow html(*s.doc->obs.at(1));
    master.selected = &html;
    strings = Strings(Paint(*form));
    EXPECT_TRUE(Contains(strings, "First Second & last "));
    // The header pair stays over the responsibility tab.
    form->SetSelectedTab(L"Responsibility");
    EXPECT_TRUE(Contains(Strings(Paint(*form)), "Office"));

    // Exported as a byte-order mark alone, a description paints nothing, and a name only itself.
    form->SetSelectedTab(L"General");
    s.doc->obs.at(0)->obs_descr.assign_bytes("\xEF\xBB\xBF");
    s.doc->obs.at(0)->obs_name.assign_bytes("\xEF\xBB\xBFSite team");
    master.selected = &plain;
    strings = Strings(Paint(*form));
    EXPECT_TRUE(Contains(strings, "Site team"));
    for (const std::string& text : strings) EXPECT_EQ(text.find("\xC3\xAF"), std::string::npos) << text;
}

TEST_F(DetailsTest, RoleFormNamesTheRole) {
    Loaded s;
    StubMaster master;
    RoleRow row(*s.doc->roles.at(0));
    master.selected = &row;
    auto form = RoleDetailView::Create(&master, s.doc.get());
    const auto strings = Strings(Paint(*form));
    for (const char* t : {"Role ID:", "ENG", "Role Name:", "Engineer"}) {
        EXPECT_TRUE(Contains(strings, t)) << t;
    }
    EXPECT_EQ(form->TabCaptions().size(), 4u);
}

TEST_F(DetailsTest, CaptionsAreNeverDecodedWithTheDocumentCodePage) {
    Loaded s;
    s.doc->text_code_page = 1251;
    StubMaster master;
    ActivityRow row(s.task());
    master.selected = &row;
    testing::LabelLanguage french(L"FRA");
    auto form = ActivityDetailView::Create(&master, s.doc.get());
    const auto strings = Strings(Paint(*form));
    // "é" would come out as "й" had the caption gone through code page 1251.
    EXPECT_TRUE(Contains(strings, "Général"));
    EXPECT_TRUE(Contains(strings, "АБ dig"));
}

TEST_F(DetailsTest, CaptionsWidenTheirGridColumnWhileThePaneHasRoom) {
    Loaded s;
    StubMaster master;
    ActivityRow row(s.task());
    master.selected = &row;
    testing::LabelLanguage french(L"FRA");
    auto form = ActivityDetailView::Create(&master, s.doc.get());
    auto find = [](const std::vector<testing::PaintedText>& texts, const std::string& start) {
        for (const auto& t : texts)
            if (t.text.rfind(start, 0) == 0) return t;
        return testing::PaintedText{};
    };
    const std::string caption = "Type de pourcentage d'avancement:";  // 231 pixels here

    // Wide: the caption whole within the grid's margin, the values moved right of it, on every
    // line of the column; the Status tab keeps the same grid.
    const auto general = Texts(Paint(*form, {0, 0, 1600, 400}));
    const auto shown = find(general, "Type de pourcentage");
    EXPECT_EQ(shown.text, caption);
    EXPECT_GE(shown.x, 250 + 30);
    const int id = find(general, "A100").x;
    EXPECT_GE(id, shown.x + 7 * int(caption.size()) + 10);
    form->SetSelectedTab(GetLabel(51945));
    EXPECT_EQ(find(Texts(Paint(*form, {0, 0, 1600, 400})), "A100").x, id);

    // Narrow: no room beside the values; the grid is as it was and the caption is cut.
    form->SetSelectedTab(GetLabel(51632));
    const auto narrow = Texts(Paint(*form, {0, 0, 900, 400}));
    EXPECT_EQ(find(narrow, "A100").x, 250 + 160);
    const auto cut = find(narrow, "Type de p");
    ASSERT_GT(cut.text.size(), 3u);
    EXPECT_EQ(cut.text.substr(cut.text.size() - 3), "...");
}

// A record of every category whose names are long enough to outrun a narrow pane.
const std::string kLongRecords =
    "ERMHDR\t19.12\n"
    "%T\tOBS\n%F\tobs_id\tparent_obs_id\tobs_name\tobs_descr\n"
    "%R\t5\t\tRegional construction management office north\t"
    "Oversees every contractor working along the northern corridor\n"
    "%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t1\tNCU-2026\n"
    "%T\tCALENDAR\n%F\tclndr_id\tclndr_name\n"
    "%R\t7\tStandard five day working week with public holidays\n"
    "%T\tPROJWBS\n%F\twbs_id\tproj_id\tobs_id\tparent_wbs_id\tproj_node_flag\twbs_short_name"
    "\twbs_name\n"
    "%R\t10\t1\t5\t\tY\tNCU-2026\tNorthern corridor upgrade and rehabilitation programme\n"
    "%R\t11\t1\t5\t10\tN\tW1\tDesign of the north abutment and its piles\n"
    "%T\tROLES\n%F\trole_id\tparent_role_id\trole_short_name\trole_name\n"
    "%R\t30\t\tGEO\tSenior geotechnical engineer for ground investigations\n"
    "%T\tRSRC\n%F\trsrc_id\trole_id\trsrc_short_name\trsrc_name\trsrc_type\n"
    "%R\t20\t30\tBOB\tRobert Smith-Montgomery of the ground investigations team\tRT_Labor\n"
    "%T\tTASK\n%F\ttask_id\tproj_id\twbs_id\tclndr_id\trsrc_id\ttask_code\ttask_name\ttask_type\n"
    "%R\t100\t1\t11\t7\t20\tA100\tUndertake geotechnical investigations for the power plant"
    "\tTT_Task\n"
    "%T\tTASKRSRC\n%F\ttaskrsrc_id\ttask_id\tproj_id\trsrc_id\trole_id\n%R\t200\t100\t1\t20\t30\n"
    "%E\n";

TEST_F(DetailsTest, NoFormTextRunsPastThePaneMargin) {
    auto doc = LoadXer(kLongRecords);
    StubMaster master;
    ActivityRow activity(*doc->activities.at(0));
    WBSRow wbs(*doc->wbs.at(1));
    ProjectRow project(*doc->projects.at(0));
    ResourceRow resource(*doc->resources.at(0));
    AssignmentRow assignment(*doc->assignments.at(0));
    OBSRow obs(*doc->obs.at(0));
    RoleRow role(*doc->roles.at(0));
    const std::string activityName = "Undertake geotechnical investigations for the power plant";
    const std::string resourceName = "Robert Smith-Montgomery of the ground investigations team";
    const std::string manager = "Regional construction management office north";
    struct Page {
        const char* name;
        std::unique_ptr<DetailView> form;
        Row* row;
        int tab;
        // In the last grid column: whole in a wide pane, cut at the margin of a narrow one.
        std::vector<std::string> longValues;
        // Short enough to stay whole in the narrow pane too.
        std::vector<std::string> shortValues;
    };
    Page pages[] = {
        {"activity general", ActivityDetailView::Create(&master, doc.get()), &activity, 51632,
         {activityName, "Standard five day working week with public holidays",
          "Design of the north abutment and its piles", manager, "BOB." + resourceName},
         {"A100", "Task Dependent"}},
        {"activity status", ActivityDetailView::Create(&master, doc.get()), &activity, 51945,
         {activityName},
         {"A100"}},
        {"wbs", WBSDetailView::Create(&master, doc.get()), &wbs, 51632,
         {"Design of the north abutment and its piles", manager},
         {"NCU-2026.W1"}},
        {"project", ProjectDetailView::Create(&master, doc.get()), &project, 51632,
         {"Northern corridor upgrade and rehabilitation programme", manager},
         {"NCU-2026"}},
        {"resource", ResourceDetailView::Create(&master, doc.get()), &resource, 51632,
         {resourceName},
         {"BOB"}},
        {"assignment", AssignmentDetailView::Create(&master, doc.get()), &assignment, 51632,
         {"Senior geotechnical engineer for ground investigations"},
         {}},
        {"obs", OBSDetailView::Create(&master, doc.get()), &obs, 51632,
         {"Oversees every contractor working along the northern corridor"},
         {}},
        {"role", RoleDetailView::Create(&master, doc.get()), &role, 51632,
         {"Senior geotechnical engineer for ground investigations"},
         {"GEO"}},
    };
    auto starting = [](const std::vector<testing::PaintedText>& texts, const std::string& start) {
        for (const auto& t : texts)
            if (t.text.rfind(start, 0) == 0) return t;
        return testing::PaintedText{};
    };
    for (Page& page : pages) {
        SCOPED_TRACE(page.name);
        master.selected = page.row;
        page.form->SetSelectedTab(GetLabel(page.tab));
        // 700 pixels leave the second column's captions a few characters and its values none.
        for (float width : {1600.0f, 900.0f, 700.0f}) {
            SCOPED_TRACE(width);
            const auto lines = Paint(*page.form, {0, 0, width, 400});
            for (const std::string& line : lines)
                EXPECT_EQ(line.find(" clip "), std::string::npos) << line;
            const auto texts = Texts(lines);
            // Every text ends inside the pane's margin (7 pixels a character here).
            for (const auto& t : texts)
                EXPECT_LE(t.x + 7 * int(t.text.size()), int(width) - 30) << t.text;
            for (const std::string& value : page.shortValues)
                EXPECT_EQ(starting(texts, value).text, value);
            if (width == 700.0f) continue;
            for (const std::string& value : page.longValues) {
                const auto shown = starting(texts, value.substr(0, 8));
                ASSERT_FALSE(shown.text.empty()) << value;
                if (width == 1600.0f) {
                    EXPECT_EQ(shown.text, value);
                } else {
                    ASSERT_GT(shown.text.size(), 8u + 3u) << shown.text;
                    EXPECT_EQ(shown.text.substr(shown.text.size() - 3), "...") << shown.text;
                }
            }
        }
    }

    // The header row stops short of what the host covers at its right end; the name moves left,
    // caption and all, over the room the short ID leaves, so that its start shows.
    auto form = ActivityDetailView::Create(&master, doc.get());
    master.selected = &activity;
    for (float reserve : {60.0f, 90.0f, 200.0f}) {
        SCOPED_TRACE(reserve);
        form->ReserveHeaderRight(reserve);
        const auto texts = Texts(Paint(*form, {0, 0, 900, 400}));
        const auto name = starting(texts, "Undertake");
        ASSERT_FALSE(name.text.empty());
        EXPECT_EQ(name.text.substr(name.text.size() - 3), "...");
        EXPECT_LE(name.x + 7 * int(name.text.size()), 900 - 30 - int(reserve));
        const auto caption = starting(texts, "Activity Name:");
        EXPECT_EQ(caption.text, "Activity Name:");
        EXPECT_LE(caption.x + 7 * int(caption.text.size()), name.x);
        EXPECT_GE(caption.x, starting(texts, "A100").x + 7 * 4 + 20);
    }
}

TEST_F(DetailsTest, AGroupThePaneHasNoRoomForGoesBelowTheOthers) {
    auto doc = LoadXer(kLongRecords);
    StubMaster master;
    ActivityRow activity(*doc->activities.at(0));
    master.selected = &activity;
    auto form = ActivityDetailView::Create(&master, doc.get());
    form->SetSelectedTab(GetLabel(51945));
    // Where each group's title stands: its grid column (1 to 3) and its row; a title is
    // bottom-aligned in its row, 24 pixels high, in a font 15 high here.
    struct Title {
        int column;
        float row;
    };
    struct Case {
        float width;
        Title duration, status, constraints;
        float contentLines;
    };
    const Case cases[] = {
        {1600, {1, 1}, {2, 1}, {3, 1}, 9},
        // Below the taller of the two groups above, half a line clear of its last line (row 6).
        {900, {1, 1}, {2, 1}, {1, 7.5f}, 12.5f + 0.5f},
        {700, {1, 1}, {1, 7.25f}, {1, 13.75f}, 18.75f + 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const auto lines = Paint(*form, {0, 0, c.width, 400});
        const auto texts = Texts(lines);
        // Each title's right end and top, beside where it should stand.
        struct Shown {
            int right = -1, top = -1;
            Title wanted;
        };
        Shown shown[] = {{-1, -1, c.duration}, {-1, -1, c.status}, {-1, -1, c.constraints}};
        const char* names[] = {"Duration", "Status", "Constraints"};
        for (size_t i = 0; i < std::size(shown); ++i) {
            for (const auto& t : texts)
                if (t.x > 250 && t.text == names[i])
                    shown[i].right = t.x + 7 * int(t.text.size()), shown[i].top = t.y;
            ASSERT_GT(shown[i].right, 0) << names[i];
            EXPECT_EQ(shown[i].top, int((shown[i].wanted.row + 1) * 24) - 15) << names[i];
        }
        // Titles of one grid column are right-aligned alike; a later column stands right.
        for (const Shown& a : shown) {
            for (const Shown& b : shown) {
                EXPECT_EQ(a.right == b.right, a.wanted.column == b.wanted.column);
                EXPECT_EQ(a.right < b.right, a.wanted.column < b.wanted.column);
            }
        }
        // The group's lines went along, whole.
        for (const char* caption : {"Primary:", "Secondary:", "Resume Date:"})
            EXPECT_TRUE(Contains(testing::Strings(lines), caption)) << caption;
        EXPECT_FLOAT_EQ(form->GetContentHeight(), c.contentLines * 24);
        // Scrolled down the page, the grey tab column still reaches the pane's bottom.
        EXPECT_TRUE(Contains(Paint(*form, {0, 0, c.width, 400}, 0, 60),
                             "fill 240,240,240 [0,-60,250,400]"));
    }
    // Another tab's page is measured afresh.
    form->SetSelectedTab(GetLabel(51632));
    EXPECT_FLOAT_EQ(form->GetContentHeight(), 9 * 24);
}

TEST_F(DetailsTest, FormsFollowAChangedDisplayScale) {
    Loaded s;
    StubMaster master;
    auto form = ActivityDetailView::Create(&master, s.doc.get());
    EXPECT_FLOAT_EQ(form->GetContentHeight(), 24 * 9);
    SetDisplayScale(1.5f);
    EXPECT_FLOAT_EQ(form->GetContentHeight(), 36 * 9);
    const auto texts = Texts(Paint(*form));
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(texts[0].font.find("Calibri 22"), std::string::npos) << texts[0].font;
    EXPECT_FLOAT_EQ(form->GetTabColumnWidth(), 375);
    // The tab rectangles follow too, so clicks land where the tabs are drawn.
    ASSERT_EQ(form->GetTabRects().size(), 9u);
    EXPECT_FLOAT_EQ(form->GetTabRects()[1].y, 36);
}

}  // namespace
}  // namespace kestrel::view
