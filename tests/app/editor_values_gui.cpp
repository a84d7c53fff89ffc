// What the editors take and what they refuse, with real keys and pastes through the frame and the
// saved workbook read back by Debian's xlrd: an editor holds exactly what was typed or pasted and
// Enter reads its whole text as a value of its cell, or refuses it (an emptied one included) with
// a note beside the cell, nothing stored; an editor holds an edit when it holds other than its
// cell's value, and Enter, a click, a command and Save alike store that edit and nothing else.
#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/datetime.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/pane_host.h"
#include "app/progress_view.h"
#include "app/ribbon_def.h"
#include "catalogue/field_catalog.h"
#include "catalogue/field_def.h"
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
    /// The mode on, the field among the first columns of the activity table or, with
    /// `assignments`, of the assignment table shown by its tab: the first row of an activity (an
    /// assignment) whose cell of the field shows whole and holds a value `holds` accepts; -1
    /// when none does.
    int ShownRowInTheMode(bool assignments, uint32_t field,
                          const std::function<bool(const s_val*)>& holds) {
        if (!updates->IsModeOn()) ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
        EXPECT_TRUE(updates->IsModeOn());
        if (assignments) {
            EXPECT_NO_FATAL_FAILURE(ShowAssignments(field));
        } else {
            EXPECT_NO_FATAL_FAILURE(ShowColumn(field));
        }
        return ShownRow(field, [&](view::Row& r) {
            return (assignments ? r.IsAssignmentRow() : r.IsActivityRow()) &&
                   holds(r.GetColumnValue(int(field)));
        });
    }
    /// The cell emptied in the editor Enter opens on it (Ctrl+A, Backspace), then Enter: the
    /// note beside the cell, the editor left open on its empty text and nothing stored.
    std::wstring EmptiedAndEntered(int row, uint32_t field) {
        ClickCell(row, field);
        Key(WXK_RETURN);
        EXPECT_NE(Editor(), nullptr);
        if (!Editor()) return {};
        wxUIActionSimulator().Char('a', wxMOD_CONTROL);
        EXPECT_TRUE(WaitUntil([&] { return Editor()->GetStringSelection() == Editor()->GetValue(); },
                              "the editor's whole text selected"));
        Key(WXK_BACK);
        EXPECT_EQ(Editor()->GetValue(), "");
        Key(WXK_RETURN);
        EXPECT_NE(Editor(), nullptr);
        EXPECT_EQ(Editor() ? Editor()->GetValue() : wxString("(closed)"), "");
        EXPECT_EQ(EditedAt(row, field), nullptr);
        return Pane()->GetCellEditorNoteText();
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

// A percent editor's text that is no percentage from 0 to 100 typed whole, typed, pasted or
// emptied, is held as it came and refused at Enter with a note beside the cell, nothing stored;
// Save then saves nothing.
TEST_F(EditorValuesTest, APercentThatDoesNotReadIsRefusedWithItsNote) {
    if (!HasXlrd()) GTEST_SKIP() << "python3-xlrd is missing";
    const int row = NotStartedRow();
    ASSERT_GE(row, 0);
    ASSERT_NO_FATAL_FAILURE(ModeOnWithWorkbookPercent(row, L"99.98"));
    const uint32_t percent = document::kActivityPercentCompleteField;
    struct Case {
        const char* name;
        std::function<void()> input;  // into the editor Enter opened, its text all selected
        std::string shows;            // the editor's text then, and after Enter
        std::wstring note;            // the note after Enter (empty: the editor closed)
    };
    const std::wstring outOfRange = L"\"335\" is not a percentage from 0 to 100.";
    const Case cases[] = {
        {"typed 335", [&] { Type("335"); }, "335", outOfRange},
        // A percent is typed whole: a point is refused with the text, as a comma is.
        {"typed 33.5", [&] { Type("33.5"); }, "33.5", L"\"33.5\" is not a whole number."},
        {"typed 33,5", [&] { Type("33,5"); }, "33,5", L"\"33,5\" is not a number."},
        {"pasted letters", [&] { Paste("abc"); }, "abc", L"\"abc\" is not a number."},
        {"pasted with a comma", [&] { Paste("12,5"); }, "12,5", L"\"12,5\" is not a number."},
        {"pasted with the middle button",
         [&] {
             Key(WXK_BACK);
             PasteWithMiddleButton("abc");
         },
         "abc", L"\"abc\" is not a number."},
        {"emptied", [&] { Key(WXK_BACK); }, "", L"A number cannot be emptied here"},
    };
    PaneHost* pane = Pane();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClickCell(row, percent);
        Key(WXK_RETURN);
        ASSERT_NE(Editor(), nullptr);
        ASSERT_EQ(Editor()->GetStringSelection(), "99.98");
        c.input();
        // Held as it came: nothing is judged before Enter.
        EXPECT_EQ(Editor()->GetValue(), c.shows);
        EXPECT_TRUE(pane->GetCellEditorNoteText().empty());
        Key(WXK_RETURN);
        EXPECT_EQ(Edited(row, percent), nullptr);
        ASSERT_NE(Editor(), nullptr);
        EXPECT_EQ(Editor()->GetValue(), c.shows);
        const std::wstring note = pane->GetCellEditorNoteText();
        EXPECT_NE(note.find(c.note), std::wstring::npos) << Narrow(note);
        EXPECT_NE(note.find(L"Type a percentage as a whole number from 0 to 100"),
                  std::wstring::npos)
            << Narrow(note);
        Key(WXK_ESCAPE);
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
        // A row whose schedule has an actual finish.
        const int row = ShownRowInTheMode(t.assignments, t.finish, [](const s_val* value) {
            return document::DateOf(value).has_value();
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
        const std::wstring note = EmptiedAndEntered(row, t.finish);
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

// The small schedule whose activity A1020 and its two assignments carry user fields of every kind
// that takes edits, and whose code type Key Milestones has one code, which no activity has.
class UserFieldsTest : public EditorValuesTest {
protected:
    static constexpr uint32_t kComments = 100810;       // text
    static constexpr uint32_t kRiskScore = 100811;      // two decimals
    static constexpr uint32_t kCrewSize = 100812;       // integer
    static constexpr uint32_t kPermitDate = 100813;     // start date
    static constexpr uint32_t kSiteNote = 100830;       // text, of assignments
    static constexpr uint32_t kWorkFront = 501502;      // four codes
    static constexpr uint32_t kKeyMilestones = 501503;  // the one code KM1

    const char* FixtureName() const override { return "user_fields.xer"; }

    /// The mode on from its button, with the fields among the table's first columns.
    void ModeOnWith(std::initializer_list<uint32_t> fields) {
        ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
        ASSERT_TRUE(updates->IsModeOn());
        for (uint32_t field : fields) ASSERT_NO_FATAL_FAILURE(ShowColumn(field));
    }
    /// The mode on with `field` among the table's first columns, then Enter on the cell of
    /// `activity`, whose row it gives (-1: the test failed).
    int EditUserField(const std::wstring& activity, uint32_t field) {
        ModeOnWith({field});
        if (HasFatalFailure()) return -1;
        const int row = RowOf(activity);
        EXPECT_GE(row, 0);
        if (row >= 0) EnterOn(row, field);
        return row;
    }
    /// A real click on a button of the Activities page.
    void ClickActivitiesButton(int id) {
        if (!frame->FindButtonBar(id)) {
            ASSERT_TRUE(ClickPageTab(frame, kPageActivities));
        }
        ASSERT_TRUE(ClickRibbonButton(frame, id)) << id;
    }
    /// The field's cell in the saved workbook's row of the activity, as xlrd reads it.
    std::string WorkbookCell(const std::wstring& activity, uint32_t field) {
        const document::FieldDef* def =
            frame->GetViewSet()->GetDocument()->fields->FindActivityField(field);
        const auto cells =
            WorkbookRow(WorkbookOf(RowOf(activity)), "TASK", {{"task_code", Narrow(activity)}});
        const auto found = def ? cells.find(def->GetXerName()) : cells.end();
        return found == cells.end() ? "(none)" : found->second;
    }
};

// A number editor holds exactly what was typed or pasted, by any route, and Enter reads the
// whole text: a character its kind cannot read never drops out so that the digits around it
// join. The text is refused with its note beside the cell, the editor open on it and nothing
// stored, in French as in English (the tables write "." before decimals in both).
TEST_F(UserFieldsTest, ANumberEditorHoldsWhatWasTypedAndEnterReadsItWhole) {
    if (!HasXlrd()) GTEST_SKIP() << "python3-xlrd is missing";
    const uint32_t percent = document::kActivityPercentCompleteField;
    ASSERT_NO_FATAL_FAILURE(ModeOnWith({kRiskScore, kCrewSize}));
    const int row = RowOf(L"A1020");
    ASSERT_GE(row, 0);
    // Typed on the cell with no editor open, its first character opening it; or pasted into the
    // editor Enter opens on the percent, over its text all selected (Ctrl+V), or emptied first
    // (the middle button pastes where it clicks).
    enum class How { Typed, CtrlV, MiddleButton };
    struct Case {
        const char* name;
        const wchar_t* language;
        uint32_t field;
        How how;
        std::string text;  // what the editor then holds
        std::wstring why;  // the note after the quoted text
    };
    const std::wstring number = L" is not a number.\nType a number, with \".\" before its decimals";
    const std::wstring wholePercent =
        L" is not a whole number.\nType a percentage as a whole number from 0 to 100";
    const Case cases[] = {
        {"a decimal comma", L"ENU", kRiskScore, How::Typed, "1,5", number},
        {"a decimal comma in French", L"FRA", kRiskScore, How::Typed, "1,5",
         L" n'est pas un nombre.\nTapez un nombre, avec « . » avant ses décimales"},
        {"a comma between thousands", L"ENU", kRiskScore, How::Typed, "1,234", number},
        {"a blank between thousands", L"ENU", kRiskScore, How::Typed, "1 234", number},
        {"an exponent", L"ENU", kCrewSize, How::Typed, "1e3",
         L" is not a number.\nType a whole number"},
        {"a percent with a point", L"ENU", percent, How::Typed, "3.5", wholePercent},
        {"a percent with a decimal comma in French", L"FRA", percent, How::Typed, "3,5",
         L" n'est pas un nombre.\nTapez un pourcentage en nombre entier de 0 à 100"},
        {"a minus on a percent", L"ENU", percent, How::Typed, "-5",
         L" is not a percentage from 0 to 100."},
        {"a percent pasted by Ctrl+V", L"ENU", percent, How::CtrlV, "33.5", wholePercent},
        {"a percent pasted by the middle button", L"ENU", percent, How::MiddleButton, "33.5",
         wholePercent},
    };
    PaneHost* pane = Pane();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InterfaceLanguage language(c.language);
        ASSERT_TRUE(language.Loaded());
        ClickCell(row, c.field);
        if (c.how == How::Typed) {
            Type(c.text);
        } else {
            Key(WXK_RETURN);
            if (c.how == How::CtrlV) {
                Paste(c.text);
            } else {
                Key(WXK_BACK);
                PasteWithMiddleButton(c.text);
            }
        }
        ASSERT_NE(Editor(), nullptr);
        EXPECT_EQ(Editor()->GetValue(), c.text);
        Key(WXK_RETURN);
        ASSERT_NE(Editor(), nullptr);
        EXPECT_EQ(Editor()->GetValue(), c.text);
        const std::wstring note = pane->GetCellEditorNoteText();
        const std::wstring quoted = L"\"" + std::wstring(c.text.begin(), c.text.end()) + L"\"";
        EXPECT_NE(note.find(quoted + c.why), std::wstring::npos) << Narrow(note);
        EXPECT_EQ(EditedAt(row, c.field), nullptr);
        if (c.field == percent && std::wstring(c.language) == L"FRA")
            ScreenOf("editor_values_percent_comma_french");
        Key(WXK_ESCAPE);
        EXPECT_EQ(pane->GetCellEditor(), nullptr);
    }
    EXPECT_FALSE(updates->HasUnsavedEdits());

    // Typed as the tables write it, a number is stored and saved; nothing refused was written.
    ClickCell(row, kRiskScore);
    Type("1.5");
    Key(WXK_RETURN);
    ASSERT_NE(EditedAt(row, kRiskScore), nullptr);
    EXPECT_EQ(EditedAt(row, kRiskScore)->as_double(), 1.5);
    const auto cells = SaveAndReadTaskRow(row);
    ASSERT_FALSE(cells.empty());
    // Written with the two decimals the field shows.
    EXPECT_EQ(WorkbookCell(L"A1020", kRiskScore), "1.50");
    EXPECT_EQ(WorkbookCell(L"A1020", kCrewSize), "");
    EXPECT_EQ(WorkbookCell(L"A1020", percent), "");
}

// A code list over an empty cell opens on its first item and holds it as an edit: Enter, Home
// and Enter, Down, Up and Enter and a click elsewhere store it, the one code of a type of one
// included; over a cell with a code, Enter stores nothing. The workbook holds what was stored.
TEST_F(UserFieldsTest, ACodeListOverAnEmptyCellStoresTheItemItOpensOn) {
    if (!HasXlrd()) GTEST_SKIP() << "python3-xlrd is missing";
    ASSERT_NO_FATAL_FAILURE(ModeOnWith({kKeyMilestones, kWorkFront}));
    const uint32_t first = table->GetLayout()->GetColumn(0)->FieldId();
    struct Case {
        const char* name;
        const wchar_t* activity;
        uint32_t field;
        std::function<void(int row)> confirm;  // in the list Enter opened
        std::wstring stored;                   // empty: nothing
    };
    const auto keys = [this](std::vector<int> codes) {
        return [this, codes](int) {
            for (int code : codes) Key(code);
        };
    };
    const Case cases[] = {
        {"Enter", L"A1000", kKeyMilestones, keys({WXK_RETURN}), L"KM1"},
        {"Home, Enter", L"A1010", kKeyMilestones, keys({WXK_HOME, WXK_RETURN}), L"KM1"},
        {"Down, Up, Enter", L"A1020", kKeyMilestones, keys({WXK_DOWN, WXK_UP, WXK_RETURN}), L"KM1"},
        {"a click on the row's first cell", L"A1030", kKeyMilestones,
         [&](int row) { ClickCell(row, first); }, L"KM1"},
        {"Enter on the first code of four", L"A1050", kWorkFront, keys({WXK_RETURN}), L"WF1"},
        {"Enter over a cell with its code", L"A1040", kWorkFront, keys({WXK_RETURN}), L""},
    };
    PaneHost* pane = Pane();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int row = RowOf(c.activity);
        ASSERT_GE(row, 0);
        ClickCell(row, c.field);
        Key(WXK_RETURN);
        ASSERT_EQ(pane->GetCellEditorKind(), EditorKind::Choice);
        if (std::wstring(c.activity) == L"A1000") ScreenOf("editor_values_code_list_of_one");
        c.confirm(row);
        EXPECT_EQ(pane->GetCellEditor(), nullptr);
        const s_val* edited = EditedAt(row, c.field);
        EXPECT_EQ(edited ? edited->to_string() : std::wstring(), c.stored);
    }
    const auto cells = SaveAndReadTaskRow(RowOf(L"A1000"));
    ASSERT_FALSE(cells.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WorkbookCell(c.activity, c.field),
                  c.stored.empty() ? "(none)" : Narrow(c.stored));
    }
}

// A text emptied in its editor is refused with a note that says why and how to drop an edit
// instead, in both tables; Save then saves nothing, and the text stays.
TEST_F(UserFieldsTest, AnEmptiedTextIsRefusedWithItsNoteInBothTables) {
    struct Table {
        const char* name;
        bool assignments;
        uint32_t field;
    };
    for (const Table& t :
         {Table{"activities", false, kComments}, Table{"assignments", true, kSiteNote}}) {
        SCOPED_TRACE(t.name);
        const int row = ShownRowInTheMode(t.assignments, t.field, [](const s_val* text) {
            return text && !text->to_string().empty();
        });
        ASSERT_GE(row, 0);
        const std::wstring before = ShownText(row, t.field);
        const std::wstring note = EmptiedAndEntered(row, t.field);
        ASSERT_EQ(Pane()->GetCellEditorKind(), EditorKind::Text);
        EXPECT_NE(note.find(L"A text cannot be emptied here"), std::wstring::npos) << Narrow(note);
        EXPECT_NE(note.find(L"press Esc, then Delete"), std::wstring::npos) << Narrow(note);
        ScreenOf(std::string("editor_values_text_emptied_") + t.name);
        // Save saves nothing while the editor holds it, and says which cell holds it.
        g_shell->messages.clear();
        ClickCommand(IDC_BUTTON_PROGRESSUPDATE_SAVE);
        ASSERT_EQ(g_shell->messages.size(), 1u);
        EXPECT_EQ(g_shell->messages[0].first, 430);
        EXPECT_NE(Editor(), nullptr);
        Key(WXK_ESCAPE);
        EXPECT_EQ(Pane()->GetCellEditor(), nullptr);
        EXPECT_FALSE(updates->HasUnsavedEdits());
        EXPECT_EQ(ShownText(row, t.field), before);
    }
    ASSERT_TRUE(ClickPageTab(frame, kPageActivities));
}

// Enter, a click, a command and Save follow one rule: an editor holds an edit when it holds other
// than its cell's value. A date editor over an empty cell opens on a day, which each of them
// stores (Escape alone does not); over a date it shows unchanged, none of them stores anything.
TEST_F(UserFieldsTest, EveryWayOutOfADateEditorFollowsOneRule) {
    if (!HasXlrd()) GTEST_SKIP() << "python3-xlrd is missing";
    ASSERT_NO_FATAL_FAILURE(ModeOnWith({kPermitDate}));
    const uint32_t first = table->GetLayout()->GetColumn(0)->FieldId();
    const wxDateTime now = wxDateTime::Today();
    const int64_t today =
        s_date(now.GetYear(), int32_t(now.GetMonth()) + 1, now.GetDay(), 0, 0).as_int64() / 86400;
    enum class Then { Nothing, Stored, Saved };
    struct Case {
        const char* name;
        const wchar_t* activity;  // A1020 holds a permit date, the others none
        std::function<void(int row)> leave;
        Then then;
    };
    const auto enter = [this](int) { Key(WXK_RETURN); };
    const auto click = [&](int row) { ClickCell(row, first); };
    const auto command = [this](int) { ClickActivitiesButton(IDC_BUTTON_ACT_EXP_ALL); };
    const auto save = [this](int) { ClickCommand(IDC_BUTTON_PROGRESSUPDATE_SAVE); };
    const auto escape = [this](int) { Key(WXK_ESCAPE); };
    const Case cases[] = {
        {"Escape over an empty cell", L"A1000", escape, Then::Nothing},
        {"Enter over an empty cell", L"A1000", enter, Then::Stored},
        {"a click over an empty cell", L"A1010", click, Then::Stored},
        {"a command over an empty cell", L"A1040", command, Then::Stored},
        {"Enter over a date", L"A1020", enter, Then::Nothing},
        {"a click over a date", L"A1020", click, Then::Nothing},
        {"a command over a date", L"A1020", command, Then::Nothing},
        // Last: it saves every edit above.
        {"Save over an empty cell", L"A1050", save, Then::Saved},
    };
    PaneHost* pane = Pane();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int row = RowOf(c.activity);
        ASSERT_GE(row, 0);
        ClickCell(row, kPermitDate);
        Key(WXK_RETURN);
        ASSERT_EQ(pane->GetCellEditorKind(), EditorKind::Date);
        g_shell->messages.clear();
        c.leave(row);
        EXPECT_EQ(pane->GetCellEditor(), nullptr);
        const s_val* edited = EditedAt(RowOf(c.activity), kPermitDate);
        if (c.then == Then::Stored) {
            ASSERT_NE(edited, nullptr);
            EXPECT_EQ(edited->as_int64() / 86400, today);
        } else {
            EXPECT_EQ(edited, nullptr);
        }
        if (c.then == Then::Saved) {
            ASSERT_EQ(g_shell->messages.size(), 1u);
            EXPECT_EQ(g_shell->messages[0].first, 362);
        }
    }
    EXPECT_FALSE(updates->HasUnsavedEdits());
    // Read back: the day each editor showed, saved; the date of A1020 was never an edit.
    const std::string day = std::to_string(now.GetMonth() + 1) + "/" +
                            std::to_string(now.GetDay()) + "/" + std::to_string(now.GetYear());
    for (const wchar_t* activity : {L"A1000", L"A1010", L"A1040", L"A1050"}) {
        SCOPED_TRACE(Narrow(activity));
        EXPECT_EQ(WorkbookCell(activity, kPermitDate).rfind(day + " ", 0), 0u)
            << WorkbookCell(activity, kPermitDate);
    }
    EXPECT_EQ(WorkbookCell(L"A1020", kPermitDate), "(none)");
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
TEST_F(UserFieldsTest, ADateOfAnotherCenturyKeepsItsYearThroughAnEdit) {
    if (!HasXlrd()) GTEST_SKIP() << "python3-xlrd is missing";
    const uint32_t permit = kPermitDate;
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
TEST_F(UserFieldsTest, ATextLongerThanACellHoldsIsRefusedWithItsNote) {
    if (!HasXlrd()) GTEST_SKIP() << "python3-xlrd is missing";
    const uint32_t comments = kComments;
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
