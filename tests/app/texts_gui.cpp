// Texts a planner reads whole where there is room, reached as a planner reaches them: the detail
// pane's values, the Layout combo, the Steps tab's headers, the column chooser's long names, the
// shifts dialog on a file that gives some periods wrongly, and on a real schedule the link tabs'
// ids, names and headers, the French form's captions, and the form's values at a narrow pane's
// margin. Screenshots go to screens/.
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/tooltip.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/backstage.h"
#include "app/main_frame.h"
#include "app/pane_host.h"
#include "app/print_page.h"
#include "app/ribbon_def.h"
#include "details/activity_tab_tables.h"
#include "details/detail_forms.h"
#include "dialogs/baselines_page.h"
#include "dialogs/calendar_dialogs.h"
#include "dialogs/column_dialogs.h"
#include "dialogs/language_pages.h"
#include "dialogs/message_box.h"
#include "dialogs/options_sheet.h"
#include "dialogs/print_settings_pages.h"
#include "dialogs/shifts_dialog.h"
#include "gui_shell.h"
#include "layouts/column_choice.h"
#include "layouts/layout.h"
#include "layouts/view_set.h"
#include "modal_driver.h"
#include "model/document.h"
#include "model/task_record.h"
#include "platform/message_texts.h"
#include "test_files.h"
#include "values/label_table.h"
#include "views/draw/recording_surface.h"
#include "views/view.h"

namespace kestrel::app {
namespace {

namespace fs = std::filesystem;


const std::string kLongUdf = "Contractor's own reference for the survey of the north abutment";
const std::string kVeryLongUdf =
    "Reference of the temporary works design certificate issued by the checking engineer for "
    "every bay of the sheet piles along the north abutment, before any excavation starts there";

// Long WBS and activity names, two steps, two resources of one name, and shifts of which the
// file gives five periods wrongly: starts at 30:00, 24:00, -3, none and "abc".
const std::string kSchedule =
    "ERMHDR\t19.12\t2025-03-01\tProject\tadmin\tAdmin\tdbx\tProject Management\tUSD\n"
    "%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t1\tP1\n"
    "%T\tPROJWBS\n%F\twbs_id\tproj_id\tparent_wbs_id\tproj_node_flag\twbs_short_name\twbs_name\n"
    "%R\t10\t1\t\tY\tP1\tProject One\n"
    "%R\t11\t1\t10\tN\tW1\tDesign of the north abutment, its piles and the temporary works\n"
    "%T\tRSRC\n%F\trsrc_id\trsrc_short_name\trsrc_name\trsrc_type\n"
    "%R\t20\tJSMITH\tJohn Smith\tRT_Labor\n%R\t21\tJSMITH2\tJohn Smith\tRT_Labor\n"
    "%T\tTASK\n%F\ttask_id\tproj_id\twbs_id\ttask_code\ttask_name\ttask_type\trsrc_id\n"
    "%R\t100\t1\t11\tA100\tDrive the temporary sheet piles along the north abutment before "
    "excavation\tTT_Task\t20\n"
    "%R\t101\t1\t11\tA110\tPour footings\tTT_Task\t21\n"
    "%T\tTASKPROC\n%F\tproc_id\ttask_id\tproj_id\tseq_num\tproc_name\tcomplete_flag\tcomplete_pct"
    "\tproc_wt\n"
    "%R\t80\t100\t1\t1\tSet out\tY\t100\t1\n%R\t81\t100\t1\t2\tDig\tN\t40\t3\n"
    "%T\tUDFTYPE\n%F\tudf_type_id\ttable_name\tudf_type_name\tudf_type_label\tlogical_data_type\n"
    "%R\t1\tTASK\tuser_field_1\t" +
    kLongUdf +
    "\tFT_TEXT\n"
    "%R\t2\tTASK\tuser_field_2\t" +
    kVeryLongUdf +
    "\tFT_TEXT\n"
    "%T\tSHIFT\n%F\tshift_id\tshift_name\n%R\t1\tCrew\n%R\t2\tNight\n"
    "%T\tSHIFTPER\n%F\tshift_period_id\tshift_id\tshift_start_hr_num\n"
    "%R\t1\t1\t0\n%R\t2\t1\t30\n%R\t3\t1\t24\n%R\t4\t1\t-3\n%R\t5\t1\t\n%R\t6\t1\tabc\n"
    "%R\t7\t1\t8\n%R\t8\t2\t20\n"
    "%E\n";

// A real click on a ribbon button of the page shown.
void ClickRibbon(MainFrame& frame, int id) { ASSERT_TRUE(ClickRibbonButton(&frame, id)) << id; }

struct PaintedText {
    int x = 0;
    std::string text;
};

// The texts a view paints into a client area of the given size, scrolled to (x, y), with where
// each starts in the client area.
std::vector<PaintedText> TextsOf(view::View& view, wxSize client, int x = 0, int y = 0) {
    view::RecordingSurface surface;
    view::Canvas& canvas = view.GetCanvas();
    canvas.SetSurface(&surface);
    canvas.SetOrigin(x, y);
    view.Draw({0, 0, float(client.x), float(client.y)});
    canvas.SetSurface(nullptr);
    std::vector<PaintedText> texts;
    for (const std::string& line : surface.Lines()) {
        if (line.rfind("text ", 0) != 0) continue;
        const size_t at = line.find(" at (");
        const size_t quote = line.find(" \"", at);
        PaintedText t;
        sscanf(line.c_str() + at + 5, "%d", &t.x);
        t.text = line.substr(quote + 2, line.size() - quote - 3);
        texts.push_back(t);
    }
    return texts;
}

const PaintedText* Starting(const std::vector<PaintedText>& texts, const std::string& start) {
    for (const PaintedText& t : texts)
        if (t.text.rfind(start, 0) == 0) return &t;
    return nullptr;
}

class TextsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (!frame) return;
        ASSERT_TRUE(OpenText("kestrel_texts.xer", kSchedule));
        frame->SelectPage(kPageActivities);
        Pump();
        m_size = frame->GetSize();
    }
    void TearDown() override {
        if (!frame) return;
        if (frame->IsDetailShown()) frame->RunCommand(IDC_BUTTON_ACT_DETAILS);
        frame->SetSize(m_size);
        EXPECT_TRUE(WaitUntilPlaced(frame));
    }

