// Builds many catalogues, as a session that opens files and baselines does, and resolves every
// column name of a TASK table header through each one. Prints JSON: microseconds per catalogue and
// peak RSS.
#include <cstdio>
#include <memory>
#include <string_view>

#include "bench_util.h"
#include "catalogue/field_catalog.h"
#include "values/label_table.h"

namespace {

// The columns of a TASK table header as exported files carry them.
constexpr std::string_view kTaskColumns[] = {
    "task_id",
    "proj_id",
    "wbs_id",
    "clndr_id",
    "phys_complete_pct",
    "rev_fdbk_flag",
    "est_wt",
    "lock_plan_flag",
    "auto_compute_act_flag",
    "complete_pct_type",
    "task_type",
    "duration_type",
    "status_code",
    "task_code",
    "task_name",
    "rsrc_id",
    "total_float_hr_cnt",
    "free_float_hr_cnt",
    "remain_drtn_hr_cnt",
    "act_work_qty",
    "remain_work_qty",
    "target_work_qty",
    "target_drtn_hr_cnt",
    "target_equip_qty",
    "act_equip_qty",
    "remain_equip_qty",
    "cstr_date",
    "act_start_date",
    "act_end_date",
    "late_start_date",
    "late_end_date",
    "expect_end_date",
    "early_start_date",
    "early_end_date",
    "restart_date",
    "reend_date",
    "target_start_date",
    "target_end_date",
    "rem_late_start_date",
    "rem_late_end_date",
    "cstr_type",
    "priority_type",
    "suspend_date",
    "resume_date",
    "float_path",
    "float_path_order",
    "guid",
    "tmpl_guid",
    "cstr_date2",
    "cstr_type2",
    "driving_path_flag",
    "act_this_per_work_qty",
    "act_this_per_equip_qty",
    "external_early_start_date",
    "external_late_end_date",
    "create_date",
    "update_date",
    "create_user",
    "update_user",
    "location_id",
};

}  // namespace

int main() {
    using kestrel::bench::Stopwatch;
    kestrel::LabelTable::Instance().SetUpLanguage(L"ENU");
    constexpr int kCatalogues = 10000;

    size_t resolved = 0;
    double buildSeconds = 0;
    double resolveSeconds = 0;
    Stopwatch total;
    for (int i = 0; i < kCatalogues; ++i) {
        Stopwatch step;
        auto catalog = std::make_unique<kestrel::document::FieldCatalog>();
        buildSeconds += step.Seconds();
        step.Restart();
        for (std::string_view column : kTaskColumns) {
            if (catalog->FindByXerName(kestrel::document::FieldTable::Activity, column)) ++resolved;
        }
        resolveSeconds += step.Seconds();
    }
    const double totalSeconds = total.Seconds();

    std::printf(
        "{\"catalogues\": %d, \"task_columns\": %zu, \"resolved_per_catalogue\": %zu, "
        "\"us_per_catalogue\": %.2f, \"build_us_per_catalogue\": %.2f, "
        "\"resolve_us_per_catalogue\": %.2f, "
        "\"peak_rss_kb\": %lld}\n",
        kCatalogues, std::size(kTaskColumns), resolved / kCatalogues,
        totalSeconds * 1e6 / kCatalogues, buildSeconds * 1e6 / kCatalogues,
        resolveSeconds * 1e6 / kCatalogues, static_cast<long long>(kestrel::bench::PeakRssKb()));
    return 0;
}
