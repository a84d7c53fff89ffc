#pragma once
// Clipboard text as the tables write it: UTF-8, which is what the clipboard hands to other
// programs, kept in blocks that never move. A large table copies to hundreds of megabytes:
// wide text would take four times the memory, and one growing buffer would copy it and fault
// its pages in again on every growth. Blocks grow as the text does; large ones take fresh
// pages all at once (huge pages where the kernel has them at hand).
//
//   ClipboardText text;
//   text.AppendCell(L"Activity\tID");  // "Activity ID": cells keep no TAB, CR or LF
//   text.Append(L'\n');
//   std::vector<char> bytes(text.Size());
//   text.CopyTo(bytes.data());
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/fresh_pages.h"

namespace kestrel::view {

class ClipboardText {
public:
    /// Appends text as it is.
    void Append(std::wstring_view text) { Encode(text, false); }
    void Append(wchar_t c) { Encode(std::wstring_view(&c, 1), false); }
    /// Appends one cell: TAB, CR and LF become spaces, so that the columns stay aligned.
    void AppendCell(std::wstring_view cell) { Encode(cell, true); }
    /// Appends UTF-8 bytes that EncodeCell or EncodeText wrote.
    void AppendUtf8(std::string_view bytes);

    /// Bytes written so far.
    size_t Size() const noexcept { return m_size; }
    bool Empty() const noexcept { return m_size == 0; }
    /// Copies the Size() bytes to `out`.
    void CopyTo(char* out) const noexcept;
    /// The bytes in one string.
    std::string Utf8() const;
    /// The text as wide characters.
    std::wstring ToWide() const;

    /// Appends `text` to `out` as UTF-8; a character that is no Unicode scalar value becomes
    /// U+FFFD.
    static void EncodeText(std::string& out, std::wstring_view text);
    /// As EncodeText, with TAB, CR and LF as spaces.
    static void EncodeCell(std::string& out, std::wstring_view cell);

private:
    struct Block {
        document::ZeroedArray<char> bytes;
        size_t used = 0;
    };
    void Encode(std::wstring_view text, bool cell);
    /// Room for `bytes` more at the end of the last block, which a new block gives when needed.
    char* Room(size_t bytes);

    std::vector<Block> m_blocks;
    size_t m_size = 0;
};

}  // namespace kestrel::view
