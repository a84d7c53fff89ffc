#include "views/clipboard_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kestrel::view {
namespace {

// Each block twice the one before, within these: a short copy takes little room, a long one
// few blocks, and the last block's unused room stays small beside the text.
constexpr size_t kFirstBlockBytes = size_t(64) << 10;
constexpr size_t kLargestBlockBytes = size_t(16) << 20;
constexpr size_t kMaxBytesPerChar = 4;

/// Writes `text` as UTF-8 at `out`, which has room for kMaxBytesPerChar bytes per character;
/// answers the end.
char* EncodeAt(char* out, std::wstring_view text, bool cell) noexcept {
    for (wchar_t c : text) {
        uint32_t u = uint32_t(c);
        if (u < 0x80) {
            if (cell && (u == '\t' || u == '\r' || u == '\n')) u = ' ';
            *out++ = char(u);
            continue;
        }
        if ((u >= 0xD800 && u <= 0xDFFF) || u > 0x10FFFF) u = 0xFFFD;
        if (u < 0x800) {
            *out++ = char(0xC0 | (u >> 6));
        } else if (u < 0x10000) {
            *out++ = char(0xE0 | (u >> 12));
            *out++ = char(0x80 | ((u >> 6) & 0x3F));
        } else {
            *out++ = char(0xF0 | (u >> 18));
            *out++ = char(0x80 | ((u >> 12) & 0x3F));
            *out++ = char(0x80 | ((u >> 6) & 0x3F));
        }
        *out++ = char(0x80 | (u & 0x3F));
    }
    return out;
}

void EncodeInto(std::string& out, std::wstring_view text, bool cell) {
    const size_t at = out.size();
    out.resize(at + text.size() * kMaxBytesPerChar);
    char* end = EncodeAt(out.data() + at, text, cell);
    out.resize(size_t(end - out.data()));
}

/// Decodes UTF-8 that EncodeAt wrote (complete, well-formed sequences) onto `out`.
void DecodeOnto(std::wstring& out, const char* p, const char* end) {
    while (p < end) {
        const auto b = static_cast<unsigned char>(*p++);
        if (b < 0x80) {
            out += wchar_t(b);
            continue;
        }
        const int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
        uint32_t u = b & (0x3F >> more);
        for (int k = 0; k < more && p < end; ++k)
            u = (u << 6) | (static_cast<unsigned char>(*p++) & 0x3F);
        out += wchar_t(u);
    }
}

}  // namespace

void ClipboardText::EncodeText(std::string& out, std::wstring_view text) {
    EncodeInto(out, text, false);
}

void ClipboardText::EncodeCell(std::string& out, std::wstring_view cell) {
    EncodeInto(out, cell, true);
}

char* ClipboardText::Room(size_t bytes) {
    if (m_blocks.empty() || m_blocks.back().bytes.size() - m_blocks.back().used < bytes) {
        const size_t next = m_blocks.empty()
                                ? kFirstBlockBytes
                                : std::min(m_blocks.back().bytes.size() * 2, kLargestBlockBytes);
        m_blocks.push_back(Block{document::ZeroedArray<char>(std::max(next, bytes)), 0});
    }
    Block& last = m_blocks.back();
    return last.bytes.data() + last.used;
}

void ClipboardText::Encode(std::wstring_view text, bool cell) {
    // A long text goes in slices: room is asked for the longest encoding, not what it takes.
    constexpr size_t kSlice = size_t(64) << 10;
    while (!text.empty()) {
        const std::wstring_view slice = text.substr(0, kSlice);
        text.remove_prefix(slice.size());
        char* start = Room(slice.size() * kMaxBytesPerChar);
        const size_t written = size_t(EncodeAt(start, slice, cell) - start);
        m_blocks.back().used += written;
        m_size += written;
    }
}

void ClipboardText::AppendUtf8(std::string_view bytes) {
    if (bytes.empty()) return;
    std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
    m_blocks.back().used += bytes.size();
    m_size += bytes.size();
}

void ClipboardText::CopyTo(char* out) const noexcept {
    for (const Block& block : m_blocks) {
        std::memcpy(out, block.bytes.data(), block.used);
        out += block.used;
    }
}

std::string ClipboardText::Utf8() const {
    std::string bytes(m_size, '\0');
    CopyTo(bytes.data());
    return bytes;
}

std::wstring ClipboardText::ToWide() const {
    std::wstring text;
    text.reserve(m_size);
    for (const Block& block : m_blocks)
        DecodeOnto(text, block.bytes.data(), block.bytes.data() + block.used);
    return text;
}

}  // namespace kestrel::view
