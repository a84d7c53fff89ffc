/*
 * Builds a column of entry buttons beside a book of pages and ties the two together by command id,
 * through m_entries and m_pages. A click goes to OnEntry, which asks for a file, shows the entry's
 * page or hands the id to the owner's command callback. ShowPage alone changes m_shown, and
 * MarkShown colours the entries from it. Files leave through m_onOpen, whether picked from the
 * recent list or from the file dialog. A page has to be created under GetPageParent() and
 * registered with AddPage before ShowPage can find it.
 */
#include "app/backstage.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "app/ribbon_art.h"
#include "app/ribbon_def.h"
#include "dialogs/page_colours.h"
#include "dialogs/texts.h"
#include "views/draw/frame_theme.h"
#include "views/draw/wx/wx_colour.h"

namespace kestrel::app {
namespace {

using dialogs::TextOr;
using view::ToWxColour;

constexpr int kScheduleFilterText = 900;  // the file dialog's kinds of file and their patterns
constexpr int kRecentText = 901;
constexpr int kNoRecentText = 902;
constexpr int kBackText = 903;
constexpr int kOpenTitleText = 904;

}  // namespace

// The three callbacks are called without a test, so each must hold a function: calling an empty
// std::function throws.
Backstage::Backstage(wxWindow* parent, Command onCommand, Open onOpen, Back onBack)
    : wxPanel(parent, wxID_ANY),
      m_onCommand(std::move(onCommand)),
      m_onOpen(std::move(onOpen)),
      m_onBack(std::move(onBack)) {
    m_side = new wxPanel(this, wxID_ANY);
    wxPanel* side = m_side;
    auto* sideSizer = new wxBoxSizer(wxVERTICAL);
    auto addEntry = [&](const wxString& caption, const wxBitmap& art, std::function<void()> run) {
        auto* button = new wxButton(side, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize,
                                    wxBU_LEFT | wxBORDER_NONE);
        // Every entry is made with an empty bitmap and gets its picture in ApplyTheme, since the
        // ink depends on the theme.
        if (art.IsOk()) button->SetBitmap(art);
        button->SetBitmapMargins(8, 0);
        button->Bind(wxEVT_BUTTON, [run](wxCommandEvent&) { run(); });
        sideSizer->Add(button, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 6);
        return button;
    };
    // Back has no command id and stays out of m_entries, so MarkShown passes it by and ApplyTheme
    // colours it separately.
    m_backEntry =
        addEntry(L"\u2190  " + TextOr(kBackText, L"Back"), wxBitmap(), [this] { m_onBack(); });
    sideSizer->AddSpacer(12);
    // The page's entries, with their captions and pictures from the ribbon table.
    for (const RibbonItem& item : RibbonItems()) {
        if (item.page != kPageFile) continue;
        // The click handler outlives the loop, so it holds the id by value.
        const int id = item.id;
        m_entries[id] = addEntry(wxString(item.caption), wxBitmap(), [this, id] { OnEntry(id); });
    }
    side->SetSizer(sideSizer);

    // The recent list is the page's own; the frame adds the others.
    m_book = new wxSimplebook(this, wxID_ANY);
    auto* recent = new wxPanel(m_book, wxID_ANY);
    auto* content = new wxBoxSizer(wxVERTICAL);
    auto* heading = new wxStaticText(recent, wxID_ANY, TextOr(kRecentText, L"Recent Files"));
    heading->SetFont(heading->GetFont().Scaled(1.6f));
    dialogs::MarkPageText(heading, dialogs::PageText::Heading);
    content->Add(heading, 0, wxALL, 16);
    content->Add(new wxStaticLine(recent), 0, wxEXPAND | wxLEFT | wxRIGHT, 16);
    m_list = new wxPanel(recent, wxID_ANY);
    m_listSizer = new wxBoxSizer(wxVERTICAL);
    m_list->SetSizer(m_listSizer);
    content->Add(m_list, 1, wxEXPAND | wxALL, 12);
    recent->SetSizer(content);
    // Registered before it is shown, as ShowPage refuses an id without a page. From here on the
    // recent page is there for EnableEntry to fall back on.
    AddPage(ID_FILE_RECENT, recent);
    ShowPage(ID_FILE_RECENT);

    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(side, 0, wxEXPAND);
    // The side keeps a width of 200 scaled to the display, with its height left open (-1); the
    // book, with proportion 1, takes the rest.
    sizer->SetItemMinSize(side, FromDIP(wxSize(200, -1)));
    sizer->Add(m_book, 1, wxEXPAND);
    SetSizer(sizer);

    // The char hook sees a key before the focused child does, so Escape works from any control of
    // the page. Every other key must be skipped, or the child would not get it.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE) m_onBack();
        else event.Skip();
    });
    // Comes last because it reaches into the side panel, the entries and the book, which must all
    // exist by now.
    ApplyTheme(view::CurrentThemeColors());
}

