// Update workbooks through the mode's commands: a fresh export, edits saved and read back,
// saves that fail and keep everything, and workbooks that are missing, unreadable or changed
// while the mode was off.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include "catalogue/field_ids.h"
#include "update/update_workbook.h"
#include "update/workbook/format_manager.h"
#include "update_test_support.h"
#include "values/s_date.h"

namespace kestrel::document {
namespace {

using test::ReadFile;
using test::WriteFile;

std::vector<std::wstring> Row(const XlsKit::WorkbookFile& book, size_t sheet, int32_t row) {
    std::vector<std::wstring> texts;
    for (int32_t c = 0; c < book.GetSheet(sheet)->ColumnCount(); ++c)
        texts.push_back(CellText(book, sheet, row, c));
    return texts;
}

/// Opens a workbook for reading in the test (released at the end of the scope).
struct OpenedBook {
    explicit OpenedBook(const std::filesystem::path& path) {
        EXPECT_TRUE(book.OpenFromFile(path)) << path;
    }
    XlsKit::WorkbookFile book;
};

/// The edits of the round trip: percent, date, status and user fields of activities, and
/// assignment edits of a role, a role alone and a user field.
void MakeEdits(Scene& scene) {
    ProgressUpdates& u = scene.Updates();
    TaskRecord* pour = scene.Task(L"A1010");
    u.SetActivityValue(pour, 162, s_percent(45));
    u.SetActivityValue(pour, 54, s_date(2024, 3, 5, 8, 0));
    u.SetActivityValue(pour, 123, s_activity_status(1));
    u.SetActivityValue(pour, 100900,
                       s_string(L"Crew \u20AC / \u0417\u0430\u0434\u0430\u0447\u0430"));
    u.SetActivityValue(scene.Task(L"A1000"), 123, s_activity_status(2));
    u.SetAssignmentValue(scene.Assignment(5001), 711, s_percent(25));
    u.SetAssignmentValue(scene.Assignment(5002), 711, s_percent(75));
    u.SetAssignmentValue(scene.Assignment(5003), 664, s_date(2024, 3, 6, 0, 30));
    u.SetAssignmentValue(scene.Assignment(5004), 100902, s_string(L"rig"));
}

TEST(UpdateWorkbooks, FreshExportHoldsTheHeaderRowsAndNoData) {
    Scene scene("export");
    const ModeEntry entry = EnterProgressMode(scene.Updates());
    EXPECT_TRUE(entry.errors.empty());
    EXPECT_TRUE(scene.Updates().IsModeOn());
    ASSERT_EQ(entry.exported.size(), 2u);
    EXPECT_EQ(entry.exported[0], scene.Workbook("Tower.xls"));
    // A fresh workbook makes no record, and reading it is no failure.
    EXPECT_FALSE(scene.Updates().HasWorkbookValues());
    EXPECT_TRUE(scene.Project(0).ImportWorkbook()) << scene.Project(0).LastError();
    EXPECT_TRUE(scene.Project(0).ActivityUpdates().empty());

    OpenedBook opened(scene.Workbook("Tower.xls"));
    const XlsKit::WorkbookFile& book = opened.book;
    ASSERT_EQ(book.SheetCount(), 3u);
    EXPECT_EQ(book.GetSheet(0)->GetName(), "TASK");
    EXPECT_EQ(book.GetSheet(1)->GetName(), "TASKRSRC");
    EXPECT_EQ(book.GetSheet(2)->GetName(), "USERDATA");
    EXPECT_EQ(Row(book, 0, 0),
              (std::vector<std::wstring>{L"task_code", L"status_code", L"wbs_id", L"act_start_date",
                                         L"act_end_date", L"complete_pct", L"user_text",
                                         L"user_num", L"delete_record_flag"}));
    EXPECT_EQ(Row(book, 0, 1), (std::vector<std::wstring>{
                                   L"Activity ID", L"Activity Status", L"WBS Code", L"Actual Start",
                                   L"Actual Finish", L"Activity % Complete(%)", L"Notes",
                                   L"Rating", L"Delete This Row"}));
    // One rule gives the columns and the cells that take edits: a user field of a kind the
    // workbook does not carry back (the cost "Allowance") has neither.
    const std::vector<std::wstring> names = Row(book, 0, 0);
    for (const FieldDef& f : scene.Doc().fields->Fields(FieldTable::Activity)) {
        if (!IsUserField(f.FieldId()) && !IsActivityCodeColumn(f.FieldId())) continue;
        SCOPED_TRACE(f.FieldId());
        const bool column = std::find(names.begin(), names.end(),
                                      std::wstring(f.XerNameView().begin(),
                                                   f.XerNameView().end())) != names.end();
        EXPECT_EQ(column, scene.Updates().IsActivityFieldEditable(f.FieldId()));
    }
    EXPECT_FALSE(scene.Updates().IsActivityFieldEditable(100901));
    // Assignment user fields get no column until an edit needs one.
    EXPECT_EQ(Row(book, 1, 0),
              (std::vector<std::wstring>{L"task_id", L"TASK__status_code", L"rsrc_id", L"role_id",
                                         L"acct_id", L"act_end_date", L"act_start_date",
                                         L"effort_complete_pct", L"delete_record_flag"}));
    EXPECT_EQ(Row(book, 1, 1), (std::vector<std::wstring>{
                                   L"Activity ID", L"(*)Activity Status", L"Resource ID",
                                   L"Role ID", L"Cost Account ID", L"Actual Finish",
                                   L"Actual Start", L"Units % Complete", L"Delete This Row"}));
    EXPECT_EQ(book.GetSheet(0)->RowCount(), 2);
    EXPECT_EQ(book.GetSheet(1)->RowCount(), 2);
    EXPECT_EQ(book.GetSheet(2)->RowCount(), 3);
    EXPECT_EQ(book.GetSheet(2)->ColumnCount(), 1);
    EXPECT_EQ(CellText(book, 2, 0, 0), L"user_data");
    EXPECT_EQ(CellText(book, 2, 1, 0), L"UserSettings Do Not Edit");
    EXPECT_EQ(CellText(book, 2, 2, 0),
              L"DurationQtyType=QT_Hour\nShowAsPercentage=0\nSmallScaleQtyType=QT_Hour\n"
              L"DateFormat=yy'.'mmm'.'dd\nCurrencyFormat=EURO1");
    // Every header and settings cell is in 10-point Arial.
    XlsKit::WorkbookFile& writable = opened.book;
    for (size_t s = 0; s < 3; ++s) {
        const auto sheet = book.GetSheet(s);
        for (int32_t r = 0; r < sheet->RowCount(); ++r) {
            for (int32_t c = 0; c < sheet->ColumnCount(); ++c) {
                const uint32_t xf = sheet->GetCell(r, c)->xf;
                ASSERT_LT(xf, writable.GetWorkbook().cellFormats.size());
                const uint32_t font = writable.GetWorkbook().cellFormats[xf].fontIndex;
                const auto& fonts = writable.GetWorkbook().fonts;
                const auto& f = fonts.at(font < 4 ? font : font - 1);
                EXPECT_EQ(f.name.Text(), L"Arial");
                EXPECT_EQ(f.height, 200);
            }
        }
    }
}

TEST(UpdateWorkbooks, SavedEditsComeBackAndASecondSaveChangesNoByte) {
    Scene scene("roundtrip");
    ProgressUpdates& updates = scene.Updates();
    ASSERT_TRUE(EnterProgressMode(updates).errors.empty());
    MakeEdits(scene);
    const SaveOutcome saved = SaveProgressUpdates(updates);
    EXPECT_TRUE(saved.errors.empty());
    EXPECT_EQ(saved.savedProjects, 1u);
    EXPECT_FALSE(updates.HasUnsavedEdits());

    {
        OpenedBook opened(scene.Workbook("Tower.xls"));
        const XlsKit::WorkbookFile& book = opened.book;
        // New rows in record order: A1010 first, then A1000; its other cells stay empty.
        EXPECT_EQ(Row(book, 0, 2),
                  (std::vector<std::wstring>{
                      L"A1010", L"Completed", L"P1.W1", L"3/5/2024 8:00:00 AM", L"", L"45",
                      L"Crew \u20AC / \u0417\u0430\u0434\u0430\u0447\u0430", L"", L""}));
        EXPECT_EQ(Row(book, 0, 3)[1], L"In Progress");
        // Each role its own row; the role alone keeps its empty resource; the assignment user
        // field has a column of its own now.
        EXPECT_EQ(Row(book, 1, 0).back(), L"rsrc_note");
        EXPECT_EQ(Row(book, 1, 1).back(), L"Crew note");
        EXPECT_EQ(Row(book, 1, 2),
                  (std::vector<std::wstring>{L"A1000", L"Not Started", L"ENG1", L"Engineer", L"",
                                             L"", L"", L"25", L"", L""}));
        EXPECT_EQ(Row(book, 1, 3)[3], L"Inspector");
        EXPECT_EQ(Row(book, 1, 4),
                  (std::vector<std::wstring>{L"A1010", L"In Progress", L"", L"Engineer", L"", L"",
                                             L"3/6/2024 0:30:00 AM", L"", L"", L""}));
        EXPECT_EQ(Row(book, 1, 5)[9], L"rig");
        EXPECT_EQ(book.GetSheet(1)->RowCount(), 6);
    }

    // Read back as workbook values, each assignment on its own record.
    updates.SetModeOn(true);
    TaskRecord* pour = scene.Task(L"A1010");
    const ProgressValue percent = updates.FindActivityValue(*pour, 162);
    EXPECT_EQ(percent.source, ProgressSource::Workbook);
    EXPECT_EQ(percent.value->to_string(), L"45%");
    EXPECT_EQ(updates.FindActivityValue(*pour, 54).value->as_int64(),
              s_date(2024, 3, 5, 8, 0).seconds());
    EXPECT_EQ(updates.FindActivityValue(*pour, 123).value->as_long(), 1);
    EXPECT_EQ(updates.FindActivityValue(*pour, 100900).value->to_string(),
              L"Crew \u20AC / \u0417\u0430\u0434\u0430\u0447\u0430");
    EXPECT_EQ(updates.FindAssignmentValue(*scene.Assignment(5001), 711).value->to_string(), L"25%");
    EXPECT_EQ(updates.FindAssignmentValue(*scene.Assignment(5002), 711).value->to_string(), L"75%");
    EXPECT_EQ(updates.FindAssignmentValue(*scene.Assignment(5003), 664).value->as_int64(),
              s_date(2024, 3, 6, 0, 30).seconds());
    EXPECT_EQ(updates.FindAssignmentValue(*scene.Assignment(5004), 100902).value->to_string(),
              L"rig");
    EXPECT_EQ(scene.Project(0).AssignmentUpdates().size(), 4u);

    // The same edits again, in this session and in the next: not a byte changes, no row is
    // added (the role alone is found by its empty resource and its role).
    const std::string first = ReadFile(scene.Workbook("Tower.xls"));
    MakeEdits(scene);
    ASSERT_TRUE(SaveProgressUpdates(updates).errors.empty());
    EXPECT_EQ(ReadFile(scene.Workbook("Tower.xls")), first);
    scene.Open();
    EXPECT_TRUE(EnterProgressMode(scene.Updates()).errors.empty());
    MakeEdits(scene);
    ASSERT_TRUE(SaveProgressUpdates(scene.Updates()).errors.empty());
    EXPECT_EQ(ReadFile(scene.Workbook("Tower.xls")), first);
}

// A new assignment row names the assignment's cost account only when the schedule gives it one:
// an account the file leaves empty reads as the id 0, which names none.
TEST(UpdateWorkbooks, ANewAssignmentRowNamesItsCostAccountOnlyWhenItHasOne) {
    std::string xer = SmallScheduleXer();
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"\trsrc_id\trole_id\n", "\trsrc_id\trole_id\tacct_id\n"},
             {"%R\t5001\t1000\t10\t1\t7\n", "%R\t5001\t1000\t10\t1\t7\t\n"},
             {"%R\t5002\t1000\t10\t1\t8\n", "%R\t5002\t1000\t10\t1\t8\t30\n"}}) {
        const size_t at = xer.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        xer.replace(at, from.size(), to);
    }
    Scene scene("cost_account", xer);
    ProgressUpdates& updates = scene.Updates();
    ASSERT_TRUE(EnterProgressMode(updates).errors.empty());
    struct Case {
        uint32_t assignment;
        const wchar_t* role;
        const wchar_t* account;
    };
    const Case cases[] = {{5001, L"Engineer", L""}, {5002, L"Inspector", L"30"}};
    for (const Case& c : cases) {
        const AssignmentUpdate* record =
            updates.SetAssignmentValue(scene.Assignment(c.assignment), 711, s_percent(25));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->GetCostAccountId().text(), c.account);
    }
    ASSERT_TRUE(SaveProgressUpdates(updates).errors.empty());
    OpenedBook opened(scene.Workbook("Tower.xls"));
    const int32_t role = ColumnOf(opened.book, 1, L"role_id");
    const int32_t account = ColumnOf(opened.book, 1, L"acct_id");
    ASSERT_EQ(opened.book.GetSheet(1)->RowCount(), 4);
    for (int32_t row = 2; row < 4; ++row) {
        const Case& c = cases[row - 2];
        SCOPED_TRACE(c.assignment);
        EXPECT_EQ(CellText(opened.book, 1, row, role), c.role);
        EXPECT_EQ(CellText(opened.book, 1, row, account), c.account);
    }
}

