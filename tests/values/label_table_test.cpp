/*
 * Tests the process-wide table that maps integer ids to display texts in English and French.
 * Setting a language by its code picks an index and fills the maps it needs; lookups by id then
 * read French text for FRA and English text for the other known codes. The tests cover that
 * choice, the agreement of both maps with the source rows, absent ids, exact spellings and the two
 * fill functions. The table keeps its state between calls, so loops that try several languages
 * reset it before each one.
 */
#include "values/label_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {
namespace {

// Number of rows in the built-in label list, and so the size of a filled map in either language.
// Adding or removing a label means changing this count too.
constexpr size_t kLabelCount = 609;

// The table is a process-wide singleton: every test starts and ends with it unfilled.
class LabelTableTest : public ::testing::Test {
protected:
    void SetUp() override { LabelTable::Instance().ResetForTests(); }
    void TearDown() override { LabelTable::Instance().ResetForTests(); }
    static LabelTable& Table() { return LabelTable::Instance(); }
};

std::string Narrow(std::wstring_view text) { return std::string(text.begin(), text.end()); }

// Each row replays its codes on an empty table and checks the state left behind. For FRA then RUS
// the index moves from 2 to 7 and both maps stay filled, yet label 1419 reads Yes, because the
// index and not the filled maps decides which text is shown.
TEST_F(LabelTableTest, LanguageCodeSelectsIndexAndFillsOnlyItsMap) {
    struct Case {
        std::vector<std::wstring_view> codes;  // set up in this order
        int32_t index;
        size_t english;
        size_t french;
        std::wstring_view yes;
    };
    const Case cases[] = {
        {{}, 0, 0, 0, L""},  // index 0 before set-up, yet nothing to show
        {{L"ENU"}, 0, kLabelCount, 0, L"Yes"},
        {{L"FRA"}, 2, kLabelCount, kLabelCount, L"Oui"},
        // Languages without texts of their own show the English ones.
        {{L"DEU"}, 1, kLabelCount, 0, L"Yes"},
        {{L"ESP"}, 3, kLabelCount, 0, L"Yes"},
        {{L"ITA"}, 4, kLabelCount, 0, L"Yes"},
        {{L"CHS"}, 5, kLabelCount, 0, L"Yes"},
        {{L"JPN"}, 6, kLabelCount, 0, L"Yes"},
        {{L"RUS"}, 7, kLabelCount, 0, L"Yes"},
        {{L"enu"}, 0, 0, 0, L""},  // codes match case-sensitively
        {{L"Fra"}, 0, 0, 0, L""},
        {{L""}, 0, 0, 0, L""},
        {{L"EN"}, 0, 0, 0, L""},  // and as whole strings
        {{L"ENU "}, 0, 0, 0, L""},
        {{L"FRANCE"}, 0, 0, 0, L""},
        {{L"XYZ"}, 0, 0, 0, L""},
        {{L"FRA", L"FRA"}, 2, kLabelCount, kLabelCount, L"Oui"},  // never duplicates
        {{L"ENU", L"ENU"}, 0, kLabelCount, 0, L"Yes"},
        {{L"DEU", L"fra"}, 1, kLabelCount, 0, L"Yes"},  // an unknown code keeps the earlier choice
        {{L"FRA", L"XYZ"}, 2, kLabelCount, kLabelCount, L"Oui"},
        {{L"FRA", L"RUS"}, 7, kLabelCount, kLabelCount, L"Yes"},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (std::wstring_view code : c.codes) trace += "[" + Narrow(code) + "]";
        SCOPED_TRACE(trace);
        // The fixture resets only around the whole test, so without this a row such as enu would
        // find the maps and index left by the row before it.
        Table().ResetForTests();
        for (std::wstring_view code : c.codes) Table().SetUpLanguage(code);
        EXPECT_EQ(Table().m_language, c.index);
        EXPECT_EQ(Table().English().size(), c.english);
        EXPECT_EQ(Table().French().size(), c.french);
        EXPECT_EQ(Table().GetLabel(1419), c.yes);
        EXPECT_EQ(GetLabel(1419), c.yes);
    }
}

TEST_F(LabelTableTest, BothLanguagesHoldTheSameIdsAndNoEmptyText) {
    std::set<int32_t> sourceIds;
    for (const LabelText& row : BuiltInLabels()) {
        // Checked on the source rows because a map would silently merge two rows with one id.
        EXPECT_TRUE(sourceIds.insert(row.id).second) << "duplicate id " << row.id;
    }
    EXPECT_EQ(sourceIds.size(), kLabelCount);

    for (std::wstring_view code : {L"ENU", L"FRA"}) {
        SCOPED_TRACE(Narrow(code));
        Table().ResetForTests();
        Table().SetUpLanguage(code);
        const LabelTable::Map& map = code == L"ENU" ? Table().English() : Table().French();
        ASSERT_EQ(map.size(), kLabelCount);
        EXPECT_EQ(map.begin()->first, 1024);
        EXPECT_EQ(map.rbegin()->first, 200113);
        std::set<int32_t> ids;
        for (const auto& [id, text] : map) {
            ids.insert(id);
            EXPECT_FALSE(text.empty()) << "empty text for " << id;
            EXPECT_EQ(Table().GetLabel(id), text);
        }
        EXPECT_EQ(ids, sourceIds);
    }
}

TEST_F(LabelTableTest, IdsOutsideTheTableAreEmptyInEveryLanguage) {
    // 1023 and 200114 lie just outside the lowest and highest id, while 1026 falls in a gap
    // between them.
    const int32_t absent[] = {0, -1, 1023, 1026, 200114, INT32_MIN, INT32_MAX};
    for (std::wstring_view code : {L"", L"ENU", L"FRA", L"DEU"}) {
        Table().ResetForTests();
        // An empty code skips set-up, so the lookups also run on a table that holds nothing.
        if (!code.empty()) Table().SetUpLanguage(code);
        for (int32_t id : absent) {
            SCOPED_TRACE(Narrow(code) + " " + std::to_string(id));
            EXPECT_EQ(Table().GetLabel(id), L"");
        }
    }
}

TEST_F(LabelTableTest, TextsAreStoredExactlyAsWritten) {
    struct Case {
        int32_t id;
        std::wstring_view english;
        std::wstring_view french;
    };
    // Compared character for character, so accents, doubled spaces and the two spellings in 3748
    // (œuvre) and 50693 (oeuvre) are part of the expected text; tidying a label in the table fails
    // here.
    const Case cases[] = {
        {1046, L"No", L"Non"},
        {1419, L"Yes", L"Oui"},
        {1024, L"Fixed Duration and Units/Time", L"Durée et unités/période fixes"},
        {1042, L"3 - Normal", L"3 - Normal"},
        {1462, L"FF", L"FF"},
        {1463, L"FS", L"FD"},
        {1464, L"SF", L"DF"},
        {1465, L"SS", L"DD"},
        {4279, L"Thr", L"Jeu"},  // not "Thu"
        {4254, L"Apr", L"avr"},  // French short months are lower case...
        {4255, L"May", L"Mai"},  // ...except May
        {4263, L"January", L"Janvier"},
        {4264, L"February", L"février"},  // the one lower-case French long month
        {200017, L"S", L"D"},
        {200019, L"T", L"M"},
        {200020, L"W", L"M"},
        {200021, L"T", L"J"},
        {200023, L"S", L"S"},
        {90117, L"d", L"j"},
        {200026, L"y", L"a"},
        {200110, L"Lookahead...", L"Regardez..."},
        {200112, L"Total Float Less Than...", L"Le flot total est inférieur à celui..."},
        {200113, L"Has Resource...", L"A une ressource..."},
        {3748, L"Earned Value Labor Units", L"Unités main-d'œuvre valeur acquise"},
        {50693, L"Actual Labor Units", L"Unités main-d'oeuvre réelles"},
        {57215, L"Link %s and At Completion", L"Lier %s et Prévisionnel de fin"},
        {200068, L"BL1 Actual Start", L"Rèference1 Dèbut rèel"},
        {200069, L"BL1 Early Finish", L"Rèference1  Fin au plus tôt"},  // two spaces
        {200089, L"BL1 Actual Duration", L"Référence1 Durée réelle"},
        {200099, L"BL Project Actual Finish", L"Projet de rèfèrence Fin rèelle"},
        {57423, L"Period Actual Units", L"de la période"},
        {1329, L"Active", L"Actif"},
        {40224, L"WBS", L"WBS"},
        {51261, L"Price / Unit", L"Prix/unité"},
        {57389, L"Project", L"Projet"},
    };
    for (std::wstring_view code : {L"ENU", L"FRA"}) {
        Table().ResetForTests();
        Table().SetUpLanguage(code);
        for (const Case& c : cases) {
            SCOPED_TRACE(Narrow(code) + " " + std::to_string(c.id));
            EXPECT_EQ(Table().GetLabel(c.id), code == L"ENU" ? c.english : c.french);
        }
    }
}

// The fillers overwrite by id and leave other ids alone. Entry 1419 goes from stale to Oui to Yes,
// as English is filled last, while 5 is no label id and survives, giving 609 + 1 entries.
TEST_F(LabelTableTest, FillersReplaceTextsAndKeepOtherEntries) {
    LabelTable::Map map = {{5, L"kept"}, {1419, L"stale"}};
    FillFrenchLabels(map);
    FillEnglishLabels(map);
    // The size is checked before the subscripts below, because operator[] would insert a missing
    // key.
    EXPECT_EQ(map.size(), kLabelCount + 1);
    EXPECT_EQ(map[5], L"kept");
    EXPECT_EQ(map[1419], L"Yes");
}

}  // namespace
}  // namespace kestrel
