// Reading a project's update workbook into its records: a record per data row of "TASK" and
// "TASKRSRC", the row's update columns as the record's workbook values. Cells may come from
// other programs, so text of either width, numbers and formulas' cached results are all read;
// what does not read exactly is not taken, and is listed with the rows that name nothing of
// the project or repeat a row above.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "catalogue/field_def.h"
#include "catalogue/field_ids.h"
#include "catalogue/field_kinds.h"
#include "catalogue/value_kinds.h"
#include "model/document.h"
#include "update/progress_rules.h"
#include "update/progress_updates.h"
#include "update/update_workbook.h"
#include "update/workbook/workbook_file.h"
#include "values/s_date.h"
#include "values/text_convert.h"

namespace kestrel::document {

namespace {

using update_sheet::CellInput;
using update_sheet::CellReader;
using update_sheet::HeaderMap;
using update_sheet::NumberText;
using update_sheet::ReadCellValue;

s_string TextValue(std::wstring text) {
    s_string value;
    value.set_text(text);  // a cell holds text as shown: no quotes to undouble
    return value;
}

using CellRead = update_sheet::ReadValue;

CellRead Refuse(Refusal why) { return {nullptr, why}; }

// The last minute a schedule date may hold: 9999-12-31 23:59.
constexpr int64_t kLastDateSecond = 253402300740;

/// A number that is the whole text (blanks around it allowed), in the C form whatever the
/// locale: "12,5" is no number. A "%" after it when `percentSign`. Non-finite results (nan, inf,
/// overflow) come back as such for the caller to refuse.
std::optional<double> WholeTextNumber(std::wstring_view text, bool percentSign) {
    while (!text.empty() && (text.front() == L' ' || text.front() == L'\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == L' ' || text.back() == L'\t')) text.remove_suffix(1);
    if (percentSign && !text.empty() && text.back() == L'%') {
        text.remove_suffix(1);
        while (!text.empty() && text.back() == L' ') text.remove_suffix(1);
    }
    std::string narrow;
    for (wchar_t c : text) {
        if (c < 0x20 || c > 0x7E) return std::nullopt;
        narrow += char(c);
    }
    std::string_view digits(narrow);
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty() || digits.front() == '+') return std::nullopt;
    double value = 0.0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (end != digits.data() + digits.size()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) return std::numeric_limits<double>::infinity();
    if (ec != std::errc()) return std::nullopt;
    return value;
}

/// The number a cell holds, read as text or taken as it is; a refusal when it holds no number
/// (a boolean is no number, however a spreadsheet counts it).
std::variant<double, Refusal> CellNumber(const CellInput& in, bool percentSign) {
    double number = in.number;
    switch (in.type) {
        case CellInput::Type::Text: {
            const std::optional<double> read = WholeTextNumber(in.text, percentSign);
            if (!read) return Refusal::NotANumber;
            number = *read;
            break;
        }
        case CellInput::Type::Number: break;
        case CellInput::Type::Error: return Refusal::ErrorValue;
        default: return Refusal::NotANumber;
    }
    if (!std::isfinite(number)) return Refusal::NotFinite;
    return number;
}

/// The instant a date read from a cell commits: the rule of a typed date, the cell's value before
/// being the schedule's own value it is shown over.
int64_t ImportedDate(const TypedDate& date, const update_sheet::DateContext& at) {
    if (date.hasTime || !at.project || !at.field) return date.seconds;
    if (at.assignment) {
        if (AssignmentRecord* assignment = at.project->FindScheduleAssignment(*at.assignment))
            return CommittedDate(date, ScheduleDateDefaults(*assignment, *at.field));
    } else if (TaskRecord* activity = at.project->FindScheduleActivity(at.activityId)) {
        return CommittedDate(date, ScheduleDateDefaults(*activity, *at.field));
    }
    // A row the schedule lacks is never shown: the field's usual hours will do.
    return CommittedDate(date, {std::nullopt, nullptr, at.field->TakesEndOfWork()});
}

}  // namespace

namespace update_sheet {

std::optional<Refusal> RefusalOfValue(const s_val& value, uint32_t kind) {
    if (value.is_null() || IsMissing(value)) return std::nullopt;
    using document::ValueShape;
    const document::ValueKindTraits& traits = document::TraitsOfKind(kind);
    switch (traits.shape) {
        case ValueShape::Integer: {
            const double number = value.as_double();
            if (!std::isfinite(number)) return Refusal::NotFinite;
            if (number != std::trunc(number) ||
                number < double(std::numeric_limits<int32_t>::min()) ||
                number > double(std::numeric_limits<int32_t>::max()))
                return Refusal::NotAWholeNumber;
            return std::nullopt;
        }
        case ValueShape::Decimal:
            if (!std::isfinite(value.as_double())) return Refusal::NotFinite;
            return std::nullopt;
        case ValueShape::Percent: {
            const double percent = value.as_double();
            if (!std::isfinite(percent)) return Refusal::NotFinite;
            if (!(percent >= 0.0 && percent <= 100.0)) return Refusal::PercentOutOfRange;
            return std::nullopt;
        }
        case ValueShape::Date: {
            if (!value.is_date()) return Refusal::NotADate;
            const int64_t seconds = value.as_int64();
            if (seconds < kFirstDateSecond || seconds > kLastDateSecond) return Refusal::NotADate;
            return std::nullopt;
        }
        case ValueShape::Text:
            // Never cut to fit: the rest of the text would be lost without a word.
            if (!CellHoldsText(value.to_string())) return Refusal::TextTooLong;
            return std::nullopt;
        case ValueShape::Code: {
            // The one code an edit or a workbook gives is the activity status.
            if (!traits.editable) return std::nullopt;
            const long code = value.as_long();
            for (int32_t known : traits.codes)
                if (code == known) return std::nullopt;
            return Refusal::NotAStatus;
        }
        default: return std::nullopt;
    }
}

ReadValue ReadCellValue(const CellInput& in, uint32_t kind, const CellReader* reader,
                        const DateContext& dateContext) {
    const bool text = in.type == CellInput::Type::Text;
    if (in.type == CellInput::Type::None) return {};
    if (in.type == CellInput::Type::Error) return Refuse(Refusal::ErrorValue);
    if (in.type == CellInput::Type::FormulaWithoutResult)
        return Refuse(Refusal::FormulaWithoutResult);
    CellRead read;
    using document::ValueShape;
    const document::ValueKindTraits& traits = document::TraitsOfKind(kind);
    switch (traits.shape) {
        case ValueShape::Integer: {
            const auto number = CellNumber(in, false);
            if (const Refusal* why = std::get_if<Refusal>(&number)) return Refuse(*why);
            const double whole = std::get<double>(number);
            if (whole != std::trunc(whole) || whole < double(std::numeric_limits<int32_t>::min()) ||
                whole > double(std::numeric_limits<int32_t>::max()))
                return Refuse(Refusal::NotAWholeNumber);
            read.value.reset(new s_int(int32_t(whole)));
            break;
        }
        case ValueShape::Decimal: {
            const auto number = CellNumber(in, false);
            if (const Refusal* why = std::get_if<Refusal>(&number)) return Refuse(*why);
            read.value.reset(new s_double(std::get<double>(number)));
            break;
        }
        case ValueShape::Text:
            read.value.reset(new s_string(
                TextValue(in.type == CellInput::Type::Number ? NumberText(in.number) : in.text)));
            break;
        case ValueShape::Date: {
            std::optional<TypedDate> date;
            if (text)
                date = CellTextDate(in.text);
            else if (in.type == CellInput::Type::Number && reader &&
                     std::abs(in.number) < 1e7)  // day numbers past year 9999 are no dates
                date = DayNumberDate(reader->SerialToSeconds(in.number), in.timeFormat);
            if (!date) return Refuse(Refusal::NotADate);
            read.value.reset(new s_date(ImportedDate(*date, dateContext)));
            break;
        }
        case ValueShape::Percent: {
            const auto number = CellNumber(in, true);
            if (const Refusal* why = std::get_if<Refusal>(&number)) return Refuse(*why);
            double percent = std::get<double>(number);
            if (!text && in.percentFormat) percent *= 100.0;
            read.value.reset(new s_percent(percent));
            break;
        }
        case ValueShape::Code: {
            if (!traits.editable) return {};
            if (!text) return Refuse(Refusal::NotAStatus);
            const s_activity_status status{std::string_view(ToNarrow(in.text))};
            // A word that names no status would hide the schedule's.
            if (status.value() == 0) return Refuse(Refusal::NotAStatus);
            read.value.reset(new s_activity_status(status));
            break;
        }
        case ValueShape::Indicator:
            if (!text) return {};
            return {ValuePtr(new s_custom_indicator(std::string_view(ToNarrow(in.text)))), {}};
        default: return {};
    }
    // The rule every edit obeys too.
    if (const std::optional<Refusal> why = RefusalOfValue(*read.value, kind)) return Refuse(*why);
    return read;
}

}  // namespace update_sheet

namespace {

s_activity_status StatusCell(const CellInput& in) {
    if (in.type != CellInput::Type::Text) return s_activity_status(0, true);
    return s_activity_status(std::string_view(ToNarrow(in.text)));
}

}  // namespace

/// Reading of one workbook into one project's records, with what it did not take.
class WorkbookReader {
public:
    WorkbookReader(ProjectUpdate& project, XlsKit::WorkbookFile& book,
                   std::vector<RefusedCell>& refused)
        : m_project(project),
          m_cells(book),
          m_catalog(*project.GetDocument().fields),
          m_roles(project.GetDocument(), project.GetProjectId().value()),
          m_refused(refused) {}

