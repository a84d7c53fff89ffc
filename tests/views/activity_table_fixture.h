#pragma once
// What the activity table tests share: a small schedule of two projects, a few WBS nodes (one
// whose parent is missing), four resources and a dozen activities, and layouts made in code.
//
//   Project P7: WBS 70 (root) > 71 DES (seq 2), 72 BLD (seq 1); project P8: WBS 80 (root);
//   WBS 99 names parent 98, which the file lacks.
//   Resources: 1 ENG (seq 3), 2 OPS (seq 1), 3 QA (seq 2), 4 ENG2 (child of ENG, seq 4).
//   Activity  WBS  resource  start               total float  risk (user field "Risk")
//   A1        71   ENG       2024-03-04 08:00    40
//   A2        72   OPS       2024-03-01 08:00    16           Yellow
//   A3        71   -         2024-03-06 08:00    0            Red
//   A4        72   ENG       (none)              8
//   A5        80   QA        2024-03-01 08:00    24
//   A6        70   -         2024-03-02 08:00    -8
//   A7        71   OPS       2024-03-04 08:00    40           Blue
//   A8        99   -         2024-03-08 08:00    0
//   A9        555  ENG2      2024-03-09 08:00    12           (WBS 555 does not exist)
//   A10       80   -         2024-03-01 08:00    4
//   A11       72   QA        2024-03-03 08:00    16
//   A12       71   -         2024-03-05 08:00    2
//   A3 has an HTML note "<HTML><body>Check <b>pump</b></body></HTML>".
//   Activity code type 5 "Phase": DES (seq 2) on A1 and A4, BLD (seq 1, id 52) on A2, AAA (seq 1,
//   id 53) on A3; the others have none.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_progress.h"
#include "layouts/layout.h"
#include "layouts/settings_file.h"
#include "loading/xer/xer_test_support.h"
#include "model/document.h"
#include "model/task_record.h"
#include "values/label_table.h"
#include "views/activity_table.h"
#include "views/group_item.h"

