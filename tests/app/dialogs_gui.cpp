// The column-choice, calendar and shift dialogs on a display, each opened by a real click on its
// ribbon button and driven by real clicks: a column added through the dialog shows in the table,
// the calendars of the real files show month by month, and shifts of one name each keep their own
// periods. Screenshots of each dialog go to screens/.
#include <gdk/gdk.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <functional>

#include "app/main_frame.h"
#include "app/pane_host.h"
#include "app/ribbon_def.h"
#include "catalogue/field_catalog.h"
#include "details/detail_forms.h"
#include "dialogs/calendar_dialogs.h"
#include "dialogs/column_dialogs.h"
#include "dialogs/shifts_dialog.h"
#include "gui_shell.h"
#include "modal_driver.h"
#include "layouts/layout.h"
#include "layouts/view_set.h"
#include "model/document.h"
#include "model/task_record.h"
#include "test_files.h"
#include "values/label_table.h"
#include "views/draw/canvas.h"
#include "views/draw/recording_surface.h"
#include "views/view.h"

namespace kestrel::app {
namespace {

// A real click on a ribbon button of the page shown.
void ClickRibbon(MainFrame& frame, int id) {
    wxRibbonButtonBar* found = nullptr;
    std::function<void(wxWindow*)> search = [&](wxWindow* window) {
        for (wxWindow* child : window->GetChildren()) {
            if (auto* bar = dynamic_cast<wxRibbonButtonBar*>(child);
                bar && bar->IsShownOnScreen() && bar->GetItemById(id))
                found = bar;
            if (!found) search(child);
        }
    };
    search(&frame);
    ASSERT_NE(found, nullptr) << "no button " << id << " on the page shown";
    const wxRect rect = found->GetItemRect(id);
    Click(found, rect.x + rect.width / 2, rect.y + rect.height / 2);
}

// A real click on a line of a list, with Ctrl held to add it to the selection.
void ClickLine(wxListCtrl* list, long line, bool control = false) {
    list->EnsureVisible(line);
    Pump();
    wxRect rect;
    ASSERT_TRUE(list->GetItemRect(line, rect));
    wxUIActionSimulator sim;
    if (control) sim.KeyDown(WXK_CONTROL);
    sim.MouseMove(list->ClientToScreen(wxPoint(rect.x + 30, rect.y + rect.height / 2)));
    Pump();
    sim.MouseClick();
    if (control) sim.KeyUp(WXK_CONTROL);
    Pump();
}

void ClickLine(wxListBox* list, int line) {
    list->SetSelection(wxNOT_FOUND);
    list->EnsureVisible(line);
    Pump();
    // The point of the line, found as the list itself finds lines under the pointer.
    int y = -1;
    for (int at = 1; at < list->GetClientSize().y && y < 0; at += 2)
        if (list->HitTest(wxPoint(20, at)) == line) y = at + 3;
    ASSERT_GE(y, 0) << "line " << line << " not on screen";
    list->SetFocus();
    Pump();
    wxUIActionSimulator sim;
    sim.MouseMove(list->ClientToScreen(wxPoint(20, y)));
    Pump();
    sim.MouseClick();
    Pump();
    EXPECT_EQ(list->GetSelection(), line);
}

long LineOf(const dialogs::ColumnChoiceDialog& dialog, uint32_t fieldId) {
    const auto& lines = dialog.Choice().Available();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].field && lines[i].field->FieldId() == fieldId) return long(i);
    return -1;
}

std::string Recorded(view::View& view) {
    view::RecordingSurface surface;
    view::Canvas& canvas = view.GetCanvas();
    canvas.SetSurface(&surface);
    canvas.SetOrigin(0, 0);
    view.Draw({0, 0, view.GetContentWidth() + 10, 200});
    canvas.SetSurface(nullptr);
    return surface.Dump();
}

std::vector<uint32_t> Ids(const view::ColumnList& list) {
    std::vector<uint32_t> ids;
    for (const auto& column : list) ids.push_back(column->FieldId());
    return ids;
}

class DialogsTest : public ShellTest {
protected:
    /// The schedule of two projects at its Activities page; its activity layout.
    view::Layout* OpenAtActivitiesLayout() {
        EXPECT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
        frame->SelectPage(kPageActivities);
        Pump();
        view::Layout* layout = frame->GetViewSet()->GetActivityLayout();
        EXPECT_NE(layout, nullptr);
        return layout;
    }
};

