/*
 * Turns the bytes of a workbook stream into records and back. Record::Parse joins a record and its
 * CONTINUE pieces into one payload, notes where each piece began, and hands over to Decode, or to
 * DecodeFields for kinds that read in place; Serialize runs the other way and cuts the payload up
 * again. The piece starts in continuePositions matter to strings, because PlaceCharacters and
 * PayloadReader must agree on where an extra option byte sits. A caller sizes its buffer with
 * GetTotalSize before Serialize, which does no bounds checks of its own.
 */
#include "update/workbook/xls_record.h"

#include <algorithm>
#include <cstring>

namespace XlsKit {
namespace {

// Compares by subtraction because offset + n could wrap around for a huge n and pass the test.
void Need(std::span<const uint8_t> bytes, size_t offset, size_t n) {
    if (offset > bytes.size() || n > bytes.size() - offset) throw FormatError("record too short");
}

// Fills the four zeros at indexes 9 to 12 from the right, lowest hex digit first: code 0x00E0
// gives "record 0x00E0".
[[noreturn]] void WrongLength(uint16_t code) {
    static const char digits[] = "0123456789ABCDEF";
    std::string name = "record 0x0000";
    for (int i = 0; i < 4; ++i) name[size_t(12 - i)] = digits[(code >> (4 * i)) & 0xF];
    throw FormatError(name + " length does not fit its kind");
}

}  // namespace

void NoLongerThan(size_t length, size_t most, const char* kind) {
    if (length > most) throw FormatError(std::string(kind) + " longer than its kind holds");
}

void ExactLength(size_t length, size_t fields, const char* kind) {
    if (length != fields) throw FormatError(std::string(kind) + " length does not fit its fields");
}

uint16_t ReadU16(std::span<const uint8_t> bytes, size_t offset) {
    Need(bytes, offset, 2);
    return PeekU16(bytes.data() + offset);
}

// For trailing fields that a shorter record may leave out; a lone last byte also counts as absent.
uint16_t ReadU16Or0(std::span<const uint8_t> bytes, size_t offset) {
    if (offset > bytes.size() || bytes.size() - offset < 2) return 0;
    return PeekU16(bytes.data() + offset);
}

uint32_t ReadU32(std::span<const uint8_t> bytes, size_t offset) {
    Need(bytes, offset, 4);
    const uint8_t* p = bytes.data() + offset;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Assembles the bits from the highest byte down, so the result does not depend on the byte order
// of the host.
double ReadDouble(std::span<const uint8_t> bytes, size_t offset) {
    Need(bytes, offset, 8);
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = bits << 8 | bytes[offset + size_t(i)];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The write helpers do not check the range: the caller must have sized the bytes first.
void WriteU16(std::span<uint8_t> bytes, size_t offset, uint16_t value) {
    PutU16(bytes.data() + offset, value);
}

void WriteU32(std::span<uint8_t> bytes, size_t offset, uint32_t value) {
    PutU32(bytes.data() + offset, value);
}

void WriteDouble(std::span<uint8_t> bytes, size_t offset, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i) bytes[offset + size_t(i)] = uint8_t(bits >> (8 * i));
}

void ReadU16Array(std::span<const uint8_t> bytes, size_t offset, size_t n,
                  std::vector<uint16_t>& out) {
    // Checked before the resize, so a count larger than the record fails without allocating for
    // it.
    Need(bytes, offset, n * 2);
    out.resize(n);
    for (size_t i = 0; i < n; ++i) out[i] = PeekU16(bytes.data() + offset + 2 * i);
}

void WriteU16Array(std::span<uint8_t> bytes, size_t offset, const std::vector<uint16_t>& in) {
    for (size_t i = 0; i < in.size(); ++i) PutU16(bytes.data() + offset + 2 * i, in[i]);
}

// The cast to unsigned char keeps bytes above 127 from turning negative where char is signed: 0xE9
// becomes 233.
std::wstring WidenText(const std::string& narrow) {
    std::wstring out(narrow.size(), L'\0');
    std::transform(narrow.begin(), narrow.end(), out.begin(),
                   [](char c) { return wchar_t(static_cast<unsigned char>(c)); });
    return out;
}

std::string NarrowText(const std::wstring& wide) {
    std::string out(wide.size(), '\0');
    std::transform(wide.begin(), wide.end(), out.begin(), [](wchar_t c) {
        return uint32_t(c) <= 0xFF ? char(static_cast<unsigned char>(c)) : '?';
    });
    return out;
}

std::wstring FromUtf16(const std::u16string& units) {
    std::wstring out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            out.push_back(wchar_t(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00)));
            ++i;
        } else {
            out.push_back(wchar_t(u));  // a lone surrogate is kept as it was
        }
    }
    return out;
}

