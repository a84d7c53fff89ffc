// What an import of an update workbook does not take is told: columns it does not read, rows
// whose id cell names nothing, formulas without a stored result, a sheet without a column that
// names its rows; and a workbook that lacks one of its two sheets gives the values of the other,
// the next save writing the missing one anew.
#include <gtest/gtest.h>

#include "platform/message_texts.h"
#include "platform/paths.h"
#include "update/workbook/biff_bytes.h"
#include "update_test_support.h"
#include "values/text_convert.h"

namespace kestrel::document {
namespace {

using test::ReadFile;

class ImportTells : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::MessageTexts::Instance().Load(
            platform::ProgramFolder() / "resources" / "lang", L"ENU"));
    }
    void TearDown() override { platform::MessageTexts::Instance().Clear(); }

    /// Puts the workbook of the first project in place, then enters the mode.
    ModeEntry Enter(Scene& scene, const std::vector<SheetOfTexts>& sheets) {
        const auto tower = scene.Workbook("Tower.xls");
        std::filesystem::create_directories(tower.parent_path());
        WriteWorkbook(tower, sheets);
        return EnterProgressMode(scene.Updates());
    }
};

/// The list lines below the workbook's own line.
std::vector<std::wstring> Lines(const ModeEntry& entry) {
    std::vector<std::wstring> lines;
    for (const RefusalLine& line : RefusalLines(entry.refused))
        if (!line.workbook) lines.push_back(line.text);
    return lines;
}

const SheetOfTexts kTaskRsrcHeader = {
    "TASKRSRC",
    {{"task_id", "TASK__status_code", "rsrc_id", "role_id", "acct_id", "effort_complete_pct"},
     {"Activity ID", "(*)Activity Status", "Resource ID", "Role ID", "Cost Account ID",
      "Units % Complete"}}};

// A workbook's two sheets with a row each: 45 % for A1010, 30 % for A1000's ENG1 as Engineer.
const SheetOfTexts kTaskOfA1010 = {
    "TASK",
    {{"task_code", "status_code", "wbs_id", "complete_pct"},
     {"Activity ID", "Activity Status", "WBS Code", "Activity % Complete(%)"},
     {"A1010", "", "W1", "45"}}};
const SheetOfTexts kTaskRsrcOfA1000 = {
    "TASKRSRC",
    {kTaskRsrcHeader.rows[0], kTaskRsrcHeader.rows[1], {"A1000", "", "ENG1", "Engineer", "", "30"}}};

std::wstring Shown(Scene& scene, const wchar_t* code, uint32_t field) {
    const ProgressValue v = scene.Updates().FindActivityValue(*scene.Task(code), field);
    return v.source == ProgressSource::Workbook ? v.value->to_string() : L"-";
}

