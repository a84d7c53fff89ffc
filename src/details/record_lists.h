#pragma once
// Which child records the detail tabs list for a selected record, apart from any drawing: the
// code values of an activity, project or resource, the price list a role shows, and whether a
// resource holds a role as its primary one.
#include <string>
#include <vector>

namespace kestrel::document {
class TaskRecord;
class ProjectRecord;
class ResourceRecord;
class RoleRecord;
class RoleRateRecord;
class ResourceRoleRecord;
class ActivityCodeRecord;
class ProjectCodeRecord;
class ResourceCodeRecord;
}  // namespace kestrel::document

namespace kestrel::view {

/// The code values of the activity's code assignments, in file order. An assignment is listed
/// exactly when its own code value is in the file; two values of one code type give two entries.
std::vector<document::ActivityCodeRecord*> ListedActivityCodes(const document::TaskRecord& task);
/// The same for a project's code assignments.
std::vector<document::ProjectCodeRecord*> ListedProjectCodes(
    const document::ProjectRecord& project);
/// The same for a resource's code assignments.
std::vector<document::ResourceCodeRecord*> ListedResourceCodes(
    const document::ResourceRecord& resource);

/// The price list a role shows: the last of its rate records in file order, or null.
document::RoleRateRecord* ShownRoleRate(const document::RoleRecord& role);

/// True when the resource of the record has the record's role as its primary role; false when
/// either link is missing.
bool HoldsAsPrimaryRole(const document::ResourceRoleRecord& resourceRole);

}  // namespace kestrel::view
