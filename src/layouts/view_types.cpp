/*
 * Holds one constant table with a row per view type and three ways to read it: the whole table, a
 * row by type number, and a row by token text. A row ties a type to its token, default layout,
 * builder, main table and file lists, so callers loop over rows instead of switching on the type.
 * Lookup by number is plain indexing, which works only while row order matches the enum, and a
 * compile-time check holds the table to that. Nothing here changes at run time.
 */
#include "layouts/view_types.h"

#include <algorithm>
#include <utility>

#include "catalogue/field_catalog.h"
#include "layouts/layout.h"
#include "layouts/layout_builders.h"

namespace kestrel::view {
namespace {

using document::FieldTable;

// The builders answer their own layout classes; the table keeps them as one signature.
template <auto Build>
Layout* BuildAs(ViewSet& views, const data_node& root, std::wstring name) {
    // Each builder gives its own instance of this template, so a row can store a plain function
    // pointer; the builder's result converts to Layout* on return.
    return Build(views, root, std::move(name));
}

constexpr const char* kActivityFiles[] = {
    "Activity Status Layout.plf",   "Activity Type Layout.plf",
    "Default Activities.plf",       "Grouped by Finish Monthly.plf",
    "Grouped by Finish Weekly.plf", "Grouped by Primary Resource.plf",
    "Grouped by Start Monthly.plf", "Grouped by Start Weekly.plf",
    "Grouped by WBS path.plf",      "Project Schedule.plf",
};
constexpr const char* kWbsFiles[] = {
    "Default WBS.plf", "Grouped by Project Status.plf", "Grouped by Responsible Manager.plf",
    "WBS List.plf",    "WBS Path Layout.plf",
};
// One of these names also stands in the WBS list; they do not clash, as each type has its own
// folder.
constexpr const char* kProjectFiles[] = {
    "All Projects.plf",
    "Grouped by Responsible Manager.plf",
    "Project Status Layout.plf",
};
constexpr const char* kResourceFiles[] = {"Default Resources.plf"};
constexpr const char* kAssignmentFiles[] = {
    "Default Resource Assignments.plf",
    "Costs for Resource Assignment.plf",
    "Group Assignments by Activity.plf",
    "Group Assignments By WBS.plf",
};

constexpr ColumnFile kActivityColumnFiles[] = {ColumnFile::Main, ColumnFile::Predecessor,
                                               ColumnFile::Successor,
                                               ColumnFile::ActivityResources};
constexpr ColumnFile kMainColumnFile[] = {ColumnFile::Main};
constexpr ColumnFile kAssignmentColumnFiles[] = {ColumnFile::Main, ColumnFile::Spreadsheet};

// The spans point into the arrays above, which live as long as the program. Flags a row leaves out
// stay false.
constexpr ViewTypeRow kViewTypes[] = {
    {.type = ViewType::Activity,
     .token = "VP_ACT",
     .defaultLayout = L"Default Activities",
     .build = BuildAs<BuildActivityLayout>,
     .mainTable = FieldTable::Activity,
     .builtInFiles = kActivityFiles,
     .columnFiles = kActivityColumnFiles,
     .filtersFile = true},
    {.type = ViewType::Wbs,
     .token = "VP_WBS",
     .defaultLayout = L"Default WBS",
     .build = BuildAs<BuildWBSLayout>,
     .mainTable = FieldTable::Wbs,
     .builtInFiles = kWbsFiles,
     .columnFiles = kMainColumnFile},
    {.type = ViewType::Project,
     .token = "VP_PROJ",
     .defaultLayout = L"All Projects",
     .build = BuildAs<BuildProjectLayout>,
     .mainTable = FieldTable::Project,
     .builtInFiles = kProjectFiles,
     .columnFiles = kMainColumnFile},
    {.type = ViewType::Resource,
     .token = "VP_RES",
     .defaultLayout = L"Default Resources",
     .build = BuildAs<BuildResourceLayout>,
     .mainTable = FieldTable::Resource,
     .builtInFiles = kResourceFiles,
     .columnFiles = kMainColumnFile},
    // Its layouts hold no filters, and what its views remember survives a reset.
    {.type = ViewType::Assignment,
     .token = "VP_ASSGN",
     .defaultLayout = L"Default Resource Assignments",
     .build = BuildAs<BuildAssignmentLayout>,
     .mainTable = FieldTable::Assignment,
     .builtInFiles = kAssignmentFiles,
     .columnFiles = kAssignmentColumnFiles,
     .keptAtReset = true},
};

// Row i is view type i, one row per type: the view set indexes its lists by the number.
constexpr bool WellFormed() {
    if (std::size(kViewTypes) != size_t(kViewTypeCount)) return false;
    // With the Wbs and Project rows swapped, row 1 would hold type 2 and the build would stop.
    for (size_t i = 0; i < std::size(kViewTypes); ++i)
        if (kViewTypes[i].type != ViewType(i)) return false;
    return true;
}
static_assert(WellFormed(), "one row per view type, in the order of their numbers");

}  // namespace

std::span<const ViewTypeRow> ViewTypes() { return kViewTypes; }

const ViewTypeRow& ViewTypeRowOf(ViewType type) {
    // A negative number turns into a huge unsigned one, so the single comparison below catches
    // both ends: -1 and 5 both give the activity row.
    const auto index = size_t(type);
    return index < std::size(kViewTypes) ? kViewTypes[index] : kViewTypes[0];
}

// The match is exact, case included: L"VP_WBS" passes over the first row at its fourth character
// and returns the second, while L"vp_wbs" gives null. Sizes are compared first because std::equal
// takes its length from the token alone.
const ViewTypeRow* FindViewType(std::wstring_view token) {
    for (const ViewTypeRow& row : kViewTypes) {
        const std::string_view own = row.token;
        // Tokens are plain ASCII: a wide character equals the byte of the same value.
        if (own.size() == token.size() &&
            std::equal(own.begin(), own.end(), token.begin(),
                       [](char a, wchar_t b) { return wchar_t(a) == b; }))
            return &row;
    }
    return nullptr;
}

}  // namespace kestrel::view
