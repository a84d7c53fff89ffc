// Compact ids, dates, numbers, units, durations, codes and flags and the value objects made from them a column at a time: the marks survive
// the round trip, a column is made once and keeps its addresses, reads show the field's current
// value, and two threads may make the same column at once.
#include "model/column_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "model/document.h"
#include "model_test_support.h"

namespace kestrel::document {
namespace {

/// A document filled by the test, then completed as a load completes it.
struct SealedDocument : TestDocument {
    void Complete() {
        ASSERT_TRUE(RunLoad([] { return true; }));
    }
};

TEST(DateCell, KeepsEveryMarkOfTheValueObject) {
    struct Case {
        const char* what;
        int64_t seconds;
        bool null, blank;
        uint32_t kind;
    };
    const Case cases[] = {
        {"present", 1'700'000'000, false, false, 0},
        {"before 1970", -86'400 * 365, false, false, 0},
        {"null with seconds", 42, true, false, 0},
        {"blank actual finish", 1'700'000'000, false, true, 2},
        {"constraint mark", 1'700'000'000, false, false, 4},
        {"year 9999", 253'402'214'400, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s_date value(c.seconds);
        value.set_null(c.null);
        value.set_blank(c.blank);
        value.set_suffix_kind(c.kind);
        const DateCell cell(value);
        EXPECT_TRUE(cell.Holds(value));
        const s_date back = cell;
        EXPECT_EQ(back.seconds(), c.seconds);
        EXPECT_EQ(back.is_null(), c.null);
        EXPECT_EQ(back.is_blank(), c.blank);
        EXPECT_EQ(back.suffix_kind(), c.kind);
        EXPECT_EQ(back.to_string(), value.to_string());
    }
    // Seconds no calendar reaches saturate, far past year 9999 either way, instead of wrapping
    // into the marks or round to the other sign.
    constexpr int64_t kTenThousandYears = int64_t(10'000) * 366 * 86'400;
    const DateCell far(std::numeric_limits<int64_t>::max());
    EXPECT_GT(far.seconds(), kTenThousandYears);
    EXPECT_FALSE(far.is_null());
    EXPECT_EQ(DateCell(far.seconds() + 1).seconds(), far.seconds());
    const DateCell before(std::numeric_limits<int64_t>::min());
    EXPECT_LT(before.seconds(), -kTenThousandYears);
    EXPECT_EQ(DateCell(before.seconds() - 1).seconds(), before.seconds());
}

TEST(DateCell, AssignmentKeepsTheTargetsBlankMarkAsValueObjectsDo) {
    DateCell finish(int64_t(100));
    finish.set_blank(true);
    s_date shown(200);
    shown.set_suffix_kind(2);
    finish = shown;
    EXPECT_TRUE(finish.is_blank());
    EXPECT_EQ(finish.seconds(), 200);
    EXPECT_EQ(finish.suffix_kind(), 2u);

    DateCell start;  // null
    start = finish;
    EXPECT_FALSE(start.is_blank());
    EXPECT_FALSE(start.is_null());
    EXPECT_EQ(start.seconds(), 200);
    // Orderings read a null date as later than any present one, as s_date does.
    EXPECT_TRUE(start.less(DateCell()));
    EXPECT_TRUE(DateCell().greater(start));
    EXPECT_TRUE(start.less(s_date(201)));
    EXPECT_FALSE(start.less(s_date(200)));
}

TEST(IdCell, IsNoneUntilSetAndKeepsEveryBitPattern) {
    IdCell id;
    EXPECT_TRUE(id.is_null());
    EXPECT_TRUE(id.ToValue().is_null());
    for (uint32_t v : {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(v);
        id.set(v);
        EXPECT_FALSE(id.is_null());
        EXPECT_EQ(id.value(), v);
        EXPECT_TRUE(id.Holds(id.ToValue()));
    }
}

TEST(NumberCells, KeepEveryMarkOfTheirValueObjects) {
    // Costs and plain numbers: any mix of null and blank marks, and numbers bit for bit.
    for (double x : {0.0, -0.0, 2.5, -1e300, std::nan(""), std::numeric_limits<double>::infinity()}) {
        for (int marks = 0; marks < 4; ++marks) {
            SCOPED_TRACE(marks);
            s_cost cost(x);
            cost.set_null(marks & 1);
            cost.set_blank(marks & 2);
            const NumberCell<s_cost> costCell(cost);
            EXPECT_TRUE(costCell.Holds(cost));
            EXPECT_TRUE(costCell.Holds(costCell.ToValue()));
            EXPECT_EQ(costCell.ToValue().to_string(), cost.to_string());
            EXPECT_EQ(std::signbit(costCell.amount()), std::signbit(x));

            s_double number(x);
            number.set_null(marks & 1);
            number.set_blank(marks & 2);
            const NumberCell<s_double> numberCell(number);
            EXPECT_TRUE(numberCell.Holds(numberCell.ToValue()));
            EXPECT_EQ(numberCell.ToValue().is_blank(), bool(marks & 2));
            EXPECT_EQ(numberCell.to_string(), number.to_string());
        }
    }
    EXPECT_TRUE(NumberCell<s_double>().ToValue().is_blank());  // missing, as s_double() is
    EXPECT_TRUE(NumberCell<s_percent>().is_null());
    EXPECT_EQ(NumberCell<s_percent>(s_percent(50.0)).to_string(), s_percent(50.0).to_string());

    // Units: kind (also one no kind lists), marks, and the interned factors and suffix.
    s_unit unit(12.5, s_unit::kQuantity);
    unit.SetFactors(7.5, 37.5, 150.0, 1800.0);
    unit.set_suffix(L"m3");
    unit.SetFactorsFromCalendar(true);
    unit.SetBlank(true);
    UnitCell unitCell(unit);
    EXPECT_TRUE(unitCell.Holds(unit));
    EXPECT_EQ(unitCell.Suffix(), L"m3");
    EXPECT_EQ(unitCell.Factors().perDay, 7.5);
    EXPECT_EQ(unitCell.ToValue().to_string(), unit.to_string());
    unitCell.SetKind(1000);
    unit.SetKind(1000);
    EXPECT_EQ(unitCell.Kind(), unit.Kind());
    unitCell.set_suffix(L"t");
    EXPECT_EQ(unitCell.Factors().perDay, 7.5);  // a new suffix keeps the factors
    EXPECT_TRUE(UnitCell().ToValue().IsBlank());

    // Durations: hours, marks and factors.
    s_dur dur(-16.0);
    dur.SetFactors(10.0, 50.0, 200.0, 2400.0);
    dur.SetFactorsFromCalendar(true);
    const DurCell durCell(dur);
    EXPECT_TRUE(durCell.Holds(dur));
    EXPECT_EQ(durCell.ToValue().to_string(), dur.to_string());
    EXPECT_TRUE(DurCell().IsBlank());
    EXPECT_TRUE(DurCell().ToValue().is_null());

    // Marks and factors share their bytes: changing either keeps the other.
    DurCell marked(dur);
    marked.set_null(true);
    marked.SetFactors(6.0, 30.0, 120.0, 1440.0);
    EXPECT_TRUE(marked.is_null());
    EXPECT_TRUE(marked.FactorsFromCalendar());
    marked.SetBlank(true);
    EXPECT_EQ(marked.Factors().perDay, 6.0);
    EXPECT_TRUE(marked.is_null());
    // A number no interning gave shows the default factors rather than another pair's.
    s_dur stray(1.0);
    stray.SetStyleNumber(kUnitStyleLimit + 3);
    EXPECT_EQ(DurCell(stray).ToValue().StyleNumber(), kDefaultUnitStyle);
}

TEST(CodeAndFlagCells, KeepTheNumberAsGivenAndTheNullMark) {
    for (int32_t code : {0, 2, -1, INT32_MAX, INT32_MIN}) {
        for (bool null : {false, true}) {
            const s_resource_type value(code, null);
            const CodeCell<s_resource_type> cell(value);
            EXPECT_TRUE(cell.Holds(value));
            EXPECT_EQ(cell.ToValue().value(), code);
            EXPECT_EQ(cell.ToValue().is_null(), null);
            EXPECT_EQ(cell.to_string(), value.to_string());
        }
    }
    for (bool yes : {false, true}) {
        for (bool null : {false, true}) {
            s_bool value(yes);
            value.set_null(null);
            const FlagCell cell(value);
            EXPECT_TRUE(cell.Holds(value));
            EXPECT_EQ(cell.ToValue().as_bool(), yes);
            EXPECT_EQ(cell.ToValue().is_null(), null);
            EXPECT_EQ(cell.to_string(), value.to_string());
        }
    }
    EXPECT_TRUE(FlagCell().is_null());  // missing, as s_bool() is
    EXPECT_FALSE(FlagCell(true).is_null());
}

/// A complete document of `count` activities whose Start is day k of the epoch.
std::unique_ptr<SealedDocument> DatedActivities(size_t count) {
    auto doc = std::make_unique<SealedDocument>();
    for (size_t k = 0; k < count; ++k) {
        TaskRecord* t = doc->AddActivity();
        t->start_date = s_date(int64_t(k) * 86400);
        t->task_id.set(uint32_t(k + 1));
    }
    doc->Complete();
    return doc;
}

TEST(ColumnStore, AColumnIsMadeOnceAndKeepsItsAddresses) {
    auto doc = DatedActivities(1000);
    std::vector<const s_val*> first;
    for (auto& t : doc->activities) first.push_back(t->GetValue(74));
    for (size_t k = 0; k < first.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(doc->activities[k]->GetValue(74), first[k]);   // same object on every read
        EXPECT_EQ(doc->activities[k]->GetValue(476), first[k]);  // and for an id sharing it
        EXPECT_EQ(first[k]->as_int64(), int64_t(k) * 86400);
    }
    // The whole column was made at the first read: one array, in list order.
    EXPECT_EQ(static_cast<const s_date*>(first.back()),
              static_cast<const s_date*>(first.front()) + (first.size() - 1));

    ColumnStore store;
    store.Seal();
    int made = 0;
    const auto make = [&](ColumnValues<s_date>& out) {
        ++made;
        out.Make(3, [](size_t) { return s_date(7); });
    };
    ColumnValues<s_date>* column = store.Column<s_date>(0, make);
    EXPECT_EQ(store.Column<s_date>(0, make), column);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(store.Column<s_date>(ColumnStore::kMaxColumns, make), nullptr);
}

TEST(ColumnStoreDeathTest, RunningOutOfColumnNumbersStopsTheProgramInEveryBuild) {
    // Not an assert: a release build must stop too rather than read such a field slowly for ever.
    EXPECT_DEATH(
        {
            for (uint32_t i = 0; i <= ColumnStore::kMaxColumns; ++i)
                (void)ColumnStore::NewColumnNumber();
        },
        "compact columns");
}

TEST(ColumnStore, ALargeColumnIsMadeInChunksAndAFailedOneLeavesNothing) {
    // Counts the values alive, so that a value made twice or never destroyed shows.
    static std::atomic<int> alive{0};
    struct Counted {
        explicit Counted(size_t k) : row(k) { alive.fetch_add(1); }
        Counted(const Counted& other) : row(other.row) { alive.fetch_add(1); }
        ~Counted() { alive.fetch_sub(1); }
        size_t row;
    };
    constexpr size_t kRows = 100000;  // several chunks
    {
        ColumnValues<Counted> column;
        column.Make(kRows, [](size_t k) { return Counted(k); }, 4);
        ASSERT_EQ(column.size(), kRows);
        for (size_t k : {size_t(0), kRows / 2, kRows - 1}) EXPECT_EQ(column[k].row, k);
        EXPECT_EQ(alive.load(), int(kRows));
    }
    EXPECT_EQ(alive.load(), 0);
    for (size_t failing : {size_t(0), kRows / 3, kRows - 1}) {
        SCOPED_TRACE(failing);
        ColumnValues<Counted> column;
        EXPECT_THROW(column.Make(
                         kRows,
                         [&](size_t k) {
                             if (k == failing) throw std::bad_alloc();
                             return Counted(k);
                         },
                         4),
                     std::bad_alloc);
        EXPECT_TRUE(column.empty());
        EXPECT_EQ(alive.load(), 0);
    }
    // A store whose first making failed makes the column on the next read.
    ColumnStore store;
    bool fail = true;
    const auto make = [&](ColumnValues<s_date>& out) {
        out.Make(kRows, [&](size_t k) {
            if (fail && k == kRows / 2) throw std::bad_alloc();
            return s_date(int64_t(k));
        });
    };
    EXPECT_THROW(store.Column<s_date>(1, make), std::bad_alloc);
    fail = false;
    ColumnValues<s_date>* column = store.Column<s_date>(1, make);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ((*column)[kRows - 1].as_int64(), int64_t(kRows - 1));
}

TEST(ColumnStore, ReadsShowTheFieldAsWritten) {
    // While a document is being built, each read shows the field as it is now, at one address.
    TestDocument building;
    TaskRecord* t = building.AddActivity();
    t->end_date = s_date(1000);
    const s_val* before = t->GetValue(62);
    EXPECT_EQ(before->as_int64(), 1000);
    t->end_date = s_date(2000);
    t->end_date.set_blank(true);
    const s_val* after = t->GetValue(62);
    EXPECT_EQ(after, before);
    EXPECT_EQ(after->as_int64(), 2000);
    EXPECT_TRUE(static_cast<const s_date*>(after)->is_blank());

    // A record outside any document too.
    AssignmentRecord loose;
    loose.target_start_date = s_date(3000);
    EXPECT_EQ(loose.GetValue(666)->as_int64(), loose.target_start_date.seconds());
    loose.target_start_date = s_date(4000);
    EXPECT_EQ(loose.GetValue(666)->as_int64(), 4000);

    // Once complete, the column shows what the fields held at the end of the load.
    auto doc = DatedActivities(3);
    EXPECT_EQ(doc->activities[2]->GetValue(74)->as_int64(), 2 * 86400);
}

TEST(ColumnStore, TwoThreadsReadingAColumnAtOnceSeeOneColumn) {
    auto doc = DatedActivities(20000);
    std::atomic<int> ready{0};
    std::vector<const s_val*> seen[2];
    auto read = [&](int which) {
        ready.fetch_add(1);
        while (ready.load() < 2) {
        }
        for (auto& t : doc->activities) seen[which].push_back(t->GetValue(74));
    };
    std::thread other(read, 1);
    read(0);
    other.join();
    ASSERT_EQ(seen[0].size(), doc->activities.size());
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[1][19999]->as_int64(), int64_t(19999) * 86400);
}

}  // namespace
}  // namespace kestrel::document
