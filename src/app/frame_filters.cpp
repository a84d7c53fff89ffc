// The main frame's filter and find commands: the filter list of the activity table, the switch of
// its column buttons, and the modeless find box, which the frame owns and closes on every
// tear-down (category change, new views, the File page, exit).
#include <wx/display.h>

#include "app/category_table.h"
#include "app/frame_routes.h"
#include "app/main_frame.h"
#include "app/pane_host.h"
#include "app/view_access.h"
#include "dialogs/filter_dialogs.h"
#include "dialogs/find_dialog.h"
#include "layouts/layout.h"
#include "layouts/view_set.h"
#include "model/document.h"
#include "views/activity_table.h"
#include "views/find_search.h"

namespace kestrel::app {

void MainFrame::BindFilterCommands() {
    // Ctrl+F reaches Find wherever the focus is; Find does nothing where the category has no
    // searchable table.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        if (CategoryRow(m_category).findable) RunCommand(IDC_BUTTON_FIND);
    }, ID_FIND_KEY);
    // A move of the window leaves the popup behind: it closes.
    Bind(wxEVT_MOVE, [this](wxMoveEvent& event) {
        if (m_tablePane) m_tablePane->CloseAutoFilter();
        event.Skip();
    });
}

void MainFrame::OnFilter() {
    if (!HasDocument()) return;
    view::View* table = TableViewOf(kPageActivities);
    view::View* active = GetActiveTableView();
    view::Layout* layout =
        active && active->IsActivityTableView() ? CurrentLayout(kPageActivities) : nullptr;
    auto* activities = static_cast<view::ActivityTableView*>(table);
    // Activities revealed from a relationship are filtered again from the dialog's opening on,
    // also when it is cancelled.
    bool unrevealed = false;
    auto checksChanged = [activities, &unrevealed] {
        if (!activities || !activities->HasRevealedActivities()) return;
        activities->ClearRevealedActivities();
        unrevealed = true;
    };
    dialogs::ActivityFiltersDialog dialog(this, *m_viewSet, layout, PageMessages(), checksChanged);
    const bool applied = dialog.ShowModal() == wxID_OK && layout;
    if (table && (applied || unrevealed)) {
        m_tablePane->CloseAutoFilter();
        RelistActivities([table] { table->Regroup(); });
    }
    RedrawPanes();
}

void MainFrame::RelistActivities(const std::function<void()>& change) {
    wxBusyCursor busy;
    change();
    if (view::View* chart = ChartViewOf(kPageActivities)) Rebuild(*chart);
}

void MainFrame::OnAutoFilter() {
    if (!HasDocument()) return;
    document::Document* document = m_viewSet->GetDocument();
    m_tablePane->CloseAutoFilter();
    if (document->activity_auto_filter != 0) {
        document->activity_auto_filter = 0;
        // Every activity layout drops its column filters, not only the current one.
        for (const auto& layout : m_viewSet->Layouts(view::ViewType::Activity))
            if (layout) layout->ClearAutoFilter();
        if (view::View* table = TableViewOf(kPageActivities))
            RelistActivities([table] { table->Regroup(); });
    } else {
        document->activity_auto_filter = 1;
    }
    RedrawPanes();
}

void MainFrame::OnFind() {
    if (!HasDocument() || m_findDialog) return;
    if (!m_findSettings) m_findSettings = std::make_unique<view::FindSettings>();
    dialogs::FindHost host;
    host.table = [this] { return GetActiveTableView(); };
    host.settings = m_findSettings.get();
    // As before a command: the open editor's value goes to its cell first, or the search waits.
    host.mayMove = [this] { return m_tablePane->CommitEditorFirst(); };
    host.found = [this] {
        if (view::View* table = m_tablePane->GetView()) {
            const int index = SelectedIndex(*table);
            if (index >= 0) m_tablePane->KeepRowVisible(index);
        }
        ResyncDetail();
    };
    host.redraw = [this] { RedrawPanes(); };
    // The dialog reports its closing from its own handlers: it goes once they are over.
    host.closed = [this] { CallAfter([this] { CloseFindDialog(); }); };
    host.message = PageMessages();
    m_findDialog = new dialogs::FindDialog(this, std::move(host));
    m_findDialog->Prepare();
    m_findDialog->CentreOnParent();
    m_findDialog->Show();
}

void MainFrame::CloseFindDialog() {
    if (!m_findDialog) return;
    dialogs::FindDialog* dialog = m_findDialog;
    m_findDialog = nullptr;
    dialog->SaveOptions();
    dialog->Destroy();
}

}  // namespace kestrel::app