    /// Why the last sheet could not be read.
    const Reason& Why() const { return m_why; }

    bool ReadActivityRows(const XlsKit::Sheet& sheet) {
        const HeaderMap header = MapHeaderColumns(sheet, m_catalog, update_sheet::Kind::Task);
        if (!KeyColumnsThere(header, update_sheet::Kind::Task, "TASK")) return false;
        RefuseUnreadColumns("TASK", sheet, update_sheet::Kind::Task, header);
        const int32_t codeColumn = header.at(document::kActivityIdField).index;
        // The value columns with their catalogue entries, looked up once for every row, in the
        // header's order; and the place of each sheet column among them.
        std::vector<ValueColumn> columns;
        for (const auto& [fieldId, column] : header)
            if (const FieldDef* entry = column.value ? m_catalog.FindActivityField(fieldId) : nullptr)
                columns.push_back({fieldId, column.index, entry});
        std::vector<int32_t> place(size_t(sheet.ColumnCount()), -1);
        for (size_t i = 0; i < columns.size(); ++i) place[size_t(columns[i].index)] = int32_t(i);
        std::vector<std::pair<int32_t, const XlsKit::Cell*>> filled;
        std::unordered_map<const ActivityUpdate*, int32_t> firstRow;
        for (int32_t r = 2; r < sheet.RowCount(); ++r) {
            const CellInput codeCell = m_cells.Read(sheet.GetCell(r, codeColumn));
            if (const auto why = update_sheet::UnusableKey(codeCell)) {
                RefuseRowWithoutId("TASK", sheet, r, codeColumn, codeCell, *why);
                continue;
            }
            const std::wstring code = KeyOf(codeCell);
            ActivityUpdate* record = m_project.FindActivity(std::wstring_view(code));
            // A second row of an activity is never found: the first row's values stand.
            if (const auto seen = record ? firstRow.find(record) : firstRow.end();
                seen != firstRow.end()) {
                RefuseRow("TASK", r, code, Refusal::RepeatedRow, seen->second);
                continue;
            }
            if (!record) {
                const CellInput status =
                    m_cells.Read(sheet.GetCell(r, header.at(document::kActivityStatusField).index));
                record = &m_project.AddActivity(
                    ActivityUpdate::Create(TextValue(code), StatusCell(status),
                                           TextValue(m_cells.KeyText(sheet.GetCell(
                                               r, header.at(document::kActivityWbsField).index)))));
            }
            firstRow.emplace(record, r);
            // The row stays in the workbook and keeps its record, but no view would show it.
            if (!ScheduleActivity(code)) {
                RefuseRow("TASK", r, code, Refusal::UnknownActivity);
                continue;
            }
            // Most cells of a row are empty, and an empty cell gives nothing: only the row's
            // stored cells are read.
            filled.clear();
            sheet.VisitStoredCells(r, [&](int32_t c, const XlsKit::Cell& cell) {
                if (c < int32_t(place.size()) && place[size_t(c)] >= 0)
                    filled.emplace_back(place[size_t(c)], &cell);
            });
            std::sort(filled.begin(), filled.end());
            for (const auto& [i, cell] : filled)
                ReadActivityCell(*record, sheet, r, columns[size_t(i)], *cell);
        }
        return true;
    }

