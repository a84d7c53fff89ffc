// Update workbooks and other programs: a fresh export of a real schedule as Debian's Python
// readers and a record walker see it, and workbooks that python3-xlwt and LibreOffice filled,
// imported and written back. Each part skips when its program is missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "platform/message_texts.h"
#include "platform/paths.h"
#include "update/workbook/python_readers.h"
#include "update/workbook/stream_walk.h"
#include "update_test_support.h"
#include "values/s_date.h"
#include "values/text_convert.h"

namespace kestrel::document {
namespace {

using test::ReadFile;
using test::RunPython;
using test::WriteFile;

// Every sheet with its size and cells (text as repr, numbers as they are), the font of each
// cell of the first two rows, and the streams of the compound file.
const char* kReaderScript = R"(
import sys, xlrd, olefile
print(olefile.OleFileIO(sys.argv[1]).listdir())
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
for sheet in book.sheets():
    print('== %s %d %d' % (sheet.name, sheet.nrows, sheet.ncols))
    for r in range(sheet.nrows):
        print('|'.join(repr(c.value) for c in sheet.row(r)))
    fonts = set()
    for r in range(min(2, sheet.nrows)):
        for c in range(sheet.ncols):
            font = book.font_list[book.xf_list[sheet.cell_xf_index(r, c)].font_index]
            fonts.add('%s %d %d' % (font.name, font.height, font.weight))
    print('fonts', sorted(fonts))
)";

bool HaveSoffice() { return std::system("command -v soffice >/dev/null 2>&1") == 0; }

/// Converts a workbook with LibreOffice (headless, with its profile in `work`) into `format`
/// ("xls" or "csv") in `out`; true when it wrote the file.
bool ConvertWithLibreOffice(const std::filesystem::path& work, const std::filesystem::path& in,
                            const std::filesystem::path& out, const std::string& format) {
    const std::string command = "timeout 180 soffice -env:UserInstallation=file://" +
                                (work / "profile").string() + " --headless --convert-to " + format +
                                " --outdir '" + out.string() + "' '" + in.string() +
                                "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 &&
           std::filesystem::exists(out / (in.stem().string() + "." + format));
}

TEST(OtherPrograms, FreshExportOfARealScheduleReadsAsWritten) {
    // tests/data/two_projects_v23.12.xer is a real export of two projects.
    Scene scene("real", ReadFile(test::Fixture("two_projects_v23.12.xer")), "two_projects.xer");
    ASSERT_EQ(scene.Updates().Projects().size(), 2u);
    const ModeEntry entry = EnterProgressMode(scene.Updates());
    EXPECT_TRUE(entry.errors.empty());
    ASSERT_EQ(entry.exported.size(), 2u);
    // The second project holds nearly every activity of the file.
    const auto path = entry.exported[1];

    // The record walker: every BOUNDSHEET, INDEX and DBCELL position lands on its record.
    auto walk = [&](size_t expectedBlocks) {
        XlsKit::WorkbookFile book;
        ASSERT_TRUE(book.OpenFromFile(path));
        test::Bytes stream;
        ASSERT_EQ(book.ReadWorkbookStream(stream), 1);
        size_t sheets = 0, blocks = 0;
        test::ExpectPositionsLandOnRecords(stream, sheets, blocks);
        EXPECT_EQ(sheets, 3u);
        EXPECT_EQ(blocks, expectedBlocks);
    };
    walk(3);

    if (!test::PythonHas("xlrd") || !test::PythonHas("olefile"))
        GTEST_SKIP() << "python3-xlrd or python3-olefile is not installed";
    const test::TempFolder folder("real_readers");
    const std::string seen = RunPython(folder, kReaderScript, path);
    // Sheets, header rows, titles, fonts and settings text exactly as the program writes them.
    EXPECT_EQ(seen,
              "[['Workbook']]\n"
              // Only the user fields that take edits have columns: the other kinds of user
              // field (813, 819 and 821) are never written back.
              "== TASK 2 15\n"
              "'task_code'|'status_code'|'wbs_id'|'act_start_date'|'act_end_date'|'complete_pct'|"
              "'user_field_818'|"
              "'actv_code_department_id'|'actv_code_level_3_wbs_id'|'actv_code_business_area_id'|"
              "'actv_code_site_area_id'|'actv_code_contract_area_id'|'actv_code_process_id'|"
              "'actv_code_esms_responsibility_id'|'delete_record_flag'\n"
              "'Activity ID'|'Activity Status'|'WBS Code'|'Actual Start'|'Actual Finish'|"
              "'Activity % Complete(%)'|'Schedule Comments'|'Department'|'Level 3 WBS'|"
              "'Business Area'|'Site Area'|'Contract Area'|'Process'|'ESMS Responsibility'|"
              "'Delete This Row'\n"
              "fonts ['Arial 200 0']\n"
              "== TASKRSRC 2 9\n"
              "'task_id'|'TASK__status_code'|'rsrc_id'|'role_id'|'acct_id'|'act_end_date'|"
              "'act_start_date'|'effort_complete_pct'|'delete_record_flag'\n"
              "'Activity ID'|'(*)Activity Status'|'Resource ID'|'Role ID'|'Cost Account ID'|"
              "'Actual Finish'|'Actual Start'|'Units % Complete'|'Delete This Row'\n"
              "fonts ['Arial 200 0']\n"
              "== USERDATA 3 1\n"
              "'user_data'\n"
              "'UserSettings Do Not Edit'\n"
              "\"DurationQtyType=QT_Hour\\nShowAsPercentage=0\\nSmallScaleQtyType=QT_Hour\\n"
              "DateFormat=yy'.'mmm'.'dd\\nCurrencyFormat=EURO1\"\n"
              "fonts ['Arial 200 0']\n");

    // Rows written back still read as they were written, and their blocks are where INDEX says.
    ProgressUpdates& updates = scene.Updates();
    size_t edits = 0;
    for (auto& task : scene.Doc().activities) {
        if (task->project != scene.Doc().projects[1].get()) continue;
        updates.SetActivityValue(task.get(), 162, s_percent(double(edits % 101)));
        ++edits;
    }
    ASSERT_GT(edits, 64u);
    ASSERT_TRUE(SaveProgressUpdates(updates).errors.empty());
    walk(3 + (edits + 2 + 31) / 32 - 1);
    const std::string after = RunPython(folder, kReaderScript, path);
    EXPECT_NE(after.find("== TASK " + std::to_string(edits + 2) + " "), std::string::npos);
}

// A workbook as another program fills it: numbers (whole ones as RK), a date cell, a percentage
// cell, 16-bit text, text numbers, a formula, a row of a role alone, a row that names no role,
// and a sheet of its own.
const char* kXlwtScript = R"(
import sys, datetime, xlwt
book = xlwt.Workbook(encoding='utf-8')
task = book.add_sheet('TASK')
names = ['task_code', 'status_code', 'wbs_id', 'complete_pct', 'act_start_date', 'user_text', 'user_num']
titles = ['Activity ID', 'Activity Status', 'WBS Code', 'Activity % Complete(%)', 'Actual Start', 'Notes', 'Rating']
for c, (n, t) in enumerate(zip(names, titles)):
    task.write(0, c, n)
    task.write(1, c, t)
date = xlwt.easyxf(num_format_str='M/D/YYYY h:mm')
task.write(2, 0, 'A1010'); task.write(2, 1, 'Completed'); task.write(2, 2, 'W1')
task.write(2, 3, 45); task.write(2, 4, datetime.datetime(2024, 3, 5, 8, 0), date)
task.write(2, 5, u'\u0412\u044b\u043f\u043e\u043b\u043d\u0435\u043d\u043e \u20ac'); task.write(2, 6, 3.25)
task.write(3, 0, 'A1000'); task.write(3, 1, 'In Progress'); task.write(3, 3, '12')
task.write(4, 0, 'A1020'); task.write(4, 3, xlwt.Formula('40+5'))
rsrc = book.add_sheet('TASKRSRC')
names = ['task_id', 'TASK__status_code', 'rsrc_id', 'role_id', 'acct_id', 'effort_complete_pct', 'act_end_date']
titles = ['Activity ID', '(*)Activity Status', 'Resource ID', 'Role ID', 'Cost Account ID', 'Units % Complete', 'Actual Finish']
for c, (n, t) in enumerate(zip(names, titles)):
    rsrc.write(0, c, n)
    rsrc.write(1, c, t)
rsrc.write(2, 0, 'A1000'); rsrc.write(2, 2, 'ENG1'); rsrc.write(2, 3, 'Engineer')
rsrc.write(2, 5, 0.5, xlwt.easyxf(num_format_str='0%'))
rsrc.write(3, 0, 'A1010'); rsrc.write(3, 3, 'Engineer'); rsrc.write(3, 6, '3/6/2024 12:30:00 AM')
rsrc.write(4, 0, 'A1020'); rsrc.write(4, 2, 'ENG1'); rsrc.write(4, 5, '80')
book.add_sheet('USERDATA').write(0, 0, 'user_data')
book.add_sheet('Notes of mine').write(0, 0, 'kept')
book.save(sys.argv[1])
)";

