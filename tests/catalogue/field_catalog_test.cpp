/*
 * These tests pin down the catalogue of fields that FieldCatalog builds: which ids each table
 * holds and in what order, and what the lookups by id, key, exchange name and title yield. A
 * catalogue takes its titles from the shared LabelTable when it is constructed, so a test that
 * checks captions sets the language first and builds its catalogue afterwards. Others do without a
 * language and compare ids, keys, kinds and availability flags. Columns added at run time go
 * through the same lookups as the built-in fields, and several tests add some to see that
 * appending, clearing and rebuilding treat both properly. The later tests hold the constants and
 * id arithmetic of field_ids.h against the rows of a freshly built catalogue.
 */
#include "catalogue/field_catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <string>

#include "catalogue/field_ids.h"
#include "catalogue/field_kinds.h"
#include "values/label_table.h"

namespace kestrel::document {
namespace {

// The tables that the looping tests walk through. A table left out here would drop out of those
// tests without a failure.
constexpr FieldTable kTables[] = {
    FieldTable::Activity,    FieldTable::Project,   FieldTable::Wbs,        FieldTable::Resource,
    FieldTable::Predecessor, FieldTable::Successor, FieldTable::Assignment, FieldTable::Usage};

// The label table is one instance for the whole process, so a language set up in one test would
// give titles to catalogues built in the next. Resetting it on both sides lets a test start
// without a language, whatever ran before it.
class CatalogTest : public testing::Test {
protected:
    void SetUp() override { LabelTable::Instance().ResetForTests(); }
    void TearDown() override { LabelTable::Instance().ResetForTests(); }

    // Turns a lookup result into a plain id, with 0 for "not found". That is unambiguous because
    // no built-in field has an id from 0 to 5, and it lets a table of cases write a miss as a
    // number.
    static uint32_t IdOf(const FieldDef* entry) { return entry ? entry->FieldId() : 0; }

    // Builds a run-time column whose key and exchange name are the same text. The key is made by
    // widening the name one char at a time, which is right for the plain ASCII names used here.
    // The default tableIndex 0 is that of the activity table; a column for another table passes
    // its own, such as 3 for resources or 2 for WBS.
    static FieldDef Udf(uint32_t baseId, uint32_t fieldId, std::wstring title, std::string name,
                        uint32_t tableIndex = 0) {
        std::wstring key(name.begin(), name.end());
        return FieldDef::RunTimeColumn(baseId, fieldId, std::move(title), 7, 3, tableIndex, 0, key,
                                       name, 1);
    }

