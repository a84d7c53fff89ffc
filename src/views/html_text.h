#pragma once
// Plain text from the HTML fragments that memos, step descriptions, notes and OBS descriptions
// are stored as. A small single-pass scanner, not a parser: block tags end lines, a few elements
// are dropped with their content, entities are decoded, and everything else is text.
//
//   std::wstring text;
//   HtmlToText(text, memo.memo.text(), true);   // memo pane: lines kept
//   HtmlToText(text, obs.obs_descr.text(), false);  // one line for a form cell
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace kestrel::view {

/// The tag and element tables, shared by every conversion. A conversion keeps its own state, so
/// calls never see one another's input or mode.
class HtmlTextConverter {
public:
    /// The one process-wide converter; its tables never change after creation.
    static const HtmlTextConverter& Instance();

    /// Writes the plain text of `html` into `out` and returns it. Without `keepLineBreaks` every
    /// line feed becomes a space, which gives one line.
    std::wstring& Convert(std::wstring& out, std::wstring_view html, bool keepLineBreaks) const;

    /// Replacement text of a tag name (lower case; a closing tag with its "/"), or null.
    const std::wstring* Replacement(const std::wstring& tagName) const;
    /// True for the elements whose content is dropped ("script", "style", ...).
    bool IsSkippedElement(const std::wstring& name) const;

private:
    HtmlTextConverter();

    std::map<std::wstring, std::wstring> m_tags;
    std::set<std::wstring> m_skipped;
};

/// HtmlTextConverter::Instance().Convert(out, html, keepLineBreaks).
std::wstring& HtmlToText(std::wstring& out, std::wstring_view html, bool keepLineBreaks);

/// The one rule for every note, memo and description shown: HTML when, after a byte-order mark and
/// blanks, it starts with an "<html" tag or an HTML document type ("<!DOCTYPE html"), in any
/// letter case and with or without attributes; any other text is plain.
bool LooksLikeHtml(std::wstring_view text) noexcept;

}  // namespace kestrel::view
