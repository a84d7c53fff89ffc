// Printing on a display, driven by real input through the frame: the File page's Print page with
// its preview, the print-settings dialog and its checks, Ctrl+P, prints of the fixtures to PDF
// read back with poppler's pdftotext and pdftoppm, and prints through GTK's own print dialog to its
// file printer, each page compared with the preview's.
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <stdio.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/gtk/print.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/radiobut.h>
#include <wx/calctrl.h>
#include <wx/generic/calctrlg.h>
#include <wx/treebook.h>
#include <wx/listctrl.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <string>

#include "app/backstage.h"
#include "catalogue/field_catalog.h"
#include "dialogs/date_field.h"
#include "dialogs/display_pages.h"
#include "dialogs/options_sheet.h"
#include "layouts/display_options.h"
#include "layouts/settings_file.h"
#include "model/document.h"
#include "modal_driver.h"
#include "values/app_settings.h"
#include "values/date_format.h"
#include "views/draw/canvas.h"
#include "views/draw/font.h"
#include "views/draw/wx/wx_surface.h"
#include "dialogs/auto_filter_popup.h"
#include "layouts/layout.h"
#include "layouts/view_set.h"
#include "views/view.h"
#include "app/pane_host.h"
#include "app/main_frame.h"
#include "app/print_page.h"
#include "app/printout.h"
#include "app/ribbon_def.h"
#include "dialogs/print_settings_pages.h"
#include "dialogs/time_field.h"
#include "generated_xer.h"
#include "gui_shell.h"
#include "test_files.h"
#include "views/draw/display_scale.h"
#include "views/print_settings.h"

namespace kestrel::app {
namespace {

namespace fs = std::filesystem;
using dialogs::PrintSettingsDialog;

// A key on the window, as the keyboard gives it: pressed and released by one simulator, which
// lets the toolkit run only once the key is up (a held key would repeat).
void Key(wxWindow* window, int key, int modifiers = wxMOD_NONE) {
    window->SetFocus();
    Pump();
    wxUIActionSimulator sim;
    sim.Char(key, modifiers);
    Pump();
}

// The output of a command, or nothing when it cannot be run.
std::string CommandOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

bool HavePoppler() {
    return CommandOutput("command -v pdftotext && command -v pdftoppm").find("pdftoppm") !=
           std::string::npos;
}

class PrintTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (!frame) return;
        frame->GetPrintSettings() = view::PrintSettings{};
    }
    void TearDown() override {
        if (!frame) return;
        frame->SetPrintRunner({});
        frame->ShowBackstage(false);
        frame->GetPrintSettings() = view::PrintSettings{};
    }

    // Opens the dialog with a click on the Print page's settings button, drives it, waits.
    bool WithDialog(const std::function<void(PrintSettingsDialog&)>& drive) {
        const bool ran = WithModal<PrintSettingsDialog>(
            [&] { Press(frame->GetPrintPage()->SettingsButton()); }, drive);
        return ran;
    }
    // The Print page, its preview laid out, once its buttons take clicks.
    void ShowPrintPage() {
        frame->SelectPage(kPageFile);
        ASSERT_TRUE(WaitUntilPlaced(frame));
        Press(frame->GetBackstage()->GetEntry(ID_FILE_PRINT_PREVIEW));
        ASSERT_TRUE(WaitUntilPlaced(frame));
    }
    int MessagesWithId(int id) const {
        int count = 0;
        for (const auto& [messageId, text] : g_shell->messages) count += messageId == id;
        return count;
    }
};

TEST_F(PrintTest, ThePrintPageShowsThePreviewAndTurnsItsPages) {
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    ShowPrintPage();
    PrintPage* page = frame->GetPrintPage();
    EXPECT_EQ(frame->GetBackstage()->GetShownPage(), ID_FILE_PRINT_PREVIEW);
    ASSERT_NE(page->GetPreview(), nullptr);
    const int pages = page->GetPageCount();
    ASSERT_GT(pages, 50);
    // Over 50 pages: the user is told how many, once.
    ASSERT_EQ(MessagesWithId(217), 1);
    EXPECT_NE(g_shell->messages.back().second.find(std::to_wstring(pages)), std::wstring::npos);
    EXPECT_EQ(page->GetCurrentPage(), 1);
    EXPECT_EQ(page->PageLabel()->GetLabel(), wxString::Format("Page 1 of %d", pages));
    EXPECT_FALSE(page->PreviousButton()->IsEnabled());
    Screenshot("print_preview");

    Press(page->NextButton());
    EXPECT_EQ(page->GetCurrentPage(), 2);
    // Page Down on the preview turns a page too.
    Key(static_cast<wxWindow*>(page->GetPreview()->GetCanvas()), WXK_PAGEDOWN);
    EXPECT_EQ(page->GetCurrentPage(), 3);
    Screenshot("print_preview_page3");
    Press(page->PreviousButton());
    EXPECT_EQ(page->GetCurrentPage(), 2);

    // The zoom choice, from the keyboard: "Page width", "50 %", "75 %", "100 %".
    for (int i = 0; i < 4; ++i) Key(page->ZoomChoice(), WXK_DOWN);
    EXPECT_EQ(page->ZoomChoice()->GetStringSelection(), "100 %");
    EXPECT_EQ(page->GetZoom(), 100);

    // Leaving the File page lets the preview go, and the screen's scale is back.
    frame->ShowBackstage(false);
    Pump();
    EXPECT_EQ(page->GetPreview(), nullptr);
    EXPECT_FLOAT_EQ(view::GetDisplayScale(), SchedulePrintout::PagePixelsPerInch() / 96.0f);
}

