#include "app/print_page.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/print.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>

#include "app/printout.h"
#include "dialogs/texts.h"
#include "platform/message_texts.h"
#include "views/pagination.h"

namespace kestrel::app {
namespace {

using dialogs::TextOr;

// Zoom choices: 0 the whole page, -1 the page's width, else a percent.
constexpr int kZooms[] = {0, -1, 50, 75, 100, 150, 200};
constexpr int kMargin = 24;  // pixels of workspace around the previewed page
constexpr int kPrintText = 3223;
constexpr int kSettingsText = 3222;
constexpr int kWholePageText = 3224;
constexpr int kPageWidthText = 3225;
constexpr int kNoFileText = 3226;

// The toolkit's preview canvas asks its parent for a preview frame's control bar on keys and
// wheel turns; here it sits in a page of its own, so those are answered here instead.
class PreviewCanvas final : public wxPreviewCanvas {
public:
    PreviewCanvas(wxPrintPreviewBase* preview, wxWindow* parent, PrintPage& page)
        : wxPreviewCanvas(preview, parent), m_page(page) {
        Bind(wxEVT_CHAR, &PreviewCanvas::OnKey, this);
        Bind(wxEVT_MOUSEWHEEL, &PreviewCanvas::OnWheel, this);
    }

private:
    void OnKey(wxKeyEvent& event) {
        int x = 0, y = 0;
        GetViewStart(&x, &y);
        switch (event.GetKeyCode()) {
        case WXK_PAGEDOWN: m_page.ShowPreviewPage(m_page.GetCurrentPage() + 1); break;
        case WXK_PAGEUP: m_page.ShowPreviewPage(m_page.GetCurrentPage() - 1); break;
        case WXK_HOME: m_page.ShowPreviewPage(1); break;
        case WXK_END: m_page.ShowPreviewPage(m_page.GetPageCount()); break;
        case WXK_DOWN: Scroll(x, y + 3); break;
        case WXK_UP: Scroll(x, std::max(y - 3, 0)); break;
        case WXK_RIGHT: Scroll(x + 3, y); break;
        case WXK_LEFT: Scroll(std::max(x - 3, 0), y); break;
        default: break;  // never to the base, which would look for a preview frame
        }
    }
    void OnWheel(wxMouseEvent& event) {
        const int delta = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 120;
        const int notches = -event.GetWheelRotation() / delta;
        int x = 0, y = 0;
        GetViewStart(&x, &y);
        const int lines = notches * std::max(event.GetLinesPerAction(), 1);
        if (event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL) Scroll(std::max(x - lines, 0), y);
        else Scroll(x, std::max(y + lines, 0));
    }

    PrintPage& m_page;
};

}  // namespace

PrintPage::PrintPage(wxWindow* parent, PrintContext& context)
    : wxPanel(parent, wxID_ANY), m_context(context) {
    SetBackgroundColour(*wxWHITE);
    const int gap = FromDIP(6);
    auto* bar = new wxBoxSizer(wxHORIZONTAL);
    m_print = new wxButton(this, wxID_ANY, TextOr(kPrintText, L"Print..."));
    m_settings = new wxButton(this, wxID_ANY, TextOr(kSettingsText, L"Print Settings..."));
    m_first = new wxButton(this, wxID_ANY, L"|<", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    m_previous = new wxButton(this, wxID_ANY, L"<", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    m_pageLabel = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition,
                                   wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    m_pageLabel->SetMinSize(wxSize(m_pageLabel->GetTextExtent(L"Page 0000 of 0000").x + gap, -1));
    m_next = new wxButton(this, wxID_ANY, L">", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    m_last = new wxButton(this, wxID_ANY, L">|", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    for (wxButton* button : {m_first, m_previous, m_next, m_last})
        button->SetMinSize(wxSize(FromDIP(32), -1));
    wxArrayString zooms;
    zooms.Add(TextOr(kWholePageText, L"Whole page"));
    zooms.Add(TextOr(kPageWidthText, L"Page width"));
    for (int percent : kZooms)
        if (percent > 0) zooms.Add(wxString::Format("%d %%", percent));
    m_zoom = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, zooms);
    m_zoom->SetSelection(0);

    bar->Add(m_print, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    bar->Add(m_settings, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4 * gap);
    bar->Add(m_first, 0, wxALIGN_CENTER_VERTICAL);
    bar->Add(m_previous, 0, wxALIGN_CENTER_VERTICAL);
    bar->Add(m_pageLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, gap);
    bar->Add(m_next, 0, wxALIGN_CENTER_VERTICAL);
    bar->Add(m_last, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4 * gap);
    bar->Add(m_zoom, 0, wxALIGN_CENTER_VERTICAL);

    m_canvasHolder = new wxPanel(this, wxID_ANY);
    m_canvasHolder->SetSizer(new wxBoxSizer(wxVERTICAL));
    m_empty = new wxStaticText(m_canvasHolder, wxID_ANY,
                               TextOr(kNoFileText, L"Open a file to print it."));
    m_canvasHolder->GetSizer()->Add(m_empty, 0, wxALL, 4 * gap);
    m_empty->Show(!m_context.HasDocument());

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(bar, 0, wxALL, 2 * gap);
    column->Add(m_canvasHolder, 1, wxEXPAND);
    SetSizer(column);

    m_print->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // Printing lays the print out for the printer's paper; the preview follows afterwards.
        if (m_context.Print(true)) Rebuild();
    });
    m_settings->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_context.ShowPrintSettings()) Rebuild();
    });
    m_first->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowPreviewPage(1); });
    m_previous->Bind(wxEVT_BUTTON,
                     [this](wxCommandEvent&) { ShowPreviewPage(GetCurrentPage() - 1); });
    m_next->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowPreviewPage(GetCurrentPage() + 1); });
    m_last->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowPreviewPage(GetPageCount()); });
    m_zoom->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ApplyZoom(); });
    // The File page shows this page when its entry is clicked: the preview is laid out then.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown()) CallAfter([this] { if (IsShownOnScreen()) Rebuild(); });
        else Clear();
    });
    m_canvasHolder->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        if (m_zoom->GetSelection() <= 1) CallAfter([this] { ApplyZoom(); });
    });
    UpdateControls();
}