    void ShowDetails() {
        if (!frame->IsDetailShown()) ClickRibbon(*frame, IDC_BUTTON_ACT_DETAILS);
        Pump();
        ASSERT_TRUE(frame->IsDetailShown());
    }
    wxSize m_size;
};

TEST_F(TextsTest, DetailValuesRunOnIntoTheRoomBesideThem) {
    ShowDetails();
    ClickActivity(L"A100");
    PaneHost* pane = frame->GetDetailPane();
    view::View* form = pane->GetView();
    ASSERT_NE(form, nullptr);
    const std::string wbs = "Design of the north abutment, its piles and the temporary works";
    const std::string name =
        "Drive the temporary sheet piles along the north abutment before excavation";
    // At the window's size the names fit beside their captions.
    auto texts = TextsOf(*form, pane->GetClientSize());
    for (const std::string& whole : {wbs, name}) {
        const PaintedText* shown = Starting(texts, whole.substr(0, 10));
        ASSERT_NE(shown, nullptr) << whole;
        EXPECT_EQ(shown->text, whole);
    }
    Screenshot("texts_detail_general");

    // A narrow window cuts them at the pane's margin, not at the grid's cells.
    frame->SetSize(wxSize(1100, m_size.y));
    ASSERT_TRUE(WaitUntilPlaced(frame));
    const int width = pane->GetClientSize().x;
    texts = TextsOf(*form, pane->GetClientSize());
    const PaintedText* shown = Starting(texts, wbs.substr(0, 10));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text.substr(shown->text.size() - 3), "...");
    // Painted here at 7 pixels a character: more than the 200-pixel cell holds.
    EXPECT_GT(7 * shown->text.size(), 200u + 7 * 5) << shown->text;
    EXPECT_LE(shown->x + 7 * int(shown->text.size()), width);
    Screenshot("texts_detail_general_narrow");

    // On the Successors tab the Go To button stands at the header's right end: the name stops
    // short of it.
    ClickDetailTab(50750);
    auto* goTo = dynamic_cast<wxButton*>(pane->FindWindow(103));
    ASSERT_NE(goTo, nullptr);
    ASSERT_TRUE(goTo->IsShown());
    texts = TextsOf(*form, pane->GetClientSize());
    shown = Starting(texts, name.substr(0, 10));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text.substr(shown->text.size() - 3), "...");
    EXPECT_LE(shown->x + 7 * int(shown->text.size()), goTo->GetPosition().x);
    Screenshot("texts_detail_successors_narrow");
}

TEST_F(TextsTest, StepsHeadersShowWholeInTheirHalfOfThePane) {
    ShowDetails();
    ClickActivity(L"A100");
    ClickDetailTab(40118);
    PaneHost* child = frame->GetDetailChild(0);
    ASSERT_NE(child, nullptr);
    view::View* steps = child->GetView();
    ASSERT_NE(steps, nullptr);
    ASSERT_TRUE(steps->IsActivityStepTableView());
    child->Refresh();
    child->Update();
    ASSERT_TRUE(WaitUntilPlaced(frame));  // the pane at the size its texts are measured against
    // Every caption is painted whole and inside the pane; the table needs no sideways scroll.
    const auto texts = TextsOf(*steps, child->GetClientSize());
    for (int label : {57305, 3140, 57069, 57308, 1832}) {
        const std::wstring labelText = GetLabel(label);
        const std::string caption(labelText.begin(), labelText.end());
        const PaintedText* shown = Starting(texts, caption);
        ASSERT_NE(shown, nullptr) << caption;
        EXPECT_EQ(shown->text, caption);
        EXPECT_LE(shown->x + 7 * int(caption.size()), child->GetClientSize().x) << caption;
    }
    EXPECT_LE(steps->GetContentWidth(), float(child->GetClientSize().x));
    Screenshot("texts_detail_steps");
}

TEST_F(TextsTest, TheLayoutComboShowsItsLongestNameWhole) {
    wxComboBox* combo = frame->FindCombo(IDC_COMBO_ACTIVITY_LAYOUT);
    ASSERT_NE(combo, nullptr);
    const int at = combo->FindString("Grouped by Primary Resource");
    ASSERT_NE(at, wxNOT_FOUND);
    // Chosen as a user chooses: the list opened by a click, then the keys.
    const wxRect rect = combo->GetRect();
    ListWatch list(combo);
    Click(combo->GetParent(), rect.GetRight() - 8, rect.y + rect.height / 2);
    ASSERT_TRUE(WaitUntil([&] { return list.down; }, "the combo's list to open"));
    wxUIActionSimulator sim;
    for (int i = combo->GetSelection(); i < at; ++i) {
        sim.Char(WXK_DOWN);
        Pump();
    }
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return combo->GetSelection() == at; }, "the name chosen"));
    // Its box holds the name's text and the button beside it.
    const int text = combo->GetTextExtent(combo->GetString(at)).x;
    EXPECT_GE(combo->GetSize().x, combo->GetSizeFromTextSize(text).x);
    ScreenshotOf(combo->GetParent(), "texts_layout_combo");
}

