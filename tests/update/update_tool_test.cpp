// The command-line tool: the mode entered on a schedule, edits saved and read back, and the
// edits it refuses. (Busy workbooks wait for real here, so they are tested on the library.)
#include <gtest/gtest.h>

#include "test_files.h"
#include "update_test_support.h"

namespace kestrel::document {
namespace {

using test::ReadFile;
using test::RunTool;
using test::TempFolder;
using test::ToolRun;

#ifdef KESTREL_UPDATE_TOOL
ToolRun Tool(const TempFolder& folder, const std::string& arguments) {
    return RunTool(folder, KESTREL_UPDATE_TOOL, arguments);
}

TEST(UpdateTool, EntersTheModeSavesEditsAndReadsThemBack) {
    const TempFolder folder("update_tool");
    test::WriteFile(folder.path() / "plan.xer", SmallScheduleXer());
    const std::string plan = (folder.path() / "plan.xer").string();
    const ToolRun first =
        Tool(folder, plan +
                         " A1010:complete_pct=45 'A1010:act_start_date=2024-03-05 08:00' "
                         "A1010:status_code=TK_Complete 'A1010:user_text=Crew \xE2\x82\xAC'");
    EXPECT_EQ(first.status, 0) << first.out << first.err;
    const std::string lines[] = {
        "\"mode_on\": true",
        "\"workbooks_written\": [\"" + (folder.path() / "plan" / "Tower.xls").string() + "\", ",
        "{\"name\": \"Tower\", \"workbook\": \"" + (folder.path() / "plan" / "Tower.xls").string() +
            "\", \"edits_saved\": 4, \"workbook_values\": 4}",
        "\"edits_saved\": 0, \"workbook_values\": 0}",
        "\"refused_edits\": [],\n  \"failures\": [],",
        "\"update_total\": ",
    };
    for (const std::string& line : lines)
        EXPECT_NE(first.out.find(line), std::string::npos) << line << first.out;

    // Again: the workbooks are there now, the values come back, the edits refused are named.
    const ToolRun second =
        Tool(folder, plan +
                         " A1010:complete_pct= A1010:task_name=x A9999:complete_pct=1 "
                         "A1010:complete_pct=lots A1000:user_cost=5 nonsense");
    EXPECT_EQ(second.status, 2);
    EXPECT_NE(second.out.find("\"workbooks_written\": []"), std::string::npos) << second.out;
    EXPECT_NE(second.out.find("\"edits_saved\": 1, \"workbook_values\": 3}"), std::string::npos)
        << second.out;
    for (const char* reason :
         {"\"A1010:task_name=x\", \"reason\": \"the field takes no progress edit\"",
          "\"A9999:complete_pct=1\", \"reason\": \"no activity of that id\"",
          "\"A1010:complete_pct=lots\", \"reason\": \"the text is no value of the field\"",
          "\"A1000:user_cost=5\", \"reason\": \"the field takes no progress edit\"",
          "\"nonsense\", \"reason\": \"not ACTIVITY_ID:XER_COLUMN=TEXT\""})
        EXPECT_NE(second.out.find(reason), std::string::npos) << reason << second.out;

    EXPECT_EQ(Tool(folder, (folder.path() / "missing.xer").string()).status, 1);
}
#endif

}  // namespace
}  // namespace kestrel::document
