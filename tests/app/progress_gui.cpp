// Progress-update mode through the frame with real input: the ribbon's context page, the
// in-place editors over the activity table's cells, saving into the update workbook (read back by
// Debian's xlrd), discarding, and the question about pending edits before the file goes.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>
#include <vector>

#include "app/backstage.h"
#include "app/category_table.h"
#include "app/kestrel_app.h"
#include "app/main_frame.h"
#include "app/pane_host.h"
#include "app/progress_view.h"
#include "app/ribbon_def.h"
#include "catalogue/field_ids.h"
#include "gui_shell.h"
#include "progress_shell.h"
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
#include "values/date_parse.h"
#include "values/s_date.h"
#include "values/s_codes.h"
#include "values/s_number.h"
#include "views/cell_cursor.h"
#include "views/draw/display_scale.h"
#include "views/draw/frame_theme.h"
#include "views/table_common.h"
#include "views/view.h"

namespace kestrel::app {
namespace {

constexpr uint32_t kUnitsPercentComplete = 711;

TEST_F(ProgressTest, EditSaveAndReadBackThroughTheWorkbook) {
    if (!HasXlrd()) GTEST_SKIP() << "python3-xlrd is missing";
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
    ASSERT_NO_FATAL_FAILURE(OpenPercentEditor(row, "45"));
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
    if (!HasXlrd()) GTEST_SKIP() << "python3-xlrd is missing";
    const int row = AssignmentRowInTheMode(kUnitsPercentComplete);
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

    const auto cells = SaveAndReadRow(*assignment);
    EXPECT_FALSE(updates->HasUnsavedEdits());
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
    ASSERT_NO_FATAL_FAILURE(OpenPercentEditor(row, "9"));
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

    // Scrolling cancels the editor without storing: a turn of the wheel over the rows, and a
    // step of the scroll bar.
    Type("3");
    TurnWheel(pane, 20, pane->GetClientSize().y - 10, 1);
    EXPECT_EQ(pane->GetCellEditor(), nullptr);
    EXPECT_DOUBLE_EQ(Edited(row, document::kActivityPercentCompleteField)->as_double(), 12.0);
    pane->ScrollTo(0, 0);
    Pump();
    Key(WXK_RETURN);
    ASSERT_EQ(pane->GetCellEditorKind(), EditorKind::Percent);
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
    EXPECT_TRUE(WaitUntil([pane] { return pane->GetCellEditorKind() == EditorKind::Choice; },
                          "the status's list"));
    ASSERT_TRUE(ClickPageTab(frame, kPageWbs));
    EXPECT_EQ(pane->GetCellEditor(), nullptr);
    ASSERT_TRUE(ClickPageTab(frame, kPageActivities));
}

// An editor's text begins where its cell's text does, the cell's left margin in: its first
// character shows whole.
TEST_F(ProgressTest, AnEditorsTextKeepsTheCellsLeftMargin) {
    const int row = ModeOnAtANotStartedRow();
    ASSERT_GE(row, 0);
    ASSERT_NO_FATAL_FAILURE(OpenPercentEditor(row, "45"));
    ExpectOnCell(row, document::kActivityPercentCompleteField);
    ScreenOf("progress_editor_margin");
    wxWindow* editor = frame->GetTablePane()->GetCellEditor();
    const wxImage shown = OnScreen(editor);
    ASSERT_TRUE(shown.IsOk());
    // The first column with the ink of a glyph (the caret stands after the text).
    int first = -1;
    const auto ink = [&shown](int x, int y) {
        return shown.GetRed(x, y) < 110 && shown.GetGreen(x, y) < 110 && shown.GetBlue(x, y) < 110;
    };
    for (int x = 0; x < shown.GetWidth() && first < 0; ++x)
        for (int y = 0; y < shown.GetHeight() && first < 0; ++y)
            if (ink(x, y)) first = x;
    // The tables draw a cell's text 5 pixels (at scale 1) in from its left edge.
    const int margin = int(5 * view::GetDisplayScale());
    EXPECT_GE(first, margin - 1);
    EXPECT_LE(first, margin + 3);
    Key(WXK_ESCAPE);
}

// A number editor is a text field like any other: every key typed replaces its selection, read
// or not, and only Enter judges the whole text.
TEST_F(ProgressTest, ANumberEditorHoldsEveryKeyInPlaceOfItsSelection) {
    const int row = ModeOnAtANotStartedRow();
    ASSERT_GE(row, 0);
    ASSERT_NO_FATAL_FAILURE(OpenPercentEditor(row, "1234"));
    auto* editor = dynamic_cast<wxTextCtrl*>(frame->GetTablePane()->GetCellEditor());
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->GetValue(), "1234");
    // "2" selected from the keyboard.
    Key(WXK_HOME);
    Key(WXK_RIGHT);
    wxUIActionSimulator sim;
    sim.Char(WXK_RIGHT, wxMOD_SHIFT);
    ASSERT_TRUE(WaitUntil([editor] { return editor->GetStringSelection() == "2"; }, "\"2\""));
    Type("x-., 5");
    EXPECT_EQ(editor->GetValue(), "1x-., 534");
    EXPECT_TRUE(frame->GetTablePane()->GetCellEditorNoteText().empty());
    Key(WXK_RETURN);
    EXPECT_EQ(frame->GetTablePane()->GetCellEditor(), editor);
    const std::wstring note = frame->GetTablePane()->GetCellEditorNoteText();
    EXPECT_NE(note.find(L"\"1x-., 534\" is not a number."), std::wstring::npos) << Narrow(note);
    Key(WXK_ESCAPE);
    EXPECT_EQ(Edited(row, document::kActivityPercentCompleteField), nullptr);
}

// The keyboard alone reaches every cell of a row: Left and Right move the cell cursor, the pane
// scrolls only as far as its column needs, and Enter edits the cell it names.
TEST_F(ProgressTest, LeftAndRightMoveTheCellCursorThatEnterEdits) {
    if (!HasXlrd()) GTEST_SKIP() << "python3-xlrd is missing";
    const int row = ModeOnAtANotStartedRow();
    ASSERT_GE(row, 0);
    PaneHost* pane = frame->GetTablePane();
    view::CellCursor* cursor = table->GetCellCursor();
    // The row is chosen on its first cell, then the pointer leaves the table for good.
    ClickCell(row, table->GetLayout()->GetColumn(0)->FieldId());
    wxUIActionSimulator sim;
    sim.MouseMove(frame->ClientToScreen(wxPoint(frame->GetClientSize().x / 2, 4)));
    Pump();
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
    ASSERT_TRUE(WaitUntil([&] { return table->GetContentWidth() > pane->GetClientSize().x; },
                          "the chart to narrow the table"));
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
    ASSERT_NO_FATAL_FAILURE(OpenPercentEditor(row, "25"));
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
    ASSERT_TRUE(WaitUntil([this] { return frame->IsRightShown(); }, "the chart"));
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
        Pump();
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
            TurnWheelWithShift(pane, 40, pane->GetClientSize().y / 2, pane->GetRangeX() / 60 + 2);
            sim.MouseMove(frame->ClientToScreen(wxPoint(frame->GetClientSize().x / 2, 4)));
        } else {
            wxScrollWinEvent end(wxEVT_SCROLLWIN_BOTTOM, 0, wxHORIZONTAL);
            pane->ProcessWindowEvent(end);
        }
        ASSERT_TRUE(WaitUntil([pane] { return pane->GetScrollX() == pane->GetRangeX(); },
                              "the table at its right end"));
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

// A click on a column's header sorts the rows: the cell cursor stays on its activity and its
// column, so that typed digits and Enter edit that cell and Right steps on from it. A layout
// without the cursor's column leaves it on a column in view, and Right steps on from there.
TEST_F(ProgressTest, ASortKeepsTheCellCursorOnItsRecordAndColumn) {
    PaneHost* pane = frame->GetTablePane();
    view::CellCursor* cursor = table->GetCellCursor();
    ASSERT_TRUE(ClickRibbonButton(frame, IDC_BUTTON_ACT_GANTT));
    ASSERT_TRUE(WaitUntilPlaced(frame));  // the panes at their new widths
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
    ASSERT_TRUE(updates->IsModeOn());
    ASSERT_GT(pane->GetRangeX(), 0);
    const int percent = ColumnOf(document::kActivityPercentCompleteField);
    const int row = NotStartedRow();
    ASSERT_GE(row, 0);
    document::TaskRecord* task = TaskAt(row);
    ClickCell(row, document::kActivityPercentCompleteField);
    ASSERT_EQ(cursor->GetColumn(), percent);

    // The Activity Name header, clicked twice: the rows run the other way round.
    const int name = ColumnOf(document::kActivityNameField);
    ASSERT_GE(name, 0);
    const view::RectF header = table->GetLayout()->GetColumn(uint32_t(name))->GetHeaderRect();
    ASSERT_LT(header.x + header.width / 2, float(pane->GetClientSize().x));
    for (int click = 0; click < 2; ++click) {
        AwaitNoDoubleClick();
        Click(pane, int(header.x + header.width / 2), int(table->GetHeaderHeight() / 2));
    }
    wxUIActionSimulator sim;
    sim.MouseMove(frame->ClientToScreen(wxPoint(frame->GetClientSize().x / 2, 4)));
    Pump();
    view::Row* selected = table->GetSelectedRow();
    ASSERT_NE(selected, nullptr);
    ASSERT_EQ(selected->GetActivity(), task);
    const int sorted = int(selected->GetVisibleIndex());
    ASSERT_NE(sorted, row);  // the sort moved it
    EXPECT_EQ(cursor->GetColumn(), percent);
    EXPECT_EQ(cursor->GetRowIndex(), sorted);
    EXPECT_TRUE(SelectionShows());
    ScreenOf("progress_cursor_kept_through_a_sort");

    // Digits and Enter edit the cell the cursor is on.
    Type("37");
    ASSERT_EQ(pane->GetCellEditorKind(), EditorKind::Percent);
    ExpectOnCell(sorted, document::kActivityPercentCompleteField);
    Key(WXK_RETURN);
    ASSERT_NE(Edited(sorted, document::kActivityPercentCompleteField), nullptr);
    EXPECT_DOUBLE_EQ(Edited(sorted, document::kActivityPercentCompleteField)->as_double(), 37.0);

    // Right steps one column on from there, the table one column with it.
    const std::vector<float> edges = table->GetColumnEdges();
    const int before = pane->GetScrollX();
    Key(WXK_RIGHT);
    EXPECT_EQ(cursor->GetColumn(), percent + 1);
    EXPECT_EQ(pane->GetScrollX(), std::min(view::StepAcrossColumns(edges, before, true),
                                           pane->GetRangeX()));

    // Another layout that lacks the cursor's column: the cursor takes a column in view, and Right
    // steps on from it, never back to the first column.
    Key(WXK_RIGHT);
    ASSERT_GT(pane->GetScrollX(), 0);
    ASSERT_TRUE(ClickPageTab(frame, kPageActivities));
    wxComboBox* layouts = frame->FindCombo(IDC_COMBO_ACTIVITY_LAYOUT);
    ASSERT_NE(layouts, nullptr);
    ChooseLayout(layouts, "Project Schedule");
    pane->SetFocus();
    Pump();
    ASSERT_EQ(ColumnOf(document::kActivityPercentCompleteField), -1);
    ASSERT_NE(table->GetSelectedRow(), nullptr);
    EXPECT_EQ(table->GetSelectedRow()->GetActivity(), task);
    // The first column that starts inside the pane.
    int inView = -1;
    const std::vector<float> shown = table->GetColumnEdges();
    for (size_t k = 0; k + 1 < shown.size() && inView < 0; ++k)
        if (int(shown[k]) >= pane->GetScrollX()) inView = int(k);
    ASSERT_GT(inView, 0);
    EXPECT_EQ(cursor->GetColumn(), inView);
    EXPECT_EQ(cursor->GetRowIndex(), int(table->GetSelectedRow()->GetVisibleIndex()));
    Key(WXK_RIGHT);
    EXPECT_EQ(cursor->GetColumn(), inView + 1);
    EXPECT_GT(pane->GetScrollX(), 0);
    ChooseLayout(layouts, "Default Activities");
}

// Up and Down in a date editor step the part of the date under the caret, as a date control
// does; the editor stays open and nothing is stored before Enter.
TEST_F(ProgressTest, UpAndDownInADateEditorNeverDropTheText) {
    const int row = ModeOnAtANotStartedRow();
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
    ASSERT_EQ(pane->GetCellEditor(), editor);
    EXPECT_EQ(editor->GetValue(), "soon");
    EXPECT_EQ(Edited(row, document::kActivityActualStartField), nullptr);
    // Page keys belong to no editor: they neither scroll the table nor drop the text.
    Key(WXK_PAGEDOWN);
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
    ClickRecent(file);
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

// A date typed in the editor keeps the time the user typed, or the cell's own time of day, or
// the hours of the activity's calendar: never the clock's time, which nobody typed or saw.
TEST_F(ProgressTest, ATypedDateTakesNoTimeFromTheClock) {
    if (!HasXlrd()) GTEST_SKIP() << "python3-xlrd is missing";
    view::Layout* layout = table->GetLayout();
    BringForward(*layout, {document::kActivityActualFinishField});
    frame->GetTablePane()->Refresh();
    Pump();
    const int row = ModeOnAtANotStartedRow();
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
        Pump();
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
    EXPECT_TRUE(WaitUntil([editor] { return wxWindow::FindFocus() == editor; }, "its keys"));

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
    EXPECT_TRUE(WaitUntil([editor] { return wxWindow::FindFocus() == editor; }, "its keys"));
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
    Pump();
    typeIntoOpenEditor("soon");
    EXPECT_NE(pane->GetCellEditorNoteText().find(L"\"soon\" is not a date"), std::wstring::npos);
    ScreenOf("progress_refused_date_dark_gray");
    // Escape after a click elsewhere, the editor never clicked.
    ClickCell(other, document::kActivityPercentCompleteField);
    ASSERT_NE(pane->GetCellEditor(), nullptr);
    Key(WXK_ESCAPE);
    EXPECT_EQ(pane->GetCellEditor(), nullptr);
    EXPECT_TRUE(pane->GetCellEditorNoteText().empty());
    EXPECT_EQ(Edited(row, start)->as_int64() / 86400, *ParseXerDate("2024-03-05 00:00") / 86400);
    frame->ChooseTheme(view::FrameTheme::Colorful);
    Pump();

    // OK to Discard All takes an open editor's text with the rest.
    ASSERT_NO_FATAL_FAILURE(OpenPercentEditor(other, "55"));
    g_shell->answer = wxOK;
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_DISCARD_ALL);
    EXPECT_EQ(pane->GetCellEditor(), nullptr);
    EXPECT_EQ(Edited(other, document::kActivityPercentCompleteField), nullptr);
    EXPECT_FALSE(updates->HasUnsavedEdits());
}

class CopyInTheMode : public ProgressTest, public ::testing::WithParamInterface<PercentTable> {
protected:
    /// The text of listed row `row`'s cell of `field` in the table's copy on the clipboard.
    std::wstring CopiedCell(int row, uint32_t field) {
        std::wstring text;
        if (!ClipboardText(text)) return L"(no text)";
        const auto split = [](const std::wstring& whole, wchar_t by) {
            std::vector<std::wstring> parts;
            size_t from = 0;
            for (size_t at; (at = whole.find(by, from)) != std::wstring::npos; from = at + 1)
                parts.push_back(whole.substr(from, at - from));
            parts.push_back(whole.substr(from));
            return parts;
        };
        const std::vector<std::wstring> lines = split(text, L'\n');
        const size_t rows = table->GetVisibleRows().Size();
        if (rows == 0 || lines.size() < rows + 1) return L"(no line)";
        // An assignment takes a line for each spreadsheet field, the same cells on each.
        const size_t perRow = (lines.size() - 1) / rows;
        const std::vector<std::wstring> cells = split(lines[1 + size_t(row) * perRow], L'\t');
        const size_t column = size_t(ColumnOf(field));
        return column < cells.size() ? cells[column] : L"(no cell)";
    }
    /// The next listed row after `row` whose cell of `field` takes an edit, or -1.
    int NextEditableRow(int row, uint32_t field) {
        for (int i = row + 1; i < int(table->GetVisibleRows().Size()); ++i)
            if (table->IsCellEditable(ColumnOf(field), i, nullptr, nullptr)) return i;
        return -1;
    }
};

// Ctrl+C and the frame's copy command take each cell as the table shows it: a saved edit as its
// workbook holds it, an edit not saved yet as typed, and while updates are hidden the schedule's.
TEST_P(CopyInTheMode, ACopyTakesEachCellAsTheTableShowsIt) {
    const PercentTable& percent = GetParam();
    const int saved = RowInTheMode(percent);
    ASSERT_GE(saved, 0);
    ClickCell(saved, percent.field);
    Type("8");
    Key(WXK_RETURN);
    g_shell->messages.clear();
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_SAVE);
    ASSERT_FALSE(updates->HasUnsavedEdits());
    const int typed = NextEditableRow(saved, percent.field);
    ASSERT_GE(typed, 0);
    ClickCell(typed, percent.field);
    Type("9");
    Key(WXK_RETURN);
    ASSERT_TRUE(updates->HasUnsavedEdits());
    const std::wstring own =
        table->GetVisibleRows().At(saved)->GetColumnValue(int(percent.field))->to_string();
    ASSERT_NE(own, L"8%");
    ScreenOf(std::string("copy_as_shown_") + percent.name);

