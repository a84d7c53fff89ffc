// Links of the smaller XER tables, the project's root WBS node and user-defined field values,
// through whole loads of small inline files.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "loading/xer/xer_document.h"
#include "values/number_format.h"

namespace kestrel::document {
namespace {

// Tab-separated header line whose last field, EUR, names the currency to look up among the
// CURRTYPE rows. It ends with a line break so that tables can be appended directly.
constexpr char kHeader[] = "ERMHDR\t20.12\t2025-01-01\tProject\tadmin\tAdmin\tdbx\tPM\tEUR\n";

// Looks a column up by id within one category. The categories passed below are 0 for activities, 1
// for projects, 3 for resources and 5 for assignments, the same numbers that TableIndex() is
// expected to give.
const FieldDef* Column(Document& doc, uint32_t fieldId, uint32_t category) {
    return doc.fields->FindByIdInCategory(fieldId, category);
}

// One file feeds all the blocks, which pick records by their position in the file, not by id:
// activities[0] is task 100 and wbs[1] is node 11. A row inserted in the middle of a table
// therefore shifts the indexes used below.
TEST(XerLinks, SmallTablesLinkAndDerive) {
    // A load writes the currency format into globals, so the test starts from the defaults
    // whatever ran before it.
    ResetNumberFormats();
    const std::string text =
        std::string(kHeader) +
        "%T\tCURRTYPE\n%F\tcurr_id\tcurr_symbol\tdecimal_symbol\tdigit_group_symbol\t"
        "curr_short_name\n"
        "%R\t1\t$\t.\t,\tUSD\n%R\t2\t\x80\t,\t.\tEUR\n"
        "%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t1\tP1\n%R\t2\tP2\n"
        "%T\tCALENDAR\n%F\tclndr_id\tclndr_name\n%R\t8\tTask days\n%R\t9\tCrane days\n"
        "%T\tPROJWBS\n%F\twbs_id\tproj_id\tparent_wbs_id\twbs_short_name\twbs_name\n"
        "%R\t10\t1\t0\tP1\tProject One\n%R\t11\t1\t10\tD\tDesign\n"
        "%T\tTASK\n%F\ttask_id\tproj_id\twbs_id\tclndr_id\ttask_code\tstatus_code\n"
        "%R\t100\t1\t11\t8\tA100\tTK_NotStart\n"
        "%T\tRSRC\n%F\trsrc_id\tclndr_id\trsrc_short_name\trsrc_name\n%R\t5\t9\tCR\tCrane\n"
        "%T\tTASKRSRC\n%F\ttaskrsrc_id\ttask_id\tproj_id\trsrc_id\n"
        "%R\t1\t100\t2\t5\n%R\t2\t100\t1\t5\n"
        "%T\tTASKPROC\n%F\tproc_id\ttask_id\tproj_id\tproc_name\tcomplete_flag\tproc_wt\t"
        "complete_pct\n"
        "%R\t1\t100\t1\tDraw\tY\t3\t100\n%R\t2\t100\t1\tCheck\tN\t1\t50\n"
        "%R\t3\t100\t1\tIssue\tN\t0\t0\n"
        "%T\tROLES\n%F\trole_id\trole_short_name\trole_name\tparent_role_id\n"
        "%R\t40\tENG\tEngineer\t0\n%R\t41\tPLN\tPlanner\t40\n"
        "%T\tRSRCROLE\n%F\trsrc_role_id\trsrc_id\trole_id\trole_short_name\trole_name\n"
        "%R\t1\t5\t40\tENG\tEngineer\n%R\t2\t5\t41\tPLN\tPlanner\n"
        "%T\tROLERATE\n%F\trole_rate_id\trole_id\tcost_per_qty\n%R\t1\t40\t10\n%R\t2\t40\t12\n"
        "%T\tROLELIMIT\n%F\trolelimit_id\trole_id\tstart_date\tmax_qty_per_hr\n"
        "%R\t1\t40\t2025-01-01 00:00\t2\n%R\t2\t40\t2025-06-01 00:00\t3\n%R\t3\t99\t\t1\n"
        "%T\tSHIFT\n%F\tshift_id\tshift_name\n%R\t1\tDay and night\n%R\t2\tAround the clock\n"
        "%T\tSHIFTPER\n%F\tshift_period_id\tshift_id\tshift_start_hr_num\n"
        "%R\t1\t1\t20\n%R\t2\t1\t8\n%R\t3\t2\t0\n"
        // Starts that are no time of day, and a second period from 00:00.
        "%R\t4\t2\t30\n%R\t5\t2\t-3\n%R\t6\t2\t\n%R\t7\t2\tabc\n%R\t8\t2\t24\n%R\t9\t2\t0\n"
        "%T\tTASKFDBK\n%F\ttask_id\tproj_id\ttask_fdbk\n%R\t100\t1\tfirst\n"
        "%R\t100\t1\tx\x7Fy\n"
        "%T\tTASKNOTE\n%F\ttask_id\tproj_id\ttask_notes\n%R\t100\t1\tearlier\n"
        "%R\t100\t1\tlater\n"
        "%T\tMEMOTYPE\n%F\tmemo_type_id\tmemo_type\n%R\t7\tNotes\n"
        "%T\tWBSMEMO\n%F\twbs_memo_id\tproj_id\tmemo_type_id\twbs_id\twbs_memo\n"
        "%R\t1\t1\t7\t11\t<p>hi</p>\n"
        "%T\tPCATTYPE\n%F\tproj_catg_type_id\tproj_catg_type\n%R\t3\tRegion Code\n"
        "%T\tPCATVAL\n%F\tproj_catg_id\tproj_catg_type_id\tproj_catg_short_name\t"
        "parent_proj_catg_id\n"
        "%R\t30\t3\tEU\t0\n%R\t31\t3\tDE\t30\n"
        "%T\tPROJPCAT\n%F\tproj_id\tproj_catg_type_id\tproj_catg_id\n%R\t1\t3\t31\n"
        "%T\tRCATTYPE\n%F\trsrc_catg_type_id\trsrc_catg_type\n%R\t4\tSkill Set\n"
        "%T\tRCATVAL\n%F\trsrc_catg_id\trsrc_catg_type_id\trsrc_catg_short_name\t"
        "parent_rsrc_catg_id\n"
        "%R\t50\t4\tMECH\t0\n%R\t51\t4\tHYD\t50\n"
        "%T\tRSRCRCAT\n%F\trsrc_id\trsrc_catg_type_id\trsrc_catg_id\n%R\t5\t4\t51\n"
        "%T\tACTVTYPE\n%F\tactv_code_type_id\tactv_code_type\tactv_code_type_scope\tproj_id\n"
        "%R\t6\tPhase Code\tAS_Project\t4711\n"
        "%T\tUDFTYPE\n%F\tudf_type_id\ttable_name\tudf_type_name\tudf_type_label\t"
        "logical_data_type\n"
        "%R\t1\tTASKMEMO\tmemo_udf\tMemo field\tFT_TEXT\n"
        "%R\t2\tTASK\tcost_udf\tBudget\tFT_MONEY\n"
        "%R\t3\tTASKRSRC\tasg_udf\tShift count\tFT_INT\n"
        "%T\tUDFVALUE\n%F\tudf_type_id\tfk_id\tproj_id\tudf_number\n%R\t2\t100\t1\t12.5\n"
        "%E\n";
    Document_xer doc;
    // The blocks below index into the record lists, so a failed load has to end the test here.
    ASSERT_TRUE(doc.LoadFromText(text));
    TaskRecord& task = *doc.activities[0];
    ResourceRecord& crane = *doc.resources[0];

    {
        SCOPED_TRACE("steps: weights, counts and links");
        ASSERT_EQ(task.steps.size(), 3u);
        // Each weight is the step's share of the activity's total: with weights 3, 1 and 0 the
        // total is 4, which gives 75, 25 and 0 percent.
        const double weights[] = {75.0, 25.0, 0.0};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(task.steps[i], doc.activity_steps[i].get());
            EXPECT_EQ(task.steps[i]->activity, &task);
            EXPECT_EQ(task.steps[i]->project, doc.projects[0].get());
            EXPECT_DOUBLE_EQ(task.steps[i]->weight_pct.value(), weights[i]);
        }
        // The three steps fall into one state each: Draw is flagged complete, Check is not but
        // stands at 50 percent and so is active, and Issue at 0 percent has not started.
        EXPECT_EQ(task.Count(TaskCount::Steps).value(), 3);
        EXPECT_EQ(task.Count(TaskCount::StepsComplete).value(), 1);
        EXPECT_EQ(task.Count(TaskCount::StepsActive).value(), 1);
        EXPECT_EQ(task.Count(TaskCount::StepsNotStarted).value(), 1);
    }
    {
        SCOPED_TRACE("roles: tree, resource roles, the last rate, limits in file order");
        RoleRecord& engineer = *doc.roles[0];
        RoleRecord& planner = *doc.roles[1];
        EXPECT_EQ(planner.parent, &engineer);
        EXPECT_EQ(engineer.children, std::vector<RoleRecord*>{&planner});
        ResourceRoleRecord& first = *doc.resource_roles[0];
        EXPECT_EQ(first.role, &engineer);
        EXPECT_EQ(first.resource, &crane);
        // The two sides differ in size: each of the two rows names another role, so the engineer
        // lists one of them, while both name the crane, which lists two.
        EXPECT_EQ(engineer.resource_roles, std::vector<ResourceRoleRecord*>{&first});
        EXPECT_EQ(crane.resource_roles.size(), 2u);
        EXPECT_EQ(crane.role_list.text(), L"Engineer, Planner");
        EXPECT_EQ(crane.role_code_list.text(), L"ENG, PLN");
        ASSERT_EQ(engineer.rates.size(), 1u);
        // Role 40 has two rate rows, 10 and 12. The list keeps just the later one, so it points at
        // the second record and not at the first.
        EXPECT_EQ(engineer.rates[0], doc.role_rates[1].get());
        EXPECT_DOUBLE_EQ(engineer.rates[0]->cost_per_qty.Value(), 12.0);
        // The third limit row names role 99, which is not in ROLES, so it must not turn up here.
        EXPECT_EQ(engineer.limits, (std::vector<RoleLimitRecord*>{doc.role_limits[0].get(),
                                                                  doc.role_limits[1].get()}));
        // No rate row names role 41, and the planner does not take over the rates of its parent
        // role.
        EXPECT_TRUE(planner.rates.empty());
    }
    {
        SCOPED_TRACE("shifts: periods by start, each until the next");
        ShiftRecord& two = *doc.shifts[0];
        ASSERT_EQ(two.periods.size(), 2u);
        EXPECT_EQ(two.periods[0], doc.shift_periods[1].get());  // 08:00 before 20:00
        // From 08:00 to 20:00 is 12 hours. The last period runs on to the first start of the next
        // day, so 20:00 to 08:00 is 24 - 20 + 8 = 12 as well.
        EXPECT_EQ(two.periods[0]->period_hr_cnt.value(), 12);
        EXPECT_EQ(two.periods[1]->period_hr_cnt.value(), 12);
        EXPECT_EQ(two.periods[1]->shift, &two);
        EXPECT_EQ(two.periods_left_out, 0u);
        // What the file gives wrongly is left out and counted, so that no period is negative,
        // empty or past midnight; of two periods from one start the first stays.
        ASSERT_EQ(doc.shifts[1]->periods.size(), 1u);
        EXPECT_EQ(doc.shifts[1]->periods[0], doc.shift_periods[2].get());
        // A lone period lasts until its own start comes round again, so from 00:00 it fills 24
        // hours.
        EXPECT_EQ(doc.shifts[1]->periods[0]->period_hr_cnt.value(), 24);
        // Seven rows name this shift and one stays. Left out are 30, -3, the empty start, abc, 24
        // and the second 0; 24 counts as out of range because the hours of a day end at 23.
        EXPECT_EQ(doc.shifts[1]->periods_left_out, 6u);
    }
    {
        SCOPED_TRACE("feedback and notes: the later row wins; separators show as blanks");
        EXPECT_EQ(task.feedback, doc.activity_feedback[1].get());
        // The blank belongs to the shown value only; the record itself keeps the 0x7F byte, as the
        // next check proves.
        EXPECT_EQ(task.GetValue(117)->to_string(), L"x y");
        EXPECT_EQ(task.feedback->task_fdbk.text(), L"x\x7Fy");
        ASSERT_NE(task.note, nullptr);
        EXPECT_EQ(task.note->task_notes.text(), L"later");
    }
    {
        SCOPED_TRACE("WBS memos: node 11 of memo type 7");
        MemoRecord& memo = *doc.wbs_memos[0];
        WbsRecord& design = *doc.wbs[1];
        EXPECT_EQ(memo.wbs, &design);
        EXPECT_EQ(memo.memo_type, doc.memo_types[0].get());
        EXPECT_EQ(memo.project, doc.projects[0].get());
        // The link runs both ways: the memo points at its node, and the node lists the memo.
        EXPECT_EQ(design.memos, std::vector<MemoRecord*>{&memo});
    }
    {
        SCOPED_TRACE("project and resource codes: paths, keys and columns");
        ProjectRecord& p1 = *doc.projects[0];
        EXPECT_EQ(doc.project_codes[1]->parent, doc.project_codes[0].get());
        EXPECT_EQ(doc.project_codes[1]->code_type, doc.project_code_types[0].get());
        EXPECT_EQ(doc.project_code_assignments[0]->project, &p1);
        // The column id is 600000 plus the code type's id, here 3. The value is the path of the
        // assigned code: DE (31) lies under EU (30), hence EU.DE.
        EXPECT_EQ(p1.GetColumnValue(600003)->to_string(), L"EU.DE");
        // The second project has no PROJPCAT row, so its value is missing and not an empty text.
        EXPECT_TRUE(IsMissing(*doc.projects[1]->GetColumnValue(600003)));
        // The key is made from the type's name: Region Code in lower case with the blank as an
        // underscore, set between proj_code_ and _id.
        EXPECT_EQ(doc.project_code_types[0]->column_key.text(), L"proj_code_region_code_id");
        const FieldDef* projectColumn = Column(doc, 600003, 1);
        ASSERT_NE(projectColumn, nullptr);
        EXPECT_EQ(projectColumn->KeyView(), L"proj_code_region_code_id");
        EXPECT_EQ(projectColumn->TableIndex(), 1u);
        EXPECT_EQ(projectColumn->ColumnGroup(), 5u);

        EXPECT_EQ(doc.resource_code_assignments[0]->resource, &crane);
        // Resource codes work the same way from 700000: type 4 gives 700004, and HYD under MECH
        // gives the path.
        EXPECT_EQ(crane.GetColumnValue(700004)->to_string(), L"MECH.HYD");
        EXPECT_EQ(doc.resource_code_types[0]->column_key.text(), L"res_code_skill_set_id");
        const FieldDef* resourceColumn = Column(doc, 700004, 3);
        ASSERT_NE(resourceColumn, nullptr);
        EXPECT_EQ(resourceColumn->TableIndex(), 3u);
        EXPECT_EQ(resourceColumn->ColumnGroup(), 6u);
    }
    {
        SCOPED_TRACE("activity code key of a project's code type");
        // For a type of project scope the project's id goes into the key, so that types of one
        // name in two projects stay apart. The 4711 comes from the type's own row, as PROJECT
        // holds no such project.
        EXPECT_EQ(doc.activity_code_types[0]->column_key.text(), L"actv_code_phase_code_4711_id");
        const FieldDef* column = Column(doc, 500006, 0);
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->KeyView(), L"actv_code_phase_code_4711_id");
        EXPECT_EQ(column->ColumnGroup(), 4u);
    }
    {
        SCOPED_TRACE("user-defined field columns by table and type");
        EXPECT_EQ(doc.fields->FindById(100001), nullptr);  // TASKMEMO has no column table
        const FieldDef* cost = Column(doc, 100002, 0);
        ASSERT_NE(cost, nullptr);
        // FT_MONEY is expected as value kind 4, and FT_INT further down as 1.
        EXPECT_EQ(cost->ValueKind(), 4u);
        EXPECT_EQ(cost->TableIndex(), 0u);
        // The value row finds its activity through fk_id, which holds the task id 100 because the
        // field's type belongs to TASK.
        EXPECT_DOUBLE_EQ(task.GetColumnValue(100002)->as_double(), 12.5);
        const FieldDef* assignment = Column(doc, 100003, 5);
        ASSERT_NE(assignment, nullptr);
        EXPECT_EQ(assignment->ValueKind(), 1u);
        EXPECT_EQ(assignment->TableIndex(), 5u);
        // The title is the type's label, not its name, which is asg_udf.
        EXPECT_EQ(assignment->TitleView(), L"Shift count");
    }
    {
        SCOPED_TRACE("an assignment whose activity lies in another project");
        AssignmentRecord& other = *doc.assignments[0];
        AssignmentRecord& own = *doc.assignments[1];
        // The row names task 100 but project 2, while the task belongs to project 1, so the
        // activity stays unlinked. The resource is linked all the same, and the calendar then
        // comes from it.
        EXPECT_EQ(other.activity, nullptr);
        EXPECT_EQ(other.resource, &crane);
        EXPECT_EQ(other.calendar, crane.calendar);
        // Without this check the calendar comparison above would also pass with two null pointers.
        ASSERT_NE(crane.calendar, nullptr);
        EXPECT_EQ(crane.calendar->clndr_name.text(), L"Crane days");
        EXPECT_EQ(own.activity, &task);
        // With an activity linked, its calendar (8) takes precedence over the crane's (9).
        EXPECT_EQ(own.calendar, task.calendar);
        EXPECT_EQ(task.assignments, std::vector<AssignmentRecord*>{&own});
        EXPECT_EQ(crane.assignments, (std::vector<AssignmentRecord*>{&other, &own}));
    }
    {
        SCOPED_TRACE("currency of the header: the euro byte shows as the euro sign");
        // The stored symbol keeps the file's byte 0x80 as one wide character; only the display
        // form below is turned into U+20AC. The EUR row is the second in CURRTYPE, so it was found
        // by name and not by position.
        EXPECT_EQ(doc.curr_symbol.text(), std::wstring(1, wchar_t(0x80)));
        EXPECT_EQ(doc.display_curr_symbol.text(), L"\u20AC");
        EXPECT_EQ(doc.decimal_symbol.text(), L",");
        EXPECT_EQ(doc.display_digit_group_symbol.text(), L".");
        EXPECT_EQ(CurrencySymbol, L"\u20AC");
        EXPECT_EQ(UnitCurrencySymbol, L"\u20AC");
        EXPECT_EQ(DecimalSymbol, L",");
        EXPECT_EQ(UnitGroupSymbol, L".");
    }
    {
        SCOPED_TRACE("no currency of the header's name: the default format, not the last file's");
        // This load has to come after the checks above, because it replaces the global formats
        // that they read.
        Document_xer other;
        ASSERT_TRUE(other.LoadFromText(
            "ERMHDR\t20.12\t2025-01-01\tProject\tadmin\tAdmin\tdbx\tPM\tGBP\n"
            "%T\tCURRTYPE\n%F\tcurr_id\tcurr_symbol\tdecimal_symbol\tdigit_group_symbol\t"
            "curr_short_name\n%R\t1\t$\t.\t,\tUSD\n%E\n"));
        // The empty symbol is what shows that the USD row was not picked for GBP: the default
        // format uses the same signs as that row, so the globals alone could not tell.
        EXPECT_EQ(other.display_curr_symbol.text(), L"");
        EXPECT_EQ(CurrencySymbol, L"$");
        EXPECT_EQ(UnitDecimalSymbol, L".");
        EXPECT_EQ(DigitGroupSymbol, L",");
    }
    // Puts the global formats back, so that tests run later in the same process do not see those
    // of this file.
    ResetNumberFormats();
}

