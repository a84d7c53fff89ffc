// Reading a project's update workbook into its records: a record per data row of "TASK" and
// "TASKRSRC", the row's update columns as the record's workbook values. Cells may come from
// other programs, so text of either width, numbers and formulas' cached results are all read.
#include <cmath>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "model/document.h"
#include "update/progress_updates.h"
#include "update/update_workbook.h"
#include "update/workbook/workbook_file.h"
#include "values/date_parse.h"
#include "values/s_date.h"
#include "values/text_convert.h"

namespace kestrel::document {

namespace {

using update_sheet::CellInput;
using update_sheet::CellReader;
using update_sheet::HeaderMap;

s_string TextValue(std::wstring text) {
    s_string value;
    value.set_text(text);  // a cell holds text as shown: no quotes to undouble
    return value;
}

/// A whole number from text: leading blanks and a sign, then digits; no digits gives 0.
int32_t LeadingInteger(std::wstring_view text) {
    return TruncateToInt32(std::trunc(ParseDouble(text)));
}

/// The value of a cell for a field of the value kind; none when the cell holds nothing of
/// that kind.
ValuePtr CellValue(const CellInput& in, uint32_t kind, const CellReader& reader) {
    const bool text = in.type == CellInput::Type::Text;
    if (in.type == CellInput::Type::None) return nullptr;
    switch (kind) {
        case 1:
            return ValuePtr(new s_int(text ? LeadingInteger(in.text) : TruncateToInt32(in.number)));
        case 2: return ValuePtr(new s_double(text ? ParseDouble(in.text) : in.number));
        case 3:
            return ValuePtr(
                new s_string(TextValue(text ? in.text : update_sheet::NumberText(in.number))));
        case 6: {
            std::optional<int64_t> seconds;
            if (text)
                seconds = ParseXlsDate(ToNarrow(in.text));
            else
                seconds = reader.SerialToSeconds(in.number);
            return seconds ? ValuePtr(new s_date(*seconds)) : nullptr;
        }
        case 8: {
            double percent = text ? ParseDouble(in.text) : in.number;
            if (!text && in.percentFormat) percent *= 100.0;
            return ValuePtr(new s_percent(percent));
        }
        case 9: {
            if (!text) return nullptr;
            const s_activity_status status{std::string_view(ToNarrow(in.text))};
            // A word that names no status would hide the schedule's.
            return status.value() != 0 ? ValuePtr(new s_activity_status(status)) : nullptr;
        }
        case 26:
            return text ? ValuePtr(new s_custom_indicator(std::string_view(ToNarrow(in.text))))
                        : nullptr;
        default: return nullptr;
    }
}

s_activity_status StatusCell(const CellInput& in) {
    if (in.type != CellInput::Type::Text) return s_activity_status(0, true);
    return s_activity_status(std::string_view(ToNarrow(in.text)));
}

}  // namespace

/// Reading of one workbook into one project's records.
class WorkbookReader {
public:
    WorkbookReader(ProjectUpdate& project, XlsKit::WorkbookFile& book)
        : m_project(project),
          m_cells(book),
          m_catalog(*project.GetDocument().fields),
          m_roles(project.GetDocument(), project.GetProjectId().value()) {}

    bool ReadActivityRows(const XlsKit::Sheet& sheet) {
        const HeaderMap header = MapHeaderColumns(sheet, m_catalog, update_sheet::Kind::Task);
        for (uint32_t key : {120u, 123u, 142u})
            if (!header.count(key)) return false;
        const int32_t codeColumn = header.at(120).index;
        std::unordered_set<const ActivityUpdate*> read;
        for (int32_t r = 2; r < sheet.RowCount(); ++r) {
            const std::wstring code = m_cells.KeyText(sheet.GetCell(r, codeColumn));
            if (code.empty()) continue;
            ActivityUpdate* record = m_project.FindActivity(std::wstring_view(code));
            // A second row of an activity is never found: the first row's values stand.
            if (record && read.count(record)) continue;
            if (!record) {
                const CellInput status = m_cells.Read(sheet.GetCell(r, header.at(123).index));
                record = &m_project.AddActivity(ActivityUpdate::Create(
                    TextValue(code), StatusCell(status),
                    TextValue(m_cells.KeyText(sheet.GetCell(r, header.at(142).index)))));
            }
            read.insert(record);
            for (const auto& [fieldId, column] : header)
                if (column.value)
                    ReadActivityCell(*record, sheet.GetCell(r, column.index), fieldId);
        }
        return true;
    }

