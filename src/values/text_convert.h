#pragma once
// Narrow/wide conversion and number parsing for file text. Classic locale only.
#include <string>
#include <string_view>

namespace kestrel {

/// Widens byte by byte (0x80-0xFF become U+0080-U+00FF); stops at the first NUL byte.
std::wstring ToWide(std::string_view bytes);

/// Narrows code units up to U+00FF to one byte each; stops before the first wider character.
std::string ToNarrow(std::wstring_view text);

/// UTF-8 of wide text (for text engines, recordings, dumps and messages); invalid code points
/// become U+FFFD.
std::string ToUtf8(std::wstring_view text);

/// Reads a leading decimal number: white space, optional sign, digits, one '.', digits, optional
/// exponent. Stops at the first other character and returns what was read; 0 when nothing
/// ("-" alone gives -0.0). Too large gives infinity, too small zero. Correctly rounded.
/// Allocation-free: it runs for every numeric field of every record.
double ParseDouble(std::wstring_view text) noexcept;
double ParseDouble(std::string_view text) noexcept;

/// The text after a leading byte-order mark, which is no content: the UTF-8 mark as file bytes
/// widened (U+00EF U+00BB U+00BF) or the decoded mark U+FEFF.
std::wstring_view SkipByteOrderMark(std::wstring_view text) noexcept;

/// Replaces every occurrence of search in target by replacement (nothing when search is empty).
void ReplaceAll(std::wstring& target, std::wstring_view search, std::wstring_view replacement);

}  // namespace kestrel
