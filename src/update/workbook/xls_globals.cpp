#include "update/workbook/xls_globals.h"

#include <algorithm>

namespace XlsKit {
namespace {

constexpr uint16_t kFilePass = 0x002F;

}  // namespace

void Workbook::Window1::Decode() {
    NoLongerThan(payload.size(), 18, "WINDOW1");
    uint16_t* fields[] = {&x, &y, &width, &height, &options, &activeSheet, &firstTab,
                          &selectedCount, &tabRatio};
    for (size_t i = 0; i < 9; ++i) *fields[i] = ReadU16Or0(payload, 2 * i);
}

void Workbook::Window1::Encode() {
    payload.assign(18, 0);
    const uint16_t fields[] = {x, y, width, height, options, activeSheet, firstTab,
                               selectedCount, tabRatio};
    for (size_t i = 0; i < 9; ++i) WriteU16(payload, 2 * i, fields[i]);
}

Workbook::Font::Font() : Record(0x0031) { name.SetWide(u"Arial"); }

void Workbook::Font::Decode() {
    if (payload.size() < 14) throw FormatError("FONT too short");
    height = ReadU16(payload, 0);
    options = ReadU16(payload, 2);
    colour = ReadU16(payload, 4);
    weight = ReadU16(payload, 6);
    escapement = ReadU16(payload, 8);
    underline = payload[10];
    family = payload[11];
    charset = payload[12];
    unused = payload[13];
    ExactLength(payload.size(), 14 + name.Parse(payload, 14), "FONT");
}

void Workbook::Font::Encode() {
    payload.assign(FieldSize(), 0);
    WriteU16(payload, 0, height);
    WriteU16(payload, 2, options);
    WriteU16(payload, 4, colour);
    WriteU16(payload, 6, weight);
    WriteU16(payload, 8, escapement);
    payload[10] = underline;
    payload[11] = family;
    payload[12] = charset;
    payload[13] = unused;
    name.Serialize(payload, 14);
}

void Workbook::XF::Decode() {
    ExactLength(payload.size(), 20, "XF");
    fontIndex = ReadU16(payload, 0);
    formatIndex = ReadU16(payload, 2);
    typeProtection = ReadU16(payload, 4);
    alignment = payload[6];
    rotation = payload[7];
    indent = payload[8];
    usedAttributes = payload[9];
    borderLines = ReadU32(payload, 10);
    borderColours = ReadU32(payload, 14);
    fillColours = ReadU16(payload, 18);
}

void Workbook::XF::Encode() {
    payload.assign(20, 0);
    WriteU16(payload, 0, fontIndex);
    WriteU16(payload, 2, formatIndex);
    WriteU16(payload, 4, typeProtection);
    payload[6] = alignment;
    payload[7] = rotation;
    payload[8] = indent;
    payload[9] = usedAttributes;
    WriteU32(payload, 10, borderLines);
    WriteU32(payload, 14, borderColours);
    WriteU16(payload, 18, fillColours);
}

void Workbook::Style::Decode() {
    xfWord = ReadU16(payload, 0);
    if (IsBuiltin()) {
        ExactLength(payload.size(), 4, "STYLE");
        builtinId = payload[2];
        level = payload[3];
    } else {
        PayloadReader in(payload, continuePositions, 2);
        name.Parse(in);
        ExactLength(payload.size(), in.Offset(), "STYLE");
    }
}

void Workbook::Style::Encode() {
    payload.assign(FieldSize(), 0);
    WriteU16(payload, 0, xfWord);
    if (IsBuiltin()) {
        payload[2] = builtinId;
        payload[3] = level;
    } else {
        name.Serialize(payload, 2);
    }
}

Workbook::Format::Format() : Record(0x041E) { text.SetWide(u"General"); }

void Workbook::Format::Decode() {
    index = ReadU16(payload, 0);
    PayloadReader in(payload, continuePositions, 2);
    text.Parse(in);
    ExactLength(payload.size(), in.Offset(), "FORMAT");
}

void Workbook::Format::Encode() {
    payload.assign(FieldSize(), 0);
    WriteU16(payload, 0, index);
    text.Serialize(payload, 2);
}

Workbook::BoundSheet::BoundSheet() : Record(0x0085) { name.SetNarrow("Sheet1"); }

void Workbook::BoundSheet::Decode() {
    position = ReadU32(payload, 0);
    if (payload.size() < 6) throw FormatError("BOUNDSHEET too short");
    visibility = payload[4];
    sheetType = payload[5];
    ExactLength(payload.size(), 6 + name.Parse(payload, 6), "BOUNDSHEET");
}

void Workbook::BoundSheet::Encode() {
    payload.assign(FieldSize(), 0);
    WriteU32(payload, 0, position);
    payload[4] = visibility;
    payload[5] = sheetType;
    name.Serialize(payload, 6);
}

void Workbook::SharedStringTable::Decode() {
    totalCount = ReadU32(payload, 0);
    uniqueCount = ReadU32(payload, 4);
    // Every string takes at least its 3-byte header: a larger count is not believed.
    if (uniqueCount > (payload.size() - 8) / 3) throw FormatError("SST count beyond its record");
    strings.clear();
    strings.resize(uniqueCount);
    PayloadReader in(payload, continuePositions, 8);
    for (LongString& s : strings) s.Parse(in);
}

uint32_t Workbook::SharedStringTable::Layout(std::vector<uint32_t>* positions) const {
    if (positions) positions->clear();
    uint64_t size = 8;
    uint64_t pieceEnd = kMaxPiece;
    auto cut = [&](uint64_t at) {
        if (positions) positions->push_back(uint32_t(at));
        pieceEnd = at + kMaxPiece;
    };
    for (const LongString& s : strings) {
        const uint64_t width = s.IsWide() ? 2 : 1;
        const uint64_t need = 3 + s.CharCount() * width;
        if (size + need <= pieceEnd) {
            size += need;
            continue;
        }
        if (pieceEnd - size < 12) {
            cut(size);  // too little room for a header and a few characters: start afresh
            if (size + need <= pieceEnd) {
                size += need;
                continue;
            }
        }
        // Split: the header and the whole characters that fit, then pieces that each restate
        // the option byte.
        size = PlaceCharacters(size + 3, pieceEnd, s.wide.data(), s.CharCount(), s.IsWide(),
                               positions);
    }
    return uint32_t(size);
}

uint32_t Workbook::SharedStringTable::GetPayloadSize() {
    payloadSize = Layout(&continuePositions);
    return payloadSize;
}

void Workbook::SharedStringTable::Encode() {
    const uint32_t size = GetPayloadSize();
    payload.assign(size, 0);
    WriteU32(payload, 0, totalCount);
    WriteU32(payload, 4, uniqueCount);
    size_t at = 8;
    size_t next = 0;  // the next boundary to pass
    const std::vector<uint32_t>& cuts = continuePositions;
    for (const LongString& s : strings) {
        while (next < cuts.size() && cuts[next] <= at) ++next;  // a piece that starts here
        const size_t count = s.CharCount();
        WriteU16(payload, at, uint16_t(count));
        payload[at + 2] = s.IsWide() ? 1 : 0;
        at += 3;
        for (size_t i = 0; i < count; ++i) {
            if (next < cuts.size() && cuts[next] == at) {
                payload[at++] = s.IsWide() ? 1 : 0;
                ++next;
            }
            if (s.IsWide()) {
                WriteU16(payload, at, s.wide[i]);
                at += 2;
            } else {
                payload[at++] = uint8_t(s.narrow[i]);
            }
        }
    }
}

void Workbook::ExtSST::Decode() {
    perBucket = ReadU16(payload, 0);
    if ((payload.size() - 2) % 8 != 0) throw FormatError("EXTSST length does not fit its buckets");
    const size_t n = (payload.size() - 2) / 8;
    positions.resize(n);
    offsets.resize(n);
    reserved.resize(n);
    for (size_t i = 0; i < n; ++i) {
        positions[i] = ReadU32(payload, 2 + 8 * i);
        offsets[i] = ReadU16(payload, 6 + 8 * i);
        reserved[i] = ReadU16(payload, 8 + 8 * i);
    }
}

void Workbook::ExtSST::Encode() {
    payload.assign(FieldSize(), 0);
    WriteU16(payload, 0, perBucket);
    for (size_t i = 0; i < positions.size(); ++i) {
        WriteU32(payload, 2 + 8 * i, positions[i]);
        WriteU16(payload, 6 + 8 * i, i < offsets.size() ? offsets[i] : 0);
        WriteU16(payload, 8 + 8 * i, i < reserved.size() ? reserved[i] : 0);
    }
}

size_t Workbook::Parse(const uint8_t* p, size_t available) {
    size_t at = 0;
    Slot slot = kAfterBof;
    for (;;) {
        if (available - at < 4) throw FormatError("globals end without EOF");
        const uint8_t* here = p + at;
        const size_t left = available - at;
        switch (PeekU16(here)) {
        case 0x000A:
            at += eof.Parse(here, left);
            return at;
        case 0x0809:
            // A second BOF: the globals ended without their EOF.
            if (at > 0) throw FormatError("globals end without EOF");
            at += bof.Parse(here, left);
            break;
        case 0x003D:
            at += window.Parse(here, left);
            slot = kAfterWindow;
            break;
        case 0x0031:
            at += fonts.emplace_back().Parse(here, left);
            slot = kAfterFonts;
            break;
        case 0x041E:
            at += formats.emplace_back().Parse(here, left);
            slot = kAfterFormats;
            break;
        case 0x00E0:
            at += cellFormats.emplace_back().Parse(here, left);
            slot = kAfterXfs;
            break;
        case 0x0293:
            at += styles.emplace_back().Parse(here, left);
            slot = kAfterStyles;
            break;
        case 0x0085:
            at += boundSheets.emplace_back().Parse(here, left);
            slot = kAfterSheets;
            break;
        case 0x00FC:
            at += sharedStrings.Parse(here, left);
            slot = kAfterStrings;
            break;
        case 0x00FF: {  // its offsets point into the old string table: rebuilt never, dropped
            ExtSST dropped;
            at += dropped.Parse(here, left);
            // One bucket per so many strings, or up to 128 buckets: a longer record would take
            // the records behind it, and they would be dropped with it.
            const uint64_t perBucket = std::max<uint16_t>(dropped.perBucket, 1);
            const uint64_t buckets = (uint64_t(sharedStrings.uniqueCount) + perBucket - 1) / perBucket;
            NoLongerThan(dropped.positions.size(), std::max<uint64_t>(buckets, 128), "EXTSST");
            break;
        }
        case kFilePass:
            throw FormatError("encrypted workbook");
        default:
            at += kept[slot].emplace_back().Parse(here, left);
            break;
        }
    }
}

uint32_t Workbook::GetTotalSize() {
    uint32_t total = bof.GetTotalSize() + window.GetTotalSize() + SizeOf(fonts) +
                     SizeOf(cellFormats) + SizeOf(styles) + SizeOf(boundSheets) +
                     sharedStrings.GetTotalSize() + eof.GetTotalSize();
    for (Format& f : formats) {
        if (f.index >= 164) total += f.GetTotalSize();
    }
    for (auto& slot : kept) total += SizeOf(slot);
    return total;
}

size_t Workbook::Serialize(uint8_t* out) {
    size_t at = bof.Serialize(out);
    at += WriteAll(kept[kAfterBof], out + at);
    at += window.Serialize(out + at);
    at += WriteAll(kept[kAfterWindow], out + at);
    at += WriteAll(fonts, out + at);
    at += WriteAll(kept[kAfterFonts], out + at);
    // Formats below 164 are built in: readers know them without a record.
    for (Format& f : formats) {
        if (f.index >= 164) at += f.Serialize(out + at);
    }
    at += WriteAll(kept[kAfterFormats], out + at);
    at += WriteAll(cellFormats, out + at);
    at += WriteAll(kept[kAfterXfs], out + at);
    at += WriteAll(styles, out + at);
    at += WriteAll(kept[kAfterStyles], out + at);
    at += WriteAll(boundSheets, out + at);
    at += WriteAll(kept[kAfterSheets], out + at);
    at += sharedStrings.Serialize(out + at);
    at += WriteAll(kept[kAfterStrings], out + at);
    at += eof.Serialize(out + at);
    return at;
}

}  // namespace XlsKit
