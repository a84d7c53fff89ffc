// Progress updates without the viewer:
//   update_tool [--show-imported] FILE [EDIT...]
// opens an XER file, enters progress-update mode as the viewer does (the folder "<dir>/<name>/",
// temporaries of stopped writes removed, a workbook exported for each project that has none,
// unreadable ones set aside, every workbook imported), applies each EDIT
// "ACTIVITY_ID:XER_COLUMN=TEXT" to the first activity of that id as a cell edit is stored, its
// TEXT read as the import reads a cell of text (statuses as "TK_Active" or "In Progress", an
// empty TEXT clears the field; what the import would refuse is refused with its reason) and a
// date as one typed into a cell is read, by the same rule ("2024-03-05 08:00", "5-Mar-24"; a
// date without a time and a percentage above 0 obey the rules of a typed edit),
// saves, imports every workbook again (when the mode came on) and prints JSON: the workbooks
// written (made at entry or saved, and the copy a save kept of a workbook whose missing sheet it
// wrote anew), those set aside and why, per project the edits saved and those
// a failed save left pending, the edits refused, each failure with the step it comes from
// ("enter_mode", "save", "read_back": a saved workbook that cannot be read back fails the last, and
// says where its edits went), its workbook, its message number and reason (each cause once, on a
// line of its own, and once per step), the cells that stopped a save as its workbook's sheets could
// not keep them ("unkept_cells", with their row, the id the row's key cells give and their
// letters), the edits that stopped a save as their activities or assignments have no row in a sheet
// that lacks a column a new row needs ("edits_without_row", per sheet, still pending), what the
// user is told besides (a workbook set aside, read-only or read without one of its sheets), the
// seconds of each step and peak RSS. With --show-imported also every value the last import took
// ("imported_values") and every cell, row, column and sheet it refused ("import_refused": a column
// with its letters and how many values it holds, a cell its sheet could not hold with its row, the
// id its row's key cells give and its letters, a row without a usable id with the values it held, a
// sheet without a column that names its rows). Exits 1 when the file does not load, 2 when an edit
// was refused or a step failed.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench_util.h"
#include "catalogue/field_kinds.h"
#include "catalogue/value_kinds.h"
#include "loading/xer/xer_document.h"
#include "platform/message_texts.h"
#include "platform/paths.h"
#include "update/progress_rules.h"
#include "update/progress_updates.h"
#include "update/update_workbook.h"
#include "update/update_mode.h"
#include "values/s_date.h"
#include "values/text_convert.h"