std::u16string ToUtf16(const std::wstring& text) {
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        const uint32_t v = uint32_t(c);
        if (v >= 0x10000 && v <= 0x10FFFF) {
            out.push_back(char16_t(0xD800 + ((v - 0x10000) >> 10)));
            out.push_back(char16_t(0xDC00 + ((v - 0x10000) & 0x3FF)));
        } else {
            // Lone surrogates pass through unchanged, matching FromUtf16; values beyond 0x10FFFF
            // have no UTF-16 form and become U+FFFD.
            out.push_back(char16_t(v > 0xFFFF ? 0xFFFD : v));
        }
    }
    return out;
}

bool FitsNarrow(const std::u16string& units) {
    return std::all_of(units.begin(), units.end(), [](char16_t u) { return u <= 0xFF; });
}

// ---- Record framing ----

size_t Record::Parse(const uint8_t* p, size_t available) {
    if (available < 4) throw FormatError("truncated record header");
    code = PeekU16(p);
    const size_t length = PeekU16(p + 2);
    // Once this holds, available - total cannot wrap below zero in the tests that follow.
    if (length > available - 4) throw FormatError("record runs past the stream");
    continuePositions.clear();
    size_t total = 4 + length;
    // With no CONTINUE behind it the payload lies in one stretch of the stream, so the fields can
    // be read without a copy. An in-place record that is continued takes the joining path below.
    if (FieldsInPlace() && !(available - total >= 4 && PeekU16(p + total) == kContinue)) {
        payload.clear();
        payloadSize = uint32_t(length);
        totalSize = uint32_t(total);
        // The length is compared only after decoding, so DecodeFields must check its own reads
        // against the span it gets.
        DecodeFields({p + 4, length});
        // Records of a fixed layout hold their fields and nothing else.
        if (length != FieldSize()) WrongLength(code);
        return total;
    }
    payload.assign(p + 4, p + 4 + length);
    while (available - total >= 4 && PeekU16(p + total) == kContinue) {
        const size_t piece = PeekU16(p + total + 2);
        if (piece > available - total - 4) throw FormatError("CONTINUE runs past the stream");
        // Positions are offsets in the joined payload, headers not counted. Pieces of 8224 and 100
        // bytes give position 8224, a payload of 8324 and a total of 8332 bytes consumed.
        continuePositions.push_back(uint32_t(payload.size()));
        payload.insert(payload.end(), p + total + 4, p + total + 4 + piece);
        total += 4 + piece;
    }
    payloadSize = uint32_t(payload.size());
    totalSize = uint32_t(total);
    if (FieldsInPlace()) {
        DecodeFields(payload);
        if (payload.size() != FieldSize()) WrongLength(code);
    } else {
        Decode();
    }
    return total;
}

// Decides whether the noted cuts still suit the present field size: they must not run backwards or
// past the end, and each piece length must fit the 16-bit header field. Equal neighbours are
// allowed and make an empty piece. If a record cut at 8224 shrinks to 5000 bytes, the answer is
// false and the even cuts are used instead.
bool Record::UsesPositions() const {
    if (continuePositions.empty()) return false;
    const uint32_t size = FieldSize();
    uint32_t previous = 0;
    for (uint32_t position : continuePositions) {
        if (position < previous || position > size || position - previous > 0xFFFF) return false;
        previous = position;
    }
    return size - previous <= 0xFFFF;
}

uint32_t Record::GetPayloadSize() {
    payloadSize = FieldSize();
    return payloadSize;
}

uint32_t Record::GetTotalSize() {
    // Must come before UsesPositions, since an override of GetPayloadSize may set the piece
    // boundaries anew.
    const uint32_t size = GetPayloadSize();
    // Without usable positions the pieces are counted by rounding up, and an empty payload still
    // needs one header. A size of 8225 takes two pieces, 8233 bytes in all. Serialize has to cut
    // by the same rule, or the buffer would not match.
    const uint32_t pieces = UsesPositions() ? uint32_t(continuePositions.size()) + 1
                                            : std::max<uint32_t>(1, (size + kMaxPiece - 1) / kMaxPiece);
    totalSize = size + 4 * pieces;
    return totalSize;
}

