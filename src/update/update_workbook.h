#pragma once
// The update workbook of a project: its name, its cell texts and the reading of its header rows,
// shared by export, import and write-back (ProjectUpdate in progress_updates.h).
//
// A workbook has the sheets "TASK" (a row per activity), "TASKRSRC" (a row per assignment) and
// "USERDATA" (settings text); rows 0 and 1 of the first two hold the field names and titles,
// data rows follow.
//
//   std::wstring text = FormatUpdateCellText(s_percent(45), 8);  // "45"
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "catalogue/field_catalog.h"
#include "update/retry_policy.h"
#include "update/update_messages.h"
#include "values/s_string.h"
#include "values/s_val.h"

namespace XlsKit {
class Cell;
class Sheet;
class WorkbookFile;
}  // namespace XlsKit

namespace kestrel::document {

class Document;
class ProjectUpdate;
struct AssignmentKeyRef;

/// The text a value is written as, by the value kind of its field: display text for numbers and
/// text, "M/D/YYYY h:mm:00 AM" for dates (the hours 0 to 11 as they are, so 00:30 is
/// "0:30:00 AM"), digits only for kind 7, no "%" for percents, the English status word for
/// kind 9; empty for any other kind and for an empty value.
std::wstring FormatUpdateCellText(const s_val& value, uint32_t valueKind);

/// The word a status code is written as: 1 "Completed", 2 "In Progress", 3 "Not Started",
/// anything else empty.
std::string StatusWord(int32_t status);

/// The project name with every character a file name must not hold replaced by "_".
std::wstring CleanProjectFileName(std::wstring_view name);

/// The workbook file name (with ".xls") of each project, given as (name, project id) in document
/// order. The first project keeps its cleaned name; a later one whose cleaned name is taken
/// (letter case ignored, as on the file systems workbooks are copied to) gets " (<id>)" after
/// it, and a project without a name is "Project <id>".
std::vector<std::wstring> UniqueWorkbookNames(
    const std::vector<std::pair<std::wstring, uint32_t>>& projects);

/// Opens a workbook, waiting while another opener holds it; a missing file or one that is no
/// workbook fails at once.
bool OpenWorkbookWithRetries(XlsKit::WorkbookFile& book, const std::filesystem::path& path,
                             const RetryPolicy& policy);
/// One try of it: Busy while another opener holds the file.
TryOutcome TryOpenWorkbook(XlsKit::WorkbookFile& book, const std::filesystem::path& path);

/// Why a workbook that failed to open cannot be read: a file of another kind, a compound file
/// without a workbook, or a workbook damaged or cut short. None when the failure was not the
/// file's content (it is missing or held elsewhere).
std::optional<Unreadable> UnreadableOf(const XlsKit::WorkbookFile& book,
                                       const std::filesystem::path& path);

/// The cell format of header cells (10-point Arial), added to the workbook when missing.
uint32_t HeaderCellFormat(XlsKit::WorkbookFile& book);

/// Sets a cell's text: 8-bit when every character has an 8-bit form, 16-bit otherwise (never
/// "?" in place of a character); empty text empties the cell.
void SetCellText(XlsKit::Cell& cell, std::wstring_view text);
/// Whether a cell holds the text whole: 65,535 characters at most, one beyond the 16 bits of
/// the form (U+10000 and up) counting two.
bool CellHoldsText(std::wstring_view text);

namespace update_sheet {

enum class Kind { Task, TaskRsrc };

/// A mapped column of a header row.
struct Column {
    int32_t index = 0;
    /// Read as an update (and written from edits); reference columns ("(*)" titles) are not.
    bool value = false;
};

/// The columns of a header row by field id. A field named twice keeps its first value column
/// (a reference column gives way to a later value column).
using HeaderMap = std::map<uint32_t, Column>;

/// True for the fields whose columns carry updates: 53, 54, 123, 162, 663, 664, 711 and the
/// user fields and activity codes.
bool IsValueField(uint32_t fieldId);

/// The title row's text for a field's column: fixed words for the built-in progress fields
/// ("Activity % Complete(%)", "Actual Start", "Actual Finish", "Units % Complete"), the
/// catalogue's title for user fields and codes.
std::wstring ColumnTitle(const FieldDef& field);

/// Maps row 0's field names (narrow or 16-bit text) to the sheet's table of the catalogue;
/// "wbs_id" names the field whose exchange column is "_wbs_id". A column is found by its name
/// alone: the title in row 1 only marks a reference column ("(*)"), so a blank title hides no
/// values. Empty for a sheet of fewer than two rows.
HeaderMap MapHeaderColumns(const XlsKit::Sheet& sheet, const FieldCatalog& catalog, Kind kind);

/// A column whose values the import does not read, and why: no field name, a name of no field
/// of the sheet, a field that takes no update, or a field whose column stands earlier.
struct UnreadColumn {
    int32_t index = 0;
    Refusal why = Refusal::ColumnWithoutName;
    std::wstring name;   ///< row 0
    std::wstring title;  ///< row 1
    int32_t readColumn = -1;  ///< RepeatedColumn: the column read in its place
};
/// The columns of the sheet that the header map leaves unread, other than reference columns
/// ("(*)" titles) and "delete_record_flag", whatever their data rows hold.
std::vector<UnreadColumn> UnreadColumns(const XlsKit::Sheet& sheet, const FieldCatalog& catalog,
                                        Kind kind, const HeaderMap& header);

/// Whether the import takes values of the value kind (an update may give one).
bool KindTakesUpdates(uint32_t valueKind);

/// True when the header has every column that names a row of its sheet: activity id, status and
/// WBS on TASK; activity id and status, resource, role and cost account on TASKRSRC.
bool HasKeyColumns(const HeaderMap& header, Kind kind);
/// The field name of the first of those columns the header lacks; empty when it has them all.
std::string MissingKeyColumn(const HeaderMap& header, Kind kind);

/// Why the workbook cannot take updates for lack of its sheets: "TASK" or "TASKRSRC" is listed
/// by the workbook but could not be read, or neither is there; none otherwise (a workbook
/// without one of them is read, and a save writes that sheet anew).
Reason MissingSheet(XlsKit::WorkbookFile& book);
/// "TASK" or "TASKRSRC" when the workbook has the other and lacks this one altogether; empty
/// when it has both (or neither).
std::string AbsentSheet(XlsKit::WorkbookFile& book);
/// Where a save that writes a missing sheet anew keeps the workbook as it was: the first free
/// name of "<name> (without <SHEET>).xls", "<name> (without <SHEET> 2).xls" … beside it.
std::filesystem::path CopyWithoutSheetPath(const std::filesystem::path& workbook,
                                           const std::string& sheet);

/// A cell's content as an import reads it: text (8-bit, 16-bit, or a formula's cached text), a
/// number (NUMBER, RK, a whole number, or a formula's cached number), a boolean (TRUE or FALSE,
/// `number` 1 or 0) or an error (#DIV/0! and the like), stored or a formula's result; or a
/// formula whose result was never stored (as some generators write them, leaving it to the
/// spreadsheet to work out).
struct CellInput {
    enum class Type { None, Text, Number, Boolean, Error, FormulaWithoutResult };
    Type type = Type::None;
    std::wstring text;  ///< Text; also the word of a Boolean and the name of an Error
    double number = 0.0;
    /// The number's cell format shows it as a percentage (0.45 for 45 %).
    bool percentFormat = false;
    /// The number's cell format shows a time of day ("dd/mm/yyyy hh:mm"): its time stands, even
    /// at midnight.
    bool timeFormat = false;
};

/// Reads cells of one workbook: knows which cell formats are percentages and the date system.
class CellReader {
public:
    explicit CellReader(XlsKit::WorkbookFile& book);
    CellInput Read(const XlsKit::Cell* cell) const;
    /// The text of a key cell: a text as it stands, a whole number without decimals.
    std::wstring KeyText(const XlsKit::Cell* cell) const;
    /// Seconds since 1970 of a spreadsheet day number, to the minute.
    int64_t SerialToSeconds(double serial) const;

private:
    std::vector<bool> m_percentXf;
    std::vector<bool> m_timeXf;
    bool m_1904 = false;
};

/// Completes the key of a "TASKRSRC" row that names no role, as other programs fill them: when
/// the project has exactly one assignment of the row's activity and resource, the row is that
/// assignment's, in whatever role.
class RowRoles {
public:
    RowRoles(Document& document, uint32_t projectId)
        : m_document(document), m_projectId(projectId) {}
    std::wstring Resolve(const std::wstring& activity, const std::wstring& resource,
                         std::wstring role) const;

private:
    // Made on the first row that needs it: most sheets name every role, or hold no row at all.
    void Index() const;

