// What the number and date editors take and what they refuse, with real keys through the frame
// and the saved workbook read back by Debian's xlrd: an editor confirmed as it opened stores
// nothing, a number is kept as typed, and a text that does not read as a value of its cell (an
// emptied one included) is refused with a note beside the cell, nothing stored.
#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <map>
#include <string>

#include "app/pane_host.h"
#include "app/progress_view.h"
#include "app/ribbon_def.h"
#include "catalogue/field_ids.h"
#include "gui_shell.h"
#include "layouts/layout.h"
#include "layouts/row.h"
#include "layouts/settings_file.h"
#include "model/assignment_record.h"
#include "model/task_record.h"
#include "progress_shell.h"
#include "test_files.h"
#include "update/progress_rules.h"
#include "update/progress_updates.h"
#include "update/update_workbook.h"
#include "update/workbook/workbook_file.h"
#include "values/date_parse.h"
#include "values/s_date.h"
#include "views/view.h"

namespace kestrel::app {
namespace {

bool HasXlrd() { return std::system("/usr/bin/python3 -c 'import xlrd' 2>/dev/null") == 0; }

class EditorValuesTest : public ProgressTest {
protected:
    PaneHost* Pane() { return frame->GetTablePane(); }
    wxTextCtrl* Editor() { return dynamic_cast<wxTextCtrl*>(Pane()->GetCellEditor()); }

    /// The mode on and off again, so that every project has its workbook; then a row in the
    /// workbook of the activity of row `row` with this percent complete, written as another
    /// program would; then the mode on, which reads it.
    void ModeOnWithWorkbookPercent(int row, const std::wstring& percent) {
        ModeOnWithWorkbookCell(row, L"complete_pct", percent);
    }
    /// The same with a text in another column.
    void ModeOnWithWorkbookCell(int row, const std::wstring& name, const std::wstring& text) {
        if (!updates->IsModeOn()) ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
        ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
        ASSERT_FALSE(updates->IsModeOn());
        {
            XlsKit::WorkbookFile book;
            ASSERT_TRUE(book.OpenFromFile(WorkbookOf(row)));
            auto sheet = book.GetSheet(0);
            ASSERT_EQ(sheet->GetName(), "TASK");
            std::map<std::wstring, int32_t> column;
            for (int32_t c = 0; c < sheet->ColumnCount(); ++c)
                column[sheet->GetCell(0, c)->GetWideText()] = c;
            const int32_t at = sheet->RowCount();
            document::SetCellText(*sheet->GetOrCreateCell(at, column.at(L"task_code")),
                                  TaskAt(row)->task_code.text());
            document::SetCellText(*sheet->GetOrCreateCell(at, column.at(name)), text);
            ASSERT_TRUE(book.WriteToStorage());
        }
        ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
        ASSERT_TRUE(updates->IsModeOn());
    }
    fs::path WorkbookOf(int row) {
        const document::ProjectUpdate* project =
            updates->FindProject(TaskAt(row)->project->proj_id);
        return project ? project->GetWorkbookPath() : fs::path();
    }
    /// The complete_pct cell of the activity of row `row` in its workbook, as xlrd reads it.
    std::string WorkbookPercent(int row) {
        const auto cells = WorkbookRow(WorkbookOf(row), "TASK",
                                       {{"task_code", Narrow(TaskAt(row)->task_code.text())}});
        const auto found = cells.find("complete_pct");
        return found == cells.end() ? "(no row)" : found->second;
    }

