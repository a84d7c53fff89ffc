// The user's own layouts and remembered configurations, as the layouts page changes them: import
// into the folder, delete, reset; and the view set following each change in memory.
#include "layouts/custom_layouts.h"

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
    WriteFile(elsewhere.path() / "other/mine.plf", "(0||Layout(view_type|VP_WBS|view_name|Other)())");
    // Files a plain extension check lets through, though the view set would make no layout that
    // could be chosen of them.
    WriteFile(elsewhere.path() / "notes.plf", "Columns: task_code, task_name\n");
    WriteFile(elsewhere.path() / "empty.plf", "");
    WriteFile(elsewhere.path() / "calendar.plf", "(0||Layout(view_type|VP_CAL|view_name|Days)())");
    WriteFile(elsewhere.path() / "nameless.plf", "(0||Layout(view_type|VP_ACT)((0||TaskView()())))");
    WriteFile(elsewhere.path() / "blank.plf", "(0||Layout(view_type|VP_RES|view_name|)())");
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
              (std::vector<std::string>{"Layouts/VP_CUST/SHOUT.PLF", "Layouts/VP_CUST/mine.plf"}));
    EXPECT_EQ(EnumerateCustomLayouts(user.path()),
              (std::vector<std::string>{"SHOUT.PLF", "mine.plf"}));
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
// of its own, keeps its remembered columns under that name, and gets the same name at every open.
TEST(CustomLayouts, ALayoutNamedAsAnotherIsToldApartAndKeepsItsNameAcrossOpens) {
    TempFolder user("same_name_user");
    TempFolder elsewhere("same_name_source");
    const std::string status =
        ReadFile(ProgramFolder() / "Layouts/VP_ACT/Activity Status Layout.plf");
    WriteFile(elsewhere.path() / "Activity Status Layout.plf", status);
    WriteFile(elsewhere.path() / "b.plf", status);
    WriteFile(elsewhere.path() / "wbs.plf",
              "(0||Layout(view_type|VP_WBS|view_name|Activity Status Layout)())");
    auto open = [&] {
        auto views = std::make_unique<ViewSet>(ViewSetFolders{ProgramFolder(), user.path()});
        views->SetDocument(LoadXer(SmallSchedule()));
        views->PrepareLayouts(EnumerateCustomLayouts(user.path()));
        return views;
    };
    auto names = [](const ViewSet& views, ViewType type) {
        std::vector<std::wstring> listed;
        for (const auto& layout : views.Layouts(type))
            if (layout->ViewName().starts_with(L"Activity Status")) listed.push_back(layout->ViewName());
        return listed;
    };
    const std::wstring builtIn = L"Activity Status Layout";
    const std::wstring second = L"Activity Status Layout (2)";
    const std::wstring third = L"Activity Status Layout (3)";

    // Imported while a file is open: the copy joins the list under its own name.
    auto views = open();
    auto copied = ImportCustomLayout(user.path(), elsewhere.path() / "b.plf");
    ASSERT_TRUE(copied);
    Layout* mine = views->AddCustomLayout(*copied);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->ViewName(), second);
    EXPECT_EQ(names(*views, ViewType::Activity), (std::vector<std::wstring>{builtIn, second}));
    views->CurrentName(ViewType::Activity) = second;
    EXPECT_EQ(views->GetActivityLayout(), mine);
    // A change made to it is remembered under its own name, not the built-in one's.
    mine->GetColumns()->resize(1);
    ASSERT_TRUE(views->SaveColumnConfigs(true));
    EXPECT_TRUE(fs::exists(views->ConfigFile(ViewType::Activity, second, "_columns.cfg")));
    views.reset();

    // The next open lists and remembers it the same; the built-in layout kept its own columns.
    views = open();
    EXPECT_EQ(names(*views, ViewType::Activity), (std::vector<std::wstring>{builtIn, second}));
    views->CurrentName(ViewType::Activity) = second;
    ASSERT_NE(views->GetActivityLayout(), nullptr);
    EXPECT_EQ(views->GetActivityLayout()->GetFilePath(), *copied);
    EXPECT_EQ(views->GetActivityLayout()->GetColumnCount(), 1);
    views->CurrentName(ViewType::Activity) = builtIn;
    EXPECT_GT(views->GetActivityLayout()->GetColumnCount(), 1);
    EXPECT_EQ(views->GetActivityLayout()->GetFilePath().find("VP_CUST"), std::string::npos);
    views.reset();

    // More of the same name are numbered on in the order of their file names; a name taken in
    // another view's list is free in this one's.
    ASSERT_TRUE(ImportCustomLayout(user.path(), elsewhere.path() / "Activity Status Layout.plf"));
    ASSERT_TRUE(ImportCustomLayout(user.path(), elsewhere.path() / "wbs.plf"));
    views = open();
    EXPECT_EQ(names(*views, ViewType::Activity),
              (std::vector<std::wstring>{builtIn, second, third}));
    EXPECT_EQ(names(*views, ViewType::Wbs), std::vector<std::wstring>{builtIn});
    for (const auto& [name, file] : {std::pair{second, std::string("Activity Status Layout.plf")},
                                     std::pair{third, std::string("b.plf")}}) {
        views->CurrentName(ViewType::Activity) = name;
        ASSERT_NE(views->GetActivityLayout(), nullptr);
        EXPECT_EQ(views->GetActivityLayout()->GetFilePath(), CustomLayoutPath(user.path(), file));
    }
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
    EXPECT_EQ(FilesIn(user.path()),
              (std::vector<std::string>{"Layouts/VP_CUST/mine.plf", "Settings.cfg",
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
