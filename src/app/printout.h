#pragma once
// Printing the current category through wx's print loop: the printout lays the print out when the
// loop prepares it (telling the user about the scale and the page count once), puts the print
// scale in force from the start of the job to its end, and draws each page through the same view
// code that paints the screen. A PDF file is written through the same printout on a cairo PDF
// surface, with no dialog.
//
//   SchedulePrintout printout(frame, true);
//   wxPrinter printer(&printDialogData);
//   printer.Print(frame, &printout, true);           // the system's print dialog
//   PrintToPdf(printout, "plan.pdf", {210, 297});    // A4, no dialog
#include <wx/print.h>

#include <filesystem>
#include <string>

#include "app/print_context.h"
#include "views/print_job.h"

namespace kestrel::app {

/// A paper size in millimetres.
struct PaperMm {
    int width = 0;
    int height = 0;
};

/// The paper of the user's locale (A4 or Letter), as the print dialogs start with.
PaperMm DefaultPaper();
/// Print data naming the locale's paper.
wxPrintData DefaultPrintData();
/// The paper print data names, as the preview lays its page out: A4 for a paper it does not
/// know, turned for landscape.
PaperMm PaperOf(const wxPrintData& data);

class SchedulePrintout : public wxPrintout {
public:
    /// `announce`: tell the user about a small scale, a large grid or a failed layout when the
    /// print is prepared (a preview's second printout stays silent).
    SchedulePrintout(PrintContext& context, bool announce);
    ~SchedulePrintout() override;

    /// Lays the print out for a page of the printout's paper (from wx, or set beforehand).
    void OnPreparePrinting() override;
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
    bool HasPage(int page) override;
    void OnBeginPrinting() override;
    bool OnPrintPage(int page) override;
    void OnEndPrinting() override;

    /// Lays the print out on paper of this size once; later calls keep that layout.
    view::PrintNotices Prepare(PaperMm paper);
    /// Pages the print has (0 when it could not be laid out).
    int GetPageCount() const noexcept { return m_job.GetPageCount(); }
    view::PrintJob& GetJob() noexcept { return m_job; }

    /// The page pixels of one inch: the screen's, so 100 % prints what the screen shows.
    static int PagePixelsPerInch();
    /// Tells the user about a small scale, a large grid or a failed layout, unless the same was
    /// told last for the open file.
    static void Announce(PrintContext& context, const view::PrintNotices& notices);

private:
    /// Draws page k on a context whose device units are `scale` times a page pixel.
    void DrawPageOn(wxDC& dc, int page, double scaleX, double scaleY);

    PrintContext& m_context;
    view::PrintJob m_job;
    bool m_announce;
    bool m_prepared = false;
};

/// What a PDF print did: pages written, or false (the file could not be made).
struct PdfResult {
    bool ok = false;
    int pages = 0;
};

/// Prints every page of the printout to a PDF file on paper of this size, without any dialog,
/// running the steps of wx's print loop itself.
PdfResult PrintToPdf(SchedulePrintout& printout, const std::filesystem::path& file, PaperMm paper);

}  // namespace kestrel::app
