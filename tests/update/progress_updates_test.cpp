// The progress-update store: projects and their workbook names, which fields take edits, the
// records that edits make and find again, and what a cell shows.
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "update/update_workbook.h"
#include "update_test_support.h"
#include "values/s_date.h"
#include "values/s_string.h"

namespace kestrel::document {
namespace {

using test::WriteFile;

// Find only looks and gives null until a store exists, while Of makes the store on its first call
// and hands back the same object afterwards. Code that must not create a store as a side effect
// has to use Find.
TEST(ProgressStore, IsOwnedByTheDocumentAndEmptyUntilSetUp) {
    Document_xer doc;
    EXPECT_EQ(ProgressUpdates::Find(doc), nullptr);
    ProgressUpdates& updates = ProgressUpdates::Of(doc);
    EXPECT_EQ(ProgressUpdates::Find(doc), &updates);
    EXPECT_EQ(&ProgressUpdates::Of(doc), &updates);
    // A document without projects (or a workbook document, never set up) finds nothing and
    // lets nothing be edited.
    EXPECT_TRUE(updates.Projects().empty());
    EXPECT_FALSE(updates.HasUnsavedEdits());
    EXPECT_EQ(updates.FindActivityUpdate(nullptr), nullptr);
    // The field and value here are ones an activity accepts, so the missing task alone makes the
    // call return null instead of a record.
    EXPECT_EQ(updates.SetActivityValue(nullptr, 162, s_percent(5)), nullptr);
    EXPECT_FALSE(updates.IsActivityFieldEditable(nullptr, 162));
}

// The scene runs the set-up over a schedule of two projects, with ids 10 and 20. Each project gets
// its own workbook path, named after the project, in the order the schedule lists them.
TEST(ProgressStore, SetUpMakesOneProjectUpdatePerProjectWithItsWorkbook) {
    Scene scene("setup");
    ProgressUpdates& updates = scene.Updates();
    ASSERT_EQ(updates.Projects().size(), 2u);
    EXPECT_EQ(updates.GetUpdateFolder(), scene.Folder() / "plan");
    EXPECT_EQ(scene.Project(0).GetWorkbookPath(), scene.Workbook("Tower.xls"));
    EXPECT_EQ(scene.Project(1).GetWorkbookPath(), scene.Workbook("Bridge.xls"));
    EXPECT_EQ(scene.Project(1).GetProjectName(), L"Bridge");
    // Projects are looked up by id, and an id that belongs to no project gives null.
    EXPECT_EQ(updates.FindProject(s_unsigned_long(20)), &scene.Project(1));
    EXPECT_EQ(updates.FindProject(s_unsigned_long(30)), nullptr);
}

TEST(ProgressStore, CollidingOrEmptyProjectNamesGetTheirOwnWorkbooks) {
    struct Case {
        const char* first;
        const char* second;
        const wchar_t* firstFile;
        const wchar_t* secondFile;
    };
    // Each character a file name can't hold turns into one underscore, and names are compared only
    // after that. So "A/B" and "A:B" both become "A_B"; the first project keeps the plain name and
    // the second adds its id, 20, in brackets. An empty name falls back to "Project" and the id,
    // which keeps it apart from the others without a suffix.
    const Case cases[] = {
        {"A/B", "A:B", L"A_B.xls", L"A_B (20).xls"},
        {"Tower", "Tower", L"Tower.xls", L"Tower (20).xls"},
        {"Tower", "TOWER", L"Tower.xls",
         L"TOWER (20).xls"},  // one file on a folder that folds case
        {"", "Bridge", L"Project 10.xls", L"Bridge.xls"},
        {"A/B: C?D<E>", "x|y;z*\"", L"A_B_ C_D_E_.xls", L"x_y_z__.xls"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        Scene scene("names", SmallScheduleXer(c.first, c.second));
        EXPECT_EQ(scene.Project(0).GetWorkbookPath().filename().wstring(), c.firstFile);
        EXPECT_EQ(scene.Project(1).GetWorkbookPath().filename().wstring(), c.secondFile);
    }
    // A later project does not take a name that a collision already gave out.
    const std::vector<std::wstring> names =
        UniqueWorkbookNames({{L"A", 1}, {L"A", 2}, {L"A (2)", 3}, {L"A (2)", 4}});
    // Each result is checked against every name given out before it, not just against the raw
    // project names. The second A becomes "A (2)", so the project really called "A (2)" finds its
    // name taken and adds its own id, 3. The last one does the same with 4.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"A.xls", L"A (2).xls", L"A (2) (3).xls",
                                                L"A (2) (4).xls"}));
    // Here the id suffix is itself taken. The third entry finds "A" used by the first and "A (1)"
    // used by the second, so a counter joins the id and gives "A (1-2)".
    EXPECT_EQ(UniqueWorkbookNames({{L"A", 1}, {L"A (1)", 2}, {L"A", 1}})[2], L"A (1-2).xls");
}

