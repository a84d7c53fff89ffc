// The interface languages the options offer, how a choice reaches the configuration, and the
// program's own version.
#include "platform/languages.h"

#include <gtest/gtest.h>

#include <regex>
#include <vector>

#include "platform/version.h"

namespace kestrel::platform {
namespace {

// A line is a position in the offered list, and -1 means no line has the code; the match is exact,
// case included.
TEST(Languages, LinesOfStoredCodes) {
    EXPECT_EQ(LanguageLineOf(L"ENU"), 0);
    EXPECT_EQ(LanguageLineOf(L"FRA"), 1);
    EXPECT_EQ(LanguageLineOf(L"DEU"), -1);  // stored, but no line offers it
    EXPECT_EQ(LanguageLineOf(L"fra"), -1);
    EXPECT_EQ(LanguageLineOf(L""), -1);
}

TEST(Languages, AChoiceIsWrittenOnlyWhenItChangesAndReportsTheWrite) {
    struct Case {
        const char* name;
        std::optional<std::wstring> stored;
        int line;
        bool writes;
        LanguageSave result;
    };
    const Case cases[] = {
        {"fresh install, French", std::nullopt, 1, true, LanguageSave::Saved},
        {"fresh install, English", std::nullopt, 0, false, LanguageSave::Unchanged},
        {"French again", L"FRA", 1, false, LanguageSave::Unchanged},
        {"back to English", L"FRA", 0, true, LanguageSave::Saved},
        {"no line for DEU", L"DEU", -1, false, LanguageSave::Unchanged},
        {"past the list", L"ENU", 7, false, LanguageSave::Unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::wstring> written;
        // The store is a pair of functions, one reading the code and one writing it; this one
        // records each write and leaves the stored value as it was.
        const LanguageStore store{[&] { return c.stored; },
                                  [&](const std::wstring& code) {
                                      written.push_back(code);
                                      return true;
                                  }};
        EXPECT_EQ(SaveLanguageChoice(c.line, store), c.result);
        EXPECT_EQ(written.size(), c.writes ? 1u : 0u);
        // The line is used as an index only where a write is due: -1 or 7 would reach outside the
        // list.
        if (c.writes) { EXPECT_EQ(written[0], LanguageLines()[size_t(c.line)].code); }
    }
    // A write that did not reach the disk is no success.
    const LanguageStore failing{[] { return std::optional<std::wstring>(); },
                                [](const std::wstring&) { return false; }};
    EXPECT_EQ(SaveLanguageChoice(1, failing), LanguageSave::Failed);
}

TEST(Version, TheBuildsOwnFourParts) {
    const ProgramVersion v = GetProgramVersion();
    EXPECT_EQ(VersionText(), std::to_wstring(v.major) + L"." + std::to_wstring(v.minor) + L"." +
                                 std::to_wstring(v.build) + L"." + std::to_wstring(v.revision));
    // The whole text has to match, so a minus sign or a suffix after the fourth number fails.
    EXPECT_TRUE(std::regex_match(VersionText(), std::wregex(L"[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+")));
}

}  // namespace
}  // namespace kestrel::platform
