#pragma once
// The File page's Print page: the preview of the category shown, page by page, with the buttons
// that print it, open the print settings, turn the pages and zoom. The preview is laid out afresh
// each time the page is shown and after the settings change, and let go when the File page
// closes, so it never outlives the views it draws.
#include <wx/panel.h>

#include <memory>

class wxButton;
class wxChoice;
class wxPrintPreview;
class wxStaticText;

namespace kestrel::app {

class PrintContext;

class PrintPage : public wxPanel {
public:
    PrintPage(wxWindow* parent, PrintContext& context);
    ~PrintPage() override;

    /// Lays the preview out again from the settings and the category shown (the first page).
    void Rebuild();
    /// Lets the preview go (the File page closes, or the views are about to go).
    void Clear();

    int GetCurrentPage() const;
    int GetPageCount() const;
    /// Shows page k (held within the pages).
    void ShowPreviewPage(int page);
    /// The zoom in percent the preview draws at.
    int GetZoom() const;
    wxPrintPreview* GetPreview() const noexcept { return m_preview.get(); }

    // The controls, for tests that click them.
    wxButton* PrintButton() const noexcept { return m_print; }
    wxButton* SettingsButton() const noexcept { return m_settings; }
    wxButton* NextButton() const noexcept { return m_next; }
    wxButton* PreviousButton() const noexcept { return m_previous; }
    wxChoice* ZoomChoice() const noexcept { return m_zoom; }
    wxStaticText* PageLabel() const noexcept { return m_pageLabel; }
    /// The line shown in place of the preview while no file is open.
    wxStaticText* EmptyText() const noexcept { return m_empty; }

private:
    void Release();  // the preview let go, nothing else touched
    void ApplyZoom();
    void UpdateControls();

    PrintContext& m_context;
    std::unique_ptr<wxPrintPreview> m_preview;
    wxWindow* m_canvas = nullptr;
    wxWindow* m_canvasHolder = nullptr;
    wxButton* m_print = nullptr;
    wxButton* m_settings = nullptr;
    wxButton* m_first = nullptr;
    wxButton* m_previous = nullptr;
    wxButton* m_next = nullptr;
    wxButton* m_last = nullptr;
    wxStaticText* m_pageLabel = nullptr;
    wxChoice* m_zoom = nullptr;
    wxStaticText* m_empty = nullptr;
    int m_pages = 0;
};

}  // namespace kestrel::app
