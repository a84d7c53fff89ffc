// The view set: its open sequence for XER files and workbooks, custom layouts from both folders,
// layout lookup and removal, and the configuration files read at open and written at close.
#include "layouts/view_set.h"

#include <vector>

#include "catalogue/field_catalog.h"
#include "layouts/column_config.h"
#include "layouts/settings_file.h"
#include "alloc_limit.h"
#include "layouts_test_support.h"
#include "model/document.h"
#include "model/task_record.h"
#include "update/progress_updates.h"
#include "values/app_settings.h"
#include "values/number_format.h"

namespace kestrel::view::testing {
namespace {

// Names come in the order the view set holds its layouts, so comparing against a whole list checks
// the order as well as which layouts are left.
std::vector<std::wstring> Names(const ViewSet& views, ViewType type) {
    std::vector<std::wstring> names;
    for (const auto& l : views.Layouts(type)) names.push_back(l->ViewName());
    return names;
}

// The bars keep their order in the layout. GetGanttBars() is dereferenced unchecked, so the layout
// passed in must have a bar list, even if it is empty.
std::vector<std::wstring> BarNames(Layout& layout) {
    std::vector<std::wstring> names;
    for (const auto& b : layout.GetGanttBars()->Bars()) names.push_back(b->name);
    return names;
}

/// A workbook-like document over the small schedule: the catalogue offers only the given fields.
class TestWorkbook : public document::Document_xer {
public:
    // The flag is the answer HasStartFinishFields() gives. It is separate from the catalogue, so a
    // test has to pass a flag that agrees with the field ids it makes available.
    explicit TestWorkbook(bool startAndFinish) : m_startAndFinish(startAndFinish) {}
    bool IsXer() const override { return false; }
    bool IsXls() const override { return true; }
    bool MissesScheduleFields() const override { return true; }
    bool HasStartFinishFields() const override { return m_startAndFinish; }

private:
    bool m_startAndFinish;
};

// Loads the schedule as XER text, then narrows the catalogue to the listed ids, so the fitting for
// workbooks runs over known activities without an .xls file. FindById() is dereferenced unchecked,
// so each id must exist in the catalogue.
std::unique_ptr<TestWorkbook> Workbook(bool startAndFinish,
                                       std::initializer_list<uint32_t> available) {
    auto doc = std::make_unique<TestWorkbook>(startAndFinish);
    // EXPECT and not ASSERT, because ASSERT leaves the function with a plain return, which one
    // that returns a value cannot do.
    EXPECT_TRUE(doc->LoadFromText(SmallSchedule()));
    // Clearing has to come before the loop; afterwards it would take away the fields the loop has
    // just offered.
    doc->fields->ClearAvailability();
    for (uint32_t id : available) doc->fields->FindById(id)->SetAvailable(true);
    return doc;
}

TEST(ViewSetOpen, WorkbookExports) {
    struct Case {
        const char* file;
        std::vector<std::wstring> current;  // by view type; empty text: no current layout
        // How many activity layouts are left once those grouped by missing fields are gone.
        size_t activityLayouts;
    };
    const Case cases[] = {
        // Every column an export could lack: the layouts grouped by missing fields go.
        {"schedule_export.xls",
         {L"Default Activities", L"Default WBS", L"All Projects", L"Default Resources",
          L"Default Resource Assignments"},
         9},
        // Two columns only: the one ungrouped activity layout is left and becomes current.
        {"minimal_export.xls",
         {L"Project Schedule", L"Default WBS", L"All Projects", L"Default Resources", L""},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The user folder is empty, so no custom layouts or saved column files of a user can
        // change what the built-in layouts give.
        ViewSet views({ProgramFolder(), {}});
        EXPECT_TRUE(views.OpenFile(Fixture(c.file), {}));
        ASSERT_NE(views.GetDocument(), nullptr);
        EXPECT_TRUE(views.GetDocument()->IsXls());
        EXPECT_EQ(views.Layouts(ViewType::Activity).size(), c.activityLayouts);
        // The current list is indexed by the view type's number, so a new view type needs a
        // further name in both cases, or the index runs past the end.
        for (int t = 0; t < kViewTypeCount; ++t) {
            const Layout* current = views.GetCurrentLayout(ViewType(t));
            // A missing current layout is turned into empty text, which is how the table writes
            // "none" for the resource assignments of the minimal export.
            EXPECT_EQ(current ? current->ViewName() : L"", c.current[size_t(t)]) << t;
        }
        // A layout may stay only if each field it groups by is offered by the workbook; the counts
        // above would not show a wrong layout kept in place of a right one.
        for (const auto& layout : views.Layouts(ViewType::Activity))
            for (const auto& group : layout->GetGroupSortBy()->GroupBys())
                EXPECT_TRUE(group->GetField()->IsAvailable());
    }
}

TEST(ViewSetOpen, FittingAWorkbookWithoutScheduleFields) {
    ViewSet views({ProgramFolder(), {}});
    // Fields 74 and 62 are the start and end that the universal bar is expected to use below, and
    // the flag is true to match.
    views.SetDocument(Workbook(true, {120, 122, 74, 62, 123, 124, 142, 218, 217}));
    views.PrepareLayouts({});

    // Eight layouts remain of the ten that an XER file gets. "Grouped by WBS path" is one of those
    // dropped.
    EXPECT_EQ(Names(views, ViewType::Activity),
              (std::vector<std::wstring>{L"Activity Status Layout", L"Activity Type Layout",
                                         L"Default Activities", L"Grouped by Finish Monthly",
                                         L"Grouped by Finish Weekly", L"Grouped by Start Monthly",
                                         L"Grouped by Start Weekly", L"Project Schedule"}));
    // Columns of missing fields wait, unscaled, at their positions in the kept entries.
    Layout& defaults = *views.GetActivityLayout();
    // The layout file lists eight columns. Four have their field and become real columns; the
    // other four become kept entries, keyed by their position in the full list, so
    // target_drtn_hr_cnt, third in the list, has key 2 and complete_pct, eighth, has key 7.
    EXPECT_EQ(defaults.GetColumnCount(), 4);
    const KeptEntries& kept = *defaults.GetKeptColumnEntries();
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_EQ(kept.at(2).name, L"target_drtn_hr_cnt");
    EXPECT_EQ(kept.at(2).width, 80.0f);
    EXPECT_EQ(kept.at(7).name, L"complete_pct");
    // Writing the column file back puts them where they were.
    EXPECT_EQ(FormatColumnConfig(defaults, ColumnFile::Main),
              "task_code:110\ntask_name:260\ntarget_drtn_hr_cnt:80\nremain_drtn_hr_cnt:80\nstart_"
              "date:110\n"
              "end_date:110\ntotal_float_hr_cnt:70\ncomplete_pct:70\n");

    // The schedule bars give way to one start-to-finish bar on normal and level-of-effort rows.
    EXPECT_EQ(BarNames(defaults),
              (std::vector<std::wstring>{L"Milestone", L"Summary", L"universal_star_finish_bar"}));
    // The universal bar is added after the bars that stay, hence back().
    const GanttBar& universal = *defaults.GetGanttBars()->Bars().back();
    EXPECT_EQ(universal.startField, 74u);
    EXPECT_EQ(universal.endField, 62u);
    ASSERT_NE(universal.filter, nullptr);
    // With kAny a row gets the bar when either of the two filters matches it. The filters pick
    // different kinds of activity, so asking for both at once would leave the bar undrawn.
    EXPECT_EQ(universal.filter->Mode(), kAny);
    ASSERT_EQ(universal.filter->Filters().size(), 2u);
    EXPECT_EQ(universal.filter->Filters()[0]->Id(), -2);
    EXPECT_EQ(universal.filter->Filters()[1]->Id(), -10);
    EXPECT_EQ(universal.middle->shape, 1);
    EXPECT_EQ(universal.middle->color, Color::PaleBlue);

    // WBS and project bars go when their dates are missing; layouts grouped by missing fields go.
    EXPECT_EQ(Names(views, ViewType::Wbs),
              (std::vector<std::wstring>{L"Default WBS", L"WBS List", L"WBS Path Layout"}));
    // The WBS layouts themselves stay usable as tables; they lose just their bars.
    for (const auto& layout : views.Layouts(ViewType::Wbs))
        EXPECT_TRUE(layout->GetGanttBars()->Bars().empty());
    EXPECT_TRUE(HasDatePairFields(views));
}

TEST(ViewSetOpen, WorkbookWithoutStartAndFinish) {
    ViewSet views({ProgramFolder(), {}});
    // Neither 74 nor 62 is offered and the flag is false, so there is nothing to draw even the
    // universal bar from.
    views.SetDocument(Workbook(false, {120, 122, 123, 124}));
    views.PrepareLayouts({});
    // "Default Activities" (grouped by WBS) went: the current name moves to the first layout left.
    EXPECT_EQ(views.CurrentName(ViewType::Activity), L"Activity Status Layout");
    // The current layout is found through the current name, so a name left pointing at a dropped
    // layout would give null here.
    ASSERT_NE(views.GetActivityLayout(), nullptr);
    // In the test before, three bars were left on the default layout; here the milestone and
    // summary bars go as well and no universal bar takes their place.
    for (const auto& layout : views.Layouts(ViewType::Activity))
        EXPECT_TRUE(layout->GetGanttBars()->Bars().empty());
    EXPECT_FALSE(HasDatePairFields(views));
}

TEST(ViewSetOpen, UnknownExtensionsAndRepeatedDocuments) {
    ViewSet views({ProgramFolder(), {}});
    // The extension is refused before anything is set up: there is no document and no layouts are
    // loaded.
    EXPECT_FALSE(views.OpenFile("schedule.txt", {}));
    EXPECT_EQ(views.GetDocument(), nullptr);
    EXPECT_TRUE(views.Layouts(ViewType::Activity).empty());
    // The second call puts its document in place of the first, so the first pointer must not be
    // followed afterwards. The test compares its value and nothing more.
    document::Document* first = views.CreateXerDocument();
    document::Document* second = views.CreateXerDocument();
    EXPECT_EQ(views.GetDocument(), second);
    EXPECT_NE(first, nullptr);
    // An upper-case extension opens too.
    TempFolder folder("upper_ext");
    fs::copy(Fixture("short_rows_v8.2.xer"), folder.path() / "SHORT.XER");
    ViewSet upper({ProgramFolder(), {}});
    EXPECT_TRUE(upper.OpenFile(folder.path() / "SHORT.XER", {}));
    EXPECT_NE(upper.GetActivityLayout(), nullptr);
}

TEST(ViewSetOpen, AFailedOpenKeepsTheOpenDocument) {
    ViewSet views({ProgramFolder(), {}});
    ASSERT_TRUE(views.OpenFile(Fixture("two_projects_v23.12.xer"), {}));
    // The pointer and the layout count are taken before the failures; comparing them after each
    // one shows that neither the document nor its layouts were rebuilt.
    document::Document* open = views.GetDocument();
    const size_t layouts = views.Layouts(ViewType::Activity).size();
    TempFolder folder("failed_open");
    WriteFile(folder.path() / "damaged.xer", "not an export\n%T\tTASK\n");
    // Each file fails at a different point: no ERMHDR header, no file at all, an unknown
    // extension, two password-protected workbooks and an .xls that is not a compound file. They
    // all end in the same message.
    for (const fs::path& bad :
         {folder.path() / "damaged.xer", folder.path() / "missing.xls", fs::path("notes.txt"),
          Fixture("password_protected.xls"), Fixture("password_protected_late.xls"),
          Fixture("not_compound.xls")}) {
        SCOPED_TRACE(bad.string());
        auto opened = views.OpenFile(bad, {});
        // The result holds either success or an error, so the failure is asserted before
        // GetError() is read.
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.GetError().messageId, 213);
        EXPECT_EQ(views.GetDocument(), open);
        EXPECT_EQ(views.Layouts(ViewType::Activity).size(), layouts);
    }
    // Too large for the memory there is: its own message, and the open document stays.
    if (!test::kCanLimitAllocations) return;  // no allocation limit under the sanitizers
    // One task name of 12 MiB (12 << 20 = 12,582,912 bytes) against a limit of 8 MiB (8,388,608
    // bytes), so the file's contents cannot be held whole. The text is built and written before
    // the limit is set, since those steps need the memory themselves.
    std::string huge = "ERMHDR\t8.0\n%T\tTASK\n%F\ttask_id\ttask_name\n%R\t1\t";
    huge.append(12u << 20, 'x');
    WriteFile(folder.path() / "huge.xer", huge + "\n%E\n");
    const test::AllocationLimit limit(8u << 20);
    auto opened = views.OpenFile(folder.path() / "huge.xer", {});
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.GetError().messageId, ViewSet::kOutOfMemoryMessage);
    // The detail carries the full path, so that the message can name the file.
    EXPECT_EQ(opened.GetError().detail, (folder.path() / "huge.xer").wstring());
    EXPECT_EQ(views.GetDocument(), open);
    EXPECT_EQ(views.Layouts(ViewType::Activity).size(), layouts);
}

TEST(ViewSetOpen, WorkbookDisplaySettingsLastWhileItIsOpen) {
    // The user's own choices, stored and in use: weeks, one decimal, no labels, whole percents.
    SavedSettings() = StoredSettings{};
    // These values differ from the defaults and from what the workbook asks for, so a value
    // restored from the wrong place shows.
    SavedSettings().display.duration.unitOfTime = kWeeks;
    SavedSettings().display.unit.unitOfTime = kWeeks;
    SavedSettings().display.duration.decimals = 2;
    // The working copy is filled after the stored one has been changed, and the snapshot below is
    // taken after that. PercentPrecision is a variable of its own outside AppSettings, so it is
    // set and checked separately.
    ApplyWorkingSettings(SavedSettings());
    PercentPrecision = 1;
    const AppSettings user = Settings();
    TempFolder folder("workbook_settings");
    const fs::path settingsFile = folder.path() / "Settings.cfg";

    // schedule_export.xls asks for days and hours, shown as stored with their labels.
    const auto expectShown = [&](const char* step, bool workbook) {
        SCOPED_TRACE(step);
        const AppSettings& s = Settings();
        EXPECT_EQ(s.duration.unitOfTime, workbook ? int32_t(kDays) : user.duration.unitOfTime);
        EXPECT_EQ(s.unit.unitOfTime, workbook ? int32_t(kHours) : user.unit.unitOfTime);
        EXPECT_EQ(s.duration.decimals, workbook ? 0 : user.duration.decimals);
        EXPECT_EQ(s.unit.decimals, workbook ? 0 : user.unit.decimals);
        EXPECT_EQ(s.duration.showLabel, workbook);
        EXPECT_EQ(s.unit.showLabel, workbook);
        EXPECT_EQ(PercentPrecision, workbook ? 3 : 1);
    };
    // Field 80 is the remaining duration. A missing task gives "?", which fails the comparison
    // instead of following a null pointer.
    const auto remainingDuration = [](ViewSet& views) {
        document::TaskRecord* task = views.GetDocument()->FindTaskByCode(s_string(L"A1010"));
        return task ? task->GetValue(80)->to_string() : std::wstring(L"?");
    };
    {
        // The inner block ends the view set's life while a workbook is still open, so the check
        // after it covers the restoring done on destruction.
        ViewSet views({ProgramFolder(), {}});
        ASSERT_TRUE(views.OpenFile(Fixture("schedule_export.xls"), {}));
        expectShown("workbook open", true);
        EXPECT_EQ(remainingDuration(views), L"16d");  // 16 hours as stored, in its unit

        // Saving meanwhile writes the user's settings, not the workbook's.
        ASSERT_TRUE(SaveSettings(settingsFile));
        const std::string saved = ReadFile(settingsFile);
        for (const char* line :
             {"unit_UnitOfTime:2\n", "unit_Decimals:1\n", "unit_ShowDurationLabel:0\n",
              "duration_UnitOfTime:2\n", "duration_Decimals:2\n", "duration_ShowDurationLabel:0\n"})
            EXPECT_NE(saved.find(line), std::string::npos) << line;

        // A date format chosen meanwhile is not undone when the workbook goes.
        Settings().dateFormat.order = 2;
        ASSERT_FALSE(views.OpenFile(Fixture("password_protected.xls"), {}));
        expectShown("failed open", true);  // the workbook is still the open document
        ASSERT_TRUE(views.OpenFile(Fixture("short_rows_v8.2.xer"), {}));
        expectShown("XER file open", false);
        EXPECT_EQ(Settings().dateFormat.order, 2);
        // Back to the user's order, so that the comparison after the block has the snapshot's
        // value to meet.
        Settings().dateFormat.order = user.dateFormat.order;

        // One workbook straight after another: the second must not take the first one's settings
        // for the user's, or those would come back at the end.
        ASSERT_TRUE(views.OpenFile(Fixture("schedule_export.xls"), {}));
        ASSERT_TRUE(views.OpenFile(Fixture("header_only_export.xls"), {}));
        // Weeks is the user's own choice too, so it is the months on the next line that tell this
        // workbook's settings from the user's.
        EXPECT_EQ(Settings().duration.unitOfTime, int32_t(kWeeks));  // this one asks for weeks
        EXPECT_EQ(Settings().unit.unitOfTime, int32_t(kMonths));
        ASSERT_TRUE(views.OpenFile(Fixture("schedule_export.xls"), {}));
        expectShown("workbook after workbook", true);
    }
    expectShown("view set gone", false);
    EXPECT_EQ(Settings().dateFormat.order, user.dateFormat.order);

    // The stored settings, the working settings and the number formats are shared by the whole
    // program, so they are put back for the tests that run later.
    SavedSettings() = StoredSettings{};
    ResetSettings();
    ResetNumberFormats();
}

TEST(ViewSetOpen, AWorkerStillRunningIsStoppedFirst) {
    // Each round replaces a document under a running worker in two ways, by OpenFile and by
    // SetDocument, and then destroys the view set under a third worker. It is repeated because how
    // far a worker has got differs from run to run.
    for (int round = 0; round < 3; ++round) {
        ViewSet views({ProgramFolder(), {}});
        ASSERT_TRUE(views.OpenFile(Fixture("two_projects_v23.12.xer"), {}));
        ASSERT_TRUE(views.GetDocument()->StartPrecompute());
        // Replacing the document, then destroying the view set, never frees one under its worker.
        ASSERT_TRUE(views.OpenFile(Fixture("short_rows_v8.2.xer"), {}));
        views.GetDocument()->StartPrecompute();
        views.SetDocument(LoadXer(SmallSchedule()));
        views.GetDocument()->StartPrecompute();
    }
    // What was made for a replaced document goes with it.
    ViewSet views({ProgramFolder(), {}});
    ASSERT_TRUE(views.OpenFile(Fixture("two_projects_v23.12.xer"), {}));
    // A baseline and a current name other than the default are set up first, so that their going
    // with the replaced document can be seen.
    ASSERT_NE(views.SetBaseline(1, Fixture("two_projects_v23.12.xer")), nullptr);
    views.CurrentName(ViewType::Wbs) = L"WBS List";
    ASSERT_TRUE(views.OpenFile(Fixture("short_rows_v8.2.xer"), {}));
    EXPECT_EQ(views.Layouts(ViewType::Activity).size(), 10u);
    EXPECT_EQ(views.ActivityFilters().size(), 19u);  // 16, "Lookahead..." and the two files define
    EXPECT_EQ(views.Baseline(1), nullptr);
    EXPECT_EQ(views.GetWbsLayout()->ViewName(), L"Default WBS");
    // A layout left over from the replaced document would still name that document as its owner.
    for (const auto& layout : views.Layouts(ViewType::Wbs))
        EXPECT_EQ(layout->Owner(), views.GetDocument());
}

// An activity layout named "Mine" with the single column task_code. The %d takes the column width,
// which serves as a mark of the file a layout was read from.
const char kCustom[] =
    "(0||Layout(view_type|VP_ACT|view_name|Mine)((0||TaskView()((0||Columns()((0||task_code(width|%"
    "d)())))))))";

std::string Custom(int width) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, kCustom, width);
    return buffer;
}

