#pragma once
// A check of the stream positions that BIFF8 readers follow, made by walking the records without
// the library: each BOUNDSHEET names its sheet's BOF, each INDEX its row blocks' DBCELLs, and each
// DBCELL its first ROW and the first cell of every row.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "update/workbook/biff_bytes.h"

namespace kestrel::test {

/// Checks every position of a "Workbook" stream; counts the sheets and row blocks it found.
inline void ExpectPositionsLandOnRecords(const Bytes& stream, size_t& sheets, size_t& blocks) {
    std::map<size_t, WalkedRecord> at;
    for (const WalkedRecord& r : WalkRecords(stream)) at[r.offset] = r;
    const std::set<uint16_t> cellCodes = {0x0201, 0x0203, 0x0205, 0x027E,
                                          0x00FD, 0x00BD, 0x00BE, 0x0006};
    for (const auto& [offset, r] : at) {
        if (r.code == 0x0085) {
            const uint32_t position = U32At(stream, offset + 4);
            ASSERT_TRUE(at.count(position)) << "BOUNDSHEET points between records";
            EXPECT_EQ(at[position].code, 0x0809);
            EXPECT_EQ(U16At(stream, position + 6), 0x0010);
            ++sheets;
        }
        if (r.code != 0x020B) continue;
        const uint32_t firstRow = U32At(stream, offset + 8), end = U32At(stream, offset + 12);
        const size_t n = (r.length - 16) / 4;
        EXPECT_EQ(n, (end - firstRow + 31) / 32);
        for (size_t j = 0; j < n; ++j) {
            const uint32_t dbcell = U32At(stream, offset + 20 + 4 * j);
            ASSERT_TRUE(at.count(dbcell)) << "INDEX points between records";
            ASSERT_EQ(at[dbcell].code, 0x00D7);
            ++blocks;
            // The DBCELL leads back to its first ROW, and its offsets to each row's first cell.
            const size_t firstRowAt = dbcell - U32At(stream, dbcell + 4);
            ASSERT_TRUE(at.count(firstRowAt));
            ASSERT_EQ(at[firstRowAt].code, 0x0208);
            size_t cellAt = firstRowAt + 20;
            const size_t rows = (at[dbcell].length - 4) / 2;
            for (size_t k = 0; k < rows; ++k) {
                cellAt += U16At(stream, dbcell + 8 + 2 * k);
                ASSERT_TRUE(at.count(cellAt) && cellCodes.count(at[cellAt].code)) << "row " << k;
                EXPECT_EQ(U16At(stream, cellAt + 4), U16At(stream, firstRowAt + 20 * k + 4));
            }
        }
    }
}

}  // namespace kestrel::test
