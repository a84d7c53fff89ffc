// Clipboard text as the tables write it: UTF-8 bytes kept in blocks, given back whole, in order,
// and as the wide text they encode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "views/clipboard_text.h"

namespace kestrel::view {
namespace {

std::string Bytes(const ClipboardText& text) {
    std::vector<char> bytes(text.Size() + 1, '#');
    text.CopyTo(bytes.data());
    EXPECT_EQ(bytes.back(), '#') << "wrote past Size()";
    return std::string(bytes.data(), text.Size());
}

TEST(ClipboardText, EncodesEachCharacterAsUtf8) {
    struct Case {
        const char* name;
        std::wstring text;
        bool cell;
        std::string utf8;
        std::wstring back;  // ToWide
    };
    const Case cases[] = {
        {"ASCII", L"A1000\tStart", false, "A1000\tStart", L"A1000\tStart"},
        {"a cell keeps no TAB, CR or LF", L"two\tpart\r\nnote", true, "two part  note",
         L"two part  note"},
        {"Latin-1 bytes of a file", L"\u00E9t\u00E9 \u00FF", false, "\xC3\xA9t\xC3\xA9 \xC3\xBF",
         L"\u00E9t\u00E9 \u00FF"},
        {"three bytes", L"\u20AC\uFFFD", true, "\xE2\x82\xAC\xEF\xBF\xBD", L"\u20AC\uFFFD"},
        {"four bytes", std::wstring(1, wchar_t(0x1F600)), false, "\xF0\x9F\x98\x80",
         std::wstring(1, wchar_t(0x1F600))},
        // No Unicode scalar value: a lone surrogate and a number past the last code point.
        {"not a character", std::wstring{wchar_t(0xD800), L'x', wchar_t(0x110000)}, false,
         "\xEF\xBF\xBDx\xEF\xBF\xBD", L"\uFFFDx\uFFFD"},
        {"nothing", L"", true, "", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClipboardText text;
        if (c.cell) {
            text.AppendCell(c.text);
        } else {
            text.Append(c.text);
        }
        EXPECT_EQ(Bytes(text), c.utf8);
        EXPECT_EQ(text.Utf8(), c.utf8);
        EXPECT_EQ(text.ToWide(), c.back);
        EXPECT_EQ(text.Empty(), c.utf8.empty());

        std::string encoded = "<";
        if (c.cell) {
            ClipboardText::EncodeCell(encoded, c.text);
        } else {
            ClipboardText::EncodeText(encoded, c.text);
        }
        EXPECT_EQ(encoded, "<" + c.utf8);
    }
}

TEST(ClipboardText, KeepsTheOrderAcrossBlocks) {
    // Megabytes in pieces of every size, some larger than the room a block has left, a long text
    // and bytes larger than any block: what goes in comes out whole and in order.
    ClipboardText text;
    std::string expected;
    std::wstring wide;
    expected.reserve(size_t(24) << 20);
    wide.reserve(size_t(4) << 20);
    for (int i = 0; i < 2000; ++i) {
        const size_t length = size_t(i % 97) * size_t(i % 13 == 0 ? 257 : 7);
        const std::wstring piece(length, wchar_t(i % 2 ? L'\u00E9' : L'a' + i % 26));
        std::string utf8;
        ClipboardText::EncodeText(utf8, piece);
        if (i % 3 == 0) {
            text.AppendUtf8(utf8);
        } else {
            text.Append(piece);
        }
        text.Append(L'\n');
        expected += utf8 + "\n";
        wide += piece + L"\n";
    }
    const std::wstring cell(size_t(1) << 20, L'\t');
    text.AppendCell(cell);
    expected.append(cell.size(), ' ');
    wide.append(cell.size(), L' ');
    EXPECT_TRUE(text.ToWide() == wide);

    const std::string bytes(size_t(17) << 20, 'z');
    text.AppendUtf8(bytes);
    expected += bytes;
    ASSERT_EQ(text.Size(), expected.size());
    EXPECT_TRUE(Bytes(text) == expected);
}

}  // namespace
}  // namespace kestrel::view