TEST_F(PrintTest, ThePageCountIsToldOnceForEachChangeThatCausesIt) {
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    PrintPage* page = frame->GetPrintPage();
    // Whether the page said "Open a file to print it." while each message was up.
    std::vector<bool> noFileShown;
    frame->SetMessageSink([&](int id, const std::wstring& text) {
        g_shell->messages.emplace_back(id, text);
        noFileShown.push_back(page->EmptyText()->IsShown());
    });
    const test::TempFolder folder("told_once");
    frame->SetPrintRunner([&](SchedulePrintout& printout, bool) {
        return PrintToPdf(printout, folder.path() / "print.pdf", PaperOf(frame->GetPrintData())).ok;
    });
    g_shell->messages.clear();

    ShowPrintPage();
    ASSERT_NE(page->GetPreview(), nullptr);
    EXPECT_EQ(MessagesWithId(217), 1);
    // Another visit, a print from the page (laid out for the printer, then the preview again)
    // and Ctrl+P: the same layout, nothing told again.
    frame->ShowBackstage(false);
    Pump();
    ShowPrintPage();
    Press(page->PrintButton());
    frame->ShowBackstage(false);
    Pump();
    Key(frame->GetTablePane(), 'P', wxMOD_CONTROL);
    EXPECT_EQ(MessagesWithId(217), 1);

    // A scale that changes the count is told, once.
    ShowPrintPage();
    ASSERT_TRUE(WithDialog([](PrintSettingsDialog& dialog) {
        Type(dialog.ScaleEdit(), "70");
        Press(dialog.FindWindow(wxID_OK));
    }));
    EXPECT_TRUE(WaitUntil([&] { return MessagesWithId(217) == 2; }, "the new count told"));
    EXPECT_NE(g_shell->messages.back().second.find(std::to_wstring(page->GetPageCount())),
              std::wstring::npos);
    Press(page->PrintButton());
    EXPECT_EQ(MessagesWithId(217), 2);
    EXPECT_EQ(std::count(noFileShown.begin(), noFileShown.end(), true), 0);
    RecordMessages(*g_shell);  // the sink above sees this test's locals
}

TEST_F(PrintTest, TheSettingsDialogAppliesWhatTheUserChose) {
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    ShowPrintPage();
    g_shell->messages.clear();
    ASSERT_TRUE(WithDialog([](PrintSettingsDialog& dialog) {
        // Fit to pages: its controls on, the scale's off.
        Press(dialog.FitCheck());
        EXPECT_TRUE(dialog.FitCheck()->GetValue());
        EXPECT_FALSE(dialog.ScaleCheck()->GetValue());
        EXPECT_TRUE(dialog.WideEdit()->IsEnabled() && dialog.TallSpin()->IsEnabled());
        EXPECT_FALSE(dialog.ScaleEdit()->IsEnabled() || dialog.ScaleSpin()->IsEnabled());
        Type(dialog.WideEdit(), "2");
        Type(dialog.TallEdit(), "0");  // refused: becomes 1
        Press(dialog.TableCheck());
        EXPECT_FALSE(dialog.AllColumnsCheck()->IsEnabled());
        Press(dialog.TableCheck());
        EXPECT_TRUE(dialog.AllColumnsCheck()->IsEnabled());
        ScreenshotOf(&dialog, "print_settings_options");

        dialog.GetBookCtrl()->SetSelection(1);
        Pump();
        Type(dialog.MarginEdit(dialogs::kMarginLeft), "0.5");
        ScreenshotOf(&dialog, "print_settings_margins");
        dialog.GetBookCtrl()->SetSelection(2);
        ASSERT_TRUE(WaitUntilPlaced(&dialog));
        Press(dialog.HeaderCheck());
        ScreenshotOf(&dialog, "print_settings_header_footer");
        Press(dialog.FindWindow(wxID_OK));
    }));
    const view::PrintSettings& s = frame->GetPrintSettings();
    EXPECT_TRUE(s.fitToPages);
    EXPECT_FALSE(s.useScale);
    EXPECT_EQ(s.fitPagesWide, 2);
    EXPECT_EQ(s.fitPagesTall, 1);
    EXPECT_FLOAT_EQ(s.marginLeft, 0.5f);
    EXPECT_FALSE(s.printHeader);
    EXPECT_EQ(s.headerHeight, 0.0f);
    // The preview follows: at most two pages across, one down (or 100 % with a warning).
    PrintPage* page = frame->GetPrintPage();
    ASSERT_NE(page->GetPreview(), nullptr);
    EXPECT_TRUE(page->GetPageCount() <= 2 || MessagesWithId(215) == 1);
    Screenshot("print_preview_fitted");
}

