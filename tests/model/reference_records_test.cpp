/*
 * Checks the smaller records that other records refer to. A relationship answers two parallel
 * ranges of ids, one per side, from its own fields or from the linked activity. The remaining
 * tests cover reading a curve past its end, turning feedback separators into blanks, and whether a
 * new record's fields start null, blank or zero.
 */
#include "model/reference_records.h"

#include <gtest/gtest.h>

#include "model/task_record.h"

namespace kestrel::document {
namespace {

TEST(RelationshipRecord, OwnFieldsAnswerWithoutActivitiesAndTheRestIsMissing) {
    RelationshipRecord link;
    link.lag_hr_cnt = s_dur(8.0);
    link.pred_type = s_relationship_type(std::wstring_view(L"PR_SS"));
    // Both sides answer the one value object of the link's own field.
    EXPECT_EQ(link.GetValue(593), link.GetValue(621));
    EXPECT_EQ(link.GetValue(593)->as_double(), 8.0);
    // A successor id is the predecessor id plus 28: 593 and 621, 603 and 631.
    EXPECT_EQ(link.GetValue(603), link.GetValue(631));
    EXPECT_EQ(static_cast<s_relationship_type*>(link.GetValue(603))->value(),
              s_relationship_type(std::wstring_view(L"PR_SS")).value());
    // Unlinked activities (outside the file) and ids nothing answers.
    for (int id : {586, 596, 599, 600, 604, 605, 612, 613, 614, 627, 641, 585, 642, 0, INT32_MIN}) {
        SCOPED_TRACE(id);
        // 585 and 642 lie just outside the ids 586 to 641, and INT32_MIN would overflow if a base
        // were subtracted from it.
        EXPECT_TRUE(IsMissing(*link.GetValue(id)));
    }
}

TEST(RelationshipRecord, EachSideAsksItsOwnActivity) {
    TaskRecord before;
    before.task_code = L"A100";
    TaskRecord after;
    after.task_code = L"A200";
    RelationshipRecord link;
    link.predecessor = &before;
    EXPECT_EQ(link.GetValue(596), &before.task_code);
    EXPECT_TRUE(IsMissing(*link.GetValue(624)));  // successor outside the file
    link.successor = &after;
    EXPECT_EQ(link.GetValue(624), &after.task_code);
    // Still missing with both activities linked, so here the id itself has no answer.
    EXPECT_TRUE(IsMissing(*link.GetValue(599)));
}

TEST(ResourceCurveRecord, PointsPastTheLastAreZero) {
    ResourceCurveRecord curve;
    curve.pct_usage[20] = s_double(3.5);
    EXPECT_EQ(curve.ValueAt(20).value(), 3.5);
    // Index 4 is within the curve but was not set: it stays blank, while an index past 20 gives a
    // real zero.
    EXPECT_TRUE(curve.ValueAt(4).is_blank());
    for (uint32_t index : {21u, 1000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(index);
        const s_double v = curve.ValueAt(index);
        EXPECT_EQ(v.value(), 0.0);
        EXPECT_FALSE(v.is_null());
        EXPECT_FALSE(v.is_blank());
    }
}

TEST(FeedbackRecord, CleanTextShowsSeparatorsAsBlanks) {
    FeedbackRecord record;
    // Split in two because \x takes in every hex digit that follows, so \x7F written directly
    // before the A would become \x7FA.
    record.task_fdbk.append(
        L"\x7F\x7F"
        L"A @ d: x\x7F");
    EXPECT_EQ(FeedbackCleanText(record).text(), L"  A @ d: x ");
    // Cleaning gives back text and does not fill the parsed entries.
    EXPECT_TRUE(record.entries.empty());
}

TEST(ReferenceRecords, StartValues) {
    RoleRecord role;
    EXPECT_EQ(role.cost_qty_type.text(), L"QT_Hour");
    ProjectCodeTypeRecord codeType;
    EXPECT_FALSE(codeType.proj_catg_type_wt.is_null());
    EXPECT_EQ(codeType.max_proj_catg_wt.value(), 0.0);
    ShiftPeriodRecord period;
    EXPECT_TRUE(period.shift_start_hr_num.is_null());
    EXPECT_FALSE(period.period_hr_cnt.is_null());
    EXPECT_EQ(period.period_hr_cnt.value(), 0);
    RoleRateRecord rate;
    EXPECT_TRUE(rate.cost_per_qty.is_null());
    // No calendar is linked, so these are the factors the value starts with.
    EXPECT_EQ(rate.cost_per_qty.Factors().perMonth, 172.0);
    RelationshipRecord link;
    EXPECT_TRUE(link.lag_hr_cnt.IsBlank());
    EXPECT_EQ(link.lag_hr_cnt.Factors().perYear, 2000.0);
}

}  // namespace
}  // namespace kestrel::document
