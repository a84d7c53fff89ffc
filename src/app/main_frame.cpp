#include "app/main_frame.h"

#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/splitter.h>
#include <wx/dcclient.h>
#include <wx/ribbon/art.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/backstage.h"
#include "app/category_table.h"
#include "app/kestrel_doc.h"
#include "app/print_page.h"
#include "app/printout.h"
#include "app/frame_routes.h"
#include "views/draw/display_scale.h"
#include "app/pane_host.h"
#include "app/progress_view.h"
#include "app/ribbon_art.h"
#include "app/ribbon_fit.h"
#include "app/row_prebuild.h"
#include "app/style_button.h"
#include "app/theme_switch.h"
#include "app/view_access.h"
#include "app/view_factory.h"
#include "dialogs/message_box.h"
#include "dialogs/texts.h"
#include "layouts/file_check.h"
#include "layouts/layout.h"
#include "layouts/settings_file.h"
#include "layouts/view_set.h"
#include "loading/xer/xer_document.h"
#include "loading/xer/xer_parser.h"
#include "model/document.h"
#include "platform/message_texts.h"
#include "platform/paths.h"
#include "values/label_table.h"
#include "views/find_search.h"
#include "views/draw/wx/wx_colour.h"
#include "views/print_settings.h"
#ifdef KESTREL_HAVE_XLS
#include "loading/xls/xls_document.h"
#include "loading/xls/xls_workbook.h"
#endif

