// The progress-update gui tests' shared fixture: what it does out of line.
#include "progress_shell.h"

#include <cstdio>

#include "model/assignment_record.h"

namespace kestrel::app {

/// The first row of a workbook's sheet whose key columns hold the given texts, read by Debian's
/// xlrd: field name to cell text.
std::map<std::string, std::string> WorkbookRow(
    const fs::path& workbook, const std::string& sheet,
    const std::vector<std::pair<std::string, std::string>>& keys) {
    // The script lands beside the workbook and is written anew on each call.
    const fs::path script = workbook.parent_path() / "read_row.py";
    {
        std::FILE* out = std::fopen(script.c_str(), "w");
        // Row 0 gives the field names, row 1 is passed over and the search starts at row 2. A
        // whole number that xlrd returns as the float 5.0 is turned into "5" first, so keys are
        // given and cells come back without the ".0". Only the first match is printed, one name,
        // tab and text per line.
        std::fputs(
            "import sys, xlrd\n"
            "sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_name(sys.argv[2])\n"
            "keys = [a.split('=', 1) for a in sys.argv[3:]]\n"
            "names = [str(c.value) for c in sheet.row(0)]\n"
            "def text(v):\n"
            "    if isinstance(v, float) and v == int(v): v = int(v)\n"
            "    return str(v)\n"
            "for r in range(2, sheet.nrows):\n"
            "    row = sheet.row(r)\n"
            "    if any(text(row[names.index(k)].value) != v for k, v in keys): continue\n"
            "    for n, c in zip(names, row):\n"
            "        print(n + '\\t' + text(c.value))\n"
            "    break\n",
            out);
        // Closing flushes the script to disk, which must happen before python3 is started on it
        // below.
        std::fclose(out);
    }
    std::string command = "/usr/bin/python3 '" + script.string() + "' '" + workbook.string() +
                          "' '" + sheet + "'";
    // The script splits each argument at its first '=' only, so "task_code=A=1" still asks for the
    // value "A=1".
    for (const auto& [name, value] : keys) command += " '" + name + "=" + value + "'";
    // Stays empty when the pipe does not open or no row matches.
    std::map<std::string, std::string> row;
    if (std::FILE* in = popen(command.c_str(), "r")) {
        char line[4096];
        while (std::fgets(line, sizeof line, in)) {
            std::string text(line);
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
            // The first tab ends the name, so later tabs stay in the value; a line without one is
            // skipped.
            const size_t tab = text.find('\t');
            if (tab != std::string::npos) row[text.substr(0, tab)] = text.substr(tab + 1);
        }
        pclose(in);
    }
    return row;
}

// Converts each wide character to one char by itself, so ASCII text comes through unchanged.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

namespace {

// Whether the one message a Save showed says that the updates were saved.
bool Saved() {
    EXPECT_EQ(g_shell->messages.size(), 1u);
    // EXPECT_EQ records a failure but carries on, so this check keeps messages[0] from being read
    // out of an empty list.
    if (g_shell->messages.size() != 1u) return false;
    EXPECT_EQ(g_shell->messages[0].first, 362);
    return true;
}

}  // namespace

std::map<std::string, std::string> ProgressTest::SaveAndReadRow(
    const document::TaskRecord& activity) {
    // Earlier messages would spoil the count of exactly one that Saved() expects.
    g_shell->messages.clear();
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_SAVE);
    if (!Saved()) return {};
    const document::ProjectUpdate* project = updates->FindProject(activity.project->proj_id);
    EXPECT_NE(project, nullptr);
    // The EXPECT above has already failed the test; gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    if (!project) return {};
    return WorkbookRow(project->GetWorkbookPath(), "TASK",
                       {{"task_code", Narrow(activity.task_code.text())}});
}

std::map<std::string, std::string> ProgressTest::SaveAndReadRow(
    const document::AssignmentRecord& assignment) {
    g_shell->messages.clear();
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_SAVE);
    if (!Saved()) return {};
    const document::ProjectUpdate* project =
        updates->FindProject(assignment.activity->project->proj_id);
    // The row's ids are taken from this update record, so an assignment without one fails the
    // test.
    const document::AssignmentUpdate* record = updates->FindAssignmentUpdate(&assignment);
    EXPECT_NE(project, nullptr);
    EXPECT_NE(record, nullptr);
    if (!project || !record) return {};
    // Both ids must match in the same row.
    return WorkbookRow(project->GetWorkbookPath(), "TASKRSRC",
                       {{"task_id", Narrow(record->GetActivityId().text())},
                        {"rsrc_id", Narrow(record->GetResourceId().text())}});
}

}  // namespace kestrel::app
