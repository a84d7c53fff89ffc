// Progress-update mode through the frame with real input: the ribbon's context page, the
// in-place editors over the activity table's cells, saving into the update workbook (read back by
// Debian's xlrd), discarding, and the question about pending edits before the file goes.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <dlfcn.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "app/backstage.h"
#include "app/category_table.h"
#include "app/kestrel_app.h"
#include "app/main_frame.h"
#include "app/pane_host.h"
#include "app/progress_view.h"
#include "app/ribbon_def.h"
#include "dialogs/refusal_list_dialog.h"
#include "catalogue/field_ids.h"
#include "gui_shell.h"
#include "modal_driver.h"
#include "layouts/layout.h"
#include "layouts/row.h"
#include "layouts/settings_file.h"
#include "layouts/view_set.h"
#include "model/assignment_record.h"
#include "model/calendar_record.h"
#include "model/document.h"
#include "model/task_record.h"
#include "test_files.h"
#include "update/progress_rules.h"
#include "update/progress_updates.h"
#include "update/update_workbook.h"
#include "update/workbook/biff_bytes.h"
#include "update/workbook/workbook_file.h"
#include "values/date_parse.h"
#include "values/s_date.h"
#include "values/s_codes.h"
#include "values/s_number.h"
#include "views/cell_cursor.h"
#include "views/draw/frame_theme.h"
#include "views/table_common.h"
#include "views/view.h"

namespace kestrel::app {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kUnitsPercentComplete = 711;

// Every window below `parent` that is a ribbon button bar holding the command.
wxRibbonButtonBar* FindButtonBar(wxWindow* parent, int id) {
    for (wxWindow* child : parent->GetChildren()) {
        auto* bar = dynamic_cast<wxRibbonButtonBar*>(child);
        if (bar && bar->IsShownOnScreen() && bar->GetItemById(id)) return bar;
        if (wxRibbonButtonBar* found = FindButtonBar(child, id)) return found;
    }
    return nullptr;
}

class ProgressTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (!frame) return;
        folder = std::make_unique<test::TempFolder>("progress_gui");
        file = folder->path() / "plan.xer";
        fs::copy_file(test::Fixture("two_projects_v23.12.xer"), file);
        ASSERT_TRUE(Open(file));
        // The table alone, with the progress columns near its start.
        if (frame->IsRightShown()) {
            ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_ACT_GANTT));
        }
        view::Layout* layout = frame->GetViewSet()->GetCurrentLayout(view::ViewType(0));
        ASSERT_NE(layout, nullptr);
        BringForward(*layout, {document::kActivityStatusField, document::kActivityActualStartField,
                               document::kActivityPercentCompleteField});
        table = frame->GetTablePane()->GetView();
        ASSERT_NE(table, nullptr);
        frame->GetTablePane()->Refresh();
        frame->GetTablePane()->Update();
        Pump();
        updates = frame->GetProgressUpdates();
        ASSERT_NE(updates, nullptr);
        // Busy workbooks are never waited for here.
        document::RetryPolicy quick;
        quick.sleep = [](std::chrono::milliseconds) {};
        updates->SetRetryPolicy(quick);
    }
    void TearDown() override {
        // Nothing pending is left for the next test's open to ask about.
        if (frame && updates) {
            for (const auto& project : updates->Projects()) project->ClearRecords();
            if (updates->IsModeOn()) frame->RunCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
        }
        ShellTest::TearDown();
    }

    /// Puts the fields among the first columns of the layout, adding those it lacks.
    static void BringForward(view::Layout& layout, std::initializer_list<uint32_t> fields) {
        for (uint32_t field : fields) {
            if (view::Column* existing = layout.FindColumn(field)) {
                for (uint32_t k = 0; k < uint32_t(layout.GetColumnCount()); ++k)
                    if (layout.GetColumn(k) == existing) layout.MoveColumn(k, 2);
            } else {
                layout.AddColumn(field, 110);
                layout.MoveColumn(uint32_t(layout.GetColumnCount() - 1), 2);
            }
        }
    }

    /// A real click on a command of the shown context page.
    void ClickCommand(int id) {
        frame->SelectPage(ContextPageOfCategory(frame->GetCategory()));
        Pump();
        wxRibbonButtonBar* bar = FindButtonBar(frame, id);
        ASSERT_NE(bar, nullptr) << id;
        const wxRect rect = bar->GetItemRect(id);
        Click(bar, rect.x + rect.width / 2, rect.y + rect.height / 2);
        PumpFor(50);
    }

    int ColumnOf(uint32_t field) {
        view::Layout* layout = table->GetLayout();
        for (uint32_t k = 0; k < uint32_t(layout->GetColumnCount()); ++k)
            if (layout->GetColumn(k)->FieldId() == field) return int(k);
        return -1;
    }
    /// The client rectangle of a cell, as the pane shows it.
    wxRect CellRect(int row, uint32_t field) {
        view::CellCursor probe(table);
        probe.SetPosition(ColumnOf(field), row);
        const view::RectF r = probe.GetCellRect();
        PaneHost* pane = frame->GetTablePane();
        return wxRect(int(r.x) - pane->GetScrollX(), int(r.y) - pane->GetScrollY(), int(r.width),
                      int(r.height));
    }
    void ClickCell(int row, uint32_t field) {
        const wxRect cell = CellRect(row, field);
        Click(frame->GetTablePane(), cell.x + cell.width / 2, cell.y + cell.height / 2);
    }
    /// The first activity row that is Not Started in the schedule, from `from`.
    int NotStartedRow(int from = 0) {
        for (int i = from; i < int(table->GetVisibleRows().Size()); ++i) {
            view::Row* row = table->GetVisibleRows().At(i);
            if (row && row->IsActivityRow() &&
                row->GetColumnValue(int(document::kActivityStatusField))->as_long() == 3)
                return i;
        }
        return -1;
    }
    document::TaskRecord* TaskAt(int row) { return table->GetVisibleRows().At(row)->GetActivity(); }
    /// Enters the mode and leaves it, so that every project has its workbook: the second
    /// project's update, for a test that changes its workbook as another program would; null
    /// when the mode stayed on.
    const document::ProjectUpdate* SecondProjectWithItsWorkbook() {
        ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
        ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
        return updates->IsModeOn() ? nullptr : updates->Projects()[1].get();
    }
    /// The first listed activity row of the project, or -1.
    int FirstRowOf(const document::ProjectUpdate& project) {
        for (int i = 0; i < int(table->GetVisibleRows().Size()); ++i) {
            view::Row* r = table->GetVisibleRows().At(i);
            if (r && r->IsActivityRow() &&
                TaskAt(i)->project->proj_id.value() == project.GetProjectId().value())
                return i;
        }
        return -1;
    }
    const s_val* Edited(int row, uint32_t field) {
        auto* record = updates->FindActivityUpdate(TaskAt(row));
        return record ? record->edited.Find(field) : nullptr;
    }
    view::ProgressSource::Pending PendingAt(int row, uint32_t field) {
        StoreProgressSource source(*updates);
        std::wstring text;
        return source.FindActivityPending(*TaskAt(row), field, text);
    }
    void Type(const std::string& text) {
        wxUIActionSimulator sim;
        sim.Text(text.c_str());
        PumpFor(100);
    }
    void Key(int key) {
        wxUIActionSimulator sim;
        sim.Char(key);
        PumpFor(100);
    }
    /// Pumps until `done` holds, for at most two seconds: a busy machine delivers keys late.
    static bool Eventually(const std::function<bool()>& done) {
        for (int i = 0; i < 40 && !done(); ++i) PumpFor(50);
        return done();
    }
    /// Save on the context page, which must say that the updates were saved; then the row of
    /// the activity of visible row `row` in its project's workbook, as xlrd reads it.
    std::map<std::string, std::string> SaveAndReadTaskRow(int row);
    /// The whole screen, with the editor as the user sees it.
    void ScreenOf(const std::string& name) {
        // A new editor takes its font on the toolkit's next frame, not at once.
        PumpFor(300);
        Screenshot(name);
        fs::create_directories("screens");
        const std::string command = "import -window root screens/" + name + "_screen.png 2>/dev/null";
        if (std::system(command.c_str()) != 0) { /* the frame's own picture is there */ }
    }
    /// The editor sits on the cell: its top-left corner and size are the cell's.
    void ExpectOnCell(int row, uint32_t field) {
        wxWindow* editor = frame->GetTablePane()->GetCellEditor();
        ASSERT_NE(editor, nullptr);
        const wxRect cell = CellRect(row, field);
        const wxRect placed = editor->GetRect();
        EXPECT_EQ(placed.GetTopLeft(), cell.GetTopLeft());
        EXPECT_EQ(placed.width >= cell.width, true);
        if (!dynamic_cast<wxListBox*>(editor)) {
            EXPECT_EQ(placed.GetSize(), cell.GetSize());
        }
    }

    std::unique_ptr<test::TempFolder> folder;
    fs::path file;
    view::View* table = nullptr;
    document::ProgressUpdates* updates = nullptr;
};

