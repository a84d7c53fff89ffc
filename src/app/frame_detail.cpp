// The detail pane's tab tables: which child panes a form's current tab shows, where they go, and
// the go-to button of the relationship tabs.
#include <wx/button.h>
#include <wx/dcscreen.h>

#include <algorithm>
#include <functional>

#include "app/main_frame.h"
#include "app/pane_host.h"
#include "app/view_access.h"
#include "app/view_factory.h"
#include "details/activity_tab_tables.h"
#include "details/detail_forms.h"
#include "layouts/row.h"
#include "layouts/view_set.h"
#include "platform/message_texts.h"
#include "values/label_table.h"
#include "views/activity_table.h"

namespace kestrel::app {
namespace {

// Labels of the tab captions.
constexpr int kResources = 50745, kPredecessors = 50749, kSuccessors = 50750, kCodes = 51634,
              kNotebook = 40117, kSteps = 40118, kFeedback = 2862, kNotes = 51636,
              kResponsibility = 30572, kPrices = 57455, kLimits = 57537;

constexpr int kChildIds[3] = {101, 102, 104};
constexpr int kGoToId = 103;
constexpr int kGoToText = 299;

// Where one child pane goes: which view, and whether it takes the half or the full width.
struct Placement {
    Slot slot = Slot::Count;
    enum { Full, Left, Right } where = Full;
};

struct TabPlan {
    Placement child[3];
    bool goTo = false;
    int partnerOfFirst = -1;  // the first child's selection drives this child's text
};

TabPlan PlanFor(view::View& form) {
    auto tab = [&form](int label) {
        return static_cast<view::DetailView&>(form).GetSelectedTab() == GetLabel(label);
    };
    TabPlan plan;
    using P = Placement;
    if (form.IsActivityDetailView()) {
        if (tab(kResources)) plan.child[0] = {Slot::ActivityResources, P::Full};
        else if (tab(kPredecessors)) { plan.child[0] = {Slot::Predecessors, P::Full}; plan.goTo = true; }
        else if (tab(kSuccessors)) { plan.child[0] = {Slot::Successors, P::Full}; plan.goTo = true; }
        else if (tab(kCodes)) plan.child[0] = {Slot::ActivityCodes, P::Full};
        else if (tab(kNotebook)) {
            plan.child[0] = {Slot::ActivityMemos, P::Left};
            plan.child[1] = {Slot::MemoText, P::Right};
            plan.partnerOfFirst = 1;
        } else if (tab(kSteps)) {
            plan.child[0] = {Slot::Steps, P::Left};
            plan.child[1] = {Slot::StepText, P::Right};
            plan.partnerOfFirst = 1;
        } else if (tab(kFeedback)) {
            plan.child[1] = {Slot::NotesToResources, P::Left};
            plan.child[2] = {Slot::Feedback, P::Right};
        }
    } else if (form.IsWBSDetailView()) {
        if (tab(kNotebook)) {
            plan.child[0] = {Slot::WbsMemos, P::Left};
            plan.child[1] = {Slot::WbsMemoText, P::Right};
            plan.partnerOfFirst = 1;
        }
    } else if (form.IsProjectDetailView()) {
        if (tab(kCodes)) plan.child[0] = {Slot::ProjectCodes, P::Full};
    } else if (form.IsResourceDetailView()) {
        if (tab(kCodes)) plan.child[0] = {Slot::ResourceCodes, P::Full};
        else if (tab(kNotes)) plan.child[1] = {Slot::ResourceNotes, P::Full};
    } else if (form.IsOBSDetailView()) {
        if (tab(kResponsibility)) plan.child[0] = {Slot::ObsResponsibility, P::Full};
    } else if (form.IsRoleDetailView()) {
        if (tab(kResources)) plan.child[0] = {Slot::ResourceRoles, P::Full};
        else if (tab(kPrices)) plan.child[0] = {Slot::RoleRates, P::Full};
        else if (tab(kLimits)) plan.child[0] = {Slot::RoleLimits, P::Full};
    }
    return plan;
}

}  // namespace

void MainFrame::LayoutDetail(bool resync) {
    view::View* form = m_detailPane->GetView();
    const bool isForm = form && form->IsDetailView() && m_views;
    const TabPlan plan = isForm ? PlanFor(*form) : TabPlan{};
    const float f = wxScreenDC().GetPPI().x / 96.0f;

    // Child panes are made on first need and live as long as the detail pane.
    for (int i = 0; i < 3; ++i) {
        const bool needed = plan.child[i].slot != Slot::Count && m_views->Get(plan.child[i].slot);
        if (needed && !m_detailChildren[size_t(i)]) {
            auto* child = new PaneHost(m_detailPane, kChildIds[i]);
            child->SetWindowStyleFlag(child->GetWindowStyleFlag() | wxBORDER_SIMPLE);
            child->SetAfterInput([this](bool) { LayoutDetail(false); });
            m_detailChildren[size_t(i)] = child;
        }
    }
    if (plan.goTo && !m_goTo) {
        m_goTo = new wxButton(m_detailPane, kGoToId, wxString(platform::Text(kGoToText)));
        m_goTo->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnGoToRelated(); });
    }

    // Geometry: the tables start right of the form's tab column, below its header line; the
    // form scrolls them along when it is taller than the pane.
    const wxSize client = m_detailPane->GetClientSize();
    const int W = client.x;
    const int H = client.y;
    int y = int(36 * f);
    if (form && form->IsDetailView() && form->GetContentHeight() >= float(H))
        y -= int(m_detailPane->GetScrollY() * f);
    const int x0 = int(280 * f);
    const int fullWidth = std::max(W - int(310 * f), 40);
    const int half = int(std::max((W - 340) / 2, 20) * f);
    const int x1 = int(310 * f) + half;
    const int h = std::max(H - y - int(5 * f), 100);

    view::Layout* activityLayout = m_viewSet ? m_viewSet->GetActivityLayout() : nullptr;
    for (int i = 0; i < 3; ++i) {
        PaneHost* child = m_detailChildren[size_t(i)];
        if (!child) continue;
        const Placement& place = plan.child[i];
        view::View* shown = place.slot != Slot::Count ? m_views->Get(place.slot) : nullptr;
        child->SetPartner(nullptr);
        if (!shown) {
            child->ShowAtItsPlace(nullptr);
            child->Hide();
            continue;
        }
        // The link tables take their columns from the current activity layout.
        bool fresh = child->GetView() != shown;
        if ((shown->IsActivityResourcesTableView() || shown->IsRelationshipTableView()) &&
            shown->GetLayout() != activityLayout) {
            shown->SetLayout(activityLayout);
            fresh = true;
        }
        // A click in a tab table lays the pane out again: its rows need no new listing then. A
        // new listing keeps the row selected for the same record (the memo and the go-to target).
        if (resync || fresh) Rebuild(*shown);
        switch (place.where) {
        case Placement::Full: child->SetSize(x0, y, fullWidth, h); break;
        case Placement::Left: child->SetSize(x0, y, half, h); break;
        case Placement::Right: child->SetSize(x1, y, half, h); break;
        }
        // Each tab's table keeps its own place: Successors does not open where Predecessors was.
        child->ShowAtItsPlace(shown);
        child->Show();
        child->Refresh(false);
    }
    if (plan.partnerOfFirst >= 0 && m_detailChildren[0] && m_detailChildren[1])
        m_detailChildren[0]->SetPartner(m_detailChildren[size_t(plan.partnerOfFirst)]);
    float headerReserve = 0.0f;
    if (m_goTo) {
        m_goTo->Show(plan.goTo);
        if (plan.goTo) {
            // Right-aligned on the form's header line, clear of its captions.
            const wxSize best = m_goTo->GetBestSize();
            const int width = std::max(best.x, int(80 * f));
            headerReserve = float(width) + 10 * f;
            m_goTo->SetSize(std::max(x0 + fullWidth - width, x0), std::max(y - best.y - int(4 * f), 0),
                            width, best.y);
            view::View* table = TableViewOf(kPageActivities);
            view::View* links = m_detailChildren[0] ? m_detailChildren[0]->GetView() : nullptr;
            m_goTo->Enable(table && table->GetSelectedRow() && links &&
                           links->IsRelationshipTableView() && links->GetSelectedRow());
        }
    }
    if (isForm) static_cast<view::DetailView*>(form)->ReserveHeaderRight(headerReserve);
}

