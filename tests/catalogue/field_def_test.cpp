#include "catalogue/field_def.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/field_catalog.h"
#include "catalogue/field_ids.h"
#include "values/label_table.h"

namespace kestrel::document {
namespace {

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
        SCOPED_TRACE(std::string(c.searched.begin(), c.searched.end()));
        FieldDef entry = FieldDef::RunTimeColumn(2, 100001, L"T", 7, 3, 0, 0, c.key, "x", 0);
        EXPECT_EQ(MatchFieldKey(entry, c.searched), c.match);
        EXPECT_FALSE(MatchFieldKeyAlt(entry, c.searched));
        entry.SetAvailable(true);
        EXPECT_EQ(MatchFieldKeyAlt(entry, c.searched), c.match);
    }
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
    const Case cases[] = {
        {0, false},          {9, false},     {10, true},      {52, true},     {53, false},
        {193, true},         {624, true},    {625, true},     {626, false},   {761, true},
        {762, false},        {773, false},   {774, false},    {99999, false}, {100000, false},
        {100001, true},      {499999, true}, {500000, false}, {500001, true}, {700005, true},
        {4294967295u, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(IsEncodedTextField(c.id), c.encoded);
    }
}

TEST(FieldDef, BaselineFieldsGoByBaseId) {
    FieldCatalog catalog;
    catalog.AddRunTimeColumn(FieldTable::Activity,
                             FieldDef::RunTimeColumn(2, 100023, L"U", 7, 3, 0, 0, L"u", "u", 1));
    struct Case {
        uint32_t id;
        bool project, primary, wbs;
    };
    const Case cases[] = {
        {22, false, false, false},     {23, true, false, false},   {28, false, true, false},
        {239, false, true, false},     {240, false, false, false}, {444, true, false, true},
        {465, false, true, true},      {469, false, false, true},  {479, true, false, true},
        {100023, false, false, false},  // a run-time column's base id is its family, 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const FieldDef* entry = catalog.FindById(c.id);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->IsProjectBaselineField(), c.project);
        EXPECT_EQ(entry->IsPrimaryBaselineField(), c.primary);
        EXPECT_EQ(entry->IsWbsBaselineField(), c.wbs);
    }
}

TEST(FieldDef, RangeSearchesAnswerTheEndWhenNothingMatches) {
    std::vector<FieldDef> entries = {
        FieldDef::RunTimeColumn(2, 100001, L"A", 7, 3, 0, 0, L"a", "a", 1),
        FieldDef::RunTimeColumn(2, 100002, L"B", 7, 3, 0, 0, L"b", "b", 1),
    };
    EXPECT_EQ(FindFieldDefById(entries.begin(), entries.end(), 100002), entries.begin() + 1);
    EXPECT_EQ(FindFieldDefById(entries.begin(), entries.end(), 2), entries.end());
    EXPECT_EQ(FindFieldDefByBaseId(entries.begin(), entries.end(), 2), entries.begin());
    EXPECT_EQ(FindFieldDefByBaseId(entries.begin(), entries.end(), 100001), entries.end());
}

TEST(FieldIds, RangesOfTheColumnsAddedAtLoad) {
    struct Case {
        int64_t id;
        bool userField, activityCode, projectCode, fileText;
    };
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

}  // namespace
}  // namespace kestrel::document