    bool ReadAssignmentRows(const XlsKit::Sheet& sheet) {
        const HeaderMap header = MapHeaderColumns(sheet, m_catalog, update_sheet::Kind::TaskRsrc);
        if (!KeyColumnsThere(header, update_sheet::Kind::TaskRsrc, "TASKRSRC")) return false;
        RefuseUnreadColumns("TASKRSRC", sheet, update_sheet::Kind::TaskRsrc, header);
        auto text = [&](int32_t r, uint32_t field) {
            return m_cells.KeyText(sheet.GetCell(r, header.at(field).index));
        };
        std::unordered_map<const AssignmentUpdate*, int32_t> firstRow;
        for (int32_t r = 2; r < sheet.RowCount(); ++r) {
            if (const std::optional<UnusableKeyCell> unusable =
                    UnusableAssignmentKey(sheet, header, r)) {
                RefuseRowWithoutId("TASKRSRC", sheet, r, unusable->column, unusable->cell,
                                   unusable->why);
                continue;
            }
            const AssignmentRowKey row = AssignmentKeyOfRow(sheet, header, r);
            const std::wstring& activity = row.activity;
            const std::wstring& resource = row.resource;
            const std::wstring& role = row.role;
            const AssignmentKeyRef key{std::wstring_view(activity), std::wstring_view(resource),
                                       std::wstring_view(role)};
            const std::wstring id = row.Id();
            AssignmentUpdate* record = m_project.FindAssignment(key);
            if (const auto seen = record ? firstRow.find(record) : firstRow.end();
                seen != firstRow.end()) {
                RefuseRow("TASKRSRC", r, id, Refusal::RepeatedRow, seen->second);
                continue;
            }
            if (!record) {
                record = &m_project.AddAssignment(AssignmentUpdate::Create(
                    TextValue(activity), TextValue(resource), TextValue(role),
                    TextValue(text(r, document::kAssignmentCostAccountField)),
                    StatusCell(m_cells.Read(sheet.GetCell(
                        r, header.at(document::kAssignmentActivityStatusField).index)))));
            }
            firstRow.emplace(record, r);
            if (!ScheduleAssignment(key)) {
                RefuseRow("TASKRSRC", r, id, Refusal::UnknownAssignment);
                continue;
            }
            for (const auto& [fieldId, column] : header) {
                if (!column.value) continue;
                const FieldDef* entry = m_catalog.FindAssignmentField(fieldId);
                if (!entry || entry->ValueKind() == document::kActivityStatusKind) continue;
                const CellInput in = m_cells.Read(sheet.GetCell(r, column.index));
                CellRead read =
                    ReadCellValue(in, entry->ValueKind(), &m_cells, {&m_project, entry, {}, &key});
                if (read.refusal)
                    RefuseCell("TASKRSRC", sheet, r, column.index, id, in, *read.refusal);
                else if (read.value)
                    record->workbook.Set(fieldId, std::move(read.value));
            }
        }
        return true;
    }

