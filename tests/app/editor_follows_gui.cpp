// An open cell editor belongs to the activity (or assignment) and the field it was opened on:
// whatever lists the rows anew, moves the pane or moves the selection while a value is typed, the
// value ends there, as the saved workbook shows. And an editor opens only over a cell the planner
// sees whole.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/filter_dialogs.h"
#include "dialogs/find_dialog.h"
#include "modal_driver.h"
#include "model/assignment_record.h"
#include "progress_shell.h"
#include "views/draw/display_scale.h"
#include "views/table_common.h"

namespace kestrel::app {
namespace {

constexpr uint32_t kPercent = document::kActivityPercentCompleteField;
constexpr uint32_t kUnitsPercentComplete = 711;
constexpr int kInProgressFilter = -7;

class EditorFollowsTest : public ProgressTest {
public:
    using ProgressTest::table;
    using ShellTest::frame;

    /// The activities whose percent complete holds an edit, by ID.
    std::vector<std::wstring> EditedPercents() {
        std::vector<std::wstring> codes;
        for (const auto& task : frame->GetViewSet()->GetDocument()->activities) {
            const auto* record = updates->FindActivityUpdate(&*task);
            if (record && record->edited.Find(kPercent)) codes.push_back(task->task_code.text());
        }
        return codes;
    }
    /// A real click on a button of the Activities page.
    void ClickActivitiesButton(int id) {
        // A second click on the tab shown would make a double click, which folds the ribbon.
        if (frame->GetCategory() != kPageActivities || !frame->FindButtonBar(id)) {
            ASSERT_TRUE(ClickPageTab(frame, kPageActivities));
        }
        ASSERT_TRUE(ClickRibbonButton(frame, id)) << id;
    }
    /// An editor held open by a text it cannot read: the control, its text, the record and
    /// field it is for, on which row, and how many rows were listed.
    struct Held {
        wxWindow* editor = nullptr;
        std::string text;
        int row = -1;
        uint32_t field = 0;
        const void* record = nullptr;
        size_t rows = 0;
    };
    /// The editor open on the row's cell of `field`, holding `text`, as it stands now.
    Held Holding(int row, uint32_t field, const std::string& text) {
        return {frame->GetTablePane()->GetCellEditor(), text, row, field,
                table->GetVisibleRows().At(row)->GetRecord(), table->GetVisibleRows().Size()};
    }
    /// "150" typed into the row's percent cell (`field`) and refused by Enter: the editor stays
    /// open with its note.
    Held HoldPercent(int row, uint32_t field) {
        ClickCell(row, field);
        Type("150");
        Key(WXK_RETURN);
        EXPECT_EQ(frame->GetTablePane()->GetCellEditorKind(), EditorKind::Percent);
        EXPECT_FALSE(frame->GetTablePane()->GetCellEditorNoteText().empty());
        return Holding(row, field, "150");
    }
    /// Nothing moved: the same editor with its text and note, over its record's cell, the rows
    /// listed as they were and, where `keys`, the keys back in the editor.
    void ExpectHeld(const Held& held, const char* what, bool keys = true) {
        SCOPED_TRACE(what);
        PaneHost* pane = frame->GetTablePane();
        ASSERT_EQ(pane->GetCellEditor(), held.editor);
        auto* text = dynamic_cast<wxTextCtrl*>(held.editor);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetValue(), held.text);
        EXPECT_NE(pane->GetCellEditorNoteText().find(L"\"" + wxString(held.text).ToStdWstring() +
                                                     L"\""),
                  std::wstring::npos);
        EXPECT_EQ(table->GetVisibleRows().Size(), held.rows);
        const view::Row* listed = table->GetVisibleRows().At(held.row);
        EXPECT_TRUE(listed && listed->GetRecord() == held.record);
        ExpectOnCell(held.row, held.field);
        if (keys) {
            EXPECT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == held.editor; },
                                  "the editor to have the keys again", 5));
        }
    }
    /// The group row whose band holds listed row `row`, or -1.
    int BandOf(int row) {
        const int level = table->GetVisibleRows().At(row)->GetLevel();
        for (int i = row - 1; i >= 0; --i)
            if (const view::Row* r = table->GetVisibleRows().At(i);
                r->IsGroupRow() && r->GetLevel() <= level)  // a record takes its band's level
                return i;
        return -1;
    }
    /// The listed row whose cell of `field` the open editor stands over, or -1.
    int RowUnderEditor(uint32_t field) {
        const wxWindow* editor = frame->GetTablePane()->GetCellEditor();
        for (int i = 0; editor && i < int(table->GetVisibleRows().Size()); ++i)
            if (CellRect(i, field).GetTopLeft() == editor->GetRect().GetTopLeft()) return i;
        return -1;
    }
    /// The workbook's cell of the field for the record of listed row `row`, once saved.
    std::string SavedCell(int row, uint32_t field) {
        view::Row* listed = table->GetVisibleRows().At(row);
        if (!listed || !listed->GetRecord()) return "(no record's row)";
        const document::FieldCatalog& fields = *frame->GetViewSet()->GetDocument()->fields;
        const auto cells = listed->IsAssignmentRow() ? SaveAndReadRow(*listed->GetAssignment())
                                                     : SaveAndReadRow(*listed->GetActivity());
        const document::FieldDef* def = listed->IsAssignmentRow()
                                            ? fields.FindAssignmentField(field)
                                            : fields.FindActivityField(field);
        const auto cell = def ? cells.find(def->GetXerName()) : cells.end();
        return cell != cells.end() ? cell->second : "(none)";
    }
    /// The table pane's client area below the header.
    wxRect Body() {
        PaneHost* pane = frame->GetTablePane();
        const int header = int(table->GetHeaderHeight());
        return wxRect(0, header, pane->GetClientSize().x, pane->GetClientSize().y - header);
    }

    dialogs::FindDialog* find = nullptr;
};

