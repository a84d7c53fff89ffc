#pragma once
// Compact storage of two kinds of text that records hold by the hundred thousand: GUIDs, which
// exchange files write as 22 characters of the base-64 alphabet and which pack into 17 bytes,
// and texts that many records of one document repeat (user names), kept once and pointed to.
//
//   GuidCell guid;
//   guid.Set("D5CCFSTUbEHmsRwMhj7nWC", &arena);   // packed: no pool bytes
//   std::string text = guid.Text();                 // the 22 characters again
//   SharedText user;
//   user.Share(internedValue);                      // borrowed from the document
#include <cstdint>
#include <string>
#include <string_view>

#include "values/s_string.h"

namespace kestrel::document {

class RecordArena;

/// A text kept exactly as set: 22 characters of the base-64 alphabet ("A-Za-z0-9+/") are packed
/// into the cell; any other text up to 16 bytes lives inside it; a longer one in `pool` when
/// given, else in a block the cell owns. Empty when made.
class __attribute__((packed)) GuidCell {
public:
    GuidCell() noexcept = default;
    ~GuidCell() { Release(); }
    GuidCell(const GuidCell&) = delete;
    GuidCell& operator=(const GuidCell&) = delete;

    /// Replaces the text with `bytes` as they are; `pool` (may be null) keeps a long text's bytes
    /// for as long as the record lives.
    void Set(std::string_view bytes, RecordArena* pool);
    /// The text, byte for byte as set.
    std::string Text() const;
    /// The text as a value object, widened byte by byte.
    s_string ToValue() const;
    bool empty() const noexcept { return m_kind == 0; }
    /// True when the cell holds no block of its own.
    bool OwnsNothing() const noexcept { return m_kind != kOwned; }

private:
    static constexpr uint8_t kInlineMax = 16;
    static constexpr uint8_t kBorrowed = 0x40;  // m_bytes: pointer, then 32-bit length
    static constexpr uint8_t kOwned = 0x41;
    static constexpr uint8_t kPacked = 0x80;  // low four bits: the last character's low bits

    void Release() noexcept;
    void PutPointer(const char* data, size_t size) noexcept;
    std::string_view Pointed() const noexcept;

    uint8_t m_bytes[16] = {};
    uint8_t m_kind = 0;  // 0 to 16: that many bytes inside
};

static_assert(sizeof(GuidCell) == 17, "records hold many of these");

/// A text that many records of one document repeat: a value the document keeps (borrowed), or a
/// value of the record's own. Unset, it reads as empty present text.
class SharedText {
public:
    SharedText() noexcept = default;
    ~SharedText() { Release(); }
    SharedText(const SharedText&) = delete;
    SharedText& operator=(const SharedText&) = delete;

    /// Borrows `value`, which must outlive the record and keep its text.
    void Share(s_string* value) noexcept {
        Release();
        m_bits = reinterpret_cast<uintptr_t>(value);
    }
    /// Keeps a copy of `value` of the record's own.
    SharedText& operator=(const s_string& value);

    /// The value, for reading; unset, a shared empty text that no one may change.
    s_string& Value() const noexcept {
        return m_bits ? *reinterpret_cast<s_string*>(m_bits & ~kOwnedBit) : Empty();
    }
    std::wstring text() const { return Value().text(); }
    /// True when the record holds no value of its own.
    bool OwnsNothing() const noexcept { return (m_bits & kOwnedBit) == 0; }

private:
    static constexpr uintptr_t kOwnedBit = 1;  // values are aligned: the low bit is free
    static s_string& Empty() noexcept;
    void Release() noexcept;

    uintptr_t m_bits = 0;
};

}  // namespace kestrel::document
