// Settings.cfg: the lines written with defaults and read back byte for byte, each key written
// from and read into its own member, the reading rules for hand-edited files, and refusal of
// steps and heights nothing could draw with.
#include "layouts/settings_file.h"

#include "layouts_test_support.h"
#include "values/app_settings.h"

namespace kestrel::view::testing {
namespace {

const char kDefaults[] =
    "unit_UnitOfTime:1\nunit_Decimals:1\nunit_ShowDurationLabel:0\nduration_UnitOfTime:1\n"
    "duration_Decimals:1\nduration_ShowDurationLabel:0\nlayout_rememberChanges:1\n"
    "gridlines_VerticalScale:2\ngridlines_HorizontalScale:5\ngridlines_VerticalEnabled:1\n"
    "gridlines_HorizontalEnabled:1\nencoding:1252\ndateFormat_DateFormat:1\ndateFormat_TimeFormat:"
    "2\n"
    "dateFormat_ShowMinutes:1\ndateFormat_FourDigitYear:0\ndateFormat_MonthName:1\n"
    "dateFormat_LeadingZeroes:1\ndateFormat_DateSeparator:-\nHideEmptyGroup:0\nTableRowHeight:18\n"
    "DetailTableRowHeight:18\nTableRowHeightInUpdateProgressMode:24\n";

class SettingsFileTest : public ::testing::Test {
protected:
    void TearDown() override {
        SavedSettings() = StoredSettings{};
        ResetSettings();
    }
};

TEST_F(SettingsFileTest, DefaultsRoundTripByteForByte) {
    EXPECT_EQ(FormatSettings(StoredSettings{}), kDefaults);
    TempFolder folder("settings_defaults");
    const fs::path file = folder.path() / "kestrel" / "Settings.cfg";
    ASSERT_TRUE(SaveSettings(file));
    EXPECT_EQ(ReadFile(file), kDefaults);
    ASSERT_TRUE(LoadSettings(file));
    ASSERT_TRUE(SaveSettings(file));
    EXPECT_EQ(ReadFile(file), kDefaults);
}

TEST_F(SettingsFileTest, EveryKeyReadsBackIntoTheMemberItWasWrittenFrom) {
    // Every member away from its default and from its neighbours, so that a key left out, or read
    // into another member than it is written from, shows.
    StoredSettings s;
    s.display.unit = {kHours, 3, true};
    s.display.duration = {kWeeks, 2, true};
    s.layout_rememberChanges = false;
    s.gridlines = {7, false, 9, false};
    s.display.encoding = 1251;
    s.display.dateFormat = {2, 0, false, true, false, false, L"."};
    s.HideEmptyGroup = true;
    s.tableFormat = {20, 22};
    s.TableRowHeightInUpdateProgressMode = 30;
    const char kChanged[] =
        "unit_UnitOfTime:0\nunit_Decimals:3\nunit_ShowDurationLabel:1\nduration_UnitOfTime:2\n"
        "duration_Decimals:2\nduration_ShowDurationLabel:1\nlayout_rememberChanges:0\n"
        "gridlines_VerticalScale:7\ngridlines_HorizontalScale:9\ngridlines_VerticalEnabled:0\n"
        "gridlines_HorizontalEnabled:0\nencoding:1251\ndateFormat_DateFormat:2\n"
        "dateFormat_TimeFormat:0\ndateFormat_ShowMinutes:0\ndateFormat_FourDigitYear:1\n"
        "dateFormat_MonthName:0\ndateFormat_LeadingZeroes:0\ndateFormat_DateSeparator:.\n"
        "HideEmptyGroup:1\nTableRowHeight:20\nDetailTableRowHeight:22\n"
        "TableRowHeightInUpdateProgressMode:30\n";
    EXPECT_EQ(FormatSettings(s), kChanged);
    StoredSettings read;
    ParseSettings(kChanged, read);
    EXPECT_TRUE(read == s);
}

TEST_F(SettingsFileTest, ReadingRules) {
    struct Case {
        const char* name;
        const char* file;
        const char* changed;  // the lines that differ from the defaults once written back
    };
    const Case cases[] = {
        {"one key", "TableRowHeight:20\n", "TableRowHeight:20\n"},
        {"digits then text", "TableRowHeight:20px", "TableRowHeight:20\n"},
        {"encoding not a number", "encoding:abc", ""},
        {"encoding 0", "encoding:0", ""},
        {"encoding kept", "encoding:65001", "encoding:65001\n"},
        {"flags are true unless 0", "HideEmptyGroup:false", "HideEmptyGroup:1\n"},
        {"remembering only for 1", "layout_rememberChanges:true", "layout_rememberChanges:0\n"},
        {"a colon first or none", ":TableRowHeight:20\nTableRowHeight 20\n", ""},
        {"unknown keys", "tablerowheight:20\nNothing:1\n", ""},
        {"separator", "dateFormat_DateSeparator:/", "dateFormat_DateSeparator:/\n"},
        {"empty separator", "dateFormat_DateSeparator:", "dateFormat_DateSeparator:\n"},
        {"pairs on one line", "unit_Decimals:2\tduration_Decimals:3",
         "unit_Decimals:2\nduration_Decimals:3\n"},
        {"the last occurrence wins", "unit_Decimals:2\nunit_Decimals:3\n", "unit_Decimals:3\n"},
        {"CR LF line ends", "dateFormat_DateSeparator:.\r\nTableRowHeight:19\r\n",
         "dateFormat_DateSeparator:.\nTableRowHeight:19\n"},
        {"codes are kept as read", "unit_UnitOfTime:9\n", "unit_UnitOfTime:9\n"},
        // Heights and grid-line steps that views would divide by or loop on are refused or capped.
        {"empty height", "TableRowHeight:", ""},
        {"zero height", "TableRowHeight:0\nDetailTableRowHeight:-5\n", ""},
        {"huge height", "TableRowHeightInUpdateProgressMode:100000",
         "TableRowHeightInUpdateProgressMode:500\n"},
        {"zero steps", "gridlines_VerticalScale:0\tgridlines_HorizontalScale:-1", ""},
        {"positive steps", "gridlines_VerticalScale:7\tgridlines_HorizontalScale:3",
         "gridlines_VerticalScale:7\ngridlines_HorizontalScale:3\n"},
    };
    const std::string defaults = kDefaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoredSettings settings;
        ParseSettings(c.file, settings);
        // Keep only the lines that differ from the default file.
        std::string written = FormatSettings(settings), changed;
        for (size_t start = 0; start < written.size();) {
            const size_t end = written.find('\n', start) + 1;
            const std::string line = written.substr(start, end - start);
            if (defaults.find(line) == std::string::npos) changed += line;
            start = end;
        }
        EXPECT_EQ(changed, c.changed);
    }
}

TEST_F(SettingsFileTest, LoadingSetsTheWorkingCopies) {
    TempFolder folder("settings_load");
    const fs::path file = folder.path() / "Settings.cfg";
    EXPECT_FALSE(LoadSettings(file));  // none yet: defaults stay
    EXPECT_EQ(SavedSettings().tableFormat.rowHeight, 18u);
    WriteFile(
        file,
        "duration_UnitOfTime:2\ndateFormat_DateSeparator:/\nencoding:1251\nTableRowHeight:22\n");
    ASSERT_TRUE(LoadSettings(file));
    EXPECT_EQ(Settings().duration.unitOfTime, 2);
    EXPECT_EQ(Settings().dateFormat.separator, L"/");
    EXPECT_EQ(Settings().encoding, 1251u);
    EXPECT_EQ(SavedSettings().tableFormat.rowHeight, 22u);
    // The working copy may change (a workbook's own settings); what is saved is the stored copy.
    Settings().duration.unitOfTime = 4;
    ASSERT_TRUE(SaveSettings(file));
    EXPECT_NE(ReadFile(file).find("duration_UnitOfTime:2\n"), std::string::npos);
}

}  // namespace
}  // namespace kestrel::view::testing