    // Gives the place in listing order, which differs from the order of ids. An id that is absent
    // gives fields.size(), as the search then returns the end.
    static size_t PositionOf(std::span<const FieldDef> fields, uint32_t fieldId) {
        auto it = FindFieldDefById(fields.begin(), fields.end(), fieldId);
        return static_cast<size_t>(it - fields.begin());
    }
};

TEST_F(CatalogTest, EveryBuiltInFieldLiesInItsTablesIdRange) {
    // The first fields of each table fill its range; a field added since takes the id limit of
    // its day, in whatever table, so ids from kFirstAddedId up may sit in any table.
    constexpr uint32_t kFirstAddedId = 774;
    // Both bounds are inclusive and each range starts where the one before it ends, from 6 up to
    // 773. The table index is coarser than the table: predecessors and successors share 4,
    // assignments and usage share 5.
    struct Case {
        FieldTable table;
        uint32_t first, last, tableIndex;
    };
    const Case cases[] = {
        {FieldTable::Activity, 6, 255, 0},      {FieldTable::Project, 256, 415, 1},
        {FieldTable::Wbs, 416, 554, 2},         {FieldTable::Resource, 555, 585, 3},
        {FieldTable::Predecessor, 586, 613, 4}, {FieldTable::Successor, 614, 641, 4},
        {FieldTable::Assignment, 642, 721, 5},  {FieldTable::Usage, 722, 773, 5},
    };
    const FieldCatalog catalog;
    // Collected over all the tables, not per table, so an id that turns up in two tables fails the
    // insert below.
    std::set<uint32_t> seen;
    size_t available = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        // Counts only the ids inside the table's first range, so fields added later do not disturb
        // the sum. Activity must reach 255 - 6 + 1 = 250, and Assignment 721 - 642 + 1 - 1 = 79
        // because of its gap. Over the eight tables that makes 767, which is 774 less the seven
        // unused ids.
        size_t inRange = 0;
        for (const FieldDef& entry : catalog.Fields(c.table)) {
            SCOPED_TRACE(entry.FieldId());
            const bool original = entry.FieldId() >= c.first && entry.FieldId() <= c.last;
            EXPECT_TRUE(original || entry.FieldId() >= kFirstAddedId);
            EXPECT_LT(entry.FieldId(), kBuiltInIdLimit);
            EXPECT_NE(entry.FieldId(), 712u);
            // A built-in field is its own base. Only a run-time column has a base id that differs
            // from its field id, as the columns with base 2 or 3 further down do.
            EXPECT_EQ(entry.BaseId(), entry.FieldId());
            // Label id 0 means that the title is not taken from the label table, which is the case
            // for run-time columns; a built-in field must name a label.
            EXPECT_NE(entry.LabelId(), 0u);
            EXPECT_EQ(entry.TableIndex(), c.tableIndex);
            EXPECT_TRUE(seen.insert(entry.FieldId()).second) << "id used twice";
            inRange += original;
            if (original) available += entry.Available();
        }
        // Each range is full (the assignment table's lacks 712).
        EXPECT_EQ(inRange, c.last - c.first + 1 - (c.table == FieldTable::Assignment));
    }
    // Every id below the limit names a field, but 0 to 5 and 712.
    EXPECT_EQ(seen.size(), kBuiltInIdLimit - 7);
    // Only fields within the first ranges are counted here, so adding a field with an id from 774
    // up leaves this number as it is, while switching the initial availability of an older field
    // changes it.
    EXPECT_EQ(available, 423u);
    // Every id of the space reaches exactly its own entry through the cross-table lookup.
    for (uint32_t id : seen) {
        // Going by the ids collected from the tables themselves, this shows that the lookup across
        // tables reaches each of them, whichever table an added field was put into.
        EXPECT_EQ(IdOf(catalog.FindById(id)), id);
        EXPECT_EQ(IdOf(catalog.FindByBaseId(id)), id);
    }
}

TEST_F(CatalogTest, TablesKeepTheirListingOrderAndRebuildToBuiltInsOnly) {
    FieldCatalog catalog;
    const auto activity = catalog.Fields(FieldTable::Activity);
    EXPECT_EQ(activity.front().FieldId(), 6u);
    EXPECT_EQ(activity.back().FieldId(), 193u);
    // 54 stands before 53: the listing order is set by hand and must not be replaced by a sort on
    // the id.
    EXPECT_LT(PositionOf(activity, 54), PositionOf(activity, 53));
    const auto wbs = catalog.Fields(FieldTable::Wbs);
    EXPECT_EQ(wbs.front().FieldId(), 417u);
    // WBS Code, the lowest id, is listed with its group after the dates, wherever a date is added.
    EXPECT_LT(PositionOf(wbs, 476), PositionOf(wbs, 416));
    EXPECT_LT(PositionOf(wbs, 513), PositionOf(wbs, 416));
    EXPECT_EQ(wbs.back().FieldId(), 554u);
    // The lowest id of the assignment table stands at index 28, so code may not take an id's
    // offset in its range for its place in the table.
    EXPECT_EQ(catalog.Fields(FieldTable::Assignment)[28].FieldId(), 642u);

    // The number is taken before the append below, and the table is fetched anew after the
    // rebuild, because `activity` was obtained before the entries changed.
    const size_t builtIns = activity.size();
    // Two kinds of change are made before the rebuild: an added column, which must vanish, and a
    // cleared flag on a built-in field, which must return to its initial state.
    catalog.AddRunTimeColumn(FieldTable::Activity, Udf(2, 100001, L"Risk", "risk"));
    catalog.FindActivityField(6)->SetAvailable(false);
    // Run twice on purpose. A rebuild that appended to the table without emptying it first would
    // double the built-in fields, and the size check below would show it.
    catalog.BuildActivityFields();
    catalog.BuildActivityFields();
    EXPECT_EQ(catalog.Fields(FieldTable::Activity).size(), builtIns);
    // The added column must be gone from the lookups by id and by exchange name too, not just from
    // the listing.
    EXPECT_EQ(catalog.FindActivityField(100001), nullptr);
    EXPECT_EQ(catalog.FindByXerName("risk"), nullptr);
    EXPECT_TRUE(catalog.FindActivityField(6)->IsAvailable());
}

TEST_F(CatalogTest, IdLookupsFindOnlyTheirTablesAndNothingOutsideTheSpace) {
    FieldCatalog catalog;
    // Serves as a mark in the category column, and a real category never has this value here. The
    // highest id tried is therefore kAny - 1.
    constexpr uint32_t kAny = std::numeric_limits<uint32_t>::max();  // FindById, no category
    struct Case {
        uint32_t id;
        uint32_t category;
        uint32_t found;
    };
    // The category is not the table index. Category 4 covers both relationship tables, so it finds
    // 612 among the predecessors and 640 among the successors. Assignments are category 5 and
    // usage is 6, although both have table index 5: 722 is missed in 5 and found in 6. Categories
    // 7 and 1000 have no table and must give null even for the valid id 10.
    const Case cases[] = {
        {0, kAny, 0},      {5, kAny, 0},      {712, kAny, 0},      {kBuiltInIdLimit, kAny, 0},
        {100000, kAny, 0}, {500000, kAny, 0}, {kAny - 1, kAny, 0}, {612, kAny, 612},
        {612, 4, 612},     {640, 4, 640},     {612, 5, 0},         {722, 5, 0},
        {722, 6, 722},     {10, 0, 10},       {10, 1, 0},          {256, 1, 256},
        {416, 2, 416},     {555, 3, 555},     {10, 7, 0},          {10, 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " in " << c.category);
        const FieldDef* entry = c.category == kAny ? catalog.FindById(c.id)
                                                   : catalog.FindByIdInCategory(c.id, c.category);
        EXPECT_EQ(IdOf(entry), c.found);
    }
    // These ids lie just outside the ranges of the tables asked: 5 is one below the first activity
    // field, 256 one above that table's range, 255 one below the projects and 555 one above the
    // WBS fields. The lookup for one table must not fall through to its neighbour.
    EXPECT_EQ(catalog.FindActivityField(5), nullptr);
    EXPECT_EQ(catalog.FindActivityField(256), nullptr);
    EXPECT_EQ(catalog.FindProjectField(255), nullptr);
    EXPECT_EQ(catalog.FindWbsField(555), nullptr);
    EXPECT_EQ(catalog.FindAssignmentField(712), nullptr);
    // 650 is an assignment field. The usage table has the same table index, so a lookup that went
    // by that index could wrongly return it.
    EXPECT_EQ(catalog.FindUsageFieldByBaseId(650), nullptr);
    EXPECT_EQ(IdOf(catalog.FindSuccessorFieldByBaseId(616)), 616u);
    // A value that is none of the tables gives an empty listing, not an out-of-range access.
    EXPECT_TRUE(catalog.Fields(static_cast<FieldTable>(9)).empty());
}

TEST_F(CatalogTest, KeyLookupsFoldAsciiAndHonourAvailability) {
    FieldCatalog catalog;
    enum Lookup { Activity, Project, Wbs, Predecessor, Successor, Assignment };
    // Sends a case to the lookup of its table, so that one list can cover six methods. They are
    // tested apart because they do not agree on availability: the activity lookup returns a field
    // that is not available, while those for predecessors and assignments skip it.
    auto find = [&](Lookup lookup, const std::wstring& key) -> const FieldDef* {
        switch (lookup) {
            case Activity: return catalog.FindActivityFieldByKey(key);
            case Project: return catalog.FindProjectFieldByKey(key);
            case Wbs: return catalog.FindWbsFieldByKey(key);
            case Predecessor: return catalog.FindPredecessorFieldByKey(key);
            case Successor: return catalog.FindSuccessorFieldByKey(key);
            case Assignment: return catalog.FindAssignmentFieldByKey(key);
        }
        // Not reached with the enumerators above; it gives the lambda a result on the path after
        // the switch.
        return nullptr;
    };
    struct Case {
        Lookup lookup;
        std::wstring key;
        uint32_t found;
    };
    // Stored keys contain a backslash, a 7 and a C as three ordinary characters, which is why the
    // literals double the backslash. A key written with a bar instead finds nothing. Letter case
    // is ignored: ACT_WORK_COST and act_progress_date both find their fields. The expected id 0
    // stands for a null result.
    const Case cases[] = {
        {Activity, L"ACT_WORK_COST", 11},  // found although not available
        {Activity, L"projwbs\\7Cstatus_code", 140},
        {Activity, L"projwbs|status_code", 0},  // the three characters are not an escape
        {Activity, L"", 196},                   // first entry without a key
        {Project, L"PROJECT\\7CPROJ_NAME", 372},
        {Wbs, L"[caption]", 553},
        {Wbs, L"act_progress_date", 554},
        {Wbs, L"WBS_NAME", 552},
        {Predecessor, L"lag_hr_cnt", 593},
        {Successor, L"lag_hr_cnt", 621},
        {Predecessor, L"critical_flag", 0},  // unavailable until a file provides it
        {Predecessor, L"PREDTASK\\7CEND_DATE", 588},
        {Successor, L"task\\7Cend_datee", 616},  // stored keys name the column so
        {Successor, L"task\\7Cend_date", 0},
        {Assignment, L"rsrc\\7Cemail_addr", 688},
        {Assignment, L"staffed_remain_qty", 0},
        {Assignment, L"", 0},  // the keyless entries start unavailable
    };
    for (const Case& c : cases) {
        // The trace needs narrow text, and cutting each character down is enough for the ASCII
        // keys in the list.
        SCOPED_TRACE(std::string(c.key.begin(), c.key.end()));
        EXPECT_EQ(IdOf(find(c.lookup, c.key)), c.found);
    }

    // Flags are changed after lookups have already been made for the same keys. The lookups must
    // follow the flag as it is now: 599 and 720 were missed above and are found from here on,
    // while 588 was found and is now missed.
    catalog.FindPredecessorField(599)->SetAvailable(true);
    catalog.FindAssignmentField(720)->SetAvailable(true);
    catalog.FindPredecessorField(588)->SetAvailable(false);
    EXPECT_EQ(IdOf(catalog.FindPredecessorFieldByKey(L"critical_flag")), 599u);
    EXPECT_EQ(IdOf(catalog.FindAssignmentFieldByKey(L"staffed_remain_qty")), 720u);
    EXPECT_EQ(catalog.FindPredecessorFieldByKey(L"predtask\\7Cend_date"), nullptr);
    // Switching on 599 concerns the predecessor table alone; the successor lookup with the same
    // key still finds nothing.
    EXPECT_EQ(catalog.FindSuccessorFieldByKey(L"critical_flag"), nullptr);
}

TEST_F(CatalogTest, ExchangeColumnLookupsAreExactAndMarkEveryMatch) {
    FieldCatalog catalog;
    // A mark for the case list only: it selects the overload without a table and is never passed
    // to the catalogue.
    constexpr auto kCross = static_cast<FieldTable>(255);
    struct Case {
        FieldTable table;
        std::string name;
        uint32_t found;
    };
    // Unlike keys, these names are compared with their letter case, so act_work_cost is found and
    // ACT_WORK_COST is not. A name may occur in more than one table: _remain_work_qty is 412 among
    // the projects and 548 in the WBS table. The search without a table yields 412, so the order
    // in which it visits the tables is part of what callers get.
    const Case cases[] = {
        {FieldTable::Activity, "act_work_cost", 11},
        {FieldTable::Activity, "ACT_WORK_COST", 0},
        {FieldTable::Activity, "step_cnt", 0},  // a key, but never exchanged
        {FieldTable::Activity, "_project__proj_name", 139},
        {FieldTable::Assignment, "task_id", 642},
        {FieldTable::Assignment, "rsrc_id", 645},  // not 644, whose key is rsrc_id
        {FieldTable::Assignment, "TASK__status_code", 643},
        {FieldTable::Assignment, "task__status_code", 0},
        {FieldTable::Usage, "C:act_cost", 748},
        {kCross, "start_date", 74},  // the activity table is searched first
        {kCross, "_remain_work_qty", 412},
        {FieldTable::Wbs, "_remain_work_qty", 548},
        {kCross, "", 0},
        {kCross, "no_such_column", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FieldDef* entry = c.table == kCross ? catalog.FindByXerName(c.name)
                                                  : catalog.FindByXerName(c.table, c.name);
        EXPECT_EQ(IdOf(entry), c.found);
    }

    // With the flags cleared first, what is available afterwards can only come from the marking
    // calls below.
    catalog.ClearAvailability();
    EXPECT_EQ(catalog.MarkAvailableByXerName(""), 0u);
    // Marking differs from finding: it does not stop at the first match but sets the flag in both
    // tables that have the name, 412 and 548, and returns how many entries matched.
    EXPECT_EQ(catalog.MarkAvailableByXerName("_remain_work_qty"), 2u);
    EXPECT_TRUE(catalog.FindProjectField(412)->IsAvailable());
    EXPECT_TRUE(catalog.FindWbsField(548)->IsAvailable());
    // A neighbour of a marked field stays off, so the marking touches matches only.
    EXPECT_FALSE(catalog.FindProjectField(413)->IsAvailable());
    EXPECT_FALSE(
        catalog.FindActivityField(6)->IsAvailable());  // empty exchange column: never marked
}

TEST_F(CatalogTest, ClearAvailabilityLeavesUsageColumnsAlone) {
    FieldCatalog catalog;
    // Never changed, so it supplies the flags each entry starts with for the comparison below.
    const FieldCatalog fresh;
    // Added so that the clearing has a run-time column to deal with as well; it must lose its flag
    // like the built-in fields around it.
    catalog.AddRunTimeColumn(FieldTable::Activity, Udf(2, 100001, L"Risk", "risk"));
    catalog.ClearAvailability();
    for (FieldTable table : kTables) {
        const auto fields = catalog.Fields(table);
        const auto initial = fresh.Fields(table);
        for (size_t i = 0; i < fields.size(); ++i) {
            SCOPED_TRACE(fields[i].FieldId());
            // The order of the two operands matters. The activity table of `catalog` has one entry
            // more than that of `fresh`, so at the last i there is no initial[i]; the test for the
            // usage table comes first and keeps it from being read.
            const bool expected = table == FieldTable::Usage && initial[i].IsAvailable();
            EXPECT_EQ(fields[i].IsAvailable(), expected);
        }
    }
    // Clearing only takes away the flag. The column is still in the table, and its exchange name
    // can make it available again.
    EXPECT_EQ(catalog.MarkAvailableByXerName("risk"), 1u);
    EXPECT_TRUE(catalog.FindActivityField(100001)->IsAvailable());
}

TEST_F(CatalogTest, RunTimeColumnsAreFoundAfterAppendsAndNeverDuplicated) {
    FieldCatalog catalog;
    // Looking up before appending matters: should a lookup build an index on first use, that index
    // must take in the entries added later.
    ASSERT_NE(catalog.FindActivityField(120), nullptr);  // lookups made before the appends
    ASSERT_EQ(catalog.FindActivityFieldByBaseId(2), nullptr);

    // The pointer handed back is good only until the table grows. It is checked for null after the
    // later appends but not read through; it is looked up anew first.
    const FieldDef* first =
        catalog.AddRunTimeColumn(FieldTable::Activity, Udf(2, 100001, L"Risk", "user_field_1"));
    catalog.AddRunTimeColumn(FieldTable::Activity, Udf(2, 100002, L"Owner", "user_field_2"));
    catalog.AddRunTimeColumn(FieldTable::Activity, Udf(3, 500007, L"Phase", "actv_code_7_id"));
    // The same id as the first column, but in another table. Ids of run-time columns need to be
    // unique only within their table, so this is a new entry and not a repeat.
    catalog.AddRunTimeColumn(FieldTable::Resource, Udf(2, 100001, L"Skill", "user_field_1", 3));
    ASSERT_NE(first, nullptr);
    first = catalog.FindActivityField(100001);  // the later appends may have moved it
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetTitle(), L"Risk");
    EXPECT_EQ(first->LabelId(), 0u);
    EXPECT_EQ(first->BaseId(), 2u);
    // Columns 100001 and 100002 both have base id 2; the lookup by base id gives the one that was
    // added first.
    EXPECT_EQ(IdOf(catalog.FindActivityFieldByBaseId(2)), 100001u);
    EXPECT_EQ(IdOf(catalog.FindByBaseId(3)), 500007u);
    EXPECT_EQ(IdOf(catalog.FindByXerName(FieldTable::Activity, "actv_code_7_id")), 500007u);
    // The id 100001 now exists in two tables. A lookup bound to a category or a table gives that
    // table's own column, Risk or Skill, while the lookup across tables gives the activity one.
    EXPECT_EQ(catalog.FindByIdInCategory(100001, 0)->GetTitle(), L"Risk");
    EXPECT_EQ(catalog.FindResourceField(100001)->GetTitle(), L"Skill");
    EXPECT_EQ(catalog.FindById(100001)->GetTitle(), L"Risk");

    // A repeated id would be a second, unreachable entry: the first one is kept and handed back.
    const size_t before = catalog.Fields(FieldTable::Activity).size();
    // Same table and same id as Risk, with another title and name. The result must be the old
    // entry, unchanged, and nothing of the new one may be findable, so the caller cannot take the
    // returned pointer as proof that its own definition was stored.
    FieldDef* again =
        catalog.AddRunTimeColumn(FieldTable::Activity, Udf(2, 100001, L"Other", "other"));
    // The rule holds for built-in ids and for this second way of adding too: 120 exists already,
    // so the built-in field comes back and the key "copy" is not registered.
    FieldDef* builtIn = catalog.AddActivityField(120, 0, L"Copy", 14, 3, 0, 0, L"copy", "copy", 1);
    EXPECT_EQ(catalog.Fields(FieldTable::Activity).size(), before);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetTitle(), L"Risk");
    EXPECT_EQ(catalog.FindByXerName("other"), nullptr);
    EXPECT_EQ(builtIn, catalog.FindActivityField(120));
    EXPECT_EQ(catalog.FindActivityFieldByKey(L"copy"), nullptr);

