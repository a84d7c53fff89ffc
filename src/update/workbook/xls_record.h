#pragma once
// The records of a BIFF8 workbook stream and their framing: a 4-byte header (code, length),
// payloads longer than 8224 bytes continued in CONTINUE records, and the two string forms that
// records embed. Every reader is given the bytes that remain and never reads past them: a
// record that does not fit raises FormatError, which the workbook file turns into a failed open.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace XlsKit {

constexpr uint16_t kContinue = 0x003C;
constexpr uint32_t kMaxPiece = 8224;

/// A stream that is not a well-formed workbook. Never leaves the library.
struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Little-endian access. The checked reads raise FormatError past the end; ReadU16Or0 answers 0.
uint16_t ReadU16(std::span<const uint8_t> bytes, size_t offset);
uint16_t ReadU16Or0(std::span<const uint8_t> bytes, size_t offset);
uint32_t ReadU32(std::span<const uint8_t> bytes, size_t offset);
double ReadDouble(std::span<const uint8_t> bytes, size_t offset);
void WriteU16(std::span<uint8_t> bytes, size_t offset, uint16_t value);
void WriteU32(std::span<uint8_t> bytes, size_t offset, uint32_t value);
void WriteDouble(std::span<uint8_t> bytes, size_t offset, double value);
void ReadU16Array(std::span<const uint8_t> bytes, size_t offset, size_t n,
                  std::vector<uint16_t>& out);
void WriteU16Array(std::span<uint8_t> bytes, size_t offset, const std::vector<uint16_t>& in);
inline uint16_t PeekU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline void PutU16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

/// Raises FormatError when a record's payload is longer than its kind holds: whatever lies
/// beyond would be records of the stream, read over as if they were part of this one.
void NoLongerThan(size_t length, size_t most, const char* kind);
/// Raises FormatError unless the payload is exactly as long as its fields.
void ExactLength(size_t length, size_t fields, const char* kind);

/// Narrow text is the 8-bit form of BIFF8 strings: one byte per character 0-255.
std::wstring WidenText(const std::string& narrow);
/// Characters above 255 have no narrow form and become "?"; only readers use this.
std::string NarrowText(const std::wstring& wide);
/// UTF-16 units to characters and back (surrogate pairs joined and split).
std::wstring FromUtf16(const std::u16string& units);
std::u16string ToUtf16(const std::wstring& text);
/// True when every unit has an 8-bit form.
bool FitsNarrow(const std::u16string& units);

class Record {
public:
    Record() = default;
    explicit Record(uint16_t recordCode) : code(recordCode) {}
    virtual ~Record() = default;
    Record(const Record&) = default;
    Record& operator=(const Record&) = default;
    Record(Record&&) noexcept = default;
    Record& operator=(Record&&) noexcept = default;

    /// Reads the record at `p` (with its CONTINUE pieces) out of `available` bytes; returns the
    /// bytes consumed.
    virtual size_t Parse(const uint8_t* p, size_t available);
    /// Writes the record with its headers; `out` holds GetTotalSize() bytes. Returns the bytes
    /// written.
    virtual size_t Serialize(uint8_t* out);
    virtual uint32_t GetPayloadSize();
    virtual uint32_t GetTotalSize();

    uint16_t code = 0;
    std::vector<uint8_t> payload;
    uint32_t payloadSize = 0;
    uint32_t totalSize = 4;
    std::vector<uint32_t> continuePositions;

protected:
    /// Decodes the fields from `payload` (after the framing was read).
    virtual void Decode() {}
    /// Sizes `payload` and writes the fields into it.
    virtual void Encode() {}
    /// The payload size the fields need.
    virtual uint32_t FieldSize() const { return uint32_t(payload.size()); }
    /// Fixed-size records never continue.
    bool UsesPositions() const;

    /// Records of a small fixed layout (rows and cells, of which a sheet holds many) read their
    /// fields straight from the stream's bytes and write them straight into it, and keep no
    /// payload: they answer true and implement the two calls below in place of Decode and Encode.
    virtual bool FieldsInPlace() const { return false; }
    /// Reads the fields from the payload's bytes (all of them, exactly).
    virtual void DecodeFields(std::span<const uint8_t> /*fields*/) {}
    /// Writes the fields into FieldSize() bytes that are zero.
    virtual void EncodeFields(std::span<uint8_t> /*fields*/) const {}
};

