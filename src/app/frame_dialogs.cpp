// The ribbon commands that open a dialog on the open file: the column choice of each table, the
// calendars and the resource shifts. Column dialogs change the layout as the user works; once one
// closes having changed it, the views that show that layout are built again, so no view goes on
// with a column the dialog removed.
#include <memory>

#include "app/category_table.h"
#include "app/main_frame.h"
#include "app/pane_host.h"
#include "app/view_access.h"
#include "details/detail_forms.h"
#include "dialogs/calendar_dialogs.h"
#include "dialogs/column_dialogs.h"
#include "dialogs/shifts_dialog.h"
#include "layouts/view_set.h"
#include "model/document.h"
#include "values/label_table.h"
#include "views/view.h"

namespace kestrel::app {
namespace {

constexpr int kResourcesTab = 50745, kPredecessorsTab = 50749, kSuccessorsTab = 50750;

int TabOf(int id) {
    switch (id) {
    case IDC_BUTTON_ACT_PRED_TABLE: return kPredecessorsTab;
    case IDC_BUTTON_ACT_SUCC_TABLE: return kSuccessorsTab;
    default: return kResourcesTab;
    }
}

}  // namespace

bool MainFrame::IsLinkTabShowing(int id) const {
    if (!HasDocument() || !m_viewSet->GetActivityLayout() || !IsDetailShown()) return false;
    view::View* form = m_detailPane->GetView();
    if (!form || !form->IsActivityDetailView()) return false;
    return static_cast<view::DetailView*>(form)->GetSelectedTab() == kestrel::GetLabel(TabOf(id));
}

void MainFrame::ShowCalendarDialog() {
    if (!HasDocument()) return;
    dialogs::CalendarDlg dialog(this, *m_viewSet->GetDocument());
    dialog.ShowModal();
}

void MainFrame::ShowShiftsDialog() {
    if (!HasDocument()) return;
    dialogs::ResourceShiftsDlg dialog(this, *m_viewSet->GetDocument());
    dialog.ShowModal();
}

void MainFrame::ShowColumnsDialog(int category) {
    if (!HasDocument()) return;
    RunColumnDialog(std::make_unique<dialogs::ColumnsDlg>(this, CurrentLayout(category), *m_viewSet),
                    true);
}

void MainFrame::ShowLinkColumnsDialog(int id) {
    if (!HasDocument()) return;
    if (id == IDC_BUTTON_ACT_RSRC_TABLE)
        RunColumnDialog(std::make_unique<dialogs::ActivityResourcesColumnDlg>(this, *m_viewSet), false);
    else
        RunColumnDialog(std::make_unique<dialogs::RelationshipColumnsDlg>(
                            this, *m_viewSet, id == IDC_BUTTON_ACT_PRED_TABLE ? 0 : 1),
                        false);
}

void MainFrame::ShowSpreadsheetFieldsDialog() {
    if (!HasDocument()) return;
    RunColumnDialog(std::make_unique<dialogs::SpreadsheetColumnsDlg>(this, *m_viewSet), false);
}

void MainFrame::RunColumnDialog(std::unique_ptr<dialogs::ColumnChoiceDialog> dialog,
                                bool mainColumns) {
    dialog->ShowModal();
    const bool changed = dialog->Changed();
    view::Layout* edited = dialog->Choice().EditedLayout();
    // The dialog goes before the views it changed are built again.
    dialog.reset();
    if (changed) ShowChangedColumns(edited, mainColumns);
}

void MainFrame::ShowChangedColumns(view::Layout* layout, bool mainColumns) {
    if (mainColumns) {
        // Every table of that layout lists its rows again; its pane keeps the selected record
        // selected and in view, and its chart and detail form follow.
        bool current = false;
        for (const Category& category : Categories()) {
            view::View* table = TableViewOf(category.page);
            if (!table || !layout || table->GetLayout() != layout) continue;
            table->Regroup();
            current = current || category.page == m_category;
        }
        if (current) ShowCategoryViews(m_category, true);
    } else {
        // A tab table or the spreadsheet: an assignment row spans its spreadsheet fields, so the
        // assignment table lays its rows out again too; the rows and the selection stay.
        for (view::View* view : {TableViewOf(kPageAssignments), ChartViewOf(kPageAssignments)})
            if (view && layout && view->GetLayout() == layout) Rebuild(*view);
    }
    for (PaneHost* child : m_detailChildren) {
        if (!child) continue;
        if (view::View* tab = child->GetView()) Rebuild(*tab);
        child->UpdateScrollRanges();
        child->Refresh(false);
    }
    RedrawPanes();
}

}  // namespace kestrel::app
