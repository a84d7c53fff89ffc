// Record framing, the two string forms and the shared-string table's pieces.
#include <gtest/gtest.h>

#include "update/workbook/biff_bytes.h"
#include "update/workbook/xls_globals.h"
#include "update/workbook/xls_worksheet.h"

namespace {

using namespace kestrel::test;
using XlsKit::Record;

/// Serialises a record into exactly the bytes its total size announces.
Bytes Write(Record& record) {
    // The buffer is as long as the record announces, so a disagreement between GetTotalSize and
    // Serialize shows in the size check. The 0xEE fill makes a byte that Serialize skipped stand
    // out when the tests compare the result.
    Bytes out(record.GetTotalSize(), 0xEE);
    EXPECT_EQ(record.Serialize(out.data()), out.size());
    return out;
}

// One record carries at most 8224 payload bytes; the rest goes into CONTINUE records. 20000 bytes
// become 8224 + 8224 + 3552, and with three 4-byte headers the output is 20012 bytes. An empty
// payload still gives one record, a bare header of length 0.
TEST(RecordFraming, SplitsLongPayloadsIntoContinuePieces) {
    struct Case { size_t payload; std::vector<uint16_t> pieces; };
    const Case cases[] = {
        {0, {0}},
        {8224, {8224}},
        {8225, {8224, 1}},
        {16448, {8224, 8224}},  // an exact multiple: full pieces only
        {20000, {8224, 8224, 3552}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        Record record(0x1234);
        record.payload.assign(c.payload, 0x5A);
        const Bytes out = Write(record);
        EXPECT_EQ(out.size(), c.payload + 4 * c.pieces.size());
        const auto walked = WalkRecords(out);
        ASSERT_EQ(walked.size(), c.pieces.size());
        for (size_t i = 0; i < walked.size(); ++i) {
            // Only the first piece carries the record's own code; a reader knows the others belong
            // to it by the CONTINUE code.
            EXPECT_EQ(walked[i].code, i == 0 ? 0x1234 : XlsKit::kContinue);
            EXPECT_EQ(walked[i].length, c.pieces[i]);
        }
    }
}

// The 20 payload bytes would fit in one record, yet they must go out in the four pieces they came
// in. That is why Parse has to remember the boundaries and not just the joined bytes.
TEST(RecordFraming, ReadPiecesAreJoinedAndWrittenBackAtTheSameBoundaries) {
    const Bytes stream = Join({Rec(0x00EC, Bytes(10, 1)), Rec(0x003C, Bytes(3, 2)),
                               Rec(0x003C, Bytes(0, 0)), Rec(0x003C, Bytes(7, 3)), Eof()});
    Record record;
    const size_t used = record.Parse(stream.data(), stream.size());
    // Parse takes CONTINUE records until it meets another code, so the 4 bytes of the EOF stay for
    // the next reader.
    EXPECT_EQ(used, stream.size() - 4);
    EXPECT_EQ(record.payload.size(), 20u);
    // Each position is the payload offset at which a CONTINUE piece starts: 10, then 10 + 3 = 13,
    // and 13 again because the piece between them is empty. The repeated value must be kept, or
    // the empty piece would vanish on writing.
    EXPECT_EQ(record.continuePositions, (std::vector<uint32_t>{10, 13, 13}));
    // The total counts headers too: 20 payload bytes and four headers of 4 make 36.
    EXPECT_EQ(record.GetTotalSize(), used);
    const Bytes again = Write(record);
    EXPECT_EQ(again, Bytes(stream.begin(), stream.begin() + long(used)));
}

TEST(RecordFraming, RefusesRecordsThatRunPastTheBytes) {
    const Bytes whole = Join({Rec(0x00EC, Bytes(10, 1)), Rec(0x003C, Bytes(6, 2))});
    // The whole is 14 + 10 bytes. Cut 0 leaves nothing, 3 stops inside the first header, 13 is one
    // byte short of the first payload, and 19 holds the CONTINUE header with one of its 6 bytes. A
    // cut at 14 is left out because the bytes before it form a complete record.
    const std::vector<size_t> cuts = {0, 3, 13, 19};  // in the header, the payload, a CONTINUE piece
    for (size_t cut : cuts) {
        SCOPED_TRACE(cut);
        Record record;
        EXPECT_THROW(record.Parse(whole.data(), cut), XlsKit::FormatError);
    }
}

// The string is a count byte, an option byte and the characters. A count of 200 read through a
// signed char would turn into -56, which is what the long text guards against.
TEST(ShortString, CountIsUnsignedAndWidthFollowsTheOptionByte) {
    Bytes payload = {200, 0};
    payload.insert(payload.end(), 200, 'x');
    // This byte lies behind the string, so the expected 202 (2 + 200) shows that Parse returns the
    // string's end and not the payload's.
    payload.push_back(0xAB);
    XlsKit::ShortString s;
    EXPECT_EQ(s.Parse(payload, 0), 202u);
    EXPECT_EQ(s.narrow, std::string(200, 'x'));

    // The count is in characters, not bytes: 2 characters of 16 bits after the 2 leading bytes
    // make 6. The same object is parsed into again, so the narrow text from before must not show
    // in Text().
    const Bytes wide = {2, 1, 0x16, 0x04, 0x30, 0x04};  // "Жа"
    EXPECT_EQ(s.Parse(wide, 0), 6u);
    EXPECT_EQ(s.Text(), L"Жа");
    EXPECT_THROW(s.Parse(Bytes{5, 0, 'a'}, 0), XlsKit::FormatError);
}

// The table's sizing decides where pieces start; reading them back must give the same texts.
Bytes SstBytes(XlsKit::Workbook::SharedStringTable& sst) { return Write(sst); }

// Parse must use up the whole buffer, so pass only a table with its CONTINUE records and nothing
// behind it.
XlsKit::Workbook::SharedStringTable ReadSst(const Bytes& bytes) {
    XlsKit::Workbook::SharedStringTable sst;
    EXPECT_EQ(sst.Parse(bytes.data(), bytes.size()), bytes.size());
    return sst;
}

// The eight bytes are the two 32-bit counts, both zero; the record is written even when there are
// no strings.
TEST(SharedStringTable, EmptyTableIsEightBytes) {
    XlsKit::Workbook::SharedStringTable sst;
    EXPECT_EQ(SstBytes(sst), Rec(0x00FC, Bytes(8, 0)));
}

TEST(SharedStringTable, StringNearAPieceEndMovesWholeOrSplits) {
    // A filler string leaves `left` bytes in the first piece; the next string is 20 narrow
    // characters (23 bytes), too long for what is left.
    struct Case { size_t left; bool moves; };
    // The turning point lies between 11 and 12 bytes left. After the string's 3-byte header, 11
    // leaves room for 8 characters and the string moves whole, while 12 leaves room for 9 and it
    // is split.
    const Case cases[] = {{11, true}, {12, false}, {3, true}, {13, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        XlsKit::Workbook::SharedStringTable sst;
        // Taken off the 8224 are the table's two counts (8 bytes), the filler's own header (3) and
        // the gap wanted. For a gap of 12 the filler is 8201 characters, and 8 + 3 + 8201 = 8212.
        const size_t filler = 8224 - 8 - 3 - c.left;
        sst.strings.emplace_back().SetNarrow(std::string(filler, 'f'));
        sst.strings.emplace_back().SetNarrow(std::string(20, 'n'));
        sst.totalCount = sst.uniqueCount = 2;
        const Bytes out = SstBytes(sst);
        const auto walked = WalkRecords(out);
        ASSERT_EQ(walked.size(), 2u);
        if (c.moves) {
            // A string that moves leaves its gap unused, so the first piece is shorter than the
            // limit: 8213 bytes when 11 were left.
            EXPECT_EQ(walked[0].length, 8224 - c.left);
            EXPECT_EQ(walked[1].length, 23u);
            EXPECT_EQ(out[walked[1].offset + 4], 20);  // the piece begins with the string's header
        } else {
            EXPECT_EQ(walked[0].length, 8224u);
            // With 12 bytes left, 9 characters go into the first piece. The second holds the
            // option byte and the other 11 characters, 12 bytes in all.
            EXPECT_EQ(walked[1].length, 1 + 20 - (c.left - 3));
            EXPECT_EQ(out[walked[1].offset + 4], 0);  // the restated option byte
        }
        const auto back = ReadSst(out);
        ASSERT_EQ(back.strings.size(), 2u);
        EXPECT_EQ(back.strings[1].narrow, std::string(20, 'n'));
    }
}

TEST(SharedStringTable, WideStringsSplitOnlyBetweenCharacters) {
    // Behind the 3-byte string header these gaps leave 9, 10, 11 and 12 bytes. The odd ones cannot
    // be filled with 16-bit characters, so one byte has to stay unused.
    for (size_t left : {12u, 13u, 14u, 15u}) {
        SCOPED_TRACE(left);
        XlsKit::Workbook::SharedStringTable sst;
        sst.strings.emplace_back().SetNarrow(std::string(8224 - 8 - 3 - left, 'f'));
        std::u16string wide;
        // Neighbouring characters differ, so one that is lost, doubled or read a byte out of step
        // shows when the text is compared at the end.
        for (int i = 0; i < 5000; ++i) wide.push_back(char16_t(0x0410 + i % 32));
        sst.strings.emplace_back().SetWide(wide);
        sst.totalCount = sst.uniqueCount = 2;
        const Bytes out = SstBytes(sst);
        const auto walked = WalkRecords(out);
        ASSERT_GE(walked.size(), 3u);
        // Whatever is left after the 3-byte header, the first piece holds whole characters.
        EXPECT_EQ((walked[0].length - (8224 - left) - 3) % 2, 0u);
        // The limit of 8224 is even and the option byte takes one, so a full later piece is 8223
        // bytes long: 1 + 2 * 4111.
        for (size_t i = 1; i < walked.size(); ++i) {
            EXPECT_EQ(out[walked[i].offset + 4], 1);   // each piece restates 16-bit characters
            EXPECT_EQ(walked[i].length % 2, 1u);       // option byte plus whole characters
            EXPECT_LE(walked[i].length, 8224u);
        }
        const auto back = ReadSst(out);
        ASSERT_EQ(back.strings.size(), 2u);
        EXPECT_EQ(back.strings[1].wide, wide);
    }
}

// Readers decode each piece of a text on its own: a surrogate pair cut in two is a character
// they cannot read, and some refuse the whole workbook over it.
TEST(SharedStringTable, SurrogatePairsAreNeverCutBetweenPieces) {
    std::u16string han(3848, u'\u65E5');
    han += u"\U0001F600";  // its first half falls on the first piece's last two bytes
    std::u16string faces;
    // A later piece has 8223 bytes after its option byte. 2055 pairs fill 8220 of them, and the 3
    // left over would hold half a pair, which must not be put there.
    for (int i = 0; i < 10000; ++i) faces += u"\U0001F600";  // odd-sized later pieces
    // Each piece ends on a whole character: its last unit is no first half of a pair.
    auto expectWholePairs = [](const Bytes& out) {
        const auto walked = WalkRecords(out);
        EXPECT_GE(walked.size(), 3u);
        // The last piece is left out, as no cut follows it. The check takes a piece's final two
        // bytes as one unit, so it suits only tables whose pieces end in 16-bit text.
        for (size_t i = 0; i + 1 < walked.size(); ++i) {
            const uint16_t last = U16At(out, walked[i].offset + 4 + walked[i].length - 2);
            EXPECT_FALSE(last >= 0xD800 && last <= 0xDBFF) << "piece " << i;
        }
    };
    {
        SCOPED_TRACE("shared strings");
        XlsKit::Workbook::SharedStringTable sst;
        // This length sets up the cut: 8 bytes of counts, 3 + 512 for this string, 3 for the next
        // header and 2 * 3848 for its characters make 8222. Two bytes remain, just enough for the
        // first half of the pair, so the writer must end the piece early.
        sst.strings.emplace_back().SetNarrow(std::string(512, 'x'));
        sst.strings.emplace_back().SetWide(han);
        sst.strings.emplace_back().SetWide(faces);
        sst.totalCount = sst.uniqueCount = 3;
        const Bytes out = SstBytes(sst);
        expectWholePairs(out);
        const auto back = ReadSst(out);
        ASSERT_EQ(back.strings.size(), 3u);
        EXPECT_EQ(back.strings[1].wide, han);
        EXPECT_EQ(back.strings[2].wide, faces);
    }
    {
        SCOPED_TRACE("a formula's text result");
        XlsKit::Worksheet::CellTable::RowBlock::CellBlock::Formula::String string;
        string.text = faces;
        // Option 1 is the 16-bit form, which this text needs. A STRING record is split by the same
        // rules as the table, with the option byte restated in each CONTINUE.
        string.option = 1;
        const Bytes out = Write(string);
        expectWholePairs(out);
        for (const WalkedRecord& piece : WalkRecords(out)) EXPECT_LE(piece.length, 8224u);
        XlsKit::Worksheet::CellTable::RowBlock::CellBlock::Formula::String back;
        EXPECT_EQ(back.Parse(out.data(), out.size()), out.size());
        EXPECT_EQ(back.text, faces);
    }
}

TEST(SharedStringTable, ReadsStringsWhosePiecesChangeWidth) {
    // "abcd" started as 8-bit characters and carried on as 16-bit ones, then a rich string
    // whose runs cross the next boundary: the runs are skipped, not taken for characters.
    Bytes first;
    PutU32(first, 2);
    PutU32(first, 2);
    first.insert(first.end(), {4, 0, 0, 'a', 'b'});
    // The leading 1 switches the rest of the first string to 16 bits, giving 'c' and U+0416. Then
    // comes a string of 2 characters with option 0x08, a run count of 1 and "xy"; the last two
    // zeros are half of its 4-byte run.
    const Bytes second = {1, 'c', 0, 0x16, 0x04, 2, 0, 0x08, 1, 0, 'x', 'y', 0, 0};
    // The run's other two bytes come first here, with no option byte before them, since only
    // characters cut by a boundary restate it. The bytes left over belong to no string, yet Parse
    // counts them as read.
    const Bytes third = {0, 0, 0, 0, 0, 0};
    const Bytes stream = Join({Rec(0x00FC, first), Rec(0x003C, second), Rec(0x003C, third)});
    const auto sst = ReadSst(stream);
    ASSERT_EQ(sst.strings.size(), 2u);
    EXPECT_EQ(sst.strings[0].Text(), L"abcЖ");
    EXPECT_EQ(sst.strings[1].Text(), L"xy");
}

// Both counts have to be checked against the bytes present. The first payload announces 0x7FFFFFFF
// strings and holds none; the second announces 10 characters and holds one, with no CONTINUE
// behind it.
TEST(SharedStringTable, RefusesCountsAndStringsBeyondTheRecord) {
    Bytes hugeCount;
    PutU32(hugeCount, 1);
    PutU32(hugeCount, 0x7FFFFFFF);
    Bytes shortString;
    PutU32(shortString, 1);
    PutU32(shortString, 1);
    shortString.insert(shortString.end(), {10, 0, 0, 'a'});
    for (const Bytes& payload : {hugeCount, shortString}) {
        const Bytes stream = Rec(0x00FC, payload);
        XlsKit::Workbook::SharedStringTable sst;
        EXPECT_THROW(sst.Parse(stream.data(), stream.size()), XlsKit::FormatError);
    }
}

TEST(Globals, WritesOnlyCustomFormatsAndNoExtSst) {
    Bytes format30, format164;
    PutU16(format30, 30);
    format30.insert(format30.end(), {1, 0, 0, 'x'});
    PutU16(format164, 164);
    format164.insert(format164.end(), {1, 0, 0, 'y'});
    // The 0x00FF record is an EXTSST, which holds positions inside the string table. They would no
    // longer fit once the table is written anew, so it is expected to be missing from the output.
    const Bytes stream = Join({Bof(5), Rec(0x041E, format30), Rec(0x041E, format164),
                               Sst({"a"}), Rec(0x00FF, Bytes(10, 0)), Rec(0x0022, {1, 0}), Eof()});
    XlsKit::Workbook globals;
    EXPECT_EQ(globals.Parse(stream.data(), stream.size()), stream.size());
    // Both formats are read and held, although only one FORMAT record appears in the output below.
    EXPECT_EQ(globals.formats.size(), 2u);
    Bytes out(globals.GetTotalSize());
    EXPECT_EQ(globals.Serialize(out.data()), out.size());
    std::vector<uint16_t> codes;
    for (const auto& r : WalkRecords(out)) codes.push_back(r.code);
    // The date-mode record of the file is kept behind the string table it followed.
    EXPECT_EQ(codes, (std::vector<uint16_t>{0x0809, 0x003D, 0x041E, 0x00FC, 0x0022, 0x000A}));
}

// Record 0x002F, FILEPASS, says that what follows is encrypted, so parsing has to stop there and
// not take the scrambled bytes for fields.
TEST(Globals, RefusesEncryptedWorkbooks) {
    const Bytes stream = Join({Bof(5), Rec(0x002F, Bytes(6, 0)), Eof()});
    XlsKit::Workbook globals;
    EXPECT_THROW(globals.Parse(stream.data(), stream.size()), XlsKit::FormatError);
}

using XlsKit::Worksheet;

// A range takes 8 bytes and the count 2, so 1027 ranges make 8218 bytes, while 1028 would make
// 8226 and pass the 8224 limit. The list therefore goes on in further MERGEDCELLS records, each
// with its own count, and not in CONTINUE records.
TEST(MergedCells, WritesAtMost1027RangesPerRecord) {
    struct Case { size_t ranges; std::vector<uint16_t> perRecord; };
    const Case cases[] = {{0, {}}, {1, {1}}, {1027, {1027}}, {1028, {1027, 1}}, {2055, {1027, 1027, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ranges);
        Worksheet::MergedCells merged;
        for (size_t i = 0; i < c.ranges; ++i) {
            auto& r = merged.ranges.emplace_back();
            r.firstRow = r.lastRow = uint16_t(i);
            r.lastColumn = 1;
        }
        Bytes out(merged.GetTotalSize());
        EXPECT_EQ(merged.Serialize(out.data()), out.size());
        const auto walked = WalkRecords(out);
        ASSERT_EQ(walked.size(), c.perRecord.size());
        for (size_t i = 0; i < walked.size(); ++i) {
            EXPECT_EQ(walked[i].code, 0x00E5);
            EXPECT_EQ(U16At(out, walked[i].offset + 4), c.perRecord[i]);
            EXPECT_EQ(walked[i].length, 2 + 8 * c.perRecord[i]);
        }
        // Parse gathers the ranges of consecutive records into one list. With no ranges nothing
        // was written, and Parse must then accept an empty buffer and return 0, unlike
        // Record::Parse.
        Worksheet::MergedCells back;
        EXPECT_EQ(back.Parse(out.data(), out.size()), out.size());
        EXPECT_EQ(back.ranges.size(), c.ranges);
    }
}

TEST(MergedCells, RefusesACountBeyondTheRecord) {
    Bytes payload;
    PutU16(payload, 3);  // three ranges announced, two present
    payload.insert(payload.end(), 16, 0);
    // The EOF behind the record gives a reader that trusts the count some bytes to run into, so
    // the limit has to be the record's length and not the stream's.
    const Bytes stream = Join({Rec(0x00E5, payload), Eof()});
    Worksheet::MergedCells merged;
    EXPECT_THROW(merged.Parse(stream.data(), stream.size()), XlsKit::FormatError);
}

using CellBlock = Worksheet::CellTable::RowBlock::CellBlock;

// A formula, the shared formula it refers to and the STRING with its text result are read as one
// cell block. If the followers were left to the next read, they would be taken for cells of their
// own.
TEST(CellRecords, FormulaKeepsItsSharedFormulaAndStringFollowers) {
    Bytes formula = CellPayload(3, 1, 15, Bytes(8, 0xFF));
    formula.insert(formula.end(), {0x08, 0, 0, 0, 0, 0, 5, 0, 0x01, 0, 0, 0, 0});  // options, chn, tokens
    Bytes shared;
    for (uint32_t v : {3u, 9u}) PutU16(shared, v);
    shared.insert(shared.end(), {1, 1, 0, 7, 3, 0, 0x1E, 0x2A, 0});
    const Bytes string = {3, 0, 0, 'a', 'b', 'c'};
    const Bytes stream = Join({Rec(0x0006, formula), Rec(0x04BC, shared), Rec(0x0207, string), Eof()});
    CellBlock block;
    const size_t used = block.Read(stream.data(), stream.size());
    // This asserts that all three records were taken and the 4-byte EOF was not.
    ASSERT_EQ(used, stream.size() - 4);
    const auto& f = static_cast<const CellBlock::Formula&>(*block.record);
    EXPECT_EQ(f.followerCode, 0x04BC);
    EXPECT_EQ(f.shrFmla1.lastRow, 9);
    EXPECT_EQ(f.string.text, u"abc");
    EXPECT_EQ(block.GetTotalSize(), used);
    Bytes out(block.GetTotalSize());
    EXPECT_EQ(block.Serialize(out.data()), used);
    EXPECT_EQ(out, Bytes(stream.begin(), stream.begin() + long(used)));
}

TEST(CellRecords, MultipleCellRecordsHoldOneEntryPerColumn) {
    Bytes mulrk = CellPayload(0, 2, 0);
    // This drops the XF that follows row and column, because in a MULRK each cell brings its own
    // XF in front of its value.
    mulrk.resize(4);
    for (int i = 0; i < 4; ++i) {
        PutU16(mulrk, 15);
        // Bit 1 marks an integer and the value sits above the two flag bits, so the cells hold 0,
        // 1, 2 and 3.
        PutU32(mulrk, uint32_t((i << 2) | 2));
    }
    PutU16(mulrk, 5);
    CellBlock block;
    const Bytes stream = Rec(0x00BD, mulrk);
    block.Read(stream.data(), stream.size());
    const auto& m = static_cast<const CellBlock::MulRK&>(*block.record);
    EXPECT_EQ(m.values.size(), 4u);
    EXPECT_EQ(m.LastColumn(), 5);

    // The last column must agree with the number of entries. From column 2, four entries end at 5;
    // a last column of 1 would mean no cells at all, and 9 would need eight entries.
    for (uint16_t last : {uint16_t(1), uint16_t(9)}) {  // before the first column; past the record
        SCOPED_TRACE(last);
        Bytes bad = mulrk;
        // The last column is the payload's final 16-bit field, low byte first; its high byte is
        // already zero.
        bad[bad.size() - 2] = uint8_t(last);
        const Bytes badStream = Rec(0x00BD, bad);
        CellBlock b;
        EXPECT_THROW(b.Read(badStream.data(), badStream.size()), XlsKit::FormatError);
    }
}

TEST(Worksheet, ReadsBlocksWithoutDbcellAndKeepsForeignRecords) {
    const Bytes note = Rec(0x001C, {0, 0, 1, 0, 0, 0, 1, 0});
    const Bytes stream = Join({Bof(0x10), Rec(0x0055, {8, 0}),
                               Rec(0x0208, Bytes(16, 0)),
                               Rec(0x027E, CellPayload(0, 0, 15, {2, 0, 0, 0})),
                               Rec(0x023E, Bytes(18, 0)), note, Eof()});
    Worksheet sheet;
    EXPECT_EQ(sheet.Parse(stream.data(), stream.size()), stream.size());
    ASSERT_EQ(sheet.cells.blocks.size(), 1u);
    EXPECT_EQ(sheet.cells.blocks[0].cells.size(), 1u);
    // Records the sheet has no type for are kept in a list for the place where they were met:
    // 0x0055 before the cells, the note behind the window record.
    EXPECT_EQ(sheet.kept[Worksheet::kAfterIndex].size(), 1u);
    EXPECT_EQ(sheet.kept[Worksheet::kAfterWindow].size(), 1u);

    // A row block cut off by the sheet's EOF ends the sheet without error.
    const Bytes cut = Join({Bof(0x10), Rec(0x0208, Bytes(16, 0)),
                            Rec(0x0201, CellPayload(0, 0, 15)), Eof()});
    Worksheet other;
    EXPECT_EQ(other.Parse(cut.data(), cut.size()), cut.size());
    // A sheet without its EOF is a truncated stream.
    Worksheet truncated;
    // Dropping 4 bytes removes exactly the EOF, so the data ends on a record boundary and only the
    // missing EOF can give the truncation away.
    EXPECT_THROW(truncated.Parse(cut.data(), cut.size() - 4), XlsKit::FormatError);
}

}  // namespace
