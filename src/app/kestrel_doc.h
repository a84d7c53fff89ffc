#pragma once
// The one toolkit document: the road by which every open (File page, recent list, command line,
// a dropped file) reaches the frame. It owns nothing of the schedule; the frame's view set does.
#include <wx/docview.h>

namespace kestrel::app {

class MainFrame;

class KestrelDoc : public wxDocument {
public:
    KestrelDoc() = default;
    void SetFrame(MainFrame* frame) noexcept { m_frame = frame; }
    /// No toolkit view: the frame's panes show the schedule.
    bool OnCreate(const wxString& path, long flags) override;
    bool OnNewDocument() override;
    /// Opens through the frame; false after its message, the previous schedule kept.
    bool OnOpenDocument(const wxString& path) override;
    /// Nothing is ever edited here: closing never asks to save.
    bool IsModified() const override { return false; }

private:
    MainFrame* m_frame = nullptr;
    wxDECLARE_DYNAMIC_CLASS(KestrelDoc);
};

/// The document manager of the program: one template, one document, a recent list of ten files.
class KestrelDocManager : public wxDocManager {
public:
    KestrelDocManager() : wxDocManager(0, true) {}
    wxFileHistory* OnCreateFileHistory() override;
};

}  // namespace kestrel::app
