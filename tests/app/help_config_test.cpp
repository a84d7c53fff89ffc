// The help page installed beside the program, and kestrel.conf read and written without the
// toolkit's own error boxes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/fileconf.h>
#include <wx/log.h>

#include <string>

#include "app/config_file.h"
#include "app/theme_switch.h"
#include "platform/paths.h"
#include "test_files.h"

namespace kestrel::app {
namespace {

namespace fs = std::filesystem;

TEST(HelpPage, LiesBesideTheProgramAndCoversTheGuide) {
    const fs::path page = platform::HelpPage();
    ASSERT_FALSE(page.empty()) << "no help page beside " << platform::ProgramFolder();
    EXPECT_EQ(page, platform::ProgramFolder() / "resources" / "help" / "kestrel-help.html");
    const std::string html = test::ReadFile(page);
    // The phrases are looked for in the raw HTML, tags included, so a key entry such as
    // "Ctrl</kbd>+<kbd>F" matches only where both keys are marked up as <kbd> with a bare plus
    // between them.
    for (const char* heading : {"Opening a schedule", "Categories", "Layouts", "Keyboard",
                                "Progress updates", "Ctrl</kbd>+<kbd>F", "Alt</kbd>+<kbd>S",
                                "Where settings live", "kestrel.conf", "Settings.cfg",
                                "Reset Layout Changes", "Baselines", "BL Project",
                                "the next time Kestrel starts"}) {
        SCOPED_TRACE(heading);
        EXPECT_NE(html.find(heading), std::string::npos);
    }
}

// Records what reaches the toolkit's log, which would otherwise show as its own message boxes.
class LogRecorder : public wxLog {
public:
    // SetActiveTarget hands back the target it replaces without deleting it. The destructor puts
    // that one back, so recorders must end in the reverse order of their making, as scoped locals
    // do.
    LogRecorder() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~LogRecorder() override { wxLog::SetActiveTarget(m_previous); }
    std::wstring Text() const { return m_text; }

protected:
    // Overriding DoLogRecord takes messages of any level before they are formatted or shown. The
    // newline added to each means that even an empty message leaves Text() non-empty, so a
    // comparison with L"" proves nothing was logged.
    void DoLogRecord(wxLogLevel, const wxString& message, const wxLogRecordInfo&) override {
        m_text += message.ToStdWstring() + L"\n";
    }

private:
    wxLog* m_previous;
    std::wstring m_text;
};

TEST(ConfigFile, ProblemsBecomeOurMessagesAndDefaults) {
    const test::TempFolder folder("config");
    const fs::path good = folder.path() / "good.conf";
    test::WriteFile(good, "Language=FRA\n[RecentFiles]\nfile1=/tmp/a.xer\n");
    test::WriteFile(folder.path() / "empty.conf", "");
    // Language stands ahead of the unclosed section header and the line without an equals sign, so
    // it is the part that can still be read.
    test::WriteFile(folder.path() / "damaged.conf",
                    "Language=FRA\n[RecentFiles\nthis line has no equals sign\nfile1=/tmp/a.xer\n");
    // The byte 0xFF never occurs in UTF-8, so this line cannot be decoded as such; the space after
    // \x80 also ends the hex escape.
    test::WriteFile(folder.path() / "binary.conf", "Language=FRA\n\xFF\xFE\x80 junk\n");
    test::WriteFile(folder.path() / "locked.conf", "Language=FRA\n");
    ::chmod((folder.path() / "locked.conf").c_str(), 0);
    fs::create_directories(folder.path() / "folder.conf");
    // Permission bits do not stop root, so locked.conf then reads like a good file: problem 0,
    // writable, FRA. For other users the same row expects kConfigUnreadable, not writable and no
    // language.
    const bool root = ::geteuid() == 0;  // the superuser reads any file
    struct Case {
        const char* name;
        int problem;
        bool writable;
        const wchar_t* language;  // what the configuration answers for "/Language"
    };
    const Case cases[] = {
        {"good.conf", 0, true, L"FRA"},
        {"missing.conf", 0, true, L""},
        {"empty.conf", 0, true, L""},
        {"damaged.conf", kConfigDamaged, true, L"FRA"},  // what could be read is kept
        {"binary.conf", kConfigDamaged, true, L"FRA"},
        {"locked.conf", root ? 0 : kConfigUnreadable, root, root ? L"FRA" : L""},
        {"folder.conf", kConfigIsFolder, false, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case keeps one file's messages out of the next. Declared before
        // `read`, it also outlives the configuration and catches what that logs while it is
        // destroyed.
        LogRecorder log;
        const ConfigRead read = ReadConfig(folder.path() / c.name);
        // A configuration comes back even when there is a problem, and the lines below dereference
        // it.
        ASSERT_NE(read.config, nullptr);
        EXPECT_EQ(read.problem, c.problem);
        EXPECT_EQ(read.config->Writable(), c.writable);
        EXPECT_EQ(read.config->Read("/Language", wxString()).ToStdWstring(), c.language);
        EXPECT_EQ(log.Text(), L"");
    }
    // A plain open of a FIFO for reading blocks until a writer appears, so a configuration path
    // that is a pipe could hang the start.
    EXPECT_TRUE(test::ReturnsOnFifo(folder.path() / "pipe.conf", [](const fs::path& path) {
        EXPECT_EQ(ReadConfig(path).problem, kConfigUnreadable);
    }));
}

TEST(ConfigFile, WritesWholeOrReportsFailure) {
    const test::TempFolder folder("config_write");
    // A flush writes the file at once, making its folder when it is missing.
    const fs::path file = folder.path() / "sub" / "kestrel.conf";
    ConfigRead read = ReadConfig(file);
    read.config->Write("/Language", "FRA");
    read.config->Write("/RecentFiles/file1", "/tmp/plan.xer");
    LogRecorder log;
    ASSERT_TRUE(read.config->Flush());
    // Read again from disk, so the checks below see what the flush stored and not the values
    // `read` holds in memory.
    const ConfigRead back = ReadConfig(file);
    EXPECT_EQ(back.problem, 0);
    EXPECT_EQ(back.config->Read("/RecentFiles/file1", wxString()), "/tmp/plan.xer");
    EXPECT_EQ(back.config->Read("/Language", wxString()), "FRA");
    // A file that could not be read is never written over.
    fs::create_directories(folder.path() / "folder.conf");
    const ConfigRead folderInPlace = ReadConfig(folder.path() / "folder.conf");
    folderInPlace.config->Write("/Language", "FRA");
    EXPECT_FALSE(folderInPlace.config->Flush());
    EXPECT_FALSE(ReadConfig({}).config->Flush());

    // Two targets that cannot be written: one whose parent is a plain file, so its folder cannot
    // be made, and one whose own name is taken by a folder.
    test::WriteFile(folder.path() / "plain", "a file, not a folder");
    fs::create_directories(folder.path() / "taken.conf");
    for (const fs::path& target : {folder.path() / "plain" / "kestrel.conf", folder.path() / "taken.conf"}) {
        SCOPED_TRACE(target.string());
        EXPECT_FALSE(WriteConfig(*read.config, target));
    }
    // The folder is empty, so a careless replacement could have removed it; the failed write must
    // leave it in place.
    EXPECT_TRUE(fs::is_directory(folder.path() / "taken.conf"));
    EXPECT_EQ(log.Text(), L"");
}

// The visual theme chosen is kept in the file; a word the program does not know reads as the
// default theme, and the choice is written at once.
TEST(ConfigFile, KeepsTheThemeAndReadsAnUnknownOneAsColorful) {
    const test::TempFolder folder("config_theme");
    struct Case { const char* text; view::FrameTheme theme; };
    const Case cases[] = {
        {"Language=FRA\nTheme=White\n", view::FrameTheme::White},
        {"Theme=DarkGray\n", view::FrameTheme::DarkGray},
        {"Theme=Purple\n", view::FrameTheme::Colorful},
        {"Theme=\n", view::FrameTheme::Colorful},
        {"Language=FRA\n", view::FrameTheme::Colorful},
    };
    const fs::path file = folder.path() / "kestrel.conf";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        test::WriteFile(file, c.text);
        // Set takes over the released configuration and returns the one installed before, which is
        // the caller's to delete.
        delete wxConfigBase::Set(ReadConfig(file).config.release());
        EXPECT_EQ(ReadConfiguredTheme(), c.theme);
    }
    // The configuration of the last case is still installed, with Language=FRA and no theme. The
    // file is read while it stays so, which shows that the store wrote it and kept the other key.
    EXPECT_TRUE(StoreConfiguredTheme(view::FrameTheme::DarkGray));
    const std::string written = test::ReadFile(file);
    EXPECT_NE(written.find("Theme=DarkGray"), std::string::npos) << written;
    EXPECT_NE(written.find("Language=FRA"), std::string::npos) << written;
    // Without a configuration the default shows and nothing fails.
    delete wxConfigBase::Set(nullptr);
    // Both calls must cope with no configuration installed: reading falls back to Colorful, and
    // storing returns true with nowhere to write.
    EXPECT_EQ(ReadConfiguredTheme(), view::FrameTheme::Colorful);
    EXPECT_TRUE(StoreConfiguredTheme(view::FrameTheme::White));
}

}  // namespace
}  // namespace kestrel::app
