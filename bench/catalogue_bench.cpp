// Builds many catalogues, as a session that opens files and baselines does, and resolves every column
// name of a TASK table header through each one. Prints JSON: microseconds per catalogue and peak RSS.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string_view>

#include "catalogue/field_catalog.h"
#include "values/label_table.h"

namespace {

// The columns of a TASK table header as exported files carry them.
constexpr std::string_view kTaskColumns[] = {
    "task_id", "proj_id", "wbs_id", "clndr_id", "phys_complete_pct", "rev_fdbk_flag", "est_wt",
    "lock_plan_flag", "auto_compute_act_flag", "complete_pct_type", "task_type", "duration_type",
    "status_code", "task_code", "task_name", "rsrc_id", "total_float_hr_cnt", "free_float_hr_cnt",
    "remain_drtn_hr_cnt", "act_work_qty", "remain_work_qty", "target_work_qty", "target_drtn_hr_cnt",
    "target_equip_qty", "act_equip_qty", "remain_equip_qty", "cstr_date", "act_start_date",
    "act_end_date", "late_start_date", "late_end_date", "expect_end_date", "early_start_date",
    "early_end_date", "restart_date", "reend_date", "target_start_date", "target_end_date",
    "rem_late_start_date", "rem_late_end_date", "cstr_type", "priority_type", "suspend_date",
    "resume_date", "float_path", "float_path_order", "guid", "tmpl_guid", "cstr_date2", "cstr_type2",
    "driving_path_flag", "act_this_per_work_qty", "act_this_per_equip_qty", "external_early_start_date",
    "external_late_end_date", "create_date", "update_date", "create_user", "update_user", "location_id",
};

}  // namespace

int main() {
    using Clock = std::chrono::steady_clock;
    kestrel::LabelTable::Instance().SetUpLanguage(L"ENU");
    constexpr int kCatalogues = 10000;

    size_t resolved = 0;
    double buildSeconds = 0;
    double resolveSeconds = 0;
    const auto start = Clock::now();
    for (int i = 0; i < kCatalogues; ++i) {
        const auto t0 = Clock::now();
        auto catalog = std::make_unique<kestrel::document::FieldCatalog>();
        const auto t1 = Clock::now();
        for (std::string_view column : kTaskColumns) {
            if (catalog->FindByXerName(kestrel::document::FieldTable::Activity, column)) ++resolved;
        }
        const auto t2 = Clock::now();
        buildSeconds += std::chrono::duration<double>(t1 - t0).count();
        resolveSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double totalSeconds = std::chrono::duration<double>(Clock::now() - start).count();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "{\"catalogues\": %d, \"task_columns\": %zu, \"resolved_per_catalogue\": %zu, "
        "\"us_per_catalogue\": %.2f, \"build_us_per_catalogue\": %.2f, \"resolve_us_per_catalogue\": %.2f, "
        "\"peak_rss_kb\": %ld}\n",
        kCatalogues, std::size(kTaskColumns), resolved / kCatalogues, totalSeconds * 1e6 / kCatalogues,
        buildSeconds * 1e6 / kCatalogues, resolveSeconds * 1e6 / kCatalogues, usage.ru_maxrss);
    return 0;
}
