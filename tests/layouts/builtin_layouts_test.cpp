// The layout files shipped with the program: the ones the view type table lists, each parses,
// names its type and view, resolves every key and filter id against the catalogue, and fits the
// real fixture files whole.
#include <set>
#include <vector>

#include "catalogue/field_catalog.h"
#include "layouts/layout_builders.h"
#include "layouts/layout_reader.h"
#include "layouts_test_support.h"
#include "values/data_parser.h"
#include "values/text_convert.h"

namespace kestrel::view::testing {
namespace {

using document::FieldCatalog;
using document::FieldTable;

// Pairs a shipped file with the view type of the table row that names it, so a test can demand
// that the layout read from the file reports that same type.
struct BuiltIn {
    std::string file;  ///< below "Layouts/"
    ViewType type;
};
// Flattens the view type table: a row's token is the folder and each of its names a file in it,
// giving paths such as "VP_ACT/Default Activities.plf". The tests that walk this list take in a
// newly listed file without being changed themselves.
std::vector<BuiltIn> BuiltIns() {
    std::vector<BuiltIn> files;
    for (const ViewTypeRow& row : ViewTypes())
        for (const char* name : row.builtInFiles)
            files.push_back({std::string(row.token) + "/" + name, row.type});
    return files;
}

const char* const kFixtures[] = {"two_projects_v23.12.xer", "cyrillic_cp1251_v20.12.xer",
                                 "short_rows_v8.2.xer"};

// Every key below `list` resolves, and is available, in the table.
size_t CheckKeys(const FieldCatalog& catalog, FieldTable table, const data_node* list) {
    // A layout may leave a list out; null then counts as no columns, which the caller compares
    // with the layout's own count of 0.
    if (!list) return 0;
    for (const auto& child : list->Children()) {
        // The checks on a key are expectations, not assertions, so one run reports all the bad
        // keys of a list. That is why `def` is tested again before it is used.
        const document::FieldDef* def = FindFieldByKey(catalog, table, child->get_name());
        EXPECT_NE(def, nullptr) << "key " << ToNarrow(child->get_name());
        if (def) {
            EXPECT_TRUE(def->IsAvailable()) << "key " << ToNarrow(child->get_name());
        }
        EXPECT_NE(child->find_prop(L"width"), nullptr);
    }
    // This counts the nodes, resolved or not. A column that the reader dropped therefore shows as
    // a difference when the caller compares this number with the layout's count.
    return size_t(list->child_count());
}

// The layouts shipped are those the view type table lists: a file added to a folder alone, or a
// row naming a file that is not there, would show in no list or read as nothing.
TEST(BuiltInLayouts, TheShippedFoldersHoldTheFilesTheTableLists) {
    // Sets make the comparison independent of the order in which the directory is walked, which
    // the standard leaves open.
    std::set<std::string> listed, shipped;
    for (const BuiltIn& b : BuiltIns()) listed.insert(b.file);
    // Paths are taken relative to "Layouts", type folder included, so a file lying in the folder
    // of another type counts as a difference too.
    for (const auto& entry : fs::recursive_directory_iterator(ProgramFolder() / "Layouts"))
        if (entry.is_regular_file())
            shipped.insert(fs::relative(entry.path(), ProgramFolder() / "Layouts").string());
    EXPECT_EQ(listed, shipped);
}

TEST(BuiltInLayouts, EveryFileParsesAndEveryNameResolves) {
    ViewSet views({ProgramFolder(), {}});
    // The field catalogue hangs on the document, so the document has to be set before the
    // reference below is taken and must stay in place while it is used.
    views.SetDocument(LoadFixture("two_projects_v23.12.xer"));
    const FieldCatalog& catalog = *views.GetDocument()->fields;
    for (const BuiltIn& b : BuiltIns()) {
        SCOPED_TRACE(b.file);
        const fs::path file = ProgramFolder() / "Layouts" / b.file;
        const std::string bytes = ReadFile(file);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes.find_first_of("\r\n\t"),
                  std::string::npos);  // one line, nodes side by side
        EXPECT_TRUE(IsWholeNodeText(WidenLayoutBytes(bytes)));  // an import would take it

        // The same bytes are parsed here a second time, apart from the layout reader. The raw node
        // tree is the yardstick: the checks below compare its child counts with what the reader
        // built, so an entry lost in reading cannot go unnoticed.
        data_parser parser(WidenLayoutBytes(bytes));
        data_node root(&parser);
        root.parse();
        EXPECT_TRUE(GivesTableColumns(root, b.type));  // and finds the columns it lists
        // All files are read into the one view set, so the filters that they define gather in its
        // catalogue; the counts after the loop depend on that.
        Layout* layout = views.ReadLayoutFile(file.string());
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->GetViewType(), b.type);
        // The view name inside the file must equal the file name without its extension, so
        // renaming one means renaming the other.
        EXPECT_EQ(ToNarrow(layout->ViewName()), fs::path(b.file).stem().string());
        EXPECT_EQ(layout->GetFilePath(), file.string());

