#include "views/html_text.h"

#include <algorithm>
#include <cstdint>

#include "values/text_convert.h"

namespace kestrel::view {
namespace {

bool IsBlank(wchar_t c) noexcept { return c == L' ' || c == L'\t'; }
bool IsSpace(wchar_t c) noexcept { return IsBlank(c) || c == L'\r' || c == L'\n'; }
bool IsAsciiLetter(wchar_t c) noexcept {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}
wchar_t LowerAscii(wchar_t c) noexcept { return (c >= L'A' && c <= L'Z') ? wchar_t(c + 32) : c; }

/// The output of one conversion: finished lines, the line being filled and the line-break state.
class TextBuilder {
public:
    void Append(wchar_t c) {
        if (c == L'\r') return;  // CRLF memos: the LF alone ends the line
        // 0x7F marks line breaks inside exported text fields: never shown, and never what makes a
        // line of blanks, or a blank before the text of a line, count.
        if (c == wchar_t(0x7F)) return;
        if (m_preformatted) {
            m_output.push_back(c);
            return;
        }
        if (c == L'\n') {
            Flush();
        } else if (IsBlank(c)) {
            if (m_line.empty() || !IsBlank(m_line.back())) m_line.push_back(L' ');
        } else {
            m_line.push_back(c);
        }
    }
    void Append(std::wstring_view text) {
        for (wchar_t c : text) Append(c);
    }

    void Flush() {
        size_t start = m_line.find_first_not_of(L' ');
        std::wstring line = start == std::wstring::npos ? std::wstring() : m_line.substr(start);
        if (!line.empty()) {
            m_blankLines = 0;
            m_output += line;
            m_output.push_back(L'\n');
        } else if (++m_blankLines < 2 && !m_output.empty()) {
            m_output.push_back(L'\n');
        }
        m_line.clear();
    }

    void Reset() {
        m_output.clear();
        m_line.clear();
        m_blankLines = 0;
    }

    bool LineEmpty() const noexcept { return m_line.empty(); }
    void SetPreformatted(bool on) noexcept { m_preformatted = on; }
    bool Preformatted() const noexcept { return m_preformatted; }
    std::wstring& Output() noexcept { return m_output; }

private:
    std::wstring m_output;
    std::wstring m_line;
    int32_t m_blankLines = 0;
    bool m_preformatted = false;
};

struct Tag {
    std::wstring name;
    bool selfClosing = false;
};

/// Reads one scanner position at a time; never reads past the end.
class Scanner {
public:
    explicit Scanner(std::wstring_view text) : m_text(text) {}

    bool AtEnd() const noexcept { return m_pos >= m_text.size(); }
    wchar_t Peek(size_t ahead = 0) const noexcept {
        return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : L'\0';
    }
    void Advance(size_t n = 1) noexcept { m_pos = std::min(m_text.size(), m_pos + n); }
    void SkipToEnd() noexcept { m_pos = m_text.size(); }
    void SkipBlanks() noexcept {
        while (!AtEnd() && IsBlank(Peek())) Advance();
    }

    /// A "<" opens markup only before a letter, "/" or "!"; anything else ("1 < 2") is text.
    bool AtTagStart() const noexcept {
        if (Peek() != L'<' || m_pos + 1 >= m_text.size()) return false;
        wchar_t next = Peek(1);
        return IsAsciiLetter(next) || next == L'/' || next == L'!';
    }

    bool AtCommentStart() const noexcept { return m_text.substr(m_pos).starts_with(L"<!--"); }

    /// Passes over a comment, "-->" included (the rest of the text when it is not closed).
    void SkipComment() noexcept {
        size_t end = m_text.find(L"-->", m_pos + 4);
        m_pos = end == std::wstring_view::npos ? m_text.size() : end + 3;
    }