namespace {

using namespace kestrel;
using namespace kestrel::document;
using bench::Json;

struct Refused {
    std::string edit;
    std::string reason;
};

/// Words of a refusal, as the import's list gives them.
std::string RefusalWords(Refusal why) {
    RefusedCell refused;
    refused.reason = why;
    return ToUtf8(RefusalText(refused));
}

/// The value an edit's text gives a field of the activity, read as the import reads a cell of
/// text; empty text clears the field. A date without a time takes it as a typed one does, from
/// the value the cell shows.
ValuePtr EditValue(const std::string& text, const ProgressUpdates& updates, TaskRecord& task,
                   const FieldDef& field, std::string& why) {
    const uint32_t kind = field.ValueKind();
    if (text.empty()) {
        switch (kind) {
            case kIntegerKind: return ValuePtr(new s_int());
            case kDecimalKind: return ValuePtr(new s_double());
            case kDateKind: return ValuePtr(new s_date());
            case kPercentKind: return ValuePtr(new s_percent());
            case kActivityStatusKind: return ValuePtr(new s_activity_status(0, true));
            default: break;
        }
    }
    update_sheet::CellInput in;
    in.type = text.empty() ? update_sheet::CellInput::Type::None
                           : update_sheet::CellInput::Type::Text;
    in.text = platform::DecodeUtf8(text);
    if (TraitsOfKind(kind).shape == ValueShape::Date) {
        // Read as a date typed into the cell is, with no date settings to read it by.
        const std::optional<TypedDate> typed = ParseDateTime({}, in.text);
        if (!typed) {
            why = RefusalWords(Refusal::NotADate);
            return nullptr;
        }
        DateDefaults defaults = ScheduleDateDefaults(task, field);
        defaults.previous = DateOf(&ShownActivityValue(updates, task, field.FieldId()));
        return ValuePtr(new s_date(CommittedDate(*typed, defaults)));
    }
    update_sheet::ReadValue read = update_sheet::ReadCellValue(in, kind, nullptr);
    if (read.refusal) {
        why = RefusalWords(*read.refusal);
        return nullptr;
    }
    if (!read.value && kind == kTextKind) return ValuePtr(new s_string());
    if (!read.value) why = "the field's kind takes no edit";
    return std::move(read.value);
}

std::wstring Path(const std::filesystem::path& p) { return p.wstring(); }

std::wstring Wide(const std::string& narrow) { return std::wstring(narrow.begin(), narrow.end()); }

/// A value as the JSON shows it: dates as "YYYY-MM-DD HH:MM", numbers plain, statuses as the
/// workbook's words.
std::wstring ValueText(const s_val& value, uint32_t kind) {
    if (kind == kDateKind) {
        if (value.is_null()) return {};
        const DateFields d = BreakDownUtc(value.as_int64());
        char text[48];
        std::snprintf(text, sizeof text, "%04lld-%02d-%02d %02d:%02d", static_cast<long long>(d.year),
                      d.month, d.day, d.hour, d.minute);
        return Wide(text);
    }
    const bool ownWords =
        kind == kActivityStatusKind || kind == kPercentKind || kind == kDurationKind;
    return FormatUpdateCellText(value, ownWords ? kind : kTextKind);
}

void PrintImported(const ProgressUpdates& updates, const FieldCatalog& catalog) {
    std::printf("  \"imported_values\": [");
    bool first = true;
    auto entry = [&](const ProjectUpdate& p, const char* sheet, const std::wstring& id,
                     const FieldValueMap& values, FieldTable table) {
        for (const auto& [fieldId, value] : values) {
            if (!value) continue;
            const FieldDef* field = table == FieldTable::Activity
                                        ? catalog.FindActivityField(fieldId)
                                        : catalog.FindAssignmentField(fieldId);
            const uint32_t kind = field ? field->ValueKind() : 3;
            const std::string column = field ? std::string(field->XerNameView()) : "";
            std::printf("%s\n    {\"workbook\": %s, \"sheet\": \"%s\", \"id\": %s, "
                        "\"column\": %s, \"value\": %s}",
                        first ? "" : ",", Json(Path(p.GetWorkbookPath())).c_str(), sheet,
                        Json(id).c_str(), Json(Wide(column == "_wbs_id" ? "wbs_id" : column)).c_str(),
                        Json(ValueText(*value, kind)).c_str());
            first = false;
        }
    };
    for (const auto& p : updates.Projects()) {
        for (const auto& a : p->ActivityUpdates())
            entry(*p, "TASK", a->GetActivityId().text(), a->workbook, FieldTable::Activity);
        for (const auto& a : p->AssignmentUpdates()) {
            std::wstring id = a->GetActivityId().text() + L"/" + a->GetResourceId().text();
            if (!a->GetRoleId().text().empty()) id += L"/" + a->GetRoleId().text();
            entry(*p, "TASKRSRC", id, a->workbook, FieldTable::Assignment);
        }
    }
    std::printf("%s],\n  \"import_refused\": [", first ? "" : "\n  ");
    first = true;
    for (const auto& p : updates.Projects()) {
        for (const RefusedCell& r : p->LastRefusals()) {
            // A column is told by its letters and count, a cell the sheet could not hold by its
            // letters (and its row's id, as any cell), a row without an id with its values.
            std::string more;
            if (r.columnIndex >= 0) more = ", \"letters\": " + Json(ColumnLetters(r.columnIndex));
            if (r.columnIndex >= 0 && r.row < 0) more += ", \"values\": " + std::to_string(r.values);
            if (r.withoutId) {
                more = ", \"held\": [";
                for (size_t i = 0; i < r.held.size(); ++i)
                    more += std::string(i ? ", " : "") + "{\"column\": " +
                            Json(r.held[i].caption) + ", \"text\": " + Json(r.held[i].text) +
                            (r.held[i].formulaWithoutResult ? ", \"formula_without_result\": true"
                                                            : "") +
                            "}";
                more += "]";
            }
            const std::string row = r.row < 0 ? "null" : std::to_string(r.row + 1);
            std::printf("%s\n    {\"workbook\": %s, \"sheet\": \"%s\", \"id\": %s, "
                        "\"row\": %s, \"column\": %s, \"text\": %s, \"reason\": %s%s}",
                        first ? "" : ",", Json(Path(p->GetWorkbookPath())).c_str(),
                        r.sheet.c_str(), Json(r.id).c_str(), row.c_str(),
                        Json(r.withoutId ? r.caption : r.column).c_str(), Json(r.text).c_str(),
                        Json(RefusalText(r)).c_str(), more.c_str());
            first = false;
        }
    }
    std::printf("%s],\n", first ? "" : "\n  ");
}

constexpr char kUsage[] =
    "usage: update_tool [--show-imported] FILE [ACTIVITY_ID:XER_COLUMN=TEXT ...]\n"
    "  Enters progress-update mode on the XER file FILE (its folder <name>/ beside it, a workbook\n"
    "  exported for each project that has none, every workbook imported), applies each edit to the\n"
    "  first activity of that id ('A1010:complete_pct=45', 'A1010:act_start_date=2024-03-05 08:00';\n"
    "  an empty TEXT clears the field, what the import would refuse is refused), saves, imports\n"
    "  again and prints JSON.\n"
    "  --show-imported  also prints every value the last import took and every cell, row,\n"
    "                   column and sheet it refused\n"
    "  Exits 1 when FILE does not load, 2 when an edit was refused or a step failed.\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    bool showImported = false;
    if (argc > 1 && std::string(argv[1]) == "--show-imported") {
        showImported = true;
        --argc;
        ++argv;
    }
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 1;
    }
    // The reasons are the program's own words.
    platform::MessageTexts::Instance().Load(platform::ProgramFolder() / "resources" / "lang", L"ENU");
    const std::filesystem::path file = std::filesystem::absolute(argv[1]);
    bench::Stopwatch watch;
    Document_xer doc;
    if (!doc.LoadFromFile(file)) {
        std::fprintf(stderr, "update_tool: %s does not load as an XER file\n", argv[1]);
        return 1;
    }
    const double loadSeconds = watch.Seconds();
    ProgressUpdates& updates = ProgressUpdates::Of(doc);
    updates.Setup(doc, file);

    watch.Restart();
    const ModeEntry entry = EnterProgressMode(updates);
    const double enterSeconds = watch.Seconds();

    watch.Restart();
    // The first activity of each id, as Document::FindTaskByCode answers, without its scan.
    std::unordered_map<std::wstring, TaskRecord*> byCode;
    for (auto& task : doc.activities) byCode.emplace(task->task_code.text(), task.get());
    std::vector<Refused> refused;
    for (int i = 2; i < argc; ++i) {
        const std::string edit = argv[i];
        const size_t colon = edit.find(':'),
                     equals = edit.find('=', colon == std::string::npos ? 0 : colon);
        if (colon == std::string::npos || equals == std::string::npos) {
            refused.push_back({edit, "not ACTIVITY_ID:XER_COLUMN=TEXT"});
            continue;
        }
        const auto found = byCode.find(platform::DecodeUtf8(edit.substr(0, colon)));
        TaskRecord* task = found == byCode.end() ? nullptr : found->second;
        const FieldDef* field = doc.fields->FindByXerName(
            FieldTable::Activity, edit.substr(colon + 1, equals - colon - 1));
        std::string why;
        if (!task) {
            why = "no activity of that id";
        } else if (!field) {
            why = "no activity field of that column";
        } else if (!updates.IsActivityFieldEditable(task, field->FieldId())) {
            why = "the field takes no progress edit";
        } else if (ValuePtr value = EditValue(edit.substr(equals + 1), updates, *task, *field, why)) {
            if (const auto refusal = updates.RefusalOfActivityValue(field->FieldId(), *value))
                why = RefusalWords(*refusal);
            else if (StoreActivityEdit(updates, task, field->FieldId(), *value))
                continue;
            else
                why = "the activity's project takes no edit";
        }
        refused.push_back({edit, why});
    }
    const double editSeconds = watch.Seconds();
    // The edits each project holds, one per field of a record; saved when the save clears them.
    std::map<const ProjectUpdate*, size_t> editsByProject;
    for (const auto& project : updates.Projects()) {
        size_t edits = 0;
        for (const auto& a : project->ActivityUpdates()) edits += a->edited.Size();
        for (const auto& a : project->AssignmentUpdates()) edits += a->edited.Size();
        if (edits) editsByProject[project.get()] = edits;
    }

    watch.Restart();
    const SaveOutcome saved = SaveProgressUpdates(updates);
    const double saveSeconds = watch.Seconds();

    watch.Restart();
    std::vector<UpdateMessage> reimportErrors;
    // Without the mode (its folder could not be made) there is no workbook to read.
    for (const auto& project : updates.Projects())
        if (updates.IsModeOn() && !project->ImportWorkbook())
            reimportErrors.push_back({kMessageImportFailed, project->GetProjectName(),
                                      project->LastReason(), {}, project->GetWorkbookPath()});
    const double reimportSeconds = watch.Seconds();

    std::printf("{\n  \"file\": %s,\n  \"mode_on\": %s,\n", Json(Path(file)).c_str(),
                updates.IsModeOn() ? "true" : "false");
    // Made at entry, then saved, then the copies that saves of a sheet written anew kept:
    // each file once.
    std::vector<std::filesystem::path> written = entry.exported;
    for (const std::filesystem::path& path : saved.written)
        if (std::find(written.begin(), written.end(), path) == written.end())
            written.push_back(path);
    for (const SaveOutcome::KeptCopy& kept : saved.keptCopies)
        if (std::find(written.begin(), written.end(), kept.copy) == written.end())
            written.push_back(kept.copy);
    std::printf("  \"workbooks_written\": [");
    for (size_t i = 0; i < written.size(); ++i)
        std::printf("%s%s", i ? ", " : "", Json(Path(written[i])).c_str());
    std::printf("],\n  \"set_aside\": [");
    for (size_t i = 0; i < entry.setAside.size(); ++i) {
        const SetAsideWorkbook& aside = entry.setAside[i];
        std::printf("%s{\"workbook\": %s, \"set_aside_as\": %s, \"reason\": %s}", i ? ", " : "",
                    Json(Path(aside.workbook)).c_str(), Json(Path(aside.setAsideAs)).c_str(),
                    Json(ReasonText(aside.reason)).c_str());
    }
    std::printf("],\n  \"temporaries_removed\": %zu,\n  \"projects\": [\n",
                entry.removedTemporaries);
    for (size_t i = 0; i < updates.Projects().size(); ++i) {
        const ProjectUpdate& p = *updates.Projects()[i];
        size_t values = 0;
        for (const auto& a : p.ActivityUpdates()) values += a->workbook.Size();
        for (const auto& a : p.AssignmentUpdates()) values += a->workbook.Size();
        const auto found = editsByProject.find(&p);
        const size_t edits = found == editsByProject.end() ? size_t(0) : found->second;
        // A save that failed leaves its edits pending: none of them was saved.
        const bool saved = !p.HasEdits();
        std::printf(
            "    {\"name\": %s, \"workbook\": %s, \"edits_saved\": %zu, \"edits_not_saved\": "
            "%zu, \"workbook_values\": %zu}%s\n",
            Json(p.GetProjectName()).c_str(), Json(Path(p.GetWorkbookPath())).c_str(),
            saved ? edits : size_t(0), saved ? size_t(0) : edits, values,
            i + 1 < updates.Projects().size() ? "," : "");
    }
    std::printf("  ],\n  \"refused_edits\": [");
    for (size_t i = 0; i < refused.size(); ++i)
        std::printf("%s{\"edit\": %s, \"reason\": \"%s\"}", i ? ", " : "",
                    Json(platform::DecodeUtf8(refused[i].edit)).c_str(), refused[i].reason.c_str());
    std::printf("],\n  \"failures\": [");
    // Each failure with the step it comes from; a project's cause is told once in a step (a
    // saved workbook that does not read back fails the save's read back and the tool's alike).
    struct Failure {
        const char* step;
        UpdateMessage message;
    };
    std::vector<Failure> failures;
    const auto add = [&](const char* step, const std::vector<UpdateMessage>& messages) {
        for (const UpdateMessage& m : messages) {
            const bool told = std::any_of(failures.begin(), failures.end(), [&](const Failure& f) {
                return std::string(f.step) == step && f.message.detail == m.detail &&
                       f.message.workbook == m.workbook &&
                       ReasonText(f.message.reason) == ReasonText(m.reason);
            });
            if (!told) failures.push_back({step, m});
        }
    };
    add("enter_mode", entry.errors);
    add("save", saved.errors);
    add("read_back", saved.notReadBack);
    add("read_back", reimportErrors);
    for (size_t i = 0; i < failures.size(); ++i) {
        const UpdateMessage& m = failures[i].message;
        // The update folder's failure is about no workbook.
        const std::string workbook = m.workbook.empty() ? "null" : Json(Path(m.workbook));
        std::printf("%s{\"step\": \"%s\", \"message\": %d, \"project\": %s, \"workbook\": %s, "
                    "\"reason\": %s}",
                    i ? ", " : "", failures[i].step, m.messageId, Json(m.detail).c_str(),
                    workbook.c_str(), Json(ReasonText(m.reason)).c_str());
    }
    std::printf("],\n  \"notices\": [");
    for (size_t i = 0; i < entry.notices.size(); ++i)
        std::printf("%s{\"message\": %d, \"project\": %s, \"text\": %s}", i ? ", " : "",
                    entry.notices[i].messageId, Json(entry.notices[i].detail).c_str(),
                    Json(MessageText(entry.notices[i])).c_str());
    std::printf("],\n  \"unkept_cells\": [");
    bool firstCell = true;
    for (const WorkbookRefusals& w : saved.unkept) {
        for (const RefusedCell& r : w.refused) {
            std::printf("%s\n    {\"workbook\": %s, \"sheet\": %s, \"id\": %s, \"row\": %d, "
                        "\"letters\": %s, \"text\": %s, \"reason\": %s}",
                        firstCell ? "" : ",", Json(Path(w.workbook)).c_str(),
                        Json(Wide(r.sheet)).c_str(), Json(r.id).c_str(), r.row + 1,
                        Json(ColumnLetters(r.columnIndex)).c_str(), Json(r.text).c_str(),
                        Json(RefusalText(r)).c_str());
            firstCell = false;
        }
    }
    std::printf("%s],\n  \"edits_without_row\": [", firstCell ? "" : "\n  ");
    for (size_t i = 0; i < saved.rowless.size(); ++i) {
        const RowlessEdits& r = saved.rowless[i];
        std::string ids;
        for (size_t k = 0; k < r.ids.size(); ++k) ids += (k ? ", " : "") + Json(r.ids[k]);
        std::printf("%s\n    {\"workbook\": %s, \"sheet\": %s, \"lacks\": %s, \"ids\": [%s]}",
                    i ? "," : "", Json(Path(r.workbook)).c_str(), Json(Wide(r.sheet)).c_str(),
                    Json(Wide(r.column)).c_str(), ids.c_str());
    }
    std::printf("%s],\n", saved.rowless.empty() ? "" : "\n  ");
    if (showImported) PrintImported(updates, *doc.fields);
    std::printf(
        "  \"seconds\": {\"load\": %.4f, \"enter_mode\": %.4f, \"edits\": %.4f, "
        "\"save\": %.4f, \"reimport\": %.4f, \"update_total\": %.4f},\n",
        loadSeconds, enterSeconds, editSeconds, saveSeconds, reimportSeconds,
        enterSeconds + editSeconds + saveSeconds + reimportSeconds);
    std::printf("  \"peak_rss_kb\": %lld\n}\n", static_cast<long long>(bench::PeakRssKb()));
    return refused.empty() && failures.empty() ? 0 : 2;
}