namespace kestrel::app {
namespace {

namespace fs = std::filesystem;

constexpr int kHelpMissingMessage = 953;
constexpr int kFileTabText = 283;
constexpr int kNoBrowserMessage = 954;
constexpr int kProgramNameText = 906;
constexpr int kEmptyWindowText = 907;

wxString ProgramName() { return dialogs::TextOr(kProgramNameText, L"Kestrel"); }

std::wstring StripMnemonic(const wchar_t* caption) {
    std::wstring out;
    for (const wchar_t* p = caption; *p; ++p)
        if (*p != L'&') out += *p;
    return out;
}

// The ribbon lays itself out through device contexts made over and over, and each one asks the
// theme for its control's colours and font: the same for every control of a kind, so asked once.
template <class Control>
class ThemedOnce : public Control {
public:
    using Control::Control;
    wxVisualAttributes GetDefaultAttributes() const override {
        static const wxVisualAttributes attributes = Control::GetDefaultAttributes();
        return attributes;
    }
};

}  // namespace

wxString SiteAddress() { return "https://kestrel.example/"; }

MainFrame::MainFrame()
    : wxFrame(nullptr, wxID_ANY, ProgramName(), wxDefaultPosition, wxSize(1400, 900)) {
    m_prebuild = std::make_shared<RowPrebuild>();
    m_declined = std::make_unique<SetAsideEdits>();
    SetIcons([] {
        wxIconBundle icons;
        for (int size : {16, 32, 48, 128}) {
            wxIcon icon;
            icon.CopyFromBitmap(DrawAppIcon(size));
            icons.AddIcon(icon);
        }
        return icons;
    }());
    SetMinSize(wxSize(800, 500));
    // Room for the whole ribbon where the screen allows it.
    const wxRect area = wxDisplay(wxDisplay::GetFromWindow(this) == wxNOT_FOUND
                                      ? 0u
                                      : unsigned(wxDisplay::GetFromWindow(this)))
                            .GetClientArea();
    SetSize(std::max(800, std::min(1600, area.width)),
            std::max(500, std::min(1000, area.height * 95 / 100)));
    Centre();
    view::SetDisplayScale(wxScreenDC().GetPPI().x / 96.0f);

    // The user's folders exist before the settings and layouts are read from them.
    const view::ViewSetFolders folders = view::ViewSetFolders::FromPlatform();
    folders.MakeUserFolders();
    if (!folders.userData.empty()) LoadSettings(folders.userData / "Settings.cfg");
    // Print choices live as long as the frame and start from their defaults on every run.
    m_printSettings = std::make_unique<view::PrintSettings>();
    m_printData = std::make_unique<wxPrintData>(DefaultPrintData());

    BuildRibbon();
    BuildClient();
    BindCommands();
    BindCustomizeRequest();
    ShowContextPage(kPageActivities);
    m_ribbon->SetActivePage(size_t(kPageActivities));
    m_ribbon->FitPage(kPageActivities);
    UpdateTitle();
    Bind(wxEVT_CLOSE_WINDOW, &MainFrame::OnClose, this);
    // A moved window leaves an open cell editor behind: it goes, storing nothing.
    Bind(wxEVT_MOVE, [this](wxMoveEvent& event) {
        if (m_tablePane) m_tablePane->CancelCellEdit();
        event.Skip();
    });
}

MainFrame::~MainFrame() {
    // Views read the view set's document and layouts: they go first, then the view set, whose
    // destruction stops and joins the document's worker.
    DestroyViews();
    m_viewSet.reset();
}

// Ribbon --------------------------------------------------------------------------------------

void MainFrame::BuildRibbon() {
    // Made as wide as the window: laid out at its width once, rather than squeezed and grown.
    m_ribbon = new KestrelRibbon(this, GetClientSize().x,
                                 wxRIBBON_BAR_FLOW_HORIZONTAL | wxRIBBON_BAR_SHOW_PAGE_LABELS |
                                     wxRIBBON_BAR_SHOW_HELP_BUTTON);
    for (int page = 0; page < kPageCount; ++page)
        new RibbonPage(m_ribbon, PageCaption(page));
    SetFileTabText();
    // Right of the tabs, left of the help button: the menu of themes.
    m_styleButton = new StyleButton(m_ribbon, dialogs::TextOr(kStyleText, L"Style"),
                                    [] { return MakeStyleMenu(view::CurrentFrameTheme()); });
    m_ribbon->SetStyleButton(m_styleButton);
    // The menu's entry runs once the menu has gone.
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        const int id = event.GetId();
        CallAfter([this, id] {
            OnCommand(id);
            ReturnFocus();
        });
    }, ID_VIEW_THEME_COLORFUL, ID_VIEW_THEME_WHITE);
    // The other pages get their controls as they first show: the window appears sooner.
    BuildRibbonPage(kPageActivities);
    m_ribbon->Realize();
    m_ribbon->Bind(wxEVT_RIBBONBAR_PAGE_CHANGING, &MainFrame::OnPageChanging, this);
    // The help button of the tab row opens the help page in the user's browser.
    m_ribbon->Bind(wxEVT_RIBBONBAR_HELP_CLICK, [this](wxRibbonBarEvent&) { ShowHelp(); });
    m_ribbon->Bind(wxEVT_RIBBONBAR_PAGE_CHANGED, [this](wxRibbonBarEvent& event) {
        const int page = m_ribbon->GetActivePage();
        const int category = CategoryOfPage(page);
        if (category != 0 && category != m_category) {
            // The find box searches the table it was opened over: it goes with its category.
            CloseFindDialog();
            ShowContextPage(category);
            ShowCategoryViews(category, false);
        }
        m_ribbon->FitPage(page);
        ReturnFocus();
        event.Skip();
    });
}

void MainFrame::SetFileTabText() {
    m_ribbon->GetPage(kPageFile)->SetLabel(dialogs::TextOr(kFileTabText, PageCaption(kPageFile)));
}

