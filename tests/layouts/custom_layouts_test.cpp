// The user's own layouts and remembered configurations, as the layouts page changes them: import
// into the folder, delete, reset; and the view set following each change in memory.
#include "layouts/custom_layouts.h"

#include <map>

#include "layouts/column_config.h"
#include "layouts_test_support.h"

namespace kestrel::view::testing {
namespace {

const char kMine[] =
    "(0||Layout(view_type|VP_ACT|view_name|Mine)((0||TaskView()((0||Columns()((0||task_code(width|"
    "111)())))))))";

std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
        if (entry.is_regular_file()) names.push_back(fs::relative(entry.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(CustomLayouts, ImportCopiesOnlyNewLayoutFiles) {
    TempFolder user("import_user");
    TempFolder elsewhere("import_source");
    WriteFile(elsewhere.path() / "mine.plf", kMine);
    WriteFile(elsewhere.path() / "SHOUT.PLF", kMine);
    WriteFile(elsewhere.path() / "x.txt", kMine);
    WriteFile(elsewhere.path() / "other/mine.plf",
              "(0||Layout(view_type|VP_WBS|view_name|Other)((0||Columns()((0||wbs_name(width|200)("
              "))))))");
    // A file of a newer version: nodes, keys and a column Kestrel does not know, among its own.
    WriteFile(elsewhere.path() / "newer.plf",
              "(0||Layout(view_type|VP_RES|view_name|Newer|tint|7)((0||Columns()((0||rsrc_hue("
              "width|40)())(0||rsrc_name(width|200)())))(0||Sparkle(on|Y)())))");
    // Files a plain extension check lets through, though the view set would make no layout that
    // could be chosen of them.
    WriteFile(elsewhere.path() / "notes.plf", "Columns: task_code, task_name\n");
    WriteFile(elsewhere.path() / "empty.plf", "");
    WriteFile(elsewhere.path() / "calendar.plf", "(0||Layout(view_type|VP_CAL|view_name|Days)())");
    WriteFile(elsewhere.path() / "nameless.plf", "(0||Layout(view_type|VP_ACT)((0||TaskView()())))");
    WriteFile(elsewhere.path() / "blank.plf", "(0||Layout(view_type|VP_RES|view_name|)())");
    // Whole and named, but its table would have no column to show.
    WriteFile(elsewhere.path() / "colxmns.plf",
              "(0||Layout(view_type|VP_ACT|view_name|Typo)((0||TaskView()((0||Colxmns()((0||task_"
              "code(width|111)())))))))");
    // Texts the view set would still make a layout of, missing what the damage took.
    const std::string status =
        ReadFile(ProgramFolder() / "Layouts/VP_ACT/Activity Status Layout.plf");
    ASSERT_GT(status.size(), 1000u);
    WriteFile(elsewhere.path() / "half.plf", status.substr(0, status.size() / 2));
    WriteFile(elsewhere.path() / "short.plf", status.substr(0, status.size() - 1));
    WriteFile(elsewhere.path() / "joined.plf", status + status);
    WriteFile(elsewhere.path() / "stray.plf",
              "(0||Layout(view_type|VP_RES|view_name|Stray)((0||Columns()((0||rsrc_name(width|"
              "200)())x))))");

    auto copied = ImportCustomLayout(user.path(), elsewhere.path() / "mine.plf");
    ASSERT_TRUE(copied);
    EXPECT_EQ(*copied, CustomLayoutPath(user.path(), "mine.plf"));
    EXPECT_EQ(ReadFile(*copied), kMine);
    ASSERT_TRUE(ImportCustomLayout(user.path(), elsewhere.path() / "SHOUT.PLF"));
    ASSERT_TRUE(ImportCustomLayout(user.path(), elsewhere.path() / "newer.plf"));

    struct Case { fs::path source; int message; };
    const Case refused[] = {
        {elsewhere.path() / "other/mine.plf", kLayoutNotCopiedMessage},  // the name is taken
        {elsewhere.path() / "x.txt", kNotALayoutFileMessage},
        {fs::path(), kNotALayoutFileMessage},
        {elsewhere.path() / "missing.plf", kLayoutNotCopiedMessage},
        {elsewhere.path(), kNotALayoutFileMessage},
        {elsewhere.path() / "notes.plf", kNoLayoutInFileMessage},
        {elsewhere.path() / "empty.plf", kNoLayoutInFileMessage},
        {elsewhere.path() / "calendar.plf", kUnknownLayoutKindMessage},
        {elsewhere.path() / "nameless.plf", kUnnamedLayoutMessage},
        {elsewhere.path() / "blank.plf", kUnnamedLayoutMessage},
        {elsewhere.path() / "colxmns.plf", kNoLayoutInFileMessage},
        {elsewhere.path() / "half.plf", kNoLayoutInFileMessage},
        {elsewhere.path() / "short.plf", kNoLayoutInFileMessage},
        {elsewhere.path() / "joined.plf", kNoLayoutInFileMessage},
        {elsewhere.path() / "stray.plf", kNoLayoutInFileMessage},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.source.string());
        auto result = ImportCustomLayout(user.path(), c.source);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.GetError().messageId, c.message);
        if (c.message >= kNoLayoutInFileMessage) {
            EXPECT_EQ(result.GetError().detail, c.source.filename().wstring());
        }
    }
    // The taken name kept its own file, and nothing else reached the folder.
    EXPECT_EQ(ReadFile(CustomLayoutPath(user.path(), "mine.plf")), kMine);
    EXPECT_EQ(FilesIn(user.path()),
              (std::vector<std::string>{"Layouts/VP_CUST/SHOUT.PLF", "Layouts/VP_CUST/mine.plf",
                                        "Layouts/VP_CUST/newer.plf"}));
    EXPECT_EQ(EnumerateCustomLayouts(user.path()),
              (std::vector<std::string>{"SHOUT.PLF", "mine.plf", "newer.plf"}));
    EXPECT_FALSE(ImportCustomLayout(fs::path(), elsewhere.path() / "mine.plf"));  // no user folder
}

TEST(CustomLayouts, AnImportedLayoutJoinsAndADeletedOneLeavesTheLists) {
    TempFolder user("delete_user");
    TempFolder elsewhere("delete_source");
    WriteFile(elsewhere.path() / "mine.plf", kMine);
    ViewSet views({ProgramFolder(), user.path()});
    views.SetDocument(LoadXer(SmallSchedule()));
    views.PrepareLayouts(EnumerateCustomLayouts(user.path()));
    const size_t builtIn = views.Layouts(ViewType::Activity).size();
    const std::vector<std::string> before = FilesIn(user.path());

    auto copied = ImportCustomLayout(user.path(), elsewhere.path() / "mine.plf");
    ASSERT_TRUE(copied);
    Layout* mine = views.AddCustomLayout(*copied);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->ViewName(), L"Mine");
    EXPECT_EQ(views.Layouts(ViewType::Activity).size(), builtIn + 1);
    EXPECT_EQ(views.CustomLayoutFiles(), std::vector<std::string>{"mine.plf"});

