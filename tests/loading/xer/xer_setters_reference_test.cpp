/*
 * Checks the setters for the tables that schedules refer to, such as rates, codes, shifts, memos
 * and curves, and for relationships, resources and feedback. Each setter gets a record, the text
 * of one cell and an integer column code, and the tests then inspect the field it should have
 * filled. Most cells fill a single field, with the column deciding the unit, the slot and whether
 * empty means missing. Feedback is different: one text is cut at separators into a list of entries
 * that point back to their record.
 */
#include <gtest/gtest.h>

#include <string>

#include "loading/xer/xer_dictionary.h"
#include "loading/xer/xer_setters.h"
#include "model/reference_records.h"
#include "model/resource_record.h"

namespace kestrel::document::xer {
namespace {

TEST(XerReferenceSetters, EmptyRateIsMissingOnlyWhereTheTableSaysSo) {
    struct Case {
        const char* text;
        // Applies to the role rate alone; the resource rate is expected to be present for every
        // text here, the empty one included.
        bool roleRateMissing;
        double value;
    };
    const Case cases[] = {{"", true, 0.0}, {"12.5", false, 12.5}, {"0", false, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RoleRateRecord roleRate;
        SetRolerateField(roleRate, c.text, int(RoleRateCol::cost_per_qty3));
        EXPECT_EQ(roleRate.cost_per_qty3.is_null(), c.roleRateMissing);
        EXPECT_EQ(roleRate.cost_per_qty3.IsBlank(), c.roleRateMissing);
        if (!c.roleRateMissing) {
            // Exact comparison is fine here because 0 and 12.5 have exact binary forms.
            EXPECT_EQ(roleRate.cost_per_qty3.Value(), c.value);
            EXPECT_EQ(roleRate.cost_per_qty3.Kind(), s_unit::kPricePerHour);
        }

        ResourceRateRecord rate;
        SetRsrcrateField(rate, c.text, int(RsrcRateCol::cost_per_qty3));
        EXPECT_FALSE(rate.cost_per_qty3.is_null());
        EXPECT_FALSE(rate.cost_per_qty3.IsBlank());
        EXPECT_EQ(rate.cost_per_qty3.Value(), c.value);
        EXPECT_EQ(rate.cost_per_qty3.Kind(), s_unit::kPricePerHour);
        // The same text goes into a second column of the same record. The unit comes from the
        // column and not from the text: 12.5 is a price per hour in cost_per_qty3 and work per
        // time here.
        SetRsrcrateField(rate, c.text, int(RsrcRateCol::max_qty_per_hr));
        EXPECT_EQ(rate.max_qty_per_hr.Kind(), s_unit::kWorkPerTime);
        EXPECT_EQ(rate.max_qty_per_hr.Value(), c.value);
    }
}

TEST(XerReferenceSetters, CodeColourIsAlwaysOpaqueBlack) {
    // The texts range from a plausible number to nonsense, and the result is the same 0xFF000000
    // for all: the cell's content has no effect, but the colour still counts as present.
    for (const char* text : {"255", "", "not a colour", "-1"}) {
        SCOPED_TRACE(text);
        ActivityCodeRecord code;
        SetActvcodeField(code, text, int(ActvCodeCol::color));
        EXPECT_FALSE(code.color.is_null());
        EXPECT_EQ(code.color.value(), 0xFF000000u);
    }
}

TEST(XerReferenceSetters, ShiftStartIsMinutesAfterMidnight) {
    struct Case {
        const char* text;
        uint32_t minutes;
    };
    // A colon separates minutes, a point a fraction of an hour: 7:30 is 7 * 60 + 30 = 450, while
    // 8.5 is 8 * 60 + 30 = 510. Midnight is a present 0, which must stay distinct from a missing
    // start, and 23:59 gives 1439, the last minute of a day.
    const Case cases[] = {{"8", 480},      {"7:30", 450}, {"0", 0},
                          {"23:59", 1439}, {"8.5", 510},  {"08", 480}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ShiftPeriodRecord period;
        SetShiftperField(period, c.text, int(ShiftPerCol::shift_start_hr_num));
        EXPECT_FALSE(period.shift_start_hr_num.is_null());
        EXPECT_EQ(period.shift_start_hr_num.minutes(), c.minutes);
    }
    // No time of day: the period has no start, and linking leaves it out.
    for (const char* text : {"", "-3", "abc", "24", "30", "8:75", "8:5", "7:", "8x", "23.995",
                             "99999999999999999999"}) {
        SCOPED_TRACE(text);
        ShiftPeriodRecord period;
        SetShiftperField(period, text, int(ShiftPerCol::shift_start_hr_num));
        EXPECT_TRUE(period.shift_start_hr_num.is_null());
    }
}

TEST(XerReferenceSetters, IdsAndCountsReadFromTheFileArePresent) {
    ObsRecord obs;
    SetObsField(obs, "", int(ObsCol::seq_num));
    // Even an id reads as a present 0 when its cell is empty, so being null cannot be used to
    // detect an empty id cell. A -1 wraps to the largest 32-bit value.
    SetObsField(obs, "", int(ObsCol::obs_id));
    SetObsField(obs, "-1", int(ObsCol::parent_obs_id));
    EXPECT_FALSE(obs.seq_num.is_null());
    EXPECT_EQ(obs.seq_num.value(), 0);
    EXPECT_FALSE(obs.obs_id.is_null());
    EXPECT_EQ(obs.obs_id.value(), 0u);
    EXPECT_EQ(obs.parent_obs_id.value(), 0xFFFFFFFFu);
}

TEST(XerReferenceSetters, UnknownCodesChangeNothing) {
    RelationshipRecord link;
    // 42 would be valid both as an id and as a lag, so a write to either field would show in the
    // null checks.
    SetTaskpredField(link, "42", 0);
    SetTaskpredField(link, "42", 999);
    EXPECT_TRUE(link.task_pred_id.is_null());
    EXPECT_TRUE(link.lag_hr_cnt.is_null());

    // The same record is then filled through known codes, which shows that the ignored ones did
    // not disturb it. PR_SS is stored as 3.
    SetTaskpredField(link, "PR_SS", int(TaskPredCol::pred_type));
    SetTaskpredField(link, "16", int(TaskPredCol::lag_hr_cnt));
    EXPECT_EQ(link.pred_type.value(), 3);
    EXPECT_EQ(link.lag_hr_cnt.Hours(), 16.0);
    EXPECT_FALSE(link.lag_hr_cnt.IsBlank());
}

TEST(XerReferenceSetters, TaskAndWbsMemosFillTheSlotsInTheirOwnOrder) {
    MemoRecord task;
    MemoRecord wbs;
    // Distinct values reveal which column each slot was filled from.
    const char* values[] = {"1", "2", "3", "4"};
    const TaskMemoCol taskCols[] = {TaskMemoCol::memo_id, TaskMemoCol::task_id,
                                    TaskMemoCol::memo_type_id, TaskMemoCol::proj_id};
    // With these columns the project gets 2, the memo type 3 and the WBS node 4. The slots then
    // hold 2, 4, 3, so the memo type sits in fourth_id here but in third_id for a task memo. Code
    // reading these slots has to know which kind of memo it holds.
    const WbsMemoCol wbsCols[] = {WbsMemoCol::wbs_memo_id, WbsMemoCol::proj_id,
                                  WbsMemoCol::memo_type_id, WbsMemoCol::wbs_id};
    for (int i = 0; i < 4; ++i) {
        SetTaskmemoField(task, values[i], int(taskCols[i]));
        SetWbsmemoField(wbs, values[i], int(wbsCols[i]));
    }
    SetWbsmemoField(wbs, "<p>x</p>", int(WbsMemoCol::wbs_memo));
    // The WBS memo's project lands in the second slot, its WBS node in the third.
    EXPECT_EQ(task.second_id.value(), 2u);
    EXPECT_EQ(task.third_id.value(), 3u);
    EXPECT_EQ(task.fourth_id.value(), 4u);
    EXPECT_EQ(wbs.second_id.value(), 2u);
    EXPECT_EQ(wbs.third_id.value(), 4u);
    EXPECT_EQ(wbs.fourth_id.value(), 3u);
    EXPECT_EQ(wbs.memo.text(), L"<p>x</p>");
}

TEST(XerReferenceSetters, CurvePointsFollowTheirColumns) {
    ResourceCurveRecord curve;
    // The array index is the percentage in the column name, so pct_usage_20 fills element 20. The
    // cells arrive out of order, 20 before 0, to show that position does not depend on arrival,
    // and element 10 stays null because no cell for it was read.
    SetRsrccurvdataField(curve, "7.5", int(RsrcCurvDataCol::pct_usage_20));
    SetRsrccurvdataField(curve, "1", int(RsrcCurvDataCol::pct_usage_0));
    SetRsrccurvdataField(curve, "Bell", int(RsrcCurvDataCol::curv_name));
    EXPECT_EQ(curve.pct_usage[20].value(), 7.5);
    EXPECT_EQ(curve.pct_usage[0].value(), 1.0);
    EXPECT_TRUE(curve.pct_usage[10].is_null());
    EXPECT_EQ(curve.curv_name.text(), L"Bell");
}

TEST(XerResourceSetters, ResourceColumns) {
    ResourceRecord resource;
    SetRsrcField(resource, "RT_Mat", int(RsrcCol::rsrc_type));
    SetRsrcField(resource, "2.5", int(RsrcCol::def_qty_per_hr));
    SetRsrcField(resource, "y", int(RsrcCol::active_flag));
    // No check looks at this column; the expectations below show that the fields set before it
    // survive the call.
    SetRsrcField(resource, "99", int(RsrcCol::xfer_complete_day_cnt));
    EXPECT_EQ(resource.rsrc_type.value(), s_resource_type::kMaterial);
    EXPECT_EQ(resource.def_qty_per_hr.Value(), 2.5);
    EXPECT_EQ(resource.def_qty_per_hr.Kind(), s_unit::kWorkPerTime);
    EXPECT_FALSE(resource.active_flag.is_null());
    // As with the project flags, a lowercase y gives a flag that is present but false.
    EXPECT_FALSE(resource.active_flag.as_bool());
}

// An entry starts after four 0x7F bytes in a row; shorter runs are ordinary text, as the cases
// with one or two such bytes show.
const std::string kSep = "\x7F\x7F\x7F\x7F";

TEST(XerFeedbackSetter, CutsEntriesAndSurvivesMalformedText) {
    struct Case {
        const char* name;
        std::string text;
        size_t count;
        const wchar_t* author;  // of the first entry
        const wchar_t* date;
        const wchar_t* message;
    };
    // An entry reads as author, @, date, colon, message. A bracketed name replaces the author, so
    // Joe becomes Ann, and the blank after its colon stays in the message. With the brackets in
    // the wrong order the author is empty instead of a range of negative length. The last entry
    // needs no closing separator, but text before the first separator is dropped even when well
    // formed. In the final row the literal is split before B because a hex escape would swallow
    // that letter as another digit.
    const Case cases[] = {
        {"empty", "", 0, nullptr, nullptr, nullptr},
        {"no separator", "Joe @ 01-02-20: hello", 0, nullptr, nullptr, nullptr},
        {"one separator char", "\x7F", 0, nullptr, nullptr, nullptr},
        {"separator only", kSep, 0, nullptr, nullptr, nullptr},
        {"one entry", kSep + "Joe @ 01-02-20: hello" + kSep, 1, L"Joe", L"01-02-20", L"hello"},
        {"tagged", kSep + "Joe @ 01-02-20: [Ann]: fixed" + kSep, 1, L"Ann", L"01-02-20", L" fixed"},
        {"two entries, text outside the separators dropped",
         "junk" + kSep + "A @ d1: one" + kSep + "B @ d2: two" + kSep + "tail", 2, L"A", L"d1",
         L"one"},
        {"no blank before @, colon before @", kSep + "@: x" + "\x7F", 1, L"", L"", L"x\x7F"},
        {"closing tag before opening", kSep + "A @ d]: t: [x" + kSep, 1, L"", L"d]", L" t: [x"},
        {"no colon", kSep + "A @ d" + kSep, 0, nullptr, nullptr, nullptr},
        {"no at", kSep + "A d: t" + kSep, 0, nullptr, nullptr, nullptr},
        {"ends at the colon", kSep + "A @ d: " + kSep, 1, L"A", L"d", L""},
        {"short run inside", kSep + "A @ d: t\x7F\x7F" + "B", 1, L"A", L"d", L"t\x7F\x7F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeedbackRecord record;
        SetTaskfdbkField(record, c.text, int(TaskFdbkCol::task_fdbk));
        // Has to be an ASSERT: front() on an empty list is undefined. A failure here also ends the
        // test, so the cases after it do not run.
        ASSERT_EQ(record.entries.size(), c.count);
        // Rows without entries hold null pointers for the expected texts, which must not reach the
        // string comparisons below.
        if (c.count == 0) continue;
        const FeedbackEntry& first = record.entries.front();
        // Each entry carries the address of the record it was cut from, not of a copy.
        EXPECT_EQ(first.feedback, &record);
        EXPECT_EQ(first.author.text(), c.author);
        EXPECT_EQ(first.date_text.text(), c.date);
        EXPECT_EQ(first.text.text(), c.message);
    }
}

TEST(XerFeedbackSetter, QuotesAreUndoubledOnlyOnce) {
    FeedbackRecord record;
    // The literal holds four quotes in a row. One pass of undoubling leaves two; a second pass,
    // say once for the cell and again for the entry, would leave one.
    SetTaskfdbkField(record, kSep + "A @ d: say \"\"\"\"hi" + kSep, int(TaskFdbkCol::task_fdbk));
    ASSERT_EQ(record.entries.size(), 1u);
    EXPECT_EQ(record.entries[0].text.text(), L"say \"\"hi");
}

TEST(XerFeedbackSetter, RereadReplacesEntries) {
    FeedbackRecord record;
    SetTaskfdbkField(record, kSep + "A @ d: one" + kSep, int(TaskFdbkCol::task_fdbk));
    // The second read has to discard the first list. If it appended, there would be two entries
    // and the first would still say one.
    SetTaskfdbkField(record, kSep + "B @ d: two" + kSep, int(TaskFdbkCol::task_fdbk));
    ASSERT_EQ(record.entries.size(), 1u);
    EXPECT_EQ(record.entries[0].text.text(), L"two");
}

}  // namespace
}  // namespace kestrel::document::xer
