// Truncated and mutated copies of the fixtures: every load ends, with a result, and (under the
// sanitizer build) without a memory or undefined-behaviour fault. Each copy is also read in this
// process, where a fault of the reading code stops the test instead of failing the child quietly.
#include <fcntl.h>
#include <freexl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "fuzz/xls_leak_check.h"
#include "loading/xls/xls_document.h"
#include "test_files.h"

namespace kestrel::document {
namespace {

namespace fs = std::filesystem;

using test::Fixture;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

/// True when the reading library alone, in a child process, reads every cell of the file and
/// exits cleanly. Some damaged copies make the library itself fault inside its open (the reason
/// the program reads in a child); only the copies it survives are read in this process.
bool LibraryReadsCleanly(const fs::path& file) {
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        if (const int quiet = open("/dev/null", O_WRONLY); quiet >= 0) dup2(quiet, STDERR_FILENO);
        alarm(30);  // a copy that makes the library loop is not read here either
        const void* handle = nullptr;
        if (freexl_open(file.c_str(), &handle) == FREEXL_OK && handle) {
            unsigned int sheets = 0;
            if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK) sheets = 0;
            for (unsigned int s = 0; s < sheets && s <= 0xFFFF; ++s) {
                unsigned int rows = 0;
                unsigned short columns = 0;
                if (freexl_select_active_worksheet(handle, (unsigned short)s) != FREEXL_OK ||
                    freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
                    continue;
                for (unsigned int r = 0; r < rows; ++r) {
                    for (unsigned short c = 0; c < columns; ++c) {
                        FreeXL_CellValue value;
                        if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK) continue;
                        const bool text =
                            value.type >= FREEXL_CELL_TEXT && value.type <= FREEXL_CELL_TIME;
                        if (text && value.value.text_value)
                            (void)std::strlen(value.value.text_value);
                    }
                }
            }
        }
        if (handle) freexl_close(handle);
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// Loads the bytes from a file as the program would, and again with the workbook read in this
/// process; whatever the result, both reads agree. False when the copy was not read in this
/// process.
bool LoadBytes(const std::string& bytes) {
    const TempFolder folder("xls_damaged");
    const fs::path file = folder.path() / "copy.xls";
    WriteFile(file, bytes);
    const bool readHere = LibraryReadsCleanly(file);
    Document_xls doc;
    const bool loaded = doc.LoadFromFile(file);
    if (loaded) {
        EXPECT_EQ(doc.projects.size(), 1u);
        for (const auto& t : doc.activities) (void)t->GetColumnValue(100003);
    }

    if (!readHere) return false;
    XlsWorkbook book;
    EXPECT_EQ(OpenInProcessIgnoringLibraryLeaks(book, file), doc.OpenResult());
    Document_xls here;
    EXPECT_EQ(here.LoadFromWorkbook(book), loaded);
    EXPECT_EQ(here.activities.size(), doc.activities.size());
    EXPECT_EQ(here.resources.size(), doc.resources.size());
    EXPECT_EQ(here.assignments.size(), doc.assignments.size());
    return true;
}

TEST(XlsDamaged, TruncatedCopiesLoadOrFail) {
    for (const char* name : {"schedule_export.xls", "header_only_export.xls"}) {
        const std::string bytes = ReadFile(Fixture(name));
        ASSERT_FALSE(bytes.empty());
        for (size_t size = 0; size < bytes.size(); size += size < 1024 ? 37 : 509) {
            SCOPED_TRACE(std::string(name) + " cut at " + std::to_string(size));
            EXPECT_TRUE(LoadBytes(bytes.substr(0, size)));
        }
    }
}

TEST(XlsDamaged, MutatedCopiesLoadOrFail) {
    const std::string original = ReadFile(Fixture("schedule_export.xls"));
    ASSERT_FALSE(original.empty());
    std::mt19937 random(20240305);
    std::uniform_int_distribution<size_t> where(0, original.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> count(1, 8);
    int readHere = 0;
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
        readHere += LoadBytes(bytes);
    }
    // Only the few copies that make the library itself fault are left to the child.
    EXPECT_GE(readHere, 360);
}

}  // namespace
}  // namespace kestrel::document