    /// The Assignments page by a click on its tab, with the field among its table's first
    /// columns.
    void ShowAssignments(uint32_t field) {
        ASSERT_TRUE(ClickPageTab(frame, kPageAssignments));
        ASSERT_TRUE(WaitForWorker());
        table = Pane()->GetView();
        ASSERT_NE(table, nullptr);
        ASSERT_TRUE(table->IsAssignmentTableView());
        ASSERT_NO_FATAL_FAILURE(ShowColumn(field));
    }
    /// The field among the table's first columns, painted: a cell's place is known from then.
    void ShowColumn(uint32_t field) {
        BringForward(*table->GetLayout(), {field});
        Pane()->Refresh();
        ASSERT_TRUE(WaitUntil([&] { return CellRect(0, field).width > 0; }, "the column painted"));
    }
    /// The first row that `pick` accepts among those whose cell of the field the pane shows
    /// whole; -1 when none does.
    int ShownRow(uint32_t field, const std::function<bool(view::Row&)>& pick) {
        const int bottom = Pane()->GetClientSize().y;
        for (view::Row* r : table->GetVisibleRows().rows) {
            const int index = int(r->GetVisibleIndex());
            const wxRect cell = CellRect(index, field);
            if (cell.y >= int(table->GetHeaderHeight()) && cell.GetBottom() < bottom && pick(*r))
                return index;
        }
        return -1;
    }
    /// The pending edit of the field of the row's activity or assignment.
    const s_val* EditedAt(int row, uint32_t field) {
        view::Row* r = table->GetVisibleRows().At(row);
        if (r->IsAssignmentRow()) {
            const auto* record = updates->FindAssignmentUpdate(r->GetAssignment());
            return record ? record->edited.Find(field) : nullptr;
        }
        const auto* record = updates->FindActivityUpdate(r->GetActivity());
        return record ? record->edited.Find(field) : nullptr;
    }
    /// What the cell shows: the edit, the workbook's value or the schedule's.
    std::wstring ShownText(int row, uint32_t field) {
        return ShownValue(*updates, *table->GetVisibleRows().At(row), field).to_string();
    }
    /// `text` pasted by Ctrl+V over the open editor's selection.
    void Paste(const std::string& text) {
        {
            wxClipboardLocker lock;
            ASSERT_FALSE(!lock);
            wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
        }
        const wxString before = Editor()->GetValue();
        wxUIActionSimulator().Char('v', wxMOD_CONTROL);
        AwaitPasted(before);
    }
    /// Until the paste has reached the open editor: its text changed, or a note refused it.
    void AwaitPasted(const wxString& before) {
        EXPECT_TRUE(WaitUntil(
            [&] {
                return !Editor() || Editor()->GetValue() != before ||
                       !Pane()->GetCellEditorNoteText().empty();
            },
            "the paste in the editor"));
    }
    /// The small schedule with user fields of every kind open in place of the fixture's, with
    /// `field` among its table's first columns, and the mode on; then Enter on the cell of
    /// `activity`, whose row it gives (-1: the test failed).
    int EditUserField(const std::wstring& activity, uint32_t field) {
        OpenUserFields(field);
        if (HasFatalFailure()) return -1;
        const int row = RowOf(activity);
        EXPECT_GE(row, 0);
        if (row >= 0) EnterOn(row, field);
        return row;
    }
    void OpenUserFields(uint32_t field) {
        const fs::path copy = folder->path() / "user_fields.xer";
        fs::copy_file(test::Fixture("user_fields.xer"), copy);
        ASSERT_TRUE(Open(copy));
        table = Pane()->GetView();
        updates = frame->GetProgressUpdates();
        ASSERT_TRUE(table && updates);
        document::RetryPolicy quick;
        quick.sleep = [](std::chrono::milliseconds) {};
        updates->SetRetryPolicy(quick);
        ASSERT_NO_FATAL_FAILURE(ShowColumn(field));
        ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
        ASSERT_TRUE(updates->IsModeOn());
    }
    /// The row of the activity with this ID; -1 when none is listed.
    int RowOf(const std::wstring& activity) {
        return ShownRow(document::kActivityIdField, [&](view::Row& r) {
            return r.IsActivityRow() && r.GetActivity()->task_code.text() == activity;
        });
    }
    /// A click on the cell, then Enter: its editor opens.
    void EnterOn(int row, uint32_t field) {
        ClickCell(row, field);
        Key(WXK_RETURN);
        EXPECT_NE(Editor(), nullptr);
    }
    /// Enter on the cell, then `typed` in place of the date its editor opens on.
    void TypeDate(int row, uint32_t field, const std::string& typed) {
        EnterOn(row, field);
        ASSERT_EQ(Pane()->GetCellEditorKind(), EditorKind::Date);
        Type(typed);
        ASSERT_EQ(Editor()->GetValue(), wxString::FromUTF8(typed));
        Key(WXK_RETURN);
    }
    /// `text` pasted with the middle button, as the selection of another window, into the
    /// middle of the open editor.
    void PasteWithMiddleButton(const std::string& text) {
        wxTheClipboard->UsePrimarySelection(true);
        if (wxClipboardLocker lock; !!lock) wxTheClipboard->SetData(new wxTextDataObject(text));
        wxTheClipboard->UsePrimarySelection(false);
        wxWindow* editor = Pane()->GetCellEditor();
        ASSERT_NE(editor, nullptr);
        wxUIActionSimulator sim;
        sim.MouseMove(editor->ClientToScreen(wxPoint(editor->GetClientSize().x / 3,
                                                     editor->GetClientSize().y / 2)));
        Pump();
        const wxString before = Editor()->GetValue();
        sim.MouseClick(wxMOUSE_BTN_MIDDLE);
        AwaitPasted(before);
    }
};

// Enter, Enter on a percent stores nothing, whatever its decimals: the editor opens on the value
// in full and reads back what it shows. A percent typed beside it is saved as typed.
TEST_F(EditorValuesTest, AnEditorConfirmedAsItOpenedStoresNothing) {
    if (!HasXlrd()) GTEST_SKIP() << "python3-xlrd is missing";
    const int row = NotStartedRow();
    const int other = NotStartedRow(row + 1);
    ASSERT_GE(other, 0);
    ASSERT_NO_FATAL_FAILURE(ModeOnWithWorkbookPercent(row, L"99.9921020408163"));
    const uint32_t percent = document::kActivityPercentCompleteField;
    ASSERT_EQ(PendingAt(row, percent), view::ProgressSource::Pending::Imported);
    EXPECT_EQ(ShownText(row, percent), L"99.99%");

    ClickCell(row, percent);
    Key(WXK_RETURN);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->GetValue(), "99.9921020408163");
    ScreenOf("editor_values_percent_in_full");
    Key(WXK_RETURN);
    EXPECT_EQ(Pane()->GetCellEditor(), nullptr);
    EXPECT_EQ(Edited(row, percent), nullptr);
    EXPECT_FALSE(updates->HasUnsavedEdits());
    EXPECT_EQ(ShownText(row, percent), L"99.99%");

