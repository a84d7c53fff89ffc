// Progress updates without the viewer:
//   update_tool FILE [EDIT...]
// opens an XER file, enters progress-update mode as the viewer does (the folder "<dir>/<name>/",
// a workbook exported for each project that has none, every workbook imported), applies each
// EDIT "ACTIVITY_ID:XER_COLUMN=TEXT" to the first activity of that id (dates as
// "2024-03-05 08:00", statuses as "TK_Active" or "In Progress", an empty TEXT clears the field),
// saves, imports every workbook again and prints JSON: the workbooks written, the edits saved
// per project, the edits refused, each failure with its message number, the seconds of each step
// and peak RSS. Exits 1 when the file does not load, 2 when an edit was refused or a step failed.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench_util.h"
#include "loading/xer/xer_document.h"
#include "platform/message_texts.h"
#include "update/progress_updates.h"
#include "update/update_mode.h"
#include "values/date_parse.h"
#include "values/s_date.h"

namespace {

using namespace kestrel;
using namespace kestrel::document;
using bench::Json;

struct Refused {
    std::string edit;
    std::string reason;
};

/// A number that is the whole text.
bool WholeNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    return errno == 0 && end == text.c_str() + text.size();
}

/// The value an edit's text gives a field of the value kind; empty text clears the field.
ValuePtr EditValue(const std::string& text, uint32_t kind, std::string& why) {
    double number = 0.0;
    switch (kind) {
        case 1:
            if (text.empty()) return ValuePtr(new s_int());
            if (WholeNumber(text, number)) return ValuePtr(new s_int(TruncateToInt32(number)));
            break;
        case 2:
            if (text.empty()) return ValuePtr(new s_double());
            if (WholeNumber(text, number)) return ValuePtr(new s_double(number));
            break;
        case 3: {
            s_string value;
            value.set_text(platform::DecodeUtf8(text));
            return ValuePtr(new s_string(value));
        }
        case 6:
            if (text.empty()) return ValuePtr(new s_date());
            if (const auto seconds = ParseXerDate(std::string_view(text)))
                return ValuePtr(new s_date(*seconds));
            break;
        case 8:
            if (text.empty()) return ValuePtr(new s_percent());
            if (WholeNumber(text, number)) return ValuePtr(new s_percent(number));
            break;
        case 9: {
            if (text.empty()) return ValuePtr(new s_activity_status(0, true));
            const s_activity_status status{std::wstring_view(platform::DecodeUtf8(text))};
            if (status.value() != 0) return ValuePtr(new s_activity_status(status));
            break;
        }
        default: why = "the field's kind takes no edit"; return nullptr;
    }
    why = "the text is no value of the field";
    return nullptr;
}

std::wstring Path(const std::filesystem::path& p) { return p.wstring(); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: update_tool FILE [ACTIVITY_ID:XER_COLUMN=TEXT ...]\n");
        return 1;
    }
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
    std::map<const ProjectUpdate*, size_t> editsByProject;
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
        } else if (ValuePtr value = EditValue(edit.substr(equals + 1), field->ValueKind(), why)) {
            if (updates.SetActivityValue(task, field->FieldId(), *value)) {
                ++editsByProject[updates.FindProject(task->project->proj_id)];
                continue;
            }
            why = "the activity's project takes no edit";
        }
        refused.push_back({edit, why});
    }
    const double editSeconds = watch.Seconds();

    watch.Restart();
    const SaveOutcome saved = SaveProgressUpdates(updates);
    const double saveSeconds = watch.Seconds();

    watch.Restart();
    std::vector<Error> reimportErrors;
    for (const auto& project : updates.Projects())
        if (!project->ImportWorkbook())
            reimportErrors.push_back({kMessageImportFailed, project->GetProjectName()});
    const double reimportSeconds = watch.Seconds();

    std::printf("{\n  \"file\": %s,\n  \"mode_on\": %s,\n", Json(Path(file)).c_str(),
                updates.IsModeOn() ? "true" : "false");
    std::printf("  \"workbooks_written\": [");
    for (size_t i = 0; i < entry.exported.size(); ++i)
        std::printf("%s%s", i ? ", " : "", Json(Path(entry.exported[i])).c_str());
    std::printf("],\n  \"set_aside\": [");
    for (size_t i = 0; i < entry.setAside.size(); ++i)
        std::printf("%s%s", i ? ", " : "", Json(Path(entry.setAside[i])).c_str());
    std::printf("],\n  \"projects\": [\n");
    for (size_t i = 0; i < updates.Projects().size(); ++i) {
        const ProjectUpdate& p = *updates.Projects()[i];
        size_t values = 0;
        for (const auto& a : p.ActivityUpdates()) values += a->workbook.Size();
        for (const auto& a : p.AssignmentUpdates()) values += a->workbook.Size();
        const auto edits = editsByProject.find(&p);
        std::printf(
            "    {\"name\": %s, \"workbook\": %s, \"edits_saved\": %zu, \"workbook_values\": "
            "%zu}%s\n",
            Json(p.GetProjectName()).c_str(), Json(Path(p.GetWorkbookPath())).c_str(),
            edits == editsByProject.end() ? size_t(0) : edits->second, values,
            i + 1 < updates.Projects().size() ? "," : "");
    }
    std::printf("  ],\n  \"refused_edits\": [");
    for (size_t i = 0; i < refused.size(); ++i)
        std::printf("%s{\"edit\": %s, \"reason\": \"%s\"}", i ? ", " : "",
                    Json(platform::DecodeUtf8(refused[i].edit)).c_str(), refused[i].reason.c_str());
    std::printf("],\n  \"failures\": [");
    std::vector<Error> failures = entry.errors;
    failures.insert(failures.end(), saved.errors.begin(), saved.errors.end());
    failures.insert(failures.end(), reimportErrors.begin(), reimportErrors.end());
    for (size_t i = 0; i < failures.size(); ++i)
        std::printf("%s{\"message\": %d, \"project\": %s}", i ? ", " : "", failures[i].messageId,
                    Json(failures[i].detail).c_str());
    std::printf(
        "],\n  \"seconds\": {\"load\": %.4f, \"enter_mode\": %.4f, \"edits\": %.4f, "
        "\"save\": %.4f, \"reimport\": %.4f, \"update_total\": %.4f},\n",
        loadSeconds, enterSeconds, editSeconds, saveSeconds, reimportSeconds,
        enterSeconds + editSeconds + saveSeconds + reimportSeconds);
    std::printf("  \"peak_rss_kb\": %lld\n}\n", static_cast<long long>(bench::PeakRssKb()));
    return refused.empty() && failures.empty() ? 0 : 2;
}