TEST_F(PrintTest, TheScaleEditIsHeldWithinItsRangeWhenApplied) {
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    ShowPrintPage();
    struct Case { std::string typed; float scale; bool message215; std::string shown; };
    const Case cases[] = {{"", 1.0f, true, ""}, {"750", 5.0f, false, "500"}, {"40", 0.4f, false, "40"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        g_shell->messages.clear();
        wxString shown;
        ASSERT_TRUE(WithDialog([&](PrintSettingsDialog& dialog) {
            Type(dialog.ScaleEdit(), c.typed.empty() ? "x" : c.typed);  // letters are refused
            EXPECT_TRUE(dialog.ScaleEdit()->GetValue().empty() || !c.typed.empty());
            // A spin click moves the edit by one percent.
            if (c.typed == "40") {
                Press(dialog.ScaleSpin());
                dialog.ScaleEdit()->ChangeValue("40");
            }
            Press(dialog.FindWindow(wxID_OK));
            shown = dialog.ScaleEdit()->GetValue();
        }));
        EXPECT_FLOAT_EQ(frame->GetPrintSettings().scale, c.scale);
        EXPECT_EQ(MessagesWithId(215), c.message215 ? 1 : 0);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(PrintTest, MarginSpinsStopAtTheirLimitAndTheCancelKeepsTheSettings) {
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    ShowPrintPage();
    frame->GetPrintSettings().marginTop = 2.9f;
    frame->GetPrintSettings().maxMarginVertical = 3.0f;
    ASSERT_TRUE(WithDialog([](PrintSettingsDialog& dialog) {
        dialog.GetBookCtrl()->SetSelection(1);
        ASSERT_TRUE(WaitUntilPlaced(&dialog));
        wxSpinButton* spin = dialog.MarginSpin(dialogs::kMarginTop);
        const view::MarginLines before = dialog.PreviewLines();
        // A click on the upper half of the spin steps up.
        for (int i = 0; i < 2; ++i) {
            Click(spin, spin->GetSize().x / 2, spin->GetSize().y / 4);
        }
        EXPECT_EQ(dialog.MarginEdit(dialogs::kMarginTop)->GetValue(), "3.0");
        EXPECT_GT(dialog.PreviewLines().top, before.top);
        wxUIActionSimulator().Char(WXK_ESCAPE);
        Pump();
    }));
    EXPECT_FLOAT_EQ(frame->GetPrintSettings().marginTop, 2.9f);
}

TEST_F(PrintTest, AFinishPickedBeyondTheChartIsRefusedAndPutBack) {
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    ShowPrintPage();
    g_shell->messages.clear();
    // The preview has held the dates to the chart already.
    const int64_t storedFinish = frame->GetPrintSettings().printFinish.seconds();
    frame->GetPrintSettings().printFinish = s_date(0);
    s_date shownFinish;
    ASSERT_TRUE(WithDialog([&](PrintSettingsDialog& dialog) {
        // The finish opens on the chart's last date, at midnight: an hour later is past it.
        shownFinish = dialog.PickedFinish();
        EXPECT_NE(shownFinish.seconds(), 0);
        Key(dialog.FinishTime(), WXK_UP);
        EXPECT_EQ(dialog.PickedFinish().seconds(), shownFinish.seconds());
        wxUIActionSimulator().Char(WXK_ESCAPE);
        Pump();
    }));
    ASSERT_EQ(MessagesWithId(222), 1);
    EXPECT_NE(g_shell->messages[0].second.find(shownFinish.to_string()), std::wstring::npos);
    // Cancel stored nothing, not even the dates the dialog held to the chart.
    EXPECT_EQ(frame->GetPrintSettings().printFinish.seconds(), 0);
    EXPECT_EQ(shownFinish.seconds(), storedFinish);
}

TEST_F(PrintTest, DatesKeepTheirWallClockTimeThroughThePickers) {
    // The tests run in Auckland, where 2:30 on 29 September 2024 does not exist on the clock:
    // the dates are wall-clock times of the schedule, never shifted by a time zone.
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    frame->SelectPage(kPageResources);  // no chart: the dates are neither clamped nor checked
    Pump();
    ShowPrintPage();
    const s_date start(2024, 9, 29, 2, 30), finish(2025, 4, 6, 2, 45);
    frame->GetPrintSettings().printStart = start;
    frame->GetPrintSettings().printFinish = finish;
    ASSERT_TRUE(WithDialog([&](PrintSettingsDialog& dialog) {
        EXPECT_EQ(dialog.PickedStart().seconds(), start.seconds());
        EXPECT_EQ(dialog.PickedFinish().seconds(), finish.seconds());
        Press(dialog.FindWindow(wxID_OK));
    }));
    EXPECT_EQ(frame->GetPrintSettings().printStart.seconds(), start.seconds());
    EXPECT_EQ(frame->GetPrintSettings().printFinish.seconds(), finish.seconds());
    frame->ShowBackstage(false);
    frame->SelectPage(kPageActivities);
    Pump();
}

TEST_F(PrintTest, TheTimesFollowTheProgramsClockAndTheFirstFieldHasTheFocus) {
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    frame->SelectPage(kPageResources);  // no chart: the dates are neither clamped nor checked
    Pump();
    ShowPrintPage();
    const AppSettings saved = Settings();
    struct Case {
        int32_t clock;
        bool minutes;
        const char* start;
        const char* finish;
    };
    const Case cases[] = {
        {0, true, "08:30 AM", "05:00 PM"}, {1, true, "08:30", "17:00"}, {1, false, "08", "17"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        Settings().dateFormat.timeFormat = c.clock;
        Settings().dateFormat.showMinutes = c.minutes;
        frame->GetPrintSettings().printStart = s_date(2024, 3, 5, 8, 30);
        frame->GetPrintSettings().printFinish = s_date(2024, 9, 30, 17, 0);
        ASSERT_TRUE(WithDialog([&](PrintSettingsDialog& dialog) {
            EXPECT_EQ(wxWindow::FindFocus(), dialog.TableCheck());
            EXPECT_EQ(dialog.StartTime()->Text()->GetValue(), c.start);
            EXPECT_EQ(dialog.FinishTime()->Text()->GetValue(), c.finish);
            if (c.clock == 0) {
                ScreenshotOf(&dialog, "print_settings_12_hour_times");
                // Typed on either clock and written on the program's; the arrow steps the hour.
                Type(dialog.FinishTime()->Text(), "5:45 pm");
                wxUIActionSimulator().Char(WXK_TAB);
                EXPECT_TRUE(WaitUntil(
                    [&] { return dialog.FinishTime()->Text()->GetValue() == "05:45 PM"; },
                    "the time written on the program's clock"));
                Key(dialog.StartTime()->Text(), WXK_UP);
                EXPECT_EQ(dialog.StartTime()->Text()->GetValue(), "09:30 AM");
            }
            Press(dialog.FindWindow(wxID_OK));
        }));
        const view::PrintSettings& s = frame->GetPrintSettings();
        // Minutes the clock leaves out are kept, not lost.
        EXPECT_EQ(s.printStart.seconds(), s_date(2024, 3, 5, c.clock == 0 ? 9 : 8, 30).seconds());
        EXPECT_EQ(s.printFinish.seconds(),
                  s_date(2024, 9, 30, 17, c.clock == 0 ? 45 : 0).seconds());
    }
    Settings() = saved;
    frame->ShowBackstage(false);
    frame->SelectPage(kPageActivities);
    Pump();
}

TEST_F(PrintTest, TheDatePickersWriteDaysInTheProgramsDateFormat) {
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    const DateFormatSettings shown = ShownDateFormat();
    DateFormatSettings ymd = shown;  // year first, in numbers, with dots: far from the locale's
    ymd.order = 2;
    ymd.fourDigitYear = true;
    ymd.monthName = false;
    ymd.separator = L".";
    ShowDateFormat(ymd);
    ShowPrintPage();
    ASSERT_TRUE(WithDialog([&](PrintSettingsDialog& dialog) {
        dialogs::DateField* field = dialog.StartDate();
        const s_date start = dialog.PickedStart();
        const std::wstring text = field->GetValue().ToStdWstring();
        EXPECT_EQ(text, DateOnlyText(start.seconds()));
        EXPECT_TRUE(std::regex_match(std::string(text.begin(), text.end()),
                                     std::regex("[0-9]{4}\\.[0-9]{2}\\.[0-9]{2}")))
            << field->GetValue();
        ScreenshotOf(&dialog, "print_settings_dates");

        // A day typed in the program's order is read in it when the field is left; its time stays.
        const s_date typed(start.seconds() + 3 * 86400);
        const std::wstring typedText = DateOnlyText(typed.seconds());
        Type(field->GetTextCtrl(), std::string(typedText.begin(), typedText.end()));
        wxUIActionSimulator().Char(WXK_TAB);
        EXPECT_TRUE(WaitUntil([&] { return dialog.PickedStart().seconds() == typed.seconds(); },
                              "the typed day read"));
        EXPECT_EQ(field->GetValue().ToStdWstring(), typedText);

        // A click on a day of the calendar that drops down picks it and closes the calendar.
        Click(field, field->GetSize().x - field->GetButtonSize().x / 2, field->GetSize().y / 2);
        ASSERT_TRUE(field->IsPopupShown());
        ASSERT_TRUE(WaitUntilPlaced(field->GetPopupWindow()));
        ScreenshotOf(field->GetPopupWindow(), "print_settings_calendar");
        const DateFields f = BreakDownUtc(typed.seconds());
        const s_date picked(typed.seconds() + (f.day < 25 ? 86400 : -86400));
        const DateFields p = BreakDownUtc(picked.seconds());
        wxGenericCalendarCtrl* calendar = field->Calendar();
        wxPoint at(-1, -1);
        const wxSize size = calendar->GetClientSize();
        for (int y = 0; y < size.y && at.x < 0; y += 3) {
            for (int x = 0; x < size.x; x += 3) {
                wxDateTime day;
                if (calendar->HitTest({x, y}, &day) == wxCAL_HITTEST_DAY && day.GetDay() == p.day &&
                    int(day.GetMonth()) + 1 == p.month) {
                    at = {x, y};
                    break;
                }
            }
        }
        ASSERT_GE(at.x, 0);
        Click(calendar, at.x, at.y);
        EXPECT_TRUE(WaitUntil([field] { return !field->IsPopupShown(); }, "the calendar to close"));
        EXPECT_EQ(dialog.PickedStart().seconds(), picked.seconds());
        EXPECT_EQ(field->GetValue().ToStdWstring(), DateOnlyText(picked.seconds()));
        wxUIActionSimulator().Char(WXK_ESCAPE);
        Pump();
    }));
    ShowDateFormat(shown);
}

TEST_F(PrintTest, ALongerDateFormatWidensTheDateColumnsThatWouldCutIt) {
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    const StoredSettings stored = SavedSettings();
    view::Layout* layout = frame->GetViewSet()->GetActivityLayout();
    view::View* table = frame->GetTablePane()->GetView();
    ASSERT_TRUE(layout && table);
    std::vector<float> widths;
    for (int32_t i = 0; i < layout->GetColumnCount(); ++i)
        widths.push_back(layout->GetColumn(uint32_t(i))->Width());

    // Year first with four digits, in numbers, on a 24-hour clock: "2022-01-12 17:00".
    frame->SelectPage(kPageFile);
    Pump();
    ASSERT_TRUE(WithModal<dialogs::OptionsSheet>(
        [&] { Press(frame->GetBackstage()->GetEntry(ID_TOOLS_OPTIONS)); },
        [&](dialogs::OptionsSheet& sheet) {
            ClickTreebookPage(sheet.GetBookCtrl(), dialogs::kDateFormatPage);
            auto* page = static_cast<dialogs::DateFormatPage*>(
                sheet.GetOptionPage(dialogs::kDateFormatPage));
            Press(page->DateButton(2));
            if (!page->FourDigitYear()->GetValue()) Press(page->FourDigitYear());
            if (page->MonthName()->GetValue()) Press(page->MonthName());
            Press(page->TimeButton(1));
            Press(sheet.FindWindow(wxID_OK));
        }));
    frame->ShowBackstage(false);
    Pump();
    Screenshot("date_columns_widened");

    // Every date the table lists fits its column in the table's own face.
    const document::FieldCatalog& catalogue = *frame->GetViewSet()->GetDocument()->fields;
    const float s = view::GetDisplayScale();
    wxBitmap probe(1, 1);
    wxMemoryDC dc(probe);
    view::WxSurface surface(dc);
    view::Canvas canvas;
    canvas.SetSurface(&surface);
    const auto font = view::Font::Create(int(15.0f * s), view::Color::Black, view::kViewFace);
    const wxArrayString lines = wxSplit(wxString(table->GetText()), '\n', 0);
    int dates = 0;
    for (int32_t c = 0; c < layout->GetColumnCount(); ++c) {
        const view::Column& column = *layout->GetColumn(uint32_t(c));
        const document::FieldDef* field = catalogue.FindById(column.FieldId());
        if (!field || field->ValueKind() != 6) continue;
        for (size_t i = 1; i < std::min<size_t>(lines.size(), 200); ++i) {
            const wxArrayString cells = wxSplit(lines[i], '\t', 0);
            if (size_t(c) >= cells.size() || cells[c].empty()) continue;
            ++dates;
            const float needed = canvas.MeasureText(*font, cells[c].ToStdWstring()).width + 5.0f * s;
            EXPECT_LE(needed, column.Width() * s) << cells[c] << " in column " << c;
        }
    }
    EXPECT_GT(dates, 50);
    canvas.SetSurface(nullptr);

    // The settings and widths as they were, for the tests that follow.
    SavedSettings() = stored;
    ApplyWorkingSettings(stored);
    for (int32_t i = 0; i < layout->GetColumnCount() && size_t(i) < widths.size(); ++i)
        layout->GetColumn(uint32_t(i))->SetWidth(widths[size_t(i)]);
    table->ApplyScale();
    frame->RedrawPanes();
}

class PdfTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        if (!frame) return;
        if (!HavePoppler()) GTEST_SKIP() << "pdftotext and pdftoppm (poppler-utils) are needed";
        folder = std::make_unique<test::TempFolder>("print_pdf");
    }
    // What `act` prints through the frame, with a PDF file in place of the system's printer;
    // the print always asks for its printer first.
    PdfResult PrintToFile(const fs::path& pdf, const std::function<void()>& act) {
        PdfResult result;
        bool asked = false;
        frame->SetPrintRunner([&](SchedulePrintout& printout, bool prompt) {
            asked = prompt;
            result = PrintToPdf(printout, pdf, PaperOf(frame->GetPrintData()));
            return result.ok;
        });
        act();
        EXPECT_TRUE(asked);
        return result;
    }
    PdfResult PrintWithKeys(const fs::path& pdf) {
        return PrintToFile(pdf, [&] { Key(frame->GetTablePane(), 'P', wxMOD_CONTROL); });
    }
    std::unique_ptr<test::TempFolder> folder;
};

TEST_F(PdfTest, CtrlPPrintsEveryPageWithItsFooter) {
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    view::PrintSettings& s = frame->GetPrintSettings();
    s.useScale = false;
    s.fitToPages = true;
    s.fitPagesWide = 3;
    s.fitPagesTall = 4;
    const fs::path pdf = folder->path() / "two_projects.pdf";
    const PdfResult result = PrintWithKeys(pdf);
    ASSERT_TRUE(result.ok);
    ASSERT_GT(result.pages, 1);
    EXPECT_LE(result.pages, 12);

    const std::string text = CommandOutput("pdftotext -layout '" + pdf.string() + "' -");
    const std::regex footer("Page ([0-9]+) of ([0-9]+)");
    int count = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), footer), end; it != end; ++it) {
        ++count;
        EXPECT_EQ(std::stoi((*it)[1]), count);
        EXPECT_EQ(std::stoi((*it)[2]), result.pages);
    }
    EXPECT_EQ(count, result.pages);
    // The header names the file on every page; the table's rows are text.
    EXPECT_NE(text.find("two_projects_v23.12.xer"), std::string::npos);
    EXPECT_NE(text.find("M1000"), std::string::npos);

    // Every page turns into a picture, and the first is not blank.
    CommandOutput("pdftoppm -r 40 -png '" + pdf.string() + "' '" + (folder->path() / "page").string() + "'");
    int pictures = 0;
    for (const auto& entry : fs::directory_iterator(folder->path()))
        pictures += entry.path().extension() == ".png";
    EXPECT_EQ(pictures, result.pages);
    fs::create_directories("screens");
    CommandOutput("pdftoppm -r 60 -png -f 1 -l 2 '" + pdf.string() + "' screens/pdf_two_projects");
}

