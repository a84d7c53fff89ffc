/*
 * Builds a read-only page in two columns: texts on the left, the picture of the window, the
 * version and two links on the right. The constructor creates the controls, leaving those that
 * depend on the open file empty, and ShowInfo fills them and can be called again for another file.
 * Labels are marked with their role as they are made, before ColourFilePage goes over the finished
 * page.
 */
#include "dialogs/info_page.h"

#include <wx/bmpbuttn.h>
#include <wx/dcmemory.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <algorithm>

#include "dialogs/option_controls.h"
#include "dialogs/page_colours.h"
#include "views/draw/frame_theme.h"

namespace kestrel::dialogs {
namespace {

constexpr int kHeadingText = 212;
constexpr int kHelpTipText = 235;
constexpr int kSiteTipText = 236;
constexpr int kFirstHeaderText = 3185;  // 3185 to 3189: the five header values, in order
constexpr int kAboutText = 3190;
constexpr int kHelpText = 3191;
constexpr int kSiteText = 3192;

constexpr int kShadow = 5;

wxStaticText* Label(wxWindow* parent, const wxString& text, double scale, bool bold) {
    auto* label = new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize,
                                   wxST_ELLIPSIZE_END);
    wxFont font = label->GetFont().Scaled(float(scale));
    if (bold) font.MakeBold();
    label->SetFont(font);
    return label;
}

// The toolkit's own link ignores the colours it is given: the theme's would not show.
wxGenericHyperlinkCtrl* Link(wxWindow* parent, int text, const wxString& address, int tip) {
    auto* link = new wxGenericHyperlinkCtrl(parent, wxID_ANY, Text(text), address);
    link->SetToolTip(Text(tip));
    return link;
}

// The window's picture at the largest size that fits, with a shadow below and to the right.
wxBitmap FitWithShadow(const wxBitmap& window, wxSize room) {
    if (!window.IsOk() || window.GetWidth() < 1 || window.GetHeight() < 1) return wxBitmap();
    // The smaller ratio wins so that both sides fit. A 1600 x 900 window in a room of 320 x 200
    // gives min(0.2, 0.222) = 0.2, so the result is 320 x 180; the picture takes 315 x 175 of it
    // and the other 5 pixels each way are left for the shadow.
    const double scale = std::min(double(room.x) / window.GetWidth(),
                                  double(room.y) / window.GetHeight());
    const int width = int(window.GetWidth() * scale), height = int(window.GetHeight() * scale);
    // A very flat or narrow window leaves nothing once the shadow is taken off: 3200 x 40 scales
    // to 320 x 4, and 4 is not above 5, so there is no picture.
    if (width <= kShadow || height <= kShadow) return wxBitmap();
    wxBitmap out(width, height, 24);
    wxMemoryDC dc(out);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(200, 200, 200)));
    dc.DrawRectangle(kShadow, kShadow, width - kShadow, height - kShadow);
    // Drawn over the shadow from the top left corner, so only a strip on the right and at the
    // bottom stays visible.
    const wxImage scaled = window.ConvertToImage().Scale(width - kShadow, height - kShadow,
                                                         wxIMAGE_QUALITY_HIGH);
    dc.DrawBitmap(wxBitmap(scaled), 0, 0);
    // Takes the bitmap out of the device context, as it must not be used elsewhere while still
    // selected there.
    dc.SelectObject(wxNullBitmap);
    return out;
}

}  // namespace

