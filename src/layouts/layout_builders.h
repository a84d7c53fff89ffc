#pragma once
// Builders that turn the node tree of one .plf file into a layout of its view type, listed under
// the name given, append it to the view set's list for that type and return it (never null). What
// the tree lacks or the catalogue does not know is left out piece by piece; columns the opened
// file lacks are kept for the configuration files. A per-view column file, when usable, replaces
// the file's list.
#include <string>

#include "layouts/view_types.h"

namespace kestrel {
class data_node;
}

namespace kestrel::view {

class ViewSet;
class ActivityLayout;
class WBSLayout;
class ProjectLayout;
class ResourceLayout;
class AssignmentLayout;

/// Also defines, in the view set's activity filter catalogue, every filter the file describes
/// under an id the catalogue does not hold yet.
ActivityLayout* BuildActivityLayout(ViewSet& views, const data_node& root, std::wstring name);
WBSLayout* BuildWBSLayout(ViewSet& views, const data_node& root, std::wstring name);
ProjectLayout* BuildProjectLayout(ViewSet& views, const data_node& root, std::wstring name);
ResourceLayout* BuildResourceLayout(ViewSet& views, const data_node& root, std::wstring name);
AssignmentLayout* BuildAssignmentLayout(ViewSet& views, const data_node& root, std::wstring name);

/// The node a layout file of the type lists its table's columns in ("Columns", inside "TaskView"
/// for activities); null when the file has none.
const data_node* MainColumnList(const data_node& root, ViewType type);
/// Whether that list gives the table a column in some file: an entry with a width whose key is a
/// field of the type's table, or has the form of a column files add for their user-defined fields
/// and codes. Whatever else the file holds, known or not, is not looked at.
bool GivesTableColumns(const data_node& root, ViewType type);

}  // namespace kestrel::view
