// The reason a file cannot be read, found without reading it and without blocking.
#include "platform/file_state.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "test_files.h"

namespace kestrel::platform {
namespace {

namespace fs = std::filesystem;

// Pairs each path with the one state ProbeFile must give for it; the names all end in .xer, bar
// /dev/null, so the ending cannot decide the answer.
TEST(ProbeFile, TellsWhyAFileCannotBeRead) {
    const test::TempFolder folder("probe");
    test::WriteFile(folder.path() / "plan.xer", "ERMHDR\n");
    test::WriteFile(folder.path() / "empty.xer", "");
    test::WriteFile(folder.path() / "locked.xer", "ERMHDR\n");
    // Mode 0 on locked.xer, set next, does not hinder the cleanup: removing a file needs write
    // permission on its folder, not on the file.
    fs::create_directories(folder.path() / "folder.xer");
    ::chmod((folder.path() / "locked.xer").c_str(), 0);
    struct Case {
        fs::path path;
        FileState state;
    };
    // For below.xer the system reports "not a directory" rather than "no such file"; both have to
    // come out as Missing.
    const Case cases[] = {
        {folder.path() / "plan.xer", FileState::Readable},
        {folder.path() / "empty.xer", FileState::Empty},
        {folder.path() / "missing.xer", FileState::Missing},
        {folder.path() / "plan.xer" / "below.xer", FileState::Missing},  // a file on the path
        {{}, FileState::Missing},
        {folder.path() / "folder.xer", FileState::Folder},
        {"/dev/null", FileState::NotRegular},
        // The superuser reads any file.
        {folder.path() / "locked.xer", ::geteuid() == 0 ? FileState::Readable : FileState::NoPermission},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        EXPECT_EQ(ProbeFile(c.path), c.state);
    }
}

TEST(ProbeFile, AFifoWithNoWriterDoesNotBlock) {
    const test::TempFolder folder("probe_fifo");
    // The probe runs on a second thread, so one that waits for a writer fails this check instead
    // of hanging the test.
    EXPECT_TRUE(test::ReturnsOnFifo(folder.path() / "pipe.xer", [](const fs::path& path) {
        EXPECT_EQ(ProbeFile(path), FileState::NotRegular);
    }));
}

}  // namespace
}  // namespace kestrel::platform