    // Titles compare exactly, among available entries only.
    EXPECT_EQ(IdOf(catalog.FindActivityFieldByTitle(L"Risk")), 100001u);
    EXPECT_EQ(catalog.FindActivityFieldByTitle(L"risk"), nullptr);
    // Unlike the activity lookup by key, the one by title skips an entry whose flag is off.
    catalog.FindActivityField(100001)->SetAvailable(false);
    EXPECT_EQ(catalog.FindActivityFieldByTitle(L"Risk"), nullptr);
}

TEST_F(CatalogTest, EntriesCopiedOutOutliveTheirCatalogue) {
    auto catalog = std::make_unique<FieldCatalog>();
    catalog->AddRunTimeColumn(FieldTable::Wbs, Udf(2, 100004, L"Zone", "user_field_4", 2));
    // Copied by value while the catalogue lives. The run-time column matters here because its
    // texts were handed in by the caller and not taken from the built-in fields.
    const FieldDef column = *catalog->FindWbsField(100004);
    FieldDef builtIn = *catalog->FindWbsField(553);
    builtIn.SetAvailable(true);
    EXPECT_FALSE(catalog->FindWbsField(553)->IsAvailable());  // a copy is independent of the table
    // From here on the table and its entries are gone, so the titles, names and keys read below
    // must not depend on storage that belonged to the catalogue.
    catalog.reset();
    EXPECT_EQ(column.GetTitle(), L"Zone");
    EXPECT_EQ(column.GetXerName(), "user_field_4");
    EXPECT_EQ(builtIn.GetKey(), L"[caption]");
    EXPECT_EQ(builtIn.ColumnGroup(), 0u);
}