/// Checks that the values of kXlwtScript's workbook came in (`formulas`: LibreOffice cached the
/// formula's result).
void ExpectForeignValues(Scene& scene, bool formulas) {
    ProgressUpdates& u = scene.Updates();
    const s_date none(int64_t(-1));
    const auto value = [&](const ProgressValue& v) -> const s_val& {
        EXPECT_EQ(v.source, ProgressSource::Workbook);
        return v.value ? *v.value : none;
    };
    const auto text = [&](const char* code, uint32_t field) {
        return value(u.FindActivityValue(*scene.Task(ToWide(code)), field)).to_string();
    };
    const auto assignment = [&](uint32_t id, uint32_t field) -> const s_val& {
        return value(u.FindAssignmentValue(*scene.Assignment(id), field));
    };
    EXPECT_EQ(text("A1010", 162), L"45%");
    EXPECT_EQ(value(u.FindActivityValue(*scene.Task(L"A1010"), 54)).as_int64(),
              s_date(2024, 3, 5, 8, 0).seconds());
    EXPECT_EQ(value(u.FindActivityValue(*scene.Task(L"A1010"), 123)).as_long(), 1);
    EXPECT_EQ(text("A1010", 100900),
              L"\u0412\u044b\u043f\u043e\u043b\u043d\u0435\u043d\u043e \u20ac");
    EXPECT_EQ(text("A1010", 100903), L"3.25");
    EXPECT_EQ(text("A1000", 162), L"12%");
    EXPECT_EQ(value(u.FindActivityValue(*scene.Task(L"A1000"), 123)).as_long(), 2);
    if (formulas) {
        EXPECT_EQ(text("A1020", 162), L"45%");
    }
    EXPECT_EQ(assignment(5001, 711).to_string(), L"50%");
    // A row without its role is the only assignment of its resource to the activity; the
    // Engineer's row is no help to the Inspector's of the same resource.
    EXPECT_EQ(assignment(5005, 711).to_string(), L"80%");
    EXPECT_EQ(u.FindAssignmentValue(*scene.Assignment(5002), 711).source, ProgressSource::Schedule);
    EXPECT_EQ(assignment(5003, 663).as_int64(), s_date(2024, 3, 6, 0, 30).seconds());
}