TEST_F(DialogsTest, AColumnAddedThroughTheDialogShowsInTheTable) {
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    frame->SelectPage(kPageActivities);
    Pump();
    view::View* table = frame->GetTablePane()->GetView();
    ASSERT_NE(table, nullptr);
    view::Layout* layout = frame->GetViewSet()->GetActivityLayout();
    ASSERT_NE(layout, nullptr);
    const std::vector<uint32_t> before = Ids(*layout->GetColumns());
    // Two step counts, neither in the default layout.
    constexpr uint32_t kStepsDone = 7, kStepsWaiting = 9;
    ASSERT_EQ(layout->FindColumn(kStepsDone), nullptr);
    ASSERT_EQ(Recorded(*table).find("Steps Completed"), std::string::npos);
    // An activity selected near the pane's foot.
    ClickLastWholeRow();
    const document::TaskRecord* selected = table->GetSelectedRow()->GetActivity();
    ASSERT_NE(selected, nullptr);

    ASSERT_TRUE(WithModal<dialogs::ColumnChoiceDialog>(
        [&] { ClickRibbon(*frame, IDC_BUTTON_ACT_TABLE); },
        [&](dialogs::ColumnChoiceDialog& dialog) {
            EXPECT_FALSE(dialog.AddButton()->IsEnabled());
            const long waiting = LineOf(dialog, kStepsWaiting);
            const long done = LineOf(dialog, kStepsDone);
            ASSERT_GE(waiting, 0);
            ASSERT_GE(done, 0);
            ClickLine(dialog.AvailableList(), waiting);
            ClickLine(dialog.AvailableList(), done, true);
            EXPECT_EQ(dialogs::SelectedLines(*dialog.AvailableList()).size(), 2u);
            ScreenshotOf(&dialog, "columns_dialog_selected");
            Press(dialog.AddButton());
            // Line order decides: "Steps Completed" comes before "Steps Not Started".
            std::vector<uint32_t> expected = before;
            expected.push_back(kStepsDone);
            expected.push_back(kStepsWaiting);
            EXPECT_EQ(Ids(*layout->GetColumns()), expected);
            EXPECT_TRUE(dialog.AddButton()->IsEnabled());  // the next field is selected

            // The last line moves up one place, then the first one goes.
            const long last = dialog.ShownList()->GetItemCount() - 1;
            ClickLine(dialog.ShownList(), last);
            EXPECT_FALSE(dialog.DownButton()->IsEnabled());
            Press(dialog.UpButton());
            EXPECT_EQ(dialogs::SelectedLines(*dialog.ShownList()), std::vector<int>{int(last - 1)});
            EXPECT_EQ(layout->GetColumns()->back()->FieldId(), kStepsDone);
            ClickLine(dialog.ShownList(), 0);
            EXPECT_FALSE(dialog.UpButton()->IsEnabled());
            Press(dialog.RemoveButton());
            EXPECT_EQ(layout->GetColumns()->front()->FieldId(), before[1]);
            ScreenshotOf(&dialog, "columns_dialog");
            Press(dialog.FindWindow(wxID_OK));
        }));
    Pump();
    EXPECT_FALSE(FindShown<dialogs::ColumnChoiceDialog>());
    // The table shows the new columns at once.
    table = frame->GetTablePane()->GetView();
    ASSERT_NE(table, nullptr);
    const std::string drawn = Recorded(*table);
    EXPECT_NE(drawn.find("Steps Completed"), std::string::npos);
    EXPECT_NE(drawn.find("Steps Not"), std::string::npos);  // the caption may end in an ellipsis
    // The rows listed anew keep the activity selected, and in view.
    ASSERT_NE(table->GetSelectedRow(), nullptr);
    EXPECT_EQ(table->GetSelectedRow()->GetActivity(), selected);
    EXPECT_TRUE(SelectionShows()) << frame->GetTablePane()->GetScrollY();
    Screenshot("columns_added");
}