TEST(ProgressStore, ProgressFieldsOfKindsTheWorkbookCarriesAreEditable) {
    Scene scene("editable");
    ProgressUpdates& updates = scene.Updates();
    struct Case {
        uint32_t field;
        bool activity, assignment;
    };
    // The two flags are the expected answers for an activity and for an assignment. No field in
    // the table takes edits on both sides, so a field offered to the wrong kind of record shows up
    // as a failure.
    const Case cases[] = {
        {123, true, false},     {162, true, false},     {54, true, false},
        {53, true, false},      {120, false, false},    {142, false, false},
        {500000, false, false}, {645, false, false},    {711, false, true},
        {664, false, true},     {663, false, true},
        {100900, true, false},   // activity text user field
        {100903, true, false},   // activity number user field
        {100901, false, false},  // a cost has no text the workbook reads back
        {100902, false, true},   // assignment user field: write-back adds its column
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(updates.IsActivityFieldEditable(scene.Task(L"A1000"), c.field), c.activity);
        EXPECT_EQ(updates.IsAssignmentFieldEditable(scene.Assignment(5001), c.field), c.assignment);
    }
    // The rule by id: codes from 500001 are editable for activities only.
    EXPECT_TRUE(updates.IsActivityColumnOffered(500001));
    // The column questions need only a field id, no record. Together with the check on 500000 this
    // pins the lower edge of the code range, and shows that the range does not extend to
    // assignments.
    EXPECT_FALSE(updates.IsAssignmentColumnOffered(500001));
    EXPECT_FALSE(updates.IsActivityColumnOffered(500000));
    // Project updates answer the same.
    EXPECT_TRUE(scene.Project(1).IsActivityFieldEditable(162));
    // A project update answers from the id alone as well, and keeps activity and assignment fields
    // apart: 162 is accepted as the first and refused as the second.
    EXPECT_FALSE(scene.Project(1).IsAssignmentFieldEditable(162));
}

TEST(ProgressStore, LayoutFilesBesideTheScheduleNarrowTheEditableFields) {
    Scene scene("plf");
    ProgressUpdates& updates = scene.Updates();
    // The scene was set up before any layout file was written, so no column list is loaded and the
    // default rule applies.
    EXPECT_FALSE(updates.ActivityColumnsLoaded());
    // Only percent complete listed (keys ignore case); a name of no field is passed over.
    WriteFile(scene.Folder() / "plan_activity.plf",
              "(0||Layout(view_type|VP_ACT|view_name|Mine)((0||TaskView()((0||Columns()("
              "(0||COMPLETE_PCT(width|70)())(0||no_such_field(width|70)())))))))");
    // Opens but is not an assignment layout: no assignment field is editable.
    WriteFile(scene.Folder() / "plan_assignment.plf", "(0||Layout(view_type|VP_ACT)())");
    // Layout files are read during Setup, so it has to run again before files written after the
    // scene was made take effect.
    updates.Setup(scene.Doc(), scene.File());
    EXPECT_TRUE(updates.ActivityColumnsLoaded());
    // Loaded means that the file opened, not that it held usable columns. The wrong view type
    // leaves a loaded but empty list, which refuses every assignment field instead of falling back
    // to the default rule.
    EXPECT_TRUE(updates.AssignmentColumnsLoaded());
    EXPECT_EQ(updates.EditableActivityColumns(), std::vector<uint32_t>{162});
    TaskRecord* task = scene.Task(L"A1000");
    EXPECT_TRUE(updates.IsActivityFieldEditable(task, 162));
    for (uint32_t field : {123u, 54u, 53u, 100900u})
        EXPECT_FALSE(updates.IsActivityFieldEditable(task, field)) << field;
    for (uint32_t field : {711u, 664u, 663u, 100902u})
        EXPECT_FALSE(updates.IsAssignmentFieldEditable(scene.Assignment(5001), field)) << field;

    // An assignment layout lists its columns at the root.
    WriteFile(scene.Folder() / "plan_assignment.plf",
              "(0||Layout(view_type|VP_ASSGN)((0||Columns()((0||act_start_date(width|90)())))))");
    // Running Setup once more replaces the empty list with the one column now listed,
    // act_start_date, which is field 664. Field 711 is editable by default but is refused here
    // because the layout leaves it out.
    updates.Setup(scene.Doc(), scene.File());
    EXPECT_TRUE(updates.IsAssignmentFieldEditable(scene.Assignment(5001), 664));
    EXPECT_FALSE(updates.IsAssignmentFieldEditable(scene.Assignment(5001), 711));
}