TEST_F(TextsTest, TheColumnChooserShowsLongNamesWholeOrAsATip) {
    ASSERT_TRUE(WithModal<dialogs::ColumnsDlg>(
        [&] { ClickRibbon(*frame, IDC_BUTTON_ACT_TABLE); },
        [&](dialogs::ColumnsDlg& dialog) {
            wxListCtrl* list = dialog.AvailableList();
            auto lineOf = [&](const std::string& title) {
                const auto& lines = dialog.Choice().Available();
                for (size_t i = 0; i < lines.size(); ++i)
                    if (lines[i].title == std::wstring(title.begin(), title.end())) return long(i);
                return -1L;
            };
            // A long name fits: the dialog opened wide enough, and the line is not cut.
            const long longLine = lineOf(kLongUdf);
            ASSERT_GE(longLine, 0);
            const int longWidth = list->GetTextExtent(list->GetItemText(longLine)).x;
            EXPECT_GE(list->GetColumnWidth(0), longWidth);
            EXPECT_GT(list->GetClientSize().x, longWidth);
            // One longer than a third of the screen shows whole as the pointer's tip.
            const long veryLongLine = lineOf(kVeryLongUdf);
            ASSERT_GE(veryLongLine, 0);
            EXPECT_GE(list->GetColumnWidth(0),
                      list->GetTextExtent(list->GetItemText(veryLongLine)).x);
            list->EnsureVisible(veryLongLine);
            Pump();
            wxRect rect;
            ASSERT_TRUE(list->GetItemRect(veryLongLine, rect));
            wxUIActionSimulator sim;
            sim.MouseMove(list->ClientToScreen(wxPoint(rect.x + 40, rect.y + rect.height / 2)));
            Pump();
            sim.MouseMove(list->ClientToScreen(wxPoint(rect.x + 44, rect.y + rect.height / 2)));
            Pump();
            wxWindow* lines = list->GetChildren().empty() ? list : list->GetChildren().front();
            EXPECT_EQ(lines->GetToolTipText(), wxString(kVeryLongUdf));
            ScreenshotOf(&dialog, "texts_column_chooser");
            Press(dialog.FindWindow(wxID_CANCEL));
        }));
}

TEST_F(TextsTest, TheShiftsDialogLeavesOutPeriodsTheFileGivesWrongly) {
    frame->SelectPage(kPageResources);
    Pump();
    ASSERT_TRUE(WithModal<dialogs::ResourceShiftsDlg>(
        [&] { ClickRibbon(*frame, IDC_BUTTON_RES_RES_SHIFTS); },
        [&](dialogs::ResourceShiftsDlg& dialog) {
            wxListBox* shifts = dialog.ShiftList();
            ASSERT_EQ(shifts->GetCount(), 2u);
            auto pick = [&](int line) {
                shifts->SetFocus();
                Pump();
                int y = -1;
                for (int at = 1; at < shifts->GetClientSize().y && y < 0; at += 2)
                    if (shifts->HitTest(wxPoint(20, at)) == line) y = at + 3;
                ASSERT_GE(y, 0);
                Click(shifts, 20, y);
                ASSERT_EQ(shifts->GetSelection(), line);
            };
            pick(0);
            // Of seven periods two are possible: 00:00 for 8 hours and 08:00 for 16.
            wxListCtrl* periods = dialog.PeriodList();
            ASSERT_EQ(periods->GetItemCount(), 2);
            EXPECT_EQ(periods->GetItemText(0, 1), "00:00");
            EXPECT_EQ(periods->GetItemText(0, 2), "8");
            EXPECT_EQ(periods->GetItemText(1, 1), "08:00");
            EXPECT_EQ(periods->GetItemText(1, 2), "16");
            EXPECT_NE(dialog.LeftOutNote()->GetLabel().Find("5"), wxNOT_FOUND)
                << dialog.LeftOutNote()->GetLabel();
            EXPECT_TRUE(dialog.LeftOutNote()->IsShown());
            ScreenshotOf(&dialog, "texts_shifts_left_out");
            // A shift the file gives rightly says nothing of periods left out.
            pick(1);
            ASSERT_EQ(periods->GetItemCount(), 1);
            EXPECT_EQ(periods->GetItemText(0, 2), "24");
            EXPECT_TRUE(dialog.LeftOutNote()->GetLabel().empty());
            Press(dialog.FindWindow(wxID_OK));
        }));
    frame->SelectPage(kPageActivities);
    Pump();
}

// The captions of every button in a window, those the toolkit made too, sorted.
std::vector<std::string> ButtonCaptions(wxWindow& window) {
    std::vector<std::string> captions;
    std::function<void(wxWindow&)> collect = [&](wxWindow& w) {
        if (auto* button = dynamic_cast<wxButton*>(&w))
            captions.push_back(button->GetLabel().ToStdString(wxConvUTF8));
        for (wxWindow* child : w.GetChildren()) collect(*child);
    };
    collect(window);
    std::sort(captions.begin(), captions.end());
    return captions;
}

// The numbered texts of the interface language, sorted.
std::vector<std::string> Captions(std::initializer_list<int> ids) {
    std::vector<std::string> captions;
    for (int id : ids) captions.push_back(wxString(platform::Text(id)).ToStdString(wxConvUTF8));
    std::sort(captions.begin(), captions.end());
    return captions;
}