    Document& m_document;
    uint32_t m_projectId;
    mutable bool m_indexed = false;
    // "<activity>\x1F<resource>" to the role of its only assignment; none when it has several.
    mutable std::unordered_map<std::wstring, std::optional<std::wstring>> m_roles;
};

/// The text of a number as a cell would show it: whole numbers without decimals.
std::wstring NumberText(double number);

/// Why a key cell (an activity, resource or role id) names nothing: empty, TRUE or FALSE, an
/// error or a formula without a stored result. None for text and numbers.
std::optional<Refusal> UnusableKey(const CellInput& in);

/// What a cell, or an edit, gives a field: a value, nothing (an empty cell, a kind no update
/// carries), or why it is refused.
struct ReadValue {
    ValuePtr value;
    std::optional<Refusal> refusal;
};

/// The schedule record a cell's row stands for, and the cell's field: a date the cell gives
/// without its time of day takes the time CommittedDate (progress_rules.h) gives it from that
/// record's own value of the field and its activity's calendar. Looked up only for such a date.
struct DateContext {
    ProjectUpdate* project = nullptr;  ///< none: the date stays at 00:00
    const FieldDef* field = nullptr;
    TextRef activityId;                            ///< of a "TASK" row
    const AssignmentKeyRef* assignment = nullptr;  ///< of a "TASKRSRC" row
};

/// The value of a cell's content for a field of the value kind. Only what reads exactly is
/// taken: a text that is no number, an impossible date, a percentage outside 0 to 100, a boolean
/// where a number or date belongs and an error are refused. `reader` turns day numbers into
/// dates; without one a number is no date. A date gives its time of day when its text has one,
/// its number's format shows one, or its number holds part of a day; else `date` gives it one.
ReadValue ReadCellValue(const CellInput& in, uint32_t valueKind, const CellReader* reader,
                        const DateContext& date = {});

/// Why a value of a field of the value kind would be refused by the rule above; none when it
/// would be taken. An empty value (an edit that clears the field) is taken.
std::optional<Refusal> RefusalOfValue(const s_val& value, uint32_t valueKind);

}  // namespace update_sheet

}  // namespace kestrel::document