/// Saves the pending edits and checks, by the script's reading, that the workbook changed in
/// that one row alone, from `oldRow` to `newRow`.
void ExpectSaveChangesOneRow(Scene& scene, const test::TempFolder& folder, const char* script,
                             const std::filesystem::path& path, const std::string& oldRow,
                             const std::string& newRow) {
    const std::string before = RunPython(folder, script, path);
    const SaveOutcome saved = SaveProgressUpdates(scene.Updates());
    ASSERT_TRUE(saved.errors.empty()) << scene.Project(0).LastError();
    std::string expected = before;
    const size_t at = expected.find(oldRow);
    ASSERT_NE(at, std::string::npos) << before;
    expected.replace(at, oldRow.size(), newRow);
    EXPECT_EQ(RunPython(folder, script, path), expected);
}

/// Writes an edit back and checks that everything else of the workbook reads as before.
void ExpectWriteBackKeepsTheRest(Scene& scene, const std::filesystem::path& path) {
    const test::TempFolder folder("foreign_readers");
    scene.Updates().SetActivityValue(scene.Task(L"A1000"), 54, s_date(2024, 3, 4, 9, 0));
    ExpectSaveChangesOneRow(scene, folder, kReaderScript, path,
                            "'A1000'|'In Progress'|''|'12'|''|''|''\n",
                            "'A1000'|'In Progress'|''|'12'|'3/4/2024 9:00:00 AM'|''|''\n");
    const ProgressValue start = scene.Updates().FindActivityValue(*scene.Task(L"A1000"), 54);
    ASSERT_NE(start.value, nullptr);
    EXPECT_EQ(start.value->as_int64(), s_date(2024, 3, 4, 9, 0).seconds());
}