    struct Way {
        const char* how;
        std::function<void()> copy;
    };
    const Way ways[] = {
        {"Ctrl+C",
         [&] {
             frame->GetTablePane()->SetFocus();
             Pump();
             wxUIActionSimulator().Char('c', wxMOD_CONTROL);
             Pump();
         }},
        {"the frame's copy command", [&] { EXPECT_TRUE(frame->RunCommand(ID_COPY_ACT)); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.how);
        way.copy();
        EXPECT_EQ(CopiedCell(saved, percent.field), L"8%");
        EXPECT_EQ(CopiedCell(typed, percent.field), L"9%");
        ClickCommand(IDC_BUTTON_PROGRESSUPDATE_HIDE_UPDATES);
        ASSERT_TRUE(updates->HidesUpdates());
        way.copy();
        EXPECT_EQ(CopiedCell(saved, percent.field), own);
        ClickCommand(IDC_BUTTON_PROGRESSUPDATE_HIDE_UPDATES);
        ASSERT_FALSE(updates->HidesUpdates());
    }
    if (percent.assignments) frame->SelectPage(kPageActivities);
}

INSTANTIATE_TEST_SUITE_P(Tables, CopyInTheMode, ::testing::ValuesIn(kPercentTables),
                         PercentTableName);

}  // namespace
}  // namespace kestrel::app
