#include "values/s_string.h"

#include <algorithm>
#include <cstddef>

#include "values/text_convert.h"

namespace kestrel {
namespace {

wchar_t FoldLower(wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c + (L'a' - L'A')) : c; }
wchar_t FoldUpper(wchar_t c) { return c >= L'a' && c <= L'z' ? wchar_t(c - (L'a' - L'A')) : c; }

bool SameLower(wchar_t a, wchar_t b) { return FoldLower(a) == FoldLower(b); }

bool TextContains(const std::wstring& text, const std::wstring& needle) {
    if (needle.empty()) return true;
    return std::search(text.begin(), text.end(), needle.begin(), needle.end(), SameLower) !=
           text.end();
}

bool TextEndsWith(const std::wstring& text, const std::wstring& suffix) {
    if (suffix.empty() || text.size() < suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), text.end() - std::ptrdiff_t(suffix.size()),
                      SameLower);
}

bool TextStartsWith(const std::wstring& text, const std::wstring& prefix) {
    if (prefix.empty() || text.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), SameLower);
}

}  // namespace

s_string::s_string(const wchar_t* text) : m_text(text ? text : L"") { Undouble(); }

s_string::s_string(const std::wstring& text) : m_text(text) { Undouble(); }

s_string::s_string(const std::string& text) : m_text(ToWide(text)) { Undouble(); }

s_string& s_string::operator=(const wchar_t* text) {
    m_text = text ? text : L"";
    Undouble();
    return *this;
}

s_string& s_string::operator=(const std::wstring& text) {
    if (&text != &m_text) m_text = text;
    Undouble();
    return *this;
}

s_string& s_string::operator=(std::wstring&& text) noexcept {
    m_text = std::move(text);
    Undouble();
    return *this;
}

void s_string::append(const wchar_t* text) {
    if (text) m_text.append(text);
}

void s_string::replace_all(std::wstring_view search, std::wstring_view replacement) {
    ReplaceAll(m_text, search, replacement);
}

// In place, left to right, each pair once: a field of hundreds of megabytes needs no second copy.
void s_string::Undouble() noexcept {
    const size_t first = m_text.find(L"\"\"");
    if (first == std::wstring::npos) return;
    size_t out = first;
    for (size_t in = first; in < m_text.size(); ++out) {
        const bool pair = m_text[in] == L'"' && in + 1 < m_text.size() && m_text[in + 1] == L'"';
        m_text[out] = m_text[in];
        in += pair ? 2 : 1;
    }
    m_text.resize(out);
}

// Only text values answer is_string, which makes the casts below safe for any operand.
bool s_string::less(const s_val& other) const {
    if (!other.is_string()) return false;
    const std::wstring& theirs = static_cast<const s_string&>(other).m_text;
    if (m_text.empty() || theirs.empty()) return !m_text.empty() && theirs.empty();
    return m_text < theirs;
}

bool s_string::greater(const s_val& other) const {
    if (!other.is_string()) return false;
    const std::wstring& theirs = static_cast<const s_string&>(other).m_text;
    if (m_text.empty() || theirs.empty()) return m_text.empty() && !theirs.empty();
    return theirs < m_text;
}

bool s_string::equals(const s_val& other) const {
    return other.is_string() && m_text == static_cast<const s_string&>(other).m_text;
}

bool s_string::not_equals(const s_val& other) const {
    return other.is_string() && m_text != static_cast<const s_string&>(other).m_text;
}

// A text operand is matched in place, any other by a copy of its display text. The missing value
// is no text and never matches.
bool s_string::contains(const s_val& other) const {
    if (other.is_string()) return TextContains(m_text, static_cast<const s_string&>(other).m_text);
    return !IsMissing(other) && TextContains(m_text, other.to_string());
}

bool s_string::equals_no_case(const s_val& other) const {
    if (!other.is_string()) return false;
    const std::wstring& theirs = static_cast<const s_string&>(other).m_text;
    return std::equal(m_text.begin(), m_text.end(), theirs.begin(), theirs.end(),
                      [](wchar_t a, wchar_t b) { return FoldUpper(a) == FoldUpper(b); });
}

bool s_string::ends_with(const s_val& other) const {
    if (other.is_string()) return TextEndsWith(m_text, static_cast<const s_string&>(other).m_text);
    return !IsMissing(other) && TextEndsWith(m_text, other.to_string());
}

bool s_string::starts_with(const s_val& other) const {
    if (other.is_string())
        return TextStartsWith(m_text, static_cast<const s_string&>(other).m_text);
    return !IsMissing(other) && TextStartsWith(m_text, other.to_string());
}

}  // namespace kestrel
