// xer_load: loads one XER file or .xls workbook export through the real loading path (the kind is
// told by the file's first bytes) and prints JSON: the header, the number of records of each table,
// the tables skipped, each calendar's week and exceptions, the time of each phase and the peak
// resident memory.
//
//   xer_load FILE [--threads N] [--baseline BASELINE]
//
// The parse runs on N threads (by default as many as the machine has, up to 8); the number used is
// printed beside the phase times, with the time to close the document. Peak memory is printed as it
// stood once the load was over and at the end, and resident memory once the load was over, with
// the number of large ranges that took huge pages (none when KESTREL_NO_HUGE_PAGES is set). The
// progress the load told is printed per phase (read, parse, link): the number of reports and the
// last one's count of its total (bytes read, bytes parsed, steps).
// The derive time is also given step by step (activities, WBS nodes, projects, resources,
// assignments: XER files only), then the time to fill every roll-up that is computed on first
// read: each WBS field of every node, then each project field of every project, read once.
//
// With --baseline, the second file is loaded as a baseline and applied to slot 1, and the times of
// both steps are printed too.
//
//   xer_load FILE --usage                        time the time-phased precompute on its worker,
//                                                then screens of cells of all assignments and
//                                                of those on resource and manual curves
//   xer_load FILE --usage-cells ID UNIT FROM TO  one assignment's usage cells (taskrsrc_id ID,
//                                                timescale unit 1-8, dates YYYY-MM-DD)
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "bench_util.h"
#include "catalogue/field_catalog.h"
#include "catalogue/field_ids.h"
#include "loading/xer/baseline_document.h"
#include "loading/xer/xer_document.h"
#include "loading/xer/xer_parser.h"
#include "loading/xls/xls_document.h"
#include "model/baselines.h"
#include "model/fresh_pages.h"
#include "model/project_record.h"
#include "model/time_phased.h"
#include "model/wbs_record.h"
#include "platform/file_state.h"
#include "values/day_arith.h"
#include "values/text_convert.h"

namespace {

using namespace kestrel;
using namespace kestrel::document;
using bench::Json;

/// "YYYY-MM-DD HH:MM", whatever the display settings; empty for a missing date.
std::wstring IsoDate(const s_date& date) {
    if (date.is_null()) return {};
    const DateFields f = BreakDownUtc(date.seconds());
    wchar_t text[40];
    std::swprintf(text, 40, L"%04lld-%02d-%02d %02d:%02d", static_cast<long long>(f.year), f.month,
                  f.day, f.hour, f.minute);
    return text;
}

/// Why the file cannot be read, or null when it can. Checked without blocking: a FIFO or a device
/// is refused rather than waited on.
const char* ReadProblem(const std::filesystem::path& path) {
    switch (kestrel::platform::ProbeFile(path)) {
        case kestrel::platform::FileState::Readable:
        case kestrel::platform::FileState::Empty: return nullptr;  // the loader tells what it is
        case kestrel::platform::FileState::Missing: return "no such file";
        case kestrel::platform::FileState::Folder: return "a folder";
        case kestrel::platform::FileState::NoPermission: return "permission denied";
        case kestrel::platform::FileState::NotRegular: return "not a regular file";
        case kestrel::platform::FileState::Unreadable: break;
    }
    return "cannot be read";
}

// ---------------------------------------------------------------------------------------------
// --usage and --usage-cells

constexpr int64_t kDaySeconds = 86400;

/// Resident memory now, in KiB (the peak only ever grows).
int64_t CurrentRssKb() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long long kb = 0;
    while (std::fgets(line, sizeof line, f)) {
        if (std::sscanf(line, "VmRSS: %lld kB", &kb) == 1) break;
    }
    std::fclose(f);
    return kb;
}

/// 00:00 UTC of a "YYYY-MM-DD" text; false when it is not one.
bool ParseDay(const char* text, int64_t& seconds) {
    int y = 0, m = 0, d = 0;
    if (std::sscanf(text, "%d-%d-%d", &y, &m, &d) != 3 || m < 1 || m > 12 || d < 1 || d > 31)
        return false;
    seconds = s_date(y, m, d).seconds();
    return true;
}