// The header a click sorted by stays highlighted on its column when the column dialog moves the
// column, on the screen as in the view.
TEST_F(DialogsTest, TheSortedHeaderStaysHighlightedOnItsColumnMovedInTheDialog) {
    view::Layout* layout = OpenAtActivitiesLayout();
    ASSERT_NE(layout, nullptr);
    PaneHost* pane = frame->GetTablePane();
    view::View* table = pane->GetView();
    ASSERT_NE(table, nullptr);
    const uint32_t name = layout->GetColumn(1)->FieldId();
    // The sky blue of a highlighted header, a little inside a column's header cell.
    const auto highlighted = [&](int column) {
        const std::vector<float> edges = table->GetColumnEdges();
        const wxImage shown = OnScreen(pane);
        const int x = int(edges.at(size_t(column))) - pane->GetScrollX() + 3;
        return shown.IsOk() && x >= 0 && x < shown.GetWidth() && shown.GetRed(x, 3) == 51 &&
               shown.GetGreen(x, 3) == 153 && shown.GetBlue(x, 3) == 255;
    };
    const view::RectF header = layout->GetColumn(1)->GetHeaderRect();
    Click(pane, int(header.x + header.width / 2) - pane->GetScrollX(),
          int(table->GetHeaderHeight() / 2));
    ASSERT_EQ(table->GetMovedColumn(), 1);
    ASSERT_TRUE(WaitUntil([&] { return highlighted(1); }, "the clicked header highlighted"));

    ASSERT_TRUE(WithModal<dialogs::ColumnChoiceDialog>(
        [&] { ClickRibbon(*frame, IDC_BUTTON_ACT_TABLE); },
        [&](dialogs::ColumnChoiceDialog& dialog) {
            ClickLine(dialog.ShownList(), 1);
            Press(dialog.DownButton());
            Press(dialog.DownButton());
            Press(dialog.FindWindow(wxID_OK));
        }));
    ASSERT_EQ(layout->GetColumn(3)->FieldId(), name);
    table = pane->GetView();
    EXPECT_EQ(table->GetMovedColumn(), 3);
    EXPECT_TRUE(WaitUntil([&] { return highlighted(3) && !highlighted(1); },
                          "the highlight on the column's new place alone"));
    Screenshot("sorted_header_moved");
}

// After Add the list of fields stays where it was read to, with the field after the one added
// selected: a second Add takes it.
TEST_F(DialogsTest, TheFieldListKeepsItsPlaceAfterAdd) {
    view::Layout* layout = OpenAtActivitiesLayout();
    ASSERT_NE(layout, nullptr);
    const std::vector<uint32_t> before = Ids(*layout->GetColumns());
    ASSERT_TRUE(WithModal<dialogs::ColumnChoiceDialog>(
        [&] { ClickRibbon(*frame, IDC_BUTTON_ACT_TABLE); },
        [&](dialogs::ColumnChoiceDialog& dialog) {
            wxListCtrl* list = dialog.AvailableList();
            const auto& lines = dialog.Choice().Available();
            // A field well down the list, and the field after it.
            const long picked = long(lines.size() * 2 / 3);
            long field = picked;
            while (field < long(lines.size()) && !lines[size_t(field)].field) ++field;
            long next = field + 1;
            while (next < long(lines.size()) && !lines[size_t(next)].field) ++next;
            ASSERT_LT(next, long(lines.size()));
            const uint32_t added = lines[size_t(field)].field->FieldId();
            const uint32_t following = lines[size_t(next)].field->FieldId();
            // Read down to a few lines past them, then the field clicked.
            ClickLine(list, std::min(next + 5, long(lines.size()) - 1));
            ClickLine(list, field);
            const long top = list->GetTopItem();
            ASSERT_GT(top, 10);
            const wxString topLine = list->GetItemText(top);
            Press(dialog.AddButton());
            EXPECT_EQ(layout->GetColumns()->back()->FieldId(), added);
            EXPECT_EQ(list->GetItemText(list->GetTopItem()), topLine);
            const std::vector<int> selected = dialogs::SelectedLines(*list);
            ASSERT_EQ(selected.size(), 1u);
            EXPECT_EQ(dialog.Choice().Available().at(size_t(selected[0])).field->FieldId(),
                      following);
            ScreenshotOf(&dialog, "columns_dialog_after_add");
            ASSERT_TRUE(dialog.AddButton()->IsEnabled());
            Press(dialog.AddButton());
            EXPECT_EQ(layout->GetColumns()->back()->FieldId(), following);
            Press(dialog.FindWindow(wxID_CANCEL));
        }));
    EXPECT_EQ(layout->GetColumns()->size(), before.size() + 2);
}