    /// The value records of the sheet that its grid could not take, each told with its row (and
    /// the id the row's key cells give), column and text: a save could not keep them.
    void RefuseStrayCells(const std::string& sheetName, const XlsKit::Sheet& sheet) {
        if (sheet.StrayCells().empty()) return;
        const RowNames names(*this, sheetName, sheet);
        for (const XlsKit::StrayCell& stray : sheet.StrayCells()) {
            RefusedCell refused;
            refused.sheet = sheetName;
            refused.row = stray.row;
            refused.id = names.Of(stray.row);
            refused.columnIndex = int32_t(stray.column);
            refused.column = m_cells.KeyText(sheet.GetCell(0, refused.columnIndex));
            refused.text = TextOf(m_cells.Read(&stray.cell));
            refused.reason = stray.why == XlsKit::StrayCell::Why::Repeated
                                 ? Refusal::RepeatedCell
                                 : Refusal::BeyondLastColumn;
            m_refused.push_back(std::move(refused));
        }
    }

private:
    /// A key cell of a row that names nothing, and why.
    struct UnusableKeyCell {
        int32_t column;
        CellInput cell;
        Refusal why;
    };

    /// The key cell of an assignment row that leaves its assignment unknown, if any. The
    /// activity names the row; a resource or role cell may be empty (an assignment of a role
    /// alone, a row that leaves its role to be found), but one that holds no id may not.
    std::optional<UnusableKeyCell> UnusableAssignmentKey(const XlsKit::Sheet& sheet,
                                                         const HeaderMap& header, int32_t row) {
        for (const uint32_t field :
             {document::kAssignmentActivityIdField, document::kAssignmentResourceIdField,
              document::kAssignmentRoleField}) {
            const int32_t column = header.at(field).index;
            CellInput key = m_cells.Read(sheet.GetCell(row, column));
            const auto why = update_sheet::UnusableKey(key);
            if (why && (field == document::kAssignmentActivityIdField || *why != Refusal::EmptyId))
                return UnusableKeyCell{column, std::move(key), *why};
        }
        return std::nullopt;
    }