TEST(OtherPrograms, WorkbookFilledByXlwtImportsEveryValue) {
    if (!test::PythonHas("xlwt") || !test::PythonHas("xlrd") || !test::PythonHas("olefile"))
        GTEST_SKIP() << "python3-xlwt, python3-xlrd or python3-olefile is not installed";
    Scene scene("xlwt");
    const auto path = scene.Workbook("Tower.xls");
    std::filesystem::create_directories(path.parent_path());
    const test::TempFolder work("xlwt_make");
    RunPython(work, kXlwtScript, path);
    ASSERT_TRUE(std::filesystem::exists(path));
    const ModeEntry entry = EnterProgressMode(scene.Updates());
    EXPECT_TRUE(entry.errors.empty());
    EXPECT_EQ(entry.exported, std::vector<std::filesystem::path>{scene.Workbook("Bridge.xls")});
    ExpectForeignValues(scene, false);
    ExpectWriteBackKeepsTheRest(scene, path);
}

TEST(OtherPrograms, WorkbookSavedByLibreOfficeImportsAndKeepsItsStreams) {
    if (!test::PythonHas("xlwt") || !test::PythonHas("xlrd") || !test::PythonHas("olefile"))
        GTEST_SKIP() << "python3-xlwt, python3-xlrd or python3-olefile is not installed";
    if (!HaveSoffice()) GTEST_SKIP() << "LibreOffice (libreoffice-calc-nogui) is not installed";
    Scene scene("libreoffice");
    const test::TempFolder work("libreoffice_work");
    RunPython(work, kXlwtScript, work.path() / "Tower.xls");
    const auto converted = work.path() / "out";
    std::filesystem::create_directories(converted);
    ASSERT_TRUE(ConvertWithLibreOffice(work.path(), work.path() / "Tower.xls", converted, "xls"));
    const auto path = scene.Workbook("Tower.xls");
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::copy_file(converted / "Tower.xls", path);
    EXPECT_TRUE(EnterProgressMode(scene.Updates()).errors.empty());
    ExpectForeignValues(scene, true);
    // The property streams LibreOffice wrote beside the workbook are listed before and after.
    EXPECT_NE(RunPython(work, kReaderScript, path).find("SummaryInformation"), std::string::npos);
    ExpectWriteBackKeepsTheRest(scene, path);

    // And LibreOffice opens what the program wrote.
    const auto csv = work.path() / "csv";
    std::filesystem::create_directories(csv);
    ASSERT_TRUE(ConvertWithLibreOffice(work.path(), scene.Workbook("Bridge.xls"), csv, "csv"));
    EXPECT_EQ(ReadFile(csv / "Bridge.csv").rfind("task_code,status_code,wbs_id,act_start_date,", 0),
              0u);
}

// Booleans and errors as spreadsheets store them: TRUE and FALSE cells, an error cell, and
// formulas whose results LibreOffice works out (an error, a number).
const char* kBooleansScript = R"(
import sys, xlwt
book = xlwt.Workbook(encoding='utf-8')
task = book.add_sheet('TASK')
names = ['task_code', 'status_code', 'wbs_id', 'complete_pct', 'user_text', 'user_num']
titles = ['Activity ID', 'Activity Status', 'WBS Code', 'Activity % Complete(%)', 'Notes', 'Rating']
for c, (n, t) in enumerate(zip(names, titles)):
    task.write(0, c, n)
    task.write(1, c, t)
task.write(2, 0, 'A1000'); task.write(2, 3, True); task.write(2, 4, False)
task.write(3, 0, 'A1010'); task.row(3).set_cell_error(3, '#DIV/0!'); task.write(3, 5, xlwt.Formula('1/0'))
task.write(4, 0, 'A1020'); task.write(4, 5, xlwt.Formula('2*3'))
rsrc = book.add_sheet('TASKRSRC')
for c, n in enumerate(['task_id', 'TASK__status_code', 'rsrc_id', 'role_id', 'acct_id']):
    rsrc.write(0, c, n)
    rsrc.write(1, c, n)
book.add_sheet('USERDATA').write(0, 0, 'user_data')
book.save(sys.argv[1])
)";

/// The refused cells of an entry as "row id column 'text' reason".
std::vector<std::wstring> RefusedCells(const ModeEntry& entry) {
    std::vector<std::wstring> listed;
    for (const WorkbookRefusals& w : entry.refused)
        for (const RefusedCell& r : w.refused)
            listed.push_back(std::to_wstring(r.row) + L" " + r.id + L" " + r.column + L" '" +
                             r.text + L"' " + RefusalText(r));
    return listed;
}

