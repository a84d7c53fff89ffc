/*
 * Puts the detail forms and tabs through the steps a user would cause: a stub master offers a
 * selected row, a tab is rebuilt from it, and the result is read back as text or from a recorded
 * painting. One test uses a small XER written inline, so exact rows can be checked; the others
 * load a fixture file. The views share the document and the stub's raw selection pointer, so a
 * changed selection shows in a tab only once it is rebuilt.
 */
#include <gtest/gtest.h>

#include "details/activity_tab_tables.h"
#include "details/detail_forms.h"
#include "details/details_test_support.h"
#include "details/record_tab_tables.h"
#include "details/text_views.h"
#include "layouts/layout.h"

namespace kestrel::view {
namespace {

using document::LoadFixture;
using testing::Contains;
using testing::DetailsTest;
using testing::LoadXer;
using testing::Paint;
using testing::Strings;
using testing::StubMaster;

TEST_F(DetailsTest, RelationshipTabsShowTheOtherEndOfEachLink) {
    // Link 10 joins A1 to its successor A2. Link 11 also ends at A2 but names predecessor 99,
    // which has no TASK record.
    auto doc = LoadXer(
        "ERMHDR\t19.12\n"
        "%T\tTASK\n%F\ttask_id\ttask_code\ttask_name\n%R\t1\tA1\tFirst\n%R\t2\tA2\tSecond\n"
        "%T\tTASKPRED\n%F\ttask_pred_id\ttask_id\tpred_task_id\tpred_type\tlag_hr_cnt\n"
        "%R\t10\t2\t1\tPR_FS\t0\n%R\t11\t2\t99\tPR_SS\t8\n"
        "%E\n");
    StubMaster master;
    ActivityRow second(*doc->activities.at(1)), first(*doc->activities.at(0));
    ActivityLayout layout(doc.get());
    // One layout serves both tables, yet each shows only its own side: two captions for
    // predecessors, one for successors.
    layout.AddPredColumn(596, 80);
    layout.AddPredColumn(603, 80);
    layout.AddSuccColumn(624, 80);
    RelationshipTableView predecessors(0, &master, doc.get());
    RelationshipTableView successors(1, &master, doc.get());
    predecessors.SetLayout(&layout);
    successors.SetLayout(&layout);

    master.selected = &second;
    predecessors.Rebuild();
    successors.Rebuild();
    // The link whose predecessor is not in the file keeps its row with its own type.
    const std::wstring text = predecessors.GetText();
    // The header line ends with a tab after its last caption, so the expected string does too.
    EXPECT_EQ(text.substr(0, text.find(L'\n')), L"Activity ID\tRelationship Type\t");
    EXPECT_EQ(predecessors.GetVisibleRows().Size(), 2u);
    EXPECT_NE(text.find(L"\nA1\t"), std::wstring::npos) << std::string(text.begin(), text.end());
    EXPECT_EQ(successors.GetVisibleRows().Size(), 0u);
    // The go-to button's target: the other end of the selected link, none for a missing one.
    EXPECT_EQ(predecessors.RelatedActivity(), nullptr);
    // Row 0 is link 10, whose other end is A1. Each row is deselected before the next is chosen,
    // so the target can come from one row only.
    predecessors.GetVisibleRows().At(0)->SetSelected(true);
    EXPECT_EQ(predecessors.RelatedActivity(), doc->activities.at(0).get());
    predecessors.GetVisibleRows().At(0)->SetSelected(false);
    predecessors.GetVisibleRows().At(1)->SetSelected(true);
    EXPECT_EQ(predecessors.RelatedActivity(), nullptr);

    // With A1 selected, link 10 is read from its other end and gives one successor row, A2.
    master.selected = &first;
    successors.Rebuild();
    EXPECT_EQ(successors.GetText(), L"Activity ID\t\nA2");
    const auto painted = Strings(Paint(successors));
    EXPECT_TRUE(Contains(painted, "A2"));
}

// Every form and tab, for every activity of a real file, paints without fault and turns every
// memo into text without markup.
TEST_F(DetailsTest, EveryTabPaintsForEveryRecordOfARealFile) {
    auto doc = LoadFixture("two_projects_v23.12.xer");
    ASSERT_FALSE(doc->activities.empty());
    ActivityLayout layout(doc.get());
    layout.AddResourceColumn(703, 120);
    layout.AddPredColumn(596, 80);
    layout.AddSuccColumn(624, 80);

    StubMaster activities(StubMaster::kActivityTable);
    auto form = ActivityDetailView::Create(&activities, doc.get());
    ActivityResourcesTableView resources(&activities, doc.get());
    RelationshipTableView predecessors(0, &activities, doc.get());
    RelationshipTableView successors(1, &activities, doc.get());
    // The casts are needed because a braced list in a range-for must have a single element type.
    for (View* v : {static_cast<View*>(&resources), static_cast<View*>(&predecessors),
                    static_cast<View*>(&successors)}) {
        v->SetLayout(&layout);
    }
    ActivityCodeTableView codes(&activities, doc.get());
    ActivityStepTableView steps(&activities, doc.get());
    TaskMemoTableView notebook(&activities, doc.get());
    HTMLView notes(&activities, doc.get(), HTMLView::kNotesToResources);
    ActivityFeedbackFromResourcesView feedback(&activities, doc.get());
    View* tabs[] = {&resources, &predecessors, &successors, &codes,
                    &steps,     &notebook,     &notes,      &feedback};

    size_t codeLines = 0, memos = 0;
    for (const auto& task : doc->activities) {
        // The row lives for one pass, so the selection must be set before any form or tab reads
        // it.
        ActivityRow row(*task);
        activities.selected = &row;
        for (const std::wstring& tab : form->TabCaptions()) {
            form->SetSelectedTab(tab);
            Paint(*form);
        }
        for (View* tab : tabs) {
            tab->Rebuild();
            Paint(*tab, {0, 0, 500, 300});
        }
        codeLines += codes.GetVisibleRows().Size();
        // The notebook is itself the master of the memo view: the activity picks the notebook
        // rows, and the selected row picks the memo.
        for (size_t i = 0; i < notebook.GetVisibleRows().Size(); ++i) {
            notebook.GetVisibleRows().At(int64_t(i))->SetSelected(true);
            HTMLView memo(&notebook, doc.get(), HTMLView::kActivityNotebook);
            memo.Rebuild();
            Paint(memo, {0, 0, 300, 300});
            EXPECT_FALSE(memo.GetMemoText().empty());
            EXPECT_EQ(memo.GetMemoText().find(L"</"), std::wstring::npos);
            EXPECT_EQ(memo.GetMemoText().find(L"&nbsp;"), std::wstring::npos);
            notebook.GetVisibleRows().At(int64_t(i))->SetSelected(false);
            ++memos;
        }
    }
    EXPECT_GT(codeLines, 0u);
    // Without this check a file with no memos would pass, since the inner loop would not run and 0
    // would equal 0.
    EXPECT_GT(memos, 0u);
    // Holds only if each memo is reached exactly once through its activity.
    EXPECT_EQ(memos, doc->activity_memos.size());
}

// The exporter writes OBS descriptions as HTML behind a document type: the form shows their text.
TEST_F(DetailsTest, AnObsDescriptionWithADocumentTypeShowsAsText) {
    auto doc = LoadFixture("two_projects_v23.12.xer");
    ASSERT_FALSE(doc->obs.empty());
    StubMaster master;
    OBSRow row(*doc->obs.at(0));
    master.selected = &row;
    auto form = OBSDetailView::Create(&master, doc.get());
    const auto strings = Strings(Paint(*form));
    // Whole strings are compared, so the trailing space counts.
    EXPECT_TRUE(Contains(strings, "Base Resource ")) << ::testing::PrintToString(strings);
    for (const std::string& text : strings) EXPECT_EQ(text.find("DOCTYPE"), std::string::npos);
}

}  // namespace
}  // namespace kestrel::view
