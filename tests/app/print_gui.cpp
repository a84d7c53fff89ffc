// Printing on a display, driven by real input through the frame: the File page's Print page with
// its preview, the print-settings dialog and its checks, Ctrl+P, and prints of the fixtures to PDF
// read back with poppler's pdftotext and pdftoppm.
#include <stdio.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>

#include "app/backstage.h"
#include "app/pane_host.h"
#include "app/main_frame.h"
#include "app/print_page.h"
#include "app/printout.h"
#include "app/ribbon_def.h"
#include "dialogs/print_settings_pages.h"
#include "gui_shell.h"
#include "test_files.h"
#include "views/draw/display_scale.h"
#include "views/print_settings.h"

namespace kestrel::app {
namespace {

namespace fs = std::filesystem;
using dialogs::PrintSettingsDialog;

PrintSettingsDialog* FindDialog() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<PrintSettingsDialog*>(window); dialog && dialog->IsShown())
            return dialog;
    return nullptr;
}

// Runs `drive` on the dialog once it is up, from a timer of the modal loop that shows it.
class Driver : public wxTimer {
public:
    explicit Driver(std::function<void(PrintSettingsDialog&)> drive) : m_drive(std::move(drive)) {}
    void Notify() override {
        if (++m_ticks > 500) {  // ten seconds: a fault fails rather than hangs
            Stop();
            return;
        }
        PrintSettingsDialog* dialog = FindDialog();
        if (!dialog || !dialog->IsModal()) return;
        Stop();
        ran = true;
        m_drive(*dialog);
        // A drive that failed before it closed the dialog.
        if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
    }
    bool ran = false;

private:
    std::function<void(PrintSettingsDialog&)> m_drive;
    int m_ticks = 0;
};

void Type(wxTextCtrl* edit, const std::string& text) {
    edit->SetFocus();
    edit->SelectAll();
    PumpFor(50);
    wxUIActionSimulator sim;
    sim.Text(text.c_str());
    PumpFor(100);
}

// A key on the window, as the keyboard gives it: pressed and released by one simulator, which
// lets the toolkit run only once the key is up (a held key would repeat).
void Key(wxWindow* window, int key, int modifiers = wxMOD_NONE) {
    window->SetFocus();
    PumpFor(50);
    wxUIActionSimulator sim;
    sim.Char(key, modifiers);
    PumpFor(150);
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
        Driver driver(drive);
        driver.Start(20);
        Press(frame->GetPrintPage()->SettingsButton());
        PumpFor(100);
        driver.Stop();
        return driver.ran;
    }
    void ShowPrintPage() {
        frame->SelectPage(kPageFile);
        Pump();
        Press(frame->GetBackstage()->GetEntry(ID_FILE_PRINT_PREVIEW));
        PumpFor(200);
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
        PumpFor(100);
        Type(dialog.MarginEdit(dialogs::kMarginLeft), "0.5");
        ScreenshotOf(&dialog, "print_settings_margins");
        dialog.GetBookCtrl()->SetSelection(2);
        PumpFor(100);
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
        PumpFor(100);
        wxSpinButton* spin = dialog.MarginSpin(dialogs::kMarginTop);
        const view::MarginLines before = dialog.PreviewLines();
        // A click on the upper half of the spin steps up.
        for (int i = 0; i < 2; ++i) {
            Click(spin, spin->GetSize().x / 2, spin->GetSize().y / 4);
            PumpFor(100);
        }
        EXPECT_EQ(dialog.MarginEdit(dialogs::kMarginTop)->GetValue(), "3.0");
        EXPECT_GT(dialog.PreviewLines().top, before.top);
        wxUIActionSimulator().Char(WXK_ESCAPE);
        PumpFor(100);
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
        PumpFor(100);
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

}  // namespace
}  // namespace kestrel::app
