/*
 * Turns exchange workbooks into typed input and back: it names and opens the files, sorts failures
 * to read them, maps header rows to fields and reads cells. A sheet is taken header first:
 * MapHeaderColumns makes a map from field to column out of rows 0 and 1, and MissingKeyColumn and
 * UnreadColumns then judge the sheet by that map, so it must come from the same sheet and kind. A
 * CellReader takes formats and the date system from one workbook and suits only that workbook's
 * cells. Its Read yields a CellInput, on which KeyText and UnusableKey build. RowRoles fills in a
 * role that an assignment row leaves empty.
 */
#include "update/update_workbook.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <span>
#include <unordered_set>

#include "catalogue/field_ids.h"
#include "catalogue/value_kinds.h"
#include "model/document.h"
#include "update/progress_updates.h"
#include "update/workbook/workbook_file.h"
#include "values/s_date.h"
#include "values/text_convert.h"

namespace kestrel::document {

namespace {

// Project names this long are cut, so that a file name stays within what file systems take.
constexpr size_t kMaxFileNameCharacters = 100;

// Folds A to Z alone, so the result does not depend on the locale; other letters compare by their
// exact code.
std::wstring FoldCase(std::wstring_view text) {
    std::wstring out(text);
    for (wchar_t& c : out)
        if (c >= L'A' && c <= L'Z') c = wchar_t(c - L'A' + L'a');
    return out;
}

// The cast to unsigned makes a negative wchar_t, possible where that type is signed, count as too
// large instead of fitting.
bool FitsEightBits(std::wstring_view text) {
    for (wchar_t c : text)
        if (uint32_t(c) > 0xFF) return false;
    return true;
}

/// A title that marks a column shown for reference, never read as updates.
bool IsReferenceTitle(std::wstring_view title) { return title.rfind(L"(*)", 0) == 0; }

/// The field a column's name in row 0 stands for: "wbs_id" is the field whose exchange column
/// is "_wbs_id". Null for an empty name, one with characters no field name has, or none of the
/// sheet's table.
const FieldDef* FieldOfName(const std::wstring& name, const FieldCatalog& catalog,
                            FieldTable table) {
    // The width test comes before the narrowing, so that ToNarrow is given only characters up to
    // 0xFF.
    if (name.empty() || !FitsEightBits(name)) return nullptr;
    std::string lookup = ToNarrow(name);
    if (lookup == "wbs_id") lookup = "_wbs_id";
    return catalog.FindByXerName(table, lookup);
}

/// True when a number format shows percentages: a "%" outside quoted text.
bool IsPercentFormat(std::wstring_view format) {
    // 0.00% counts, while 0"%" and 0\% do not: there the sign is plain text and the value is not
    // scaled by 100.
    bool quoted = false;
    for (size_t i = 0; i < format.size(); ++i) {
        const wchar_t c = format[i];
        if (c == L'"')
            quoted = !quoted;
        else if (c == L'\\')
            ++i;  // the next character stands for itself
        else if (c == L'%' && !quoted)
            return true;
    }
    return false;
}

/// True when a number format shows a time of day: hours, seconds or a half-day mark outside
/// quoted text, escapes and bracketed colours ("[h]" elapsed hours count).
bool IsTimeFormat(std::wstring_view format) {
    // A lone m decides nothing, since it stands for months as well as minutes; "mm:ss" is
    // recognised by its s.
    bool quoted = false;
    for (size_t i = 0; i < format.size(); ++i) {
        const wchar_t c = format[i];
        if (c == L'"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == L'\\' || c == L'_' || c == L'*') {
            ++i;  // the next character stands for itself, or for its width
        } else if (c == L'[') {
            // Brackets hold elapsed time ("[mm]"), a colour or a locale. Only a content made
            // wholly of h, m and s letters is a time; a bracket that never closes ends the scan
            // with no time found.
            const size_t close = format.find(L']', i);
            if (close == std::wstring_view::npos) return false;
            const std::wstring_view inside = format.substr(i + 1, close - i - 1);
            if (!inside.empty() && inside.find_first_not_of(L"hHmMsS") == std::wstring_view::npos)
                return true;
            // The loop's own step then goes past the bracket, so the h in "[White]" is not taken
            // for hours, while the h after "[$-409]" in "[$-409]h:mm" still is.
            i = close;
        } else if (c == L'h' || c == L'H' || c == L's' || c == L'S') {
            return true;
        } else if ((c == L'A' || c == L'a') &&
                   (format.substr(i, 5) == L"AM/PM" || format.substr(i, 5) == L"am/pm" ||
                    format.substr(i, 3) == L"A/P" || format.substr(i, 3) == L"a/p")) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Any other number, 0 included, gives an empty word; FormatUpdateCellText counts on that for a
// null status.
std::string StatusWord(int32_t status) {
    switch (status) {
        case 1: return "Completed";
        case 2: return "In Progress";
        case 3: return "Not Started";
        default: return {};
    }
}

// The value kind alone picks the rule, and a kind without a case gives an empty text, which is
// also what a value that does not fit its kind's rule may leave.
std::wstring FormatUpdateCellText(const s_val& value, uint32_t valueKind) {
    std::wstring text;
    switch (valueKind) {
        case 1:
        case 2:
        case 3: text = value.to_string(); break;
        case 6:
            // A value of this kind that holds no date leaves the cell text empty instead of
            // showing a converted number.
            if (value.is_date()) text = s_date(value.as_int64()).to_styled_string(15);
            break;
        case 7:
            // Only digits and points stay, so unit letters, blanks and grouping commas go:
            // "1,234.5h" becomes "1234.5".
            for (wchar_t c : value.to_string())
                if ((c >= L'0' && c <= L'9') || c == L'.') text += c;
            break;
        case 8:
            for (wchar_t c : value.to_string())
                if (c != L'%') text += c;
            break;
        // Null is passed on as 0, which is no status, so the text comes out empty.
        case 9: text = ToWide(StatusWord(value.is_null() ? 0 : value.as_long())); break;
        default: break;
    }
    return text;
}

// The cut comes first and each replacement is one character for one, so the result never exceeds
// the limit: "A/B: phase 1" becomes "A_B_ phase 1". Different names can come out equal here;
// UniqueWorkbookNames tells them apart.
std::wstring CleanProjectFileName(std::wstring_view name) {
    static constexpr std::wstring_view kReplaced = L"\\/:*?\"<>|;";
    std::wstring out(name.substr(0, kMaxFileNameCharacters));
    for (wchar_t& c : out)
        if (kReplaced.find(c) != std::wstring_view::npos || uint32_t(c) < 0x20) c = L'_';
    return out;
}

// Answers one name per project, in the order given. The first project with a name keeps it plain
// and later ones get their id, so the order decides who is marked: "Plant" (7) and "plant" (9)
// become "Plant.xls" and "plant (9).xls". Case is folded for the comparison only, as some file
// systems treat such names as one file.
std::vector<std::wstring> UniqueWorkbookNames(
    const std::vector<std::pair<std::wstring, uint32_t>>& projects) {
    std::vector<std::wstring> names;
    std::unordered_set<std::wstring> taken;
    for (const auto& [projectName, id] : projects) {
        const std::wstring clean = CleanProjectFileName(projectName);
        const std::wstring number = std::to_wstring(id);
        std::wstring stem = clean.empty() ? L"Project " + number : clean;
        // Each turn starts again from the clean name, so marks do not pile up: "plant (9)" is
        // followed by "plant (9-2)", then "plant (9-3)". The loop ends because every turn gives a
        // new stem and the taken ones are finite.
        for (int n = 1; taken.count(FoldCase(stem)); ++n) {
            stem = (clean.empty() ? L"Project" : clean) + L" (" + number;
            if (n > 1) stem += L"-" + std::to_wstring(n);
            stem += L")";
        }
        taken.insert(FoldCase(stem));
        names.push_back(stem + L".xls");
    }
    return names;
}

// Splits failures into those a later try may clear (the file is held, or reading it failed) and
// those that waiting cannot change, such as a missing file or damaged content.
// OpenWorkbookWithRetries hands this answer to the retry policy.
TryOutcome TryOpenWorkbook(XlsKit::WorkbookFile& book, const std::filesystem::path& path) {
    if (path.empty()) return TryOutcome::Failed;
    if (book.OpenFromFile(path)) return TryOutcome::Done;
    const XlsKit::CompoundFile::Failure why = book.LastStorageFailure();
    return why == XlsKit::CompoundFile::Failure::Busy || why == XlsKit::CompoundFile::Failure::Io
               ? TryOutcome::Busy
               : TryOutcome::Failed;
}

bool OpenWorkbookWithRetries(XlsKit::WorkbookFile& book, const std::filesystem::path& path,
                             const RetryPolicy& policy) {
    // Returns before the book is touched, so the book's last failure then says nothing about this
    // call.
    if (path.empty()) return false;
    return RunWithRetries(policy, [&] { return TryOpenWorkbook(book, path); });
}

namespace {

/// Whether the file is what is left of a workbook cut short: it begins as every compound file
/// does, however damaged the rest, or nothing of it is left at all.
bool CutShortWorkbook(const std::filesystem::path& path) {
    static constexpr unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0,
                                                    0xA1, 0xB1, 0x1A, 0xE1};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    unsigned char head[8] = {};
    const size_t read = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    // An empty file counts as cut short; one of 1 to 7 bytes does not, since too little is left to
    // compare with the whole signature.
    return read == 0 || (read == sizeof head && std::memcmp(head, kSignature, sizeof head) == 0);
}

}  // namespace

// Call it after a failed open of the same path, as it goes by the failure the book remembers.
// Missing, held and failing files give no value: those failures tell nothing about the content, so
// such a workbook must not be taken for a damaged one.
std::optional<Unreadable> UnreadableOf(const XlsKit::WorkbookFile& book,
                                       const std::filesystem::path& path) {
    switch (book.LastStorageFailure()) {
        case XlsKit::CompoundFile::Failure::Missing:
        case XlsKit::CompoundFile::Failure::Busy:
        case XlsKit::CompoundFile::Failure::Io: return std::nullopt;
        // A workbook cut short no longer reads as a compound file, but it still begins as one.
        case XlsKit::CompoundFile::Failure::NotCompound:
            return CutShortWorkbook(path) ? Unreadable::Damaged : Unreadable::NotCompound;
        default:
            // The case is told by the start of the error's wording; if that message is reworded,
            // such files are classed as Damaged instead of NoWorkbook.
            return book.LastError().rfind("the file holds no workbook", 0) == 0
                       ? Unreadable::NoWorkbook
                       : Unreadable::Damaged;
    }
}

// Stores text as single bytes when every character fits, and as wide text otherwise. The bytes are
// copied code by code, so a character such as 0xE9 keeps its number.
void SetCellText(XlsKit::Cell& cell, std::wstring_view text) {
    if (FitsEightBits(text)) {
        std::string narrow(text.size(), '\0');
        for (size_t i = 0; i < text.size(); ++i)
            narrow[i] = char(static_cast<unsigned char>(text[i]));
        cell.SetNarrowText(narrow);
    } else {
        // A view need not end in a null character, so it is copied into a string before its
        // pointer is passed on.
        cell.SetWideText(std::wstring(text).c_str());
    }
}

// Counts UTF-16 units, not characters: where wchar_t has 32 bits, a character above 0xFFFF takes
// two. 40,000 such characters pass the first test but need 80,000 units, so they are refused. The
// first test is only a shortcut, as each character takes at least one unit.
bool CellHoldsText(std::wstring_view text) {
    constexpr size_t kMostUnits = 0xFFFF;  // a text's length in a cell record is 16 bits
    if (text.size() > kMostUnits) return false;
    size_t units = 0;
    for (wchar_t c : text) units += uint32_t(c) > 0xFFFF ? 2 : 1;
    return units <= kMostUnits;
}

namespace update_sheet {

// Decides which fields may bring edits. MapHeaderColumns still maps the others, but with their
// value flag off, so that key columns can be found.
bool IsValueField(uint32_t id) {
    switch (id) {
        case document::kActivityActualFinishField:
        case document::kActivityActualStartField:
        case document::kActivityStatusField:
        case document::kActivityPercentCompleteField:
        case document::kAssignmentActualFinishField:
        case document::kAssignmentActualStartField:
        case document::kAssignmentUnitsPercentCompleteField: return true;
        default: return document::IsUserField(id) || document::IsActivityCodeColumn(id);
    }
}

// Columns are recognised by their name in row 0, not by this title. Of the title, the header code
// here looks only at a leading "(*)", so a title must not begin with that unless the column is for
// reference.
std::wstring ColumnTitle(const FieldDef& field) {
    switch (field.FieldId()) {
        case document::kActivityStatusField: return L"Activity Status";
        case document::kActivityPercentCompleteField: return L"Activity % Complete(%)";
        case document::kActivityActualStartField:
        case document::kAssignmentActualStartField: return L"Actual Start";
        case document::kActivityActualFinishField:
        case document::kAssignmentActualFinishField: return L"Actual Finish";
        case document::kAssignmentUnitsPercentCompleteField: return L"Units % Complete";
        default: return field.GetTitle();
    }
}

// Needs both header rows; a shorter sheet gives an empty map, which then lacks every key column.
// Unknown names are passed over silently here and reported by UnreadColumns.
HeaderMap MapHeaderColumns(const XlsKit::Sheet& sheet, const FieldCatalog& catalog, Kind kind) {
    HeaderMap map;
    if (sheet.RowCount() < 2) return map;
    const FieldTable table = kind == Kind::Task ? FieldTable::Activity : FieldTable::Assignment;
    for (int32_t c = 0; c < sheet.ColumnCount(); ++c) {
        const XlsKit::Cell* name = sheet.GetCell(0, c);
        if (!name) continue;
        const FieldDef* entry = FieldOfName(name->GetWideText(), catalog, table);
        if (!entry) continue;  // "delete_record_flag" and columns of other tools
        const XlsKit::Cell* title = sheet.GetCell(1, c);
        const std::wstring titleText = title ? title->GetWideText() : std::wstring();
        const bool value = !IsReferenceTitle(titleText) && IsValueField(entry->FieldId());
        auto [at, added] = map.try_emplace(entry->FieldId(), Column{c, value});
        // The first column of a field wins, except that a value column replaces a reference one.
        // With status_code in column 3 titled "(*)Activity Status" and again in column 8 titled
        // "Activity Status", the map ends with column 8; a further value column changes nothing.
        if (!added && value && !at->second.value) at->second = Column{c, true};
    }
    return map;
}

namespace {

// The name is what MissingKeyColumn reports, so it is spelled as in row 0: "wbs_id", without the
// underscore the catalogue lookup adds.
struct Key {
    uint32_t field;
    const char* name;
};

// The order matters, as MissingKeyColumn reports the first key not found. The arrays are static,
// so the returned span stays valid after the call.
std::span<const Key> KeyColumns(Kind kind) {
    static constexpr Key kTaskKeys[] = {{document::kActivityIdField, "task_code"},
                                        {document::kActivityStatusField, "status_code"},
                                        {document::kActivityWbsField, "wbs_id"}};
    static constexpr Key kAssignmentKeys[] = {
        {document::kAssignmentActivityIdField, "task_id"},
        {document::kAssignmentActivityStatusField, "TASK__status_code"},
        {document::kAssignmentResourceIdField, "rsrc_id"},
        {document::kAssignmentRoleField, "role_id"},
        {document::kAssignmentCostAccountField, "acct_id"}};
    return kind == Kind::Task ? std::span<const Key>(kTaskKeys) : kAssignmentKeys;
}

bool IsKeyField(Kind kind, uint32_t fieldId) {
    for (const Key& key : KeyColumns(kind))
        if (key.field == fieldId) return true;
    return false;
}

// Read means the book has a sheet object of that name, Damaged that only the workbook's list of
// sheets names it, Absent neither.
enum class SheetState { Read, Damaged, Absent };

SheetState StateOfSheet(XlsKit::WorkbookFile& book, const char* name) {
    for (size_t i = 0; i < book.SheetCount(); ++i)
        if (book.GetSheet(i)->GetName() == name) return SheetState::Read;
    // A sheet the workbook lists but whose records could not be read is damaged.
    for (const auto& entry : book.GetWorkbook().boundSheets)
        if (entry.name.Text() == ToWide(name)) return SheetState::Damaged;
    return SheetState::Absent;
}

}  // namespace

// Gives the first missing key only, and an empty string when all are there, which is the test
// HasKeyColumns makes.
std::string MissingKeyColumn(const HeaderMap& header, Kind kind) {
    for (const Key& key : KeyColumns(kind))
        if (!header.count(key.field)) return key.name;
    return {};
}

// An indicator counts even when its traits do not call it editable.
bool KindTakesUpdates(uint32_t valueKind) {
    const document::ValueKindTraits& traits = document::TraitsOfKind(valueKind);
    return traits.editable || traits.shape == document::ValueShape::Indicator;
}

// Lists the columns whose content would otherwise be ignored without a word, each with its cause.
// The header must be the map of this same sheet and kind, because a column counts as read when its
// index equals the mapped one.
std::vector<UnreadColumn> UnreadColumns(const XlsKit::Sheet& sheet, const FieldCatalog& catalog,
                                        Kind kind, const HeaderMap& header) {
    std::vector<UnreadColumn> unread;
    if (sheet.RowCount() < 3) return unread;  // no data row holds a value
    const FieldTable table = kind == Kind::Task ? FieldTable::Activity : FieldTable::Assignment;
    for (int32_t c = 0; c < sheet.ColumnCount(); ++c) {
        UnreadColumn column;
        column.index = c;
        if (const XlsKit::Cell* name = sheet.GetCell(0, c)) column.name = name->GetWideText();
        if (const XlsKit::Cell* title = sheet.GetCell(1, c)) column.title = title->GetWideText();
        // These columns are expected to go unread, so they are passed over before the name is
        // looked up.
        if (IsReferenceTitle(column.title) || column.name == L"delete_record_flag") continue;
        const FieldDef* entry = FieldOfName(column.name, catalog, table);
        if (!entry) {
            column.why = column.name.empty() ? Refusal::ColumnWithoutName : Refusal::UnknownColumn;
            unread.push_back(std::move(column));
            continue;
        }
        const auto mapped = header.find(entry->FieldId());
        // With a map made from this sheet and kind the field is found; a map from elsewhere may
        // lack it, and then nothing is reported.
        if (mapped == header.end()) continue;
        // The name occurs more than once and another column was chosen. If column 3 is mapped and
        // the name returns in column 8, column 8 is listed with readColumn 3.
        if (mapped->second.index != c) {
            column.why = Refusal::RepeatedColumn;
            column.readColumn = mapped->second.index;
            unread.push_back(std::move(column));
        } else if (!IsKeyField(kind, entry->FieldId()) &&
                   (!mapped->second.value || !KindTakesUpdates(entry->ValueKind()))) {
            // Key columns do not land here: they are needed to identify the row even where, like
            // the resource, they bring no value.
            column.why = Refusal::ColumnNotRead;
            unread.push_back(std::move(column));
        }
    }
    return unread;
}

// Damage is told before absence, as a damaged sheet stops the reading even when the other is fine.
// A single absent sheet is no failure and leaves the reason empty; AbsentSheet names it.
Reason MissingSheet(XlsKit::WorkbookFile& book) {
    const SheetState task = StateOfSheet(book, "TASK");
    const SheetState taskRsrc = StateOfSheet(book, "TASKRSRC");
    if (task == SheetState::Damaged) return MissingSheetReason("TASK", true);
    if (taskRsrc == SheetState::Damaged) return MissingSheetReason("TASKRSRC", true);
    if (task == SheetState::Absent && taskRsrc == SheetState::Absent) return NoSheetsReason();
    return {};
}

// Names a sheet only when it is absent and the other can be read. With both absent, or one
// damaged, it answers empty, since MissingSheet covers those cases.
std::string AbsentSheet(XlsKit::WorkbookFile& book) {
    const SheetState task = StateOfSheet(book, "TASK");
    const SheetState taskRsrc = StateOfSheet(book, "TASKRSRC");
    if (task == SheetState::Absent && taskRsrc == SheetState::Read) return "TASK";
    if (taskRsrc == SheetState::Absent && task == SheetState::Read) return "TASKRSRC";
    return {};
}

// For "Plant.xls" and TASK it tries "Plant (without TASK).xls", then "Plant (without TASK 2).xls",
// up to 99, and answers an empty path when all are taken, which the caller must check. The name is
// only found, not reserved.
std::filesystem::path CopyWithoutSheetPath(const std::filesystem::path& workbook,
                                           const std::string& sheet) {
    std::error_code ec;
    for (int n = 1; n < 100; ++n) {
        const std::string mark =
            " (without " + sheet + (n == 1 ? std::string() : " " + std::to_string(n)) + ")";
        const std::filesystem::path copy =
            workbook.parent_path() / (workbook.stem().native() + mark + ".xls");
        // The link itself is looked at, not its target, so a link whose target is gone still
        // counts as a taken name.
        if (!std::filesystem::exists(std::filesystem::symlink_status(copy, ec))) return copy;
    }
    return {};
}

bool HasKeyColumns(const HeaderMap& header, Kind kind) {
    return MissingKeyColumn(header, kind).empty();
}

// Works out once, per cell format, whether it shows a percentage or a time, so that Read needs
// only a lookup by the cell's format index.
CellReader::CellReader(XlsKit::WorkbookFile& book) {
    const XlsKit::Workbook& globals = book.GetWorkbook();
    // Built-in formats can be used without the workbook holding a text for them, so their numbers
    // have to be listed.
    std::vector<uint16_t> percentFormats = {9, 10};
    // The built-in formats that show a time: "h:mm AM/PM" to "m/d/yy h:mm", "mm:ss" to "mmss.0".
    std::vector<uint16_t> timeFormats = {18, 19, 20, 21, 22, 45, 46, 47};
    for (const auto& format : globals.formats) {
        const std::wstring text = format.text.Text();
        // A workbook's own format of a built-in number replaces the built-in.
        std::erase(timeFormats, format.index);
        if (IsPercentFormat(text)) percentFormats.push_back(format.index);
        // Its number was just taken off the list, so a format 20 redefined as "0.00" is no time
        // any more, while one redefined as "hh:mm" is put back.
        if (IsTimeFormat(text)) timeFormats.push_back(format.index);
    }
    m_percentXf.reserve(globals.cellFormats.size());
    m_timeXf.reserve(globals.cellFormats.size());
    // Exactly one flag is added to each list per format, in the workbook's order, because Read
    // uses the cell's format index as the position.
    for (const auto& xf : globals.cellFormats) {
        bool percent = false, time = false;
        for (uint16_t f : percentFormats) percent = percent || xf.formatIndex == f;
        for (uint16_t f : timeFormats) time = time || xf.formatIndex == f;
        m_percentXf.push_back(percent);
        m_timeXf.push_back(time);
    }
    // DATEMODE: day numbers count from 1904 instead of 1900.
    for (const auto& slot : globals.kept)
        for (const auto& record : slot)
            if (record.code == 0x0022 && record.payload.size() >= 2 && record.payload[0] == 1)
                m_1904 = true;
}

namespace {

/// The name a spreadsheet shows for an error code.
std::wstring ErrorName(uint8_t code) {
    switch (code) {
        case 0x00: return L"#NULL!";
        case 0x07: return L"#DIV/0!";
        case 0x0F: return L"#VALUE!";
        case 0x17: return L"#REF!";
        case 0x1D: return L"#NAME?";
        case 0x24: return L"#NUM!";
        case 0x2A: return L"#N/A";
        default: return L"#ERROR!";
    }
}

// Fills both number and text, so the value can be compared as 1 or 0 and shown as TRUE or FALSE.
void SetBoolean(CellInput& in, bool value) {
    in.type = CellInput::Type::Boolean;
    in.number = value ? 1.0 : 0.0;
    in.text = value ? L"TRUE" : L"FALSE";
}

void SetError(CellInput& in, uint8_t code) {
    in.type = CellInput::Type::Error;
    in.text = ErrorName(code);
}

}  // namespace

// Errors and booleans are tested before the switch on the storage type, because a boolean is
// stored as an integer and TRUE would otherwise arrive as the number 1. A null cell and an empty
// text both leave the type as CellInput starts out.
CellInput CellReader::Read(const XlsKit::Cell* cell) const {
    CellInput in;
    if (!cell) return in;
    if (cell->IsError()) {
        SetError(in, cell->ErrorCode());
        return in;
    }
    if (cell->IsBoolean() && cell->type_ == XlsKit::Cell::INT) {
        SetBoolean(in, cell->intValue != 0);
        return in;
    }
    auto number = [&](double value) {
        in.type = CellInput::Type::Number;
        in.number = value;
        // An index beyond the workbook's formats counts as neither percentage nor time, instead of
        // reading past the list.
        in.percentFormat = cell->xf < m_percentXf.size() && m_percentXf[cell->xf];
        in.timeFormat = cell->xf < m_timeXf.size() && m_timeXf[cell->xf];
    };
    switch (cell->type_) {
        case XlsKit::Cell::STRING:
        case XlsKit::Cell::WSTRING:
            in.text = cell->GetWideText();
            if (!in.text.empty()) in.type = CellInput::Type::Text;
            break;
        case XlsKit::Cell::INT: number(cell->intValue); break;
        case XlsKit::Cell::DOUBLE: number(cell->doubleValue); break;
        case XlsKit::Cell::FORMULA: {
            if (!cell->formula) break;
            const uint8_t* r = cell->formula->result;
            // Bytes 6 and 7 are the top of a little-endian double. Both being 0xFF would make it a
            // NaN, so the mark cannot collide with a finite result.
            if (r[6] == 0xFF && r[7] == 0xFF) {
                // Byte 0 tells the kind of result: a text (in a STRING record after it), a
                // boolean, an error or none stored; byte 2 holds a boolean's value or an
                // error's code.
                if (r[0] == 0) {
                    in.text = cell->GetWideText();
                    if (!in.text.empty()) in.type = CellInput::Type::Text;
                } else if (r[0] == 1) {
                    SetBoolean(in, r[2] != 0);
                } else if (r[0] == 2) {
                    SetError(in, r[2]);
                } else {
                    in.type = CellInput::Type::FormulaWithoutResult;
                }
            } else {
                double value = 0.0;
                uint64_t bits = 0;
                // Built from the highest byte down, so the result does not depend on the machine's
                // byte order: seven bytes 00 00 00 00 00 00 F0 and then 3F give 1.0.
                for (int i = 7; i >= 0; --i) bits = (bits << 8) | r[i];
                std::memcpy(&value, &bits, sizeof value);
                if (std::isfinite(value))
                    number(value);
                else
                    in.type = CellInput::Type::FormulaWithoutResult;
            }
            break;
        }
        default: break;
    }
    return in;
}

// Runs on the first Resolve that needs it, so assignments changed after that do not show.
// Assignments of other projects, or without an activity or resource, are left out.
void RowRoles::Index() const {
    m_indexed = true;
    for (const auto& a : m_document.assignments) {
        if (!a->activity || !a->activity->project || !a->resource ||
            a->activity->project->proj_id.value() != m_projectId)
            continue;
        const AssignmentKeyRef key = AssignmentKeyOf(*a);
        // The separator keeps pairs apart that would otherwise join to the same text, such as "A1"
        // with "0X" and "A" with "10X".
        std::wstring pair = key.activity.str() + L'\x1F' + key.resource.str();
        const auto [at, added] = m_roles.try_emplace(std::move(pair), key.role.str());
        // Two different roles for one pair make it ambiguous, and the entry is emptied. It stays
        // empty even if the first role comes again, as an empty optional differs from any text.
        if (!added && at->second != key.role.str()) at->second.reset();
    }
}

// A role given in the row always stands. An empty one is filled only when the document knows
// exactly one role for the activity and resource; otherwise it stays empty. Both texts must be
// spelled as AssignmentKeyOf gives them, or the pair is not found.
std::wstring RowRoles::Resolve(const std::wstring& activity, const std::wstring& resource,
                               std::wstring role) const {
    if (!role.empty() || resource.empty()) return role;
    if (!m_indexed) Index();
    const auto it = m_roles.find(activity + L'\x1F' + resource);
    return it != m_roles.end() && it->second ? *it->second : role;
}

// Whole numbers below 1e15 print without point or exponent, so an id typed as 1010 reads "1010".
// Others get 15 significant digits, which hides binary noise: 0.1 + 0.2 gives "0.3".
std::wstring NumberText(double number) {
    char text[64];
    if (std::abs(number) < 1e15 && number == std::floor(number))
        std::snprintf(text, sizeof text, "%.0f", number);
    else
        std::snprintf(text, sizeof text, "%.15g", number);
    return ToWide(text);
}

// No value means the cell can serve as an id. The types refused here are those for which KeyText
// gives an empty text, so this supplies the reason.
std::optional<Refusal> UnusableKey(const CellInput& in) {
    switch (in.type) {
        case CellInput::Type::Text:
        case CellInput::Type::Number: return std::nullopt;
        case CellInput::Type::None: return Refusal::EmptyId;
        case CellInput::Type::Boolean: return Refusal::BooleanId;
        case CellInput::Type::Error: return Refusal::ErrorValue;
        case CellInput::Type::FormulaWithoutResult: return Refusal::FormulaWithoutResult;
    }
    // Reached only for a type without a case above, which then counts as an empty id.
    return Refusal::EmptyId;
}

// Numbers become text through NumberText, so an id matches whether its cell was typed as a number
// or as text.
std::wstring CellReader::KeyText(const XlsKit::Cell* cell) const {
    CellInput in = Read(cell);
    if (in.type == CellInput::Type::Text) return std::move(in.text);
    if (in.type == CellInput::Type::Number) return NumberText(in.number);
    return {};
}

// A serial of 25569.5 is half a day past the start of 1970: 720 minutes, so 43200 seconds. In a
// 1904 workbook the same moment is 24107.5.
int64_t CellReader::SerialToSeconds(double serial) const {
    // Day 25569 of the 1900 system is 1 January 1970; the 1904 system starts 1462 days later.
    const double days = serial + (m_1904 ? 1462.0 : 0.0) - 25569.0;
    // Rounding to whole minutes removes the error of day fractions, which binary numbers cannot
    // hold exactly; it also drops the seconds.
    const double minutes = std::round(days * 1440.0);
    // Written as a negation so that NaN fails too. The bound keeps the conversion and the
    // multiplication by 60 within 64 bits.
    if (!(std::abs(minutes) < 1e15)) return 0;
    return int64_t(minutes) * 60;
}

}  // namespace update_sheet

}  // namespace kestrel::document