// Add greys out under its own click, its line gone: the keys go to the list of fields it adds
// from, where Space then acts on the field chosen for the next Add, not on a button that closes
// the dialog.
TEST_F(DialogsTest, SpaceAfterAddActsInTheFieldList) {
    view::Layout* layout = OpenAtActivitiesLayout();
    ASSERT_NE(layout, nullptr);
    const size_t before = layout->GetColumns()->size();
    bool open = false;
    ASSERT_TRUE(WithModal<dialogs::ColumnChoiceDialog>(
        [&] { ClickRibbon(*frame, IDC_BUTTON_ACT_TABLE); },
        [&](dialogs::ColumnChoiceDialog& dialog) {
            wxListCtrl* list = dialog.AvailableList();
            const auto& lines = dialog.Choice().Available();
            long field = 0;
            while (field < long(lines.size()) && !lines[size_t(field)].field) ++field;
            ASSERT_LT(field, long(lines.size()));
            ClickLine(list, field);
            Press(dialog.AddButton());
            ASSERT_EQ(layout->GetColumns()->size(), before + 1);
            const wxWindow* focus = wxWindow::FindFocus();
            EXPECT_TRUE(focus && (focus == list || focus->GetParent() == list));
            const std::vector<int> chosen = dialogs::SelectedLines(*list);
            ASSERT_EQ(chosen.size(), 1u);
            wxUIActionSimulator().Char(WXK_SPACE);
            Pump();
            open = dialog.IsShown();
            // As Space does in a list of several choices: the chosen field is unchosen.
            EXPECT_TRUE(dialogs::SelectedLines(*list).empty());
            EXPECT_EQ(layout->GetColumns()->size(), before + 1);
        }));
    EXPECT_TRUE(open);
}

// A button greyed out by its own click (Remove, its line gone) leaves the keys with the dialog:
// Escape still closes it, and the removal stays, as every button's change does.
TEST_F(DialogsTest, EscapeClosesTheColumnDialogAfterRemoveGreysOutUnderItsClick) {
    view::Layout* layout = OpenAtActivitiesLayout();
    ASSERT_NE(layout, nullptr);
    const std::vector<uint32_t> before = Ids(*layout->GetColumns());
    bool closed = false;
    ASSERT_TRUE(WithModal<dialogs::ColumnChoiceDialog>(
        [&] { ClickRibbon(*frame, IDC_BUTTON_ACT_TABLE); },
        [&](dialogs::ColumnChoiceDialog& dialog) {
            ClickLine(dialog.ShownList(), 1);
            Press(dialog.RemoveButton());
            ASSERT_FALSE(dialog.RemoveButton()->IsEnabled());
            wxUIActionSimulator().Char(WXK_ESCAPE);
            closed = bool(WaitUntil([&] { return !dialog.IsShown(); }, "the dialog to close"));
        }));
    EXPECT_TRUE(closed);
    std::vector<uint32_t> kept = before;
    kept.erase(kept.begin() + 1);
    EXPECT_EQ(Ids(*layout->GetColumns()), kept);
}