TEST(OtherPrograms, BooleansAndErrorsAreRefusedAsNoNumbers) {
    if (!test::PythonHas("xlwt")) GTEST_SKIP() << "python3-xlwt is not installed";
    ASSERT_TRUE(platform::MessageTexts::Instance().Load(
        platform::ProgramFolder() / "resources" / "lang", L"ENU"));
    const test::TempFolder work("booleans_make");
    RunPython(work, kBooleansScript, work.path() / "Tower.xls");
    const auto enter = [&](const std::filesystem::path& workbook) {
        auto scene = std::make_unique<Scene>("booleans");
        const auto path = scene->Workbook("Tower.xls");
        std::filesystem::create_directories(path.parent_path());
        std::filesystem::copy_file(workbook, path);
        ModeEntry entry = EnterProgressMode(scene->Updates());
        return std::pair(std::move(scene), std::move(entry));
    };
    {
        auto [scene, entry] = enter(work.path() / "Tower.xls");
        EXPECT_TRUE(entry.errors.empty());
        // xlwt stores no result of a formula: it is listed, not taken as nothing.
        EXPECT_EQ(RefusedCells(entry),
                  (std::vector<std::wstring>{
                      L"2 A1000 complete_pct 'TRUE' is not a number",
                      L"3 A1010 complete_pct '#DIV/0!' is an error, not a value",
                      L"3 A1010 user_num '' is a formula without a stored result",
                      L"4 A1020 user_num '' is a formula without a stored result"}));
        ProgressUpdates& u = scene->Updates();
        EXPECT_EQ(u.FindActivityValue(*scene->Task(L"A1000"), 162).source, ProgressSource::Schedule);
        // A text field takes the word the cell shows.
        EXPECT_EQ(u.FindActivityValue(*scene->Task(L"A1000"), 100900).value->to_string(), L"FALSE");
    }
    if (!HaveSoffice()) GTEST_SKIP() << "LibreOffice (libreoffice-calc-nogui) is not installed";
    const auto converted = work.path() / "out";
    std::filesystem::create_directories(converted);
    ASSERT_TRUE(ConvertWithLibreOffice(work.path(), work.path() / "Tower.xls", converted, "xls"));
    auto [scene, entry] = enter(converted / "Tower.xls");
    EXPECT_TRUE(entry.errors.empty());
    EXPECT_EQ(RefusedCells(entry),
              (std::vector<std::wstring>{L"2 A1000 complete_pct 'TRUE' is not a number",
                                         L"3 A1010 complete_pct '#DIV/0!' is an error, not a value",
                                         L"3 A1010 user_num '#DIV/0!' is an error, not a value"}));
    EXPECT_EQ(scene->Updates().FindActivityValue(*scene->Task(L"A1020"), 100903).value->to_string(),
              L"6.00");
    platform::MessageTexts::Instance().Clear();
}

// A workbook a script filled with a wrong value in every column that takes updates, beside right
// ones, a row of an activity the project lacks and a row that repeats another.
const char* kWrongValuesScript = R"(
import sys, datetime, xlwt
book = xlwt.Workbook(encoding='utf-8')
task = book.add_sheet('TASK')
names = ['task_code', 'status_code', 'wbs_id', 'complete_pct', 'act_start_date', 'act_end_date', 'user_text', 'user_num']
titles = ['Activity ID', 'Activity Status', 'WBS Code', 'Activity % Complete(%)', 'Actual Start', 'Actual Finish', 'Notes', 'Rating']
for c, (n, t) in enumerate(zip(names, titles)):
    task.write(0, c, n)
    task.write(1, c, t)
rows = [
    ['A1000', 'In Progress', 'W1', '12.5', '2024-03-05', '3/9/2024 5:00:00 PM', 'ok text', 3.25],
    ['A1010', 'Done', 'W1', 150, '2024-13-45', 'not a date', 'anything', '12,5'],
    ['A1020', 7, 'W1', 'abc', '2024-03-05 25:00', 'yesterday', '', 'nan'],
    ['A1030', 'Completed', 'W1', '50', '', '', 'unknown', 1],
    ['A1000', 'Completed', 'W1', '99', '', '', 'again', 2],
]
for r, row in enumerate(rows):
    for c, value in enumerate(row):
        if value != '':
            task.write(2 + r, c, value)
rsrc = book.add_sheet('TASKRSRC')
names = ['task_id', 'TASK__status_code', 'rsrc_id', 'role_id', 'acct_id', 'effort_complete_pct', 'act_start_date', 'act_end_date']
titles = ['Activity ID', '(*)Activity Status', 'Resource ID', 'Role ID', 'Cost Account ID', 'Units % Complete', 'Actual Start', 'Actual Finish']
for c, (n, t) in enumerate(zip(names, titles)):
    rsrc.write(0, c, n)
    rsrc.write(1, c, t)
