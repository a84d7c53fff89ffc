// The workbook reader on the committed fixtures: refusals, counts, cell texts, date forms, and the
// UTF-8 decoding of cell text.
#include "loading/xls/xls_workbook.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "loading/xls/detail/xls_in_process.h"
#include "test_files.h"
#include "values/s_date.h"

namespace kestrel::document {
namespace {

namespace fs = std::filesystem;

using test::Fixture;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

TEST(XlsWorkbook, OpenRefusesWhatIsNoReadableWorkbook) {
    // A compound file without a "Workbook" or "Book" stream: rename the stream's directory entry.
    std::string noStream = ReadFile(Fixture("minimal_export.xls"));
    const std::string entry("W\0o\0r\0k\0b\0o\0o\0k\0", 16);
    const size_t at = noStream.find(entry);
    ASSERT_NE(at, std::string::npos);
    noStream[at] = 'X';
    const TempFolder folder("xls_workbook");
    const fs::path noStreamFile = folder.path() / "no_stream.xls";
    WriteFile(noStreamFile, noStream);

    struct Case {
        fs::path file;
        XlsOpenResult result;
    };
    const Case cases[] = {
        {Fixture("schedule_export.xls"), XlsOpenResult::Opened},
        {Fixture("not_compound.xls"), XlsOpenResult::NotCompoundFile},
        {Fixture("password_protected.xls"), XlsOpenResult::Encrypted},
        {Fixture("password_protected_late.xls"), XlsOpenResult::Encrypted},  // FreeXL refuses it
        {Fixture("no_such_file.xls"), XlsOpenResult::NotCompoundFile},
        {noStreamFile, XlsOpenResult::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        XlsWorkbook book;
        EXPECT_EQ(book.Open(c.file), c.result);
        if (c.result != XlsOpenResult::Opened) {
            EXPECT_TRUE(book.Sheets().empty());
        }
        XlsWorkbook here;
        EXPECT_EQ(XlsInProcessReader::Open(here, c.file), c.result);
    }
    XlsWorkbook book;
    ASSERT_EQ(book.Open(Fixture("minimal_export.xls")), XlsOpenResult::Opened);
    EXPECT_EQ(book.Open(Fixture("minimal_export.xls")), XlsOpenResult::AlreadyOpen);
}

TEST(XlsWorkbook, FileChecksLookAtTheLeadingBytesAndTheRecordBehindBof) {
    std::string clean = ReadFile(Fixture("minimal_export.xls"));
    std::string biff5 = clean;
    biff5[524] = 0x2F;  // a FILEPASS behind the shorter BOF of older workbooks
    const TempFolder folder("xls_workbook");
    const fs::path biff5File = folder.path() / "biff5_filepass.xls";
    WriteFile(biff5File, biff5);
    const fs::path shortFile = folder.path() / "short.xls";
    WriteFile(shortFile, clean.substr(0, 532));  // offset 532 is past the end
    struct Case {
        fs::path file;
        bool ole, encrypted;
    };
    const Case cases[] = {
        {Fixture("minimal_export.xls"), true, false},
        {Fixture("password_protected.xls"), true, true},
        {Fixture("password_protected_late.xls"), true, false},  // left to the workbook reader
        {biff5File, true, true},
        {Fixture("not_compound.xls"), false, false},
        {shortFile, true, false},
        {Fixture("no_such_file.xls"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        EXPECT_EQ(IsOleFile(c.file), c.ole);
        EXPECT_EQ(IsEncryptedXls(c.file), c.encrypted);
    }
}

TEST(XlsWorkbook, AFifoOrADeviceIsRefusedWithoutBlocking) {
    const TempFolder folder("xls_fifo");
    EXPECT_TRUE(test::ReturnsOnFifo(folder.path() / "pipe.xls", [](const fs::path& path) {
        EXPECT_FALSE(IsOleFile(path));
        EXPECT_FALSE(IsEncryptedXls(path));
        XlsWorkbook book;
        EXPECT_EQ(book.Open(path), XlsOpenResult::NotCompoundFile);
    }));
    XlsWorkbook book;
    EXPECT_EQ(book.Open("/dev/zero"), XlsOpenResult::NotCompoundFile);
}

// Sheets whose dimensions claim the most rows and columns there are make the library allocate
// half a gigabyte for a 6 KB file: the reading child runs out of its own memory and the workbook
// is unreadable, while this process goes on.
TEST(XlsWorkbook, TheReadingChildHasAMemoryCap) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "no cap under the sanitizers";
#endif
    std::string bytes = ReadFile(Fixture("minimal_export.xls"));
    const std::string dimensions("\x00\x02\x0e\x00", 4);  // record type and size
    int sheets = 0;
    for (size_t at = bytes.find(dimensions); at != std::string::npos;
         at = bytes.find(dimensions, at + 1), ++sheets) {
        const unsigned char most[12] = {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 255, 0};
        bytes.replace(at + 4, sizeof most, reinterpret_cast<const char*>(most), sizeof most);
    }
    ASSERT_EQ(sheets, 2);
    const TempFolder folder("xls_cap");
    WriteFile(folder.path() / "huge_dimensions.xls", bytes);
    XlsWorkbook book;
    EXPECT_EQ(book.Open(folder.path() / "huge_dimensions.xls"), XlsOpenResult::Unreadable);

    constexpr uint64_t kMb = uint64_t(1) << 20;
    EXPECT_EQ(XlsChildAddressSpace(14 * 1024, 100 * kMb), 356 * kMb);  // the floor
    EXPECT_EQ(XlsChildAddressSpace(64 * kMb, 100 * kMb), 2148 * kMb);
    EXPECT_EQ(XlsChildAddressSpace(~uint64_t(0) / 16, 1), ~uint64_t(0));
}

// A sheet holds 65,536 rows by 256 columns at most. Damaged dimensions that claim more must not
// set how far the reader walks: one that claimed four billion rows and no column kept it going
// for hours, and a cell past the last column the format has is not a cell of the sheet.
TEST(XlsWorkbook, SheetsAreReadNoFurtherThanTheFormatHolds) {
    struct Case {
        uint32_t rows, columns;
        XlsSheetSpan span;
    };
    const Case cases[] = {
        {4, 2, {4, 2}},
        {4278191360u, 0, {0, 0}},  // no column: nothing to read, whatever the rows
        {0, 200, {0, 0}},
        {65537, 257, {65536, 256}},
        {~0u, 65535, {65536, 256}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns));
        const XlsSheetSpan span = SheetSpanToRead(c.rows, c.columns);
        EXPECT_EQ(span.rows, c.span.rows);
        EXPECT_EQ(span.columns, c.span.columns);
    }

    // The TASK sheet of minimal_export.xls claims 300 columns, and its second heading cell
    // stands in column 299: the sheet reads without it.
    std::string bytes = ReadFile(Fixture("minimal_export.xls"));
    const std::string dimensions("\x00\x02\x0e\x00", 4);  // record type and size
    const size_t task = bytes.find(dimensions, bytes.find(dimensions) + 1);
    ASSERT_NE(task, std::string::npos);
    bytes[task + 4 + 10] = char(300 & 0xFF);  // one past the last column, low byte first
    bytes[task + 4 + 11] = char(300 >> 8);
    const std::string heading("\xfd\x00\x0a\x00\x00\x00\x01\x00", 8);  // LABELSST at (0, 1)
    const size_t cell = bytes.find(heading, task);
    ASSERT_NE(cell, std::string::npos);
    bytes[cell + 6] = char(299 & 0xFF);
    bytes[cell + 7] = char(299 >> 8);
    const TempFolder folder("xls_wide");
    WriteFile(folder.path() / "wide.xls", bytes);
    for (const bool inChild : {true, false}) {
        SCOPED_TRACE(inChild ? "in the reading child" : "in this process");
        XlsWorkbook book;
        ASSERT_EQ(inChild ? book.Open(folder.path() / "wide.xls")
                          : XlsInProcessReader::Open(book, folder.path() / "wide.xls"),
                  XlsOpenResult::Opened);
        const XlsSheet* sheet = book.FindSheet("TASK");
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->CellText(0, 0), "task_code");
        EXPECT_EQ(sheet->CellText(2, 1), "First");
        EXPECT_EQ(sheet->CellText(0, 299), "");
        EXPECT_EQ(sheet->ColumnCount(), 2u);
    }
}

// The viewer reads a workbook while its other threads go on allocating. A reading child copied
// from such a process could inherit an allocator lock held by one of them and hang until the
// deadline, making a sound workbook "unreadable".
TEST(XlsWorkbook, OpensWhileOtherThreadsAllocate) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> busy;
    for (int t = 0; t < 3; ++t) {
        busy.emplace_back([&stop, t] {
            for (size_t i = 0; !stop.load(std::memory_order_relaxed); ++i) {
                // Large blocks too: those go through the allocator's shared lock.
                std::vector<char> block(((i + size_t(t)) % 7 == 0 ? 256 * 1024 : 64) + i % 512);
                block[0] = char(i);
            }
        });
    }
    for (int i = 0; i < 12; ++i) {
        XlsWorkbook book;
        EXPECT_EQ(book.Open(Fixture("schedule_export.xls")), XlsOpenResult::Opened) << i;
    }
    stop = true;
    for (std::thread& thread : busy) thread.join();
}

TEST(XlsWorkbook, SheetsKeepNamesCountsAndTexts) {
    XlsWorkbook book;
    ASSERT_EQ(book.Open(Fixture("schedule_export.xls")), XlsOpenResult::Opened);
    ASSERT_EQ(book.Sheets().size(), 6u);
    EXPECT_EQ(book.Sheets()[5].Name(), "PROJCOST");
    EXPECT_EQ(book.FindSheet("task"), nullptr);  // names compare exactly

    const XlsSheet* task = book.FindSheet("TASK");
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->RowCount(), 8u);
    EXPECT_EQ(task->ColumnCount(), 24u);
    EXPECT_EQ(task->FieldNameAt(4), "task_name");
    EXPECT_EQ(task->TitleAt(4), "Activity Name");
    EXPECT_EQ(task->FindColumn("task_id"), 3);
    EXPECT_EQ(task->FindColumn("Task_ID"), -1);
    // Cells outside the sheet read as empty text.
    EXPECT_EQ(task->CellText(8, 0), "");
    EXPECT_EQ(task->CellText(0, 24), "");
    EXPECT_EQ(task->CellKind(8, 0), XlsCellKind::Empty);

