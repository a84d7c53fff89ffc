/*
 * Checks how the setters turn one text cell at a time into fields of project, WBS and assignment
 * records, with the destination picked by an integer column code. Nearly every test builds an
 * empty record, pushes text through a setter and then reads the field directly, or through
 * GetValue with a numeric field id. The recurring question is whether a cell ends up missing or
 * present, because an empty text means zero in some columns and null in others. Further checks
 * cover codes that must be ignored, and the pending and curve values reached through getters of
 * their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "loading/xer/xer_dictionary.h"
#include "loading/xer/xer_setters.h"
#include "model/assignment_record.h"
#include "model/project_record.h"
#include "model/wbs_record.h"

namespace kestrel::document::xer {
namespace {

// The setters are given the column as a plain integer, so one template serves the three column
// enums. Codes outside the enums are passed as bare numbers instead.
template <class Col>
int Code(Col c) {
    return static_cast<int>(c);
}

TEST(SetProjectField, TextColumnsDifferInQuoteHandling) {
    ProjectRecord p;
    // The literal is a, two quotes, b. This column keeps both quotes, while proj_short_name below
    // folds the pair into one, so P""1 is stored as P"1.
    SetProjectField(p, "a\"\"b", Code(ProjectCol::name_sep_char));
    SetProjectField(p, "P\"\"1", Code(ProjectCol::proj_short_name));
    // The byte 0xE9 is expected to widen to the character 0xE9 unchanged. Read as UTF-8, a lone
    // 0xE9 would be an incomplete sequence, so this fails if the column is decoded that way.
    SetProjectField(p, "X\xE9", Code(ProjectCol::def_task_type));
    EXPECT_EQ(p.name_sep_char, L"a\"\"b");  // kept exactly as read
    EXPECT_EQ(p.proj_short_name.text(), L"P\"1");
    EXPECT_EQ(p.def_task_type, std::wstring(L"X") + wchar_t(0xE9));  // one byte, one character
    EXPECT_EQ(p.def_complete_pct_type, L"CP_Drtn");  // untouched columns keep their defaults
}

TEST(SetProjectField, ConvertsByColumnKind) {
    ProjectRecord p;
    // Ids are unsigned 32-bit, so -1 wraps to 4294967295 (2^32 - 1) and counts as present, not as
    // a missing id.
    SetProjectField(p, "-1", Code(ProjectCol::proj_id));
    SetProjectField(p, "", Code(ProjectCol::priority_num));
    SetProjectField(p, "Y", Code(ProjectCol::batch_sum_flag));
    // Differs from the flag above in letter case alone: a lowercase y reads as false, yet the flag
    // is present rather than null.
    SetProjectField(p, "y", Code(ProjectCol::allow_neg_act_flag));
    SetProjectField(p, "2012-04-20 08:00", Code(ProjectCol::last_recalc_date));
    // An empty date becomes null, in contrast to the empty priority_num above, which becomes a
    // present 0.
    SetProjectField(p, "", Code(ProjectCol::plan_start_date));
    SetProjectField(p, "COST_PER_QTY3", Code(ProjectCol::def_rate_type));
    SetProjectField(p, "16.5", Code(ProjectCol::critical_drtn_hr_cnt));

    EXPECT_EQ(p.proj_id.value(), 4294967295u);
    EXPECT_FALSE(p.proj_id.is_null());
    EXPECT_EQ(p.priority_num.value(), 0);  // empty whole numbers are 0, present
    EXPECT_FALSE(p.priority_num.is_null());
    EXPECT_TRUE(p.batch_sum_flag.as_bool());
    EXPECT_FALSE(p.allow_neg_act_flag.as_bool());
    EXPECT_FALSE(p.allow_neg_act_flag.is_null());
    // Reads last_recalc_date back by field id, which also ties id 312 to that column; the value is
    // in seconds.
    EXPECT_EQ(p.GetValue(312)->as_int64(), s_date(2012, 4, 20, 8, 0).seconds());
    EXPECT_TRUE(p.plan_start_date.is_null());
    EXPECT_EQ(p.def_rate_type.value(), 2);
    EXPECT_FALSE(p.def_rate_type.is_null());
    EXPECT_DOUBLE_EQ(p.critical_drtn_hr_cnt.Hours(), 16.5);
}

TEST(SetProjectField, ColumnsNotKeptChangeNothing) {
    // The text fed to these columns is a well-formed date, so a null last_tasksum_date shows that
    // the column itself is dropped and not that the text failed to convert. The other two fields
    // catch a value landing in the wrong place.
    const ProjectCol dropped[] = {ProjectCol::last_tasksum_date, ProjectCol::next_data_date,
                                  ProjectCol::sum_data_date, ProjectCol::export_flag,
                                  ProjectCol::kUnknown};
    for (ProjectCol c : dropped) {
        SCOPED_TRACE(Code(c));
        ProjectRecord p;
        SetProjectField(p, "2012-04-20 08:00", Code(c));
        EXPECT_TRUE(p.last_tasksum_date.is_null());
        EXPECT_TRUE(p.last_recalc_date.is_null());
        EXPECT_TRUE(p.proj_id.is_null());
    }
    ProjectRecord p;
    // Both codes lie outside the enum, one above and one below, and must be ignored rather than
    // used to pick a field. The text 7 is a valid id, so a stray write to proj_id would show.
    SetProjectField(p, "7", 100000);  // beyond every column
    SetProjectField(p, "7", -3);
    EXPECT_TRUE(p.proj_id.is_null());
}

TEST(SetProjwbsField, ConvertsByColumnKind) {
    WbsRecord w;
    SetProjwbsField(w, "12", Code(ProjWbsCol::parent_wbs_id));
    // WS_Open is stored as 0, so the value alone cannot tell a stored code from a blank one; the
    // null check below does that.
    SetProjwbsField(w, "WS_Open", Code(ProjWbsCol::status_code));
    SetProjwbsField(w, "A\"\"1", Code(ProjWbsCol::wbs_short_name));
    // Empty work is a present 0.0, while the rate on the next line stays null although it is given
    // a real number.
    SetProjwbsField(w, "", Code(ProjWbsCol::indep_remain_work_qty));
    SetProjwbsField(w, "3.5", Code(ProjWbsCol::ann_dscnt_rate_pct));  // not kept
    EXPECT_EQ(w.parent_wbs_id.value(), 12u);
    EXPECT_EQ(w.status_code.value(), 0);
    EXPECT_FALSE(w.status_code.is_null());
    EXPECT_EQ(w.wbs_short_name.text(), L"A\"1");
    EXPECT_FALSE(w.indep_remain_work_qty.is_null());
    EXPECT_DOUBLE_EQ(w.indep_remain_work_qty.Value(), 0.0);
    EXPECT_TRUE(w.ann_dscnt_rate_pct.is_null());
}

TEST(SetTaskrsrcField, EmptyTextMeansZeroOrMissingByColumn) {
    // Field ids 694 ot_factor, 655 target_cost, 719 remain_qty, 676 relag_drtn_hr_cnt.
    struct Case {
        // The write goes by col and the read by id, so both must name the same field in each row.
        TaskRsrcCol col;
        int id;
        const char* text;
        bool null;
        double value;
    };
    // The empty rows carry the rule: ot_factor becomes null, the other three columns a present
    // 0.0.
    const Case cases[] = {
        {TaskRsrcCol::ot_factor, 694, "", true, 0.0},
        {TaskRsrcCol::ot_factor, 694, "1.5", false, 1.5},
        {TaskRsrcCol::target_cost, 655, "", false, 0.0},
        {TaskRsrcCol::remain_qty, 719, "", false, 0.0},
        {TaskRsrcCol::remain_qty, 719, "8", false, 8.0},
        {TaskRsrcCol::relag_drtn_hr_cnt, 676, "", false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(Code(c.col)) + " '" + c.text + "'");
        AssignmentRecord a;
        SetTaskrsrcField(a, "99", Code(c.col));  // a value before, so a missing result is real
        SetTaskrsrcField(a, c.text, Code(c.col));
        s_val* v = a.GetValue(c.id);
        EXPECT_EQ(v->is_null(), c.null);
        // Holds for the null row too: a missing ot_factor still has to read as 0.0, not as the 99
        // stored before.
        EXPECT_DOUBLE_EQ(v->as_double(), c.value);
    }
}

TEST(SetTaskrsrcField, PendingNumbersArePresentWhenRead) {
    using P = AssignmentRecord::Pending;
    // One cell as the loader would deliver it; a case applies its cells in order to the same
    // record.
    struct Read {
        TaskRsrcCol col;
        const char* text;
    };
    struct Case {
        const char* name;
        std::vector<Read> reads;
        double completePct;  // pend_complete_pct; NaN when it must stay missing
        double regularQty;   // pend_act_reg_qty, the same
    };
    // NaN cannot clash with an expected number. It compares unequal even to itself, so the checks
    // below must ask std::isnan and not use ==.
    const double missing = std::numeric_limits<double>::quiet_NaN();
    // The last two rows guard against one cell undoing another. After "0" and then "2.5", the
    // percentage must still be a present 0.0; after "40" and then an empty text, the quantity
    // becomes a present 0.0 and the 40 stays.
    const Case cases[] = {
        {"nothing read", {}, missing, missing},
        {"zero", {{TaskRsrcCol::pend_complete_pct, "0"}}, 0.0, missing},
        {"empty", {{TaskRsrcCol::pend_complete_pct, ""}}, 0.0, missing},
        {"zero, then a number",
         {{TaskRsrcCol::pend_complete_pct, "0"}, {TaskRsrcCol::pend_act_reg_qty, "2.5"}},
         0.0,
         2.5},
        {"a number, then zero",
         {{TaskRsrcCol::pend_complete_pct, "40"}, {TaskRsrcCol::pend_act_reg_qty, ""}},
         40.0,
         0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AssignmentRecord a;
        for (const Read& r : c.reads) SetTaskrsrcField(a, r.text, Code(r.col));
        // Also runs for the case without cells, where the getter must hand back a group whose
        // values are null.
        const P& pending = a.GetPending();
        const std::pair<const s_double*, double> checks[] = {
            {&pending.pend_complete_pct, c.completePct},
            {&pending.pend_act_reg_qty, c.regularQty},
        };
        for (const auto& [value, expected] : checks) {
            EXPECT_EQ(value->is_null(), std::isnan(expected));
            if (!std::isnan(expected)) {
                EXPECT_DOUBLE_EQ(value->value(), expected);
            }
        }
        EXPECT_TRUE(pending.prior_ts_act_ot_qty.is_null());  // never read
    }
}

TEST(SetTaskrsrcField, CodesDatesAndOnDemandGroups) {
    AssignmentRecord a;
    // The three defaults differ from what is set below: 0 becomes 2, true becomes false and 1
    // becomes 0. A setter that did nothing would therefore fail.
    EXPECT_EQ(a.rsrc_type.value(), 0);
    EXPECT_TRUE(a.rollup_dates_flag.as_bool());
    EXPECT_EQ(a.cost_per_qty_source_type.value(), 1);

    SetTaskrsrcField(a, "RT_Mat", Code(TaskRsrcCol::rsrc_type));
    SetTaskrsrcField(a, "ST_Custom", Code(TaskRsrcCol::cost_per_qty_source_type));
    SetTaskrsrcField(a, "N", Code(TaskRsrcCol::rollup_dates_flag));
    SetTaskrsrcField(a, "2012-04-20", Code(TaskRsrcCol::target_start_date));
    // The cast is to a reference, so it throws std::bad_cast if field 704 is not a resource type.
    // The line thus checks the kind of the field as well as its value.
    EXPECT_TRUE(a.rsrc_type.Holds(dynamic_cast<const s_resource_type&>(*a.GetValue(704))));
    EXPECT_EQ(a.rsrc_type.value(), 2);
    EXPECT_EQ(a.cost_per_qty_source_type.value(), 0);
    EXPECT_FALSE(a.rollup_dates_flag.as_bool());
    EXPECT_EQ(a.GetValue(666)->as_int64(), s_date(2012, 4, 20).seconds());

    // Pending timesheet values and manual curve texts.
    EXPECT_TRUE(a.GetPending().pend_act_reg_qty.is_null());
    SetTaskrsrcField(a, "0", Code(TaskRsrcCol::prior_ts_act_reg_qty));
    SetTaskrsrcField(a, "2.5", Code(TaskRsrcCol::pend_act_reg_qty));
    SetTaskrsrcField(a, "Y", Code(TaskRsrcCol::ts_pend_act_end_flag));
    EXPECT_DOUBLE_EQ(a.GetPending().pend_act_reg_qty.value(), 2.5);
    EXPECT_TRUE(a.GetPending().ts_pend_act_end_flag.as_bool());
    // The curve text is empty before its column is read, then kept character for character.
    // Setting target_crv must leave remain_crv empty.
    EXPECT_EQ(a.GetCurveTexts().target_crv.text(), L"");
    SetTaskrsrcField(a, "(0||0(pct_usage|0.5))", Code(TaskRsrcCol::target_crv));
    EXPECT_EQ(a.GetCurveTexts().target_crv.text(), L"(0||0(pct_usage|0.5))");
    EXPECT_EQ(a.GetCurveTexts().remain_crv.text(), L"");
}

}  // namespace
}  // namespace kestrel::document::xer