void MainFrame::BuildRibbonPage(int page) {
    if (page <= kPageFile || page >= kPageCount || m_pageBuilt[size_t(page)]) return;
    m_pageBuilt[size_t(page)] = true;
    wxRibbonPage* ribbonPage = m_ribbon->GetPage(page);
    const float scale = view::GetDisplayScale();
    const auto items = RibbonItems();
    const wxFont captionFont = m_ribbon->GetArtProvider()->GetFont(wxRIBBON_ART_PANEL_LABEL_FONT);
    size_t i = 0;
    while (i < items.size()) {
        if (items[i].page != page) { ++i; continue; }
        const wchar_t* panelName = items[i].panel;
        auto* panel = new RibbonPanel(ribbonPage, items[i]);
        auto* column = new wxBoxSizer(wxVERTICAL);
        wxRibbonButtonBar* bar = nullptr;
        wxBoxSizer* top = nullptr;  // the button bar, and a combo's caption beside it when narrow
        for (; i < items.size() && items[i].page == page &&
               std::wstring_view(items[i].panel) == panelName;
             ++i) {
            const RibbonItem& item = items[i];
            if (item.kind == ControlKind::Button || item.kind == ControlKind::Toggle) {
                if (!bar) {
                    bar = new ThemedOnce<wxRibbonButtonBar>(panel, wxID_ANY);
                    top = new wxBoxSizer(wxHORIZONTAL);
                    top->Add(bar);
                    column->Add(top, 0, wxALIGN_LEFT);
                    m_buttonBars.push_back(bar);
                }
                const wxRibbonButtonKind kind = item.kind == ControlKind::Toggle
                                                    ? wxRIBBON_BUTTON_TOGGLE
                                                    : wxRIBBON_BUTTON_NORMAL;
                const ButtonPictures art = PicturesOf(item, scale, view::CurrentThemeColors());
                bar->AddButton(item.id, StripMnemonic(item.caption), art.normal, art.small,
                               art.normalFaded, art.smallFaded, kind, StripMnemonic(item.caption));
                if (item.large) {
                    bar->SetButtonMinSizeClass(item.id, wxRIBBON_BUTTONBAR_BUTTON_LARGE);
                } else {
                    bar->SetButtonMaxSizeClass(item.id, wxRIBBON_BUTTONBAR_BUTTON_MEDIUM);
                    bar->SetButtonMinSizeClass(item.id, wxRIBBON_BUTTONBAR_BUTTON_MEDIUM);
                }
                m_ribbon->AddCompactButton(item, bar);
                continue;
            }
            auto* row = new wxBoxSizer(wxHORIZONTAL);
            if (item.kind == ControlKind::Combo) {
                auto* caption = new wxStaticText(panel, wxID_ANY, item.caption);
                caption->SetForegroundColour(
                    view::ToWxColour(view::CurrentThemeColors().buttonText));
                row->Add(caption, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
                const int width = int(float(item.width) * scale);
                auto* combo = new wxComboBox(panel, item.id, wxString(), wxDefaultPosition,
                                             wxSize(width, -1), 0, nullptr, wxCB_READONLY);
                row->Add(combo, 1, wxALIGN_CENTER_VERTICAL);
                m_ribbon->AddCompactBox(item, combo, width, caption, row, top);
            } else {
                auto* slider = new wxSlider(panel, item.id, kSliderMin, kSliderMin, kSliderMax,
                                            wxDefaultPosition,
                                            wxSize(int(std::max(item.width, 100) * scale), -1));
                row->Add(slider, 1, wxALIGN_CENTER_VERTICAL);
            }
            column->Add(row, 0, wxEXPAND | wxALL, 2);
        }
        // A panel is never narrower than its own caption (measured through the ribbon: a device
        // context per panel would look up the theme's colours and fonts each time).
        int captionWidth = 0;
        m_ribbon->GetTextExtent(panelName, &captionWidth, nullptr, nullptr, nullptr, &captionFont);
        column->Add(captionWidth + 20, 0);
        panel->SetSizer(column);
    }
    // A page made after the ribbon's first layout is laid out in the place the pages share,
    // where the page shown is.
    const int shown = m_ribbon->GetActivePage();
    if (shown > kPageFile && shown != page && m_pageBuilt[size_t(shown)]) {
        ribbonPage->SetSize(m_ribbon->GetPage(shown)->GetRect());
        ribbonPage->Realize();
    }
    // Its combos and slider show the open file's state, as those made before it do.
    if (const int category = CategoryOfPage(page); page == category) {
        FillLayoutCombo(category);
        FillTimescaleCombo(category);
        SetTimescaleSlider(category);
        FillCollapseToCombo(category);
    }
}

void MainFrame::ShowContextPage(int category) {
    const int shown = ContextPageOfCategory(category);
    bool changed = false;
    for (int page = kPageFirstContext; page < kPageCount; ++page) {
        wxRibbonPage* ribbonPage = m_ribbon->GetPage(page);
        const bool show = page == shown;
        if (ribbonPage && m_ribbon->IsPageShown(size_t(page)) != show) {
            m_ribbon->ShowPage(size_t(page), show);
            changed = true;
        }
    }
    // The tab row is measured again, and placed on a size event; a full Realize would lay out
    // every page.
    if (changed) {
        m_ribbon->MeasureTabs();
        m_ribbon->SendSizeEvent();
        m_ribbon->Refresh(false);
    }
}

void MainFrame::OnPageChanging(wxRibbonBarEvent& event) {
    // The File tab is no page of its own: it opens the backstage over the whole window.
    if (event.GetPage() == m_ribbon->GetPage(kPageFile)) {
        event.Veto();
        CallAfter([this] { ShowBackstage(true); });
        return;
    }
    const int page = m_ribbon->GetPageNumber(event.GetPage());
    // Another category lists other rows: an open editor's value goes to its cell first, or the
    // tab waits on a value that cannot be read.
    if (const int category = CategoryOfPage(page);
        category != 0 && category != m_category && !m_tablePane->CommitEditorFirst()) {
        event.Veto();
        return;
    }
    BuildRibbonPage(page);
    event.Skip();
}

void MainFrame::SelectPage(int page) {
    if (page == kPageFile) {
        ShowBackstage(true);
        return;
    }
    if (page < kPageActivities || page >= kPageCount) return;
    BuildRibbonPage(page);
    const int category = CategoryOfPage(page);
    if (category != m_category) {
        if (!m_tablePane->CommitEditorFirst()) return;
        CloseFindDialog();
        ShowContextPage(category);
        m_ribbon->SetActivePage(size_t(page));
        m_ribbon->FitPage(page);
        ShowCategoryViews(category, false);
    } else {
        m_ribbon->SetActivePage(size_t(page));
        m_ribbon->FitPage(page);
    }
}

wxComboBox* MainFrame::FindCombo(int id) {
    if (const RibbonItem* item = FindRibbonItem(id)) BuildRibbonPage(item->page);
    return BuiltCombo(id);
}

wxSlider* MainFrame::FindSlider(int id) {
    if (const RibbonItem* item = FindRibbonItem(id)) BuildRibbonPage(item->page);
    return BuiltSlider(id);
}

// A collapsed panel's controls may be dropped down, outside the ribbon.
wxComboBox* MainFrame::BuiltCombo(int id) const {
    return dynamic_cast<wxComboBox*>(m_ribbon ? m_ribbon->FindControl(id) : nullptr);
}

wxSlider* MainFrame::BuiltSlider(int id) const {
    return dynamic_cast<wxSlider*>(m_ribbon ? m_ribbon->FindControl(id) : nullptr);
}

wxRibbonButtonBar* MainFrame::FindButtonBar(int id) const {
    for (wxRibbonButtonBar* bar : m_buttonBars) {
        if (bar->IsShownOnScreen() && bar->GetItemById(id)) return bar;
    }
    return nullptr;
}

void MainFrame::ShowHelp() {
    const fs::path page = platform::HelpPage();
    if (page.empty()) {
        ShowMessage(kHelpMissingMessage,
                    (platform::ProgramFolder() / "resources" / "help" / "kestrel-help.html").wstring());
        return;
    }
    const wxString url = wxFileName::FileNameToURL(wxFileName(wxString(page.wstring())));
    bool shown = false;
    {
        wxLogNull quiet;  // a browser that fails to start is told below, in the user's language
        shown = m_browser ? m_browser(url) : wxLaunchDefaultBrowser(url);
    }
    if (!shown) ShowMessage(kNoBrowserMessage, page.wstring());
}

// Client area ---------------------------------------------------------------------------------

void MainFrame::BuildClient() {
    m_outer = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxSP_LIVE_UPDATE | wxSP_3DSASH);
    m_inner = new wxSplitterWindow(m_outer, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxSP_LIVE_UPDATE | wxSP_3DSASH);
    m_tablePane = new PaneHost(m_inner, wxID_ANY);
    m_rightPane = new PaneHost(m_inner, wxID_ANY);
    m_detailPane = new PaneHost(m_outer, wxID_ANY);
    m_outer->SetMinimumPaneSize(40);
    m_inner->SetMinimumPaneSize(40);
    m_inner->SetSashGravity(0.0);
    m_outer->SetSashGravity(1.0);
    m_inner->SplitVertically(m_tablePane, m_rightPane, int(m_rightWidth * view::GetDisplayScale()));
    // The detail pane starts hidden.
    m_outer->Initialize(m_inner);
    m_detailPane->Hide();
    m_tablePane->SetPartner(m_rightPane);
    m_rightPane->SetPartner(m_tablePane);
    m_tablePane->SetDetailPane(m_detailPane);
    m_tablePane->SetPlaceholder(platform::Text(kEmptyWindowText));
    // A click in the table may select another record, one in the form another tab.
    m_tablePane->SetAfterInput([this](bool selecting) { LayoutDetail(selecting); });
    // A record selected again after a new listing, or no longer listed: the tabs follow.
    m_tablePane->SetAfterSelectionKept([this] { LayoutDetail(true); });
    // A column's auto-filter lists the rows afresh as the filter dialog does: the selection stays
    // where its row is still listed, and the chart and the detail pane follow.
    m_tablePane->SetAutoFilterRelist([this](const std::function<void()>& change) {
        RelistActivities(change);
        RedrawPanes();
    });
    // The pane the keys went to last gets them back after a ribbon or File page action.
    for (PaneHost* pane : {m_tablePane, m_rightPane, m_detailPane})
        pane->Bind(wxEVT_SET_FOCUS, [this, pane](wxFocusEvent& event) {
            m_keyPane = pane;
            event.Skip();
        });
    // The split between the tables and the details stays where the user left it: a window made
    // too short for it squeezes the details, and they get their height back as it grows again.
    m_outer->Bind(wxEVT_SPLITTER_SASH_POS_CHANGING, [this](wxSplitterEvent& event) {
        if (event.GetEventObject() == m_outer) m_sashDragged = true;
        event.Skip();
    });
    m_outer->Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, [this](wxSplitterEvent& event) {
        event.Skip();
        if (event.GetEventObject() != m_outer || !m_sashDragged) return;
        m_sashDragged = false;
        m_detailHeight =
            m_outer->GetClientSize().y - event.GetSashPosition() - m_outer->GetSashSize();
    });
    m_outer->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        CallAfter([this] { KeepDetailHeight(); });
    });
    m_detailPane->SetAfterInput([this](bool) { LayoutDetail(false); });
    m_detailPane->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        CallAfter([this] { LayoutDetail(false); });
    });

    BuildLoadStrip();

    // The File page comes between the panes and the load strip when it is first needed.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_ribbon, 0, wxEXPAND);
    sizer->Add(m_outer, 1, wxEXPAND);
    sizer->Add(m_loadStrip->Panel(), 0, wxEXPAND);
    SetSizer(sizer);
}