TEST(ViewSetLayouts, CustomLayoutsFromBothFolders) {
    TempFolder user("custom_user");
    TempFolder program("custom_program");
    WriteFile(user.path() / "Layouts/VP_CUST/mine.plf", Custom(111));
    WriteFile(user.path() / "Layouts/VP_CUST/notes.txt", "not a layout");
    WriteFile(program.path() / "Layouts/VP_CUST/mine.plf", Custom(222));
    // The list holds bare file names, not paths, and leaves out other extensions. A folder that
    // does not exist gives an empty list, not an error.
    EXPECT_EQ(EnumerateCustomLayouts(user.path()), std::vector<std::string>{"mine.plf"});
    EXPECT_TRUE(EnumerateCustomLayouts(program.path() / "none").empty());

    ViewSet views({program.path(), user.path()});
    views.SetDocument(LoadXer(SmallSchedule()));
    // The list comes from the user folder, yet each name in it is looked for in both folders. The
    // temporary program folder has no built-in layouts, so the count below is of custom ones.
    views.PrepareLayouts(EnumerateCustomLayouts(user.path()));
    ASSERT_EQ(views.Layouts(ViewType::Activity).size(),
              2u);  // the one name, read from both folders
    views.CurrentName(ViewType::Activity) = L"Mine";
    Layout* fromUser = views.GetActivityLayout();
    ASSERT_NE(fromUser, nullptr);
    EXPECT_EQ(fromUser->GetColumn(0)->Width(), 111.0f);  // read first, found first

    const std::string userPath = (user.path() / "Layouts/VP_CUST/mine.plf").string();
    const std::string programPath = (program.path() / "Layouts/VP_CUST/mine.plf").string();
    // The two layouts share a file name, so a lookup has to go by the full path to tell them
    // apart.
    EXPECT_EQ(views.FindLayout(userPath), fromUser);
    EXPECT_EQ(views.FindLayout(programPath)->GetColumn(0)->Width(), 222.0f);
    // Listed under a name of its own, so that it can be chosen too.
    EXPECT_EQ(views.FindLayout(programPath)->ViewName(), L"Mine (2)");
    // The last eight characters are "mine.plf". The same path in capitals finds nothing: the
    // lookup compares letter case.
    std::string upper = userPath;
    upper.replace(upper.size() - 8, 8, "MINE.PLF");
    EXPECT_EQ(views.FindLayout(upper), nullptr);

    // Removing hands the layout over to the caller, so fromUser stays a valid pointer for as long
    // as removed lives, including in the second call below.
    std::unique_ptr<Layout> removed = views.RemoveLayout(fromUser);
    ASSERT_EQ(removed.get(), fromUser);
    // The name leaves the list although the program folder's copy of mine.plf is still loaded.
    EXPECT_TRUE(views.CustomLayoutFiles().empty());
    EXPECT_EQ(views.Layouts(ViewType::Activity).size(), 1u);
    views.CurrentName(ViewType::Activity) = L"Mine (2)";
    ASSERT_NE(views.GetActivityLayout(), nullptr);
    EXPECT_EQ(views.GetActivityLayout()->GetColumn(0)->Width(), 222.0f);
    EXPECT_EQ(views.RemoveLayout(fromUser), nullptr);  // no longer held
}