// What a planner does to the table while a value stands typed in an open editor, and undoes.
struct TableChange {
    const char* name;
    std::function<void(EditorFollowsTest&)> before;  // before the value is typed
    std::function<void(EditorFollowsTest&)> change;
    std::function<void(EditorFollowsTest&)> undo;  // once the value is saved
};

void PrintTo(const TableChange& change, std::ostream* out) { *out << change.name; }

class ChangeUnderEditor : public EditorFollowsTest,
                          public ::testing::WithParamInterface<TableChange> {};

void Nothing(EditorFollowsTest&) {}

// Ctrl+F, the find box put aside from the table, "a" to find in it.
void OpenFindAside(EditorFollowsTest& t) {
    t.find = OpenFindByKeys(*t.frame);
    ASSERT_NE(t.find, nullptr);
    const wxRect frame = t.frame->GetScreenRect();
    t.find->Move(frame.GetRight() - t.find->GetSize().x, frame.GetBottom() - t.find->GetSize().y);
    t.find->TextEdit()->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == t.find->TextEdit(); },
                          "the find box's text to have the keys"));
    wxUIActionSimulator sim;
    sim.Text("a");
    ASSERT_TRUE(WaitUntil([&] { return t.find->FindNextButton()->IsEnabled(); },
                          "Find Next enabled by the text"));
}

// Filter, then In Progress ticked and OK in the filter list; Clear All undoes it.
void FilterInProgress(EditorFollowsTest& t, bool tick) {
    ASSERT_TRUE(WithModal<dialogs::ActivityFiltersDialog>(
        [&] { t.ClickActivitiesButton(IDC_BUTTON_ACT_FILTER); },
        [&](dialogs::ActivityFiltersDialog& dialog) {
            if (tick) {
                const int row = dialog.RowOf(kInProgressFilter);
                ASSERT_GE(row, 0);
                ClickCell(dialog.Grid(), row, 0);
                ASSERT_TRUE(dialog.IsChecked(row));
            } else {
                Press(dialog.ClearAllButton());
            }
            Press(dialog.FindWindow(wxID_OK));
        }));
}