    // Typed, a percent is stored and saved as typed.
    ClickCell(other, percent);
    Key(WXK_RETURN);
    Type("84");
    Key(WXK_RETURN);
    EXPECT_EQ(Pane()->GetCellEditor(), nullptr);
    ASSERT_NE(Edited(other, percent), nullptr);
    EXPECT_EQ(Edited(other, percent)->as_double(), 84.0);
    g_shell->messages.clear();
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_SAVE);
    ASSERT_EQ(g_shell->messages.size(), 1u);
    EXPECT_EQ(g_shell->messages[0].first, 362);
    EXPECT_EQ(WorkbookPercent(row), "99.9921020408163");
    EXPECT_EQ(WorkbookPercent(other), "84");
    EXPECT_EQ(ShownText(other, percent), L"84%");
}

// A percent editor's text that is no percentage from 0 to 100, typed, pasted or emptied, is
// refused with a note beside the cell and nothing is stored; Save then saves nothing.
TEST_F(EditorValuesTest, APercentThatDoesNotReadIsRefusedWithItsNote) {
    if (!HasXlrd()) GTEST_SKIP() << "python3-xlrd is missing";
    const int row = NotStartedRow();
    ASSERT_GE(row, 0);
    ASSERT_NO_FATAL_FAILURE(ModeOnWithWorkbookPercent(row, L"99.98"));
    const uint32_t percent = document::kActivityPercentCompleteField;
    struct Case {
        const char* name;
        std::function<void()> input;  // into the editor Enter opened, its text all selected
        std::string shows;            // the editor's text then
        std::wstring noteOnInput;     // the note then (empty: none)
        std::wstring noteOnEnter;     // the note after Enter (empty: the editor closed)
    };
    const std::wstring outOfRange = L"\"335\" is not a percentage from 0 to 100.";
    const Case cases[] = {
        {"typed 335", [&] { Type("335"); }, "335", L"", outOfRange},
        // A percent is typed whole: the point is refused as it is typed, and told; so is a comma.
        {"typed 33.5", [&] { Type("33.5"); }, "335", L"\"33.\" is not a whole number.",
         outOfRange},
        {"typed 33,5", [&] { Type("33,5"); }, "335", L"\"33,\" is not a number.", outOfRange},
        {"pasted letters", [&] { Paste("abc"); }, "99.98", L"\"abc\" is not a number.", L""},
        {"pasted with a comma", [&] { Paste("12,5"); }, "99.98", L"\"12,5\" is not a number.",
         L""},
        {"pasted with the middle button", [&] { PasteWithMiddleButton("abc"); }, "99.98",
         L"is not a number.", L""},
        {"emptied", [&] { Key(WXK_BACK); }, "", L"", L"A number cannot be emptied here"},
    };
    PaneHost* pane = Pane();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClickCell(row, percent);
        Key(WXK_RETURN);
        ASSERT_NE(Editor(), nullptr);
        ASSERT_EQ(Editor()->GetStringSelection(), "99.98");
        c.input();
        // A paste reaches the editor when the selection's owner hands it over.
        if (!c.noteOnInput.empty()) {
            EXPECT_TRUE(WaitUntil(
                [&] {
                    return pane->GetCellEditorNoteText().find(c.noteOnInput) != std::wstring::npos;
                },
                "the note on what was typed or pasted"))
                << Narrow(pane->GetCellEditorNoteText());
            EXPECT_NE(pane->GetCellEditorNoteText().find(
                          L"Type a percentage as a whole number from 0 to 100"),
                      std::wstring::npos);
        } else {
            EXPECT_TRUE(pane->GetCellEditorNoteText().empty());
        }
        EXPECT_EQ(Editor()->GetValue(), c.shows);
        Key(WXK_RETURN);
        EXPECT_EQ(Edited(row, percent), nullptr);
        if (c.noteOnEnter.empty()) {
            EXPECT_EQ(pane->GetCellEditor(), nullptr);
        } else {
            ASSERT_NE(Editor(), nullptr);
            EXPECT_EQ(Editor()->GetValue(), c.shows);
            EXPECT_NE(pane->GetCellEditorNoteText().find(c.noteOnEnter), std::wstring::npos)
                << Narrow(pane->GetCellEditorNoteText());
            Key(WXK_ESCAPE);
        }
        EXPECT_EQ(pane->GetCellEditor(), nullptr);
        EXPECT_FALSE(updates->HasUnsavedEdits());
    }
    EXPECT_EQ(ShownText(row, percent), L"99.98%");

    // Save with "335" in the editor saves nothing: the workbook keeps 99.98.
    ClickCell(row, percent);
    Type("335");
    g_shell->messages.clear();
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_SAVE);
    ASSERT_EQ(g_shell->messages.size(), 1u);
    EXPECT_EQ(g_shell->messages[0].first, 430);
    EXPECT_NE(pane->GetCellEditorNoteText().find(outOfRange), std::wstring::npos);
    ScreenOf("editor_values_percent_refused");
    EXPECT_EQ(WorkbookPercent(row), "99.98");
    Key(WXK_ESCAPE);
    EXPECT_FALSE(updates->HasUnsavedEdits());
}

