#include "app/printout.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <wx/dcgraph.h>
#include <wx/dcprint.h>
#include <wx/dcscreen.h>
#include <wx/graphics.h>
#include <wx/paper.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/message_texts.h"
#include "platform/paper.h"
#include "views/draw/display_scale.h"
#include "views/draw/wx/wx_surface.h"
#include "views/pagination.h"

namespace kestrel::app {
namespace {

constexpr double kMmPerInch = 25.4;
constexpr int kPointsPerInch = 72;
constexpr int kNothingToPrintText = 218;

view::PageTexts TextsOf(const PrintContext& context) {
    view::PageTexts texts;
    texts.title = context.GetOpenPath().filename().wstring();
    texts.footer = [](int page, int pages) {
        return platform::MessageTexts::Instance().Format(
            view::kPageOfPagesText, {std::to_wstring(page), std::to_wstring(pages)});
    };
    texts.nothingToPrint = platform::Text(kNothingToPrintText);
    texts.cannotLayOut = platform::Text(view::kNoGridMessage);
    return texts;
}

struct SurfaceCloser {
    void operator()(cairo_surface_t* surface) const noexcept { cairo_surface_destroy(surface); }
};
struct CairoCloser {
    void operator()(cairo_t* cr) const noexcept { cairo_destroy(cr); }
};

cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
    auto* file = static_cast<platform::AtomicFile*>(closure);
    return file->Write({reinterpret_cast<const char*>(data), length}) ? CAIRO_STATUS_SUCCESS
                                                                      : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

PaperMm DefaultPaper() {
    const platform::PaperSizeMm paper = platform::LocalePaper();
    return {paper.width, paper.height};
}

wxPrintData DefaultPrintData() {
    wxPrintData data;
    const PaperMm paper = DefaultPaper();
    wxPaperSize id = wxPAPER_A4;
    if (wxThePrintPaperDatabase) {
        const wxPaperSize found =
            wxThePrintPaperDatabase->GetSize(wxSize(paper.width * 10, paper.height * 10));
        if (found != wxPAPER_NONE) id = found;
    }
    data.SetPaperId(id);
    return data;
}

PaperMm PaperOf(const wxPrintData& data) {
    const wxPrintPaperType* type = nullptr;
    if (wxThePrintPaperDatabase) {
        type = wxThePrintPaperDatabase->FindPaperType(data.GetPaperId());
        if (!type) type = wxThePrintPaperDatabase->FindPaperType(wxPAPER_A4);
    }
    PaperMm paper{210, 297};
    if (type) paper = {type->GetWidth() / 10, type->GetHeight() / 10};
    if (data.GetOrientation() == wxLANDSCAPE) std::swap(paper.width, paper.height);
    return paper;
}

int SchedulePrintout::PagePixelsPerInch() {
    // The screen's own, as the frame's display scale is: a page pixel is a screen pixel.
    const int ppi = wxScreenDC().GetPPI().x;
    return ppi > 0 ? ppi : 96;
}

SchedulePrintout::SchedulePrintout(PrintContext& context, bool announce)
    : wxPrintout(context.GetOpenPath().filename().wstring()),
      m_context(context),
      m_job(context.GetPrintSettings(), context.GetActiveTableView(),
            context.GetActiveGanttView()),
      m_announce(announce) {
    m_job.SetPaneWidth(context.GetTablePaneWidth(), view::GetDisplayScale());
}

SchedulePrintout::~SchedulePrintout() { m_job.LeavePrintScale(); }

view::PrintNotices SchedulePrintout::Prepare(PaperMm paper) {
    if (m_prepared) return {};
    m_prepared = true;
    m_job.ClampChartRange();
    const double ppi = PagePixelsPerInch();
    const double widthInches = paper.width / kMmPerInch, heightInches = paper.height / kMmPerInch;
    const view::PrintNotices notices =
        m_job.Begin({int(widthInches * ppi), int(heightInches * ppi), float(widthInches),
                     float(heightInches)});
    if (m_announce) Announce(m_context, notices);
    return notices;
}

void SchedulePrintout::Announce(PrintContext& context, const view::PrintNotices& notices) {
    platform::MessageTexts& texts = platform::MessageTexts::Instance();
    std::vector<std::pair<int, std::wstring>> told;
    const auto tell = [&](int id, const std::wstring& argument) {
        told.emplace_back(id, texts.Format(id, argument));
    };
    if (notices.smallScale) tell(view::kSmallScaleMessage, std::to_wstring(notices.scalePercent));
    if (notices.zeroScale) tell(view::kZeroScaleMessage, {});
    if (notices.noGrid) tell(view::kNoGridMessage, {});
    if (notices.manyPages) {
        // Both in one box: the count, then that only the first thousand are printed.
        std::wstring text = texts.Format(view::kManyPagesMessage, std::to_wstring(notices.pages));
        if (notices.tooManyPages)
            text +=
                texts.Format(view::kTooManyPagesMessage, std::to_wstring(view::kMaxPrintedPages));
        told.emplace_back(view::kManyPagesMessage, std::move(text));
    }
    // Told once for each change that leads to it: the preview laid out again on every visit
    // and after a print, or a print of what the preview showed, repeats nothing.
    std::wstring key;
    for (const auto& [id, text] : told) key += std::to_wstring(id) + L':' + text + L'\n';
    if (key == context.ToldPrintLayout()) return;
    context.ToldPrintLayout() = key;
    for (const auto& [id, text] : told) context.ShowMessageText(id, text, false);
}

void SchedulePrintout::OnPreparePrinting() {
    int width = 0, height = 0;
    GetPageSizeMM(&width, &height);
    Prepare({width, height});
}

void SchedulePrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) {
    *minPage = 1;
    *maxPage = std::max(m_job.GetPageCount(), 1);
    *pageFrom = 1;
    *pageTo = *maxPage;
}

bool SchedulePrintout::HasPage(int page) {
    return page >= 1 && page <= std::max(m_job.GetPageCount(), 1);
}

void SchedulePrintout::OnBeginPrinting() { m_job.EnterPrintScale(); }

bool SchedulePrintout::OnPrintPage(int page) {
    wxDC* dc = GetDC();
    if (!dc || !dc->IsOk()) return false;
    // One logical unit is one page pixel, whatever the device: a printer, a preview's bitmap or
    // a PDF page.
    int mmWidth = 0, mmHeight = 0, width = 0, height = 0, ppiX = 0, ppiY = 0;
    GetPageSizeMM(&mmWidth, &mmHeight);
    dc->GetSize(&width, &height);
    GetPPIPrinter(&ppiX, &ppiY);
    const double devicePerInchX = width > 0 && mmWidth > 0 ? width * kMmPerInch / mmWidth : ppiX;
    const double devicePerInchY =
        height > 0 && mmHeight > 0 ? height * kMmPerInch / mmHeight : ppiY;
    const double ppi = PagePixelsPerInch();
    if (!(devicePerInchX > 0.0) || !(devicePerInchY > 0.0)) return false;
    // The printer's own context puts every point on a whole device unit and draws rectangles a
    // unit short: at small scales rows land on each other and one-pixel lines vanish. A graphics
    // context on the same page keeps fractions, as the preview's bitmap and a PDF file do.
    if (auto* printer = dynamic_cast<wxPrinterDC*>(dc)) {  // wxDynamicCast downcasts before it checks
        wxGCDC fine(*printer);
        if (fine.IsOk() && fine.GetGraphicsContext()) {
            DrawPageOn(fine, page, devicePerInchX / ppi, devicePerInchY / ppi);
            return true;
        }
    }
    DrawPageOn(*dc, page, devicePerInchX / ppi, devicePerInchY / ppi);
    return true;
}

void SchedulePrintout::DrawPageOn(wxDC& dc, int page, double scaleX, double scaleY) {
    dc.SetDeviceOrigin(0, 0);
    dc.SetLogicalOrigin(0, 0);
    dc.SetUserScale(scaleX, scaleY);
    view::WxSurface surface(dc, true);
    m_job.DrawPage(page, surface, TextsOf(m_context));
}

void SchedulePrintout::OnEndPrinting() {
    m_job.LeavePrintScale();
    // The panes were sized at the print scale meanwhile: they paint at the screen's again.
    m_context.RedrawPanes();
}

PdfResult PrintToPdf(SchedulePrintout& printout, const std::filesystem::path& file, PaperMm paper) {
    PdfResult result;
    if (paper.width <= 0 || paper.height <= 0) return result;
    const double widthPt = paper.width * kPointsPerInch / kMmPerInch;
    const double heightPt = paper.height * kPointsPerInch / kMmPerInch;
    platform::AtomicFile out(file);
    std::unique_ptr<cairo_surface_t, SurfaceCloser> pdf(
        cairo_pdf_surface_create_for_stream(WriteToFile, &out, widthPt, heightPt));
    if (cairo_surface_status(pdf.get()) != CAIRO_STATUS_SUCCESS) return result;

    // The steps of wx's print loop, with a PDF page for the printer's.
    const int ppi = SchedulePrintout::PagePixelsPerInch();
    printout.SetPPIScreen(ppi, ppi);
    printout.SetPPIPrinter(kPointsPerInch, kPointsPerInch);
    printout.SetPageSizeMM(paper.width, paper.height);
    printout.SetPageSizePixels(int(widthPt), int(heightPt));
    printout.SetPaperRectPixels(wxRect(0, 0, int(widthPt), int(heightPt)));
    printout.OnPreparePrinting();
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    printout.OnBeginPrinting();
    wxGraphicsRenderer* renderer = wxGraphicsRenderer::GetCairoRenderer();
    bool drawn = renderer != nullptr;
    for (int page = from; drawn && page <= to; ++page) {
        if (!printout.HasPage(page)) continue;
        std::unique_ptr<cairo_t, CairoCloser> cr(cairo_create(pdf.get()));
        {
            // The context takes its own reference to cr; the DC owns the context.
            wxGCDC dc(renderer->CreateContextFromNativeContext(cr.get()));
            printout.SetDC(&dc);
            drawn = printout.OnPrintPage(page);
            printout.SetDC(nullptr);
        }
        cairo_show_page(cr.get());
        if (drawn) ++result.pages;
    }
    printout.OnEndPrinting();
    cairo_surface_finish(pdf.get());
    result.ok = drawn && cairo_surface_status(pdf.get()) == CAIRO_STATUS_SUCCESS && out.Commit();
    return result;
}

}  // namespace kestrel::app