/// The start of the next timescale column after a column start.
int64_t NextCell(int64_t start, int unit) {
    switch (unit) {
        case 1: return s_date(start).next_quarter_start().seconds();
        case 2:
        case 3: return s_date(start).next_month_start().seconds();
        case 4: return start + 7 * kDaySeconds;
        case 8: return start + 3600;
        default: return start + kDaySeconds;
    }
}

/// The start of the timescale column that holds a day.
int64_t CellStart(int64_t day, int unit) {
    const DateFields f = BreakDownUtc(day);
    switch (unit) {
        case 1: return s_date(int32_t(f.year), (f.month - 1) / 3 * 3 + 1, 1).seconds();
        case 2:
        case 3: return s_date(int32_t(f.year), f.month, 1).seconds();
        case 4: return day - f.weekday * kDaySeconds;
        default: return day;
    }
}

// The usage fields with values of their own: each run of daily and cumulative costs and units.
constexpr auto kUsageIds = [] {
    std::array<int, 4 * kUsageRunLength> ids{};
    size_t next = 0;
    for (uint32_t first : {kUsageActualCostField, kUsageActualUnitsField, kUsageCumActualCostField,
                           kUsageCumActualUnitsField})
        for (uint32_t k = 0; k < kUsageRunLength; ++k)
            ids[next++] = int(UsageRunField(first, int(k)));
    return ids;
}();

/// Runs the precompute on the document's own worker thread and waits for its callback; seconds.
double RunPrecompute(Document& doc) {
    std::atomic<bool> done{false};
    bench::Stopwatch clock;
    if (!doc.StartPrecompute([&done] {
            done.store(true);
            done.notify_one();
        })) {
        return 0.0;
    }
    done.wait(false);
    return clock.Seconds();
}

/// Prints `"name": {...}`, the time of one screen of cells: 50 of the rows, spread over them, by
/// 60 weekly columns from the Sunday before the earliest start of them all, for one "U:", one "C:"
/// and one total column (the best of 20 rounds), in milliseconds.
void PrintScreen(const char* name, const std::vector<AssignmentRecord*>& all) {
    std::vector<AssignmentRecord*> rows;
    const size_t count = all.size();
    for (size_t k = 0; k < 50 && count > 0; ++k) rows.push_back(all[k * count / 50]);
    int64_t first = 0;
    for (const AssignmentRecord* a : all) {
        const DateCell start = a->StartDate();
        if (!start.is_null() && (first == 0 || start.seconds() < first)) first = start.seconds();
    }
    const int64_t firstSunday = CellStart(DayStart(first), 4);
    std::printf(", \"%s\": {", name);
    bool firstField = true;
    for (int id : {741, 767, 751}) {
        double best = 1e300, checksum = 0.0;
        for (int round = 0; round < 20; ++round) {
            bench::Stopwatch screen;
            for (AssignmentRecord* row : rows) {
                for (int column = 0; column < 60; ++column) {
                    const s_date cell(firstSunday + column * 7 * kDaySeconds);
                    checksum += row->GetTimePhasedValue(id, cell, 4)->as_double();
                }
            }
            best = std::min(best, screen.Seconds() * 1000.0);
        }
        bench::KeepAlive(checksum);
        std::printf("%s\"%d\": %.4f", firstField ? "" : ", ", id, best);
        firstField = false;
    }
    std::printf("}");
}

/// Prints the "usage" object: the precompute's time and memory, then the time of screens of cells
/// over all assignments, over those on a resource curve and over those on a manual curve.
void PrintUsage(Document& doc, double seconds, int64_t rssAddedKb) {
    size_t spreads = 0, bytes = 0;
    std::vector<AssignmentRecord*> all, resourceCurve, manualCurve;
    for (const auto& a : doc.assignments) {
        if (const AssignmentSpreads* s = a->Spreads()) {
            ++spreads;
            bytes += s->Bytes();
        }
        all.push_back(a.get());
        if (a->curve) resourceCurve.push_back(a.get());
        if (a->manual_curve) manualCurve.push_back(a.get());
    }
    std::printf(
        "  \"usage\": {\"precompute_seconds\": %.4f, \"assignments\": %zu, \"spreads\": %zu, "
        "\"spread_bytes\": %zu, \"rss_added_kb\": %lld, \"resource_curve_assignments\": %zu, "
        "\"manual_curve_assignments\": %zu",
        seconds, doc.assignments.size(), spreads, bytes, static_cast<long long>(rssAddedKb),
        resourceCurve.size(), manualCurve.size());
    PrintScreen("screen_ms", all);
    PrintScreen("resource_curve_screen_ms", resourceCurve);
    PrintScreen("manual_curve_screen_ms", manualCurve);
    std::printf("},\n");
}