// An actual finish emptied in its editor is refused with a note that says why and how to drop
// an edit instead, in both tables: the date saved there before stays, and nothing is pending.
TEST_F(EditorValuesTest, AnEmptiedDateIsRefusedWithItsNoteInBothTables) {
    if (!HasXlrd()) GTEST_SKIP() << "python3-xlrd is missing";
    const std::wstring format = document::BuildDateTimeFormat(SavedSettings().display.dateFormat);
    const int64_t day = *ParseXerDate("2024-12-17 00:00");
    struct Table {
        const char* name;
        bool assignments;
        uint32_t finish;
    };
    for (const Table& t : {Table{"activities", false, document::kActivityActualFinishField},
                           Table{"assignments", true, document::kAssignmentActualFinishField}}) {
        SCOPED_TRACE(t.name);
        if (!updates->IsModeOn()) ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
        ASSERT_TRUE(updates->IsModeOn());
        if (t.assignments) {
            ASSERT_NO_FATAL_FAILURE(ShowAssignments(t.finish));
        } else {
            ASSERT_NO_FATAL_FAILURE(ShowColumn(t.finish));
        }
        // A row whose schedule has an actual finish.
        const int row = ShownRow(t.finish, [&](view::Row& r) {
            return (t.assignments ? r.IsAssignmentRow() : r.IsActivityRow()) &&
                   document::DateOf(r.GetColumnValue(int(t.finish)));
        });
        ASSERT_GE(row, 0);
        // A date typed and saved there.
        ClickCell(row, t.finish);
        Key(WXK_RETURN);
        ASSERT_EQ(Pane()->GetCellEditorKind(), EditorKind::Date);
        Type(Narrow(document::FormatDateTime(format, day)));
        Key(WXK_RETURN);
        ASSERT_NE(EditedAt(row, t.finish), nullptr);
        g_shell->messages.clear();
        ClickCommand(IDC_BUTTON_PROGRESSUPDATE_SAVE);
        ASSERT_EQ(g_shell->messages.size(), 1u);
        EXPECT_EQ(g_shell->messages[0].first, 362);
        const std::wstring saved = ShownText(row, t.finish);
        EXPECT_EQ(saved.substr(0, 9), L"17-Dec-24");

        // Enter, Ctrl+A, Backspace, Enter: refused, the editor open and empty, with its note.
        ClickCell(row, t.finish);
        Key(WXK_RETURN);
        ASSERT_NE(Editor(), nullptr);
        wxUIActionSimulator().Char('a', wxMOD_CONTROL);
        ASSERT_TRUE(WaitUntil([&] { return Editor()->GetStringSelection() == Editor()->GetValue(); },
                              "the editor's whole text selected"));
        Key(WXK_BACK);
        ASSERT_EQ(Editor()->GetValue(), "");
        Key(WXK_RETURN);
        ASSERT_NE(Editor(), nullptr);
        EXPECT_EQ(EditedAt(row, t.finish), nullptr);
        const std::wstring note = Pane()->GetCellEditorNoteText();
        EXPECT_NE(note.find(L"A date cannot be emptied here"), std::wstring::npos) << Narrow(note);
        EXPECT_NE(note.find(L"press Esc, then Delete"), std::wstring::npos) << Narrow(note);
        EXPECT_NE(note.find(L"Type a date such as 17-Dec-24"), std::wstring::npos) << Narrow(note);
        ScreenOf(std::string("editor_values_date_emptied_") + t.name);
        // Esc leaves the cell as it was: the saved date, nothing pending.
        Key(WXK_ESCAPE);
        EXPECT_EQ(Pane()->GetCellEditor(), nullptr);
        EXPECT_FALSE(updates->HasUnsavedEdits());
        EXPECT_EQ(ShownText(row, t.finish), saved);
    }
    ASSERT_TRUE(ClickPageTab(frame, kPageActivities));
}

