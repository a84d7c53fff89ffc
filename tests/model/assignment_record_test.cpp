/*
 * Checks one assignment record standing alone: how manual curve text is cut into segments, and
 * what the record answers for its numbered values. Each test sets fields on a fresh record, runs
 * the derive steps where they matter, and reads back through GetValue or GetColumnValue. A missing
 * value, a null value and an empty text are three different answers here.
 */
#include "model/assignment_record.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace kestrel::document {
namespace {

TEST(AssignmentRecord, ManualCurveTextBecomesSegmentsEndToEnd) {
    struct Case {
        const wchar_t* text;
        std::vector<CurveSegment> segments;  // from, to, hours, weight
    };
    // Each part starts where the one before it ended: "50:8;50:16" runs from 0 to 8 and then from
    // 8 to 8 + 16 = 24.
    const Case cases[] = {
        {L"50:8;50:16", {{0, 8, 8, 50}, {8, 24, 16, 50}}},
        {L"50:8;50:16;", {{0, 8, 8, 50}, {8, 24, 16, 50}}},  // a trailing ';' adds nothing
        {L"30;70:10", {{0, 30, 30, 30}, {30, 40, 10, 70}}},  // no ':' is weight and hours at once
        {L"25.5:4.5", {{0, 4.5, 4.5, 25.5}}},
        {L"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        std::vector<CurveSegment> curve;
        AssignmentRecord::ParseManualCurve(s_string(c.text), curve);
        // Stops the test on a wrong count, because the loop indexes both lists with the same k.
        ASSERT_EQ(curve.size(), c.segments.size());
        for (size_t k = 0; k < curve.size(); ++k) {
            EXPECT_DOUBLE_EQ(curve[k].from, c.segments[k].from);
            EXPECT_DOUBLE_EQ(curve[k].to, c.segments[k].to);
            EXPECT_DOUBLE_EQ(curve[k].hours, c.segments[k].hours);
            EXPECT_DOUBLE_EQ(curve[k].weight, c.segments[k].weight);
        }
    }
}

TEST(AssignmentRecord, UnlinkedRecordDerivesAndAnswersWithoutLinks) {
    AssignmentRecord a;
    a.manual_curve = true;
    a.EditCurveTexts().target_crv = L"50:8;50:16";
    a.DeriveAfterXerLoad();
    // Running both derive steps on one record must still leave two target segments, not four.
    a.DeriveAfterXlsLoad();
    EXPECT_EQ(a.GetManualCurves().target.size(), 2u);
    EXPECT_EQ(a.GetValue(647)->to_string(), L"Manual");
    // Null is not missing: 711 and the empty text of 644 both count as present in the loop below.
    EXPECT_TRUE(a.GetValue(711)->is_null());
    EXPECT_TRUE(a.data_date.is_null());
    EXPECT_TRUE(a.GetValue(644)->to_string().empty());
    // The range overshoots 642 to 721 on both sides, so unknown ids are shown to give a missing
    // value and not a null pointer.
    for (int id = 600; id <= 800; ++id) {
        SCOPED_TRACE(id);
        s_val* v = a.GetColumnValue(id);
        ASSERT_NE(v, nullptr);
        // Values of linked records and workbook-only values are missing, never made up.
        const std::set<int> linked = {642, 643, 645, 648, 649, 657, 658, 661, 662, 677, 678, 681,
                                      682, 685, 686, 688, 689, 690, 691, 692, 693, 696, 698, 702,
                                      703, 705, 706, 707, 708, 709, 710, 712, 720, 721};
        if (linked.count(id) || id < 642 || id > 721) {
            EXPECT_TRUE(IsMissing(*v));
        } else {
            EXPECT_FALSE(IsMissing(*v));
        }
    }
    EXPECT_TRUE(IsMissing(*a.GetColumnValue(500001)));
    EXPECT_TRUE(IsMissing(*a.GetColumnValue(700001)));
    EXPECT_TRUE(IsMissing(*a.GetColumnValue(100001)));
}

TEST(AssignmentRecord, WorkbookValuesAnswerOnceImported) {
    AssignmentRecord a;
    EXPECT_TRUE(IsMissing(*a.GetValue(657)));
    a.EditWorkbookValues().staffed_remain_cost = s_cost(12.5);
    a.EditWorkbookValues().unstaffed_remain_qty = s_unit(3.0, s_unit::kWork);
    EXPECT_DOUBLE_EQ(a.GetValue(657)->as_double(), 12.5);
    EXPECT_DOUBLE_EQ(a.GetValue(721)->as_double(), 3.0);
    // Nothing was set for 658, yet the import of its neighbours turns it from missing into null.
    EXPECT_TRUE(a.GetValue(658)->is_null());
}

}  // namespace
}  // namespace kestrel::document