TEST_F(CatalogTest, TitlesFallBackToEnglishAndKeepTheLanguageOfConstruction) {
    // Constructed while the label table is still reset, so the titles are empty. It is kept to the
    // end of the test, to show that later language set-ups do not reach into it.
    const FieldCatalog unset;  // before any language set-up
    for (FieldTable table : kTables) {
        for (const FieldDef& entry : unset.Fields(table)) {
            SCOPED_TRACE(entry.FieldId());
            EXPECT_TRUE(entry.GetTitle().empty());
        }
    }
    // A language without label texts of its own has the English captions, never empty ones.
    LabelTable::Instance().SetUpLanguage(L"ENU");
    const FieldCatalog english;
    // The language changes while `english` is alive, with no reset between. Its titles were fixed
    // when it was built, so it can still serve as the English reference.
    LabelTable::Instance().SetUpLanguage(L"DEU");
    const FieldCatalog german;
    for (FieldTable table : kTables) {
        const auto& ours = german.Fields(table);
        const auto& theirs = english.Fields(table);
        // Fatal on purpose: the loop below uses one index for both tables.
        ASSERT_EQ(ours.size(), theirs.size());
        for (size_t i = 0; i < ours.size(); ++i) {
            SCOPED_TRACE(ours[i].FieldId());
            EXPECT_FALSE(ours[i].GetTitle().empty());
            EXPECT_EQ(ours[i].GetTitle(), theirs[i].GetTitle());
        }
    }
    // Two languages have been set up since this catalogue was made, and its titles are still
    // empty.
    EXPECT_TRUE(unset.FindById(120)->GetTitle().empty());
}

// Needs every caption of the label table.
TEST_F(CatalogTest, EveryCaptionHasEnglishAndFrenchText) {
    for (const wchar_t* language : {L"ENU", L"FRA"}) {
        // Both language codes have three characters, so the range from language to language + 3 is
        // the whole text.
        SCOPED_TRACE(std::string(language, language + 3));
        // The second pass must start as the first did; otherwise French would be set up on top of
        // the English table and no longer on an empty one.
        LabelTable::Instance().ResetForTests();
        LabelTable::Instance().SetUpLanguage(language);
        const FieldCatalog catalog;
        for (FieldTable table : kTables) {
            // Filled anew for each table, as the same caption may well occur in two tables;
            // Finish, for one, is used for activities, projects, WBS and assignments.
            std::set<std::wstring> titles;
            for (const FieldDef& entry : catalog.Fields(table)) {
                SCOPED_TRACE(entry.FieldId());
                EXPECT_FALSE(entry.GetTitle().empty());
                // GetLabel reads the label table as it is now. The comparison works because the
                // catalogue was built in this same pass, under the same language.
                EXPECT_EQ(entry.GetTitle(), GetLabel(static_cast<int32_t>(entry.LabelId())));
                titles.insert(entry.GetTitle());
            }
            // Distinct titles are demanded of these two tables only. The activity table does
            // repeat some: in French, 213 and 215 share a caption.
            if (table == FieldTable::Project || table == FieldTable::Wbs) {
                EXPECT_EQ(titles.size(), catalog.Fields(table).size()) << "titles repeat";
            }
        }
    }
}

