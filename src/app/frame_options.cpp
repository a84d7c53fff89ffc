// The options sheet and what its pages ask of the frame: reading an imported layout, dropping a
// deleted one, forgetting remembered layout changes, and showing changed settings at once.
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/utils.h>
#include <wx/ribbon/bar.h>

#include "app/category_table.h"
#include "app/frame_routes.h"
#include "app/kestrel_app.h"
#include "app/backstage.h"
#include "app/main_frame.h"
#include "app/ribbon_fit.h"
#include "app/pane_host.h"
#include "app/row_prebuild.h"
#include "app/view_access.h"
#include "app/view_factory.h"
#include "dialogs/baselines_page.h"
#include "dialogs/options_sheet.h"
#include "layouts/display_options.h"
#include "layouts/layout.h"
#include "layouts/settings_file.h"
#include "layouts/view_set.h"
#include "layouts/view_types.h"
#include "model/document.h"
#include "platform/message_texts.h"
#include "platform/paths.h"
#include "views/date_columns.h"
#include "views/draw/wx/wx_surface.h"

namespace kestrel::app {
namespace {

constexpr int kCustomizeText = 3193;

// A date format that grows would cut every date: each layout's date columns narrower than the
// longest date it writes now are widened to it.
void FitDateColumns(view::ViewSet& viewSet) {
    const document::Document* document = viewSet.GetDocument();
    if (!document || !document->fields) return;
    wxBitmap probe(1, 1);
    wxMemoryDC dc(probe);
    float width = 0.0f;
    {
        view::WxSurface surface(dc);
        width = view::DateColumnWidth(surface);
    }
    for (const view::ViewTypeRow& row : view::ViewTypes())
        for (const auto& layout : viewSet.Layouts(row.type))
            if (layout) view::WidenDateColumns(*layout, *document->fields, width);
}

}  // namespace

void MainFrame::BindCustomizeRequest() {
    // The ribbon's own customising asks for the options, opened on the date format.
    auto offer = [this] {
        wxMenu menu;
        const int entry = menu.Append(wxID_ANY, wxString(platform::Text(kCustomizeText)))->GetId();
        menu.Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnRibbonCustomize(0); }, entry);
        PopupMenu(&menu);
    };
    m_ribbon->Bind(wxEVT_RIBBONBAR_TAB_RIGHT_UP, [offer](wxRibbonBarEvent&) { offer(); });
    m_ribbon->Bind(wxEVT_CONTEXT_MENU, [offer](wxContextMenuEvent&) { offer(); });
}

void MainFrame::OnRibbonCustomize(int param) {
    ShowOptionsDialog(param == 0 ? dialogs::kDateFormatPage : dialogs::kUnitsPage);
}

void MainFrame::ShowOptionsDialog(int page) {
    m_prebuild->Settle();
    document::Document* document = HasDocument() ? m_viewSet->GetDocument() : nullptr;
    dialogs::OptionsHost host;
    host.xerDocument = document && document->IsXer();
    host.codePage = document ? document->text_code_page : 0;
    host.language = ConfigLanguageStore();
    host.layouts.userData = platform::UserDataFolder();
    host.layouts.program = platform::ProgramFolder();
    host.layouts.message = PageMessages();
    host.layouts.chooseFile = m_fileChooser;
    host.layouts.imported = [this](const std::string& path) { AddImportedLayout(path); };
    host.layouts.removed = [this](const std::string& path) { RemoveLayout(path); };
    host.layouts.reset = [this] { ResetLayouts(); };

    const DateFormatSettings formatBefore = ShownDateFormat();
    dialogs::OptionsSheet sheet(this, std::move(host), page);
    const bool ok = sheet.ShowModal() == wxID_OK;
    if (ok) {
        const std::filesystem::path file = platform::UserDataFolder() / "Settings.cfg";
        if (!SaveSettings(file)) ShowMessage(kSettingsNotSavedMessage, file.wstring());
        // The sheet's code page is the open file's own: every text of the file shows in it now.
        if (HasDocument()) m_viewSet->GetDocument()->text_code_page = sheet.GetCodePage();
        if (HasDocument() && !(ShownDateFormat() == formatBefore)) FitDateColumns(*m_viewSet);
    }
    // A cancelled sheet has put back the date format it showed meanwhile.
    ShowChangedSettings();
}

void MainFrame::ShowChangedSettings() {
    // Row heights and grid lines are read when the views lay themselves out.
    for (const Category& category : Categories())
        if (view::View* table = TableViewOf(category.page)) ApplyScale(*table);
    UpdateRowHeights();
    // A Gantt chart's timescale writes dates in the format set.
    for (const Category& category : Categories())
        if (view::View* chart = ChartViewOf(category.page); chart && chart->IsGanttView())
            Rebuild(*chart);
    FillCollapseToCombo(m_category);
    RefreshBackstagePages();
    RedrawPanes();
    for (PaneHost* child : m_detailChildren)
        if (child) child->Refresh(false);
    Refresh();
    Update();
}

void MainFrame::SetFileChooser(dialogs::FileChooser chooser) {
    m_fileChooser = std::move(chooser);
    if (m_baselinesPage) m_baselinesPage->SetFileChooser(m_fileChooser);
    if (m_backstage) m_backstage->SetFileChooser(m_fileChooser);
}

dialogs::MessageSink MainFrame::PageMessages() {
    return [this](int id, const std::wstring& argument) { ShowMessage(id, argument); };
}

// Custom layouts ---------------------------------------------------------------------------------

void MainFrame::AddImportedLayout(const std::string& path) {
    // Without a file the copy waits in the folder: the next open reads it.
    if (!HasDocument()) return;
    wxBusyCursor busy;
    if (view::Layout* layout = m_viewSet->AddCustomLayout(path))
        FillLayoutCombo(CategoryOfViewType(layout->GetViewType()));
}

void MainFrame::RemoveLayout(const std::string& path) {
    if (!HasDocument()) return;
    view::Layout* layout = m_viewSet->FindLayout(path);
    if (!layout) return;
    const view::ViewType type = layout->GetViewType();
    // Views hold the layouts they show: a layout in use goes only once they have let go of it.
    const bool inUse = m_viewSet->GetCurrentLayout(type) == layout;
    wxBusyCursor busy;
    if (inUse) {
        DestroyViews();
        m_viewSet->CurrentName(type) = view::ViewTypeRowOf(type).defaultLayout;
    }
    m_viewSet->RemoveLayout(layout);
    if (inUse) RebuildViews();
    FillLayoutCombo(CategoryOfViewType(type));
}

void MainFrame::ResetLayouts() {
    if (!HasDocument()) return;
    wxBusyCursor busy;
    // Without this the close would write the remembered changes back from memory.
    DestroyViews();
    m_viewSet->ReloadLayouts();
    RebuildViews();
}

}  // namespace kestrel::app