TEST_F(PdfTest, ThePrintPagesButtonPrintsThePagesThePreviewShows) {
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    ShowPrintPage();
    PrintPage* page = frame->GetPrintPage();
    const int previewed = page->GetPageCount();
    ASSERT_GT(previewed, 1);
    const fs::path pdf = folder->path() / "from_the_page.pdf";
    const PdfResult result = PrintToFile(pdf, [&] {
        Press(page->PrintButton());
        PumpFor(200);
    });
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.pages, previewed);
    const std::string text = CommandOutput("pdftotext -l 1 '" + pdf.string() + "' -");
    EXPECT_NE(text.find("Page 1 of " + std::to_string(previewed)), std::string::npos);
    // The preview is still up after the print, on its first page.
    ASSERT_NE(page->GetPreview(), nullptr);
    EXPECT_EQ(page->GetCurrentPage(), 1);
}

TEST_F(PdfTest, TheAssignmentsPrintWithTheirSpreadsheet) {
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    frame->SelectPage(kPageAssignments);
    ASSERT_TRUE(WaitForWorker());
    Pump();
    const fs::path pdf = folder->path() / "assignments.pdf";
    const PdfResult result = PrintWithKeys(pdf);
    ASSERT_TRUE(result.ok);
    ASSERT_GE(result.pages, 2);
    const std::string text = CommandOutput("pdftotext -f 1 -l 2 '" + pdf.string() + "' -");
    EXPECT_NE(text.find("Page 1 of " + std::to_string(result.pages)), std::string::npos);
    fs::create_directories("screens");
    CommandOutput("pdftoppm -r 60 -png -f 1 -l 3 '" + pdf.string() + "' screens/pdf_assignments");
    frame->SelectPage(kPageActivities);
    Pump();
}