// In French every button of the dialogs reads in French, the OK and Cancel that the toolkit makes
// too, whatever the system's language.
TEST_F(TextsTest, EveryDialogButtonReadsInTheInterfaceLanguage) {
    const InterfaceLanguage french(L"FRA");
    ASSERT_TRUE(french.Loaded());
    ASSERT_EQ(platform::Text(285), L"&Annuler");
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    auto expectCaptions = [](wxWindow& dialog, std::initializer_list<int> ids,
                             const std::string& screen) {
        EXPECT_EQ(ButtonCaptions(dialog), Captions(ids));
        ScreenshotOf(&dialog, screen);
    };

    ASSERT_TRUE(WithModal<dialogs::ColumnsDlg>(
        [&] { ClickRibbon(*frame, IDC_BUTTON_ACT_TABLE); },
        [&](dialogs::ColumnsDlg& dialog) {
            expectCaptions(dialog, {3307, 3308, 3309, 3310, 284, 285}, "french_activity_table");
            Press(dialog.FindWindow(wxID_CANCEL));
        }));
    ASSERT_TRUE(WithModal<dialogs::CalendarDlg>(
        [&] { ClickRibbon(*frame, IDC_BUTTON_ACT_CALENDAR); },
        [&](dialogs::CalendarDlg& dialog) {
            expectCaptions(dialog, {3326, 3327, 284}, "french_calendar");
            EXPECT_TRUE(WithModal<dialogs::CalendarTimePeriodsDlg>(
                [&] { Press(dialog.TimePeriodsButton()); },
                [&](dialogs::CalendarTimePeriodsDlg& periods) {
                    expectCaptions(periods, {284}, "french_calendar_periods");
                    Press(periods.FindWindow(wxID_OK));
                }));
            EXPECT_TRUE(WithModal<dialogs::CalendarWorkweekDlg>(
                [&] { Press(dialog.WorkWeekButton()); },
                [&](dialogs::CalendarWorkweekDlg& week) {
                    expectCaptions(week, {284}, "french_calendar_week");
                    Press(week.FindWindow(wxID_OK));
                }));
            Press(dialog.FindWindow(wxID_OK));
        }));

    ASSERT_TRUE(ClickPageTab(frame, kPageResources));
    Pump();
    ASSERT_TRUE(WithModal<dialogs::ResourceShiftsDlg>(
        [&] { ClickRibbon(*frame, IDC_BUTTON_RES_RES_SHIFTS); },
        [&](dialogs::ResourceShiftsDlg& dialog) {
            expectCaptions(dialog, {284}, "french_shifts");
            Press(dialog.FindWindow(wxID_OK));
        }));
    ASSERT_TRUE(ClickPageTab(frame, kPageAssignments));
    ASSERT_TRUE(WaitForWorker());
    Pump();
    ASSERT_TRUE(WithModal<dialogs::SpreadsheetColumnsDlg>(
        [&] { ClickRibbon(*frame, IDC_BUTTON_ASSGN_TABLE_SPREADSHEET); },
        [&](dialogs::SpreadsheetColumnsDlg& dialog) {
            expectCaptions(dialog, {3307, 3308, 3309, 3310, 284, 285}, "french_spreadsheet_fields");
            Press(dialog.FindWindow(wxID_CANCEL));
        }));

    // The print settings, from the File page: Apply and Cancel.
    ASSERT_TRUE(ClickPageTab(frame, kPageFile));
    ASSERT_TRUE(WaitUntilPlaced(frame));
    Press(frame->GetBackstage()->GetEntry(ID_FILE_PRINT_PREVIEW));
    ASSERT_TRUE(WaitUntilPlaced(frame));
    ASSERT_TRUE(WithModal<dialogs::PrintSettingsDialog>(
        [&] { Press(frame->GetPrintPage()->SettingsButton()); },
        [&](dialogs::PrintSettingsDialog& dialog) {
            expectCaptions(dialog, {3221, 285}, "french_print_settings");
            Press(dialog.FindWindow(wxID_CANCEL));
        }));
    frame->ShowBackstage(false);
    frame->SelectPage(kPageActivities);
    Pump();
}

// The last mapped top-level window of GTK's of this type: one of GTK's own, which wx does not
// list; null while none is on the screen.
GtkWidget* ShownGtkWindow(GType type) {
    GList* windows = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* w = windows; w; w = w->next)
        if (G_TYPE_CHECK_INSTANCE_TYPE(w->data, type) && gtk_widget_get_mapped(GTK_WIDGET(w->data)))
            found = GTK_WIDGET(w->data);
    g_list_free(windows);
    return found;
}

// The toolkit's message box on the screen, once its buttons are placed; null before.
GtkWidget* ShownMessageBox() { return ShownGtkWindow(GTK_TYPE_MESSAGE_DIALOG); }

constexpr GtkResponseType kBoxAnswers[] = {GTK_RESPONSE_OK, GTK_RESPONSE_CANCEL, GTK_RESPONSE_YES,
                                           GTK_RESPONSE_NO};

// The captions of the box's buttons, sorted, their access keys marked with "&" as the program's
// texts mark them (GTK marks them with "_").
std::vector<std::string> BoxCaptions(GtkWidget* box) {
    std::vector<std::string> captions;
    for (GtkResponseType answer : kBoxAnswers)
        if (GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(box), answer)) {
            captions.push_back(gtk_button_get_label(GTK_BUTTON(button)));
            std::replace(captions.back().begin(), captions.back().end(), '_', '&');
        }
    std::sort(captions.begin(), captions.end());
    return captions;
}

// Reads the captions of the message box that `open` brings up and answers it with a real click
// on the button of `answer`; false when no box came up.
bool AnswerMessageBox(const std::function<void()>& open, GtkResponseType answer,
                      std::vector<std::string>& captions) {
    return WhenReady(
        open,
        [answer] {
            GtkWidget* box = ShownMessageBox();
            GtkWidget* button =
                box ? gtk_dialog_get_widget_for_response(GTK_DIALOG(box), answer) : nullptr;
            return button && gtk_widget_get_allocated_width(button) > 1;
        },
        [&] {
            GtkWidget* box = ShownMessageBox();
            captions = BoxCaptions(box);
            GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(box), answer);
            int x = 0, y = 0, left = 0, top = 0;
            gtk_widget_translate_coordinates(button, box, 0, 0, &x, &y);
            gdk_window_get_origin(gtk_widget_get_window(box), &left, &top);
            wxUIActionSimulator sim;
            sim.MouseMove(left + x + gtk_widget_get_allocated_width(button) / 2,
                          top + y + gtk_widget_get_allocated_height(button) / 2);
            sim.MouseClick();
        });
}

