// Dates read from an update workbook without a time of day take the time a typed date takes: the
// time of the schedule's value they stand over, else the start (a finish: the end) of the
// activity calendar's work. A time the cell's text or format gives stands, midnight included.
#include <gtest/gtest.h>

#include "test_files.h"
#include "update/workbook/python_readers.h"
#include "update_test_support.h"

namespace kestrel::document {
namespace {

#ifdef KESTREL_UPDATE_TOOL
// One project ("Tower"): A1000 and A1010 on a calendar of 07:00 to 15:30 on weekdays, A1020 on
// none. A1010 started at 09:30, its assignment at 10:15; A1020 finished at 16:45.
const char* kPlan =
    "ERMHDR\t19.12\t2024-03-01\tProject\tadmin\tAdmin\tdb\tProject Management\tUSD\n"
    "%T\tCALENDAR\n%F\tclndr_id\tclndr_name\tclndr_data\n%R\t1\tDay shift\t"
    "(0||CalendarData()((0||DaysOfWeek()((0||1()())"
    "(0||2()((0||0(s|07:00|f|15:30)())))(0||3()((0||0(s|07:00|f|15:30)())))"
    "(0||4()((0||0(s|07:00|f|15:30)())))(0||5()((0||0(s|07:00|f|15:30)())))"
    "(0||6()((0||0(s|07:00|f|15:30)())))(0||7()())))(0||Exceptions()())))\n"
    "%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t10\tP1\n"
    "%T\tPROJWBS\n%F\twbs_id\tproj_id\tparent_wbs_id\tproj_node_flag\twbs_short_name\twbs_name\n"
    "%R\t100\t10\t\tY\tP1\tTower\n"
    "%T\tRSRC\n%F\trsrc_id\trsrc_short_name\trsrc_name\n%R\t1\tENG1\tEngineer One\n"
    "%T\tTASK\n%F\ttask_id\tproj_id\twbs_id\tclndr_id\ttask_code\ttask_name\tstatus_code\t"
    "act_start_date\tact_end_date\n"
    "%R\t1000\t10\t100\t1\tA1000\tExcavate\tTK_NotStart\t\t\n"
    "%R\t1010\t10\t100\t1\tA1010\tPour\tTK_Active\t2024-03-04 09:30\t\n"
    "%R\t1020\t10\t100\t\tA1020\tCure\tTK_Complete\t2024-03-01 08:00\t2024-03-02 16:45\n"
    "%T\tTASKRSRC\n%F\ttaskrsrc_id\ttask_id\tproj_id\trsrc_id\tact_start_date\n"
    "%R\t5000\t1000\t10\t1\t\n%R\t5010\t1010\t10\t1\t2024-03-04 10:15\n%R\t5020\t1020\t10\t1\t\n"
    "%E\n";

// Date cells as other programs fill them: texts with and without a time, day numbers under
// date-only formats (the workbook's own and a built-in one) and under formats with a time.
const char* kDatesScript = R"(
import sys, datetime, xlwt
d = datetime.datetime
date_only = xlwt.easyxf(num_format_str='D-MMM-YY')
builtin_date = xlwt.easyxf(num_format_str='M/D/YY')
with_time = xlwt.easyxf(num_format_str='DD/MM/YYYY hh:mm')
builtin_time = xlwt.easyxf(num_format_str='M/D/YY h:mm')
book = xlwt.Workbook(encoding='utf-8')
task = book.add_sheet('TASK')
names = ['task_code', 'status_code', 'wbs_id', 'act_start_date', 'act_end_date']
titles = ['Activity ID', 'Activity Status', 'WBS Code', 'Actual Start', 'Actual Finish']
for c, (n, t) in enumerate(zip(names, titles)):
    task.write(0, c, n)
    task.write(1, c, t)
task.write(2, 0, 'A1000'); task.write(2, 3, '2024-03-05'); task.write(2, 4, '2024-03-08')
task.write(3, 0, 'A1010'); task.write(3, 3, d(2024, 3, 5), date_only); task.write(3, 4, d(2024, 3, 6), with_time)
task.write(4, 0, 'A1020'); task.write(4, 3, '2024-03-05 00:00'); task.write(4, 4, d(2024, 3, 6), builtin_date)
rsrc = book.add_sheet('TASKRSRC')
names = ['task_id', 'TASK__status_code', 'rsrc_id', 'role_id', 'acct_id', 'act_start_date', 'act_end_date']
titles = ['Activity ID', '(*)Activity Status', 'Resource ID', 'Role ID', 'Cost Account ID', 'Actual Start', 'Actual Finish']
for c, (n, t) in enumerate(zip(names, titles)):
    rsrc.write(0, c, n)
    rsrc.write(1, c, t)
rsrc.write(2, 0, 'A1000'); rsrc.write(2, 2, 'ENG1')
rsrc.write(2, 5, d(2024, 3, 5), builtin_time); rsrc.write(2, 6, d(2024, 3, 7, 12, 0), date_only)
rsrc.write(3, 0, 'A1010'); rsrc.write(3, 2, 'ENG1'); rsrc.write(3, 5, '3/5/2024'); rsrc.write(3, 6, '6-Mar-2024')
rsrc.write(4, 0, 'A1020'); rsrc.write(4, 2, 'ENG1'); rsrc.write(4, 5, '2024-03-05'); rsrc.write(4, 6, '2024-03-06')
book.add_sheet('USERDATA').write(0, 0, 'user_data')
book.save(sys.argv[1])
)";

// Runs the import end to end: the plan and a workbook written by xlwt are put into a temporary
// folder, the command-line tool is run on the plan, and its printed entries are compared with the
// expected date and time of each filled cell. KESTREL_UPDATE_TOOL gives the tool to run, so the
// test is compiled only where that macro is defined.
TEST(ImportedDates, ADateWithoutATimeTakesTheCellsTimeOrTheCalendarsHours) {
    // xlwt is needed to write cells with chosen number formats, so a machine without it skips the
    // test instead of failing it.
    if (!test::PythonHas("xlwt")) GTEST_SKIP() << "python3-xlwt is not installed";
    const test::TempFolder folder("imported_dates");
    const auto plan = folder.path() / "plan.xer";
    test::WriteFile(plan, kPlan);
    // The workbook sits in a folder named as the plan file without its extension, and takes the
    // name of the project's top WBS row, "Tower", not its short name "P1".
    const auto tower = folder.path() / "plan" / "Tower.xls";
    // The folder must exist before the script runs, as saving with xlwt creates the file but not
    // its parent folders.
    std::filesystem::create_directories(tower.parent_path());
    test::RunPython(folder, kDatesScript, tower);
    // Stops here if the script left no workbook; otherwise every case below would fail without
    // showing the cause.
    ASSERT_TRUE(std::filesystem::exists(tower));

    const test::ToolRun run =
        test::RunTool(folder, KESTREL_UPDATE_TOOL, "--show-imported " + plan.string());
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // An empty list shows that no cell was refused, the texts "3/5/2024" and "6-Mar-2024"
    // included.
    EXPECT_NE(run.out.find("\"import_refused\": []"), std::string::npos) << run.out;
    // The id of an assignment is the activity and the resource only, as in "A1000/ENG1", since the
    // script leaves the role and account cells blank.
    struct Case {
        const char* what;
        const char* sheet;
        const char* id;
        const char* column;
        const char* value;
    };
    // The schedule's time comes before the calendar's: A1010 started at 09:30, so its date-only
    // start becomes 09:30, not 07:00. An assignment takes its own time, not its activity's:
    // A1010/ENG1 gets 10:15, and A1020/ENG1, with neither a time of its own nor a calendar,
    // finishes at 17:00 although A1020 finished at 16:45. A day number holding half a day keeps
    // its 12:00 even under a date-only format.
    const Case cases[] = {
        {"text, calendar's start", "TASK", "A1000", "act_start_date", "2024-03-05 07:00"},
        {"text, calendar's end", "TASK", "A1000", "act_end_date", "2024-03-08 15:30"},
        {"date-only format, schedule's time", "TASK", "A1010", "act_start_date", "2024-03-05 09:30"},
        {"format with a time, midnight", "TASK", "A1010", "act_end_date", "2024-03-06 00:00"},
        {"text with midnight", "TASK", "A1020", "act_start_date", "2024-03-05 00:00"},
        {"built-in date-only format", "TASK", "A1020", "act_end_date", "2024-03-06 16:45"},
        {"built-in format with a time", "TASKRSRC", "A1000/ENG1", "act_start_date",
         "2024-03-05 00:00"},
        {"part of a day under a date-only format", "TASKRSRC", "A1000/ENG1", "act_end_date",
         "2024-03-07 12:00"},
        {"assignment's own time", "TASKRSRC", "A1010/ENG1", "act_start_date", "2024-03-05 10:15"},
        {"assignment, its activity's calendar", "TASKRSRC", "A1010/ENG1", "act_end_date",
         "2024-03-06 15:30"},
        {"no calendar, a start", "TASKRSRC", "A1020/ENG1", "act_start_date", "2024-03-05 08:00"},
        {"no calendar, a finish", "TASKRSRC", "A1020/ENG1", "act_end_date", "2024-03-06 17:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The entry is compared as text, so the order of the keys and the spacing must match the
        // tool's output exactly; a change to that output needs the same change here.
        const std::string entry = "{\"workbook\": \"" + tower.string() + "\", \"sheet\": \"" +
                                  c.sheet + "\", \"id\": \"" + c.id + "\", \"column\": \"" +
                                  c.column + "\", \"value\": \"" + c.value + "\"}";
        // The search accepts the entry anywhere in the output, so the order of entries is not
        // tested. A failed case does not stop the others.
        EXPECT_NE(run.out.find(entry), std::string::npos) << entry << "\n" << run.out;
    }
}
#endif

}  // namespace
}  // namespace kestrel::document
