// The reason given with message 213, for each way a chosen file can be refused.
#include "layouts/file_check.h"

#include <gtest/gtest.h>

#include "test_files.h"
#ifdef KESTREL_HAVE_XLS
#include "loading/xls/xls_document.h"
#endif

namespace kestrel::view {
namespace {

namespace fs = std::filesystem;
using test::Fixture;

// Runs the refusal check over one path for each cause, first with the path alone, then with a
// document whose load has failed. By its bytes the late-password fixture is no export; given the
// failed document too, the check answers with the password instead, while a document that failed
// for another cause leaves the reason as it was.
TEST(RefusalReason, NamesWhatTheSystemKnows) {
    const test::TempFolder folder("refusal");
    test::WriteFile(folder.path() / "empty.xer", "");
    test::WriteFile(folder.path() / "notes.xer", "not an export\n");
    // The folder carries the export's extension, so a check that went by the name alone would take
    // it for a file.
    fs::create_directories(folder.path() / "folder.xer");
    struct Case {
        fs::path path;
        int reason;
    };
    const Case cases[] = {
        {folder.path() / "missing.xer", kReasonMissing},
        {folder.path() / "folder.xer", kReasonFolder},
        {folder.path() / "empty.xer", kReasonEmpty},
        {"/dev/null", kReasonNotAFile},
        {folder.path() / "notes.xer", kReasonNotAnExport},
        {Fixture("not_compound.xls"), kReasonNotAnExport},
#ifdef KESTREL_HAVE_XLS
        {Fixture("password_protected.xls"), kReasonPassword},
        {Fixture("password_protected_late.xls"), kReasonNotAnExport},  // known once read
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        EXPECT_EQ(RefusalReason(c.path), c.reason);
    }
#ifdef KESTREL_HAVE_XLS
    // The reader finds the password record that the byte check cannot see.
    document::Document_xls late;
    ASSERT_FALSE(late.LoadFromFile(Fixture("password_protected_late.xls")));
    EXPECT_EQ(RefusalReason(Fixture("password_protected_late.xls"), &late), kReasonPassword);
    document::Document_xls plain;
    ASSERT_FALSE(plain.LoadFromFile(Fixture("not_compound.xls")));
    EXPECT_EQ(RefusalReason(Fixture("not_compound.xls"), &plain), kReasonNotAnExport);
#endif
    // An ordinary open of a pipe for reading waits until a writer comes, so the check has to tell
    // the file type without one.
    EXPECT_TRUE(test::ReturnsOnFifo(folder.path() / "pipe.xls", [](const fs::path& path) {
        EXPECT_EQ(RefusalReason(path), kReasonNotAFile);
    }));
}

}  // namespace
}  // namespace kestrel::view
