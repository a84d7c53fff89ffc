/*
 * Builds, copies, compares and searches texts held either as one byte per character or as wide
 * characters. Copied text goes through AssignNarrow or AssignWide, and AssignWide hands text that
 * fits in bytes to PutNarrow, which picks inline or heap storage. The flags record which storage
 * is in use, so that Release knows whether to free it and view() knows where to read. Comparisons
 * and searches work on the TextRef that view() returns, and WithUnits turns it into a typed view
 * so that one generic routine can serve mixed widths.
 */
#include "values/s_string.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>

#include "values/text_convert.h"

namespace kestrel {
namespace {

// Folds by code range, independent of locale: 0xC9 and 0xE9, the two cases of an accented E, stay
// different.
wchar_t FoldLower(wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c + (L'a' - L'A')) : c; }

// Code units of either width as the wide characters they stand for.
wchar_t Unit(char c) { return wchar_t(static_cast<unsigned char>(c)); }
wchar_t Unit(wchar_t c) { return c; }

// The unsigned cast turns a negative value, possible where wchar_t is signed, into a large one, so
// it is kept wide rather than cut to a byte.
bool FitsByte(wchar_t c) { return uint32_t(c) <= 0xFF; }

struct SameLower {
    template <class A, class B>
    bool operator()(A a, B b) const {
        return FoldLower(Unit(a)) == FoldLower(Unit(b));
    }
};

// Calls f with the text as a string_view or a wstring_view.
template <class F>
decltype(auto) WithUnits(TextRef t, F&& f) {
    return t.is_wide() ? f(t.wide()) : f(t.narrow());
}

// Nests the one-text form, so f is compiled for all four width pairs and must return the same type
// for each.
template <class F>
decltype(auto) WithUnits(TextRef a, TextRef b, F&& f) {
    return WithUnits(a, [&](auto x) { return WithUnits(b, [&](auto y) { return f(x, y); }); });
}

}  // namespace

int TextRef::compare(TextRef b) const noexcept {
    const TextRef& a = *this;
    if (!a.is_wide() && !b.is_wide()) return a.narrow().compare(b.narrow());
    if (a.is_wide() && b.is_wide()) return a.wide().compare(b.wide());
    // With mixed widths the units are widened one by one; at a tie over the shared length the
    // shorter text comes first, so "ab" sorts before "abc".
    return WithUnits(a, b, [](auto x, auto y) {
        const size_t n = std::min(x.size(), y.size());
        for (size_t i = 0; i < n; ++i) {
            const wchar_t p = Unit(x[i]), q = Unit(y[i]);
            if (p != q) return p < q ? -1 : 1;
        }
        return x.size() == y.size() ? 0 : x.size() < y.size() ? -1 : 1;
    });
}

namespace {

bool TextContains(TextRef text, TextRef needle) {
    // An empty needle is found in any text, even an empty one, whereas the prefix and suffix tests
    // below reject an empty operand.
    if (needle.empty()) return true;
    return WithUnits(text, needle, [](auto t, auto n) {
        return std::search(t.begin(), t.end(), n.begin(), n.end(), SameLower()) != t.end();
    });
}

bool TextEndsWith(TextRef text, TextRef suffix) {
    // The length test must come first: stepping back from the end by a longer suffix would leave
    // the text.
    if (suffix.empty() || text.size() < suffix.size()) return false;
    return WithUnits(text, suffix, [](auto t, auto s) {
        return std::equal(s.begin(), s.end(), t.end() - std::ptrdiff_t(s.size()), SameLower());
    });
}

bool TextStartsWith(TextRef text, TextRef prefix) {
    if (prefix.empty() || text.size() < prefix.size()) return false;
    return WithUnits(text, prefix, [](auto t, auto p) {
        return std::equal(p.begin(), p.end(), t.begin(), SameLower());
    });
}

// Copies text into out, each doubled double-quote made one; returns the units written.
template <class C, class Out>
size_t CopyUndoubled(std::basic_string_view<C> text, Out* out) {
    size_t n = 0;
    for (size_t in = 0; in < text.size(); ++n) {
        // Pairs are taken from the left and a lone quote is kept: three quotes in a row give two,
        // one for the pair and one for the rest. The output is never longer than the input, so a
        // buffer of the input's size is enough.
        const bool pair = text[in] == C('"') && in + 1 < text.size() && text[in + 1] == C('"');
        out[n] = Out(text[in]);
        in += pair ? 2 : 1;
    }
    return n;
}

}  // namespace

