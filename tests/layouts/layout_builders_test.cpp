// The builders of the five layout types on hand-written files: defaults, columns and kept
// entries, grouping, sorting, band colours, bars, filters and the timescale.
#include "layouts/layout_builders.h"

#include "layouts/layout_reader.h"
#include "layouts/row.h"
#include "layouts/view_types.h"
#include "layouts_test_support.h"
#include "values/data_parser.h"

namespace kestrel::view::testing {
namespace {

// Feeds layout texts to the view set's reader and checks the objects that come out, mostly what
// happens to names, numbers and letters the builders do not know. An accepted text adds a layout
// to the view set of the test, and the filters it defines join a catalogue that later layouts
// share, so the order of reads within a test matters. Act wraps the activity cases, while the
// other view types spell out their whole text. The last test works without a view set: it parses a
// text and asks only whether its column list would give a table column.
class BuilderTest : public ::testing::Test {
protected:
    void SetUp() override { m_views = SmallViewSet(); }
    Layout* Read(const std::string& text) { return m_views->ReadLayoutText(text, "test.plf"); }
    std::unique_ptr<ViewSet> m_views;
};

// The first argument lands inside the TaskView node and the second beside it, directly under the
// layout. The place matters, since a list is looked up under a particular parent.
std::string Act(const std::string& taskView, const std::string& root = "") {
    return "(0||Layout(view_type|VP_ACT|view_name|T)((0||TaskView()(" + taskView + "))" + root +
           "))";
}

TEST_F(BuilderTest, RootsAndDefaults) {
    // The view type is matched with its case, and a text without one is refused, so neither line
    // gives a layout.
    EXPECT_EQ(Read("(0||Layout(view_type|vp_act)())"), nullptr);
    EXPECT_EQ(Read("(0||Layout(view_name|X)())"), nullptr);
    EXPECT_EQ(Read(""), nullptr);
    // The number before the bars may be 0, large or absent, and blanks around the text do no harm.
    for (const char* text :
         {"(0||Layout(view_type|VP_ACT)())", "(50000000||Layout(view_type|VP_ACT)())",
          "(Layout(view_type|VP_ACT)())", "  (0||Layout(view_type|VP_ACT)())  "}) {
        SCOPED_TRACE(text);
        Layout* layout = Read(text);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->ViewName(), L"");
        EXPECT_EQ(layout->GetFilePath(), "test.plf");
        EXPECT_EQ(layout->GetColumnCount(), 0);
        EXPECT_TRUE(layout->GetGroupSortBy()->GroupBys().empty());
        EXPECT_EQ(layout->GetFilterSet(), nullptr);
        EXPECT_TRUE(layout->GetGanttBars()->Bars().empty());
        EXPECT_EQ(layout->GetDateRange()->unit, 4);
        // A text with no DateRange still gets a timescale: unit 4 and periods 50 wide.
        EXPECT_EQ(layout->GetDateRange()->periodWidth, 50.0f);
    }
    // Just the four texts of the loop were added; the refused ones and the empty one left nothing
    // behind.
    EXPECT_EQ(m_views->Layouts(ViewType::Activity).size(), 4u);
    // Bytes 0x80-0xFF of a file keep their value.
    Layout* named = Read("(0||Layout(view_type|VP_RES|view_name|Caf\xE9\xFF)())");
    EXPECT_EQ(named->ViewName(), L"Caf\u00E9\u00FF");
}

TEST_F(BuilderTest, ActivityColumns) {
    Layout& layout = *Read(Act(
        "(0||Columns()((0||TASK_CODE(width|120)())(0||task_name()())(0||act_work_cost(width|55)())"
        "(0||no_such_field()())(0||start_date(width|-1e999)())(0||end_date(width|1e999)())))",
        "(0||TaskRsrcColumns()((0||target_qty(width|90)())(0||mystery(width|40)())))"
        "(0||TaskPredColumns()((0||lag_hr_cnt(width|60)())(0||mystery(width|40)())(0||pred_type()()"
        ")))"));
    // Of the six entries, task_code, start_date and end_date become columns; names are matched
    // without regard to case. The two widths are beyond the range of a double and must still end
    // up as usable numbers.
    ASSERT_EQ(layout.GetColumnCount(), 3);
    EXPECT_EQ(layout.GetColumn(0)->FieldId(), 120u);
    EXPECT_EQ(layout.GetColumn(0)->Width(), 120.0f);
    EXPECT_EQ(layout.GetColumn(1)->Width(), 0.0f);             // negative widths clamp to 0
    EXPECT_EQ(layout.GetColumn(2)->Width(), kMaxColumnWidth);  // and huge ones to the cap
    // Entries that cannot be shown but carry information are kept under their position in the
    // file's list, counted from 0 and including dropped ones. So act_work_cost is 2 although
    // task_name at 1 is gone. An unknown name without a width gets 100.
    const KeptEntries& kept = *layout.GetKeptColumnEntries();
    ASSERT_EQ(kept.size(), 2u);                    // task_name without a width is dropped, not kept
    EXPECT_EQ(kept.at(2).name, L"act_work_cost");  // known but not in the file
    EXPECT_EQ(kept.at(2).width, 55.0f);
    EXPECT_EQ(kept.at(3).name, L"no_such_field");
    EXPECT_EQ(kept.at(3).width, 100.0f);
    EXPECT_EQ(layout.GetResourceColumnCount(), 1);
    EXPECT_EQ(layout.GetKeptResourceEntries()->at(1).name, L"mystery");
    // Here pred_type is known but has no width, so it is dropped just as task_name is, and the lag
    // column remains alone.
    EXPECT_EQ(layout.GetPredColumnCount(), 1);
}

TEST_F(BuilderTest, ActivityGroupingSortingAndLevels) {
    Layout& layout =
        *Read(Act("(0||GroupSortBy()("
                  "(0||GroupBys()("
                  "(0||G(source_field|nothing|fieldname|wbs_id)())"
                  "(0||G(join_path|PROJWBS|include_all|Y)())"
                  "(0||G(column_title|Activity "
                  "ID|date_unit|Q|show_code_value|X)((0||Caption(use_title|Y)())))"
                  "(0||G(source_field|end_date|date_unit|q|show_code_value|B)())"
                  "(0||G(join_path|OTHER)())"
                  "(0||G(column_title|No such title)())))"
                  "(0||SortBys()((0||S(source_field|start_date|sort_type|asc)())(0||S(source_field|"
                  "task_code|sort_type|ASC)())"
                  "(0||S(source_field|nothing|sort_type|ASC)())(0||S(source_field|task_name)())))"
                  "(0||Levels()((0||L(color|255)())(0||L(back_color|16777215)())(0||L(back_color|"
                  "4294967295|color|255)())))))"));
    auto& groups = layout.GetGroupSortBy()->GroupBys();
    // Six groupings go in and four come out: the join path OTHER and the unknown title lead to no
    // field. The first one survives because an unknown source_field still lets fieldname decide,
    // which gives the same field as the join path PROJWBS.
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0]->fieldId, 142u);
    EXPECT_EQ(groups[1]->fieldId, 142u);
    EXPECT_TRUE(groups[1]->includeAll);
    EXPECT_EQ(groups[2]->fieldId, 120u);
    // The letters count with their case: "Q" gives 5, while the "q" of the next grouping gives 0.
    // For the code display "B" gives 2 and the unknown "X" falls back to 1.
    EXPECT_EQ(groups[2]->dateUnit, 5);
    EXPECT_EQ(groups[2]->showCodeValue, 1);
    EXPECT_TRUE(groups[2]->useTitle);
    EXPECT_EQ(groups[3]->dateUnit, 0);
    EXPECT_EQ(groups[3]->showCodeValue, 2);
    auto& sorts = layout.GetGroupSortBy()->SortBys();
    // The sort on an unknown field is dropped, and so is the one on task_name, which has no
    // sort_type.
    ASSERT_EQ(sorts.size(), 2u);
    EXPECT_EQ(sorts[0]->fieldId, 74u);
    EXPECT_EQ(sorts[0]->descending, 1);  // only "ASC" is ascending
    EXPECT_EQ(sorts[1]->descending, 0);
    auto& levels = layout.GetGroupSortBy()->Levels();
    ASSERT_EQ(levels.size(), 2u);  // a level needs its back colour
    EXPECT_EQ(levels[0]->backColor, Color::White);
    EXPECT_EQ(levels[0]->textColor, Color::Black);
    // 4294967295 has all 32 bits set and gives the same white as 16777215, so the top byte has no
    // effect on the colour. The text colour 255 fills the lowest byte, which is red.
    EXPECT_EQ(levels[1]->backColor, Color::White);
    EXPECT_EQ(levels[1]->textColor, (Color{255, 0, 0, 255}));
}