const TableChange kChanges[] = {
    {"AFilterFromTheRibbon", Nothing, [](EditorFollowsTest& t) { FilterInProgress(t, true); },
     [](EditorFollowsTest& t) { FilterInProgress(t, false); }},
    {"CollapseAll", Nothing,
     [](EditorFollowsTest& t) { t.ClickActivitiesButton(IDC_BUTTON_ACT_COLL_ALL); },
     [](EditorFollowsTest& t) { t.ClickActivitiesButton(IDC_BUTTON_ACT_EXP_ALL); }},
    // The find box is open already, aside from the table; the planner types in the table and
    // finds on.
    {"FindNext", OpenFindAside,
     [](EditorFollowsTest& t) {
         const view::Row* before = t.table->GetSelectedRow();
         Press(t.find->FindNextButton());
         ASSERT_TRUE(WaitUntil([&] { return t.table->GetSelectedRow() != before; },
                               "the row Find Next found selected"));
     },
     [](EditorFollowsTest& t) {
         if (t.frame->GetFindDialog()) Press(t.find->CloseButton());
         ASSERT_TRUE(WaitUntil([&] { return t.frame->GetFindDialog() == nullptr; },
                               "the find box to close"));
     }},
    // Twice on Activity Name's header: the rows run the other way round.
    {"ASortByItsHeader", Nothing,
     [](EditorFollowsTest& t) {
         view::Column* name = t.table->GetLayout()->FindColumn(document::kActivityNameField);
         ASSERT_NE(name, nullptr);
         const view::RectF header = name->GetHeaderRect();
         PaneHost* pane = t.frame->GetTablePane();
         const view::VisibleRowList& rows = t.table->GetVisibleRows();
         for (int click = 0; click < 2; ++click) {
             const uint64_t listing = rows.Listing();
             AwaitNoDoubleClick();
             Click(pane, int(header.x + header.width / 2) - pane->GetScrollX(),
                   int(t.table->GetHeaderHeight() / 2));
             ASSERT_TRUE(WaitUntil([&] { return rows.Listing() != listing; },
                                   "the rows sorted anew"));
         }
     },
     Nothing},
    {"ALayoutSwitch", Nothing,
     [](EditorFollowsTest& t) {
         ASSERT_TRUE(ClickPageTab(t.frame, kPageActivities));
         ChooseLayout(t.frame->FindCombo(IDC_COMBO_ACTIVITY_LAYOUT), "Activity Status Layout");
         ASSERT_TRUE(WaitUntil([&] { return !t.frame->HasPendingRows(); }, "the rest of the rows"));
     },
     [](EditorFollowsTest& t) {
         ChooseLayout(t.frame->FindCombo(IDC_COMBO_ACTIVITY_LAYOUT), "Default Activities");
         ASSERT_TRUE(WaitUntil([&] { return !t.frame->HasPendingRows(); }, "the rest of the rows"));
     }},
    {"AnotherCategory", Nothing,
     [](EditorFollowsTest& t) {
         ASSERT_TRUE(ClickPageTab(t.frame, kPageWbs));
         ASSERT_EQ(t.frame->GetCategory(), kPageWbs);
         ASSERT_TRUE(ClickPageTab(t.frame, kPageActivities));
     },
     Nothing},
};

// "8" typed into a Not Started activity's percent complete, the editor left open: the change
// takes the value into that activity and no other, and Save writes it there.
TEST_P(ChangeUnderEditor, TheValueTypedLandsInItsOwnActivity) {
    if (!HasXlrd()) GTEST_SKIP() << "python3-xlrd is missing";
    const TableChange& change = GetParam();
    ASSERT_NO_FATAL_FAILURE(change.before(*this));
    const int row = ModeOnAtANotStartedRow();
    ASSERT_GE(row, 0);
    document::TaskRecord* task = TaskAt(row);
    const std::wstring code = task->task_code.text();
    ASSERT_NO_FATAL_FAILURE(OpenPercentEditor(row, "8"));

    ASSERT_NO_FATAL_FAILURE(change.change(*this));
    ScreenOf(std::string("editor_under_") + change.name);
    PaneHost* pane = frame->GetTablePane();
    // Taken at once: no editor is left standing over a row of another activity.
    EXPECT_EQ(pane->GetCellEditor(), nullptr);
    EXPECT_EQ(EditedPercents(), std::vector<std::wstring>{code});
    const auto cells = SaveAndReadRow(*task);
    ASSERT_FALSE(cells.empty());
    const document::FieldCatalog& fields = *frame->GetViewSet()->GetDocument()->fields;
    EXPECT_EQ(cells.at(fields.FindActivityField(kPercent)->GetXerName()), "8");
    ASSERT_NO_FATAL_FAILURE(change.undo(*this));
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangeUnderEditor, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<TableChange>& info) {
                             return std::string(info.param.name);
                         });

