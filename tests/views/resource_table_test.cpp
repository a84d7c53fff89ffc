// The resource table and the resource hierarchy rows: the tree and its order, resources the tree
// cannot reach, loops of parent links, the mouse, notes, painting and the clipboard text.
#include <gtest/gtest.h>

#include "model/resource_record.h"
#include "record_tables_fixture.h"
#include "views/resource_table.h"

namespace kestrel::view {
namespace {

using namespace testing;

std::wstring FakeHtmlToText(std::wstring_view html) {
    return L"plain(" + std::to_wstring(html.size()) + L")";
}

class ResourceTableTest : public RecordTableTest {
protected:
    void SetUp() override {
        RecordTableTest::SetUp();
        SetNoteTextConverter(FakeHtmlToText);
        layout = std::make_unique<ResourceLayout>(document.get());
        layout->AddColumn(kResourceId, 80.0f);
        layout->AddColumn(kResourceName, 120.0f);
    }
    void TearDown() override {
        SetNoteTextConverter(nullptr);
        RecordTableTest::TearDown();
    }
    std::unique_ptr<ResourceTableView> MakeTable() {
        auto table = std::make_unique<ResourceTableView>(document.get());
        table->SetLayout(layout.get());
        table->Rebuild();
        return table;
    }
    document::ResourceRecord& Resource(size_t index) { return *document->resources[index]; }
    std::vector<document::ResourceRecord*> All() {
        std::vector<document::ResourceRecord*> all;
        for (auto& r : document->resources) all.push_back(r.get());
        return all;
    }
    static std::string Codes(const std::vector<document::ResourceRecord*>& resources) {
        std::string out;
        for (auto* r : resources) out += Narrow(r->rsrc_short_name.text()) + " ";
        return out;
    }
    std::unique_ptr<ResourceLayout> layout;
};

TEST_F(ResourceTableTest, HierarchyBySequenceWhateverTheKeys) {
    layout->GetGroupSortBy()->AddSortBy(kResourceId, 1);
    auto table = MakeTable();
    // LOST names a parent the file lacks, so it is a top resource like the others.
    EXPECT_EQ(Listing(*table, kResourceId), "1LOST 1OPS 1QA 1ENG 2ENG2");
    // A header click starts a column move and never re-sorts.
    table->OnMouseDown(kMouseLeft, 40, 10);
    table->OnMouseUp(0, 40, 10);
    table->Rebuild();
    EXPECT_EQ(Listing(*table, kResourceId), "1LOST 1OPS 1QA 1ENG 2ENG2");
    EXPECT_EQ(layout->GetGroupSortBy()->SortBys().front()->descending, 1);
}

TEST_F(ResourceTableTest, UnreachedResourcesAndLoopsStillGetARow) {
    // QA names ENG as its parent but ENG's children do not hold it; LOST and OPS form a loop.
    document::ResourceRecord& eng = Resource(0);
    document::ResourceRecord& ops = Resource(1);
    document::ResourceRecord& qa = Resource(2);
    document::ResourceRecord& lost = Resource(4);
    qa.parent = &eng;
    lost.parent = &ops;
    ops.children.push_back(&lost);
    ops.parent = &lost;
    lost.children.push_back(&ops);
    auto table = MakeTable();
    EXPECT_EQ(Listing(*table, kResourceId), "1OPS 2LOST 1QA 1ENG 2ENG2");
}

TEST_F(ResourceTableTest, HierarchyRowsCollectParentsFirst) {
    // Three levels: ENG > ENG2 > QA.
    Resource(3).children.push_back(&Resource(2));
    Resource(2).parent = &Resource(3);
    auto root = RootRow::Create();
    AppendResourceRows(*root, All());
    std::vector<document::ResourceRecord*> all;
    CollectRowValues(all, *root, true);
    EXPECT_EQ(Codes(all), "LOST OPS ENG ENG2 QA ");
    // Without the force flag a collapsed row hides its descendants.
    root->Children()[2]->SetExpanded(false);
    std::vector<document::ResourceRecord*> shown;
    CollectRowValues(shown, *root, false);
    EXPECT_EQ(Codes(shown), "LOST OPS ENG ");
    EXPECT_EQ(root->Children()[2]->Children()[0]->Children()[0]->GetLevel(), 3);

    auto empty = RootRow::Create();
    AppendResourceRows(*empty, {});
    std::vector<document::ResourceRecord*> none;
    CollectRowValues(none, *empty, true);
    EXPECT_FALSE(empty->HasChildren());
    EXPECT_TRUE(none.empty());
}

TEST_F(ResourceTableTest, LowHeaderAndRowsThatIgnoreBaselineMode) {
    auto table = MakeTable();
    table->SetLinesPerRow(2);
    table->ApplyScale();
    EXPECT_FLOAT_EQ(table->GetHeaderHeight(), 20.0f);
    EXPECT_FLOAT_EQ(table->GetRowHeight(), 18.0f);
    EXPECT_FLOAT_EQ(table->GetContentHeight(), 20.0f + 5 * 18.0f);

    table->CollapseToLevel(1);
    EXPECT_EQ(Listing(*table, kResourceId), "1LOST 1OPS 1QA 1ENG 2ENG2");
    table->CollapseAll();
    EXPECT_EQ(Listing(*table, kResourceId), "1LOST 1OPS 1QA 1ENG");
    // Only a row with children toggles, and only from its box.
    Paint(*table, 400, 200);
    const RectF box = table->GetVisibleRows().rows[3]->GetToggleBox();
    table->OnMouseDown(kMouseLeft, box.x + 1, box.y + 1);
    table->OnMouseUp(0, box.x + 1, box.y + 1);
    table->Rebuild();
    EXPECT_EQ(Listing(*table, kResourceId), "1LOST 1OPS 1QA 1ENG 2ENG2");
    EXPECT_EQ(table->GetVisibleRows().rows[1]->GetToggleBox().width, 0.0f);
}

TEST_F(ResourceTableTest, PaintMatchesReference) {
    // Header without sort mark, a toggle glyph, a selected row, an HTML note shown as text.
    layout->AddColumn(kResourceNotes, 100.0f);
    auto table = MakeTable();
    table->GetVisibleRows().rows[1]->SetSelected(true);
    ExpectGolden("resource_table/paint.txt", Paint(*table, 400, 120));
}

TEST_F(ResourceTableTest, ClipboardTextConvertsHtmlNotesOnly) {
    layout->AddColumn(kResourceNotes, 100.0f);
    Resource(3).rsrc_notes = s_string(L"<html>lower case");
    auto table = MakeTable();
    EXPECT_EQ(Narrow(table->GetText()),
              "Resource ID\tResource Name\tResource Notes\t\n"
              "LOST\tLost crew\t\n"
              "OPS\tOperations\tplain(40)\n"
              "QA\tQuality\tsee <HTML> later\n"
              "ENG\tEngineering\t\n"
              "ENG2\tSecond engineer\tplain(16)");
    document->resources.clear();
    table->Regroup();
    EXPECT_EQ(Narrow(table->GetText()), "Resource ID\tResource Name\tResource Notes\t\n");
}

}  // namespace
}  // namespace kestrel::view
