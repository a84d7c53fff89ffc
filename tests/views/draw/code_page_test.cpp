/*
 * Checks that text holding one file byte per character is decoded through the given code page, and
 * comes back unchanged when the page is 0 or unknown or the text is already decoded.
 */
#include "views/draw/code_page.h"

#include <gtest/gtest.h>

namespace kestrel::view {
namespace {

TEST(DecodeCodePage, TurnsStoredBytesBackExactly) {
    struct Case {
        const char* name;
        std::wstring stored;
        int codePage;
        std::wstring shown;
    };
    // Lengths may differ: under 65001 the two characters D0 96 become the single U+0416. Bytes
    // that cannot be decoded show as U+FFFD instead of vanishing.
    const Case cases[] = {
        {"cyrillic capitals", L"\xC0\xC1", 1251, L"\x0410\x0411"},
        // 0x80-0x9F are letters in 1251; narrowing through 1252 first turned them into "?".
        {"1251 upper control range", L"\x80\x8A\x9A", 1251, L"\x0402\x0409\x0459"},
        {"1252 euro", L"\x80", 1252, L"\x20AC"},
        {"code page 0 is untouched", L"\xC0\xC1", 0, L"\xC0\xC1"},
        {"already decoded text", L"\x0416x", 1251, L"\x0416x"},
        {"unknown code page", L"\xC0", 4242, L"\xC0"},
        {"undefined byte", L"a\x98z", 1251, L"a\xFFFDz"},
        {"utf-8 bytes", L"\xD0\x96", 65001, L"\x0416"},
        {"cut-off utf-8", L"\xD0", 65001, L"\xFFFD"},
        {"empty", L"", 1251, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeCodePage(c.stored, c.codePage), c.shown);
    }
}

}  // namespace
}  // namespace kestrel::view