std::wstring TextRef::str() const {
    std::wstring out;
    append_to(out);
    return out;
}

void TextRef::append_to(std::wstring& out) const {
    if (m_wide) {
        out.append(wide());
        return;
    }
    const size_t at = out.size();
    out.resize(at + m_size);
    // Read as unsigned, so that byte 0xE9 becomes character 0xE9 and not a sign-extended value.
    const auto* bytes = static_cast<const unsigned char*>(m_data);
    for (size_t i = 0; i < m_size; ++i) out[at + i] = wchar_t(bytes[i]);
}

// Only this widened copy loses the mark; view(), size() and the comparisons still see it.
std::wstring s_string::text() const {
    std::wstring out = view().str();
    // Exports that write UTF-8 leave its mark at the start of some fields; it is never content.
    const size_t mark = out.size() - SkipByteOrderMark(out).size();
    if (mark != 0) out.erase(0, mark);
    return out;
}

bool operator==(TextRef a, TextRef b) noexcept {
    if (a.size() != b.size()) return false;
    // Texts of one width are compared as raw memory. The empty case is settled first because its
    // pointer may be null, which memcmp does not allow.
    if (a.is_wide() == b.is_wide())
        return a.size() == 0 ||
               std::memcmp(a.m_data, b.m_data, a.size() * (a.is_wide() ? sizeof(wchar_t) : 1)) == 0;
    return WithUnits(a, b, [](auto x, auto y) {
        return std::equal(x.begin(), x.end(), y.begin(),
                          [](auto p, auto q) { return Unit(p) == Unit(q); });
    });
}

// FNV-1a over the code units: a narrow text hashes as its widened copy would.
size_t TextRefHash::operator()(TextRef text) const noexcept {
    uint64_t h = 0xcbf29ce484222325ull;
    WithUnits(text, [&](auto units) {
        for (auto c : units) {
            h ^= uint64_t(uint32_t(Unit(c)));
            h *= 0x100000001b3ull;
        }
        return 0;
    });
    return size_t(h);
}

s_string::s_string(const wchar_t* text) : s_string() {
    AssignWide(text ? std::wstring_view(text) : std::wstring_view(), true);
}

s_string::s_string(const std::wstring& text) : s_string() { AssignWide(text, true); }

s_string::s_string(const std::string& text) : s_string() {
    AssignNarrow(std::string_view(text.c_str()), true);  // up to the first NUL
}

// The flags start as inline by default, so the Release inside CopyFrom's assignment finds no block
// to free.
s_string::s_string(const s_string& other) : s_val(other), m_data(nullptr) { CopyFrom(other); }

// An owned text moves with its value; a borrowed one is copied, so that no move outlives the pool.
void s_string::MoveFrom(s_string& other) {
    // Inline text takes this path too, as its characters lie inside the other value and there is
    // no block to hand over.
    if (!(other.m_flags & kOwned)) {
        CopyFrom(other);
        return;
    }
    m_flags = other.m_flags;
    m_size = other.m_size;
    m_sizeHigh = other.m_sizeHigh;
    m_data = other.m_data;
    // The source gives up ownership and becomes a valid empty text; otherwise both destructors
    // would free the same block.
    other.m_flags = kInline;
    other.SetSize(0);
    other.m_data = nullptr;
}

s_string::s_string(s_string&& other) : s_val(other), m_data(nullptr) { MoveFrom(other); }

s_string::~s_string() { Release(); }

s_string& s_string::operator=(const s_string& other) {
    if (this != &other) {
        s_val::operator=(other);
        Release();
        CopyFrom(other);
    }
    return *this;
}