TEST_F(BuilderTest, GanttBarsAndTimescale) {
    const std::string bars =
        "(0||GanttSettings()((0||GanttBars()("
        "(0||A(row_position|7|start_source_field|start_date|end_source_field|end_date|hide|N)("
        "(0||FilterList(source_field|bool_or)((0||F(filter_id|-2)())(0||F(filter_id|999)())))"
        "(0||MidRect(shape|1|color|255)())(0||StartPoint(shape|4)())"
        "(0||Labels()((0||task_name(position|L)())(0||task_code(position|R)())(0||nothing(position|"
        "L)())))))"
        "(0||B(row_position|-1|start_source_field|start_date|end_source_field|end_date|summary|Y|"
        "hide|Y)())"
        "(0||C(row_position|0|start_source_field|start_date)())"
        "(0||D(start_source_field|start_date|end_source_field|end_date)((0||FilterList(source_"
        "field|bool_and)())))"
        "))))";
    struct Case {
        const char* scale;
        int32_t unit;
    };
    // Units no chart can draw leave the default.
    for (const Case& c :
         {Case{"2", 2}, Case{"8", 8}, Case{"7", 4}, Case{"0", 4}, Case{"-3", 4}, Case{"x", 4}}) {
        SCOPED_TRACE(c.scale);
        // Each pass adds a layout with the same bars and another timescale. After the loop the
        // last one read stands for them all when the bars are checked.
        Layout& layout =
            *Read(Act(bars, std::string("(0||DateRange(date_scale|") + c.scale + ")())"));
        EXPECT_EQ(layout.GetDateRange()->unit, c.unit);
    }
    Layout& layout = *m_views->Layouts(ViewType::Activity).back();
    auto& list = layout.GetGanttBars()->Bars();
    ASSERT_EQ(list.size(), 3u);  // C lacks its end field
    const GanttBar& a = *list[0];
    EXPECT_EQ(a.name, L"A");
    // Row positions outside the range become 2, whether too large as A's 7 or negative as B's -1.
    EXPECT_EQ(a.rowPosition, 2);
    EXPECT_TRUE(a.visible);
    EXPECT_FALSE(a.summary);
    ASSERT_NE(a.filter, nullptr);
    // Filter ids are resolved when the bar is built; -2 is found among the activity filters, and
    // an id that is not found is left out without losing the set.
    EXPECT_EQ(a.filter->Filters().size(), 1u);  // 999 is no filter
    ASSERT_NE(a.middle, nullptr);
    EXPECT_EQ(a.middle->color, (Color{255, 0, 0, 255}));
    EXPECT_EQ(a.middle->borderColor, Color::Black);
    EXPECT_EQ(a.middle->fourth, 1);
    EXPECT_EQ(a.startPoint, nullptr);  // no colour
    // The label on an unknown field is dropped. Of the others, "L" gives position 0 and "R" gives
    // 1.
    ASSERT_EQ(a.labels.size(), 2u);
    EXPECT_EQ(a.labels[0].position, 0);
    EXPECT_EQ(a.labels[1].position, 1);
    EXPECT_EQ(list[1]->rowPosition, 2);
    EXPECT_FALSE(list[1]->visible);
    EXPECT_TRUE(list[1]->summary);
    EXPECT_EQ(list[1]->filter, nullptr);
    EXPECT_EQ(list[2]->filter, nullptr);  // an empty FilterList gives no set
}