void MainFrame::BuildBackstage() {
    if (m_backstage) return;
    m_backstage = new Backstage(this, [this](int id) { OnCommand(id); },
                                [this](const wxString& path, bool fromRecent) {
                                    RequestOpen(fs::path(path.ToStdWstring()), fromRecent);
                                },
                                [this] { ShowBackstage(false); });
    m_backstage->SetFileChooser(m_fileChooser);
    m_backstage->Hide();
    // Escape stops a load before it leaves the File page (a baseline loads from there).
    m_loadStrip->WatchKeys(*m_backstage);
    GetSizer()->Insert(2, m_backstage, 1, wxEXPAND);
    BuildBackstagePages();
    m_backstage->ApplyTheme(view::CurrentThemeColors());
}

Backstage* MainFrame::GetBackstage() {
    BuildBackstage();
    return m_backstage;
}

dialogs::InfoPage* MainFrame::GetInfoPage() {
    BuildBackstage();
    return m_infoPage;
}

dialogs::BaselinesPage* MainFrame::GetBaselinesPage() {
    BuildBackstage();
    return m_baselinesPage;
}

PrintPage* MainFrame::GetPrintPage() {
    BuildBackstage();
    return m_printPage;
}

void MainFrame::BuildLoadStrip() {
    m_loadStrip = std::make_unique<LoadStrip>(this);
    m_loadStrip->WatchKeys(*this);
    // Escape in an open cell editor drops its text, as at any other time: the load goes on.
    m_loadStrip->SetEscapeTaker([this] {
        if (IsBackstageShown() || !m_tablePane->GetCellEditor()) return false;
        m_tablePane->CancelCellEdit();
        return true;
    });
    // A hidden Cancel would keep the keys it took, and the window's keys would reach nothing.
    m_loadStrip->SetKeysHome([this] {
        if (IsBackstageShown()) m_backstage->SetFocus();
        else ReturnFocus();
    });
}