// A date a workbook's cell cannot hold, or a month word that names no month, typed into an
// Actual Start is refused with its note, the editor open and nothing stored; Save then writes
// no date there.
TEST_F(EditorValuesTest, ADateAWorkbookCannotHoldOrAMonthNoneNamesIsRefused) {
    if (!HasXlrd()) GTEST_SKIP() << "python3-xlrd is missing";
    const int row = ModeOnAtANotStartedRow();
    const int other = NotStartedRow(row + 1);
    ASSERT_GE(other, 0);
    const uint32_t start = document::kActivityActualStartField;
    for (const char* typed : {"01-Jan-1899", "31-Dec-1899 23:59", "05-Junk-24"}) {
        SCOPED_TRACE(typed);
        ASSERT_NO_FATAL_FAILURE(TypeDate(row, start, typed));
        ASSERT_NE(Editor(), nullptr);
        EXPECT_EQ(Editor()->GetValue(), typed);
        const std::wstring note = Pane()->GetCellEditorNoteText();
        EXPECT_NE(note.find(L"\"" + wxString(typed).ToStdWstring() +
                            L"\" is not a date, or not a possible one."),
                  std::wstring::npos)
            << Narrow(note);
        EXPECT_EQ(Edited(row, start), nullptr);
        if (std::string(typed) == "05-Junk-24") ScreenOf("editor_values_date_refused");
        Key(WXK_ESCAPE);
        EXPECT_EQ(Pane()->GetCellEditor(), nullptr);
    }
    EXPECT_TRUE(ShownText(row, start).empty());
    EXPECT_FALSE(updates->HasUnsavedEdits());
    // An edit elsewhere, so that Save writes the workbook: the refused row gets no date.
    ASSERT_TRUE(TypePercent(other, "20"));
    g_shell->messages.clear();
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_SAVE);
    ASSERT_EQ(g_shell->messages.size(), 1u);
    EXPECT_EQ(g_shell->messages[0].first, 362);
    EXPECT_EQ(WorkbookPercent(other), "20");
    const auto cells = WorkbookRow(WorkbookOf(row), "TASK",
                                   {{"task_code", Narrow(TaskAt(row)->task_code.text())}});
    const auto date = cells.find("act_start_date");
    EXPECT_TRUE(date == cells.end() || date->second.empty()) << date->second;
}