    struct Case {
        uint32_t row, column;
        std::string_view text;
        XlsCellKind kind;
    };
    const Case cases[] = {
        {2, 4, "Fondations – béton coulé", XlsCellKind::Text},  // UTF-8 as the sheet holds it
        {3, 1, "Олег", XlsCellKind::Text},
        {2, 3, "1001", XlsCellKind::Number},
        {2, 18, "1234.5", XlsCellKind::Number},
        {3, 18, "12.25", XlsCellKind::Number},
        {3, 10, "3/11/2024 2:30:00 PM", XlsCellKind::DateTime},
        {3, 14, "3/13/2024 12:15:00 AM", XlsCellKind::DateTime},
        {2, 10, "3/4/2024 8:00:00 AM", XlsCellKind::DateTime},
        {3, 11, "3/15/2024 4:00:00 PM", XlsCellKind::DateTime},
        {3, 13, "", XlsCellKind::Empty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        EXPECT_EQ(task->CellText(c.row, c.column), c.text);
        EXPECT_EQ(task->CellKind(c.row, c.column), c.kind);
    }
    // The rendered date texts read back as the instants the cells hold.
    EXPECT_EQ(s_date(task->CellText(3, 11), 1).seconds(), s_date(2024, 3, 15, 16, 0).seconds());
    EXPECT_EQ(s_date(task->CellText(3, 14), 1).seconds(), s_date(2024, 3, 13, 0, 15).seconds());

    XlsWorkbook headerOnly;
    ASSERT_EQ(headerOnly.Open(Fixture("header_only_export.xls")), XlsOpenResult::Opened);
    const XlsSheet* names = headerOnly.FindSheet("TASK");
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->RowCount(), 2u);
    EXPECT_EQ(names->ColumnCount(), 9u);
}