bool MainFrame::IsDetailShown() const {
    return m_outer->IsSplit() && m_detailPane->IsShown() && m_detailPane->GetClientSize().y > 0;
}

bool MainFrame::IsRightShown() const {
    return m_inner->IsSplit() && m_rightPane->IsShown();
}

void MainFrame::ShowDetailPane(bool show) {
    if (show == m_outer->IsSplit()) return;
    if (!show) {
        m_outer->Unsplit(m_detailPane);
        return;
    }
    const int height = m_outer->GetClientSize().y;
    // 500 pixels for the detail pane, but never more than half of a small window.
    const int detail = std::min(int(500 * view::GetDisplayScale()), height / 2);
    m_outer->SplitHorizontally(m_inner, m_detailPane, std::max(height - detail, 1));
    m_detailHeight = height - std::max(height - detail, 1) - m_outer->GetSashSize();
}

void MainFrame::KeepDetailHeight() {
    if (!m_outer->IsSplit() || m_detailHeight <= 0 || m_sashDragged) return;
    // A short window squeezes the details first: the table keeps its header and the selected
    // row's height below it, besides its bars.
    int least = m_outer->GetMinimumPaneSize();
    if (view::View* table = m_tablePane->GetView()) {
        const int bars = m_inner->GetSize().y - m_tablePane->GetClientSize().y;
        least = std::max(least, bars + int(MetricsOf(*table).headerHeight) +
                                    SelectionRowHeight(*table));
    }
    const int room = m_outer->GetClientSize().y - m_outer->GetSashSize();
    const int position = std::max(room - m_detailHeight, least);
    if (position != m_outer->GetSashPosition()) m_outer->SetSashPosition(position);
}

