#pragma once
// What the assignment table and spreadsheet tests share: a small schedule of two projects with a
// WBS tree, a resource hierarchy and eight assignments, precomputed as the worker would, and an
// assignment layout made in code.
//
//   Project P7 (data date 2024-03-20): WBS 70 (root) > 71 DES (seq 2) > 73 SUB; 72 BLD (seq 1).
//   Project P8 (no data date): WBS 80 (root).
//   Resources: 1 ENG (seq 3) > 4 ENG2 (seq 4); 2 OPS (seq 1); 3 QA (seq 2).
//   Assignment  activity  WBS  resource  planned
//   10          A1        71   ENG       2024-03-14 .. 2024-04-05
//   11          A2        72   OPS       2024-03-18 .. 2024-03-29
//   12          A1        71   QA        2024-03-14 .. 2024-04-05
//   13          A3        73   ENG2      2024-04-01 .. 2024-04-26
//   14          A4        80   OPS       2024-04-08 .. 2024-06-02
//   9           A2        72   ENG       2024-03-18 .. 2024-03-29
//   15          A5        71   (role)    2024-03-25 .. 2024-04-12
//   16          A6        555  QA        2024-03-19 .. 2024-03-22   (WBS 555 does not exist)
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fake_progress.h"
#include "golden_test_support.h"
#include "layouts/layout.h"
#include "layouts/settings_file.h"
#include "loading/xer/xer_test_support.h"
#include "model/document.h"
#include "model/precompute_worker.h"
#include "model/time_phased.h"
#include "values/label_table.h"
#include "views/assignment_table.h"
#include "views/group_item.h"
#include "views/spreadsheet_view.h"

