#include "views/html_text.h"

#include <gtest/gtest.h>

#include <string>

#include "views/table_common.h"

namespace kestrel::view {
namespace {

std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) {
        if (c == L'\n') {
            out += "\\n";
        } else if (c < 128) {
            out += char(c);
        } else {
            out += "\\u" + std::to_string(uint32_t(c));
        }
    }
    return out;
}

struct Case {
    const wchar_t* html;
    const wchar_t* withBreaks;
    const wchar_t* oneLine;
};

void Check(const Case& c) {
    SCOPED_TRACE(Narrow(c.html));
    std::wstring out = L"left over";
    EXPECT_EQ(Narrow(HtmlToText(out, c.html, true)), Narrow(c.withBreaks));
    EXPECT_EQ(Narrow(out), Narrow(c.withBreaks));
    EXPECT_EQ(Narrow(HtmlToText(out, c.html, false)), Narrow(c.oneLine));
}

TEST(HtmlToText, LinesBlanksAndBlockTags) {
    const Case cases[] = {
        {L"", L"", L""},
        {L"  a \t  b  \r\n\r\n\r\n\r\n  c", L"a b \n\nc\n", L"a b   c "},
        {L"a<br>b", L"a\nb\n", L"a b "},
        {L"a<BR/>b", L"a\nb\n", L"a b "},
        {L"a<p>b</p>", L"a b\n", L"a b "},
        {L"<h1>T</h1>", L"T\n", L"T "},
        {L"<td>1</td><td>2</td>", L"1 2 \n", L"1 2  "},
        {L"<ul><li>one</li><li>two</li></ul>", L"one\ntwo\n\n", L"one two  "},
        {L"<span class=\"a>b\">x</span>", L"x\n", L"x "},
        // Unterminated quotes stop at the line end; the tag still ends at its ">".
        {L"<a href=\"x\n>y", L"y\n", L"y "},
        {L"x<body><p>Hello&nbsp;<b>world</b></p>\r\n<p>Second</p></body>tail",
         L"Hello world\n\nSecond\n", L"Hello world  Second "},
        {L"<pre>  x\n  y</pre>z", L"x\n  y\nz\n", L"x   y z "},
        {L"a\x7F\x7F"
         L"b",
         L"ab\n", L"ab "},
        // Exports write line breaks between tags as 0x7F pairs: they leave no leading blank.
        {L"<HEAD>\x7F\x7F</HEAD><BODY>\x7F\x7F<P>Base Resource</P>\x7F\x7F</BODY>",
         L"Base Resource\n", L"Base Resource "},
    };
    for (const Case& c : cases) Check(c);
}

TEST(HtmlToText, DecodesEntities) {
    const Case cases[] = {
        {L"&amp; &lt;b&gt; &quot;q&quot; &apos;s&apos;", L"& <b> \"q\" 's'\n", L"& <b> \"q\" 's' "},
        {L"&#65;&#x42;&#X43;", L"ABC\n", L"ABC "},
        {L"caf&#233; &#x416;", L"caf\u00e9 \u0416\n", L"caf\u00e9 \u0416 "},
        // A decoded "<" is text, never the start of a tag.
        {L"&lt;br&gt;x", L"<br>x\n", L"<br>x "},
        {L"a&amp;nbsp;b", L"a&nbsp;b\n", L"a&nbsp;b "},
        // Not references: kept as written.
        {L"AT&T &copy; &; &#; &#xZZ; & amp;", L"AT&T &copy; &; &#; &#xZZ; & amp;\n",
         L"AT&T &copy; &; &#; &#xZZ; & amp; "},
        {L"&#0;&#xD800;&#99999999;", L"\ufffd\ufffd\ufffd\n", L"\ufffd\ufffd\ufffd "},
        // nbsp is a blank: a line of nothing else is an empty line.
        {L"a<br>&nbsp;&nbsp;<br>&nbsp;b", L"a\n\nb\n", L"a  b "},
        {L"<pre>&lt;&nbsp;</pre>", L"< \n", L"<  "},
    };
    for (const Case& c : cases) Check(c);
}

