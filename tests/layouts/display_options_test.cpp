// What the display option pages decide: the code each offered line stands for, what a list with
// no line chosen keeps, the clamps, and which copy of the settings each page writes.
#include "layouts/display_options.h"

#include <gtest/gtest.h>

#include <cwchar>

#include "layouts/settings_file.h"
#include "platform/message_texts.h"
#include "values/app_settings.h"

namespace kestrel {
namespace {

class DisplayOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        SavedSettings() = StoredSettings{};
        // The lists compare their texts: a table of our own, so that a reworded text does not
        // move these cases.
        platform::MessageTexts::Instance().Clear();
        platform::MessageTexts::Instance().Parse(
            "248\tQuarters\n249\tMonths\n250\tWeeks\n251\tDays\n252\tShifts\n253\tHours\n"
            "260\tYears\n311\tCentral European\n312\tCyrillic\n313\tWestern\n314\tArabic\n"
            "315\tJapanese\n316\tTurkish\n330\tChinese\n");
    }
    void TearDown() override {
        platform::MessageTexts::Instance().Clear();
        ResetSettings();
        SavedSettings() = StoredSettings{};
    }
};

TEST_F(DisplayOptionsTest, UnitAndDecimalsLines) {
    struct Case { const wchar_t* text; int32_t stored; int32_t unit; int32_t decimals; };
    const Case cases[] = {
        {L"Hours", 3, 0, 1},   {L"days", 3, 1, 1},       {L"YEARS", 3, 4, 1},
        {L"Months", 1, 3, 1},
        {L"", 3, 3, 3},        // no line chosen keeps what is stored
        {L"Fortnights", 3, 1, 1},  // a text no line offers falls back
        {L"0", 3, 1, 1},       {L"1", 0, 1, 2},          {L"2", 0, 1, 3},
        {L"3", 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::string(c.text, c.text + wcslen(c.text)));
        EXPECT_EQ(UnitOfTimeOfText(c.text, c.stored), c.unit);
        EXPECT_EQ(DecimalsOfText(c.text, c.stored), c.decimals);
    }
    EXPECT_EQ(DecimalsText(3), L"2");
    EXPECT_EQ(DecimalsText(1), L"0");
    EXPECT_EQ(DecimalsText(0), L"");  // "as stored": no line offers it

    // Stored and shown at once: value texts read the working copy. A date format shown meanwhile
    // and not stored (its page open beside) stays in sight.
    DateFormatSettings shownFormat;
    shownFormat.separator = L"/";
    ShowDateFormat(shownFormat);
    StoreUnits({{0, 3, true}, {2, 2, false}});
    EXPECT_EQ(Settings().dateFormat.separator, L"/");
    EXPECT_EQ(SavedSettings().display.dateFormat.separator, L"-");
    EXPECT_EQ(SavedSettings().display.duration.unitOfTime, 0);
    EXPECT_EQ(SavedSettings().display.duration.decimals, 3);
    EXPECT_TRUE(SavedSettings().display.duration.showLabel);
    EXPECT_EQ(SavedSettings().display.unit.unitOfTime, 2);
    EXPECT_EQ(Settings().duration.decimals, 3);
    EXPECT_EQ(Settings().unit.decimals, 2);
    EXPECT_EQ(StoredUnits().unit.unitOfTime, 2);
}

TEST_F(DisplayOptionsTest, DateFormatIsShownAtOnceAndStoredOnlyWhenAsked) {
    struct Case { int32_t code; int date; int time; };
    const Case cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 1, 2}, {-1, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(DateFormatButton(c.code), c.date);
        EXPECT_EQ(TimeFormatButton(c.code), c.time);
    }
    EXPECT_EQ(SeparatorLine(L"-"), 0);
    EXPECT_EQ(SeparatorLine(L"/"), 2);
    EXPECT_EQ(SeparatorLine(L" "), -1);

    const DateFormatSettings before = ShownDateFormat();
    const std::wstring sampleBefore = DateSample();
    DateFormatSettings changed = before;
    changed.fourDigitYear = !before.fourDigitYear;
    changed.separator = L"/";
    changed.monthName = false;
    ShowDateFormat(changed);
    EXPECT_NE(DateSample(), sampleBefore);
    EXPECT_NE(DateSample().find(L'/'), std::wstring::npos);
    EXPECT_EQ(SavedSettings().display.dateFormat.separator, L"-");  // shown, not stored

    StoreDateFormat(changed);
    EXPECT_EQ(SavedSettings().display.dateFormat.separator, L"/");
    EXPECT_EQ(SavedSettings().display.dateFormat.fourDigitYear, changed.fourDigitYear);
    ShowDateFormat(before);  // what Cancel does
    EXPECT_EQ(DateSample(), sampleBefore);
}

