#include "app/view_factory.h"

#include "app/view_access.h"  // the views, complete

namespace kestrel::app {

ModelViews::ModelViews() = default;
ModelViews::~ModelViews() {
    // Detail views and tab tables borrow their masters: the dependants go first.
    for (size_t i = m_views.size(); i-- > 0;) m_views[i].reset();
}

std::unique_ptr<ModelViews> CreateModelViews(view::ViewSet& views) {
    auto made = std::make_unique<ModelViews>();
    MakeViews(views, made->m_views);
    return made;
}

Slot TableSlot(int category) {
    switch (category) {
    case 1: return Slot::ActivityTable;
    case 2: return Slot::WbsTable;
    case 3: return Slot::ProjectTable;
    case 4: return Slot::ResourceTable;
    case 5: return Slot::AssignmentTable;
    case 6: return Slot::ObsTable;
    case 7: return Slot::RoleTable;
    default: return Slot::Count;
    }
}

Slot ChartSlot(int category) {
    switch (category) {
    case 1: return Slot::ActivityGantt;
    case 2: return Slot::WbsGantt;
    case 3: return Slot::ProjectGantt;
    case 5: return Slot::Spreadsheet;
    default: return Slot::Count;
    }
}

Slot DetailSlot(int category) {
    switch (category) {
    case 1: return Slot::ActivityDetail;
    case 2: return Slot::WbsDetail;
    case 3: return Slot::ProjectDetail;
    case 4: return Slot::ResourceDetail;
    case 5: return Slot::AssignmentDetail;
    case 6: return Slot::ObsDetail;
    case 7: return Slot::RoleDetail;
    default: return Slot::Count;
    }
}

}  // namespace kestrel::app