TEST_F(ImportTells, ColumnsAreFoundByTheirNameAndAColumnNotReadIsListedOnce) {
    Scene scene("columns");
    // D's title is blank: its percentages are read by its name. H names D's field again, I a
    // user field of a kind no update carries; J is a reference column and K the delete flag,
    // neither of which is read or told.
    const ModeEntry entry = Enter(
        scene,
        {{"TASK",
          {{"task_code", "status_code", "wbs_id", "complete_pct", "", "task_name", "crew_size",
            "complete_pct", "user_cost", "target_drtn_hr_cnt", "delete_record_flag", ""},
           {"Activity ID", "Activity Status", "WBS Code", "", "Comments", "Activity Name", "Crew",
            "Activity % Complete(%)", "Allowance", "(*)Duration", "Delete This Row"},
           {"A1010", "", "W1", "45", "note", "Pour it", "3", "50", "5", "8", "Y", "x"},
           {"A1000", "", "W1", "12", "other note"}}},
         kTaskRsrcHeader});
    EXPECT_TRUE(entry.errors.empty());
    EXPECT_EQ(Shown(scene, L"A1010", 162), L"45%");
    EXPECT_EQ(Shown(scene, L"A1000", 162), L"12%");
    EXPECT_EQ(Lines(entry),
              (std::vector<std::wstring>{
                  L"  TASK, column E: 2 values were not taken, as the column has no field name "
                  L"in row 1",
                  L"  TASK, column F: 1 value was not taken, as the column names a field that "
                  L"takes no progress updates (\"task_name\")",
                  L"  TASK, column G: 1 value was not taken, as the column names no field of its "
                  L"sheet (\"crew_size\")",
                  L"  TASK, column H: 1 value was not taken, as the column names the same field "
                  L"as column D, which is read",
                  L"  TASK, column I: 1 value was not taken, as the column names a field that "
                  L"takes no progress updates (\"user_cost\")",
                  L"  TASK, column L: 1 value was not taken, as the column has no field name in "
                  L"row 1"}));

    // A save writes into the column it reads, not into a new one.
    ProgressUpdates& updates = scene.Updates();
    updates.SetActivityValue(scene.Task(L"A1000"), 162, s_percent(60));
    ASSERT_TRUE(SaveProgressUpdates(updates).errors.empty());
    XlsKit::WorkbookFile book;
    ASSERT_TRUE(book.OpenFromFile(scene.Workbook("Tower.xls")));
    EXPECT_EQ(book.GetSheet(0)->ColumnCount(), 12);
    EXPECT_EQ(CellText(book, 0, 3, 3), L"60");
    EXPECT_EQ(Shown(scene, L"A1000", 162), L"60%");
}

TEST_F(ImportTells, RowsWithoutAnIdAndFormulasWithoutAResultAreListed) {
    Scene scene("idless");
    const ModeEntry entry = Enter(
        scene, {{"TASK",
                 {{"task_code", "status_code", "wbs_id", "complete_pct"},
                  {"Activity ID", "Activity Status", "WBS Code", "Activity % Complete(%)"},
                  {"", "", "W1", "45"},
                  {"=TRUE", "", "", "50"},
                  {"=#N/A", "", "", "55"},
                  {"=?", "", "", "60"},
                  {"=?"},
                  {"A1010", "", "", "=?"},
                  {"", "", "", ""}}},
                {"TASKRSRC",
                 {kTaskRsrcHeader.rows[0],
                  kTaskRsrcHeader.rows[1],
                  {"", "", "ENG1", "Engineer", "", "30"},
                  {"A1000", "", "=#N/A", "Engineer", "", "40"},
                  // An assignment of a role alone has no resource: its row is named.
                  {"A1010", "", "", "Engineer", "", "25"}}}});
    EXPECT_TRUE(entry.errors.empty());
    const std::wstring rowNotTaken = L", so the row was not taken. It holds ";
    EXPECT_EQ(Lines(entry),
              (std::vector<std::wstring>{
                  L"  TASK, row 3: its Activity ID cell is empty" + rowNotTaken +
                      L"WBS Code \"W1\", Activity % Complete(%) \"45\"",
                  L"  TASK, row 4: its Activity ID cell is TRUE or FALSE, not an id" +
                      rowNotTaken + L"Activity % Complete(%) \"50\"",
                  L"  TASK, row 5: its Activity ID cell is an error, not a value" + rowNotTaken +
                      L"Activity % Complete(%) \"55\"",
                  L"  TASK, row 6: its Activity ID cell is a formula without a stored result" +
                      rowNotTaken + L"Activity % Complete(%) \"60\"",
                  L"  TASK, row 7: its Activity ID cell is a formula without a stored result" +
                      rowNotTaken + L"Activity ID (a formula without a stored result)",
                  L"  TASK, A1010, Activity % Complete(%): the cell is a formula without a "
                  L"stored result",
                  L"  TASKRSRC, row 3: its Activity ID cell is empty" + rowNotTaken +
                      L"Resource ID \"ENG1\", Role ID \"Engineer\", Units % Complete \"30\"",
                  L"  TASKRSRC, row 4: its Resource ID cell is an error, not a value" +
                      rowNotTaken +
                      L"Activity ID \"A1000\", Role ID \"Engineer\", Units % Complete \"40\""}));
    // The rows without an id make no record; the named rows are read.
    EXPECT_EQ(scene.Project(0).ActivityUpdates().size(), 1u);
    EXPECT_EQ(scene.Project(0).AssignmentUpdates().size(), 1u);
    EXPECT_EQ(scene.Updates().FindAssignmentValue(*scene.Assignment(5003), 711).value->to_string(),
              L"25%");
}

