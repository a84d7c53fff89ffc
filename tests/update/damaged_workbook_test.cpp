// An update workbook damaged by one flipped bit in the length of one cell record, as the
// command-line tool meets it: set aside whole with its bytes and the reason, never read in part.
#include <gtest/gtest.h>

#include "test_files.h"
#include "update/workbook/biff_bytes.h"
#include "update_test_support.h"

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

/// Flips one bit of the length of the first record of the code in the first data row (row 2)
/// of the workbook's TASK sheet; false when there is none.
bool FlipLengthBit(const std::filesystem::path& workbook, uint16_t code, uint16_t bit) {
    auto file = XlsKit::CompoundFile::Open(workbook);
    test::Bytes stream;
    if (!file || file->ReadStream("Workbook", stream) != 1) return false;
    int worksheets = 0;  // TASK is the first
    for (const test::WalkedRecord& r : test::WalkRecords(stream)) {
        if (r.code == 0x0809 && test::U16At(stream, r.offset + 6) == 0x0010) ++worksheets;
        if (worksheets != 1 || r.code != code || test::U16At(stream, r.offset + 4) != 2) continue;
        const uint16_t length = r.length ^ bit;
        stream[r.offset + 2] = uint8_t(length);
        stream[r.offset + 3] = uint8_t(length >> 8);
        return file->WriteStream("Workbook", stream.data(), stream.size()) == 1;
    }
    return false;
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
#endif

}  // namespace
}  // namespace kestrel::document