TEST_F(BuilderTest, FiltersDefinedByFiles) {
    const std::string five =
        "(0||Filter(source_field|bool_or)("
        "(0||D(filter_id|5|filter_name|Five|source_field|bool_and)("
        "(0||C(table_name|TASK|source_field|task_code|op|startswith|arg1|A1)())"
        "(0||G(source_field|bool_or)((0||C(table_name|TASK|source_field|status_code|op|=|arg1|TK_"
        "Complete)())))))"
        "(0||D(filter_id|-6)())(0||D(filter_id|77)())))";
    // The layout's filter list mixes a full definition (5), a bare reference to a filter that
    // already exists (-6) and an id with neither a name nor an existing filter (77).
    Layout& first = *Read(Act(five));
    // Taken after the first layout has added filter 5, so the comparison below shows that the
    // second file adds nothing.
    const size_t catalogue = m_views->ActivityFilters().size();
    Layout& second =
        *Read(Act("(0||Filter(source_field|bool_and)((0||D(filter_id|5|filter_name|Other|source_"
                  "field|bool_or)())))"));
    EXPECT_EQ(m_views->ActivityFilters().size(),
              catalogue);  // id 5 exists: the second text is ignored
    Filter* filter = m_views->FindActivityFilter(5);
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->Name(), L"Five");
    EXPECT_TRUE(filter->IsUsable());
    ASSERT_EQ(first.GetFilterSet()->Filters().size(), 2u);  // 77 without a name is skipped
    EXPECT_EQ(first.GetFilterSet()->Filters()[0], filter);
    EXPECT_EQ(first.GetFilterSet()->Mode(), kAny);
    // Both layouts point at the one Filter in the catalogue. If the later definition replaced it,
    // the first layout would change what it shows.
    EXPECT_EQ(second.GetFilterSet()->Filters()[0], filter);
    ActivityRow a1(*m_views->GetDocument()->activities[0]);
    ActivityRow a2(*m_views->GetDocument()->activities[1]);
    // A1 passes both parts of the "all" root: its code starts with A1 and the nested "any" finds
    // it complete. A2 already fails on the code.
    EXPECT_TRUE(filter->Evaluate(a1));  // A1, completed
    EXPECT_FALSE(filter->Evaluate(a2));

    // A bar filter is resolved before the file's offered filters exist; a condition on a field the
    // file lacks leaves the filter in the catalogue, unusable; a definition without a mode gets
    // an empty "all" root.
    Layout& offered =
        *Read(Act("(0||GanttSettings()((0||GanttBars()((0||A(start_source_field|start_date|end_"
                  "source_field|end_date)("
                  "(0||FilterList(source_field|bool_or)((0||F(filter_id|30)())))))))))"
                  "(0||AvailableLayoutFilters()((0||Any()("
                  "(0||D(filter_id|30|filter_name|Costly|source_field|bool_and)("
                  "(0||C(table_name|TASK|source_field|act_work_cost|op|>|arg1|5)())(0||C(table_"
                  "name|TASK|source_field|x|op|=)())))"
                  "(0||D(filter_id|31|filter_name|Rootless)())))))"));
    // The bar does get a set, but an empty one, because its single id could not be found yet. A
    // FilterList without any entries gives no set at all.
    EXPECT_TRUE(offered.GetGanttBars()->Bars()[0]->filter->Filters().empty());
    Filter* costly = m_views->FindActivityFilter(30);
    ASSERT_NE(costly, nullptr);
    EXPECT_FALSE(costly->IsUsable());
    // The cost condition stays in the tree although the file has no such field; it is what makes
    // the filter unusable.
    EXPECT_EQ(costly->Root()->Children().size(), 1u);  // the unknown field gives no entry
    Filter* rootless = m_views->FindActivityFilter(31);
    ASSERT_NE(rootless, nullptr);
    ASSERT_NE(rootless->Root(), nullptr);
    EXPECT_EQ(rootless->Root()->Mode(), kAll);
    // An "all" group without children accepts, so a filter defined without a mode keeps the row.
    EXPECT_TRUE(rootless->Evaluate(a1));
    // Offered filters go into the catalogue only; they are not applied to the layout that brings
    // them.
    EXPECT_EQ(offered.GetFilterSet(), nullptr);
}