/// The first row of a workbook's sheet whose key columns hold the given texts, read by Debian's
/// xlrd: field name to cell text.
std::map<std::string, std::string> WorkbookRow(
    const fs::path& workbook, const std::string& sheet,
    const std::vector<std::pair<std::string, std::string>>& keys) {
    const fs::path script = workbook.parent_path() / "read_row.py";
    {
        std::FILE* out = std::fopen(script.c_str(), "w");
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
        std::fclose(out);
    }
    std::string command = "/usr/bin/python3 '" + script.string() + "' '" + workbook.string() +
                          "' '" + sheet + "'";
    for (const auto& [name, value] : keys) command += " '" + name + "=" + value + "'";
    std::map<std::string, std::string> row;
    if (std::FILE* in = popen(command.c_str(), "r")) {
        char line[4096];
        while (std::fgets(line, sizeof line, in)) {
            std::string text(line);
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
            const size_t tab = text.find('\t');
            if (tab != std::string::npos) row[text.substr(0, tab)] = text.substr(tab + 1);
        }
        pclose(in);
    }
    return row;
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

std::map<std::string, std::string> ProgressTest::SaveAndReadTaskRow(int row) {
    g_shell->messages.clear();
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_SAVE);
    EXPECT_EQ(g_shell->messages.size(), 1u);
    if (g_shell->messages.size() != 1u) return {};
    EXPECT_EQ(g_shell->messages[0].first, 362);
    const document::ProjectUpdate* project = updates->FindProject(TaskAt(row)->project->proj_id);
    EXPECT_NE(project, nullptr);
    if (!project) return {};
    return WorkbookRow(project->GetWorkbookPath(), "TASK",
                       {{"task_code", Narrow(TaskAt(row)->task_code.text())}});
}

TEST_F(ProgressTest, EditSaveAndReadBackThroughTheWorkbook) {
    if (std::system("/usr/bin/python3 -c 'import xlrd' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3-xlrd is missing";
    // The mode, from the context page's button.
    EXPECT_TRUE(frame->IsCommandEnabled(IDC_BUTTON_PROGRESSUPDATE_MODE));
    EXPECT_FALSE(frame->IsCommandEnabled(IDC_BUTTON_PROGRESSUPDATE_SAVE));
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
    ASSERT_TRUE(updates->IsModeOn());
    EXPECT_TRUE(frame->IsCommandChecked(IDC_BUTTON_PROGRESSUPDATE_MODE));
    EXPECT_TRUE(g_shell->messages.empty());
    for (const auto& project : updates->Projects())
        EXPECT_TRUE(fs::exists(project->GetWorkbookPath())) << project->GetWorkbookPath();
    const int row = NotStartedRow();
    ASSERT_GE(row, 0);
    const std::string code = Narrow(TaskAt(row)->task_code.text());

    // "45" typed on the percent cell opens its editor with the first digit; Enter stores it and
    // starts the activity.
    ClickCell(row, document::kActivityPercentCompleteField);
    Type("45");
    ASSERT_EQ(frame->GetTablePane()->GetCellEditorKind(), EditorKind::Percent);
    ExpectOnCell(row, document::kActivityPercentCompleteField);
    EXPECT_EQ(static_cast<wxTextCtrl*>(frame->GetTablePane()->GetCellEditor())->GetValue(), "45");
    ScreenOf("progress_editor_percent");
    Key(WXK_RETURN);
    EXPECT_EQ(frame->GetTablePane()->GetCellEditor(), nullptr);
    ASSERT_NE(Edited(row, document::kActivityPercentCompleteField), nullptr);
    EXPECT_DOUBLE_EQ(Edited(row, document::kActivityPercentCompleteField)->as_double(), 45.0);
    ASSERT_NE(Edited(row, document::kActivityStatusField), nullptr);
    EXPECT_EQ(Edited(row, document::kActivityStatusField)->as_long(), 2);

    // A date typed into Actual Start in the format the editor shows.
    const std::wstring format = document::BuildDateTimeFormat(SavedSettings().display.dateFormat);
    const int64_t day = *ParseXerDate("2024-03-05 00:00");
    ClickCell(row, document::kActivityActualStartField);
    Key(WXK_RETURN);
    ASSERT_EQ(frame->GetTablePane()->GetCellEditorKind(), EditorKind::Date);
    ExpectOnCell(row, document::kActivityActualStartField);
    ScreenOf("progress_editor_date");
    Type(Narrow(document::FormatDateTime(format, day)));
    Key(WXK_RETURN);
    ASSERT_NE(Edited(row, document::kActivityActualStartField), nullptr);
    const int64_t stored = Edited(row, document::kActivityActualStartField)->as_int64();
    EXPECT_EQ(stored - stored % 86400, day);

    // A status picked from the list: Completed is its last item.
    ClickCell(row, document::kActivityStatusField);
    Key(WXK_RETURN);
    ASSERT_EQ(frame->GetTablePane()->GetCellEditorKind(), EditorKind::Choice);
    ExpectOnCell(row, document::kActivityStatusField);
    ScreenOf("progress_editor_status");
    Key(WXK_DOWN);
    Key(WXK_DOWN);
    Key(WXK_RETURN);
    ASSERT_NE(Edited(row, document::kActivityStatusField), nullptr);
    EXPECT_EQ(Edited(row, document::kActivityStatusField)->as_long(), 1);
    ScreenOf("progress_mode_edited");

    // Save writes the project's workbook, read back as workbook values.
    g_shell->messages.clear();
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_SAVE);
    ASSERT_EQ(g_shell->messages.size(), 1u);
    EXPECT_EQ(g_shell->messages[0].first, 362);
    EXPECT_FALSE(updates->HasUnsavedEdits());
    const document::ProjectUpdate* project = updates->FindProject(TaskAt(row)->project->proj_id);
    ASSERT_NE(project, nullptr);
    const auto cells = WorkbookRow(project->GetWorkbookPath(), "TASK", {{"task_code", code}});
    const document::FieldCatalog& fields = *frame->GetViewSet()->GetDocument()->fields;
    EXPECT_EQ(
        cells.at(fields.FindActivityField(document::kActivityPercentCompleteField)->GetXerName()),
        "45");
    EXPECT_EQ(cells.at(fields.FindActivityField(document::kActivityActualStartField)->GetXerName()),
              Narrow(document::FormatUpdateCellText(s_date(stored), 6)));
    EXPECT_EQ(cells.at("status_code"), Narrow(document::FormatUpdateCellText(s_activity_status(1), 9)));

    // Out of the mode and in again: the saved values come from the workbook.
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
    EXPECT_FALSE(updates->IsModeOn());
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
    ASSERT_TRUE(updates->IsModeOn());
    using Pending = view::ProgressSource::Pending;
    EXPECT_EQ(PendingAt(row, document::kActivityPercentCompleteField), Pending::Imported);
    EXPECT_EQ(PendingAt(row, document::kActivityStatusField), Pending::Imported);
    EXPECT_EQ(PendingAt(row, document::kActivityActualStartField), Pending::Imported);
    ScreenOf("progress_mode_workbook");
    // Hide Updates shows the schedule's own values, and shows the updates again.
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_HIDE_UPDATES);
    EXPECT_TRUE(updates->HidesUpdates());
    EXPECT_TRUE(frame->IsCommandChecked(IDC_BUTTON_PROGRESSUPDATE_HIDE_UPDATES));
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_HIDE_UPDATES);
    EXPECT_FALSE(updates->HidesUpdates());

    // Discard Row and Discard All bring back what showed before the edit: here the schedule's.
    const int other = NotStartedRow(row + 1);
    ASSERT_GE(other, 0);
    ClickCell(other, document::kActivityPercentCompleteField);
    Type("7");
    Key(WXK_RETURN);
    EXPECT_EQ(PendingAt(other, document::kActivityPercentCompleteField), Pending::Edited);
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_DISCARD);
    EXPECT_EQ(PendingAt(other, document::kActivityPercentCompleteField), Pending::None);
    EXPECT_EQ(PendingAt(row, document::kActivityPercentCompleteField), Pending::Imported);
    ClickCell(other, document::kActivityPercentCompleteField);
    Type("8");
    Key(WXK_RETURN);
    EXPECT_EQ(PendingAt(other, document::kActivityPercentCompleteField), Pending::Edited);
    g_shell->answer = wxOK;
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_DISCARD_ALL);
    EXPECT_EQ(g_shell->questions, std::vector<int>{363});
    EXPECT_EQ(PendingAt(other, document::kActivityPercentCompleteField), Pending::None);
    EXPECT_FALSE(updates->HasUnsavedEdits());
}

