// The main frame's printing: the print settings it owns for the run of the program, the
// print-settings dialog, and printing through the system's print dialog.
#include <wx/cmndata.h>
#include <wx/msgdlg.h>
#include <wx/print.h>

#include "app/main_frame.h"
#include "app/printout.h"
#include "dialogs/message_box.h"
#include "dialogs/print_settings_pages.h"
#include "layouts/view_set.h"
#include "platform/message_texts.h"
#include "views/gantt_view.h"
#include "views/print_settings.h"

namespace kestrel::app {

void MainFrame::ShowMessageText(int messageId, const std::wstring& text, bool error) {
    if (m_messageSink) {
        m_messageSink(messageId, text);
        return;
    }
    dialogs::ShowMessageBox(text, GetTitle(), wxOK | (error ? wxICON_ERROR : wxICON_EXCLAMATION),
                            MessageParent());
}

bool MainFrame::ShowPrintSettings() {
    dialogs::PrintSettingsContext context{*m_printSettings, std::nullopt, {}, {}};
    // Only a Gantt chart of an open file holds the dates; the spreadsheet's are not checked here.
    if (view::View* chart = GetActiveGanttView(); chart && chart->IsGanttView() &&
                                                  chart->GetDocument()) {
        const auto& gantt = static_cast<const view::GanttView&>(*chart);
        context.chartRange = std::pair{gantt.GetTimescaleStart(), gantt.GetTimescaleEnd()};
    }
    const PaperMm paper = PaperOf(*m_printData);
    context.defaultPaper = {paper.width / 25.4f, paper.height / 25.4f};
    context.message = [this](int id, const std::wstring& argument, bool error) {
        ShowMessageText(id, platform::MessageTexts::Instance().Format(id, argument), error);
    };
    dialogs::PrintSettingsDialog dialog(this, std::move(context));
    return dialog.ShowModal() == wxID_OK;
}

bool MainFrame::Print(bool prompt) {
    // A print asked for while one runs (a repeated key) is the same print.
    if (!HasDocument() || m_printing) return false;
    m_printing = true;
    struct Done {
        bool& printing;
        ~Done() { printing = false; }
    } done{m_printing};
    SchedulePrintout printout(*this, true);
    if (m_printRunner) return m_printRunner(printout, prompt);
    wxPrintDialogData data(*m_printData);
    wxPrinter printer(&data);
    const bool printed = printer.Print(this, &printout, prompt);
    // The printer and paper chosen stay for the next print and the preview.
    if (printed) *m_printData = printer.GetPrintDialogData().GetPrintData();
    return printed;
}

}  // namespace kestrel::app