    bool ReadAssignmentRows(const XlsKit::Sheet& sheet) {
        const HeaderMap header = MapHeaderColumns(sheet, m_catalog, update_sheet::Kind::TaskRsrc);
        for (uint32_t key : {642u, 643u, 645u, 648u, 646u})
            if (!header.count(key)) return false;
        auto text = [&](int32_t r, uint32_t field) {
            return m_cells.KeyText(sheet.GetCell(r, header.at(field).index));
        };
        std::unordered_set<const AssignmentUpdate*> read;
        for (int32_t r = 2; r < sheet.RowCount(); ++r) {
            const std::wstring activity = text(r, 642);
            if (activity.empty()) continue;
            const std::wstring resource = text(r, 645);
            const std::wstring role = m_roles.Resolve(activity, resource, text(r, 648));
            AssignmentUpdate* record =
                m_project.FindAssignment({std::wstring_view(activity), std::wstring_view(resource),
                                          std::wstring_view(role)});
            if (record && read.count(record)) continue;
            if (!record) {
                record = &m_project.AddAssignment(AssignmentUpdate::Create(
                    TextValue(activity), TextValue(resource), TextValue(role),
                    TextValue(text(r, 646)),
                    StatusCell(m_cells.Read(sheet.GetCell(r, header.at(643).index)))));
            }
            read.insert(record);
            for (const auto& [fieldId, column] : header) {
                if (!column.value) continue;
                const FieldDef* entry = m_catalog.FindAssignmentField(fieldId);
                if (!entry || entry->ValueKind() == 9) continue;
                if (ValuePtr value = CellValue(m_cells.Read(sheet.GetCell(r, column.index)),
                                               entry->ValueKind(), m_cells))
                    record->workbook.Set(fieldId, *value);
            }
        }
        return true;
    }

private:
    void ReadActivityCell(ActivityUpdate& record, const XlsKit::Cell* cell, uint32_t fieldId) {
        const FieldDef* entry = m_catalog.FindActivityField(fieldId);
        if (!entry) return;
        ValuePtr value = CellValue(m_cells.Read(cell), entry->ValueKind(), m_cells);
        if (!value) return;
        if (entry->ValueKind() == 9) {
            // A status is an update only where it differs from the schedule's.
            TaskRecord* activity = ScheduleActivity(record.GetActivityId().view());
            if (!activity || activity->GetValue(123)->equals(*value)) return;
        }
        record.workbook.Set(fieldId, *value);
    }

    /// The project's activity of the id (the first in file order), or null.
    TaskRecord* ScheduleActivity(TextRef code) {
        if (!m_activitiesIndexed) {
            m_activitiesIndexed = true;
            for (auto& task : m_project.GetDocument().activities)
                if (task->project &&
                    task->project->proj_id.value() == m_project.GetProjectId().value())
                    m_activities.emplace(task->task_code.view(), task.get());
        }
        const auto it = m_activities.find(code);
        return it == m_activities.end() ? nullptr : it->second;
    }

    struct TextEqual {
        bool operator()(TextRef a, TextRef b) const noexcept { return a == b; }
    };

    ProjectUpdate& m_project;
    CellReader m_cells;
    const FieldCatalog& m_catalog;
    update_sheet::RowRoles m_roles;
    bool m_activitiesIndexed = false;
    std::unordered_map<TextRef, TaskRecord*, TextRefHash, TextEqual> m_activities;
};

bool ProjectUpdate::ImportWorkbook() {
    m_error.clear();
    if (!m_document.fields) return Fail("the document has no field catalogue");
    XlsKit::WorkbookFile book;
    if (!OpenWorkbook(book)) return false;
    return ReadWorkbookRows(book);
}

bool ProjectUpdate::ReadWorkbookRows(XlsKit::WorkbookFile& book) {
    m_error.clear();
    if (!m_document.fields) return Fail("the document has no field catalogue");
    // A fresh read replaces the last one: values changed in the file meanwhile are read, and
    // records that hold edits are joined by their rows instead of doubled.
    ClearWorkbookValues();
    WorkbookReader reader(*this, book);
    bool task = false, taskRsrc = false, read = true;
    for (size_t i = 0; i < book.SheetCount(); ++i) {
        const auto sheet = book.GetSheet(i);
        const std::string name = sheet->GetName();
        if (name == "TASK") {
            task = true;
            read = reader.ReadActivityRows(*sheet) && read;
        } else if (name == "TASKRSRC") {
            taskRsrc = true;
            read = reader.ReadAssignmentRows(*sheet) && read;
        }
    }
    if (!task || !taskRsrc) return Fail("the workbook lacks its TASK or TASKRSRC sheet");
    if (!read) return Fail("a sheet lacks its key columns");
    return true;
}

}  // namespace kestrel::document
