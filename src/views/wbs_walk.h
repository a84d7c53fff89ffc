#pragma once
// The WBS hierarchy as the tables show it: the walk that places every node once below its
// parent, and the order of siblings. The activity and assignment tables make a band of each node
// and the WBS table a row; each places only its own rows under a node.
//
//   WbsWalk walk(document);
//   walk.WalkProjects(root, addNode);   // Row& addNode(Row& parent, WbsRecord& node)
//   walk.WalkUnreached(root, addNode);
//   OrderWbsBands(root, [](const Row& band) { return NodeOf(band); });
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "layouts/row.h"
#include "model/document.h"
#include "model/project_record.h"
#include "model/wbs_record.h"
#include "views/row_tree.h"

namespace kestrel::view {

/// Visits WBS nodes parent first, children in their stored order, each node once (a node listed
/// twice is placed where it is met first). Iterative: a deep chain cannot exhaust the stack.
/// `addNode(parent, node)` adds the node's row one level below `parent`, with whatever the
/// table places under it, and answers the row the node's children go below.
class WbsWalk {
public:
    explicit WbsWalk(const document::Document& document)
        : m_document(document), m_visited(document.wbs.size(), 0) {}

    /// Each project's root node with its subtree, in the projects' order.
    template <class AddNode>
    void WalkProjects(Row& root, AddNode&& addNode) {
        for (const auto& project : m_document.projects) {
            if (project && project->root_wbs) WalkSubtree(root, *project->root_wbs, addNode);
        }
    }
    /// Nodes no walk reached (a parent the file lacks, a second top node of a project), each
    /// chain from its highest node that none reached, so nothing is left out. A chain that loops
    /// back on itself starts from the node met first in the file.
    template <class AddNode>
    void WalkUnreached(Row& root, AddNode&& addNode) {
        const size_t count = m_document.wbs.size();
        std::vector<uint32_t> climbedFrom;  // made on first need: most files reach every node
        for (size_t i = 0; i < count; ++i) {
            document::WbsRecord* node = m_document.wbs[i].get();
            if (!node || Visited(*node)) continue;
            if (climbedFrom.empty()) climbedFrom.assign(count, 0);
            const uint32_t stamp = uint32_t(i + 1);
            // Marks a node as met on this climb; false when it was met already.
            const auto meet = [&](const document::WbsRecord& n) {
                const int32_t at = n.index.value();
                if (at < 0 || size_t(at) >= count) return true;
                if (climbedFrom[size_t(at)] == stamp) return false;
                climbedFrom[size_t(at)] = stamp;
                return true;
            };
            meet(*node);
            document::WbsRecord* top = node;
            for (size_t guard = count; guard > 0 && top->parent && !Visited(*top->parent);
                 --guard) {
                if (!meet(*top->parent)) {
                    top = node;
                    break;
                }
                top = top->parent;
            }
            WalkSubtree(root, *top, addNode);
        }
    }
    /// True once a walk placed the node.
    bool Visited(const document::WbsRecord& node) const {
        const int32_t at = node.index.value();
        return at >= 0 && size_t(at) < m_visited.size() && m_visited[size_t(at)];
    }

private:
    template <class AddNode>
    void WalkSubtree(Row& parent, document::WbsRecord& top, AddNode& addNode) {
        std::vector<std::pair<Row*, document::WbsRecord*>> pending{{&parent, &top}};
        while (!pending.empty()) {
            auto [under, node] = pending.back();
            pending.pop_back();
            if (Visited(*node)) continue;
            MarkVisited(*node);
            Row& row = addNode(*under, *node);
            // Pushed in reverse so that children are added in their stored order.
            for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) {
                if (*it) pending.push_back({&row, *it});
            }
        }
    }
    void MarkVisited(const document::WbsRecord& node) {
        const int32_t at = node.index.value();
        if (at >= 0 && size_t(at) < m_visited.size()) m_visited[size_t(at)] = 1;
    }

    const document::Document& m_document;
    std::vector<uint8_t> m_visited;
};

/// At every level below `top`: the rows that are not bands first, stable-sorted by `rowLess`
/// when one is given, then the bands by SequencedBefore of their nodes (`wbsOf(band)` answers
/// a band's node, or null).
template <class WbsOf, class RowLess = std::nullptr_t>
void OrderWbsBands(Row& top, WbsOf wbsOf, RowLess rowLess = nullptr) {
    const auto bandLess = [&wbsOf](const std::unique_ptr<Row>& a, const std::unique_ptr<Row>& b) {
        const document::WbsRecord* wa = wbsOf(*a);
        const document::WbsRecord* wb = wbsOf(*b);
        return wa && wb && SequencedBefore(*wa, *wb);
    };
    std::vector<Row*> pending{&top};
    while (!pending.empty()) {
        Row* node = pending.back();
        pending.pop_back();
        RowList& children = node->Children();
        const auto firstBand = std::stable_partition(
            children.begin(), children.end(), [](const auto& c) { return !c->IsGroupRow(); });
        if constexpr (!std::is_same_v<RowLess, std::nullptr_t>) {
            std::stable_sort(children.begin(), firstBand,
                             [&rowLess](const auto& a, const auto& b) { return rowLess(*a, *b); });
        }
        std::stable_sort(firstBand, children.end(), bandLess);
        for (auto it = firstBand; it != children.end(); ++it) pending.push_back(it->get());
    }
}

}  // namespace kestrel::view
