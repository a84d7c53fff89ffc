#include "layouts_test_support.h"

#include "values/label_table.h"

namespace kestrel::view::testing {
namespace {

// Layout files, filter names and field titles are read in the English label language.
class EnglishLabels : public ::testing::Environment {
public:
    void SetUp() override { LabelTable::Instance().SetUpLanguage(L"ENU"); }
};
[[maybe_unused]] ::testing::Environment* const kEnglish =
    ::testing::AddGlobalTestEnvironment(new EnglishLabels);

}  // namespace

std::string SmallSchedule() {
    // Activity   status        type               constraints   float   driving  project
    // A1  completed, critical task, on the longest path
    // A2  in progress, not critical, start constraint CS_MSO
    // A3  not started, LOE, finish constraint (secondary) CS_MEOB
    // A4  not started, start milestone, float -8h (negative)
    // A5  not started, finish milestone, float exactly 10 days (80h)
    // A6  in progress, resource dependent, float 81h; primary resource ENG2 (child of ENG)
    // A7  not started, WBS summary, no float value; in the what-if WBS node
    // A8  not started, task, longest path, critical; primary resource ENG
    // A9  completed, task, lag 8h to A10
    // A10 not started, task; in the what-if WBS node
    // Assignments: A2 to ENG, A6 to ENG2, A8 to ENG and ENG2; the others have no resource.
    std::string text =
        "ERMHDR\t19.12\n"
        "%T\tCALENDAR\n%F\tclndr_id\tclndr_name\tday_hr_cnt\tweek_hr_cnt\tmonth_hr_cnt\tyear_hr_"
        "cnt\tclndr_data\n"
        "%R\t1\tFive day\t8\t40\t172\t2000\t" +
        document::kFiveDayCalendarData +
        "\n"
        "%T\tPROJECT\n%F\tproj_id\tproj_short_name\tlast_recalc_date\tplan_start_date\tplan_end_"
        "date\tscd_end_date\n"
        "%R\t7\tP7\t2024-03-06 08:00\t2024-03-01 08:00\t2024-04-30 16:00\t2024-05-10 16:00\n"
        "%T\tPROJWBS\n%F\twbs_id\tproj_id\tparent_wbs_id\twbs_short_name\twbs_name\tproj_node_"
        "flag\tstatus_code\n"
        "%R\t70\t7\t\tP7\tProject seven\tY\tWS_Open\n"
        "%R\t71\t7\t70\tDES\tDesign\tN\tWS_Open\n"
        "%R\t72\t7\t70\tWIF\tWhat-if branch\tN\tWS_Whatif\n"
        "%T\tRSRC\n%F\trsrc_id\tparent_rsrc_id\trsrc_short_name\trsrc_name\n"
        "%R\t1\t\tENG\tEngineering\n"
        "%R\t2\t1\tENG2\tSecond engineer\n"
        "%T\tTASK\n%F\ttask_id\tproj_id\twbs_id\tclndr_id\trsrc_id\ttask_code\ttask_name\tstatus_"
        "code\ttask_type\t"
        "cstr_type\tcstr_type2\ttotal_float_hr_cnt\tdriving_path_flag\tact_start_date\tact_end_"
        "date\t"
        "restart_date\treend_date\ttarget_start_date\ttarget_end_date\ttarget_drtn_hr_cnt\tremain_"
        "drtn_hr_cnt\n";
    struct Row {
        const char *id, *code, *status, *type, *cstr, *cstr2, *tf, *driving, *actStart, *actEnd,
            *start, *end, *rsrc;
        const char* wbs = "71";
    };
    const Row rows[] = {
        {"1", "A1", "TK_Complete", "TT_Task", "", "", "-4", "Y", "2024-03-01 08:00",
         "2024-03-04 16:00", "", "", ""},
        {"2", "A2", "TK_Active", "TT_Task", "CS_MSO", "", "40", "N", "2024-03-04 08:00", "",
         "2024-03-06 08:00", "2024-03-08 16:00", ""},
        {"3", "A3", "TK_NotStart", "TT_LOE", "", "CS_MEOB", "16", "N", "", "", "2024-03-11 08:00",
         "2024-03-15 16:00", ""},
        {"4", "A4", "TK_NotStart", "TT_Mile", "", "", "-8", "N", "", "", "2024-03-11 08:00",
         "2024-03-11 08:00", ""},
        {"5", "A5", "TK_NotStart", "TT_FinMile", "", "", "80", "N", "", "", "2024-03-12 16:00",
         "2024-03-12 16:00", ""},
        {"6", "A6", "TK_Active", "TT_Rsrc", "", "", "81", "N", "2024-03-05 08:00", "",
         "2024-03-06 08:00", "2024-03-12 16:00", "2"},
        {"7", "A7", "TK_NotStart", "TT_WBS", "", "", "", "N", "", "", "2024-03-11 08:00",
         "2024-06-28 16:00", "", "72"},
        {"8", "A8", "TK_NotStart", "TT_Task", "", "", "0", "Y", "", "", "2024-07-01 08:00",
         "2024-07-05 16:00", "1"},
        {"9", "A9", "TK_Complete", "TT_Task", "", "", "0", "N", "2024-03-01 08:00",
         "2024-03-01 16:00", "", "", ""},
        {"10", "A10", "TK_NotStart", "TT_Task", "", "", "24", "N", "", "", "2024-03-18 08:00",
         "2024-03-19 16:00", "", "72"},
    };
    for (const Row& r : rows) {
        text += std::string("%R\t") + r.id + "\t7\t" + r.wbs + "\t1\t" + r.rsrc + "\t" + r.code +
                "\tActivity " + r.code + "\t" + r.status + "\t" + r.type + "\t" + r.cstr + "\t" +
                r.cstr2 + "\t" + r.tf + "\t" + r.driving + "\t" + r.actStart + "\t" + r.actEnd +
                "\t" + r.start + "\t" + r.end + "\t" + r.start + "\t" + r.end + "\t16\t16\n";
    }
    text +=
        "%T\tTASKPRED\n%F\ttask_pred_id\ttask_id\tpred_task_id\tproj_id\tpred_proj_id\tpred_"
        "type\tlag_hr_cnt\n"
        "%R\t1\t10\t9\t7\t7\tPR_FS\t8\n"
        "%R\t2\t3\t2\t7\t7\tPR_FS\t0\n"
        "%T\tTASKRSRC\n%F\ttaskrsrc_id\ttask_id\tproj_id\trsrc_id\n"
        "%R\t1\t2\t7\t1\n%R\t2\t6\t7\t2\n%R\t3\t8\t7\t1\n%R\t4\t8\t7\t2\n"
        "%T\tACTVTYPE\n%F\tactv_code_type_id\tactv_code_type\n%R\t5\tPhase\n"
        "%T\tACTVCODE\n%F\tactv_code_id\tactv_code_type_id\tshort_name\n%R\t51\t5\tDES\n%"
        "R\t52\t5\tBLD\n"
        "%T\tTASKACTV\n%F\ttask_id\tactv_code_type_id\tactv_code_id\tproj_id\n%R\t1\t5\t51\t7\n%"
        "R\t2\t5\t52\t7\n"
        "%E\n";
    return text;
}

std::unique_ptr<ViewSet> SmallViewSet() {
    auto views = std::make_unique<ViewSet>(ViewSetFolders{});
    views->SetDocument(LoadXer(SmallSchedule()));
    return views;
}

}  // namespace kestrel::view::testing