TEST_F(DialogsTest, TheTabAndSpreadsheetColumnButtonsEditTheirLists) {
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    frame->SelectPage(kPageActivities);
    Pump();
    // Enabled only while the detail form shows the tab of the same name.
    EXPECT_FALSE(frame->IsCommandEnabled(IDC_BUTTON_ACT_PRED_TABLE));
    if (!frame->IsDetailShown()) { ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_ACT_DETAILS)); }
    ClickRow([](view::Row& r) { return r.GetVisibleIndex() == 3; });
    ClickDetailTab(50749);
    auto* detail = static_cast<view::DetailView*>(frame->GetDetailPane()->GetView());
    EXPECT_TRUE(frame->IsCommandEnabled(IDC_BUTTON_ACT_PRED_TABLE));
    EXPECT_FALSE(frame->IsCommandEnabled(IDC_BUTTON_ACT_SUCC_TABLE));
    EXPECT_FALSE(frame->IsCommandEnabled(IDC_BUTTON_ACT_RSRC_TABLE));

    view::Layout* layout = frame->GetViewSet()->GetActivityLayout();
    const size_t count = layout->GetPredColumns()->size();
    ASSERT_GT(count, 1u);
    ASSERT_TRUE(WithModal<dialogs::RelationshipColumnsDlg>(
        [&] { ClickRibbon(*frame, IDC_BUTTON_ACT_PRED_TABLE); },
        [&](dialogs::RelationshipColumnsDlg& dialog) {
            ClickLine(dialog.ShownList(), 0);
            Press(dialog.RemoveButton());
            ScreenshotOf(&dialog, "predecessor_columns_dialog");
            Press(dialog.FindWindow(wxID_CANCEL));  // Cancel keeps what was done
        }));
    EXPECT_EQ(layout->GetPredColumns()->size(), count - 1);
    // The tab stays on the predecessors, which show one column fewer.
    EXPECT_EQ(detail->GetSelectedTab(), GetLabel(50749));
    ASSERT_NE(frame->GetDetailChild(0)->GetView(), nullptr);

    frame->SelectPage(kPageAssignments);
    ASSERT_TRUE(WaitForWorker());
    Pump();
    view::Layout* assignments = frame->GetViewSet()->GetAssignmentLayout();
    ASSERT_NE(assignments, nullptr);
    const size_t fields = assignments->GetSpreadsheetColumns()->size();
    ASSERT_TRUE(WithModal<dialogs::SpreadsheetColumnsDlg>(
        [&] { ClickRibbon(*frame, IDC_BUTTON_ASSGN_TABLE_SPREADSHEET); },
        [&](dialogs::SpreadsheetColumnsDlg& dialog) {
            long first = -1;
            const auto& lines = dialog.Choice().Available();
            for (size_t i = 0; i < lines.size() && first < 0; ++i)
                if (lines[i].field) first = long(i);
            ASSERT_GE(first, 0);
            ClickLine(dialog.AvailableList(), first);
            Press(dialog.AddButton());
            ScreenshotOf(&dialog, "spreadsheet_fields_dialog");
            Press(dialog.FindWindow(wxID_OK));
        }));
    EXPECT_EQ(assignments->GetSpreadsheetColumns()->size(), fields + 1);
    Screenshot("spreadsheet_field_added");
    frame->SelectPage(kPageActivities);
    Pump();
}

TEST_F(DialogsTest, SpreadsheetRowsStayInLineWithTheTableAfterAFieldChange) {
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    frame->SelectPage(kPageAssignments);
    ASSERT_TRUE(WaitForWorker());
    Pump();
    PaneHost* table = frame->GetTablePane();
    PaneHost* sheet = frame->GetRightPane();
    view::Layout* layout = frame->GetViewSet()->GetAssignmentLayout();
    ASSERT_NE(layout, nullptr);
    ASSERT_GE(layout->GetSpreadsheetColumns()->size(), 4u);
    // The sheet's horizontal bar takes height from it alone where bars are not drawn over the
    // content: its rows then scroll over a longer range than the table's.
    const wxSize size = sheet->GetSize();
    sheet->SetSize(size.x, size.y - 17);
    ASSERT_TRUE(WaitUntilPlaced(frame));
    ASSERT_LT(sheet->GetClientSize().y, table->GetClientSize().y);
    // Where the lines between rows fall on screen, below the header, at x in the pane.
    const int top = int(table->GetView()->GetHeaderHeight()) + 2;
    auto rowLines = [top](PaneHost* pane, int x) {
        const wxImage image = OnScreen(pane);
        std::vector<int> lines;
        for (int y = top; y < image.GetHeight(); ++y)
            if (image.GetRed(x, y) == 200 && image.GetGreen(x, y) == 200 &&
                image.GetBlue(x, y) == 200)
                lines.push_back(y);
        return lines;
    };
    // Down with the wheel, then three fields fewer: the rows shrink to above where both stood.
    TurnWheel(table, 100, 300, 250);
    ASSERT_EQ(table->GetScrollY(), sheet->GetScrollY());
    ASSERT_TRUE(WithModal<dialogs::SpreadsheetColumnsDlg>(
        [&] { ClickRibbon(*frame, IDC_BUTTON_ASSGN_TABLE_SPREADSHEET); },
        [&](dialogs::SpreadsheetColumnsDlg& dialog) {
            for (int i = 0; i < 3; ++i) {
                ClickLine(dialog.ShownList(), 0);
                Press(dialog.RemoveButton());
            }
            Press(dialog.FindWindow(wxID_OK));
        }));
    ASSERT_TRUE(WaitUntilPlaced(frame));
    EXPECT_EQ(table->GetScrollY(), sheet->GetScrollY());
    const std::vector<int> tableLines = rowLines(table, 60), sheetLines = rowLines(sheet, 3);
    EXPECT_GT(tableLines.size(), 5u);
    EXPECT_EQ(tableLines, sheetLines);
    Screenshot("spreadsheet_in_line");
    sheet->SetSize(size);
}

