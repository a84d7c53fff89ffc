#pragma once
// What the progress-update gui tests share: a fixture that opens a two-project schedule (or
// another of tests/data) with the progress columns near the table's start and clicks the context
// page's commands, and a reader of a saved workbook's row through Debian's xlrd.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/docview.h>
#include <wx/filehistory.h>
#include <wx/listbox.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/backstage.h"
#include "app/category_table.h"
#include "app/kestrel_app.h"
#include "app/kestrel_doc.h"
#include "app/main_frame.h"
#include "app/pane_host.h"
#include "app/progress_view.h"
#include "app/ribbon_def.h"
#include "catalogue/field_ids.h"
#include "gui_shell.h"
#include "layouts/layout.h"
#include "layouts/row.h"
#include "layouts/view_set.h"
#include "model/document.h"
#include "model/task_record.h"
#include "test_files.h"
#include "update/progress_updates.h"
#include "update/retry_policy.h"
#include "values/s_codes.h"
#include "views/cell_cursor.h"
#include "views/view.h"

namespace kestrel::app {

namespace fs = std::filesystem;

// Every window below `parent` that is a ribbon button bar holding the command.
inline wxRibbonButtonBar* FindButtonBar(wxWindow* parent, int id) {
    for (wxWindow* child : parent->GetChildren()) {
        auto* bar = dynamic_cast<wxRibbonButtonBar*>(child);
        if (bar && bar->IsShownOnScreen() && bar->GetItemById(id)) return bar;
        if (wxRibbonButtonBar* found = FindButtonBar(child, id)) return found;
    }
    return nullptr;
}

/// An editable percent field and the table it is edited in: the activities' or the assignments'.
struct PercentTable {
    const char* name;
    uint32_t field;
    bool assignments;
};
inline void PrintTo(const PercentTable& table, std::ostream* out) { *out << table.name; }
inline const PercentTable kPercentTables[] = {
    {"Activities", document::kActivityPercentCompleteField, false},
    {"Assignments", document::kAssignmentUnitsPercentCompleteField, true}};
/// A parameterised test's name: the table's.
inline std::string PercentTableName(const ::testing::TestParamInfo<PercentTable>& info) {
    return info.param.name;
}

class ProgressTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (!frame) return;
        folder = std::make_unique<test::TempFolder>("progress_gui");
        file = folder->path() / "plan.xer";
        fs::copy_file(test::Fixture(FixtureName()), file);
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
        // Nothing pending is left for the next test's open to ask about, in the file open now,
        // whichever it is.
        if (frame) updates = frame->GetProgressUpdates();
        if (frame && updates) {
            for (const auto& project : updates->Projects()) project->ClearRecords();
            if (updates->IsModeOn()) frame->RunCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
        }
        ShellTest::TearDown();
    }

    /// The schedule of tests/data that each test opens (as plan.xer).
    virtual const char* FixtureName() const { return "two_projects_v23.12.xer"; }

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
    }

    /// Real clicks on the File tab, its Recent entry and the entry of `path`, which is put first
    /// in the list as the file opened last before. What the click does at once (a question, a
    /// refusal, the start of a load) is done on return; a load is waited for apart.
    /// (`settleMs` is no longer used.)
    void ClickRecent(const fs::path& path, [[maybe_unused]] int settleMs = 0) {
        g_shell->app->GetDocument()->GetDocumentManager()->GetFileHistory()->AddFileToHistory(
            wxString(path.wstring()));
        ASSERT_TRUE(ClickPageTab(frame, kPageFile));
        ASSERT_TRUE(frame->IsBackstageShown());
        Press(frame->GetBackstage()->GetEntry(ID_FILE_RECENT));
        const auto& recent = frame->GetBackstage()->RecentButtons();
        ASSERT_FALSE(recent.empty());
        ASSERT_EQ(recent.front()->GetToolTipText().ToStdWstring(), path.wstring());
        Press(recent.front());
    }

    /// Real clicks on the tab of the context page shown, then on its command.
    void ClickOnContextTab(int id) {
        ASSERT_TRUE(ClickPageTab(frame, ContextPageOfCategory(frame->GetCategory())));
        ASSERT_TRUE(ClickRibbonButton(frame, id)) << id;
    }
    /// The mode on from its button; the first row of an activity not started, or -1 (the test
    /// failed) when the mode stayed off.
    int ModeOnAtANotStartedRow() {
        ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
        EXPECT_TRUE(updates->IsModeOn());
        return updates->IsModeOn() ? NotStartedRow() : -1;
    }
    /// `typed` on the row's percent complete by real input (a click on the cell, the keys): its
    /// number editor opens with them.
    void OpenPercentEditor(int row, const std::string& typed) {
        ClickCell(row, document::kActivityPercentCompleteField);
        Type(typed);
        ASSERT_EQ(frame->GetTablePane()->GetCellEditorKind(), EditorKind::Percent);
    }
    /// A percent complete typed into the row's cell by real input (a click on the cell, the
    /// keys, Enter); true when it became an edit.
    bool TypePercent(int row, const std::string& text) {
        ClickCell(row, document::kActivityPercentCompleteField);
        Type(text);
        Key(WXK_RETURN);
        return Edited(row, document::kActivityPercentCompleteField) != nullptr;
    }

    /// The Assignments category from its tab, `field` among the first columns of its table and
    /// the mode on: the first assignment row, or -1 (the test failed).
    int AssignmentRowInTheMode(uint32_t field) {
        EXPECT_TRUE(ClickPageTab(frame, kPageAssignments));
        EXPECT_TRUE(WaitForWorker());
        table = frame->GetTablePane()->GetView();
        EXPECT_TRUE(table && table->IsAssignmentTableView() && table->GetLayout());
        if (!table || !table->IsAssignmentTableView() || !table->GetLayout()) return -1;
        BringForward(*table->GetLayout(), {field});
        frame->GetTablePane()->Refresh();
        Pump();
        ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
        EXPECT_TRUE(updates->IsModeOn());
        for (int i = 0; i < int(table->GetVisibleRows().Size()) && updates->IsModeOn(); ++i)
            if (view::Row* r = table->GetVisibleRows().At(i); r && r->IsAssignmentRow()) return i;
        return -1;
    }
    /// The mode on in the table's category: the row of an activity not started, or the first
    /// assignment row; -1 (the test failed) when there is none.
    int RowInTheMode(const PercentTable& percent) {
        return percent.assignments ? AssignmentRowInTheMode(percent.field)
                                   : ModeOnAtANotStartedRow();
    }
    int ColumnOf(uint32_t field) {
        return view::IndexOfField(*table->GetLayout()->GetColumns(), field);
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
    /// Keys typed into whatever has them, handled on return.
    void Type(const std::string& text) {
        wxUIActionSimulator sim;
        sim.Text(text.c_str());
        Pump();
    }
    void Key(int key) {
        wxUIActionSimulator sim;
        sim.Char(key);
        Pump();
    }
    /// Pumps until `done` holds, for seconds: a busy machine is slow.
    static bool Eventually(const std::function<bool()>& done) {
        return WaitUntil(done, "the condition of the test");
    }
    /// Save on the context page, which must say that the updates were saved; then the row of
    /// the activity of visible row `row` in its project's workbook, as xlrd reads it.
    std::map<std::string, std::string> SaveAndReadTaskRow(int row) {
        return SaveAndReadRow(*TaskAt(row));
    }
    /// The same for an activity or an assignment, wherever its row is listed, or none is.
    std::map<std::string, std::string> SaveAndReadRow(const document::TaskRecord& activity);
    std::map<std::string, std::string> SaveAndReadRow(const document::AssignmentRecord& assignment);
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

/// Whether Debian's xlrd is there to read saved workbooks back; python3 is asked once.
inline bool HasXlrd() {
    static const bool present =
        std::system("/usr/bin/python3 -c 'import xlrd' 2>/dev/null") == 0;
    return present;
}

/// The first row of a workbook's sheet whose key columns hold the given texts, read by Debian's
/// xlrd: field name to cell text.
std::map<std::string, std::string> WorkbookRow(
    const fs::path& workbook, const std::string& sheet,
    const std::vector<std::pair<std::string, std::string>>& keys);

std::string Narrow(const std::wstring& text);

}  // namespace kestrel::app