void MainFrame::OnGoToRelated() {
    // The row selected moves: as before the ribbon's Go To, the open editor's value goes to its
    // cell first, or the button waits on a value that cannot be read.
    if (!m_tablePane->CommitEditorFirst()) return;
    auto* table = static_cast<view::ActivityTableView*>(TableViewOf(kPageActivities));
    view::View* links = m_detailChildren[0] ? m_detailChildren[0]->GetView() : nullptr;
    if (!table || !links || !links->IsRelationshipTableView() || m_tablePane->GetView() != table)
        return;
    document::TaskRecord* related = static_cast<view::RelationshipTableView*>(links)->RelatedActivity();
    if (!related) return;
    view::Row* row = table->GetVisibleRows().FindRow(related);
    if (!row) {
        // Filtered out or inside a collapsed band: listed from now on.
        table->RevealActivity(*related);
        row = table->GetVisibleRows().FindRow(related);
    }
    if (!row) return;
    if (view::Row* selected = table->GetSelectedRow()) selected->SetSelected(false);
    row->SetSelected(true);
    // The keys go on from the row just selected, not from the button, which greys out now.
    m_tablePane->SetFocus();
    m_tablePane->UpdateScrollRanges();
    m_tablePane->KeepRowVisible(row->GetVisibleIndex());
    LayoutDetail();
    RedrawPanes();
}

}  // namespace kestrel::app