// The root WBS node of a project is the last one in file order without a parent, counting nodes
// cut from a parent cycle; the project's name and roll-ups come from it.
TEST(XerLinks, RootWbsIsTheLastNodeWithoutAParent) {
    struct Case {
        const char* name;
        const char* nodes;    // PROJWBS rows of project 9: wbs_id, parent_wbs_id, wbs_short_name
        const wchar_t* root;  // short name of the root
    };
    // In the third case A names B and B names A; the link that closes the loop, from B to A, is
    // dropped, so B is the root with A below it. In the last case C loses its link to B in the
    // same way, and as C comes after A in the file, it wins over the true root.
    const Case cases[] = {
        {"several without a parent", "%R\t1\t0\tA\t9\n%R\t2\t77\tB\t9\n", L"B"},
        {"own parent", "%R\t1\t1\tA\t9\n%R\t2\t1\tB\t9\n", L"A"},
        {"two naming each other", "%R\t1\t2\tA\t9\n%R\t2\t1\tB\t9\n", L"B"},
        {"a cut cycle after a true root", "%R\t1\t0\tA\t9\n%R\t2\t3\tB\t9\n%R\t3\t2\tC\t9\n", L"C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The project id is the last column of PROJWBS, so each node row in the table above ends
        // in 9. T1 lies in node 1 and T2 in node 2.
        const std::string text =
            std::string(kHeader) +
            "%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t9\tP\n"
            "%T\tPROJWBS\n%F\twbs_id\tparent_wbs_id\twbs_short_name\tproj_id\n" +
            c.nodes +
            "%T\tTASK\n%F\ttask_id\tproj_id\twbs_id\ttask_code\n"
            "%R\t1\t9\t1\tT1\n%R\t2\t9\t2\tT2\n"
            "%E\n";
        Document_xer doc;
        ASSERT_TRUE(doc.LoadFromText(text));
        ProjectRecord& project = *doc.projects[0];
        // The root is dereferenced right below, so a missing one has to end the case here.
        ASSERT_NE(project.root_wbs, nullptr);
        EXPECT_EQ(project.root_wbs->wbs_short_name.text(), c.root);
        EXPECT_EQ(project.root_wbs->parent, nullptr);
        EXPECT_FALSE(IsMissing(*project.GetValue(372)));  // the project name is the root's
        // Nodes below the root count in the project's roll-ups; a second root's do not.
        size_t below = 0;
        for (const auto& t : doc.activities) {
            // Walks from the activity's node up to the top and adds 1 on meeting the root. The
            // walk ends because cycles were cut on loading. With root B in the first case T2 alone
            // counts, giving 1; with root A in the second both do, giving 2.
            for (const WbsRecord* w = t->wbs; w; w = w->parent) below += w == project.root_wbs;
        }
        EXPECT_EQ(project.GetValue(387)->as_long(), int32_t(below));
    }
}

TEST(XerLinks, IntegerUserFieldsSaturate) {
    struct Case {
        const char* number;
        int32_t value;
    };
    // The fraction is cut toward zero, so -12.9 gives -12 and not -13. Numbers outside the signed
    // 32-bit range stop at its ends, and infinity does too.
    const Case cases[] = {
        {"12.9", 12},
        {"-12.9", -12},
        {"1e20", std::numeric_limits<int32_t>::max()},
        {"-1e20", std::numeric_limits<int32_t>::min()},
        {"1e400", std::numeric_limits<int32_t>::max()},  // reads as infinity
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // The number is the last field of the last row, so an empty one leaves the line ending in
        // a tab.
        const std::string text =
            std::string(kHeader) +
            "%T\tTASK\n%F\ttask_id\ttask_code\n%R\t100\tA\n"
            "%T\tUDFTYPE\n%F\tudf_type_id\ttable_name\tudf_type_name\tlogical_data_type\n"
            "%R\t5\tTASK\tcount\tFT_INT\n"
            "%T\tUDFVALUE\n%F\tudf_type_id\tfk_id\tudf_number\n%R\t5\t100\t" +
            c.number + "\n%E\n";
        Document_xer doc;
        ASSERT_TRUE(doc.LoadFromText(text));
        // User field columns are numbered from 100000, so type 5 answers under 100005.
        s_val* value = doc.activities[0]->GetColumnValue(100005);
        // Holds for the empty number as well: its 0 is a present value, not a missing one.
        EXPECT_FALSE(IsMissing(*value));
        EXPECT_EQ(value->as_long(), c.value);
    }
}

}  // namespace
}  // namespace kestrel::document
