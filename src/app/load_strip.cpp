#include "app/load_strip.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>

#include "app/kestrel_doc.h"
#include "dialogs/texts.h"
#include "platform/message_texts.h"
#include "views/draw/display_scale.h"
#include "views/draw/frame_theme.h"
#include "views/draw/wx/wx_colour.h"

namespace kestrel::app {

namespace {

constexpr int kGaugeRange = 1000;
// "Opening "%1": reading…" and "…: linking…", by the phase of the load.
constexpr int kReadingMessage = 975;
constexpr int kLinkingMessage = 976;
// "Saving the progress updates of project "%1"…".
constexpr int kSavingMessage = 977;

}  // namespace

LoadStrip::LoadStrip(wxWindow* frame)
    : m_frame(frame),
      m_panel(new wxPanel(frame, wxID_ANY)),
      m_text(new wxStaticText(m_panel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                              wxST_ELLIPSIZE_MIDDLE)),
      m_gauge(new wxGauge(m_panel, wxID_ANY, kGaugeRange, wxDefaultPosition,
                          wxSize(int(320 * view::GetDisplayScale()), -1))),
      m_cancel(new wxButton(m_panel, wxID_CANCEL, dialogs::CancelText())) {
    m_cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CancelLoad(); });
    m_cancel->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        if (m_cancelState == CancelState::Offered) m_cancelState = CancelState::Pressed;
        event.Skip();
    });
    m_cancel->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        if (m_cancelState == CancelState::Pressed) m_cancelState = CancelState::Offered;
        event.Skip();
    });
    // A click made while Cancel showed can arrive once it is withdrawn: where Cancel was, it
    // still cancels until the loaded file is taken.
    m_panel->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        event.Skip();
        if (m_cancelState == CancelState::Withdrawn && Loading() &&
            m_cancel->GetRect().Contains(event.GetPosition()))
            CancelLoad();
    });
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_text, 1, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 8);
    row->Add(m_gauge, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    row->Add(m_cancel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    m_panel->SetSizer(row);
    ApplyTheme(view::CurrentThemeColors());
    m_panel->Hide();
}

void LoadStrip::WatchKeys(wxWindow& window) { window.Bind(wxEVT_CHAR_HOOK, &LoadStrip::OnKey, this); }

bool LoadStrip::IsShown() const { return m_panel->IsShown(); }

void LoadStrip::ApplyTheme(const view::ThemeColors& colors) {
    m_panel->SetBackgroundColour(view::ToWxColour(colors.strip));
    m_text->SetForegroundColour(view::ToWxColour(colors.stripText));
}

void LoadStrip::ShowLoad(const std::filesystem::path& path, double fraction, bool linking) {
    if (m_cancelState == CancelState::Withdrawn) SetCancelState(CancelState::Offered);
    Show(platform::MessageTexts::Instance().Format(linking ? kLinkingMessage : kReadingMessage,
                                                   path.filename().wstring()),
         fraction);
}

void LoadStrip::Show(const std::wstring& text, double fraction) {
    if (m_text->GetLabel() != text) m_text->SetLabel(text);
    m_gauge->SetValue(std::clamp(int(fraction * kGaugeRange), 0, kGaugeRange));
    if (!m_panel->IsShown()) {
        m_panel->Show();
        m_frame->Layout();
    }
}

void LoadStrip::EndLoad() {
    const bool hadKeys = HasKeys();
    if (m_panel->IsShown()) {
        m_panel->Hide();
        m_gauge->SetValue(0);
        m_frame->Layout();
    }
    // A release that never reached the hidden button is not awaited; Cancel shows with the
    // next load.
    SetCancelState(CancelState::Offered);
    if (hadKeys && m_keysHome) m_keysHome();
}

bool LoadStrip::WithdrawCancel() {
    if (m_cancelState == CancelState::Withdrawn) return true;
    // A press on Cancel, handled or still on its way: its release must find Cancel there.
    const wxMouseState mouse = wxGetMouseState();
    if (m_cancelState == CancelState::Pressed ||
        (m_cancel->IsShown() && mouse.LeftIsDown() &&
         m_cancel->GetScreenRect().Contains(mouse.GetPosition())))
        return false;
    SetCancelState(CancelState::Withdrawn);
    if (!m_panel->IsShown()) return true;
    m_gauge->SetValue(kGaugeRange);
    m_panel->Refresh();
    // Painted now through the frame (the strip's own Update leaves its paint pending). The second
    // Update's round trip to the X server comes after the painting: every key and click the
    // server took before it drew the strip so is then in the queue, handled before the file.
    m_frame->Update();
    m_frame->Update();
    return true;
}

void LoadStrip::ShowSave(const std::wstring& project, double fraction) {
    // A save goes on to its end; a withdrawn Cancel stays withdrawn.
    if (m_cancelState != CancelState::Withdrawn) SetCancelState(CancelState::Saving);
    Show(platform::MessageTexts::Instance().Format(kSavingMessage, project), fraction);
}

void LoadStrip::EndSave() {
    // Not while a loaded file is being taken: Cancel has gone for good then.
    if (m_cancelState == CancelState::Saving) SetCancelState(CancelState::Offered);
    if (!Loading()) EndLoad();
}

void LoadStrip::SetCancelState(CancelState state) {
    m_cancelState = state;
    const bool show = state == CancelState::Offered || state == CancelState::Pressed;
    if (m_cancel->IsShown() == show) return;
    // A hidden button keeps the keys it has, and nothing would reach the window's keys then.
    const bool hadKeys = !show && HasKeys();
    m_cancel->Show(show);
    // Withdrawn, it is hidden in place, the row not laid out again: a click on its way finds
    // where it was.
    if (state != CancelState::Withdrawn) m_panel->Layout();
    if (hadKeys && m_keysHome) m_keysHome();
}

bool LoadStrip::HasKeys() const {
    for (const wxWindow* focus = wxWindow::FindFocus(); focus; focus = focus->GetParent())
        if (focus == m_panel) return true;
    return false;
}

void LoadStrip::OnKey(wxKeyEvent& event) {
    // Escape anywhere in the window stops a load, and so does the access key of the strip's
    // Cancel, before a key tip of the tab row that has the same letter (French "&Annuler" and the
    // help's Alt+A); otherwise the key goes on as before.
    const bool escape = event.GetKeyCode() == WXK_ESCAPE;
    if (Loading() && (escape || IsAccessKey(event))) {
        if (!(escape && m_escapeTaker && m_escapeTaker())) CancelLoad();
        return;
    }
    event.Skip();
}

bool LoadStrip::IsAccessKey(const wxKeyEvent& event) const {
    if (event.GetModifiers() != wxMOD_ALT) return false;
    if (!m_cancel->IsShownOnScreen() &&
        !(m_cancelState == CancelState::Withdrawn && m_panel->IsShownOnScreen()))
        return false;
    wxString caption;
    const int at = wxControl::FindAccelIndex(m_cancel->GetLabel(), &caption);
    return at >= 0 && wxToupper(caption[size_t(at)]) == wxToupper(wxChar(event.GetKeyCode()));
}

bool LoadStrip::Loading() const { return m_opener && m_opener->IsOpening(); }

void LoadStrip::CancelLoad() {
    if (m_opener) m_opener->CancelOpen();
}

}  // namespace kestrel::app