// A date typed or imported without its time of day takes the end of the day's work on every
// finish, actual finishes included, and the start on every other date.
TEST_F(CatalogTest, EveryFinishDateTakesTheEndOfWork) {
    // English must be set up before the catalogue is built, since the check below searches the
    // titles for an English word. Without a language they would be empty and no field would count
    // as a finish.
    LabelTable::Instance().SetUpLanguage(L"ENU");
    const FieldCatalog catalog;
    for (FieldTable table : kTables) {
        for (const FieldDef& entry : catalog.Fields(table)) {
            SCOPED_TRACE(entry.FieldId());
            // Both conditions are needed: a title with Finish in it counts only if the field holds
            // a date. Early Finish qualifies, Early Start does not. Because of this link, a new
            // date field needs the end-of-work flag exactly when its English title contains the
            // word.
            const bool finish = entry.ValueKind() == kDateKind &&
                                entry.GetTitle().find(L"Finish") != std::wstring::npos;
            EXPECT_EQ(entry.TakesEndOfWork(), finish);
        }
    }
    // Three fields checked by their named ids, without going through the captions: both actual
    // finishes take the end of work, the actual start does not.
    EXPECT_TRUE(catalog.FindById(kActivityActualFinishField)->TakesEndOfWork());
    EXPECT_TRUE(catalog.FindById(kAssignmentActualFinishField)->TakesEndOfWork());
    EXPECT_FALSE(catalog.FindById(kActivityActualStartField)->TakesEndOfWork());
}