// A sheet that lacks a column naming its rows gives none of them and is told; the other sheet's
// values are taken. With neither sheet read there is nothing to take, and the import fails naming
// both columns. A save that needs a new row in such a sheet fails, naming each sheet that stops
// it, once.
TEST_F(ImportTells, ASheetWithoutAColumnNamingItsRowsIsToldAndTheOtherSheetIsRead) {
    const SheetOfTexts& task = kTaskOfA1010;
    const SheetOfTexts& taskRsrc = kTaskRsrcOfA1000;
    SheetOfTexts taskWithoutWbs = task;
    for (auto& row : taskWithoutWbs.rows) row.erase(row.begin() + 2);
    SheetOfTexts taskRsrcWithoutResource = taskRsrc;
    for (auto& row : taskRsrcWithoutResource.rows) row.erase(row.begin() + 2);
    const std::wstring lacks = L": no row of the sheet was taken, as it lacks the column ";
    const std::wstring taskLacks =
        L"\nIts sheet \"TASK\" lacks the column \"wbs_id\", which names its rows.";
    const std::wstring taskRsrcLacks =
        L"\nIts sheet \"TASKRSRC\" lacks the column \"rsrc_id\", which names its rows.";
    // A save refused for want of a new row names the edits it could not keep.
    const std::wstring pending = L" no row there, and a new row needs that column: their edits "
                                 L"were not saved and are still pending, as is every other edit "
                                 L"of the project.";
    const std::wstring activitiesPending = L"\nActivities \"A1020\", \"A1000\" have" + pending;
    const std::wstring assignmentPending =
        L"\nThe assignment \"A1020/ENG1/Engineer\" has no row there, and a new row needs that "
        L"column: its edits were not saved and are still pending, as is every other edit of the "
        L"project.";
    struct Case {
        const char* what;
        std::vector<SheetOfTexts> sheets;
        std::vector<std::wstring> lines;
        const wchar_t* activity;  // the shown percentages, "-" for none
        const wchar_t* assignment;
        std::wstring unsaved;  // why a save of a new row in each sheet fails
        std::vector<std::wstring> rowless;  // per sheet that stops it: the edits it names
    };
    const std::wstring taskRowless = L"TASK wbs_id: A1020 A1000",
                       taskRsrcRowless = L"TASKRSRC rsrc_id: A1020/ENG1/Engineer";
    const Case cases[] = {
        {"TASK without wbs_id", {taskWithoutWbs, taskRsrc},
         {L"  TASK" + lacks + L"\"wbs_id\", which names its rows"}, L"-", L"30%",
         taskLacks + activitiesPending, {taskRowless}},
        {"TASKRSRC without rsrc_id", {task, taskRsrcWithoutResource},
         {L"  TASKRSRC" + lacks + L"\"rsrc_id\", which names its rows"}, L"45%", L"-",
         taskRsrcLacks + assignmentPending, {taskRsrcRowless}},
        {"neither", {taskWithoutWbs, taskRsrcWithoutResource}, {}, L"-", L"-",
         taskLacks + activitiesPending + taskRsrcLacks + assignmentPending,
         {taskRowless, taskRsrcRowless}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene("no_key");
        const ModeEntry entry = Enter(scene, c.sheets);
        EXPECT_EQ(Lines(entry), c.lines);
        if (c.lines.empty()) {
            ASSERT_EQ(entry.errors.size(), 1u);
            EXPECT_EQ(MessageText(entry.errors[0]),
                      L"The progress-update workbook of project \"Tower\" could not be read." +
                          taskLacks + taskRsrcLacks);
        } else {
            EXPECT_TRUE(entry.errors.empty());
        }
        EXPECT_EQ(Shown(scene, L"A1010", 162), c.activity);
        const ProgressValue v =
            scene.Updates().FindAssignmentValue(*scene.Assignment(5001), 711);
        EXPECT_EQ(v.source == ProgressSource::Workbook ? v.value->to_string() : L"-",
                  c.assignment);

        // A1020, A1000 and A1020's assignment have no row in either sheet; A1010 has one.
        ProgressUpdates& updates = scene.Updates();
        updates.SetActivityValue(scene.Task(L"A1020"), 162, s_percent(60));
        updates.SetActivityValue(scene.Task(L"A1010"), 162, s_percent(70));
        updates.SetActivityValue(scene.Task(L"A1000"), 162, s_percent(10));
        updates.SetAssignmentValue(scene.Assignment(5005), 711, s_percent(60));
        const std::string before = ReadFile(scene.Workbook("Tower.xls"));
        const SaveOutcome saved = SaveProgressUpdates(updates);
        ASSERT_EQ(saved.errors.size(), 1u);
        EXPECT_EQ(MessageText(saved.errors[0]),
                  L"The progress updates of project \"Tower\" could not be saved." + c.unsaved);
        EXPECT_EQ(saved.errors[0].workbook, scene.Workbook("Tower.xls"));
        EXPECT_TRUE(saved.written.empty());
        // Each sheet that stops the save, with the edits it could not keep.
        std::vector<std::wstring> rowless;
        for (const RowlessEdits& r : saved.rowless) {
            EXPECT_EQ(r.workbook, scene.Workbook("Tower.xls"));
            rowless.push_back(ToWide(r.sheet + " " + r.column + ":"));
            for (const std::wstring& id : r.ids) rowless.back() += L" " + id;
        }
        EXPECT_EQ(rowless, c.rowless);
        EXPECT_EQ(ReadFile(scene.Workbook("Tower.xls")), before);
        EXPECT_TRUE(updates.HasUnsavedEdits());
        for (const wchar_t* code : {L"A1020", L"A1010", L"A1000"})
            EXPECT_FALSE(scene.Project(0).FindActivity(std::wstring_view(code))->edited.Empty())
                << ToNarrow(code);
    }
}

// A row deleted in another program, of an activity or an assignment without an edit, stops a
// save as well once its sheet has lost a column a new row needs: the refusal names that record
// and the edits the save leaves pending, and keeps the file and the edits as they were.
TEST_F(ImportTells, ASaveStoppedByARowDeletedElsewhereNamesTheEditsStillPending) {
    SheetOfTexts task = kTaskOfA1010;
    task.rows.push_back({"A1020", "", "W1", "30"});
    SheetOfTexts taskRsrc = kTaskRsrcOfA1000;
    taskRsrc.rows.push_back({"A1000", "", "ENG1", "Inspector", "", "40"});
    // Another program deletes the second row of a sheet and one of its key columns.
    const auto without = [](SheetOfTexts sheet, size_t column) {
        sheet.rows.pop_back();
        for (auto& row : sheet.rows) row.erase(row.begin() + ptrdiff_t(column));
        return sheet;
    };
    const std::wstring pending = L", and a new row needs that column: nothing was saved, and "
                                 L"the edits of activity \"A1010\", assignment "
                                 L"\"A1000/ENG1/Engineer\" are still pending.";
    struct Case {
        const char* what;
        std::vector<SheetOfTexts> after;
        std::wstring reason;
    };
    const Case cases[] = {
        {"A1020's row and wbs_id", {without(task, 2), taskRsrc},
         L"Its sheet \"TASK\" lacks the column \"wbs_id\", which names its rows.\nThere is no "
         L"row there for activity \"A1020\"" + pending},
        {"the inspector's row and acct_id", {task, without(taskRsrc, 4)},
         L"Its sheet \"TASKRSRC\" lacks the column \"acct_id\", which names its rows.\nThere "
         L"is no row there for assignment \"A1000/ENG1/Inspector\"" + pending},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene("deleted_row");
        ASSERT_TRUE(Enter(scene, {task, taskRsrc}).errors.empty());
        ASSERT_EQ(Shown(scene, L"A1020", 162), L"30%");
        WriteWorkbook(scene.Workbook("Tower.xls"), c.after);
        ProgressUpdates& updates = scene.Updates();
        updates.SetActivityValue(scene.Task(L"A1010"), 162, s_percent(60));
        updates.SetAssignmentValue(scene.Assignment(5001), 711, s_percent(50));
        const std::string before = ReadFile(scene.Workbook("Tower.xls"));
        const SaveOutcome saved = SaveProgressUpdates(updates);
        ASSERT_EQ(saved.errors.size(), 1u);
        EXPECT_EQ(MessageText(saved.errors[0]),
                  L"The progress updates of project \"Tower\" could not be saved.\n" + c.reason);
        EXPECT_TRUE(saved.rowless.empty());  // no edit lacks a row
        EXPECT_EQ(ReadFile(scene.Workbook("Tower.xls")), before);
        EXPECT_TRUE(updates.HasUnsavedEdits());
    }
}

// A message names the first twenty edits a sheet without a row for them could not keep, and
// counts the others, so that it stays on the screen.
TEST_F(ImportTells, ARefusedSaveNamesTwentyEditsWithoutARowAndCountsTheRest) {
    RowlessEdits edits{"Tower.xls", "TASK", "wbs_id", {}};
    std::wstring named;
    for (int i = 1; i <= 22; ++i) {
        edits.ids.push_back(L"A" + std::to_wstring(i));
        if (i <= 20) named += (i > 1 ? L", \"A" : L"\"A") + std::to_wstring(i) + L"\"";
    }
    EXPECT_EQ(ReasonText(RowlessEditsReason(edits)),
              L"Its sheet \"TASK\" lacks the column \"wbs_id\", which names its rows.\nActivities " +
                  named + L" and 2 more have no row there, and a new row needs that column: their "
                  L"edits were not saved and are still pending, as is every other edit of the "
                  L"project.");
}

// With neither sheet naming its rows, an edit of an activity that has a row is written into it,
// as the row is found by its activity id: the save succeeds and says where the edit went and why
// the workbook cannot be read back, which is no failure of the save.
TEST_F(ImportTells, AnEditSavedIntoAWorkbookThatCannotBeReadBackIsToldWhereItWent) {
    SheetOfTexts task = kTaskOfA1010;
    for (auto& row : task.rows) row.erase(row.begin() + 2);
    SheetOfTexts taskRsrc = kTaskRsrcOfA1000;
    for (auto& row : taskRsrc.rows) row.erase(row.begin() + 2);
    Scene scene("saved_unread");
    ASSERT_EQ(Enter(scene, {task, taskRsrc}).errors.size(), 1u);
    ProgressUpdates& updates = scene.Updates();
    updates.SetActivityValue(scene.Task(L"A1010"), 162, s_percent(60));
    const auto tower = scene.Workbook("Tower.xls");

    const SaveOutcome saved = SaveProgressUpdates(updates);
    EXPECT_TRUE(saved.errors.empty());
    EXPECT_EQ(saved.savedProjects, 1u);
    ASSERT_EQ(saved.notReadBack.size(), 1u);
    EXPECT_EQ(MessageText(saved.notReadBack[0]),
              L"The edits of project \"Tower\" were saved into its workbook \"" + tower.wstring() +
                  L"\", where they stay. That workbook cannot be read back, so the table does not "
                  L"show them:\nIts sheet \"TASK\" lacks the column \"wbs_id\", which names its "
                  L"rows.\nIts sheet \"TASKRSRC\" lacks the column \"rsrc_id\", which names its "
                  L"rows.");
    EXPECT_FALSE(updates.HasUnsavedEdits());
    XlsKit::WorkbookFile book;
    ASSERT_TRUE(book.OpenFromFile(tower));
    EXPECT_EQ(CellText(book, 0, 2, ColumnOf(book, 0, L"complete_pct")), L"60");
}

// Cell records another program left where the grid cannot take them (past column IV, or a second
// record of a cell) are listed with their row and the activity or assignment its key cells name;
// a row whose key cells name nothing is listed by its number alone. A save, which would lose
// them, lists each of them as the import did and leaves the workbook as it was.
TEST_F(ImportTells, CellsTheGridCannotHoldAreToldWithTheirRowsIdAndStopASave) {
    Scene scene("stray_cells");
    const auto tower = scene.Workbook("Tower.xls");
    std::filesystem::create_directories(tower.parent_path());
    WriteWorkbook(tower, {{"TASK",
                           {kTaskOfA1010.rows[0],
                            kTaskOfA1010.rows[1],
                            {"A1010", "", "W1", "45"},
                            {"A1000", "", "W1", "12"},
                            {"", "", "W1", "50"}}},
                          kTaskRsrcOfA1000});
    ASSERT_TRUE(test::MoveCellRecord(tower, 0, 2, 3, 300));  // past IV, to KO
    ASSERT_TRUE(test::MoveCellRecord(tower, 0, 3, 3, 2));    // onto the WBS cell read before it
    ASSERT_TRUE(test::MoveCellRecord(tower, 0, 4, 3, 256));  // past IV, to IW, in a row without id
    ASSERT_TRUE(test::MoveCellRecord(tower, 1, 2, 5, 400));  // past IV, to OK
    const std::string before = ReadFile(tower);

    ProgressUpdates& updates = scene.Updates();
    const ModeEntry entry = EnterProgressMode(updates);
    EXPECT_TRUE(entry.errors.empty());
    const std::wstring beyond = L"lies beyond column IV, the last a sheet holds: the workbook "
                                L"cannot be saved until the cell is removed";
    EXPECT_EQ(Lines(entry),
              (std::vector<std::wstring>{
                  L"  TASK, row 5: its Activity ID cell is empty, so the row was not taken. It "
                  L"holds WBS Code \"W1\"",
                  L"  TASK, row 3 (\"A1010\"), column KO: \"45\" " + beyond,
                  L"  TASK, row 4 (\"A1000\"), column C: \"12\" is a second value of a cell "
                  L"already read, whose first value was taken: the workbook cannot be saved until "
                  L"one of them is removed",
                  L"  TASK, row 5, column IW: \"50\" " + beyond,
                  L"  TASKRSRC, row 3 (\"A1000/ENG1/Engineer\"), column OK: \"30\" " + beyond}));

    updates.SetActivityValue(scene.Task(L"A1010"), 162, s_percent(60));
    const SaveOutcome saved = SaveProgressUpdates(updates);
    ASSERT_EQ(saved.errors.size(), 1u);
    EXPECT_EQ(MessageText(saved.errors[0]),
              L"The progress updates of project \"Tower\" could not be saved.\nIt holds cells "
              L"that a save could not keep; the list that follows names each of them.");
    // The list names every cell that stops the save, as the import named it.
    std::vector<std::wstring> unkept;
    for (const RefusalLine& line : RefusalLines(saved.unkept))
        if (!line.workbook) unkept.push_back(line.text);
    const std::vector<std::wstring> imported = Lines(entry);
    EXPECT_EQ(unkept, std::vector<std::wstring>(imported.begin() + 1, imported.end()));
    ASSERT_EQ(saved.unkept.size(), 1u);
    EXPECT_EQ(saved.unkept[0].workbook, tower);
    EXPECT_EQ(ReadFile(tower), before);
    EXPECT_TRUE(updates.HasUnsavedEdits());
}

TEST_F(ImportTells, AWorkbookWithOneSheetGivesItsValuesAndASaveWritesTheOtherAnew) {
    const SheetOfTexts& task = kTaskOfA1010;
    const SheetOfTexts& taskRsrc = kTaskRsrcOfA1000;
    const SheetOfTexts userData = {"USERDATA", {{"user_data"}}};
    struct Case {
        const char* held;
        const char* missing;
        std::vector<SheetOfTexts> sheets;
    };
    const Case cases[] = {{"TASK", "TASKRSRC", {task, userData}},
                          {"TASKRSRC", "TASK", {taskRsrc, userData}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        Scene scene("one_sheet");
        ProgressUpdates& updates = scene.Updates();
        const ModeEntry entry = Enter(scene, c.sheets);
        EXPECT_TRUE(entry.errors.empty());
        EXPECT_TRUE(entry.setAside.empty());
        const std::string missing = c.missing, held = c.held;
        const std::wstring copyName = L"Tower (without " + ToWide(missing) + L").xls";
        ASSERT_EQ(entry.notices.size(), 1u);
        EXPECT_EQ(MessageText(entry.notices[0]),
                  L"The progress-update workbook of project \"Tower\" has no sheet \"" +
                      ToWide(missing) + L"\". The values of its sheet \"" + ToWide(held) +
                      L"\" were taken; the next save writes the sheet \"" + ToWide(missing) +
                      L"\" anew and keeps the workbook as it is now beside it, as \"" + copyName +
                      L"\".");
        const auto percent = [&] {
            return held == "TASK" ? Shown(scene, L"A1010", 162)
                                  : updates.FindAssignmentValue(*scene.Assignment(5001), 711)
                                        .value->to_string();
        };
        EXPECT_EQ(percent(), held == "TASK" ? L"45%" : L"30%");

        // An edit of the missing sheet's table is saved into the sheet written anew.
        const auto tower = scene.Workbook("Tower.xls");
        const std::string before = ReadFile(tower);
        if (held == "TASK")
            updates.SetAssignmentValue(scene.Assignment(5001), 711, s_percent(25));
        else
            updates.SetActivityValue(scene.Task(L"A1010"), 162, s_percent(45));
        ASSERT_TRUE(SaveProgressUpdates(updates).errors.empty());
        EXPECT_EQ(ReadFile(scene.Workbook(ToNarrow(copyName))), before);
        EXPECT_EQ(Shown(scene, L"A1010", 162), L"45%");
        EXPECT_EQ(updates.FindAssignmentValue(*scene.Assignment(5001), 711).value->to_string(),
                  held == "TASK" ? L"25%" : L"30%");
        {
            XlsKit::WorkbookFile book;
            ASSERT_TRUE(book.OpenFromFile(tower));
            ASSERT_EQ(book.SheetCount(), 3u);
            EXPECT_EQ(book.GetSheet(2)->GetName(), missing);  // appended after the others
        }
        // Both sheets are there now: no further copy, no further notice.
        updates.SetActivityValue(scene.Task(L"A1010"), 162, s_percent(50));
        ASSERT_TRUE(SaveProgressUpdates(updates).errors.empty());
        EXPECT_FALSE(std::filesystem::exists(
            scene.Workbook("Tower (without " + missing + " 2).xls")));
        LeaveProgressMode(updates);
        EXPECT_TRUE(EnterProgressMode(updates).notices.empty());
    }
}

}  // namespace
}  // namespace kestrel::document