// In the assignment table, Collapse All under an open editor: the 33 typed goes to its
// assignment, never dropped with the band that covers its row.
TEST_F(EditorFollowsTest, AnAssignmentsValueOutlivesCollapseAll) {
    if (!HasXlrd()) GTEST_SKIP() << "python3-xlrd is missing";
    const int row = AssignmentRowInTheMode(kUnitsPercentComplete);
    ASSERT_GE(row, 0);
    document::AssignmentRecord* assignment = table->GetVisibleRows().At(row)->GetAssignment();
    ClickCell(row, kUnitsPercentComplete);
    Type("33");
    ASSERT_EQ(frame->GetTablePane()->GetCellEditorKind(), EditorKind::Percent);

    ASSERT_TRUE(ClickPageTab(frame, kPageAssignments));
    ASSERT_TRUE(ClickRibbonButton(frame, IDC_BUTTON_ASSGN_COLL_ALL));
    ASSERT_TRUE(WaitUntil(
        [&] {
            const view::Row* listed = table->GetVisibleRows().At(row);
            return !(listed && listed->IsAssignmentRow() && listed->GetAssignment() == assignment);
        },
        "the assignment's row folded away"));
    ScreenOf("editor_under_assignments_collapse_all");
    EXPECT_EQ(frame->GetTablePane()->GetCellEditor(), nullptr);
    const document::AssignmentUpdate* record = updates->FindAssignmentUpdate(assignment);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->edited.Find(kUnitsPercentComplete), nullptr);
    EXPECT_DOUBLE_EQ(record->edited.Find(kUnitsPercentComplete)->as_double(), 33.0);

    const auto cells = SaveAndReadRow(*assignment);
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.at("effort_complete_pct"), "33");
    frame->SelectPage(kPageActivities);
    Pump();
}

// A value the editor cannot read holds back what would list the rows anew: a ribbon command,
// another category's tab and another layout wait, and the editor keeps its text, its note, its
// cell and the keys. Escape lets the text go; the command then runs.
TEST_F(EditorFollowsTest, AValueThatCannotBeReadHoldsTheChangeBack) {
    const int row = ModeOnAtANotStartedRow();
    ASSERT_GE(row, 0);
    PaneHost* pane = frame->GetTablePane();
    ClickCell(row, document::kActivityActualStartField);
    Key(WXK_RETURN);
    ASSERT_EQ(pane->GetCellEditorKind(), EditorKind::Date);
    Type("31-Feb-24");
    const Held held = Holding(row, document::kActivityActualStartField, "31-Feb-24");
    const size_t rows = held.rows;
    ClickActivitiesButton(IDC_BUTTON_ACT_COLL_ALL);
    ASSERT_NO_FATAL_FAILURE(ExpectHeld(held, "Collapse All"));
    ScreenOf("editor_holds_collapse_all");
    ASSERT_TRUE(ClickPageTab(frame, kPageWbs));
    EXPECT_EQ(frame->GetCategory(), kPageActivities);
    ASSERT_NO_FATAL_FAILURE(ExpectHeld(held, "another category"));
    wxComboBox* layouts = frame->FindCombo(IDC_COMBO_ACTIVITY_LAYOUT);
    ASSERT_NE(layouts, nullptr);
    const wxString layout = layouts->GetStringSelection();
    layouts->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return layouts->HasFocus(); }, "the layout box to have the keys"));
    Key(WXK_DOWN);
    EXPECT_EQ(layouts->GetStringSelection(), layout);
    ASSERT_NO_FATAL_FAILURE(ExpectHeld(held, "another layout"));

    Key(WXK_ESCAPE);
    EXPECT_EQ(pane->GetCellEditor(), nullptr);
    EXPECT_EQ(Edited(row, document::kActivityActualStartField), nullptr);
    ClickActivitiesButton(IDC_BUTTON_ACT_COLL_ALL);
    EXPECT_TRUE(WaitUntil([&] { return table->GetVisibleRows().Size() < rows; }, "fewer rows"));
    ClickActivitiesButton(IDC_BUTTON_ACT_EXP_ALL);
    EXPECT_TRUE(WaitUntil([&] { return table->GetVisibleRows().Size() == rows; }, "every row"));
}

