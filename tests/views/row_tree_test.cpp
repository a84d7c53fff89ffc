/*
 * Checks the helpers that turn linked records into a tree of rows, sort it and walk it.
 * AppendHierarchy starts from the top records it is given and follows their child lists; the tests
 * then read the tree back through Walk.
 */
#include "views/row_tree.h"

#include <gtest/gtest.h>

#include "model/resource_record.h"
#include "views_test_support.h"

namespace kestrel::view {
namespace {

using testing::LoadXer;

// Record 5 in the first test names parent 99, which is not loaded, so its parent is null and it
// counts as a top.
std::vector<document::ResourceRecord*> Tops(document::Document& doc) {
    std::vector<document::ResourceRecord*> tops;
    for (auto& r : doc.resources)
        if (!r->parent) tops.push_back(r.get());
    return tops;
}

// Gives each visited row as short name plus level, so "Z1 B2" is B directly below Z. Without force
// the children of a collapsed row are skipped, though the row itself is kept.
std::wstring Walk(Row& root, bool force) {
    std::wstring out;
    CollectHierarchy(root, force, [&out](Row& row) {
        out += row.GetResource()->GetValue(576)->to_string() +
               std::to_wstring(row.GetLevel()) + L" ";
    });
    return out;
}

TEST(RowTree, BuildsSortsAndWalksAHierarchy) {
    auto doc = LoadXer(
        "ERMHDR\t19.12\n%T\tRSRC\n%F\trsrc_id\tparent_rsrc_id\trsrc_short_name\n"
        "%R\t1\t\tZ\n%R\t2\t1\tB\n%R\t3\t2\tC\n%R\t4\t\tA\n%R\t5\t99\tORPHAN\n%E\n");
    auto root = RootRow::Create();
    auto childrenOf = [](document::ResourceRecord* r) -> auto& { return r->children; };
    auto makeRow = [](document::ResourceRecord& r) { return std::make_unique<ResourceRow>(r); };
    AppendHierarchy(*root, Tops(*doc), childrenOf, makeRow);
    EXPECT_EQ(Walk(*root, true), L"Z1 B2 C3 A1 ORPHAN1 ");
    SortHierarchy(*root, [](Row& a, Row& b) {
        return a.GetResource()->GetValue(576)->less(*b.GetResource()->GetValue(576));
    });
    EXPECT_EQ(Walk(*root, true), L"A1 ORPHAN1 Z1 B2 C3 ");
    root->Children()[2]->SetExpanded(false);
    EXPECT_EQ(Walk(*root, false), L"A1 ORPHAN1 Z1 ");
}

TEST(RowTree, ALoopedHierarchyEnds) {
    auto doc = LoadXer(
        "ERMHDR\t19.12\n%T\tRSRC\n%F\trsrc_id\trsrc_short_name\n%R\t1\tA\n%R\t2\tB\n%E\n");
    auto& a = *doc->resources[0];
    auto& b = *doc->resources[1];
    a.children = {&b};  // links as a damaged file could leave them: A > B > A
    b.children = {&a};
    auto root = RootRow::Create();
    // Neither record has a parent set, so Tops would return both. Starting from A alone, A turns
    // up again below B and has to be left out for the build to end.
    AppendHierarchy(
        *root, std::vector<document::ResourceRecord*>{&a},
        [](document::ResourceRecord* r) -> auto& { return r->children; },
        [](document::ResourceRecord& r) { return std::make_unique<ResourceRow>(r); });
    EXPECT_EQ(Walk(*root, true), L"A1 B2 ");
}

}  // namespace
}  // namespace kestrel::view