TEST(UpdateWorkbooks, AnEditThatClearsAFieldEmptiesItsCell) {
    Scene scene("cleared");
    ProgressUpdates& updates = scene.Updates();
    ASSERT_TRUE(EnterProgressMode(updates).errors.empty());
    TaskRecord* pour = scene.Task(L"A1010");
    updates.SetActivityValue(pour, 54, s_date(2024, 3, 5, 8, 0));
    updates.SetActivityValue(pour, 100900, s_string(L"note"));
    ASSERT_TRUE(SaveProgressUpdates(updates).errors.empty());
    updates.SetActivityValue(pour, 54, s_date());
    updates.SetActivityValue(pour, 100900, s_string(L""));
    ASSERT_TRUE(SaveProgressUpdates(updates).errors.empty());
    {
        OpenedBook opened(scene.Workbook("Tower.xls"));
        EXPECT_EQ(CellText(opened.book, 0, 2, 3), L"");
        EXPECT_EQ(CellText(opened.book, 0, 2, 6), L"");
    }
    EXPECT_EQ(updates.FindActivityUpdate(pour)->workbook.Find(54), nullptr);
    EXPECT_EQ(updates.FindActivityUpdate(pour)->workbook.Find(100900), nullptr);
}

TEST(UpdateWorkbooks, AFieldMadeEditableAfterTheExportGetsItsColumn) {
    Scene scene("later");
    WriteFile(
        scene.Folder() / "plan_activity.plf",
        "(0||Layout(view_type|VP_ACT)((0||TaskView()((0||Columns()((0||complete_pct()())))))))");
    scene.Updates().Setup(scene.Doc(), scene.File());
    ASSERT_TRUE(EnterProgressMode(scene.Updates()).errors.empty());
    std::filesystem::remove(scene.Folder() / "plan_activity.plf");
    scene.Open();
    ProgressUpdates& updates = scene.Updates();
    ASSERT_TRUE(EnterProgressMode(updates).errors.empty());
    updates.SetActivityValue(scene.Task(L"A1010"), 54, s_date(2024, 3, 5, 8, 0));
    ASSERT_TRUE(SaveProgressUpdates(updates).errors.empty());
    {
        OpenedBook opened(scene.Workbook("Tower.xls"));
        EXPECT_EQ(
            Row(opened.book, 0, 0),
            (std::vector<std::wstring>{L"task_code", L"status_code", L"wbs_id", L"complete_pct",
                                       L"delete_record_flag", L"act_start_date"}));
        EXPECT_EQ(Row(opened.book, 0, 1).back(), L"Actual Start");
    }
    EXPECT_EQ(updates.FindActivityValue(*scene.Task(L"A1010"), 54).value->as_int64(),
              s_date(2024, 3, 5, 8, 0).seconds());
}