TEST_F(DialogsTest, CalendarsShowMonthByMonth) {
    ASSERT_TRUE(Open(test::Fixture("cyrillic_cp1251_v20.12.xer")));
    const document::Document* document = frame->GetViewSet()->GetDocument();
    frame->SelectPage(kPageResources);
    Pump();
    ASSERT_TRUE(WithModal<dialogs::CalendarDlg>(
        [&] { ClickRibbon(*frame, IDC_BUTTON_RES_CALENDAR); },
        [&](dialogs::CalendarDlg& dialog) {
            // Global calendars first, the first one chosen.
            ASSERT_GT(dialog.CalendarList()->GetCount(), 1u);
            EXPECT_EQ(dialog.CalendarList()->GetSelection(), 0);
            ASSERT_NE(dialog.SelectedCalendar(), nullptr);
            EXPECT_EQ(dialog.SelectedCalendar(), document->calendars[0].get());
            EXPECT_EQ(dialog.NameEdit()->GetValue(), "Corporate - Standard Full Time");

            // The 7x24 calendar, with its exceptions, in a month of them.
            const int line = dialog.CalendarList()->FindString("7x24");
            ASSERT_NE(line, wxNOT_FOUND);
            ClickLine(dialog.CalendarList(), line);
            ASSERT_NE(dialog.SelectedCalendar(), nullptr);
            EXPECT_EQ(dialog.NameEdit()->GetValue(), "7x24");
            const document::CalendarRecord& cal = *dialog.SelectedCalendar();
            ASSERT_FALSE(cal.Exceptions().empty());
            const int64_t target = cal.Exceptions().begin()->first;
            const DateFields when = BreakDownUtc(target);
            // Arrows step month by month to the first exception's month.
            int guard = 0;
            while ((dialog.DisplayedYear() != when.year || dialog.DisplayedMonth() != when.month) &&
                   ++guard < 400) {
                const bool back = dialog.DisplayedYear() * 12 + dialog.DisplayedMonth() >
                                  when.year * 12 + when.month;
                const view::Rect arrow = back ? dialog.Grid().previousArrow : dialog.Grid().nextArrow;
                if (guard <= 2) {
                    Click(dialog.MonthArea(), (arrow.left + arrow.right) / 2,
                          (arrow.top + arrow.bottom) / 2);
                } else {
                    // Years away: the rest of the way without a click per month.
                    wxMouseEvent click(wxEVT_LEFT_DOWN);
                    click.SetPosition(wxPoint((arrow.left + arrow.right) / 2, (arrow.top + arrow.bottom) / 2));
                    click.SetEventObject(dialog.MonthArea());
                    dialog.MonthArea()->GetEventHandler()->ProcessEvent(click);
                }
            }
            ASSERT_EQ(dialog.DisplayedMonth(), when.month);
            // Stepping selects the 1st; a click on a day selects that day.
            EXPECT_EQ(BreakDownUtc(dialog.SelectedDay()).day, 1);
            const view::MonthGrid grid = dialog.Grid();
            const view::MonthGrid::Day& day = grid.days[size_t(when.day - 1)];
            Click(dialog.MonthArea(), (day.cell.left + day.cell.right) / 2,
                  (day.cell.top + day.cell.bottom) / 2);
            EXPECT_EQ(dialog.SelectedDay(), target);
            ScreenshotOf(&dialog, "calendar_dialog");

            EXPECT_TRUE(WithModal<dialogs::CalendarTimePeriodsDlg>(
                [&] { Press(dialog.TimePeriodsButton()); },
                [&](dialogs::CalendarTimePeriodsDlg& periods) {
                    EXPECT_EQ(periods.HoursEdit(0)->GetValue(), "22.0");
                    EXPECT_EQ(periods.HoursEdit(1)->GetValue(), "154.0");
                    ScreenshotOf(&periods, "calendar_time_periods");
                    Press(periods.FindWindow(wxID_OK));
                }));
            EXPECT_TRUE(WithModal<dialogs::CalendarWorkweekDlg>(
                [&] { Press(dialog.WorkWeekButton()); },
                [&](dialogs::CalendarWorkweekDlg& week) {
                    EXPECT_EQ(week.WeekdayList()->GetSelection(), 0);
                    ClickLine(week.WeekdayList(), 3);
                    EXPECT_EQ(week.WeekdayList()->GetSelection(), 3);
                    ScreenshotOf(&week, "calendar_work_week");
                    Press(week.FindWindow(wxID_OK));
                }));

            // Project calendars: only those of type 2.
            Press(dialog.KindButton(view::CalendarKind::Project));
            EXPECT_TRUE(dialog.KindButton(view::CalendarKind::Project)->GetValue());
            for (unsigned i = 0; i < dialog.CalendarList()->GetCount(); ++i) {
                dialog.CalendarList()->SetSelection(int(i));
                wxCommandEvent pick(wxEVT_LISTBOX, dialog.CalendarList()->GetId());
                pick.SetInt(int(i));
                pick.SetEventObject(dialog.CalendarList());
                dialog.CalendarList()->GetEventHandler()->ProcessEvent(pick);
                ASSERT_NE(dialog.SelectedCalendar(), nullptr);
                EXPECT_EQ(dialog.SelectedCalendar()->clndr_type.value(), 2);
            }
            Press(dialog.FindWindow(wxID_OK));
        }));
}

