// Baseline slots of activities: a second schedule's values copied onto the activities of the same
// code (within the matching project), the variances that follow, replacing and clearing a slot,
// and the loading of baseline files.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "loading/xer/baseline_document.h"
#include "loading/xer/xer_test_support.h"
#include "model/baselines.h"
#include "test_files.h"
#include "values/number_format.h"

namespace kestrel::document {
namespace {

using test::TempFolder;
using test::WriteFile;

/// Activities A (and B when given) of one project, not started, between the dates given.
std::string Schedule(const std::string& aStart, const std::string& aFinish,
                     const std::string& extraRows = "") {
    return "ERMHDR\t19.12\n"
           "%T\tCURRTYPE\n%F\tcurr_id\tcurr_symbol\tdecimal_symbol\tdigit_group_symbol\tcurr_short_"
           "name\n"
           "%R\t1\tKR\t,\t.\tSEK\n"
           "%T\tCALENDAR\n%F\tclndr_id\tclndr_name\tclndr_data\n%R\t1\tFive day\t" +
           kFiveDayCalendarData +
           "\n"
           "%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t7\tP7\n"
           "%T\tTASK\n%F\ttask_id\tproj_id\tclndr_id\ttask_code\tstatus_code\ttask_type\trestart_"
           "date\treend_date\t"
           "remain_work_qty\n"
           "%R\t1\t7\t1\tA\tTK_NotStart\tTT_Task\t" +
           aStart + "\t" + aFinish + "\t16\n" + extraRows + "%E\n";
}

TEST(ActivityBaselines, SlotOneTakesTheNamesakeAndItsVariances) {
    auto doc = LoadXer(Schedule(
        "2024-03-11 08:00", "2024-03-12 16:00",
        "%R\t2\t7\t1\tONLY_HERE\tTK_NotStart\tTT_Task\t2024-03-11 08:00\t2024-03-11 16:00\t8\n"));
    // The baseline starts a day later and lasts a day longer.
    auto baseline = LoadXer(Schedule("2024-03-12 08:00", "2024-03-14 16:00"));
    ApplyBaseline(*doc, *baseline, 1);

    TaskRecord& a = *doc->activities[0];
    const TaskBaselineSlot* slot = a.BaselineSlot(1);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->dates[1].seconds(), s_date(2024, 3, 12, 8, 0).seconds());
    EXPECT_EQ(slot->dates[0].seconds(), s_date(2024, 3, 14, 16, 0).seconds());
    EXPECT_EQ(slot->dates[0].suffix_kind(), 0u);
    EXPECT_DOUBLE_EQ(slot->durations[0].Hours(), 24.0);
    EXPECT_DOUBLE_EQ(slot->var_drtn.Hours(), 24.0 - 16.0);
    EXPECT_DOUBLE_EQ(slot->var_start_date_drtn.Hours(), 8.0);  // the baseline starts later
    EXPECT_DOUBLE_EQ(slot->var_end_date_drtn.Hours(), 16.0);
    EXPECT_EQ(a.GetValue(83), &slot->var_drtn);
    EXPECT_EQ(doc->activities[1]->BaselineSlot(1), nullptr);  // no namesake: nothing