TEST(UpdateWorkbooks, AStatusIsAnUpdateWhereItDiffersFromItsOwnProjectsActivity) {
    // A1000 is not started in Tower and in progress in Bridge.
    std::string xer = SmallScheduleXer();
    xer.replace(xer.find("Survey\tTK_NotStart"), 18, "Survey\tTK_Active");
    Scene scene("status", xer);
    ProgressUpdates& updates = scene.Updates();
    ASSERT_TRUE(EnterProgressMode(updates).errors.empty());
    for (const char* name : {"Tower.xls", "Bridge.xls"}) {
        XlsKit::WorkbookFile book;
        ASSERT_TRUE(book.OpenFromFile(scene.Workbook(name)));
        book.GetSheet(0)->GetOrCreateCell(2, 0)->SetNarrowText("A1000");
        book.GetSheet(0)->GetOrCreateCell(2, 1)->SetNarrowText("Not Started");
        ASSERT_TRUE(book.WriteToStorage());
    }
    ASSERT_TRUE(DiscardAllProgressUpdates(updates).errors.empty());
    EXPECT_EQ(updates.FindActivityValue(*scene.Task(L"A1000", 0), 123).source,
              ProgressSource::Schedule);
    const ProgressValue bridge = updates.FindActivityValue(*scene.Task(L"A1000", 1), 123);
    EXPECT_EQ(bridge.source, ProgressSource::Workbook);
    EXPECT_EQ(bridge.value->as_long(), 3);
}