/// Lays out `count` characters of a string (16-bit `units` when `wide`) from `size` on, in a
/// payload cut into pieces: the current piece ends at `pieceEnd`, each later one restates the
/// option byte, and no cut falls inside a character or between the halves of a surrogate pair.
/// Records every cut in `positions` (when given); returns the size after the characters.
uint64_t PlaceCharacters(uint64_t size, uint64_t& pieceEnd, const char16_t* units, size_t count,
                         bool wide, std::vector<uint32_t>* positions);

/// Reads characters of a string inside a joined payload whose pieces begin at `positions`:
/// each piece that a string's characters run into starts with its own option byte.
class PayloadReader {
public:
    PayloadReader(const std::vector<uint8_t>& payload, const std::vector<uint32_t>& positions,
                  size_t offset)
        : m_payload(payload), m_positions(positions), m_offset(offset) {}
    size_t Offset() const { return m_offset; }
    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    /// Skips bytes that are not characters (runs, phonetic data): no option bytes in them.
    void Skip(size_t n);
    /// `count` characters, first piece in the width of `wide`; the result in units.
    void Characters(size_t count, bool wide, std::u16string& out);

private:
    size_t NextBoundary() const;
    const std::vector<uint8_t>& m_payload;
    const std::vector<uint32_t>& m_positions;
    size_t m_offset;
};

/// The string with a one-byte length (FONT and BOUNDSHEET names).
class ShortString {
public:
    void SetNarrow(const std::string& text);
    void SetWide(const std::u16string& text);
    bool IsWide() const { return option & 1; }
    /// The text as characters, whichever form it has.
    std::wstring Text() const;
    size_t Parse(const std::vector<uint8_t>& payload, size_t offset);
    size_t Serialize(std::vector<uint8_t>& payload, size_t offset) const;
    size_t Size() const { return 2 + (IsWide() ? wide.size() * 2 : narrow.size()); }

    std::u16string wide;
    std::string narrow;
    uint8_t option = 0;
};

/// The string with a two-byte length (FORMAT and STYLE names, shared strings).
class LongString {
public:
    void SetNarrow(const std::string& text);
    void SetWide(const std::u16string& text);
    bool IsWide() const { return option != 0xFF && (option & 1); }
    std::wstring Text() const;
    size_t CharCount() const { return IsWide() ? wide.size() : narrow.size(); }
    /// Reads the string, its runs and phonetic block skipped.
    void Parse(PayloadReader& in);
    size_t Serialize(std::vector<uint8_t>& payload, size_t offset) const;
    size_t Size() const { return 3 + (IsWide() ? wide.size() * 2 : narrow.size()); }

    std::u16string wide;
    std::string narrow;
    uint8_t option = 0xFF;
    uint16_t runCount = 0;
    uint32_t phoneticSize = 0;
};

/// The stream bytes of a list of records, and the list written one record after another.
template <class T>
uint32_t SizeOf(std::vector<T>& records) {
    uint32_t total = 0;
    for (T& record : records) total += record.GetTotalSize();
    return total;
}

template <class T>
size_t WriteAll(std::vector<T>& records, uint8_t* out) {
    size_t written = 0;
    for (T& record : records) written += record.Serialize(out + written);
    return written;
}

class BOF : public Record {
public:
    BOF() : Record(0x0809) {}
    uint16_t version = 0x0600;
    uint16_t type = 0x0005;
    uint16_t build = 0x19A0;
    uint16_t year = 0x07CD;
    uint8_t history[8] = {};

protected:
    void Decode() override;
    void Encode() override;
    uint32_t FieldSize() const override { return 16; }
};

class XlsKitEOF : public Record {
public:
    XlsKitEOF() : Record(0x000A) {}

protected:
    void Decode() override { ExactLength(payload.size(), 0, "EOF"); }
    void Encode() override { payload.clear(); }
    uint32_t FieldSize() const override { return 0; }
};

}  // namespace XlsKit