// The names the code uses stand for the fields their captions say, of the kind the code expects.
TEST_F(CatalogTest, NamedFieldsAreTheFieldsTheirNamesSay) {
    // One named constant with the table it must be found in and the English caption and kind it
    // must have. The title is a view, which is fine as the rows fill it from string literals.
    struct Case {
        uint32_t id;
        FieldTable table;
        std::wstring_view title;
        uint32_t valueKind;
    };
    // The table column is needed because captions repeat between tables: Finish alone stands for
    // four different fields. Kinds can differ under one caption too, as with Activity Status,
    // which has a kind of its own for activities but is plain text for assignments. A new constant
    // in field_ids.h is covered only once it has a row here.
    const Case cases[] = {
        {kActivityActualFinishField, FieldTable::Activity, L"Actual Finish", kDateKind},
        {kActivityActualStartField, FieldTable::Activity, L"Actual Start", kDateKind},
        {kActivityEarlyFinishField, FieldTable::Activity, L"Early Finish", kDateKind},
        {kActivityFinishField, FieldTable::Activity, L"Finish", kDateKind},
        {kActivityRemainingEarlyFinishField, FieldTable::Activity, L"Remaining Early Finish",
         kDateKind},
        {kActivityRemainingEarlyStartField, FieldTable::Activity, L"Remaining Early Start",
         kDateKind},
        {kActivityStartField, FieldTable::Activity, L"Start", kDateKind},
        {kActivityAtCompletionDurationField, FieldTable::Activity, L"At Completion Duration",
         kDurationKind},
        {kActivityTotalFloatField, FieldTable::Activity, L"Total Float", kDurationKind},
        {kActivityVarianceBlProjectDurationField, FieldTable::Activity,
         L"Variance - BL Project Duration", kDurationKind},
        {kActivityVarianceBl1DurationField, FieldTable::Activity, L"Variance - BL1 Duration",
         kDurationKind},
        {kActivityNotesToResourcesField, FieldTable::Activity, L"Notes to Resources", kTextKind},
        {kActivityIdField, FieldTable::Activity, L"Activity ID", kTextKind},
        {kActivityNameField, FieldTable::Activity, L"Activity Name", kTextKind},
        {kActivityStatusField, FieldTable::Activity, L"Activity Status", kActivityStatusKind},
        {kActivityAddedByField, FieldTable::Activity, L"Added By", kTextKind},
        {kActivityAutoComputeActualsField, FieldTable::Activity, L"Auto Compute Actuals",
         kFlagKind},
        {kActivityCalendarField, FieldTable::Activity, L"Calendar", kTextKind},
        {kActivityCriticalField, FieldTable::Activity, L"Critical", kFlagKind},
        {kActivityLastModifiedByField, FieldTable::Activity, L"Last Modified By", kTextKind},
        {kActivityPrimaryResourceField, FieldTable::Activity, L"Primary Resource", kTextKind},
        {kActivityWbsField, FieldTable::Activity, L"WBS", kTextKind},
        {kActivityPercentCompleteField, FieldTable::Activity, L"Activity % Complete", kPercentKind},
        {kActivityActualNonlaborUnitsField, FieldTable::Activity, L"Actual Nonlabor Units",
         kUnitsKind},
        {kActivityActualThisPeriodLaborUnitsField, FieldTable::Activity,
         L"Actual This Period Labor Units", kUnitsKind},
        {kActivityActualThisPeriodNonlaborUnitsField, FieldTable::Activity,
         L"Actual This Period Nonlabor Units", kUnitsKind},
        {kActivityAtCompletionLaborUnitsField, FieldTable::Activity, L"At Completion Labor Units",
         kUnitsKind},
        {kActivityAtCompletionNonlaborUnitsField, FieldTable::Activity,
         L"At Completion Nonlabor Units", kUnitsKind},
        {kActivityBudgetedLaborUnitsField, FieldTable::Activity, L"Budgeted Labor Units",
         kUnitsKind},
        {kActivityBudgetedNonlaborUnitsField, FieldTable::Activity, L"Budgeted Nonlabor Units",
         kUnitsKind},
        {kActivityRemainingLaborUnitsField, FieldTable::Activity, L"Remaining Labor Units",
         kUnitsKind},
        {kActivityActualProgressDateField, FieldTable::Activity, L"Actual Progress Date",
         kDateKind},
        {kActivityGroupNameField, FieldTable::Activity, L"Group Name", kTextKind},
        {kActivityBlProjectFinishField, FieldTable::Activity, L"BL Project Finish", kDateKind},
        {kActivityBlProjectStartField, FieldTable::Activity, L"BL Project Start", kDateKind},
        {kActivityBlProjectDurationField, FieldTable::Activity, L"BL Project Duration",
         kDurationKind},
        {kActivityBl1FinishField, FieldTable::Activity, L"BL1 Finish", kDateKind},
        {kActivityBl1StartField, FieldTable::Activity, L"BL1 Start", kDateKind},
        {kActivityBl1DurationField, FieldTable::Activity, L"BL1 Duration", kDurationKind},
        {kActivityBl1TotalFloatField, FieldTable::Activity, L"BL1 Total Float", kDurationKind},
        {kActivityBl2FinishField, FieldTable::Activity, L"BL2 Finish", kDateKind},
        {kActivityBl2StartField, FieldTable::Activity, L"BL2 Start", kDateKind},
        {kActivityBl3FinishField, FieldTable::Activity, L"BL3 Finish", kDateKind},
        {kActivityBl3StartField, FieldTable::Activity, L"BL3 Start", kDateKind},
        {kProjectDataDateField, FieldTable::Project, L"Data Date", kDateKind},
        {kProjectFinishField, FieldTable::Project, L"Finish", kDateKind},
        {kProjectStartField, FieldTable::Project, L"Start", kDateKind},
        {kProjectAtCompletionDurationField, FieldTable::Project, L"At Completion Duration",
         kDurationKind},
        {kProjectIdField, FieldTable::Project, L"Project ID", kTextKind},
        {kProjectNameField, FieldTable::Project, L"Project Name", kTextKind},
        {kProjectResponsibleManagerField, FieldTable::Project, L"Responsible Manager", kTextKind},
        {kProjectActualCompletedActivitiesField, FieldTable::Project,
         L"Actual Completed Activities", kIntegerKind},
        {kProjectActualInProgressActivitiesField, FieldTable::Project,
         L"Actual In-Progress Activities", kIntegerKind},
        {kProjectActualNotStartedActivitiesField, FieldTable::Project,
         L"Actual Not-Started Activities", kIntegerKind},
        {kProjectAtCompletionLaborUnitsField, FieldTable::Project, L"At Completion Labor Units",
         kUnitsKind},
        {kProjectAtCompletionNonlaborUnitsField, FieldTable::Project,
         L"At Completion Nonlabor Units", kUnitsKind},
        {kWbsCodeField, FieldTable::Wbs, L"WBS Code", kTextKind},
        {kWbsBlProjectFinishField, FieldTable::Wbs, L"BL Project Finish", kDateKind},
        {kWbsBlProjectStartField, FieldTable::Wbs, L"BL Project Start", kDateKind},
        {kWbsFinishField, FieldTable::Wbs, L"Finish", kDateKind},
        {kWbsStartField, FieldTable::Wbs, L"Start", kDateKind},
        {kWbsAtCompletionDurationField, FieldTable::Wbs, L"At Completion Duration", kDurationKind},
        {kWbsBlProjectDurationField, FieldTable::Wbs, L"BL Project Duration", kDurationKind},
        {kWbsProjectStatusField, FieldTable::Wbs, L"Project Status", kProjectStatusKind},
        {kWbsResponsibleManagerField, FieldTable::Wbs, L"Responsible Manager", kTextKind},
        {kWbsPathField, FieldTable::Wbs, L"WBS Path", kTextKind},
        {kWbsActualCompletedActivitiesField, FieldTable::Wbs, L"Actual Completed Activities",
         kIntegerKind},
        {kWbsBlProjectCompletedActivitiesField, FieldTable::Wbs, L"BL Project Completed Activities",
         kIntegerKind},
        {kWbsAtCompletionLaborUnitsField, FieldTable::Wbs, L"At Completion Labor Units",
         kUnitsKind},
        {kWbsAtCompletionNonlaborUnitsField, FieldTable::Wbs, L"At Completion Nonlabor Units",
         kUnitsKind},
        {kWbsBlProjectLaborUnitsField, FieldTable::Wbs, L"BL Project Labor Units", kUnitsKind},
        {kWbsBlProjectNonlaborUnitsField, FieldTable::Wbs, L"BL Project Nonlabor Units",
         kUnitsKind},
        {kWbsNameField, FieldTable::Wbs, L"WBS Name", kTextKind},
        {kWbsGroupNameField, FieldTable::Wbs, L"Group Name", kTextKind},
        {kResourceDefaultUnitsPerTimeField, FieldTable::Resource, L"Default Units / Time",
         kUnitsKind},
        {kResourceMaxUnitsPerTimeField, FieldTable::Resource, L"Max Units / Time", kUnitsKind},
        {kResourcePricePerUnitField, FieldTable::Resource, L"Price / Unit", kUnitsKind},
        {kResourcePricePerUnit2Field, FieldTable::Resource, L"Price / Unit2", kUnitsKind},
        {kResourcePricePerUnit3Field, FieldTable::Resource, L"Price / Unit3", kUnitsKind},
        {kResourcePricePerUnit4Field, FieldTable::Resource, L"Price / Unit4", kUnitsKind},
        {kResourcePricePerUnit5Field, FieldTable::Resource, L"Price / Unit5", kUnitsKind},
        {kResourceIdField, FieldTable::Resource, L"Resource ID", kTextKind},
        {kResourceNameField, FieldTable::Resource, L"Resource Name", kTextKind},
        {kResourceNotesField, FieldTable::Resource, L"Resource Notes", kTextKind},
        {kFirstPredecessorField, FieldTable::Predecessor, L"Early Finish", kDateKind},
        {kPredecessorLagField, FieldTable::Predecessor, L"Lag", kDurationKind},
        {kFirstSuccessorField, FieldTable::Successor, L"Early Finish", kDateKind},
        {kSuccessorLagField, FieldTable::Successor, L"Lag", kDurationKind},
        {kAssignmentActivityIdField, FieldTable::Assignment, L"Activity ID", kTextKind},
        {kAssignmentActivityStatusField, FieldTable::Assignment, L"Activity Status", kTextKind},
        {kAssignmentResourceIdNameField, FieldTable::Assignment, L"Resource ID Name", kTextKind},
        {kAssignmentResourceIdField, FieldTable::Assignment, L"Resource ID", kTextKind},
        {kAssignmentCostAccountField, FieldTable::Assignment, L"Cost Account", kTextKind},
        {kAssignmentRoleField, FieldTable::Assignment, L"Role", kTextKind},
        {kAssignmentFinishField, FieldTable::Assignment, L"Finish", kDateKind},
        {kAssignmentStartField, FieldTable::Assignment, L"Start", kDateKind},
        {kAssignmentActualFinishField, FieldTable::Assignment, L"Actual Finish", kDateKind},
        {kAssignmentActualStartField, FieldTable::Assignment, L"Actual Start", kDateKind},
        {kAssignmentActualDurationField, FieldTable::Assignment, L"Actual Duration", kDurationKind},
        {kAssignmentAtCompletionDurationField, FieldTable::Assignment, L"At Completion Duration",
         kDurationKind},
        {kAssignmentAssignedByField, FieldTable::Assignment, L"Assigned by", kTextKind},
        {kAssignmentWbsField, FieldTable::Assignment, L"WBS", kTextKind},
        {kAssignmentUnitsPercentCompleteField, FieldTable::Assignment, L"Units % Complete",
         kPercentKind},
        {kAssignmentActualUnitsField, FieldTable::Assignment, L"Actual Units", kUnitsKind},
        {kAssignmentAtCompletionUnitsField, FieldTable::Assignment, L"At Completion Units",
         kUnitsKind},
        {kAssignmentBudgetedUnitsField, FieldTable::Assignment, L"Budgeted Units", kUnitsKind},
        {kUsageActualCostField, FieldTable::Usage, L"Actual Cost", kCostKind},
        {kUsageAtCompletionCostField, FieldTable::Usage, L"At Completion Cost", kCostKind},
        {kUsageBudgetedCostField, FieldTable::Usage, L"Budgeted Cost", kCostKind},
        {kUsageRemainingEarlyCostField, FieldTable::Usage, L"Remaining Early Cost", kCostKind},
        {kUsageRemainingLateCostField, FieldTable::Usage, L"Remaining Late Cost", kCostKind},
        {kUsageActualUnitsField, FieldTable::Usage, L"Actual Units", kUnitsKind},
        {kUsageAtCompletionUnitsField, FieldTable::Usage, L"At Completion Units", kUnitsKind},
        {kUsageBudgetedUnitsField, FieldTable::Usage, L"Budgeted Units", kUnitsKind},
        {kUsageRemainingEarlyUnitsField, FieldTable::Usage, L"Remaining Early Units", kUnitsKind},
        {kUsageRemainingLateUnitsField, FieldTable::Usage, L"Remaining Late Units", kUnitsKind},
        {kUsageCumActualCostField, FieldTable::Usage, L"Cum Actual Cost", kCostKind},
        {kUsageCumAtCompletionCostField, FieldTable::Usage, L"Cum At Completion Cost", kCostKind},
        {kUsageCumBudgetedCostField, FieldTable::Usage, L"Cum Budgeted Cost", kCostKind},
        {kUsageCumRemainingEarlyCostField, FieldTable::Usage, L"Cum Remaining Early Cost",
         kCostKind},
        {kUsageCumRemainingLateCostField, FieldTable::Usage, L"Cum Remaining Late Cost", kCostKind},
        {kUsageCumActualUnitsField, FieldTable::Usage, L"Cum Actual Units", kUnitsKind},
        {kUsageCumAtCompletionUnitsField, FieldTable::Usage, L"Cum At Completion Units",
         kUnitsKind},
        {kUsageCumBudgetedUnitsField, FieldTable::Usage, L"Cum Budgeted Units", kUnitsKind},
        {kUsageCumRemainingEarlyUnitsField, FieldTable::Usage, L"Cum Remaining Early Units",
         kUnitsKind},
        {kUsageCumRemainingLateUnitsField, FieldTable::Usage, L"Cum Remaining Late Units",
         kUnitsKind},
        {kLastUsageField, FieldTable::Usage, L"Cum Unstaffed Remaining Units", kUnitsKind},
    };
    // The captions in the list are English, so this language has to be in place when the catalogue
    // is constructed.
    LabelTable::Instance().SetUpLanguage(L"ENU");
    const FieldCatalog catalog;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The search is limited to the table named in the row. A constant that pointed to a field
        // of another table would be found by FindById but fails here.
        const auto fields = catalog.Fields(c.table);
        const auto entry = FindFieldDefById(fields.begin(), fields.end(), c.id);
        // Fatal, because the lines below read through the iterator.
        ASSERT_NE(entry, fields.end());
        EXPECT_EQ(entry->TitleView(), c.title);
        EXPECT_EQ(entry->ValueKind(), c.valueKind);
    }
}