// A Permit Date in 9999 shows "01-Jan-99" under two-digit years, but its editor opens on the
// year in full: a time added to it keeps the date, saved and read back.
TEST_F(EditorValuesTest, ADateOfAnotherCenturyKeepsItsYearThroughAnEdit) {
    if (!HasXlrd()) GTEST_SKIP() << "python3-xlrd is missing";
    const uint32_t permit = document::kUserFieldBase + 813;
    const int row = EditUserField(L"A1030", permit);
    ASSERT_GE(row, 0);
    EXPECT_EQ(ShownText(row, permit), L"01-Jan-99");
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->GetValue(), "01-Jan-9999");
    Key(WXK_END);
    Type(" 10:00");
    ScreenOf("editor_values_date_9999");
    Key(WXK_RETURN);
    EXPECT_EQ(Pane()->GetCellEditor(), nullptr);
    const s_val* edited = Edited(row, permit);
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->as_int64(), *ParseXerDate("9999-01-01 10:00"));
    const auto cells = SaveAndReadTaskRow(row);
    const auto saved = cells.find("user_field_813");
    ASSERT_NE(saved, cells.end());
    EXPECT_EQ(saved->second, "1/1/9999 10:00:00 AM");
    EXPECT_EQ(document::DateOf(&ShownValue(*updates, *table->GetVisibleRows().At(RowOf(L"A1030")),
                                           permit)),
              *ParseXerDate("9999-01-01 10:00"));
}

// A text longer than a workbook's cell holds, pasted over a Schedule Comments, is refused with
// its note beside the cell: the editor stays open on its text, nothing is stored, and Save
// writes nothing of it.
TEST_F(EditorValuesTest, ATextLongerThanACellHoldsIsRefusedWithItsNote) {
    if (!HasXlrd()) GTEST_SKIP() << "python3-xlrd is missing";
    const uint32_t comments = document::kUserFieldBase + 810;
    const int row = EditUserField(L"A1020", comments);
    ASSERT_GE(row, 0);
    ASSERT_EQ(ShownText(row, comments), L"Awaiting client input");
    ASSERT_EQ(Pane()->GetCellEditorKind(), EditorKind::Text);
    ASSERT_EQ(Editor()->GetStringSelection(), "Awaiting client input");
    Paste(std::string(70000, 'x'));
    const std::wstring refused = L"holds more than 65535 characters of text";
    EXPECT_TRUE(WaitUntil(
        [&] { return Pane()->GetCellEditorNoteText().find(refused) != std::wstring::npos; },
        "the note on the paste"))
        << Narrow(Pane()->GetCellEditorNoteText());
    ASSERT_NE(Editor(), nullptr);
    EXPECT_TRUE(Editor()->GetValue() == "Awaiting client input") << Editor()->GetValue().size();
    ScreenOf("editor_values_text_too_long");
    // The middle button's selection reaches the editor cut to what it holds: refused too.
    PasteWithMiddleButton(std::string(70000, 'y'));
    EXPECT_TRUE(WaitUntil(
        [&] {
            return Pane()->GetCellEditorNoteText().find(L"yyyy") != std::wstring::npos &&
                   Pane()->GetCellEditorNoteText().find(
                       L"is longer than the editor can take whole") != std::wstring::npos;
        },
        "the note on the middle button's paste"))
        << Narrow(Pane()->GetCellEditorNoteText());
    ASSERT_NE(Editor(), nullptr);
    EXPECT_TRUE(Editor()->GetValue() == "Awaiting client input") << Editor()->GetValue().size();
    Key(WXK_RETURN);
    EXPECT_EQ(Pane()->GetCellEditor(), nullptr);
    EXPECT_EQ(Edited(row, comments), nullptr);
    EXPECT_FALSE(updates->HasUnsavedEdits());

    // A comment typed and saved beside it: the workbook holds that, and nothing of the paste.
    const int other = RowOf(L"A1030");
    ASSERT_GE(other, 0);
    ClickCell(other, comments);
    Type("Permit due");
    Key(WXK_RETURN);
    ASSERT_NE(Edited(other, comments), nullptr);
    const auto saved = SaveAndReadTaskRow(other);
    EXPECT_EQ(saved.count("user_field_810") ? saved.at("user_field_810") : "", "Permit due");
    const auto cells = WorkbookRow(WorkbookOf(row), "TASK", {{"task_code", "A1020"}});
    const auto text = cells.find("user_field_810");
    EXPECT_TRUE(text == cells.end() || text->second.empty()) << text->second.size();
    EXPECT_TRUE(ShownText(row, comments) == L"Awaiting client input")
        << ShownText(row, comments).size();

    // A text that fills a cell, read from the workbook, is more than the editor holds whole: it
    // opens read-only with the note, and Enter stores nothing.
    const std::wstring full(65535, L'z');
    ASSERT_NO_FATAL_FAILURE(ModeOnWithWorkbookCell(row, L"user_field_810", full));
    EnterOn(row, comments);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_FALSE(Editor()->IsEditable());
    EXPECT_TRUE(WaitUntil(
        [&] {
            return Pane()->GetCellEditorNoteText().find(L"is longer than the editor can take whole") !=
                   std::wstring::npos;
        },
        "the note on the text the editor cannot hold"));
    Key(WXK_RETURN);
    EXPECT_EQ(Pane()->GetCellEditor(), nullptr);
    EXPECT_FALSE(updates->HasUnsavedEdits());
    EXPECT_TRUE(ShownText(row, comments) == full) << ShownText(row, comments).size();
}

