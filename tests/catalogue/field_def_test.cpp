/*
 * Checks what a field definition answers about itself and how field ids divide the number range.
 * Entries come from the plain constructor, from RunTimeColumn for columns added at load, or from a
 * FieldCatalog, and are then put through the title, key, trait, rollup and search functions. Most
 * tests walk a table of cases, and SCOPED_TRACE names the row that failed. The title test sets a
 * language on the one shared LabelTable and resets it at the end, so the setting does not reach
 * later tests.
 */
#include "catalogue/field_def.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/field_catalog.h"
#include "catalogue/field_ids.h"
#include "catalogue/field_kinds.h"
#include "values/label_table.h"

namespace kestrel::document {
namespace {

// The label id alone decides where the title comes from. Id 1419 gives "Yes" in ENU; 99999999 has
// no text and gives an empty title, not the stored one; only label id 0 falls back to "stored".
TEST(FieldDef, BuiltInTitleComesFromTheLabelEvenWhenEmpty) {
    LabelTable::Instance().ResetForTests();
    LabelTable::Instance().SetUpLanguage(L"ENU");
    const FieldDef labelled(10, 1419, L"stored", 9, 4, 0, 0, L"k", "x", 0);
    const FieldDef missing(10, 99999999, L"stored", 9, 4, 0, 0, L"k", "x", 0);
    const FieldDef unlabelled(10, 0, L"stored", 9, 4, 0, 0, L"k", "x", 0);
    EXPECT_EQ(labelled.GetTitle(), L"Yes");
    EXPECT_EQ(missing.GetTitle(), L"");
    EXPECT_EQ(unlabelled.GetTitle(), L"stored");
    EXPECT_EQ(missing.BaseId(), 10u);

    // A run-time column reports label id 0, so it shows the title it was made with. Its base id
    // (3, the family) and its own id (500001) are kept apart.
    const FieldDef column = FieldDef::RunTimeColumn(3, 500001, L"Phase", 2, 3, 0, 0, L"k", "x", 1);
    EXPECT_EQ(column.GetTitle(), L"Phase");
    EXPECT_EQ(column.LabelId(), 0u);
    EXPECT_EQ(column.BaseId(), 3u);
    EXPECT_EQ(column.FieldId(), 500001u);
    LabelTable::Instance().ResetForTests();
}

TEST(FieldDef, KeysFoldOnlyAsciiLetters) {
    struct Case {
        std::wstring key, searched;
        bool match;
    };
    // The letters of an escape fold like others, so \7C matches \7c, but the escape is not
    // decoded: it does not match a plain bar. Keys must also agree in length.
    const Case cases[] = {
        {L"act_work_cost", L"ACT_Work_Cost", true},
        {L"project\\7Cproj_name", L"PROJECT\\7cPROJ_NAME", true},
        {L"project\\7Cproj_name", L"project|proj_name", false},
        {L"co\u00fbt", L"CO\u00fbT", true},
        {L"co\u00fbt", L"CO\u00dbT", false},  // no folding beyond A-Z
        {L"", L"", true},
        {L"", L"a", false},
        {L"ab", L"abc", false},
        {L"a@", L"a`", false},  // neighbours of the letter ranges stay apart
    };
    for (const Case& c : cases) {
        // Only the trace text is narrowed to char; the match itself gets the wide string.
        SCOPED_TRACE(std::string(c.searched.begin(), c.searched.end()));
        FieldDef entry = FieldDef::RunTimeColumn(2, 100001, L"T", 7, 3, 0, 0, c.key, "x", 0);
        EXPECT_EQ(MatchFieldKey(entry, c.searched), c.match);
        // The Alt match also asks for availability: equal keys do not match until
        // SetAvailable(true), and unequal ones still fail after it.
        EXPECT_FALSE(MatchFieldKeyAlt(entry, c.searched));
        entry.SetAvailable(true);
        EXPECT_EQ(MatchFieldKeyAlt(entry, c.searched), c.match);
    }
    // Unlike keys, the XER name and the title are compared exactly, case included.
    const FieldDef entry =
        FieldDef::RunTimeColumn(2, 100001, L"Title", 7, 3, 0, 0, L"k", "TASK__status_code", 1);
    EXPECT_TRUE(MatchFieldXerName(entry, "TASK__status_code"));
    EXPECT_FALSE(MatchFieldXerName(entry, "task__status_code"));
    EXPECT_TRUE(MatchFieldTitle(entry, L"Title"));
    EXPECT_FALSE(MatchFieldTitle(entry, L"title"));
}

TEST(FieldDef, EncodedTextFields) {
    struct Case {
        uint32_t id;
        bool encoded;
    };
    // Built-in ids are encoded text one by one (52 is, 53 is not). From kBuiltInIdLimit to 100000
    // none is, and above that the added columns are, up to the largest 32-bit id. The base 500000
    // is not, although HasFileText answers true for it.
    const Case cases[] = {
        {0, false},
        {9, false},
        {10, true},
        {52, true},
        {53, false},
        {193, true},
        {624, true},
        {625, true},
        {626, false},
        {761, true},
        {762, false},
        {773, false},
        {kBuiltInIdLimit, false},
        {99999, false},
        {100000, false},
        {100001, true},
        {499999, true},
        {500000, false},
        {500001, true},
        {700005, true},
        {4294967295u, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(IsEncodedTextField(c.id), c.encoded);
    }
}

TEST(FieldDef, TraitsComeFromTheRows) {
    FieldCatalog catalog;
    // Puts one added column beside the built-in rows, so that FindById also finds 100023 below.
    catalog.AddRunTimeColumn(FieldTable::Activity,
                             FieldDef::RunTimeColumn(2, 100023, L"U", 7, 6, 0, 2, L"u", "u", 1));
    using B = BaselineSlot;
    struct Case {
        uint32_t id;
        B slot;
        bool project, primary, wbs, finish;
    };
    // The project flag goes with slot Project and the primary flag with slot First. The WBS flag
    // is independent of the slot: 444, 465, 468 and 469 carry it with four different slots.
    const Case cases[] = {
        {22, B::None, false, false, false, false},
        {23, B::Project, true, false, false, false},
        {28, B::First, false, true, false, false},
        {239, B::First, false, true, false, false},
        {240, B::Second, false, false, false, false},
        {255, B::Third, false, false, false, false},
        {308, B::Second, false, false, false, false},
        {311, B::Third, false, false, false, false},
        {444, B::Project, true, false, true, false},
        {465, B::First, false, true, true, false},
        {468, B::Second, false, false, true, false},
        {469, B::Third, false, false, true, false},
        {479, B::Project, true, false, true, false},
        {62, B::None, false, false, false, true},
        {192, B::None, false, false, false, true},
        {667, B::None, false, false, false, true},
        // An actual finish stays out: a band is not finished while one activity is not.
        {53, B::None, false, false, false, false},
        {471, B::None, false, false, false, false},
        {100023, B::None, false, false, false, false},  // a column the file adds has none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const FieldDef* entry = catalog.FindById(c.id);
        // Has to be an ASSERT, since the lines below dereference the entry.
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->Baseline(), c.slot);
        EXPECT_EQ(entry->IsProjectBaselineField(), c.project);
        EXPECT_EQ(entry->IsPrimaryBaselineField(), c.primary);
        EXPECT_EQ(entry->IsWbsBaselineField(), c.wbs);
        EXPECT_EQ(entry->IsFinishDate(), c.finish);
        EXPECT_EQ(entry->IsFileText(), IsEncodedTextField(c.id));
        // An entry made outside the catalogue for a built-in id is that field.
        const FieldDef made(c.id, 0, L"", 0, entry->ValueKind(), entry->TableIndex(), 0, L"", "",
                            0);
        // The names are empty here, so the slot can only follow from the id, the kind and the
        // table index.
        EXPECT_EQ(made.Baseline(), c.id < kBuiltInIdLimit ? c.slot : B::None);
    }
}

// Dates are numbered in one run and integers and units together in another, both from 0 in
// catalogue order. Fields of kinds date, units, date, integer would get slots 0, 0, 1, 1. Other
// kinds, and the fields of the other tables checked, answer -1.
TEST(FieldDef, WbsDatesAndSumsTakeOneRollupSlotEach) {
    const FieldCatalog catalog;
    std::vector<uint32_t> dates, sums;
    for (const FieldDef& entry : catalog.Fields(FieldTable::Wbs)) {
        SCOPED_TRACE(entry.FieldId());
        const uint32_t kind = entry.ValueKind();
        std::vector<uint32_t>* run = kind == kDateKind                            ? &dates
                                     : kind == kIntegerKind || kind == kUnitsKind ? &sums
                                                                                  : nullptr;
        // The run's size before the push is the number of earlier fields of that run, which is the
        // slot expected here.
        EXPECT_EQ(entry.RollupSlot(), run ? int(run->size()) : -1);
        if (run) run->push_back(entry.FieldId());
    }
    // A node keeps the slots of each kind as bits of one 64-bit mask.
    EXPECT_LE(dates.size(), 64u);
    // Slots 0 to 63 fill the mask; a 65th field in either run would have no bit left.
    EXPECT_LE(sums.size(), 64u);
    for (FieldTable table : {FieldTable::Activity, FieldTable::Project, FieldTable::Usage}) {
        for (const FieldDef& entry : catalog.Fields(table)) EXPECT_EQ(entry.RollupSlot(), -1);
    }
}

TEST(FieldDef, RangeSearchesAnswerTheEndWhenNothingMatches) {
    std::vector<FieldDef> entries = {
        FieldDef::RunTimeColumn(2, 100001, L"A", 7, 3, 0, 0, L"a", "a", 1),
        FieldDef::RunTimeColumn(2, 100002, L"B", 7, 3, 0, 0, L"b", "b", 1),
    };
    EXPECT_EQ(FindFieldDefById(entries.begin(), entries.end(), 100002), entries.begin() + 1);
    // The id search does not look at base ids, nor the base search at column ids. Both entries
    // have base id 2, and the first one is the answer.
    EXPECT_EQ(FindFieldDefById(entries.begin(), entries.end(), 2), entries.end());
    EXPECT_EQ(FindFieldDefByBaseId(entries.begin(), entries.end(), 2), entries.begin());
    EXPECT_EQ(FindFieldDefByBaseId(entries.begin(), entries.end(), 100001), entries.end());
}

TEST(FieldIds, RangesOfTheColumnsAddedAtLoad) {
    struct Case {
        int64_t id;
        bool userField, activityCode, projectCode, fileText;
    };
    // A family's range leaves out its own base and the next one: 500000 is neither a user field
    // nor an activity code. HasFileText is wider and takes in 500000 and 600000.
    const Case cases[] = {
        {-100001, false, false, false, false},  // an id read as a negative int is no column
        {99999, false, false, false, false},
        {100000, false, false, false, false},  // the base itself
        {100001, true, false, false, true},
        {499999, true, false, false, true},
        {500000, false, false, false, true},
        {500001, false, true, false, true},
        {599999, false, true, false, true},
        {600000, false, false, false, true},
        {600001, false, false, true, true},
        {699999, false, false, true, true},
        {700001, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(IsUserField(c.id), c.userField);
        EXPECT_EQ(IsActivityCodeColumn(c.id), c.activityCode);
        EXPECT_EQ(IsProjectCodeColumn(c.id), c.projectCode);
        EXPECT_EQ(HasFileText(c.id), c.fileText);
    }
}

TEST(FieldIds, BuiltInIdsStayClearOfTheFamilies) {
    struct Case {
        int64_t id;
        bool builtIn;
    };
    const Case cases[] = {
        {-1, false},     {2, false},      {5, false},
        {6, true},       {773, true},     {kBuiltInIdLimit, false},
        {100000, false}, {100001, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(IsBuiltInField(c.id), c.builtIn);
        // A base id names a family or a built-in field, never both.
        const int families = IsUserFieldFamily(c.id) + IsActivityCodeFamily(c.id) +
                             IsProjectCodeFamily(c.id) + IsResourceCodeFamily(c.id);
        EXPECT_EQ(families, c.id >= 2 && c.id <= 5 ? 1 : 0);
        if (c.builtIn) {
            EXPECT_EQ(families, 0);
        }
    }
}

TEST(FieldIds, TypeIdsAreReadAboveTheFamilysBase) {
    struct Family {
        const char* name;
        uint32_t (*typeOf)(int64_t);
        uint32_t (*columnId)(uint32_t);
        int64_t base;
    };
    const Family families[] = {
        {"user field", UserFieldTypeOf, UserFieldColumnId, 100000},
        {"activity code", ActivityCodeTypeOf, ActivityCodeColumnId, 500000},
        {"project code", ProjectCodeTypeOf, ProjectCodeColumnId, 600000},
        {"resource code", ResourceCodeTypeOf, ResourceCodeColumnId, 700000},
    };
    for (const Family& f : families) {
        SCOPED_TRACE(f.name);
        // Type 100001 as an activity code makes column 600001, which by range is a project code
        // column. The type still reads back because the caller names the family.
        for (uint32_t type : {1u, 7u, 99999u, 100001u}) {
            EXPECT_EQ(f.columnId(type), f.base + type);
            EXPECT_EQ(f.typeOf(f.columnId(type)), type);  // a record reads past the next base too
        }
        EXPECT_EQ(f.typeOf(f.base), 0u);  // the base itself is no column
        EXPECT_EQ(f.typeOf(f.base - 1), 0u);
        EXPECT_EQ(f.typeOf(-1), 0u);
    }
    EXPECT_EQ(ActivityCodeTypeOf(int64_t(500000) + 4294967296), 0u);  // no type past 32 bits
    // 100000 + 4294867295 is 4294967295, the largest 32-bit id; one type more would wrap round to
    // 0.
    EXPECT_TRUE(UserFieldColumnFits(4294867295u));
    EXPECT_FALSE(UserFieldColumnFits(4294867296u));
    // The limit is exclusive: the type just below it still makes a user field column.
    EXPECT_TRUE(IsUserField(UserFieldColumnId(kUserFieldTypeLimit - 1)));
    EXPECT_FALSE(IsUserField(UserFieldColumnId(kUserFieldTypeLimit)));
}

}  // namespace
}  // namespace kestrel::document
