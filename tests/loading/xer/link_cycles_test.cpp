// Files whose parent or base links loop: linking cuts each loop once, so every walk up ends and
// the node whose link closed the loop becomes a root; every other link stays as the file has it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "loading/xer/xer_document.h"

namespace kestrel::document {
namespace {

// Six rows of one tree table as "id<TAB>parent<TAB>name": 1 and 2 name each other, 3 names
// itself, 4 hangs below the loop, 5 is a plain root with child 6.
std::string LoopingRows() {
    return "%R\t1\t2\tA\n%R\t2\t1\tB\n%R\t3\t3\tC\n%R\t4\t1\tD\n%R\t5\t0\tE\n%R\t6\t5\tF\n";
}

template <class R, class Id, class ParentId>
void ExpectLoopsCut(const Records<R>& nodes, Id id, ParentId parentId) {
    ASSERT_EQ(nodes.size(), 6u);
    size_t roots = 0;
    for (const auto& n : nodes) {
        SCOPED_TRACE(id(*n));
        size_t depth = 0;
        for (const R* p = n.get(); p; p = p->parent) ASSERT_LE(++depth, nodes.size());
        if constexpr (requires { n->children; }) {
            for (const R* child : n->children) EXPECT_EQ(child->parent, n.get());
        }
        if (!n->parent) {
            ++roots;
            continue;
        }
        EXPECT_EQ(id(*n->parent), parentId(*n));  // a kept link points where the file says
        if constexpr (requires { n->children; }) {
            const auto& siblings = n->parent->children;
            EXPECT_EQ(std::count(siblings.begin(), siblings.end(), n.get()), 1);
        }
    }
    EXPECT_EQ(roots, 3u);  // one of the pair, the one naming itself, and the plain root
    EXPECT_EQ(nodes[2]->parent, nullptr);
    EXPECT_NE(nodes[3]->parent, nullptr);
    EXPECT_EQ(nodes[5]->parent, nodes[4].get());
}

TEST(LinkCycles, TreesOfObsRolesAndCodes) {
    Document_xer doc;
    ASSERT_TRUE(doc.LoadFromText(
        "ERMHDR\t19.12\n"
        "%T\tOBS\n%F\tobs_id\tparent_obs_id\tobs_name\n" +
        LoopingRows() + "%T\tROLES\n%F\trole_id\tparent_role_id\trole_short_name\n" +
        LoopingRows() +
        "%T\tPCATTYPE\n%F\tproj_catg_type_id\tproj_catg_type\n%R\t1\tRegion\n"
        "%T\tPCATVAL\n%F\tproj_catg_id\tparent_proj_catg_id\tproj_catg_short_name\n" +
        LoopingRows() +
        "%T\tRCATTYPE\n%F\trsrc_catg_type_id\trsrc_catg_type\n%R\t1\tTrade\n"
        "%T\tRCATVAL\n%F\trsrc_catg_id\tparent_rsrc_catg_id\trsrc_catg_short_name\n" +
        LoopingRows() + "%E\n"));
    {
        SCOPED_TRACE("OBS");
        ExpectLoopsCut(
            doc.obs, [](const ObsRecord& r) { return r.obs_id.value(); },
            [](const ObsRecord& r) { return r.parent_obs_id.value(); });
    }
    {
        SCOPED_TRACE("roles");
        ExpectLoopsCut(
            doc.roles, [](const RoleRecord& r) { return r.role_id.value(); },
            [](const RoleRecord& r) { return r.parent_role_id.value(); });
    }
    {
        SCOPED_TRACE("project codes");
        ExpectLoopsCut(
            doc.project_codes, [](const ProjectCodeRecord& r) { return r.proj_catg_id.value(); },
            [](const ProjectCodeRecord& r) { return r.parent_proj_catg_id.value(); });
        // Paths are made from what is left: finite, ending in the code's own name.
        for (size_t i = 0; i < doc.project_codes.size(); ++i)
            EXPECT_EQ(doc.project_codes[i]->proj_catg_short_name.text().back(), wchar_t(L'A' + i));
        EXPECT_EQ(doc.project_codes[5]->proj_catg_short_name.text(), L"E.F");
    }
    {
        SCOPED_TRACE("resource codes");
        ExpectLoopsCut(
            doc.resource_codes, [](const ResourceCodeRecord& r) { return r.rsrc_catg_id.value(); },
            [](const ResourceCodeRecord& r) { return r.parent_rsrc_catg_id.value(); });
        for (size_t i = 0; i < doc.resource_codes.size(); ++i)
            EXPECT_EQ(doc.resource_codes[i]->rsrc_catg_short_name.text().back(), wchar_t(L'A' + i));
        EXPECT_EQ(doc.resource_codes[5]->rsrc_catg_short_name.text(), L"E.F");
    }
}

TEST(LinkCycles, BaseCalendarLoopIsCutAtLinking) {
    // 1 -> 2 -> 3 -> 1 loops, 4 names itself, 5 hangs on the loop, 6 has a base outside the file.
    // Calendar 2 closes 2024-01-02 (day 45293); the days have no periods otherwise.
    Document_xer doc;
    ASSERT_TRUE(doc.LoadFromText(
        "ERMHDR\t19.12\n"
        "%T\tCALENDAR\n%F\tclndr_id\tbase_clndr_id\tclndr_name\tclndr_data\n"
        "%R\t1\t2\tOne\t\n"
        "%R\t2\t3\tTwo\t(0||CalendarData()((0||Exceptions()((0||0(d|45293)())))))\n"
        "%R\t3\t1\tThree\t\n%R\t4\t4\tFour\t\n%R\t5\t1\tFive\t\n%R\t6\t99\tSix\t\n"
        "%E\n"));
    ASSERT_EQ(doc.calendars.size(), 6u);
    size_t loopRoots = 0;
    for (const auto& c : doc.calendars) {
        SCOPED_TRACE(c->clndr_id.value());
        size_t depth = 0;
        for (const CalendarRecord* b = c.get(); b; b = b->Base()) ASSERT_LE(++depth, 6u);
        if (c->Base()) {
            EXPECT_EQ(c->Base()->clndr_id.value(), c->base_clndr_id.value());
        } else if (c->clndr_id.value() <= 3) {
            ++loopRoots;
        }
        // Nothing found on a day no calendar lists, and the search ends.
        EXPECT_EQ(c->FindException(s_date(2024, 1, 3)), nullptr);
    }
    EXPECT_EQ(loopRoots, 1u);
    EXPECT_EQ(doc.calendars[3]->Base(), nullptr);
    EXPECT_EQ(doc.calendars[4]->Base(), doc.calendars[0].get());
    EXPECT_EQ(doc.calendars[5]->Base(), nullptr);
    // The exception of calendar 2 still reaches the calendars whose chain passes through it.
    EXPECT_NE(doc.calendars[1]->FindException(s_date(2024, 1, 2)), nullptr);
    size_t reaching = 0;
    for (const auto& c : doc.calendars) reaching += c->FindException(s_date(2024, 1, 2)) ? 1 : 0;
    EXPECT_GE(reaching, 2u);  // calendar 2 and at least the one whose base it stays
}

}  // namespace
}  // namespace kestrel::document
