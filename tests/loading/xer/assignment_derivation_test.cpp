// Values derived for resource assignments after an XER load: durations on the assignment's
// calendar, displayed dates by activity status, cost and unit totals, names, curves, display
// kinds, linked values and code columns; and the same totals over the real fixtures, recomputed
// here from the file's own rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "catalogue/field_catalog.h"
#include "loading/xer/xer_document.h"
#include "loading/xer/xer_test_support.h"
#include "test_files.h"
#include "values/text_convert.h"

namespace kestrel::document {
namespace {

using test::Fixture;
using test::ReadFile;

/// One TASKRSRC row; empty text leaves the column empty.
struct Row {
    // Left as it is, a row assigns the resource R1 to the activity that has not started, with zero
    // quantities and costs and no dates. Each test changes just the columns its case depends on.
    std::string task = "3", rsrc = "1", role, curv, type = "RT_Labor";
    std::string actReg = "0", actOt = "0", remain = "0", actRegCost = "0", actOtCost = "0",
                remainCost = "0";
    std::string actStart, actEnd, restart, reend, targetStart, targetEnd, lateStart, lateEnd;
    // Must match the project of the activity's own row for the two to be linked; a test sets "8"
    // here to break that link.
    std::string proj = "7";
};

/// Project 7 (data date Wednesday 2024-03-06 08:00) on the five-day calendar; activities 1
/// completed, 2 in progress, 3 not started, 4 not started without a calendar; resources R1 Crane
/// (labor, calendar 1, a rate of 2 units per hour), M1 Sand (material, unit "t"), N1 without a
/// calendar; the role ENG; activity code NORTH on activity 1; the curve 3 "Front"; resource code
/// types Trade (60) and Site (61), with R1's Trade code LIFT below HEAVY and M1's Site code YARD.
std::string Schedule(const std::vector<Row>& rows) {
    // The order of the TASKRSRC column names at the end of this text must match the order of the
    // fields array below. A column added to one of them alone shifts the cells behind it into the
    // wrong columns.
    std::string text =
        "ERMHDR\t19.12\n"
        "%T\tCALENDAR\n%F\tclndr_id\tclndr_name\tclndr_data\n%R\t1\tFive day\t" +
        kFiveDayCalendarData +
        "\n"
        "%T\tPROJECT\n%F\tproj_id\tproj_short_name\tlast_recalc_date\n%R\t7\tP7\t2024-03-06 08:00\n"
        "%T\tTASK\n%F\ttask_id\tproj_id\tclndr_id\ttask_code\ttask_name\tstatus_code\ttask_type\n"
        "%R\t1\t7\t1\tA1\tPour\tTK_Complete\tTT_Task\n"
        "%R\t2\t7\t1\tA2\tCure\tTK_Active\tTT_Task\n"
        "%R\t3\t7\t1\tA3\tStrip\tTK_NotStart\tTT_Task\n"
        "%R\t4\t7\t\tA4\tClean\tTK_NotStart\tTT_Task\n"
        "%T\tUMEASURE\n%F\tunit_id\tunit_abbrev\tunit_name\n%R\t1\tt\tTonne\n"
        "%T\tRSRC\n%F\trsrc_id\tclndr_id\trsrc_short_name\trsrc_name\trsrc_type\tunit_id\n"
        "%R\t1\t1\tR1\tCrane\tRT_Labor\t\n"
        "%R\t2\t1\tM1\tSand\tRT_Mat\t1\n"
        "%R\t3\t\tN1\tNobody\tRT_Labor\t\n"
        "%T\tRSRCRATE\n%F\trsrc_rate_id\trsrc_id\tstart_date\tmax_qty_per_hr\tcost_per_qty\n"
        "%R\t1\t1\t2020-01-01 00:00\t2\t100\n"
        "%T\tROLES\n%F\trole_id\trole_short_name\trole_name\n%R\t5\tENG\tEngineer\n"
        "%T\tACTVTYPE\n%F\tactv_code_type_id\tactv_code_type\n%R\t40\tArea\n"
        "%T\tACTVCODE\n%F\tactv_code_id\tactv_code_type_id\tshort_name\n%R\t400\t40\tNORTH\n"
        "%T\tTASKACTV\n%F\ttask_id\tactv_code_type_id\tactv_code_id\tproj_id\n%R\t1\t40\t400\t7\n"
        "%T\tRSRCCURVDATA\n%F\tcurv_id\tcurv_name\n%R\t3\tFront\n"
        "%T\tRCATTYPE\n%F\trsrc_catg_type_id\trsrc_catg_type\n%R\t60\tTrade\n%R\t61\tSite\n"
        "%T\tRCATVAL\n%F\trsrc_catg_id\trsrc_catg_type_id\trsrc_catg_short_name\tparent_rsrc_"
        "catg_id\n"
        "%R\t600\t60\tHEAVY\t\n%R\t601\t60\tLIFT\t600\n%R\t610\t61\tYARD\t\n"
        "%T\tRSRCRCAT\n%F\trsrc_id\trsrc_catg_type_id\trsrc_catg_id\n%R\t1\t60\t601\n"
        "%R\t2\t61\t610\n"
        "%T\tTASKRSRC\n%F\ttaskrsrc_id\ttask_id\tproj_id\trsrc_id\trole_id\tcurv_id\trsrc_"
        "type\tact_reg_qty\t"
        "act_ot_qty\tremain_qty\tact_reg_cost\tact_ot_cost\tremain_cost\tact_start_date\tact_end_"
        "date\t"
        "restart_date\treend_date\ttarget_start_date\ttarget_end_date\trem_late_start_date\trem_"
        "late_end_date\n";
    // Ids run 1, 2, 3 in the order of the rows given, and the tests rely on the document keeping
    // that order when they pick assignments by index.
    int id = 1;
    for (const Row& r : rows) {
        const std::string fields[] = {std::to_string(id++),
                                      r.task,
                                      r.proj,
                                      r.rsrc,
                                      r.role,
                                      r.curv,
                                      r.type,
                                      r.actReg,
                                      r.actOt,
                                      r.remain,
                                      r.actRegCost,
                                      r.actOtCost,
                                      r.remainCost,
                                      r.actStart,
                                      r.actEnd,
                                      r.restart,
                                      r.reend,
                                      r.targetStart,
                                      r.targetEnd,
                                      r.lateStart,
                                      r.lateEnd};
        text += "%R";
        // The tab goes before the cell, so an empty field still leaves its own place between two
        // tabs and the columns after it do not move.
        for (const std::string& f : fields) text += "\t" + f;
        text += "\n";
    }
    return text + "%E\n";
}

// The caller has to keep the returned document in a variable: the assignments, resources and
// values the tests look at are reached through it.
std::unique_ptr<Document_xer> Load(const std::vector<Row>& rows) { return LoadXer(Schedule(rows)); }

// Follows the pointer without a check, so it counts on the getters answering with an object even
// where there is nothing to show. Use IsMissing to tell a missing value from an empty text.
std::wstring Text(s_val* v) { return v->to_string(); }

TEST(AssignmentDerivation, DurationsAndDatesFollowTheActivityStatus) {
    struct Case {
        const char* name;
        Row row;
        // Dates are compared as whole seconds, so one At(...) value serves both the as_int64() of
        // a field and the seconds() of a date.
        int64_t start, finish, lateFinish;
        double actual, remaining, planned;
    };
    // Monday 08:00 to Tuesday 16:00 is two working days, 16 hours, while the plan runs on to
    // Wednesday, 24 hours. The different lengths show whether actual and planned dates get mixed
    // up.
    Row completed;
    completed.task = "1";
    completed.actStart = "2024-03-04 08:00", completed.actEnd = "2024-03-05 16:00";
    completed.restart = "2024-03-05 16:00", completed.reend = "2024-03-05 16:00";
    completed.targetStart = "2024-03-04 08:00", completed.targetEnd = "2024-03-06 16:00";
    // There is no actual end, so the actual hours stop at the data date: Monday 08:00 to Wednesday
    // 08:00 gives 16. The remaining part runs from Wednesday to Friday 16:00, 24 hours, and the
    // plan covers all five days, 40 hours.
    Row active;
    active.task = "2";
    active.actStart = "2024-03-04 08:00", active.restart = "2024-03-06 08:00",
    active.reend = "2024-03-08 16:00";
    active.targetStart = "2024-03-04 08:00", active.targetEnd = "2024-03-08 16:00";
    // Keeps the default activity 3, which has not started. Monday and Tuesday of the next week
    // make 16 hours, both planned and remaining, and nothing is actual.
    Row waiting;
    waiting.restart = "2024-03-11 08:00", waiting.reend = "2024-03-12 16:00";
    waiting.targetStart = "2024-03-11 08:00", waiting.targetEnd = "2024-03-12 16:00";
    // The late end in the row is far off on purpose. The expected finish is the late start on the
    // 13th at 08:00 plus the 16 remaining hours, which is the 14th at 16:00 and not the 29th.
    Row lateStart = waiting;
    lateStart.lateStart = "2024-03-13 08:00", lateStart.lateEnd = "2024-03-29 16:00";
    // Both the activity and the resource lack a calendar here, because a resource's calendar can
    // measure the dates too. With neither, all the hours are 0 but the dates are still shown.
    Row noCalendar = waiting;
    noCalendar.task = "4", noCalendar.rsrc = "3", noCalendar.lateEnd = "2024-03-20 16:00";
    // With no calendar and no late end in the row, what is left is the end of the remaining work,
    // 12 March 16:00.
    Row noCalendarNoLateEnd = noCalendar;
    noCalendarNoLateEnd.lateEnd = "";

    // After the row come start, finish and late finish, then actual, remaining and planned hours.
    // The first three rows give no late dates, and their expected late finish equals the remaining
    // end from the row.
    const Case cases[] = {
        {"completed: actual dates, no remaining", completed, At(2024, 3, 4, 8), At(2024, 3, 5, 16),
         At(2024, 3, 5, 16), 16, 0, 24},
        {"in progress: actual hours up to the data date", active, At(2024, 3, 4, 8),
         At(2024, 3, 8, 16), At(2024, 3, 8, 16), 16, 24, 40},
        {"not started: planned dates", waiting, At(2024, 3, 11, 8), At(2024, 3, 12, 16),
         At(2024, 3, 12, 16), 0, 16, 16},
        {"late finish from the late start", lateStart, At(2024, 3, 11, 8), At(2024, 3, 12, 16),
         At(2024, 3, 14, 16), 0, 16, 16},
        {"no calendar: late finish is the file's", noCalendar, At(2024, 3, 11, 8),
         At(2024, 3, 12, 16), At(2024, 3, 20, 16), 0, 0, 0},
        {"no calendar, no late finish: remaining finish", noCalendarNoLateEnd, At(2024, 3, 11, 8),
         At(2024, 3, 12, 16), At(2024, 3, 12, 16), 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = Load({c.row});
        AssignmentRecord& a = *doc->assignments.front();
        EXPECT_EQ(a.GetValue(660)->as_int64(), c.start);
        EXPECT_EQ(a.GetValue(659)->as_int64(), c.finish);
        EXPECT_EQ(a.late_remain_finish.seconds(), c.lateFinish);
        EXPECT_DOUBLE_EQ(a.GetValue(671)->as_double(), c.actual);
        EXPECT_DOUBLE_EQ(a.GetValue(675)->as_double(), c.remaining);
        EXPECT_DOUBLE_EQ(a.GetValue(673)->as_double(), c.planned);
        // The total is actual plus remaining and need not equal the plan: the completed case has
        // 16 + 0 = 16 hours against 24 planned.
        EXPECT_DOUBLE_EQ(a.GetValue(672)->as_double(), c.actual + c.remaining);
        // The data date comes from the project's last_recalc_date and is the same in every case,
        // with or without a calendar.
        EXPECT_EQ(a.data_date.seconds(), At(2024, 3, 6, 8));
    }
}

TEST(AssignmentDerivation, CostAndUnitTotals) {
    struct Case {
        const char* name;
        std::string actReg, actOt, remain, actRegCost, actOtCost, remainCost;
        double actQty, totalQty, actCost, totalCost;
        bool hasPercent;
        double percent;
    };
    // In the first case the units are 6 + 2 = 8 actual and 8 + 8 = 16 in total, so 50 percent. The
    // costs are 40 of 100, which would give 40, so the case also shows that the percentage is
    // taken from units.
    const Case cases[] = {
        {"half done", "6", "2", "8", "30", "10", "60", 8, 16, 40, 100, true, 50},
        {"nothing spent", "0", "0", "5", "", "", "7.5", 0, 5, 0, 7.5, true, 0},
        {"no units: no percentage rather than 0/0", "0", "0", "0", "0", "0", "0", 0, 0, 0, 0, false,
         0},
        {"empty columns read as 0", "", "", "", "", "", "", 0, 0, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Row row;
        row.actReg = c.actReg, row.actOt = c.actOt, row.remain = c.remain;
        row.actRegCost = c.actRegCost, row.actOtCost = c.actOtCost, row.remainCost = c.remainCost;
        auto doc = Load({row});
        AssignmentRecord& a = *doc->assignments.front();
        EXPECT_DOUBLE_EQ(a.GetValue(716)->as_double(), c.actQty);
        EXPECT_DOUBLE_EQ(a.GetValue(717)->as_double(), c.totalQty);
        EXPECT_DOUBLE_EQ(a.GetValue(650)->as_double(), c.actCost);
        EXPECT_DOUBLE_EQ(a.GetValue(654)->as_double(), c.totalCost);
        // Totals are real values even when every column was empty: a sum of nothing is 0, not
        // null. Only the percentage may be null.
        EXPECT_FALSE(a.GetValue(716)->is_null());
        EXPECT_FALSE(a.GetValue(654)->is_null());
        // A percentage without units has to be null and also print as empty text. Zero units spent
        // out of 5 is different: that is a real 0.
        s_val* percent = a.GetValue(711);
        EXPECT_EQ(!percent->is_null(), c.hasPercent);
        EXPECT_EQ(percent->to_string().empty(), !c.hasPercent);
        if (c.hasPercent) {
            EXPECT_DOUBLE_EQ(percent->as_double(), c.percent);
        }
    }
}

TEST(AssignmentDerivation, NamesCurvesAndLinkedValues) {
    // Uses activity 1 because it is the one carrying the code NORTH, which is read through the
    // assignment further down.
    Row crane;
    crane.task = "1";
    Row manual;
    // The curve table holds only id 3. Id 9 is still shown as "Manual" and sets manual_curve,
    // while 12, equally absent from the table, gives an empty name and leaves the flag off.
    manual.curv = "9";
    Row unknownCurve;
    unknownCurve.curv = "12";
    Row roleOnly;
    roleOnly.rsrc = "", roleOnly.role = "5";
    auto doc = Load({crane, manual, unknownCurve, roleOnly});
    AssignmentRecord& a = *doc->assignments[0];

    EXPECT_EQ(Text(a.GetValue(644)), L"R1.Crane");
    EXPECT_EQ(Text(a.GetValue(645)), L"R1");
    EXPECT_EQ(Text(a.GetValue(703)), L"Crane");
    EXPECT_EQ(Text(a.GetValue(685)), L"Five day");
    // Compares pointers, not numbers: the assignment hands out the resource's own value object.
    // The 2.0 checked next is the max_qty_per_hr of R1's rate row.
    EXPECT_EQ(a.GetValue(690), a.resource->GetValue(564));
    EXPECT_DOUBLE_EQ(a.GetValue(690)->as_double(), 2.0);
    EXPECT_EQ(Text(a.GetValue(642)), L"A1");
    EXPECT_EQ(Text(a.GetValue(678)), L"Pour");
    EXPECT_EQ(a.GetValue(643)->as_long(), 1);
    EXPECT_EQ(Text(a.GetValue(698)), L"P7");
    EXPECT_EQ(a.GetValue(662), a.activity->GetValue(74));  // the activity's own Start
    // The column number ends in the id of the code type, 40 for Area. Activity 3, used by the
    // second assignment, has no code of that type, so its column is missing.
    EXPECT_EQ(Text(a.GetColumnValue(500040)), L"NORTH");
    EXPECT_TRUE(IsMissing(*doc->assignments[1]->GetColumnValue(500040)));
    // This assignment has no role, so 648, which shows the role's name for the last assignment
    // below, is among the values that must be missing here.
    for (int id : {693, 696, 702, 705, 707, 712, 641, 722, 648}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(IsMissing(*a.GetValue(id)));
    }

    EXPECT_EQ(Text(doc->assignments[1]->GetValue(647)), L"Manual");
    EXPECT_TRUE(doc->assignments[1]->manual_curve);
    EXPECT_EQ(Text(doc->assignments[2]->GetValue(647)), L"");
    EXPECT_FALSE(doc->assignments[2]->manual_curve);

    AssignmentRecord& role = *doc->assignments[3];
    EXPECT_EQ(Text(role.GetValue(648)), L"Engineer");
    EXPECT_EQ(Text(role.GetValue(706)), L"Engineer");
    EXPECT_EQ(Text(role.GetValue(649)), L"ENG");
    // Without a resource the combined name is an empty text, whereas the fields in the list below
    // answer with the missing value. The two outcomes are not interchangeable.
    EXPECT_EQ(Text(role.GetValue(644)), L"");
    for (int id : {645, 677, 682, 685, 686, 688, 689, 690, 691, 692, 703}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(IsMissing(*role.GetValue(id)));
    }
}

TEST(AssignmentDerivation, ResourceCodeColumnsShowTheResourcesCode) {
    Row crane;  // R1
    Row sand;
    sand.rsrc = "2", sand.type = "RT_Mat";
    Row nobody;  // N1: no codes at all
    nobody.rsrc = "3";
    Row roleOnly;
    roleOnly.rsrc = "", roleOnly.role = "5";
    // The order matters: the cases below name these assignments by index, 0 for R1, 1 for M1, 2
    // for N1 and 3 for the one with only a role.
    auto doc = Load({crane, sand, nobody, roleOnly});
    struct Case {
        size_t assignment;
        int column;
        const wchar_t* code;  // null for the missing value
    };
    const Case cases[] = {
        {0, 700060, L"HEAVY.LIFT"},  // a code below another shows its whole path
        {0, 700061, nullptr},        // R1 has no Site code
        {1, 700061, L"YARD"},       {1, 700060, nullptr},
        {2, 700060, nullptr},       {3, 700060, nullptr},  // no resource
        {0, 700099, nullptr},                              // no such code type
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.assignment << " " << c.column);
        s_val* v = doc->assignments[c.assignment]->GetColumnValue(c.column);
        if (c.code) {
            EXPECT_EQ(Text(v), c.code);
        } else {
            EXPECT_TRUE(IsMissing(*v));
        }
    }
}

TEST(AssignmentDerivation, WorkbookDerivationNamesOnlyWhatTheWorkbookCarried) {
    Row crane;
    crane.task = "1", crane.curv = "3";
    // An XER load is used only to get linked records and a field catalogue; the workbook
    // derivation is then run on separate records built by hand.
    auto doc = Load({crane});
    const AssignmentRecord& loaded = *doc->assignments.front();
    // The cases copy these links. If one were null, an empty name would pass for the wrong reason,
    // so the test stops here instead.
    ASSERT_NE(loaded.resource, nullptr);
    ASSERT_NE(loaded.curve, nullptr);

    struct Case {
        const char* name;
        std::vector<uint32_t> available;
        const wchar_t* resourceIdName;
        const wchar_t* curveName;
    };
    // The resource name needs both 645 and 703, and the curve name needs 647. The links are set in
    // every case, so an empty text comes from the column that was not available and not from a
    // missing record.
    const Case cases[] = {
        {"every column", {645, 703, 647}, L"R1.Crane", L"Front"},
        {"no resource name", {645, 647}, L"", L"Front"},
        {"no resource id", {703}, L"", L""},
        {"no curve column", {645, 703}, L"R1.Crane", L""},
        {"none", {}, L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FieldCatalog& fields = *doc->fields;
        // The catalogue belongs to the document and is shared by all the cases. Without clearing
        // it, columns made available by an earlier case, or by the load, would still count.
        fields.ClearAvailability();
        for (uint32_t id : c.available) fields.FindAssignmentField(id)->SetAvailable(true);

        // A record as the workbook import links it.
        AssignmentRecord a;
        a.document = doc.get();
        a.activity = loaded.activity;
        a.resource = loaded.resource;
        a.curve = loaded.curve;
        // Has to come after the links and the availability flags are set, since the derived names
        // depend on both.
        a.DeriveAfterXlsLoad();
        EXPECT_EQ(Text(a.GetValue(644)), c.resourceIdName);
        // The derivation also marks the combined field 644 as available, but only when it could
        // build the name. The flag was cleared above, so a set flag can only come from this call.
        EXPECT_EQ(fields.FindAssignmentField(644)->IsAvailable(), *c.resourceIdName != L'\0');
        EXPECT_EQ(Text(a.GetValue(647)), c.curveName);
        EXPECT_EQ(a.data_date.seconds(), At(2024, 3, 6, 8));
        EXPECT_FALSE(a.data_date.is_null());
    }
}

TEST(AssignmentDerivation, MissingActivityOrProjectAnswersMissing) {
    Row orphan;  // names no activity: the status-dependent steps are skipped
    orphan.task = "99", orphan.rsrc = "1", orphan.actReg = "4", orphan.remain = "4";
    orphan.actStart = "2024-03-04 08:00", orphan.restart = "2024-03-06 08:00",
    orphan.reend = "2024-03-06 16:00";
    orphan.targetStart = "2024-03-04 08:00", orphan.targetEnd = "2024-03-06 16:00";
    // Activity 2 does exist, but its row belongs to project 7, so an assignment filed under 8 must
    // not pick it up.
    Row otherProject = orphan;  // the activity exists but in another project, so it is not linked
    otherProject.task = "2", otherProject.proj = "8";
    Row nothing;  // no activity, resource, role or calendar at all
    nothing.task = "", nothing.rsrc = "", nothing.proj = "";
    auto doc = Load({orphan, otherProject, nothing});
    for (const auto& a : doc->assignments) {
        SCOPED_TRACE(a->taskrsrc_id.value());
        EXPECT_EQ(a->activity, nullptr);
        for (int id : {642, 643, 661, 662, 678, 681, 698, 708, 709, 710}) {
            SCOPED_TRACE(id);
            EXPECT_TRUE(IsMissing(*a->GetValue(id)));
        }
        EXPECT_TRUE(a->data_date.is_null());
        // Without an activity there is no status, so the start shown is the planned one, although
        // the first two rows also carry an actual start. In the third row both sides are empty and
        // must still compare equal.
        EXPECT_TRUE(a->GetValue(660)->equals(a->target_start_date));
        EXPECT_DOUBLE_EQ(a->ActDuration().Hours(), 0.0);
    }
    // Without an activity the resource's calendar still measures the assignment's own dates.
    EXPECT_DOUBLE_EQ(doc->assignments[0]->TargetDuration().Hours(), 24.0);
    // Wednesday 08:00 to 16:00 is one working day, 8 hours; the planned span from Monday to
    // Wednesday is 24. The percentage below is 4 / (4 + 4), which needs neither activity nor
    // calendar.
    EXPECT_DOUBLE_EQ(doc->assignments[0]->RemainDuration().Hours(), 8.0);
    EXPECT_DOUBLE_EQ(doc->assignments[0]->EffortCompletePct().value(), 50.0);
    EXPECT_TRUE(IsMissing(*doc->assignments[2]->GetValue(645)));
    EXPECT_TRUE(IsMissing(*doc->assignments[2]->GetColumnValue(500040)));
}

TEST(AssignmentDerivation, MaterialQuantitiesShowTheirUnit) {
    Row sand;
    sand.rsrc = "2", sand.type = "RT_Mat", sand.actReg = "3";
    Row materialRole;  // a material role without a resource shows no number
    materialRole.rsrc = "", materialRole.role = "5", materialRole.type = "RT_Mat";
    auto doc = Load({sand, materialRole});
    const AssignmentRecord& a = *doc->assignments[0];
    // These two are returned by value, so they are kept in named variables to let the loop take
    // their addresses beside those of the stored cells.
    const UnitCell actual = a.ActQty(), total = a.TotalQty();
    for (const UnitCell* q : {&actual, &total, &a.act_reg_qty, &a.act_ot_qty, &a.target_qty,
                              &a.remain_qty, &a.act_this_per_qty}) {
        EXPECT_EQ(q->Kind(), s_unit::kQuantity);
        EXPECT_EQ(q->Suffix(), L"t");
    }
    EXPECT_EQ(a.target_qty_per_hr.Kind(), s_unit::kQuantityPerTime);
    EXPECT_EQ(a.remain_qty_per_hr.Kind(), s_unit::kQuantityPerTime);
    EXPECT_EQ(a.cost_per_qty.Kind(), s_unit::kPricePerUnit);
    EXPECT_EQ(a.cost_per_qty.Suffix(), L"t");

    const AssignmentRecord& role = *doc->assignments[1];
    const UnitCell roleActual = role.ActQty();
    for (const UnitCell* q :
         {&roleActual, &role.cost_per_qty, &role.target_qty_per_hr, &role.remain_qty}) {
        EXPECT_EQ(q->Kind(), s_unit::kNoNumber);
    }
    // The default row is labor, so the same fields show work, work per time and a price per hour.
    // The kind follows the type of the assignment, not the field alone.
    auto laborDoc = Load({Row{}});
    const AssignmentRecord& labor = *laborDoc->assignments[0];
    EXPECT_EQ(labor.ActQty().Kind(), s_unit::kWork);
    EXPECT_EQ(labor.target_qty_per_hr.Kind(), s_unit::kWorkPerTime);
    EXPECT_EQ(labor.cost_per_qty.Kind(), s_unit::kPricePerHour);
}

// ---------------------------------------------------------------------------------------------
// The fixtures, recomputed from their own rows.

/// The rows of one table of an XER file, each a map from column name to its text.
std::vector<std::map<std::string, std::string>> TableRows(const std::string& bytes,
                                                          const std::string& table) {
    // Splits the text without the loader, so the expected values do not pass through the code
    // being checked. Rows come back in file order.
    std::vector<std::map<std::string, std::string>> rows;
    std::vector<std::string> columns;
    bool inTable = false;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find('\n', at);
        // A last line without a line break ends at the end of the text; the position then moves
        // past the size and the loop stops.
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> cells;
        // Empty cells are kept, and even a blank line yields one cell, so cells[0] below can be
        // read without a check.
        for (size_t from = 0;;) {
            const size_t tab = line.find('\t', from);
            cells.push_back(
                line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
            if (tab == std::string::npos) break;
            from = tab + 1;
        }
        if (cells[0] == "%T")
            inTable = cells.size() > 1 && cells[1] == table;
        else if (inTable && cells[0] == "%F")
            columns.assign(cells.begin() + 1, cells.end());
        else if (inTable && cells[0] == "%R") {
            std::map<std::string, std::string> row;
            // Cell 0 is the "%R" mark, hence k + 1. A row shorter than the header gets empty text
            // for the columns it lacks, and cells beyond the header are dropped.
            for (size_t k = 0; k < columns.size(); ++k)
                row[columns[k]] = k + 1 < cells.size() ? cells[k + 1] : "";
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

double Number(const std::string& text) { return ParseDouble(std::string_view(text)); }

s_date Date(const std::string& text) {
    int y = 0, m = 0, d = 0, h = 0, min = 0;
    // Year, month and day are required, and a time left out counts as 00:00. Empty text matches
    // nothing and gives a default date.
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d", &y, &m, &d, &h, &min) < 3) return s_date();
    return s_date(y, m, d, h, min);
}

TEST(AssignmentDerivation, FixtureTotalsMatchTheirRows) {
    for (const char* name : {"two_projects_v23.12.xer", "cyrillic_cp1251_v20.12.xer"}) {
        SCOPED_TRACE(name);
        const std::filesystem::path path = Fixture(name);
        const std::string bytes = ReadFile(path);
        Document_xer doc;
        ASSERT_TRUE(doc.LoadFromFile(path));

        std::map<std::string, std::map<std::string, std::string>> tasks, resources, projects;
        // If an id occurs twice, try_emplace keeps the first row.
        for (auto& r : TableRows(bytes, "TASK")) tasks.try_emplace(r["task_id"], r);
        for (auto& r : TableRows(bytes, "RSRC")) resources.try_emplace(r["rsrc_id"], r);
        for (auto& r : TableRows(bytes, "PROJECT")) projects.try_emplace(r["proj_id"], r);
        const auto rows = TableRows(bytes, "TASKRSRC");
        // Rows and assignments are paired by index below, so differing counts must stop the test
        // before the loop reads past the end.
        ASSERT_EQ(rows.size(), doc.assignments.size());
        ASSERT_FALSE(rows.empty());

        // Many rows may leave the loop early through a continue. The count makes the test fail if
        // no row of a file reached the duration checks.
        int checkedHours = 0;
        for (size_t k = 0; k < rows.size(); ++k) {
            // A copy, because reading a map with [] may insert an empty entry and the rows
            // themselves are const.
            auto row = rows[k];
            AssignmentRecord& a = *doc.assignments[k];
            SCOPED_TRACE(row["taskrsrc_id"]);
            const double actQty = Number(row["act_reg_qty"]) + Number(row["act_ot_qty"]);
            const double totalQty = actQty + Number(row["remain_qty"]);
            const double actCost = Number(row["act_reg_cost"]) + Number(row["act_ot_cost"]);
            EXPECT_NEAR(a.GetValue(716)->as_double(), actQty, 1e-9);
            EXPECT_NEAR(a.GetValue(717)->as_double(), totalQty, 1e-9);
            EXPECT_NEAR(a.GetValue(650)->as_double(), actCost, 1e-9);
            EXPECT_NEAR(a.GetValue(654)->as_double(), actCost + Number(row["remain_cost"]), 1e-9);
            if (totalQty != 0.0) {
                EXPECT_NEAR(a.GetValue(711)->as_double(), actQty / totalQty * 100.0, 1e-9);
            } else {
                EXPECT_TRUE(a.GetValue(711)->is_null());
            }

            auto rsrc = resources.find(row["rsrc_id"]);
            if (rsrc != resources.end()) {
                EXPECT_EQ(Text(a.GetValue(644)), ToWide(rsrc->second["rsrc_short_name"] + "." +
                                                        rsrc->second["rsrc_name"]));
            }
            auto task = tasks.find(row["task_id"]);
            // Same rule as in the tests above: an activity of another project is not linked, so
            // nothing that depends on it is checked for this row.
            if (task == tasks.end() || task->second["proj_id"] != row["proj_id"]) continue;
            auto& t = task->second;
            EXPECT_EQ(a.data_date.seconds(),
                      Date(projects[row["proj_id"]]["last_recalc_date"]).seconds());

            // The activity's calendar, or the resource's for resource-dependent activities.
            std::string calendarId = t["clndr_id"];
            if (t["task_type"] == "TT_Rsrc" && rsrc != resources.end())
                calendarId = rsrc->second["clndr_id"];
            const CalendarRecord* calendar =
                doc.FindCalendar(s_unsigned_long(uint32_t(Number(calendarId))));
            if (calendarId.empty() || !calendar) continue;
            // Working minutes between two columns of this row, turned into hours: 960 minutes are
            // 16.0.
            const auto hours = [&](const std::string& from, const std::string& to) {
                return double(calendar->WorkingMinutesBetween(Date(row[from]), Date(row[to]))) /
                       60.0;
            };
            const std::string status = t["status_code"];
            const double remaining =
                status == "TK_Complete" ? 0.0 : hours("restart_date", "reend_date");
            // Stays 0 for an activity that has not started. A completed one is measured to its
            // actual end, one in progress only to the project's data date.
            double actual = 0.0;
            if (status == "TK_Complete") actual = hours("act_start_date", "act_end_date");
            if (status == "TK_Active") {
                actual = double(calendar->WorkingMinutesBetween(
                             Date(row["act_start_date"]),
                             Date(projects[row["proj_id"]]["last_recalc_date"]))) /
                         60.0;
            }
            EXPECT_DOUBLE_EQ(a.GetValue(673)->as_double(),
                             hours("target_start_date", "target_end_date"));
            EXPECT_DOUBLE_EQ(a.GetValue(675)->as_double(), remaining);
            EXPECT_DOUBLE_EQ(a.GetValue(671)->as_double(), actual);
            EXPECT_DOUBLE_EQ(a.GetValue(672)->as_double(), actual + remaining);
            const std::string startColumn =
                status == "TK_NotStart" ? "target_start_date" : "act_start_date";
            // One in progress mixes its sources: it starts on the actual date but finishes where
            // the remaining work ends.
            const std::string endColumn = status == "TK_Complete" ? "act_end_date"
                                          : status == "TK_Active" ? "reend_date"
                                                                  : "target_end_date";
            EXPECT_EQ(a.GetValue(660)->as_int64(), Date(row[startColumn]).seconds());
            EXPECT_EQ(a.GetValue(659)->as_int64(), Date(row[endColumn]).seconds());
            ++checkedHours;
        }
        EXPECT_GT(checkedHours, 0);
    }
}

}  // namespace
}  // namespace kestrel::document
