// Replacing files: the new bytes appear whole, the old file survives a failed save, no temporary
// file is left behind, and the mode of a replaced file is kept.
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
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

// Saved again unchanged (as the settings are at every close), a file is not written at all; a
// change of one byte, or of the length, replaces it.
TEST_F(AtomicFileTest, AFileThatHoldsTheBytesAlreadyIsLeftAsItIs) {
    const fs::path target = m_dir / "Settings.cfg";
    ASSERT_TRUE(ReplaceFile(target, "same\n"));
    auto inode = [&] {
        struct stat st {};
        EXPECT_EQ(::stat(target.c_str(), &st), 0);
        return st.st_ino;
    };
    const auto first = inode();
    ASSERT_TRUE(ReplaceFile(target, "same\n"));
    EXPECT_EQ(inode(), first);
    for (const char* other : {"sane\n", "same\n\n", ""}) {
        SCOPED_TRACE(other);
        const auto before = inode();
        ASSERT_TRUE(ReplaceFile(target, other));
        EXPECT_EQ(Read(target), other);
        EXPECT_NE(inode(), before);
    }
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

// Whether the next save writes (new bytes) or finds the file as it would write it (the same
// bytes, which a close saves mostly), the temporary files killed saves left go.
TEST_F(AtomicFileTest, TemporariesLeftByKilledSavesGoAtTheNextSave) {
    const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    auto leftover = [&](const char* name, bool old) {
        test::WriteFile(m_dir / name, "half");
        if (old) fs::last_write_time(m_dir / name, hourAgo);
        return m_dir / name;
    };
    for (const char* saved : {"new", "old"}) {
        SCOPED_TRACE(saved);
        test::WriteFile(m_dir / "a.cfg", "old");
        const fs::path stale = leftover("a.cfg.kestrel-save-Ab12Cd", true);
        const fs::path running = leftover("a.cfg.kestrel-save-Ef34Gh", false);  // under way
        const fs::path other = leftover("b.cfg.kestrel-save-Ij56Kl", true);  // another target's
        const fs::path user = leftover("a.cfg.kestrel-save-notes.txt", true);  // not ours
        ASSERT_TRUE(ReplaceFile(m_dir / "a.cfg", saved));
        EXPECT_EQ(Read(m_dir / "a.cfg"), saved);
        EXPECT_FALSE(fs::exists(stale));
        EXPECT_TRUE(fs::exists(running));
        EXPECT_TRUE(fs::exists(other));
        EXPECT_TRUE(fs::exists(user));
    }
    {
        AtomicFile out(m_dir / "c.cfg");
        ASSERT_TRUE(out.Write("x"));
        size_t marked = 0;  // its own temporary file is recognisable while it is written
        for (const auto& e : fs::directory_iterator(m_dir))
            marked += e.path().filename().string().rfind("c.cfg.kestrel-save-", 0) == 0;
        EXPECT_EQ(marked, 1u);
    }
}

TEST_F(AtomicFileTest, SavingOverALinkWritesThroughIt) {
    fs::create_directory(m_dir / "real");
    ASSERT_TRUE(ReplaceFile(m_dir / "real" / "kept.cfg", "old"));
    fs::create_symlink("real/kept.cfg", m_dir / "link.cfg");              // relative
    fs::create_symlink(m_dir / "link.cfg", m_dir / "link_to_link.cfg");  // absolute, chained
    fs::create_symlink("real/new.cfg", m_dir / "dangling.cfg");
    ASSERT_TRUE(ReplaceFile(m_dir / "link_to_link.cfg", "through two links"));
    ASSERT_TRUE(ReplaceFile(m_dir / "dangling.cfg", "made"));
    EXPECT_TRUE(fs::is_symlink(m_dir / "link.cfg"));
    EXPECT_TRUE(fs::is_symlink(m_dir / "link_to_link.cfg"));
    EXPECT_TRUE(fs::is_symlink(m_dir / "dangling.cfg"));
    EXPECT_EQ(Read(m_dir / "real" / "kept.cfg"), "through two links");
    EXPECT_EQ(Read(m_dir / "real" / "new.cfg"), "made");
    fs::create_symlink("loop_b.cfg", m_dir / "loop_a.cfg");
    fs::create_symlink("loop_a.cfg", m_dir / "loop_b.cfg");
    EXPECT_FALSE(ReplaceFile(m_dir / "loop_a.cfg", "nowhere"));  // replaces no link
    EXPECT_TRUE(fs::is_symlink(m_dir / "loop_a.cfg"));
}

TEST_F(AtomicFileTest, AMissingFolderFailsCleanly) {
    const fs::path target = m_dir / "no" / "such" / "folder.cfg";
    AtomicFile out(target);
    EXPECT_FALSE(out.Write("x"));
    EXPECT_FALSE(out.Commit());
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(AtomicFileTest, CreateNewFileNeverReplacesAFile) {
    const fs::path target = m_dir / "layout.plf";
    EXPECT_TRUE(CreateNewFile(target, "first"));
    EXPECT_FALSE(CreateNewFile(target, "second"));
    EXPECT_EQ(Read(target), "first");
    EXPECT_FALSE(CreateNewFile(m_dir / "no" / "folder.plf", "x"));
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(m_dir)) ++files;
    EXPECT_EQ(files, 1u);  // no temporary file left beside it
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