date = xlwt.easyxf(num_format_str='M/D/YYYY h:mm')
rsrc.write(2, 0, 'A1000'); rsrc.write(2, 2, 'ENG1'); rsrc.write(2, 3, 'Engineer')
rsrc.write(2, 5, 0.5, xlwt.easyxf(num_format_str='0%')); rsrc.write(2, 6, datetime.datetime(2024, 3, 5, 8, 0), date)
rsrc.write(3, 0, 'A1000'); rsrc.write(3, 2, 'ENG1'); rsrc.write(3, 3, 'Inspector')
rsrc.write(3, 5, -20); rsrc.write(3, 6, '2024-02-30'); rsrc.write(3, 7, 99999999)
rsrc.write(4, 0, 'A1010'); rsrc.write(4, 3, 'Engineer'); rsrc.write(4, 5, 1e308); rsrc.write(4, 6, '3/6/2024 0:30:00 AM')
rsrc.write(5, 0, 'A1010'); rsrc.write(5, 2, 'CRANE'); rsrc.write(5, 5, 'abc'); rsrc.write(5, 7, float('inf'))
rsrc.write(6, 0, 'A1020'); rsrc.write(6, 2, 'ENG1'); rsrc.write(6, 5, '80%')
rsrc.write(7, 0, 'A1020'); rsrc.write(7, 2, 'NOBODY'); rsrc.write(7, 5, 5)
rsrc.write(8, 0, 'A1000'); rsrc.write(8, 2, 'ENG1'); rsrc.write(8, 3, 'Engineer'); rsrc.write(8, 5, 70)
book.add_sheet('USERDATA').write(0, 0, 'user_data')
book.save(sys.argv[1])
)";

// Every row of TASK and TASKRSRC as xlrd reads it.
const char* kRowsScript = R"(
import sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
for name in ('TASK', 'TASKRSRC'):
    sheet = book.sheet_by_name(name)
    for r in range(sheet.nrows):
        print(name, r, '|'.join(repr(c.value) for c in sheet.row(r)))
)";