TEST_F(ProgressTest, AnAssignmentCellIsEditedAndSaved) {
    if (std::system("/usr/bin/python3 -c 'import xlrd' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3-xlrd is missing";
    frame->SelectPage(kPageAssignments);
    Pump();
    ASSERT_TRUE(WaitForWorker());
    table = frame->GetTablePane()->GetView();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->IsAssignmentTableView());
    ASSERT_NE(table->GetLayout(), nullptr);
    BringForward(*table->GetLayout(), {kUnitsPercentComplete});
    frame->GetTablePane()->Refresh();
    Pump();
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
    ASSERT_TRUE(updates->IsModeOn());
    int row = -1;
    for (int i = 0; i < int(table->GetVisibleRows().Size()) && row < 0; ++i)
        if (view::Row* r = table->GetVisibleRows().At(i); r && r->IsAssignmentRow()) row = i;
    ASSERT_GE(row, 0);
    document::AssignmentRecord* assignment = table->GetVisibleRows().At(row)->GetAssignment();

    ClickCell(row, kUnitsPercentComplete);
    Type("60");
    ASSERT_EQ(frame->GetTablePane()->GetCellEditorKind(), EditorKind::Percent);
    ExpectOnCell(row, kUnitsPercentComplete);
    ScreenOf("progress_editor_assignment");
    Key(WXK_RETURN);
    EXPECT_EQ(frame->GetTablePane()->GetCellEditor(), nullptr);
    const document::AssignmentUpdate* record = updates->FindAssignmentUpdate(assignment);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->edited.Find(kUnitsPercentComplete), nullptr);
    EXPECT_DOUBLE_EQ(record->edited.Find(kUnitsPercentComplete)->as_double(), 60.0);

    g_shell->messages.clear();
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_SAVE);
    ASSERT_EQ(g_shell->messages.size(), 1u);
    EXPECT_EQ(g_shell->messages[0].first, 362);
    EXPECT_FALSE(updates->HasUnsavedEdits());
    const document::ProjectUpdate* project =
        updates->FindProject(assignment->activity->project->proj_id);
    ASSERT_NE(project, nullptr);
    record = updates->FindAssignmentUpdate(assignment);
    ASSERT_NE(record, nullptr);
    const auto cells = WorkbookRow(project->GetWorkbookPath(), "TASKRSRC",
                                   {{"task_id", Narrow(record->GetActivityId().text())},
                                    {"rsrc_id", Narrow(record->GetResourceId().text())}});
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.at("effort_complete_pct"), "60");
    frame->SelectPage(kPageActivities);
    Pump();
}

TEST_F(ProgressTest, KeysRouteAsTheEditorsExpect) {
    ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_PROGRESSUPDATE_MODE));
    const int row = NotStartedRow();
    ASSERT_GE(row, 0);
    PaneHost* pane = frame->GetTablePane();

    // A letter opens nothing on a date or status cell; Escape stores nothing.
    ClickCell(row, document::kActivityActualStartField);
    Type("x");
    EXPECT_EQ(pane->GetCellEditor(), nullptr);
    ClickCell(row, document::kActivityPercentCompleteField);
    Type("9");
    ASSERT_EQ(pane->GetCellEditorKind(), EditorKind::Percent);
    Key(WXK_ESCAPE);
    EXPECT_EQ(pane->GetCellEditor(), nullptr);
    EXPECT_EQ(Edited(row, document::kActivityPercentCompleteField), nullptr);

    // Down in a number editor commits and moves the selection and the cell down a row.
    Type("12");
    Key(WXK_DOWN);
    EXPECT_EQ(pane->GetCellEditor(), nullptr);
    ASSERT_NE(Edited(row, document::kActivityPercentCompleteField), nullptr);
    EXPECT_DOUBLE_EQ(Edited(row, document::kActivityPercentCompleteField)->as_double(), 12.0);
    ASSERT_NE(table->GetSelectedRow(), nullptr);
    EXPECT_EQ(int(table->GetSelectedRow()->GetVisibleIndex()), row + 1);
    EXPECT_EQ(table->GetCellCursor()->GetRowIndex(), row + 1);

    // Enter opens the editor pre-filled with the shown value, all of it selected.
    Key(WXK_UP);
    Key(WXK_RETURN);
    ASSERT_EQ(pane->GetCellEditorKind(), EditorKind::Percent);
    auto* text = static_cast<wxTextCtrl*>(pane->GetCellEditor());
    EXPECT_EQ(text->GetValue(), "12");
    EXPECT_EQ(text->GetStringSelection(), "12");

    // Scrolling cancels the editor without storing.
    Type("3");
    wxScrollWinEvent scroll(wxEVT_SCROLLWIN_LINEDOWN, 0, wxVERTICAL);
    pane->GetEventHandler()->ProcessEvent(scroll);
    Pump();
    EXPECT_EQ(pane->GetCellEditor(), nullptr);
    EXPECT_DOUBLE_EQ(Edited(row, document::kActivityPercentCompleteField)->as_double(), 12.0);
    pane->ScrollTo(0, 0);

    // Delete drops the cell's pending edit.
    ClickCell(row, document::kActivityPercentCompleteField);
    Key(WXK_DELETE);
    EXPECT_EQ(Edited(row, document::kActivityPercentCompleteField), nullptr);

    // A double-click opens the editor on the clicked cell; a category change cancels it.
    const wxRect cell = CellRect(row, document::kActivityStatusField);
    wxUIActionSimulator sim;
    sim.MouseMove(pane->ClientToScreen(wxPoint(cell.x + cell.width / 2, cell.y + cell.height / 2)));
    Pump();
    sim.MouseDblClick();
    PumpFor(150);
    EXPECT_EQ(pane->GetCellEditorKind(), EditorKind::Choice);
    frame->SelectPage(kPageWbs);
    Pump();
    EXPECT_EQ(pane->GetCellEditor(), nullptr);
    frame->SelectPage(kPageActivities);
    Pump();
}

// The keyboard alone reaches every cell of a row: Left and Right move the cell cursor, the pane
// scrolls only as far as its column needs, and Enter edits the cell it names.
TEST_F(ProgressTest, LeftAndRightMoveTheCellCursorThatEnterEdits) {
    if (std::system("/usr/bin/python3 -c 'import xlrd' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3-xlrd is missing";
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
    ASSERT_TRUE(updates->IsModeOn());
    const int row = NotStartedRow();
    ASSERT_GE(row, 0);
    PaneHost* pane = frame->GetTablePane();
    view::CellCursor* cursor = table->GetCellCursor();
    // The row is chosen on its first cell, then the pointer leaves the table for good.
    ClickCell(row, table->GetLayout()->GetColumn(0)->FieldId());
    wxUIActionSimulator sim;
    sim.MouseMove(frame->ClientToScreen(wxPoint(frame->GetClientSize().x / 2, 4)));
    PumpFor(100);
    ASSERT_EQ(cursor->GetColumn(), 0);
    Key(WXK_LEFT);  // nothing before the first column
    EXPECT_EQ(cursor->GetColumn(), 0);
    EXPECT_EQ(pane->GetScrollX(), 0);

    const int actualStart = ColumnOf(document::kActivityActualStartField);
    ASSERT_GT(actualStart, 0);
    for (int i = 0; i < actualStart; ++i) Key(WXK_RIGHT);
    EXPECT_EQ(cursor->GetColumn(), actualStart);
    EXPECT_EQ(cursor->GetRowIndex(), row);
    EXPECT_EQ(int(table->GetSelectedRow()->GetVisibleIndex()), row);
    // Painted where it names: the red frame lies on that cell and on no other.
    const wxRect cell = CellRect(row, document::kActivityActualStartField);
    const wxImage screen = OnScreen(pane);
    ASSERT_TRUE(screen.IsOk());
    const auto isRed = [&screen](int x, int y) {
        return screen.GetRed(x, y) > 200 && screen.GetGreen(x, y) < 60 && screen.GetBlue(x, y) < 60;
    };
    EXPECT_TRUE(isRed(cell.x + cell.width / 2, cell.y));
    const wxRect before = CellRect(row, table->GetLayout()->GetColumn(actualStart - 1)->FieldId());
    EXPECT_FALSE(isRed(before.x + before.width / 2, before.y));
    ScreenOf("progress_cursor_moved_by_keys");

    // Enter edits that cell; a date typed and Enter store it there.
    Key(WXK_RETURN);
    ASSERT_EQ(pane->GetCellEditorKind(), EditorKind::Date);
    ExpectOnCell(row, document::kActivityActualStartField);
    const std::wstring format = document::BuildDateTimeFormat(SavedSettings().display.dateFormat);
    const int64_t day = *ParseXerDate("2024-04-09 00:00");
    Type(Narrow(document::FormatDateTime(format, day)));
    Key(WXK_RETURN);
    EXPECT_EQ(pane->GetCellEditor(), nullptr);
    ASSERT_NE(Edited(row, document::kActivityActualStartField), nullptr);
    const int64_t stored = Edited(row, document::kActivityActualStartField)->as_int64();
    EXPECT_EQ(stored - stored % 86400, day);

    // Up and Down keep the cursor's column.
    Key(WXK_DOWN);
    EXPECT_EQ(cursor->GetColumn(), actualStart);
    EXPECT_EQ(cursor->GetRowIndex(), row + 1);
    Key(WXK_UP);
    EXPECT_EQ(cursor->GetRowIndex(), row);

    // Right to the last column and once more: it stays there, and its column shows, the table
    // narrowed by its chart so that the pane scrolls to it.
    ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_ACT_GANTT));
    PumpFor(100);
    ASSERT_GT(table->GetContentWidth(), pane->GetClientSize().x);
    pane->SetFocus();
    const int last = table->GetLayout()->GetColumnCount() - 1;
    for (int i = actualStart; i <= last; ++i) Key(WXK_RIGHT);
    EXPECT_EQ(cursor->GetColumn(), last);
    const wxRect end = CellRect(row, table->GetLayout()->GetColumn(last)->FieldId());
    EXPECT_GE(end.x, 0);
    EXPECT_LE(end.GetRight(), pane->GetClientSize().x);
    EXPECT_GT(pane->GetScrollX(), 0);
    ScreenOf("progress_cursor_on_the_last_column");

    // The edit is in the saved workbook, in that column.
    const document::FieldCatalog& fields = *frame->GetViewSet()->GetDocument()->fields;
    const auto xerName = [&](uint32_t field) { return fields.FindActivityField(field)->GetXerName(); };
    auto cells = SaveAndReadTaskRow(row);
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells[xerName(document::kActivityActualStartField)],
              Narrow(document::FormatUpdateCellText(s_date(stored), 6)));

    // A value typed and never committed is saved by Save all the same.
    pane->ScrollTo(0, pane->GetScrollY());
    ClickCell(row, document::kActivityPercentCompleteField);
    Type("25");
    ASSERT_EQ(pane->GetCellEditorKind(), EditorKind::Percent);
    EXPECT_FALSE(updates->HasUnsavedEdits());
    cells = SaveAndReadTaskRow(row);
    EXPECT_EQ(pane->GetCellEditor(), nullptr);
    EXPECT_FALSE(updates->HasUnsavedEdits());
    EXPECT_EQ(cells[xerName(document::kActivityPercentCompleteField)], "25");
}