    /// The activity, resource and role an assignment row names (the role found when the row
    /// leaves it empty).
    struct AssignmentRowKey {
        std::wstring activity, resource, role;
        /// "activity/resource[/role]", as the list names an assignment.
        std::wstring Id() const { return AssignmentIdText(activity, resource, role); }
    };
    AssignmentRowKey AssignmentKeyOfRow(const XlsKit::Sheet& sheet, const HeaderMap& header,
                                        int32_t row) {
        auto text = [&](uint32_t field) {
            return m_cells.KeyText(sheet.GetCell(row, header.at(field).index));
        };
        AssignmentRowKey key{text(document::kAssignmentActivityIdField),
                             text(document::kAssignmentResourceIdField), {}};
        key.role = m_roles.Resolve(key.activity, key.resource,
                                   text(document::kAssignmentRoleField));
        return key;
    }

    /// The ids that name the data rows of a "TASK" or "TASKRSRC" sheet in the list, read from
    /// each row's key cells; none for any other sheet, a header row, a sheet without its key
    /// columns or a row whose key cells name nothing.
    class RowNames {
    public:
        RowNames(WorkbookReader& reader, const std::string& sheetName, const XlsKit::Sheet& sheet)
            : m_reader(reader), m_sheet(sheet) {
            if (sheetName != "TASK" && sheetName != "TASKRSRC") return;
            m_kind = sheetName == "TASK" ? update_sheet::Kind::Task : update_sheet::Kind::TaskRsrc;
            m_header = MapHeaderColumns(sheet, reader.m_catalog, *m_kind);
            if (!update_sheet::HasKeyColumns(m_header, *m_kind)) m_kind.reset();
        }

        std::wstring Of(int32_t row) const {
            if (!m_kind || row < 2 || row >= m_sheet.RowCount()) return {};
            if (*m_kind == update_sheet::Kind::TaskRsrc) {
                if (m_reader.UnusableAssignmentKey(m_sheet, m_header, row)) return {};
                return m_reader.AssignmentKeyOfRow(m_sheet, m_header, row).Id();
            }
            const CellInput code = m_reader.m_cells.Read(
                m_sheet.GetCell(row, m_header.at(document::kActivityIdField).index));
            return update_sheet::UnusableKey(code) ? std::wstring() : KeyOf(code);
        }

    private:
        WorkbookReader& m_reader;
        const XlsKit::Sheet& m_sheet;
        std::optional<update_sheet::Kind> m_kind;  // none: no row is named
        HeaderMap m_header;
    };

    /// A sheet without a column that names its rows gives none of them: told in the list.
    bool KeyColumnsThere(const HeaderMap& header, update_sheet::Kind kind, const char* sheet) {
        const std::string missing = MissingKeyColumn(header, kind);
        if (missing.empty()) return true;
        m_why = MissingColumnReason(sheet, missing);
        RefusedCell refused;
        refused.sheet = sheet;
        refused.row = -1;
        refused.column = ToWide(missing);
        refused.reason = Refusal::MissingKeyColumn;
        m_refused.push_back(std::move(refused));
        return false;
    }

    struct ValueColumn {
        uint32_t fieldId;
        int32_t index;
        const FieldDef* entry;
    };