size_t Record::Serialize(uint8_t* out) {
    // The short way for in-place records that fit one piece: the fields go straight into the
    // output and payload is left alone.
    if (FieldsInPlace() && continuePositions.empty()) {
        const uint32_t size = FieldSize();
        if (size <= kMaxPiece) {
            PutU16(out, code);
            PutU16(out + 2, uint16_t(size));
            // EncodeFields counts on zeroed bytes and may leave unused ones unwritten, while the
            // output buffer can hold anything.
            std::memset(out + 4, 0, size);
            EncodeFields({out + 4, size});
            payloadSize = size;
            totalSize = size + 4;
            return totalSize;
        }
    }
    if (FieldsInPlace()) {
        payload.assign(FieldSize(), 0);
        EncodeFields(payload);
    } else {
        Encode();
    }
    payloadSize = uint32_t(payload.size());
    std::vector<uint32_t> cuts;
    if (UsesPositions()) {
        cuts = continuePositions;
    } else {
        // The strict comparison avoids an empty last piece: 8224 bytes give no cut, 8225 give one.
        for (uint32_t at = kMaxPiece; at < payloadSize; at += kMaxPiece) cuts.push_back(at);
    }
    size_t written = 0;
    uint32_t start = 0;
    // One round more than there are cuts, the last running to the end of the payload; an empty
    // payload thus still gets its header.
    for (size_t i = 0; i <= cuts.size(); ++i) {
        const uint32_t end = i < cuts.size() ? cuts[i] : payloadSize;
        PutU16(out + written, i == 0 ? code : kContinue);
        PutU16(out + written + 2, uint16_t(end - start));
        if (end > start) std::memcpy(out + written + 4, payload.data() + start, end - start);
        written += 4 + (end - start);
        start = end;
    }
    totalSize = uint32_t(written);
    return written;
}

// ---- Strings ----

uint64_t PlaceCharacters(uint64_t size, uint64_t& pieceEnd, const char16_t* units, size_t count,
                         bool wide, std::vector<uint32_t>* positions) {
    const uint64_t width = wide ? 2 : 1;
    size_t done = 0;
    for (;;) {
        size_t fit = size_t(std::min<uint64_t>(count - done, (pieceEnd - size) / width));
        // A surrogate pair is one character: readers decode each piece on its own.
        if (wide && fit > 0 && done + fit < count && units[done + fit - 1] >= 0xD800 &&
            units[done + fit - 1] <= 0xDBFF && units[done + fit] >= 0xDC00 &&
            units[done + fit] <= 0xDFFF)
            --fit;
        size += fit * width;
        done += fit;
        if (done == count) return size;
        if (positions) positions->push_back(uint32_t(size));
        // Counted from the real cut, which lies before the old pieceEnd when an odd byte or a
        // surrogate pair did not fit.
        pieceEnd = size + kMaxPiece;
        size += 1;  // the option byte the piece restates
    }
}

// Returns the first piece start at or after the offset, or the payload's end. The search needs the
// positions in ascending order.
size_t PayloadReader::NextBoundary() const {
    auto it = std::lower_bound(m_positions.begin(), m_positions.end(), uint32_t(m_offset));
    return it == m_positions.end() ? m_payload.size() : std::min<size_t>(*it, m_payload.size());
}

uint8_t PayloadReader::U8() {
    Need(m_payload, m_offset, 1);
    return m_payload[m_offset++];
}

uint16_t PayloadReader::U16() {
    const uint16_t v = ReadU16(m_payload, m_offset);
    m_offset += 2;
    return v;
}

uint32_t PayloadReader::U32() {
    const uint32_t v = ReadU32(m_payload, m_offset);
    m_offset += 4;
    return v;
}

void PayloadReader::Skip(size_t n) {
    Need(m_payload, m_offset, n);
    m_offset += n;
}

void PayloadReader::Characters(size_t count, bool wide, std::u16string& out) {
    out.clear();
    // Each character takes at least one byte, so a false count reserves no more than the payload
    // could hold.
    out.reserve(std::min(count, m_payload.size()));
    while (count > 0) {
        // A string carried on into the next piece restates its width there.
        if (std::binary_search(m_positions.begin(), m_positions.end(), uint32_t(m_offset)))
            wide = U8() & 1;
        const size_t end = NextBoundary();
        const size_t width = wide ? 2 : 1;
        const size_t fit = std::min(count, (end - m_offset) / width);
        // No whole character is left before the boundary. A piece with nothing but its option byte
        // is passed over; a 16-bit character split by a cut, or the end of the payload, raises the
        // error.
        if (fit == 0) {
            if (end == m_offset && end < m_payload.size()) continue;  // an empty piece
            throw FormatError("string runs past its record");
        }
        for (size_t i = 0; i < fit; ++i) {
            const uint8_t* p = m_payload.data() + m_offset + i * width;
            out.push_back(wide ? char16_t(PeekU16(p)) : char16_t(*p));
        }
        m_offset += fit * width;
        count -= fit;
    }
}