TEST(XlsWorkbook, SheetsBuiltInMemoryAnswerLikeReadOnes) {
    XlsWorkbook book;
    book.AddSheet("TASK", {{"a", "b", "a"}, {"A"}});
    book.AddSheet("EMPTY", {});
    const XlsSheet* task = book.FindSheet("TASK");
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->FindColumn("a"), 0);  // the leftmost of two
    EXPECT_EQ(task->TitleAt(0), "A");
    EXPECT_EQ(task->TitleAt(1), "");
    const XlsSheet* empty = book.FindSheet("EMPTY");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->RowCount(), 1u);
    EXPECT_EQ(empty->ColumnCount(), 0u);
    EXPECT_EQ(empty->FieldNameAt(0), "");
}

TEST(DecodeUtf8, DecodesEachCharacterOnceAndMarksMalformedBytes) {
    struct Case {
        std::string_view in;
        std::wstring out;
    };
    const Case cases[] = {
        {"plain", L"plain"},
        {"b\xC3\xA9ton", L"b\u00E9ton"},
        {"\xE2\x82\xAC", L"\u20AC"},
        {"\xF0\x9F\x8F\x97", std::wstring(1, wchar_t(0x1F3D7))},
        {"\xD0\x9E\xD0\xBB\xD0\xB5\xD0\xB3", L"\u041E\u043B\u0435\u0433"},
        {"a\x80z", L"a\uFFFDz"},                  // a lone continuation byte
        {"\xE2\x82", L"\uFFFD\uFFFD"},            // cut short
        {"\xC0\xAF", L"\uFFFD\uFFFD"},            // overlong "/"
        {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},  // a surrogate
        {"\xF5\x80\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.in));
        EXPECT_EQ(DecodeUtf8(c.in), c.out);
    }
}

}  // namespace
}  // namespace kestrel::document