// The frame hands over a document loaded on a thread of its own.
TEST(ViewSetOpen, AdoptingALoadedDocument) {
    TempFolder user("adopt_user");
    TempFolder program("adopt_program");
    WriteFile(user.path() / "Layouts/VP_CUST/mine.plf", Custom(111));
    WriteFile(program.path() / "Layouts/VP_CUST/mine.plf", Custom(222));
    WriteFile(program.path() / "Layouts/VP_CUST/theirs.plf", Custom(333));
    ViewSet views({program.path(), user.path()});

    // An XER document's progress updates are set up for the file by its absolute path.
    document::Document* xer = views.AdoptDocument(LoadXer(SmallSchedule()), "plans/tower.xer");
    ASSERT_NE(xer, nullptr);
    EXPECT_EQ(views.GetDocument(), xer);
    const document::ProgressUpdates* updates = document::ProgressUpdates::Find(*xer);
    ASSERT_NE(updates, nullptr);
    EXPECT_EQ(updates->GetDocumentPath(), fs::absolute("plans/tower.xer"));
    EXPECT_EQ(updates->Projects().size(), xer->projects.size());
    // Custom layouts of both folders; a name in both is listed once and read from each.
    EXPECT_EQ(views.CustomLayoutFiles(), (std::vector<std::string>{"mine.plf", "theirs.plf"}));
    // Two copies of mine.plf and one theirs.plf. All three files give the view name "Mine", so the
    // width of 111 shows that the user's copy kept the plain name.
    ASSERT_EQ(views.Layouts(ViewType::Activity).size(), 3u);
    views.CurrentName(ViewType::Activity) = L"Mine";
    EXPECT_EQ(views.GetActivityLayout()->GetColumn(0)->Width(), 111.0f);

    // A workbook has no progress updates.
    document::Document* workbook =
        views.AdoptDocument(Workbook(true, {document::kActivityIdField}), "export.xls");
    ASSERT_NE(workbook, nullptr);
    EXPECT_EQ(document::ProgressUpdates::Find(*workbook), nullptr);
}