        const FieldTable table = ViewTypeRowOf(b.type).mainTable;
        // Activity files nest columns, grouping and Gantt settings under TaskView, while the other
        // types hold them at the root. Everything looked up through `body` follows that split.
        const data_node* body = b.type == ViewType::Activity ? root.find_child(L"TaskView") : &root;
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(size_t(layout->GetColumnCount()),
                  CheckKeys(catalog, table, body->find_child(L"Columns")));
        EXPECT_TRUE(layout->GetKeptColumnEntries()->empty());
        if (b.type == ViewType::Activity) {
            // The resource, predecessor and successor lists lie at the root even in activity
            // files, beside TaskView, and each resolves against its own field table rather than
            // the main one.
            EXPECT_EQ(
                size_t(layout->GetResourceColumnCount()),
                CheckKeys(catalog, FieldTable::Assignment, root.find_child(L"TaskRsrcColumns")));
            EXPECT_EQ(
                size_t(layout->GetPredColumnCount()),
                CheckKeys(catalog, FieldTable::Predecessor, root.find_child(L"TaskPredColumns")));
            EXPECT_EQ(
                size_t(layout->GetSuccColumnCount()),
                CheckKeys(catalog, FieldTable::Successor, root.find_child(L"TaskSuccColumns")));
            ASSERT_NE(layout->GetFilterSet(), nullptr);
        }
        if (b.type == ViewType::Assignment) {
            EXPECT_EQ(size_t(layout->GetSpreadsheetColumnCount()),
                      CheckKeys(catalog, FieldTable::Usage, root.find_child(L"DateGridFields")));
        }

        // Groups, sorts and levels: one entry for each node, so none failed to resolve.
        if (const data_node* groupSort = body->find_child(L"GroupSortBy")) {
            // A layout file need not have this node, but when it does, its three child lists must
            // all be there, since their counts are read without a check.
            GroupSortBy& grouping = *layout->GetGroupSortBy();
            EXPECT_EQ(grouping.GroupBys().size(),
                      size_t(groupSort->find_child(L"GroupBys")->child_count()));
            EXPECT_EQ(grouping.SortBys().size(),
                      size_t(groupSort->find_child(L"SortBys")->child_count()));
            EXPECT_EQ(grouping.Levels().size(),
                      size_t(groupSort->find_child(L"Levels")->child_count()));
            for (const auto& group : grouping.GroupBys()) {
                ASSERT_NE(group->GetField(), nullptr);
                EXPECT_TRUE(group->GetField()->IsAvailable());
            }
        }
        // Bars: both dates, every label and every filter id resolved.
        if (const data_node* settings = body->find_child(L"GanttSettings")) {
            const data_node* bars = settings->find_child(L"GanttBars");
            // This has to be an assertion: the loop below indexes the bars by node position, and
            // with fewer bars than nodes it would read past the end.
            ASSERT_EQ(layout->GetGanttBars()->Bars().size(), size_t(bars->child_count()));
            for (int32_t i = 0; i < bars->child_count(); ++i) {
                // Node i is compared with bar i, which holds only while the reader keeps the bars
                // in file order.
                const data_node& node = *bars->child_at(uint32_t(i));
                const GanttBar& bar = *layout->GetGanttBars()->Bars()[size_t(i)];
                const data_node* labels = node.find_child(L"Labels");
                EXPECT_EQ(bar.labels.size(), labels ? size_t(labels->child_count()) : 0u);
                const data_node* filters = node.find_child(L"FilterList");
                // A bar has a filter object exactly when its node has a FilterList, even an empty
                // one. Stopping here on a mismatch protects the dereference below.
                ASSERT_EQ(bar.filter != nullptr, filters != nullptr) << ToNarrow(bar.name);
                if (filters) {
                    EXPECT_EQ(bar.filter->Filters().size(), size_t(filters->child_count()))
                        << ToNarrow(bar.name);
                }
                EXPECT_TRUE(bar.summary || bar.filter) << "a bar without filter shows on no row";
            }
        }
        // Here the layout is asked first and the node second, so a date range that the reader made
        // up without a DateRange node would fail.
        if (layout->GetDateRange()) {
            const data_node* range = root.find_child(L"DateRange");
            ASSERT_NE(range, nullptr);
            EXPECT_EQ(layout->GetDateRange()->unit,
                      ParseLayoutInt(PropText(range->find_prop(L"date_scale"))));
        }
    }
    // The two filters that activity files define joined the catalogue, usable, with conditions.
    ASSERT_EQ(views.ActivityFilters().size(), 18u);
    // Eighteen is the sixteen activity filters of a new view set plus these two. Their ids are
    // positive, while the built-in filters looked up in the tests have negative ones.
    for (int32_t id : {1, 2}) {
        const Filter* filter = views.FindActivityFilter(id);
        ASSERT_NE(filter, nullptr);
        EXPECT_TRUE(filter->IsUsable());
        ASSERT_EQ(filter->Root()->Children().size(), 1u);
        EXPECT_NE(filter->Root()->Children()[0]->AsEntry()->First(), nullptr);
    }
}

