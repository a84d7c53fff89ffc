// An update workbook damaged by one flipped bit of one cell record, as the command-line tool
// meets it: a length that no longer fits sets the workbook aside whole with its bytes and the
// reason, never read in part; a column that moves the cell out of place lists the cell.
#include <gtest/gtest.h>

#include <functional>

#include "test_files.h"
#include "update/workbook/biff_bytes.h"
#include "update_test_support.h"
#include "values/text_convert.h"

namespace kestrel::document {
namespace {

using test::ReadFile;
using test::RunTool;
using test::TempFolder;
using test::ToolRun;

#ifdef KESTREL_UPDATE_TOOL
/// One project, "Tower", of 300 activities B1000 to B1299, enough rows that the cells behind a
/// record whose length gained 16,384 bytes still lie inside the workbook.
std::string ManyActivitiesXer() {
    std::string tasks;
    for (int i = 0; i < 300; ++i)
        tasks += "%R\t" + std::to_string(3000 + i) + "\t10\t101\tB" + std::to_string(1000 + i) +
                 "\tStep " + std::to_string(i) + "\tTK_NotStart\t\t0\n";
    return "ERMHDR\t19.12\t2024-03-01\tProject\tadmin\tAdmin\tdb\tProject Management\tUSD\n"
           "%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t10\tP1\n"
           "%T\tPROJWBS\n"
           "%F\twbs_id\tproj_id\tparent_wbs_id\tproj_node_flag\twbs_short_name\twbs_name\n"
           "%R\t100\t10\t\tY\tP1\tTower\n%R\t101\t10\t100\tN\tW1\tWork\n"
           "%T\tRSRC\n%F\trsrc_id\trsrc_short_name\trsrc_name\n%R\t1\tENG1\tEngineer One\n"
           "%T\tTASK\n%F\ttask_id\tproj_id\twbs_id\ttask_code\ttask_name\tstatus_code\t"
           "act_start_date\tphys_complete_pct\n" +
           tasks +
           "%T\tTASKRSRC\n%F\ttaskrsrc_id\ttask_id\tproj_id\trsrc_id\n%R\t5001\t3000\t10\t1\n%E\n";
}

/// Flips one bit of the 16-bit field `at` bytes into the first cell record of the first data
/// row (row 2) of the workbook's TASK sheet that `pick` accepts; false when there is none.
bool FlipBit(const std::filesystem::path& workbook,
             const std::function<bool(const test::Bytes&, const test::WalkedRecord&)>& pick,
             size_t at, uint16_t bit) {
    auto file = XlsKit::CompoundFile::Open(workbook);
    test::Bytes stream;
    if (!file || file->ReadStream("Workbook", stream) != 1) return false;
    int worksheets = 0;  // TASK is the first
    for (const test::WalkedRecord& r : test::WalkRecords(stream)) {
        if (r.code == 0x0809 && test::U16At(stream, r.offset + 6) == 0x0010) ++worksheets;
        if (worksheets != 1 || r.code == 0x0208 || test::U16At(stream, r.offset + 4) != 2 ||
            !pick(stream, r))
            continue;
        const uint16_t field = test::U16At(stream, r.offset + at) ^ bit;
        stream[r.offset + at] = uint8_t(field);
        stream[r.offset + at + 1] = uint8_t(field >> 8);
        return file->WriteStream("Workbook", stream.data(), stream.size()) == 1;
    }
    return false;
}

/// The same on the length of the first record of the code.
bool FlipLengthBit(const std::filesystem::path& workbook, uint16_t code, uint16_t bit) {
    return FlipBit(
        workbook, [code](const test::Bytes&, const test::WalkedRecord& r) { return r.code == code; },
        2, bit);
}

TEST(DamagedWorkbook, OneFlippedLengthBitSetsTheWorkbookAsideWhole) {
    struct Case {
        const char* kind;
        uint16_t code;
        uint16_t bit;  // a LABELSST of 10 bytes read as 16,394, a BLANK of 6 as 4,102
    };
    const Case cases[] = {{"LABELSST", 0x00FD, 1 << 14}, {"BLANK", 0x0201, 1 << 12}};
    std::string edits;
    for (int i = 0; i < 300; ++i)
        edits += " B" + std::to_string(1000 + i) + ":complete_pct=" + std::to_string(i % 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const TempFolder folder("damaged_workbook");
        test::WriteFile(folder.path() / "plan.xer", ManyActivitiesXer());
        const std::string plan = (folder.path() / "plan.xer").string();
        const ToolRun filled = RunTool(folder, KESTREL_UPDATE_TOOL, plan + edits);
        ASSERT_EQ(filled.status, 0) << filled.out << filled.err;
        // 300 percentages, and the status of the 297 activities a percentage above 0 starts.
        ASSERT_NE(filled.out.find("\"workbook_values\": 597}"), std::string::npos) << filled.out;
        const auto workbook = folder.path() / "plan" / "Tower.xls";
        ASSERT_TRUE(FlipLengthBit(workbook, c.code, c.bit));
        const std::string damaged = ReadFile(workbook);

        const ToolRun run = RunTool(folder, KESTREL_UPDATE_TOOL, "--show-imported " + plan);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        const auto aside = folder.path() / "plan" / "Tower (unreadable).xls";
        EXPECT_NE(run.out.find("\"set_aside\": [{\"workbook\": \"" + workbook.string() +
                               "\", \"set_aside_as\": \"" + aside.string() +
                               "\", \"reason\": \"It is damaged or cut short.\"}]"),
                  std::string::npos)
            << run.out;
        // Not one of its values was taken, and every byte of it is kept.
        EXPECT_NE(run.out.find("\"workbook_values\": 0}"), std::string::npos) << run.out;
        EXPECT_EQ(ReadFile(aside), damaged);
    }
}

// One flipped bit in the column of a cell record of the row of A1010 puts it past column IV, the
// last a sheet has, or onto a cell the row gives already: the import lists it with its row (and
// the row's activity, unless the cell moved is the one that names it), column and text and takes
// the rest; the workbook is neither set aside nor changed.
TEST(DamagedWorkbook, OneFlippedColumnBitListsTheCellAndTakesTheRest) {
    struct Case {
        int32_t column;
        uint16_t bit;
        const char* letters;  // where the cell lands
        const char* reason;
        const char* id;  // the activity the list names
    };
    const std::string beyond =
        "lies beyond column IV, the last a sheet holds: the workbook cannot be saved until the "
        "cell is removed";
    const Case cases[] = {
        {0, 1 << 8, "IW", beyond.c_str(), ""},
        {5, 1 << 14, "XFJ", beyond.c_str(), "A1010"},
        {5, 1, "E",
         "is a second value of a cell already read, whose first value was taken: the workbook "
         "cannot be saved until one of them is removed",
         "A1010"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letters);
        const TempFolder folder("flipped_column");
        test::WriteFile(folder.path() / "plan.xer", SmallScheduleXer());
        const std::string plan = (folder.path() / "plan.xer").string();
        const ToolRun filled = RunTool(
            folder, KESTREL_UPDATE_TOOL,
            plan + " A1010:complete_pct=45 'A1010:act_start_date=2024-03-05 08:00' "
                   "'A1010:act_end_date=2024-03-08 17:00' A1010:user_text=Crew A1010:user_num=3");
        ASSERT_EQ(filled.status, 0) << filled.out << filled.err;
        ASSERT_NE(filled.out.find("\"workbook_values\": 5}"), std::string::npos) << filled.out;
        const auto workbook = folder.path() / "plan" / "Tower.xls";
        std::wstring text, landed;
        {
            XlsKit::WorkbookFile book;
            ASSERT_TRUE(book.OpenFromFile(workbook));
            text = CellText(book, 0, 2, c.column);
            if (c.bit == 1) landed = CellText(book, 0, 0, c.column ^ c.bit);
        }
        ASSERT_FALSE(text.empty());
        ASSERT_TRUE(FlipBit(
            workbook,
            [&](const test::Bytes& stream, const test::WalkedRecord& r) {
                return (r.code == 0x00FD || r.code == 0x0203 || r.code == 0x027E) &&
                       test::U16At(stream, r.offset + 6) == c.column;
            },
            6, c.bit));
        const std::string flipped = ReadFile(workbook);

        const ToolRun run = RunTool(folder, KESTREL_UPDATE_TOOL, "--show-imported " + plan);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_NE(run.out.find("\"set_aside\": []"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("{\"workbook\": \"" + workbook.string() +
                               "\", \"sheet\": \"TASK\", \"id\": \"" + c.id + "\", \"row\": 3, "
                               "\"column\": \"" + ToNarrow(landed) + "\", \"text\": \"" +
                               ToNarrow(text) + "\", \"reason\": \"" + c.reason +
                               "\", \"letters\": \"" + c.letters + "\"}"),
                  std::string::npos)
            << run.out;
        // The row without its id gives nothing; any other row keeps all but the lost value.
        EXPECT_NE(run.out.find("{\"name\": \"Tower\", \"workbook\": \"" + workbook.string() +
                               "\", \"edits_saved\": 0, \"edits_not_saved\": 0, "
                               "\"workbook_values\": " + (c.column == 0 ? "0}" : "4}")),
                  std::string::npos)
            << run.out;
        EXPECT_EQ(ReadFile(workbook), flipped);
    }
}
#endif

}  // namespace
}  // namespace kestrel::document