TEST(ViewSetFolders, TheUserFoldersAreMadeOnlyInAUserDataFolder) {
    TempFolder user("made_folders");
    // The user data folder is given one level below the temporary folder, and Layouts/VP_CUST is
    // nested, so parent folders have to be made as well.
    ViewSetFolders{{}, user.path() / "kestrel"}.MakeUserFolders();
    for (const char* sub : {"VP_ACT", "VP_WBS", "VP_PROJ", "VP_RES", "VP_ASSGN", "Layouts/VP_CUST"}) {
        SCOPED_TRACE(sub);
        EXPECT_TRUE(fs::is_directory(user.path() / "kestrel" / sub));
    }
    // Without one, nothing lands in the working folder.
    TempFolder cwd("made_nothing");
    // With an empty user folder, paths such as VP_ACT would be relative and land in the working
    // folder. The test moves into an empty one to see that, then moves back before checking,
    // because the working folder belongs to the whole process.
    const fs::path before = fs::current_path();
    fs::current_path(cwd.path());
    ViewSetFolders{{}, {}}.MakeUserFolders();
    fs::current_path(before);
    EXPECT_TRUE(fs::is_empty(cwd.path()));
}

TEST(ViewSetLayouts, RemovingABuiltInLayoutKeepsTheCustomList) {
    ViewSet views({ProgramFolder(), {}});
    views.SetDocument(LoadXer(SmallSchedule()));
    // No a.plf exists; the name just has to survive the removal of a layout that did not come from
    // a custom file.
    views.SetCustomLayoutFiles({"a.plf"});
    views.LoadBuiltInLayouts();
    Layout* wbs = views.GetWbsLayout();
    ASSERT_NE(wbs, nullptr);
    auto removed = views.RemoveLayout(wbs);
    EXPECT_EQ(views.CustomLayoutFiles(), std::vector<std::string>{"a.plf"});
    // Removal does not choose a successor. The current name still says "Default WBS", so there is
    // no current layout, although other WBS layouts are loaded.
    EXPECT_EQ(views.GetWbsLayout(), nullptr);
    EXPECT_EQ(removed->ViewName(), L"Default WBS");
}

