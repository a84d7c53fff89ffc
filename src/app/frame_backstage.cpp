// The File page's own pages: the information page, the baselines page and the print page, made
// once with the frame; the first two are brought up to date whenever the File page opens, the
// print page lays its preview out whenever it shows.
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "app/backstage.h"
#include "app/category_table.h"
#include "app/kestrel_doc.h"
#include "app/main_frame.h"
#include "app/pane_host.h"
#include "app/print_page.h"
#include "app/ribbon_def.h"
#include "app/row_prebuild.h"
#include "app/view_access.h"
#include "dialogs/baselines_page.h"
#include "dialogs/info_page.h"
#include "layouts/view_set.h"
#include "loading/xer/baseline_document.h"
#include "platform/paths.h"
#include "views/document_info.h"

namespace kestrel::app {

void MainFrame::BuildBackstagePages() {
    wxWindow* parent = m_backstage->GetPageParent();
    const std::filesystem::path help = platform::HelpPage();
    const wxString helpAddress =
        help.empty() ? wxString() : wxFileName::FileNameToURL(wxFileName(wxString(help.wstring())));
    m_infoPage = new dialogs::InfoPage(parent, {[this] { ShowHelp(); }, helpAddress, SiteAddress()},
                                       [this] { ShowBackstage(false); });
    m_backstage->AddPage(ID_BACKSTAGE_INFO, m_infoPage);
    dialogs::BaselinesPageHost baselines;
    baselines.viewSet = [this] {
        // The page changes baseline values, which rows built on the worker may be reading.
        m_prebuild->Settle();
        return m_viewSet.get();
    };
    baselines.changed = [this](int slot) {
        // An emptied slot does not fill again with a file still loading into it.
        if (m_opener && m_opener->LoadingBaselineSlot() == slot) m_opener->CancelOpen();
        OnBaselineChanged(slot);
    };
    baselines.open = [this](int slot, const std::filesystem::path& file) {
        if (m_opener) m_opener->OpenBaseline(slot, wxString(file.wstring()));
    };
    baselines.message = PageMessages();
    baselines.chooseFile = m_fileChooser;
    m_baselinesPage = new dialogs::BaselinesPage(parent, std::move(baselines));
    m_backstage->AddPage(ID_BACKSTAGE_BASELINES, m_baselinesPage);
    m_printPage = new PrintPage(parent, *this);
    m_backstage->AddPage(ID_FILE_PRINT_PREVIEW, m_printPage);
}

void MainFrame::RefreshBackstagePages() {
    if (!m_backstage) return;
    for (const RibbonItem& item : RibbonItems())
        if (item.page == kPageFile) m_backstage->EnableEntry(item.id, IsCommandEnabled(item.id));
    m_infoPage->ShowInfo(view::DescribeDocument(HasDocument() ? m_viewSet->GetDocument() : nullptr,
                                                m_openPath.filename().wstring(),
                                                m_openPath.wstring()),
                         m_screenshot);
    m_baselinesPage->Reload();
}

void MainFrame::TakeScreenshot() {
    // The window as the user left it, for the information page's picture of it.
    const wxSize size = GetClientSize();
    if (size.x < 1 || size.y < 1) return;
    wxBitmap bitmap(size);
    wxMemoryDC memory(bitmap);
    wxClientDC client(this);
    memory.Blit(0, 0, size.x, size.y, &client, 0, 0);
    memory.SelectObject(wxNullBitmap);
    m_screenshot = bitmap;
}

void MainFrame::ShowBaseline(int slot, std::unique_ptr<document::BaselineDocument> baseline) {
    if (!HasDocument()) return;
    wxBusyCursor busy;
    m_prebuild->Settle();
    if (m_viewSet->PutBaseline(slot, std::move(baseline))) OnBaselineChanged(slot);
    if (m_baselinesPage) m_baselinesPage->Reload();
}

const document::BaselineDocument* MainFrame::GetBaseline(int slot) const {
    return HasDocument() ? m_viewSet->Baseline(slot) : nullptr;
}

void MainFrame::OnBaselineChanged(int slot) {
    // Band totals of the slot were summed from the values it held, in every table that keeps
    // them; row heights show baselines.
    for (const Category& category : Categories())
        if (view::View* table = TableViewOf(category.page)) ClearBaselineTotals(*table, slot);
    UpdateRowHeights();
    if (view::View* chart = GetActiveGanttView()) Rebuild(*chart);
    RedrawPanes();
}

}  // namespace kestrel::app