s_string& s_string::operator=(s_string&& other) {
    if (this == &other) return *this;
    s_val::operator=(other);
    // MoveFrom may overwrite the pointer without freeing it, so the old block has to go first.
    Release();
    MoveFrom(other);
    return *this;
}

s_string& s_string::operator=(const wchar_t* text) {
    AssignWide(text ? std::wstring_view(text) : std::wstring_view(), true);
    return *this;
}

s_string& s_string::operator=(const std::wstring& text) {
    AssignWide(text, true);
    return *this;
}

// A std::wstring cannot hand over its buffer, so the text is copied here as well and the argument
// keeps its content.
s_string& s_string::operator=(std::wstring&& text) {
    AssignWide(text, true);
    return *this;
}

void s_string::assign_bytes(std::string_view bytes) { AssignNarrow(bytes, true); }

void s_string::borrow_bytes(std::string_view bytes) noexcept {
    Release();
    // No flag set means narrow, outside the value and not owned: Release will leave these bytes
    // alone, and even a short text is not moved inline.
    m_flags = 0;
    SetSize(bytes.size());
    m_data = bytes.data();
}

void s_string::share(const s_string& other) {
    // Without this test, sharing with itself would release the text before reading it.
    if (&other == this) return;
    // Inline bytes live and die with the other value's own fields, and borrowing handles narrow
    // text only, so both kinds are copied.
    if (other.m_flags & (kWide | kInline)) {
        Release();
        CopyFrom(other);
        return;
    }
    borrow_bytes(std::string_view(static_cast<const char*>(other.m_data), other.Size()));
}

void s_string::append(const wchar_t* text) {
    if (!text || !*text) return;
    const std::wstring_view add(text);
    const TextRef mine = view();
    // Stays narrow only if both parts are; a single wide character sends the whole text through
    // the widened copy below.
    if (!mine.is_wide() && std::all_of(add.begin(), add.end(), FitsByte)) {
        PutNarrow(mine.size() + add.size(), [&](char* out) {
            std::copy(mine.narrow().begin(), mine.narrow().end(), out);
            std::transform(add.begin(), add.end(), out + mine.size(),
                           [](wchar_t c) { return char(c); });
            return mine.size() + add.size();
        });
        return;
    }
    std::wstring all = this->text();
    all.append(add);
    AssignWide(all, false);
}

void s_string::set_text(std::wstring_view text) { AssignWide(text, false); }

void s_string::replace_all(std::wstring_view search, std::wstring_view replacement) {
    if (search.empty() || empty()) return;
    std::wstring all = text();
    ReplaceAll(all, search, replacement);
    // Chooses the width afresh: replacing the only wide character with one that fits a byte brings
    // the text back to narrow storage.
    AssignWide(all, false);
}

void s_string::Release() noexcept {
    if (m_flags & kOwned) ::operator delete(const_cast<void*>(m_data));
    // Leaves a valid empty inline text. Clearing the pointer also wipes the inline characters,
    // which share its memory.
    m_flags = kInline;
    SetSize(0);
    m_data = nullptr;
}

// The source may lie in this value's own storage (assigning its own text), so the new storage is
// filled before the old one goes.
template <class Fill>
void s_string::PutNarrow(size_t capacity, Fill fill) {
    char buffer[kInlineBytes] = {};
    // Chosen by capacity, not by the final length: with 8-byte pointers, nine bytes holding one
    // doubled quote end as eight but still get a heap block. If the allocation throws, the old
    // text is untouched.
    char* out = capacity <= kInlineBytes ? buffer : static_cast<char*>(::operator new(capacity));
    const size_t n = fill(out);
    Release();
    if (out == buffer) {
        // Release has already set the inline flag, so only the bytes and the size remain to be
        // stored.
        std::memcpy(m_inline, buffer, kInlineBytes);
    } else {
        m_flags = kOwned;
        m_data = out;
    }
    SetSize(n);
}