namespace kestrel::view::testing {

inline std::string ActivityTableSchedule() {
    std::string text =
        "ERMHDR\t19.12\n"
        "%T\tCALENDAR\n%F\tclndr_id\tclndr_name\tday_hr_cnt\tweek_hr_cnt\tmonth_hr_cnt\tyear_hr_"
        "cnt\tclndr_data\n"
        "%R\t1\tStandard 5 Day Workweek\t8\t40\t172\t2000\t" +
        document::kFiveDayCalendarData +
        "\n"
        "%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t7\tP7\n%R\t8\tP8\n"
        "%T\tPROJWBS\n%F\twbs_id\tproj_id\tparent_wbs_id\twbs_short_name\twbs_name\tproj_node_"
        "flag\tseq_num\n"
        "%R\t70\t7\t\tP7\tProject seven\tY\t0\n"
        "%R\t71\t7\t70\tDES\tDesign\tN\t2\n"
        "%R\t72\t7\t70\tBLD\tBuild\tN\t1\n"
        "%R\t80\t8\t\tP8\tProject eight\tY\t0\n"
        "%R\t99\t8\t98\tORF\tOrphan\tN\t0\n"
        "%T\tRSRC\n%F\trsrc_id\tparent_rsrc_id\trsrc_short_name\trsrc_name\trsrc_seq_num\n"
        "%R\t1\t\tENG\tEngineering\t3\n"
        "%R\t2\t\tOPS\tOperations\t1\n"
        "%R\t3\t\tQA\tQuality\t2\n"
        "%R\t4\t1\tENG2\tSecond engineer\t4\n"
        "%T\tTASK\n%F\ttask_id\tproj_id\twbs_id\tclndr_id\trsrc_id\ttask_code\ttask_name\t"
        "target_start_date\ttarget_end_date\tearly_start_date\tearly_end_date\ttotal_float_hr_"
        "cnt\n";
    struct Row {
        const char *id, *project, *wbs, *rsrc, *name, *start, *tf;
    };
    const Row rows[] = {
        {"1", "7", "71", "1", "Survey", "2024-03-04 08:00", "40"},
        {"2", "7", "72", "2", "Pour footings", "2024-03-01 08:00", "16"},
        {"3", "7", "71", "", "Pump study", "2024-03-06 08:00", "0"},
        {"4", "7", "72", "1", "Frame", "", "8"},
        {"5", "8", "80", "3", "Line one", "2024-03-01 08:00", "24"},
        {"6", "7", "70", "", "Kick-off", "2024-03-02 08:00", "-8"},
        {"7", "7", "71", "2", "Review", "2024-03-04 08:00", "40"},
        {"8", "8", "99", "", "Orphan work", "2024-03-08 08:00", "0"},
        {"9", "8", "555", "4", "Lost work", "2024-03-09 08:00", "12"},
        {"10", "8", "80", "", "Handover", "2024-03-01 08:00", "4"},
        {"11", "7", "72", "3", "Inspect", "2024-03-03 08:00", "16"},
        {"12", "7", "71", "", "Report", "2024-03-05 08:00", "2"},
    };
    for (const Row& r : rows) {
        const std::string start = r.start;
        const std::string end = start.empty() ? "" : start.substr(0, 11) + "16:00";
        text += std::string("%R\t") + r.id + "\t" + r.project + "\t" + r.wbs + "\t1\t" + r.rsrc +
                "\tA" + r.id + "\t" + r.name + "\t" + start + "\t" + end + "\t" + start + "\t" +
                end + "\t" + r.tf + "\n";
    }
    text +=
        "%T\tUDFTYPE\n%F\tudf_type_id\ttable_name\tudf_type_name\tudf_type_label\tlogical_data_"
        "type\n%R\t1\tTASK\tuser_field_1\tRisk\tFT_TEXT\n"
        "%T\tUDFVALUE\n%F\tudf_type_id\tfk_id\tproj_id\tudf_text\n"
        "%R\t1\t2\t7\tYellow\n%R\t1\t3\t7\tRed\n%R\t1\t7\t7\tBlue\n"
        "%T\tACTVTYPE\n%F\tactv_code_type_id\tactv_code_type\n%R\t5\tPhase\n"
        "%T\tACTVCODE\n%F\tactv_code_id\tactv_code_type_id\tseq_num\tshort_name\tactv_code_"
        "name\n%R\t51\t5\t2\tDES\tDesign\n%R\t52\t5\t1\tBLD\tBuild\n%R\t53\t5\t1\tAAA\tAssess\n"
        "%T\tTASKACTV\n%F\ttask_id\tactv_code_type_id\tactv_code_id\tproj_id\n"
        "%R\t1\t5\t51\t7\n%R\t2\t5\t52\t7\n%R\t3\t5\t53\t7\n%R\t4\t5\t51\t7\n"
        "%T\tTASKNOTE\n%F\ttask_id\tproj_id\ttask_notes\n"
        "%R\t3\t7\t<HTML><body>Check <b>pump</b></body></HTML>\n"
        "%E\n";
    return text;
}

// Field ids used by the tests.
inline constexpr uint32_t kCode = 120;          // Activity ID (task_code)
inline constexpr uint32_t kName = 122;          // Activity Name
inline constexpr uint32_t kStart = 74;          // Start
inline constexpr uint32_t kTotalFloat = 82;     // Total Float
inline constexpr uint32_t kWbs = 142;           // WBS
inline constexpr uint32_t kPrimaryResource = 137;
inline constexpr uint32_t kNotes = 119;
inline constexpr uint32_t kRisk = 100001;       // the user field "Risk"
inline constexpr uint32_t kPhase = 500005;      // the activity code "Phase"

/// English labels, default settings (row height 18, header 30 at scale 1) for every test.
class ActivityTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        LabelTable::Instance().SetUpLanguage(L"ENU");
        m_saved = SavedSettings();
        SavedSettings() = StoredSettings{};
        document = document::LoadXer(ActivityTableSchedule());
        layout = std::make_unique<ActivityLayout>(document.get());
        for (uint32_t field : {kCode, kName}) layout->AddColumn(field, 100.0f);
    }
    void TearDown() override { SavedSettings() = m_saved; }

    GroupSortBy& Sorting() { return *layout->GetGroupSortBy(); }
    GroupBy& GroupOn(uint32_t field, bool includeAll = false) {
        GroupBy& entry = *Sorting().AddGroupBy(field);
        entry.includeAll = includeAll;
        return entry;
    }
    std::unique_ptr<ActivityTableView> MakeTable() {
        auto table = std::make_unique<ActivityTableView>(document.get());
        table->SetLayout(layout.get());
        table->Rebuild();
        return table;
    }

    /// The listed rows as "code" for activities and "[title]" for bands, each prefixed by its
    /// level, joined by blanks: "1[WBS: DES] 1A1 ...".
    static std::string Listing(ActivityTableView& table) {
        std::string out;
        for (Row* row : table.GetVisibleRows().rows) {
            if (!out.empty()) out += ' ';
            out += std::to_string(row->GetLevel());
            if (row->IsActivityRow()) {
                out += Narrow(row->GetActivity()->task_code.text());
            } else if (row->IsGroupRow()) {
                out += "[" + Narrow(static_cast<GroupRow*>(row)->GetTitle()) + "]";
            }
        }
        return out;
    }
    static std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

    document::TaskRecord& Task(int code) { return *document->activities[size_t(code - 1)]; }

    std::unique_ptr<document::Document_xer> document;
    std::unique_ptr<ActivityLayout> layout;

private:
    StoredSettings m_saved;
};

}  // namespace kestrel::view::testing
