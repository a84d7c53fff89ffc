// Links of the smaller XER tables, the project's root WBS node and user-defined field values,
// through whole loads of small inline files.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "loading/xer/xer_document.h"
#include "values/number_format.h"

namespace kestrel::document {
namespace {

constexpr char kHeader[] = "ERMHDR\t20.12\t2025-01-01\tProject\tadmin\tAdmin\tdbx\tPM\tEUR\n";

// The root WBS node of a project is the last one in file order without a parent, counting nodes
// cut from a parent cycle; the project's name and roll-ups come from it.
TEST(XerLinks, RootWbsIsTheLastNodeWithoutAParent) {
    struct Case {
        const char* name;
        const char* nodes;    // PROJWBS rows of project 9: wbs_id, parent_wbs_id, wbs_short_name
        const wchar_t* root;  // short name of the root
    };
    const Case cases[] = {
        {"several without a parent", "%R\t1\t0\tA\t9\n%R\t2\t77\tB\t9\n", L"B"},
        {"own parent", "%R\t1\t1\tA\t9\n%R\t2\t1\tB\t9\n", L"A"},
        {"two naming each other", "%R\t1\t2\tA\t9\n%R\t2\t1\tB\t9\n", L"B"},
        {"a cut cycle after a true root", "%R\t1\t0\tA\t9\n%R\t2\t3\tB\t9\n%R\t3\t2\tC\t9\n", L"C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text =
            std::string(kHeader) +
            "%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t9\tP\n"
            "%T\tPROJWBS\n%F\twbs_id\tparent_wbs_id\twbs_short_name\tproj_id\n" +
            c.nodes +
            "%T\tTASK\n%F\ttask_id\tproj_id\twbs_id\ttask_code\n"
            "%R\t1\t9\t1\tT1\n%R\t2\t9\t2\tT2\n"
            "%E\n";
        Document_xer doc;
        ASSERT_TRUE(doc.LoadFromText(text));
        ProjectRecord& project = *doc.projects[0];
        ASSERT_NE(project.root_wbs, nullptr);
        EXPECT_EQ(project.root_wbs->wbs_short_name.text(), c.root);
        EXPECT_EQ(project.root_wbs->parent, nullptr);
        EXPECT_FALSE(IsMissing(*project.GetValue(372)));  // the project name is the root's
        // Nodes below the root count in the project's roll-ups; a second root's do not.
        size_t below = 0;
        for (const auto& t : doc.activities) {
            for (const WbsRecord* w = t->wbs; w; w = w->parent) below += w == project.root_wbs;
        }
        EXPECT_EQ(project.GetValue(387)->as_long(), int32_t(below));
    }
}

TEST(XerLinks, IntegerUserFieldsSaturate) {
    struct Case {
        const char* number;
        int32_t value;
    };
    const Case cases[] = {
        {"12.9", 12},
        {"-12.9", -12},
        {"1e20", std::numeric_limits<int32_t>::max()},
        {"-1e20", std::numeric_limits<int32_t>::min()},
        {"1e400", std::numeric_limits<int32_t>::max()},  // reads as infinity
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const std::string text =
            std::string(kHeader) +
            "%T\tTASK\n%F\ttask_id\ttask_code\n%R\t100\tA\n"
            "%T\tUDFTYPE\n%F\tudf_type_id\ttable_name\tudf_type_name\tlogical_data_type\n"
            "%R\t5\tTASK\tcount\tFT_INT\n"
            "%T\tUDFVALUE\n%F\tudf_type_id\tfk_id\tudf_number\n%R\t5\t100\t" +
            c.number + "\n%E\n";
        Document_xer doc;
        ASSERT_TRUE(doc.LoadFromText(text));
        s_val* value = doc.activities[0]->GetColumnValue(100005);
        EXPECT_FALSE(IsMissing(*value));
        EXPECT_EQ(value->as_long(), c.value);
    }
}

}  // namespace
}  // namespace kestrel::document
