/*
 * Checks the model behind a column chooser. A ColumnChoice presents one column list of a layout as
 * two lists of lines, the fields on offer under group headers and the columns shown, and its edits
 * take line indexes and write to the layout. Some columns have no line, so a line index and a
 * column index can differ, and much of the code here tests that translation. The layout is either
 * passed in or found through the view set's current name. Adding, removing or moving changes the
 * lines, so indexes must be looked up again afterwards.
 */
#include "layouts/column_choice.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "catalogue/field_catalog.h"
#include "layouts/layout.h"
#include "layouts/view_set.h"
#include "layouts_test_support.h"
#include "model/document.h"

namespace kestrel::view {
namespace {

using testing::SmallViewSet;

// Step fields (group "Activity Steps"), always available.
constexpr uint32_t kStepCount = 6, kStepsDone = 7, kStepsActive = 8, kStepsWaiting = 9;
// An expense cost the small schedule does not carry: never listed.
constexpr uint32_t kUnavailable = 10;
constexpr uint32_t kUnknown = 99999;  // no catalogue entry at all
// Unlike the two ids above, this field is held back by the choice itself, even when the layout has
// it as a column.
constexpr uint32_t kProgressDate = 192;

// A view set over the small schedule with one activity layout, empty and current. Tests can pass
// that layout to a ColumnChoice or let the choice find it, and both ways reach the same object.
struct Fixture {
    std::unique_ptr<ViewSet> views = SmallViewSet();
    // Not owned: the view set's list holds the layout, so this pointer is good only as long as
    // `views` keeps it.
    ActivityLayout* layout = nullptr;

    Fixture() {
        auto owned = std::make_unique<ActivityLayout>(views->GetDocument());
        owned->SetViewName(L"Mine");
        // The pointer must be taken before the move into the list, which leaves `owned` empty.
        layout = owned.get();
        views->Layouts(ViewType::Activity).push_back(std::move(owned));
        // The current layout is known by its name, which must match the one set above for choices
        // built without a layout to find it.
        views->CurrentName(ViewType::Activity) = L"Mine";
    }
    // Gives the ids of all columns in layout order, including those that the choice hides, so a
    // test can see what became of columns without a line.
    std::vector<uint32_t> Ids(const ColumnList& list) const {
        std::vector<uint32_t> ids;
        for (const auto& c : list) ids.push_back(c->FieldId());
        return ids;
    }
};

// Finds the line of a field, or -1 when the list does not offer it. Lines without a field, such as
// headers, are passed over, so callers must rule out -1 before using the result as an index.
int LineOf(const std::vector<ChoiceLine>& lines, uint32_t fieldId) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].field && lines[i].field->FieldId() == fieldId) return int(i);
    return -1;
}

std::vector<std::wstring> Titles(const std::vector<ChoiceLine>& lines) {
    std::vector<std::wstring> titles;
    for (const ChoiceLine& line : lines) titles.push_back(line.title);
    return titles;
}

TEST(ColumnChoice, TheTwentyNineGroupsTakeTheirLabels) {
    const auto groups = BuildColumnGroups();
    ASSERT_EQ(groups.size(), 29u);
    // A sample of the numbering. Group 0 counts among the twenty-nine although its label is empty.
    const std::pair<int, const wchar_t*> cases[] = {
        {0, L""},
        {1, L"Activity Codes"},
        {8, L"Activity Steps"},
        {22, L"Baseline"},
        {23, L"Cumulative - Units"},
        {24, L"Cumulative - Financial Period Value"},
        {27, L"Time Interval - Financial Period Value"},
        {28, L"Time Interval - Costs"},
    };
    for (const auto& [group, text] : cases) {
        SCOPED_TRACE(group);
        EXPECT_EQ(groups.at(group), text);
    }
}