// Clicks on a month arrow as quick as a user's double and triple clicks: each one steps a month.
TEST_F(DialogsTest, QuickClicksOnTheMonthArrowsStepAMonthEach) {
    ASSERT_TRUE(Open(test::Fixture("cyrillic_cp1251_v20.12.xer")));
    ASSERT_TRUE(ClickPageTab(frame, kPageResources));
    Pump();
    ASSERT_TRUE(WithModal<dialogs::CalendarDlg>(
        [&] { ClickRibbon(*frame, IDC_BUTTON_RES_CALENDAR); },
        [&](dialogs::CalendarDlg& dialog) {
            auto shown = [&dialog] { return dialog.DisplayedYear() * 12 + dialog.DisplayedMonth() - 1; };
            const int64_t first = shown();
            struct Case { bool next; int clicks; int64_t after; };
            for (const Case& c : {Case{true, 12, first + 12}, Case{false, 7, first + 5}}) {
                SCOPED_TRACE(c.next ? "next" : "previous");
                const view::Rect arrow = c.next ? dialog.Grid().nextArrow : dialog.Grid().previousArrow;
                wxUIActionSimulator sim;
                sim.MouseMove(dialog.MonthArea()->ClientToScreen(
                    wxPoint((arrow.left + arrow.right) / 2, (arrow.top + arrow.bottom) / 2)));
                Pump();
                // Queued together, as the fastest hand gives them.
                for (int i = 0; i < c.clicks; ++i) sim.MouseClick();
                Pump();
                EXPECT_EQ(shown(), c.after);
            }
            Press(dialog.FindWindow(wxID_OK));
        }));
    frame->SelectPage(kPageActivities);
    Pump();
}