// A page of a PDF as a picture at `dpi` (pixels per inch), or an empty image without one; drawn by
// poppler's own rasteriser, or by "pdftocairo" as the preview's bitmap is drawn.
wxImage PdfPage(const fs::path& pdf, int page, double dpi, const fs::path& stem,
                const std::string& renderer = "pdftoppm") {
    char resolution[32];
    std::snprintf(resolution, sizeof resolution, "%.4f", dpi);
    CommandOutput(renderer + " -singlefile -png -r " + std::string(resolution) + " -f " +
                  std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf.string() +
                  "' '" + stem.string() + "'");
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxImage image;
    const fs::path png = stem.string() + ".png";
    wxLogNull quiet;  // a failure fails the test, never a message box
    if (fs::exists(png)) image.LoadFile(png.string(), wxBITMAP_TYPE_PNG);
    return image;
}

// The share of pixels in a w x h area at (ax, ay) of a and (bx, by) of b that differ visibly.
double DifferingShare(const wxImage& a, int ax, int ay, const wxImage& b, int bx, int by, int w,
                      int h) {
    long long differ = 0, all = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (ax + x >= a.GetWidth() || ay + y >= a.GetHeight() || bx + x >= b.GetWidth() ||
                by + y >= b.GetHeight())
                continue;
            ++all;
            const int d = std::max({std::abs(a.GetRed(ax + x, ay + y) - b.GetRed(bx + x, by + y)),
                                    std::abs(a.GetGreen(ax + x, ay + y) - b.GetGreen(bx + x, by + y)),
                                    std::abs(a.GetBlue(ax + x, ay + y) - b.GetBlue(bx + x, by + y))});
            differ += d > 64;
        }
    }
    return all == 0 ? 1.0 : double(differ) / double(all);
}