// In French the toolkit's message boxes read in French too: the one a failed open shows, reached
// from the recent list, and each set of buttons a question asks with, which answers as the button
// clicked.
TEST_F(TextsTest, MessageBoxesReadInTheInterfaceLanguage) {
    struct Sinks {
        ~Sinks() { RecordMessages(*g_shell); }  // however the test ends
    } sinks;
    const InterfaceLanguage french(L"FRA");
    ASSERT_TRUE(french.Loaded());
    // A file of the recent list that has gone since.
    const test::TempFolder folder("gone");
    const fs::path gone = folder.path() / "gone.xer";
    test::WriteFile(gone, test::ReadFile(test::Fixture("short_rows_v8.2.xer")));
    ASSERT_TRUE(Open(gone));
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    fs::remove(gone);
    frame->SetMessageSink({});
    frame->SetQuestionSink({});

    ASSERT_TRUE(ClickPageTab(frame, kPageFile));
    ASSERT_TRUE(WaitUntilPlaced(frame));
    Press(frame->GetBackstage()->GetEntry(ID_FILE_RECENT));
    ASSERT_TRUE(WaitUntilPlaced(frame));
    wxButton* entry = nullptr;
    for (wxButton* button : frame->GetBackstage()->RecentButtons())
        if (button->GetToolTipText() == wxString(gone.wstring())) entry = button;
    ASSERT_NE(entry, nullptr);
    std::vector<std::string> captions;
    EXPECT_TRUE(AnswerMessageBox(
        [&] {
            Press(entry);
            WaitForOpen();
        },
        GTK_RESPONSE_OK, captions));
    EXPECT_EQ(captions, Captions({284}));
    frame->ShowBackstage(false);
    Pump();

    struct Case {
        long style;
        std::initializer_list<int> captions;
        GtkResponseType click;
        int answer;
    };
    const Case cases[] = {
        {wxOK | wxCANCEL, {284, 285}, GTK_RESPONSE_CANCEL, wxCANCEL},
        {wxOK | wxCANCEL, {284, 285}, GTK_RESPONSE_OK, wxOK},
        {wxYES_NO, {286, 287}, GTK_RESPONSE_NO, wxNO},
        {wxYES_NO | wxCANCEL, {286, 287, 285}, GTK_RESPONSE_YES, wxYES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        int answer = 0;
        captions.clear();
        EXPECT_TRUE(AnswerMessageBox(
            [&] {
                answer = dialogs::ShowMessageBox("?", "Kestrel", c.style | wxICON_QUESTION, frame);
            },
            c.click, captions));
        EXPECT_EQ(captions, Captions(c.captions));
        EXPECT_EQ(answer, c.answer);
    }
}

// Each message box answers the access keys of its buttons, in English and in French: real keys,
// Alt and the letter, on the toolkit's own box, as the dialogs' other buttons answer theirs.
TEST_F(TextsTest, MessageBoxesAnswerTheAccessKeysOfTheirButtons) {
    struct Case {
        long style;
        char key;
        int answer;
    };
    struct Language {
        const wchar_t* code;
        std::vector<Case> cases;
    };
    const Language languages[] = {
        {L"ENU",
         {{wxYES_NO | wxCANCEL, 'n', wxNO},
          {wxYES_NO | wxCANCEL, 'y', wxYES},
          {wxYES_NO | wxCANCEL, 'c', wxCANCEL},
          {wxYES_NO, 'n', wxNO},
          {wxOK | wxCANCEL, 'o', wxOK},
          {wxOK | wxCANCEL, 'c', wxCANCEL},
          {wxOK, 'o', wxOK}}},
        {L"FRA",
         {{wxYES_NO | wxCANCEL, 'n', wxNO},
          {wxYES_NO | wxCANCEL, 'o', wxYES},
          {wxYES_NO | wxCANCEL, 'a', wxCANCEL},
          {wxYES_NO, 'n', wxNO},
          {wxOK | wxCANCEL, 'o', wxOK},
          {wxOK | wxCANCEL, 'a', wxCANCEL}}},
    };
    for (const Language& language : languages) {
        const InterfaceLanguage texts(language.code);
        ASSERT_TRUE(texts.Loaded());
        for (const Case& c : language.cases) {
            SCOPED_TRACE(std::string(language.code == std::wstring(L"ENU") ? "English" : "French") +
                         ", style " + std::to_string(c.style) + ", Alt+" + c.key);
            // A box that leaves the key unanswered is closed after a while, and the test fails.
            struct Closer : wxTimer {
                bool closed = false;
                void Notify() override {
                    if (GtkWidget* box = ShownMessageBox()) {
                        closed = true;
                        gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_DELETE_EVENT);
                    }
                }
            } closer;
            int answer = 0;
            const bool up = WhenReady(
                [&] {
                    answer =
                        dialogs::ShowMessageBox("?", "Kestrel", c.style | wxICON_QUESTION, frame);
                },
                [] {
                    GtkWidget* box = ShownMessageBox();
                    GtkWidget* button =
                        box ? gtk_dialog_get_widget_for_response(GTK_DIALOG(box), GTK_RESPONSE_OK)
                            : nullptr;
                    if (box && !button)
                        button =
                            gtk_dialog_get_widget_for_response(GTK_DIALOG(box), GTK_RESPONSE_YES);
                    return button && gtk_widget_get_allocated_width(button) > 1;
                },
                [&] {
                    PumpFor(100);  // mapped, with the keys
                    wxUIActionSimulator().Char(c.key, wxMOD_ALT);
                    closer.StartOnce(30000);
                });
            closer.Stop();
            EXPECT_TRUE(up);
            EXPECT_FALSE(closer.closed) << "the key left the box open";
            EXPECT_EQ(answer, c.answer);
        }
    }
}

// The system's file chooser on the screen, once mapped; null before.
GtkWidget* ShownFileChooser() { return ShownGtkWindow(GTK_TYPE_FILE_CHOOSER_DIALOG); }

struct ShownChooser {
    std::string filter;  ///< the kind of file it lists
    std::string title;   ///< its window's title
};

// What the chooser that `open` brings up shows on the screen; the chooser is then cancelled.
// Empty when none came up.
ShownChooser ChooserShown(const std::function<void()>& open, const std::string& screen) {
    ShownChooser shown;
    WhenReady(
        open, [] { return ShownFileChooser() != nullptr; },
        [&] {
            PumpFor(200);
            GtkWidget* chooser = ShownFileChooser();
            if (GtkFileFilter* filter = gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(chooser)))
                if (const char* name = gtk_file_filter_get_name(filter)) shown.filter = name;
            if (const char* title = gtk_window_get_title(GTK_WINDOW(chooser))) shown.title = title;
            [[maybe_unused]] const int shot = std::system(
                ("mkdir -p screens && import -window root screens/" + screen + ".png 2>/dev/null")
                    .c_str());
            gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
        });
    return shown;
}