InfoPage::InfoPage(wxWindow* parent, InfoLinks links, std::function<void()> back)
    : wxPanel(parent, wxID_ANY), m_back(std::move(back)) {
    const int margin = FromDIP(16);

    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* heading = Label(this, Text(kHeadingText), 1.6, false);
    MarkPageText(heading, PageText::Heading);
    left->Add(heading, 0, wxEXPAND | wxBOTTOM, margin);
    left->Add(new wxStaticLine(this), 0, wxEXPAND | wxBOTTOM, margin);
    m_title = Label(this, wxString(), 1.3, true);
    left->Add(m_title, 0, wxEXPAND | wxBOTTOM, FromDIP(5));
    m_path = Label(this, wxString(), 1.0, false);
    MarkPageText(m_path, PageText::Muted);
    left->Add(m_path, 0, wxEXPAND | wxBOTTOM, margin * 2);
    auto* grid = new wxFlexGridSizer(2, FromDIP(8), margin);
    grid->AddGrowableCol(1);
    for (size_t i = 0; i < m_values.size(); ++i) {
        auto* caption = new wxStaticText(this, wxID_ANY, Text(kFirstHeaderText + int(i)));
        MarkPageText(caption, PageText::Muted);
        grid->Add(caption, 0, wxALIGN_CENTER_VERTICAL);
        m_values[i] = Label(this, wxString(), 1.0, false);
        grid->Add(m_values[i], 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    }
    left->Add(grid, 0, wxEXPAND);

    auto* right = new wxBoxSizer(wxVERTICAL);
    m_thumbnailSize = FromDIP(wxSize(320, 200));
    m_thumbnail = new wxBitmapButton(this, wxID_ANY, wxBitmap(), wxDefaultPosition,
                                     m_thumbnailSize + wxSize(8, 8), wxBORDER_NONE);
    m_thumbnail->SetCursor(wxCursor(wxCURSOR_HAND));
    m_thumbnail->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // Going back hides this page: let the click finish first.
        if (m_back) CallAfter([this] { m_back(); });
    });
    right->Add(m_thumbnail, 0, wxBOTTOM, margin);
    auto* about = Label(this, Text(kAboutText), 1.3, false);
    MarkPageText(about, PageText::Heading);
    right->Add(about, 0, wxEXPAND | wxBOTTOM, FromDIP(8));
    m_version = Label(this, wxString(), 1.0, false);
    right->Add(m_version, 0, wxEXPAND | wxBOTTOM, FromDIP(8));
    m_help = Link(this, kHelpText, links.helpAddress.empty() ? links.site : links.helpAddress,
                  kHelpTipText);
    // The help is the frame's to show: a page beside the program, opened in the user's browser.
    m_help->Bind(wxEVT_HYPERLINK, [show = links.help](wxHyperlinkEvent&) {
        if (show) show();
    });
    right->Add(m_help, 0, wxBOTTOM, FromDIP(4));
    // With no handler bound, this link opens its address in the default browser.
    right->Add(Link(this, kSiteText, links.site, kSiteTipText), 0);

    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(left, 1, wxEXPAND | wxALL, margin);
    sizer->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL),
               0, wxEXPAND | wxTOP | wxBOTTOM, margin);
    sizer->Add(right, 0, wxEXPAND | wxALL, margin);
    SetSizer(sizer);
    ColourFilePage(this, view::CurrentThemeColors());
}

void InfoPage::ShowInfo(const view::DocumentInfo& info, const wxBitmap& window) {
    // SetLabelText shows an ampersand as it is; SetLabel would take the one in "A&B" for a
    // mnemonic mark.
    m_title->SetLabelText(wxString(info.title));
    m_path->SetLabelText(wxString(info.path));
    m_path->SetToolTip(wxString(info.path));
    // Must stay in the order of the captions from kFirstHeaderText on and have one entry for each
    // of m_values: index 2 goes with text 3187.
    const std::wstring* values[] = {&info.version, &info.exportDate, &info.user, &info.userName,
                                    &info.currency};
    for (size_t i = 0; i < m_values.size(); ++i) m_values[i]->SetLabelText(wxString(*values[i]));
    m_version->SetLabelText(wxString(info.program));
    // Without a valid picture FitWithShadow returns an empty bitmap, which also clears the one
    // shown before.
    m_thumbnail->SetBitmap(FitWithShadow(window, m_thumbnailSize));
    Layout();
}

}  // namespace kestrel::dialogs
