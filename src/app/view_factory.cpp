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

}  // namespace kestrel::app
