// The XDG folders follow the environment (absolute values only) and the program folder is the
// test executable's own.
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