TEST_F(BuilderTest, WbsAndProjectGrouping) {
    struct Case {
        const char* type;
        const char* group;
        uint32_t field;  // 0: no grouping
        int32_t showCode;
    };
    // A source_field or title that is present but unknown ends the search, so the join path beside
    // it is not tried. WBS layouts leave the code display at 1 even for "B", while project layouts
    // take it as 2, though not a lower-case "c". A date unit has no effect in either.
    const Case cases[] = {
        {"VP_WBS", "join_path|OBS", 515, 1},
        {"VP_WBS", "join_path|PROJWBS|show_code_value|B|date_unit|M", 416, 1},
        {"VP_WBS", "source_field|nothing|join_path|OBS", 0, 1},
        {"VP_WBS", "source_field|STATUS_CODE", 514, 1},
        {"VP_PROJ", "join_path|OBS|show_code_value|B", 377, 2},
        {"VP_PROJ", "join_path|PROJWBS", 0, 1},
        {"VP_PROJ", "column_title|No such title|join_path|OBS", 0, 1},
        {"VP_PROJ", "source_field|status_code|show_code_value|c", 373, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.group);
        Layout& layout =
            *Read(std::string("(0||Layout(view_type|") + c.type +
                  ")((0||GroupSortBy()((0||GroupBys()((0||G(" + c.group + ")())))))))");
        auto& groups = layout.GetGroupSortBy()->GroupBys();
        ASSERT_EQ(groups.size(), c.field ? 1u : 0u);
        if (c.field) {
            EXPECT_EQ(groups[0]->fieldId, c.field);
            EXPECT_EQ(groups[0]->showCodeValue, c.showCode);
            EXPECT_EQ(groups[0]->dateUnit, 0);
        }
    }
    // Their lists hang from the root only; bar filters come from their own catalogues.
    const size_t catalogue = m_views->ActivityFilters().size();
    // The columns and the filter are placed where an activity layout would have them: the columns
    // inside a TaskView, the filter definition under the root. Neither may have any effect on a
    // WBS layout or on the activity catalogue.
    Layout& wbs = *Read(
        "(0||Layout(view_type|VP_WBS)((0||TaskView()((0||Columns()((0||wbs_name(width|5)())))))"
        "(0||Filter(source_field|bool_or)((0||D(filter_id|40|filter_name|Nope|source_field|bool_or)"
        "())))"
        "(0||GanttSettings()((0||GanttBars()((0||A(start_source_field|start_date|end_source_field|"
        "end_date)("
        "(0||FilterList(source_field|bool_or)((0||F(filter_id|-6)())(0||F(filter_id|-109)()))))))))"
        ")))");
    EXPECT_EQ(wbs.GetColumnCount(), 0);
    EXPECT_EQ(m_views->ActivityFilters().size(), catalogue);
    // Of the two ids, -6 is an activity filter and is not found here; -109 comes from the WBS
    // catalogue.
    ASSERT_EQ(wbs.GetGanttBars()->Bars()[0]->filter->Filters().size(), 1u);
    EXPECT_EQ(wbs.GetGanttBars()->Bars()[0]->filter->Filters()[0], m_views->FindWbsFilter(-109));
}