// The frame may be half gone when its pages are destroyed: only the preview is let go here.
PrintPage::~PrintPage() { Release(); }

void PrintPage::Release() {
    if (m_canvas) {
        // The canvas paints through the preview: it goes first.
        static_cast<wxPreviewCanvas*>(m_canvas)->SetPreview(nullptr);
        m_canvas->Destroy();
        m_canvas = nullptr;
    }
    m_preview.reset();
    m_pages = 0;
}

void PrintPage::Clear() {
    Release();
    // Only without a file: while one is open the preview is on its way (a message about its
    // layout may be up meanwhile).
    m_empty->Show(!m_context.HasDocument());
    m_canvasHolder->Layout();
    UpdateControls();
}

void PrintPage::Rebuild() {
    Clear();
    if (!m_context.HasDocument()) return;
    view::PrintNotices notices;
    {
        wxBusyCursor busy;
        auto printout = std::make_unique<SchedulePrintout>(m_context, false);
        // Laid out here rather than inside the preview's first paint, so the user is told about
        // the scale and the page count outside any paint.
        notices = printout->Prepare(PaperOf(m_context.GetPrintData()));
        m_pages = std::max(printout->GetPageCount(), 1);
        wxPrintDialogData data(m_context.GetPrintData());
        m_preview = std::make_unique<wxPrintPreview>(printout.release(), nullptr, &data);
        if (m_preview->IsOk()) {
            auto* canvas = new PreviewCanvas(m_preview.get(), m_canvasHolder, *this);
            m_canvas = canvas;
            m_preview->SetCanvas(canvas);
            m_canvasHolder->GetSizer()->Add(canvas, 1, wxEXPAND);
            m_canvasHolder->Layout();
            ApplyZoom();
            m_preview->SetCurrentPage(1);
        } else {
            m_preview.reset();
            m_pages = 0;
        }
        UpdateControls();
    }
    // Over the preview it speaks of, once the page shows it.
    if (m_canvas) m_canvas->Update();
    SchedulePrintout::Announce(m_context, notices);
}

int PrintPage::GetCurrentPage() const { return m_preview ? m_preview->GetCurrentPage() : 0; }

int PrintPage::GetPageCount() const { return m_pages; }

void PrintPage::ShowPreviewPage(int page) {
    if (!m_preview || m_pages < 1) return;
    m_preview->SetCurrentPage(std::clamp(page, 1, m_pages));
    UpdateControls();
}

int PrintPage::GetZoom() const { return m_preview ? m_preview->GetZoom() : 0; }

void PrintPage::ApplyZoom() {
    if (!m_preview || !m_canvas) return;
    const int choice = std::max(m_zoom->GetSelection(), 0);
    int percent = kZooms[std::min<size_t>(size_t(choice), std::size(kZooms) - 1)];
    if (percent <= 0) {
        // The page as the preview draws it at 100 %: its paper at the screen's resolution.
        const PaperMm paper = PaperOf(m_context.GetPrintData());
        const double ppi = SchedulePrintout::PagePixelsPerInch();
        const double width = paper.width / 25.4 * ppi, height = paper.height / 25.4 * ppi;
        const wxSize room = m_canvas->GetClientSize() - FromDIP(wxSize(2 * kMargin, 2 * kMargin));
        double fit = room.x / width;
        if (percent == 0) fit = std::min(fit, room.y / height);
        percent = int(std::clamp(std::floor(fit * 100.0), 10.0, 200.0));
    }
    if (percent != m_preview->GetZoom()) m_preview->SetZoom(percent);
    m_canvas->Refresh();
}

void PrintPage::UpdateControls() {
    const bool shown = m_preview != nullptr;
    const int page = GetCurrentPage();
    m_print->Enable(shown);
    m_settings->Enable(true);
    m_first->Enable(shown && page > 1);
    m_previous->Enable(shown && page > 1);
    m_next->Enable(shown && page < m_pages);
    m_last->Enable(shown && page < m_pages);
    m_zoom->Enable(shown);
    m_pageLabel->SetLabel(
        shown ? wxString(platform::MessageTexts::Instance().Format(
                    view::kPageOfPagesText, {std::to_wstring(page), std::to_wstring(m_pages)}))
              : wxString());
}

}  // namespace kestrel::app