// Two shifts of one name, and a resource calendar named like the global one.
const char kShiftFile[] =
    "ERMHDR\t19.12\t 2025-03-01\tProject\tadmin\tAdmin\tdbx\tProject Management\tUSD\n"
    "%T\tCALENDAR\n%F\tclndr_id\tclndr_name\tclndr_type\tday_hr_cnt\tweek_hr_cnt\tmonth_hr_cnt\t"
    "year_hr_cnt\tclndr_data\n"
    "%R\t1\tStandard\tCA_Base\t8\t40\t172\t2000\t(0||CalendarData()((0||DaysOfWeek()((0||1()())"
    "(0||2()((0||0(s|08:00|f|16:00)())))(0||3()((0||0(s|08:00|f|16:00)())))"
    "(0||4()((0||0(s|08:00|f|16:00)())))(0||5()((0||0(s|08:00|f|16:00)())))"
    "(0||6()((0||0(s|08:00|f|16:00)())))(0||7()())))(0||Exceptions()())))\n"
    "%R\t2\tStandard\tCA_Rsrc\t24\t168\t730\t8760\t(0||CalendarData()((0||DaysOfWeek()("
    "(0||1()((0||0(s|00:00|f|00:00)())))(0||2()((0||0(s|00:00|f|00:00)())))"
    "(0||3()((0||0(s|00:00|f|00:00)())))(0||4()((0||0(s|00:00|f|00:00)())))"
    "(0||5()((0||0(s|00:00|f|00:00)())))(0||6()((0||0(s|00:00|f|00:00)())))"
    "(0||7()((0||0(s|00:00|f|00:00)()))))))\n"
    "%T\tSHIFT\n%F\tshift_id\tshift_name\n%R\t1\tCrew\n%R\t2\tCrew\n%R\t3\tDay\n"
    "%T\tSHIFTPER\n%F\tshift_period_id\tshift_id\tshift_start_hr_num\n"
    "%R\t1\t1\t0\n%R\t2\t1\t8\n%R\t3\t1\t16\n%R\t4\t2\t6\n%R\t5\t2\t18\n%R\t6\t3\t8\n"
    "%E\n";

TEST_F(DialogsTest, RecordsOfOneNameEachShowTheirOwnData) {
    const test::TempFolder folder("shifts");
    test::WriteFile(folder.path() / "shifts.xer", kShiftFile);
    ASSERT_TRUE(Open(folder.path() / "shifts.xer"));
    const document::Document* document = frame->GetViewSet()->GetDocument();
    frame->SelectPage(kPageResources);
    Pump();
    ASSERT_TRUE(WithModal<dialogs::ResourceShiftsDlg>(
        [&] { ClickRibbon(*frame, IDC_BUTTON_RES_RES_SHIFTS); },
        [&](dialogs::ResourceShiftsDlg& dialog) {
            ASSERT_EQ(dialog.ShiftList()->GetCount(), 3u);
            EXPECT_EQ(dialog.ShiftList()->GetSelection(), wxNOT_FOUND);
            EXPECT_EQ(dialog.PeriodList()->GetItemCount(), 0);
            ClickLine(dialog.ShiftList(), 1);
            ASSERT_EQ(dialog.SelectedShift(), document->shifts[1].get());
            ASSERT_EQ(dialog.PeriodList()->GetItemCount(), 2);
            EXPECT_EQ(dialog.PeriodList()->GetItemText(0, 1), "06:00");
            EXPECT_EQ(dialog.PeriodList()->GetItemText(0, 2), "12");
            ClickLine(dialog.ShiftList(), 0);
            ASSERT_EQ(dialog.PeriodList()->GetItemCount(), 3);
            for (long row = 0; row < 3; ++row) EXPECT_EQ(dialog.PeriodList()->GetItemText(row, 2), "8");
            ScreenshotOf(&dialog, "resource_shifts");
            Press(dialog.FindWindow(wxID_OK));
        }));

    ASSERT_TRUE(WithModal<dialogs::CalendarDlg>(
        [&] { ClickRibbon(*frame, IDC_BUTTON_RES_CALENDAR); },
        [&](dialogs::CalendarDlg& dialog) {
            Press(dialog.KindButton(view::CalendarKind::Resource));
            ASSERT_EQ(dialog.CalendarList()->GetCount(), 1u);
            // The resource calendar, not the global one of the same name.
            EXPECT_EQ(dialog.SelectedCalendar(), document->calendars[1].get());
            ScreenshotOf(&dialog, "calendar_resource_same_name");
            Press(dialog.FindWindow(wxID_OK));
        }));
    frame->SelectPage(kPageActivities);
    Pump();
}

}  // namespace
}  // namespace kestrel::app