TEST(OtherPrograms, WrongValuesOfAScriptAreListedAndNoneIsTaken) {
    if (!test::PythonHas("xlwt") || !test::PythonHas("xlrd"))
        GTEST_SKIP() << "python3-xlwt or python3-xlrd is not installed";
    Scene scene("wrong_values");
    const auto path = scene.Workbook("Tower.xls");
    std::filesystem::create_directories(path.parent_path());
    const test::TempFolder work("wrong_values_make");
    RunPython(work, kWrongValuesScript, path);
    ProgressUpdates& u = scene.Updates();
    const ModeEntry entry = EnterProgressMode(u);
    EXPECT_TRUE(entry.errors.empty());

    // Every wrong value and row is listed, with its column as the workbook names it.
    std::vector<std::wstring> listed;
    ASSERT_EQ(entry.refused.size(), 1u);
    EXPECT_EQ(entry.refused[0].workbook, path);
    for (const RefusedCell& r : entry.refused[0].refused)
        listed.push_back(ToWide(r.sheet) + L" " + std::to_wstring(r.row) + L" " + r.id + L" " +
                         r.column + L" '" + r.text + L"' " + std::to_wstring(int(r.reason)) +
                         (r.repeats >= 0 ? L" of " + std::to_wstring(r.repeats) : L""));
    const std::vector<std::wstring> expected = {
        L"TASK 3 A1010 act_end_date 'not a date' 4",
        L"TASK 3 A1010 act_start_date '2024-13-45' 4",
        L"TASK 3 A1010 status_code 'Done' 5",
        L"TASK 3 A1010 complete_pct '150' 3",
        L"TASK 3 A1010 user_num '12,5' 0",
        L"TASK 4 A1020 act_end_date 'yesterday' 4",
        L"TASK 4 A1020 act_start_date '2024-03-05 25:00' 4",
        L"TASK 4 A1020 status_code '7' 5",
        L"TASK 4 A1020 complete_pct 'abc' 0",
        L"TASK 4 A1020 user_num 'nan' 2",
        L"TASK 5 A1030  '' 6",
        L"TASK 6 A1000  '' 8 of 2",
        L"TASKRSRC 3 A1000/ENG1/Inspector act_end_date '99999999' 4",
        L"TASKRSRC 3 A1000/ENG1/Inspector act_start_date '2024-02-30' 4",
        L"TASKRSRC 3 A1000/ENG1/Inspector effort_complete_pct '-20' 3",
        L"TASKRSRC 4 A1010//Engineer effort_complete_pct '1e+308' 3",
        L"TASKRSRC 5 A1010/CRANE act_end_date 'inf' 4",
        L"TASKRSRC 5 A1010/CRANE effort_complete_pct 'abc' 0",
        L"TASKRSRC 7 A1020/NOBODY  '' 7",
        L"TASKRSRC 8 A1000/ENG1/Engineer  '' 8 of 2",
    };
    EXPECT_EQ(listed, expected);

    // The right values are taken; of the rows with wrong values only their right cells.
    const auto shown = [&](const wchar_t* code, uint32_t field) {
        const ProgressValue v = u.FindActivityValue(*scene.Task(code), field);
        return v.source == ProgressSource::Workbook ? v.value->to_string() : L"-";
    };
    const auto seconds = [&](const ProgressValue& v) {
        return v.source == ProgressSource::Workbook ? v.value->as_int64() : int64_t(-1);
    };
    EXPECT_EQ(shown(L"A1000", 162), L"12.5%");
    EXPECT_EQ(shown(L"A1000", 100900), L"ok text");
    EXPECT_EQ(shown(L"A1000", 100903), L"3.25");
    EXPECT_EQ(u.FindActivityValue(*scene.Task(L"A1000"), 123).value->as_long(), 2);
    // A date alone starts at the day's work: the schedule has no calendar.
    EXPECT_EQ(seconds(u.FindActivityValue(*scene.Task(L"A1000"), 54)),
              s_date(2024, 3, 5, 8, 0).seconds());
    EXPECT_EQ(seconds(u.FindActivityValue(*scene.Task(L"A1000"), 53)),
              s_date(2024, 3, 9, 17, 0).seconds());
    EXPECT_EQ(shown(L"A1010", 100900), L"anything");
    const ActivityUpdate* pour = u.FindActivityUpdate(scene.Task(L"A1010"));
    ASSERT_NE(pour, nullptr);
    EXPECT_EQ(pour->workbook.Size(), 1u);  // the text alone
    const ActivityUpdate* cure = u.FindActivityUpdate(scene.Task(L"A1020"));
    EXPECT_TRUE(!cure || cure->workbook.Empty());
    EXPECT_EQ(u.FindAssignmentValue(*scene.Assignment(5001), 711).value->to_string(), L"50%");
    EXPECT_EQ(seconds(u.FindAssignmentValue(*scene.Assignment(5001), 664)),
              s_date(2024, 3, 5, 8, 0).seconds());
    EXPECT_EQ(u.FindAssignmentValue(*scene.Assignment(5002), 711).source, ProgressSource::Schedule);
    EXPECT_EQ(u.FindAssignmentUpdate(scene.Assignment(5002))->workbook.Size(), 0u);
    EXPECT_EQ(seconds(u.FindAssignmentValue(*scene.Assignment(5003), 664)),
              s_date(2024, 3, 6, 0, 30).seconds());
    EXPECT_EQ(u.FindAssignmentValue(*scene.Assignment(5003), 711).source, ProgressSource::Schedule);
    EXPECT_EQ(u.FindAssignmentUpdate(scene.Assignment(5004))->workbook.Size(), 0u);
    EXPECT_EQ(u.FindAssignmentValue(*scene.Assignment(5005), 711).value->to_string(), L"80%");

    // A save of another cell of the same row writes nothing over the refused cells.
    u.SetActivityValue(scene.Task(L"A1010"), 100900, s_string(L"fixed"));
    ExpectSaveChangesOneRow(scene, work, kRowsScript, path,
                            "'A1010'|'Done'|'W1'|150.0|'2024-13-45'|'not a date'|'anything'|'12,5'",
                            "'A1010'|'Done'|'W1'|150.0|'2024-13-45'|'not a date'|'fixed'|'12,5'");
}

// A workbook a script made with its TASK sheet alone: a column of percentages without a title,
// a column of notes without a field name, rows whose id is missing, TRUE, an error or a formula
// xlwt stores without a result, and a percentage given by such a formula.
const char* kUntoldScript = R"(
import sys, xlwt
book = xlwt.Workbook(encoding='utf-8')
task = book.add_sheet('TASK')
for c, (n, t) in enumerate([('task_code', 'Activity ID'), ('status_code', 'Activity Status'),
                            ('wbs_id', 'WBS Code'), ('complete_pct', ''), ('', 'Comments')]):
    if n: task.write(0, c, n)
    if t: task.write(1, c, t)