// In French the system's file choosers that the options and the baselines open name the kind of
// file they list in French: the program's own caption, beside the system's buttons. The layouts'
// chooser bears its own title in French too.
TEST_F(TextsTest, TheFileChoosersNameTheirKindOfFileInTheInterfaceLanguage) {
    const InterfaceLanguage french(L"FRA");
    ASSERT_TRUE(french.Loaded());
    frame->SetFileChooser({});
    ASSERT_TRUE(ClickPageTab(frame, kPageFile));
    ASSERT_TRUE(WaitUntilPlaced(frame));
    ShownChooser layouts;
    ASSERT_TRUE(WithModal<dialogs::OptionsSheet>(
        [&] { Press(frame->GetBackstage()->GetEntry(ID_TOOLS_OPTIONS)); },
        [&](dialogs::OptionsSheet& sheet) {
            ClickTreebookPage(sheet.GetBookCtrl(), dialogs::kLayoutsPage);
            auto* page =
                static_cast<dialogs::LayoutsPage*>(sheet.GetOptionPage(dialogs::kLayoutsPage));
            layouts = ChooserShown([&] { Press(page->ImportButton()); }, "french_layout_chooser");
            Press(sheet.FindWindow(wxID_CANCEL));
        }));
    EXPECT_EQ(layouts.filter, "Dispositions Kestrel (*.plf)");
    EXPECT_EQ(layouts.title, "Importer une disposition");

    Press(frame->GetBackstage()->GetEntry(ID_BACKSTAGE_BASELINES));
    ASSERT_TRUE(WaitUntilPlaced(frame));
    EXPECT_EQ(ChooserShown([&] { Press(frame->GetBaselinesPage()->OpenButton(1)); },
                           "french_baseline_chooser")
                  .filter,
              "Fichiers Kestrel (*.xer)");
    frame->ShowBackstage(false);
    frame->SelectPage(kPageActivities);
    Pump();
}

// A real schedule whose activity names outgrow the link tabs' columns, in a window of the
// screen's size and in a narrow one.
class RoomTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (!frame) return;
        m_size = frame->GetSize();
    }
    void TearDown() override {
        if (!frame) return;
        if (frame->IsDetailShown()) frame->RunCommand(IDC_BUTTON_ACT_DETAILS);
        frame->SetSize(m_size);
        EXPECT_TRUE(WaitUntilPlaced(frame));
        LabelTable::Instance().SetUpLanguage(L"ENU");
    }

    // Opens the schedule in a window `width` wide with the detail pane shown, and clicks the
    // activity A5580: eight predecessors, two successors, two resources.
    void OpenAndSelect(int width) {
        frame->SetSize(wxSize(width, 1000));
        ASSERT_TRUE(WaitUntilPlaced(frame));
        ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
        frame->SelectPage(kPageActivities);
        if (!frame->IsDetailShown()) ClickRibbon(*frame, IDC_BUTTON_ACT_DETAILS);
        Pump();
        ASSERT_TRUE(frame->IsDetailShown());
        PaneHost* pane = frame->GetTablePane();
        for (view::Row* r : pane->GetView()->GetVisibleRows().rows) {
            if (r->GetActivity() && r->GetActivity()->task_code.to_string() == L"A5580") {
                pane->KeepRowVisible(r->GetVisibleIndex());
                Pump();
            }
        }
        ClickActivity(L"A5580");
    }
    void Resize(int width) {
        frame->SetSize(wxSize(width, 1000));
        ASSERT_TRUE(WaitUntilPlaced(frame));
    }

    // The tab's table, painted at its pane's size.
    std::vector<PaintedText> TabTexts(int label, view::View*& tab) {
        ClickDetailTab(label);
        PaneHost* child = frame->GetDetailChild(0);
        EXPECT_NE(child, nullptr);
        tab = child ? child->GetView() : nullptr;
        if (!tab) return {};
        child->Refresh();
        child->Update();
        EXPECT_TRUE(WaitUntilPlaced(frame));
        return TextsOf(*tab, child->GetClientSize());
    }

    wxSize m_size;
};

// A text the painter cut short ends in its ellipsis.
bool Cut(const PaintedText& t) {
    return t.text.size() >= 3 && t.text.substr(t.text.size() - 3) == "...";
}

TEST_F(RoomTest, LinkTabsShowIdsNamesAndHeadersWholeWhileThePaneHasRoom) {
    OpenAndSelect(1600);
    struct Tab {
        int label;
        const char* screen;
        view::ColumnList* (view::Layout::*columns)();
        uint32_t captionCategory;
    };
    const Tab tabs[] = {
        {50749, "detail_predecessors", &view::Layout::GetPredColumns, 4},
        {50750, "detail_successors", &view::Layout::GetSuccColumns, 4},
        {50745, "detail_resources", &view::Layout::GetResourceColumns, 5},
    };
    view::Layout* layout = frame->GetViewSet()->GetActivityLayout();
    ASSERT_NE(layout, nullptr);
    auto widths = [&](const Tab& t) {
        std::vector<float> out;
        for (const auto& column : *(layout->*t.columns)()) out.push_back(column->Width());
        return out;
    };
    std::vector<std::vector<float>> stored;
    for (const Tab& t : tabs) stored.push_back(widths(t));

    for (const Tab& t : tabs) {
        SCOPED_TRACE(t.screen);
        view::View* tab = nullptr;
        const auto texts = TabTexts(t.label, tab);
        ASSERT_NE(tab, nullptr);
        ASSERT_GT(tab->GetVisibleRows().Size(), 1u);
        // Every caption, id and name whole, and inside the pane (7 pixels a character here).
        for (const auto& column : *(layout->*t.columns)()) {
            const std::string caption = ToUtf8(column->GetCaption(t.captionCategory));
            EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const PaintedText& p) {
                return p.text == caption;
            })) << caption;
        }
        const int right = frame->GetDetailChild(0)->GetClientSize().x;
        for (const PaintedText& text : texts) {
            EXPECT_FALSE(Cut(text)) << text.text;
            EXPECT_LE(text.x + 7 * int(text.text.size()), right) << text.text;
        }
        Screenshot(std::string(t.screen) + "_wide");
    }
    // The predecessors' longest name, 82 characters, is among them.
    const std::string longest =
        "Conduct geotechnical investigations and testing at WCP and Monazite (New position)";
    view::View* tab = nullptr;
    auto texts = TabTexts(50749, tab);
    const PaintedText* name = Starting(texts, longest.substr(0, 20));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text, longest);

    // A narrow window has no room beside the columns: long names and captions end in an
    // ellipsis.
    Resize(1000);
    for (const Tab& t : tabs) {
        SCOPED_TRACE(t.screen);
        texts = TabTexts(t.label, tab);
        ASSERT_NE(tab, nullptr);
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), Cut));
        Screenshot(std::string(t.screen) + "_narrow");
    }
    texts = TabTexts(50749, tab);
    name = Starting(texts, longest.substr(0, 20));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(Cut(*name)) << name->text;

    // Widened or not, the layout keeps the user's widths, as its column files will.
    for (size_t i = 0; i < std::size(tabs); ++i) EXPECT_EQ(widths(tabs[i]), stored[i]) << i;
}

