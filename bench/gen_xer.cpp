// gen_xer: writes deterministic synthetic XER schedule files at any scale, and the small sample
// that the viewer opens when it starts without a file.
//
//   gen_xer --activities N [--assignments M] [--relationships R] [--projects P] [--seed S] [--crlf]
//           [--out FILE]
//   gen_xer --sample FILE
//
// A few generated assignments follow one of the file's resource curves (RSRCCURVDATA), a few others
// a manual curve (curv_id 9 with the curve texts of TASKRSRC); the sample has none.
//
// The same arguments always give the same bytes: every random choice comes from splitmix64 hashes
// of (seed, purpose, index), never from library distributions. Text is written as code-page 1252
// bytes, as the exports themselves are.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "task_columns.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Randomness

uint64_t SplitMix(uint64_t x) {
    // The increment is added before mixing because the mixing steps alone would map 0 to 0. Both
    // multipliers are odd and xor-shifts can be undone, so distinct inputs give distinct outputs.
    // Unsigned wrap-around is part of the computation.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

/// Independent stream per purpose: the value for one index never depends on any other index.
enum class Purpose : uint64_t {
    // These values are mixed into the hashes, so they are part of the output format. Inserting or
    // reordering an entry renumbers the ones after it and changes the bytes made for the same
    // arguments; a new purpose belongs at the end.
    Activity = 1,
    Relation,
    Relation2,
    CrossProject,
    Assignment,
    Resource,
    Code,
    Udf,
    Memo,
    Guid,
    ExtraRelation,
    Curve,
};

// The purpose goes into the top byte of the seed, and that is mixed once before the index is
// added. Neighbouring indexes are therefore plain neighbours only for the outer mix. Within one
// stream two different indexes cannot give the same value, because both the addition and the mix
// are one-to-one.
uint64_t Hash(uint64_t seed, Purpose purpose, uint64_t index) {
    return SplitMix(SplitMix(seed ^ (static_cast<uint64_t>(purpose) << 56)) + index);
}

// ---------------------------------------------------------------------------------------------
// Dates: days since 1970-01-01 and minutes of the day, always UTC wall-clock time.

int64_t DaysFromCivil(int y, unsigned m, unsigned d) {
    // January and February are counted to the year before, so that the leap day becomes the last
    // day of the shifted year and needs no special case below.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // This is the day within a year that begins on 1 March. The -3 wraps as an unsigned number and
    // the sum wraps back, so March gives 0 and February 11. For 2024-03-01: era 5, yoe 24, doy 0,
    // doe 8766, and 5 * 146097 + 8766 - 719468 = 19783.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil, working in the same March-based years. Day 19783 becomes 739251
// after the shift, so era 5 and doe 8766, then yoe 24, doy 0 and mp 0, which is 2024-03-01 again.
void CivilFromDays(int64_t z, int& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The three divisions take the leap days out of the day count before dividing by 365. With doe
    // 8766, 8766 / 1460 = 6 is removed and 8760 / 365 gives year 24 exactly; without it the last
    // days of a leap cycle would spill into the next year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

/// 0 = Sunday ... 6 = Saturday.
int WeekdayOf(int64_t day) { return static_cast<int>(((day % 7) + 11) % 7); }

// The table of working days starts on 1 January of this year. As that day is a holiday, position 0
// is Tuesday 2024-01-02. Moving the year moves the date behind each position in the output.
constexpr int64_t kFirstYear = 2024;
constexpr int64_t kLastYear = 2031;      // calendars and the working-day table end here
constexpr int kDayStart = 8 * 60;        // 08:00
// Start and finish are nine hours apart, but StandardDay has a one-hour break between them. That
// is why a working day counts as 8 hours wherever positions are turned into hours.
constexpr int kDayFinish = 17 * 60;      // 17:00
constexpr int64_t kSerialEpoch = 25569;  // calendar day numbers count from 1899-12-30

/// The standard working week, its holidays and its working Saturdays. Activities are scheduled in
/// whole days of this calendar, so their dates agree with the calendars written to the file.
class WorkDays {
public:
    // The holiday and Saturday lists have to be complete before the scan over the dates, since
    // that scan tests each date against both. The table then holds the worked dates in ascending
    // order, and a difference of two positions is a number of working days.
    WorkDays() {
        const int64_t first = DaysFromCivil(kFirstYear, 1, 1);
        const int64_t last = DaysFromCivil(kLastYear, 12, 31);
        for (int64_t y = kFirstYear; y <= kLastYear; ++y) {
            static constexpr std::array<std::array<unsigned, 2>, 5> kHolidays{
                {{1, 1}, {5, 1}, {7, 14}, {12, 25}, {12, 26}}};
            for (const auto& h : kHolidays) {
                const int64_t day = DaysFromCivil(static_cast<int>(y), h[0], h[1]);
                const int wd = WeekdayOf(day);
                // Holidays on a weekend are left out, because the day is not worked anyway and
                // would only add an idle exception to the calendars. 14 July 2024 is a Sunday, so
                // 2024 contributes four holidays instead of five.
                if (wd != 0 && wd != 6) m_holidays.push_back(day);
            }
            // The first Saturday of March and of September are worked to catch up.
            for (unsigned month : {3u, 9u}) {
                // The search starts at the first of the month and needs at most six steps. 1 March
                // 2024 is a Friday, so the worked Saturday is 2 March.
                int64_t day = DaysFromCivil(static_cast<int>(y), month, 1);
                while (WeekdayOf(day) != 6) ++day;
                m_workSaturdays.push_back(day);
            }
        }
        // The binary search below needs ascending order. The loops already produce it while
        // kHolidays is listed by date; the sort keeps the condition true if that table is
        // reordered.
        std::sort(m_holidays.begin(), m_holidays.end());
        for (int64_t day = first; day <= last; ++day) {
            const int wd = WeekdayOf(day);
            const bool weekday = wd != 0 && wd != 6;
            const bool holiday = std::binary_search(m_holidays.begin(), m_holidays.end(), day);
            const bool saturday = std::find(m_workSaturdays.begin(), m_workSaturdays.end(), day) !=
                                  m_workSaturdays.end();
            // A worked Saturday needs no holiday test, since the holiday list holds weekdays and
            // the two lists cannot share a date.
            if ((weekday && !holiday) || saturday) m_days.push_back(day);
        }
    }
    /// The epoch day of working day `pos`; positions past the table stay on its last day.
    int64_t Day(int64_t pos) const {
        // Negative positions stay on the first day in the same way. Past the last day of the
        // table, different positions share one date, while durations and floats, which are
        // computed from positions, go on growing.
        return m_days[static_cast<size_t>(std::clamp<int64_t>(pos, 0, int64_t(m_days.size()) - 1))];
    }
    /// Minutes since the epoch at which working day `pos` starts.
    int64_t Start(int64_t pos) const { return Day(pos) * 1440 + kDayStart; }
    /// Minutes since the epoch of a finish that falls after `pos` whole days: the end of the day
    /// before; a finish at position 0 is the start of that day.
    int64_t Finish(int64_t pos) const {
        // Finishes are exclusive positions. Two days of work starting at position 3 give ef 5, and
        // Finish(5) is 17:00 on the day at position 4; a finish-to-start successor has es 5 and
        // starts at 08:00 on the next working day.
        return pos <= 0 ? Start(0) : Day(pos - 1) * 1440 + kDayFinish;
    }
    int64_t Size() const { return int64_t(m_days.size()); }
    const std::vector<int64_t>& Holidays() const { return m_holidays; }
    const std::vector<int64_t>& WorkSaturdays() const { return m_workSaturdays; }

private:
    // m_days is ascending and its index is the position used throughout the plan, so nothing may
    // be inserted after construction without shifting the dates of the schedule.
    std::vector<int64_t> m_days, m_holidays, m_workSaturdays;
};

// ---------------------------------------------------------------------------------------------
// Output

class Output {
public:
    // The file is borrowed, not owned. It must stay open until this object is gone, as the
    // destructor still flushes. The extra 64 KiB of capacity lets a piece of ordinary size cross
    // the flush limit without growing the buffer.
    Output(FILE* file, bool crlf) : m_file(file), m_crlf(crlf) { m_buf.reserve(kFlushAt + 65536); }
    ~Output() { Flush(); }
    void Put(std::string_view s) {
        m_buf.append(s);
        if (m_buf.size() >= kFlushAt) Flush();
    }
    void EndLine() { Put(m_crlf ? "\r\n" : "\n"); }
    // Failure is sticky: once a write falls short, this returns false on later calls too, even
    // when the buffer is empty. The buffer is cleared after a failure as well, so a full disk does
    // not make memory grow while the tables are still being produced.
    bool Flush() {
        if (!m_buf.empty() && std::fwrite(m_buf.data(), 1, m_buf.size(), m_file) != m_buf.size())
            m_failed = true;
        m_buf.clear();
        return !m_failed;
    }
    bool Failed() const { return m_failed; }

private:
    // Rows gather in memory up to 8 MiB and go out in one call, which keeps the number of fwrite
    // calls small for files with millions of rows.
    static constexpr size_t kFlushAt = size_t(8) << 20;
    FILE* m_file;
    bool m_crlf;
    bool m_failed = false;
    std::string m_buf;
};

void AppendInt(std::string& s, int64_t v) {
    // The longest 64-bit value, with its sign, takes 20 characters, so the conversion cannot run
    // out of room and the error code needs no test.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    s.append(buf, r.ptr);
}

/// A number held as an integer scaled by 10^decimals; `trim` drops trailing zeros as the exports
/// do for quantities ("9.2", "160"), costs keep them ("230.0000").
void AppendFixed(std::string& s, int64_t scaled, int decimals, bool trim) {
    // The sign is written first and the rest works on the absolute value. Integer division would
    // lose it otherwise: -50 with two decimals has a whole part of 0 and must come out as "-0.5".
    if (scaled < 0) {
        s.push_back('-');
        scaled = -scaled;
    }
    int64_t unit = 1;
    for (int i = 0; i < decimals; ++i) unit *= 10;
    AppendInt(s, scaled / unit);
    int64_t frac = scaled % unit;
    // Here a trimmed whole number ends without a decimal point: 16000 with two decimals gives
    // "160". With trim off the zeros are kept, so 2300000 with four decimals gives "230.0000".
    if (decimals == 0 || (trim && frac == 0)) return;
    char digits[20];
    // The digits are filled from the right, so leading zeros of the fraction survive: 1005 with
    // two decimals is "10.05", not "10.5".
    for (int i = decimals - 1; i >= 0; --i, frac /= 10) digits[i] = char('0' + frac % 10);
    int n = decimals;
    if (trim)
        while (n > 0 && digits[n - 1] == '0') --n;
    s.push_back('.');
    s.append(digits, size_t(n));
}

// Writes the last two digits of v, so callers keep it below 100. The zero padding matters for
// months, days, hours and minutes, whose fields have a fixed width.
void AppendTwo(std::string& s, unsigned v) {
    s.push_back(char('0' + v / 10 % 10));
    s.push_back(char('0' + v % 10));
}

void AppendDay(std::string& s, int64_t day) {
    int y;
    unsigned m, d;
    CivilFromDays(day, y, m, d);
    AppendInt(s, y);
    s.push_back('-');
    AppendTwo(s, m);
    s.push_back('-');
    AppendTwo(s, d);
}

/// "YYYY-MM-DD HH:MM".
void AppendDateTime(std::string& s, int64_t minutes) {
    // The division rounds down for times before 1970 too, so the rest stays within 0 to 1439.
    // Minute -1 gives day -1 and rest 1439, which prints as 23:59 on 1969-12-31; plain division
    // would give day 0 and a negative rest.
    const int64_t day = minutes >= 0 ? minutes / 1440 : (minutes - 1439) / 1440;
    const int64_t mod = minutes - day * 1440;
    AppendDay(s, day);
    s.push_back(' ');
    AppendTwo(s, unsigned(mod / 60));
    s.push_back(':');
    AppendTwo(s, unsigned(mod % 60));
}

/// One table block: writes its "%T" and "%F" lines, then one "%R" line per row. Cells are set by
/// column name in any order; a name the table lacks is a programming error and stops the run.
class Table {
public:
    // The two heading lines go out at once, so the order in which tables are constructed is their
    // order in the file. Column names are kept as views and must outlive the table. m_cells takes
    // its size from m_columns, which works because m_columns is declared first.
    Table(Output& out, std::string_view name, std::vector<std::string_view> columns)
        : m_out(out), m_columns(std::move(columns)), m_cells(m_columns.size()) {
        std::string line = "%T\t";
        line.append(name);
        m_out.Put(line);
        m_out.EndLine();
        line = "%F";
        for (std::string_view c : m_columns) {
            line.push_back('\t');
            line.append(c);
        }
        m_out.Put(line);
        m_out.EndLine();
        Clear();
    }
    // The text is copied into the row's buffer, so temporaries may be passed. It is not escaped: a
    // tab or line break inside it would split the row, which is why long texts use 0x7F 0x7F for
    // their breaks.
    Table& Text(std::string_view column, std::string_view text) {
        Begin(column);
        m_arena.append(text);
        return End();
    }
    Table& Int(std::string_view column, int64_t v) {
        Begin(column);
        AppendInt(m_arena, v);
        return End();
    }
    Table& Fixed(std::string_view column, int64_t scaled, int decimals, bool trim = true) {
        Begin(column);
        AppendFixed(m_arena, scaled, decimals, trim);
        return End();
    }
    Table& Date(std::string_view column, int64_t minutes) {
        Begin(column);
        AppendDateTime(m_arena, minutes);
        return End();
    }
    Table& Flag(std::string_view column, bool v) { return Text(column, v ? "Y" : "N"); }
    void EndRow() {
        // Columns that were not set still get their tab, so the cells stay lined up with the "%F"
        // line. Writers depend on this and simply leave out what does not apply. Clearing
        // afterwards keeps a conditional cell of one row from appearing in the next.
        m_line.assign("%R");
        for (const Cell& c : m_cells) {
            m_line.push_back('\t');
            if (c.length) m_line.append(m_arena, c.offset, c.length);
        }
        m_out.Put(m_line);
        m_out.EndLine();
        Clear();
    }

private:
    struct Cell {
        // A cell is a place in the arena rather than a view, because the arena may move to a new
        // allocation while the row grows.
        uint32_t offset = 0, length = 0;
    };
    void Begin(std::string_view column) {
        // Setting a column twice in one row is allowed and the later text wins. The earlier bytes
        // stay in the arena unused until the row ends.
        m_current = Find(column);
        m_cells[m_current].offset = uint32_t(m_arena.size());
    }
    Table& End() {
        // The length is whatever was appended since Begin, so a setter must not touch another
        // column between the two calls.
        m_cells[m_current].length = uint32_t(m_arena.size() - m_cells[m_current].offset);
        return *this;
    }
    size_t Find(std::string_view column) {
        // Rows are mostly filled in column order, so the search starts after the last hit.
        const size_t n = m_columns.size();
        // The hint may equal n after the last column was set; the modulo brings the search back to
        // column 0. A column set out of order costs at most one full turn.
        for (size_t k = 0; k < n; ++k) {
            const size_t i = (m_hint + k) % n;
            if (m_columns[i] == column) {
                m_hint = i + 1;
                return i;
            }
        }
        // The abort runs no destructors, so output still held in the Output buffer is lost along
        // with the run. A misspelt column shows up the first time its row is filled.
        std::fprintf(stderr, "gen_xer: no column %.*s\n", int(column.size()), column.data());
        std::abort();
    }
    void Clear() {
        // The search hint is deliberately left alone. Clearing keeps the arena's memory for the
        // next row, so filling millions of rows needs few allocations.
        m_arena.clear();
        std::fill(m_cells.begin(), m_cells.end(), Cell{});
    }

    Output& m_out;
    // These must stay in front of m_cells, as members are initialised in the order of declaration
    // and the cell count is read from here.
    std::vector<std::string_view> m_columns;
    std::vector<Cell> m_cells;
    std::string m_arena, m_line;
    size_t m_hint = 0, m_current = 0;
};

// ---------------------------------------------------------------------------------------------
// The schedule model that both the synthetic and the sample plans fill.

enum class TaskType : uint8_t { Task, Rsrc, Loe, Mile, FinMile, Wbs };
enum class Status : uint8_t { NotStart, Active, Complete };
// Schedule does not read constraints. They are written by the task table with dates taken from the
// computed positions, so adding one changes no other activity.
enum class Cstr : uint8_t { None, StartOn, StartOnOrAfter, FinishOnOrBefore, Alap };
enum class RelType : uint8_t { FS, SS, FF, SF };
enum class RsrcType : uint8_t { Labor, Equip, Mat };
enum class CalType : uint8_t { Base, Project, Rsrc };

// This array and the ones below are indexed by the numeric value of their enum, so both lists must
// keep the same order. The empty text for Cstr::None is a placeholder that the task writer skips.
constexpr std::array<std::string_view, 6> kTaskTypeCodes{"TT_Task", "TT_Rsrc",    "TT_LOE",
                                                         "TT_Mile", "TT_FinMile", "TT_WBS"};
constexpr std::array<std::string_view, 3> kStatusCodes{"TK_NotStart", "TK_Active", "TK_Complete"};
constexpr std::array<std::string_view, 5> kCstrCodes{"", "CS_MSO", "CS_MSOA", "CS_MEOB", "CS_ALAP"};
constexpr std::array<std::string_view, 4> kRelCodes{"PR_FS", "PR_SS", "PR_FF", "PR_SF"};
constexpr std::array<std::string_view, 3> kRsrcTypeCodes{"RT_Labor", "RT_Equip", "RT_Mat"};
constexpr std::array<std::string_view, 3> kCalTypeCodes{"CA_Base", "CA_Project", "CA_Rsrc"};

// Positions are indexes into the WorkDays table. A project's activities form one unbroken run in
// Plan::acts, which Schedule uses to find the project finish. dataPos and finishPos are results of
// Schedule and hold nothing useful before it.
struct Project {
    std::string name, shortName;
    int32_t startPos = 0;   // working day of the planned start
    int32_t dataPos = 0;    // working day of the data date (08:00)
    int32_t finishPos = 0;  // early finish of the project, filled by the schedule pass
    int32_t progressPct = 0;
    int32_t calendar = 0;
    int32_t firstActivity = 0, activityCount = 0;
    int32_t rootWbs = 0;
};

// The parent is an index into Plan::wbs across all projects, not within one. Both builders add a
// node after its parent, and a project's nodes are contiguous.
struct Wbs {
    int32_t project = 0;
    int32_t parent = -1;  // -1: the project node, whose parent is an EPS node outside the file
    int32_t seq = 0;
    std::string shortName, name;
};

// ef and lf are exclusive, so ef = es + dur and a milestone has ef equal to es. firstRel and
// relCount cut out the slice of Plan::rels with this activity's predecessors. The positions, free
// float and status come from Schedule and the two quantities from SumAssignments.
struct Activity {
    int32_t project = 0, wbs = 0, calendar = 0;
    int32_t dur = 0;  // working days; 0 for milestones
    int32_t firstRel = 0, relCount = 0;
    int32_t es = 0, ef = 0, ls = 0, lf = 0, freeFloat = 0;
    int64_t laborQty = 0, equipQty = 0;  // budgeted units of its assignments, scaled by 100
    TaskType type = TaskType::Task;
    Status status = Status::NotStart;
    Cstr cstr = Cstr::None;
};

// Lag is in working days and may be negative for an overlap. Schedule depends on pred being a
// lower activity index than succ, since it visits the activities once in each direction without
// sorting them.
struct Relation {
    int32_t pred = 0, succ = 0;
    int32_t lagDays = 0;
    RelType type = RelType::FS;
};

// The parent is an index into Plan::rsrcs and a lower one than the resource's own, so the tree has
// no cycles. unit indexes kUnits and stays -1 for anything but a material.
struct Resource {
    int32_t parent = -1;
    int32_t calendar = 0;
    int32_t unit = -1;      // unit of measure of a material
    int64_t rateCents = 0;  // price per unit, scaled by 100
    RsrcType type = RsrcType::Labor;
    bool person = false;
    std::string shortName, name, title;
};

// A qtyPerHr of 100 means one unit per working hour. rateType indexes a table of two names when
// the assignment is written, so 0 and 1 are the valid values.
struct Assignment {
    int32_t task = 0, rsrc = 0;
    int32_t qtyPerHr = 100;  // scaled by 100
    uint8_t rateType = 0;    // COST_PER_QTY, COST_PER_QTY2 ...
};

// A finish of 0 means the end of the day, so {0, 0} is a full day of 24 hours rather than an empty
// period.
struct Period {
    int start, finish;  // minutes of the day
};
// The periods replace those of the weekday for this one date, which allows for a worked Saturday
// as well as for a holiday.
struct CalException {
    int64_t day;
    std::vector<Period> periods;  // empty: not worked
};
// project and base are indexes into Plan::projects and Plan::cals; -1 leaves the column blank. The
// hour counts are written as they stand and are not derived from the week, so a builder that
// changes the week has to set them to match.
struct Calendar {
    std::string name;
    CalType type = CalType::Base;
    int32_t project = -1, base = -1;
    bool isDefault = false, pretty = false;
    std::array<std::vector<Period>, 7> week;  // Sunday first
    std::vector<CalException> exceptions;
    int32_t dayHr = 8, weekHr = 40, monthHr = 172, yearHr = 2000;
};

struct CodeType {
    std::string name;
    int32_t project = -1;  // -1: global
};
// type indexes the list of code types that belongs to the same family, and parent indexes the
// value list itself, so an entry's position is its identity.
struct CodeValue {
    int32_t type = 0, parent = -1;
    std::string shortName, name;
};
// owner is an activity, project or resource index, depending on which list of the plan holds the
// entry. The code type is not stored; the writer looks it up through the value, so the two cannot
// disagree.
struct CodeAssign {
    int32_t owner = 0, value = 0;
};

enum class UdfTable : uint8_t { Task, Wbs, Project, Rsrc };
enum class UdfKind : uint8_t { Text, Number, Int, StartDate, EndDate, Money, Indicator };
struct UdfType {
    UdfTable table;
    UdfKind kind;
    std::string label;
};
struct UdfValue {
    int32_t type = 0, owner = 0;
    int64_t payload = 0;  // text index, scaled number, day or indicator level by the type's kind
};

struct Memo {
    int32_t task = 0, type = 0, text = 0;
};

/// A resource curve: the share of the work at each of its 21 points, in percent.
struct ResourceCurve {
    std::string_view name;
    std::array<int32_t, 21> points;
};

// References between the lists are plain indexes, and the writer turns them into ids by adding a
// base per table. Once an entry is referred to, inserting, removing or sorting in front of it
// would redirect those references and change the ids in the file.
struct Plan {
    std::vector<Project> projects;
    std::vector<Wbs> wbs;
    std::vector<Activity> acts;
    std::vector<std::string> actNames;  // empty: names are made from the activity's index
    std::vector<Relation> rels;         // grouped by successor, successors ascending
    std::vector<Resource> rsrcs;
    std::vector<Assignment> assigns;
    std::vector<Calendar> cals;
    std::vector<CodeType> actvTypes, projTypes, rsrcTypes;
    std::vector<CodeValue> actvValues, projValues, rsrcValues;
    std::vector<CodeAssign> actvAssigns, projAssigns, rsrcAssigns;
    std::vector<UdfType> udfTypes;
    std::vector<UdfValue> udfValues;
    std::vector<std::string> udfTexts;
    std::vector<Memo> memos;
    std::vector<std::string> memoTexts;
    std::vector<std::string> taskCodePrefix;  // per project
    // Empty for the sample: its assignments follow no curve.
    std::vector<ResourceCurve> curves;
    uint64_t seed = 1;
};

// Ids as they appear in the file: disjoint ranges per table, like a real database's.
constexpr int64_t kEpsId = 900, kObsId = 565, kCalId = 600, kProjId = 4500, kWbsId = 20000,
                  kTaskId = 100000, kRsrcId = 7000, kRateId = 8000, kPredId = 3000000,
                  kAssignId = 6000000, kMemoId = 26000, kActvTypeId = 1500, kActvCodeId = 7300,
                  kProjTypeId = 300, kProjCatgId = 400, kRsrcTypeId = 200, kRsrcCatgId = 250,
                  kUdfTypeId = 810, kMemoTypeId = 728, kUnitId = 100, kCurveId = 20;
// The curve id that names an assignment's manual curve, which has no RSRCCURVDATA row.
constexpr int64_t kManualCurveId = 9;

// Each curve starts with 0 and its 21 points add up to 100, which an edited or added curve should
// keep. The position in this list also decides the curve's id.
const std::vector<ResourceCurve> kResourceCurves = {
    {"Bell Shaped", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 8, 7, 6, 5, 4, 3, 2, 1, 1}},
    {"Front Loaded", {0, 9, 9, 8, 8, 7, 7, 6, 6, 5, 5, 5, 4, 4, 4, 3, 3, 2, 2, 2, 1}},
    {"Back Loaded", {0, 1, 2, 2, 2, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9}},
    {"Linear", {0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}},
};

// ---------------------------------------------------------------------------------------------
// Calendars

std::vector<Period> StandardDay() { return {{8 * 60, 12 * 60}, {13 * 60, 17 * 60}}; }

// The exceptions come from the same WorkDays object that turns positions into dates, so a date in
// the task table is a worked day in the calendar written beside it.
Calendar StandardCalendar(const WorkDays& days, std::string name, CalType type) {
    Calendar c;
    c.name = std::move(name);
    c.type = type;
    for (int wd = 1; wd <= 5; ++wd) c.week[wd] = StandardDay();
    for (int64_t d : days.Holidays()) c.exceptions.push_back({d, {}});
    for (int64_t d : days.WorkSaturdays()) c.exceptions.push_back({d, StandardDay()});
    // The holidays and the Saturdays were added as two runs and have to be merged by date. No two
    // entries share a day, so the unstable sort still gives one fixed order.
    std::sort(c.exceptions.begin(), c.exceptions.end(),
              [](const CalException& a, const CalException& b) { return a.day < b.day; });
    return c;
}

// Monday to Thursday, with two periods of five hours around a half-hour break. That makes 10 hours
// a day, and four such days match the default of 40 hours a week, so dayHr is the one count to
// change.
Calendar FourTensCalendar() {
    Calendar c;
    c.name = "4x10 Day Shift";
    c.type = CalType::Rsrc;
    for (int wd = 1; wd <= 4; ++wd) c.week[wd] = {{6 * 60, 11 * 60}, {11 * 60 + 30, 16 * 60 + 30}};
    c.exceptions.push_back({DaysFromCivil(2024, 12, 25), {}});
    c.exceptions.push_back({DaysFromCivil(2025, 12, 25), {}});
    c.dayHr = 10;
    return c;
}

// Every weekday has one full-day period, and the single exception shortens 25 December 2024 to
// twelve hours. The counts follow from 24 hours: 7 * 24 = 168, 365 * 24 = 8760, and a twelfth of
// that is 730.
Calendar AroundTheClockCalendar() {
    Calendar c;
    c.name = "7x24 Continuous";
    c.type = CalType::Rsrc;
    for (auto& day : c.week) day = {{0, 0}};  // a finish of 00:00 is the end of the day
    c.exceptions.push_back({DaysFromCivil(2024, 12, 25), {{6 * 60, 18 * 60}}});
    c.dayHr = 24;
    c.weekHr = 168;
    c.monthHr = 730;
    c.yearHr = 8760;
    return c;
}

void AppendHourMinute(std::string& s, int minutes) {
    AppendTwo(s, unsigned(minutes / 60));
    s.push_back(':');
    AppendTwo(s, unsigned(minutes % 60));
}

/// The calendar's node text. The pretty form breaks lines with 0x7F 0x7F and indents, as newer
/// exports do; the compact form has no white space, as older ones.
std::string CalendarData(const Calendar& c) {
    // Both forms are built by the same code: nl and indent give empty strings for the compact one.
    // The 0x7F pairs stand in for line breaks because a real one would end the table row.
    const std::string nl = c.pretty ? "\x7f\x7f" : "";
    auto indent = [&](int depth) {
        return c.pretty ? std::string(size_t(depth) * 2, ' ') : std::string();
    };
    // Periods are numbered from 0 within their day. A morning period comes out as
    // (0||0(s|08:00|f|12:00)()). The finish is taken modulo 1440, so an end at minute 1440 prints
    // as 00:00.
    auto periods = [&](std::string& s, const std::vector<Period>& list, int depth) {
        for (size_t k = 0; k < list.size(); ++k) {
            s += nl + indent(depth) + "(0||";
            AppendInt(s, int64_t(k));
            s += "(s|";
            AppendHourMinute(s, list[k].start);
            s += "|f|";
            AppendHourMinute(s, list[k].finish % 1440);
            s += ")())";
        }
    };
    std::string s = "(0||CalendarData()(" + nl + indent(1) + "(0||DaysOfWeek()(";
    // Days are numbered from 1 for Sunday. A day without periods is still written, as in
    // (0||1()()) for a free Sunday.
    for (int wd = 0; wd < 7; ++wd) {
        s += nl + indent(2) + "(0||";
        AppendInt(s, wd + 1);
        s += "()(";
        periods(s, c.week[size_t(wd)], 3);
        s += "))";
    }
    s += "))";
    if (c.pretty) s += nl + indent(1) + "(0||VIEW(ShowTotal|Y)())";
    s += nl + indent(1) + "(0||Exceptions()(";
    for (size_t k = 0; k < c.exceptions.size(); ++k) {
        const CalException& e = c.exceptions[k];
        s += nl + indent(2) + "(0||";
        AppendInt(s, int64_t(k));
        s += "(d|";
        // 25 December 2024 is day 20082 since 1970, so it is written as 20082 + 25569 = 45651.
        AppendInt(s, e.day + kSerialEpoch);
        s += ")(";
        periods(s, e.periods, 3);
        s += "))";
    }
    s += ")))";
    return s;
}

// ---------------------------------------------------------------------------------------------
// Scheduling: a forward and a backward pass in whole working days over relations that always
// point from a lower activity index to a higher one.

void Schedule(Plan& plan) {
    // Works from durations, relations and project starts, and sets every other schedule field
    // afresh. It can therefore run again after durations change, as the sample plan does.
    // Relations must already be grouped per activity and point from lower to higher indexes.
    std::vector<Activity>& acts = plan.acts;
    for (Activity& a : acts) {
        const Project& p = plan.projects[size_t(a.project)];
        // Starting from the project's own start puts a floor under the result: bounds that fall
        // before it, such as those from a lead or a long FF successor, have no effect.
        int32_t es = p.startPos;
        for (int32_t r = a.firstRel; r < a.firstRel + a.relCount; ++r) {
            const Relation& rel = plan.rels[size_t(r)];
            const Activity& pred = acts[size_t(rel.pred)];
            int32_t bound = 0;
            switch (rel.type) {
                case RelType::FS: bound = pred.ef + rel.lagDays; break;
                case RelType::SS: bound = pred.es + rel.lagDays; break;
                // The finish types bound the start by way of the duration. With pred.ef 10, lag 2
                // and a duration of 4, the start may not lie before 8, which puts the finish at
                // 12, two days after the predecessor's.
                case RelType::FF: bound = pred.ef + rel.lagDays - a.dur; break;
                case RelType::SF: bound = pred.es + rel.lagDays - a.dur; break;
            }
            es = std::max(es, bound);
        }
        a.es = es;
        a.ef = es + a.dur;
    }
    // This needs the early finishes of the whole project, so it waits for the forward pass to end.
    // A project without activities would finish where it starts.
    for (Project& p : plan.projects) {
        p.finishPos = p.startPos;
        for (int32_t i = p.firstActivity; i < p.firstActivity + p.activityCount; ++i)
            p.finishPos = std::max(p.finishPos, acts[size_t(i)].ef);
        // The data date lies at the given share of the project span, rounded down. A span from 1
        // to 107 at 55 percent gives 1 + 5830 / 100 = 59. The product is 64 bits wide so that a
        // long span cannot overflow it.
        p.dataPos = p.startPos + int32_t(int64_t(p.finishPos - p.startPos) * p.progressPct / 100);
    }
    for (Activity& a : acts) {
        // These are the values of an activity that nothing follows: it may slip up to the project
        // finish. The backward pass can only lower them, so they must be set for all activities
        // before it starts.
        a.lf = plan.projects[size_t(a.project)].finishPos;
        a.freeFloat = a.lf - a.ef;
    }
    // Going down the indexes means that an activity's successors have already lowered its lf
    // before it is used for ls here. The loop condition also handles an empty list with an
    // unsigned counter.
    for (size_t i = acts.size(); i-- > 0;) {
        Activity& a = acts[i];
        a.ls = a.lf - a.dur;
        for (int32_t r = a.firstRel; r < a.firstRel + a.relCount; ++r) {
            const Relation& rel = plan.rels[size_t(r)];
            Activity& pred = acts[size_t(rel.pred)];
            int32_t lateBound = 0, slack = 0;
            switch (rel.type) {
                case RelType::FS:
                    // Late dates carry the limit backwards: a successor with ls 12 and a lag of 2
                    // forces the predecessor to finish by 10. For the start-bound types the limit
                    // applies to the predecessor's start, so its duration is added to turn it into
                    // a late finish.
                    lateBound = a.ls - rel.lagDays;
                    // Slack compares early dates of both ends, which are final by now. It is the
                    // delay this one link can absorb without moving the successor, and the
                    // smallest value over all links becomes the free float.
                    slack = a.es - rel.lagDays - pred.ef;
                    break;
                case RelType::SS:
                    lateBound = a.ls - rel.lagDays + pred.dur;
                    slack = a.es - rel.lagDays - pred.es;
                    break;
                case RelType::FF:
                    lateBound = a.lf - rel.lagDays;
                    slack = a.ef - rel.lagDays - pred.ef;
                    break;
                case RelType::SF:
                    lateBound = a.lf - rel.lagDays + pred.dur;
                    slack = a.ef - rel.lagDays - pred.es;
                    break;
            }
            pred.lf = std::min(pred.lf, lateBound);
            pred.freeFloat = std::min(pred.freeFloat, slack);
        }
    }
    for (Activity& a : acts) {
        // Free float is held between 0 and the total float. The inner max keeps the upper limit
        // from dropping below the lower one, which std::clamp requires.
        a.freeFloat = std::clamp(a.freeFloat, 0, std::max(0, a.ls - a.es));
        const int32_t dd = plan.projects[size_t(a.project)].dataPos;
        // A milestone on the data date itself is not started, while work whose ef equals the data
        // date is complete, because ef is exclusive. With dd 20, work from 17 to 20 is done, 18 to
        // 22 is active and 20 to 25 is not started.
        if (a.dur == 0)
            a.status = a.es < dd ? Status::Complete : Status::NotStart;
        else if (a.ef <= dd)
            a.status = Status::Complete;
        else if (a.es < dd)
            a.status = Status::Active;
        else
            a.status = Status::NotStart;
    }
}

/// Budgeted units per activity: labor and nonlabor sums of its assignments.
void SumAssignments(Plan& plan) {
    // Adds to the totals without clearing them, so it must run once per plan and after the
    // durations are final. Material quantities are in their own units and go into neither sum.
    for (const Assignment& as : plan.assigns) {
        Activity& a = plan.acts[size_t(as.task)];
        // One unit per hour over five days gives 100 * 5 * 8 = 4000, which stands for 40.00 hours.
        // Assignments on activities without duration add nothing.
        const int64_t qty = int64_t(as.qtyPerHr) * a.dur * 8;
        if (plan.rsrcs[size_t(as.rsrc)].type == RsrcType::Labor)
            a.laborQty += qty;
        else if (plan.rsrcs[size_t(as.rsrc)].type == RsrcType::Equip)
            a.equipQty += qty;
    }
}

// ---------------------------------------------------------------------------------------------
// Vocabulary of the synthetic plan. Some entries carry code-page 1252 bytes on purpose.

constexpr std::array<std::string_view, 20> kVerbs{
    "Install", "Inspect",   "Fabricate", "Erect",    "Test",    "Commission", "Excavate",
    "Pour",    "Design",    "Review",    "Procure",  "Deliver", "Paint",      "Survey",
    "Approve", "Dismantle", "Weld",      "Insulate", "Connect", "Calibrate"};
// Some literals are split in two because a hexadecimal escape takes in all hex digits that follow
// it: without the break the "a" after \xe7 would become part of the escape. The list's length
// enters the name hashing, so adding an entry changes most generated names.
constexpr std::array<std::string_view, 22> kObjects{"cable trays",
                                                    "pipe racks",
                                                    "foundations",
                                                    "steel frame",
                                                    "control valves",
                                                    "pump skids",
                                                    "roof panels",
                                                    "HVAC ducts",
                                                    "fire alarm loop",
                                                    "switchgear",
                                                    "access road",
                                                    "retaining wall",
                                                    "process piping",
                                                    "transformers",
                                                    "lighting",
                                                    "drainage",
                                                    "fa\xe7"
                                                    "ade panels",
                                                    "caf\xe9 fit-out",
                                                    "\x93Phase 2\x94 tie-ins",
                                                    "\x80 cost report",
                                                    "cooling towers",
                                                    "lift shafts"};
// These names serve twice: as the first five activity codes and as the names of the top WBS
// levels. The synthetic plan maps one onto the other by position and with a literal 5.
constexpr std::array<std::string_view, 5> kPhases{"Engineering", "Procurement", "Construction",
                                                  "Commissioning", "Close-out"};
constexpr std::array<std::string_view, 12> kProjectNames{"Northgate Hospital",
                                                         "Riverside Office Tower",
                                                         "Coastal Wind Farm",
                                                         "Metro Line Extension",
                                                         "Water Treatment Upgrade",
                                                         "Airport Terminal 3",
                                                         "Data Centre Campus",
                                                         "Solar Park",
                                                         "Harbour Bridge Refurbishment",
                                                         "University Library",
                                                         "Gas Compressor Station",
                                                         "Logistics Hub"};
constexpr std::array<std::string_view, 10> kTrades{
    "Carpenter",  "Electrician", "Pipefitter", "Welder",        "Rigger",
    "Scaffolder", "Painter",     "Surveyor",   "Site Engineer", "Labourer"};
constexpr std::array<std::string_view, 6> kPeople{"Jos\xe9 Ram\xedrez",
                                                  "Ren\xe9"
                                                  "e Fran\xe7ois",
                                                  "Bj\xf6rn M\xfcller",
                                                  "Zo\xeb O\x92"
                                                  "Brien",
                                                  "Ana Pereira",
                                                  "Tom Baker"};
constexpr std::array<std::string_view, 6> kEquipment{"Tower crane",  "Excavator",   "Concrete pump",
                                                     "Mobile crane", "Welding set", "Dump truck"};
// The index of a material is also the index of its unit in kUnits, so both lists have to be
// extended together.
constexpr std::array<std::string_view, 4> kMaterials{"Concrete", "Rebar", "Cable", "Paint"};
// Units of measure: abbreviation, name; the materials above use them in order.
constexpr std::array<std::array<std::string_view, 2>, 4> kUnits{
    {{"m3", "Cubic metre"}, {"t", "Tonne"}, {"m", "Metre"}, {"l", "Litre"}}};

std::string SyntheticName(uint64_t seed, int32_t index) {
    // A name depends on nothing but the seed and the index, so the writer makes it when the row is
    // written and a plan of millions of activities stores no names. The divisors pick different
    // bits of the hash for verb, object and area 1 to 40.
    const uint64_t h = Hash(seed, Purpose::Activity, uint64_t(index)) >> 8;
    std::string s(kVerbs[h % kVerbs.size()]);
    s += ' ';
    s += kObjects[(h / 32) % kObjects.size()];
    s += " - Area ";
    AppendInt(s, int64_t((h / 1024) % 40 + 1));
    return s;
}

// Must run on empty code lists, since it uses literal type indexes. The builders rely on the
// resulting positions: activity values 0-4 are phases and 5-34 areas, project values 0-11 regions
// and 12-14 portfolios, resource values 0-8 trades and 9-11 employers. Changing a list here shifts
// those literals.
void AddCodes(Plan& plan) {
    // Activity codes: a flat phase code, an area code with sub-areas, and one project code each.
    plan.actvTypes.push_back({"Phase", -1});
    for (size_t k = 0; k < kPhases.size(); ++k)
        plan.actvValues.push_back({0, -1, "P" + std::to_string(k + 1), std::string(kPhases[k])});
    plan.actvTypes.push_back({"Area", -1});
    for (int zone = 1; zone <= 6; ++zone) {
        // The index is taken before the zone is appended, so it is the zone's own position. Its
        // four sub-areas point back to it, and the six zones fill 6 * 5 = 30 places.
        const int32_t parent = int32_t(plan.actvValues.size());
        plan.actvValues.push_back(
            {1, -1, "Z" + std::to_string(zone), "Zone " + std::to_string(zone)});
        for (int sub = 1; sub <= 4; ++sub)
            plan.actvValues.push_back(
                {1, parent, "Z" + std::to_string(zone) + "." + std::to_string(sub),
                 "Zone " + std::to_string(zone) + " sub-area " + std::to_string(sub)});
    }
    // Project and resource codes, both with parents.
    plan.projTypes = {{"Region", -1}, {"Portfolio", -1}};
    const std::array<std::array<std::string_view, 4>, 3> regions{
        {{"Europe", "France", "Germany", "United Kingdom"},
         {"Americas", "United States", "Brazil", "Canada"},
         {"Asia-Pacific", "Australia", "Japan", "Singapore"}}};
    for (const auto& r : regions) {
        const int32_t parent = int32_t(plan.projValues.size());
        plan.projValues.push_back({0, -1, std::string(r[0].substr(0, 3)), std::string(r[0])});
        // Entry 0 of a row is the parent and the rest are its children. The number at the end of
        // the short name keeps countries with the same first letters apart within a region.
        for (size_t k = 1; k < r.size(); ++k)
            plan.projValues.push_back(
                {0, parent, std::string(r[k].substr(0, 3)) + std::to_string(k), std::string(r[k])});
    }
    for (std::string_view p : {"Capital", "Maintenance", "Digital"})
        plan.projValues.push_back({1, -1, std::string(p.substr(0, 3)), std::string(p)});
    plan.rsrcTypes = {{"Trade", -1}, {"Employer", -1}};
    const std::array<std::array<std::string_view, 3>, 3> trades{
        {{"Civil", "Concrete", "Earthworks"},
         {"Mechanical", "Piping", "Welding"},
         {"Electrical", "Power", "Instrumentation"}}};
    for (const auto& t : trades) {
        const int32_t parent = int32_t(plan.rsrcValues.size());
        plan.rsrcValues.push_back({0, -1, std::string(t[0].substr(0, 3)), std::string(t[0])});
        for (size_t k = 1; k < t.size(); ++k)
            plan.rsrcValues.push_back(
                {0, parent, std::string(t[k].substr(0, 4)), std::string(t[k])});
    }
    for (std::string_view e : {"Own staff", "Contractor", "Agency"})
        plan.rsrcValues.push_back({1, -1, std::string(e.substr(0, 3)), std::string(e)});
}

// Gives one line of HTML in which 0x7F 0x7F marks the breaks. Title and body go in as they are, so
// they must already be valid HTML text in code page 1252.
std::string MemoHtml(std::string_view title, std::string_view body) {
    std::string s =
        "<html><head><META content=\"\"text/html; charset=unicode\"\" http-equiv=Content-Type>"
        "</head><body>\x7f\x7f<div><p><strong>";
    s += title;
    s += "</strong></p>\x7f\x7f<p>";
    s += body;
    s += "</p></div><br></body></html>";
    return s;
}

// ---------------------------------------------------------------------------------------------
// The synthetic plan

struct Options {
    // -1 means that the option was not given. main puts in defaults for assignments and projects,
    // while a negative relationship count reaches the builder and means no additional links.
    int64_t activities = -1, assignments = -1, projects = -1, relationships = -1;
    uint64_t seed = 1;
    bool crlf = false;
    std::string out, sample;
};

// Expects at least two activities per project and a resolved assignment count, which main
// arranges. The result has durations, links and references but no schedule; main runs Schedule and
// SumAssignments on it next. Random choices are hashed by index, so steps can be added without
// disturbing the draws of others.
Plan BuildSyntheticPlan(const Options& o, const WorkDays& days) {
    Plan plan;
    const uint64_t seed = o.seed;
    plan.seed = seed;
    const int32_t n = int32_t(o.activities);
    // Links per activity beyond the ~1.5 the plan makes by itself, in thousandths.
    const int64_t extraPerMille =
        o.relationships < 0 ? 0
                            : std::max<int64_t>(0, (o.relationships * 1000 - 1520 * int64_t(n)) /
                                                       std::max<int64_t>(1, n));
    const int32_t projectCount =
        int32_t(std::clamp<int64_t>(o.projects, 1, std::max<int64_t>(1, n)));

    // The order matters: resources refer to these three calendars by the literals 0, 1 and 2, and
    // project calendars name 0 as their base. The project calendars follow from index 3 on.
    Calendar global = StandardCalendar(days, "Standard 5 Day Workweek", CalType::Base);
    global.isDefault = true;
    global.pretty = true;
    plan.cals.push_back(std::move(global));
    plan.cals.push_back(FourTensCalendar());
    plan.cals.push_back(AroundTheClockCalendar());

    // Projects, their calendars and WBS trees.
    constexpr int32_t kBranch = 5;
    int32_t first = 0;
    for (int32_t p = 0; p < projectCount; ++p) {
        Project pr;
        // Shares the activities out as evenly as possible, with the remainder going to the first
        // projects: ten activities in three projects give 4, 3 and 3.
        const int32_t count = n / projectCount + (p < n % projectCount ? 1 : 0);
        pr.name = std::string(kProjectNames[size_t(p) % kProjectNames.size()]);
        // Once the list of names is used up it starts again with a number: the project at index 12
        // becomes "Northgate Hospital 2".
        if (p >= int32_t(kProjectNames.size()))
            pr.name += " " + std::to_string(p / int32_t(kProjectNames.size()) + 1);
        pr.shortName = "PRJ-" + std::to_string(1001 + p);
        // Staggers the project starts within the first 120 working days and wraps around, so that
        // many projects do not push the schedule past the end of the WorkDays table.
        pr.startPos = (p * 13) % 120;
        pr.progressPct = std::array<int32_t, 3>{45, 30, 60}[size_t(p % 3)];
        pr.firstActivity = first;
        pr.activityCount = count;
        Calendar cal = StandardCalendar(days, pr.shortName + " 5 Day Workweek", CalType::Project);
        cal.project = p;
        cal.base = 0;
        // The index is read before the calendar is appended and is the place it is about to take.
        // The same pattern gives rootWbs below.
        pr.calendar = int32_t(plan.cals.size());
        plan.cals.push_back(std::move(cal));
        plan.taskCodePrefix.push_back("A");

        pr.rootWbs = int32_t(plan.wbs.size());
        plan.wbs.push_back({p, -1, p, pr.shortName, pr.name});
        // At least two nodes, so that there is always one below the project node to carry
        // activities. The activity loop computes the count again with this same formula and both
        // must change together.
        const int32_t nodes = std::max(2, count / 10);  // node 0 is the project node
        for (int32_t k = 1; k < nodes; ++k) {
            // The nodes fill the tree level by level, as in a heap with five children each: node k
            // hangs under (k - 1) / 5. Node 7 has parent 1 and is its second child. No child lists
            // are needed, and a parent has a lower index than its children.
            const int32_t parentLocal = (k - 1) / kBranch;
            const int32_t ord = (k - 1) % kBranch + 1;
            int32_t level = 1;
            // Counts the steps up to the project node. For node 7 the parent is 1, one step above
            // that is 0, so the level is 2 and the name "Area 7".
            for (int32_t q = parentLocal; q > 0; q = (q - 1) / kBranch) ++level;
            Wbs w;
            w.project = p;
            w.parent = pr.rootWbs + parentLocal;
            w.seq = ord;
            w.shortName = std::to_string(ord);
            if (level == 1)
                w.name = std::string(kPhases[size_t(ord - 1) % kPhases.size()]);
            else if (level == 2)
                w.name = "Area " + std::to_string(k);
            else if (level == 3)
                w.name = "System " + std::to_string(k);
            else
                w.name = "Work package " + std::to_string(k);
            plan.wbs.push_back(std::move(w));
        }
        plan.projects.push_back(std::move(pr));
        first += count;
    }

    // Activities and their predecessors. Each project runs `streams` parallel chains so that its
    // length stays a year or two however many activities it has.
    plan.acts.reserve(size_t(n));
    plan.rels.reserve(size_t(n) * 3 / 2 + 16);
    for (int32_t p = 0; p < projectCount; ++p) {
        const Project& pr = plan.projects[size_t(p)];
        const int32_t count = pr.activityCount;
        // One chain per 30 activities, so a chain is about 30 activities long at any scale: 3000
        // activities make 100 parallel chains.
        const int32_t streams = std::max(1, count / 30);
        const int32_t nodes = std::max(2, count / 10);
        // The last node hangs under (nodes - 2) / 5, so the next index is the first node without
        // children. With 20 nodes that is 18 / 5 + 1 = 4, and nodes 4 to 19 are leaves. The min
        // covers the smallest tree.
        const int32_t firstLeaf = std::min(nodes - 1, (nodes - 2) / kBranch + 1);
        const int32_t leaves = nodes - firstLeaf;
        for (int32_t j = 0; j < count; ++j) {
            const int32_t i = pr.firstActivity + j;
            const uint64_t h = Hash(seed, Purpose::Activity, uint64_t(i));
            Activity a;
            a.project = p;
            // Spreads the activities over the leaves in order, so neighbours in a project share a
            // WBS node. The product is taken in 64 bits, and since j is below count the result
            // stays below the number of leaves.
            a.wbs = pr.rootWbs + firstLeaf + int32_t(int64_t(j) * leaves / count);
            // The first and last activity are the project's start and finish milestones. Of the
            // others about 3 percent become start milestones, 5 finish milestones, 3 level of
            // effort, 3 WBS summaries and 5 resource dependent; the remaining 81 keep the default,
            // a plain task.
            const uint64_t kind = h % 1000;
            if (j == 0)
                a.type = TaskType::Mile;
            else if (j == count - 1)
                a.type = TaskType::FinMile;
            else if (kind < 30)
                a.type = TaskType::Mile;
            else if (kind < 80)
                a.type = TaskType::FinMile;
            else if (kind < 110)
                a.type = TaskType::Loe;
            else if (kind < 140)
                a.type = TaskType::Wbs;
            else if (kind < 190)
                a.type = TaskType::Rsrc;
            switch (a.type) {
                case TaskType::Task:
                case TaskType::Rsrc:
                    // One to ten days, and in one case of four up to nine more, so durations run
                    // from 1 to 19 with short ones in the majority. Work therefore has at least
                    // one day and a duration of 0 marks a milestone.
                    a.dur = int32_t(1 + (h >> 10) % 10 + ((h >> 20) % 4 == 0 ? (h >> 24) % 10 : 0));
                    break;
                case TaskType::Loe: a.dur = int32_t(10 + (h >> 10) % 30); break;
                case TaskType::Wbs: a.dur = int32_t(5 + (h >> 10) % 25); break;
                default: a.dur = 0;
            }
            a.calendar = (h >> 30) % 10 == 0 ? 0 : pr.calendar;
            // About six activities in a hundred get a constraint, half of them a
            // start-on-or-after. The first milestone of a project is left free.
            const uint64_t c = (h >> 34) % 100;
            if (j > 0) {
                if (c < 3)
                    a.cstr = Cstr::StartOnOrAfter;
                else if (c == 3)
                    a.cstr = Cstr::StartOn;
                else if (c == 4)
                    a.cstr = Cstr::Alap;
                else if (c == 5)
                    a.cstr = Cstr::FinishOnOrBefore;
            }
            // An activity's links are appended in one go between this line and the setting of
            // relCount. Adding links for another activity in between would break the grouping that
            // Schedule reads.
            a.firstRel = int32_t(plan.rels.size());
            // Turns a predecessor and a hash into a link and appends it. Callers pass the hash
            // shifted past the bits they have used for their own decision. About 75 percent become
            // FS, 12 SS, 10 FF and 3 SF.
            auto addRel = [&](int32_t pred, uint64_t r) {
                Relation rel;
                rel.pred = pred;
                rel.succ = i;
                const uint64_t t = r % 100;
                rel.type = t < 75   ? RelType::FS
                           : t < 87 ? RelType::SS
                           : t < 97 ? RelType::FF
                                    : RelType::SF;
                // Four of five FS links have no lag, 15 percent wait one to five days and 5
                // percent overlap by one or two. SS and FF lags are never negative, and an SF link
                // keeps the default of 0.
                const uint64_t l = (r >> 8) % 100;
                if (rel.type == RelType::FS)
                    rel.lagDays = l < 80   ? 0
                                  : l < 95 ? int32_t(1 + (r >> 16) % 5)
                                           : -int32_t(1 + (r >> 16) % 2);
                else if (rel.type == RelType::SS)
                    rel.lagDays = int32_t((r >> 16) % 6);
                else if (rel.type == RelType::FF)
                    rel.lagDays = int32_t((r >> 16) % 4);
                // The same pair may be linked twice with different types, but not twice with the
                // same one. A link that repeats an earlier one is dropped, so the number of links
                // can fall a little short of what was asked for.
                for (int32_t k = a.firstRel; k < int32_t(plan.rels.size()); ++k)
                    if (plan.rels[size_t(k)].pred == pred && plan.rels[size_t(k)].type == rel.type)
                        return;
                plan.rels.push_back(rel);
            };
            if (j > 0) {
                // The first activities hang from the start milestone and open the chains; a later
                // one follows the activity `streams` places before it. With three streams activity
                // 10 follows 7 and 7 follows 4. One in twenty of the later ones gets no chain
                // link.
                const uint64_t r1 = Hash(seed, Purpose::Relation, uint64_t(i));
                if (j < streams || r1 % 100 < 95)
                    addRel(pr.firstActivity + (j < streams ? 0 : j - streams), r1 >> 7);
                const uint64_t r2 = Hash(seed, Purpose::Relation2, uint64_t(i));
                if (r2 % 100 < 55) {
                    // The min keeps the reach within the project: back is at least 1 and at most
                    // j, so the predecessor is neither the activity itself nor one of an earlier
                    // project.
                    const int32_t back =
                        1 + int32_t((r2 >> 7) % uint64_t(std::min(j, 2 * streams)));
                    addRel(i - back, r2 >> 17);
                }
                // About 2 percent of the activities from the second project on also follow an
                // activity of the project before, at the same place or its last one. That project
                // has lower indexes, so the order Schedule needs still holds.
                const uint64_t r3 = Hash(seed, Purpose::CrossProject, uint64_t(i));
                if (p > 0 && r3 % 1000 < 20) {
                    const Project& prev = plan.projects[size_t(p - 1)];
                    addRel(prev.firstActivity + std::min(j, prev.activityCount - 1), r3 >> 10);
                }
                // Denser networks on request: more links back to recent activities of the project.
                for (int64_t extra = 0; extra < extraPerMille / 1000 + 1; ++extra) {
                    // extraPerMille is in thousandths of a link. A request of 3000 links for 1000
                    // activities gives (3000000 - 1520000) / 1000 = 1480: one link for certain and
                    // a second in 48 percent of cases. The factor 16 gives an activity's links
                    // hashes of their own while extra stays below 16.
                    const uint64_t r4 =
                        Hash(seed, Purpose::ExtraRelation, uint64_t(i) * 16 + uint64_t(extra));
                    // This is the last round, which stands for the fraction of a link. A request
                    // below the plan's own density gives 0 here, so it adds nothing and takes
                    // nothing away either.
                    if (extra == extraPerMille / 1000 && int64_t(r4 % 1000) >= extraPerMille % 1000)
                        break;
                    const int32_t back =
                        1 + int32_t((r4 >> 10) % uint64_t(std::min(j, 4 * streams)));
                    addRel(i - back, r4 >> 20);
                }
            }
            a.relCount = int32_t(plan.rels.size()) - a.firstRel;
            plan.acts.push_back(a);
        }
    }

    // Resources: a tree whose first fifth are groups.
    const int32_t rsrcCount = int32_t(std::max<int64_t>(10, n / 200));
    // With 10000 activities there are 50 resources, of which 10 are groups, and 2 of those are
    // top-level companies. Indexes below `groups` are groups and the rest are leaves; the
    // assignments and codes below depend on that split.
    const int32_t groups = std::max(2, rsrcCount / 5);
    const int32_t roots = std::max(1, groups / 5);
    for (int32_t r = 0; r < rsrcCount; ++r) {
        const uint64_t h = Hash(seed, Purpose::Resource, uint64_t(r));
        Resource res;
        res.calendar = 0;
        if (r < groups) {
            // A crew's parent has a lower index, because the modulus is at most r, so the tree
            // cannot loop. It also limits parents to the first roots * 5 entries, which keeps the
            // tree shallow.
            res.parent = r < roots ? -1 : int32_t(h % uint64_t(std::min(r, roots * 5)));
            res.name =
                r < roots ? "Company " + std::to_string(r + 1) : "Crew " + std::to_string(r + 1);
            res.shortName = (r < roots ? "CO" : "CR") + std::to_string(r + 1);
            res.rateCents = 6000;
        } else {
            res.parent = int32_t(h % uint64_t(groups));
            // Seven of ten leaves are labor, two are equipment and one is material. The later
            // shifts take separate stretches of the same hash for name, rate and calendar.
            const uint64_t kind = (h >> 16) % 10;
            if (kind < 7) {
                res.type = RsrcType::Labor;
                res.person = (h >> 24) % 8 == 0;
                res.name = res.person ? std::string(kPeople[(h >> 28) % kPeople.size()])
                                      : std::string(kTrades[(h >> 28) % kTrades.size()]);
                res.title = std::string(kTrades[(h >> 32) % kTrades.size()]);
                // Labor costs 40.00 to 99.00 an hour in whole units, equipment 90.00 to 289.00,
                // and materials 15.00 to 114.00 per unit of measure.
                res.rateCents = int64_t(4000 + (h >> 36) % 60 * 100);
                // One labor resource in six works the four-day calendar at index 1, and below one
                // piece of equipment in three runs on the continuous one at index 2. Activity
                // dates do not depend on these calendars.
                if ((h >> 42) % 6 == 0) res.calendar = 1;
            } else if (kind < 9) {
                res.type = RsrcType::Equip;
                res.name = std::string(kEquipment[(h >> 28) % kEquipment.size()]);
                res.rateCents = int64_t(9000 + (h >> 36) % 200 * 100);
                if ((h >> 42) % 3 == 0) res.calendar = 2;
            } else {
                res.type = RsrcType::Mat;
                const size_t m = (h >> 28) % kMaterials.size();
                res.name = std::string(kMaterials[m]);
                res.unit = int32_t(m);
                res.rateCents = int64_t(1500 + (h >> 36) % 100 * 100);
            }
            // The running number keeps names apart, since the word lists are short and repeat many
            // times in a large plan.
            res.name += " " + std::to_string(r + 1);
            res.shortName = "R" + std::to_string(r + 1);
        }
        plan.rsrcs.push_back(std::move(res));
    }

    // Assignments: spread evenly over the activities that carry work.
    std::vector<int32_t> eligible;
    for (int32_t i = 0; i < n; ++i) {
        const TaskType t = plan.acts[size_t(i)].type;
        // Milestones have no duration to fill and WBS summaries stand for other work, so neither
        // gets resources.
        if (t == TaskType::Task || t == TaskType::Rsrc || t == TaskType::Loe) eligible.push_back(i);
    }
    const int64_t m = o.assignments;
    const int32_t leafCount = rsrcCount - groups;
    // A small plan may hold nothing but milestones and summaries; it then has no assignments,
    // whatever number was requested.
    if (!eligible.empty() && leafCount > 0) {
        plan.assigns.reserve(size_t(m));
        int32_t prevTask = -1, k = 0;
        for (int64_t a = 0; a < m; ++a) {
            // The result never decreases as a grows, so a task's assignments follow one another
            // and k can count them. Ten tasks and 20 assignments give two each; with 5 assignments
            // every second task gets one. With m at 0 the loop does not run and nothing is
            // divided.
            const int32_t task = eligible[size_t(a * int64_t(eligible.size()) / m)];
            k = task == prevTask ? k + 1 : 0;
            prevTask = task;
            const uint64_t h = Hash(seed, Purpose::Assignment, uint64_t(task));
            Assignment as;
            as.task = task;
            // All assignments of a task share one hash and step through the leaves seven at a
            // time. With eight leaves, k = 0, 1, 2 lands 0, 7 and 6 places after the start, so the
            // task does not get the same resource twice in a row.
            as.rsrc = groups + int32_t((h + uint64_t(k) * 7) % uint64_t(leafCount));
            const uint64_t q = (h >> 32) % 10;
            const RsrcType rt = plan.rsrcs[size_t(as.rsrc)].type;
            // Materials use 0.50 to 2.75 units per hour. Labor and equipment work full time in 70
            // percent of cases, half time in 20 and double in 10.
            as.qtyPerHr = rt == RsrcType::Mat ? int32_t(50 + q * 25)
                          : q < 7             ? 100
                          : q < 9             ? 50
                                              : 200;
            as.rateType = (h >> 40) % 10 == 0 ? 1 : 0;
            plan.assigns.push_back(as);
        }
    }

    // A non-empty list is the switch for everything about curves: the writer adds the RSRCCURVDATA
    // table and lets some assignments follow a curve.
    plan.curves = kResourceCurves;

    AddCodes(plan);
    for (int32_t p = 0; p < projectCount; ++p) {
        // Project code types follow the two global ones, so project p has type 2 + p and its four
        // values start at 35 + 4 * p. The activity loop below computes that place itself, so
        // AddCodes must come first and nothing may be added in between.
        const int32_t type = int32_t(plan.actvTypes.size());
        plan.actvTypes.push_back({"Work Front", p});
        for (int32_t k = 1; k <= 4; ++k)
            plan.actvValues.push_back(
                {type, -1, "WF" + std::to_string(k), "Work front " + std::to_string(k)});
        // For p = 4 this is 1 * 4 + 1 + 1 = 6: the second region's block starts at 4 with the
        // region itself, and 6 is its second country.
        plan.projAssigns.push_back({p, int32_t((p % 3) * 4 + 1 + (p / 3) % 3)});  // a country
        plan.projAssigns.push_back({p, 12 + p % 3});                              // a portfolio
    }
    for (int32_t i = 0; i < n; ++i) {
        const Activity& a = plan.acts[size_t(i)];
        const uint64_t h = Hash(seed, Purpose::Code, uint64_t(i));
        // The phase follows the top-level WBS node.
        int32_t top = a.wbs;
        // Climbs until the parent is the project node. Activities sit on leaves below that node,
        // so the loop ends on a first-level node and not on the project node.
        while (plan.wbs[size_t(top)].parent >= 0 &&
               plan.wbs[size_t(plan.wbs[size_t(top)].parent)].parent >= 0)
            top = plan.wbs[size_t(top)].parent;
        // The first-level nodes are named after kPhases by the same number, so the phase code of
        // an activity agrees with the name of the WBS branch it stands in.
        plan.actvAssigns.push_back({i, (plan.wbs[size_t(top)].seq - 1) % 5});
        // Four of five activities get an area code, drawn from the 30 values that start at index
        // 5; this can be a zone as well as a sub-area.
        if (h % 10 < 8) plan.actvAssigns.push_back({i, int32_t(5 + (h >> 8) % 30)});
        if ((h >> 16) % 10 < 3) {
            const int32_t base = 35 + a.project * 4;
            plan.actvAssigns.push_back({i, base + int32_t((h >> 20) % 4)});
        }
    }
    for (int32_t r = groups; r < rsrcCount; ++r) {
        // Adding n moves the resources past the hash indexes used for the activities, so the two
        // do not share values in the same stream.
        const uint64_t h = Hash(seed, Purpose::Code, uint64_t(n) + uint64_t(r));
        // Picks one of the three trade groups and then one of its two children, which gives 1, 2,
        // 4, 5, 7 or 8; the group entries 0, 3 and 6 are not assigned. The next line picks an
        // employer from 9 to 11.
        plan.rsrcAssigns.push_back({r, int32_t(1 + (h % 3) * 3 + (h >> 8) % 2)});
        plan.rsrcAssigns.push_back({r, int32_t(9 + (h >> 16) % 3)});
    }

    // User-defined fields of every kind on activities, one each on WBS nodes, projects and
    // resources.
    plan.udfTypes = {{UdfTable::Task, UdfKind::Text, "Schedule Comments"},
                     {UdfTable::Task, UdfKind::Number, "Risk Score"},
                     {UdfTable::Task, UdfKind::Int, "Crew Size"},
                     {UdfTable::Task, UdfKind::StartDate, "Permit Date"},
                     {UdfTable::Task, UdfKind::EndDate, "Handover Date"},
                     {UdfTable::Task, UdfKind::Money, "Contingency"},
                     {UdfTable::Task, UdfKind::Indicator, "Site Activity"},
                     {UdfTable::Wbs, UdfKind::Text, "WBS Owner"},
                     {UdfTable::Project, UdfKind::Text, "Sponsor"},
                     {UdfTable::Project, UdfKind::Money, "Approved Budget"},
                     {UdfTable::Rsrc, UdfKind::Text, "Badge Number"}};
    plan.udfTexts = {"Awaiting client input",
                     "On track",
                     "Weather sensitive",
                     "Night work required",
                     "Access via gate 3",
                     "Scope under review",
                     "Crit\xe8re de r\xe9"
                     "ception valid\xe9",
                     "Subcontractor \x93"
                     "ABC\x94 engaged"};
    // One entry for each of the first seven entries of udfTypes and in their order, since the loop
    // below uses t for both lists.
    static constexpr std::array<int, 7> kTaskUdfShare{10, 20, 20, 5,
                                                      5,  10, 15};  // percent of activities
    for (int32_t i = 0; i < n; ++i) {
        const uint64_t h = Hash(seed, Purpose::Udf, uint64_t(i));
        const Activity& a = plan.acts[size_t(i)];
        for (int32_t t = 0; t < 7; ++t) {
            // One hash per activity is spread into a separate value per field, so whether a field
            // is present does not depend on the other fields.
            const uint64_t v = SplitMix(h + uint64_t(t));
            if (int(v % 100) >= kTaskUdfShare[size_t(t)]) continue;
            int64_t payload = 0;
            // The payload has to match how UdfValues writes the kind: a Number of 735 prints as
            // 7.35, Money is scaled by 10000 so that 120 * 10000 prints as 120.0000, and an
            // Indicator of 1 to 4 is appended to a code.
            switch (plan.udfTypes[size_t(t)].kind) {
                case UdfKind::Text: payload = int64_t((v >> 8) % plan.udfTexts.size()); break;
                case UdfKind::Number: payload = int64_t((v >> 8) % 1000); break;
                case UdfKind::Int: payload = int64_t(2 + (v >> 8) % 20); break;
                case UdfKind::StartDate: payload = days.Day(a.es - 10); break;
                case UdfKind::EndDate: payload = days.Day(a.ef + 5); break;
                case UdfKind::Money: payload = int64_t((v >> 8) % 500) * 10000; break;
                case UdfKind::Indicator: payload = int64_t(1 + (v >> 8) % 4); break;
            }
            plan.udfValues.push_back({t, i, payload});
        }
    }
    // The literals 7 to 10 in this and the next two loops are positions in udfTypes, so a field
    // type inserted further up would shift them. About 30 percent of the WBS nodes get an owner.
    for (int32_t w = 0; w < int32_t(plan.wbs.size()); ++w)
        if (Hash(seed, Purpose::Udf, uint64_t(n) + uint64_t(w)) % 10 < 3)
            plan.udfValues.push_back({7, w, int64_t(w % 4)});
    for (int32_t p = 0; p < projectCount; ++p) {
        plan.udfValues.push_back({8, p, int64_t(p % int32_t(plan.udfTexts.size()))});
        // With four decimals, 250000 stands for 25 per activity, so a project of 100 activities
        // has an approved budget of 2500.0000.
        plan.udfValues.push_back({9, p, int64_t(plan.projects[size_t(p)].activityCount) * 250000});
    }
    for (int32_t r = 0; r < rsrcCount; ++r)
        if (r % 2 == 0) plan.udfValues.push_back({10, r, int64_t(r)});

    plan.memoTexts = {
        MemoHtml("Access", "Confirm crane access with the site team before mobilising."),
        MemoHtml("Risk",
                 "Long lead items: order \x93"
                 "critical\x94 spares early.\x7f\x7f"
                 "Budget impact about \x80"
                 "12,000."),
        MemoHtml("Note", "Coordinate outage windows with operations.")};
    for (int32_t i = 0; i < n; ++i) {
        const uint64_t h = Hash(seed, Purpose::Memo, uint64_t(i));
        // One activity in fifty gets a note. The type picks one of the two entries that MemoTypes
        // writes, and the text one of the three above.
        if (h % 50 == 0) plan.memos.push_back({i, int32_t((h >> 8) % 2), int32_t((h >> 16) % 3)});
    }
    return plan;
}

// ---------------------------------------------------------------------------------------------
// The sample plan: two small, readable projects.

struct SampleActivity {
    const char* name;
    int32_t wbs;  // index within the project's WBS list
    TaskType type;
    int32_t dur;
    int32_t code;  // Phase code value
};
struct SampleRel {
    // The successor comes first here, the reverse of the order in Relation. Lists read as
    // "activity, what it follows".
    int32_t succ, pred;  // indexes within the project
    RelType type;
    int32_t lag;
};
struct SampleWbs {
    int32_t parent;  // index within the project's list; -1 for the project node
    const char* shortName;
    const char* name;
};
struct SampleAssign {
    int32_t task, rsrc, qtyPerHr;
};

Plan BuildSamplePlan(const WorkDays& days) {
    Plan plan;
    Calendar standard = StandardCalendar(days, "Standard 5 Day Workweek", CalType::Base);
    standard.isDefault = true;
    standard.pretty = true;
    plan.cals.push_back(std::move(standard));
    // Two periods of five and three hours make eight hours a day, six days make 48 a week, 52
    // weeks make 2496 a year, and a twelfth of that is 208. It belongs to the crane alone; the
    // schedule itself runs on the standard days.
    Calendar crane;
    crane.name = "Crane Hire 6 Day Week";
    crane.type = CalType::Rsrc;
    for (int wd = 1; wd <= 6; ++wd)
        crane.week[wd] = {{7 * 60, 12 * 60}, {12 * 60 + 30, 15 * 60 + 30}};
    crane.exceptions.push_back({DaysFromCivil(2024, 12, 25), {}});
    crane.exceptions.push_back({DaysFromCivil(2024, 12, 26), {}});
    crane.weekHr = 48;
    crane.monthHr = 208;
    crane.yearHr = 2496;
    plan.cals.push_back(std::move(crane));

    // Resources: index, then the tree through `parent`.
    struct SampleRsrc {
        int32_t parent;
        RsrcType type;
        const char* shortName;
        const char* name;
        const char* title;
        int64_t rate;
        int32_t unit, calendar;
        bool person;
    };
    // The position in this list is the resource index that the parents, the assignments and
    // rsrcAssigns further down refer to. Rates are scaled by 100, so 9500 is 95.00 an hour.
    const SampleRsrc rsrcs[] = {
        {-1, RsrcType::Labor, "STAFF", "Site Staff", "", 0, -1, 0, false},
        {0, RsrcType::Labor, "PM", "Project Manager", "Manager", 9500, -1, 0, false},
        {0, RsrcType::Labor, "ENG", "Jos\xe9 Ram\xedrez", "Structural Engineer", 8200, -1, 0, true},
        {0, RsrcType::Labor, "CARP", "Carpenter", "Trade", 5200, -1, 0, false},
        {0, RsrcType::Labor, "ELEC", "Electrician", "Trade", 6100, -1, 0, false},
        {0, RsrcType::Labor, "STEEL", "Steel Erector", "Trade", 5800, -1, 0, false},
        {-1, RsrcType::Equip, "PLANT", "Plant", "", 0, -1, 0, false},
        {6, RsrcType::Equip, "CRANE", "Tower Crane", "", 21000, -1, 1, false},
        {6, RsrcType::Equip, "EXC", "Excavator", "", 12000, -1, 0, false},
        {-1, RsrcType::Mat, "CONC", "Ready-mix Concrete", "", 14500, 0, 0, false},
    };
    for (const SampleRsrc& s : rsrcs) {
        Resource r;
        r.parent = s.parent;
        r.type = s.type;
        r.shortName = s.shortName;
        r.name = s.name;
        r.title = s.title;
        r.rateCents = s.rate;
        r.unit = s.unit;
        r.calendar = s.calendar;
        r.person = s.person;
        plan.rsrcs.push_back(std::move(r));
    }

    AddCodes(plan);
    plan.udfTypes = {{UdfTable::Task, UdfKind::Text, "Permit Reference"}};
    plan.udfTexts = {"BP-2024-0117", "BP-2024-0118", "HB-TM-0042"};

    struct SampleProject {
        const char* name;
        const char* shortName;
        const char* prefix;
        int32_t startPos, progress;
        std::vector<SampleWbs> wbs;
        std::vector<SampleActivity> acts;
        std::vector<SampleRel> rels;
        std::vector<SampleAssign> assigns;
        // An index into the project codes that AddCodes makes: 3 is "United Kingdom" and 9 is
        // "Australia".
        int32_t region;
    };
    using T = TaskType;
    // Activities have to be listed so that predecessors come first, as Schedule visits them in
    // this order. Level-of-effort and summary rows carry a duration of 0, which is replaced below
    // once their span is known.
    const SampleProject projects[] = {
        {"Riverside Office Building",
         "RIV-OFF",
         "A",
         1,
         55,
         {{-1, "RIV-OFF", "Riverside Office Building"},
          {0, "1", "Design"},
          {1, "1.1", "Concept design"},
          {1, "1.2", "Permits"},
          {0, "2", "Construction"},
          {4, "2.1", "Substructure"},
          {4, "2.2", "Superstructure"},
          {4, "2.3", "Fit-out"},
          {0, "3", "Handover"}},
         {{"Project start", 1, T::Mile, 0, 0},
          {"Site survey", 2, T::Task, 5, 0},
          {"Concept design", 2, T::Task, 10, 0},
          {"Client design review", 2, T::Task, 3, 0},
          {"Submit building permit application", 3, T::Task, 2, 0},
          {"Building permit approved", 3, T::FinMile, 0, 0},
          {"Site clearance and excavation", 5, T::Task, 8, 2},
          {"Pour foundations", 5, T::Task, 10, 2},
          {"Ground floor slab", 5, T::Task, 6, 2},
          {"Erect steel frame", 6, T::Task, 15, 2},
          {"Install roof", 6, T::Task, 8, 2},
          {"Fa\xe7"
           "ade cladding",
           6, T::Task, 12, 2},
          {"Electrical first fix", 7, T::Rsrc, 10, 2},
          {"Plumbing and HVAC", 7, T::Task, 12, 2},
          {"Install \x93Phase 2\x94 lifts", 7, T::Task, 6, 2},
          {"Interior finishes", 7, T::Task, 10, 2},
          {"Commissioning and testing", 8, T::Task, 5, 3},
          {"Snagging", 8, T::Task, 4, 4},
          {"Practical completion", 8, T::FinMile, 0, 4},
          {"Construction summary", 4, T::Wbs, 0, 2},
          {"Project management", 0, T::Loe, 0, 4}},
         {{1, 0, RelType::FS, 0},   {2, 1, RelType::FS, 0},   {3, 2, RelType::FS, 0},
          {4, 3, RelType::FS, 0},   {5, 4, RelType::FS, 15},  {6, 5, RelType::FS, 0},
          {7, 6, RelType::SS, 4},   {7, 6, RelType::FF, 2},   {8, 7, RelType::FS, 0},
          {9, 8, RelType::FS, 0},   {10, 9, RelType::FS, -3}, {11, 9, RelType::SS, 5},
          {12, 10, RelType::FS, 0}, {13, 10, RelType::FS, 0}, {14, 11, RelType::FS, 0},
          {15, 12, RelType::FS, 0}, {15, 13, RelType::FS, 0}, {16, 14, RelType::FS, 0},
          {16, 15, RelType::FS, 0}, {17, 16, RelType::FS, 0}, {18, 17, RelType::FS, 0},
          {19, 6, RelType::SS, 0},  {19, 15, RelType::FF, 0}, {20, 0, RelType::SS, 0},
          {20, 18, RelType::SF, 0}},
         {{1, 2, 100},  {2, 2, 100},  {2, 1, 50},   {3, 1, 100},  {6, 8, 100},  {6, 3, 200},
          {7, 9, 150},  {7, 3, 200},  {8, 9, 100},  {9, 7, 100},  {9, 5, 300},  {10, 5, 200},
          {10, 7, 100}, {11, 3, 200}, {12, 4, 200}, {13, 4, 100}, {14, 4, 100}, {15, 3, 200},
          {16, 4, 100}, {17, 3, 100}, {20, 1, 50}},
         3},
        {"Harbour Bridge Maintenance",
         "HBR-MNT",
         "B",
         20,
         20,
         {{-1, "HBR-MNT", "Harbour Bridge Maintenance"},
          {0, "1", "Planning"},
          {0, "2", "Works"},
          {2, "2.1", "Inspection"},
          {2, "2.2", "Repairs"},
          {0, "3", "Close-out"}},
         {{"Maintenance contract award", 1, T::Mile, 0, 0},
          {"Approve \x80"
           "250k budget",
           1, T::Task, 2, 0},
          {"Traffic management plan", 1, T::Task, 4, 0},
          {"Mobilise crew", 1, T::Task, 3, 1},
          {"Detailed inspection of deck", 3, T::Task, 6, 2},
          {"Inspect cable anchors", 3, T::Task, 4, 2},
          {"Inspection report issued", 3, T::FinMile, 0, 2},
          {"Repair expansion joints", 4, T::Task, 10, 2},
          {"Replace bearings", 4, T::Task, 8, 2},
          {"Resurface deck", 4, T::Task, 7, 2},
          {"Repaint steelwork", 4, T::Task, 15, 2},
          {"Cathodic protection upgrade", 4, T::Rsrc, 6, 2},
          {"Load test", 5, T::Task, 2, 3},
          {"Demobilise", 5, T::Task, 2, 4},
          {"Final report", 5, T::Task, 3, 4},
          {"Works complete", 5, T::FinMile, 0, 4},
          {"Site supervision", 0, T::Loe, 0, 2},
          {"Repairs summary", 4, T::Wbs, 0, 2},
          {"Handover to operator", 5, T::FinMile, 0, 4}},
         {{1, 0, RelType::FS, 0},   {2, 1, RelType::FS, 0},   {3, 2, RelType::FS, 0},
          {4, 3, RelType::FS, 0},   {5, 4, RelType::SS, 2},   {6, 4, RelType::FS, 0},
          {6, 5, RelType::FS, 0},   {7, 6, RelType::FS, 0},   {8, 6, RelType::FS, 0},
          {9, 7, RelType::FS, 0},   {9, 8, RelType::FS, 0},   {10, 6, RelType::SS, 5},
          {11, 10, RelType::FF, 0}, {12, 9, RelType::FS, 0},  {12, 11, RelType::FS, 0},
          {13, 12, RelType::FS, 0}, {14, 12, RelType::FS, 0}, {15, 13, RelType::FS, 0},
          {15, 14, RelType::FS, 0}, {16, 3, RelType::SS, 0},  {16, 15, RelType::SF, 0},
          {17, 7, RelType::SS, 0},  {17, 11, RelType::FF, 0}, {18, 15, RelType::FS, 1}},
         {{1, 1, 50},
          {2, 2, 100},
          {3, 3, 200},
          {4, 2, 100},
          {5, 2, 100},
          {7, 5, 200},
          {7, 9, 40},
          {8, 5, 200},
          {8, 7, 100},
          {9, 3, 200},
          {10, 3, 300},
          {11, 4, 200},
          {12, 2, 100},
          {14, 1, 100},
          {16, 1, 25}},
         9},
    };

    for (const SampleProject& sp : projects) {
        const int32_t p = int32_t(plan.projects.size());
        Project pr;
        pr.name = sp.name;
        pr.shortName = sp.shortName;
        pr.startPos = sp.startPos;
        pr.progressPct = sp.progress;
        pr.calendar = 0;
        // The lists of a sample project use indexes that start at 0 in that project. The current
        // sizes taken here are the offsets that turn them into indexes of the whole plan.
        pr.firstActivity = int32_t(plan.acts.size());
        pr.activityCount = int32_t(sp.acts.size());
        pr.rootWbs = int32_t(plan.wbs.size());
        plan.taskCodePrefix.push_back(sp.prefix);
        for (size_t k = 0; k < sp.wbs.size(); ++k) {
            const SampleWbs& w = sp.wbs[k];
            plan.wbs.push_back(
                {p, w.parent < 0 ? -1 : pr.rootWbs + w.parent, int32_t(k), w.shortName, w.name});
        }
        // The sort works on a copy, as the sample data are constant. Being stable, it keeps the
        // listed order among the links of one successor, and with it the ids those links get in
        // the file.
        std::vector<SampleRel> rels = sp.rels;
        std::stable_sort(rels.begin(), rels.end(),
                         [](const SampleRel& a, const SampleRel& b) { return a.succ < b.succ; });
        for (size_t j = 0; j < sp.acts.size(); ++j) {
            const SampleActivity& sa = sp.acts[j];
            Activity a;
            a.project = p;
            a.wbs = pr.rootWbs + sa.wbs;
            a.type = sa.type;
            a.dur = sa.dur;
            // The links are picked per activity while the activities are added, so Plan::rels ends
            // up grouped by successor in ascending order whatever the order of the list.
            a.firstRel = int32_t(plan.rels.size());
            for (const SampleRel& r : rels)
                if (r.succ == int32_t(j))
                    plan.rels.push_back(
                        {pr.firstActivity + r.pred, pr.firstActivity + r.succ, r.lag, r.type});
            a.relCount = int32_t(plan.rels.size()) - a.firstRel;
            plan.actNames.push_back(sa.name);
            // The owner index is the current size, so this line must stand before the activity is
            // appended. The code is one of the five phase values at the front of actvValues.
            plan.actvAssigns.push_back({int32_t(plan.acts.size()), sa.code});
            plan.acts.push_back(a);
        }
        for (const SampleAssign& s : sp.assigns)
            plan.assigns.push_back({pr.firstActivity + s.task, s.rsrc, s.qtyPerHr, 0});
        plan.projAssigns.push_back({p, sp.region});
        plan.projAssigns.push_back({p, 12 + p});
        plan.projects.push_back(std::move(pr));
    }
    // Level-of-effort and summary activities start with their start-to-start predecessors and
    // finish with their finish-bound ones; a first pass finds that span. None of them has
    // successors, so the final pass leaves every other activity where it was.
    Schedule(plan);
    for (Activity& a : plan.acts) {
        if (a.type != TaskType::Loe && a.type != TaskType::Wbs) continue;
        // With no link to bound them both ends stay at the project start, and the length below
        // becomes one day.
        int32_t start = plan.projects[size_t(a.project)].startPos, finish = start;
        for (int32_t r = a.firstRel; r < a.firstRel + a.relCount; ++r) {
            const Relation& rel = plan.rels[size_t(r)];
            const Activity& pred = plan.acts[size_t(rel.pred)];
            switch (rel.type) {
                case RelType::FS: start = std::max(start, pred.ef + rel.lagDays); break;
                case RelType::SS: start = std::max(start, pred.es + rel.lagDays); break;
                case RelType::FF: finish = std::max(finish, pred.ef + rel.lagDays); break;
                case RelType::SF: finish = std::max(finish, pred.es + rel.lagDays); break;
            }
        }
        // The project management row starts with activity 0 at position 1 and ends with activity
        // 18 at position 107, so its length is 106. At least one day is kept because a duration of
        // 0 would make Schedule treat the row as a milestone.
        a.dur = std::max(1, finish - start);
    }
    // Constraints, one of each kind in use.
    plan.acts[5].cstr = Cstr::FinishOnOrBefore;
    // The indexes are literal: the first project has 21 activities, so 21 + 10 is activity 10 of
    // the second. Adding an activity to the first project shifts those, and the field values below
    // that use 21 as well.
    plan.acts[9].cstr = Cstr::StartOnOrAfter;
    plan.acts[21 + 10].cstr = Cstr::StartOn;
    plan.acts[21 + 17].cstr = Cstr::Alap;

    // Pairs of resource and code value: {3, 1} gives the carpenter the trade "Concrete" and {3,
    // 10} the employer "Contractor".
    plan.rsrcAssigns = {{3, 1}, {4, 7}, {5, 5}, {7, 1}, {8, 2}, {9, 1}, {2, 9}, {3, 10}, {4, 10}};
    plan.udfValues = {{0, 4, 0}, {0, 5, 1}, {0, 21 + 2, 2}};
    plan.memoTexts = {MemoHtml("Permit conditions",
                               "Noise limits apply between 19:00 and 07:00.\x7f\x7f"
                               "Crane lifts over the river path need a \x93"
                               "banksman\x94 on duty.")};
    plan.memos = {{4, 0, 0}};
    return plan;
}

// ---------------------------------------------------------------------------------------------
// Writing the file

std::string Guid(uint64_t seed, uint64_t kind, uint64_t index) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // The kind tells the tables apart, so equal indexes in two tables give different ids: 1 is
    // OBS, 2 PROJECT, 3 PROJWBS, 4 RSRC, 5 TASK and 6 TASKRSRC. The index has to stay below 2^40
    // to keep clear of it.
    uint64_t a = Hash(seed, Purpose::Guid, (kind << 40) ^ index), b = SplitMix(a);
    std::string s(22, 'A');
    for (int k = 0; k < 22; ++k) {
        s[size_t(k)] = kAlphabet[a & 63];
        // a and b act as one 128-bit number that moves right by six bits per character. After 21
        // characters two bits are left, so the last character is one of A to D.
        a = (a >> 6) | (b << 58);
        b >>= 6;
    }
    return s;
}

// Indexed by UdfKind, as the next array is by UdfTable; a new kind needs its entry at the same
// place.
constexpr std::string_view kUdfKindCodes[] = {"FT_TEXT",       "FT_FLOAT_2_DECIMALS", "FT_INT",
                                              "FT_START_DATE", "FT_END_DATE",         "FT_MONEY",
                                              "FT_STATICTYPE"};
constexpr std::string_view kUdfTableNames[] = {"TASK", "PROJWBS", "PROJECT", "RSRC"};

// Writes a finished plan as tables, one method per table, each filling rows through a Table of its
// own. It changes nothing in the plan and needs Schedule and SumAssignments to have run. An id is
// a base constant plus the index in the plan, so references agree between tables without any
// lookup.
class Writer {
public:
    Writer(Output& out, const Plan& plan, const WorkDays& days)
        : m_out(out), m_plan(plan), m_days(days) {}

    void Run() {
        // The order of the calls is the order of the tables in the file. A Table lives inside its
        // method, so one block is finished before the next begins. "%E" marks the end of the file
        // and must come last.
        Header();
        Currencies();
        MemoTypes();
        Obs();
        Units();
        if (!m_plan.curves.empty()) ResourceCurves();
        UdfTypes();
        CodeTypes("PCATTYPE", m_plan.projTypes);
        CodeValues("PCATVAL", m_plan.projTypes, m_plan.projValues);
        Projects();
        CodeAssigns("PROJPCAT", m_plan.projAssigns);
        Calendars();
        SchedOptions();
        WbsNodes();
        CodeTypes("RCATTYPE", m_plan.rsrcTypes);
        CodeValues("RCATVAL", m_plan.rsrcTypes, m_plan.rsrcValues);
        Resources();
        CodeAssigns("RSRCRCAT", m_plan.rsrcAssigns);
        CodeTypes("ACTVTYPE", m_plan.actvTypes);
        Rates();
        Tasks();
        CodeValues("ACTVCODE", m_plan.actvTypes, m_plan.actvValues);
        Memos();
        Predecessors();
        Assignments();
        CodeAssigns("TASKACTV", m_plan.actvAssigns);
        UdfValues();
        m_out.Put("%E");
        m_out.EndLine();
    }

private:
    int64_t Start(int32_t pos) const { return m_days.Start(pos); }
    int64_t Finish(int32_t pos) const { return m_days.Finish(pos); }
    int64_t CreateDate(int32_t project) const {
        // Twenty calendar days before the project start. The start is at 08:00, and 10 hours 17
        // minutes more make 18:17; a project that starts on 2024-01-02 is created on 2023-12-13.
        return Start(m_plan.projects[size_t(project)].startPos) - 20 * 1440 + 10 * 60 + 17;
    }

    void Header() {
        // This line has no "%T" block around it, so it bypasses Table and its cells must be
        // separated by tabs by hand.
        m_out.Put(
            "ERMHDR\t23.12\t2025-06-30\tProject\tplanner\tSynthetic "
            "Planner\tdbxDatabaseNoName\tProject Management\tUSD");
        m_out.EndLine();
    }

    void Currencies() {
        Table t(m_out, "CURRTYPE",
                {"curr_id", "decimal_digit_cnt", "curr_symbol", "decimal_symbol",
                 "digit_group_symbol", "pos_curr_fmt_type", "neg_curr_fmt_type", "curr_type",
                 "curr_short_name", "group_digit_cnt", "base_exch_rate"});
        // A row may be filled over several statements, since nothing is written until EndRow. The
        // id 1 is the currency that the resource rows refer to.
        t.Int("curr_id", 1)
            .Int("decimal_digit_cnt", 2)
            .Text("curr_symbol", "$")
            .Text("decimal_symbol", ".");
        t.Text("digit_group_symbol", ",")
            .Text("pos_curr_fmt_type", "#1.1")
            .Text("neg_curr_fmt_type", "(#1.1)");
        t.Text("curr_type", "US Dollar")
            .Text("curr_short_name", "USD")
            .Int("group_digit_cnt", 3)
            .Int("base_exch_rate", 1);
        t.EndRow();
        t.Int("curr_id", 17)
            .Int("decimal_digit_cnt", 2)
            .Text("curr_symbol", "\x80")
            .Text("decimal_symbol", ",");
        t.Text("digit_group_symbol", ".")
            .Text("pos_curr_fmt_type", "1.1 #")
            .Text("neg_curr_fmt_type", "-1.1 #");
        t.Text("curr_type", "Euro").Text("curr_short_name", "EUR").Int("group_digit_cnt", 3);
        // Six decimals with trailing zeros dropped, so this prints as 0.92145.
        t.Fixed("base_exch_rate", 921450, 6);
        t.EndRow();
    }

    void MemoTypes() {
        Table t(m_out, "MEMOTYPE",
                {"memo_type_id", "seq_num", "eps_flag", "proj_flag", "wbs_flag", "task_flag",
                 "memo_type"});
        // Memo::type is an index into these two names, so a new memo type has to be added here and
        // the loop extended.
        const char* names[] = {"Schedule Comments", "Issues"};
        for (int k = 0; k < 2; ++k) {
            t.Int("memo_type_id", kMemoTypeId + k)
                .Int("seq_num", k)
                .Flag("eps_flag", k == 0)
                .Flag("proj_flag", true);
            t.Flag("wbs_flag", true).Flag("task_flag", true).Text("memo_type", names[k]).EndRow();
        }
    }

    void Obs() {
        Table t(m_out, "OBS",
                {"obs_id", "parent_obs_id", "guid", "seq_num", "obs_name", "obs_descr"});
        // The single node of this table. Its parent cell stays blank, and all WBS nodes refer to
        // it as their owner.
        t.Int("obs_id", kObsId)
            .Text("guid", Guid(m_plan.seed, 1, 0))
            .Int("seq_num", 0)
            .Text("obs_name", "Enterprise");
        t.Text("obs_descr", "<HTML><BODY></BODY></HTML>").EndRow();
    }

    void Units() {
        Table t(m_out, "UMEASURE", {"unit_id", "seq_num", "unit_abbrev", "unit_name"});
        // The id is built from the position, and a material resource refers to it through its unit
        // index.
        for (size_t k = 0; k < kUnits.size(); ++k)
            t.Int("unit_id", kUnitId + int64_t(k))
                .Int("seq_num", int64_t(k))
                .Text("unit_abbrev", kUnits[k][0])
                .Text("unit_name", kUnits[k][1])
                .EndRow();
    }

    void ResourceCurves() {
        std::vector<std::string_view> columns = {"curv_id", "curv_name", "default_flag"};
        // Table keeps views of its column names, so these built strings must outlive it. Making
        // them static also means they are put together once, and the row loop below uses them
        // again as keys.
        static const std::array<std::string, 21> kPointColumns = [] {
            std::array<std::string, 21> names;
            for (size_t i = 0; i < names.size(); ++i) names[i] = "pct_usage_" + std::to_string(i);
            return names;
        }();
        for (const std::string& name : kPointColumns) columns.push_back(name);
        Table t(m_out, "RSRCCURVDATA", std::move(columns));
        for (size_t k = 0; k < m_plan.curves.size(); ++k) {
            const ResourceCurve& c = m_plan.curves[k];
            // The ids start at kCurveId and so do not meet kManualCurveId, which assignments use
            // for a curve without a row here. The first curve is the default.
            t.Int("curv_id", kCurveId + int64_t(k))
                .Text("curv_name", c.name)
                .Flag("default_flag", k == 0);
            for (size_t i = 0; i < c.points.size(); ++i) t.Int(kPointColumns[i], c.points[i]);
            t.EndRow();
        }
    }

    /// A manual curve text over `hours` working hours: one piece per weight, the hours shared out
    /// evenly; empty without hours.
    static std::string ManualCurve(int64_t hours, std::initializer_list<int32_t> weights) {
        std::string text;
        if (hours <= 0) return text;
        const int64_t pieces = int64_t(weights.size());
        int64_t k = 0;
        for (int32_t weight : weights) {
            // Each share is the difference of two rounded-down running totals, so the shares add
            // up to exactly `hours`. Ten hours in four pieces have the totals 2, 5, 7 and 10,
            // which gives shares of 2, 3, 2 and 3.
            const int64_t share = hours * (k + 1) / pieces - hours * k / pieces;
            if (!text.empty()) text.push_back(';');
            AppendInt(text, weight);
            text.push_back(':');
            AppendInt(text, share);
            ++k;
        }
        return text;
    }

    void UdfTypes() {
        Table t(
            m_out, "UDFTYPE",
            {"udf_type_id", "table_name", "udf_type_name", "udf_type_label", "logical_data_type",
             "super_flag", "indicator_expression", "summary_indicator_expression", "export_flag"});
        for (size_t k = 0; k < m_plan.udfTypes.size(); ++k) {
            const UdfType& u = m_plan.udfTypes[k];
            t.Int("udf_type_id", kUdfTypeId + int64_t(k))
                .Text("table_name", kUdfTableNames[size_t(u.table)]);
            t.Text("udf_type_name", "user_field_" + std::to_string(kUdfTypeId + int64_t(k)))
                .Text("udf_type_label", u.label);
            t.Text("logical_data_type", kUdfKindCodes[size_t(u.kind)])
                .Flag("super_flag", false)
                .EndRow();
        }
    }

    /// ACTVTYPE, PCATTYPE or RCATTYPE.
    void CodeTypes(std::string_view table, const std::vector<CodeType>& types) {
        // The three tables hold the same data under different column names, hence a layout per
        // table. A name other than the first two falls into the resource layout without a check.
        if (table == "ACTVTYPE") {
            Table t(m_out, table,
                    {"actv_code_type_id", "actv_short_len", "seq_num", "actv_code_type", "proj_id",
                     "wbs_id", "actv_code_type_scope", "export_flag", "super_flag"});
            for (size_t k = 0; k < types.size(); ++k) {
                t.Int("actv_code_type_id", kActvTypeId + int64_t(k))
                    .Int("actv_short_len", 8)
                    .Int("seq_num", int64_t(k) * 10);
                t.Text("actv_code_type", types[k].name);
                // A global type leaves the project cell blank, and the scope text below follows
                // from the same test.
                if (types[k].project >= 0) t.Int("proj_id", kProjId + types[k].project);
                t.Text("actv_code_type_scope", types[k].project >= 0 ? "AS_Project" : "AS_Global")
                    .Flag("super_flag", false);
                t.EndRow();
            }
        } else if (table == "PCATTYPE") {
            Table t(m_out, table,
                    {"proj_catg_type_id", "seq_num", "proj_catg_short_len", "proj_catg_type",
                     "super_flag", "proj_catg_type_wt", "max_proj_catg_wt"});
            for (size_t k = 0; k < types.size(); ++k)
                t.Int("proj_catg_type_id", kProjTypeId + int64_t(k))
                    .Int("seq_num", int64_t(k))
                    .Int("proj_catg_short_len", 8)
                    .Text("proj_catg_type", types[k].name)
                    .Flag("super_flag", false)
                    .Int("proj_catg_type_wt", 1)
                    .Int("max_proj_catg_wt", 0)
                    .EndRow();
        } else {
            Table t(m_out, table,
                    {"rsrc_catg_type_id", "seq_num", "rsrc_catg_short_len", "rsrc_catg_type",
                     "super_flag"});
            for (size_t k = 0; k < types.size(); ++k)
                t.Int("rsrc_catg_type_id", kRsrcTypeId + int64_t(k))
                    .Int("seq_num", int64_t(k))
                    .Int("rsrc_catg_short_len", 8)
                    .Text("rsrc_catg_type", types[k].name)
                    .Flag("super_flag", false)
                    .EndRow();
        }
    }

    /// ACTVCODE, PCATVAL or RCATVAL.
    void CodeValues(std::string_view table, const std::vector<CodeType>&,
                    const std::vector<CodeValue>& values) {
        // The list of types is not needed here, as a value carries its type's index. It remains a
        // parameter so that the calls for types and values look alike.
        if (table == "ACTVCODE") {
            Table t(m_out, table,
                    {"actv_code_id", "parent_actv_code_id", "actv_code_type_id", "actv_code_name",
                     "short_name", "seq_num", "color", "total_assignments"});
            static constexpr std::string_view kColors[] = {"0000FF", "00FF00", "FF0000",
                                                           "FFFF00", "00FFFF", "FF00FF"};
            for (size_t k = 0; k < values.size(); ++k) {
                const CodeValue& v = values[k];
                t.Int("actv_code_id", kActvCodeId + int64_t(k));
                // Parents are indexes into this same list, so a parent's id uses the same base.
                // Top-level values leave the cell blank.
                if (v.parent >= 0) t.Int("parent_actv_code_id", kActvCodeId + v.parent);
                t.Int("actv_code_type_id", kActvTypeId + v.type)
                    .Text("actv_code_name", v.name)
                    .Text("short_name", v.shortName);
                t.Int("seq_num", int64_t(k)).Text("color", kColors[k % 6]).EndRow();
            }
        } else if (table == "PCATVAL") {
            Table t(m_out, table,
                    {"proj_catg_id", "proj_catg_type_id", "seq_num", "proj_catg_short_name",
                     "parent_proj_catg_id", "proj_catg_name", "proj_catg_wt"});
            for (size_t k = 0; k < values.size(); ++k) {
                const CodeValue& v = values[k];
                t.Int("proj_catg_id", kProjCatgId + int64_t(k))
                    .Int("proj_catg_type_id", kProjTypeId + v.type);
                t.Int("seq_num", int64_t(k)).Text("proj_catg_short_name", v.shortName);
                if (v.parent >= 0) t.Int("parent_proj_catg_id", kProjCatgId + v.parent);
                t.Text("proj_catg_name", v.name).Int("proj_catg_wt", 0).EndRow();
            }
        } else {
            Table t(m_out, table,
                    {"rsrc_catg_id", "rsrc_catg_type_id", "seq_num", "rsrc_catg_short_name",
                     "rsrc_catg_name", "parent_rsrc_catg_id"});
            for (size_t k = 0; k < values.size(); ++k) {
                const CodeValue& v = values[k];
                t.Int("rsrc_catg_id", kRsrcCatgId + int64_t(k))
                    .Int("rsrc_catg_type_id", kRsrcTypeId + v.type);
                t.Int("seq_num", int64_t(k))
                    .Text("rsrc_catg_short_name", v.shortName)
                    .Text("rsrc_catg_name", v.name);
                if (v.parent >= 0) t.Int("parent_rsrc_catg_id", kRsrcCatgId + v.parent);
                t.EndRow();
            }
        }
    }

    /// TASKACTV, PROJPCAT or RSRCRCAT.
    void CodeAssigns(std::string_view table, const std::vector<CodeAssign>& assigns) {
        if (table == "TASKACTV") {
            Table t(m_out, table, {"task_id", "actv_code_type_id", "actv_code_id", "proj_id"});
            // The type id is taken from the assigned value, so the row cannot name a type to which
            // its value does not belong.
            for (const CodeAssign& a : assigns)
                t.Int("task_id", kTaskId + a.owner)
                    .Int("actv_code_type_id", kActvTypeId + m_plan.actvValues[size_t(a.value)].type)
                    .Int("actv_code_id", kActvCodeId + a.value)
                    .Int("proj_id", kProjId + m_plan.acts[size_t(a.owner)].project)
                    .EndRow();
        } else if (table == "PROJPCAT") {
            Table t(m_out, table, {"proj_id", "proj_catg_type_id", "proj_catg_id"});
            for (const CodeAssign& a : assigns)
                t.Int("proj_id", kProjId + a.owner)
                    .Int("proj_catg_type_id", kProjTypeId + m_plan.projValues[size_t(a.value)].type)
                    .Int("proj_catg_id", kProjCatgId + a.value)
                    .EndRow();
        } else {
            Table t(m_out, table, {"rsrc_id", "rsrc_catg_type_id", "rsrc_catg_id"});
            for (const CodeAssign& a : assigns)
                t.Int("rsrc_id", kRsrcId + a.owner)
                    .Int("rsrc_catg_type_id", kRsrcTypeId + m_plan.rsrcValues[size_t(a.value)].type)
                    .Int("rsrc_catg_id", kRsrcCatgId + a.value)
                    .EndRow();
        }
    }

    void Projects() {
        Table t(m_out, "PROJECT",
                {"proj_id",
                 "fy_start_month_num",
                 "rsrc_self_add_flag",
                 "allow_complete_flag",
                 "rsrc_multi_assign_flag",
                 "checkout_flag",
                 "project_flag",
                 "step_complete_flag",
                 "cost_qty_recalc_flag",
                 "batch_sum_flag",
                 "name_sep_char",
                 "def_complete_pct_type",
                 "proj_short_name",
                 "acct_id",
                 "orig_proj_id",
                 "source_proj_id",
                 "base_type_id",
                 "clndr_id",
                 "sum_base_proj_id",
                 "task_code_base",
                 "task_code_step",
                 "priority_num",
                 "wbs_max_sum_level",
                 "strgy_priority_num",
                 "last_checksum",
                 "critical_drtn_hr_cnt",
                 "def_cost_per_qty",
                 "last_recalc_date",
                 "plan_start_date",
                 "plan_end_date",
                 "scd_end_date",
                 "add_date",
                 "last_tasksum_date",
                 "fcst_start_date",
                 "def_duration_type",
                 "task_code_prefix",
                 "guid",
                 "def_qty_type",
                 "add_by_name",
                 "web_local_root_path",
                 "proj_url",
                 "def_rate_type",
                 "add_act_remain_flag",
                 "act_this_per_link_flag",
                 "def_task_type",
                 "act_pct_link_flag",
                 "critical_path_type",
                 "task_code_prefix_flag",
                 "def_rollup_dates_flag",
                 "use_project_baseline_flag",
                 "rem_target_link_flag",
                 "reset_planned_flag",
                 "allow_neg_act_flag",
                 "sum_assign_level",
                 "last_fin_dates_id",
                 "last_baseline_update_date",
                 "cr_external_key",
                 "apply_actuals_date",
                 "fintmpl_id",
                 "last_schedule_date",
                 "location_id",
                 "loaded_scope_level",
                 "export_flag",
                 "new_fin_dates_id",
                 "baselines_to_export",
                 "baseline_names_to_export",
                 "next_data_date",
                 "close_period_flag",
                 "sum_refresh_date",
                 "trsrcsum_loaded",
                 "sumtask_loaded",
                 "chng_eff_cmp_pct_flag",
                 "sum_only_flag",
                 "risk_level",
                 "sum_data_date",
                 "rsrc_id",
                 "msp_managed_flag",
                 "msp_update_actuals_flag",
                 "checkout_date",
                 "checkout_user_id",
                 "ts_rsrc_vw_compl_asgn_flag",
                 "ts_rsrc_mark_act_finish_flag",
                 "ts_rsrc_vw_inact_actv_flag",
                 "intg_proj_type"});
        for (size_t p = 0; p < m_plan.projects.size(); ++p) {
            const Project& pr = m_plan.projects[p];
            t.Int("proj_id", kProjId + int64_t(p))
                .Int("fy_start_month_num", 1)
                .Flag("rsrc_self_add_flag", true);
            t.Flag("allow_complete_flag", true)
                .Flag("rsrc_multi_assign_flag", true)
                .Flag("checkout_flag", false);
            t.Flag("project_flag", true)
                .Flag("step_complete_flag", false)
                .Flag("cost_qty_recalc_flag", false);
            t.Flag("batch_sum_flag", true)
                .Text("name_sep_char", ".")
                .Text("def_complete_pct_type", "CP_Drtn");
            t.Text("proj_short_name", pr.shortName).Int("clndr_id", kCalId + pr.calendar);
            t.Int("task_code_base", 1000)
                .Int("task_code_step", 10)
                .Int("priority_num", 10)
                .Int("wbs_max_sum_level", 2);
            t.Int("strgy_priority_num", 500)
                .Int("critical_drtn_hr_cnt", 0)
                .Fixed("def_cost_per_qty", 0, 4, false);
            // The data date is written as the date of the last calculation, at 08:00 of the
            // working day Schedule chose. Work up to the evening before counts as done.
            t.Date("last_recalc_date", Start(pr.dataPos))
                .Date("plan_start_date", Start(pr.startPos));
            t.Date("scd_end_date", Finish(pr.finishPos)).Date("add_date", CreateDate(int32_t(p)));
            // Together with the base of 1000 and the step of 10 above, the prefix describes the
            // codes that Tasks gives the activities; the two places must agree.
            t.Text("def_duration_type", "DT_FixedDUR2")
                .Text("task_code_prefix", m_plan.taskCodePrefix[p]);
            t.Text("guid", Guid(m_plan.seed, 2, p))
                .Text("def_qty_type", "QT_Hour")
                .Text("add_by_name", "planner");
            t.Text("def_rate_type", "COST_PER_QTY")
                .Flag("add_act_remain_flag", false)
                .Flag("act_this_per_link_flag", true);
            t.Text("def_task_type", "TT_Task")
                .Flag("act_pct_link_flag", true)
                .Text("critical_path_type", "CT_TotFloat");
            t.Flag("task_code_prefix_flag", true)
                .Flag("def_rollup_dates_flag", true)
                .Flag("use_project_baseline_flag", true);
            t.Flag("rem_target_link_flag", true)
                .Flag("reset_planned_flag", false)
                .Flag("allow_neg_act_flag", false);
            t.Text("sum_assign_level", "SL_Taskrsrc")
                .Int("fintmpl_id", 1)
                .Date("last_schedule_date", Start(pr.dataPos));
            t.Int("loaded_scope_level", 7).Flag("export_flag", true).Flag("sumtask_loaded", false);
            t.Flag("chng_eff_cmp_pct_flag", false)
                .Flag("sum_only_flag", false)
                .Flag("msp_managed_flag", false);
            t.Flag("msp_update_actuals_flag", false).Flag("ts_rsrc_vw_compl_asgn_flag", false);
            t.Flag("ts_rsrc_mark_act_finish_flag", false).Flag("ts_rsrc_vw_inact_actv_flag", false);
            t.EndRow();
        }
    }

    void Calendars() {
        Table t(m_out, "CALENDAR",
                {"clndr_id", "default_flag", "clndr_name", "proj_id", "base_clndr_id",
                 "last_chng_date", "clndr_type", "day_hr_cnt", "week_hr_cnt", "month_hr_cnt",
                 "year_hr_cnt", "rsrc_private", "clndr_data"});
        for (size_t k = 0; k < m_plan.cals.size(); ++k) {
            const Calendar& c = m_plan.cals[k];
            t.Int("clndr_id", kCalId + int64_t(k))
                .Flag("default_flag", c.isDefault)
                .Text("clndr_name", c.name);
            // Global calendars have neither a project nor a base, and the project calendars of the
            // synthetic plan have both.
            if (c.project >= 0) t.Int("proj_id", kProjId + c.project);
            if (c.base >= 0) t.Int("base_clndr_id", kCalId + c.base);
            // The date is a fixed constant, as is every date in the file: nothing reads the clock,
            // so that a repeated run gives the same bytes.
            t.Date("last_chng_date", DaysFromCivil(2023, 11, 20) * 1440)
                .Text("clndr_type", kCalTypeCodes[size_t(c.type)]);
            t.Int("day_hr_cnt", c.dayHr)
                .Int("week_hr_cnt", c.weekHr)
                .Int("month_hr_cnt", c.monthHr)
                .Int("year_hr_cnt", c.yearHr);
            t.Flag("rsrc_private", false).Text("clndr_data", CalendarData(c)).EndRow();
        }
    }

    void SchedOptions() {
        Table t(m_out, "SCHEDOPTIONS",
                {"schedoptions_id",
                 "proj_id",
                 "sched_outer_depend_type",
                 "sched_open_critical_flag",
                 "sched_lag_early_start_flag",
                 "sched_retained_logic",
                 "sched_setplantoforecast",
                 "sched_float_type",
                 "sched_calendar_on_relationship_lag",
                 "sched_use_expect_end_flag",
                 "sched_progress_override",
                 "level_float_thrs_cnt",
                 "level_outer_assign_flag",
                 "level_outer_assign_priority",
                 "level_over_alloc_pct",
                 "level_within_float_flag",
                 "level_keep_sched_date_flag",
                 "level_all_rsrc_flag",
                 "sched_use_project_end_date_for_float",
                 "enable_multiple_longest_path_calc",
                 "limit_multiple_longest_path_calc",
                 "max_multiple_longest_path",
                 "use_total_float_multiple_longest_paths",
                 "key_activity_for_multiple_longest_paths",
                 "LevelPriorityList"});
        for (size_t p = 0; p < m_plan.projects.size(); ++p) {
            // One row per project with the same settings throughout. Schedule does not look at
            // them; its results are computed in whole working days as described there.
            t.Int("schedoptions_id", int64_t(p) + 1)
                .Int("proj_id", kProjId + int64_t(p))
                .Text("sched_outer_depend_type", "SD_Both");
            t.Flag("sched_open_critical_flag", false)
                .Flag("sched_lag_early_start_flag", false)
                .Flag("sched_retained_logic", true);
            t.Flag("sched_setplantoforecast", false).Text("sched_float_type", "FT_FF");
            t.Text("sched_calendar_on_relationship_lag", "rcal_Successor")
                .Flag("sched_use_expect_end_flag", true);
            t.Flag("sched_progress_override", false)
                .Int("level_float_thrs_cnt", 0)
                .Flag("level_outer_assign_flag", false);
            t.Int("level_outer_assign_priority", 5)
                .Int("level_over_alloc_pct", 25)
                .Flag("level_within_float_flag", false);
            t.Flag("level_keep_sched_date_flag", true).Flag("level_all_rsrc_flag", true);
            t.Flag("sched_use_project_end_date_for_float", true)
                .Flag("enable_multiple_longest_path_calc", false);
            t.Flag("limit_multiple_longest_path_calc", true).Int("max_multiple_longest_path", 10);
            t.Flag("use_total_float_multiple_longest_paths", true)
                .Text("LevelPriorityList", "priority_type,ASC\x7f\x7f");
            t.EndRow();
        }
    }

    void WbsNodes() {
        Table t(m_out, "PROJWBS",
                {"wbs_id",
                 "proj_id",
                 "obs_id",
                 "seq_num",
                 "est_wt",
                 "proj_node_flag",
                 "sum_data_flag",
                 "status_code",
                 "wbs_short_name",
                 "wbs_name",
                 "phase_id",
                 "parent_wbs_id",
                 "ev_user_pct",
                 "ev_etc_user_value",
                 "orig_cost",
                 "indep_remain_total_cost",
                 "ann_dscnt_rate_pct",
                 "dscnt_period_type",
                 "indep_remain_work_qty",
                 "anticip_start_date",
                 "anticip_end_date",
                 "ev_compute_type",
                 "ev_etc_compute_type",
                 "guid",
                 "tmpl_guid",
                 "plan_open_state"});
        for (size_t k = 0; k < m_plan.wbs.size(); ++k) {
            const Wbs& w = m_plan.wbs[k];
            t.Int("wbs_id", kWbsId + int64_t(k))
                .Int("proj_id", kProjId + w.project)
                .Int("obs_id", kObsId);
            t.Int("seq_num", w.seq)
                .Int("est_wt", 1)
                .Flag("proj_node_flag", w.parent < 0)
                .Flag("sum_data_flag", false);
            t.Text("status_code", "WS_Open")
                .Text("wbs_short_name", w.shortName)
                .Text("wbs_name", w.name);
            // A project node gets the id of an EPS node for which no table is written, so a reader
            // has to accept a parent it cannot find. The other nodes refer to rows of this table
            // that come earlier.
            t.Int("parent_wbs_id", w.parent < 0 ? kEpsId : kWbsId + w.parent).Int("ev_user_pct", 6);
            // 88 with two decimals and trimming prints as 0.88, while the two costs print as
            // 0.0000.
            t.Fixed("ev_etc_user_value", 88, 2)
                .Fixed("orig_cost", 0, 4, false)
                .Fixed("indep_remain_total_cost", 0, 4, false);
            t.Text("ev_compute_type", "EC_Cmp_pct")
                .Text("ev_etc_compute_type", "EE_Rem_hr")
                .Text("guid", Guid(m_plan.seed, 3, k));
            t.EndRow();
        }
    }

    void Resources() {
        Table t(m_out, "RSRC",
                {"rsrc_id",
                 "parent_rsrc_id",
                 "clndr_id",
                 "role_id",
                 "shift_id",
                 "user_id",
                 "pobs_id",
                 "guid",
                 "rsrc_seq_num",
                 "email_addr",
                 "employee_code",
                 "office_phone",
                 "other_phone",
                 "rsrc_name",
                 "rsrc_short_name",
                 "rsrc_title_name",
                 "def_qty_per_hr",
                 "cost_qty_type",
                 "ot_factor",
                 "active_flag",
                 "auto_compute_act_flag",
                 "def_cost_qty_link_flag",
                 "ot_flag",
                 "curr_id",
                 "unit_id",
                 "rsrc_type",
                 "location_id",
                 "rsrc_notes",
                 "load_tasks_flag",
                 "level_flag",
                 "last_checksum",
                 "timesheet_flag",
                 "xfer_complete_day_cnt",
                 "xfer_notstart_day_cnt",
                 "ts_approve_user_id"});
        for (size_t k = 0; k < m_plan.rsrcs.size(); ++k) {
            const Resource& r = m_plan.rsrcs[k];
            t.Int("rsrc_id", kRsrcId + int64_t(k));
            // Top-level resources leave the parent blank. Parents have a lower index in both
            // plans, so a reader meets the parent's row first.
            if (r.parent >= 0) t.Int("parent_rsrc_id", kRsrcId + r.parent);
            t.Int("clndr_id", kCalId + r.calendar)
                .Text("guid", Guid(m_plan.seed, 4, k))
                .Int("rsrc_seq_num", int64_t(k));
            // Named people get contact data made up from the index, on a domain reserved for
            // examples; the same flag decides below whether they keep timesheets.
            if (r.person)
                t.Text("email_addr", "r" + std::to_string(k) + "@example.com")
                    .Text("employee_code", "E" + std::to_string(10000 + k));
            t.Text("rsrc_name", r.name)
                .Text("rsrc_short_name", r.shortName)
                .Text("rsrc_title_name", r.title);
            t.Int("def_qty_per_hr", 1).Text("cost_qty_type", "QT_Hour").Flag("active_flag", true);
            t.Flag("auto_compute_act_flag", r.type != RsrcType::Labor)
                .Flag("def_cost_qty_link_flag", true)
                .Flag("ot_flag", false);
            t.Int("curr_id", 1);
            if (r.unit >= 0) t.Int("unit_id", kUnitId + r.unit);
            t.Text("rsrc_type", kRsrcTypeCodes[size_t(r.type)]);
            // Resources 1, 21, 41 and so on carry a note, so the sample with its ten resources has
            // one as well.
            if (k % 20 == 1)
                t.Text("rsrc_notes",
                       "<HTML><BODY>\x7f\x7f<P>Certified for work at "
                       "height.</P></BODY></HTML>\x7f\x7f");
            t.Flag("timesheet_flag", r.person).EndRow();
        }
    }

    void Rates() {
        Table t(m_out, "RSRCRATE",
                {"rsrc_rate_id", "rsrc_id", "max_qty_per_hr", "cost_per_qty", "start_date",
                 "shift_period_id", "cost_per_qty2", "cost_per_qty3", "cost_per_qty4",
                 "cost_per_qty5"});
        // The id runs on by itself instead of following the index k, because a resource can have
        // one or two rows.
        int64_t id = kRateId;
        for (size_t k = 0; k < m_plan.rsrcs.size(); ++k) {
            const Resource& r = m_plan.rsrcs[k];
            const int64_t maxQty = r.type == RsrcType::Mat ? 10 : 1;
            auto row = [&](int64_t day, int64_t cents) {
                t.Int("rsrc_rate_id", id++)
                    .Int("rsrc_id", kRsrcId + int64_t(k))
                    .Int("max_qty_per_hr", maxQty);
                // Cents times 100 gives four decimals: 9500 becomes 95.0000. The factors 90 and
                // 125 scale the same number to 90 and 125 percent, here 85.5000 and 118.7500. The
                // second price is the one that assignments with rateType 1 use.
                t.Fixed("cost_per_qty", cents * 100, 4, false).Date("start_date", day * 1440);
                t.Fixed("cost_per_qty2", cents * 90, 4, false)
                    .Fixed("cost_per_qty3", cents * 125, 4, false);
                t.Fixed("cost_per_qty4", 0, 4, false).Fixed("cost_per_qty5", 0, 4, false).EndRow();
            };
            row(DaysFromCivil(2023, 1, 1), r.rateCents);
            // Every third resource with a price gets a second row that raises it by 5 percent from
            // 2025 on: 5200 becomes 5460.
            if (k % 3 == 0 && r.rateCents > 0)
                row(DaysFromCivil(2025, 1, 1), r.rateCents * 105 / 100);
        }
    }

    void Tasks() {
        using kestrel::bench::kTaskColumns;
        // The column list is shared through task_columns.h. Every column set below must be in it,
        // or the first row stops the run; a column that is in the list but not set here is written
        // blank.
        Table t(m_out, "TASK",
                std::vector<std::string_view>(std::begin(kTaskColumns), std::end(kTaskColumns)));
        // Declared outside the loop so that their memory is reused from one activity to the next.
        std::string name, code;
        for (size_t i = 0; i < m_plan.acts.size(); ++i) {
            const Activity& a = m_plan.acts[i];
            const Project& pr = m_plan.projects[size_t(a.project)];
            const int32_t dd = pr.dataPos;
            const bool started = a.status != Status::NotStart,
                       complete = a.status == Status::Complete;
            const bool mile = a.type == TaskType::Mile, finMile = a.type == TaskType::FinMile;
            // Milestones carry one instant in all their date columns: the start or the finish.
            auto start = [&](int32_t pos) { return finMile ? Finish(pos) : Start(pos); };
            // A start milestone at position 21 shows 08:00 of that day in all its dates, while a
            // finish milestone at 21 shows 17:00 of the working day before. Other activities take
            // 08:00 for starts and 17:00 for finishes.
            auto finish = [&](int32_t pos) { return mile ? Start(pos) : Finish(pos); };
            // Days worked up to the data date. The sample's steel frame runs from 56 to 71 with
            // the data date at 59, so 3 of 15 days are done: 20 percent complete with 96 hours
            // remaining.
            const int32_t done = complete ? a.dur : a.status == Status::Active ? dd - a.es : 0;
            const int32_t pct = a.dur > 0  ? int32_t(int64_t(done) * 100 / a.dur)
                                : complete ? 100
                                           : 0;

            t.Int("task_id", kTaskId + int64_t(i))
                .Int("proj_id", kProjId + a.project)
                .Int("wbs_id", kWbsId + a.wbs);
            t.Int("clndr_id", kCalId + a.calendar)
                .Int("phys_complete_pct", pct)
                .Flag("rev_fdbk_flag", false)
                .Int("est_wt", 1);
            t.Flag("lock_plan_flag", false).Flag("auto_compute_act_flag", false);
            t.Text("complete_pct_type", i % 4 == 0 ? "CP_Phys" : "CP_Drtn")
                .Text("task_type", kTaskTypeCodes[size_t(a.type)]);
            t.Text("duration_type", a.type == TaskType::Task ? "DT_FixedDUR2" : "DT_FixedDrtn");
            t.Text("status_code", kStatusCodes[size_t(a.status)]);
            code = m_plan.taskCodePrefix[size_t(a.project)];
            // Counts within the project, so codes start again at 1000 in each: the third activity
            // of a project with prefix A is A1020. They are unique within a project only; the task
            // id is what tells activities apart in the whole file.
            AppendInt(code, 1000 + int64_t(int32_t(i) - pr.firstActivity) * 10);
            t.Text("task_code", code);
            if (m_plan.actNames.empty())
                name = SyntheticName(m_plan.seed, int32_t(i));
            else
                name = m_plan.actNames[i];
            t.Text("task_name", name);
            // Finished work has no float, so the cells stay blank instead of showing 0, which
            // would read as critical.
            if (!complete) {
                t.Int("total_float_hr_cnt", int64_t(a.ls - a.es) * 8)
                    .Int("free_float_hr_cnt", int64_t(a.freeFloat) * 8);
            }
            t.Int("remain_drtn_hr_cnt", int64_t(a.dur - done) * 8);
            // The budget is the sum of terms that contain a.dur as a factor, so the division
            // leaves no remainder and the totals equal the sums over the assignment rows. The
            // remaining quantity is the difference, and milestones are kept away from the division
            // by zero.
            const int64_t laborAct = a.dur > 0 ? a.laborQty * done / a.dur : 0;
            const int64_t equipAct = a.dur > 0 ? a.equipQty * done / a.dur : 0;
            t.Fixed("act_work_qty", laborAct, 2)
                .Fixed("remain_work_qty", a.laborQty - laborAct, 2)
                .Fixed("target_work_qty", a.laborQty, 2);
            t.Int("target_drtn_hr_cnt", int64_t(a.dur) * 8)
                .Fixed("target_equip_qty", a.equipQty, 2);
            t.Fixed("act_equip_qty", equipAct, 2)
                .Fixed("remain_equip_qty", a.equipQty - equipAct, 2);
            // The constraint dates are the computed ones: the early start for the two start types
            // and the late finish for the finish type. They therefore agree with the schedule
            // around them. As late as possible gets its type below but no date.
            if (a.cstr == Cstr::StartOn || a.cstr == Cstr::StartOnOrAfter)
                t.Date("cstr_date", start(a.es));
            if (a.cstr == Cstr::FinishOnOrBefore) t.Date("cstr_date", finish(a.lf));
            // The first two lines serve ordinary work and one column of each milestone kind; the
            // last two fill the other column with the same instant. A milestone has no duration
            // and so is never active, which is why both of its dates appear together or not at
            // all.
            if (started && !finMile) t.Date("act_start_date", start(a.es));
            if (complete && !mile) t.Date("act_end_date", finish(a.ef));
            if (finMile && complete) t.Date("act_start_date", finish(a.ef));
            if (mile && complete) t.Date("act_end_date", start(a.es));
            // For finished work the late dates repeat the early ones, and the dates for restarting
            // and for remaining work stay blank.
            if (complete) {
                t.Date("late_start_date", start(a.es)).Date("late_end_date", finish(a.ef));
                t.Date("early_start_date", start(a.es)).Date("early_end_date", finish(a.ef));
            } else {
                // What remains of active work begins on the data date, not at its original start,
                // and its late start may not lie before the data date either. The finishes are
                // unchanged, since progress follows the plan exactly.
                const int32_t remStart = a.status == Status::Active ? dd : a.es;
                const int32_t lateStart = a.status == Status::Active ? std::max(dd, a.ls) : a.ls;
                t.Date("late_start_date", start(lateStart)).Date("late_end_date", finish(a.lf));
                t.Date("early_start_date", start(remStart)).Date("early_end_date", finish(a.ef));
                t.Date("restart_date", start(remStart)).Date("reend_date", finish(a.ef));
                t.Date("rem_late_start_date", start(lateStart))
                    .Date("rem_late_end_date", finish(a.lf));
            }
            // The planned dates equal the scheduled ones in every state, so a comparison with the
            // plan shows no deviation.
            t.Date("target_start_date", start(a.es)).Date("target_end_date", finish(a.ef));
            if (a.cstr != Cstr::None) t.Text("cstr_type", kCstrCodes[size_t(a.cstr)]);
            t.Text("priority_type", i % 17 == 0 ? "PT_High" : "PT_Normal")
                .Text("guid", Guid(m_plan.seed, 5, i));
            // Marks unfinished activities without total float. The test compares positions, so it
            // is exact and needs no tolerance.
            t.Flag("driving_path_flag", !complete && a.ls == a.es)
                .Int("act_this_per_work_qty", 0)
                .Int("act_this_per_equip_qty", 0);
            // The last update falls on the day of the data date: 08:00 plus 9 hours 13 minutes is
            // 17:13.
            t.Date("create_date", CreateDate(a.project))
                .Date("update_date", Start(dd) + 9 * 60 + 13);
            t.Text("create_user", "planner").Text("update_user", "planner");
            t.EndRow();
        }
    }

    void Memos() {
        Table t(m_out, "TASKMEMO", {"memo_id", "task_id", "memo_type_id", "proj_id", "task_memo"});
        for (size_t k = 0; k < m_plan.memos.size(); ++k) {
            const Memo& m = m_plan.memos[k];
            t.Int("memo_id", kMemoId + int64_t(k))
                .Int("task_id", kTaskId + m.task)
                .Int("memo_type_id", kMemoTypeId + m.type);
            // The project is looked up through the activity, since a memo stores just the
            // activity's index.
            t.Int("proj_id", kProjId + m_plan.acts[size_t(m.task)].project)
                .Text("task_memo", m_plan.memoTexts[size_t(m.text)]);
            t.EndRow();
        }
    }

    void Predecessors() {
        Table t(m_out, "TASKPRED",
                {"task_pred_id", "task_id", "pred_task_id", "proj_id", "pred_proj_id", "pred_type",
                 "lag_hr_cnt", "comments", "float_path", "aref", "arls"});
        for (size_t k = 0; k < m_plan.rels.size(); ++k) {
            const Relation& r = m_plan.rels[k];
            t.Int("task_pred_id", kPredId + int64_t(k))
                .Int("task_id", kTaskId + r.succ)
                .Int("pred_task_id", kTaskId + r.pred);
            // The two project ids are looked up separately because a synthetic link may cross from
            // one project to the next, and then they differ.
            t.Int("proj_id", kProjId + m_plan.acts[size_t(r.succ)].project);
            t.Int("pred_proj_id", kProjId + m_plan.acts[size_t(r.pred)].project);
            // Lags are held in days of eight hours, so the sample's lead of three days is written
            // as -24.
            t.Text("pred_type", kRelCodes[size_t(r.type)])
                .Int("lag_hr_cnt", int64_t(r.lagDays) * 8)
                .EndRow();
        }
    }

    void Assignments() {
        Table t(m_out, "TASKRSRC",
                {"taskrsrc_id",
                 "task_id",
                 "proj_id",
                 "cost_qty_link_flag",
                 "role_id",
                 "acct_id",
                 "rsrc_id",
                 "pobs_id",
                 "skill_level",
                 "remain_qty",
                 "target_qty",
                 "remain_qty_per_hr",
                 "target_lag_drtn_hr_cnt",
                 "target_qty_per_hr",
                 "act_ot_qty",
                 "act_reg_qty",
                 "relag_drtn_hr_cnt",
                 "ot_factor",
                 "cost_per_qty",
                 "target_cost",
                 "act_reg_cost",
                 "act_ot_cost",
                 "remain_cost",
                 "act_start_date",
                 "act_end_date",
                 "restart_date",
                 "reend_date",
                 "target_start_date",
                 "target_end_date",
                 "rem_late_start_date",
                 "rem_late_end_date",
                 "rollup_dates_flag",
                 "target_crv",
                 "remain_crv",
                 "actual_crv",
                 "ts_pend_act_end_flag",
                 "guid",
                 "rate_type",
                 "act_this_per_cost",
                 "act_this_per_qty",
                 "curv_id",
                 "rsrc_type",
                 "cost_per_qty_source_type",
                 "create_user",
                 "create_date",
                 "has_rsrchours",
                 "taskrsrc_sum_id",
                 "pend_complete_pct",
                 "pend_act_reg_qty",
                 "pend_act_ot_qty",
                 "prior_ts_act_reg_qty",
                 "prior_ts_act_ot_qty"});
        static constexpr std::string_view kRateTypes[] = {"COST_PER_QTY", "COST_PER_QTY2"};
        for (size_t k = 0; k < m_plan.assigns.size(); ++k) {
            const Assignment& as = m_plan.assigns[k];
            const Activity& a = m_plan.acts[size_t(as.task)];
            const Resource& r = m_plan.rsrcs[size_t(as.rsrc)];
            const int32_t dd = m_plan.projects[size_t(a.project)].dataPos;
            // This is the same rule for done days as in Tasks. Both places must change together,
            // or the units of the assignments would no longer add up to those of their activity.
            const int32_t done = a.status == Status::Complete ? a.dur
                                 : a.status == Status::Active ? dd - a.es
                                                              : 0;
            // Three erectors on 15 days give 300 * 15 * 8 = 36000, that is 360.00 hours. With 3
            // days done the actual is 7200. The target is a multiple of the duration, so the
            // division is exact.
            const int64_t target = int64_t(as.qtyPerHr) * a.dur * 8;  // scaled by 100
            const int64_t actual = a.dur > 0 ? target * done / a.dur : 0;
            // The second rate is 90 percent of the first, as in the rate table, so the price here
            // matches the cost_per_qty2 written for the resource.
            const int64_t price =
                as.rateType == 1 ? r.rateCents * 90 / 100 : r.rateCents;  // scaled by 100
            t.Int("taskrsrc_id", kAssignId + int64_t(k))
                .Int("task_id", kTaskId + as.task)
                .Int("proj_id", kProjId + a.project);
            t.Flag("cost_qty_link_flag", true).Int("rsrc_id", kRsrcId + as.rsrc);
            t.Fixed("remain_qty", target - actual, 2).Fixed("target_qty", target, 2);
            t.Fixed("remain_qty_per_hr", a.status == Status::Complete ? 0 : as.qtyPerHr, 2);
            t.Int("target_lag_drtn_hr_cnt", 0)
                .Fixed("target_qty_per_hr", as.qtyPerHr, 2)
                .Int("act_ot_qty", 0);
            t.Fixed("act_reg_qty", actual, 2)
                .Int("relag_drtn_hr_cnt", 0)
                .Fixed("cost_per_qty", price * 100, 4, false);
            // A quantity and a price with two decimals each multiply to a number with four, which
            // is why costs are printed with four and need no conversion: 36000 * 5800 stands for
            // 20880.0000.
            t.Fixed("target_cost", target * price, 4, false)
                .Fixed("act_reg_cost", actual * price, 4, false);
            t.Fixed("act_ot_cost", 0, 4, false)
                .Fixed("remain_cost", (target - actual) * price, 4, false);
            if (a.status != Status::NotStart) t.Date("act_start_date", Start(a.es));
            if (a.status == Status::Complete) {
                t.Date("act_end_date", Finish(a.ef));
            } else {
                // Active work restarts on the data date, like its activity. The max below keeps
                // the late start of the remaining work from falling before that.
                const int32_t remStart = a.status == Status::Active ? dd : a.es;
                t.Date("restart_date", Start(remStart)).Date("reend_date", Finish(a.ef));
                t.Date("rem_late_start_date", Start(std::max(remStart, a.ls)))
                    .Date("rem_late_end_date", Finish(a.lf));
            }
            t.Date("target_start_date", Start(a.es)).Date("target_end_date", Finish(a.ef));
            t.Flag("rollup_dates_flag", true)
                .Flag("ts_pend_act_end_flag", false)
                .Text("guid", Guid(m_plan.seed, 6, k));
            t.Text("rate_type", kRateTypes[as.rateType])
                .Fixed("act_this_per_cost", 0, 4, false)
                .Int("act_this_per_qty", 0);
            t.Text("rsrc_type", kRsrcTypeCodes[size_t(r.type)])
                .Text("cost_per_qty_source_type", "ST_Rsrc");
            t.Text("create_user", "planner").Date("create_date", CreateDate(a.project));
            // The sample has no curves, so its rows leave the curve columns blank. Activities
            // without duration are left out as well, since a curve needs hours to spread over.
            if (!m_plan.curves.empty() && a.dur > 0) {
                // A few assignments follow a resource curve, a few others a manual curve.
                const uint64_t h = Hash(m_plan.seed, Purpose::Curve, k);
                // Six in a hundred follow one of the resource curves and four a manual one. The
                // curve is chosen from higher bits of the hash, so the choice does not depend on
                // the test here.
                if (h % 100 < 6) {
                    t.Int("curv_id", kCurveId + int64_t((h >> 8) % m_plan.curves.size()));
                } else if (h % 100 < 10) {
                    t.Int("curv_id", kManualCurveId);
                    // Three texts cover the planned, remaining and actual hours. For 5 days with 2
                    // done, the actual one spreads 16 hours over three pieces and reads
                    // 20:5;50:5;30:6. Without done or remaining hours the text is empty and the
                    // cell stays blank.
                    t.Text("target_crv", ManualCurve(int64_t(a.dur) * 8, {10, 30, 40, 20}));
                    t.Text("remain_crv", ManualCurve(int64_t(a.dur - done) * 8, {30, 45, 25}));
                    t.Text("actual_crv", ManualCurve(int64_t(done) * 8, {20, 50, 30}));
                }
            }
            t.EndRow();
        }
    }

    void UdfValues() {
        Table t(m_out, "UDFVALUE",
                {"udf_type_id", "fk_id", "proj_id", "udf_date", "udf_number", "udf_text",
                 "udf_code_id"});
        for (const UdfValue& v : m_plan.udfValues) {
            const UdfType& type = m_plan.udfTypes[size_t(v.type)];
            t.Int("udf_type_id", kUdfTypeId + v.type);
            // The table decides what the owner's index refers to and so which id base applies.
            // Resources belong to no project, so their row has no proj_id.
            switch (type.table) {
                case UdfTable::Task:
                    t.Int("fk_id", kTaskId + v.owner)
                        .Int("proj_id", kProjId + m_plan.acts[size_t(v.owner)].project);
                    break;
                case UdfTable::Wbs:
                    t.Int("fk_id", kWbsId + v.owner)
                        .Int("proj_id", kProjId + m_plan.wbs[size_t(v.owner)].project);
                    break;
                case UdfTable::Project:
                    t.Int("fk_id", kProjId + v.owner).Int("proj_id", kProjId + v.owner);
                    break;
                case UdfTable::Rsrc: t.Int("fk_id", kRsrcId + v.owner); break;
            }
            // One value column is filled and the others stay blank; which one depends on the kind
            // of the field.
            switch (type.kind) {
                case UdfKind::Text:
                    // For resources the payload is a number that goes into the badge text, not an
                    // index into the list of texts: resource 4 gets B-40004.
                    if (type.table == UdfTable::Rsrc)
                        t.Text("udf_text", "B-" + std::to_string(40000 + v.payload));
                    else
                        t.Text("udf_text",
                               m_plan.udfTexts[size_t(v.payload) % m_plan.udfTexts.size()]);
                    break;
                case UdfKind::Number: t.Fixed("udf_number", v.payload, 2); break;
                case UdfKind::Int: t.Int("udf_number", v.payload); break;
                // Date payloads are whole days since 1970. A start date gets 08:00 and an end date
                // 17:00, the same hours as the activities have.
                case UdfKind::StartDate: t.Date("udf_date", v.payload * 1440 + kDayStart); break;
                case UdfKind::EndDate: t.Date("udf_date", v.payload * 1440 + kDayFinish); break;
                case UdfKind::Money: t.Fixed("udf_number", v.payload, 4, false); break;
                case UdfKind::Indicator:
                    t.Text("udf_text", "UDF_G" + std::to_string(v.payload));
                    break;
            }
            t.EndRow();
        }
    }

    // References, not copies: the output, the plan and the day table must all outlive the writer,
    // which main arranges through its scopes.
    Output& m_out;
    const Plan& m_plan;
    const WorkDays& m_days;
};

// ---------------------------------------------------------------------------------------------

int Usage() {
    // Goes to the error stream, as the standard output may be carrying the schedule itself. The
    // returned 2 becomes the exit status for wrong arguments, so main can return the call
    // directly; 1 stands for a file that could not be written.
    std::fputs(
        "usage: gen_xer --activities N [--assignments M] [--relationships R] [--projects P] "
        "[--seed S]\n"
        "               [--crlf] [--out FILE]\n"
        "       gen_xer --sample FILE\n",
        stderr);
    return 2;
}

bool ParseCount(const char* text, int64_t& value, int64_t max) {
    const char* end = text + std::strlen(text);
    // The whole text must be a number: "10k", an empty text, a leading plus sign or a space fail,
    // and so does a value too large for 64 bits. A number outside 0 to max has already been stored
    // in value when false is returned, so callers must not use it then.
    const auto r = std::from_chars(text, end, value);
    return r.ec == std::errc() && r.ptr == end && value >= 0 && value <= max;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    // Ids and counts stay inside signed 32 bits, as the reader's ids are.
    constexpr int64_t kMaxActivities = 20'000'000, kMaxAssignments = 200'000'000;
    for (int k = 1; k < argc; ++k) {
        const std::string_view arg = argv[k];
        // Options other than --crlf take the next argument as their value, so --crlf has to be
        // tested before this is checked; otherwise it would be refused as the last argument. An
        // option given twice keeps its later value.
        const bool hasValue = k + 1 < argc;
        if (arg == "--crlf") {
            o.crlf = true;
        } else if (!hasValue) {
            return Usage();
        } else if (arg == "--activities") {
            if (!ParseCount(argv[++k], o.activities, kMaxActivities)) return Usage();
        } else if (arg == "--assignments") {
            if (!ParseCount(argv[++k], o.assignments, kMaxAssignments)) return Usage();
        } else if (arg == "--relationships") {
            if (!ParseCount(argv[++k], o.relationships, 16 * kMaxActivities)) return Usage();
        } else if (arg == "--projects") {
            if (!ParseCount(argv[++k], o.projects, kMaxActivities)) return Usage();
        } else if (arg == "--seed") {
            // The seed may be any unsigned 64-bit number, so it is parsed without the limit that
            // ParseCount applies to counts.
            const char* text = argv[++k];
            const char* end = text + std::strlen(text);
            const auto r = std::from_chars(text, end, o.seed);
            if (r.ec != std::errc() || r.ptr != end) return Usage();
        } else if (arg == "--out") {
            o.out = argv[++k];
        } else if (arg == "--sample") {
            o.sample = argv[++k];
        } else {
            return Usage();
        }
    }
    const bool sample = !o.sample.empty();
    // Exactly one of the two modes has to be chosen: this is true when both or neither are given.
    // A count of 0 activities does pass as given and is turned down by the minimum below.
    if (sample == (o.activities >= 0)) return Usage();

    const WorkDays days;
    Plan plan;
    if (sample) {
        plan = BuildSamplePlan(days);
        o.out = o.sample;
    } else {
        if (o.activities < 2) {
            std::fputs("gen_xer: --activities must be at least 2\n", stderr);
            return 2;
        }
        // Two assignments per activity by default. A given 0 is respected here, unlike for
        // projects, where 0 also selects the default of one project per 20000 activities.
        if (o.assignments < 0) o.assignments = 2 * o.activities;
        if (o.projects <= 0) o.projects = std::max<int64_t>(1, o.activities / 20000);
        // Each project needs a start and a finish milestone.
        o.projects = std::min(o.projects, o.activities / 2);
        plan = BuildSyntheticPlan(o, days);
    }
    // Both plans go through the same two steps in this order: first the dates, states and data
    // dates, then the budgeted units. The writer reads the results of both.
    Schedule(plan);
    SumAssignments(plan);

    // Opened in binary mode, so that the chosen line ends and the code-page 1252 bytes reach the
    // file unchanged on Windows too.
    FILE* file = o.out.empty() ? stdout : std::fopen(o.out.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "gen_xer: cannot write %s\n", o.out.c_str());
        return 1;
    }
    bool ok;
    {
        // The inner scope ends the life of Output before the file is closed, since its destructor
        // writes to the file. The explicit flush comes first because its result is needed, and the
        // destructor then finds the buffer empty.
        Output out(file, o.crlf);
        Writer(out, plan, days).Run();
        ok = out.Flush();
    }
    // The C library may hold back data until the file is closed or flushed, so an error can show
    // up as late as here. The call stands in front of ok in the condition so that it is made even
    // after an earlier failure.
    if (file != stdout)
        ok = std::fclose(file) == 0 && ok;
    else
        ok = std::fflush(stdout) == 0 && ok;
    if (!ok) {
        std::fprintf(stderr, "gen_xer: write failed\n");
        return 1;
    }
    return 0;
}
