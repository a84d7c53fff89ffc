/*
 * Checks how XER text becomes table rows, from the name dictionary up to whole fixture files. The
 * texts run through the parser into sinks that record or count what they are handed, and the
 * recorded rows are compared as strings. Parsing in one pass is checked against written-out rows
 * and then serves as the reference for the second way of reading, where a split yields row parts
 * and column layouts and each part is read afterwards. That second way needs the split result and
 * the source text to stay alive until the parts are read.
 */
#include "loading/xer/xer_parser.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "loading/xer/xer_dictionary.h"

namespace kestrel::document {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Records what the reader hands on; a row prints as "TABLE code=value code=value".
class RecordingSink : public XerSink {
public:
    // Keyed by position counted from 1, so the "ERMHDR" marker itself sits under 1.
    std::map<int, std::string> header;
    std::deque<std::string> rows;  // a deque keeps the records' addresses stable
    // Table ids start at 1, so the default 0 refuses no table.
    int refusedTable = 0;          // OnRow answers null for this table

    // emplace leaves an existing key alone and returns false, so a position handed on twice fails
    // the test instead of overwriting the first value.
    void OnHeaderField(int position, std::string_view bytes) override {
        EXPECT_TRUE(header.emplace(position, bytes).second) << "position twice: " << position;
    }
    // The returned pointer is the record that comes back in OnValue, which appends to the string
    // begun here. The refusal check comes before the row is stored, so a refused row leaves no
    // trace in Rows().
    void* OnRow(int tableId) override {
        EXPECT_GE(tableId, 1);
        EXPECT_LE(tableId, xer::kTableCount);
        if (tableId == refusedTable) return nullptr;
        rows.emplace_back(xer::TableName(tableId));
        return &rows.back();
    }
    // Code 0 stands for a column the dictionary does not know, so such values must be dropped
    // before they get here. The name lookup also proves that the code belongs to this table and
    // not just to some other one.
    void OnValue(int tableId, void* record, int fieldCode, std::string_view bytes) override {
        EXPECT_NE(fieldCode, 0);
        EXPECT_FALSE(xer::ColumnName(tableId, fieldCode).empty());
        *static_cast<std::string*>(record) +=
            " " + std::to_string(fieldCode) + "=" + std::string(bytes);
    }
    // Copies the deque into a vector so that it compares directly with the expected lists.
    std::vector<std::string> Rows() const { return {rows.begin(), rows.end()}; }
};

// Counts every row, as a loader that keeps nothing would.
class CountingSink : public XerSink {
public:
    std::map<std::string, int> rows;
    void OnHeaderField(int, std::string_view) override {}
    // Any non-null pointer accepts the row; OnValue ignores it, so the sink itself serves as the
    // record.
    void* OnRow(int tableId) override {
        ++rows[std::string(xer::TableName(tableId))];
        return this;
    }
    void OnValue(int, void*, int, std::string_view) override {}
};

// Owns a fresh directory for one test and deletes it with its contents at the end of the scope.
class TempDir {
public:
    TempDir() {
        // mkdtemp needs the six X at the end and replaces them in place, which is why the pattern
        // is a writable string and is stored only after the call succeeds.
        std::string pattern = (fs::temp_directory_path() / "xer_parser_test.XXXXXX").string();
        if (::mkdtemp(pattern.data())) m_path = pattern;
    }
    ~TempDir() {
        // The error_code overload reports a failed removal without throwing, which matters inside
        // a destructor.
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    fs::path Write(const std::string& name, const std::string& bytes) const {
        fs::path file = m_path / name;
        // Binary mode keeps CR LF and NUL bytes exactly as the case gives them. The stream is a
        // temporary, so it is flushed and closed at the end of this statement, before a caller
        // opens the file. Writing the same name again replaces the old content.
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

TEST(XerDictionary, TableIdsAndColumnCodes) {
    EXPECT_EQ(xer::TableId("ACTVCODE"), 1);
    EXPECT_EQ(xer::TableId("TASK"), xer::kTask);
    EXPECT_EQ(xer::kTask, 7);
    EXPECT_EQ(xer::TableId("RSRCCURVDATA"), 32);
    EXPECT_EQ(xer::TableId("TASKNOTE"), 35);
    // Lookup is exact: case, blanks and a carriage return all count, and 0 means unknown. A reader
    // therefore has to strip the CR of a CR LF line before it looks up the table name.
    for (const char* unknown : {"task", "TASK ", " TASK", "", "SCHEDOPTIONS", "TASK\r"})
        EXPECT_EQ(xer::TableId(unknown), 0) << '"' << unknown << '"';

    // A code belongs to a table and column together: task_code is 15 in TASK but unknown in
    // PROJWBS. A known name with one more character, such as unit_abbrev2, must not match, and ids
    // outside 1 to 35 yield 0 rather than reading out of range.
    struct Case {
        int table;
        const char* column;
        int code;
    } const cases[] = {
        {xer::kTask, "task_code", 15},
        {xer::kProjWbs, "task_code", 0},
        {xer::kRsrcCurvData, "curv_id", 1},
        {xer::kRsrcCurvData, "pct_usage_20", 24},
        {xer::kUmeasure, "unit_id", 1},
        {xer::kUmeasure, "unit_abbrev", 4},
        {xer::kUmeasure, "unit_abbrev2", 0},
        {xer::kTask, "Task_code", 0},
        {0, "task_code", 0},
        {36, "task_code", 0},
        {-1, "task_code", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.table) + " " + c.column);
        EXPECT_EQ(xer::ColumnCode(c.table, c.column), c.code);
    }
    // The enums must carry the same numbers as the name lookup; task_code gives 15 both here and
    // in the cases above.
    EXPECT_EQ(int(xer::TaskCol::task_code), 15);
    EXPECT_EQ(int(xer::ProjectCol::intg_proj_type), 79);
    EXPECT_EQ(int(xer::TaskRsrcCol::create_user), 49);
}

TEST(XerDictionary, EveryNameRoundTrips) {
    // Column counts in table id order, so entry id - 1 belongs to a table: the seventh, 61, is
    // TASK with id 7. Adding a column or table to the dictionary means changing this list too.
    const int counts[] = {7, 7, 4, 9,  6, 25, 61, 79, 30, 10, 6, 5, 3, 9,  49, 2, 3, 12,
                          8, 7, 4, 11, 7, 7,  7,  3,  8,  7,  7, 5, 5, 24, 4,  3, 3};
    // Fatal on purpose, because the loop below indexes counts by table id and would run past its
    // end if the sizes differed.
    ASSERT_EQ(std::size(counts), size_t(xer::kTableCount));
    for (int table = 1; table <= xer::kTableCount; ++table) {
        SCOPED_TRACE(std::string(xer::TableName(table)));
        EXPECT_EQ(xer::TableId(xer::TableName(table)), table);
        ASSERT_EQ(xer::ColumnCount(table), counts[table - 1]);
        // Going from code to name and back also catches a name listed twice in a table, since the
        // lookup can return just one of its two codes.
        for (int code = 1; code <= xer::ColumnCount(table); ++code)
            EXPECT_EQ(xer::ColumnCode(table, xer::ColumnName(table, code)), code);
        // Codes run from 1 to the count without a gap; both neighbours of that range give an empty
        // name.
        EXPECT_TRUE(xer::ColumnName(table, 0).empty());
        EXPECT_TRUE(xer::ColumnName(table, counts[table - 1] + 1).empty());
    }
    EXPECT_TRUE(xer::TableName(0).empty());
    EXPECT_EQ(xer::ColumnCount(36), 0);
}

TEST(XerParser, HeaderFieldsByPosition) {
    RecordingSink sink;
    // Nine fields, with a CR in the middle of the fifth: "ad\rmin" must arrive as "admin", and the
    // CR before the line feed must not stick to "USD".
    const std::string text =
        "ERMHDR\t20.12\t2023-08-25\tProject\tad\rmin\tUser\tdb\tPM\tUSD\r\n%E\r\n";
    ASSERT_TRUE(xer_parser::parse(text, sink).ok);
    const std::map<int, std::string> expected = {{1, "ERMHDR"},  {2, "20.12"}, {3, "2023-08-25"},
                                                 {4, "Project"}, {5, "admin"}, {6, "User"},
                                                 {7, "db"},      {8, "PM"},    {9, "USD"}};
    EXPECT_EQ(sink.header, expected);

    // Fields the line does not have are not reported at all, rather than reported as empty.
    RecordingSink shortHeader;
    ASSERT_TRUE(xer_parser::parse("ERMHDR\t8.2\t2020-03-17\r\n%E", shortHeader).ok);
    EXPECT_EQ(shortHeader.header,
              (std::map<int, std::string>{{1, "ERMHDR"}, {2, "8.2"}, {3, "2020-03-17"}}));
}

// is_xer_file and parse_file must agree on every header line, whatever its line end.
TEST(XerParser, RecognisesTheHeaderLine) {
    // The bytes are a std::string, and the cases with a NUL use the s suffix, because a plain
    // literal would be cut at the NUL. A NUL ends the text, so "ERMHDR\0" still holds a whole
    // marker while "ERM\0HDR" does not. A CR counts as part of the line end, but one between the
    // marker and a tab spoils the marker, although later header fields simply lose theirs.
    struct Case {
        const char* name;
        std::string bytes;
        bool isXer;
        bool parses;
    } const cases[] = {
        {"LF", "ERMHDR\t8.2\n%E\n", true, true},
        {"CR LF", "ERMHDR\t20.12\r\n%E\r\n", true, true},
        {"marker alone, CR LF", "ERMHDR\r\n%E\r\n", true, true},
        {"marker alone, no line end", "ERMHDR", true, true},
        {"CR inside the first field", "ERMHDR\r\t8.2\n%E\n", false, false},
        {"UTF-8 byte-order mark",
         "\xEF\xBB\xBF"
         "ERMHDR\t8.2\n%E\n",
         true, true},
        {"byte-order mark cut short",
         "\xEF\xBB"
         "ERMHDR\t8.2\n%E\n",
         false, false},
        {"lower case", "ermhdr\t8.2\n%E\n", false, false},
        {"trailing blank", "ERMHDR \t8.2\n%E\n", false, false},
        {"blank line first", "\nERMHDR\t8.2\n%E\n", false, false},
        {"NUL after the marker", "ERMHDR\0\t8.2\n%E\n"s, true, true},
        {"NUL inside the marker", "ERM\0HDR\t8.2\n%E\n"s, false, false},
        {"empty", "", false, false},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file, so the file is read again within the same pass,
        // before the next case replaces it.
        const fs::path file = dir.Write("header.xer", c.bytes);
        RecordingSink fromFile, fromBytes;
        EXPECT_EQ(xer_parser::is_xer_file(file), c.isXer);
        EXPECT_EQ(xer_parser::parse_file(file, fromFile).ok, c.parses);
        // Reading from memory must reach the same verdict as reading the file.
        EXPECT_EQ(xer_parser::parse(c.bytes, fromBytes).ok, c.parses);
    }
}

TEST(XerParser, FilesThatCannotBeRead) {
    TempDir dir;
    RecordingSink sink;
    // The second path is the directory itself: it exists, yet it is no readable file. Both paths
    // share one sink, whose header must still be empty at the end.
    for (const fs::path& path : {dir.Path() / "missing.xer", dir.Path()}) {
        SCOPED_TRACE(path.string());
        EXPECT_FALSE(xer_parser::is_xer_file(path));
        EXPECT_FALSE(xer_parser::parse_file(path, sink).ok);
    }
    EXPECT_TRUE(sink.header.empty());
}

// Texts after a header line, and what a reader hands on from them.
struct RowCase {
    const char* name;
    // Goes directly after a header line, so it starts at the beginning of a line.
    std::string body;
    bool complete;  // a "%E" line ends the text
    // In the format RecordingSink prints: the table name, then code=value pairs in the order they
    // arrived.
    std::vector<std::string> rows;
};

// Shared by the one-pass test and the split test. The split test copies the list before adding its
// own cases, so this one stays constant.
const std::vector<RowCase>& RowCases() {
    // In the first case the field line names unit_abbrev (code 4), colour (no code) and unit_id
    // (code 1), so "kg red 7" gives "4=kg 1=7": red is dropped and the order is that of the field
    // line. A row makes a record once one of its values is non-empty, and then its empty values
    // are handed on too: "%R\t\t2" gives "1= 2=2", while "%R\t\t" gives nothing.
    static const std::vector<RowCase> cases = {
        {"values by column position, unknown columns dropped",
         "%T\tUMEASURE\n%F\tunit_abbrev\tcolour\tunit_id\n%R\tkg\tred\t7\n%E\n",
         true,
         {"UMEASURE 4=kg 1=7"}},
        {"extra values dropped, missing values absent",
         "%T\tSHIFT\n%F\tshift_id\tshift_name\n%R\t1\tDay\tx\ty\n%R\t2\n%E\n",
         true,
         {"SHIFT 1=1 2=Day", "SHIFT 1=2"}},
        {"trailing tab gives an empty last value (LF)",
         "%T\tSHIFT\n%F\tshift_id\tshift_name\n%R\t1\t\n%E\n",
         true,
         {"SHIFT 1=1 2="}},
        {"trailing tab gives an empty last value (CR LF)",
         "%T\tSHIFT\r\n%F\tshift_id\tshift_name\r\n%R\t1\t\r\n%E\r\n",
         true,
         {"SHIFT 1=1 2="}},
        {"rows without a field or with only empty ones make nothing",
         "%T\tSHIFT\n%F\tshift_id\tshift_name\n%R\n%R\t\n%R\t\t\r\n%R\t\t2\n%E\n",
         true,
         {"SHIFT 1= 2=2"}},
        {"carriage returns removed inside values",
         "%T\tSHIFT\n%F\tshift_id\tshift_name\n%R\t1\tNi\rght\r\r\n%E\n",
         true,
         {"SHIFT 1=1 2=Night"}},
        {"long values split at every tab, carriage returns removed anywhere in them",
         "%T\tSHIFT\n%F\tshift_id\tshift_name\n"
         "%R\t12345678901234567890\tThe night shift of the north yard\t\t\n"
         "%R\t1\tThe night shift of the\r north \ryard, and more\r\r\t\n%E\n",
         true,
         {"SHIFT 1=12345678901234567890 2=The night shift of the north yard",
          "SHIFT 1=1 2=The night shift of the north yard, and more"}},
        {"rows before any table create nothing", "%R\t1\t2\n%T\tSHIFT\n%E\n", true, {}},
        {"a table without a field line still makes its rows",
         "%T\tSHIFT\n%R\t1\tDay\n%E\n",
         true,
         {"SHIFT"}},
        {"an unknown table's rows are skipped",
         "%T\tPHASE\n%F\tshift_id\n%R\t1\n%T\tSHIFT\n%F\tshift_id\n%R\t2\n%E\n",
         true,
         {"SHIFT 1=2"}},
        {"a second block of a table needs its own field line",
         "%T\tSHIFT\n%F\tshift_id\tshift_name\n%R\t1\tDay\n"
         "%T\tSHIFT\n%R\t2\tNight\n%F\tshift_name\n%R\tLate\t3\n%E\n",
         true,
         {"SHIFT 1=1 2=Day", "SHIFT", "SHIFT 2=Late"}},
        {"field lines of one block add up",
         "%T\tSHIFT\n%F\tshift_name\n%F\tshift_id\n%R\tDay\t1\n%E\n",
         true,
         {"SHIFT 2=Day 1=1"}},
        {"markers as values, and bytes above 127, pass unchanged",
         "%T\tSHIFT\n%F\tshift_id\tshift_name\n%R\t%R\t\xC7\xE0\xE4\n%E\n",
         true,
         {"SHIFT 1=%R 2=\xC7\xE0\xE4"}},
        {"lines of no kind are skipped",
         "\n\r\n%X\tSHIFT\n%TT\tSHIFT\n%\n%T\tSHIFT\n%F\tshift_id\n% R\t1\n%R\t2\n%E\n",
         true,
         {"SHIFT 1=2"}},
        {"the end line ends reading",
         "%T\tSHIFT\n%F\tshift_id\n%R\t1\n%E\n%R\t2\n",
         true,
         {"SHIFT 1=1"}},
        {"the end line ends reading (CR LF)",
         "%T\tSHIFT\r\n%F\tshift_id\r\n%R\t1\r\n%E\r\n%R\t2\r\n",
         true,
         {"SHIFT 1=1"}},
        {"no end line: rows up to the cut are read", "%T\tSHIFT\n%F\tshift_id\n%R\t1\n%R\t2\n", false,
         {"SHIFT 1=1", "SHIFT 1=2"}},
        {"a line the cut went through is not read",  // its last value may be cut short
         "%T\tSHIFT\n%F\tshift_id\tshift_name\n%R\t1\tDay\n%R\t2\tDa",
         false,
         {"SHIFT 1=1 2=Day"}},
        {"an end line without a line end is whole", "%T\tSHIFT\n%F\tshift_id\n%R\t1\n%E", true,
         {"SHIFT 1=1"}},
        {"a NUL byte ends the text, there inside a line",
         "%T\tSHIFT\n%F\tshift_id\n%R\t1\n%R\t2\0\n%E\n"s,
         false,
         {"SHIFT 1=1"}},
        {"NUL padding after the end line",
         "%T\tSHIFT\n%F\tshift_id\n%R\t1\n%E\n\0\0"s,
         true,
         {"SHIFT 1=1"}},
        {"header only, no end line", "", false, {}},
        {"an end line with trailing blanks ends reading",
         "%T\tSHIFT\n%F\tshift_id\n%R\t1\n%E  \t \r\n%R\t2\n",
         true,
         {"SHIFT 1=1"}},
        {"a longer marker is no end line", "%T\tSHIFT\n%F\tshift_id\n%R\t1\n%END\n%R\t2\n", false,
         {"SHIFT 1=1", "SHIFT 1=2"}},
        {"an empty table", "%T\tSHIFT\n%F\tshift_id\n%E\n", true, {}},
    };
    return cases;
}

// Runs each body behind a minimal header with a sink of its own, so rows of one case cannot leak
// into the next.
TEST(XerParser, RowsAndColumns) {
    const std::string header = "ERMHDR\t20.12\n";
    for (const RowCase& c : RowCases()) {
        SCOPED_TRACE(c.name);
        RecordingSink sink;
        // A text cut short keeps every row it holds and says so.
        const XerParseResult read = xer_parser::parse(header + c.body, sink);
        EXPECT_TRUE(read.ok);
        // Being cut short is reported apart from ok, which stays true. A last row without a line
        // end is dropped, since "Da" may be the start of "Day", but a final "%E" without one still
        // counts as the end line. A NUL before the end line also makes the text end early.
        EXPECT_EQ(read.endsEarly, !c.complete);
        EXPECT_EQ(sink.Rows(), c.rows);
    }
}

// The parts a split made, as places in the text, with their tables and column layouts, and what
// it reported.
std::string DescribeSplit(const XerSplit& split, std::string_view text) {
    std::string all = split.result.ok ? "ok" : "not ok";
    all += split.result.endsEarly ? ", ends early:" : ":";
    for (const std::string& name : split.result.skippedTables) all += " " + name;
    for (const XerRowPart& part : split.parts) {
        all += "\n" + std::to_string(part.table) + " [" +
               std::to_string(part.rows.data() - text.data()) + "+" +
               std::to_string(part.rows.size()) + ") columns";
        for (int code : split.columns[part.layout].codes) all += " " + std::to_string(code);
        all += " used " + std::to_string(split.columns[part.layout].used);
    }
    return all;
}

TEST(XerSplit, ReadsWhatParseReadsWhereverThePiecesAreCut) {
    std::string longTable = "%T\tSHIFT\n%F\tshift_id\tshift_name\n";
    // Name lengths cycle from 0 to 6, so line lengths vary and cuts fall at different places
    // within a line. Every seventh row, such as k = 7, ends in a tab with an empty name.
    for (int k = 1; k <= 40; ++k)
        longTable += "%R\t" + std::to_string(k) + "\t" + std::string(size_t(k % 7), 'n') + "\n";
    // This test uses just the name and body of a case, because parse supplies the expected result.
    // The cases added below can therefore leave their rows empty.
    std::vector<RowCase> cases = RowCases();
    cases.push_back({"a table with no rows between two",
                     "%T\tSHIFT\n%F\tshift_id\n%R\t1\n"
                     "%T\tUMEASURE\n%F\tunit_id\n%T\tSHIFT\n%F\tshift_id\n%R\t2\n%E\n",
                     true,
                     {}});
    cases.push_back({"a NUL inside a table line",
                     "%T\tSHIFT\n%F\tshift_id\n%R\t1\n%T\tUME\0ASURE\n%F\tunit_id\n%R\t2\n%E\n"s,
                     false,
                     {}});
    cases.push_back({"parts cut inside a long table", longTable + "%E\n", true, {}});
    cases.push_back({"a long table cut short", longTable + "%R\t41\tla", false, {}});
    // More "%" lines than a piece keeps: the rest are found after the search.
    std::string strays = "%T\tSHIFT\n%F\tshift_id\n";
    for (int k = 1; k <= 5000; ++k) strays += "%R\t" + std::to_string(k) + "\n%X\n";
    // The field line after the strays adds shift_name to the layout, so the last row reads "1=1
    // 2=z". Losing or misplacing that late line would change the result.
    cases.push_back(
        {"thousands of stray lines", strays + "%F\tshift_name\n%R\t1\tz\n%E\n", true, {}});
    // A byte-order mark moves everything by three bytes, and the part offsets have to follow.
    for (const bool bom : {false, true})
        for (const RowCase& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(bom ? "after a byte-order mark" : "");
            const std::string text =
                (bom ? "\xEF\xBB\xBF" : "") + "ERMHDR\t20.12\t2020-03-17\n"s + c.body;
            // The one-pass result, against which the splits below are measured.
            RecordingSink whole;
            const XerParseResult parsed = xer_parser::parse(text, whole);
            // A size of 1 forces as many cuts as possible, while 1 << 20 is larger than any text
            // here, so no part is cut for its size.
            for (const size_t partBytes : {size_t(1), size_t(24), size_t(90), size_t(1) << 20}) {
                SCOPED_TRACE(partBytes);
                // One piece on one thread, read part by part: what parse hands on.
                RecordingSink oneHeader;
                const XerSplit one = xer_parser::split(text, oneHeader, partBytes, 1, text.size());
                EXPECT_EQ(oneHeader.header, whole.header);
                EXPECT_EQ(one.result.ok, parsed.ok);
                EXPECT_EQ(one.result.endsEarly, parsed.endsEarly);
                EXPECT_EQ(one.result.skippedTables, parsed.skippedTables);
                RecordingSink read;
                for (const XerRowPart& part : one.parts) {
                    // A part has to hold whole lines for its rows to read correctly, so it may
                    // overshoot the wanted size by a line. The longest row line in these cases has
                    // 60 bytes, which fits the margin of 64.
                    EXPECT_LE(part.rows.size(), partBytes + 64) << "a part far larger than asked";
                    // The split is passed along because a part holds just the index of its column
                    // layout. Reading the parts in order into one sink restores the row order of
                    // the text.
                    xer_parser::read_rows(one, part, read);
                }
                EXPECT_EQ(read.Rows(), whole.Rows());
                // Pieces of every small size, so that a piece ends on every byte of a marker, a
                // line end and a NUL: the same parts, on several threads.
                if (partBytes == 24 || partBytes == 90) continue;  // cut as the others
                const std::string expected = DescribeSplit(one, text);
                for (size_t chunkBytes = 1; chunkBytes <= 40; ++chunkBytes) {
                    // A new sink for every split, since RecordingSink fails when a header position
                    // reaches it twice.
                    RecordingSink header;
                    const XerSplit pieces =
                        xer_parser::split(text, header, partBytes, 3, chunkBytes);
                    // Fatal, so that one mismatch does not repeat for the remaining piece sizes.
                    ASSERT_EQ(DescribeSplit(pieces, text), expected)
                        << chunkBytes << " bytes a piece";
                }
            }
        }
}

TEST(XerSplit, LinesOfAPartBoundItsRecords) {
    std::string many;
    // Every third line is a bare "%R" that makes no record, so these 9000 lines hold 6000 rows
    // with values. The count is thus an upper bound on the records, usable for reserving space,
    // not their exact number.
    for (int k = 0; k < 9000; ++k) many += k % 3 ? "%R\t1\t2\n" : "%R\n";
    // Blank lines count, a CR does not add one, and a last line without a line end still counts:
    // "%R\t1\r\n\n\n" has 3 lines and "%R\t1\n%R\t2" has 2.
    const struct {
        std::string rows;
        size_t lines;
    } cases[] = {
        {"", 0}, {"\n", 1}, {"%R\t1\n%R\t2", 2}, {"%R\t1\r\n\n\n", 3}, {many, 9000},
        {many + "%R\t5", 9001},
    };
    // Counting needs no split: the parts are built by hand, with layout 0 as a mere filler. The
    // message shows the first 20 characters because one text is thousands of lines long.
    for (const auto& c : cases)
        EXPECT_EQ(xer_parser::line_count(XerRowPart{xer::kShift, 0, c.rows}), c.lines)
            << c.rows.substr(0, 20);
}

TEST(XerParser, RefusedRecordGetsNoValues) {
    RecordingSink sink;
    sink.refusedTable = xer::kShift;
    const std::string text =
        "ERMHDR\n%T\tSHIFT\n%F\tshift_id\n%R\t1\n%T\tUMEASURE\n%F\tunit_id\n%R\t2\n%E\n";
    ASSERT_TRUE(xer_parser::parse(text, sink).ok);
    // Refusing SHIFT must not stop the reading: the UMEASURE row after it still arrives with its
    // value.
    EXPECT_EQ(sink.Rows(), std::vector<std::string>{"UMEASURE 1=2"});
}

// A sink's setter takes every value of its table, on both ways of reading; the other tables
// still go through OnValue, and a refused record gets nothing.
TEST(XerParser, ASettersTableBypassesOnValue) {
    // The setter writes "code:value" where the inherited OnValue writes "code=value", so the
    // separator in a recorded row shows which way its values came.
    struct SetterSink : RecordingSink {
        std::vector<int> asked;
        XerSetter SetterFor(int tableId) override {
            asked.push_back(tableId);
            // A null setter sends the values of this table through OnValue.
            if (tableId != xer::kShift) return nullptr;
            return [](void* record, int fieldCode, std::string_view bytes) {
                *static_cast<std::string*>(record) +=
                    " " + std::to_string(fieldCode) + ":" + std::string(bytes);
            };
        }
    };
    const std::string text =
        "ERMHDR\t20.12\n%T\tSHIFT\n%F\tshift_id\tshift_name\n%R\t1\tDay\n%R\t2\tNight\n"
        "%T\tUMEASURE\n%F\tunit_id\n%R\t3\n%T\tSHIFT\n%F\tshift_id\n%R\t4\n%E\n";
    const int shiftId = xer::ColumnCode(xer::kShift, "shift_id");
    const int shiftName = xer::ColumnCode(xer::kShift, "shift_name");
    const int unitId = xer::ColumnCode(xer::kUmeasure, "unit_id");
    // A code of 0 would mean a misspelt or unknown column, and the expected rows below would then
    // be built on a wrong number.
    ASSERT_NE(shiftId, 0);
    ASSERT_NE(shiftName, 0);
    ASSERT_NE(unitId, 0);
    // An empty name means the row has no shift_name at all. The last SHIFT block declares only
    // shift_id, so shift(4, "") is "SHIFT 1:4" with shift_id as code 1.
    const auto shift = [&](int id, const std::string& name) {
        std::string row = "SHIFT " + std::to_string(shiftId) + ":" + std::to_string(id);
        return name.empty() ? row : row + " " + std::to_string(shiftName) + ":" + name;
    };
    const std::vector<std::string> expected = {shift(1, "Day"), shift(2, "Night"),
                                               "UMEASURE " + std::to_string(unitId) + "=3",
                                               shift(4, "")};

    SetterSink parsed;
    ASSERT_TRUE(xer_parser::parse(text, parsed).ok);
    EXPECT_EQ(parsed.Rows(), expected);
    // Asked once for each run of a table's rows, not per row.
    EXPECT_EQ(parsed.asked, (std::vector<int>{xer::kShift, xer::kUmeasure, xer::kShift}));

    // Splitting hands on the header fields and read_rows the rows, so separate sinks keep the two
    // steps apart.
    SetterSink header, read;
    const XerSplit split = xer_parser::split(text, header, 1 << 20);
    for (const XerRowPart& part : split.parts) xer_parser::read_rows(split, part, read);
    EXPECT_EQ(read.Rows(), expected);
    // Here the setter is asked for once per part, so a table cut into several parts would be asked
    // about several times.
    EXPECT_EQ(read.asked.size(), split.parts.size());

    // The setter writes through the record pointer without a check, so the reader must skip it
    // when OnRow answers null. Just the UMEASURE row, expected[2], is left.
    SetterSink refusing;
    refusing.refusedTable = xer::kShift;
    ASSERT_TRUE(xer_parser::parse(text, refusing).ok);
    EXPECT_EQ(refusing.Rows(), std::vector<std::string>{expected[2]});
}

TEST(XerParser, ReportsSkippedTablesOnceInFileOrder) {
    RecordingSink sink;
    // PHASE comes twice, the second time with CR LF, and must be listed once without the CR.
    // Lower-case "task" is unknown and is listed, while TASK is not. None of these tables has a
    // row, so the "%T" line alone is enough for the report.
    const std::string text =
        "ERMHDR\n%T\tPHASE\n%T\tTASK\n%T\tDOCUMENT\n%T\tPHASE\r\n%T\ttask\n%E\n";
    const XerParseResult result = xer_parser::parse(text, sink);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.skippedTables, (std::vector<std::string>{"PHASE", "DOCUMENT", "task"}));
}

// Row counts per table: `tr -d '\r' < FILE | awk -F'\t' '$1=="%T"{t=$2} $1=="%R"{n[t]++}'`.
TEST(XerParser, ReadsTheFixtures) {
    // The rows map names just the tables with at least one row, since CountingSink makes an entry
    // on the first OnRow. A known table without rows would appear in neither list.
    struct Case {
        const char* file;
        std::map<std::string, int> rows;
        std::vector<std::string> skipped;
    } const cases[] = {
        {"two_projects_v23.12.xer",
         {{"CURRTYPE", 18},
          {"MEMOTYPE", 3},
          {"OBS", 1},
          {"UDFTYPE", 6},
          {"ROLES", 1},
          {"PROJECT", 2},
          {"ROLERATE", 1},
          {"CALENDAR", 5},
          {"PROJWBS", 203},
          {"RSRC", 19},
          {"ACTVTYPE", 7},
          {"RSRCRATE", 19},
          {"TASK", 695},
          {"ACTVCODE", 321},
          {"TASKMEMO", 6},
          {"TASKPRED", 1595},
          {"TASKRSRC", 449},
          {"TASKACTV", 3098},
          {"UDFVALUE", 786}},
         {"FINTMPL", "PHASE", "APPLYACTOPTIONS", "DOCUMENT", "SCHEDOPTIONS", "RSRCLEVELLIST"}},
        {"cyrillic_cp1251_v20.12.xer",
         {{"CURRTYPE", 21},
          {"OBS", 1},
          {"UMEASURE", 1},
          {"PROJECT", 1},
          {"CALENDAR", 5},
          {"PROJWBS", 1},
          {"RSRC", 10},
          {"RSRCRATE", 4},
          {"TASK", 2},
          {"TASKRSRC", 4}},
         {"COSTTYPE", "FINTMPL", "PROJCOST"}},
        {"short_rows_v8.2.xer",
         {{"CURRTYPE", 18},
          {"OBS", 1},
          {"PROJECT", 1},
          {"CALENDAR", 1},
          {"PROJWBS", 1},
          {"TASK", 1}},
         {"SCHEDOPTIONS"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // KESTREL_TEST_DATA has to expand to the path of the folder that holds the fixtures.
        const fs::path file = fs::path(KESTREL_TEST_DATA) / c.file;
        EXPECT_TRUE(xer_parser::is_xer_file(file));
        CountingSink sink;
        const XerParseResult result = xer_parser::parse_file(file, sink);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(sink.rows, c.rows);
        EXPECT_EQ(result.skippedTables, c.skipped);
    }
}

// Values of known rows of a CR LF file land in their columns, in the file's column order.
TEST(XerParser, FixtureValuesLandInTheirColumns) {
    RecordingSink sink;
    const fs::path file = fs::path(KESTREL_TEST_DATA) / "cyrillic_cp1251_v20.12.xer";
    ASSERT_TRUE(xer_parser::parse_file(file, sink).ok);
    EXPECT_EQ(sink.header.at(2), "20.12");
    std::vector<std::string> umeasure, tasks;
    // rfind with position 0 tests for a prefix. The blank after the name keeps TASKRSRC rows out
    // of the TASK list.
    for (const std::string& row : sink.rows) {
        if (row.rfind("UMEASURE ", 0) == 0) umeasure.push_back(row);
        if (row.rfind("TASK ", 0) == 0) tasks.push_back(row);
    }
    // Code 4 stands before 3 because the values follow the file's field line, not the dictionary
    // order.
    EXPECT_EQ(umeasure, std::vector<std::string>{"UMEASURE 1=106 2=300 4=CY 3=Cubic Yards"});
    // Fatal, because tasks[0] is read next.
    ASSERT_EQ(tasks.size(), 2u);
    // The name is compared as raw cp1251 bytes, as the parser does no conversion to UTF-8. The
    // leading blank in the pattern keeps "15=" from matching the end of a longer code such as 115.
    EXPECT_NE(tasks[0].find(" 15=A1000 16=\xC7\xE0\xE4\xE0\xF7\xE0 1 17=8278"), std::string::npos)
        << tasks[0];
}

// The fuzz seeds (cut, truncated and damaged files) hand on clean fields in every row, not only
// in the rows the fuzz entry point keeps; that entry point replays the whole load of each seed.
TEST(XerParser, FuzzSeedsHandOnCleanFields) {
    const fs::path corpus(KESTREL_FUZZ_CORPUS);
    int files = 0;
    // The parse result is ignored here, since a damaged seed may rightly be refused; what counts
    // is the form of whatever was handed on.
    for (const fs::directory_entry& entry : fs::directory_iterator(corpus)) {
        if (entry.path().extension() != ".xer") continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++files;
        RecordingSink sink;
        (void)xer_parser::parse_file(entry.path(), sink);
        for (const auto& [position, field] : sink.header)
            EXPECT_EQ(field.find_first_of("\r\n\t"), std::string::npos) << position;
        // RecordingSink joins values with blanks, so a tab, CR or line feed in a row can only have
        // come from a value that was split or stripped wrongly.
        for (const std::string& row : sink.rows)
            EXPECT_EQ(row.find_first_of("\r\n\t"), std::string::npos) << row;
    }
    // Without this count the test would pass on a folder that holds no seeds.
    EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace kestrel::document