    /// Reads the tag at "<": its lower-case name and whether a "/" outside quotes closes it.
    /// The position ends just after the ">" (or at the end of the text).
    Tag ReadTag() {
        Tag tag;
        Advance();  // "<"
        if (Peek() == L'/') {
            tag.name.push_back(L'/');
            Advance();
        }
        while (!AtEnd()) {
            wchar_t c = Peek();
            if (IsSpace(c) || c == L'/' || c == L'>') break;
            tag.name.push_back(LowerAscii(c));
            Advance();
        }
        while (!AtEnd()) {
            wchar_t c = Peek();
            Advance();
            if (c == L'>') break;
            if (c == L'"' || c == L'\'') {
                // A quoted attribute ends at its quote, or at a line end when it is unterminated.
                while (!AtEnd()) {
                    wchar_t q = Peek();
                    Advance();
                    if (q == c || q == L'\r' || q == L'\n') break;
                }
            } else if (c == L'/') {
                tag.selfClosing = true;
            }
        }
        return tag;
    }

    /// Decodes a character reference at "&" ("&amp;", "&#233;", "&#xE9;", "&nbsp;") and moves past
    /// it; false, without moving, when the text there is no reference this scanner knows.
    bool ReadEntity(wchar_t& out) noexcept {
        // Only the few characters a reference can span are searched, so a memo full of "&"
        // without ";" still converts in one pass.
        constexpr size_t kLongestReference = 12;
        const size_t semi = m_text.substr(m_pos + 1, kLongestReference).find(L';');
        if (semi == std::wstring_view::npos) return false;
        std::wstring_view body = m_text.substr(m_pos + 1, semi);
        if (body.empty()) return false;
        if (body[0] == L'#') {
            uint32_t base = 10;
            body.remove_prefix(1);
            if (!body.empty() && (body[0] == L'x' || body[0] == L'X')) {
                base = 16;
                body.remove_prefix(1);
            }
            if (body.empty()) return false;
            uint32_t code = 0;
            for (wchar_t c : body) {
                uint32_t digit;
                if (c >= L'0' && c <= L'9') {
                    digit = uint32_t(c - L'0');
                } else if (base == 16 && LowerAscii(c) >= L'a' && LowerAscii(c) <= L'f') {
                    digit = uint32_t(LowerAscii(c) - L'a' + 10);
                } else {
                    return false;
                }
                code = code * base + digit;
                if (code > 0x10FFFF) code = 0x110000;  // stays out of range, never wraps
            }
            bool valid = code != 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
            out = valid ? wchar_t(code) : wchar_t(0xFFFD);
        } else if (body == L"amp") {
            out = L'&';
        } else if (body == L"lt") {
            out = L'<';
        } else if (body == L"gt") {
            out = L'>';
        } else if (body == L"quot") {
            out = L'"';
        } else if (body == L"apos") {
            out = L'\'';
        } else if (body == L"nbsp") {
            out = L' ';
        } else {
            return false;
        }
        m_pos += semi + 2;  // "&", the body and ";"
        return true;
    }

private:
    std::wstring_view m_text;
    size_t m_pos = 0;
};

/// Drops everything up to the end tag of `name`. Only tags of that same name nest; the end of the
/// text also ends the skip.
void SkipElement(Scanner& in, const std::wstring& name) {
    const std::wstring endName = L"/" + name;
    int depth = 1;
    while (!in.AtEnd()) {
        if (in.AtCommentStart()) {
            in.SkipComment();
        } else if (in.AtTagStart()) {
            Tag tag = in.ReadTag();
            if (tag.name == endName) {
                if (--depth == 0) return;
            } else if (tag.name == name && !tag.selfClosing) {
                ++depth;
            }
        } else {
            in.Advance();
        }
    }
}

}  // namespace

HtmlTextConverter::HtmlTextConverter() {
    const wchar_t* newline[] = {L"address", L"blockquote", L"div",    L"dl",  L"fieldset", L"form",
                                L"h1",      L"/h1",        L"h2",     L"/h2", L"h3",       L"/h3",
                                L"h4",      L"/h4",        L"h5",     L"/h5", L"h6",       L"/h6",
                                L"/p",      L"table",      L"/table", L"ul",  L"/ul",      L"ol",
                                L"/ol",     L"/li",        L"br",     L"/tr", L"/pre"};
    for (const wchar_t* tag : newline) m_tags.emplace(tag, L"\n");
    m_tags.emplace(L"p", L" ");
    m_tags.emplace(L"/td", L"\t");
    m_skipped = {L"script", L"noscript", L"style", L"object"};
}

const HtmlTextConverter& HtmlTextConverter::Instance() {
    static const HtmlTextConverter converter;
    return converter;
}

const std::wstring* HtmlTextConverter::Replacement(const std::wstring& tagName) const {
    auto it = m_tags.find(tagName);
    return it == m_tags.end() ? nullptr : &it->second;
}

bool HtmlTextConverter::IsSkippedElement(const std::wstring& name) const {
    return m_skipped.count(name) != 0;
}

std::wstring& HtmlTextConverter::Convert(std::wstring& out, std::wstring_view html,
                                         bool keepLineBreaks) const {
    Scanner in(SkipByteOrderMark(html));
    TextBuilder text;
    while (!in.AtEnd()) {
        wchar_t c = in.Peek();
        if (c == L'&') {
            wchar_t decoded;
            if (!in.ReadEntity(decoded)) {
                decoded = L'&';
                in.Advance();
            }
            text.Append(decoded);
            continue;
        }
        if (in.AtCommentStart()) {
            in.SkipComment();
            continue;
        }
        if (!in.AtTagStart()) {
            text.Append(IsBlank(c) && !text.Preformatted() ? L' ' : c);
            in.Advance();
            continue;
        }
        Tag tag = in.ReadTag();
        if (tag.name == L"body") {
            text.Reset();  // whatever came before the body is head matter
        } else if (tag.name == L"/body") {
            in.SkipToEnd();
        } else if (tag.name == L"pre") {
            if (!text.LineEmpty()) text.Flush();
            text.SetPreformatted(true);
            in.SkipBlanks();
        } else if (tag.name == L"/pre") {
            text.SetPreformatted(false);
        }
        if (const std::wstring* replacement = Replacement(tag.name)) text.Append(*replacement);
        if (IsSkippedElement(tag.name) && !tag.selfClosing) SkipElement(in, tag.name);
    }
    if (!text.LineEmpty()) text.Flush();
    out = std::move(text.Output());
    if (!keepLineBreaks) std::replace(out.begin(), out.end(), L'\n', L' ');
    return out;
}

std::wstring& HtmlToText(std::wstring& out, std::wstring_view html, bool keepLineBreaks) {
    return HtmlTextConverter::Instance().Convert(out, html, keepLineBreaks);
}

namespace {

// True when text at `at` holds `word` (lower case) in any letter case, then '>' or a blank.
bool WordAt(std::wstring_view text, size_t at, std::wstring_view word) noexcept {
    if (text.size() - at <= word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        if (LowerAscii(text[at + i]) != word[i]) return false;
    }
    const wchar_t after = text[at + word.size()];
    return after == L'>' || IsSpace(after);
}

size_t SkipSpaces(std::wstring_view text, size_t at) noexcept {
    while (at < text.size() && IsSpace(text[at])) ++at;
    return at;
}

}  // namespace

bool LooksLikeHtml(std::wstring_view text) noexcept {
    text = SkipByteOrderMark(text);
    const size_t start = SkipSpaces(text, 0);
    // Editors write a document type first ("<!DOCTYPE HTML PUBLIC ...><HTML>"); it names HTML.
    if (WordAt(text, start, L"<!doctype"))
        return WordAt(text, SkipSpaces(text, start + 9), L"html");
    return WordAt(text, start, L"<html");
}

}  // namespace kestrel::view