// Left and Right step the table by one column and move the cell cursor one column, in and out
// of progress-update mode; at the table's right end, reached by the wheel or the scroll bar, a
// Right leaves it there while the cursor's column shows, and a cursor moved out of sight brings
// the table to it.
TEST_F(ProgressTest, LeftAndRightStepTheTableAColumnAndTheCursorWithIt) {
    PaneHost* pane = frame->GetTablePane();
    view::CellCursor* cursor = table->GetCellCursor();
    // The chart, from its ribbon button, takes its room back: the table is wider than its pane.
    ASSERT_TRUE(ClickRibbonButton(frame, IDC_BUTTON_ACT_GANTT));
    PumpFor(100);
    ASSERT_TRUE(frame->IsRightShown());
    const int last = table->GetLayout()->GetColumnCount() - 1;
    ASSERT_GE(last, 4);
    for (const bool mode : {false, true}) {
        SCOPED_TRACE(mode ? "in progress-update mode" : "outside it");
        if (mode) ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
        ASSERT_EQ(updates->IsModeOn(), mode);
        ASSERT_GT(pane->GetRangeX(), 0);
        const std::vector<float> edges = table->GetColumnEdges();
        const auto edge = [&](int k) { return std::min(int(edges[size_t(k)]), pane->GetRangeX()); };
        const int row = NotStartedRow();
        ASSERT_GE(row, 0);
        ClickCell(row, table->GetLayout()->GetColumn(0)->FieldId());
        wxUIActionSimulator sim;
        sim.MouseMove(frame->ClientToScreen(wxPoint(frame->GetClientSize().x / 2, 4)));
        PumpFor(100);
        ASSERT_EQ(cursor->GetColumn(), 0);
        ASSERT_EQ(pane->GetScrollX(), 0);

        Key(WXK_RIGHT);
        EXPECT_EQ(pane->GetScrollX(), edge(1));
        EXPECT_EQ(cursor->GetColumn(), 1);
        Key(WXK_RIGHT);
        EXPECT_EQ(pane->GetScrollX(), edge(2));
        EXPECT_EQ(cursor->GetColumn(), 2);
        Key(WXK_LEFT);
        EXPECT_EQ(pane->GetScrollX(), edge(1));
        EXPECT_EQ(cursor->GetColumn(), 1);
        EXPECT_EQ(int(table->GetSelectedRow()->GetVisibleIndex()), row);

        // With the cursor on the last column but one, Shift and the wheel (outside the mode) or
        // the scroll bar (in it) take the table to its right end: Right keeps it there and the
        // cursor moves on to the last column.
        while (cursor->GetColumn() < last - 1) Key(WXK_RIGHT);
        if (!mode) {
            sim.KeyDown(WXK_SHIFT);
            PumpFor(30);
            TurnWheel(pane, 40, pane->GetClientSize().y / 2, pane->GetRangeX() / 60 + 2);
            sim.KeyUp(WXK_SHIFT);
            sim.MouseMove(frame->ClientToScreen(wxPoint(frame->GetClientSize().x / 2, 4)));
        } else {
            wxScrollWinEvent end(wxEVT_SCROLLWIN_BOTTOM, 0, wxHORIZONTAL);
            pane->ProcessWindowEvent(end);
        }
        PumpFor(50);
        ASSERT_EQ(pane->GetScrollX(), pane->GetRangeX());
        Key(WXK_RIGHT);
        EXPECT_EQ(pane->GetScrollX(), pane->GetRangeX());
        EXPECT_EQ(cursor->GetColumn(), last);
        ScreenOf(mode ? "progress_step_at_the_right_end" : "step_at_the_right_end");
        // A cursor the step would leave out of sight brings the table back to its column.
        Key(WXK_LEFT);  // the table one column back: the cursor's column still shows
        while (cursor->GetColumn() > 0) {
            const int before = pane->GetScrollX();
            Key(WXK_LEFT);
            int left = 0, right = 0;
            ASSERT_TRUE(view::ColumnPixels(edges, cursor->GetColumn(), left, right));
            EXPECT_LE(pane->GetScrollX(), before);
            EXPECT_TRUE(right > pane->GetScrollX() && left < pane->GetScrollX() + pane->GetClientSize().x)
                << cursor->GetColumn() << " at " << pane->GetScrollX();
        }
        EXPECT_EQ(pane->GetScrollX(), 0);
    }
}

// Up and Down in a date editor step the part of the date under the caret, as a date control
// does; the editor stays open and nothing is stored before Enter.
TEST_F(ProgressTest, UpAndDownInADateEditorNeverDropTheText) {
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
    ASSERT_TRUE(updates->IsModeOn());
    const int row = NotStartedRow();
    ASSERT_GE(row, 0);
    PaneHost* pane = frame->GetTablePane();
    ClickCell(row, document::kActivityActualStartField);
    Key(WXK_RETURN);
    auto* editor = dynamic_cast<wxTextCtrl*>(pane->GetCellEditor());
    ASSERT_NE(editor, nullptr);
    const std::wstring format = document::BuildDateTimeFormat(SavedSettings().display.dateFormat);
    const int64_t typed = *ParseXerDate("2024-03-05 10:30");
    Type(Narrow(document::FormatDateTime(format, typed)));
    // The caret on the day, wherever the format puts it.
    const std::wstring text = editor->GetValue().ToStdWstring();
    const size_t dayAt = text.find(L"05");
    ASSERT_NE(dayAt, std::wstring::npos);
    editor->SetInsertionPoint(long(dayAt));
    const auto shows = [&](int64_t at) {
        return Eventually([&] {
            return pane->GetCellEditor() == editor &&
                   editor->GetValue().ToStdWstring() == document::FormatDateTime(format, at);
        });
    };
    Key(WXK_UP);
    EXPECT_TRUE(shows(typed + 86400)) << editor->GetValue();
    EXPECT_EQ(Edited(row, document::kActivityActualStartField), nullptr);
    Key(WXK_DOWN);
    Key(WXK_DOWN);
    ASSERT_TRUE(shows(typed - 86400));
    // A text that is no date stays as typed.
    editor->SetFocus();
    editor->SelectAll();
    Type("soon");
    ASSERT_TRUE(Eventually([&] { return editor->GetValue() == "soon"; }));
    Key(WXK_DOWN);
    PumpFor(200);
    ASSERT_EQ(pane->GetCellEditor(), editor);
    EXPECT_EQ(editor->GetValue(), "soon");
    EXPECT_EQ(Edited(row, document::kActivityActualStartField), nullptr);
    // Page keys belong to no editor: they neither scroll the table nor drop the text.
    Key(WXK_PAGEDOWN);
    PumpFor(200);
    ASSERT_EQ(pane->GetCellEditor(), editor);
    EXPECT_EQ(editor->GetValue(), "soon");
    Key(WXK_ESCAPE);
    EXPECT_EQ(pane->GetCellEditor(), nullptr);
    EXPECT_EQ(Edited(row, document::kActivityActualStartField), nullptr);
}

