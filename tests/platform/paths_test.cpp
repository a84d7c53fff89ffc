// The XDG folders follow the environment (absolute values only), the program folder is the test
// executable's own, and a path a user gave is tidied without changing the file it names.
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "test_files.h"

namespace kestrel::platform {
namespace {

namespace fs = std::filesystem;

/// Sets or clears one variable for the scope of a test and restores it afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = getenv(name)) m_old = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (m_old) {
            setenv(m_name, m_old->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(Paths, XdgFoldersFollowTheEnvironment) {
    struct Case {
        const char* home;
        const char* data;
        const char* config;
        const char* wantData;
        const char* wantConfig;
    };
    const Case cases[] = {
        {"/home/ann", nullptr, nullptr, "/home/ann/.local/share/kestrel",
         "/home/ann/.config/kestrel"},
        {"/home/ann", "/xdg/data", "/xdg/cfg", "/xdg/data/kestrel", "/xdg/cfg/kestrel"},
        // Relative XDG values are ignored, as are empty ones.
        {"/home/ann", "rel/data", "", "/home/ann/.local/share/kestrel",
         "/home/ann/.config/kestrel"},
        {nullptr, nullptr, nullptr, "", ""},
        {"relative", nullptr, nullptr, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wantData);
        ScopedEnv home("HOME", c.home);
        ScopedEnv data("XDG_DATA_HOME", c.data);
        ScopedEnv config("XDG_CONFIG_HOME", c.config);
        EXPECT_EQ(UserDataFolder(), fs::path(c.wantData));
        EXPECT_EQ(ConfigFolder(), fs::path(c.wantConfig));
    }
}

TEST(Paths, ProgramFolderHoldsThisTest) {
    const fs::path folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(fs::exists(folder / "platform_test"));
}

TEST(Paths, TidyPathIsAbsoluteWithoutDotSteps) {
    const test::TempFolder folder("tidy_path");
    test::WriteFile(folder.path() / "plan.xer", "top");
    test::WriteFile(folder.path() / "deep" / "plan.xer", "deep");
    test::WriteFile(folder.path() / "deep" / "only_deep.xer", "deep");
    test::WriteFile(folder.path() / "deep" / "inner" / "x.xer", "inner");
    fs::create_directories(folder.path() / "work");
    fs::create_directory_symlink(folder.path() / "deep" / "inner", folder.path() / "link");
    const test::ScopedWorkingFolder working(folder.path());
    const fs::path here = fs::current_path();  // as the system spells it: relative paths start here
    struct Case {
        fs::path given;
        fs::path want;
    };
    const Case cases[] = {
        {"plan.xer", here / "plan.xer"},
        {"work/../plan.xer", here / "plan.xer"},
        {"./work/./../plan.xer", here / "plan.xer"},
        {here / "work" / ".." / "plan.xer", here / "plan.xer"},
        {"gone/../missing.xer", here / "missing.xer"},  // names nothing either way
        {"link/./x.xer", here / "link" / "x.xer"},      // a link stays as written
        // Past a link ".." is its target's parent: tidied, the path would name another file, or
        // none.
        {"link/../plan.xer", here / "link" / ".." / "plan.xer"},
        {"link/../only_deep.xer", here / "link" / ".." / "only_deep.xer"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.string());
        EXPECT_EQ(TidyPath(c.given), c.want);
    }
}

TEST(Paths, EnsureFolderMakesParents) {
    const test::TempFolder folder("paths_test");
    const fs::path root = folder.path() / "root";  // missing, like both levels below it
    EXPECT_TRUE(EnsureFolder(root / "a" / "b"));
    EXPECT_TRUE(fs::is_directory(root / "a" / "b"));
    EXPECT_TRUE(EnsureFolder(root / "a"));  // already there
    EXPECT_FALSE(EnsureFolder({}));
}

}  // namespace
}  // namespace kestrel::platform