// Code outside the catalogue reads runs of ids through field_ids.h; each run must still be the
// rows it stands for.
TEST_F(CatalogTest, RunsOfIdsMatchTheirRows) {
    const FieldCatalog catalog;
    // Fetches one row by id and records a failure if it is missing. It returns a reference, so it
    // relies on Fields giving access to the catalogue's own entries and not to a copy that ends
    // with the lambda. The id is signed because results of the id arithmetic are passed in; a
    // negative one turns into a huge unsigned id and is reported as missing.
    const auto row = [&](FieldTable table, int64_t id) -> const FieldDef& {
        // Stands in for a row that is not found, so that the caller can go on comparing and the
        // other ids are still checked. A fatal assertion is no option here, as GoogleTest allows
        // those only in functions returning void. It is static because the returned reference must
        // outlive the call.
        static const FieldDef none(0, 0, L"", 0, 0, 0, 0, L"", "", 0);
        const auto fields = catalog.Fields(table);
        const auto it = FindFieldDefById(fields.begin(), fields.end(), uint32_t(id));
        EXPECT_NE(it, fields.end()) << id;
        return it != fields.end() ? *it : none;
    };
    using B = BaselineSlot;
    // Ties the slot number used by the id arithmetic to the enumerator stored in the row: 0 is the
    // project baseline, 1 to 3 are the first to third.
    constexpr B kSlots[4] = {B::Project, B::First, B::Second, B::Third};

    // Activity baselines: each slot's values in the record's order, the first eight dates.
    for (int slot = 0; slot < 4; ++slot) {
        // The slots have separate value counts. Slot 0 serves as the model for the other three, so
        // an index that is valid in a later slot must be valid in slot 0 as well.
        for (int index = 0; index < kActivityBaselineValueCounts[slot]; ++index) {
            SCOPED_TRACE(testing::Message() << "slot " << slot << " value " << index);
            // The Baseline check is what shows that the id was computed for the right slot; the
            // comparison of kinds then shows that it hit the right place within the slot.
            const FieldDef& f = row(FieldTable::Activity, ActivityBaselineField(slot, index));
            EXPECT_EQ(f.Baseline(), kSlots[slot]);
            EXPECT_EQ(f.ValueKind(),
                      row(FieldTable::Activity, ActivityBaselineField(0, index)).ValueKind());
            if (index < 8) {
                EXPECT_EQ(f.ValueKind(), kDateKind);
            }
        }
    }
    // WBS baselines: a slot's Finish folds to the latest, its Start to the earliest.
    for (int slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(slot);
        const FieldDef& finish = row(FieldTable::Wbs, kWbsBaselineFinishFields[slot]);
        const FieldDef& start = row(FieldTable::Wbs, kWbsBaselineStartFields[slot]);
        EXPECT_EQ(finish.Baseline(), kSlots[slot]);
        EXPECT_EQ(start.Baseline(), kSlots[slot]);
        EXPECT_EQ(finish.SummaryKind(), kLatestSummary);
        EXPECT_EQ(start.SummaryKind(), kEarliestSummary);
    }
    // The arrays of actual and baseline counts are read in parallel. Entry k of the one must be
    // the baseline of entry k of the other, which the keys show: the baseline key is the actual
    // key with base_ in front.
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const FieldDef& actual = row(FieldTable::Wbs, kWbsActualCountFields[k]);
        const FieldDef& baseline = row(FieldTable::Wbs, kWbsBlProjectCountFields[k]);
        EXPECT_EQ(L"base_" + actual.GetKey(), baseline.GetKey());
    }
    for (size_t n = 0; n < 5; ++n) {
        SCOPED_TRACE(n);
        // The first price has no number in its key and the others count from 2: n = 0 gives
        // cost_per_qty, n = 1 gives cost_per_qty2 and n = 4 gives cost_per_qty5.
        EXPECT_EQ(row(FieldTable::Resource, kResourcePricePerUnitFields[n]).GetKey(),
                  n == 0 ? L"cost_per_qty" : L"cost_per_qty" + std::to_wstring(n + 1));
    }
    // The cost fields are the activity table's cost column group, and only they.
    for (const FieldDef& f : catalog.Fields(FieldTable::Activity)) {
        SCOPED_TRACE(f.FieldId());
        // An equality of two conditions, so it fails both ways: for a cost id outside column group
        // 9, and for a field of that group which IsActivityCostField does not know. A cost field
        // added to the table has to be known to both.
        EXPECT_EQ(IsActivityCostField(f.FieldId()), f.ColumnGroup() == 9);
        if (IsActivityCostField(f.FieldId())) {
            EXPECT_EQ(f.ValueKind(), kCostKind);
        }
    }
    // The two relationship tables agree place for place.
    const auto predecessors = catalog.Fields(FieldTable::Predecessor);
    const auto successors = catalog.Fields(FieldTable::Successor);
    // Fatal, as the loop pairs the two tables by one index.
    ASSERT_EQ(predecessors.size(), successors.size());
    for (size_t i = 0; i < predecessors.size(); ++i) {
        SCOPED_TRACE(predecessors[i].FieldId());
        // Checked on its own because -1 means "no relationship field". If both sides gave -1 the
        // next comparison would hold without proving anything.
        EXPECT_GE(RelationshipPlace(predecessors[i].FieldId()), 0);
        EXPECT_EQ(RelationshipPlace(predecessors[i].FieldId()),
                  RelationshipPlace(successors[i].FieldId()));
        // The same label id means that both sides show the same caption in whatever language is
        // set up, which comparing titles in one language would not prove.
        EXPECT_EQ(predecessors[i].LabelId(), successors[i].LabelId());
        EXPECT_EQ(predecessors[i].ValueKind(), successors[i].ValueKind());
        EXPECT_FALSE(IsSuccessorField(predecessors[i].FieldId()));
        EXPECT_TRUE(IsSuccessorField(successors[i].FieldId()));
    }
    // The ids just before the predecessor run and just after the successor run must be turned down
    // with -1, so a caller can pass an arbitrary id and test the sign.
    EXPECT_EQ(RelationshipPlace(kFirstPredecessorField - 1), -1);
    EXPECT_EQ(RelationshipPlace(kFirstSuccessorField + kRelationshipFieldsPerSide), -1);
    // Usage: costs and units run alike, and a cumulative field accumulates its daily one.
    for (int place = 0; place < int(kUsageRunLength); ++place) {
        SCOPED_TRACE(place);
        // Costs and units are two runs of equal length, and the same place in each must be the
        // same quantity. Only the ending of the keys may differ: a pair such as U:act_cost and
        // U:act_qty would both leave U:act.
        std::wstring cost =
            row(FieldTable::Usage, UsageRunField(kUsageActualCostField, place)).GetKey();
        std::wstring units =
            row(FieldTable::Usage, UsageRunField(kUsageActualUnitsField, place)).GetKey();
        // Has to come before the cuts below: they take off five characters for _cost and four for
        // _qty, and on a key shorter than that the unsigned subtraction would wrap round.
        ASSERT_TRUE(cost.ends_with(L"_cost") && units.ends_with(L"_qty"));
        EXPECT_EQ(cost.substr(0, cost.size() - 5), units.substr(0, units.size() - 4));
    }
    for (const FieldDef& f : catalog.Fields(FieldTable::Usage)) {
        // The daily fields are passed over; each cumulative field is then traced back to its daily
        // one.
        if (!IsCumulativeUsageField(f.FieldId())) continue;
        SCOPED_TRACE(f.FieldId());
        const std::wstring key = f.GetKey();
        ASSERT_TRUE(key.starts_with(L"C:"));
        // The two keys differ in their prefix only. Cutting two characters off a key like
        // C:act_cost and putting U: in front must give the key of the row that DailyUsageField
        // leads to.
        EXPECT_EQ(row(FieldTable::Usage, DailyUsageField(f.FieldId())).GetKey(),
                  L"U:" + key.substr(2));
    }
}

