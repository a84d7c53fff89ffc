/*
 * Picks the records that the detail tabs show for one selected record. The three code lists search
 * the document's assignment index by the record's id, then keep the assignments linked to that
 * very object that also have a code value. The two role helpers read links already held by the
 * records. Nothing is changed, and the pointers returned belong to the caller's document, not to
 * the caller.
 */
#include "details/record_lists.h"

#include "model/document.h"

namespace kestrel::view {

std::vector<document::ActivityCodeRecord*> ListedActivityCodes(const document::TaskRecord& task) {
    std::vector<document::ActivityCodeRecord*> codes;
    if (!task.document) return codes;
    // The index is keyed by id value, so the pointer test below drops an assignment linked to a
    // different activity object.
    for (auto* a : task.document->code_assignments_by_activity.Find(task.task_id.value())) {
        if (a->task == &task && a->code) codes.push_back(a->code);
    }
    return codes;
}

std::vector<document::ProjectCodeRecord*> ListedProjectCodes(
    const document::ProjectRecord& project) {
    std::vector<document::ProjectCodeRecord*> codes;
    if (!project.document) return codes;
    for (auto* a : project.document->code_assignments_by_project.Find(project.proj_id.value())) {
        if (a->project == &project && a->code) codes.push_back(a->code);
    }
    return codes;
}

std::vector<document::ResourceCodeRecord*> ListedResourceCodes(
    const document::ResourceRecord& resource) {
    std::vector<document::ResourceCodeRecord*> codes;
    if (!resource.document) return codes;
    for (auto* a : resource.document->code_assignments_by_resource.Find(resource.rsrc_id.value())) {
        if (a->resource == &resource && a->code) codes.push_back(a->code);
    }
    return codes;
}

document::RoleRateRecord* ShownRoleRate(const document::RoleRecord& role) {
    // Calling back() on an empty list is undefined, so that case gives null.
    return role.rates.empty() ? nullptr : role.rates.back();
}

bool HoldsAsPrimaryRole(const document::ResourceRoleRecord& resourceRole) {
    // Without these tests, two null roles would compare equal and report true.
    return resourceRole.resource && resourceRole.role &&
           resourceRole.resource->role == resourceRole.role;
}

}  // namespace kestrel::view