TEST(ProgressStore, EditsMakeOneRecordPerActivityAndTheLaterEditWins) {
    Scene scene("edits");
    ProgressUpdates& updates = scene.Updates();
    TaskRecord* task = scene.Task(L"A1010");
    // The first edit of an activity creates its record; later edits, of the same field or another,
    // must return that same pointer. Setting 162 to 40 and then 45 therefore leaves one value,
    // 45%.
    ActivityUpdate* record = updates.SetActivityValue(task, 162, s_percent(40));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(updates.SetActivityValue(task, 162, s_percent(45)), record);
    EXPECT_EQ(updates.SetActivityValue(task, 54, s_date(2024, 3, 5, 8, 0)), record);
    EXPECT_EQ(record->GetEditedValue(162).to_string(), L"45%");
    EXPECT_EQ(record->GetActivityId().text(), L"A1010");
    EXPECT_EQ(record->GetStatus().value(), 2);
    // The record carries the activity's WBS text as the schedule shows it in field 142, though
    // nobody edited that field.
    EXPECT_EQ(record->GetWbsId().text(), task->GetValue(142)->to_string());
    EXPECT_EQ(updates.FindActivityUpdate(task), record);
    // The same code in the other project is another activity.
    EXPECT_EQ(updates.FindActivityUpdate(scene.Task(L"A1000", 1)), nullptr);
    EXPECT_TRUE(updates.HasUnsavedEdits());
    EXPECT_EQ(scene.Project(0).ActivityUpdates().size(), 1u);
    // Two fields were edited, so both edits must go before the store counts as having nothing to
    // save. The flag follows the edits, not the fact that a record was once made.
    record->DiscardEdit(162);
    record->DiscardEdit(54);
    EXPECT_FALSE(updates.HasUnsavedEdits());
}