TEST(ViewSetConfigs, ReadAtOpenAndWrittenAtClose) {
    TempFolder user("configs_user");
    const fs::path act = user.path() / "VP_ACT";
    // The order and the widths both differ from the layout's own list, which starts with task_code
    // at 110.
    WriteFile(act / "Default Activities_columns.cfg", "task_name:300\ntask_code:90\n");
    // The first line gives the mode, read back below as kAny; then come the filter's id and its
    // two parameters, separated by tabs.
    WriteFile(act / "Default Activities_filters.cfg", "bool_or\n-49\t2\tWeeks\n");
    WriteFile(act / "Grouped by WBS path_columns.cfg", "");  // empty: the file's own list
    WriteFile(act / "Activity Type Layout_columns.cfg", "task_code:90");  // cut short: likewise

    ViewSet views({ProgramFolder(), user.path()});
    views.SetDocument(LoadXer(SmallSchedule()));
    views.PrepareLayouts({});
    Layout& defaults = *views.GetActivityLayout();
    ASSERT_EQ(defaults.GetColumnCount(), 2);
    EXPECT_EQ(defaults.GetColumn(0)->FieldId(), 122u);
    EXPECT_EQ(defaults.GetColumn(0)->Width(), 300.0f);
    for (const auto& layout : views.Layouts(ViewType::Activity)) {
        if (layout->ViewName() == L"Grouped by WBS path" ||
            layout->ViewName() == L"Activity Type Layout") {
            EXPECT_EQ(layout->GetColumnCount(), 9);
        }
    }
    // "Lookahead" with two weeks: the data date (2024-03-06 08:00) plus 14 days.
    ASSERT_EQ(defaults.GetFilterSet()->Filters().size(), 1u);
    const Filter& lookahead = *defaults.GetFilterSet()->Filters()[0];
    EXPECT_EQ(defaults.GetFilterSet()->Mode(), kAny);
    EXPECT_EQ(lookahead.firstParameter, L"2");
    EXPECT_EQ(lookahead.secondParameter, L"Weeks");
    EXPECT_EQ(lookahead.Root()->Children()[0]->AsEntry()->First()->Low().as_int64(),
              s_date(2024, 3, 20, 8, 0).seconds());

    // With the file gone, its return can come only from a save.
    fs::remove(act / "Default Activities_filters.cfg");
    // The result holds the number of files written, so 0 together with success means there was
    // nothing to do, not that something failed.
    auto saved = views.SaveColumnConfigs(false);  // remembering is off: nothing is written
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, 0u);
    EXPECT_FALSE(fs::exists(act / "Default Activities_filters.cfg"));
    saved = views.SaveColumnConfigs(true);
    ASSERT_TRUE(saved);
    EXPECT_GT(*saved, 0u);
    // The deleted file is written anew from the filters held in memory, in the same bytes that
    // were read at open.
    EXPECT_EQ(ReadFile(act / "Default Activities_filters.cfg"), "bool_or\n-49\t2\tWeeks\n");
    EXPECT_EQ(ReadFile(act / "Default Activities_columns.cfg"), "task_name:300\ntask_code:90\n");
    EXPECT_TRUE(fs::exists(act / "Default Activities_pred_columns.cfg"));
    EXPECT_TRUE(
        fs::exists(user.path() / "VP_ASSGN/Default Resource Assignments_spreadsheet_columns.cfg"));
    EXPECT_TRUE(fs::exists(user.path() / "VP_RES/Default Resources_columns.cfg"));
    // A file being written has ".cfg." within its name until it is complete; none may be left once
    // the save is done.
    for (const auto& entry : fs::recursive_directory_iterator(user.path()))
        EXPECT_EQ(entry.path().string().find(".cfg."), std::string::npos) << "temporary file left";

    // A second run reads back what the first wrote.
    ViewSet again({ProgramFolder(), user.path()});
    again.SetDocument(LoadXer(SmallSchedule()));
    again.PrepareLayouts({});
    EXPECT_EQ(again.GetActivityLayout()->GetFilterSet()->Filters()[0]->secondParameter, L"Weeks");
    EXPECT_EQ(again.GetActivityLayout()->GetColumnCount(), 2);
}