    void ReadActivityCell(ActivityUpdate& record, const XlsKit::Sheet& sheet, int32_t row,
                          const ValueColumn& column, const XlsKit::Cell& cell) {
        const FieldDef* entry = column.entry;
        const uint32_t fieldId = column.fieldId;
        const CellInput in = m_cells.Read(&cell);
        CellRead read = ReadCellValue(in, entry->ValueKind(), &m_cells,
                                      {&m_project, entry, record.GetActivityId().view()});
        if (read.refusal) {
            RefuseCell("TASK", sheet, row, column.index, record.GetActivityId().text(), in,
                       *read.refusal);
            return;
        }
        if (!read.value) return;
        if (entry->ValueKind() == document::kActivityStatusKind) {
            // A status is an update only where it differs from the schedule's.
            TaskRecord* activity = ScheduleActivity(record.GetActivityId().view());
            if (!activity ||
                activity->GetValue(document::kActivityStatusField)->equals(*read.value))
                return;
        }
        record.workbook.Set(fieldId, std::move(read.value));
    }

    void RefuseRow(const char* sheet, int32_t row, const std::wstring& id, Refusal why,
                   int32_t repeats = -1) {
        RefusedCell refused;
        refused.sheet = sheet;
        refused.row = row;
        refused.id = id;
        refused.reason = why;
        refused.repeats = repeats;
        m_refused.push_back(std::move(refused));
    }

    /// The columns the header leaves unread that hold values, each told once with its count.
    void RefuseUnreadColumns(const char* sheetName, const XlsKit::Sheet& sheet,
                             update_sheet::Kind kind, const HeaderMap& header) {
        for (update_sheet::UnreadColumn& column :
             update_sheet::UnreadColumns(sheet, m_catalog, kind, header)) {
            int32_t values = 0;
            for (int32_t r = 2; r < sheet.RowCount(); ++r)
                if (m_cells.Read(sheet.GetCell(r, column.index)).type != CellInput::Type::None)
                    ++values;
            if (!values) continue;
            RefusedCell refused;
            refused.sheet = sheetName;
            refused.row = -1;
            refused.column = std::move(column.name);
            refused.caption = column.title.empty() ? refused.column : std::move(column.title);
            refused.reason = column.why;
            refused.repeats = column.readColumn;
            refused.columnIndex = column.index;
            refused.values = values;
            m_refused.push_back(std::move(refused));
        }
    }

    /// A column's title as the list names it: row 1, else the field name, else its letters.
    std::wstring CaptionOf(const XlsKit::Sheet& sheet, int32_t column) {
        for (const int32_t row : {1, 0}) {
            const std::wstring text = m_cells.KeyText(sheet.GetCell(row, column));
            if (!text.empty()) return text;
        }
        return ColumnLetters(column);
    }

    /// A row whose id cell names nothing: told with what it holds, unless it holds nothing.
    void RefuseRowWithoutId(const char* sheetName, const XlsKit::Sheet& sheet, int32_t row,
                            int32_t idColumn, const CellInput& id, Refusal why) {
        RefusedCell refused;
        refused.sheet = sheetName;
        refused.row = row;
        refused.withoutId = true;
        refused.caption = CaptionOf(sheet, idColumn);
        refused.text = TextOf(id);
        refused.reason = why;
        sheet.VisitStoredCells(row, [&](int32_t c, const XlsKit::Cell& cell) {
            if (c == idColumn) return;
            const CellInput in = m_cells.Read(&cell);
            if (in.type == CellInput::Type::None) return;
            refused.held.push_back({CaptionOf(sheet, c), TextOf(in),
                                    in.type == CellInput::Type::FormulaWithoutResult});
        });
        // An id cell that holds something is a value of the row too, when it is all there is.
        if (refused.held.empty() && id.type != CellInput::Type::None)
            refused.held.push_back({refused.caption, refused.text,
                                    id.type == CellInput::Type::FormulaWithoutResult});
        if (!refused.held.empty()) m_refused.push_back(std::move(refused));
    }

    static std::wstring TextOf(const CellInput& in) {
        return in.type == CellInput::Type::Number ? update_sheet::NumberText(in.number) : in.text;
    }

    /// The id a key cell of text or a number gives.
    static std::wstring KeyOf(const CellInput& in) { return TextOf(in); }

