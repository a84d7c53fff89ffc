// Replacing files: the new bytes appear whole, the old file survives a failed save, no temporary
// file is left behind, and the mode of a replaced file is kept.
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "test_files.h"

namespace kestrel::platform {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public testing::Test {
protected:
    size_t FilesInDir() const {
        size_t n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(m_dir)) ++n;
        return n;
    }
    static std::string Read(const fs::path& file) {
        std::string bytes;
        EXPECT_TRUE(ReadWholeFile(file, bytes, 1 << 20));
        return bytes;
    }

    const test::TempFolder m_folder{"atomic_file_test"};
    const fs::path m_dir = m_folder.path();
};

TEST_F(AtomicFileTest, ReplacesAndKeepsTheMode) {
    const fs::path target = m_dir / "Settings.cfg";
    ASSERT_TRUE(ReplaceFile(target, "first\n"));
    EXPECT_EQ(Read(target), "first\n");
    ::chmod(target.c_str(), 0600);
    ASSERT_TRUE(ReplaceFile(target, std::string("second\0line\n", 12)));
    EXPECT_EQ(Read(target), std::string("second\0line\n", 12));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(FilesInDir(), 1u);  // no temporary file stays
}

TEST_F(AtomicFileTest, AnUncommittedSaveLeavesTheOldFile) {
    const fs::path target = m_dir / "a.cfg";
    ASSERT_TRUE(ReplaceFile(target, "old"));
    {
        AtomicFile out(target);
        EXPECT_TRUE(out.Write("half of the new"));
        // Destroyed without Commit, as after an error while writing.
    }
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(AtomicFileTest, AMissingFolderFailsCleanly) {
    const fs::path target = m_dir / "no" / "such" / "folder.cfg";
    AtomicFile out(target);
    EXPECT_FALSE(out.Write("x"));
    EXPECT_FALSE(out.Commit());
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(AtomicFileTest, ReadWholeFileRefusesWhatItCannotRead) {
    const fs::path file = m_dir / "big";
    ASSERT_TRUE(ReplaceFile(file, std::string(100, 'x')));
    std::string out = "stale";
    EXPECT_FALSE(ReadWholeFile(file, out, 99));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(ReadWholeFile(file, out, 100));
    EXPECT_EQ(out.size(), 100u);
    EXPECT_FALSE(ReadWholeFile(m_dir / "missing", out, 100));
    EXPECT_FALSE(ReadWholeFile(m_dir, out, 100));  // a folder is not a file
    EXPECT_FALSE(ReadWholeFile("/dev/zero", out, 100));
    EXPECT_TRUE(test::ReturnsOnFifo(m_dir / "pipe", [](const fs::path& path) {
        std::string bytes;
        EXPECT_FALSE(ReadWholeFile(path, bytes, 100));
    }));
}

}  // namespace
}  // namespace kestrel::platform