TEST(ViewSetConfigs, AFailedSaveNamesItsFolderAndKeepsWhatWasThere) {
    // Ways to fail that hold for every user, root too: a folder that is a file, and a file that
    // is a folder.
    TempFolder user("failed_save");
    // VP_WBS cannot become a folder, and the columns file of the default layout cannot be
    // replaced. The old predecessor columns file beside it shows whether the save goes on after a
    // failure.
    WriteFile(user.path() / "VP_WBS", "not a folder");
    fs::create_directories(user.path() / "VP_ACT/Default Activities_columns.cfg");
    WriteFile(user.path() / "VP_ACT/Default Activities_pred_columns.cfg", "kept\n");
    ViewSet views({ProgramFolder(), user.path()});
    views.SetDocument(LoadXer(SmallSchedule()));
    views.PrepareLayouts({});
    const auto saved = views.SaveColumnConfigs(true);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.GetError().messageId, ViewSet::kSaveFailedMessage);
    // Both VP_ACT and VP_WBS fail, but the error names one folder, VP_ACT.
    EXPECT_EQ(saved.GetError().detail, (user.path() / "VP_ACT").wstring());
    EXPECT_EQ(ReadFile(user.path() / "VP_WBS"), "not a folder");
    EXPECT_TRUE(fs::is_directory(user.path() / "VP_ACT/Default Activities_columns.cfg"));
    // The files that could be written were.
    EXPECT_NE(ReadFile(user.path() / "VP_ACT/Default Activities_pred_columns.cfg"), "kept\n");
    // VP_RES is written in spite of the failures in the other folders.
    EXPECT_TRUE(fs::exists(user.path() / "VP_RES/Default Resources_columns.cfg"));
}

