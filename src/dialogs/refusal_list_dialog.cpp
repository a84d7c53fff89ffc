#include "dialogs/refusal_list_dialog.h"

#include <wx/artprov.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "dialogs/dialog_layout.h"

namespace kestrel::dialogs {
namespace {
// Lines the box shows before it scrolls, and the widths between which it fits its longest line;
// a longer one wraps.
constexpr int kShownLines = 14;
constexpr int kMinListWidth = 480;
constexpr int kMaxListWidth = 900;
// Room the box takes beside its text: its frame, margins and vertical scroll bar.
constexpr int kBoxMargin = 40;
// How far the rest of a wrapped line stands in from its start, in tenths of a millimetre.
constexpr int kWrapIndent = 80;
}  // namespace

RefusalListDialog::RefusalListDialog(wxWindow* parent, const wxString& title,
                                     const std::wstring& header,
                                     const std::vector<std::wstring>& lines)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    wxString text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += '\n';
        text += wxString(lines[i]);
    }
    // Read-only and wrapped at word ends (within a word only when one is wider than the box):
    // no line is cut at the edge, and none needs a sideways scroll.
    m_lines = new wxTextCtrl(this, wxID_ANY, text, wxDefaultPosition, wxDefaultSize,
                             wxTE_MULTILINE | wxTE_READONLY | wxTE_BESTWRAP);
    // A wrapped line goes on under its own start, indented, not where the next line begins.
    wxTextAttr hanging;
    hanging.SetLeftIndent(0, kWrapIndent);
    m_lines->SetStyle(0, m_lines->GetLastPosition(), hanging);
    int widest = 0;
    std::vector<int> widths;
    for (const std::wstring& line : lines) {
        widths.push_back(m_lines->GetTextExtent(wxString(line)).x);
        widest = std::max(widest, widths.back());
    }
    const int width = std::clamp(widest + kBoxMargin, kMinListWidth, kMaxListWidth);
    // As many lines as the text takes once wrapped, up to kShownLines.
    int wrapped = 0;
    for (int w : widths) wrapped += 1 + w / std::max(width - kBoxMargin, 1);
    const int lineHeight = m_lines->GetCharHeight() + 2;
    const int shown = std::clamp(wrapped, 4, kShownLines);
    m_lines->SetMinSize(wxSize(width, shown * lineHeight + 16));

    auto* message = new wxStaticText(this, wxID_ANY, wxString(header));
    message->Wrap(width - 48);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticBitmap(this, wxID_ANY,
                                wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX)),
             0, wxRIGHT, 12);
    top->Add(message, 1, wxALIGN_CENTER_VERTICAL);
    auto* body = new wxBoxSizer(wxVERTICAL);
    body->Add(top, 0, wxEXPAND | wxBOTTOM, 10);
    body->Add(m_lines, 1, wxEXPAND);
    LayOutDialog(*this, body, wxOK);
    // The keys on OK, as in a message box: Enter closes, and the text shows from its start.
    if (wxWindow* ok = FindWindow(wxID_OK)) ok->SetFocus();
    m_lines->ShowPosition(0);
}

}  // namespace kestrel::dialogs
