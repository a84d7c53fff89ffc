// Per-view configuration files: column entries with kept positions, the cases a hand-edited file
// brings, files that must not wipe a layout, the filters file with its parameters, and safe names.
#include "layouts/column_config.h"

#include "layouts_test_support.h"

namespace kestrel::view::testing {
namespace {

// Spells the main columns in order as "field=width " pairs, so one string comparison checks ids,
// order and widths together. Each pair ends in a space, which the expected texts must carry too,
// and a layout without columns gives "". Widths are cut to int: 99.7 reads as 99.
std::string Widths(Layout& layout) {
    std::string text;
    for (int32_t i = 0; i < layout.GetColumnCount(); ++i)
        text += std::to_string(layout.GetColumn(uint32_t(i))->FieldId()) + "=" +
                std::to_string(int(layout.GetColumn(uint32_t(i))->Width())) + " ";
    return text;
}

TEST(ColumnConfig, KeptEntriesSurviveARoundTrip) {
    auto doc = LoadXer(SmallSchedule());
    ActivityLayout layout(doc.get());
    ASSERT_TRUE(ParseColumnConfig(layout, ColumnFile::Main,
                                  "task_code:80\nno_such_key:55.5\ntask_name:200\n"));
    EXPECT_EQ(Widths(layout), "120=80 122=200 ");
    // Kept entries are keyed by their position in the file: no_such_key stands on the second line,
    // so its key is 1. The size is asserted first because at(1) throws when that key is absent.
    ASSERT_EQ(layout.GetKeptColumnEntries()->size(), 1u);
    EXPECT_EQ(layout.GetKeptColumnEntries()->at(1).name, L"no_such_key");
    EXPECT_EQ(layout.GetKeptColumnEntries()->at(1).width, 55.5f);
    // Writing merges the kept entry back between the two real columns at position 1. It keeps its
    // fraction, 55.5, while the widths of real columns are written as whole numbers.
    EXPECT_EQ(FormatColumnConfig(layout, ColumnFile::Main),
              "task_code:80\nno_such_key:55.5\ntask_name:200\n");
    // A second reading of the same file adds nothing.
    ASSERT_TRUE(ParseColumnConfig(layout, ColumnFile::Main,
                                  "task_code:80\nno_such_key:55.5\ntask_name:200\n"));
    EXPECT_EQ(Widths(layout), "120=80 122=200 ");
}

TEST(ColumnConfig, EntriesOfAHandEditedFile) {
    auto doc = LoadXer(SmallSchedule());
    struct Case {
        const char* name;
        const char* file;
        const char* columns;
        const char* written;
    };
    // Keys match without regard to case, so TASK_CODE is a repeat of task_code and its 90 is
    // dropped. In the last case, 1e999 is beyond what a float holds and ends at the upper limit,
    // 10000, while -4 ends at 0.
    const Case cases[] = {
        {"a key twice keeps the first width", "task_code:80\nTASK_CODE:90\n", "120=80 ",
         "task_code:80\n"},
        {"entries sharing a line", "task_code:80\ttask_name:90\n", "120=80 122=90 ",
         "task_code:80\ntask_name:90\n"},
        {"tokens without a key take no position", "nothing\n:5\nodd:1\ntask_code:7\n", "120=7 ",
         "odd:1\ntask_code:7\n"},
        {"widths are truncated when written", "task_code:99.7\n", "120=99 ", "task_code:99\n"},
        {"a CR ends the number", "task_code:42\r\n", "120=42 ", "task_code:42\n"},
        {"negative and huge widths are clamped", "task_code:-4\ttask_name:1e999\n",
         "120=0 122=10000 ", "task_code:0\ntask_name:10000\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh layout, since parsing leaves columns that are already there in
        // place and one case would leak into the next. The document can be shared.
        ActivityLayout layout(doc.get());
        ASSERT_TRUE(ParseColumnConfig(layout, ColumnFile::Main, c.file));
        EXPECT_EQ(Widths(layout), c.columns);
        EXPECT_EQ(FormatColumnConfig(layout, ColumnFile::Main), c.written);
    }
}

TEST(ColumnConfig, AKeptEntryOfAFieldThatAppearsTakesItsPlace) {
    auto doc = LoadXer(SmallSchedule());
    ActivityLayout layout(doc.get());
    layout.AddColumn(120, 80.0f);
    layout.AddColumn(122, 90.0f);
    // Stands for an earlier reading in which start_date was unknown at the front of the file. Now
    // the key resolves to field 74, so the column goes in at position 0 instead of at the end,
    // with the file's width 75 and not the kept 70. Columns the file doesn't name stay, and the
    // kept entry is used up.
    layout.GetKeptColumnEntries()->emplace(0, KeptEntry{L"start_date", 70.0f});
    ASSERT_TRUE(ParseColumnConfig(layout, ColumnFile::Main, "start_date:75\n"));
    EXPECT_EQ(Widths(layout), "74=75 120=80 122=90 ");
    EXPECT_TRUE(layout.GetKeptColumnEntries()->empty());
}

TEST(ColumnConfig, UnusableFilesChangeNothing) {
    auto doc = LoadXer(SmallSchedule());
    struct Case {
        const char* name;
        std::string file;
    };
    const Case cases[] = {
        {"empty", ""},
        {"cut short", "task_code:80\ntask_na"},
        {"no entry", "\n\n# nothing here\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActivityLayout layout(doc.get());
        // This column is the witness: a false result alone would not show that the layout was left
        // as it was. In the "cut short" case even the sound first line, task_code:80, must not be
        // applied.
        layout.AddColumn(122, 90.0f);
        EXPECT_FALSE(ParseColumnConfig(layout, ColumnFile::Main, c.file));
        EXPECT_EQ(Widths(layout), "122=90 ");
    }
    ActivityLayout layout(doc.get());
    EXPECT_FALSE(ReadColumnConfig(layout, ColumnFile::Main, "/no/such/file_columns.cfg"));
    WBSLayout wbs(doc.get());
    EXPECT_FALSE(
        ParseColumnConfig(wbs, ColumnFile::Predecessor, "lag_hr_cnt:5\n"));  // no such list
}

TEST(ColumnConfig, SecondaryLists) {
    auto doc = LoadXer(SmallSchedule());
    ActivityLayout layout(doc.get());
    // Relationship lists take every known key, twice too, and drop the rest.
    ASSERT_TRUE(ParseColumnConfig(layout, ColumnFile::Predecessor,
                                  "lag_hr_cnt:60\nbogus:5\nlag_hr_cnt:61\n"));
    EXPECT_EQ(layout.GetPredColumnCount(), 2);
    // The same key stands for a different field in each list: lag_hr_cnt is 593 among predecessors
    // and 621 among successors, so the ColumnFile value decides the lookup.
    EXPECT_EQ(layout.GetPredColumn(0)->FieldId(), 593u);
    EXPECT_EQ(FormatColumnConfig(layout, ColumnFile::Predecessor),
              "lag_hr_cnt:60\nlag_hr_cnt:61\n");
    ASSERT_TRUE(ParseColumnConfig(layout, ColumnFile::Successor, "lag_hr_cnt:60\n"));
    EXPECT_EQ(layout.GetSuccColumn(0)->FieldId(), 621u);
    // Activity resources skip a field already there and keep unknown keys.
    ASSERT_TRUE(ParseColumnConfig(layout, ColumnFile::ActivityResources,
                                  "target_qty:90\nx:1\ntarget_qty:95\n"));
    EXPECT_EQ(layout.GetResourceColumnCount(), 1);
    // The first width, 90, wins over the later 95, and x:1 comes back although it is no column.
    // The predecessor list above lost its bogus:5 for good.
    EXPECT_EQ(FormatColumnConfig(layout, ColumnFile::ActivityResources), "target_qty:90\nx:1\n");

    // Usage keys hold a colon; the width follows the last one.
    AssignmentLayout assignments(doc.get());
    // "U:total_qty:80" splits into the key "U:total_qty" and the width 80; splitting at the first
    // colon would leave "U" as the key. U:gone:5 names no field, so only two columns appear, yet
    // all three lines are written back.
    const char* grid = "U:total_qty:80\nC:total_qty:75\nU:gone:5\n";
    ASSERT_TRUE(ParseColumnConfig(assignments, ColumnFile::Spreadsheet, grid));
    ASSERT_EQ(assignments.GetSpreadsheetColumnCount(), 2);
    EXPECT_EQ(assignments.GetSpreadsheetColumn(0)->FieldId(), 740u);
    EXPECT_EQ(assignments.GetSpreadsheetColumn(1)->Width(), 75.0f);
    EXPECT_EQ(FormatColumnConfig(assignments, ColumnFile::Spreadsheet), grid);
}

TEST(FilterConfig, SelectionAndParameters) {
    auto views = SmallViewSet();
    views->AddLookaheadFilter();
    ActivityLayout layout(views->GetDocument());
    ASSERT_TRUE(ParseFilterConfig(*views, layout, "bool_or\n-6\n12345\n"));
    ASSERT_NE(layout.GetFilterSet(), nullptr);
    EXPECT_EQ(layout.GetFilterSet()->Mode(), kAny);
    ASSERT_EQ(layout.GetFilterSet()->Filters().size(), 1u);
    EXPECT_EQ(*FormatFilterConfig(layout), "bool_or\n-6\n");  // the id without a filter is gone

    // Without a mode line the selection stays.
    FilterSet* before = layout.GetFilterSet();
    ASSERT_TRUE(ParseFilterConfig(*views, layout, "-4\n-5\n"));
    EXPECT_EQ(layout.GetFilterSet(), before);

    // Parameters come back with their unit and rebuild the filter's value.
    ASSERT_TRUE(
        ParseFilterConfig(*views, layout, "bool_and\r\n-49\t2\tWeeks\r\n-46\t\tWeeks\n-47\tENG\n"));
    EXPECT_EQ(layout.GetFilterSet()->Mode(), kAll);
    // The fields are id, first parameter and unit, parted by tabs. An empty first parameter keeps
    // its tab, or Weeks would move into its place. The CRs of the input are not written back.
    EXPECT_EQ(*FormatFilterConfig(layout), "bool_and\n-49\t2\tWeeks\n-46\t\tWeeks\n-47\tENG\n");
    // Taken by reference and read again after the next parse, so parsing must change the filter in
    // place rather than replace it.
    const Filter& lookahead = *views->FindActivityFilter(-49);
    EXPECT_EQ(lookahead.Root()->Children()[0]->AsEntry()->First()->Low().as_int64(),
              s_date(2024, 3, 20, 8, 0).seconds());
    const FilterValue& tf =
        *views->FindActivityFilter(-46)->Root()->Children()[0]->AsEntry()->First();
    EXPECT_EQ(tf.LowUnit(), 2);
    // The blank number before Weeks is read as zero, hence "0w" with unit code 2.
    EXPECT_EQ(tf.LowText(), L"0w");
    EXPECT_EQ(views->FindActivityFilter(-47)->Root()->Children()[0]->AsEntry()->First()->LowText(),
              L"ENG");

    // An unknown unit word leaves the parameter as it was; other view types read nothing.
    ASSERT_TRUE(ParseFilterConfig(*views, layout, "bool_and\n-49\t3\tFortnights\n"));
    EXPECT_EQ(lookahead.secondParameter, L"Weeks");
    WBSLayout wbs(views->GetDocument());
    EXPECT_FALSE(ParseFilterConfig(*views, wbs, "bool_and\n-108\n"));
    EXPECT_EQ(wbs.GetFilterSet(), nullptr);
    // No value at all, as opposed to an empty text, tells the caller that this view type has no
    // filters file to write.
    EXPECT_FALSE(FormatFilterConfig(wbs).has_value());
}

TEST(ConfigFiles, NamesAreSafeAndWritesAtomic) {
    struct Case {
        const wchar_t* view;
        const char* stem;
    };
    // Separators, control characters and the other reserved signs each become one underscore, as
    // does every dot in a run of two or more: "../../" gives 2+1+2+1 = 6. A single dot stays.
    // U+00E9 fits in one byte and becomes \xe9; U+4E2D does not and becomes an underscore.
    const Case cases[] = {
        {L"Default Activities", "Default Activities"},
        {L"a/b\\c", "a_b_c"},
        {L"../../evil", "______evil"},
        {L"x...y.z", "x___y.z"},
        {L"<q>:\"*?|", "_q______"},
        {L"tab\there\x7f", "tab_here_"},
        {L"caf\u00e9 \u4e2d", "caf\xe9 _"},
        {L"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stem);
        EXPECT_EQ(SafeFileStem(c.view), c.stem);
    }
    EXPECT_EQ(ConfigFileName(L"a/b", ColumnFile::Spreadsheet), "a_b_spreadsheet_columns.cfg");

    auto doc = LoadXer(SmallSchedule());
    TempFolder folder("config_names");
    ActivityLayout layout(doc.get());
    layout.SetViewName(L"../../evil");
    layout.AddColumn(120, 80.0f);
    // VP_ACT does not exist yet, so the write has to create it. Used unchanged, the view name
    // would climb two levels from there and put the file outside the temporary folder.
    ASSERT_TRUE(WriteColumnConfig(layout, ColumnFile::Main, folder.path() / "VP_ACT"));
    EXPECT_EQ(ReadFile(folder.path() / "VP_ACT" / "______evil_columns.cfg"), "task_code:80\n");
    EXPECT_EQ(layout.ViewName(), L"../../evil");  // the shown name stays as written
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::recursive_directory_iterator(folder.path())) ++files;
    EXPECT_EQ(files, 2u);  // the folder and the file: nothing outside, no temporary file left
    // Folders can't be created under /proc, so this reaches the failure path, which must return
    // false and not throw.
    EXPECT_FALSE(WriteColumnConfig(layout, ColumnFile::Main, "/proc/no/such/folder"));
}

}  // namespace
}  // namespace kestrel::view::testing
