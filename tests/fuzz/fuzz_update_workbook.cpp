// libFuzzer entry for update workbooks: the bytes are read as a "Workbook" stream and imported
// into the records of a small schedule's project, an edit of every kind is written back into
// the workbook, and the result is imported again. Nothing may crash, hang or read out of
// bounds, and what the import took and the write-back wrote must import again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "loading/xer/xer_document.h"
#include "update/progress_updates.h"
#include "update/workbook/workbook_file.h"

namespace {

using namespace kestrel;
using namespace kestrel::document;

/// The schedule every input is imported into: one project, two activities, one assignment and
/// an assignment user field.
Document_xer& Schedule() {
    static Document_xer doc;
    static const bool loaded = [] {
        const bool read = doc.LoadFromText(
            "ERMHDR\t19.12\n%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t10\tP1\n"
            "%T\tPROJWBS\n"
            "%F\twbs_id\tproj_id\tparent_wbs_id\tproj_node_flag\twbs_short_name\twbs_name\n"
            "%R\t100\t10\t\tY\tP1\tTower\n"
            "%T\tRSRC\n%F\trsrc_id\trsrc_short_name\n%R\t1\tENG1\n"
            "%T\tTASK\n%F\ttask_id\tproj_id\twbs_id\ttask_code\tstatus_code\n"
            "%R\t1000\t10\t100\tA1000\tTK_NotStart\n%R\t1010\t10\t100\tA1010\tTK_Active\n"
            "%T\tTASKRSRC\n%F\ttaskrsrc_id\ttask_id\tproj_id\trsrc_id\n%R\t5001\t1000\t10\t1\n"
            "%T\tUDFTYPE\n"
            "%F\tudf_type_id\ttable_name\tudf_type_name\tudf_type_label\tlogical_data_type\n"
            "%R\t902\tTASKRSRC\trsrc_note\tCrew note\tFT_TEXT\n%E\n");
        ProgressUpdates::Of(doc).Setup(doc, "/nonexistent/plan.xer");
        return read;
    }();
    if (!loaded) std::abort();
    return doc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Document_xer& doc = Schedule();
    ProgressUpdates& updates = ProgressUpdates::Of(doc);
    ProjectUpdate& project = *updates.Projects().at(0);
    project.ClearRecords();
    XlsKit::WorkbookFile book;
    if (!book.LoadWorkbookStream(data, size)) return 0;
    // Far grids read slowly and are the workbook library's own target.
    for (size_t i = 0; i < book.SheetCount(); ++i)
        if (int64_t(book.GetSheet(i)->RowCount()) * book.GetSheet(i)->ColumnCount() > (1 << 20))
            return 0;
    const bool imported = project.ReadWorkbookRows(book);
    TaskRecord* task = doc.activities[1].get();
    updates.SetActivityValue(task, 162, s_percent(45));
    updates.SetActivityValue(task, 54, s_date(2024, 3, 5, 8, 0));
    updates.SetActivityValue(task, 123, s_activity_status(1));
    updates.SetActivityValue(doc.activities[0].get(), 162, s_percent());
    updates.SetAssignmentValue(doc.assignments[0].get(), 100902, s_string(L"\u20AC"));
    const bool written = project.WriteChangedRows(book);
    std::vector<uint8_t> out;
    if (!written || !book.BuildWorkbookStream(out)) return 0;
    XlsKit::WorkbookFile again;
    if (!again.LoadWorkbookStream(out.data(), out.size())) std::abort();
    project.ClearRecords();
    if (imported && !project.ReadWorkbookRows(again)) std::abort();
    return 0;
}