// One rule for every caller: what the workbook's import would refuse is never stored, so that
// nothing saved fails to read back.
TEST(ProgressStore, EditsTheImportWouldRefuseAreNeverStored) {
    Scene scene("refused_edits");
    ProgressUpdates& updates = scene.Updates();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        bool assignment;
        uint32_t field;
        ValuePtr value;
        // Empty when the value must be stored.
        std::optional<Refusal> refused;
    };
    // The limits are tried from both sides. 253402300800 is the first second of the year 10000,
    // one past the last date allowed, and 86400 seconds before the first date is the day before 1
    // January 1900. A cell holds 65535 UTF-16 units: 65534 letters plus one emoji, which needs two
    // units, make 65536 and are refused, though that is only 65535 characters.
    Case cases[] = {
        {"percent past 100", false, 162, ValuePtr(new s_percent(150)), Refusal::PercentOutOfRange},
        {"percent below 0", true, 711, ValuePtr(new s_percent(-1)), Refusal::PercentOutOfRange},
        {"percent not a number", false, 162, ValuePtr(new s_percent(nan)), Refusal::NotFinite},
        {"decimal without end", false, 100903, ValuePtr(new s_double(inf)), Refusal::NotFinite},
        {"date before 1900", false, 54, ValuePtr(new s_date(int64_t(kFirstDateSecond - 86400))),
         Refusal::NotADate},
        {"date after 9999", true, 663, ValuePtr(new s_date(int64_t(253402300800))),
         Refusal::NotADate},
        {"status of no kind", false, 123, ValuePtr(new s_activity_status(7)), Refusal::NotAStatus},
        {"text past a cell", false, 100900, ValuePtr(new s_string(std::wstring(65536, L'x'))),
         Refusal::TextTooLong},
        {"text past a cell in 16-bit units", true, 100902,
         ValuePtr(new s_string(std::wstring(65534, L'x') + L"\U0001F600")), Refusal::TextTooLong},
        {"text that fills a cell", false, 100900,
         ValuePtr(new s_string(std::wstring(65535, L'x'))), std::nullopt},
        {"percent 100", false, 162, ValuePtr(new s_percent(100)), std::nullopt},
        {"a date", true, 664, ValuePtr(new s_date(2024, 3, 5, 8, 0)), std::nullopt},
        {"a cleared date", false, 53, ValuePtr(new s_date()), std::nullopt},
        {"completed", false, 123, ValuePtr(new s_activity_status(1)), std::nullopt},
    };
    // All cases share one scene, so their order matters. For each field the refused values come
    // before the accepted one; if 100 percent were stored first, the refused 150 would still find
    // an edit in field 162 and the last check would fail.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.assignment) {
            AssignmentRecord* a = scene.Assignment(5001);
            // The refusal can be asked for without a record and before storing anything, and the
            // setter must agree with it. A refused value gives a null return and leaves no edit
            // behind.
            EXPECT_EQ(updates.RefusalOfAssignmentValue(c.field, *c.value), c.refused);
            EXPECT_EQ(updates.SetAssignmentValue(a, c.field, *c.value) != nullptr, !c.refused);
            const AssignmentUpdate* record = updates.FindAssignmentUpdate(a);
            // A missing record and a record without this field both count as nothing stored, so
            // the check does not depend on whether a refused edit creates a record.
            EXPECT_EQ(record && record->edited.Find(c.field), !c.refused);
        } else {
            TaskRecord* task = scene.Task(L"A1000");
            EXPECT_EQ(updates.RefusalOfActivityValue(c.field, *c.value), c.refused);
            EXPECT_EQ(updates.SetActivityValue(task, c.field, *c.value) != nullptr, !c.refused);
            const ActivityUpdate* record = updates.FindActivityUpdate(task);
            EXPECT_EQ(record && record->edited.Find(c.field), !c.refused);
        }
    }
}

TEST(ProgressStore, AssignmentsAreKeyedByActivityResourceAndRole) {
    Scene scene("roles");
    ProgressUpdates& updates = scene.Updates();
    // The key texts are those of fields 642, 645 and 648.
    for (const auto& a : scene.Doc().assignments) {
        // The key must spell its parts exactly as the fields do, since an assignment is found
        // again by comparing these texts.
        const AssignmentKeyRef key = AssignmentKeyOf(*a);
        EXPECT_EQ(key.activity.str(), a->GetValue(642)->to_string());
        EXPECT_EQ(key.resource.str(), a->GetValue(645)->to_string());
        EXPECT_EQ(key.role.str(), a->GetValue(648)->to_string());
    }
    AssignmentUpdate* engineer =
        updates.SetAssignmentValue(scene.Assignment(5001), 711, s_percent(10));
    AssignmentUpdate* inspector =
        updates.SetAssignmentValue(scene.Assignment(5002), 711, s_percent(20));
    AssignmentUpdate* roleOnly =
        updates.SetAssignmentValue(scene.Assignment(5003), 711, s_percent(30));
    AssignmentUpdate* crane =
        updates.SetAssignmentValue(scene.Assignment(5004), 711, s_percent(40));
    // The pointers are dereferenced below, so a refused edit has to stop the test here.
    ASSERT_TRUE(engineer && inspector && roleOnly && crane);
    EXPECT_NE(engineer, inspector);  // one resource in two roles: two records
    EXPECT_EQ(scene.Project(0).AssignmentUpdates().size(), 4u);
    EXPECT_EQ(engineer->GetRoleId().text(), L"Engineer");
    EXPECT_EQ(inspector->GetRoleId().text(), L"Inspector");
    // An empty resource or role is a valid part of the key. Assignments 5001 and 5003 share the
    // role Engineer, and the empty resource is what tells the second from the first.
    EXPECT_EQ(roleOnly->GetResourceId().text(), L"");
    EXPECT_EQ(roleOnly->GetRoleId().text(), L"Engineer");
    EXPECT_EQ(crane->GetRoleId().text(), L"");
    EXPECT_EQ(updates.FindAssignmentUpdate(scene.Assignment(5002)), inspector);
    EXPECT_EQ(updates.FindAssignmentUpdate(scene.Assignment(5003)), roleOnly);
    EXPECT_EQ(inspector->GetEditedValue(711).to_string(), L"20%");
    // An edited percent of 10 leaves the status in the record at 3; storing an assignment value
    // does not start anything by itself.
    EXPECT_EQ(engineer->GetStatus().value(), 3);
}