    void RefuseCell(const char* sheetName, const XlsKit::Sheet& sheet, int32_t row,
                    int32_t column, const std::wstring& id, const CellInput& in, Refusal why) {
        RefusedCell refused;
        refused.sheet = sheetName;
        refused.row = row;
        refused.id = id;
        refused.column = m_cells.KeyText(sheet.GetCell(0, column));
        refused.caption = m_cells.KeyText(sheet.GetCell(1, column));
        if (refused.caption.empty()) refused.caption = refused.column;
        refused.text = TextOf(in);
        refused.reason = why;
        m_refused.push_back(std::move(refused));
    }

    /// The project's activity of the id (the first in file order), or null.
    TaskRecord* ScheduleActivity(TextRef code) { return m_project.FindScheduleActivity(code); }
    TaskRecord* ScheduleActivity(const std::wstring& code) {
        return ScheduleActivity(TextRef(std::wstring_view(code)));
    }

    /// Whether the project has an assignment of the key.
    bool ScheduleAssignment(const AssignmentKeyRef& key) {
        return m_project.HasScheduleAssignment(key);
    }

    ProjectUpdate& m_project;
    CellReader m_cells;
    const FieldCatalog& m_catalog;
    update_sheet::RowRoles m_roles;
    std::vector<RefusedCell>& m_refused;
    Reason m_why;
};

std::vector<RefusedCell> ProjectUpdate::UnkeptCells(XlsKit::WorkbookFile& book) {
    std::vector<RefusedCell> unkept;
    bool any = false;
    for (size_t i = 0; i < book.SheetCount() && !any; ++i)
        any = !book.GetSheet(i)->StrayCells().empty();
    if (!any) return unkept;
    WorkbookReader reader(*this, book, unkept);
    for (size_t i = 0; i < book.SheetCount(); ++i) {
        const auto sheet = book.GetSheet(i);
        reader.RefuseStrayCells(sheet->GetName(), *sheet);
    }
    return unkept;
}

bool ProjectUpdate::ImportWorkbook() {
    m_error.clear();
    m_reason = {};
    m_refused.clear();
    m_missingSheet.clear();
    if (!m_document.fields) return Fail("the document has no field catalogue");
    XlsKit::WorkbookFile book;
    if (!OpenWorkbook(book)) return false;
    return ReadWorkbookRows(book);
}

bool ProjectUpdate::ReadWorkbookRows(XlsKit::WorkbookFile& book) {
    m_error.clear();
    m_reason = {};
    m_missingSheet.clear();
    if (!m_document.fields) return Fail("the document has no field catalogue");
    // A fresh read replaces the last one: values changed in the file meanwhile are read, and
    // records that hold edits are joined by their rows instead of doubled.
    ClearWorkbookValues();
    m_refused.clear();
    const std::optional<FileStamp> stamp = StampOf(m_workbookPath);
    m_readFoundChange = !stamp || stamp != m_known;
    m_known = stamp;
    // A workbook that cannot be read whole gives nothing: half of it would pass for all of it.
    const auto failed = [this](std::string why, Reason reason) {
        ClearWorkbookValues();
        m_refused.clear();
        m_missingSheet.clear();
        return Fail(std::move(why), std::move(reason));
    };
    if (Reason missing = update_sheet::MissingSheet(book))
        return failed("the workbook lacks a readable TASK or TASKRSRC sheet", std::move(missing));
    // One sheet alone is read whole: the save writes the other anew.
    m_missingSheet = update_sheet::AbsentSheet(book);
    WorkbookReader reader(*this, book, m_refused);
    // A sheet that lacks a column naming its rows is told, and the other sheet is read still;
    // with neither read, the failure names each sheet's column.
    bool anyRead = false;
    Reason unread;
    for (size_t i = 0; i < book.SheetCount(); ++i) {
        const auto sheet = book.GetSheet(i);
        const std::string name = sheet->GetName();
        if (name == "TASK" || name == "TASKRSRC") {
            if (name == "TASK" ? reader.ReadActivityRows(*sheet)
                               : reader.ReadAssignmentRows(*sheet))
                anyRead = true;
            else
                unread.Add(reader.Why());
        }
        reader.RefuseStrayCells(name, *sheet);
    }
    if (!anyRead) return failed("a sheet lacks its key columns", std::move(unread));
    return true;
}

}  // namespace kestrel::document