TEST(ViewSetConfigs, AnActivityLayoutWithoutATaskViewTakesItsColumnsFile) {
    TempFolder user("bare_user");
    // This layout has no TaskView and so no columns of its own; those it gets can come only from
    // the columns file.
    WriteFile(user.path() / "Layouts/VP_CUST/bare.plf",
              "(0||Layout(view_type|VP_ACT|view_name|Bare)())");
    WriteFile(user.path() / "VP_ACT/Bare_columns.cfg", "task_name:300\nno_such_field:50\n");

    ViewSet views({ProgramFolder(), user.path()});
    views.SetDocument(LoadXer(SmallSchedule()));
    views.PrepareLayouts({"bare.plf"});
    views.CurrentName(ViewType::Activity) = L"Bare";
    Layout* bare = views.GetActivityLayout();
    ASSERT_NE(bare, nullptr);
    // The field that is not in the catalogue does not become a column.
    ASSERT_EQ(bare->GetColumnCount(), 1);
    EXPECT_EQ(bare->GetColumn(0)->FieldId(), 122u);
    EXPECT_EQ(bare->GetColumn(0)->Width(), 300.0f);
    // The unknown name is kept with its width and written back in its place, so a save does not
    // lose lines that this catalogue cannot resolve.
    EXPECT_EQ(FormatColumnConfig(*bare, ColumnFile::Main), "task_name:300\nno_such_field:50\n");
}

}  // namespace
}  // namespace kestrel::view::testing
