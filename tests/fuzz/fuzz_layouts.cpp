// libFuzzer entry for the text files the layouts read: the same bytes go through the .plf reader
// and builders, the column and filters configuration readers and writers, and the settings
// reader and writer; the filters the file defined are then evaluated on a small schedule. Nothing
// may crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "layouts/column_config.h"
#include "layouts/layout.h"
#include "layouts/row.h"
#include "layouts/settings_file.h"
#include "layouts/view_set.h"
#include "loading/xer/xer_document.h"

namespace {

using namespace kestrel::view;

// Three activities with a resource, a relationship and a code; enough for every condition kind.
const char kSchedule[] =
    "ERMHDR\t19.12\n"
    "%T\tCALENDAR\n%F\tclndr_id\tclndr_name\tday_hr_cnt\n%R\t1\tStandard\t8\n"
    "%T\tPROJECT\n%F\tproj_id\tproj_short_name\tlast_recalc_date\n%R\t7\tP7\t2024-03-06 08:00\n"
    "%T\tPROJWBS\n%F\twbs_id\tproj_id\tparent_wbs_id\twbs_short_name\n%R\t70\t7\t\tP7\n"
    "%T\tRSRC\n%F\trsrc_id\tparent_rsrc_id\trsrc_short_name\trsrc_name\n%R\t1\t\tENG\tEng\n%"
    "R\t2\t1\tENG2\tEng2\n"
    "%T\tACTVTYPE\n%F\tactv_code_type_id\tactv_code_type\n%R\t5\tPhase\n"
    "%T\tACTVCODE\n%F\tactv_code_id\tactv_code_type_id\tshort_name\n%R\t51\t5\tDES\n"
    "%T\tTASK\n%F\ttask_id\tproj_id\twbs_id\tclndr_id\trsrc_id\ttask_code\tstatus_code\ttask_type\t"
    "total_float_hr_cnt\ttarget_start_date\ttarget_end_date\n"
    "%R\t1\t7\t70\t1\t2\tA1\tTK_Active\tTT_Task\t8\t2024-03-06 08:00\t2024-03-08 16:00\n"
    "%R\t2\t7\t70\t1\t\tA2\tTK_NotStart\tTT_Mile\t-8\t2024-03-11 08:00\t2024-03-11 08:00\n"
    "%R\t3\t7\t70\t\t1\tA3\tTK_Complete\tTT_LOE\t\t\t\n"
    "%T\tTASKACTV\n%F\ttask_id\tactv_code_type_id\tactv_code_id\tproj_id\n%R\t1\t5\t51\t7\n"
    "%T\tTASKPRED\n%F\ttask_pred_id\ttask_id\tpred_task_id\tpred_type\tlag_hr_cnt\n%R\t1\t2\t1\tPR_"
    "FS\t8\n"
    "%E\n";

void Exercise(Layout& layout, ViewSet& views, std::string_view bytes) {
    for (ColumnFile kind : {ColumnFile::Main, ColumnFile::Predecessor, ColumnFile::Successor,
                            ColumnFile::ActivityResources, ColumnFile::Spreadsheet}) {
        ParseColumnConfig(layout, kind, bytes);
        const std::string written = FormatColumnConfig(layout, kind);
        if (!written.empty() && written.back() != '\n') std::abort();
    }
    ParseFilterConfig(views, layout, bytes);
    FormatFilterConfig(layout);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ViewSet views(ViewSetFolders{});
    auto document = std::make_unique<kestrel::document::Document_xer>();
    document->LoadFromText(kSchedule);
    views.SetDocument(std::move(document));

    Layout* read = views.ReadLayoutText(bytes, "fuzz.plf");
    views.AddLookaheadFilter();
    views.PruneLayouts();
    views.AdjustGanttBars();
    if (read && views.FindLayout("fuzz.plf")) Exercise(*read, views, bytes);

    ActivityLayout activities(views.GetDocument());
    AssignmentLayout assignments(views.GetDocument());
    Exercise(activities, views, bytes);
    Exercise(assignments, views, bytes);

    // Every filter, built-in or defined by the file, on every activity.
    for (const auto& task : views.GetDocument()->activities) {
        ActivityRow row(*task);
        for (const auto& filter : views.ActivityFilters()) {
            filter->Evaluate(row);
            FilterDescription description(views.GetDocument()->fields.get(), *filter);
        }
        if (FilterSet* set = activities.GetFilterSet()) set->Evaluate(row);
    }

    kestrel::StoredSettings settings;
    kestrel::ParseSettings(bytes, settings);
    const std::string written = kestrel::FormatSettings(settings);
    kestrel::StoredSettings again;
    kestrel::ParseSettings(written, again);
    if (kestrel::FormatSettings(again) != written)
        std::abort();  // what we write reads back the same
    return 0;
}
