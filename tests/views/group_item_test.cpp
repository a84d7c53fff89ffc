/*
 * Tests how a value under a grouping entry is turned into a band, and how bands are found, filled,
 * captioned and used to keep totals. IntervalSlot is checked alone first, with hand-picked values
 * and the start and end they must give. The fixture tests then build GroupItem objects from such
 * values over a small document, wrap them in GroupRow objects and look them up through
 * GroupBandIndex. The same slot rules show up again there: dates in one month meet in one band,
 * and dates without a slot share the "no value" band.
 */
#include "views/group_item.h"

#include <gtest/gtest.h>

#include "layouts/layout.h"
#include "model/task_record.h"
#include "values/s_number.h"
#include "values/s_string.h"
#include "values/s_unit.h"
#include "views_test_support.h"

namespace kestrel::view {
namespace {

using document::At;
using testing::LoadXer;
using testing::TestTable;

// A slot is half open: end is the start of the next slot, so a value lying on a boundary belongs
// to the later one. Date slots are bounded in seconds since 1970. Duration slots are plain
// indices, counted in groups of n eight-hour days: 40 h is 5 days, and 5 / 5 gives slot 1, while
// 39.5 h is 4.94 days and stays in slot 0.
TEST(IntervalSlot, BandsAreComputedNotStepped) {
    const int64_t jan1 = At(2024, 1, 1), feb29 = At(2024, 2, 29, 12);
    // Both blank values hold a usable number under the flag, so their cases pass only if the flag
    // is looked at before the number.
    s_dur blankDuration(5.0);
    blankDuration.SetBlank(true);
    s_date blankDate(jan1);
    blankDate.set_blank(true);
    struct Case {
        const char* name;
        // A reference keeps the derived type, which a copy into s_val would slice off. The
        // temporaries in the table live as long as the array because Case is a brace-initialised
        // aggregate; giving it a constructor would leave these references dangling.
        const s_val& value;
        int32_t kind;
        uint32_t n;
        bool has;
        int64_t start, end;
    };
    // The year 2500 row uses seconds far beyond 32 bits. 3 January 1970 is a Saturday, so its week
    // would open in December 1969, before the epoch, and it gets no slot although the date itself
    // is valid.
    const Case cases[] = {
        {"40 h in fives", s_dur(40.0), kGroupByDuration, 5, true, 1, 2},
        {"39.5 h in fives", s_dur(39.5), kGroupByDuration, 5, true, 0, 1},
        {"8 h starts the second day", s_dur(8.0), kGroupByDuration, 1, true, 1, 2},
        {"far duration", s_dur(8.0e9), kGroupByDuration, 1, true, 1000000000, 1000000001},
        {"day", s_date(At(2024, 3, 5, 17)), kGroupByDay, 0, true, At(2024, 3, 5), At(2024, 3, 6)},
        {"Sunday 00:00 opens a week", s_date(At(2024, 3, 3)), kGroupByWeek, 0, true,
         At(2024, 3, 3), At(2024, 3, 10)},
        {"Saturday 23:59 closes it", s_date(At(2024, 3, 9, 23, 59)), kGroupByWeek, 0, true,
         At(2024, 3, 3), At(2024, 3, 10)},
        {"leap day", s_date(feb29), kGroupByMonth, 0, true, At(2024, 2, 1), At(2024, 3, 1)},
        {"December", s_date(At(2023, 12, 31, 23)), kGroupByMonth, 0, true, At(2023, 12, 1),
         jan1},
        {"quarter", s_date(At(2024, 8, 15)), kGroupByQuarter, 0, true, At(2024, 7, 1),
         At(2024, 10, 1)},
        {"year", s_date(feb29), kGroupByYear, 0, true, jan1, At(2025, 1, 1)},
        {"year 2500", s_date(int64_t(16738272000)), kGroupByYear, 0, true, 16725225600,
         16756761600},
        // The "no value" band.
        {"N = 0", s_dur(40.0), kGroupByDuration, 0, false, 0, 0},
        {"negative duration", s_dur(-1.0), kGroupByDuration, 1, false, 0, 0},
        {"blank duration", blankDuration, kGroupByDuration, 1, false, 0, 0},
        {"null date", s_date(), kGroupByMonth, 0, false, 0, 0},
        {"blank date", blankDate, kGroupByDay, 0, false, 0, 0},
        {"before 1970", s_date(-5), kGroupByYear, 0, false, 0, 0},
        {"before the first Sunday", s_date(At(1970, 1, 3)), kGroupByWeek, 0, false, 0, 0},
        {"missing value", s_val::null_value(), kGroupByWeek, 0, false, 0, 0},
        {"date under a duration kind", s_date(jan1), kGroupByDuration, 1, false, 0, 0},
        {"text under a date kind", s_string(L"x"), kGroupByMonth, 0, false, 0, 0},
        {"kind 0 has no interval", s_date(jan1), kGroupByValue, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BandSlot slot = IntervalSlot(c.value, c.kind, c.n);
        EXPECT_EQ(slot.hasValue, c.has);
        // The zero bounds in the "no value" rows are fillers; start and end are compared only when
        // a slot exists.
        if (c.has) {
            EXPECT_EQ(slot.start, c.start);
            EXPECT_EQ(slot.end, c.end);
        }
    }
}

// A document with the activity catalogue; values are built by hand.
class GroupItemTest : public ::testing::Test {
protected:
    // Must stay declared before m_table, which is built from this pointer and has to be destroyed
    // first. The single activity has a code and no dates.
    std::unique_ptr<document::Document_xer> m_doc =
        LoadXer("ERMHDR\t19.12\n%T\tTASK\n%F\ttask_id\ttask_code\n%R\t1\tA1\n%E\n");
    TestTable m_table{m_doc.get(), [] { return RootRow::Create(); }};

    GroupBy Entry(uint32_t fieldId, int32_t kind, uint32_t n = 0, bool useTitle = false) {
        GroupBy entry;
        entry.fieldId = fieldId;
        entry.dateUnit = kind;
        entry.intervalCount = n;
        entry.useTitle = useTitle;
        entry.owner = m_doc.get();
        return entry;
    }
};

TEST_F(GroupItemTest, BandIndexFindsEqualKeysUnderEachParent) {
    const GroupBy byCode = Entry(122, kGroupByValue);
    GroupBandIndex bands(byCode);
    auto root = RootRow::Create();
    // Searches before adding, so getting an earlier pointer back proves the band was reused, and a
    // new pointer proves that Find missed.
    auto add = [&](Row& parent, const s_val& v) {
        if (GroupRow* found = bands.Find(parent, v)) return found;
        return bands.Add(parent,
                         std::make_unique<GroupRow>(std::make_unique<GroupItem>(v, byCode, &m_table)));
    };
    GroupRow* a = add(*root, s_string(L"alpha"));
    EXPECT_EQ(add(*root, s_string(L"alpha")), a);
    GroupRow* none = add(*root, s_val::null_value());
    EXPECT_EQ(add(*root, s_val::null_value()), none);
    EXPECT_NE(add(*root, s_string(L"Alpha")), a);  // text keys match case for case
    EXPECT_EQ(add(*a, s_string(L"alpha"))->GetLevel(), 2);  // another parent, another band
    // Numbers equal within the value family's tolerance meet even across a hash cell.
    GroupRow* units = add(*root, s_unit(0.019, 0));
    EXPECT_EQ(add(*root, s_unit(0.021, 0)), units);
    // The four are "alpha", the missing key, "Alpha" and the units band; the nested "alpha" counts
    // under its own parent.
    EXPECT_EQ(root->Children().size(), 4u);

    const GroupBy byMonth = Entry(62, kGroupByMonth);
    GroupBandIndex months(byMonth);
    auto monthRoot = RootRow::Create();
    auto addMonth = [&](const s_val& v) {
        if (GroupRow* found = months.Find(*monthRoot, v)) return found;
        return months.Add(*monthRoot, std::make_unique<GroupRow>(
                                          std::make_unique<GroupItem>(v, byMonth, &m_table)));
    };
    GroupRow* march = addMonth(s_date(At(2024, 3, 1)));
    EXPECT_EQ(addMonth(s_date(At(2024, 3, 31, 23, 59))), march);
    GroupRow* noDate = addMonth(s_date());
    EXPECT_EQ(addMonth(s_date(-86400)), noDate);  // every "no value" lands in one band
    EXPECT_TRUE(noDate->GetItem().IsNoValueBand());
    EXPECT_TRUE(IsMissing(*noDate->GetItem().GetKeyValue()));
    // The cast is unchecked and relies on a month band with a value holding an s_date as its key.
    EXPECT_EQ(static_cast<s_date*>(march->GetItem().GetKeyValue())->seconds(), At(2024, 3, 1));
}

TEST_F(GroupItemTest, ContainsReadsTheGroupingField) {
    auto& task = *m_doc->activities[0];
    ActivityRow row(task);
    const GroupBy byCode = Entry(120, kGroupByValue);  // Activity ID
    // The key is read from the row itself, so the match doesn't depend on how the field formats
    // its value.
    GroupItem same(*row.GetColumnValue(120), byCode, &m_table);
    GroupItem other(s_string(L"B9"), byCode, &m_table);
    EXPECT_TRUE(same.Contains(row));
    EXPECT_FALSE(other.Contains(row));
    // With field id 0 there is nothing to read from the row, so even a missing key contains no
    // row.
    EXPECT_FALSE(GroupItem(s_val::null_value(), Entry(0, kGroupByValue), &m_table).Contains(row));
    // The activity has no finish: it belongs to the "no value" band of a month grouping only.
    const GroupBy byMonth = Entry(62, kGroupByMonth);
    EXPECT_TRUE(GroupItem(s_date(), byMonth, &m_table).Contains(row));
    EXPECT_FALSE(GroupItem(s_date(At(2024, 1, 5)), byMonth, &m_table).Contains(row));
}

TEST_F(GroupItemTest, Captions) {
    // Taken from the catalogue so that the expected captions follow the field's title instead of
    // repeating its text.
    const std::wstring finish = m_doc->fields->FindById(62)->GetTitle();
    const s_date monday(At(2024, 3, 4));
    struct Case {
        const char* name;
        GroupBy entry;
        const s_val& value;
        std::wstring title;
    };
    // useTitle puts the field's title before a band's value, but an empty band reads "No" plus the
    // title with or without it. Interval captions show the exclusive end: Monday 4 March gives 3
    // March to 10 March, and 9 h falls in day slot 1, shown as 8 h to 16 h.
    const Case cases[] = {
        {"empty key", Entry(62, kGroupByValue), s_val::null_value(), L"No " + finish},
        {"empty key with title", Entry(62, kGroupByValue, 0, true), s_string(L""), L"No " + finish},
        {"no value band", Entry(62, kGroupByWeek, 0, true), s_date(), L"No " + finish},
        {"key", Entry(122, kGroupByValue), s_string(L"Pour"), L"Pour"},
        {"week", Entry(62, kGroupByWeek, 0, true), monday,
         finish + L": " + s_date(At(2024, 3, 3)).to_string() + L" to " +
             s_date(At(2024, 3, 10)).to_string()},
        {"durations", Entry(80, kGroupByDuration, 1), s_dur(9.0),
         s_dur(8.0).to_string() + L" to " + s_dur(16.0).to_string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GroupItem(c.value, c.entry, &m_table).GetTitle(), c.title);
    }
    const GroupBy byResource = Entry(137, kGroupByValue);
    // ActivityGroupItem words the empty band of this field itself, unlike the plain GroupItem
    // captions above.
    EXPECT_EQ(ActivityGroupItem(s_val::null_value(), byResource, &m_table).GetTitle(),
              L"No primary Resource");
}

TEST_F(GroupItemTest, KeptTotalsStayUntilErased) {
    const GroupBy entry = Entry(122, kGroupByValue);
    GroupItem item(s_string(L"x"), entry, &m_table);
    // CacheTotal takes ownership and returns the value kept for that field id. The first one
    // stored wins, so pointers handed out earlier stay valid until an erase.
    s_val* first = item.CacheTotal(202, ValuePtr(new s_dur(5.0)));
    EXPECT_EQ(item.CacheTotal(202, ValuePtr(new s_dur(9.0))), first);  // the second is freed
    item.CacheTotal(77, ValuePtr(new s_dur(1.0)));
    item.CacheTotal(225, ValuePtr(new s_dur(2.0)));
    item.CacheTotal(999999, ValuePtr(new s_dur(3.0)));  // no catalogue entry: always stays
    // The two erasures cover different fields: this one drops 202 and leaves 225, which goes only
    // with the Baseline 1 call. Field 77 outlives both.
    item.EraseProjectBaselineTotals();
    EXPECT_EQ(item.CachedTotal(202), nullptr);
    EXPECT_NE(item.CachedTotal(225), nullptr);
    item.EraseBaseline1Totals();
    EXPECT_EQ(item.CachedTotal(225), nullptr);
    EXPECT_NE(item.CachedTotal(77), nullptr);
    EXPECT_NE(item.CachedTotal(999999), nullptr);
}

}  // namespace
}  // namespace kestrel::view