class SignUnderEditor : public EditorFollowsTest,
                        public ::testing::WithParamInterface<PercentTable> {};

// A click on the sign of the band that holds the editor's row waits, as a click on the band row
// does: nothing folds, and the editor with its text and note stays over its own row, where the
// value corrected then goes.
TEST_P(SignUnderEditor, AClickOnAGroupsSignWaitsOnAValueThatCannotBeRead) {
    if (!HasXlrd()) GTEST_SKIP() << "python3-xlrd is missing";
    const PercentTable& param = GetParam();
    const int row = RowInTheMode(param);
    ASSERT_GE(row, 0);
    const int band = BandOf(row);
    ASSERT_GE(band, 0);
    const Held held = HoldPercent(row, param.field);

    const view::RectF sign = table->GetVisibleRows().At(band)->GetToggleBox();
    ASSERT_GT(sign.width, 0.0f);
    PaneHost* pane = frame->GetTablePane();
    AwaitNoDoubleClick();
    Click(pane, int(sign.x + sign.width / 2) - pane->GetScrollX(),
          int(sign.y + sign.height / 2) - pane->GetScrollY());
    ScreenOf(std::string("editor_holds_sign_") + param.name);
    const int under = RowUnderEditor(param.field);
    ASSERT_NO_FATAL_FAILURE(ExpectHeld(held, "a click on the band's sign"));

    // "150" corrected to "50" where it stands: the record of the row it stands over takes it.
    Key(WXK_HOME);
    Key(WXK_DELETE);
    EXPECT_EQ(static_cast<wxTextCtrl*>(held.editor)->GetValue(), "50");
    Key(WXK_RETURN);
    EXPECT_EQ(pane->GetCellEditor(), nullptr);
    EXPECT_EQ(SavedCell(under, param.field), "50");
}

INSTANTIATE_TEST_SUITE_P(Tables, SignUnderEditor, ::testing::ValuesIn(kPercentTables),
                         PercentTableName);

// The detail pane's Go To and the find box's Find Next select another row: on a value that
// cannot be read they wait, as the ribbon's commands do.
TEST_F(EditorFollowsTest, GoToAndFindNextWaitOnAValueThatCannotBeRead) {
    if (!frame->IsDetailShown()) ClickActivitiesButton(IDC_BUTTON_ACT_DETAILS);
    ASSERT_TRUE(WaitUntil([&] { return frame->IsDetailShown(); }, "the detail pane"));
    ASSERT_NO_FATAL_FAILURE(OpenFindAside(*this));
    int row = ModeOnAtANotStartedRow();
    while (row >= 0 && TaskAt(row)->successors.empty()) row = NotStartedRow(row + 1);
    ASSERT_GE(row, 0);
    // A successor selected on its tab enables Go To.
    ClickCell(row, kPercent);
    ClickDetailTab(50750);
    PaneHost* links = frame->GetDetailChild(0);
    ASSERT_TRUE(links && links->GetView() && links->GetView()->IsRelationshipTableView());
    view::View* successors = links->GetView();
    Click(links, 30, int(successors->GetHeaderHeight() + successors->GetRowHeight() / 2));
    ASSERT_NE(successors->GetSelectedRow(), nullptr);
    auto* goTo = dynamic_cast<wxButton*>(frame->GetDetailPane()->FindWindow(103));
    ASSERT_TRUE(goTo && goTo->IsEnabled());

    const Held held = HoldPercent(row, kPercent);
    const view::Row* selected = table->GetSelectedRow();
    ASSERT_TRUE(selected && selected->GetRecord() == held.record);
    Press(goTo);
    ASSERT_NO_FATAL_FAILURE(ExpectHeld(held, "Go To"));
    EXPECT_EQ(table->GetSelectedRow(), selected);
    // The keys stay in the find box, a window of its own.
    Press(find->FindNextButton());
    ScreenOf("editor_holds_find_next");
    ASSERT_NO_FATAL_FAILURE(ExpectHeld(held, "Find Next", false));
    EXPECT_EQ(table->GetSelectedRow(), selected);

    Press(find->CloseButton());
    ASSERT_TRUE(
        WaitUntil([&] { return frame->GetFindDialog() == nullptr; }, "the find box to close"));
    ClickCell(row, kPercent);  // the held click gives the keys back to the editor
    Key(WXK_ESCAPE);
    EXPECT_EQ(frame->GetTablePane()->GetCellEditor(), nullptr);
    EXPECT_EQ(Edited(row, kPercent), nullptr);
}