void MainFrame::ShowRightPane(bool show) {
    if (show == m_inner->IsSplit()) return;
    if (!show) {
        m_rightWidth = std::max(int(m_inner->GetSashPosition() / view::GetDisplayScale()), 40);
        m_inner->Unsplit(m_rightPane);
        return;
    }
    m_inner->SplitVertically(m_tablePane, m_rightPane, int(m_rightWidth * view::GetDisplayScale()));
}

void MainFrame::ShowBackstage(bool show) {
    if (show == IsBackstageShown()) return;
    if (show) {
        BuildBackstage();
        CloseFindDialog();
        TakeScreenshot();
        m_backstage->SetRecentFiles(RecentFiles());
        RefreshBackstagePages();
        m_backstage->ShowPage(HasDocument() ? ID_BACKSTAGE_INFO : ID_FILE_RECENT);
    } else if (m_printPage) {
        // The preview draws the views at its own scale: it lives only while the File page shows.
        m_printPage->Clear();
    }
    m_ribbon->Show(!show);
    m_outer->Show(!show);
    m_backstage->Show(show);
    Layout();
    if (show) m_backstage->SetFocus();
    else ReturnFocus();
}

void MainFrame::ShowPrintPage() {
    ShowBackstage(true);
    if (m_backstage->GetShownPage() != ID_FILE_PRINT_PREVIEW)
        m_backstage->ShowPage(ID_FILE_PRINT_PREVIEW);  // the page lays its preview out as it shows
}

