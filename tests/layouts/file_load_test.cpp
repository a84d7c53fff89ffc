// Opening a file beside the open one: the checks and messages of the open road, a load that
// leaves the process's number formats to the window's thread, and cancelling.
#include "layouts/file_load.h"

#include <chrono>
#include <string>
#include <thread>

#include "layouts/file_check.h"
#include "layouts_test_support.h"
#include "layouts/view_set.h"
#include "loading/xer/xer_document.h"
#include "values/number_format.h"

namespace kestrel::view::testing {
namespace {

namespace fs = std::filesystem;

TEST(LoadFile, OpensWhatItReadsAndSaysWhyOtherwise) {
    const TempFolder folder("file_load");
    WriteFile(folder.path() / "damaged.xer", "not an export\tat all\n");
    WriteFile(folder.path() / "EMPTY.XER", "");
    WriteFile(folder.path() / "plan.txt", "ERMHDR\t8.0\n");
    struct Case {
        fs::path path;
        int message;  // 0: it opens
        int reason;
    };
    const Case cases[] = {
        {Fixture("two_projects_v23.12.xer"), 0, 0},
#ifdef KESTREL_HAVE_XLS
        {Fixture("schedule_export.xls"), 0, 0},
        {Fixture("password_protected.xls"), ViewSet::kOpenFailedMessage, kReasonPassword},
#endif
        {folder.path() / "damaged.xer", ViewSet::kOpenFailedMessage, kReasonNotAnExport},
        {folder.path() / "EMPTY.XER", ViewSet::kOpenFailedMessage, kReasonEmpty},
        {folder.path() / "plan.txt", ViewSet::kOpenFailedMessage, kReasonNotAnExport},
        {folder.path() / "missing.xer", ViewSet::kOpenFailedMessage, kReasonMissing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        LoadedFile loaded = LoadFile(c.path, NewDocumentFor(c.path));
        EXPECT_EQ(loaded.path, c.path);
        EXPECT_FALSE(loaded.cancelled);
        EXPECT_EQ(loaded.messageId, c.message);
        EXPECT_EQ(loaded.reason, c.reason);
        EXPECT_EQ(loaded.document != nullptr, c.message == 0);
    }
}

// The window paints the open document with the process's number formats while another loads:
// the load must not change them, and the loaded document sets them once it is the open one.
TEST(LoadFile, LeavesTheNumberFormatsUntilTheDocumentIsShown) {
    std::string text = ReadFile(Fixture("two_projects_v23.12.xer"));
    const std::string dollar = "\t$\t.\t,\t";
    const size_t at = text.find(dollar);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, dollar.size(), "\tEUR\t,\t.\t");
    const TempFolder folder("file_load_formats");
    const fs::path file = folder.path() / "euro.xer";
    WriteFile(file, text);

    ResetNumberFormats();
    LoadedFile loaded = LoadFile(file, NewDocumentFor(file));
    ASSERT_NE(loaded.document, nullptr);
    EXPECT_EQ(CurrencySymbol, L"$");
    EXPECT_EQ(DecimalSymbol, L".");
    loaded.document->ApplyNumberFormats();
    EXPECT_EQ(CurrencySymbol, L"EUR");
    EXPECT_EQ(DecimalSymbol, L",");
    EXPECT_EQ(DigitGroupSymbol, L".");

    // Made the open document of a view set, it sets them too; a file without the currency
    // puts the defaults back then.
    ResetNumberFormats();
    ViewSet views({ProgramFolder(), {}});
    views.SetDocument(std::move(loaded.document));
    EXPECT_EQ(CurrencySymbol, L"EUR");
    const fs::path plain = Fixture("two_projects_v23.12.xer");
    views.SetDocument(LoadFile(plain, NewDocumentFor(plain)).document);
    EXPECT_EQ(CurrencySymbol, L"$");
    EXPECT_EQ(DecimalSymbol, L".");
    ResetNumberFormats();
}

TEST(LoadFile, StopsWhenItsProgressSaysSoAndEveryThreadEnds) {
    const fs::path file = Fixture("generated_300.xer");
    int reports = 0;
    LoadedFile cancelled = LoadFile(file, NewDocumentFor(file), [&](const document::LoadProgress&) {
        return ++reports < 2;
    });
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(cancelled.document, nullptr);
    EXPECT_EQ(cancelled.messageId, 0);  // nothing to tell the user

    // On a thread of its own: the whole share once it has loaded, and a load dropped at once
    // stops and is joined.
    FileLoad load(file, NewDocumentFor(file));
    for (int i = 0; i < 2000 && !load.Finished(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(load.Finished());
    EXPECT_DOUBLE_EQ(load.Fraction(), 1.0);
    LoadedFile loaded = load.Take();
    ASSERT_NE(loaded.document, nullptr);
    EXPECT_FALSE(loaded.document->activities.empty());
    EXPECT_EQ(load.Take().document, nullptr);
    for (int i = 0; i < 3; ++i) {
        FileLoad dropped(file, NewDocumentFor(file));
        if (i == 1) dropped.Cancel();
    }
}

}  // namespace
}  // namespace kestrel::view::testing