// Needs every caption of the label table.
TEST_F(CatalogTest, TitleLookupsUseTheCaptionsOfConstruction) {
    // French must be set up before `french` is built; that catalogue is used again at the end of
    // the test, after the switch to English.
    LabelTable::Instance().SetUpLanguage(L"FRA");
    FieldCatalog french;
    // French gives these pairs one caption; the lookup yields the one listed first.
    for (auto [later, earlier] :
         {std::pair{215u, 213u}, {216u, 214u}, {238u, 236u}, {239u, 237u}}) {
        SCOPED_TRACE(later);
        // Takes the title of the later field and looks it up: the title of 215 must lead to 213.
        // Ids found by title are therefore not a round trip when captions repeat, and the listing
        // order decides which field wins.
        EXPECT_EQ(
            IdOf(french.FindActivityFieldByTitle(french.FindActivityField(later)->GetTitle())),
            earlier);
    }

    // Reset and set up anew while `french` is still alive, so that the last check can show its
    // titles do not follow the shared label table.
    LabelTable::Instance().ResetForTests();
    LabelTable::Instance().SetUpLanguage(L"ENU");
    FieldCatalog english;
    const std::wstring active = english.FindResourceField(555)->GetTitle();
    // Ties field 555 to its label id, so the title is checked against the label table and not
    // against a copy of the English text.
    EXPECT_EQ(active, GetLabel(1329));
    EXPECT_EQ(IdOf(english.FindResourceFieldByTitle(active)), 555u);
    std::wstring lower = active;
    // Setting bit 0x20 turns ASCII capitals into small letters, A (0x41) into a (0x61), and leaves
    // small letters alone. The result differs from the title in case only, so the null result
    // below shows that titles are compared exactly, unlike keys.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return c | 0x20; });
    EXPECT_EQ(english.FindResourceFieldByTitle(lower), nullptr);
    // The title of this field contains a placeholder, and the catalogue hands it out as it stands.
    // Code that shows the title has to deal with the %s itself.
    EXPECT_NE(english.FindProjectField(367)->GetTitle().find(L"%s"), std::wstring::npos);
    // A catalogue keeps the language it was built in.
    EXPECT_EQ(french.FindResourceField(555)->GetTitle(), L"Actif");
}

}  // namespace
}  // namespace kestrel::document