TEST_F(ProgressTest, PendingEditsAreAskedAboutAndAFailedSaveKeepsThem) {
    ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_PROGRESSUPDATE_MODE));
    const int row = NotStartedRow();
    ASSERT_GE(row, 0);
    ClickCell(row, document::kActivityPercentCompleteField);
    Type("30");
    Key(WXK_RETURN);
    ASSERT_TRUE(updates->HasUnsavedEdits());

    // Cancel keeps the window, the file and the edits, on Exit and on opening another file.
    g_shell->answer = wxCANCEL;
    frame->RunCommand(ID_APP_EXIT);
    Pump();
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(g_shell->questions, std::vector<int>{358});
    EXPECT_FALSE(Open(test::Fixture("two_projects_v23.12.xer")));
    EXPECT_EQ(frame->GetOpenPath(), file);
    EXPECT_TRUE(updates->HasUnsavedEdits());
    // An editor open meanwhile stays, with what was typed, when a file of the recent list is
    // clicked and the question cancelled; back from the File page it has the keys again.
    const int next = NotStartedRow(row + 1);
    ASSERT_GE(next, 0);
    ClickCell(next, document::kActivityPercentCompleteField);
    Type("4");
    auto* editor = dynamic_cast<wxTextCtrl*>(frame->GetTablePane()->GetCellEditor());
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->GetValue(), "4");
    g_shell->questions.clear();
    ASSERT_TRUE(ClickPageTab(frame, kPageFile));
    ASSERT_TRUE(frame->IsBackstageShown());
    Press(frame->GetBackstage()->GetEntry(ID_FILE_RECENT));
    PumpFor(50);
    const auto& recent = frame->GetBackstage()->RecentButtons();
    ASSERT_FALSE(recent.empty());
    Press(recent.front());
    PumpFor(100);
    EXPECT_EQ(g_shell->questions, std::vector<int>{358});
    EXPECT_EQ(frame->GetOpenPath(), file);
    // Compared as pointers only: a dropped editor is gone.
    ASSERT_TRUE(frame->GetTablePane()->GetCellEditor() == editor) << "the editor stays";
    EXPECT_EQ(editor->GetValue(), "4");
    frame->GetBackstage()->SetFocus();
    Key(WXK_ESCAPE);
    ASSERT_FALSE(frame->IsBackstageShown());
    EXPECT_EQ(wxWindow::FindFocus(), editor);
    Type("5");
    EXPECT_EQ(editor->GetValue(), "45");
    Key(WXK_ESCAPE);
    EXPECT_EQ(frame->GetTablePane()->GetCellEditor(), nullptr);

    // Yes with a workbook that cannot be written: message 361 names the project, the window
    // stays and so do the edits.
    const document::ProjectUpdate* project = updates->FindProject(TaskAt(row)->project->proj_id);
    ASSERT_NE(project, nullptr);
    fs::remove(project->GetWorkbookPath());
    fs::create_directory(project->GetWorkbookPath());
    g_shell->answer = wxYES;
    g_shell->messages.clear();
    g_shell->questions.clear();
    frame->Close();
    Pump();
    EXPECT_EQ(g_shell->questions, std::vector<int>{358});
    ASSERT_FALSE(g_shell->messages.empty());
    EXPECT_EQ(g_shell->messages[0].first, 361);
    EXPECT_NE(g_shell->messages[0].second.find(project->GetProjectName()), std::wstring::npos);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_TRUE(updates->HasUnsavedEdits());
    EXPECT_FALSE(Open(test::Fixture("two_projects_v23.12.xer")));
    EXPECT_EQ(frame->GetOpenPath(), file);

    // Yes with a workbook that takes the save: the other file opens.
    fs::remove(project->GetWorkbookPath());
    ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_PROGRESSUPDATE_MODE));  // out
    ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_PROGRESSUPDATE_MODE));  // in: the workbook anew
    ASSERT_TRUE(updates->HasUnsavedEdits());
    g_shell->messages.clear();
    EXPECT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    EXPECT_TRUE(g_shell->messages.empty());
    updates = frame->GetProgressUpdates();
}

TEST_F(ProgressTest, EditsMadeWhileAnotherFileLoadsAreAskedAboutBeforeItReplacesThem) {
    ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_PROGRESSUPDATE_MODE));
    // Nothing is pending as the open starts: it asks nothing and loads aside.
    ASSERT_TRUE(g_shell->app->OpenFile(wxString(test::Fixture("two_projects_v23.12.xer").wstring())));
    EXPECT_TRUE(g_shell->questions.empty());
    // The open schedule stays usable meanwhile; the load ends on the next timer tick at the
    // earliest, so this edit is made before it.
    const int row = NotStartedRow();
    ASSERT_GE(row, 0);
    ASSERT_NE(updates->SetActivityValue(TaskAt(row), document::kActivityPercentCompleteField,
                                        s_percent(30)),
              nullptr);
    g_shell->answer = wxCANCEL;
    EXPECT_FALSE(WaitForOpen());
    EXPECT_EQ(g_shell->questions, std::vector<int>{358});
    EXPECT_EQ(frame->GetOpenPath(), file);
    EXPECT_EQ(frame->GetProgressUpdates(), updates);
    EXPECT_TRUE(updates->IsModeOn());
    EXPECT_TRUE(updates->HasUnsavedEdits());
}

/// Takes a picture of the whole screen each time a message box of the frame is up, and answers
/// it with OK, while `open` runs; answers how many there were.
int ScreensOfMessageBoxes(const std::string& name, const std::function<void()>& open) {
    // Every modal box, the toolkit's own message box too, passes the hook.
    struct Watch : wxModalDialogHook {
        wxDialog* up = nullptr;
        int boxes = 0;
        int Enter(wxDialog* dialog) override {
            up = dialog;
            ++boxes;
            return wxID_NONE;
        }
        void Exit(wxDialog*) override { up = nullptr; }
    } watch;
    struct Closer : wxTimer {
        Watch* watch = nullptr;
        std::string name;
        int ticks = 0;
        void Notify() override {
            if (!watch->up) {
                ticks = 0;
                return;
            }
            if (++ticks < 3) return;  // laid out and painted first
            fs::create_directories("screens");
            const std::string command = "import -window root screens/" + name + "_" +
                                        std::to_string(watch->boxes) + "_screen.png 2>/dev/null";
            if (std::system(command.c_str()) != 0) { /* no picture without ImageMagick */ }
            // OK on the toolkit's box itself: a key could reach the next box as well.
            using Respond = void (*)(void*, int);
            if (auto respond = reinterpret_cast<Respond>(dlsym(RTLD_DEFAULT, "gtk_dialog_response")))
                respond(watch->up->GetHandle(), -5);
            ticks = 0;
        }
    } closer;
    watch.Register();
    closer.watch = &watch;
    closer.name = name;
    closer.Start(200);
    open();
    closer.Stop();
    watch.Unregister();
    return watch.boxes;
}

TEST_F(ProgressTest, EntryTellsOfASetAsideWorkbookAndOfEveryValueNotTaken) {
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
    ASSERT_TRUE(updates->IsModeOn());
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
    ASSERT_FALSE(updates->IsModeOn());
    ASSERT_EQ(updates->Projects().size(), 2u);
    const document::ProjectUpdate& first = *updates->Projects()[0];
    const document::ProjectUpdate& second = *updates->Projects()[1];
    // The first workbook is an .xlsx file under the .xls name; the second was filled elsewhere
    // with a percentage and a date that cannot be, and a row of an activity the file lacks.
    test::WriteFile(first.GetWorkbookPath(), std::string("PK\x03\x04\x14\x00", 6) + "xl/");
    const int row = NotStartedRow();
    ASSERT_GE(row, 0);
    std::wstring code;
    for (int i = 0; i < int(table->GetVisibleRows().Size()) && code.empty(); ++i) {
        view::Row* r = table->GetVisibleRows().At(i);
        if (r && r->IsActivityRow() && TaskAt(i)->project->proj_id.value() == second.GetProjectId().value())
            code = TaskAt(i)->task_code.text();
    }
    ASSERT_FALSE(code.empty());
    {
        XlsKit::WorkbookFile book;
        ASSERT_TRUE(book.OpenFromFile(second.GetWorkbookPath()));
        auto sheet = book.GetSheet(0);
        std::map<std::wstring, int32_t> column;
        for (int32_t c = 0; c < sheet->ColumnCount(); ++c)
            column[sheet->GetCell(0, c)->GetWideText()] = c;
        document::SetCellText(*sheet->GetOrCreateCell(2, column.at(L"task_code")), code);
        document::SetCellText(*sheet->GetOrCreateCell(2, column.at(L"complete_pct")), L"150");
        document::SetCellText(*sheet->GetOrCreateCell(2, column.at(L"act_start_date")),
                              L"2021-13-45");
        document::SetCellText(*sheet->GetOrCreateCell(3, column.at(L"task_code")), L"NO-SUCH");
        ASSERT_TRUE(book.WriteToStorage());
    }

    g_shell->messages.clear();
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
    ASSERT_TRUE(updates->IsModeOn());
    ASSERT_EQ(g_shell->messages.size(), 2u);
    EXPECT_EQ(g_shell->messages[0].first, 367);
    const std::wstring& aside = g_shell->messages[0].second;
    EXPECT_NE(aside.find(first.GetProjectName()), std::wstring::npos) << aside;
    EXPECT_NE(aside.find(first.GetWorkbookPath().stem().wstring() + L" (unreadable).xls"),
              std::wstring::npos)
        << aside;
    EXPECT_NE(aside.find(L"It is not an .xls workbook"), std::wstring::npos) << aside;
    EXPECT_EQ(g_shell->messages[1].first, 369);
    const std::wstring& list = g_shell->messages[1].second;
    for (const std::wstring& line :
         {L"Workbook \"" + second.GetWorkbookPath().filename().wstring() + L"\":",
          L"  TASK, " + code + L", Activity % Complete(%): \"150\" is not a percentage from 0 to 100",
          L"  TASK, " + code + L", Actual Start: \"2021-13-45\" is not a date, or not a possible one",
          std::wstring(L"  TASK, row 4 (\"NO-SUCH\"): names no activity of the project")})
        EXPECT_NE(list.find(line), std::wstring::npos) << Narrow(line) << "\n" << Narrow(list);

    // The date editor refuses an impossible date as it refuses an unreadable one: the editor
    // stays with the text, and a note beside it says why.
    ClickCell(row, document::kActivityActualStartField);
    Key(WXK_RETURN);
    ASSERT_EQ(frame->GetTablePane()->GetCellEditorKind(), EditorKind::Date);
    auto* editor = static_cast<wxTextCtrl*>(frame->GetTablePane()->GetCellEditor());
    editor->SelectAll();
    Type("2021-13-45 99:99");
    Key(WXK_RETURN);
    ASSERT_EQ(frame->GetTablePane()->GetCellEditor(), editor);
    EXPECT_EQ(editor->GetValue(), "2021-13-45 99:99");
    EXPECT_EQ(frame->GetTablePane()->GetCellEditorNoteText().rfind(
                  L"\"2021-13-45 99:99\" is not a date, or not a possible one.\n", 0),
              0u);
    Key(WXK_ESCAPE);
    EXPECT_EQ(Edited(row, document::kActivityActualStartField), nullptr);

    // The mode's rows keep their height, and the setting keeps the mode's height; leaving the
    // mode keeps it too, although the rows go back to their normal height.
    EXPECT_EQ(table->GetRowHeight(), 24.0f);
    EXPECT_EQ(SavedSettings().TableRowHeightInUpdateProgressMode, 24u);

    // The same, shown as the user sees it: the message boxes themselves.
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
    EXPECT_LT(table->GetRowHeight(), 24.0f);
    EXPECT_EQ(SavedSettings().TableRowHeightInUpdateProgressMode, 24u);
    test::WriteFile(first.GetWorkbookPath(), std::string("PK\x03\x04\x14\x00", 6) + "xl/");
    frame->SetMessageSink(nullptr);
    const int boxes = ScreensOfMessageBoxes("progress_entry_messages", [&] {
        ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
    });
    RecordMessages(*g_shell);
    // The set-aside workbook's notice alone: the other workbook's refused cells were told at the
    // last entry, and it has not changed since.
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(updates->IsModeOn());
}