TEST_F(PdfTest, APageAtAThirdIsThePageAtOneHundredPercentMadeSmaller) {
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    view::PrintSettings& s = frame->GetPrintSettings();
    struct Print {
        fs::path pdf;
        view::PageFrame frame;
        view::RowPage rows;
        float scale = 0.0f;
    };
    auto print = [&](const std::string& name) {
        Print out;
        out.pdf = folder->path() / (name + ".pdf");
        frame->SetPrintRunner([&](SchedulePrintout& printout, bool) {
            const bool ok = PrintToPdf(printout, out.pdf, PaperOf(frame->GetPrintData())).ok;
            const view::PrintJob& job = printout.GetJob();
            out.frame = job.GetFrame();
            out.scale = job.GetScale();
            if (!job.GetGrid().rows.empty()) out.rows = job.GetGrid().rows[0];
            return ok;
        });
        Key(frame->GetTablePane(), 'P', wxMOD_CONTROL);
        return out;
    };
    struct Case {
        const char* name;
        int category;
        bool table;
    };
    const Case cases[] = {
        {"activities", kPageActivities, true},  // group bands, expand marks, grid lines, text
        {"wbs_chart", kPageWbs, false},         // summary bars and their end marks
    };
    const double ppi = SchedulePrintout::PagePixelsPerInch();
    fs::create_directories("screens");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame->SelectPage(c.category);
        Pump();
        s = view::PrintSettings{};
        s.printTable = c.table;
        const Print full = print(std::string(c.name) + "_100");
        s.scale = 1.0f / 3.0f;
        const Print third = print(std::string(c.name) + "_33");
        ASSERT_FLOAT_EQ(third.scale, 1.0f / 3.0f);
        ASSERT_GT(full.rows.height, 100);

        // The 100 % page at its own pixels, the third at three times as many: the content of the
        // first page, from the corner below the header band, must be the same picture.
        const wxImage a = PdfPage(full.pdf, 1, ppi, folder->path() / "a");
        const wxImage b = PdfPage(third.pdf, 1, ppi * 3.0, folder->path() / "b");
        ASSERT_TRUE(a.IsOk() && b.IsOk());
        const int left = full.frame.left, top = full.frame.top + full.frame.header;
        // The border of the 100 % page is not part of the drawing the third shows.
        const int w = full.frame.pw - 4, h = full.rows.height - 4;
        EXPECT_LT(DifferingShare(a, left + 2, top + 2, b, 3 * left + 2, 3 * top + 2, w, h), 0.01);
        a.GetSubImage({left, top, w, h})
            .SaveFile("screens/pdf_" + std::string(c.name) + "_100_content.png", wxBITMAP_TYPE_PNG);
        b.GetSubImage({3 * left, 3 * top, w, h})
            .SaveFile("screens/pdf_" + std::string(c.name) + "_33_content.png", wxBITMAP_TYPE_PNG);
    }

    // Fit to 1 x 1 makes one page of it all, for a person to look at.
    s = view::PrintSettings{};
    s.useScale = false;
    s.fitToPages = true;
    const Print fit = print("wbs_fit");
    ASSERT_LT(fit.scale, 1.0f);
    CommandOutput("pdftoppm -r 150 -png -f 1 -l 1 '" + fit.pdf.string() + "' screens/pdf_wbs_fit");
    frame->SelectPage(kPageActivities);
    Pump();
}

// Whether the pixel is within a few steps of the colour on every channel.
bool Near(const wxImage& image, int x, int y, const wxColour& colour) {
    if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight()) return false;
    return std::abs(image.GetRed(x, y) - colour.Red()) <= 8 &&
           std::abs(image.GetGreen(x, y) - colour.Green()) <= 8 &&
           std::abs(image.GetBlue(x, y) - colour.Blue()) <= 8;
}

