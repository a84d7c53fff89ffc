// Truncated and mutated copies of the fixtures: every load ends, with a result, and (under the
// sanitizer build) without a memory or undefined-behaviour fault.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "loading/xls/xls_document.h"

namespace kestrel::document {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// Loads the bytes from a file, as the program would; the result itself does not matter.
void LoadBytes(const std::string& bytes) {
    // One file per process: ctest runs the tests of this program side by side.
    const fs::path file =
        fs::temp_directory_path() / ("kestrel_xls_damaged_" + std::to_string(getpid()) + ".xls");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    Document_xls doc;
    if (doc.LoadFromFile(file)) {
        EXPECT_EQ(doc.projects.size(), 1u);
        for (const auto& t : doc.activities) (void)t->GetColumnValue(100003);
    }
    std::error_code ignored;
    fs::remove(file, ignored);
}

TEST(XlsDamaged, TruncatedCopiesLoadOrFail) {
    for (const char* name : {"schedule_export.xls", "header_only_export.xls"}) {
        const std::string bytes = ReadBytes(fs::path(KESTREL_TEST_DATA) / name);
        ASSERT_FALSE(bytes.empty());
        for (size_t size = 0; size < bytes.size(); size += size < 1024 ? 37 : 509) {
            SCOPED_TRACE(std::string(name) + " cut at " + std::to_string(size));
            LoadBytes(bytes.substr(0, size));
        }
    }
}

TEST(XlsDamaged, MutatedCopiesLoadOrFail) {
    const std::string original = ReadBytes(fs::path(KESTREL_TEST_DATA) / "schedule_export.xls");
    ASSERT_FALSE(original.empty());
    std::mt19937 random(20240305);
    std::uniform_int_distribution<size_t> where(0, original.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> count(1, 8);
    for (int round = 0; round < 400; ++round) {
        std::string bytes = original;
        const int changes = count(random);
        for (int i = 0; i < changes; ++i) {
            // Half the time aim at the workbook stream's records, where lengths and counts live.
            size_t at = where(random);
            if (round % 2 == 0) at = 512 + at % (bytes.size() > 4096 ? 3584 : bytes.size() - 512);
            bytes[at] = char(byte(random));
        }
        SCOPED_TRACE("round " + std::to_string(round));
        LoadBytes(bytes);
    }
}

}  // namespace
}  // namespace kestrel::document