// A date typed in the editor keeps the time the user typed, or the cell's own time of day, or
// the hours of the activity's calendar: never the clock's time, which nobody typed or saw.
TEST_F(ProgressTest, ATypedDateTakesNoTimeFromTheClock) {
    if (std::system("/usr/bin/python3 -c 'import xlrd' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3-xlrd is missing";
    view::Layout* layout = table->GetLayout();
    BringForward(*layout, {document::kActivityActualFinishField});
    frame->GetTablePane()->Refresh();
    Pump();
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
    ASSERT_TRUE(updates->IsModeOn());
    const int row = NotStartedRow();
    ASSERT_GE(row, 0);
    const document::CalendarRecord* calendar = TaskAt(row)->calendar;
    ASSERT_NE(calendar, nullptr);
    const int64_t march5 = *ParseXerDate("2024-03-05 00:00");
    const int64_t march6 = *ParseXerDate("2024-03-06 00:00");
    auto hours = calendar->WorkHoursOn(s_date(march6));
    if (!hours) hours = calendar->UsualWorkHours();
    ASSERT_TRUE(hours);
    // The fixture's activities work a day that starts at 08:00.
    EXPECT_EQ(hours->begin, 8 * 60);

    const auto typeInto = [&](uint32_t field, const std::string& text) {
        ClickCell(row, field);
        Key(WXK_RETURN);
        ASSERT_EQ(frame->GetTablePane()->GetCellEditorKind(), EditorKind::Date);
        static_cast<wxTextCtrl*>(frame->GetTablePane()->GetCellEditor())->SelectAll();
        Type(text);
        Key(WXK_RETURN);
        EXPECT_EQ(frame->GetTablePane()->GetCellEditor(), nullptr);
    };
    const auto stored = [&](uint32_t field) {
        const s_val* value = Edited(row, field);
        return value ? value->as_int64() : int64_t(-1);
    };
    // Under the default format, which shows no hours: a date alone on an empty cell takes the
    // start of the calendar's work that day; a typed time is kept.
    ASSERT_EQ(document::BuildDateTimeFormat(SavedSettings().display.dateFormat).find_first_of(L"Hh"),
              std::wstring::npos);
    typeInto(document::kActivityActualStartField, "06-03-2024");
    EXPECT_EQ(stored(document::kActivityActualStartField), march6 + hours->begin * 60);
    typeInto(document::kActivityActualFinishField, "2024-03-05 13:45");
    EXPECT_EQ(stored(document::kActivityActualFinishField), march5 + (13 * 60 + 45) * 60);
    // A date alone on a cell that holds one keeps that value's time of day.
    typeInto(document::kActivityActualFinishField, "07-Mar-24");
    EXPECT_EQ(stored(document::kActivityActualFinishField),
              *ParseXerDate("2024-03-07 13:45"));
    ScreenOf("progress_dates_typed");

    // Under a format with hours an empty cell opens at the calendar's start, not at the clock.
    const StoredSettings kept = SavedSettings();
    SavedSettings().display.dateFormat.timeFormat = 1;
    const int other = NotStartedRow(row + 1);
    ASSERT_GE(other, 0);
    ClickCell(other, document::kActivityActualStartField);
    Key(WXK_RETURN);
    ASSERT_EQ(frame->GetTablePane()->GetCellEditorKind(), EditorKind::Date);
    const std::wstring opened =
        static_cast<wxTextCtrl*>(frame->GetTablePane()->GetCellEditor())->GetValue().ToStdWstring();
    ScreenOf("progress_date_opens_at_work_start");
    Key(WXK_ESCAPE);
    SavedSettings() = kept;
    EXPECT_EQ(opened.substr(opened.size() - 6), L" 08:00") << Narrow(opened);

    // Saved, and read back by xlrd as the user typed it.
    const auto cells = SaveAndReadTaskRow(row);
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.at("act_start_date"), "3/6/2024 8:00:00 AM");
    EXPECT_EQ(cells.at("act_end_date"), "3/7/2024 1:45:00 PM");
}

// A date the editor cannot read is told beside its cell, where a keyboard user looks, never
// only under the pointer; a click on another cell, or Save, keeps the editor and its text, and
// only Escape or a date it reads lets the text go.
TEST_F(ProgressTest, ARefusedDateIsToldBesideItsCellAndNoClickDropsIt) {
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
    ASSERT_TRUE(updates->IsModeOn());
    const int row = NotStartedRow();
    const int other = NotStartedRow(row + 1);
    ASSERT_GE(row, 0);
    ASSERT_GE(other, 0);
    PaneHost* pane = frame->GetTablePane();
    const uint32_t start = document::kActivityActualStartField;
    const auto typeIntoOpenEditor = [&](const std::string& text) {
        ClickCell(row, start);
        // The pointer goes away from the cell, to the ribbon's tab row.
        wxUIActionSimulator sim;
        sim.MouseMove(frame->ClientToScreen(wxPoint(frame->GetClientSize().x / 2, 4)));
        PumpFor(100);
        Key(WXK_RETURN);
        ASSERT_EQ(pane->GetCellEditorKind(), EditorKind::Date);
        Type(text);  // over the selected date the editor opened with
        Key(WXK_RETURN);
    };
    // A valid edit elsewhere, still pending.
    ClickCell(other, document::kActivityPercentCompleteField);
    Type("30");
    Key(WXK_RETURN);
    ASSERT_NE(Edited(other, document::kActivityPercentCompleteField), nullptr);
    typeIntoOpenEditor("31-Feb-24");
    auto* editor = dynamic_cast<wxTextCtrl*>(pane->GetCellEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetValue(), "31-Feb-24");
    EXPECT_EQ(Edited(row, start), nullptr);

    // The reason is on screen beside the cell, whole and inside the pane, with the way on.
    const std::wstring note = pane->GetCellEditorNoteText();
    EXPECT_NE(note.find(L"\"31-Feb-24\" is not a date, or not a possible one.\n"), std::wstring::npos)
        << Narrow(note);
    EXPECT_NE(note.find(L"or press Esc to leave the cell as it was."), std::wstring::npos)
        << Narrow(note);
    wxWindow* shown = pane->GetCellEditorNote();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->IsShownOnScreen());
    const wxRect cell = CellRect(row, start), placed = shown->GetRect();
    EXPECT_TRUE(std::abs(placed.y - (cell.GetBottom() + 1)) <= 4 ||
                std::abs(placed.GetBottom() + 1 - cell.y) <= 4)
        << placed.y << " " << cell.y;
    EXPECT_TRUE(wxRect(pane->GetClientSize()).Contains(placed));
    EXPECT_LT(std::abs(placed.x - cell.x), cell.width);
    // Painted: the note's fill behind dark text.
    const wxImage painted = OnScreen(shown);
    ASSERT_TRUE(painted.IsOk());
    EXPECT_EQ(wxColour(painted.GetRed(3, 3), painted.GetGreen(3, 3), painted.GetBlue(3, 3)),
              wxColour(255, 244, 206));
    int dark = 0;
    for (int y = 0; y < painted.GetHeight(); ++y)
        for (int x = 0; x < painted.GetWidth(); ++x)
            dark += painted.GetRed(x, y) < 100 && painted.GetGreen(x, y) < 100;
    EXPECT_GT(dark, 50);
    ScreenOf("progress_refused_date");

    // A click on another cell keeps the editor, its text and the note, and goes no further;
    // the editor keeps the keys.
    ClickCell(other, document::kActivityPercentCompleteField);
    PumpFor(100);
    EXPECT_EQ(pane->GetCellEditor(), editor);
    EXPECT_EQ(editor->GetValue(), "31-Feb-24");
    EXPECT_EQ(pane->GetCellEditorNoteText(), note);
    EXPECT_EQ(table->GetCellCursor()->GetRowIndex(), row);
    EXPECT_EQ(wxWindow::FindFocus(), editor);
    // So does Save, which says why nothing was saved, names the cell and keeps every edit.
    g_shell->messages.clear();
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_SAVE);
    ASSERT_EQ(g_shell->messages.size(), 1u);
    EXPECT_EQ(g_shell->messages[0].first, 430);
    const std::wstring said = g_shell->messages[0].second;
    EXPECT_NE(said.find(L"Nothing has been saved"), std::wstring::npos) << Narrow(said);
    EXPECT_NE(said.find(L"Actual Start of activity " + TaskAt(row)->task_code.text()),
              std::wstring::npos)
        << Narrow(said);
    EXPECT_NE(said.find(L"press Esc"), std::wstring::npos) << Narrow(said);
    EXPECT_EQ(pane->GetCellEditor(), editor);
    EXPECT_FALSE(pane->GetCellEditorNoteText().empty());
    EXPECT_TRUE(updates->HasUnsavedEdits());
    EXPECT_NE(Edited(other, document::kActivityPercentCompleteField), nullptr);
    PumpFor(100);
    EXPECT_EQ(wxWindow::FindFocus(), editor);

    // Tab leaves the keys with the editor: the Down after it drops nothing and moves nothing.
    Key(WXK_TAB);
    EXPECT_EQ(wxWindow::FindFocus(), editor);
    Key(WXK_DOWN);
    EXPECT_EQ(pane->GetCellEditor(), editor);
    EXPECT_EQ(editor->GetValue(), "31-Feb-24");
    EXPECT_EQ(pane->GetCellEditorNoteText(), note);
    EXPECT_EQ(table->GetCellCursor()->GetRowIndex(), row);
    // Discard All asks before anything goes: Cancel leaves the editor, its text and the edits.
    g_shell->questions.clear();
    g_shell->answer = wxCANCEL;
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_DISCARD_ALL);
    EXPECT_EQ(g_shell->questions, std::vector<int>{363});
    EXPECT_EQ(pane->GetCellEditor(), editor);
    EXPECT_EQ(editor->GetValue(), "31-Feb-24");
    EXPECT_EQ(pane->GetCellEditorNoteText(), note);
    EXPECT_NE(Edited(other, document::kActivityPercentCompleteField), nullptr);
    PumpFor(100);
    EXPECT_EQ(wxWindow::FindFocus(), editor);
    // Given back as it was, the caret at the end and nothing selected: a key adds to the text.
    Type("4");
    EXPECT_EQ(editor->GetValue(), "31-Feb-244");
    Key(WXK_BACK);
    EXPECT_EQ(editor->GetValue(), "31-Feb-24");

    // Corrected in place, without a click on the editor first, it is taken and the note goes.
    Key(WXK_END);
    for (int i = 0; i < 9; ++i) Key(WXK_BACK);
    Type("05-Mar-24");
    Key(WXK_RETURN);
    EXPECT_EQ(pane->GetCellEditor(), nullptr);
    EXPECT_TRUE(pane->GetCellEditorNoteText().empty());
    ASSERT_NE(Edited(row, start), nullptr);
    EXPECT_EQ(Edited(row, start)->as_int64() / 86400, *ParseXerDate("2024-03-05 00:00") / 86400);

    // The same in Dark Gray, and Escape lets a refused text go, the cell as it was.
    frame->ChooseTheme(view::FrameTheme::DarkGray);
    PumpFor(200);
    typeIntoOpenEditor("soon");
    EXPECT_NE(pane->GetCellEditorNoteText().find(L"\"soon\" is not a date"), std::wstring::npos);
    ScreenOf("progress_refused_date_dark_gray");
    // Escape after a click elsewhere, the editor never clicked.
    ClickCell(other, document::kActivityPercentCompleteField);
    PumpFor(100);
    ASSERT_NE(pane->GetCellEditor(), nullptr);
    Key(WXK_ESCAPE);
    EXPECT_EQ(pane->GetCellEditor(), nullptr);
    EXPECT_TRUE(pane->GetCellEditorNoteText().empty());
    EXPECT_EQ(Edited(row, start)->as_int64() / 86400, *ParseXerDate("2024-03-05 00:00") / 86400);
    frame->ChooseTheme(view::FrameTheme::Colorful);
    Pump();

    // OK to Discard All takes an open editor's text with the rest.
    ClickCell(other, document::kActivityPercentCompleteField);
    Type("55");
    ASSERT_EQ(pane->GetCellEditorKind(), EditorKind::Percent);
    g_shell->answer = wxOK;
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_DISCARD_ALL);
    EXPECT_EQ(pane->GetCellEditor(), nullptr);
    EXPECT_EQ(Edited(other, document::kActivityPercentCompleteField), nullptr);
    EXPECT_FALSE(updates->HasUnsavedEdits());
}

