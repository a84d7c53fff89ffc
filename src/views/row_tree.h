#pragma once
// Record hierarchies (resources, OBS nodes, roles) as row trees, built and read back without
// recursion. A record is placed once: a parent link that loops back cannot make the walk endless,
// however the file's links were made.
//
//   AppendHierarchy(*root, tops, [](ResourceRecord* r) -> auto& { return r->children; },
//                   [](ResourceRecord& r) { return std::make_unique<ResourceRow>(r); });
//   SortHierarchy(*root, [](Row& a, Row& b) { return Less(a, b); });
//   std::vector<ResourceRecord*> ordered;
//   CollectHierarchy(*root, true, [&](Row& row) { ordered.push_back(row.GetResource()); });
#include <algorithm>
#include <memory>
#include <unordered_set>
#include <utility>
#include <span>
#include <vector>

#include "layouts/row.h"

namespace kestrel::view {

/// Siblings of a record tree (WBS, OBS, roles): sequence number, then load position. The stored
/// numbers decide, whatever the null flags say.
template <class Record>
bool SequencedBefore(const Record& a, const Record& b) {
    if (a.seq_num.value() != b.seq_num.value()) return a.seq_num.value() < b.seq_num.value();
    return a.index.value() < b.index.value();
}

/// Appends below `parent` a row for each record of `tops`, in order, and below each row the rows
/// of its record's children (`childrenOf(record)` gives a list of record pointers that outlives the call), to any
/// depth. Levels count on from the parent's. A record already placed, or null, is skipped.
template <class Record, class ChildrenOf, class MakeRow>
void AppendHierarchy(Row& parent, const std::vector<Record*>& tops, ChildrenOf childrenOf,
                     MakeRow makeRow) {
    std::unordered_set<const Record*> placed;
    // Each entry: the row to fill and the records to place under it, walked in order.
    struct Pending {
        Row* row;
        std::span<Record* const> records;
        size_t next;
    };
    std::vector<Pending> stack{{&parent, std::span<Record* const>(tops), 0}};
    while (!stack.empty()) {
        Pending& top = stack.back();
        if (top.next >= top.records.size()) {
            stack.pop_back();
            continue;
        }
        Record* record = top.records[top.next++];
        if (!record || !placed.insert(record).second) continue;
        Row* under = top.row;
        std::unique_ptr<Row> row = makeRow(*record);
        row->SetLevel(uint16_t(under->GetLevel() + 1));
        Row* added = under->AddChild(std::move(row));
        stack.push_back({added, std::span<Record* const>(childrenOf(record)), 0});  // `top` is not used after this
    }
}

/// Stable-sorts the children of every row of the tree with `less` (row, row) -> bool.
template <class Less>
void SortHierarchy(Row& root, Less less) {
    std::vector<Row*> pending{&root};
    while (!pending.empty()) {
        Row* row = pending.back();
        pending.pop_back();
        RowList& children = row->Children();
        std::stable_sort(children.begin(), children.end(),
                         [&less](const std::unique_ptr<Row>& a, const std::unique_ptr<Row>& b) {
                             return less(*a, *b);
                         });
        for (auto& child : children) pending.push_back(child.get());
    }
}

/// Calls `visit(row)` for every row below `root` in pre-order, entering collapsed rows only when
/// `force` is set.
template <class Visit>
void CollectHierarchy(Row& root, bool force, Visit visit) {
    std::vector<Row*> pending;
    auto pushChildren = [&pending](Row& row) {
        for (auto it = row.Children().rbegin(); it != row.Children().rend(); ++it)
            pending.push_back(it->get());
    };
    pushChildren(root);
    while (!pending.empty()) {
        Row* row = pending.back();
        pending.pop_back();
        visit(*row);
        if (force || row->IsExpanded()) pushChildren(*row);
    }
}

}  // namespace kestrel::view
