/*
 * Stores short texts in cells of fixed size and reads them back unchanged. Setting a cell first
 * releases what it held, then picks a form by length and content: packed six-bit digits, bytes in
 * place, or a pointer with a length. The kind byte records that choice, and reading and releasing
 * go by it alone. The second type keeps ownership of its value in the low bit of the pointer.
 */
#include "model/text_cells.h"

#include <array>
#include <cstring>
#include <new>

#include "model/record_arena.h"

namespace kestrel::document {
namespace {

constexpr size_t kGuidChars = 22;
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> MakeDigits() {
    std::array<int8_t, 256> digits{};
    for (int8_t& d : digits) d = -1;
    // Stopping at 64 leaves out the literal's closing null, so a zero byte keeps -1 and counts as
    // no digit.
    for (int k = 0; k < 64; ++k) digits[static_cast<unsigned char>(kAlphabet[k])] = int8_t(k);
    return digits;
}
constexpr std::array<int8_t, 256> kDigits = MakeDigits();

}  // namespace

void GuidCell::Release() noexcept {
    if (m_kind == kOwned) delete[] Pointed().data();
    m_kind = 0;
}

void GuidCell::PutPointer(const char* data, size_t size) noexcept {
    const uint32_t size32 = uint32_t(size);
    // The packed class has alignment 1, so the pointer and length go in and out by memcpy, not
    // through typed pointers.
    std::memcpy(m_bytes, &data, sizeof data);
    std::memcpy(m_bytes + sizeof data, &size32, sizeof size32);
}

std::string_view GuidCell::Pointed() const noexcept {
    const char* data = nullptr;
    uint32_t size = 0;
    std::memcpy(&data, m_bytes, sizeof data);
    std::memcpy(&size, m_bytes + sizeof data, sizeof size);
    return {data, size};
}

// A copy in the pool is not freed when the text is replaced; only a block of kind kOwned is.
void GuidCell::Set(std::string_view bytes, RecordArena* pool) {
    Release();
    if (bytes.size() == kGuidChars) {
        // 22 characters of six bits: 128 bits go to the bytes, the last four to the kind.
        uint8_t packed[16];
        uint32_t bits = 0;
        int held = 0;
        size_t out = 0;
        bool digits = true;
        for (char c : bytes) {
            const int digit = kDigits[static_cast<unsigned char>(c)];
            if (digit < 0) {
                digits = false;
                break;
            }
            // "D5" gives digits 3 and 57: bits become 249 with 12 held, byte 15 goes out and the
            // low four bits, 9, stay for the next character.
            bits = (bits << 6) | uint32_t(digit);
            held += 6;
            if (held >= 8 && out < sizeof packed) {
                held -= 8;
                packed[out++] = uint8_t(bits >> held);
                bits &= (uint32_t(1) << held) - 1;
            }
        }
        if (digits) {
            std::memcpy(m_bytes, packed, sizeof packed);
            m_kind = uint8_t(kPacked | (bits & 0x0F));
            return;
        }
    }
    if (bytes.size() <= kInlineMax) {
        if (!bytes.empty()) std::memcpy(m_bytes, bytes.data(), bytes.size());
        m_kind = uint8_t(bytes.size());
        return;
    }
    // The cell is already released here, so a throw leaves it empty.
    if (bytes.size() > UINT32_MAX) throw std::bad_alloc();  // no field of a file is that long
    char* copy = pool ? pool->AllocateBytes(bytes.size()) : new char[bytes.size()];
    std::memcpy(copy, bytes.data(), bytes.size());
    PutPointer(copy, bytes.size());
    m_kind = pool ? kBorrowed : kOwned;
}

std::string GuidCell::Text() const {
    if (m_kind <= kInlineMax) return std::string(reinterpret_cast<const char*>(m_bytes), m_kind);
    if (m_kind == kBorrowed || m_kind == kOwned) return std::string(Pointed());
    std::string text(kGuidChars, '\0');
    uint32_t bits = 0;
    int held = 0;
    size_t in = 0;
    bool tailTaken = false;
    for (char& c : text) {
        while (held < 6) {
            if (in < sizeof m_bytes) {
                bits = (bits << 8) | m_bytes[in++];
                held += 8;
            } else if (!tailTaken) {
                // The sixteen bytes leave two bits for the last character; these four complete it.
                bits = (bits << 4) | (m_kind & 0x0Fu);
                held += 4;
                tailTaken = true;
            } else {
                break;  // 132 bits make the 22 characters: never reached
            }
        }
        held -= 6;
        c = kAlphabet[(bits >> held) & 63];
        bits &= (uint32_t(1) << held) - 1;
    }
    return text;
}

s_string GuidCell::ToValue() const {
    const std::string bytes = Text();
    std::wstring wide(bytes.size(), L'\0');
    // Going through unsigned char keeps byte 0xE9 as 0x00E9 where char is signed.
    for (size_t k = 0; k < bytes.size(); ++k) wide[k] = wchar_t(static_cast<unsigned char>(bytes[k]));
    s_string value;
    value.set_text(wide);
    return value;
}

SharedText& SharedText::operator=(const s_string& value) {
    // Copying before the release keeps the old value if the copy throws, and lets a cell be
    // assigned its own value.
    auto* own = new s_string(value);
    Release();
    m_bits = reinterpret_cast<uintptr_t>(own) | kOwnedBit;
    return *this;
}

s_string& SharedText::Empty() noexcept {
    static s_string empty;
    return empty;
}

void SharedText::Release() noexcept {
    if (m_bits & kOwnedBit) delete reinterpret_cast<s_string*>(m_bits & ~kOwnedBit);
    m_bits = 0;
}

}  // namespace kestrel::document