bool MainFrame::IsBackstageShown() const { return m_backstage && m_backstage->IsShown(); }

void MainFrame::ReturnFocus() {
    // After the control's own handling, which may take the focus as it ends.
    CallAfter([this] {
        if (IsBackstageShown()) return;
        PaneHost* pane = m_keyPane && m_keyPane->IsShownOnScreen() ? m_keyPane : m_tablePane;
        if (!pane->IsShownOnScreen()) return;
        // An editor still open (its text refused) keeps the keys: Escape and typing reach it.
        if (pane->GetCellEditor()) pane->FocusEditor();
        else pane->SetFocus();
    });
}

// Opening a file ------------------------------------------------------------------------------

void MainFrame::ShowMessage(int messageId, const std::wstring& argument, int reasonId) {
    std::wstring text = platform::MessageTexts::Instance().Format(messageId, argument);
    if (const std::wstring reason = reasonId ? platform::Text(reasonId) : std::wstring();
        !reason.empty())
        text += L"\n" + reason;
    if (m_messageSink) {
        m_messageSink(messageId, text);
        return;
    }
    dialogs::ShowMessageBox(text, GetTitle(), wxOK | wxICON_EXCLAMATION, MessageParent());
}

wxWindow* MainFrame::MessageParent() {
    // A box owned by the frame can end up under the modal dialog that asked for it, where
    // nothing can reach it.
    for (auto node = wxTopLevelWindows.GetLast(); node; node = node->GetPrevious()) {
        auto* dialog = dynamic_cast<wxDialog*>(node->GetData());
        if (dialog && dialog->IsShown() && dialog->IsModal()) return dialog;
    }
    // A modeless window of ours with the keys (the find box); never a popup, which closes as
    // the box takes the focus.
    if (wxWindow* focus = wxWindow::FindFocus()) {
        auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(focus));
        if (top && top != this && top->IsShown() && !top->IsBeingDeleted()) return top;
    }
    return this;
}

void MainFrame::RequestOpen(const fs::path& path, bool fromRecent) {
    if (!m_opener) return;
    const wxString file(path.wstring());
    if (fromRecent) m_opener->OpenRecent(file);
    else m_opener->OnOpenDocument(file);
}

void MainFrame::ShowDocument(std::unique_ptr<document::Document> document, const fs::path& path) {
    wxBusyCursor busy;
    EndWorkerWait();
    // What a No declined goes with the schedule it belonged to.
    m_declined->Clear();
    // The views point into the old document and layouts: they go before it does.
    DestroyViews();
    m_progressSource.reset();
    if (!m_viewSet) m_viewSet = std::make_unique<view::ViewSet>(view::ViewSetFolders::FromPlatform());
    // Stops and joins the old document's worker before the old document is freed.
    m_viewSet->AdoptDocument(std::move(document), path);
    m_openPath = path;
    m_tablePane->SetPlaceholder({});
    ++m_generation;
    m_toldPrintLayout.clear();  // a file opened anew is told about its print anew

    document::Document* opened = m_viewSet->GetDocument();
    m_workerDone = true;
    if (opened->IsXer()) {
        const unsigned generation = m_generation;
        m_workerDone = false;
        // The report comes on the worker thread; the frame takes it on the UI thread. Without a
        // thread there is nothing to wait for.
        m_workerDone = !opened->StartPrecompute(
            [this, generation] { CallAfter([this, generation] { OnWorkerDone(generation); }); },
            [prebuild = m_prebuild] { prebuild->Build(); });
    }
    RebuildViews();
    // The worker builds the rows of the table that waits for it.
    for (const Category& category : Categories())
        if (!m_workerDone && category.timePhased)
            m_prebuild->Aim(TableViewOf(category.page), CurrentLayout(category.page));
    AddRecentFile(path);
    UpdateTitle();
    RedrawPanes();
    // After the first paint, not before it: the roll-ups of a large file take a few frames.
    CallAfter([this, generation = m_generation] {
        if (generation == m_generation && HasDocument()) RollUpProjects(*m_viewSet->GetDocument());
    });
}