// Goes the whole way through OpenFile, with real schedules, instead of reading single files. The
// counts are written out here, so shipping another layout means changing this table as well as the
// view type table.
TEST(BuiltInLayouts, FitEveryFixtureWhole) {
    const struct {
        ViewType type;
        size_t count;
        const wchar_t* current;
    } kinds[] = {{ViewType::Activity, 10, L"Default Activities"},
                 {ViewType::Wbs, 5, L"Default WBS"},
                 {ViewType::Project, 3, L"All Projects"},
                 {ViewType::Resource, 1, L"Default Resources"},
                 {ViewType::Assignment, 4, L"Default Resource Assignments"}};
    for (const char* fixture : kFixtures) {
        SCOPED_TRACE(fixture);
        // Each fixture gets a fresh view set, so that no layout or filter of the previous one can
        // hide a failure.
        ViewSet views({ProgramFolder(), {}});
        EXPECT_TRUE(views.OpenFile(Fixture(fixture), {}));
        for (const auto& [type, count, current] : kinds) {
            EXPECT_EQ(views.Layouts(type).size(), count);
            // An assertion, because the next line dereferences the current layout.
            ASSERT_NE(views.GetCurrentLayout(type), nullptr);
            EXPECT_EQ(views.GetCurrentLayout(type)->ViewName(), current);
            for (const auto& layout : views.Layouts(type))
                EXPECT_TRUE(layout->GetKeptColumnEntries()->empty());
        }
        for (const auto& layout : views.Layouts(ViewType::Activity))
            EXPECT_EQ(layout->GetGanttBars()->Bars().size(), 6u);
        EXPECT_FALSE(HasDatePairFields(views));
    }
}

// Deletes two shipped files and checks that the rest load in the same order, with no empty entry
// where a file is missing.
TEST(BuiltInLayouts, ReadInTheirOrderWhenSomeAreMissing) {
    TempFolder program("builtin_order");
    // The test works on a copy, since it removes files; the copy must be recursive because the
    // layouts lie in one folder for each type.
    fs::copy(ProgramFolder() / "Layouts", program.path() / "Layouts", fs::copy_options::recursive);
    fs::remove(program.path() / "Layouts/VP_ACT/Default Activities.plf");
    fs::remove(program.path() / "Layouts/VP_ASSGN/Costs for Resource Assignment.plf");
    ViewSet views({program.path(), {}});
    views.SetDocument(LoadXer(SmallSchedule()));
    views.LoadBuiltInLayouts();
    std::vector<std::wstring> names;
    for (const auto& l : views.Layouts(ViewType::Activity)) names.push_back(l->ViewName());
    // Ten activity layouts less the removed one; likewise the assignment layouts below go from
    // four to three.
    EXPECT_EQ(names.size(), 9u);
    EXPECT_EQ(names[1], L"Activity Type Layout");
    EXPECT_EQ(names[2], L"Grouped by Finish Monthly");
    ASSERT_EQ(views.Layouts(ViewType::Assignment).size(), 3u);
    EXPECT_EQ(views.Layouts(ViewType::Assignment)[1]->ViewName(), L"Group Assignments by Activity");
}

}  // namespace
}  // namespace kestrel::view::testing