// MarkShown, called from here, reads the current theme and not `colors`. The theme must therefore
// be in force before this is called, or the entries' backgrounds would not match the rest.
void Backstage::ApplyTheme(const view::ThemeColors& colors) {
    SetBackgroundColour(ToWxColour(colors.filePage));
    m_side->SetBackgroundColour(ToWxColour(colors.fileSide));
    m_backEntry->SetBackgroundColour(ToWxColour(colors.fileSide));
    m_backEntry->SetForegroundColour(ToWxColour(colors.fileSideText));
    for (const RibbonItem& item : RibbonItems()) {
        // The count test must come before the lookup: operator[] on a missing id would insert a
        // null button, which MarkShown would later follow.
        if (item.page != kPageFile || !m_entries.count(item.id)) continue;
        wxButton* button = m_entries[item.id];
        button->SetForegroundColour(ToWxColour(colors.fileSideText));
        // The ink is drawn into the bitmap, so a change of theme needs a new picture and not just
        // new colours.
        button->SetBitmap(DrawRibbonArt(item.art, 24, ToWxColour(colors.iconInk)));
    }
    MarkShown();
    dialogs::ColourFilePage(m_book, colors);
    m_side->Refresh();
}

wxWindow* Backstage::GetPageParent() const { return m_book; }

void Backstage::AddPage(int id, wxWindow* page) {
    // The first page given for an id stays; a null page or a second one for the same id is
    // ignored.
    if (!page || m_pages.count(id)) return;
    m_book->AddPage(page, wxString());
    m_pages[id] = page;
}

bool Backstage::ShowPage(int id) {
    const auto page = m_pages.find(id);
    const auto entry = m_entries.find(id);
    // A page whose id has no entry can still be shown; only an entry that exists and is disabled
    // blocks it. On refusal the page in sight and m_shown stay as they were.
    if (page == m_pages.end() || (entry != m_entries.end() && !entry->second->IsEnabled()))
        return false;
    // ChangeSelection, unlike SetSelection, sends no page-changed events.
    m_book->ChangeSelection(size_t(m_book->FindPage(page->second)));
    m_shown = id;
    MarkShown();
    return true;
}

void Backstage::EnableEntry(int id, bool enable) {
    const auto entry = m_entries.find(id);
    if (entry == m_entries.end()) return;
    entry->second->Enable(enable);
    // Only the page in sight has to give way; disabling another entry leaves the view alone.
    if (!enable && m_shown == id) ShowPage(ID_FILE_RECENT);
}

wxButton* Backstage::GetEntry(int id) const {
    const auto entry = m_entries.find(id);
    return entry == m_entries.end() ? nullptr : entry->second;
}

// Open is handled before the page lookup. A disabled button sends no click, so when ShowPage
// returns false here the entry has no page and its id is a command for the owner.
void Backstage::OnEntry(int id) {
    if (id == ID_FILE_OPEN) {
        ChooseAndOpen();
        return;
    }
    if (ShowPage(id)) return;
    m_onCommand(id);
}

void Backstage::MarkShown() {
    const view::ThemeColors& colors = view::CurrentThemeColors();
    for (const auto& [id, button] : m_entries) {
        button->SetBackgroundColour(
            ToWxColour(id == m_shown ? colors.fileSideShown : colors.fileSide));
        button->Refresh();
    }
}

void Backstage::SetRecentFiles(const std::vector<std::wstring>& files) {
    // Clear(true) destroys the old buttons as well as their sizer items, so the pointers in
    // m_recent are dead until the list is refilled. Pointers that a caller kept from
    // RecentButtons() are dead too.
    m_listSizer->Clear(true);
    m_recent.clear();
    const view::ThemeColors& colors = view::CurrentThemeColors();
    if (files.empty()) {
        auto* none = new wxStaticText(m_list, wxID_ANY, TextOr(kNoRecentText, L""));
        none->SetForegroundColour(ToWxColour(colors.filePageText));
        m_listSizer->Add(none, 0, wxALL, 6);
    }
    for (const std::wstring& file : files) {
        // The file name goes on the first line and its folder on the second: C:\Plans\site.xer
        // shows as "site.xer" over "C:\Plans". The tooltip has the full path.
        const wxFileName name(file);
        auto* button = new wxButton(m_list, wxID_ANY,
                                    name.GetFullName() + L"\n" + name.GetPath(), wxDefaultPosition,
                                    wxDefaultSize, wxBU_LEFT | wxBORDER_NONE);
        button->SetBackgroundColour(ToWxColour(colors.filePage));
        button->SetForegroundColour(ToWxColour(colors.filePageText));
        button->SetToolTip(wxString(file));
        const wxString path(file);
        button->Bind(wxEVT_BUTTON, [this, path](wxCommandEvent&) {
            // Opening replaces this page's buttons: let the click finish first.
            CallAfter([this, path] { m_onOpen(path, true); });
        });
        m_listSizer->Add(button, 0, wxEXPAND | wxBOTTOM, 4);
        m_recent.push_back(button);
    }
    m_list->Layout();
    Layout();
}

void Backstage::ChooseAndOpen() {
    const wxString filter = TextOr(kScheduleFilterText, L"*.xer;*.xls");
    if (m_chooseFile) {
        if (const wxString path = m_chooseFile(this, filter); !path.empty()) m_onOpen(path, false);
        return;
    }
    wxFileDialog dialog(this, TextOr(kOpenTitleText, L"Open"), wxString(), wxString(), filter,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return;
    m_onOpen(dialog.GetPath(), false);
}

}  // namespace kestrel::app