void MainFrame::ShowSaveProgress(const std::wstring& project, double fraction) {
    m_loadStrip->ShowSave(project, fraction);
    if (m_saveProgressWatcher) m_saveProgressWatcher();
    // Only painting and sizing: the user's input waits for the end of the save.
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_UI);
}

void MainFrame::EndSaveProgress() { m_loadStrip->EndSave(); }

void MainFrame::OnWorkerDone(unsigned generation) {
    if (generation != m_generation) return;  // the report of a document that is gone
    m_workerDone = true;
    if (m_waitingForWorker) {
        EndWorkerWait();
        if (CategoryRow(m_category).timePhased) ShowTableViews(m_category);
        RedrawPanes();
    }
}

void MainFrame::EndWorkerWait() {
    if (!m_waitingForWorker) return;
    m_waitingForWorker = false;
    wxEndBusyCursor();
}

bool MainFrame::HasDocument() const { return m_viewSet && m_viewSet->GetDocument(); }

void MainFrame::UpdateTitle() {
    const wxString app = ProgramName();
    if (m_openPath.empty()) {
        SetTitle(app);
        return;
    }
    SetTitle(wxString(m_openPath.filename().wstring()) + L" - " + app);
}

int MainFrame::GetTablePaneWidth() const { return m_tablePane->GetClientSize().x; }

void MainFrame::RedrawPanes() {
    m_tablePane->HoldAnchors();
    for (PaneHost* pane : {m_tablePane, m_rightPane, m_detailPane}) {
        pane->UpdateScrollRanges();
        pane->Refresh(false);
    }
}

std::vector<std::wstring> MainFrame::RecentFiles() const {
    std::vector<std::wstring> files;
    if (m_history)
        for (size_t i = 0; i < m_history->GetCount(); ++i)
            files.push_back(m_history->GetHistoryFile(i).ToStdWstring());
    return files;
}

void MainFrame::AddRecentFile(const fs::path& path) {
    if (m_history) m_history->AddFileToHistory(wxString(path.wstring()));
}

void MainFrame::ForgetRecentFile(const fs::path& path) {
    if (!m_history) return;
    bool forgot = false;
    for (size_t i = m_history->GetCount(); i-- > 0;) {
        if (platform::TidyPath(m_history->GetHistoryFile(i).ToStdWstring()) != path) continue;
        m_history->RemoveFileFromHistory(i);
        forgot = true;
    }
    if (!forgot) return;
    if (m_recentWriter) m_recentWriter();
    if (IsBackstageShown()) m_backstage->SetRecentFiles(RecentFiles());
}

// Close -------------------------------------------------------------------------------------

void MainFrame::SaveStateOnClose() {
    if (!m_viewSet) return;
    auto saved = m_viewSet->SaveColumnConfigs(SavedSettings().layout_rememberChanges);
    if (!saved) ShowMessage(saved.GetError().messageId, saved.GetError().detail);
    const fs::path settings = platform::UserDataFolder() / "Settings.cfg";
    if (settings.has_parent_path() && !SaveSettings(settings))
        ShowMessage(kSettingsNotSavedMessage, settings.wstring());
}

void MainFrame::OnClose(wxCloseEvent& event) {
    // Cancelled, or a save that failed: the window and the pending edits stay.
    if (!PromptSavePendingUpdates(true) && event.CanVeto()) {
        event.Veto();
        return;
    }
    if (m_opener) m_opener->CancelOpen();
    SaveStateOnClose();
    EndWorkerWait();
    // Nothing may paint a view once it is gone: unhost them, then free views and document here
    // rather than in the deferred destruction.
    for (PaneHost* pane : {m_tablePane, m_rightPane, m_detailPane}) pane->SetView(nullptr);
    DestroyViews();
    m_progressSource.reset();
    // The one wait left in a close: the document's worker is stopped and joined as the view set
    // frees it, and it looks at its stop flag between two assignments.
    m_viewSet.reset();
    event.Skip();  // the default handler calls Destroy(), which wx defers to idle time
}

}  // namespace kestrel::app
