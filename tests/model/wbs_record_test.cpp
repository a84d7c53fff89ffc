#include "model/wbs_record.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/project_record.h"

namespace kestrel::document {
namespace {

std::wstring Text(s_val* v) { return v->to_string(); }

// Nodes named by their short names; links are set by each test.
struct Tree {
    std::vector<std::unique_ptr<WbsRecord>> nodes;
    WbsRecord* Add(const wchar_t* shortName, WbsRecord* parent) {
        nodes.push_back(std::make_unique<WbsRecord>());
        WbsRecord* n = nodes.back().get();
        n->wbs_short_name = shortName;
        n->parent = parent;
        return n;
    }
};

TEST(WbsRecord, CodePathsOmitTheProjectCodeBelowTheRoot) {
    Tree t;
    WbsRecord* root = t.Add(L"P1", nullptr);
    WbsRecord* a = t.Add(L"A", root);
    WbsRecord* b = t.Add(L"B.2", a);
    for (auto& n : t.nodes) n->DeriveAfterXerLoad();

    struct Case { WbsRecord* node; std::wstring full, path; int type; };
    const Case cases[] = {
        {root, L"P1", L"P1", 1},
        {a, L"P1.A", L"A", 0},
        {b, L"P1.A.B.2", L"A.B.2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.full.begin(), c.full.end()));
        EXPECT_EQ(Text(c.node->GetValue(416)), c.full);
        EXPECT_EQ(Text(c.node->GetValue(517)), c.path);
        EXPECT_EQ(c.node->node_type.value(), c.type);
        EXPECT_FALSE(c.node->node_type.is_null());
    }
}

TEST(WbsRecord, QuotesInShortNamesSurviveThePath) {
    Tree t;
    WbsRecord* root = t.Add(L"P", nullptr);
    WbsRecord* a = t.Add(L"", root);
    a->wbs_short_name.append(L"say \"\"hi\"\"");  // already undoubled text, kept as is
    a->DeriveAfterXerLoad();
    EXPECT_EQ(Text(a->GetValue(517)), L"say \"\"hi\"\"");
    EXPECT_EQ(Text(a->GetValue(416)), L"P.say \"\"hi\"\"");
}

TEST(WbsRecord, ParentCycleEndsTheWalk) {
    // Linking cuts cycles, but a walk over a looped chain must still end, each node once.
    struct Case { const char* name; int loopStart; int length; std::wstring full; };
    const Case cases[] = {
        {"self", 0, 1, L"N0"},
        {"two nodes", 0, 2, L"N1.N0"},
        {"tail into loop", 1, 3, L"N2.N1.N0"},   // N0 -> N1 -> N2 -> N1
        {"long tail", 5, 7, L"N6.N5.N4.N3.N2.N1.N0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree t;
        for (int i = 0; i < c.length; ++i) t.Add((L"N" + std::to_wstring(i)).c_str(), nullptr);
        for (int i = 0; i + 1 < c.length; ++i) t.nodes[i]->parent = t.nodes[i + 1].get();
        t.nodes[c.length - 1]->parent = t.nodes[c.loopStart].get();
        t.nodes[0]->DeriveAfterXerLoad();
        EXPECT_EQ(Text(t.nodes[0]->GetValue(416)), c.full);
    }
}

TEST(WbsRecord, AnswersStoredMembersAndTheProjectCode) {
    WbsRecord n;
    n.wbs_name = L"Civil works";
    struct Case { int id; s_val* member; };
    const Case cases[] = {
        {552, &n.wbs_name},        {514, &n.status_code},   {516, &n.phase_id},
        {538, &n.sum_data_flag},   {421, &n.indep_remain_work_qty},
        {422, &n.indep_remain_total_cost}, {423, &n.orig_cost},
        {461, &n.anticip_end_date}, {462, &n.anticip_start_date}, {513, &n.node_type},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(n.GetValue(c.id), c.member);
    }
    for (int id : {0, 415, 515, 539, 555, 417}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(IsMissing(*n.GetValue(id)));
    }
    ProjectRecord p;
    p.proj_short_name = L"P1";
    n.project = &p;
    EXPECT_EQ(n.GetValue(539), &p.proj_short_name);
}

}  // namespace
}  // namespace kestrel::document
