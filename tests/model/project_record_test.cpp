#include "model/project_record.h"

#include <gtest/gtest.h>

#include "model/wbs_record.h"

namespace kestrel::document {
namespace {

bool Missing(s_val* v) { return v && IsMissing(*v); }

TEST(ProjectRecord, AnswersItsOwnMembers) {
    ProjectRecord p;
    p.last_recalc_date = s_date(2012, 4, 20);
    p.plan_start_date = s_date(2012, 1, 2);
    p.scd_end_date = s_date(2013, 6, 30);
    p.proj_short_name = L"P1";

    struct Case { int id; s_val* member; };
    const Case cases[] = {
        {312, &p.last_recalc_date},  // the data date
        {319, &p.plan_start_date},
        {320, &p.scd_end_date},
        {370, &p.proj_short_name},
        {369, &p.node_type},
        {362, &p.checkout_user_id},
        {375, &p.def_rate_type},
        {256, &p.baseline_name},
        {304, &p.base_end_date},
        {410, &p.base_work_qty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(p.GetValue(c.id), c.member);
    }
    EXPECT_EQ(p.GetValue(312)->as_int64(), s_date(2012, 4, 20).seconds());
    EXPECT_EQ(p.node_type.value(), 1);
    EXPECT_FALSE(p.node_type.is_null());
}

TEST(ProjectRecord, UnansweredIdsGiveTheMissingValue) {
    ProjectRecord p;
    for (int id : {-1, 0, 255, 258, 314, 403, 414, 416, 600001}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(Missing(p.GetValue(id)));
    }
    // The summary date is never read from the file.
    EXPECT_TRUE(p.GetValue(402)->is_null());
}

TEST(ProjectRecord, RootNodeValuesNeedARootNode) {
    ProjectRecord p;
    const int rootIds[] = {263, 302, 303, 372, 373, 377};
    for (int id : rootIds) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(Missing(p.GetValue(id)));
    }

    WbsRecord root;
    root.wbs_name = L"Plant upgrade";
    root.orig_cost = s_double(1500.0);
    root.anticip_end_date = s_date(2014, 3, 1);
    p.root_wbs = &root;
    EXPECT_EQ(p.GetValue(372), &root.wbs_name);
    EXPECT_EQ(p.GetValue(263), &root.orig_cost);
    EXPECT_EQ(p.GetValue(373), &root.status_code);
    EXPECT_EQ(p.GetValue(302), &root.anticip_end_date);
    EXPECT_EQ(p.GetValue(303), &root.anticip_start_date);
}

}  // namespace
}  // namespace kestrel::document