TEST_F(BuilderTest, ResourceAndAssignmentLayouts) {
    Layout& resources = *Read(
        "(0||Layout(view_type|VP_RES|view_name|R)((0||Columns()((0||RSRC_NAME(width|150)())(0||"
        "rsrc_short_name()())"
        "(0||mystery()())))(0||DateRange(date_scale|2)())(0||GroupSortBy()((0||GroupBys()((0||G("
        "join_path|RSRC)())))))))");
    // Of three entries, rsrc_short_name is known but has no width and is dropped, while the
    // unknown name is kept under its position 2.
    ASSERT_EQ(resources.GetColumnCount(), 1);
    EXPECT_EQ(resources.GetColumn(0)->FieldId(), 577u);
    EXPECT_EQ(resources.GetColumn(0)->Width(), 150.0f);
    EXPECT_EQ(resources.GetKeptColumnEntries()->at(2).name, L"mystery");
    EXPECT_EQ(resources.GetKeptColumnEntries()->at(2).width, 100.0f);
    // The text has both a grouping and a timescale, yet a resource layout comes out with no
    // grouping and a null date range, so callers must expect the null.
    EXPECT_TRUE(resources.GetGroupSortBy()->GroupBys().empty());
    EXPECT_EQ(resources.GetDateRange(), nullptr);

    struct Case {
        const char* group;
        uint32_t field;
    };
    // Unlike in project layouts, an unknown title does not stop the join path from being used, but
    // an unknown source_field does. A path ending in ACTVCODE_ needs its number: 5 gives 500005,
    // and without one there is no grouping. The same holds for RSRCCATG_.
    const Case cases[] = {
        {"column_title|anything|join_path|TASK.PROJWBS", 708},
        {"join_path|TASK", 642},
        {"join_path|RSRC|show_code_value|c", 645},
        {"column_title|X|join_path|TASKRSRC.RSRCCATG_", 0},
        {"column_title|X|join_path|TASK.ACTVCODE_", 0},
        {"column_title|Phase|join_path|TASK.ACTVCODE_5", 500005},
        {"source_field|RSRC_ID", 644},
        {"source_field|nothing|join_path|TASK", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        Layout& layout = *Read(
            std::string("(0||Layout(view_type|VP_ASSGN)((0||GroupSortBy()((0||GroupBys()((0||G(") +
            c.group + ")())))))))");
        auto& groups = layout.GetGroupSortBy()->GroupBys();
        ASSERT_EQ(groups.size(), c.field ? 1u : 0u);
        if (c.field) {
            EXPECT_EQ(groups[0]->fieldId, c.field);
            EXPECT_EQ(groups[0]->showCodeValue, 1);
        }
    }
    Layout& grid = *Read(
        "(0||Layout(view_type|VP_ASSGN)((0||DateGridFields()((0||U:total_qty(width|80)())(0||U:"
        "nothing(width|9)())))))");
    // The fields of the date grid follow the rule of the table columns: the known one becomes a
    // column and the unknown one is kept under its position, here 1.
    EXPECT_EQ(grid.GetSpreadsheetColumnCount(), 1);
    EXPECT_EQ(grid.GetKeptSpreadsheetEntries()->at(1).name, L"U:nothing");
    EXPECT_EQ(grid.GetDateRange()->unit, 4);
}

// A file whose table would have no column to show gives no layout worth adding; one whose own
// column list still gives a column may carry whatever a newer version writes besides.
TEST(LayoutFileColumns, OnlyAColumnListThatGivesAColumnCounts) {
    struct Case {
        const char* type;
        std::string body;
        bool gives;
    };
    // Takes the name of the list as well, so that a misspelt one such as "Colxmns" can be tried
    // with good columns inside.
    auto list = [](const std::string& name, const std::string& columns) {
        return "(0||" + name + "()(" + columns + "))";
    };
    const std::string code = "(0||task_code(width|120)())";
    // A column counts if its name is known for that view type and it has a width; one good column
    // is enough beside unknown ones. There is no file to compare with, so user_field_813 passes by
    // its name. In the assignment case \7C writes the bar, 0x7C in ASCII, which would otherwise
    // separate attributes. Date grid fields do not count as table columns.
    const Case cases[] = {
        {"VP_ACT", "(0||TaskView()(" + list("Columns", code) + "))", true},
        {"VP_ACT", "(0||TaskView()(" + list("Colxmns", code) + "))", false},
        {"VP_ACT", list("Columns", code), false},  // not inside the task view
        {"VP_ACT", "(0||TaskView()(" + list("Columns", "") + "))", false},
        {"VP_ACT", "(0||TaskView()(" + list("Columns", "(0||task_code()())") + "))", false},
        {"VP_ACT", "(0||TaskView()(" + list("Columns", "(0||tsak_code(width|9)())") + "))", false},
        {"VP_ACT",
         "(0||TaskView(glow|Y)((0||Halo()())" +
             list("Columns", "(0||tsak_code(width|9)())(0||TASK_NAME(width|9)())") + "))",
         true},
        {"VP_ACT", "(0||TaskView()(" + list("Columns", "(0||user_field_813(width|9)())") + "))",
         true},
        {"VP_WBS", list("Columns", "(0||wbs_name(width|200)())"), true},
        {"VP_WBS", list("Columns", code), false},  // an activity's field, not a WBS node's
        {"VP_PROJ", list("Columns", "(0||proj_code_region_id(width|90)())"), true},
        {"VP_RES", list("Columns", "(0||rsrc_name(width|200)())"), true},
        {"VP_ASSGN", list("Columns", "(0||task\\7Ctask_code(width|110)())"), true},
        {"VP_ASSGN", list("DateGridFields", "(0||U:total_qty(width|80)())"), false},
    };
    for (const Case& c : cases) {
        const std::string text =
            std::string("(0||Layout(view_type|") + c.type + "|view_name|T)(" + c.body + "))";
        SCOPED_TRACE(text);
        // The node reads through a pointer to the parser, so the parser is declared first and
        // outlives it.
        data_parser parser(WidenLayoutBytes(text));
        data_node root(&parser);
        root.parse();
        const ViewTypeRow* row = FindViewType(WidenLayoutBytes(c.type));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(GivesTableColumns(root, row->type), c.gives);
    }
}

}  // namespace
}  // namespace kestrel::view::testing