TEST_F(RoomTest, FrenchCaptionsOfTheFormShowWholeWhileThePaneHasRoom) {
    // The label language is chosen before the document's views exist, as at a start.
    LabelTable::Instance().SetUpLanguage(L"FRA");
    OpenAndSelect(1600);
    view::View* form = frame->GetDetailPane()->GetView();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(static_cast<view::DetailView*>(form)->GetSelectedTab(), GetLabel(51632));
    ClickDetailTab(51632);
    const std::string caption = "Type de pourcentage d'avancement:";
    auto texts = TextsOf(*form, frame->GetDetailPane()->GetClientSize());
    const PaintedText* shown = Starting(texts, "Type de p");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text, caption);
    for (const PaintedText& text : texts) EXPECT_FALSE(Cut(text)) << text.text;
    Screenshot("detail_general_french_wide");

    Resize(900);
    texts = TextsOf(*form, frame->GetDetailPane()->GetClientSize());
    shown = Starting(texts, "Type de p");
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(Cut(*shown)) << shown->text;
    Screenshot("detail_general_french_narrow");
}

TEST_F(RoomTest, FormValuesEndInAnEllipsisAtTheMarginOfANarrowPane) {
    OpenAndSelect(1600);
    PaneHost* pane = frame->GetDetailPane();
    view::View* form = pane->GetView();
    ASSERT_NE(form, nullptr);
    const std::string name = "Undertake geotechnical investigations for power plant location";
    const std::string calendar = "B11-Standard 5 day Workweek";
    struct Page {
        int tab;
        const char* screen;
        std::vector<std::string> values;  // in the grid's last column
    };
    const Page pages[] = {
        {51632, "detail_form_general", {calendar}},
        {51945, "detail_form_status", {}},
        // The Go To button covers the header's right end here.
        {50749, "detail_form_predecessors", {}},
    };
    // Where the header row's texts must stop: the margin, or short of the Go To button.
    auto headerRight = [&](int width) {
        auto* goTo = dynamic_cast<wxButton*>(pane->FindWindow(103));
        return goTo && goTo->IsShown() ? std::min(width, goTo->GetPosition().x) : width;
    };
    for (int windowWidth : {1600, 900}) {
        SCOPED_TRACE(windowWidth);
        Resize(windowWidth);
        for (const Page& page : pages) {
            SCOPED_TRACE(page.screen);
            ClickDetailTab(page.tab);
            const int width = pane->GetClientSize().x - 30;
            const auto texts = TextsOf(*form, pane->GetClientSize());
            Screenshot(std::string(page.screen) + (windowWidth == 1600 ? "_wide" : "_narrow"));
            // Nothing runs past the pane's margin (7 pixels a character here); in a wide pane
            // nothing is cut at all.
            for (const PaintedText& text : texts) {
                EXPECT_LE(text.x + 7 * int(text.text.size()), width) << text.text;
                if (windowWidth == 1600) {
                    EXPECT_FALSE(Cut(text)) << text.text;
                }
            }
            for (const std::string& value : page.values) {
                const PaintedText* shown = Starting(texts, value.substr(0, 9));
                ASSERT_NE(shown, nullptr) << value;
                if (windowWidth == 1600) {
                    EXPECT_EQ(shown->text, value);
                } else {
                    EXPECT_TRUE(Cut(*shown)) << shown->text;
                }
            }
            // The header's name, painted right after its caption.
            auto header = std::find_if(texts.begin(), texts.end(), [](const PaintedText& t) {
                return t.text == "Activity Name:";
            });
            ASSERT_NE(header, texts.end());
            ASSERT_NE(++header, texts.end());
            EXPECT_LE(header->x + 7 * int(header->text.size()), headerRight(width));
            if (windowWidth == 1600) {
                EXPECT_EQ(header->text, name);
            } else {
                EXPECT_TRUE(Cut(*header)) << header->text;
                EXPECT_EQ(header->text.rfind("Undertake", 0), 0u) << header->text;
            }
        }
    }
}

// The width of a text painted here, at 7 pixels a character.
int PaintedWidth(const std::string& utf8) {
    return 7 * int(std::count_if(utf8.begin(), utf8.end(),
                                 [](char c) { return (c & 0xC0) != 0x80; }));
}

// Real notches of a wheel tilted sideways with the pointer over the middle of the window: right
// when positive, left when negative.
void TurnSideways(wxWindow* window, int notches) {
    const wxSize size = window->GetClientSize();
    TiltWheel(window, size.x / 2, size.y / 2, notches);
}

// Real notches of the wheel with Shift held and the pointer over the middle of the window: down
// (to the right) when positive, up when negative.
void TurnWithShift(wxWindow* window, int notches) {
    const wxSize size = window->GetClientSize();
    TurnWheelWithShift(window, size.x / 2, size.y / 2, notches);
}