// What an import did not take is listed whole, in a list that scrolls, once for each change of
// the workbook made elsewhere: not again after the program's own save or at the next entry.
TEST_F(ProgressTest, TheRefusalListShowsEveryLineOncePerChangeElsewhere) {
    const document::ProjectUpdate* withWorkbook = SecondProjectWithItsWorkbook();
    ASSERT_NE(withWorkbook, nullptr);
    const document::ProjectUpdate& second = *withWorkbook;
    // Another program adds 25 rows that name no activity.
    const auto addUnknownRows = [&](const std::string& prefix) {
        XlsKit::WorkbookFile book;
        ASSERT_TRUE(book.OpenFromFile(second.GetWorkbookPath()));
        auto sheet = book.GetSheet(0);
        for (int i = 0; i < 25; ++i)
            sheet->GetOrCreateCell(2 + i, 0)->SetNarrowText(prefix + std::to_string(i + 1));
        ASSERT_TRUE(book.WriteToStorage());
    };
    addUnknownRows("NO-");

    frame->SetMessageSink(nullptr);
    size_t listed = 0;
    std::wstring last;
    const bool shown = WithModal<dialogs::RefusalListDialog>(
        [&] { ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE); },
        [&](dialogs::RefusalListDialog& dialog) {
            listed = dialog.Lines()->GetCount();
            ScreenshotOf(&dialog, "progress_refusal_list");
            // Scrolled to its end, its last line shows.
            dialog.Lines()->SetSelection(int(listed) - 1);
            dialog.Lines()->SetFirstItem(int(listed) - 1);
            last = dialog.Lines()->GetString(unsigned(listed - 1)).ToStdWstring();
            PumpFor(300);
            ScreenshotOf(&dialog, "progress_refusal_list_end");
            Press(dialog.FindWindow(wxID_OK));
        });
    RecordMessages(*g_shell);
    ASSERT_TRUE(shown);
    ASSERT_TRUE(updates->IsModeOn());
    EXPECT_EQ(listed, 26u);  // the workbook's own line and every row
    EXPECT_NE(last.find(L"NO-25"), std::wstring::npos) << Narrow(last);

    const auto refusalListShown = [&] {
        for (const auto& [id, text] : g_shell->messages)
            if (id == 369) return true;
        return false;
    };
    // The program's own save, and entering the mode again, tell nothing new.
    const int row = NotStartedRow();
    ASSERT_GE(row, 0);
    ClickCell(row, document::kActivityPercentCompleteField);
    Type("10");
    Key(WXK_RETURN);
    g_shell->messages.clear();
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_SAVE);
    EXPECT_FALSE(refusalListShown());
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
    EXPECT_FALSE(refusalListShown());
    // Changed elsewhere again: told again.
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
    addUnknownRows("GONE-");
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
    ASSERT_TRUE(refusalListShown());
}

