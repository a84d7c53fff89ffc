/*
 * Reads the records of one worksheet substream of a BIFF8 workbook into objects and writes them
 * back in a fixed order. Worksheet::Parse sends records by code to typed members, gathers ROW and
 * cell records into row blocks, and keeps other kinds as raw records in slots named by what they
 * followed. Writing takes two steps: GetTotalSize measures, then Serialize fills a buffer of that
 * size, so both must go through the same parts. A reader that only needs cells can have the blocks
 * walked by CellWalker, which reuses one object per record kind. Malformed lengths raise
 * FormatError.
 */
#include "update/workbook/xls_worksheet.h"

#include <algorithm>
#include <cstring>

namespace XlsKit {
namespace {

using RowBlock = Worksheet::CellTable::RowBlock;
using CellBlock = RowBlock::CellBlock;

constexpr uint16_t kBof = 0x0809, kEof = 0x000A, kRow = 0x0208, kDbCell = 0x00D7,
                   kMergedCells = 0x00E5, kArray = 0x0221, kShrFmlaOld = 0x00BC,
                   kShrFmla = 0x04BC, kTable = 0x0236, kString = 0x0207, kRString = 0x00D6;

constexpr size_t kRowsPerBlock = 32;

/// The bytes of a formula's token count, tokens and the data some tokens keep after them, at the
/// start of `f`. `exact` is false when a token of an unknown kind stops the walk: then only the
/// count and the tokens are known to be there. Raises FormatError when they do not fit.
size_t FormulaBytes(std::span<const uint8_t> f, bool& exact) {
    // The count is in bytes of token data, not in tokens. CheckFormula has already made sure that
    // these two bytes are there, so the subtraction below cannot wrap.
    const size_t count = ReadU16(f, 0);
    if (count > f.size() - 2) throw FormatError("formula tokens beyond the record");
    const uint8_t* const tokens = f.data() + 2;
    size_t arrays = 0, memAreas = 0;
    exact = false;
    // Each pass takes one token byte and then its operand. The walk is needed because the data
    // behind the tokens has no length of its own: only the number of array and memory area tokens
    // met here tells how much follows.
    for (size_t at = 0; at < count;) {
        const uint8_t token = tokens[at++];
        // Tokens from 0x20 on come in three classes of the same layout.
        const uint8_t kind = token >= 0x20 ? uint8_t(0x20 | (token & 0x1F)) : token;
        size_t operand = 0;
        switch (kind) {
        case 0x01: case 0x02: operand = 4; break;  // tExp, tTbl
        case 0x03: case 0x04: case 0x05: case 0x06: case 0x07: case 0x08: case 0x09: case 0x0A:
        case 0x0B: case 0x0C: case 0x0D: case 0x0E: case 0x0F: case 0x10: case 0x11: case 0x12:
        case 0x13: case 0x14: case 0x15: case 0x16:
            break;  // operators, parentheses, a missing argument
        case 0x17: {  // tStr: count, option byte, characters
            if (count - at < 2) throw FormatError("formula string beyond its tokens");
            // The character count is in characters, so the option bit decides the bytes: 5
            // characters take 2 + 5 = 7 bytes when narrow and 2 + 10 = 12 when wide.
            operand = 2 + size_t(tokens[at]) * ((tokens[at + 1] & 1) ? 2 : 1);
            break;
        }
        case 0x19: {  // tAttr; a CHOOSE jump table follows its word
            if (count - at < 3) throw FormatError("formula attribute beyond its tokens");
            operand = 3;
            // The table holds one more entry than the word says, two bytes each. A word of 3 gives
            // 3 + 2 * 4 = 11 operand bytes. Missing these would make the walk read jump offsets as
            // tokens.
            if (tokens[at] & 0x04) operand += 2 * (size_t(PeekU16(tokens + at + 1)) + 1);
            break;
        }
        case 0x1C: case 0x1D: operand = 1; break;  // tErr, tBool
        case 0x1E: operand = 2; break;             // tInt
        case 0x1F: operand = 8; break;             // tNum
        case 0x20: operand = 7; ++arrays; break;   // tArray: its values follow the tokens
        case 0x21: case 0x29: case 0x2E: case 0x2F: operand = 2; break;
        case 0x22: operand = 3; break;  // tFuncVar
        case 0x23: case 0x24: case 0x2A: case 0x2C: operand = 4; break;
        case 0x25: case 0x2B: case 0x2D: operand = 8; break;
        case 0x26: operand = 6; ++memAreas; break;  // tMemArea: its ranges follow the tokens
        case 0x27: case 0x28: operand = 6; break;
        case 0x39: case 0x3A: case 0x3C: operand = 6; break;
        case 0x3B: case 0x3D: operand = 10; break;
        default:
            // `exact` is still false here, so the caller does not compare the result with the
            // record's length. Only the count check at the top then holds for the formula.
            return 2 + count;  // a token this walk does not know: its size is unknown
        }
        // Comparing with what is left, rather than adding first, keeps `at` from ever passing
        // `count`. The loop can therefore end only exactly on the last token byte.
        if (operand > count - at) throw FormatError("formula token beyond its tokens");
        at += operand;
    }
    // The data behind the tokens: each array's values, each memory area's ranges, in token order.
    // Their order between the two kinds does not change the total.
    size_t at = 2 + count;
    for (; arrays > 0; --arrays) {
        if (f.size() - at < 3) throw FormatError("array constant beyond the record");
        // Both dimensions are stored less one. A byte of 1 and a word of 2 mean 2 * 3 = 6 values,
        // and a constant always has at least one.
        const size_t values = (size_t(f[at]) + 1) * (size_t(PeekU16(f.data() + at + 1)) + 1);
        at += 3;
        for (size_t v = 0; v < values; ++v) {
            if (f.size() - at < 1) throw FormatError("array constant beyond the record");
            const uint8_t type = f[at++];
            // Every kind but text takes 8 bytes after its type byte, including the kinds that need
            // fewer to hold their value.
            size_t size = 8;
            if (type == 0x02) {  // text: count, option byte, characters
                if (f.size() - at < 3) throw FormatError("array constant beyond the record");
                // The size counts from behind the type byte: narrow text of 4 characters takes 3 +
                // 4 = 7 bytes, wide text 3 + 8 = 11.
                size = 3 + size_t(PeekU16(f.data() + at)) * ((f[at + 2] & 1) ? 2 : 1);
            } else if (type != 0x00 && type != 0x01 && type != 0x04 && type != 0x10) {
                throw FormatError("array constant of an unknown kind");
            }
            if (size > f.size() - at) throw FormatError("array constant beyond the record");
            at += size;
        }
    }
    for (; memAreas > 0; --memAreas) {
        if (f.size() - at < 2) throw FormatError("memory area beyond the record");
        const size_t ranges = PeekU16(f.data() + at);
        // The check above leaves at least two bytes, so this subtraction cannot wrap. A range
        // takes 8 bytes: a count of 3 moves the position on by 2 + 24 = 26.
        if (8 * ranges > f.size() - at - 2) throw FormatError("memory area beyond the record");
        at += 2 + 8 * ranges;
    }
    exact = true;
    return at;
}

/// Raises FormatError unless the formula at `offset` of the payload ends where the record does
/// (or, for one of unknown tokens, at least holds them).
void CheckFormula(const std::vector<uint8_t>& payload, size_t offset, const char* kind) {
    // FormulaBytes needs the token count word to be present, so a payload that ends before or
    // inside it is refused here, with the record's name in the message.
    if (payload.size() < offset + 2) throw FormatError(std::string(kind) + " too short");
    const std::span<const uint8_t> f(payload.data() + offset, payload.size() - offset);
    bool exact = false;
    const size_t size = FormulaBytes(f, exact);
    if (exact) ExactLength(f.size(), size, kind);
}

/// A follower of a formula that is kept whole (ARRAY, a shared formula of the old code, TABLE):
/// its length must still fit its kind, or it would take the cells behind it.
void CheckOtherFollower(const Record& follower) {
    switch (follower.code) {
    // The offset is where the token count starts within the payload: 12 for ARRAY, 8 for the old
    // shared formula code. TABLE has no tokens and a fixed length instead.
    case kArray: CheckFormula(follower.payload, 12, "ARRAY"); break;
    case kShrFmlaOld: CheckFormula(follower.payload, 8, "SHRFMLA"); break;
    case kTable: ExactLength(follower.payload.size(), 16, "TABLE"); break;
    default: break;
    }
}

uint16_t CodeAt(const uint8_t* p, size_t available) {
    // A record header is four bytes, code and length. Asking for all four also turns a sheet that
    // runs out before its EOF into an error, instead of a read past the buffer.
    if (available < 4) throw FormatError("truncated sheet");
    return PeekU16(p);
}

// A BLANK that carries on the previous one (same row and format, next column) joins it, so that
// a sheet of many empty cells costs one object per stretch; it is written back the same.
void JoinBlanks(std::vector<CellBlock>& cells) {
    if (cells.size() < 2 || cells.back().code != 0x0201) return;
    CellBlock& before = cells[cells.size() - 2];
    if (before.code != 0x0201) return;
    auto& run = static_cast<CellBlock::Blank&>(*before.record);
    const auto& next = static_cast<const CellBlock::Blank&>(*cells.back().record);
    // A run at column 3 with a count of 2 covers columns 3 and 4, so only column 5 carries it on.
    // The sum is made in 32 bits so that it cannot wrap, and columns from 256 on are never joined,
    // which keeps a run within the 256 columns of a sheet.
    if (next.row != run.row || next.xf != run.xf || next.column >= 256 ||
        uint32_t(next.column) != uint32_t(run.column) + run.count)
        return;
    ++run.count;
    cells.pop_back();
}

/// Joins the BLANK record at `p` to the run that ends the block without making an object of it;
/// answers the bytes it took, or 0 when it does not carry the run on (it is then read as usual).
size_t JoinBlankInPlace(std::vector<CellBlock>& cells, const uint8_t* p, size_t available) {
    // Needs a run at the very end of the block and room for a whole BLANK, a 4-byte header and 6
    // bytes of fields. The field reads below rely on this check.
    if (cells.empty() || cells.back().code != 0x0201 || available < 4 + 6) return 0;
    // Any other length is read as usual, and refused there.
    if (PeekU16(p + 2) != 6) return 0;
    const size_t length = 6;
    // A BLANK with a CONTINUE behind it goes the usual way, since taking only its own 10 bytes
    // would leave the CONTINUE to be read as a record of the sheet.
    if (available - 4 - length >= 4 && PeekU16(p + 4 + length) == kContinue) return 0;
    auto& run = static_cast<CellBlock::Blank&>(*cells.back().record);
    const uint16_t row = PeekU16(p + 4), column = PeekU16(p + 6), xf = PeekU16(p + 8);
    if (row != run.row || xf != run.xf || column >= 256 ||
        uint32_t(column) != uint32_t(run.column) + run.count)
        return 0;
    ++run.count;
    return 4 + length;
}

}  // namespace

void Worksheet::Index::Decode() {
    reserved0 = ReadU32(payload, 0);
    firstRow = ReadU32(payload, 4);
    lastRowPlus1 = ReadU32(payload, 8);
    reserved1 = ReadU32(payload, 12);
    // The row numbers are widened to signed 64 bits because an empty range gives a negative span:
    // 0 and 0 give -1. In unsigned arithmetic it would become a huge count.
    const int64_t span = int64_t(lastRowPlus1) - int64_t(firstRow) - 1;
    const int64_t wanted = span / 32 + 1;  // truncated toward zero: an empty range gives 1
    const size_t held = (payload.size() - 16) / 4;
    // One position per row block of the used rows and nothing more, whether the blocks start
    // at the first used row or at multiples of 32 rows.
    const int64_t aligned =
        lastRowPlus1 > firstRow ? int64_t((lastRowPlus1 - 1) / 32) - int64_t(firstRow / 32) + 1 : 1;
    if ((payload.size() - 16) % 4 != 0 || int64_t(held) > std::max(wanted, aligned))
        throw FormatError("INDEX length does not fit its rows");
    dbcellPositions.clear();
    if (payload.size() > 16) {
        // `wanted` goes below zero when lastRowPlus1 lies far under firstRow: 100 and 0 give -101
        // / 32 + 1 = -2. The lower bound of 0 stops that from turning into an enormous unsigned
        // count.
        const size_t n = std::min<size_t>(held, size_t(std::max<int64_t>(wanted, 0)));
        for (size_t i = 0; i < n; ++i) dbcellPositions.push_back(ReadU32(payload, 16 + 4 * i));
    }
}

void Worksheet::Index::Encode() {
    // The length comes from the number of positions held, so dbcellPositions must have its final
    // size before the sheet is measured. The positions are written as they stand; nothing here
    // works them out.
    payload.assign(FieldSize(), 0);
    WriteU32(payload, 0, reserved0);
    WriteU32(payload, 4, firstRow);
    WriteU32(payload, 8, lastRowPlus1);
    WriteU32(payload, 12, reserved1);
    for (size_t i = 0; i < dbcellPositions.size(); ++i)
        WriteU32(payload, 16 + 4 * i, dbcellPositions[i]);
}

void Worksheet::ColInfo::Decode() {
    ExactLength(payload.size(), 12, "COLINFO");
    firstColumn = ReadU16(payload, 0);
    lastColumn = ReadU16(payload, 2);
    width = ReadU16(payload, 4);
    xf = ReadU16(payload, 6);
    options = ReadU16(payload, 8);
    reserved = ReadU16Or0(payload, 10);
}

void Worksheet::ColInfo::Encode() {
    payload.assign(12, 0);
    // The order of this array is the layout of the record: element i goes to byte 2 * i. The same
    // pattern is used by the other Encode methods, so reordering the list changes the file.
    const uint16_t fields[] = {firstColumn, lastColumn, width, xf, options, reserved};
    for (size_t i = 0; i < 6; ++i) WriteU16(payload, 2 * i, fields[i]);
}

size_t Worksheet::ColInfos::Parse(const uint8_t* p, size_t available) {
    return records.emplace_back().Parse(p, available);
}

size_t Worksheet::ColInfos::Serialize(uint8_t* out) { return WriteAll(records, out); }
uint32_t Worksheet::ColInfos::GetTotalSize() { return SizeOf(records); }

void Worksheet::Dimensions::Decode() {
    ExactLength(payload.size(), 14, "DIMENSIONS");
    firstRow = ReadU32(payload, 0);
    lastRowPlus1 = ReadU32(payload, 4);
    firstColumn = ReadU16(payload, 8);
    lastColumnPlus1 = ReadU16(payload, 10);
    reserved = ReadU16Or0(payload, 12);
}

void Worksheet::Dimensions::Encode() {
    payload.assign(14, 0);
    WriteU32(payload, 0, firstRow);
    WriteU32(payload, 4, lastRowPlus1);
    WriteU16(payload, 8, firstColumn);
    WriteU16(payload, 10, lastColumnPlus1);
    WriteU16(payload, 12, reserved);
}

void Worksheet::Window2::Decode() {
    // A worksheet's window is 18 bytes; the short form of chart sheets is taken too.
    if (payload.size() != 18) ExactLength(payload.size(), 10, "WINDOW2");
    options = ReadU16(payload, 0);
    topRow = ReadU16Or0(payload, 2);
    leftColumn = ReadU16Or0(payload, 4);
    gridColour = ReadU16Or0(payload, 6);
    reserved0 = ReadU16Or0(payload, 8);
    pageBreakZoom = ReadU16Or0(payload, 10);
    normalZoom = ReadU16Or0(payload, 12);
    reserved1 = payload.size() >= 18 ? ReadU32(payload, 14) : 0;
}

void Worksheet::Window2::Encode() {
    // The long form is always written, in step with FieldSize, so a window read from 10 bytes goes
    // out as 18 with zeros in the added fields.
    payload.assign(18, 0);
    const uint16_t fields[] = {options, topRow, leftColumn, gridColour, reserved0,
                               pageBreakZoom, normalZoom};
    for (size_t i = 0; i < 7; ++i) WriteU16(payload, 2 * i, fields[i]);
    WriteU32(payload, 14, reserved1);
}

// ---- Row blocks ----

void RowBlock::Row::DecodeFields(std::span<const uint8_t> f) {
    row = ReadU16(f, 0);
    firstColumn = ReadU16(f, 2);
    lastColumnPlus1 = ReadU16(f, 4);
    height = ReadU16(f, 6);
    reserved0 = ReadU16Or0(f, 8);
    reserved1 = ReadU16Or0(f, 10);
    // A ROW too short to hold its options gets 0x100, the value a newly made Row starts with.
    options = f.size() >= 16 ? ReadU32(f, 12) : 0x100;
}

void RowBlock::Row::EncodeFields(std::span<uint8_t> f) const {
    const uint16_t fields[] = {row, firstColumn, lastColumnPlus1, height, reserved0, reserved1};
    for (size_t i = 0; i < 6; ++i) WriteU16(f, 2 * i, fields[i]);
    WriteU32(f, 12, options);
}

void RowBlock::DBCell::DecodeFields(std::span<const uint8_t> f) {
    firstRowOffset = ReadU32(f, 0);
    // One offset per row of the block; the length is checked against them when it is read.
    if (f.size() - 4 > 2 * kRowsPerBlock) throw FormatError("DBCELL longer than a row block");
    ReadU16Array(f, 4, (f.size() - 4) / 2, cellOffsets);
}

void RowBlock::DBCell::EncodeFields(std::span<uint8_t> f) const {
    WriteU32(f, 0, firstRowOffset);
    WriteU16Array(f, 4, cellOffsets);
}

void RowBlock::CellRecord::DecodeFields(std::span<const uint8_t> f) {
    row = ReadU16(f, 0);
    column = ReadU16(f, 2);
    xf = ReadU16(f, 4);
}

void RowBlock::CellRecord::EncodeFields(std::span<uint8_t> f) const {
    WriteU16(f, 0, row);
    WriteU16(f, 2, column);
    WriteU16(f, 4, xf);
}

// The class name in front turns off virtual dispatch, so only the three leading words are read
// here even for a derived class. Label and Formula call this first and then read the rest of the
// payload themselves.
void RowBlock::CellRecord::Decode() { CellRecord::DecodeFields(payload); }

void RowBlock::CellRecord::Encode() {
    // FieldSize is virtual: for a Formula this makes room for its 20 fixed bytes and its tokens,
    // zero-filled, of which only the first six are set here. Formula::Encode relies on that room
    // and fills in the rest.
    payload.assign(FieldSize(), 0);
    CellRecord::EncodeFields(payload);
}

// Writes the run as separate records by moving `column` along and letting the base class write the
// object each time. A run at column 5 with a count of 3 gives BLANKs for columns 5, 6 and 7, 30
// bytes in all. The column is put back afterwards because it marks the start of the run.
size_t CellBlock::Blank::Serialize(uint8_t* out) {
    const uint16_t first = column;
    size_t at = 0;
    for (uint16_t k = 0; k < count; ++k) {
        column = uint16_t(first + k);
        at += CellRecord::Serialize(out + at);
    }
    column = first;
    // Set again after the loop so that it covers the whole run, as GetTotalSize reports it, and
    // not a single BLANK.
    totalSize = uint32_t(at);
    return at;
}

uint32_t CellBlock::Blank::GetTotalSize() {
    totalSize = CellRecord::GetTotalSize() * count;
    return totalSize;
}

void CellBlock::Number::DecodeFields(std::span<const uint8_t> f) {
    CellRecord::DecodeFields(f);
    value = ReadDouble(f, 6);
}

void CellBlock::Number::EncodeFields(std::span<uint8_t> f) const {
    CellRecord::EncodeFields(f);
    WriteDouble(f, 6, value);
}

void CellBlock::BoolErr::DecodeFields(std::span<const uint8_t> f) {
    CellRecord::DecodeFields(f);
    // The two bytes below are taken by plain indexing, which checks nothing, so the length must be
    // settled first.
    if (f.size() < 8) throw FormatError("BOOLERR too short");
    value = f[6];
    isError = f[7];
}

void CellBlock::BoolErr::EncodeFields(std::span<uint8_t> f) const {
    CellRecord::EncodeFields(f);
    f[6] = value;
    f[7] = isError;
}

void CellBlock::RK::DecodeFields(std::span<const uint8_t> f) {
    CellRecord::DecodeFields(f);
    // The packed 32-bit number is kept as it is and never unpacked here, so a cell that is read
    // and written again keeps the same bits.
    rk = ReadU32(f, 6);
}

void CellBlock::RK::EncodeFields(std::span<uint8_t> f) const {
    CellRecord::EncodeFields(f);
    WriteU32(f, 6, rk);
}

void CellBlock::LabelSST::DecodeFields(std::span<const uint8_t> f) {
    CellRecord::DecodeFields(f);
    // An index into the workbook's shared strings, carried as a plain number. This class does not
    // know how many strings there are, so whoever looks the text up must check the range.
    index = ReadU32(f, 6);
}

void CellBlock::LabelSST::EncodeFields(std::span<uint8_t> f) const {
    CellRecord::EncodeFields(f);
    WriteU32(f, 6, index);
}

void CellBlock::Label::Decode() {
    CellRecord::Decode();
    // Reading starts at byte 6, behind row, column and format. The reader is given the places
    // where CONTINUE pieces were joined, since the text may run across them and each piece states
    // its character width anew.
    PayloadReader in(payload, continuePositions, 6);
    const size_t count = in.U16();
    const uint8_t flags = in.U8();
    std::u16string units;
    in.Characters(count, flags & 1, units);
    // The RSTRING's formatting runs follow its text: not needed to read it, but they are all
    // the record holds beyond it.
    if (code == kRString) in.Skip(size_t(in.U16()) * 4);
    ExactLength(payload.size(), in.Offset(), code == kRString ? "RSTRING" : "LABEL");
    // The flag read above belongs to the first piece only. A later piece can bring 16-bit
    // characters, so the text itself is checked as well before it is narrowed to one byte per
    // character.
    if ((flags & 1) || !FitsNarrow(units)) {
        text.SetWide(units);
    } else {
        text.SetNarrow(std::string(units.begin(), units.end()));
    }
}

void CellBlock::MulBlank::DecodeFields(std::span<const uint8_t> f) {
    CellRecord::DecodeFields(f);
    // The last column sits in the final two bytes, behind a list of variable length, so it is
    // found from the end. It then gives the number of formats: columns 2 to 4 mean 3 formats and 6
    // + 2 * 3 = 12 bytes, and any other length is refused.
    lastColumn = ReadU16(f, f.size() - 2);
    if (lastColumn < column) throw FormatError("MULBLANK ends before it starts");
    const size_t n = size_t(lastColumn - column) + 1;
    if (6 + 2 * n != f.size()) throw FormatError("MULBLANK length does not fit its columns");
    ReadU16Array(f, 4, n, xfs);
}

// Formats come from `xfs` alone; the inherited `xf`, which on reading equals the first of them, is
// not written. A caller that changes the list must keep lastColumn in step, as the record must
// have one format per column to be read again.
void CellBlock::MulBlank::EncodeFields(std::span<uint8_t> f) const {
    WriteU16(f, 0, row);
    WriteU16(f, 2, column);
    WriteU16Array(f, 4, xfs);
    WriteU16(f, 4 + 2 * xfs.size(), lastColumn);
}

void CellBlock::MulRK::DecodeFields(std::span<const uint8_t> f) {
    row = ReadU16(f, 0);
    column = ReadU16(f, 2);
    lastColumn = ReadU16(f, f.size() - 2);
    if (lastColumn < column) throw FormatError("MULRK ends before it starts");
    const size_t n = size_t(lastColumn - column) + 1;
    // Each column takes a 2-byte format and a 4-byte number: columns 1 to 3 need 6 + 6 * 3 = 24
    // bytes.
    if (6 + 6 * n != f.size()) throw FormatError("MULRK length does not fit its columns");
    values.resize(n);
    for (size_t i = 0; i < n; ++i) values[i] = {ReadU16(f, 4 + 6 * i), ReadU32(f, 6 + 6 * i)};
    // The base fields were read one by one above, so `xf` is set here from the first column.
    // Writing uses only the formats in `values`, so changing `xf` alone has no effect on the file.
    xf = n ? values[0].xf : 0;
}

void CellBlock::MulRK::EncodeFields(std::span<uint8_t> f) const {
    WriteU16(f, 0, row);
    WriteU16(f, 2, column);
    for (size_t i = 0; i < values.size(); ++i) {
        WriteU16(f, 4 + 6 * i, values[i].xf);
        WriteU32(f, 6 + 6 * i, values[i].rk);
    }
    WriteU16(f, 4 + 6 * values.size(), lastColumn);
}

void CellBlock::Formula::ShrFmla1::Decode() {
    // Comes first because it proves that at least 10 bytes are present, which the plain indexing
    // and the iterators below depend on.
    CheckFormula(payload, 8, "SHRFMLA");
    firstRow = ReadU16(payload, 0);
    lastRow = ReadU16(payload, 2);
    firstColumn = payload[4];
    lastColumn = payload[5];
    word = ReadU16(payload, 6);
    // `tokens` starts with the two-byte token count and also holds any data behind the tokens.
    // Code that edits it must keep that count right.
    tokens.assign(payload.begin() + 8, payload.end());
}

void CellBlock::Formula::ShrFmla1::Encode() {
    payload.assign(FieldSize(), 0);
    WriteU16(payload, 0, firstRow);
    WriteU16(payload, 2, lastRow);
    payload[4] = firstColumn;
    payload[5] = lastColumn;
    WriteU16(payload, 6, word);
    std::copy(tokens.begin(), tokens.end(), payload.begin() + 8);
}

void CellBlock::Formula::String::Decode() {
    PayloadReader in(payload, continuePositions, 0);
    const size_t count = in.U16();
    option = in.U8() & 1;
    in.Characters(count, option, text);
    ExactLength(payload.size(), in.Offset(), "STRING");
    // A text that starts narrow can have a wide piece further on. Marking it wide here keeps the
    // option in agreement with the characters held.
    if (!FitsNarrow(text)) option = 1;
}

// Text that has no 8-bit form goes out in 16-bit characters, whatever it was read as.
bool CellBlock::Formula::String::Wide() const { return option || !FitsNarrow(text); }

// Works out the payload size with a width byte added wherever the text has to go on in a new
// piece, and notes those places when given a list. Counting starts at 3, behind the character
// count and the option byte. With a null list it only measures, which lets the const FieldSize use
// it.
uint32_t CellBlock::Formula::String::Layout(std::vector<uint32_t>* positions) const {
    if (positions) positions->clear();
    uint64_t pieceEnd = kMaxPiece;
    return uint32_t(PlaceCharacters(3, pieceEnd, text.data(), text.size(), Wide(), positions));
}

uint32_t CellBlock::Formula::String::GetPayloadSize() {
    payloadSize = Layout(&continuePositions);
    return payloadSize;
}

void CellBlock::Formula::String::Encode() {
    const bool wide = Wide();
    // GetPayloadSize also refreshes continuePositions, which the loop below compares against.
    // Sizing the payload some other way could leave positions from an earlier text.
    payload.assign(GetPayloadSize(), 0);
    WriteU16(payload, 0, uint16_t(text.size()));
    payload[2] = wide ? 1 : 0;
    size_t at = 3, next = 0;
    for (const char16_t unit : text) {
        // Each piece that carries the text on restates its width.
        if (next < continuePositions.size() && continuePositions[next] == at) {
            payload[at++] = wide ? 1 : 0;
            ++next;
        }
        if (wide) {
            WriteU16(payload, at, unit);
            at += 2;
        } else {
            payload[at++] = uint8_t(unit);
        }
    }
}

void CellBlock::Formula::Decode() {
    CellRecord::Decode();
    // Must come before the copies below: it throws unless the 20 fixed bytes and the token count
    // are there. As with the shared formula, `tokens` keeps that count at its front.
    CheckFormula(payload, 20, "FORMULA");
    std::memcpy(result, payload.data() + 6, 8);
    options = ReadU16(payload, 14);
    reserved = ReadU32(payload, 16);
    tokens.assign(payload.begin() + 20, payload.end());
}

void CellBlock::Formula::Encode() {
    CellRecord::Encode();
    std::memcpy(payload.data() + 6, result, 8);
    WriteU16(payload, 14, options);
    // The reserved field is always written as 0, whatever was read into `reserved`.
    WriteU32(payload, 16, 0);
    std::copy(tokens.begin(), tokens.end(), payload.begin() + 20);
}

size_t CellBlock::Formula::Parse(const uint8_t* p, size_t available) {
    size_t at = CellRecord::Parse(p, available);
    // CellWalker parses formula after formula into the same object. Without these two resets, a
    // formula with nothing behind it would seem to have the follower and cached text of an earlier
    // one.
    followerCode = 0;
    string.text.clear();
    if (available - at >= 4) {
        const uint16_t next = PeekU16(p + at);
        if (next == kShrFmla) {
            at += shrFmla1.Parse(p + at, available - at);
            followerCode = next;
        } else if (next == kArray || next == kShrFmlaOld || next == kTable) {
            at += otherFollower.Parse(p + at, available - at);
            CheckOtherFollower(otherFollower);
            followerCode = next;
        }
    }
    // The cached text comes behind the follower if there is one, so it is looked for last. The
    // test for four bytes allows the formula to be the last record in the buffer.
    if (available - at >= 4 && PeekU16(p + at) == kString) at += string.Parse(p + at, available - at);
    totalSize = uint32_t(at);
    return at;
}

// The conditions here must stay the same as in Serialize, or the measured size and the bytes
// written would part. A STRING record with empty text is consumed on reading, but neither counted
// nor written.
uint32_t CellBlock::Formula::GetTotalSize() {
    uint32_t total = CellRecord::GetTotalSize();
    if (followerCode == kShrFmla) total += shrFmla1.GetTotalSize();
    else if (followerCode) total += otherFollower.GetTotalSize();
    if (!string.text.empty()) total += string.GetTotalSize();
    totalSize = total;
    return total;
}

size_t CellBlock::Formula::Serialize(uint8_t* out) {
    size_t at = CellRecord::Serialize(out);
    if (followerCode == kShrFmla) at += shrFmla1.Serialize(out + at);
    else if (followerCode) at += otherFollower.Serialize(out + at);
    if (!string.text.empty()) at += string.Serialize(out + at);
    totalSize = uint32_t(at);
    return at;
}

// These codes must match the cases of SetType and of CellWalker::ReadInto. One listed only here
// would make Read throw, and in the walker it would be parsed as a DBCELL.
bool CellBlock::IsCellCode(uint16_t code) {
    switch (code) {
    case 0x0201: case 0x0203: case 0x0205: case 0x027E: case 0x0006: case 0x00BD: case 0x00BE:
    case 0x00FD: case 0x0204: case kRString:
        return true;
    default:
        return false;
    }
}

void CellBlock::SetType(uint16_t newCode) {
    // With the same code the present record stays, contents included. Any other cell code replaces
    // it with a fresh one, and a code that is not a cell's leaves the block empty, which Read
    // turns into an error.
    if (record && code == newCode) return;
    switch (newCode) {
    case 0x0201: record = std::make_unique<Blank>(); break;
    case 0x0203: record = std::make_unique<Number>(); break;
    case 0x0205: record = std::make_unique<BoolErr>(); break;
    case 0x027E: record = std::make_unique<RK>(); break;
    case 0x0006: record = std::make_unique<Formula>(); break;
    case 0x00BD: record = std::make_unique<MulRK>(); break;
    case 0x00BE: record = std::make_unique<MulBlank>(); break;
    case 0x00FD: record = std::make_unique<LabelSST>(); break;
    case 0x0204: record = std::make_unique<Label>(); break;
    case kRString: record = std::make_unique<Label>(kRString); break;
    default: Release(); return;
    }
    code = newCode;
}

size_t CellBlock::Read(const uint8_t* p, size_t available) {
    SetType(CodeAt(p, available));
    if (!record) throw FormatError("not a cell record");
    return record->Parse(p, available);
}

void CellBlock::Release() {
    record.reset();
    code = -1;
}

size_t RowBlock::Parse(const uint8_t* p, size_t available) {
    size_t at = 0;
    while (at < available) {
        const uint16_t code = CodeAt(p + at, available - at);
        if (code == kRow) {
            at += rows.emplace_back().Parse(p + at, available - at);
        } else if (CellBlock::IsCellCode(code)) {
            if (code == 0x0201) {
                const size_t joined = JoinBlankInPlace(cells, p + at, available - at);
                at += joined;
                // A result of 0 means nothing was consumed, so the same BLANK goes on to be read
                // as an object of its own.
                if (joined) continue;
            }
            at += cells.emplace_back().Read(p + at, available - at);
            // Catches a BLANK that was read the usual way but still carries on the run before it.
            // For other kinds of cell it returns at once.
            JoinBlanks(cells);
        } else if (code == kDbCell) {
            at += dbcell.Parse(p + at, available - at);
            break;
        } else {
            break;  // the block ends without its DBCELL; the sheet reads on from here
        }
    }
    return at;
}

uint32_t RowBlock::RowsSize() { return SizeOf(rows); }

uint32_t RowBlock::CellsSize() {
    uint32_t total = 0;
    for (CellBlock& cell : cells) total += cell.GetTotalSize();
    return total;
}

uint32_t RowBlock::GetTotalSize() { return RowsSize() + CellsSize() + dbcell.GetTotalSize(); }

// Writes all rows first, then all cells, then the DBCELL, even if rows and cells were mixed when
// read. The DBCELL goes out for a block that was read without one too, and GetTotalSize counts it
// likewise.
size_t RowBlock::Serialize(uint8_t* out) {
    size_t at = WriteAll(rows, out);
    for (CellBlock& cell : cells) at += cell.Serialize(out + at);
    at += dbcell.Serialize(out + at);
    return at;
}

Record& Worksheet::CellWalker::ReadInto(uint16_t code, const uint8_t* p, size_t available,
                                        size_t& used) {
    Record* record = nullptr;
    switch (code) {
    case kRow: record = &m_row; break;
    case 0x0201: record = &m_blank; break;
    case 0x0203: record = &m_number; break;
    case 0x0205: record = &m_boolErr; break;
    case 0x027E: record = &m_rk; break;
    case 0x00FD: record = &m_labelSst; break;
    case 0x0204: record = &m_label; break;
    // The two text records share a class but not a code, and Label::Decode reads formatting runs
    // only for RSTRING, so each code has its own object.
    case kRString: record = &m_rstring; break;
    case 0x00BE: record = &m_mulBlank; break;
    case 0x00BD: record = &m_mulRk; break;
    case 0x0006: record = &m_formula; break;
    // Walk passes only ROW, cell and DBCELL codes, so what is left for the default is DBCELL.
    default: record = &m_dbcell; break;
    }
    used = record->Parse(p, available);
    return *record;
}

size_t Worksheet::CellWalker::Walk(const uint8_t* p, size_t available, const Visit& visit) {
    // As ParseRowBlocks: blocks while the next record is ROW or a cell record, each up to and
    // including its DBCELL or up to a record of another kind.
    size_t at = 0;
    while (at < available) {
        uint16_t code = CodeAt(p + at, available - at);
        if (code != kRow && !CellBlock::IsCellCode(code)) break;
        while (at < available) {
            code = CodeAt(p + at, available - at);
            if (code != kRow && !CellBlock::IsCellCode(code) && code != kDbCell) break;
            size_t used = 0;
            const Record& record = ReadInto(code, p + at, available - at, used);
            at += used;
            // The DBCELL has been parsed, so a malformed one still raises, but the visitor is not
            // told of it. Leaving the inner loop makes the outer one decide whether another block
            // starts.
            if (code == kDbCell) break;
            // BLANK records are not joined on this path: a stretch of five empty cells gives five
            // visits, each with a count of 1, where ParseRowBlocks would make one object.
            visit(code, record);
        }
    }
    return at;
}

size_t Worksheet::CellTable::ParseRowBlocks(const uint8_t* p, size_t available) {
    size_t at = 0;
    while (at < available) {
        const uint16_t code = CodeAt(p + at, available - at);
        // Because a block is started only on a ROW or cell record, RowBlock::Parse always has a
        // record to consume and the loop moves on. A DBCELL with no block before it is left to
        // Worksheet::Parse.
        if (code != kRow && !CellBlock::IsCellCode(code)) break;
        at += blocks.emplace_back().Parse(p + at, available - at);
    }
    return at;
}

// ---- Merged ranges ----

size_t Worksheet::MergedCells::MergedCell::Read(const uint8_t* p) {
    firstRow = PeekU16(p);
    lastRow = PeekU16(p + 2);
    firstColumn = PeekU16(p + 4);
    lastColumn = PeekU16(p + 6);
    return 8;
}

size_t Worksheet::MergedCells::MergedCell::Write(uint8_t* p) const {
    const uint16_t fields[] = {firstRow, lastRow, firstColumn, lastColumn};
    for (size_t i = 0; i < 4; ++i) {
        p[2 * i] = uint8_t(fields[i]);
        p[2 * i + 1] = uint8_t(fields[i] >> 8);
    }
    return 8;
}

size_t Worksheet::MergedCells::Parse(const uint8_t* p, size_t available) {
    size_t at = 0;
    while (available - at >= 4 && PeekU16(p + at) == kMergedCells) {
        Record record;
        at += record.Parse(p + at, available - at);
        const size_t count = ReadU16(record.payload, 0);
        // The record holds its count of ranges and nothing more.
        ExactLength(record.payload.size(), 2 + 8 * count, "MERGEDCELLS");
        for (size_t i = 0; i < count; ++i) ranges.emplace_back().Read(record.payload.data() + 2 + 8 * i);
    }
    return at;
}

uint32_t Worksheet::MergedCells::GetTotalSize() const {
    // Rounds up to whole records, each with 6 bytes ahead of its ranges (code, length, count).
    // 2000 ranges need 2 records, so 16000 + 12 = 16012 bytes. No ranges give 0, and Serialize
    // then writes no record.
    const size_t records = (ranges.size() + kPerRecord - 1) / kPerRecord;
    return uint32_t(8 * ranges.size() + 6 * records);
}

size_t Worksheet::MergedCells::Serialize(uint8_t* out) {
    size_t at = 0;
    for (size_t first = 0; first < ranges.size(); first += kPerRecord) {
        // A full record holds 2 + 8 * 1027 = 8218 bytes, within the 8224 that a BIFF8 record may
        // have, so no CONTINUE is needed. The last record takes what remains.
        const size_t n = std::min(kPerRecord, ranges.size() - first);
        const uint16_t header[] = {kMergedCells, uint16_t(2 + 8 * n), uint16_t(n)};
        for (size_t i = 0; i < 3; ++i) {
            out[at + 2 * i] = uint8_t(header[i]);
            out[at + 2 * i + 1] = uint8_t(header[i] >> 8);
        }
        at += 6;
        for (size_t i = 0; i < n; ++i) at += ranges[first + i].Write(out + at);
    }
    return at;
}

// ---- The sheet ----

size_t Worksheet::Parse(const uint8_t* p, size_t available, bool cellsInPlace) {
    size_t at = bof.Parse(p, available);
    // `slot` names the list that unrecognised records go to and moves on as known records are met.
    // INDEX does not change it, so a record ahead of INDEX is written behind it.
    Slot slot = kAfterIndex;
    CellWalker walker;
    // The loop ends only at the sheet's own EOF or by an exception; CodeAt throws when the bytes
    // run out first.
    for (;;) {
        const uint8_t* here = p + at;
        const size_t left = available - at;
        const uint16_t code = CodeAt(here, left);
        if (code == kEof) {
            at += eof.Parse(here, left);
            return at;
        }
        if (code == kRow || CellBlock::IsCellCode(code)) {
            if (cellsInPlace) {
                // The visitor does nothing, but the walk still parses each record, so damaged
                // cells are reported here and not first when the cells are read later.
                const size_t used = walker.Walk(here, left, [](uint16_t, const Record&) {});
                // The span points into the caller's buffer and copies nothing, so that buffer must
                // outlive any use of `inPlace`. There can be several spans when other records lie
                // between row blocks.
                cells.inPlace.emplace_back(here, used);
                at += used;
            } else {
                at += cells.ParseRowBlocks(here, left);
            }
            slot = kAfterCells;
            continue;
        }
        switch (code) {
        case 0x020B:
            at += index.Parse(here, left);
            break;
        case 0x007D:
            at += colInfos.Parse(here, left);
            slot = kAfterColInfos;
            break;
        case 0x0200:
            at += dimensions.Parse(here, left);
            slot = kAfterDimensions;
            break;
        case 0x023E:
            at += window.Parse(here, left);
            windowRead = true;
            slot = kAfterWindow;
            break;
        case kMergedCells:
            at += merged.Parse(here, left);
            slot = kAfterMerged;
            break;
        case kDbCell: {  // a DBCELL outside a block: its offsets are rebuilt on writing
            CellTable::RowBlock::DBCell dropped;
            at += dropped.Parse(here, left);
            break;
        }
        case kBof: {
            // A substream inside the sheet (an embedded chart) is kept whole, up to its own EOF.
            int depth = 0;
            // The first pass sees the inner BOF and sets the depth to 1; a nested BOF raises it
            // and an EOF lowers it. The inner EOF is consumed here, as the main loop would
            // otherwise take it for the end of the sheet.
            do {
                const uint16_t inner = CodeAt(p + at, available - at);
                depth += inner == kBof ? 1 : inner == kEof ? -1 : 0;
                at += kept[slot].emplace_back().Parse(p + at, available - at);
            } while (depth > 0);
            break;
        }
        default:
            at += kept[slot].emplace_back().Parse(here, left);
            break;
        }
    }
}

// Adds up exactly what Serialize writes ahead of the row blocks, so a part added there must be
// added here. The result depends on the number of INDEX positions, which must be settled before it
// is used as an offset.
uint32_t Worksheet::SizeBeforeCells() {
    return bof.GetTotalSize() + index.GetTotalSize() + SizeOf(kept[kAfterIndex]) +
           colInfos.GetTotalSize() + SizeOf(kept[kAfterColInfos]) + dimensions.GetTotalSize() +
           SizeOf(kept[kAfterDimensions]);
}

uint32_t Worksheet::GetTotalSize() {
    // Only `cells.blocks` is counted. After a parse with `cellsInPlace` it is empty, so neither
    // this size nor the written sheet would include the cells.
    uint32_t total = SizeBeforeCells() + SizeOf(cells.blocks) + SizeOf(kept[kAfterCells]) +
                     window.GetTotalSize() + SizeOf(kept[kAfterWindow]) + merged.GetTotalSize() +
                     SizeOf(kept[kAfterMerged]) + eof.GetTotalSize();
    return total;
}

// `out` must have room for GetTotalSize() bytes, since no limit is passed along. INDEX, DIMENSIONS
// and WINDOW2 are written whether or not they were read, with their default values if not. Each
// `kept` list follows the part its slot is named after, which puts unrecognised records back
// behind the record they came after.
size_t Worksheet::Serialize(uint8_t* out) {
    size_t at = bof.Serialize(out);
    at += index.Serialize(out + at);
    at += WriteAll(kept[kAfterIndex], out + at);
    at += colInfos.Serialize(out + at);
    at += WriteAll(kept[kAfterColInfos], out + at);
    at += dimensions.Serialize(out + at);
    at += WriteAll(kept[kAfterDimensions], out + at);
    at += WriteAll(cells.blocks, out + at);
    at += WriteAll(kept[kAfterCells], out + at);
    at += window.Serialize(out + at);
    at += WriteAll(kept[kAfterWindow], out + at);
    at += merged.Serialize(out + at);
    at += WriteAll(kept[kAfterMerged], out + at);
    at += eof.Serialize(out + at);
    return at;
}

}  // namespace XlsKit