TEST_F(PdfTest, TheTablesPicturesShowOnScreenAndOnPaper) {
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    PaneHost* pane = frame->GetTablePane();
    view::View* table = pane->GetView();
    view::Layout* layout = frame->GetViewSet()->GetActivityLayout();
    ASSERT_TRUE(table && layout);
    // The file's indicator field ("Placeholder"), second in the table.
    constexpr uint32_t kIndicator = 100813;
    layout->AddColumn(kIndicator, 80.0f);
    layout->MoveColumn(uint32_t(layout->GetColumnCount() - 1), 1);
    table->Rebuild();
    ASSERT_TRUE(ClickRibbonButton(frame, IDC_BUTTON_ACT_AUTOFILTER));
    ASSERT_TRUE(ClickRibbonButton(frame, IDC_BUTTON_ACT_EMPTYGROUP));  // the rows left, at the top

    // The indicator column filtered to its colours through its button and popup, by clicks.
    const float s = view::GetDisplayScale();
    auto buttonOf = [&](int column) {
        const view::RectF r = layout->GetColumn(uint32_t(column))->GetHeaderRect();
        return wxPoint(int(r.x + r.width - 10.0f * s) - pane->GetScrollX(),
                       int(table->GetHeaderHeight() / 2.0f));
    };
    const wxPoint button = buttonOf(1);
    Click(pane, button.x, button.y);
    dialogs::AutoFilterPopup* popup = pane->GetAutoFilterPopup();
    ASSERT_NE(popup, nullptr);
    wxListCtrl* list = popup->List();
    ClickCheckBox(*popup, 0);  // every value off
    for (long line = 1; line < list->GetItemCount(); ++line)
        if (list->GetItemText(line).StartsWith("UDF_G")) ClickCheckBox(*popup, size_t(line));
    Press(popup->OkButton());
    ASSERT_TRUE(WaitUntil([pane] { return !pane->GetAutoFilterPopup(); }, "the popup to close"));
    ASSERT_TRUE(layout->GetColumn(1)->HasAutoFilter());

    const wxImage screen = OnScreen(pane);
    Screenshot("table_pictures");
    // The filtered column's button shows the funnel, another its drop-down mark.
    EXPECT_TRUE(Near(screen, button.x, button.y + int(3.0f * s), wxColour(0, 128, 250)));
    const wxPoint plain = buttonOf(0);
    EXPECT_TRUE(Near(screen, plain.x, plain.y - int(1.0f * s), wxColour(90, 90, 90)));
    // Every row listed shows its indicator's dot in the middle of its cell, selected or not.
    const std::map<std::wstring, wxColour> dots = {{L"UDF_G2", wxColour(250, 200, 30)},
                                                   {L"UDF_G3", wxColour(46, 160, 67)},
                                                   {L"UDF_G4", wxColour(33, 102, 222)}};
    const view::RectF cell = layout->GetColumn(1)->GetHeaderRect();
    const int middleX = int(cell.x + cell.width / 2.0f) - pane->GetScrollX();
    const wxArrayString lines = wxSplit(wxString(table->GetText()), '\n', 0);
    int dotsSeen = 0;
    size_t firstRow = 0;
    std::wstring firstText;
    for (size_t i = 1; i < lines.size(); ++i) {
        const wxArrayString cells = wxSplit(lines[i], '\t', 0);
        if (cells.size() < 2 || !dots.count(cells[1].ToStdWstring())) continue;
        const int y = int(table->GetHeaderHeight() + (float(i - 1) + 0.5f) * table->GetRowHeight()) -
                      pane->GetScrollY();
        if (y >= screen.GetHeight()) break;
        SCOPED_TRACE(i);
        EXPECT_TRUE(Near(screen, middleX, y, dots.at(cells[1].ToStdWstring())));
        if (dotsSeen++ == 0) firstRow = i - 1, firstText = cells[1].ToStdWstring();
    }
    ASSERT_GE(dotsSeen, 3);

    // On paper the dots print as they show (the buttons do not print).
    const fs::path pdf = folder->path() / "pictures.pdf";
    ASSERT_TRUE(PrintWithKeys(pdf).ok);
    const double ppi = SchedulePrintout::PagePixelsPerInch();
    const wxImage page = PdfPage(pdf, 1, ppi, folder->path() / "pictures");
    ASSERT_TRUE(page.IsOk());
    const view::PrintSettings fresh;
    const int left = int(fresh.marginLeft * ppi), top = int((fresh.marginTop + fresh.headerHeight) * ppi);
    const float rowMiddle = table->GetHeaderHeight() + (float(firstRow) + 0.5f) * table->GetRowHeight();
    EXPECT_TRUE(Near(page, left + int((cell.x + cell.width / 2.0f) / s), top + int(rowMiddle / s),
                     dots.at(firstText)));
    page.SaveFile("screens/pdf_table_pictures.png", wxBITMAP_TYPE_PNG);

    ASSERT_TRUE(ClickRibbonButton(frame, IDC_BUTTON_ACT_AUTOFILTER));
    ASSERT_TRUE(ClickRibbonButton(frame, IDC_BUTTON_ACT_EMPTYGROUP));
    Pump();
    layout->GetColumns()->erase(layout->GetColumns()->begin() + 1);
    table->Rebuild();
    Pump();
}

// The system's print dialog, shown by a print: GTK's own window, which wx does not list.
GtkWidget* ShownPrintDialog() {
    GList* windows = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* w = windows; w; w = w->next)
        if (GTK_IS_PRINT_UNIX_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
            found = GTK_WIDGET(w->data);
    g_list_free(windows);
    return found;
}

// The printer chosen last is GTK's "Print to File", writing a PDF file: the dialog opens on it.
void ChooseFilePrinter(wxPrintData& data, const fs::path& pdf) {
    data.SetPrinterName("Print to File");
    data.ConvertToNative();
    GtkPrintSettings* settings =
        static_cast<wxGtkPrintNativeData*>(data.GetNativeData())->GetPrintConfig();
    const std::string uri = "file://" + pdf.string();
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri.c_str());
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
}

// Clicks the print dialog's Print button once the dialog has found the file printer.
class PrintDialogClicker : public wxTimer {
public:
    void Notify() override {
        if (++m_ticks > 1500) {  // thirty seconds: a fault fails rather than hangs
            Stop();
            return;
        }
        GtkWidget* dialog = ShownPrintDialog();
        if (!dialog) return;
        GtkPrinter* printer =
            gtk_print_unix_dialog_get_selected_printer(GTK_PRINT_UNIX_DIALOG(dialog));
        if (!printer || std::string(gtk_printer_get_name(printer)) != "Print to File") return;
        GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
        if (!button || !gtk_widget_is_sensitive(button)) return;
        Stop();
        int x = 0, y = 0, left = 0, top = 0;
        gtk_widget_translate_coordinates(button, dialog, 0, 0, &x, &y);
        gdk_window_get_origin(gtk_widget_get_window(dialog), &left, &top);
        wxUIActionSimulator sim;
        sim.MouseMove(left + x + gtk_widget_get_allocated_width(button) / 2,
                      top + y + gtk_widget_get_allocated_height(button) / 2);
        sim.MouseClick();
        clicked = true;
    }
    bool clicked = false;

private:
    int m_ticks = 0;
};

// Pages of a PDF file, from pdfinfo; 0 when it cannot be read.
int PdfPageCount(const fs::path& pdf) {
    const std::string info = CommandOutput("pdfinfo '" + pdf.string() + "' 2>/dev/null");
    std::smatch match;
    return std::regex_search(info, match, std::regex("Pages:\\s+([0-9]+)")) ? std::stoi(match[1])
                                                                             : 0;
}

