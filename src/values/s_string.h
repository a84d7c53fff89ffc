#pragma once
// The value of every text field: codes, names, descriptions, user-defined texts.
#include <string>
#include <string_view>
#include <utility>

#include "values/s_val.h"

namespace kestrel {

/// A wide text. Text taken from outside (construction, assignment of text) has each doubled
/// double-quote turned into one; copies of a value keep their text as it is.
class s_string : public s_val {
public:
    /// Empty text, present.
    s_string() = default;
    /// Present text, undoubled; a null pointer gives empty text.
    s_string(const wchar_t* text);
    s_string(const std::wstring& text);
    /// Narrow text widened byte by byte (up to the first NUL), then undoubled.
    s_string(const std::string& text);

    s_string(const s_string& other) = default;
    s_string(s_string&& other) noexcept = default;
    /// Copies text and null flag unchanged.
    s_string& operator=(const s_string& other) = default;
    s_string& operator=(s_string&& other) noexcept = default;
    /// Replace the text (undoubled); the null flag stays as it was.
    s_string& operator=(const wchar_t* text);
    s_string& operator=(const std::wstring& text);
    /// Takes the text over without a copy, then undoubles it in place.
    s_string& operator=(std::wstring&& text) noexcept;

    /// Appends text as it is (no undoubling); a null pointer appends nothing.
    void append(const wchar_t* text);
    /// Replaces the text exactly as given (no undoubling): for text the program made itself.
    void set_text(std::wstring text) noexcept { m_text = std::move(text); }
    /// Replaces every occurrence of search, left to right, resuming after each replacement.
    void replace_all(std::wstring_view search, std::wstring_view replacement);

    std::wstring to_string() const override { return m_text; }
    /// The text itself, without a copy (hashing and lookups at load).
    const std::wstring& text() const noexcept { return m_text; }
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

private:
    void Undouble() noexcept;

    std::wstring m_text;
};

}  // namespace kestrel