    // The page deletes the file and names its path, made the same way as when it was read.
    ASSERT_TRUE(DeleteCustomLayout(user.path(), "mine.plf"));
    EXPECT_EQ(views.FindLayout(CustomLayoutPath(user.path(), "mine.plf")), mine);
    auto removed = views.RemoveLayout(views.FindLayout(CustomLayoutPath(user.path(), "mine.plf")));
    EXPECT_EQ(removed.get(), mine);
    EXPECT_EQ(views.Layouts(ViewType::Activity).size(), builtIn);
    EXPECT_TRUE(views.CustomLayoutFiles().empty());
    EXPECT_EQ(FilesIn(user.path()), before);

    EXPECT_FALSE(DeleteCustomLayout(user.path(), "mine.plf"));  // gone already
    EXPECT_FALSE(DeleteCustomLayout(user.path(), "../Settings.cfg"));
    EXPECT_FALSE(DeleteCustomLayout(user.path(), ""));
}

// A user's layout named as a built-in one (or as another of the user's) is listed under a name
// of its own, the same in the view set and in the list of the user's files, and keeps it, with
// what is remembered under it, however files come and go and at every open.
TEST(CustomLayouts, ALayoutNamedAsAnotherIsToldApartAndKeepsItsName) {
    TempFolder user("same_name_user");
    TempFolder elsewhere("same_name_source");
    const std::string status =
        ReadFile(ProgramFolder() / "Layouts/VP_ACT/Activity Status Layout.plf");
    for (const char* file : {"Activity Status Layout.plf", "b.plf", "c.plf"})
        WriteFile(elsewhere.path() / file, status);
    WriteFile(elsewhere.path() / "wbs.plf",
              "(0||Layout(view_type|VP_WBS|view_name|Activity Status Layout)((0||Columns()((0||"
              "wbs_name(width|200)())))))");
    const ViewSetFolders folders{ProgramFolder(), user.path()};
    auto open = [&] {
        auto views = std::make_unique<ViewSet>(folders);
        views->SetDocument(LoadXer(SmallSchedule()));
        views->PrepareLayouts(ListCustomLayoutFiles(folders));
        return views;
    };
    using Names = std::map<std::wstring, std::string>;  // listed name: file it is read from
    auto shown = [&](const ViewSet& views) {
        Names names;
        for (const ViewTypeRow& row : ViewTypes())
            for (const auto& layout : views.Layouts(row.type))
                if (layout->ViewName().starts_with(L"Activity Status"))
                    names[std::wstring(row.type == ViewType::Wbs ? L"WBS " : L"") +
                          layout->ViewName()] = fs::path(layout->GetFilePath()).filename().string();
        // The layouts page lists the user's files by the same names, open file or not.
        Names listed;
        for (const NamedLayout& layout : NameCustomLayouts(folders, ListCustomLayoutFiles(folders)))
            listed[std::wstring(layout.type == ViewType::Wbs ? L"WBS " : L"") + layout.name] =
                layout.file;
        for (const auto& [name, file] : listed) {
            SCOPED_TRACE(file);
            EXPECT_EQ(names.count(name), 1u);
            if (names.count(name)) {
                EXPECT_EQ(names.at(name), file);
            }
        }
        return names;
    };
    auto import = [&](ViewSet& views, const char* file) {
        auto copied = ImportCustomLayout(user.path(), elsewhere.path() / file);
        EXPECT_TRUE(copied);
        return copied ? views.AddCustomLayout(*copied) : nullptr;
    };
    const std::wstring builtIn = L"Activity Status Layout";
    const std::wstring second = L"Activity Status Layout (2)";
    const std::wstring third = L"Activity Status Layout (3)";
    const std::string status3 = "Activity Status Layout.plf";

    // Imported while a file is open, each joins under a name of its own, numbered as they come:
    // a file whose name sorts first does not take the number of one there before it.
    auto views = open();
    Layout* b = import(*views, "b.plf");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->ViewName(), second);
    ASSERT_NE(import(*views, status3.c_str()), nullptr);
    ASSERT_NE(import(*views, "wbs.plf"), nullptr);  // a name taken in another view is free here
    const Names imported{
        {builtIn, status3}, {second, "b.plf"}, {third, status3}, {L"WBS " + builtIn, "wbs.plf"}};
    EXPECT_EQ(shown(*views), imported);
    // A change made to it is remembered under its own name, not the built-in one's.
    views->CurrentName(ViewType::Activity) = second;
    ASSERT_EQ(views->GetActivityLayout(), b);
    b->GetColumns()->resize(1);
    ASSERT_TRUE(views->SaveColumnConfigs(true));
    const fs::path remembered = views->ConfigFile(ViewType::Activity, second, "_columns.cfg");
    EXPECT_TRUE(fs::exists(remembered));
    views.reset();

