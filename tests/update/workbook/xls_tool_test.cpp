// The command-line tool: a sample workbook, its text dump, an unchanged copy and clear failures.
#include <gtest/gtest.h>

#include "test_files.h"

namespace {

using namespace kestrel::test;

#ifdef KESTREL_XLS_TOOL
// Passes the arguments to the tool as one string, with paths joined in by plain spaces and no
// quotes. Both tests exist only in builds that define KESTREL_XLS_TOOL.
ToolRun Tool(const TempFolder& folder, const std::string& arguments) {
    return RunTool(folder, KESTREL_XLS_TOOL, arguments);
}

TEST(XlsTool, SampleDumpsAsTextAndCopiesUnchanged) {
    const TempFolder folder("xls_tool");
    const auto sample = folder.path() / "sample.xls";
    ASSERT_EQ(Tool(folder, "sample " + sample.string()).status, 0);
    const ToolRun dump = Tool(folder, "dump " + sample.string());
    ASSERT_EQ(dump.status, 0) << dump.err;
    // Each piece may stand anywhere in the dump, but a piece that spans a line break also fixes
    // what follows it: the ACT-01202 row must end in a tab for its empty note and be followed
    // directly by the Numbers heading.
    const char* lines[] = {
        "== Text\ncode\tname\tnote\n",
        "A1000\tЗадача 1\t東京タワー\n",
        "A1010\tCafé crème\ttab here\n",  // a TAB inside a cell prints as a space
        "ACT-01202\tРабота 1202\t\n== Numbers\n",
        "2.5\t3\t0.125\t-7.25\t1e+10\t3.141592653589793\t45\t0.1\n",
        "0\t1\t-1\t536870911\t-536870912\t42\t\t\n45356.5\t",
        "== Merged\nmerged over two rows and three columns\t\t\n",
        "\tafter the blanks\t1.5\n",
    };
    for (const char* line : lines) EXPECT_NE(dump.out.find(line), std::string::npos) << line;

    const auto copy = folder.path() / "copy.xls";
    ASSERT_EQ(Tool(folder, "copy " + sample.string() + " " + copy.string()).status, 0);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole binary files.
    EXPECT_TRUE(ReadFile(copy) == ReadFile(sample));
    EXPECT_EQ(Tool(folder, "dump " + copy.string()).out, dump.out);
}

TEST(XlsTool, FailsClearlyOnFilesItCannotRead) {
    const TempFolder folder("xls_tool_bad");
    struct Case {
        std::string file;
        const char* reason;
    };
    const Case cases[] = {
        {(folder.path() / "missing.xls").string(), "does not exist"},
        {Fixture("not_compound.xls").string(), "not a compound file"},
        {Fixture("README.md").string(), "not a compound file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const ToolRun dump = Tool(folder, "dump " + c.file);
        EXPECT_NE(dump.status, 0);
        EXPECT_NE(dump.err.find("cannot read"), std::string::npos) << dump.err;
        EXPECT_NE(dump.err.find(c.reason), std::string::npos) << dump.err;
        // The cases share this path, so an output left behind by one would fail the later ones
        // too.
        const auto out = folder.path() / "out.xls";
        EXPECT_NE(Tool(folder, "copy " + c.file + " " + out.string()).status, 0);
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    // An unknown command must give exactly 2, while an unreadable file may give any nonzero
    // status.
    EXPECT_EQ(Tool(folder, "frobnicate").status, 2);
}
#endif

}  // namespace
