/*
 * Builds the four slot rows once and fills them from the host's view set, which the page asks for
 * again at each refresh and does not keep. A row's buttons call OpenSlot or RemoveSlot with that
 * row's number. Opening only hands the chosen path to the host and leaves the row as it is, while
 * removing changes the view set directly, reports the slot and then shows the row again. Slots
 * count from 1 to 4 but the control arrays from 0, so each lookup subtracts one.
 */
#include "dialogs/baselines_page.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "layouts/view_set.h"
#include "loading/xer/baseline_document.h"
#include "dialogs/page_colours.h"
#include "platform/message_texts.h"
#include "views/draw/frame_theme.h"

namespace kestrel::dialogs {
namespace {

constexpr int kHeadingText = 320;
constexpr int kSlotText = 3180;  // "Baseline %1"
constexpr int kOpenText = 3181;
constexpr int kRemoveText = 3182;
constexpr int kSlotNoteText = 3183;
constexpr int kScheduleFilesText = 452;

constexpr int kGap = 8;
// The kind of file in the interface language; only *.xer would hide "PLAN.XER" from the file
// dialog, which tells letter case apart.
wxString BaselineFilter() {
    return TextOr(kScheduleFilesText, L"Kestrel files (*.xer)") + "|*.xer;*.XER";
}

}  // namespace

BaselinesPage::BaselinesPage(wxWindow* parent, BaselinesPageHost host)
    : wxPanel(parent, wxID_ANY), m_host(std::move(host)) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* heading = new wxStaticText(this, wxID_ANY, Text(kHeadingText), wxDefaultPosition,
                                     wxDefaultSize, wxST_ELLIPSIZE_END);
    heading->SetFont(heading->GetFont().Scaled(1.6f));
    MarkPageText(heading, PageText::Heading);
    column->Add(heading, 0, wxEXPAND | wxALL, 16);
    column->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 16);
    auto* note = new wxStaticText(this, wxID_ANY, Text(kSlotNoteText));
    MarkPageText(note, PageText::Muted);
    column->Add(note, 0, wxLEFT | wxRIGHT | wxTOP, 16);

    // Four cells make a line, so the four Add calls of each pass below form one slot's row; the
    // path column takes the spare width.
    auto* grid = new wxFlexGridSizer(4, kGap, kGap);
    grid->AddGrowableCol(1);
    for (int slot = 1; slot <= 4; ++slot) {
        const size_t i = size_t(slot - 1);
        grid->Add(new wxStaticText(this, wxID_ANY,
                                   wxString(platform::MessageTexts::Instance().Format(
                                       kSlotText, std::to_wstring(slot)))),
                  0, wxALIGN_CENTER_VERTICAL);
        m_paths[i] = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition,
                                    wxSize(FromDIP(420), -1), wxTE_READONLY);
        m_paths[i]->SetBackgroundColour(*wxWHITE);
        grid->Add(m_paths[i], 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
        m_open[i] = new wxButton(this, wxID_ANY, Text(kOpenText));
        m_remove[i] = new wxButton(this, wxID_ANY, Text(kRemoveText));
        // The slot is captured by value, since a click comes long after the loop variable is gone.
        m_open[i]->Bind(wxEVT_BUTTON, [this, slot](wxCommandEvent&) { OpenSlot(slot); });
        m_remove[i]->Bind(wxEVT_BUTTON, [this, slot](wxCommandEvent&) { RemoveSlot(slot); });
        grid->Add(m_open[i], 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(m_remove[i], 0, wxALIGN_CENTER_VERTICAL);
    }
    column->Add(grid, 0, wxEXPAND | wxALL, 16);
    SetSizer(column);
    // Colouring follows once the texts are marked and the controls made; Reload comes last because
    // ShowSlot writes into the controls of each slot.
    ColourFilePage(this, view::CurrentThemeColors());
    Reload();
}

void BaselinesPage::Reload() {
    for (int slot = 1; slot <= 4; ++slot) ShowSlot(slot);
}

void BaselinesPage::ShowSlot(int slot) {
    const size_t i = size_t(slot - 1);
    // No callback, no view set and a view set without a document all end the same way: an empty
    // path and both buttons disabled.
    view::ViewSet* views = m_host.viewSet ? m_host.viewSet() : nullptr;
    const bool open = views && views->GetDocument();
    const document::BaselineDocument* held = open ? views->Baseline(slot) : nullptr;
    m_paths[i]->ChangeValue(held ? wxString(held->path.wstring()) : wxString());
    m_paths[i]->SetInsertionPointEnd();  // the file's name, not its folders, in sight
    m_open[i]->Enable(open);
    // Remove greys out under its own click: the slot's Open button, or the page, takes the keys.
    EnableKeepingKeys(*m_remove[i], held != nullptr,
                      open ? m_open[i] : static_cast<wxWindow*>(this));
}

void BaselinesPage::OpenSlot(int slot) {
    // The method is public, so other numbers than the buttons' can arrive; they are dropped before
    // the file dialog appears.
    if (slot < 1 || slot > 4) return;
    const wxString chosen = ChooseFile(this, m_host.chooseFile, BaselineFilter());
    if (chosen.empty()) return;  // the file dialog was cancelled
    if (m_host.open) m_host.open(slot, std::filesystem::path(chosen.ToStdWstring()));
}

void BaselinesPage::RemoveSlot(int slot) {
    if (slot < 1 || slot > 4) return;
    view::ViewSet* views = m_host.viewSet ? m_host.viewSet() : nullptr;
    if (!views) return;
    views->RemoveBaseline(slot);
    // The slot is emptied before the host hears of it, so that what it refreshes from the view set
    // no longer finds the old baseline.
    if (m_host.changed) m_host.changed(slot);
    ShowSlot(slot);
}

}  // namespace kestrel::dialogs
