#pragma once
// Builders that turn the node tree of one .plf file into a layout of its view type, append it to
// the view set's list for that type and return it (never null). What the tree lacks or the
// catalogue does not know is left out piece by piece; columns the opened file lacks are kept
// for the configuration files. A per-view column file, when usable, replaces the file's list.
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
ActivityLayout* BuildActivityLayout(ViewSet& views, const data_node& root);
WBSLayout* BuildWBSLayout(ViewSet& views, const data_node& root);
ProjectLayout* BuildProjectLayout(ViewSet& views, const data_node& root);
ResourceLayout* BuildResourceLayout(ViewSet& views, const data_node& root);
AssignmentLayout* BuildAssignmentLayout(ViewSet& views, const data_node& root);

}  // namespace kestrel::view