namespace kestrel::view::testing {

inline std::string AssignmentSchedule() {
    std::string text =
        "ERMHDR\t19.12\n"
        "%T\tCALENDAR\n%F\tclndr_id\tdefault_flag\tclndr_name\tday_hr_cnt\tweek_hr_cnt\tmonth_hr_"
        "cnt\tyear_hr_cnt\tclndr_data\n"
        "%R\t1\tY\tStandard 5 Day Workweek\t8\t40\t172\t2000\t" +
        document::kFiveDayCalendarData +
        "\n"
        "%T\tPROJECT\n%F\tproj_id\tproj_short_name\tlast_recalc_date\n"
        "%R\t7\tP7\t2024-03-20 08:00\n%R\t8\tP8\t\n"
        "%T\tPROJWBS\n%F\twbs_id\tproj_id\tparent_wbs_id\twbs_short_name\twbs_name\tproj_node_"
        "flag\tseq_num\n"
        "%R\t70\t7\t\tP7\tProject seven\tY\t0\n"
        "%R\t71\t7\t70\tDES\tDesign\tN\t2\n"
        "%R\t72\t7\t70\tBLD\tBuild\tN\t1\n"
        "%R\t73\t7\t71\tSUB\tSub design\tN\t0\n"
        "%R\t80\t8\t\tP8\tProject eight\tY\t0\n"
        "%T\tROLES\n%F\trole_id\trole_short_name\trole_name\n%R\t1\tPM\tManager\n"
        "%T\tRSRC\n%F\trsrc_id\tparent_rsrc_id\tclndr_id\trsrc_short_name\trsrc_name\trsrc_seq_"
        "num\n"
        "%R\t1\t\t1\tENG\tEngineering\t3\n"
        "%R\t2\t\t1\tOPS\tOperations\t1\n"
        "%R\t3\t\t1\tQA\tQuality\t2\n"
        "%R\t4\t1\t1\tENG2\tSecond engineer\t4\n"
        "%T\tTASK\n%F\ttask_id\tproj_id\twbs_id\tclndr_id\ttask_code\ttask_name\ttarget_start_"
        "date\ttarget_end_date\n"
        "%R\t1\t7\t71\t1\tA1\tSurvey\t2024-03-14 08:00\t2024-04-05 16:00\n"
        "%R\t2\t7\t72\t1\tA2\tFootings\t2024-03-18 08:00\t2024-03-29 16:00\n"
        "%R\t3\t7\t73\t1\tA3\tDetail\t2024-04-01 08:00\t2024-04-26 16:00\n"
        "%R\t4\t8\t80\t1\tA4\tLine\t2024-04-08 08:00\t2024-06-02 16:00\n"
        "%R\t5\t7\t71\t1\tA5\tReview\t2024-03-25 08:00\t2024-04-12 16:00\n"
        "%R\t6\t7\t555\t1\tA6\tLost\t2024-03-19 08:00\t2024-03-22 16:00\n"
        "%T\tTASKRSRC\n%F\ttaskrsrc_id\ttask_id\tproj_id\trsrc_id\trole_id\ttarget_qty\tremain_"
        "qty\ttarget_start_date\ttarget_end_date\trestart_date\treend_date\n";
    struct Row {
        const char *id, *task, *project, *rsrc, *role, *qty, *start, *end;
    };
    const Row rows[] = {
        {"10", "1", "7", "1", "", "96", "2024-03-14 08:00", "2024-04-05 16:00"},
        {"11", "2", "7", "2", "", "80", "2024-03-18 08:00", "2024-03-29 16:00"},
        {"12", "1", "7", "3", "", "48", "2024-03-14 08:00", "2024-04-05 16:00"},
        {"13", "3", "7", "4", "", "160", "2024-04-01 08:00", "2024-04-26 16:00"},
        {"14", "4", "8", "2", "", "320", "2024-04-08 08:00", "2024-06-02 16:00"},
        {"9", "2", "7", "1", "", "40", "2024-03-18 08:00", "2024-03-29 16:00"},
        {"15", "5", "7", "", "1", "112", "2024-03-25 08:00", "2024-04-12 16:00"},
        {"16", "6", "7", "3", "", "32", "2024-03-19 08:00", "2024-03-22 16:00"},
    };
    for (const Row& r : rows) {
        text += std::string("%R\t") + r.id + "\t" + r.task + "\t" + r.project + "\t" + r.rsrc +
                "\t" + r.role + "\t" + r.qty + "\t" + r.qty + "\t" + r.start + "\t" + r.end +
                "\t" + r.start + "\t" + r.end + "\n";
    }
    return text + "%E\n";
}

// Field ids used by the tests.
inline constexpr uint32_t kActivityId = 642;
inline constexpr uint32_t kResourceIdName = 644;
inline constexpr uint32_t kResourceId = 645;
inline constexpr uint32_t kAssignmentWbs = 708;
inline constexpr uint32_t kAssignmentStart = 660;
inline constexpr uint32_t kBudgetedUnits = 718;
inline constexpr uint32_t kUnitsComplete = 711;
inline constexpr uint32_t kTotalUnitsUsage = 740;
inline constexpr uint32_t kRemainingUnitsUsage = 742;

/// English labels, default settings (row height 18, header 30 at scale 1), the schedule loaded
/// and precomputed, and a layout of three columns and two spreadsheet fields, weekly.
class AssignmentTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        LabelTable::Instance().SetUpLanguage(L"ENU");
        m_saved = SavedSettings();
        SavedSettings() = StoredSettings{};
        document = document::LoadXer(AssignmentSchedule());
        ASSERT_TRUE(document::PrecomputeTimePhased(*document, store));
        layout = std::make_unique<AssignmentLayout>(document.get());
        for (uint32_t field : {kActivityId, kResourceId, kBudgetedUnits})
            layout->AddColumn(field, 100.0f);
        for (uint32_t field : {kTotalUnitsUsage, kRemainingUnitsUsage})
            layout->AddSpreadsheetColumn(field, 80.0f);
        layout->GetDateRange()->unit = 4;
    }
    void TearDown() override { SavedSettings() = m_saved; }

    GroupSortBy& GroupSort() { return *layout->GetGroupSortBy(); }
    std::unique_ptr<AssignmentTableView> MakeTable() {
        auto table = std::make_unique<AssignmentTableView>(document.get());
        table->SetLayout(layout.get());
        table->Rebuild();
        return table;
    }
    std::unique_ptr<SpreadsheetView> MakeSheet(AssignmentTableView& table) {
        auto sheet = std::make_unique<SpreadsheetView>(document.get());
        sheet->SetLayout(layout.get());
        sheet->SetLinkedTable(&table);
        table.SetSpreadsheet(sheet.get());
        sheet->Rebuild();
        return sheet;
    }

    /// The listed rows as assignment ids and "[title]" for bands, each prefixed by its level.
    static std::string Listing(View& table) {
        std::string out;
        for (Row* row : table.GetVisibleRows().rows) {
            if (!out.empty()) out += ' ';
            out += std::to_string(row->GetLevel());
            if (row->IsAssignmentRow()) {
                out += std::to_string(row->GetAssignment()->taskrsrc_id.value());
            } else if (row->IsGroupRow()) {
                out += "[" + Narrow(static_cast<GroupRow*>(row)->GetTitle()) + "]";
            }
        }
        return out;
    }
    static std::string Narrow(const std::wstring& text) {
        return std::string(text.begin(), text.end());
    }
    Row* RowOf(View& table, uint32_t assignmentId) {
        for (Row* row : table.GetVisibleRows().rows) {
            if (row->IsAssignmentRow() && row->GetAssignment()->taskrsrc_id.value() == assignmentId)
                return row;
        }
        return nullptr;
    }

    document::SpreadStore store;  // outlives the document, whose assignments borrow from it
    std::unique_ptr<document::Document_xer> document;
    std::unique_ptr<AssignmentLayout> layout;

private:
    StoredSettings m_saved;
};

}  // namespace kestrel::view::testing
