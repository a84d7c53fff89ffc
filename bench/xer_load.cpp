// xer_load: loads one XER file or .xls workbook export through the real loading path (the kind is
// told by the file's first bytes) and prints JSON: the header, the
// number of records of each table, the tables skipped, each calendar's week and exceptions, the time
// of each phase and the peak resident memory.
//
//   xer_load FILE [--baseline BASELINE]
//
// With --baseline, the second file is loaded as a baseline and applied to slot 1, and the times of
// both steps are printed too.
#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>

#include "bench_util.h"
#include "loading/xer/baseline_document.h"
#include "loading/xer/xer_document.h"
#include "model/baselines.h"
#include "loading/xer/xer_parser.h"
#include "loading/xls/xls_document.h"
#include "values/text_convert.h"

namespace {

using namespace kestrel;
using namespace kestrel::document;

/// A JSON string of stored text (bytes 0-255, one per character).
std::string Json(const std::wstring& text) {
    std::string out = "\"";
    for (wchar_t c : text) {
        const uint32_t code = uint32_t(c);
        if (c == L'"' || c == L'\\') {
            out += '\\';
            out += char(c);
        } else if (code < 0x20 || code >= 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", code & 0xFFFF);
            out += escape;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

/// "YYYY-MM-DD HH:MM", whatever the display settings; empty for a missing date.
std::wstring IsoDate(const s_date& date) {
    if (date.is_null()) return {};
    const DateFields f = BreakDownUtc(date.seconds());
    wchar_t text[40];
    std::swprintf(text, 40, L"%04lld-%02d-%02d %02d:%02d", static_cast<long long>(f.year), f.month, f.day,
                  f.hour, f.minute);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path path, baselinePath;
    bool usage = false;
    for (int k = 1; k < argc && !usage; ++k) {
        const std::string arg = argv[k];
        if (arg == "--baseline" && k + 1 < argc) baselinePath = argv[++k];
        else if (path.empty() && !arg.empty() && arg[0] != '-') path = arg;
        else usage = true;
    }
    if (usage || path.empty()) {
        std::fprintf(stderr, "usage: xer_load FILE [--baseline BASELINE]\n");
        return 2;
    }
    const bool workbook = IsOleFile(path);
    if (!workbook && !xer_parser::is_xer_file(path)) {
        std::fprintf(stderr, "xer_load: %s is not an XER file (no ERMHDR header line)\n", path.c_str());
        return 1;
    }
    bench::Stopwatch total;
    std::unique_ptr<Document_xer> xer;
    std::unique_ptr<Document_xls> xls;
    if (workbook) xls = std::make_unique<Document_xls>();
    else xer = std::make_unique<Document_xer>();
    Document& doc = workbook ? static_cast<Document&>(*xls) : *xer;
    if (!doc.LoadFromFile(path)) {
        std::fprintf(stderr, "xer_load: %s could not be read as %s\n", path.c_str(),
                     workbook ? "a workbook export (damaged, protected or without USERDATA)"
                              : "an XER file (unreadable or cut short)");
        return 1;
    }
    static const std::vector<std::string> kNoTables;
    const double seconds = total.Seconds();

    double baselineLoadSeconds = 0.0, baselineApplySeconds = 0.0;
    if (!baselinePath.empty()) {
        bench::Stopwatch step;
        auto baseline = LoadBaselineDocument(baselinePath);
        baselineLoadSeconds = step.Seconds();
        if (!baseline) {
            std::fprintf(stderr, "xer_load: %s could not be loaded as a baseline\n", baselinePath.c_str());
            return 1;
        }
        step.Restart();
        ApplyBaseline(doc, *baseline->document, 1);
        baselineApplySeconds = step.Seconds();
    }

    std::printf("{\n  \"file\": \"%s\",\n", path.c_str());
    std::printf("  \"header\": {\"version\": %s, \"export_date\": %s, \"export_user\": %s, "
                "\"export_user_name\": %s, \"currency\": %s},\n",
                Json(doc.version.text()).c_str(), Json(IsoDate(doc.export_date)).c_str(),
                Json(doc.export_user.text()).c_str(), Json(doc.export_user_name.text()).c_str(),
                Json(doc.currency_name.text()).c_str());
    const std::pair<const char*, size_t> counts[] = {
        {"ACTVCODE", doc.activity_codes.size()},   {"ACTVTYPE", doc.activity_code_types.size()},
        {"TASKACTV", doc.activity_code_assignments.size()}, {"TASKPROC", doc.activity_steps.size()},
        {"OBS", doc.obs.size()},                   {"PROJWBS", doc.wbs.size()},
        {"TASK", doc.activities.size()},           {"PROJECT", doc.projects.size()},
        {"RSRC", doc.resources.size()},            {"RSRCRATE", doc.resource_rates.size()},
        {"RCATVAL", doc.resource_codes.size()},    {"RCATTYPE", doc.resource_code_types.size()},
        {"RSRCRCAT", doc.resource_code_assignments.size()}, {"RSRCROLE", doc.resource_roles.size()},
        {"TASKRSRC", doc.assignments.size()},      {"SHIFT", doc.shifts.size()},
        {"SHIFTPER", doc.shift_periods.size()},    {"CALENDAR", doc.calendars.size()},
        {"ROLES", doc.roles.size()},               {"ROLERATE", doc.role_rates.size()},
        {"ROLELIMIT", doc.role_limits.size()},     {"CURRTYPE", doc.currencies.size()},
        {"TASKPRED", doc.relationships.size()},    {"PCATVAL", doc.project_codes.size()},
        {"PCATTYPE", doc.project_code_types.size()}, {"PROJPCAT", doc.project_code_assignments.size()},
        {"UDFTYPE", doc.udf_types.size()},         {"UDFVALUE", doc.udf_values.size()},
        {"MEMOTYPE", doc.memo_types.size()},       {"TASKMEMO", doc.activity_memos.size()},
        {"WBSMEMO", doc.wbs_memos.size()},         {"RSRCCURVDATA", doc.resource_curves.size()},
        {"UMEASURE", doc.units_of_measure.size()}, {"TASKFDBK", doc.activity_feedback.size()},
        {"TASKNOTE", doc.activity_notes.size()},
    };
    std::printf("  \"records\": {");
    bool first = true;
    for (const auto& [table, count] : counts) {
        std::printf("%s\"%s\": %zu", first ? "" : ", ", table, count);
        first = false;
    }
    std::printf("},\n  \"skipped_tables\": [");
    first = true;
    for (const std::string& name : workbook ? kNoTables : xer->SkippedTables()) {
        std::printf("%s%s", first ? "" : ", ", Json(ToWide(name)).c_str());
        first = false;
    }
    std::printf("],\n  \"calendars\": [");
    first = true;
    for (const auto& c : doc.calendars) {
        std::printf("%s\n    {\"id\": %u, \"name\": %s, \"weekday_minutes\": [", first ? "" : ",",
                    c->clndr_id.value(), Json(c->clndr_name.text()).c_str());
        bool firstDay = true;
        for (const auto& [weekday, day] : c->Weekdays()) {
            int64_t minutes = 0;
            for (const WorkPeriod& p : day.periods) {
                if (p.finish.minutes() > p.start.minutes()) minutes += p.finish.minutes() - p.start.minutes();
            }
            std::printf("%s%lld", firstDay ? "" : ", ", static_cast<long long>(minutes));
            firstDay = false;
        }
        size_t working = 0;
        for (const auto& [day, exception] : c->Exceptions()) working += exception.periods.empty() ? 0 : 1;
        std::printf("], \"exceptions\": %zu, \"working_exceptions\": %zu}", c->Exceptions().size(), working);
        first = false;
    }
    const XerLoadTimes& t = workbook ? xls->LoadTimes() : xer->LoadTimes();
    std::printf("\n  ],\n  \"seconds\": {\"read\": %.4f, \"parse\": %.4f, \"link\": %.4f, \"derive\": %.4f, "
                "\"total\": %.4f",
                t.read, t.parse, t.link, t.derive, seconds);
    if (!baselinePath.empty())
        std::printf(", \"baseline_load\": %.4f, \"baseline_apply\": %.4f", baselineLoadSeconds,
                    baselineApplySeconds);
    std::printf("},\n");
    std::printf("  \"peak_rss_kb\": %lld\n}\n", static_cast<long long>(bench::PeakRssKb()));
    return 0;
}