    // The next open lists and remembers them the same; the built-in layout kept its columns.
    views = open();
    EXPECT_EQ(shown(*views), imported);
    views->CurrentName(ViewType::Activity) = second;
    ASSERT_NE(views->GetActivityLayout(), nullptr);
    EXPECT_EQ(views->GetActivityLayout()->GetColumnCount(), 1);
    views->CurrentName(ViewType::Activity) = builtIn;
    EXPECT_GT(views->GetActivityLayout()->GetColumnCount(), 1);
    EXPECT_EQ(views->GetActivityLayout()->GetFilePath().find("VP_CUST"), std::string::npos);
    views.reset();

    // Deleted, a layout takes what was remembered under its name along: the others keep theirs,
    // and the next layout given the name starts from its file.
    ASSERT_TRUE(DeleteCustomLayout(user.path(), "b.plf"));
    EXPECT_FALSE(fs::exists(remembered));
    views = open();
    EXPECT_EQ(shown(*views),
              (Names{{builtIn, status3}, {third, status3}, {L"WBS " + builtIn, "wbs.plf"}}));
    Layout* c = import(*views, "c.plf");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->ViewName(), second);
    EXPECT_GT(c->GetColumnCount(), 1);
    views.reset();

    // Files put in the folder by hand are named in the order of their file names, and keep it.
    fs::remove(LayoutNamesFile(user.path()));
    fs::remove(CustomLayoutPath(user.path(), "c.plf"));
    WriteFile(CustomLayoutPath(user.path(), "a.plf"), status);
    views = open();
    EXPECT_EQ(shown(*views), (Names{{builtIn, status3},
                                    {second, status3},
                                    {third, "a.plf"},
                                    {L"WBS " + builtIn, "wbs.plf"}}));
}

