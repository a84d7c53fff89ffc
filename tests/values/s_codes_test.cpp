/*
 * Runs a family of integer code classes through one shared set of checks on parsing, display,
 * ordering, cloning and comparison with the missing value. AllClasses lists the expected words,
 * defaults, sort order and labels for each class, and Describe wraps the class itself in functions
 * that hand out s_val pointers, so the tests loop without knowing the concrete type. Display words
 * follow the process-wide label table, so the tests that compare them across languages set the
 * language first. A few checks build a class directly for cases the shared list does not hold,
 * such as UTF-8 input or an unlisted value.
 */
#include "values/s_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "values/label_table.h"

namespace kestrel {
namespace {

using ValueBox = std::unique_ptr<s_val>;

struct Word {
    const wchar_t* text;
    int32_t value;
};

struct Display {
    int32_t value;
    const wchar_t* english;
    const wchar_t* french;
};

// One code class, erased so that every class runs through the same checks.
struct CodeClass {
    const char* name;
    std::function<ValueBox(int32_t, bool)> fromInt;
    std::function<ValueBox(std::wstring_view)> fromWide;   // empty: no text constructor
    std::function<ValueBox(std::string_view)> fromNarrow;  // empty: no narrow constructor
    // Casts without a check, so it must be given a value made by the same entry's functions.
    std::function<int32_t(const s_val&)> valueOf;
    std::vector<Word> words;  // every accepted text and its value
    // Value that unrecognised text gives through each constructor. The two agree except for the
    // rate type, where wide text falls back to 0 and narrow text to 5.
    int32_t wideDefault = 0;
    int32_t narrowDefault = 0;
    // When set, a value built from text reports is_null() even if the text was an accepted word.
    bool textSetsNull = false;
    // When set, as_long() returns the code; for the other classes it returns 0.
    bool asLongIsValue = false;
    // When false, less_equal() and greater_equal() must return false for every pair, even two
    // equal values.
    bool fullOrder = false;          // at-most / at-least follow the sort order
    std::vector<int32_t> ascending;  // values in sort order, all distinct ranks
    std::vector<Display> displays;
};

template <class T>
CodeClass Describe(const char* name) {
    CodeClass c;
    c.name = name;
    c.fromInt = [](int32_t v, bool null) { return ValueBox(new T(v, null)); };
    // A class without this constructor leaves the function empty, and the tests check for that
    // before calling it. Wide and narrow are probed separately, so a class may take just one.
    if constexpr (std::is_constructible_v<T, std::wstring_view>)
        c.fromWide = [](std::wstring_view t) { return ValueBox(new T(t)); };
    if constexpr (std::is_constructible_v<T, std::string_view>)
        c.fromNarrow = [](std::string_view t) { return ValueBox(new T(t)); };
    c.valueOf = [](const s_val& v) { return static_cast<const T&>(v).value(); };
    return c;
}

std::vector<CodeClass> AllClasses() {
    std::vector<CodeClass> all;
    // Returns a pointer to the new entry so that a caller can set a flag on it with ->. The
    // pointer must be used at once, because the next push_back may move the entries.
    auto add = [&](CodeClass c, std::vector<Word> words, int32_t wideDefault, int32_t narrowDefault,
                   std::vector<int32_t> ascending, std::vector<Display> displays) {
        c.words = std::move(words);
        c.wideDefault = wideDefault;
        c.narrowDefault = narrowDefault;
        c.ascending = std::move(ascending);
        c.displays = std::move(displays);
        all.push_back(std::move(c));
        return &all.back();
    };

    add(Describe<s_calendar_type>("calendar type"),
        {{L"CA_Base", 0}, {L"CA_Rsrc", 1}, {L"CA_Project", 2}}, 0, 0, {-1, 0, 1, 2},
        {{0, L"Global", L"Global"},
         {1, L"Resource", L"Ressource"},
         {2, L"Project", L"Projet"},
         {3, L"", L""}})
        ->fullOrder = true;

    // This entry accepts French words as well as the English ones and the TK_ codes. Text that
    // matches none gives 0, which displays as empty.
    add(Describe<s_activity_status>("activity status"),
        {{L"TK_Complete", 1},
         {L"Completed", 1},
         {L"Terminé", 1},
         {L"TK_Active", 2},
         {L"In Progress", 2},
         {L"En cours", 2},
         {L"TK_NotStart", 3},
         {L"Not Started", 3},
         {L"Non débutée", 3}},
        0, 0, {0, 1, 2, 3},
        {{0, L"", L""},
         {1, L"Completed", L"Terminé"},
         {2, L"In Progress", L"En cours"},
         {3, L"Not Started", L"Non débutée"}})
        ->asLongIsValue = true;

    // Sorted by English word, not by integer: 4 Finish Milestone, 2 Level of Effort, 1 Resource
    // Dependent, 3 Start Milestone, 0 Task Dependent, 5 WBS Summary.
    add(Describe<s_activity_type>("activity type"),
        {{L"TT_Task", 0},
         {L"Task Dependent", 0},
         {L"TT_Rsrc", 1},
         {L"Resource Dependent", 1},
         {L"TT_LOE", 2},
         {L"Level of Effort", 2},
         {L"TT_Mile", 3},
         {L"Start Milestone", 3},
         {L"TT_FinMile", 4},
         {L"Finish Milestone", 4},
         {L"TT_WBS", 5},
         {L"WBS Summary", 5}},
        0, 0, {4, 2, 1, 3, 0, 5},
        {{0, L"Task Dependent", L"Standard"},
         {1, L"Resource Dependent", L"Dépendante des ressources"},
         {2, L"Level of Effort", L"Tâche enveloppe"},
         {3, L"Start Milestone", L"Jalon de début"},
         {4, L"Finish Milestone", L"Jalon de fin"},
         {5, L"WBS Summary", L"Niveau WBS du résumé"},
         {6, L"", L""}})
        ->fullOrder = true;

    add(Describe<s_leveling_priority>("leveling priority"),
        {{L"PT_Top", 0},
         {L"1 - Top", 0},
         {L"PT_High", 1},
         {L"2 - High", 1},
         {L"PT_Normal", 2},
         {L"3 - Normal", 2},
         {L"PT_Low", 3},
         {L"4 - Low", 3},
         {L"PT_Lowest", 4},
         {L"5 - Lowest", 4}},
        2, 2, {0, 1, 2, 3, 4},
        {{0, L"1 - Top", L"1 - Maximum"},
         {1, L"2 - High", L"2 - Haut"},
         {2, L"3 - Normal", L"3 - Normal"},
         {3, L"4 - Low", L"4 - Faible"},
         {4, L"5 - Lowest", L"5 - Minimum"},
         {5, L"", L""}});

    // Word order again: 3 comes before 1 because '&' sorts before 'a' after the shared "Fixed
    // Duration ", and 2 before 0 because Fixed Units is a prefix of Fixed Units/Time.
    add(Describe<s_duration_type>("duration type"),
        {{L"DT_FixedRate", 0},
         {L"Fixed Units/Time", 0},
         {L"DT_FixedDrtn", 1},
         {L"Fixed Duration and Units/Time", 1},
         {L"DT_FixedQty", 2},
         {L"Fixed Units", 2},
         {L"DT_FixedDUR2", 3},
         {L"Fixed Duration & Units", 3}},
        3, 3, {3, 1, 2, 0},
        {{0, L"Fixed Units/Time", L"Unités/période fixes"},
         {1, L"Fixed Duration and Units/Time", L"Durée et unités/période fixes"},
         {2, L"Fixed Units", L"Unités fixes"},
         {3, L"Fixed Duration & Units", L"Durée et unités fixes"}});

    // Ordered by English word from As Late As Possible (1) to Start On or Before (3). The value 0
    // has no word and ranks last here, although an empty text would sort first.
    add(Describe<s_constraint_type>("constraint type"),
        {{L"CS_ALAP", 1},
         {L"As Late As Possible", 1},
         {L"CS_MSO", 2},
         {L"Start On", 2},
         {L"CS_MSOB", 3},
         {L"Start On or Before", 3},
         {L"CS_MSOA", 4},
         {L"Start On or After", 4},
         {L"CS_MANDSTART", 5},
         {L"Mandatory Start", 5},
         {L"CS_MEO", 6},
         {L"Finish On", 6},
         {L"CS_MEOB", 7},
         {L"Finish On or Before", 7},
         {L"CS_MEOA", 8},
         {L"Finish On or After", 8},
         {L"CS_MANDFIN", 9},
         {L"Mandatory Finish", 9}},
        0, 0, {1, 6, 8, 7, 9, 5, 2, 4, 3, 0},
        {{0, L"", L""},
         {1, L"As Late As Possible", L"Le plus tard possible"},
         {2, L"Start On", L"Début le"},
         {3, L"Start On or Before", L"Début au plus tard le"},
         {4, L"Start On or After", L"Début au plus tôt le"},
         {5, L"Mandatory Start", L"Début impératif"},
         {6, L"Finish On", L"Fin le"},
         {7, L"Finish On or Before", L"Fin au plus tard le"},
         {8, L"Finish On or After", L"Fin au plus tôt le"},
         {9, L"Mandatory Finish", L"Fin impérative"}});

    // In contrast to the constraint type, the wordless 0 ranks first here, followed by Duration
    // (2), Physical (1) and Units (3).
    add(Describe<s_percent_comlete_type>("percent complete type"),
        {{L"CP_Phys", 1},
         {L"Physical", 1},
         {L"CP_Drtn", 2},
         {L"Duration", 2},
         {L"CP_Units", 3},
         {L"Units", 3}},
        0, 0, {0, 2, 1, 3},
        {{0, L"", L""},
         {1, L"Physical", L"Physique"},
         {2, L"Duration", L"Durée"},
         {3, L"Units", L"Unités"}});

    // Integer order, with 3 a gap that has no word but keeps its place between 2 and 4.
    // Unrecognised text gives 5, which displays as empty.
    add(Describe<s_project_status>("project status"),
        {{L"WS_Open", 0},
         {L"Active", 0},
         {L"WS_Closed", 1},
         {L"Inactive", 1},
         {L"WS_Planned", 2},
         {L"Planned", 2},
         {L"WS_Whatif", 4},
         {L"What-if", 4}},
        5, 5, {0, 1, 2, 3, 4, 5},
        {{0, L"Active", L"Actif"},
         {1, L"Inactive", L"Inactif"},
         {2, L"Planned", L"Planifié"},
         {3, L"", L""},
         {4, L"What-if", L"Simulation"},
         {5, L"", L""}});

    add(Describe<s_resource_type>("resource type"),
        {{L"RT_Labor", 0},
         {L"Labor", 0},
         {L"RT_Equip", 1},
         {L"Nonlabor", 1},
         {L"RT_Mat", 2},
         {L"Material", 2}},
        0, 0, {0, 1, 2},
        {{0, L"Labor", L"Main-d'oeuvre"},
         {1, L"Nonlabor", L"Ressources hors main-d'oeuvre"},
         {2, L"Material", L"Matières"}});

    // Values 0 to 2 accept both a price name and a rate name and display the rate name; 3 and 4
    // have only the price name. The defaults differ: unknown wide text gives 0, Standard Rate, and
    // unknown narrow text gives 5, which displays as empty.
    add(Describe<s_rate_type>("rate type"),
        {{L"COST_PER_QTY", 0},
         {L"Price / Unit", 0},
         {L"Standard Rate", 0},
         {L"COST_PER_QTY2", 1},
         {L"Price / Unit2", 1},
         {L"Internal Rate", 1},
         {L"COST_PER_QTY3", 2},
         {L"Price / Unit3", 2},
         {L"External Rate", 2},
         {L"COST_PER_QTY4", 3},
         {L"Price / Unit4", 3},
         {L"COST_PER_QTY5", 4},
         {L"Price / Unit5", 4}},
        0, 5, {0, 1, 2, 3, 4, 5},
        {{0, L"Standard Rate", L"Taux standard"},
         {1, L"Internal Rate", L"Taux interne"},
         {2, L"External Rate", L"Taux externe"},
         {3, L"Price / Unit4", L"Prix/unité4"},
         {4, L"Price / Unit5", L"Prix/unité5"},
         {5, L"", L""}});

    add(Describe<s_relationship_type>("relationship type"),
        {{L"PR_FF", 0},
         {L"FF", 0},
         {L"PR_FS", 1},
         {L"FS", 1},
         {L"PR_SF", 2},
         {L"SF", 2},
         {L"PR_SS", 3},
         {L"SS", 3}},
        1, 1, {-1, 0, 1, 2, 3},
        {{0, L"FF", L"FF"},
         {1, L"FS", L"FD"},
         {2, L"SF", L"DF"},
         {3, L"SS", L"DD"}});

    // Colour names are accepted as input, but the display gives the UDF_ code in both languages.
    // The order still follows the colours: Blue (4), Green (1), Red (2), Yellow (3), then the
    // wordless 0.
    add(Describe<s_custom_indicator>("custom indicator"),
        {{L"UDF_G3", 1},
         {L"Green", 1},
         {L"UDF_G1", 2},
         {L"Red", 2},
         {L"UDF_G2", 3},
         {L"Yellow", 3},
         {L"UDF_G4", 4},
         {L"Blue", 4}},
        0, 0, {4, 1, 2, 3, 0},
        {{0, L"", L""},
         {1, L"UDF_G3", L"UDF_G3"},
         {2, L"UDF_G1", L"UDF_G1"},
         {3, L"UDF_G2", L"UDF_G2"},
         {4, L"UDF_G4", L"UDF_G4"}})
        ->textSetsNull = true;

    // An empty word list states that the class has no text constructor, which the parsing test
    // asserts.
    add(Describe<s_node_type>("node type"), {}, 0, 0, {0, 1, 2},
        {{0, L"WBS", L"WBS"}, {1, L"Project", L"Projet"}, {2, L"", L""}})
        ->fullOrder = true;

    add(Describe<s_logical_data_type>("logical data type"),
        {{L"FT_START_DATE", 0},
         {L"FT_END_DATE", 1},
         {L"FT_TEXT", 2},
         {L"FT_FLOAT_2_DECIMALS", 3},
         {L"FT_MONEY", 4},
         {L"FT_INT", 5},
         {L"FT_STATICTYPE", 6}},
        2, 2, {0, 1, 2, 3, 4, 5, 6},
        {{0, L"Start Date", L"Date de début"},
         {1, L"End Date", L"Date de fin"},
         {2, L"Text", L"Textes"},
         {3, L"Float 2 Decimals", L"Flotter 2 décimales"},
         {4, L"Money", L"Monétaire"},
         {5, L"Integer", L"Nombre entier"},
         {6, L"Static Type", L"Type statique"}});

    add(Describe<s_activity_code_type_scope>("activity code scope"),
        {{L"AS_Global", 0}, {L"AS_EPS", 1}, {L"AS_Project", 2}}, 0, 0, {0, 1, 2},
        {{0, L"Global", L"Global"}, {1, L"EPS", L"EPS"}, {2, L"Project", L"Projet"}})
        ->fullOrder = true;

    // A lone digit is accepted as well as the full word. Text marks the value null even when it
    // matches, so "3 - Skilled" gives value 3 with is_null() true.
    add(Describe<s_proficiency_level>("proficiency level"),
        {{L"1", 1},
         {L"1 - Master", 1},
         {L"2", 2},
         {L"2 - Expert", 2},
         {L"3", 3},
         {L"3 - Skilled", 3},
         {L"4", 4},
         {L"4 - Proficient", 4},
         {L"5", 5},
         {L"5 - Inexperienced", 5}},
        0, 0, {0, 1, 2, 3, 4, 5},
        {{0, L"", L""},
         {1, L"1 - Master", L"1 - Maître"},
         {2, L"2 - Expert", L"2 - Expert"},
         {3, L"3 - Skilled", L"3 - Qualifié"},
         {4, L"4 - Proficient", L"4 - Compétent"},
         {5, L"5 - Inexperienced", L"5 - Inexpérimenté"}})
        ->textSetsNull = true;

    add(Describe<s_rate_source>("rate source"),
        {{L"ST_Custom", 0},
         {L"Override", 0},
         {L"ST_Rsrc", 1},
         {L"Resource", 1},
         {L"ST_Role", 2},
         {L"Role", 2}},
        3, 3, {0, 1, 2, 3},
        {{0, L"Override", L"Override"},
         {1, L"Resource", L"Resource"},
         {2, L"Role", L"Role"},
         {3, L"", L""}});

    add(Describe<s_review_status>("review status"), {}, 0, 0, {0, 1, 2},
        {{0, L"", L""}, {1, L"", L""}});
    return all;
}

// Keeps the low byte of each character, which for code points up to U+00FF is its Latin-1 byte: é
// (U+00E9) becomes 0xE9. Used both for traces and to make the input of the narrow constructors.
std::string Latin1(std::wstring_view text) {
    std::string bytes;
    for (wchar_t c : text) bytes.push_back(char(static_cast<unsigned char>(c)));
    return bytes;
}

class CodeValueTest : public ::testing::Test {
protected:
    // Resets first, since setting up a language does not clear maps filled earlier.
    void SetLanguage(const wchar_t* code) {
        LabelTable::Instance().ResetForTests();
        LabelTable::Instance().SetUpLanguage(code);
    }
    void TearDown() override { SetLanguage(L"ENU"); }
};

TEST_F(CodeValueTest, TextGivesTheWordsValueOrTheDefault) {
    for (const CodeClass& c : AllClasses()) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(bool(c.fromWide), !c.words.empty());
        if (!c.fromWide) continue;
        auto accepted = [&](std::wstring_view t) {
            return std::any_of(c.words.begin(), c.words.end(),
                               [&](const Word& w) { return t == w.text; });
        };
        for (const Word& w : c.words) {
            std::wstring word = w.text;
            SCOPED_TRACE(Latin1(word));
            ValueBox wide = c.fromWide(word);
            EXPECT_EQ(c.valueOf(*wide), w.value);
            EXPECT_EQ(wide->is_null(), c.textSetsNull);
            if (c.fromNarrow) {
                ValueBox narrow = c.fromNarrow(Latin1(word));
                EXPECT_EQ(c.valueOf(*narrow), w.value);
                EXPECT_EQ(narrow->is_null(), c.textSetsNull);
            }
            // Only the whole word, exactly as written, is accepted.
            std::wstring lower = word, upper = word;
            std::transform(lower.begin(), lower.end(), lower.begin(), ::towlower);
            std::transform(upper.begin(), upper.end(), upper.begin(), ::towupper);
            for (const std::wstring& near :
                 {L" " + word, word + L" ", word.substr(0, word.size() - 1), lower, upper}) {
                // A changed form can be a word in its own right: FF in upper case is still FF, and
                // COST_PER_QTY2 without its last character is COST_PER_QTY, value 0.
                if (accepted(near)) continue;
                SCOPED_TRACE("near miss '" + Latin1(near) + "'");
                EXPECT_EQ(c.valueOf(*c.fromWide(near)), c.wideDefault);
                if (c.fromNarrow) {
                    EXPECT_EQ(c.valueOf(*c.fromNarrow(Latin1(near))), c.narrowDefault);
                }
            }
        }
        ValueBox empty = c.fromWide(L"");
        EXPECT_EQ(c.valueOf(*empty), c.wideDefault);
        EXPECT_EQ(empty->is_null(), c.textSetsNull);
        if (c.fromNarrow) {
            EXPECT_EQ(c.valueOf(*c.fromNarrow("")), c.narrowDefault);
        }
    }
}

TEST_F(CodeValueTest, NarrowTextIsComparedByteForByte) {
    // UTF-8 for "é" is two bytes, so it is not the Latin-1 word.
    EXPECT_EQ(s_activity_status(std::string_view("Termin\xC3\xA9")).value(), 0);
    // The literal is split after each \xE9 because a hex escape takes in all the hex digits that
    // follow; joined up, the b and the final e would become part of the escape.
    EXPECT_EQ(s_activity_status(std::string_view("Non d\xE9"
                                                 "but\xE9"
                                                 "e"))
                  .value(),
              3);
    EXPECT_EQ(s_rate_type(std::string_view("Standard Rate")).value(), 0);
    // FS is a relationship word, so it is unknown here and shows the two defaults: 5 for narrow
    // text, 0 for wide.
    EXPECT_EQ(s_rate_type(std::string_view("FS")).value(), 5);
    EXPECT_EQ(s_rate_type(std::wstring_view(L"FS")).value(), 0);
    // The French short forms are display words only.
    EXPECT_EQ(s_relationship_type(std::wstring_view(L"FD")).value(), 1);
}

TEST_F(CodeValueTest, DisplaysTheWordOfTheLabelLanguage) {
    const std::vector<CodeClass> all = AllClasses();
    struct Language {
        const wchar_t* code;
        const wchar_t* Display::*text;
    };
    // DEU and JPN have no texts of their own in the label table, so the English column is
    // expected.
    for (Language lang : {Language{L"ENU", &Display::english}, Language{L"FRA", &Display::french},
                          Language{L"DEU", &Display::english}, Language{L"JPN", &Display::english}}) {
        SetLanguage(lang.code);
        for (const CodeClass& c : all) {
            for (const Display& d : c.displays) {
                SCOPED_TRACE(testing::Message()
                             << c.name << " " << d.value << " in " << Latin1(lang.code));
                EXPECT_EQ(c.fromInt(d.value, false)->to_string(), d.*lang.text);
                // The null flag does not blank the text: a null value displays the same word.
                EXPECT_EQ(c.fromInt(d.value, true)->to_string(), d.*lang.text);
            }
            SCOPED_TRACE(c.name);
            EXPECT_EQ(c.fromInt(-7, false)->to_string(), L"");
            EXPECT_EQ(c.fromInt(1000, false)->to_string(), L"");
        }
    }
}

// A value's position in ascending is its expected rank, so comparing i with j states the result
// for each pair. For the activity type, 4 stands at position 0 and 1 at position 2, so 4 is less
// than 1.
TEST_F(CodeValueTest, OrdersByIntegerOrWordRankAndEqualsByInteger) {
    SetLanguage(L"FRA");  // the order of the words does not follow the language
    for (const CodeClass& c : AllClasses()) {
        SCOPED_TRACE(c.name);
        for (size_t i = 0; i < c.ascending.size(); ++i) {
            for (size_t j = 0; j < c.ascending.size(); ++j) {
                SCOPED_TRACE(testing::Message() << c.ascending[i] << " against " << c.ascending[j]);
                ValueBox a = c.fromInt(c.ascending[i], false);
                ValueBox b = c.fromInt(c.ascending[j], true);  // the null flag takes no part
                EXPECT_EQ(a->less(*b), i < j);
                EXPECT_EQ(a->greater(*b), i > j);
                EXPECT_EQ(a->equals(*b), i == j);
                EXPECT_EQ(a->not_equals(*b), i != j);
                // Without fullOrder both calls give false even where equals() is true, so they
                // cannot stand in for "less or equal" there.
                EXPECT_EQ(a->less_equal(*b), c.fullOrder && i <= j);
                EXPECT_EQ(a->greater_equal(*b), c.fullOrder && i >= j);
            }
        }
    }
}

// The activity type 99 has no word and shares the rank of the first word, 4, so neither is less
// than the other and both at-most and at-least hold. Against 0, which ranks fifth, it is less.
// Equality compares integers, so 99 and 4 stay unequal: equal rank must not be read as equal
// value.
TEST_F(CodeValueTest, UnlistedValuesRankFirstButStayDistinct) {
    const s_activity_type unlisted(99), finish(4), task(0);  // Finish Milestone ranks first
    EXPECT_FALSE(unlisted.less(finish));
    EXPECT_FALSE(unlisted.greater(finish));
    EXPECT_TRUE(unlisted.less(task));
    EXPECT_FALSE(unlisted.equals(finish));
    EXPECT_TRUE(unlisted.not_equals(finish));
    EXPECT_TRUE(unlisted.less_equal(finish) && unlisted.greater_equal(finish));
}

TEST_F(CodeValueTest, CloneKeepsClassValueAndNullFlag) {
    for (const CodeClass& c : AllClasses()) {
        SCOPED_TRACE(c.name);
        for (bool null : {false, true}) {
            // 3 is not a listed code of every class, the resource type for one, but the
            // constructor must store it unchanged.
            ValueBox original = c.fromInt(3, null);
            ValueBox copy(original->clone());
            ASSERT_NE(copy.get(), original.get());
            // typeid on a reference to a polymorphic object gives its run-time class, so a clone
            // that came back as some other class fails here.
            const s_val& copied = *copy;
            const s_val& first = *original;
            EXPECT_EQ(typeid(copied), typeid(first));
            EXPECT_EQ(c.valueOf(*copy), 3);
            EXPECT_EQ(copy->is_null(), null);
            EXPECT_TRUE(copy->equals(*original));
            EXPECT_EQ(copy->as_long(), c.asLongIsValue ? 3 : 0);
        }
    }
    const s_custom_indicator red(std::wstring_view(L"Red"));
    ValueBox copy(red.clone());
    EXPECT_TRUE(copy->is_null());
    EXPECT_EQ(copy->to_string(), L"UDF_G1");
}

// A comparison with the missing value is false for all six operators, not_equals() included, so
// here not_equals() is not the negation of equals().
TEST_F(CodeValueTest, TheMissingValueComparesFalse) {
    const s_val& missing = s_val::null_value();
    for (const CodeClass& c : AllClasses()) {
        SCOPED_TRACE(c.name);
        ValueBox v = c.fromInt(0, false);
        EXPECT_FALSE(v->less(missing) || v->less_equal(missing) || v->greater(missing) ||
                     v->greater_equal(missing) || v->equals(missing) || v->not_equals(missing));
        // The text operations are false even when a value is compared with itself.
        EXPECT_FALSE(v->contains(*v) || v->equals_no_case(*v) || v->starts_with(*v) ||
                     v->ends_with(*v));
    }
}

}  // namespace
}  // namespace kestrel
