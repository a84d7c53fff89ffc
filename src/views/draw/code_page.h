#pragma once
// Showing file text in a document code page. File text is stored one byte per character; these
// functions turn the characters back into exactly those bytes and decode them with iconv.
#include <string>
#include <string_view>


namespace kestrel::view {

/// The text decoded from code page codePage (a platform code-page number such as 1251).
/// Code page 0 returns the text unchanged, and so does text with a character above U+00FF
/// (it was decoded already) or a code page iconv does not know. Bytes the code page leaves
/// undefined become U+FFFD.
std::wstring DecodeCodePage(std::wstring_view text, int codePage);

}  // namespace kestrel::view
