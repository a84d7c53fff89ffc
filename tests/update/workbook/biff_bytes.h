#pragma once
// Hand-made BIFF8 bytes for the workbook tests: records, whole "Workbook" streams of one
// worksheet, and a record walker that reads a stream without the library, as an independent
// reader would.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "update/workbook/compound_file.h"

namespace kestrel::test {

using Bytes = std::vector<uint8_t>;

inline void PutU16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void PutU32(Bytes& b, uint32_t v) {
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}
inline uint16_t U16At(const Bytes& b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }
inline uint32_t U32At(const Bytes& b, size_t at) { return U16At(b, at) | uint32_t(U16At(b, at + 2)) << 16; }

/// One record: header and payload.
inline Bytes Rec(uint16_t code, const Bytes& payload) {
    Bytes out;
    PutU16(out, code);
    PutU16(out, uint32_t(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

/// A cell record's payload: row, column, XF, then the rest.
inline Bytes CellPayload(uint16_t row, uint16_t column, uint16_t xf, const Bytes& rest = {}) {
    Bytes out;
    PutU16(out, row);
    PutU16(out, column);
    PutU16(out, xf);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

inline Bytes Bof(uint16_t type) {
    Bytes p;
    PutU16(p, 0x0600);
    PutU16(p, type);
    PutU16(p, 0x19A0);
    PutU16(p, 0x07CD);
    PutU32(p, 0);
    PutU32(p, 0);
    return Rec(0x0809, p);
}

inline Bytes Eof() { return Rec(0x000A, {}); }

/// A narrow shared-string table of the texts, in one record.
inline Bytes Sst(std::initializer_list<std::string> texts) {
    Bytes p;
    PutU32(p, uint32_t(texts.size()));
    PutU32(p, uint32_t(texts.size()));
    for (const std::string& t : texts) {
        PutU16(p, uint32_t(t.size()));
        p.push_back(0);
        p.insert(p.end(), t.begin(), t.end());
    }
    return Rec(0x00FC, p);
}

/// A stream of the globals (one cell XF, the given shared strings, one sheet entry) and one
/// worksheet whose records between its BOF and EOF are `sheetBody`.
inline Bytes OneSheetStream(const Bytes& sheetBody, const Bytes& sst = Sst({})) {
    Bytes xf;
    for (uint32_t v : {0u, 0u, 0x0001u}) PutU16(xf, v);
    xf.insert(xf.end(), {0x20, 0, 0, 0});
    PutU32(xf, 0);
    PutU32(xf, 0);
    PutU16(xf, 0x20C0);
    Bytes globals = Bof(0x0005);
    const Bytes xfRecord = Rec(0x00E0, xf);
    globals.insert(globals.end(), xfRecord.begin(), xfRecord.end());
    const size_t boundAt = globals.size();
    Bytes bound;
    PutU32(bound, 0);
    bound.insert(bound.end(), {0, 0, 2, 0, 'S', '1'});
    const Bytes boundRecord = Rec(0x0085, bound);
    globals.insert(globals.end(), boundRecord.begin(), boundRecord.end());
    globals.insert(globals.end(), sst.begin(), sst.end());
    const Bytes eof = Eof();
    globals.insert(globals.end(), eof.begin(), eof.end());
    const uint32_t sheetAt = uint32_t(globals.size());
    for (int i = 0; i < 4; ++i) globals[boundAt + 4 + size_t(i)] = uint8_t(sheetAt >> (8 * i));
    const Bytes bof = Bof(0x0010);
    globals.insert(globals.end(), bof.begin(), bof.end());
    globals.insert(globals.end(), sheetBody.begin(), sheetBody.end());
    globals.insert(globals.end(), eof.begin(), eof.end());
    return globals;
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

/// Writes a compound file whose "Workbook" stream holds the bytes.
inline bool WriteWorkbookFile(const std::filesystem::path& path, const Bytes& stream) {
    auto file = XlsKit::CompoundFile::Create(path);
    return file && file->WriteStream("Workbook", stream.data(), stream.size()) == 1;
}

/// The records of a stream as (offset, code, length), CONTINUE pieces included.
struct WalkedRecord {
    size_t offset;
    uint16_t code;
    uint16_t length;
};
inline std::vector<WalkedRecord> WalkRecords(const Bytes& stream) {
    std::vector<WalkedRecord> out;
    for (size_t at = 0; at + 4 <= stream.size();) {
        const uint16_t length = U16At(stream, at + 2);
        out.push_back({at, U16At(stream, at), length});
        at += 4 + length;
    }
    return out;
}

/// Moves the value record of cell (row, column) of the workbook file's worksheet `sheet` (counted
/// from 0) to another column of its row, as one flipped bit of its column field would; false when
/// the sheet has no such record.
inline bool MoveCellRecord(const std::filesystem::path& workbook, int sheet, uint16_t row,
                           uint16_t column, uint16_t toColumn) {
    auto file = XlsKit::CompoundFile::Open(workbook);
    Bytes stream;
    if (!file || file->ReadStream("Workbook", stream) != 1) return false;
    const std::initializer_list<uint16_t> valueCodes = {0x00FD, 0x0203, 0x027E,
                                                         0x0205, 0x0204, 0x0006};
    int worksheet = -1;
    for (const WalkedRecord& r : WalkRecords(stream)) {
        if (r.code == 0x0809 && r.length >= 4 && U16At(stream, r.offset + 6) == 0x0010) ++worksheet;
        if (worksheet != sheet || r.length < 6 ||
            std::find(valueCodes.begin(), valueCodes.end(), r.code) == valueCodes.end() ||
            U16At(stream, r.offset + 4) != row || U16At(stream, r.offset + 6) != column)
            continue;
        stream[r.offset + 6] = uint8_t(toColumn);
        stream[r.offset + 7] = uint8_t(toColumn >> 8);
        return file->WriteStream("Workbook", stream.data(), stream.size()) == 1;
    }
    return false;
}

}  // namespace kestrel::test
