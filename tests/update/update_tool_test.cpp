// The command-line tool: the mode entered on a schedule, edits saved and read back, and the
// edits it refuses. (Busy workbooks wait for real here, so they are tested on the library.)
#include <gtest/gtest.h>

#include "test_files.h"
#include "update/workbook/biff_bytes.h"
#include "update_test_support.h"

namespace kestrel::document {
namespace {

using test::ReadFile;
using test::RunTool;
using test::TempFolder;
using test::ToolRun;

#ifdef KESTREL_UPDATE_TOOL
/// Text as a JSON string holds it (quotes escaped).
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

ToolRun Tool(const TempFolder& folder, const std::string& arguments) {
    return RunTool(folder, KESTREL_UPDATE_TOOL, arguments);
}

/// The small schedule written to plan.xer in the folder; its path.
std::string SmallPlan(const TempFolder& folder) {
    test::WriteFile(folder.path() / "plan.xer", SmallScheduleXer());
    return (folder.path() / "plan.xer").string();
}

/// Each of the entries stands in what the tool printed.
void ExpectPrinted(const ToolRun& run, const std::vector<std::string>& entries) {
    for (const std::string& entry : entries)
        EXPECT_NE(run.out.find(entry), std::string::npos) << entry << "\n" << run.out;
}

TEST(UpdateTool, EntersTheModeSavesEditsAndReadsThemBack) {
    const TempFolder folder("update_tool");
    const std::string plan = SmallPlan(folder);
    const ToolRun first =
        Tool(folder, plan +
                         " A1010:complete_pct=45 'A1010:act_start_date=2024-03-05 08:00' "
                         "A1010:status_code=TK_Complete 'A1010:user_text=Crew \xE2\x82\xAC'");
    EXPECT_EQ(first.status, 0) << first.out << first.err;
    const std::string tower = (folder.path() / "plan" / "Tower.xls").string();
    const std::string lines[] = {
        "\"mode_on\": true",
        // Made at entry, then saved: each workbook once.
        "\"workbooks_written\": [\"" + tower + "\", \"" +
            (folder.path() / "plan" / "Bridge.xls").string() + "\"],",
        "{\"name\": \"Tower\", \"workbook\": \"" + (folder.path() / "plan" / "Tower.xls").string() +
            "\", \"edits_saved\": 4, \"edits_not_saved\": 0, \"workbook_values\": 4}",
        "\"edits_saved\": 0, \"edits_not_saved\": 0, \"workbook_values\": 0}",
        "\"refused_edits\": [],\n  \"failures\": [],",
        "\"update_total\": ",
    };
    for (const std::string& line : lines)
        EXPECT_NE(first.out.find(line), std::string::npos) << line << first.out;

    // Again: the workbooks are there now, the values come back, the edits refused are named.
    // What the import would refuse is refused as it would be, and never stored: a percentage
    // past 100, a day February lacks (never rolled into March), a status that names none.
    const ToolRun second =
        Tool(folder, plan +
                         " A1010:complete_pct= A1010:task_name=x A9999:complete_pct=1 "
                         "A1010:complete_pct=lots A1000:user_cost=5 nonsense "
                         "A1000:complete_pct=150 'A1000:act_end_date=2024-02-31 08:00' "
                         "A1000:status_code=Finished");
    EXPECT_EQ(second.status, 2);
    // The workbook the save wrote, and it alone.
    EXPECT_NE(second.out.find("\"workbooks_written\": [\"" + tower + "\"],"), std::string::npos)
        << second.out;
    EXPECT_NE(second.out.find("\"edits_saved\": 1, \"edits_not_saved\": 0, \"workbook_values\": 3}"),
              std::string::npos)
        << second.out;
    for (const char* reason :
         {"\"A1010:task_name=x\", \"reason\": \"the field takes no progress edit\"",
          "\"A9999:complete_pct=1\", \"reason\": \"no activity of that id\"",
          "\"A1010:complete_pct=lots\", \"reason\": \"is not a number\"",
          "\"A1000:user_cost=5\", \"reason\": \"the field takes no progress edit\"",
          "\"nonsense\", \"reason\": \"not ACTIVITY_ID:XER_COLUMN=TEXT\"",
          "\"A1000:complete_pct=150\", \"reason\": \"is not a percentage from 0 to 100\"",
          "\"A1000:act_end_date=2024-02-31 08:00\", \"reason\": \"is not a date, or not a "
          "possible one\"",
          "\"A1000:status_code=Finished\", \"reason\": \"names no activity status\""})
        EXPECT_NE(second.out.find(reason), std::string::npos) << reason << second.out;

    // Nothing to save: nothing written.
    const ToolRun third = Tool(folder, plan);
    EXPECT_NE(third.out.find("\"workbooks_written\": [],"), std::string::npos) << third.out;

    EXPECT_EQ(Tool(folder, (folder.path() / "missing.xer").string()).status, 1);

    // A file where the update folder goes: the failure is about no workbook.
    test::WriteFile(folder.path() / "blocked.xer", SmallScheduleXer());
    test::WriteFile(folder.path() / "blocked", "");
    const ToolRun blocked = Tool(folder, (folder.path() / "blocked.xer").string());
    EXPECT_EQ(blocked.status, 2);
    EXPECT_NE(blocked.out.find("\"failures\": [{\"step\": \"enter_mode\", \"message\": 364, "
                               "\"project\": \"\", \"workbook\": null, \"reason\": \"\"}],"),
              std::string::npos)
        << blocked.out;
}

// Edits on the command line are stored as typed ones: a date without a time takes the time of
// the value the cell shows (an edit before it included), else the work hours (no calendar here:
// 08:00 for a start, 17:00 for a finish); a percentage above 0 starts a Not Started activity.
TEST(UpdateTool, EditsObeyTheRulesOfATypedValue) {
    const TempFolder folder("update_tool_typed");
    const std::string plan = SmallPlan(folder);
    const ToolRun run =
        Tool(folder, "--show-imported " + plan +
                         " A1000:complete_pct=5 A1000:act_start_date=2024-03-05"
                         " A1020:act_end_date=2024-03-06 'A1010:act_start_date=2024-03-04 10:30'"
                         " A1010:act_start_date=2024-03-07");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const std::string workbook = "\"sheet\": \"TASK\", ";
    ExpectPrinted(
        run,
        {workbook + "\"id\": \"A1000\", \"column\": \"status_code\", \"value\": \"In Progress\"}",
         workbook +
             "\"id\": \"A1000\", \"column\": \"act_start_date\", \"value\": \"2024-03-05 08:00\"}",
         workbook +
             "\"id\": \"A1020\", \"column\": \"act_end_date\", \"value\": \"2024-03-06 17:00\"}",
         workbook + "\"id\": \"A1010\", \"column\": \"act_start_date\", \"value\": \"2024-03-07 "
                    "10:30\"}"});
}

// A date given to the tool is read by the rule of one typed into a cell: a month word whole, in
// English or French, a year with its century, and only the years a workbook's cell takes.
TEST(UpdateTool, ReadsADateByTheRuleOfATypedOne) {
    const TempFolder folder("update_tool_dates");
    const std::string plan = SmallPlan(folder);
    const ToolRun run =
        Tool(folder, "--show-imported " + plan +
                         " 'A1000:act_start_date=5-f\xC3\xA9vr-24 09:30'"
                         " 'A1010:act_start_date=01-Jan-9999 10:00'"
                         " A1020:act_start_date=01-Jan-1899 A1020:act_end_date=5-Junk-24");
    EXPECT_EQ(run.status, 2) << run.out << run.err;
    const std::string workbook = "\"sheet\": \"TASK\", ";
    ExpectPrinted(
        run,
        {workbook +
             "\"id\": \"A1000\", \"column\": \"act_start_date\", \"value\": \"2024-02-05 09:30\"}",
         workbook +
             "\"id\": \"A1010\", \"column\": \"act_start_date\", \"value\": \"9999-01-01 10:00\"}",
         std::string(
             "{\"edit\": \"A1020:act_start_date=01-Jan-1899\", \"reason\": \"is not a date, or "
             "not a possible one\"}"),
         std::string("{\"edit\": \"A1020:act_end_date=5-Junk-24\", \"reason\": \"is not a date, or "
                     "not a possible one\"}")});
    EXPECT_EQ(run.out.find("\"id\": \"A1020\", \"column\": \"act_"), std::string::npos) << run.out;
}

// A text longer than a workbook's cell holds is refused as the import would refuse it, never
// cut; one that fills a cell is saved.
TEST(UpdateTool, RefusesATextLongerThanACellHolds) {
    const TempFolder folder("update_tool_long_text");
    const std::string plan = SmallPlan(folder);
    const ToolRun refused = Tool(folder, plan + " A1010:user_text=" + std::string(70000, 'x'));
    EXPECT_EQ(refused.status, 2) << refused.err;
    EXPECT_NE(refused.out.find("\"reason\": \"holds more than 65535 characters of text, more "
                               "than a workbook's cell holds\"}],\n  \"failures\": [],"),
              std::string::npos)
        << refused.out.size();
    const ToolRun full = Tool(folder, plan + " A1010:user_text=" + std::string(65535, 'y'));
    EXPECT_EQ(full.status, 0) << full.err;
    EXPECT_NE(full.out.find("\"edits_saved\": 1, \"edits_not_saved\": 0, \"workbook_values\": 1}"),
              std::string::npos)
        << full.out.substr(0, 2000);
}

TEST(UpdateTool, ShowsWhatTheImportTookAndWhatItRefused) {
    const TempFolder folder("update_tool_imported");
    const std::string plan = SmallPlan(folder);
    const std::string tower = (folder.path() / "plan" / "Tower.xls").string();
    ASSERT_EQ(Tool(folder, plan + " A1010:complete_pct=45 'A1010:act_start_date=2024-03-05 08:00'")
                  .status,
              0);
    {
        // Another program puts a date that cannot be into the row of A1010, with a character
        // past U+FFFF, which JSON writes as a pair of escapes.
        XlsKit::WorkbookFile book;
        ASSERT_TRUE(book.OpenFromFile(tower));
        book.GetSheet(0)
            ->GetOrCreateCell(2, ColumnOf(book, 0, L"act_end_date"))
            ->SetWideText(L"soon \U0001F600");
        ASSERT_TRUE(book.WriteToStorage());
    }
    const ToolRun run = Tool(folder, "--show-imported " + plan);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const std::string workbook = "{\"workbook\": \"" + tower + "\", \"sheet\": \"TASK\", ";
    ExpectPrinted(
        run,
        {workbook +
             "\"id\": \"A1010\", \"column\": \"act_start_date\", \"value\": \"2024-03-05 08:00\"}",
         workbook + "\"id\": \"A1010\", \"column\": \"complete_pct\", \"value\": \"45\"}",
         workbook +
             "\"id\": \"A1010\", \"row\": 3, \"column\": \"act_end_date\", \"text\": "
             "\"soon \\ud83d\\ude00\", \"reason\": \"is not a date, or not a possible one\"}"});
}

// A workbook without its TASKRSRC sheet: what the import did not take is shown, and a save
// writes the sheet anew beside a copy of the workbook as it was.
TEST(UpdateTool, ShowsTheColumnsAndRowsItCouldNotTakeAndTheSheetAWorkbookLacks) {
    const TempFolder folder("update_tool_untold");
    const std::string plan = SmallPlan(folder);
    const auto tower = folder.path() / "plan" / "Tower.xls";
    std::filesystem::create_directories(tower.parent_path());
    WriteWorkbook(tower, {{"TASK",
                           {{"task_code", "status_code", "wbs_id", "complete_pct", ""},
                            {"Activity ID", "Activity Status", "WBS Code", "", "Comments"},
                            {"A1010", "", "W1", "45", "poured"},
                            {"=TRUE", "", "", "50"},
                            {"A1000", "", "", "=?"}}}});
    const ToolRun run = Tool(folder, "--show-imported " + plan);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const std::string workbook = "{\"workbook\": \"" + tower.string() + "\", \"sheet\": \"TASK\", ";
    ExpectPrinted(
        run, {std::string("{\"message\": 373, \"project\": \"Tower\", \"text\": \"The "
                          "progress-update workbook of project \\\"Tower\\\" has no sheet "
                          "\\\"TASKRSRC\\\"."),
              workbook + "\"id\": \"A1010\", \"column\": \"complete_pct\", \"value\": \"45\"}",
              workbook + "\"id\": \"\", \"row\": null, \"column\": \"\", \"text\": \"\", "
                         "\"reason\": \"has no field name in row 1\", \"letters\": \"E\", "
                         "\"values\": 1}",
              workbook + "\"id\": \"\", \"row\": 4, \"column\": \"Activity ID\", \"text\": "
                         "\"TRUE\", \"reason\": \"is TRUE or FALSE, not an id\", \"held\": "
                         "[{\"column\": \"complete_pct\", \"text\": \"50\"}]}",
              workbook + "\"id\": \"A1000\", \"row\": 5, \"column\": \"complete_pct\", "
                         "\"text\": \"\", \"reason\": \"is a formula without a stored result\"}"});

    // A save writes the missing sheet anew and keeps the workbook as it was beside it: both
    // files are among those written.
    const std::string before = ReadFile(tower);
    const ToolRun saved = Tool(folder, plan + " A1010:complete_pct=60");
    EXPECT_EQ(saved.status, 0) << saved.out << saved.err;
    const auto copy = folder.path() / "plan" / "Tower (without TASKRSRC).xls";
    EXPECT_EQ(ReadFile(copy), before);
    EXPECT_NE(saved.out.find("\"workbooks_written\": [\"" + tower.string() + "\", \"" +
                             copy.string() + "\"],"),
              std::string::npos)
        << saved.out;
}

// A TASK sheet without its "wbs_id" column gives none of its rows, and says so; the TASKRSRC
// sheet's values are taken.
TEST(UpdateTool, TakesTheOtherSheetOfAWorkbookWhoseSheetLacksAKeyColumn) {
    const TempFolder folder("update_tool_no_key");
    const std::string plan = SmallPlan(folder);
    const auto tower = folder.path() / "plan" / "Tower.xls";
    std::filesystem::create_directories(tower.parent_path());
    WriteWorkbook(tower, {{"TASK",
                           {{"task_code", "status_code", "complete_pct"},
                            {"Activity ID", "Activity Status", "Activity % Complete(%)"},
                            {"A1010", "", "45"}}},
                          {"TASKRSRC",
                           {{"task_id", "TASK__status_code", "rsrc_id", "role_id", "acct_id",
                             "effort_complete_pct"},
                            {"Activity ID", "(*)Activity Status", "Resource ID", "Role ID",
                             "Cost Account ID", "Units % Complete"},
                            {"A1000", "", "ENG1", "Engineer", "", "30"}}}});
    const ToolRun run = Tool(folder, "--show-imported " + plan);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const std::string workbook = "{\"workbook\": \"" + tower.string() + "\", ";
    ExpectPrinted(run, {std::string("\"failures\": []"),
                        workbook + "\"sheet\": \"TASKRSRC\", \"id\": \"A1000/ENG1/Engineer\", "
                                   "\"column\": \"effort_complete_pct\", \"value\": \"30\"}",
                        workbook + "\"sheet\": \"TASK\", \"id\": \"\", \"row\": null, \"column\": "
                                   "\"wbs_id\", \"text\": \"\", \"reason\": \"lacks the column "
                                   "\\\"wbs_id\\\", which names its rows\"}"});
    EXPECT_EQ(run.out.find("\"sheet\": \"TASK\", \"id\": \"A1010\""), std::string::npos);

    // With the TASKRSRC sheet's "rsrc_id" gone too, nothing is read: the import names both
    // sheets' columns, each once. An edit of an activity without a row cannot be saved, as a new
    // row needs the column the TASK sheet lacks, and the file stays as it was; one of an activity
    // with a row is written into it and saved, though the workbook cannot be read back. Each
    // failure names its step, and a cause is told once in a step.
    const auto writeNeither = [&] {
        WriteWorkbook(tower, {{"TASK",
                               {{"task_code", "status_code", "complete_pct"},
                                {"Activity ID", "Activity Status", "Activity % Complete(%)"},
                                {"A1010", "", "45"}}},
                              {"TASKRSRC",
                               {{"task_id", "TASK__status_code", "role_id", "acct_id",
                                 "effort_complete_pct"},
                                {"Activity ID", "(*)Activity Status", "Role ID", "Cost Account ID",
                                 "Units % Complete"},
                                {"A1000", "", "Engineer", "", "30"}}}});
    };
    const std::string task = "Its sheet \\\"TASK\\\" lacks the column \\\"wbs_id\\\", which "
                             "names its rows.";
    const std::string taskRsrc = "Its sheet \\\"TASKRSRC\\\" lacks the column "
                                 "\\\"rsrc_id\\\", which names its rows.";
    // Each failure names its workbook.
    const std::string ofTower = "\"project\": \"Tower\", \"workbook\": \"" + tower.string() + "\"";
    const auto unread = [&](const char* step) {
        return "{\"step\": \"" + std::string(step) + "\", \"message\": 366, " + ofTower +
               ", \"reason\": \"" + task + "\\u000a" + taskRsrc + "\"}";
    };
    // The edit a refused save could not keep, named with why, and that it is still pending.
    const std::string pending =
        "\\u000aActivity \\\"A1020\\\" has no row there, and a new row needs that column: its "
        "edits were not saved and are still pending, as is every other edit of the project.";
    struct Case {
        const char* edit;
        std::string failures;
        const char* edits;  // saved and not saved
        bool written;
    };
    const Case cases[] = {
        {"A1020:complete_pct=10",
         unread("enter_mode") + ", {\"step\": \"save\", \"message\": 361, " + ofTower +
             ", \"reason\": \"" + task + pending + "\"}, " + unread("read_back"),
         "\"edits_saved\": 0, \"edits_not_saved\": 1,", false},
        {"A1010:complete_pct=60",
         unread("enter_mode") + ", {\"step\": \"read_back\", \"message\": 417, " + ofTower +
             ", \"reason\": \"" + task + "\\u000a" + taskRsrc + "\"}",
         "\"edits_saved\": 1, \"edits_not_saved\": 0,", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        writeNeither();
        const std::string before = ReadFile(tower);
        const ToolRun neither = Tool(folder, plan + " " + c.edit);
        EXPECT_EQ(neither.status, 2) << neither.out << neither.err;
        EXPECT_NE(neither.out.find("\"failures\": [" + c.failures + "]"), std::string::npos)
            << neither.out;
        EXPECT_NE(neither.out.find(c.edits), std::string::npos) << neither.out;
        EXPECT_EQ(ReadFile(tower) != before, c.written);
        // The workbook a save wrote is listed; the edit it could not keep is named.
        EXPECT_NE(neither.out.find(c.written ? "\"workbooks_written\": [\"" + tower.string() + "\"]"
                                             : std::string("\"workbooks_written\": []")),
                  std::string::npos)
            << neither.out;
        EXPECT_NE(neither.out.find(c.written ? std::string("\"edits_without_row\": [],")
                                             : "\"edits_without_row\": [\n    {\"workbook\": \"" +
                                                   tower.string() +
                                                   "\", \"sheet\": \"TASK\", \"lacks\": "
                                                   "\"wbs_id\", \"ids\": [\"A1020\"]}\n  ],"),
                  std::string::npos)
            << neither.out;
    }
    XlsKit::WorkbookFile book;
    ASSERT_TRUE(book.OpenFromFile(tower));
    EXPECT_EQ(CellText(book, 0, 2, ColumnOf(book, 0, L"complete_pct")), L"60");
}

// A cell another program left past column IV stops the save, which would lose it: the failure
// says so, and the cell is listed with its row's activity and its letters.
TEST(UpdateTool, ListsTheCellsThatStopASave) {
    const TempFolder folder("update_tool_unkept");
    const std::string plan = SmallPlan(folder);
    const auto tower = folder.path() / "plan" / "Tower.xls";
    ASSERT_EQ(Tool(folder, plan + " A1010:complete_pct=45").status, 0);
    int32_t percent = -1;
    {
        XlsKit::WorkbookFile book;
        ASSERT_TRUE(book.OpenFromFile(tower));
        percent = ColumnOf(book, 0, L"complete_pct");
    }
    ASSERT_TRUE(test::MoveCellRecord(tower, 0, 2, uint16_t(percent), 300));  // to KO
    const std::string before = ReadFile(tower);
    const ToolRun run = Tool(folder, plan + " A1010:complete_pct=50");
    EXPECT_EQ(run.status, 2) << run.out << run.err;
    ExpectPrinted(
        run,
        {"{\"step\": \"save\", \"message\": 361, \"project\": \"Tower\", \"workbook\": \"" +
             tower.string() +
             "\", \"reason\": \"It holds cells that a save could not keep; "
             "the list that follows names each of them.\"}",
         "\"unkept_cells\": [\n    {\"workbook\": \"" + tower.string() +
             "\", \"sheet\": \"TASK\", \"id\": \"A1010\", \"row\": 3, \"letters\": \"KO\", "
             "\"text\": \"45\", \"reason\": \"lies beyond column IV, the last a sheet holds: the "
             "workbook cannot be saved until the cell is removed\"}\n  ]"});
    EXPECT_EQ(ReadFile(tower), before);
}

TEST(UpdateTool, AReadOnlyFileSystemIsToldAsOne) {
    if (std::system("unshare -rm true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "this machine makes no mount namespaces";
    const TempFolder folder("update_tool_ro");
    const std::string plan = SmallPlan(folder);
    const std::string workbooks = (folder.path() / "plan").string();
    ASSERT_EQ(Tool(folder, plan).status, 0);
    // The update folder mounted read-only, in a mount namespace that ends with the tool.
    test::WriteFile(folder.path() / "ro.sh", "mount --bind '" + workbooks + "' '" + workbooks +
                                                 "' && mount -o remount,bind,ro '" + workbooks +
                                                 "' && exec " + KESTREL_UPDATE_TOOL + " " + plan +
                                                 " A1010:complete_pct=45\n");
    const ToolRun run =
        test::RunTool(folder, "unshare -rm sh", (folder.path() / "ro.sh").string());
    EXPECT_EQ(run.status, 2) << run.out << run.err;
    const std::string reason = "The folder \"" + workbooks +
                               "\" lies on a read-only file system: nothing in it can be written.";
    // Read as it is, said at entry that it cannot be saved, and the save's failure says why.
    EXPECT_NE(run.out.find("{\"message\": 368, \"project\": \"Tower\", \"text\": \"The "
                           "progress-update workbook of project \\\"Tower\\\" can be read but "
                           "not written"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("{\"step\": \"save\", \"message\": 361, \"project\": \"Tower\", "
                           "\"workbook\": \"" + workbooks + "/Tower.xls\", \"reason\": \"" +
                           Escaped(reason)),
              std::string::npos)
        << run.out;
    // The edit was not saved, and the tool says so.
    EXPECT_NE(run.out.find("\"edits_saved\": 0, \"edits_not_saved\": 1,"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("could not be read"), std::string::npos);
}

TEST(UpdateTool, HelpPrintsItsUsage) {
    const TempFolder folder("update_tool_help");
    for (const char* flag : {"--help", "-h"}) {
        SCOPED_TRACE(flag);
        const ToolRun help = Tool(folder, flag);
        // Not taken for a file name: the run succeeds and says how the tool is used.
        EXPECT_EQ(help.status, 0) << help.err;
        EXPECT_EQ(help.out.rfind("usage: update_tool [--show-imported] FILE", 0), 0u) << help.out;
        EXPECT_NE(help.out.find("--show-imported  also prints"), std::string::npos) << help.out;
    }
    // Without a file the usage goes to the error stream and the run fails.
    const ToolRun none = Tool(folder, "");
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err.rfind("usage: update_tool", 0), 0u) << none.err;
}
#endif

}  // namespace
}  // namespace kestrel::document