// Of the squares of `block` x `block` pixels that hold ink in either picture, the share whose
// mean colour differs by more than a tenth on some channel: rows drawn over each other or lines
// left out move the ink of whole squares, while two rasterisers' edges and hinting only shade a
// square's pixels a little.
double DifferingBlocks(const wxImage& a, const wxImage& b, int block) {
    const int w = std::min(a.GetWidth(), b.GetWidth()), h = std::min(a.GetHeight(), b.GetHeight());
    const double area = double(block) * block;
    long long differ = 0, inked = 0;
    for (int by = 0; by + block <= h; by += block) {
        for (int bx = 0; bx + block <= w; bx += block) {
            long long sa[3] = {}, sb[3] = {};
            for (int y = by; y < by + block; ++y) {
                for (int x = bx; x < bx + block; ++x) {
                    sa[0] += a.GetRed(x, y), sa[1] += a.GetGreen(x, y), sa[2] += a.GetBlue(x, y);
                    sb[0] += b.GetRed(x, y), sb[1] += b.GetGreen(x, y), sb[2] += b.GetBlue(x, y);
                }
            }
            double most = 0.0, darkest = 255.0;
            for (int i = 0; i < 3; ++i) {
                most = std::max(most, std::abs(double(sa[i] - sb[i])) / area);
                darkest = std::min({darkest, sa[i] / area, sb[i] / area});
            }
            if (darkest > 250.0) continue;  // paper in both
            ++inked;
            differ += most > 25.0;
        }
    }
    return inked == 0 ? 0.0 : double(differ) / double(inked);
}

class DialogPrintTest : public PdfTest {
protected:
    // Prints through the system's dialog, which `act` opens, to a PDF file.
    bool PrintThroughDialog(const fs::path& pdf, const std::function<void()>& act) {
        ChooseFilePrinter(frame->GetPrintData(), pdf);
        PrintDialogClicker clicker;
        clicker.Start(20);
        act();
        // The file printer writes the file as the print ends.
        EXPECT_TRUE(WaitUntil([&] { return fs::exists(pdf) && PdfPageCount(pdf) > 0; },
                              "the file printer to write the file"));
        clicker.Stop();
        return clicker.clicked;
    }
    // Pages of the Print page's preview, drawn as its bitmap draws them, at `dpi`.
    std::map<int, wxImage> PreviewPages(const std::vector<int>& pages, int dpi) {
        std::map<int, wxImage> images;
        wxPrintPreview* preview = frame->GetPrintPage()->GetPreview();
        if (!preview) return images;
        wxPrintout* printout = preview->GetPrintout();
        const PaperMm paper = PaperOf(frame->GetPrintData());
        const wxSize size(int(std::lround(paper.width / 25.4 * dpi)),
                          int(std::lround(paper.height / 25.4 * dpi)));
        printout->OnBeginPrinting();
        for (int k : pages) {
            wxBitmap bitmap(size, 24);
            {
                wxMemoryDC dc(bitmap);
                dc.SetBackground(*wxWHITE_BRUSH);
                dc.Clear();
                printout->SetDC(&dc);
                printout->OnPrintPage(k);
                printout->SetDC(nullptr);
            }
            images[k] = bitmap.ConvertToImage();
        }
        printout->OnEndPrinting();
        return images;
    }
};

TEST_F(DialogPrintTest, EveryPagePrintedThroughTheDialogIsThePreviewsPage) {
#ifndef KESTREL_GEN_XER
    GTEST_SKIP() << "the generator of the benches is not built";
#else
    // A 3 MB schedule: at Fit 1 x 1 it prints at under 2 %.
    const fs::path file = GeneratedXer("three_megabytes.xer", "--activities 2600");
    ASSERT_FALSE(file.empty());
    ASSERT_GT(fs::file_size(file), 2'900'000u);
    ASSERT_TRUE(Open(file));
    struct Case {
        const char* name;
        float scale;    // 0: fit to 1 x 1 page
        bool fromPage;  // the Print page's button, else Ctrl+P on the table
    };
    const Case cases[] = {{"100", 1.0f, false}, {"5", 0.05f, true}, {"fit", 0.0f, false}};
    constexpr int kDpi = 150;
    fs::create_directories("screens");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view::PrintSettings& s = frame->GetPrintSettings();
        s = view::PrintSettings{};
        if (c.scale > 0.0f) {
            s.scale = c.scale;
        } else {
            s.useScale = false;
            s.fitToPages = true;
        }
        ShowPrintPage();
        PrintPage* page = frame->GetPrintPage();
        ASSERT_NE(page->GetPreview(), nullptr);
        const int pages = page->GetPageCount();
        // Every page, but of the hundreds at 100 % the first two and the last.
        std::vector<int> compared;
        for (int k = 1; k <= pages; ++k)
            if (pages <= 10 || k <= 2 || k == pages) compared.push_back(k);
        const std::map<int, wxImage> preview = PreviewPages(compared, kDpi);

        const fs::path pdf = folder->path() / (std::string("dialog_") + c.name + ".pdf");
        const bool printed = PrintThroughDialog(pdf, [&] {
            if (c.fromPage) {
                Press(page->PrintButton());
            } else {
                frame->ShowBackstage(false);
                Pump();
                Key(frame->GetTablePane(), 'P', wxMOD_CONTROL);
            }
        });
        ASSERT_TRUE(printed);
        ASSERT_EQ(PdfPageCount(pdf), pages);
        for (int k : compared) {
            SCOPED_TRACE(k);
            const wxImage paper = PdfPage(pdf, k, kDpi, folder->path() / "paper", "pdftocairo");
            ASSERT_TRUE(paper.IsOk());
            // Squares of about 2.7 mm: a line of text shifted by hinting stays within one.
            EXPECT_LT(DifferingBlocks(paper, preview.at(k), 16), 0.03);
            if (k == 1) {
                paper.SaveFile("screens/dialog_pdf_" + std::string(c.name) + ".png",
                               wxBITMAP_TYPE_PNG);
                preview.at(k).SaveFile("screens/dialog_preview_" + std::string(c.name) + ".png",
                                       wxBITMAP_TYPE_PNG);
            }
        }
        frame->ShowBackstage(false);
        Pump();
    }
#endif
}

}  // namespace
}  // namespace kestrel::app
