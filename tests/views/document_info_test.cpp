// The information page's texts: the export header as read, the three texts of the file shown in
// its code page, and the program's version from the build.
#include "views/document_info.h"

#include <gtest/gtest.h>

#include "loading/xer/xer_test_support.h"
#include "model/document.h"
#include "platform/message_texts.h"
#include "platform/version.h"
#include "values/app_settings.h"

namespace kestrel::view {
namespace {

// Tokens 5, 6 and 9 of the header in code page 1251 bytes: "Иван", "Пётр", "руб".
const char kHeader[] =
    "ERMHDR\t20.12\t2023-08-25\tProject\t\xC8\xE2\xE0\xED\t\xCF\xB8\xF2\xF0\tdb\tPM\t\xF0\xF3\xE1\n"
    "%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t1\tP\n%E\n";

// Fills the shared message table with just the two texts these tests read. It is emptied first, so
// that nothing an earlier test left can answer, and emptied again after each test.
class DocumentInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::MessageTexts::Instance().Clear();
        // Each line is an id, a tab and the text. %1 marks where the version goes, so 211 gives
        // "Version " followed by VersionText().
        platform::MessageTexts::Instance().Parse("211\tVersion %1\n282\tNo file is open\n");
    }
    void TearDown() override { platform::MessageTexts::Instance().Clear(); }
};

TEST_F(DocumentInfoTest, HeaderTextsFollowTheCodePage) {
    auto document = document::LoadXer(kHeader);
    ASSERT_NE(document, nullptr);
    document->text_code_page = 1251;
    DocumentInfo info = DescribeDocument(document.get(), L"plan.xer", L"/data/plan.xer");
    EXPECT_EQ(info.title, L"plan.xer");
    EXPECT_EQ(info.path, L"/data/plan.xer");
    EXPECT_EQ(info.version, L"20.12");
    EXPECT_FALSE(info.exportDate.empty());
    EXPECT_EQ(info.user, L"\u0418\u0432\u0430\u043D");
    EXPECT_EQ(info.userName, L"\u041F\u0451\u0442\u0440");
    EXPECT_EQ(info.currency, L"\u0440\u0443\u0431");

    // The code page takes effect when the document is described, not when it is loaded, so
    // changing it on the same document is enough: byte C8 was U+0418 under 1251 and is U+00C8
    // here.
    document->text_code_page = 0;  // shown as read, one character per byte
    info = DescribeDocument(document.get(), L"plan.xer", L"/data/plan.xer");
    EXPECT_EQ(info.user, L"\u00C8\u00E2\u00E0\u00ED");
    EXPECT_EQ(info.version, L"20.12");
}

TEST_F(DocumentInfoTest, ExportDateShowsATimeOnlyWhenTheHeaderGivesOne) {
    // The settings are shared and changed in place, so the copy is put back at the end.
    const AppSettings saved = Settings();
    Settings().dateFormat.timeFormat = 0;  // 12-hour clock
    struct Case {
        const char* date;
        const wchar_t* shown;
    };
    // Both cases run with the 12-hour clock set, so the first shows that a date without a time
    // gains no midnight; in the second, 14:30 becomes 02:30 PM.
    const Case cases[] = {{"2023-08-25", L"25-Aug-23"},
                          {"2023-08-25 14:30", L"25-Aug-23 02:30 PM"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        auto document = document::LoadXer(std::string("ERMHDR\t20.12\t") + c.date +
                                          "\tProject\n%T\tPROJECT\n%F\tproj_id\n%R\t1\n%E\n");
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(DescribeDocument(document.get(), L"a", L"b").exportDate, c.shown);
    }
    Settings() = saved;
}

TEST_F(DocumentInfoTest, WithoutAFileOnlyTheProgramIsNamed) {
    // With a null document the name and path passed in are dropped, and the title comes from
    // message 282.
    const DocumentInfo info = DescribeDocument(nullptr, L"ignored", L"ignored");
    EXPECT_EQ(info.title, L"No file is open");
    EXPECT_TRUE(info.path.empty());
    EXPECT_TRUE(info.version.empty());
    EXPECT_TRUE(info.user.empty());
    EXPECT_EQ(info.program, L"Version " + platform::VersionText());
}

}  // namespace
}  // namespace kestrel::view
