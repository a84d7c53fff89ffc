// Loads of real-looking and hostile files that once came out wrong, exhausted memory or hung.
#include "loading/xer/xer_document.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <string>

#include "alloc_limit.h"
#include "loading/xer/baseline_document.h"
#include "loading/xer/xer_parser.h"
#include "loading/xer/xer_test_support.h"
#include "test_files.h"
#include "values/number_format.h"

namespace kestrel::document {
namespace {

TEST(XerLoadFaults, DatesKeepTheirYearFrom1900To9999AndOthersAreNoDate) {
    const std::string text =
        "ERMHDR\t8.0\t2040-02-29\n"
        "%T\tTASK\n%F\ttask_id\ttask_code\ttarget_start_date\ttarget_end_date\n"
        "%R\t1\tA\t2035-12-31 23:59\t2036-01-02 08:00\n"
        "%R\t2\tB\t2100-02-28 00:00\t2101-03-01 17:30\n"
        "%R\t3\tC\t9999-12-31 23:59\t10000-01-01 00:00\n"
        "%R\t4\tD\t2024-01-01 00:00\t99999999999-01-01 00:00\n"
        "%R\t5\tE\t1965-03-01 06:30\t1899-12-31 00:00\n"
        "%E\n";
    auto doc = LoadXer(text);
    EXPECT_EQ(doc->export_date.seconds(), At(2040, 2, 29));
    struct Case {
        size_t row;
        int64_t start;
        int64_t finish;  // 0: no date
    };
    const Case cases[] = {
        {0, At(2035, 12, 31, 23, 59), At(2036, 1, 2, 8)},
        {1, At(2100, 2, 28), At(2101, 3, 1, 17, 30)},
        {2, 253402300740, 0},
        {3, At(2024, 1, 1), 0},
        {4, -152645400, 0},  // from 1900 on, dates before 1970 are read as any other
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const TaskRecord& t = *doc->activities[c.row];
        EXPECT_FALSE(t.target_start_date.is_null());
        EXPECT_EQ(t.target_start_date.seconds(), c.start);
        EXPECT_EQ(t.target_end_date.is_null(), c.finish == 0);
        EXPECT_EQ(t.target_end_date.seconds(), c.finish);
    }
}

TEST(XerLoadFaults, AMillionEmptyRowsMakeNoRecord) {
    std::string text = "ERMHDR\t8.0\n%T\tTASK\n%F\ttask_id\ttask_code\n";
    text.reserve(text.size() + 3000020);
    for (int i = 0; i < 1000000; ++i) text += "%R\n";
    text += "%R\t1\tA\n%E\n";
    auto doc = LoadXer(text);
    ASSERT_EQ(doc->activities.size(), 1u);
    EXPECT_EQ(doc->activities.front()->task_code.text(), L"A");
}

// Deep chains, and a parent ring that linking cuts into one: each path keeps only its nearest
// ancestry, so the paths of the whole chain cost linear space. (The old reading spent 1.7 GB on
// 6,000 levels.)
TEST(XerLoadFaults, DeepChainsMakeBoundedPaths) {
    constexpr int kDepth = 3000;
    constexpr size_t kMaxPath = 3 + 128 + 8;  // "...", the kept ancestry, the own name
    auto chain = [](const char* table, const char* columns, bool ring) {
        std::string text = std::string("%T\t") + table + "\n%F\t" + columns + "\n";
        for (int i = 1; i <= kDepth; ++i) {
            const int parent = i > 1 ? i - 1 : ring ? kDepth : 0;
            text += "%R\t" + std::to_string(i) + "\t" + (parent ? std::to_string(parent) : "") +
                    "\tN" + std::to_string(i) + "\n";
        }
        return text;
    };
    for (bool ring : {false, true}) {
        SCOPED_TRACE(ring ? "ring" : "chain");
        auto doc = LoadXer(
            "ERMHDR\t8.0\n%T\tPROJECT\n%F\tproj_id\n%R\t1\n" +
            chain("PROJWBS", "wbs_id\tparent_wbs_id\twbs_short_name", ring) +
            chain("ACTVCODE", "actv_code_id\tparent_actv_code_id\tshort_name", ring) +
            chain("PCATVAL", "proj_catg_id\tparent_proj_catg_id\tproj_catg_short_name", ring) +
            chain("RCATVAL", "rsrc_catg_id\tparent_rsrc_catg_id\trsrc_catg_short_name", ring) +
            "%E\n");
        ASSERT_EQ(doc->wbs.size(), size_t(kDepth));
        auto check = [&](const std::wstring& path, int i) {
            EXPECT_LE(path.size(), kMaxPath);
            const std::wstring own = L"N" + std::to_wstring(i);
            EXPECT_EQ(path.substr(path.size() - own.size()), own);
        };
        for (int i = 0; i < kDepth; ++i) {
            check(doc->wbs[size_t(i)]->GetValue(416)->to_string(), i + 1);
            check(doc->activity_codes[size_t(i)]->short_name.text(), i + 1);
            check(doc->project_codes[size_t(i)]->proj_catg_short_name.text(), i + 1);
            check(doc->resource_codes[size_t(i)]->rsrc_catg_short_name.text(), i + 1);
        }
        if (!ring) {
            EXPECT_EQ(doc->wbs[2]->GetValue(416)->to_string(), L"N1.N2.N3");
            EXPECT_EQ(doc->activity_codes[2]->short_name.text(), L"N1.N2.N3");
            EXPECT_EQ(doc->wbs.back()->GetValue(416)->to_string().substr(0, 3), L"...");
        }
    }
}

// A huge text field is widened into the record itself: nothing of it stays behind once the
// document is gone. (A scratch buffer that only grew kept four bytes per byte of the largest
// field for the life of the thread.)
TEST(XerLoadFaults, AHugeTextFieldLeavesNothingBehind) {
    std::string text = "ERMHDR\t8.0\n%T\tTASK\n%F\ttask_id\ttask_name\n%R\t1\t";
    text.append(20u << 20, 'x');
    text += "\n%E\n";
    // Bytes in use, large blocks (mapped on their own) included.
    auto inUse = [] {
        const struct mallinfo2 m = mallinfo2();
        return m.uordblks + m.hblkhd;
    };
    const size_t before = inUse();
    {
        auto doc = LoadXer(text);
        ASSERT_EQ(doc->activities.front()->task_name.text().size(), size_t(20u << 20));
    }
    // Allocators without these counts (sanitizers) answer 0 throughout.
    EXPECT_LT(inUse(), before + (8u << 20));
}

TEST(XerLoadFaults, AFifoOrADeviceIsRefusedWithoutBlocking) {
    const test::TempFolder folder("xer_fifo");
    EXPECT_TRUE(test::ReturnsOnFifo(folder.path() / "pipe.xer", [](const auto& path) {
        EXPECT_FALSE(xer_parser::is_xer_file(path));
    }));
    EXPECT_TRUE(test::ReturnsOnFifo(folder.path() / "pipe.xer", [](const auto& path) {
        Document_xer doc;
        EXPECT_FALSE(doc.LoadFromFile(path));
    }));
    EXPECT_FALSE(xer_parser::is_xer_file("/dev/zero"));
    Document_xer doc;
    EXPECT_FALSE(doc.LoadFromFile("/dev/zero"));
}

// A file too large for the machine: the load fails and says why; the program goes on.
TEST(XerLoadFaults, RunningOutOfMemoryIsAFailedLoad) {
    if (!test::kCanLimitAllocations) GTEST_SKIP() << "no allocation limit under the sanitizers";
    ResetNumberFormats();
    std::string text =
        "ERMHDR\t8.0\t2024-01-01\tP\tu\tU\tdb\tPM\tSEK\n"
        "%T\tCURRTYPE\n%F\tcurr_id\tcurr_symbol\tcurr_short_name\n%R\t1\tkr\tSEK\n"
        "%T\tTASK\n%F\ttask_id\ttask_name\n%R\t1\t";
    text.append(12u << 20, 'x');  // 12 MB in one piece
    text += "\n%E\n";
    const test::TempFolder folder("xer_memory");
    test::WriteFile(folder.path() / "huge.xer", text);
    {
        const test::AllocationLimit limit(8u << 20);
        Document_xer fromText;
        EXPECT_FALSE(fromText.LoadFromText(text));
        EXPECT_EQ(fromText.LastLoadFailure(), Document::LoadFailure::OutOfMemory);
        Document_xer fromFile;
        EXPECT_FALSE(fromFile.LoadFromFile(folder.path() / "huge.xer"));
        EXPECT_EQ(fromFile.LastLoadFailure(), Document::LoadFailure::OutOfMemory);
        EXPECT_EQ(LoadBaselineDocument(folder.path() / "huge.xer"), nullptr);
        // A part read on another thread fails the same way, and the load still ends.
        Document_xer inParts;
        inParts.SetParseThreads(4, 64);
        EXPECT_FALSE(inParts.LoadFromFile(folder.path() / "huge.xer"));
        EXPECT_EQ(inParts.LastLoadFailure(), Document::LoadFailure::OutOfMemory);
    }
    EXPECT_EQ(CurrencySymbol, L"$");  // nothing of the failed file stays set
    Document_xer notXer;
    EXPECT_FALSE(notXer.LoadFromText("ERMHDRX\t8.0\n%E\n"));
    EXPECT_EQ(notXer.LastLoadFailure(), Document::LoadFailure::Unreadable);
    Document_xer fits;
    EXPECT_TRUE(fits.LoadFromFile(folder.path() / "huge.xer"));  // with the memory it needs
    EXPECT_EQ(fits.LastLoadFailure(), Document::LoadFailure::None);
    ResetNumberFormats();
}

}  // namespace
}  // namespace kestrel::document