/// Prints one assignment's usage cells from the column holding `from` to the one holding `to`.
void PrintUsageCells(Document& doc, uint32_t taskrsrcId, int unit, int64_t from, int64_t to) {
    AssignmentRecord* found = nullptr;
    for (const auto& a : doc.assignments) {
        if (a->taskrsrc_id.value() == taskrsrcId) {
            found = a.get();
            break;
        }
    }
    std::printf("  \"usage_cells\": {\"taskrsrc_id\": %u, \"unit\": %d, \"cells\": [", taskrsrcId,
                unit);
    if (!found) {
        std::printf("], \"error\": \"no such assignment\"},\n");
        return;
    }
    bool firstCell = true;
    int cells = 0;
    for (int64_t cell = CellStart(from, unit); cell <= to && cells < 10000;
         cell = NextCell(cell, unit), ++cells) {
        std::printf("%s\n    {\"start\": %s", firstCell ? "" : ",",
                    Json(IsoDate(s_date(cell))).c_str());
        for (int id : kUsageIds) {
            const double value = found->GetTimePhasedValue(id, s_date(cell), unit)->as_double();
            if (value == 0.0) continue;
            const FieldDef* def = doc.fields->FindUsageField(uint32_t(id));
            std::printf(", %s: %.6g",
                        Json(def ? std::wstring(def->KeyView()) : std::to_wstring(id)).c_str(),
                        value);
        }
        std::printf("}");
        firstCell = false;
    }
    std::printf("\n  ]},\n");
}