TEST(ColumnChoice, ListsOfferedFieldsUnderSortedHeadersAndNeverTheProgressDate) {
    Fixture f;
    f.layout->AddColumn(kStepsActive, 80.0f);
    f.layout->AddColumn(kProgressDate, 80.0f);
    ColumnChoice choice(*f.views, ColumnListKind::Main, f.layout);

    // The progress date is in the layout, but shows nowhere.
    EXPECT_EQ(Titles(choice.Shown()), std::vector<std::wstring>{L"Steps In Progress"});
    // Three reasons for not being offered: held back by the choice, already a column, and no data
    // in the document. The step count after them must be found, or an empty list would pass all
    // three.
    EXPECT_EQ(LineOf(choice.Available(), kProgressDate), -1);
    EXPECT_EQ(LineOf(choice.Available(), kStepsActive), -1);
    EXPECT_EQ(LineOf(choice.Available(), kUnavailable), -1);
    ASSERT_NE(LineOf(choice.Available(), kStepCount), -1);

    // Headers in ordinal order, each followed by its fields in title order.
    std::wstring previousHeader;
    std::wstring previousTitle;
    // Without this flag a list that has no headers would pass the loop unnoticed.
    bool any = false;
    for (const ChoiceLine& line : choice.Available()) {
        if (line.header) {
            // Strictly less, so no header may come twice; as the first is compared with an empty
            // string, none may be blank either. Comparing wide strings goes by character value,
            // not by the rules of a language.
            EXPECT_LT(previousHeader, line.title);
            previousHeader = line.title;
            // Title order starts afresh under each header. Titles within a group may be equal,
            // hence the weaker comparison below.
            previousTitle.clear();
            any = true;
            continue;
        }
        ASSERT_NE(line.field, nullptr);
        EXPECT_LE(previousTitle, line.title);
        previousTitle = line.title;
    }
    EXPECT_TRUE(any);
    const int steps = LineOf(choice.Available(), kStepCount);
    // The line directly above is the header, so the step count must also be the first field of its
    // group.
    EXPECT_EQ(choice.Available()[size_t(steps - 1)].title, L"Activity Steps");
}

TEST(ColumnChoice, AddAppendsTheSelectedFieldsInLineOrder) {
    Fixture f;
    f.layout->AddColumn(kStepCount, 80.0f);
    ColumnChoice choice(*f.views, ColumnListKind::Main, f.layout);
    const int done = LineOf(choice.Available(), kStepsDone);
    const int waiting = LineOf(choice.Available(), kStepsWaiting);
    const int active = LineOf(choice.Available(), kStepsActive);
    // The lines are looked up rather than assumed, and a missing one would give -1, which the code
    // below would turn into a bad index.
    ASSERT_GE(std::min({done, waiting, active}), 0);
    // Selected in any order, with a header line among them: line order decides.
    const int header = std::min({done, waiting, active}) - 1;
    // The step count is already a column and so gone from this list, which leaves the header
    // directly above the first of the three.
    ASSERT_TRUE(choice.Available()[size_t(header)].header);
    EXPECT_TRUE(choice.CanAdd({waiting}));
    EXPECT_FALSE(choice.CanAdd({header}));
    // A header cannot be added alone, but within a mixed selection it is skipped and does not make
    // the call fail.
    ASSERT_TRUE(choice.Add({waiting, header, active, done}));

    std::vector<std::pair<int, uint32_t>> expected = {{done, kStepsDone}, {active, kStepsActive},
                                                      {waiting, kStepsWaiting}};
    std::sort(expected.begin(), expected.end());
    std::vector<uint32_t> ids = {kStepCount};
    for (const auto& e : expected) ids.push_back(e.second);
    EXPECT_EQ(f.Ids(*f.layout->GetColumns()), ids);
    // Starts at 1 because column 0 was put in by the test with a width of 80; the added ones get
    // 120.
    for (size_t i = 1; i < ids.size(); ++i) EXPECT_EQ((*f.layout->GetColumns())[i]->Width(), 120.0f);
    // Both lists follow at once.
    EXPECT_EQ(choice.Shown().size(), 4u);
    EXPECT_EQ(LineOf(choice.Available(), kStepsDone), -1);
}