void s_string::AssignNarrow(std::string_view bytes, bool undouble) {
    PutNarrow(bytes.size(), [&](char* out) {
        if (undouble) return CopyUndoubled(bytes, out);
        std::copy(bytes.begin(), bytes.end(), out);
        return bytes.size();
    });
}

void s_string::AssignWide(std::wstring_view text, bool undouble) {
    // Empty text passes this test too, so it is stored inline and needs no block.
    if (std::all_of(text.begin(), text.end(), FitsByte)) {
        PutNarrow(text.size(), [&](char* out) {
            if (undouble) return CopyUndoubled(text, out);
            std::transform(text.begin(), text.end(), out, [](wchar_t c) { return char(c); });
            return text.size();
        });
        return;
    }
    // Wide text is kept on the heap whatever its length. As in PutNarrow, the block is filled
    // before Release because the source may be this value's own text.
    wchar_t* out = static_cast<wchar_t*>(::operator new(text.size() * sizeof(wchar_t)));
    const size_t n = undouble ? CopyUndoubled(text, out)
                              : (std::copy(text.begin(), text.end(), out), text.size());
    Release();
    m_flags = kOwned | kWide;
    m_data = out;
    SetSize(n);
}

// Copies without undoubling, since a stored pair of quotes is real content: text that arrived with
// four quotes holds two, and a second pass would leave one.
void s_string::CopyFrom(const s_string& other) {
    const TextRef text = other.view();
    if (text.is_wide())
        AssignWide(text.wide(), false);
    else
        AssignNarrow(text.narrow(), false);
}

// Only text values answer is_string, which makes the casts below safe for any operand.
bool s_string::less(const s_val& other) const {
    if (!other.is_string()) return false;
    const TextRef mine = view(), theirs = static_cast<const s_string&>(other).view();
    // Empty sorts last: "A" is less than "", "" is not less than "A", and of two empty texts
    // neither is less.
    if (mine.empty() || theirs.empty()) return !mine.empty() && theirs.empty();
    return mine.compare(theirs) < 0;
}

bool s_string::greater(const s_val& other) const {
    if (!other.is_string()) return false;
    const TextRef mine = view(), theirs = static_cast<const s_string&>(other).view();
    if (mine.empty() || theirs.empty()) return mine.empty() && !theirs.empty();
    return theirs.compare(mine) < 0;
}

bool s_string::equals(const s_val& other) const {
    return other.is_string() && view() == static_cast<const s_string&>(other).view();
}

bool s_string::not_equals(const s_val& other) const {
    // Not the plain negation of equals: for an operand that is not text, both return false.
    return other.is_string() && !(view() == static_cast<const s_string&>(other).view());
}

// A text operand is matched in place, any other by a copy of its display text. The missing value
// is no text and never matches.
bool s_string::contains(const s_val& other) const {
    if (other.is_string()) return TextContains(view(), static_cast<const s_string&>(other).view());
    // The temporary display string lives until the end of the full expression, so the TextRef onto
    // it stays valid throughout the search.
    return !IsMissing(other) && TextContains(view(), TextRef(other.to_string()));
}

bool s_string::equals_no_case(const s_val& other) const {
    if (!other.is_string()) return false;
    const TextRef mine = view(), theirs = static_cast<const s_string&>(other).view();
    // The comparison below takes its length from the first text alone, so unequal sizes must be
    // ruled out before it.
    if (mine.size() != theirs.size()) return false;
    return WithUnits(mine, theirs, [](auto x, auto y) {
        return std::equal(x.begin(), x.end(), y.begin(), SameLower());
    });
}

bool s_string::ends_with(const s_val& other) const {
    if (other.is_string()) return TextEndsWith(view(), static_cast<const s_string&>(other).view());
    return !IsMissing(other) && TextEndsWith(view(), TextRef(other.to_string()));
}

bool s_string::starts_with(const s_val& other) const {
    if (other.is_string())
        return TextStartsWith(view(), static_cast<const s_string&>(other).view());
    return !IsMissing(other) && TextStartsWith(view(), TextRef(other.to_string()));
}

}  // namespace kestrel