/// Seconds to read every built-in field of one table once on each record, which fills the values
/// computed on first read.
template <class List>
double ReadEveryField(const Document& doc, FieldTable table, const List& records) {
    std::vector<int> ids;
    for (const FieldDef& def : doc.fields->Fields(table)) {
        if (IsBuiltInField(def.FieldId())) ids.push_back(int(def.FieldId()));
    }
    double checksum = 0.0;
    bench::Stopwatch clock;
    for (const auto& record : records) {
        for (int id : ids) checksum += record->GetValue(id)->as_double();
    }
    const double seconds = clock.Seconds();
    bench::KeepAlive(checksum);
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path path, baselinePath;
    bool usage = false;
    unsigned threadsWanted = 0;
    bool runUsage = false;
    bool usageCells = false;
    uint32_t cellsId = 0;
    int cellsUnit = 0;
    int64_t cellsFrom = 0, cellsTo = 0;
    for (int k = 1; k < argc && !usage; ++k) {
        const std::string arg = argv[k];
        if (arg == "--baseline" && k + 1 < argc)
            baselinePath = argv[++k];
        else if (arg == "--threads" && k + 1 < argc)
            threadsWanted = unsigned(std::strtoul(argv[++k], nullptr, 10));
        else if (arg == "--usage")
            runUsage = true;
        else if (arg == "--usage-cells" && k + 4 < argc) {
            usageCells = true;
            cellsId = uint32_t(std::strtoul(argv[k + 1], nullptr, 10));
            cellsUnit = int(std::strtol(argv[k + 2], nullptr, 10));
            usage = !ParseDay(argv[k + 3], cellsFrom) || !ParseDay(argv[k + 4], cellsTo);
            k += 4;
        } else if (path.empty() && !arg.empty() && arg[0] != '-')
            path = arg;
        else
            usage = true;
    }
    if (usage || path.empty()) {
        std::fprintf(stderr,
                     "usage: xer_load FILE [--threads N] [--baseline BASELINE] [--usage] "
                     "[--usage-cells ID UNIT FROM TO]\n");
        return 2;
    }
    if (const char* problem = ReadProblem(path)) {
        std::fprintf(stderr, "xer_load: %s cannot be opened (%s)\n", path.c_str(), problem);
        return 1;
    }
    const bool workbook = IsOleFile(path);
    if (!workbook && !xer_parser::is_xer_file(path)) {
        std::fprintf(stderr, "xer_load: %s is not an XER file (no ERMHDR header line)\n",
                     path.c_str());
        return 1;
    }
    bench::Stopwatch total;
    std::unique_ptr<Document_xer> xer;
    std::unique_ptr<Document_xls> xls;
    if (workbook)
        xls = std::make_unique<Document_xls>();
    else
        xer = std::make_unique<Document_xer>();
    if (xer) xer->SetParseThreads(threadsWanted);
    Document& doc = workbook ? static_cast<Document&>(*xls) : *xer;
    // Each phase's reports: how many, and the last one's count and total.
    struct PhaseReports {
        size_t reports = 0;
        uint64_t done = 0, total = 0;
    };
    PhaseReports told[3];
    doc.SetLoadProgress([&told](const LoadProgress& p) {
        PhaseReports& phase = told[size_t(p.phase)];
        ++phase.reports;
        phase.done = p.done;
        phase.total = p.total;
        return true;
    });
    if (!doc.LoadFromFile(path)) {
        std::fprintf(stderr, "xer_load: %s could not be read as %s\n", path.c_str(),
                     workbook ? "a workbook export (damaged, protected or without USERDATA)"
                              : "an XER file");
        return 1;
    }
    if (xer && xer->EndsEarly())
        std::fprintf(stderr, "xer_load: %s ends early (no %%E line): what it holds was loaded\n",
                     path.c_str());
    static const std::vector<std::string> kNoTables;
    const double seconds = total.Seconds();
    // The document alone, before the roll-ups below add what they keep.
    const int64_t loadPeakKb = bench::PeakRssKb();
    const int64_t loadRssKb = CurrentRssKb();
    // Nodes first: the project aggregates then roll up over subtrees whose own values are known.
    const double wbsRollups = ReadEveryField(doc, FieldTable::Wbs, doc.wbs);
    const double projectRollups = ReadEveryField(doc, FieldTable::Project, doc.projects);

    double baselineLoadSeconds = 0.0, baselineApplySeconds = 0.0;
    if (!baselinePath.empty()) {
        bench::Stopwatch step;
        auto baseline = LoadBaselineDocument(baselinePath);
        baselineLoadSeconds = step.Seconds();
        if (!baseline) {
            std::fprintf(stderr, "xer_load: %s could not be loaded as a baseline\n",
                         baselinePath.c_str());
            return 1;
        }
        step.Restart();
        ApplyBaseline(doc, *baseline->document, 1);
        baselineApplySeconds = step.Seconds();
    }

    std::printf("{\n  \"file\": \"%s\",\n", path.c_str());
    std::printf(
        "  \"header\": {\"version\": %s, \"export_date\": %s, \"export_user\": %s, "
        "\"export_user_name\": %s, \"currency\": %s},\n",
        Json(doc.version.text()).c_str(), Json(IsoDate(doc.export_date)).c_str(),
        Json(doc.export_user.text()).c_str(), Json(doc.export_user_name.text()).c_str(),
        Json(doc.currency_name.text()).c_str());
    const std::pair<const char*, size_t> counts[] = {
        {"ACTVCODE", doc.activity_codes.size()},
        {"ACTVTYPE", doc.activity_code_types.size()},
        {"TASKACTV", doc.activity_code_assignments.size()},
        {"TASKPROC", doc.activity_steps.size()},
        {"OBS", doc.obs.size()},
        {"PROJWBS", doc.wbs.size()},
        {"TASK", doc.activities.size()},
        {"PROJECT", doc.projects.size()},
        {"RSRC", doc.resources.size()},
        {"RSRCRATE", doc.resource_rates.size()},
        {"RCATVAL", doc.resource_codes.size()},
        {"RCATTYPE", doc.resource_code_types.size()},
        {"RSRCRCAT", doc.resource_code_assignments.size()},
        {"RSRCROLE", doc.resource_roles.size()},
        {"TASKRSRC", doc.assignments.size()},
        {"SHIFT", doc.shifts.size()},
        {"SHIFTPER", doc.shift_periods.size()},
        {"CALENDAR", doc.calendars.size()},
        {"ROLES", doc.roles.size()},
        {"ROLERATE", doc.role_rates.size()},
        {"ROLELIMIT", doc.role_limits.size()},
        {"CURRTYPE", doc.currencies.size()},
        {"TASKPRED", doc.relationships.size()},
        {"PCATVAL", doc.project_codes.size()},
        {"PCATTYPE", doc.project_code_types.size()},
        {"PROJPCAT", doc.project_code_assignments.size()},
        {"UDFTYPE", doc.udf_types.size()},
        {"UDFVALUE", doc.udf_values.size()},
        {"MEMOTYPE", doc.memo_types.size()},
        {"TASKMEMO", doc.activity_memos.size()},
        {"WBSMEMO", doc.wbs_memos.size()},
        {"RSRCCURVDATA", doc.resource_curves.size()},
        {"UMEASURE", doc.units_of_measure.size()},
        {"TASKFDBK", doc.activity_feedback.size()},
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
                if (p.finish.minutes() > p.start.minutes())
                    minutes += p.finish.minutes() - p.start.minutes();
            }
            std::printf("%s%lld", firstDay ? "" : ", ", static_cast<long long>(minutes));
            firstDay = false;
        }
        size_t working = 0;
        for (const auto& [day, exception] : c->Exceptions())
            working += exception.periods.empty() ? 0 : 1;
        std::printf("], \"exceptions\": %zu, \"working_exceptions\": %zu}", c->Exceptions().size(),
                    working);
        first = false;
    }
    std::printf("\n  ],\n");
    if (runUsage || usageCells) {
        const int64_t rssBefore = CurrentRssKb();
        const double precompute = RunPrecompute(doc);
        if (runUsage) PrintUsage(doc, precompute, CurrentRssKb() - rssBefore);
        if (usageCells) PrintUsageCells(doc, cellsId, cellsUnit, cellsFrom, cellsTo);
    }
    const XerLoadTimes t = workbook ? xls->LoadTimes() : xer->LoadTimes();
    const unsigned threads = workbook ? 1 : xer->ParseThreadsUsed();
    // Closing: what the user waits for when the next file replaces this one.
    bench::Stopwatch closing;
    xer.reset();
    xls.reset();
    const double close = closing.Seconds();
    std::printf(
        "  \"threads\": %u,\n  \"seconds\": {\"read\": %.4f, \"parse\": %.4f, \"link\": %.4f, "
        "\"derive\": %.4f, \"total\": %.4f",
        threads, t.read, t.parse, t.link, t.derive, seconds);
    if (!workbook)
        std::printf(
            ", \"derive_activities\": %.4f, \"derive_wbs\": %.4f, \"derive_projects\": %.4f, "
            "\"derive_resources\": %.4f, \"derive_assignments\": %.4f",
            t.deriveActivities, t.deriveWbs, t.deriveProjects, t.deriveResources,
            t.deriveAssignments);
    std::printf(", \"rollups_wbs\": %.4f, \"rollups_projects\": %.4f", wbsRollups, projectRollups);
    if (!baselinePath.empty())
        std::printf(", \"baseline_load\": %.4f, \"baseline_apply\": %.4f", baselineLoadSeconds,
                    baselineApplySeconds);
    std::printf(", \"close\": %.4f},\n", close);
    std::printf("  \"progress\": {");
    const char* const phaseNames[] = {"read", "parse", "link"};
    for (size_t k = 0; k < 3; ++k)
        std::printf("%s\"%s\": {\"reports\": %zu, \"done\": %llu, \"total\": %llu}",
                    k ? ", " : "", phaseNames[k], told[k].reports,
                    static_cast<unsigned long long>(told[k].done),
                    static_cast<unsigned long long>(told[k].total));
    std::printf("},\n");
    std::printf("  \"huge_page_ranges\": %zu,\n", HugePageRangesMapped());
    std::printf("  \"load_peak_rss_kb\": %lld, \"rss_after_load_kb\": %lld,\n",
                static_cast<long long>(loadPeakKb), static_cast<long long>(loadRssKb));
    std::printf("  \"peak_rss_kb\": %lld\n}\n", static_cast<long long>(bench::PeakRssKb()));
    return 0;
}