    // A second baseline replaces the first, also where it has no namesake; clearing empties the
    // slot.
    doc->activities[1]->ApplyBaseline(1, *baseline->activities[0]);
    auto earlier = LoadXer(Schedule("2024-03-08 08:00", "2024-03-11 16:00"));
    ApplyBaseline(*doc, *earlier, 1);
    EXPECT_EQ(a.BaselineSlot(1)->dates[1].seconds(), s_date(2024, 3, 8, 8, 0).seconds());
    EXPECT_DOUBLE_EQ(a.BaselineSlot(1)->var_start_date_drtn.Hours(), -8.0);
    EXPECT_EQ(doc->activities[1]->BaselineSlot(1), nullptr);
    ClearBaseline(*doc, 1);
    EXPECT_EQ(a.BaselineSlot(1), nullptr);
    EXPECT_TRUE(IsMissing(*a.GetValue(194)));
}

/// Projects given as "proj_id\tproj_short_name" rows and not-started activities given as
/// "task_id\tproj_id\tclndr_id\ttask_code\trestart_date\treend_date\tremain_work_qty" rows.
std::string Codes(const std::vector<std::string>& projects,
                  const std::vector<std::string>& activities) {
    std::string text =
        "ERMHDR\t19.12\n%T\tCALENDAR\n%F\tclndr_id\tclndr_name\tclndr_data\n"
        "%R\t1\tFive day\t" +
        kFiveDayCalendarData + "\n%T\tPROJECT\n%F\tproj_id\tproj_short_name\n";
    for (const std::string& row : projects) text += "%R\t" + row + "\n";
    text +=
        "%T\tTASK\n%F\ttask_id\tproj_id\tclndr_id\ttask_code\tstatus_code\ttask_type\t"
        "restart_date\treend_date\tremain_work_qty\n";
    for (const std::string& row : activities) {
        // Status and type go in after the fourth column, the code.
        size_t at = 0;
        for (int tabs = 0; tabs < 4; ++tabs) at = row.find('\t', at) + 1;
        text += "%R\t" + row.substr(0, at) + "TK_NotStart\tTT_Task\t" + row.substr(at) + "\n";
    }
    return text + "%E\n";
}

TEST(ActivityBaselines, CodesAreLookedUpInsideTheMatchingProject) {
    // PC is not in the baseline, and activity 41 names no project.
    auto doc = LoadXer(Codes({"1\tPA", "2\tPB", "3\tPC"},
                             {"11\t1\t1\tA1\t2024-03-11 08:00\t2024-03-11 16:00\t8",
                              "12\t1\t1\tX1\t2024-03-11 08:00\t2024-03-11 16:00\t8",
                              "21\t2\t1\tA1\t2024-03-11 08:00\t2024-03-11 16:00\t8",
                              "31\t3\t1\tA1\t2024-03-11 08:00\t2024-03-11 16:00\t8",
                              "32\t3\t1\tX1\t2024-03-11 08:00\t2024-03-11 16:00\t8",
                              "41\t99\t1\tA1\t2024-03-11 08:00\t2024-03-11 16:00\t8"}));
    // PB's rows come first; both projects hold A1 (PA twice), only PB holds X1. Other ids than the
    // open file's: projects match by short name.
    auto baseline = LoadXer(
        Codes({"20\tPB", "10\tPA"}, {"201\t20\t1\tA1\t2024-03-13 08:00\t2024-03-13 16:00\t8",
                                     "202\t20\t1\tX1\t2024-03-15 08:00\t2024-03-15 16:00\t8",
                                     "101\t10\t1\tA1\t2024-03-12 08:00\t2024-03-12 16:00\t8",
                                     "102\t10\t1\tA1\t2024-03-20 08:00\t2024-03-20 16:00\t8"}),
        false);
    struct Case {
        const char* name;
        size_t activity;
        std::optional<int> day;  // of the baseline Start, March 2024; none for an empty slot
    };
    const Case cases[] = {
        {"PA's A1 is PA's first, though PB's comes first in the file", 0, 12},
        {"PA's X1: only PB has one, so PA's stays empty", 1, std::nullopt},
        {"PB's A1", 2, 13},
        {"PC matches no project: the file's first A1", 3, 13},
        {"PC's X1 from the whole file", 4, 15},
        {"no project: the file's first A1", 5, 13},
    };
    for (int slot : {1, 3}) {
        ApplyBaseline(*doc, *baseline, slot);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "slot " << slot << ": " << c.name);
            TaskRecord& t = *doc->activities[c.activity];
            const s_date* start = slot == 1
                                      ? (t.BaselineSlot(1) ? &t.BaselineSlot(1)->dates[1] : nullptr)
                                      : (t.BaselineDates(3) ? &(*t.BaselineDates(3))[1] : nullptr);
            if (!c.day) {
                EXPECT_EQ(start, nullptr);
                continue;
            }
            ASSERT_NE(start, nullptr);
            EXPECT_EQ(start->seconds(), s_date(2024, 3, *c.day, 8, 0).seconds());
        }
    }
}