TEST(ColumnChoice, RemoveAndMoveHitTheColumnOfTheLineWithHiddenColumnsPresent) {
    Fixture f;
    // Layout:   0 unknown, 1 count, 2 unavailable, 3 done, 4 progress date, 5 active, 6 waiting
    // Lines:    0 count, 1 done, 2 active, 3 waiting
    for (uint32_t id : {kUnknown, kStepCount, kUnavailable, kStepsDone, kProgressDate,
                        kStepsActive, kStepsWaiting})
        f.layout->AddColumn(id, 90.0f);
    ColumnChoice choice(*f.views, ColumnListKind::Main, f.layout);
    ASSERT_EQ(choice.Shown().size(), 4u);
    EXPECT_EQ(choice.Shown()[1].column, 3u);

    // A non-adjacent selection removes exactly those columns.
    ASSERT_TRUE(choice.Remove({3, 1}));
    EXPECT_EQ(f.Ids(*f.layout->GetColumns()),
              (std::vector<uint32_t>{kUnknown, kStepCount, kUnavailable, kProgressDate, kStepsActive}));
    EXPECT_EQ(Titles(choice.Shown()),
              (std::vector<std::wstring>{L"Activity Step Count", L"Steps In Progress"}));

    // Up moves the column above the one the line above shows; hidden columns keep their places.
    EXPECT_TRUE(choice.CanMoveUp({1}));
    // Returns the new line. The active field goes from column 4 to column 1, where the count was;
    // this is an insertion, not a swap, so count, unavailable and progress date each slide down by
    // one.
    EXPECT_EQ(choice.MoveUp(1), 0);
    EXPECT_EQ(f.Ids(*f.layout->GetColumns()),
              (std::vector<uint32_t>{kUnknown, kStepsActive, kStepCount, kUnavailable, kProgressDate}));
    // The field lands directly behind the count, at column 2 and before the two hidden columns.
    // Down is therefore not the exact reverse of up, which had taken it from behind them.
    EXPECT_EQ(choice.MoveDown(0), 1);
    EXPECT_EQ(f.Ids(*f.layout->GetColumns()),
              (std::vector<uint32_t>{kUnknown, kStepCount, kStepsActive, kUnavailable, kProgressDate}));
    // At the ends nothing moves.
    EXPECT_EQ(choice.MoveUp(0), -1);
    EXPECT_EQ(choice.MoveDown(1), -1);
}

TEST(ColumnChoice, ButtonRules) {
    Fixture f;
    for (uint32_t id : {kStepCount, kStepsDone, kStepsActive}) f.layout->AddColumn(id, 90.0f);
    ColumnChoice main(*f.views, ColumnListKind::Main, f.layout);
    struct Case { std::vector<int> lines; bool remove, up, down; };
    const Case cases[] = {
        {{}, false, false, false},
        {{0}, true, false, true},
        {{1}, true, true, true},
        {{2}, true, true, false},
        {{0, 2}, true, false, false},
        {{0, 1, 2}, true, false, false},  // every column may go
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.lines));
        EXPECT_EQ(main.CanRemove(c.lines), c.remove);
        EXPECT_EQ(main.CanMoveUp(c.lines), c.up);
        EXPECT_EQ(main.CanMoveDown(c.lines), c.down);
    }
}

// Unlike the main list, the spreadsheet list may not become empty: a removal is allowed only while
// at least one line stays unselected.
TEST(ColumnChoice, TheSpreadsheetKeepsOneField) {
    auto views = SmallViewSet();
    auto owned = std::make_unique<AssignmentLayout>(views->GetDocument());
    owned->SetViewName(L"A");
    AssignmentLayout* layout = owned.get();
    views->Layouts(ViewType::Assignment).push_back(std::move(owned));
    views->CurrentName(ViewType::Assignment) = L"A";
    // No layout is passed, so the choice depends on the current name set above.
    ColumnChoice choice(*views, ColumnListKind::Spreadsheet);
    ASSERT_GE(choice.Available().size(), 3u);
    std::vector<int> fields;
    // Collects the first two lines that carry a field; headers are stepped over, which is why at
    // least three lines are required above.
    for (size_t i = 0; i < choice.Available().size() && fields.size() < 2; ++i)
        if (choice.Available()[i].field) fields.push_back(int(i));
    ASSERT_TRUE(choice.Add(fields));
    ASSERT_EQ(layout->GetSpreadsheetColumnCount(), 2);
    EXPECT_TRUE(choice.CanRemove({0}));
    EXPECT_FALSE(choice.CanRemove({0, 1}));  // every line selected
    ASSERT_TRUE(choice.Remove({0}));
    EXPECT_FALSE(choice.CanRemove({0}));  // the last field stays

    // The other lists find the current activity layout anew at every step: without one they
    // list nothing and change nothing.
    ColumnChoice preds(*views, ColumnListKind::Predecessors);
    EXPECT_TRUE(preds.Available().empty());
    EXPECT_FALSE(preds.Add({0}));
}