// A month word as French writes it reads in the French interface ("févr" is February), and one
// that names no month is refused with the French note.
TEST_F(EditorValuesTest, AFrenchMonthWordReadsInTheFrenchInterface) {
    if (!HasXlrd()) GTEST_SKIP() << "python3-xlrd is missing";
    const test::TempFolder home("french_dates_home");
    test::WriteFile(home.path() / "config" / "kestrel" / "kestrel.conf", "Language=FRA\n");
    StartAgain("FrenchDates.*", home.path());
}

// A start of the program in French, for the test above.
class FrenchDates : public EditorValuesTest {};

TEST_F(FrenchDates, AMonthWordReadsWholeInFrench) {
    ASSERT_NE(getenv("KESTREL_GUI_HOME"), nullptr) << "run by the French month word test only";
    const int row = ModeOnAtANotStartedRow();
    ASSERT_GE(row, 0);
    const uint32_t start = document::kActivityActualStartField;
    // Refused, with the French note.
    ASSERT_NO_FATAL_FAILURE(TypeDate(row, start, "05-Junk-24"));
    ASSERT_NE(Editor(), nullptr);
    EXPECT_NE(Pane()->GetCellEditorNoteText().find(
                  L"\"05-Junk-24\" n'est pas une date, ou pas une date possible."),
              std::wstring::npos)
        << Narrow(Pane()->GetCellEditorNoteText());
    EXPECT_EQ(Edited(row, start), nullptr);
    ScreenOf("editor_values_date_refused_french");
    // "févr", pasted as another program writes it: 5 February 2024, at the start of work.
    Editor()->SelectAll();
    Paste("05-f\xC3\xA9vr-24");
    ASSERT_EQ(Editor()->GetValue(), wxString::FromUTF8("05-f\xC3\xA9vr-24"));
    Key(WXK_RETURN);
    EXPECT_EQ(Pane()->GetCellEditor(), nullptr) << Narrow(Pane()->GetCellEditorNoteText());
    const s_val* edited = Edited(row, start);
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->as_int64() / 86400, *ParseXerDate("2024-02-05 00:00") / 86400);
    // The cell shows it as the French labels write it, and the editor reads that back.
    EXPECT_EQ(ShownText(row, start).substr(0, 9), L"05-f\u00E9v-24");
    const auto cells = SaveAndReadTaskRow(row);
    const auto saved = cells.find("act_start_date");
    ASSERT_NE(saved, cells.end());
    EXPECT_EQ(saved->second.rfind("2/5/2024 ", 0), 0u) << saved->second;
}

}  // namespace
}  // namespace kestrel::app