TEST(UpdateWorkbooks, AFailedSaveKeepsTheEditsAndTheFile) {
    Scene scene("failing");
    ProgressUpdates& updates = scene.Updates();
    ASSERT_TRUE(EnterProgressMode(updates).errors.empty());
    const auto path = scene.Workbook("Tower.xls");
    updates.SetActivityValue(scene.Task(L"A1010"), 162, s_percent(45));
    ASSERT_TRUE(SaveProgressUpdates(updates).errors.empty());
    updates.SetActivityValue(scene.Task(L"A1010"), 162, s_percent(60));
    updates.SetActivityValue(scene.Task(L"A1000"), 162, s_percent(5));
    const std::string before = ReadFile(path);
    auto expectFailure = [&](const char* what) {
        SCOPED_TRACE(what);
        const SaveOutcome outcome = SaveProgressUpdates(updates);
        ASSERT_EQ(outcome.errors.size(), 1u);
        EXPECT_EQ(outcome.errors[0].messageId, kMessageSaveFailed);
        EXPECT_EQ(outcome.errors[0].detail, L"Tower");
        EXPECT_EQ(ReadFile(path), before);
        EXPECT_TRUE(updates.HasUnsavedEdits());
        EXPECT_EQ(updates.FindActivityUpdate(scene.Task(L"A1010"))->GetEditedValue(162).to_string(),
                  L"60%");
        // The other temporary files of the save are gone too.
        size_t files = 0;
        for (const auto& e : std::filesystem::directory_iterator(path.parent_path()))
            files += e.is_regular_file();
        EXPECT_EQ(files, 2u);
    };

    {
        // Another instance holds the workbook: ten tries, 500 ms apart, then the save fails.
        auto held = XlsKit::CompoundFile::Open(path);
        ASSERT_TRUE(held);
        scene.pauses = PauseCounter();
        updates.SetRetryPolicy(scene.pauses.Policy());
        expectFailure("held by another instance");
        EXPECT_EQ(scene.pauses.pauses, 9);
        EXPECT_EQ(scene.pauses.total, std::chrono::milliseconds(4500));
    }
    {
        // The disk is full: the library's save writes beside the file and never over it.
        struct rlimit old {};
        getrlimit(RLIMIT_FSIZE, &old);
        struct rlimit small = old;
        small.rlim_cur = 4096;
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
        expectFailure("disk full");
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
    if (geteuid() != 0) {
        std::filesystem::permissions(path.parent_path(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
        expectFailure("read-only folder");
        std::filesystem::permissions(path.parent_path(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
    } else {
        std::cout << "[ SKIPPED  ] the read-only folder case: root writes into any folder\n";
    }
}

TEST(UpdateWorkbooks, WaitingForAWritableFileNeverMakesOne) {
    const test::TempFolder folder("wait");
    PauseCounter pauses;
    EXPECT_FALSE(WaitFileWritable(folder.path() / "missing.xls", pauses.Policy()));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing.xls"));
    EXPECT_EQ(pauses.pauses, 0);  // a missing file does not become present by waiting
    WriteFile(folder.path() / "present.xls", "x");
    EXPECT_TRUE(WaitFileWritable(folder.path() / "present.xls", pauses.Policy()));
    EXPECT_EQ(ReadFile(folder.path() / "present.xls"), "x");
}

TEST(UpdateWorkbooks, MissingOrUnreadableWorkbooksAreWrittenAnewAtTheNextEntry) {
    Scene scene("anew");
    ProgressUpdates& updates = scene.Updates();
    ASSERT_TRUE(EnterProgressMode(updates).errors.empty());
    const auto tower = scene.Workbook("Tower.xls"), bridge = scene.Workbook("Bridge.xls");
    std::filesystem::remove(tower);
    updates.SetActivityValue(scene.Task(L"A1010"), 162, s_percent(45));
    EXPECT_EQ(SaveProgressUpdates(updates).errors.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(tower));
    EXPECT_TRUE(updates.HasUnsavedEdits());

    // An empty file, as a crash or another tool may leave, is kept aside.
    WriteFile(bridge, "");
    LeaveProgressMode(updates);
    const ModeEntry entry = EnterProgressMode(updates);
    EXPECT_TRUE(entry.errors.empty());
    EXPECT_EQ(entry.exported, (std::vector<std::filesystem::path>{tower, bridge}));
    ASSERT_EQ(entry.setAside.size(), 1u);
    EXPECT_EQ(entry.setAside[0].workbook, bridge);
    EXPECT_EQ(entry.setAside[0].setAsideAs, scene.Workbook("Bridge (unreadable).xls"));
    EXPECT_TRUE(std::filesystem::exists(scene.Workbook("Bridge (unreadable).xls")));
    // The pending edit survived and saves now.
    EXPECT_TRUE(SaveProgressUpdates(updates).errors.empty());
    EXPECT_EQ(updates.FindActivityValue(*scene.Task(L"A1010"), 162).value->to_string(), L"45%");
}

TEST(UpdateWorkbooks, ReenteringTheModeReadsTheFileAgainWithoutDoubling) {
    Scene scene("reenter");
    ProgressUpdates& updates = scene.Updates();
    ASSERT_TRUE(EnterProgressMode(updates).errors.empty());
    TaskRecord* pour = scene.Task(L"A1010");
    updates.SetActivityValue(pour, 162, s_percent(45));
    updates.SetActivityValue(pour, 53, s_date(2024, 3, 9, 17, 0));
    ASSERT_TRUE(SaveProgressUpdates(updates).errors.empty());
    updates.SetActivityValue(pour, 54, s_date(2024, 3, 5, 8, 0));  // pending across the change
    LeaveProgressMode(updates);
    {
        // Another program changes the percent and empties the finish meanwhile.
        XlsKit::WorkbookFile book;
        ASSERT_TRUE(book.OpenFromFile(scene.Workbook("Tower.xls")));
        book.GetSheet(0)->GetOrCreateCell(2, 5)->SetNarrowText("50");
        book.GetSheet(0)->GetOrCreateCell(2, 4)->SetNarrowText("");
        ASSERT_TRUE(book.WriteToStorage());
    }
    ASSERT_TRUE(EnterProgressMode(updates).errors.empty());
    EXPECT_EQ(scene.Project(0).ActivityUpdates().size(), 1u);
    const ActivityUpdate* record = updates.FindActivityUpdate(pour);
    EXPECT_EQ(record->GetWorkbookValue(162).to_string(), L"50%");
    EXPECT_EQ(record->workbook.Find(53), nullptr);
    EXPECT_EQ(record->GetEditedValue(54).as_int64(), s_date(2024, 3, 5, 8, 0).seconds());
    ASSERT_TRUE(EnterProgressMode(updates).errors.empty());
    EXPECT_EQ(scene.Project(0).ActivityUpdates().size(), 1u);
}

// The user hears of a workbook's wrong cells once for each change another program made: not
// again after the program's own save, a Discard All or a second entry.
TEST(UpdateWorkbooks, RefusedCellsAreToldOncePerChangeMadeElsewhere) {
    Scene scene("refused_once");
    ProgressUpdates& updates = scene.Updates();
    ASSERT_TRUE(EnterProgressMode(updates).errors.empty());
    LeaveProgressMode(updates);
    const auto tower = scene.Workbook("Tower.xls");
    const auto putWrongPercent = [&](const char* text) {
        XlsKit::WorkbookFile book;
        ASSERT_TRUE(book.OpenFromFile(tower));
        auto sheet = book.GetSheet(0);
        sheet->GetOrCreateCell(2, ColumnOf(book, 0, L"task_code"))->SetNarrowText("A1000");
        sheet->GetOrCreateCell(2, ColumnOf(book, 0, L"complete_pct"))->SetNarrowText(text);
        ASSERT_TRUE(book.WriteToStorage());
    };
    const auto told = [](const std::vector<WorkbookRefusals>& refused) {
        size_t cells = 0;
        for (const WorkbookRefusals& w : refused) cells += w.refused.size();
        return cells;
    };
    putWrongPercent("150");
    EXPECT_EQ(told(EnterProgressMode(updates).refused), 1u);
    updates.SetActivityValue(scene.Task(L"A1010"), 162, s_percent(45));
    const SaveOutcome saved = SaveProgressUpdates(updates);
    ASSERT_TRUE(saved.errors.empty());
    EXPECT_EQ(told(saved.refused), 0u);
    EXPECT_EQ(scene.Project(0).LastRefusals().size(), 1u);  // still there, still refused
    EXPECT_EQ(told(DiscardAllProgressUpdates(updates).refused), 0u);
    LeaveProgressMode(updates);
    EXPECT_EQ(told(EnterProgressMode(updates).refused), 0u);
    // Changed elsewhere again: told again.
    LeaveProgressMode(updates);
    putWrongPercent("250");
    EXPECT_EQ(told(EnterProgressMode(updates).refused), 1u);
    // Changed elsewhere while the mode is on: the save that writes over the change reads it
    // back as news, and tells it.
    putWrongPercent("350");
    updates.SetActivityValue(scene.Task(L"A1010"), 162, s_percent(55));
    const SaveOutcome over = SaveProgressUpdates(updates);
    ASSERT_TRUE(over.errors.empty());
    EXPECT_EQ(told(over.refused), 1u);
    updates.SetActivityValue(scene.Task(L"A1010"), 162, s_percent(65));
    EXPECT_EQ(told(SaveProgressUpdates(updates).refused), 0u);  // nothing new since
}

TEST(UpdateWorkbooks, ImportFailuresNameTheirProject) {
    Scene scene("importfail");
    ProgressUpdates& updates = scene.Updates();
    ASSERT_TRUE(EnterProgressMode(updates).errors.empty());
    // Another program renames the first column of a sheet: it names the rows no more.
    const auto renameFirstColumn = [&](const char* workbook, size_t sheet, const char* name) {
        XlsKit::WorkbookFile book;
        ASSERT_TRUE(book.OpenFromFile(scene.Workbook(workbook)));
        book.GetSheet(sheet)->GetOrCreateCell(0, 0)->SetNarrowText(name);
        ASSERT_TRUE(book.WriteToStorage());
    };
    // One sheet that names its rows no more is told, and the other is read.
    renameFirstColumn("Bridge.xls", 0, "code");
    LeaveProgressMode(updates);
    const ModeEntry entry = EnterProgressMode(updates);
    EXPECT_TRUE(entry.errors.empty());
    ASSERT_EQ(entry.refused.size(), 1u);
    EXPECT_EQ(entry.refused[0].workbook, scene.Workbook("Bridge.xls"));
    ASSERT_EQ(entry.refused[0].refused.size(), 1u);
    EXPECT_EQ(entry.refused[0].refused[0].reason, Refusal::MissingKeyColumn);
    EXPECT_EQ(entry.refused[0].refused[0].sheet, "TASK");
    EXPECT_EQ(entry.refused[0].refused[0].column, L"task_code");
    // Neither sheet: nothing is read, and the failure names its project and says why.
    renameFirstColumn("Bridge.xls", 1, "activity");
    LeaveProgressMode(updates);
    const ModeEntry failed = EnterProgressMode(updates);
    ASSERT_EQ(failed.errors.size(), 1u);
    EXPECT_EQ(failed.errors[0].messageId, kMessageImportFailed);
    EXPECT_EQ(failed.errors[0].detail, L"Bridge");
    EXPECT_EQ(failed.errors[0].reason.messageId, 375);
    EXPECT_EQ(failed.errors[0].reason.arguments,
              (std::vector<std::wstring>{L"TASK", L"task_code"}));
    EXPECT_TRUE(updates.IsModeOn());  // the other project's workbook was read
    const std::vector<UpdateMessage> discarded = DiscardAllProgressUpdates(updates).errors;
    ASSERT_EQ(discarded.size(), 1u);
    EXPECT_EQ(discarded[0].detail, L"Bridge");
    EXPECT_TRUE(discarded[0].reason);

    // A workbook whose second sheet names its rows no more gives its first sheet's values.
    updates.SetActivityValue(scene.Task(L"A1010"), 162, s_percent(45));
    ASSERT_TRUE(SaveProgressUpdates(updates).errors.empty());
    ASSERT_TRUE(scene.Project(0).HasWorkbookValues());
    renameFirstColumn("Tower.xls", 1, "activity");
    LeaveProgressMode(updates);
    const ModeEntry again = EnterProgressMode(updates);
    ASSERT_EQ(again.errors.size(), 1u);
    EXPECT_EQ(again.errors[0].detail, L"Bridge");
    EXPECT_TRUE(scene.Project(0).HasWorkbookValues());
    ASSERT_EQ(scene.Project(0).LastRefusals().size(), 1u);
    EXPECT_EQ(scene.Project(0).LastRefusals()[0].sheet, "TASKRSRC");
    EXPECT_EQ(scene.Project(0).LastRefusals()[0].column, L"task_id");
}

// A sheet holds rows 0 to 65535 (two of them the header) and a cell 65,535 characters: a save
// past the rows is refused for its project, says why, and keeps the file and the edits; a longer
// text is refused as an edit, and a write of a cell that holds one keeps the file.
TEST(UpdateWorkbooks, ASaveBeyondASheetsRowsOrACellsTextIsRefusedAndKeepsTheEdits) {
    constexpr size_t kRows = 65534;
    std::string xer =
        "ERMHDR\t19.12\t2024-03-01\tProject\tadmin\tAdmin\tdb\tProject Management\tUSD\n"
        "%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t10\tP1\n"
        "%T\tPROJWBS\n%F\twbs_id\tproj_id\tparent_wbs_id\tproj_node_flag\twbs_short_name\twbs_name\n"
        "%R\t100\t10\t\tY\tP1\tTower\n"
        "%T\tTASK\n%F\ttask_id\tproj_id\twbs_id\ttask_code\ttask_name\tstatus_code\n";
    for (size_t i = 0; i <= kRows; ++i)
        xer += "%R\t" + std::to_string(1000 + i) + "\t10\t100\tA" + std::to_string(i) +
               "\tWork\tTK_NotStart\n";
    xer += "%E\n";
    Scene big("beyond_rows", xer);
    ProgressUpdates& updates = big.Updates();
    ASSERT_TRUE(EnterProgressMode(updates).errors.empty());
    auto& tasks = big.Doc().activities;
    ASSERT_EQ(tasks.size(), kRows + 1);
    for (size_t i = 0; i < kRows; ++i) updates.SetActivityValue(tasks[i].get(), 162, s_percent(5));
    ASSERT_TRUE(SaveProgressUpdates(updates).errors.empty());  // every row of the sheet in use
    const auto path = big.Workbook("Tower.xls");
    {
        OpenedBook saved(path);
        EXPECT_EQ(saved.book.GetSheet(0)->RowCount(), 65536);
    }
    const std::string before = ReadFile(path);
    TaskRecord* last = tasks.back().get();
    updates.SetActivityValue(last, 162, s_percent(10));
    const SaveOutcome outcome = SaveProgressUpdates(updates);
    ASSERT_EQ(outcome.errors.size(), 1u);
    EXPECT_EQ(outcome.errors[0].messageId, kMessageSaveFailed);
    EXPECT_EQ(outcome.errors[0].detail, L"Tower");
    // The message's details name the row there was no room for.
    ASSERT_FALSE(outcome.errors[0].reason.arguments.empty());
    EXPECT_NE(outcome.errors[0].reason.arguments[0].find(L"65536"), std::wstring::npos);
    EXPECT_EQ(ReadFile(path), before);
    ASSERT_NE(updates.FindActivityUpdate(last), nullptr);
    EXPECT_EQ(updates.FindActivityUpdate(last)->GetEditedValue(162).to_string(), L"10%");

    // A cell's text: 65,535 characters are saved; one more is refused as an edit, before any
    // save, and nothing is pending.
    Scene scene("beyond_text");
    ProgressUpdates& small = scene.Updates();
    ASSERT_TRUE(EnterProgressMode(small).errors.empty());
    const auto workbook = scene.Workbook("Tower.xls");
    TaskRecord* pour = scene.Task(L"A1010");
    ASSERT_NE(small.SetActivityValue(pour, 100900, s_string(std::wstring(65535, L'x'))), nullptr);
    ASSERT_TRUE(SaveProgressUpdates(small).errors.empty());
    const std::string saved = ReadFile(workbook);
    EXPECT_EQ(small.SetActivityValue(pour, 100900, s_string(std::wstring(65536, L'y'))), nullptr);
    EXPECT_FALSE(small.HasUnsavedEdits());
    // Whoever else puts such a text into a cell, the write refuses it and keeps the file.
    {
        OpenedBook opened(workbook);
        SetCellText(*opened.book.GetSheet(0)->GetOrCreateCell(2, 0), std::wstring(65536, L'y'));
        EXPECT_FALSE(opened.book.WriteToStorage());
        EXPECT_NE(opened.book.LastError().find("65535 characters"), std::string::npos)
            << opened.book.LastError();
    }
    EXPECT_EQ(ReadFile(workbook), saved);
}

TEST(UpdateWorkbooks, ModeStaysOffWithoutItsFolderOrAnyWorkbook) {
    Scene scene("modeoff");
    ProgressUpdates& updates = scene.Updates();
    WriteFile(scene.Folder() / "plan", "a file where the folder goes");
    const ModeEntry noFolder = EnterProgressMode(updates);
    ASSERT_EQ(noFolder.errors.size(), 1u);
    EXPECT_EQ(noFolder.errors[0].messageId, kMessageFolderFailed);
    EXPECT_FALSE(updates.IsModeOn());

    Document_xer empty;
    ProgressUpdates& none = ProgressUpdates::Of(empty);
    none.Setup(empty, scene.Folder() / "other.xer");
    EXPECT_TRUE(EnterProgressMode(none).errors.empty());
    EXPECT_FALSE(none.IsModeOn());  // no project reached an import
}

}  // namespace
}  // namespace kestrel::document
