#pragma once
// The frame's model views, made together for every opened file and deleted together before the
// document they read goes. A slot stays empty for a view this build does not have yet.
#include <array>
#include <memory>

namespace kestrel::view {
class View;
class ViewSet;
}  // namespace kestrel::view

namespace kestrel::app {

enum class Slot : int {
    ActivityTable, ActivityGantt, ActivityDetail, ActivityResources, Predecessors, Successors,
    ActivityCodes, ActivityMemos, MemoText, Steps, StepText, NotesToResources, Feedback,
    WbsTable, WbsGantt, WbsDetail, WbsMemos, WbsMemoText,
    ProjectTable, ProjectGantt, ProjectDetail, ProjectCodes,
    ResourceTable, ResourceDetail, ResourceCodes, ResourceNotes,
    AssignmentTable, Spreadsheet, AssignmentDetail,
    ObsTable, ObsDetail, ObsResponsibility,
    RoleTable, RoleDetail, ResourceRoles, RoleRates, RoleLimits,
    Count
};

struct ModelViews {
    ModelViews();
    ~ModelViews();
    ModelViews(const ModelViews&) = delete;
    ModelViews& operator=(const ModelViews&) = delete;

    view::View* Get(Slot slot) const { return m_views[size_t(slot)].get(); }
    std::array<std::unique_ptr<view::View>, size_t(Slot::Count)> m_views;
};

/// Makes every view of the open document in slot order; each detail view follows its master.
std::unique_ptr<ModelViews> CreateModelViews(view::ViewSet& views);

}  // namespace kestrel::app