// A workbook another program left with its TASK sheet alone, a column of notes without a field
// name, a percentage column without a title, and rows without a usable id: entering the mode
// takes its values and tells of the missing sheet and of each thing it did not take; a save
// writes the sheet anew and keeps the workbook as it was beside it.
TEST_F(ProgressTest, EntryTellsOfAMissingSheetAndOfColumnsAndRowsNotTaken) {
    const document::ProjectUpdate* withWorkbook = SecondProjectWithItsWorkbook();
    ASSERT_NE(withWorkbook, nullptr);
    const document::ProjectUpdate& second = *withWorkbook;
    const int secondRow = FirstRowOf(second);
    ASSERT_GE(secondRow, 0);
    const std::wstring code = TaskAt(secondRow)->task_code.text();
    const fs::path workbook = second.GetWorkbookPath();
    {
        XlsKit::WorkbookFile book;
        book.CreateBlank(1);
        auto sheet = book.GetSheet(0);
        ASSERT_TRUE(sheet->SetName("TASK"));
        const std::vector<std::vector<std::wstring>> rows = {
            {L"task_code", L"status_code", L"wbs_id", L"complete_pct", L""},
            {L"Activity ID", L"Activity Status", L"WBS Code", L"", L"Comments"},
            {code, L"", L"", L"45", L"poured"},
            {L"", L"", L"", L"50"}};
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                document::SetCellText(*sheet->GetOrCreateCell(int32_t(r), int32_t(c)), rows[r][c]);
        // An id given by a formula whose result was never stored.
        XlsKit::Cell* formula = sheet->GetOrCreateCell(4, 0);
        formula->type_ = XlsKit::Cell::FORMULA;
        formula->formula = std::make_shared<XlsKit::CellFormula>();
        const uint8_t noResult[8] = {3, 0, 0, 0, 0, 0, 0xFF, 0xFF};
        std::memcpy(formula->formula->result, noResult, sizeof noResult);
        document::SetCellText(*sheet->GetOrCreateCell(4, 3), L"55");
        fs::remove(workbook);
        ASSERT_TRUE(book.SaveAsNewFile(workbook));
    }
    const std::string before = test::ReadFile(workbook);
    const std::wstring copy = workbook.stem().wstring() + L" (without TASKRSRC).xls";

    g_shell->messages.clear();
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
    ASSERT_TRUE(updates->IsModeOn());
    ASSERT_EQ(g_shell->messages.size(), 2u);
    EXPECT_EQ(g_shell->messages[0].first, 373);
    EXPECT_EQ(g_shell->messages[0].second,
              L"The progress-update workbook of project \"" + second.GetProjectName() +
                  L"\" has no sheet \"TASKRSRC\". The values of its sheet \"TASK\" were taken; "
                  L"the next save writes the sheet \"TASKRSRC\" anew and keeps the workbook as "
                  L"it is now beside it, as \"" + copy + L"\".");
    EXPECT_EQ(g_shell->messages[1].first, 369);
    const std::wstring& list = g_shell->messages[1].second;
    for (const std::wstring& line :
         {std::wstring(L"  TASK, column E: 1 value was not taken, as the column has no field "
                       L"name in row 1"),
          std::wstring(L"  TASK, row 4: its Activity ID cell is empty, so the row was not taken. "
                       L"It holds complete_pct \"50\""),
          std::wstring(L"  TASK, row 5: its Activity ID cell is a formula without a stored "
                       L"result, so the row was not taken. It holds complete_pct \"55\"")})
        EXPECT_NE(list.find(line), std::wstring::npos) << Narrow(line) << "\n" << Narrow(list);
    // The percentage under the blank title is the activity's.
    const document::ProgressValue shown =
        updates->FindActivityValue(*TaskAt(secondRow), document::kActivityPercentCompleteField);
    ASSERT_NE(shown.value, nullptr);
    EXPECT_EQ(shown.value->to_string(), L"45%");

    // The notice as the user sees it, at the next entry (the list told nothing new).
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
    frame->SetMessageSink(nullptr);
    const int boxes = ScreensOfMessageBoxes("progress_missing_sheet", [&] {
        ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
    });
    RecordMessages(*g_shell);
    EXPECT_EQ(boxes, 1);
    ASSERT_TRUE(updates->IsModeOn());

    // The project's rows may lie below the pane: edits go to the store as the editor's would.
    const auto edit = [&] {
        ASSERT_NE(updates->SetActivityValue(TaskAt(secondRow),
                                            document::kActivityPercentCompleteField, s_percent(10)),
                  nullptr);
        PumpFor(100);  // the ribbon enables Save and Discard All on its next idle
    };
    // Discard All reads the workbooks again: one changed elsewhere since is told of again.
    edit();
    fs::last_write_time(workbook, fs::last_write_time(workbook) + std::chrono::seconds(5));
    g_shell->messages.clear();
    g_shell->answer = wxOK;
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_DISCARD_ALL);
    EXPECT_FALSE(updates->HasUnsavedEdits());
    ASSERT_FALSE(g_shell->messages.empty());
    EXPECT_EQ(g_shell->messages[0].first, 373);

    // A save writes the sheet anew and keeps the workbook as it was.
    edit();
    g_shell->messages.clear();
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_SAVE);
    EXPECT_EQ(g_shell->messages.size(), 1u);  // saved, nothing else
    EXPECT_EQ(test::ReadFile(workbook.parent_path() / copy), before);
    XlsKit::WorkbookFile saved;
    ASSERT_TRUE(saved.OpenFromFile(workbook));
    ASSERT_EQ(saved.SheetCount(), 2u);
    EXPECT_EQ(saved.GetSheet(1)->GetName(), "TASKRSRC");
}

// Cells another program left where the grid cannot take them, one past column IV and a second
// record of a cell, are listed at entry with the row's activity; a save names each kind of them,
// once, and leaves the workbook as it was.
TEST_F(ProgressTest, CellsTheGridCannotHoldAreListedWithTheirActivityAndStopASave) {
    const document::ProjectUpdate* withWorkbook = SecondProjectWithItsWorkbook();
    ASSERT_NE(withWorkbook, nullptr);
    const document::ProjectUpdate& second = *withWorkbook;
    const int secondRow = FirstRowOf(second);
    ASSERT_GE(secondRow, 0);
    const std::wstring code = TaskAt(secondRow)->task_code.text();
    const fs::path workbook = second.GetWorkbookPath();
    std::map<std::wstring, int32_t> column;
    {
        XlsKit::WorkbookFile book;
        ASSERT_TRUE(book.OpenFromFile(workbook));
        auto sheet = book.GetSheet(0);
        ASSERT_EQ(sheet->GetName(), "TASK");
        for (int32_t c = 0; c < sheet->ColumnCount(); ++c)
            column[sheet->GetCell(0, c)->GetWideText()] = c;
        document::SetCellText(*sheet->GetOrCreateCell(2, column.at(L"task_code")), code);
        document::SetCellText(*sheet->GetOrCreateCell(2, column.at(L"wbs_id")), L"W1");
        document::SetCellText(*sheet->GetOrCreateCell(2, column.at(L"complete_pct")), L"45");
        document::SetCellText(*sheet->GetOrCreateCell(2, column.at(L"user_field_818")), L"note");
        ASSERT_TRUE(book.WriteToStorage());
    }
    // The percentage lands past IV, in column KO; the note on the WBS cell, read before it.
    ASSERT_TRUE(test::MoveCellRecord(workbook, 0, 2, uint16_t(column.at(L"complete_pct")), 300));
    ASSERT_TRUE(test::MoveCellRecord(workbook, 0, 2, uint16_t(column.at(L"user_field_818")),
                                     uint16_t(column.at(L"wbs_id"))));
    const std::string before = test::ReadFile(workbook);

    g_shell->messages.clear();
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
    ASSERT_TRUE(updates->IsModeOn());
    ASSERT_EQ(g_shell->messages.size(), 1u);
    EXPECT_EQ(g_shell->messages[0].first, 369);
    const std::wstring& list = g_shell->messages[0].second;
    for (const std::wstring& line :
         {L"  TASK, row 3 (\"" + code + L"\"), column KO: \"45\" lies beyond column IV, the last "
          L"a sheet holds: the workbook cannot be saved until the cell is removed",
          L"  TASK, row 3 (\"" + code + L"\"), column C: \"note\" is a second value of a cell "
          L"already read, whose first value was taken: the workbook cannot be saved until one of "
          L"them is removed"})
        EXPECT_NE(list.find(line), std::wstring::npos) << Narrow(line) << "\n" << Narrow(list);

    ASSERT_NE(updates->SetActivityValue(TaskAt(secondRow), document::kActivityPercentCompleteField,
                                        s_percent(10)),
              nullptr);
    PumpFor(100);  // the ribbon enables Save on its next idle
    g_shell->messages.clear();
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_SAVE);
    ASSERT_EQ(g_shell->messages.size(), 1u);
    EXPECT_EQ(g_shell->messages[0].first, 361);
    EXPECT_EQ(g_shell->messages[0].second,
              L"The progress updates of project \"" + second.GetProjectName() +
                  L"\" could not be saved.\nDetails: the workbook cannot be saved: a save would "
                  L"lose part of the file: cells beyond column 256; two records of one cell");
    EXPECT_TRUE(updates->HasUnsavedEdits());
    EXPECT_EQ(test::ReadFile(workbook), before);
}

// A workbook whose two sheets each lack a column that names their rows gives nothing: entry tells
// so, naming each sheet's column once.
TEST_F(ProgressTest, AWorkbookWhoseSheetsBothLackAKeyColumnIsToldWithEachColumn) {
    const document::ProjectUpdate* withWorkbook = SecondProjectWithItsWorkbook();
    ASSERT_NE(withWorkbook, nullptr);
    const document::ProjectUpdate& second = *withWorkbook;
    {
        XlsKit::WorkbookFile book;
        book.CreateBlank(2);
        // Field names, then titles.
        const std::vector<std::pair<std::string, std::vector<std::vector<std::wstring>>>> sheets =
            {{"TASK",
              {{L"task_code", L"status_code", L"complete_pct"},
               {L"Activity ID", L"Activity Status", L"Activity % Complete(%)"}}},
             {"TASKRSRC",
              {{L"task_id", L"TASK__status_code", L"role_id", L"effort_complete_pct"},
               {L"Activity ID", L"(*)Activity Status", L"Role ID", L"Units % Complete"}}}};
        for (size_t s = 0; s < sheets.size(); ++s) {
            auto sheet = book.GetSheet(s);
            ASSERT_TRUE(sheet->SetName(sheets[s].first));
            for (size_t r = 0; r < 2; ++r)
                for (size_t c = 0; c < sheets[s].second[r].size(); ++c)
                    document::SetCellText(*sheet->GetOrCreateCell(int32_t(r), int32_t(c)),
                                          sheets[s].second[r][c]);
        }
        fs::remove(second.GetWorkbookPath());
        ASSERT_TRUE(book.SaveAsNewFile(second.GetWorkbookPath()));
    }
    g_shell->messages.clear();
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
    ASSERT_TRUE(updates->IsModeOn());
    ASSERT_EQ(g_shell->messages.size(), 1u);
    EXPECT_EQ(g_shell->messages[0].first, 366);
    EXPECT_EQ(g_shell->messages[0].second,
              L"The progress-update workbook of project \"" + second.GetProjectName() +
                  L"\" could not be read.\nIts sheet \"TASK\" lacks the column \"wbs_id\", which "
                  L"names its rows.\nIts sheet \"TASKRSRC\" lacks the column \"rsrc_id\", which "
                  L"names its rows.");
}

}  // namespace
}  // namespace kestrel::app