TEST_F(DisplayOptionsTest, GridlineScalesAndTheHorizontalClamp) {
    struct Scale { const wchar_t* text; int32_t stored; int32_t code; };
    const Scale scales[] = {{L"Days", 2, 5}, {L"weeks", 2, 4}, {L"Months", 5, 2},
                            {L"Hours", 2, 8}, {L"", 7, 7},  // a stored 7 no line offers stays
                            {L"Fortnights", 5, 2}};
    for (const Scale& c : scales) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(GridlineScaleOfText(c.text, c.stored), c.code);
    }
    EXPECT_EQ(GridlineScaleText(5), 251);
    EXPECT_EQ(GridlineScaleText(3), 0);

    struct Step { const wchar_t* text; uint32_t step; };
    const Step steps[] = {{L"0", 1},   {L"250", 100}, {L"17", 17},  {L" 42 ", 42}, {L"", 1},
                          {L"abc", 1}, {L"12x", 1},   {L"-5", 1},   {L"100", 100},
                          {L"99999999999999999999999", 100}};
    for (const Step& c : steps) {
        SCOPED_TRACE(::testing::Message() << std::string(c.text, c.text + wcslen(c.text)));
        EXPECT_EQ(HorizontalScaleOfText(c.text), c.step);
    }

    StoreGridlines({4, false, 100, true});
    EXPECT_EQ(SavedSettings().gridlines.verticalScale, 4);
    EXPECT_FALSE(SavedSettings().gridlines.verticalEnabled);
    EXPECT_EQ(SavedSettings().gridlines.horizontalScale, 100u);
    StoreGridlines({0, true, 5, true});  // the charts divide by the step
    EXPECT_EQ(SavedSettings().gridlines.verticalScale, 4);
}

TEST_F(DisplayOptionsTest, RowHeightsKeepAnUnofferedStoredHeightAndNeverStoreZero) {
    EXPECT_EQ(RowHeightLine(18), 3);
    EXPECT_EQ(RowHeightLine(13), -1);  // nothing selected
    EXPECT_EQ(RowHeightLine(1), -1);   // not "12", though it begins with "1"
    struct Case { const wchar_t* text; uint32_t stored; uint32_t height; };
    const Case cases[] = {{L"20", 13, 20}, {L"", 13, 13}, {L"0", 13, 13},
                          {L"-4", 18, 18}, {L"abc", 18, 18}, {L"100000", 18, kMaxRowHeight}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(RowHeightOfText(c.text, c.stored), c.height);
    }

    SavedSettings().tableFormat.rowHeight = 13;
    StoreTableFormat({RowHeightOfText(L"", 13), RowHeightOfText(L"24", 18)});
    EXPECT_EQ(SavedSettings().tableFormat.rowHeight, 13u);
    EXPECT_EQ(SavedSettings().tableFormat.detailRowHeight, 24u);
    StoreTableFormat({0, 0});
    EXPECT_EQ(SavedSettings().tableFormat.rowHeight, 13u);
    EXPECT_EQ(SavedSettings().tableFormat.detailRowHeight, 24u);
    // And what is stored reads back from the file.
    StoredSettings read;
    ParseSettings(FormatSettings(SavedSettings()), read);
    EXPECT_EQ(read.tableFormat.rowHeight, 13u);
}

TEST_F(DisplayOptionsTest, CodePageLines) {
    EXPECT_EQ(CodePageLines().size(), 7u);
    EXPECT_EQ(CodePageLineOf(1251), 1);
    EXPECT_EQ(CodePageLineOf(936), 6);
    EXPECT_EQ(CodePageLineOf(0), CodePageLineOf(1252));  // no file: the list shows 1252
    EXPECT_EQ(CodePageLineOf(1253), -1);
    EXPECT_EQ(CodePageOfText(L"Cyrillic", 1252), 1251u);
    EXPECT_EQ(CodePageOfText(L"Japanese", 1252), 932u);
    EXPECT_EQ(CodePageOfText(L"", 1253), 1253u);
    EXPECT_EQ(CodePageOfText(L"Klingon", 1252), 0u);

    StoreEncoding(1251);
    EXPECT_EQ(SavedSettings().display.encoding, 1251u);
    EXPECT_EQ(Settings().encoding, 1251u);  // the next file opened uses it
    StoreEncoding(0);
    EXPECT_EQ(SavedSettings().display.encoding, 1252u);  // what the file would read back anyway
}

}  // namespace
}  // namespace kestrel