TEST(ActivityBaselines, AVarianceNeedsBothSides) {
    // One activity: calendar id, Start, Finish and remaining work units.
    struct Side {
        std::string calendar = "1", start, finish, work;
        std::string Row() const {
            return "1\t7\t" + calendar + "\tA\t" + start + "\t" + finish + "\t" + work;
        }
    };
    const Side own{"1", "2024-03-11 08:00", "2024-03-12 16:00", "16"};
    // A day later, a day longer, four units more.
    const Side later{"1", "2024-03-12 08:00", "2024-03-14 16:00", "20"};
    const std::optional<double> kMissing;
    constexpr double kUnchecked = -1e9;  // a value the activity's own derivation decides
    struct Case {
        const char* name;
        Side own, baseline;
        bool ownUnitsMissing;
        std::optional<double> duration, start, finish, work;
    };
    auto with = [](Side side, std::string Side::*member, std::string value) {
        side.*member = std::move(value);
        return side;
    };
    const Case cases[] = {
        {"both sides whole", own, later, false, 8, 8, 16, 4},
        // Without a calendar the baseline has no At Completion Duration: not a shortfall of 16 h.
        {"baseline without calendar", own, with(later, &Side::calendar, ""), false, kMissing, 8, 16,
         4},
        {"own activity without calendar", with(own, &Side::calendar, ""), later, false, kMissing,
         kMissing, kMissing, 4},
        {"baseline without Start", own, with(later, &Side::start, ""), false, kUnchecked, kMissing,
         16, 4},
        {"baseline without Finish", own, with(later, &Side::finish, ""), false, kUnchecked, 8,
         kMissing, 4},
        {"own Start missing", with(own, &Side::start, ""), later, false, kUnchecked, kMissing, 16,
         4},
        {"own Finish missing", with(own, &Side::finish, ""), later, false, kUnchecked, 8, kMissing,
         4},
        {"own units missing", own, later, true, 8, 8, 16, kMissing},
    };
    for (const Case& c : cases) {
        auto doc = LoadXer(Codes({"7\tP7"}, {c.own.Row()}));
        auto baseline = LoadXer(Codes({"7\tP7"}, {c.baseline.Row()}), false);
        TaskRecord& a = *doc->activities[0];
        if (c.ownUnitsMissing) a.total_work_qty = s_unit();  // as a workbook without the column
        for (int slot : {1, 2}) {
            SCOPED_TRACE(testing::Message() << c.name << ", slot " << slot);
            ApplyBaseline(*doc, *baseline, slot);
            const TaskBaselineSlot* s = a.BaselineSlot(slot);
            ASSERT_NE(s, nullptr);
            const std::pair<const s_val*, std::optional<double>> checks[] = {
                {&s->var_drtn, c.duration},        {&s->var_start_date_drtn, c.start},
                {&s->var_end_date_drtn, c.finish}, {&s->var_work_qty, c.work},
                {&s->var_equip_qty, 0.0},  // none on either side is still a number: 0
            };
            for (size_t k = 0; k < std::size(checks); ++k) {
                SCOPED_TRACE(k);
                const auto& [value, expected] = checks[k];
                if (expected == kUnchecked) continue;
                EXPECT_EQ(value->is_null(), !expected);
                EXPECT_EQ(value->to_string().empty(), !expected);
                if (expected) {
                    EXPECT_DOUBLE_EQ(value->as_double(), *expected);
                }
            }
        }
        EXPECT_EQ(a.GetValue(83), &a.BaselineSlot(1)->var_drtn);
    }
}

TEST(ActivityBaselines, DateSlotsKeepEightDatesAndNoMarks) {
    auto doc = LoadXer(Schedule("2024-03-11 08:00", "2024-03-12 16:00"));
    auto baseline = LoadXer(Schedule("2024-03-12 08:00", "2024-03-14 16:00"));
    ApplyBaseline(*doc, *baseline, 3);
    TaskRecord& a = *doc->activities[0];
    ASSERT_NE(a.BaselineDates(3), nullptr);
    EXPECT_EQ((*a.BaselineDates(3))[1].seconds(), s_date(2024, 3, 12, 8, 0).seconds());
    EXPECT_EQ((*a.BaselineDates(3))[1].suffix_kind(), 0u);
    EXPECT_EQ(a.BaselineSlot(1), nullptr);
    ApplyBaseline(*doc, *baseline, 5);  // no such slot: nothing happens
    ClearBaseline(*doc, 0);
}

TEST(ActivityBaselines, LoadingABaselineKeepsTheOpenDocumentsSymbols) {
    ResetNumberFormats();
    const TempFolder dir("baseline_test");
    const auto file = dir.path() / "baseline.xer";
    {
        std::string text = Schedule("2024-03-12 08:00", "2024-03-14 16:00");
        text.replace(text.find("\t19.12\n"), 7, "\t19.12\t2024-01-01\t\tu\tU\t\t\tSEK\n");
        WriteFile(file, text);
    }
    auto baseline = LoadBaselineDocument(file);
    ASSERT_NE(baseline, nullptr);
    EXPECT_EQ(baseline->path, file);
    EXPECT_EQ(baseline->document->display_curr_symbol.text(), L"KR");
    EXPECT_EQ(CurrencySymbol, L"$");
    EXPECT_EQ(DecimalSymbol, L".");

    WriteFile(dir.path() / "not.xer", "PROJECT\tnot an export\n");
    EXPECT_EQ(LoadBaselineDocument(dir.path() / "not.xer"), nullptr);
    EXPECT_EQ(LoadBaselineDocument(dir.path() / "missing.xer"), nullptr);
}

}  // namespace
}  // namespace kestrel::document
