/*
 * Checks what single rows answer when a table asks them for values, on tiny schedules loaded from
 * text. A WBS row passes on its record's own value until roll-up is switched on, after which it
 * gives a total over the node and the nodes below it. An OBS row names its kind and record but
 * yields missing values.
 */
#include <gtest/gtest.h>

#include "layouts/row.h"
#include "model/task_record.h"
#include "model/wbs_record.h"
#include "values/s_date.h"
#include "views_test_support.h"

namespace kestrel::view {
namespace {

using document::At;
using testing::LoadXer;

// Node 70 (the project's top node) holds node 71; each has one activity.
TEST(WBSRow, RollUpFlagShowsTheSubtreeTotalOnceComputed) {
    auto doc = LoadXer(
        "ERMHDR\t19.12\n%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t7\tP7\n"
        "%T\tPROJWBS\n%F\twbs_id\tproj_id\tparent_wbs_id\twbs_short_name\twbs_name\tproj_node_flag\n"
        "%R\t70\t7\t\tP7\tTop\tY\n%R\t71\t7\t70\tDES\tDesign\tN\n"
        "%T\tTASK\n%F\ttask_id\tproj_id\twbs_id\ttask_code\n"
        "%R\t1\t7\t70\tA1\n"
        "%R\t2\t7\t71\tA2\n%E\n");
    // The text has no finish dates, so they are set here: A1 on the top node ends Jan 2, A2 on
    // node 71 ends Feb 5. The later one can reach node 70 only through its child.
    doc->activities[0]->end_date = s_date(At(2024, 1, 2, 16));
    doc->activities[1]->end_date = s_date(At(2024, 2, 5, 16));
    document::WbsRecord& top = *doc->wbs[0];
    WBSRow own(top);
    WBSRow rolled(top);
    rolled.SetRollUp(true);

    EXPECT_EQ(own.GetFieldValue(471), top.GetValue(471));  // the node's own value, not a copy
    s_val* total = rolled.GetFieldValue(471);
    ASSERT_TRUE(total->is_date());
    EXPECT_EQ(static_cast<s_date*>(total)->seconds(), At(2024, 2, 5, 16));  // from node 71
    EXPECT_EQ(rolled.GetFieldValue(471), total);  // kept in the record from now on
    EXPECT_EQ(rolled.GetFieldValue(122), rolled.GetFieldValue(122));
    EXPECT_TRUE(IsMissing(*rolled.GetFieldValue(99)));  // no WBS field of that id
    EXPECT_EQ(own.GetColumnValue(471), own.GetFieldValue(471));
}

TEST(RecordRows, AnswerTheirKindAndNoValues) {
    auto doc = LoadXer("ERMHDR\t19.12\n%T\tRSRC\n%F\trsrc_id\trsrc_short_name\n%R\t1\tR\n%E\n");
    document::ObsRecord* obs = doc->AddObs();
    OBSRow row(*obs);
    EXPECT_TRUE(row.IsOBSRow());
    EXPECT_FALSE(row.IsResourceRow());
    EXPECT_EQ(row.GetOBS(), obs);
    EXPECT_EQ(row.GetResource(), nullptr);
    // A missing value is still a real object, so the result can be dereferenced without a null
    // check.
    EXPECT_TRUE(IsMissing(*row.GetColumnValue(576)));
    EXPECT_TRUE(IsMissing(*row.GetTimephasedValue(737, s_date(At(2024, 1, 7)), 4)));
    EXPECT_TRUE(RootRow::Create()->IsRootRow());
}

}  // namespace
}  // namespace kestrel::view