TEST(ColumnChoice, RelationshipAndResourceListsEditTheirOwnColumns) {
    Fixture f;
    // Pointers to the getters let one loop read back each kind's own list from the layout.
    const std::pair<ColumnListKind, ColumnList* (Layout::*)()> kinds[] = {
        {ColumnListKind::Predecessors, &Layout::GetPredColumns},
        {ColumnListKind::Successors, &Layout::GetSuccColumns},
        {ColumnListKind::Resources, &Layout::GetResourceColumns},
    };
    for (const auto& [kind, list] : kinds) {
        SCOPED_TRACE(int(kind));
        ColumnChoice choice(*f.views, kind);
        int first = -1;
        for (size_t i = 0; i < choice.Available().size() && first < 0; ++i)
            if (choice.Available()[i].field) first = int(i);
        ASSERT_GE(first, 0);
        // The id has to be read before Add, because the added field leaves the available list and
        // the line index then means something else.
        const uint32_t id = choice.Available()[size_t(first)].field->FieldId();
        ASSERT_TRUE(choice.Add({first}));
        ASSERT_EQ(f.Ids(*(f.layout->*list)()), std::vector<uint32_t>{id});
        // The main columns stay empty, which shows that the edit went to the list of this kind and
        // not to the default one.
        EXPECT_TRUE(f.layout->GetColumns()->empty());
        ASSERT_TRUE(choice.Remove({0}));
        EXPECT_TRUE((f.layout->*list)()->empty());
    }
}


TEST(ColumnChoice, ProjectCodesOfOneNameNameTheirProject) {
    // Each project has its own "Work Front"; the global "Phase" is the only one of its name.
    auto views = std::make_unique<ViewSet>(ViewSetFolders{});
    views->SetDocument(testing::LoadXer(
        "ERMHDR\t19.12\n%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t1\tNORTH\n%R\t2\tEAST\n"
        "%T\tTASK\n%F\ttask_id\tproj_id\ttask_code\n%R\t1\t1\tA1\n"
        "%T\tACTVTYPE\n%F\tactv_code_type_id\tactv_code_type\tactv_code_type_scope\tproj_id\n"
        "%R\t5\tWork Front\tAS_Project\t1\n%R\t6\tWork Front\tAS_Project\t2\n"
        "%R\t7\tPhase\tAS_Global\t\n%E\n"));
    auto owned = std::make_unique<ActivityLayout>(views->GetDocument());
    ActivityLayout* layout = owned.get();
    views->Layouts(ViewType::Activity).push_back(std::move(owned));
    ColumnChoice choice(*views, ColumnListKind::Main, layout);

    // The field id of an activity code is 500000 plus its type id, so types 5, 6 and 7 of the
    // table above become 500005, 500006 and 500007.
    const int north = LineOf(choice.Available(), 500005);
    const int east = LineOf(choice.Available(), 500006);
    const int phase = LineOf(choice.Available(), 500007);
    ASSERT_GE(std::min({north, east, phase}), 0);
    EXPECT_EQ(choice.Available()[size_t(north)].title, L"Work Front (NORTH)");
    EXPECT_EQ(choice.Available()[size_t(east)].title, L"Work Front (EAST)");
    // EAST sorts before NORTH although its type id is the higher one, so the project suffix takes
    // part in the ordering.
    EXPECT_EQ(east + 1, north);  // ordered by the project they name
    EXPECT_EQ(choice.Available()[size_t(phase)].title, L"Phase");

    // Once one of them is a column, both lists still tell them apart.
    ASSERT_TRUE(choice.Add({north}));
    ASSERT_EQ(choice.Shown().size(), 1u);
    EXPECT_EQ(choice.Shown()[0].title, L"Work Front (NORTH)");
    // EAST keeps its suffix although it is now the only "Work Front" left in this list, so a
    // shared name is not judged by the remaining lines alone.
    EXPECT_EQ(choice.Available()[size_t(LineOf(choice.Available(), 500006))].title,
              L"Work Front (EAST)");
}

}  // namespace
}  // namespace kestrel::view