// The other form is cleared so that only the one named by option holds text.
void ShortString::SetNarrow(const std::string& text) {
    narrow = text;
    wide.clear();
    option = 0;
}

void ShortString::SetWide(const std::u16string& text) {
    wide = text;
    narrow.clear();
    option = 1;
}

std::wstring ShortString::Text() const { return IsWide() ? FromUtf16(wide) : WidenText(narrow); }

// The length byte counts characters, not bytes: three wide ones take 2 + 6 = 8 bytes, which is the
// value returned. Only bit 0 of the option byte is kept.
size_t ShortString::Parse(const std::vector<uint8_t>& payload, size_t offset) {
    Need(payload, offset, 2);
    const size_t count = payload[offset];
    option = payload[offset + 1] & 1;
    const size_t bytes = count * (IsWide() ? 2 : 1);
    Need(payload, offset + 2, bytes);
    wide.clear();
    narrow.clear();
    if (IsWide()) {
        for (size_t i = 0; i < count; ++i) wide.push_back(char16_t(PeekU16(&payload[offset + 2 + 2 * i])));
    } else {
        narrow.assign(reinterpret_cast<const char*>(payload.data() + offset + 2), count);
    }
    return 2 + bytes;
}

size_t ShortString::Serialize(std::vector<uint8_t>& payload, size_t offset) const {
    const size_t count = std::min<size_t>(IsWide() ? wide.size() : narrow.size(), 255);
    payload[offset] = uint8_t(count);
    payload[offset + 1] = IsWide() ? 1 : 0;
    for (size_t i = 0; i < count; ++i) {
        if (IsWide()) {
            PutU16(&payload[offset + 2 + 2 * i], wide[i]);
        } else {
            payload[offset + 2 + i] = uint8_t(narrow[i]);
        }
    }
    return 2 + count * (IsWide() ? 2 : 1);
}

void LongString::SetNarrow(const std::string& text) {
    narrow = text;
    wide.clear();
    option = 0;
}

void LongString::SetWide(const std::u16string& text) {
    wide = text;
    narrow.clear();
    option = 1;
}

std::wstring LongString::Text() const { return IsWide() ? FromUtf16(wide) : WidenText(narrow); }

// The two optional sizes stand before the characters, but the data they measure follows them, so
// both are read first and skipped last. Each run takes four bytes.
void LongString::Parse(PayloadReader& in) {
    const size_t count = in.U16();
    const uint8_t flags = in.U8();
    runCount = (flags & 0x08) ? in.U16() : 0;
    phoneticSize = (flags & 0x04) ? in.U32() : 0;
    std::u16string units;
    in.Characters(count, flags & 1, units);
    in.Skip(size_t(runCount) * 4);
    in.Skip(phoneticSize);
    // A string that began in 8-bit form but continued with wider characters stays whole.
    if ((flags & 1) || !FitsNarrow(units)) {
        SetWide(units);
    } else {
        // Reached only when every unit is at most 255, so the conversion to char loses nothing.
        SetNarrow(std::string(units.begin(), units.end()));
    }
}

// Writes the characters in one stretch without restating the option byte, so no piece may be cut
// inside them. The payload must already have Size() bytes from offset on. Runs and phonetic data
// are not written, and their flags stay clear.
size_t LongString::Serialize(std::vector<uint8_t>& payload, size_t offset) const {
    const size_t count = CharCount();
    PutU16(&payload[offset], uint16_t(count));
    payload[offset + 2] = IsWide() ? 1 : 0;
    if (IsWide()) {
        for (size_t i = 0; i < count; ++i) PutU16(&payload[offset + 3 + 2 * i], wide[i]);
    } else if (count) {
        std::memcpy(&payload[offset + 3], narrow.data(), count);
    }
    return Size();
}

// Version and type are required; what a shorter record lacks reads as zero. Encode always writes
// 16 bytes, so a BOF read with 8 grows when saved.
void BOF::Decode() {
    NoLongerThan(payload.size(), 16, "BOF");
    version = ReadU16(payload, 0);
    type = ReadU16(payload, 2);
    build = ReadU16Or0(payload, 4);
    year = ReadU16Or0(payload, 6);
    for (size_t i = 0; i < 8; ++i) history[i] = 8 + i < payload.size() ? payload[8 + i] : 0;
}

void BOF::Encode() {
    payload.assign(16, 0);
    WriteU16(payload, 0, version);
    WriteU16(payload, 2, type);
    WriteU16(payload, 4, build);
    WriteU16(payload, 6, year);
    std::memcpy(payload.data() + 8, history, 8);
}

}  // namespace XlsKit