// Escape drops the open editor's text wherever the keys are in the window: after a click on the
// chart, on the ribbon's tab shown or on a tab of the detail pane as in the editor.
TEST_F(EditorFollowsTest, EscapeReachesTheEditorWhereverTheKeysAre) {
    if (!frame->IsRightShown()) ClickActivitiesButton(IDC_BUTTON_ACT_GANTT);
    if (!frame->IsDetailShown()) ClickActivitiesButton(IDC_BUTTON_ACT_DETAILS);
    ASSERT_TRUE(WaitUntil([&] { return frame->IsRightShown() && frame->IsDetailShown(); },
                          "the chart and the detail pane"));
    const int row = ModeOnAtANotStartedRow();
    ASSERT_GE(row, 0);
    struct Case {
        const char* where;
        std::function<void()> click;
    };
    const Case cases[] = {
        {"the chart", [&] { ClickMiddle(frame->GetRightPane()); }},
        {"the ribbon's tab shown",
         [&] {
             AwaitNoDoubleClick();  // a second click on the tab shown folds the ribbon
             ASSERT_TRUE(ClickPageTab(frame, ContextPageOfCategory(frame->GetCategory())));
         }},
        {"a detail tab", [&] { ClickDetailTab(51945); }},
        {"the editor", [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        AwaitNoDoubleClick();
        HoldPercent(row, kPercent);
        ASSERT_NO_FATAL_FAILURE(c.click());
        ASSERT_NE(frame->GetTablePane()->GetCellEditor(), nullptr);
        Key(WXK_ESCAPE);
        EXPECT_EQ(frame->GetTablePane()->GetCellEditor(), nullptr);
        EXPECT_TRUE(frame->GetTablePane()->GetCellEditorNoteText().empty());
        EXPECT_EQ(Edited(row, kPercent), nullptr);
    }
}

// The last guard, where the table pane's view is replaced with an editor still open: a value
// that reads is kept in its cell; one that cannot be read goes with the editor.
TEST_F(EditorFollowsTest, AViewReplacedUnderAnEditorKeepsAValueThatReads) {
    const int row = ModeOnAtANotStartedRow();
    ASSERT_GE(row, 0);
    PaneHost* pane = frame->GetTablePane();
    ASSERT_NO_FATAL_FAILURE(OpenPercentEditor(row, "8"));
    pane->SetView(table);
    EXPECT_EQ(pane->GetCellEditor(), nullptr);
    ASSERT_NE(Edited(row, kPercent), nullptr);
    EXPECT_DOUBLE_EQ(Edited(row, kPercent)->as_double(), 8.0);

    const int other = NotStartedRow(row + 1);
    ASSERT_GE(other, 0);
    ASSERT_NO_FATAL_FAILURE(OpenPercentEditor(other, "150"));
    pane->SetView(table);
    EXPECT_EQ(pane->GetCellEditor(), nullptr);
    EXPECT_TRUE(pane->GetCellEditorNoteText().empty());
    EXPECT_EQ(Edited(other, kPercent), nullptr);
}

// A key opens an editor only over a cell wholly in view: a layout whose cursor column lies off
// the pane, and a Right that leaves the cursor's cell cut at the pane's edge, bring the cell into
// view first; the editor stands on it.
TEST_F(EditorFollowsTest, AnEditorOpensOnlyOverACellWhollyInView) {
    // The chart beside the table, from its ribbon button: the table is wider than its pane.
    ClickActivitiesButton(IDC_BUTTON_ACT_GANTT);
    ASSERT_TRUE(WaitUntil([&] { return frame->IsRightShown(); }, "the chart beside the table"));
    PaneHost* pane = frame->GetTablePane();
    view::CellCursor* cursor = table->GetCellCursor();
    const int row = ModeOnAtANotStartedRow();
    ASSERT_GE(row, 0);
    ASSERT_GT(table->GetContentWidth(), pane->GetClientSize().x);
    const auto expectWhole = [&](const char* when) {
        SCOPED_TRACE(when);
        wxWindow* editor = pane->GetCellEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(Body().Contains(editor->GetRect()))
            << editor->GetRect().x << "," << editor->GetRect().y << " " << editor->GetRect().width;
        ExpectOnCell(int(cursor->GetRowIndex()),
                     table->GetLayout()->GetColumn(uint32_t(cursor->GetColumn()))->FieldId());
    };

    // Percent complete last in another layout, far off the pane's right edge.
    view::Layout* other = nullptr;
    for (const auto& layout : frame->GetViewSet()->Layouts(view::ViewType::Activity))
        if (layout->ViewName() == L"Activity Status Layout") other = layout.get();
    ASSERT_NE(other, nullptr);
    if (!other->FindColumn(kPercent)) other->AddColumn(kPercent, 110);
    ClickCell(row, kPercent);
    ASSERT_EQ(table->GetLayout()->GetColumn(uint32_t(cursor->GetColumn()))->FieldId(), kPercent);
    ASSERT_TRUE(ClickPageTab(frame, kPageActivities));
    wxComboBox* layouts = frame->FindCombo(IDC_COMBO_ACTIVITY_LAYOUT);
    ChooseLayout(layouts, "Activity Status Layout");
    pane->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return !frame->HasPendingRows(); }, "the rest of the rows"));
    ASSERT_EQ(table->GetLayout()->GetColumn(uint32_t(cursor->GetColumn()))->FieldId(), kPercent);
    int left = 0, right = 0;
    ASSERT_TRUE(view::ColumnPixels(table->GetColumnEdges(), cursor->GetColumn(), left, right));
    ASSERT_GT(right - pane->GetScrollX(), pane->GetClientSize().x);  // not wholly in view
    Type("5");
    ASSERT_NO_FATAL_FAILURE(expectWhole("after a layout switch"));
    ScreenOf("editor_opened_after_a_layout_switch");
    Key(WXK_ESCAPE);
    ChooseLayout(layouts, "Default Activities");
    pane->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return !frame->HasPendingRows(); }, "the rest of the rows"));

    // Right from percent complete, wide enough that the step leaves Actual Start, the editable
    // column after it, ten pixels wide at the pane's right edge.
    pane->ScrollTo(0, pane->GetScrollY());
    const int percent = ColumnOf(kPercent);
    ASSERT_EQ(ColumnOf(document::kActivityActualStartField), percent + 1);
    const int width = pane->GetClientSize().x;
    const std::vector<float> edges = table->GetColumnEdges();
    const int wanted = width - 10 + int(edges[1]) - int(edges[size_t(percent)]);
    ASSERT_GT(wanted, 20);
    table->GetLayout()
        ->GetColumn(uint32_t(percent))
        ->SetWidth(float(wanted) / view::GetDisplayScale());
    pane->Refresh();
    ASSERT_TRUE(WaitUntil(
        [&] {
            int from = 0, to = 0;
            return view::ColumnPixels(table->GetColumnEdges(), percent, from, to) &&
                   std::abs(to - from - wanted) <= 1;
        },
        "the column at its new width"));
    ClickCell(row, kPercent);
    wxUIActionSimulator sim;
    sim.MouseMove(frame->ClientToScreen(wxPoint(frame->GetClientSize().x / 2, 4)));
    Key(WXK_RIGHT);
    ASSERT_EQ(cursor->GetColumn(), percent + 1);
    ASSERT_TRUE(view::ColumnPixels(table->GetColumnEdges(), cursor->GetColumn(), left, right));
    ASSERT_LT(left - pane->GetScrollX(), width);
    ASSERT_GT(right - pane->GetScrollX(), width);  // a sliver at the edge
    Key(WXK_RETURN);
    ASSERT_NO_FATAL_FAILURE(expectWhole("after Right to a cut cell"));
    ScreenOf("editor_opened_after_right_to_a_cut_cell");
    Key(WXK_ESCAPE);
}

}  // namespace
}  // namespace kestrel::app