TEST(ProgressStore, CellsShowTheEditThenTheWorkbookValueThenTheSchedule) {
    Scene scene("shown");
    ProgressUpdates& updates = scene.Updates();
    TaskRecord* task = scene.Task(L"A1010");
    // Looks the field up afresh on each call, so the same question can be repeated after every
    // change of mode or edit.
    const auto source = [&](uint32_t field) {
        return updates.FindActivityValue(*task, field).source;
    };
    ActivityUpdate* record = updates.SetActivityValue(task, 162, s_percent(45));
    // Workbook values are placed straight into the record, apart from the edits. Field 162 then
    // has both an edit and a workbook value, 54 only a workbook value, and 53 neither, which
    // covers the three sources.
    record->workbook.Set(162, s_percent(30));
    record->workbook.Set(54, s_date(2024, 3, 5, 8, 0));
    // The mode is off: the schedule shows.
    EXPECT_EQ(source(162), ProgressSource::Schedule);
    // The edit was accepted while the mode was off, so the mode decides only what a lookup shows,
    // not what can be stored.
    updates.SetModeOn(true);
    EXPECT_EQ(source(162), ProgressSource::Edited);
    EXPECT_EQ(updates.FindActivityValue(*task, 162).value->to_string(), L"45%");
    EXPECT_EQ(source(54), ProgressSource::Workbook);
    EXPECT_EQ(source(53), ProgressSource::Schedule);
    // When the schedule is the source, no value comes with the answer. Callers must check the
    // source or the pointer and read the task themselves.
    EXPECT_EQ(updates.FindActivityValue(*task, 53).value, nullptr);
    // An edit that clears a field is still an edit: the cell shows it empty.
    updates.SetActivityValue(task, 54, s_date());
    // The empty date must hide the workbook's 5 March 08:00 instead of letting it show through, so
    // an edit is recognised by being present, not by having content.
    EXPECT_EQ(source(54), ProgressSource::Edited);
    EXPECT_EQ(updates.FindActivityValue(*task, 54).value->to_string(), L"");
    // Discarding the edit shows the workbook value again.
    record->DiscardEdit(162);
    EXPECT_EQ(updates.FindActivityValue(*task, 162).value->to_string(), L"30%");
    // Hiding wins over the mode, which is still on: the workbook's 30% is kept but the cell goes
    // back to the schedule.
    updates.SetHidesUpdates(true);
    EXPECT_EQ(source(162), ProgressSource::Schedule);

    // Updates have to be shown again first, or the assignment edit below would also be reported as
    // coming from the schedule.
    updates.SetHidesUpdates(false);
    AssignmentRecord* assignment = scene.Assignment(5004);
    updates.SetAssignmentValue(assignment, 664, s_date(2024, 3, 6, 9, 0));
    EXPECT_EQ(updates.FindAssignmentValue(*assignment, 664).source, ProgressSource::Edited);
    // The edit belongs to assignment 5004 alone; the same field of another assignment still shows
    // the schedule.
    EXPECT_EQ(updates.FindAssignmentValue(*scene.Assignment(5001), 664).source,
              ProgressSource::Schedule);
}

}  // namespace
}  // namespace kestrel::document
