#pragma once
// The value of every text field: codes, names, descriptions, user-defined texts.
//
// A text is kept narrow (one byte per character) when every character fits a byte, which is
// every text read from a file, else wide. Text read from a file borrows bytes from a pool that
// lives as long as its document; text the program makes is owned, or kept inside the value when
// it is a few bytes long. A copy, clone or move of a borrowed text owns a copy of it, so that no
// value made from a record outlives the bytes it reads; only the record's own value borrows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "values/s_val.h"

namespace kestrel {

/// A look at a text's characters in whichever width they are kept; valid while the text is
/// unchanged. Equal texts compare equal and hash alike whatever their widths.
class TextRef {
public:
    constexpr TextRef() noexcept = default;
    constexpr TextRef(std::string_view narrow) noexcept
        : m_data(narrow.data()), m_size(narrow.size()) {}
    constexpr TextRef(std::wstring_view wide) noexcept
        : m_data(wide.data()), m_size(wide.size()), m_wide(true) {}

    bool is_wide() const noexcept { return m_wide; }
    size_t size() const noexcept { return m_size; }
    bool empty() const noexcept { return m_size == 0; }
    /// Where the code units start (for prefetching).
    const void* data() const noexcept { return m_data; }
    /// The bytes of a narrow text (empty for a wide one).
    std::string_view narrow() const noexcept {
        return m_wide ? std::string_view()
                      : std::string_view(static_cast<const char*>(m_data), m_size);
    }
    /// The code units of a wide text (empty for a narrow one).
    std::wstring_view wide() const noexcept {
        return m_wide ? std::wstring_view(static_cast<const wchar_t*>(m_data), m_size)
                      : std::wstring_view();
    }
    /// The code unit at i (i < size()).
    wchar_t operator[](size_t i) const noexcept {
        return m_wide ? static_cast<const wchar_t*>(m_data)[i]
                      : wchar_t(static_cast<const unsigned char*>(m_data)[i]);
    }
    /// The text widened.
    std::wstring str() const;
    void append_to(std::wstring& out) const;

    /// Ordinal comparison by code unit, as the widened texts compare: <0, 0 or >0.
    int compare(TextRef other) const noexcept;

    friend bool operator==(TextRef a, TextRef b) noexcept;
    friend bool operator==(TextRef a, std::wstring_view b) noexcept { return a == TextRef(b); }

private:
    const void* m_data = nullptr;
    size_t m_size = 0;
    bool m_wide = false;
};

/// Hashes a text by its code units, so that a narrow and a wide copy of a text hash alike.
struct TextRefHash {
    size_t operator()(TextRef text) const noexcept;
};

/// A text value. Text taken from outside (construction, assignment of text) has each doubled
/// double-quote turned into one; copies of a value keep their text as it is.
class s_string : public s_val {
public:
    /// Empty text, present.
    s_string() noexcept { m_data = nullptr; }
    /// Present text, undoubled; a null pointer gives empty text.
    s_string(const wchar_t* text);
    s_string(const std::wstring& text);
    /// Narrow text widened byte by byte (up to the first NUL), then undoubled.
    s_string(const std::string& text);

    /// Copies text and null flag; the copy owns its text, wherever the original's lives.
    s_string(const s_string& other);
    /// Takes owned text over; a borrowed text is copied, as by the copy constructor.
    s_string(s_string&& other);
    ~s_string() override;
    s_string& operator=(const s_string& other);
    s_string& operator=(s_string&& other);
    /// Replace the text (undoubled); the null flag stays as it was.
    s_string& operator=(const wchar_t* text);
    s_string& operator=(const std::wstring& text);
    s_string& operator=(std::wstring&& text);

    /// Replaces the text with bytes widened byte by byte (NULs included), undoubled; the null
    /// flag stays as it was.
    void assign_bytes(std::string_view bytes);
    /// Replaces the text with bytes kept where they are, without undoubling: they must stay
    /// unchanged for as long as this value lives. For loaders that pool the texts of a document.
    void borrow_bytes(std::string_view bytes) noexcept;
    /// Replaces the text with the other value's, borrowing its bytes where they are not inside
    /// it: the other value must outlive this one and keep its text. For texts that many records of
    /// one document repeat. The null flag stays as it was.
    void share(const s_string& other);

    /// Appends text as it is (no undoubling); a null pointer appends nothing.
    void append(const wchar_t* text);
    /// Replaces the text exactly as given (no undoubling): for text the program made itself.
    void set_text(std::wstring_view text);
    /// Replaces every occurrence of search, left to right, resuming after each replacement.
    void replace_all(std::wstring_view search, std::wstring_view replacement);

    std::wstring to_string() const override { return text(); }
    /// The text, widened into a new string (display, copies, conversions and rare uses), without
    /// a leading byte-order mark that an export left in the field.
    std::wstring text() const;
    /// The text without a copy (hashing, comparisons and lookups).
    TextRef view() const noexcept {
        if (m_flags & kWide) return std::wstring_view(static_cast<const wchar_t*>(m_data), Size());
        return std::string_view(m_flags & kInline ? m_inline : static_cast<const char*>(m_data),
                                Size());
    }
    size_t size() const noexcept { return Size(); }
    bool empty() const noexcept { return m_size == 0 && m_sizeHigh == 0; }
    /// True when the text has a heap block of its own (not inside the value, not borrowed).
    bool owns_block() const noexcept { return (m_flags & kOwned) != 0; }
    s_val* clone() const override { return new s_string(*this); }

    // Ordinal order by code unit; empty text sorts after every other text. The other operand
    // must be a text value: anything else compares false.
    bool less(const s_val& other) const override;
    bool greater(const s_val& other) const override;
    bool equals(const s_val& other) const override;
    bool not_equals(const s_val& other) const override;

    // Text tests against the other value's display text, folding only A-Z and a-z.
    // The missing value never matches.
    bool contains(const s_val& other) const override;
    bool equals_no_case(const s_val& other) const override;
    bool ends_with(const s_val& other) const override;
    bool starts_with(const s_val& other) const override;

    bool is_string() const override { return true; }

    /// Narrow texts up to this many bytes live inside the value.
    static constexpr size_t kInlineBytes = sizeof(void*);

private:
    enum : uint8_t { kWide = 1, kOwned = 2, kInline = 4 };

    size_t Size() const noexcept { return size_t(m_size) | (size_t(m_sizeHigh) << 32); }
    void SetSize(size_t n) noexcept {
        m_size = uint32_t(n);
        m_sizeHigh = uint16_t(uint64_t(n) >> 32);
    }
    void Release() noexcept;
    /// Fills narrow storage of `capacity` bytes (inside the value when it fits) with `fill(out)`,
    /// which returns the bytes written, then makes it the text.
    template <class Fill>
    void PutNarrow(size_t capacity, Fill fill);
    /// Owned (or inline) copies; `undouble` turns each doubled double-quote into one.
    void AssignNarrow(std::string_view bytes, bool undouble);
    void AssignWide(std::wstring_view text, bool undouble);
    void CopyFrom(const s_string& other);
    void MoveFrom(s_string& other);

    // Kept in the base's tail padding: the value is 24 bytes.
    uint8_t m_flags = kInline;
    uint16_t m_sizeHigh = 0;
    uint32_t m_size = 0;
    union {
        const void* m_data;
        char m_inline[kInlineBytes];
    };
};

static_assert(sizeof(s_string) == 24, "text values are kept in every record: keep them small");

}  // namespace kestrel