// A 900-pixel window, in English and in French: the Status page's third group stands below the
// others, and each tab table wider than its pane scrolls sideways under the tilted wheel, and
// under Shift and the wheel, from its first column to its last; at either end every text it paints is whole, or cut with an ellipsis,
// inside the pane.
TEST_F(RoomTest, NothingInANarrowDetailPaneIsOutOfReach) {
    struct Tab {
        int label;
        const char* screen;
    };
    const Tab tabs[] = {{50745, "resources"}, {50749, "predecessors"}, {50750, "successors"},
                        {51634, "codes"}, {40118, "steps"}};
    for (const wchar_t* language : {L"ENU", L"FRA"}) {
        const std::string suffix = language == std::wstring(L"ENU") ? "_english" : "_french";
        SCOPED_TRACE(suffix);
        // Chosen before the document's views exist, as at a start.
        LabelTable::Instance().SetUpLanguage(language);
        OpenAndSelect(900);
        PaneHost* pane = frame->GetDetailPane();
        view::View* form = pane->GetView();
        ASSERT_NE(form, nullptr);

        ClickDetailTab(51945);
        auto texts = TextsOf(*form, pane->GetClientSize());
        const int margin = pane->GetClientSize().x - 30;
        for (const PaintedText& text : texts)
            EXPECT_LE(text.x + PaintedWidth(text.text), margin) << text.text;
        // The constraints' title and captions, whole, under the two groups beside each other.
        const auto whole = [&](int label, const std::wstring& end) {
            const std::string caption = ToUtf8(GetLabel(label) + end);
            const auto at = std::find_if(texts.begin(), texts.end(), [&](const PaintedText& t) {
                return t.x > 250 && t.text == caption;
            });
            EXPECT_NE(at, texts.end()) << caption;
            return at == texts.end() ? 0 : at->x + PaintedWidth(at->text);
        };
        EXPECT_EQ(whole(30103, L""), whole(51490, L"")) << "in the first column";
        for (int label : {40219, 200028}) whole(label, L":");
        Screenshot("narrow_status" + suffix);

        for (const Tab& tab : tabs) {
            SCOPED_TRACE(tab.screen);
            ClickDetailTab(tab.label);
            PaneHost* child = frame->GetDetailChild(0);
            ASSERT_NE(child, nullptr);
            view::View* table = child->GetView();
            ASSERT_NE(table, nullptr);
            child->Refresh();
            child->Update();
            ASSERT_TRUE(WaitUntilPlaced(frame));  // the pane's width, and with it its range, settled
            const wxSize client = child->GetClientSize();
            const int range = child->GetRangeX();
            ASSERT_GT(range, 0) << "the table is wider than its pane";
            // Its first and last columns' captions.
            std::wstring first, last;
            if (view::Layout* layout = table->GetLayout()) {
                const bool links = table->IsRelationshipTableView();
                const view::ColumnList* columns =
                    !links ? layout->GetResourceColumns()
                    : static_cast<view::RelationshipTableView*>(table)->GetDirection() == 0
                        ? layout->GetPredColumns()
                        : layout->GetSuccColumns();
                ASSERT_FALSE(columns->empty());
                first = columns->front()->GetCaption(links ? 4 : 5);
                last = columns->back()->GetCaption(links ? 4 : 5);
            } else {
                const bool steps = table->IsActivityStepTableView();
                first = GetLabel(steps ? 57305 : 50836);
                last = GetLabel(steps ? 1832 : 50832);
            }
            // The pane's texts as painted at its position: each inside it; a caption shown whole
            // or from its start.
            const auto shows = [&](const std::wstring& caption) {
                texts = TextsOf(*table, client, child->GetScrollX(), child->GetScrollY());
                bool found = false;
                for (const PaintedText& text : texts) {
                    EXPECT_GE(text.x, 0) << text.text;
                    EXPECT_LE(text.x + PaintedWidth(text.text), client.x) << text.text;
                    const std::string start =
                        Cut(text) ? text.text.substr(0, text.text.size() - 3) : text.text;
                    const std::string whole = ToUtf8(caption);
                    if (Cut(text) ? !start.empty() && whole.rfind(start, 0) == 0
                                  : text.text == whole)
                        found = true;
                }
                return found;
            };
            TurnSideways(child, -(range / 20 + 3));
            EXPECT_EQ(child->GetScrollX(), 0);
            EXPECT_TRUE(shows(first)) << ToUtf8(first);
            Screenshot("narrow_" + std::string(tab.screen) + suffix);
            TurnSideways(child, range / 20 + 3);
            EXPECT_EQ(child->GetScrollX(), range);
            EXPECT_TRUE(shows(last)) << ToUtf8(last);
            Screenshot("narrow_" + std::string(tab.screen) + suffix + "_scrolled");
            // Shift and the wheel go the same way, with a wheel that does not tilt.
            TurnWithShift(child, -(range / 60 + 2));
            EXPECT_EQ(child->GetScrollX(), 0);
            EXPECT_EQ(child->GetScrollY(), 0);
            TurnWithShift(child, range / 60 + 2);
            EXPECT_EQ(child->GetScrollX(), range);
            EXPECT_TRUE(shows(last)) << ToUtf8(last);
        }
    }
}

// Each tab table keeps its own sideways place: Successors opens at its first column whatever
// Predecessors was scrolled to, and each is where it was left when its tab is clicked again.
TEST_F(RoomTest, EachTabTableKeepsItsOwnPlace) {
    OpenAndSelect(900);
    const auto scrolledAcross = [&](int label, int notches) {
        ClickDetailTab(label);
        PaneHost* child = frame->GetDetailChild(0);
        EXPECT_NE(child, nullptr);
        if (!child) return 0;
        EXPECT_GT(child->GetRangeX(), 0);
        if (notches != 0) TurnWithShift(child, notches);
        return child->GetScrollX();
    };
    const int predecessors = scrolledAcross(50749, 2);
    ASSERT_GT(predecessors, 0);
    EXPECT_EQ(scrolledAcross(50750, 0), 0) << "the successors at their first column";
    const int successors = scrolledAcross(50750, 1);
    ASSERT_GT(successors, 0);
    ASSERT_NE(successors, predecessors);
    EXPECT_EQ(scrolledAcross(50749, 0), predecessors);
    EXPECT_EQ(scrolledAcross(50750, 0), successors);
    EXPECT_EQ(scrolledAcross(50745, 0), 0) << "the resources at their first column";
}

}  // namespace
}  // namespace kestrel::app
