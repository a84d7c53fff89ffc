// A project's new, empty update workbook: the sheets "TASK", "TASKRSRC" and "USERDATA" with
// their header rows, every header cell in 10-point Arial.
#include <string>
#include <utility>
#include <vector>

#include "catalogue/field_ids.h"
#include "model/document.h"
#include "platform/file_state.h"
#include "update/progress_updates.h"
#include "update/update_workbook.h"
#include "update/workbook/format_manager.h"
#include "update/workbook/workbook_file.h"
#include "values/text_convert.h"

namespace kestrel::document {

namespace {

using HeaderColumns = std::vector<std::pair<std::wstring, std::wstring>>;  // name, title

/// Writes the field names into row 0 and the titles into row 1.
void WriteSheetHeader(XlsKit::Sheet& sheet, const HeaderColumns& columns, uint32_t xf) {
    for (size_t c = 0; c < columns.size(); ++c) {
        for (int32_t row = 0; row < 2; ++row) {
            XlsKit::Cell* cell = sheet.GetOrCreateCell(row, int32_t(c));
            if (!cell) continue;
            SetCellText(*cell, row == 0 ? columns[c].first : columns[c].second);
            cell->xf = xf;
        }
    }
}

HeaderColumns TaskColumns(const ProgressUpdates& updates, const FieldCatalog& catalog) {
    HeaderColumns columns = {{L"task_code", L"Activity ID"},
                             {L"status_code", L"Activity Status"},
                             {L"wbs_id", L"WBS Code"}};
    for (const FieldDef& f : catalog.Fields(FieldTable::Activity)) {
        const uint32_t id = f.FieldId();
        // The columns are the fields that take edits: a column whose edits were refused would
        // invite values the program never writes back. Status stands among the fixed columns.
        if (id != document::kActivityStatusField && update_sheet::IsValueField(id) &&
            updates.IsActivityFieldEditable(id))
            columns.emplace_back(ToWide(f.XerNameView()), update_sheet::ColumnTitle(f));
    }
    columns.emplace_back(L"delete_record_flag", L"Delete This Row");
    return columns;
}

HeaderColumns TaskRsrcColumns(const ProgressUpdates& updates, const FieldCatalog& catalog) {
    HeaderColumns columns = {{L"task_id", L"Activity ID"},
                             {L"TASK__status_code", L"(*)Activity Status"},
                             {L"rsrc_id", L"Resource ID"},
                             {L"role_id", L"Role ID"},
                             {L"acct_id", L"Cost Account ID"}};
    for (const FieldDef& f : catalog.Fields(FieldTable::Assignment)) {
        if (document::IsBuiltInField(f.FieldId()) && updates.IsAssignmentFieldEditable(f.FieldId()))
            columns.emplace_back(ToWide(f.XerNameView()), update_sheet::ColumnTitle(f));
    }
    columns.emplace_back(L"delete_record_flag", L"Delete This Row");
    return columns;
}

bool WriteUserDataSheet(XlsKit::Sheet& sheet, uint32_t xf) {
    // Five settings lines, with no line feed after the last.
    static constexpr const wchar_t* kSettings =
        L"DurationQtyType=QT_Hour\nShowAsPercentage=0\nSmallScaleQtyType=QT_Hour\n"
        L"DateFormat=yy'.'mmm'.'dd\nCurrencyFormat=EURO1";
    static constexpr const wchar_t* kCells[] = {L"user_data", L"UserSettings Do Not Edit",
                                                kSettings};
    for (int32_t row = 0; row < 3; ++row) {
        XlsKit::Cell* cell = sheet.GetOrCreateCell(row, 0);
        if (!cell) return false;
        SetCellText(*cell, kCells[row]);
        cell->xf = xf;
    }
    return true;
}

}  // namespace

uint32_t HeaderCellFormat(XlsKit::WorkbookFile& book) {
    XlsKit::FormatManager formats(book);
    XlsKit::FontLook arial;
    arial.name = L"Arial";
    arial.height = 200;
    arial.colour = 0x7FFF;
    XlsKit::CellFormat header(formats);
    header.fontIndex = formats.FindOrAddFont(arial);
    return formats.FindOrAddXF(header);
}

bool ProjectUpdate::AddUpdateSheet(XlsKit::WorkbookFile& book, const std::string& name) {
    if (!m_document.fields || (name != "TASK" && name != "TASKRSRC")) return false;
    const std::shared_ptr<XlsKit::Sheet> sheet = book.AddSheet(name);
    if (!sheet) return false;
    WriteSheetHeader(*sheet,
                     name == "TASK" ? TaskColumns(m_owner, *m_document.fields)
                                    : TaskRsrcColumns(m_owner, *m_document.fields),
                     HeaderCellFormat(book));
    return true;
}

bool ProjectUpdate::ExportWorkbook() {
    m_error.clear();
    m_reason = {};
    if (m_workbookPath.empty()) return Fail("the project has no workbook");
    if (!m_document.fields) return Fail("the document has no field catalogue");
    XlsKit::WorkbookFile book;
    book.CreateBlank(3);
    if (book.SheetCount() < 3) return Fail("the blank workbook lacks a sheet");
    const char* names[] = {"TASK", "TASKRSRC", "USERDATA"};
    for (size_t i = 0; i < 3; ++i) book.GetSheet(i)->SetName(names[i]);
    const uint32_t xf = HeaderCellFormat(book);
    WriteSheetHeader(*book.GetSheet(0), TaskColumns(m_owner, *m_document.fields), xf);
    WriteSheetHeader(*book.GetSheet(1), TaskRsrcColumns(m_owner, *m_document.fields), xf);
    if (!WriteUserDataSheet(*book.GetSheet(2), xf)) return Fail("a settings cell cannot be made");

    // Built whole in memory and put in place once: the folder holds no workbook or this one.
    if (book.SaveAsNewFile(m_workbookPath)) {
        NoteWorkbookState();
        return true;
    }
    Reason reason;
    if (book.LastWriteFailure() == XlsKit::CompoundFile::Failure::ReadOnly)
        reason = WriteBlockReason(platform::FindWriteBlock(m_workbookPath), m_workbookPath);
    return Fail("the workbook cannot be written: " + book.LastError(), std::move(reason));
}

}  // namespace kestrel::document
