// Numbered texts: the chosen language over English, so a missing text is English, never empty.
#include "platform/message_texts.h"

#include <gtest/gtest.h>

#include "test_files.h"

namespace kestrel::platform {
namespace {

namespace fs = std::filesystem;

TEST(MessageTexts, LanguageLaysOverEnglishAndFallsBackToIt) {
    const test::TempFolder folder("texts");
    fs::create_directories(folder.path() / "ENU");
    fs::create_directories(folder.path() / "FRA");
    test::WriteFile(folder.path() / "ENU" / "strings.txt",
                    "# comment\n213\tCannot open %1.\r\n283\tFile\n299\tGo To\n");
    test::WriteFile(folder.path() / "FRA" / "strings.txt",
                    "\xEF\xBB\xBF" "283\tFichier\n299\tAller \xC3\xA0\n");
    struct Case { const wchar_t* code; int id; std::wstring expected; };
    const Case cases[] = {
        {L"FRA", 283, L"Fichier"},
        {L"FRA", 299, L"Aller \u00E0"},
        {L"FRA", 213, L"Cannot open %1."},  // not in French: the English text
        {L"DEU", 283, L"File"},             // a language without a table: English
        {L"../ENU", 283, L"File"},          // not a language code: never a path
        {L"ENU", 999, L""},
    };
    MessageTexts texts;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id));
        EXPECT_TRUE(texts.Load(folder.path(), c.code));
        EXPECT_EQ(texts.Get(c.id), c.expected);
    }
    EXPECT_FALSE(texts.Load(folder.path() / "missing", L"ENU"));
    EXPECT_EQ(texts.Get(283), L"");
}

TEST(MessageTexts, FormatsTheArgumentAndKeepsItWithoutAText) {
    MessageTexts texts;
    EXPECT_EQ(texts.Parse("213\tThe file \"%1\" cannot be opened.\\nTry another.\n"
                          "12x\tnot a number\n"
                          "no tab here\n"
                          "-4\tnegative\n"),
              1u);
    EXPECT_EQ(texts.Format(213, L"/tmp/a.xer"),
              L"The file \"/tmp/a.xer\" cannot be opened.\nTry another.");
    EXPECT_EQ(texts.Format(214, L"/tmp/a.xer"), L"/tmp/a.xer");
}

TEST(MessageTexts, FormatsSeveralArgumentsInOnePass) {
    MessageTexts texts;
    texts.Parse("219\tPage %1 of %2\n220\t%2 before %1, 100%\n");
    EXPECT_EQ(texts.Format(219, {L"3", L"12"}), L"Page 3 of 12");
    // An argument holding "%2" is not replaced again; a lone "%" stays.
    EXPECT_EQ(texts.Format(219, {L"%2", L"9"}), L"Page %2 of 9");
    EXPECT_EQ(texts.Format(220, {L"a", L"b"}), L"b before a, 100%");
    // A missing argument leaves its mark; without a text the arguments stand alone.
    EXPECT_EQ(texts.Format(219, {L"1"}), L"Page 1 of %2");
    EXPECT_EQ(texts.Format(221, {L"1", L"2"}), L"1 2");
}

TEST(DecodeUtf8, ReplacesWhatIsNotText) {
    struct Case { std::string in; std::wstring out; };
    const Case cases[] = {
        {"abc", L"abc"},
        {"\xC3\xA9t\xC3\xA9", L"\u00E9t\u00E9"},
        {"\xF0\x9F\x98\x80", std::wstring(1, wchar_t(0x1F600))},
        {"\xC3", L"\uFFFD"},              // cut short
        {"\xC0\xAF", L"\uFFFD\uFFFD"},     // overlong
        {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},  // a surrogate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(DecodeUtf8(c.in), c.out);
    }
}

}  // namespace
}  // namespace kestrel::platform
