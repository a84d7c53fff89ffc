#pragma once
// Compares a loaded document's dump with the one kept in tests/data/dumps, so that a change to
// how records are stored cannot move anything the user sees.
//
//   ExpectDumpUnchanged(doc, "two_projects_v23.12.xer");
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "model/document_dump.h"
#include "test_files.h"
#include "values/app_settings.h"
#include "values/clock.h"
#include "values/label_table.h"
#include "values/number_format.h"

namespace kestrel::test {

/// A fixed "now" (2026-01-01 00:00) for the fields that depend on it, such as current rates.
inline int64_t DumpClock() { return 1767225600; }

/// Expects the dump of `doc` to equal tests/data/dumps/<fixture>.dump byte for byte; on a
/// difference, names the first line that differs instead of printing megabytes.
inline void ExpectDumpUnchanged(document::Document& doc, const std::string& fixture) {
    SetClockForTesting(&DumpClock);
    const std::string actual = document::DumpDocument(doc);
    SetClockForTesting(nullptr);
    const std::string expected = ReadFile(Fixture(("dumps/" + fixture + ".dump").c_str()));
    ASSERT_FALSE(expected.empty()) << "no dump kept for " << fixture;
    if (actual == expected) return;
    std::string_view a = actual, e = expected;
    for (size_t line = 1;; ++line) {
        const size_t an = a.find('\n'), en = e.find('\n');
        const std::string_view al = a.substr(0, an), el = e.substr(0, en);
        if (al != el || an == std::string_view::npos || en == std::string_view::npos) {
            ADD_FAILURE() << fixture << ": line " << line << " differs\nkept:   " << el
                          << "\nloaded: " << al;
            return;
        }
        a.remove_prefix(an + 1);
        e.remove_prefix(en + 1);
    }
}

/// Loads each fixture into a fresh `Doc` under the settings xer_dump used (default settings and
/// number formats, English labels) and expects its dump unchanged; puts the settings back after.
template <class Doc>
void ExpectFixtureDumpsUnchanged(std::initializer_list<const char*> fixtures) {
    LabelTable::Instance().SetUpLanguage(L"ENU");
    for (const char* name : fixtures) {
        SCOPED_TRACE(name);
        ResetSettings();
        ResetNumberFormats();
        Doc doc;
        ASSERT_TRUE(doc.LoadFromFile(Fixture(name)));
        ExpectDumpUnchanged(doc, name);
    }
    ResetSettings();
    ResetNumberFormats();
    LabelTable::Instance().ResetForTests();
}

}  // namespace kestrel::test
