#include "dialogs/refusal_list_dialog.h"

#include <wx/artprov.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>

#include "dialogs/dialog_layout.h"

namespace kestrel::dialogs {
namespace {
// Lines the list shows before it scrolls, and the widths between which it fits its longest line.
constexpr int kShownLines = 14;
constexpr int kMinListWidth = 480;
constexpr int kMaxListWidth = 900;
}  // namespace

RefusalListDialog::RefusalListDialog(wxWindow* parent, const wxString& title,
                                     const std::wstring& header,
                                     const std::vector<std::wstring>& lines)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    wxArrayString items;
    for (const std::wstring& line : lines) items.Add(wxString(line));
    m_lines = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, items,
                            wxLB_SINGLE | wxLB_HSCROLL | wxLB_NEEDED_SB);
    int widest = 0;
    for (const wxString& item : items) widest = std::max(widest, m_lines->GetTextExtent(item).x);
    const int lineHeight = m_lines->GetCharHeight() + 8;
    const int width = std::clamp(widest + 40, kMinListWidth, kMaxListWidth);
    const int shown = std::clamp(int(items.size()), 4, kShownLines);
    m_lines->SetMinSize(wxSize(width, shown * lineHeight + 8));

    auto* text = new wxStaticText(this, wxID_ANY, wxString(header));
    text->Wrap(width - 48);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticBitmap(this, wxID_ANY,
                                wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX)),
             0, wxRIGHT, 12);
    top->Add(text, 1, wxALIGN_CENTER_VERTICAL);
    auto* body = new wxBoxSizer(wxVERTICAL);
    body->Add(top, 0, wxEXPAND | wxBOTTOM, 10);
    body->Add(m_lines, 1, wxEXPAND);
    LayOutDialog(*this, body, wxOK);
}

}  // namespace kestrel::dialogs