TEST(CustomLayouts, ResetForgetsTheViewsChangesOnDiskAndInMemoryButTheAssignments) {
    TempFolder user("reset_user");
    WriteFile(user.path() / "VP_ACT/Default Activities_columns.cfg", "task_name:300\n");
    WriteFile(user.path() / "VP_ASSGN/Default Resource Assignments_columns.cfg", "task_code:90\n");
    WriteFile(user.path() / "Layouts/VP_CUST/mine.plf", kMine);
    WriteFile(user.path() / "Settings.cfg", "TableRowHeight:20\n");
    ViewSet pristine({ProgramFolder(), {}});
    pristine.SetDocument(LoadXer(SmallSchedule()));
    pristine.PrepareLayouts({});
    ViewSet views({ProgramFolder(), user.path()});
    views.SetDocument(LoadXer(SmallSchedule()));
    views.PrepareLayouts(EnumerateCustomLayouts(user.path()));
    ASSERT_EQ(views.GetActivityLayout()->GetColumnCount(), 1);  // as remembered
    const size_t layouts = views.Layouts(ViewType::Activity).size();
    const size_t filters = views.ActivityFilters().size();
    views.CurrentName(ViewType::Wbs) = L"WBS List";
    views.GetWbsLayout()->GetColumns()->clear();  // a change made in this session
    Layout* assignments = views.GetAssignmentLayout();
    ASSERT_NE(assignments, nullptr);
    const int remembered = assignments->GetColumnCount();
    assignments->AddColumn(660, 80.0f);  // the start, added in this session

    ASSERT_TRUE(ResetLayoutConfigs(user.path()));
    for (const ViewTypeRow& row : ViewTypes()) {
        const fs::path folder = user.path() / row.token;
        EXPECT_TRUE(fs::is_directory(folder));
        EXPECT_EQ(fs::is_empty(folder), row.type != ViewType::Assignment);
    }
    EXPECT_EQ(
        FilesIn(user.path()),
        (std::vector<std::string>{"Layouts/VP_CUST/mine.plf", "Layouts/names.cfg", "Settings.cfg",
                                  "VP_ASSGN/Default Resource Assignments_columns.cfg"}));

    // In memory too, or the close would write the changes back.
    views.ReloadLayouts();
    EXPECT_EQ(views.GetActivityLayout()->GetColumnCount(),
              pristine.GetActivityLayout()->GetColumnCount());
    ASSERT_NE(views.GetWbsLayout(), nullptr);
    EXPECT_EQ(views.GetWbsLayout()->ViewName(), L"WBS List");
    EXPECT_GT(views.GetWbsLayout()->GetColumnCount(), 0);
    EXPECT_EQ(views.Layouts(ViewType::Activity).size(), layouts);  // the custom one read again
    EXPECT_EQ(views.ActivityFilters().size(), filters);  // "Lookahead..." and the rest, once
    EXPECT_EQ(views.GetAssignmentLayout(), assignments);  // left alone
    EXPECT_EQ(assignments->GetColumnCount(), remembered + 1);
    ASSERT_TRUE(views.SaveColumnConfigs(true));
    EXPECT_EQ(ReadFile(user.path() / "VP_ACT/Default Activities_columns.cfg").find("task_name:300"),
              std::string::npos);
}

}  // namespace
}  // namespace kestrel::view::testing