TEST(HtmlToText, AmpersandsWithoutReferencesConvertInOnePass) {
    // Each "&" once searched the rest of the text for a ";": a memo of a million of them took
    // minutes. Now it converts at once, the ";" past the reference window left as text.
    std::wstring html(1000000, L'&');
    html += L"&amp;;";
    std::wstring out;
    HtmlToText(out, html, true);
    ASSERT_EQ(out.size(), html.size() - 4 + 1);
    EXPECT_EQ(out.substr(out.size() - 3), L"&;\n");
}

TEST(HtmlToText, StrayAngleBracketsAreText) {
    const Case cases[] = {
        {L"1 < 2 and 3 > 2", L"1 < 2 and 3 > 2\n", L"1 < 2 and 3 > 2 "},
        {L"x <= y<", L"x <= y<\n", L"x <= y< "},
        {L"a <3 b", L"a <3 b\n", L"a <3 b "},
        {L"<!-- a > b --><p>c", L"c\n", L"c "},
        {L"<!DOCTYPE html><html>d</html>", L"d\n", L"d "},
    };
    for (const Case& c : cases) Check(c);
}

TEST(HtmlToText, SkippedElementsNestOnlyWithTheirOwnName) {
    const Case cases[] = {
        {L"<script>var a;</script>c", L"c\n", L"c "},
        {L"<style>x</style>", L"", L""},
        {L"<STYLE type=\"text/css\">p {}</Style>d", L"d\n", L"d "},
        // Other tags inside a skipped element do not open levels of it.
        {L"<object><param name=a></object>x", L"x\n", L"x "},
        {L"<noscript><p>no</p><br></noscript>y", L"y\n", L"y "},
        {L"<object>a<object>b</object>c</object>z", L"z\n", L"z "},
        {L"<script>if (a < b) {}</script>e", L"e\n", L"e "},
        {L"<script src=\"x\"/>kept", L"kept\n", L"kept "},
        // An unclosed skip ends with the text.
        {L"a<br><script>lost", L"a\n", L"a "},
    };
    for (const Case& c : cases) Check(c);
}

TEST(HtmlToText, KeepsNoStateBetweenCalls) {
    std::wstring out;
    EXPECT_EQ(HtmlToText(out, L"<pre>open", true), L"open");
    // The next conversion starts outside preformatted mode, with fresh output.
    EXPECT_EQ(HtmlToText(out, L"  a   b", true), L"a b\n");
}

// The tables and the detail pane decide by one rule what an HTML note is.
TEST(LooksLikeHtml, OneRuleForTablesAndTheDetailPane) {
    struct Case {
        const wchar_t* text;
        bool html;
    };
    const Case cases[] = {
        {L"<HTML><body>x</body></HTML>", true},
        {L"<html>x", true},
        {L"\r\n <Html lang=\"en\">x", true},  // blanks first, attributes
        {L"\u00EF\u00BB\u00BF<html>x", true},  // a UTF-8 byte-order mark as file bytes
        {L"\uFEFF <HTML>x", true},
        {L"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\"><HTML><BODY>x", true},
        {L"<!doctype html><p>x", true},
        {L"<!DOCTYPE svg><svg>", false},
        {L"<!DOCTYPEhtml>", false},
        {L"plain text", false},
        {L"see <html> later", false},
        {L"<html", false},
        {L"<htmlx>", false},
        {L"\u00EF\u00BB\u00BF", false},
        {L"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        EXPECT_EQ(LooksLikeHtml(c.text), c.html);
        EXPECT_EQ(IsHtmlNote(c.text), c.html);
    }
}

TEST(HtmlToText, DropsALeadingByteOrderMark) {
    std::wstring out;
    EXPECT_EQ(HtmlToText(out, L"\u00EF\u00BB\u00BF<html><p>Pump</p></html>", false), L"Pump ");
    EXPECT_EQ(HtmlToText(out, L"\u00EF\u00BB\u00BF", true), L"");
    EXPECT_EQ(HtmlToText(out, L"\uFEFFa", true), L"a\n");
}

}  // namespace
}  // namespace kestrel::view