task.write(2, 0, 'A1010'); task.write(2, 3, 45); task.write(2, 4, 'poured')
task.write(3, 3, 50)
task.write(4, 0, True); task.write(4, 3, 55)
task.row(5).set_cell_error(0, '#REF!'); task.write(5, 3, 60)
task.write(6, 0, xlwt.Formula('"A10"&"20"')); task.write(6, 3, 65)
task.write(7, 0, 'A1000'); task.write(7, 3, xlwt.Formula('40+5'))
book.add_sheet('USERDATA').write(0, 0, 'user_data')
book.save(sys.argv[1])
)";

TEST(OtherPrograms, WhatTheImportCannotTakeIsToldAndOneSheetIsRead) {
    if (!test::PythonHas("xlwt")) GTEST_SKIP() << "python3-xlwt is not installed";
    ASSERT_TRUE(platform::MessageTexts::Instance().Load(
        platform::ProgramFolder() / "resources" / "lang", L"ENU"));
    const test::TempFolder work("untold_make");
    RunPython(work, kUntoldScript, work.path() / "Tower.xls");
    struct Seen {
        std::vector<std::wstring> lines;
        std::vector<int> notices;
        std::wstring percents;  // of A1010, A1000 and A1020, in that order
    };
    const auto enter = [&](const std::filesystem::path& workbook) {
        Scene scene("untold");
        const auto path = scene.Workbook("Tower.xls");
        std::filesystem::create_directories(path.parent_path());
        std::filesystem::copy_file(workbook, path);
        const ModeEntry entry = EnterProgressMode(scene.Updates());
        EXPECT_TRUE(entry.errors.empty());
        EXPECT_TRUE(entry.setAside.empty());
        Seen seen;
        for (const RefusalLine& line : RefusalLines(entry.refused))
            if (!line.workbook) seen.lines.push_back(line.text);
        for (const UpdateMessage& m : entry.notices) seen.notices.push_back(m.messageId);
        for (const wchar_t* code : {L"A1010", L"A1000", L"A1020"}) {
            const ProgressValue v = scene.Updates().FindActivityValue(*scene.Task(code), 162);
            seen.percents += (v.source == ProgressSource::Workbook ? v.value->to_string() : L"-") +
                             L" ";
        }
        return seen;
    };
    const std::wstring column =
        L"  TASK, column E: 1 value was not taken, as the column has no field name in row 1";
    const std::wstring notTaken = L", so the row was not taken. It holds complete_pct ";
    const std::wstring rows[] = {
        L"  TASK, row 4: its Activity ID cell is empty" + notTaken + L"\"50\"",
        L"  TASK, row 5: its Activity ID cell is TRUE or FALSE, not an id" + notTaken + L"\"55\"",
        L"  TASK, row 6: its Activity ID cell is an error, not a value" + notTaken + L"\"60\""};
    {
        SCOPED_TRACE("xlwt");
        const Seen seen = enter(work.path() / "Tower.xls");
        EXPECT_EQ(seen.lines,
                  (std::vector<std::wstring>{
                      column, rows[0], rows[1], rows[2],
                      L"  TASK, row 7: its Activity ID cell is a formula without a stored result" +
                          notTaken + L"\"65\"",
                      L"  TASK, A1000, complete_pct: the cell is a formula without a stored "
                      L"result"}));
        EXPECT_EQ(seen.notices, std::vector<int>{kMessageSheetMissing});
        EXPECT_EQ(seen.percents, L"45% - - ");
    }
    if (HaveSoffice()) {
        // LibreOffice works the formulas out as it saves: the percentage's result is taken.
        SCOPED_TRACE("LibreOffice");
        const auto converted = work.path() / "out";
        std::filesystem::create_directories(converted);
        ASSERT_TRUE(
            ConvertWithLibreOffice(work.path(), work.path() / "Tower.xls", converted, "xls"));
        const Seen seen = enter(converted / "Tower.xls");
        // What it stores for the formula of text in the id cell varies: that row is not checked.
        ASSERT_GE(seen.lines.size(), 4u);
        EXPECT_EQ(std::vector<std::wstring>(seen.lines.begin(), seen.lines.begin() + 4),
                  (std::vector<std::wstring>{column, rows[0], rows[1], rows[2]}));
        EXPECT_EQ(seen.notices, std::vector<int>{kMessageSheetMissing});
        EXPECT_EQ(seen.percents.substr(0, 8), L"45% 45% ");
    }
    platform::MessageTexts::Instance().Clear();
}

}  // namespace
}  // namespace kestrel::document
