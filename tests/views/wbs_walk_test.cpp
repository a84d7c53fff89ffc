// The WBS hierarchy as the WBS, activity and assignment tables show it: one walk places the nodes
// of all three alike, loops of parent links and nodes no project reaches included.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "layouts/layout.h"
#include "layouts/settings_file.h"
#include "loading/xer/xer_test_support.h"
#include "model/document.h"
#include "model/project_record.h"
#include "model/wbs_record.h"
#include "values/label_table.h"
#include "views/activity_table.h"
#include "views/assignment_table.h"
#include "views/group_item.h"
#include "views/wbs_table.h"

namespace kestrel::view {
namespace {

constexpr uint32_t kWbsCode = 416;
constexpr uint32_t kActivityWbs = 142;
constexpr uint32_t kAssignmentWbs = 708;

// P7 > DES (seq 2) > SUB, BLD (seq 1); ORF names a parent the file lacks; P8's top node; P9's
// top node, which the test puts in a loop of parent links with ORF. One activity with one
// assignment under every node.
const char* const kSchedule =
    "ERMHDR\t19.12\n"
    "%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t7\tP7\n%R\t8\tP8\n%R\t9\tP9\n"
    "%T\tPROJWBS\n%F\twbs_id\tproj_id\tparent_wbs_id\twbs_short_name\twbs_name\tproj_node_flag\t"
    "seq_num\n"
    "%R\t70\t7\t\tP7\tProject seven\tY\t0\n"
    "%R\t71\t7\t70\tDES\tDesign\tN\t2\n"
    "%R\t72\t7\t70\tBLD\tBuild\tN\t1\n"
    "%R\t73\t7\t71\tSUB\tSubsystem\tN\t0\n"
    "%R\t99\t8\t98\tORF\tOrphan\tN\t0\n"
    "%R\t80\t8\t\tP8\tProject eight\tY\t0\n"
    "%R\t90\t9\t\tP9\tProject nine\tY\t0\n"
    "%T\tRSRC\n%F\trsrc_id\trsrc_short_name\n%R\t1\tR1\n"
    "%T\tTASK\n%F\ttask_id\tproj_id\twbs_id\ttask_code\n"
    "%R\t1\t7\t70\tA70\n%R\t2\t7\t71\tA71\n%R\t3\t7\t72\tA72\n%R\t4\t7\t73\tA73\n"
    "%R\t5\t8\t99\tA99\n%R\t6\t8\t80\tA80\n%R\t7\t9\t90\tA90\n"
    "%T\tTASKRSRC\n%F\ttaskrsrc_id\ttask_id\tproj_id\trsrc_id\n"
    "%R\t1\t1\t7\t1\n%R\t2\t2\t7\t1\n%R\t3\t3\t7\t1\n%R\t4\t4\t7\t1\n%R\t5\t5\t8\t1\n"
    "%R\t6\t6\t8\t1\n%R\t7\t7\t9\t1\n%E\n";

/// The WBS nodes of the listed rows, each as its level and code: "1P7 2P7.BLD ...".
std::string Nodes(View& view, document::WbsRecord* (*nodeOf)(const Row&)) {
    std::string out;
    for (Row* row : view.GetVisibleRows().rows) {
        document::WbsRecord* node = nodeOf(*row);
        if (!node) continue;
        const std::wstring code = node->GetValue(kWbsCode)->to_string();
        if (!out.empty()) out += ' ';
        out += std::to_string(row->GetLevel()) + std::string(code.begin(), code.end());
    }
    return out;
}

document::WbsRecord* WbsRowNode(const Row& row) { return row.IsWBSRow() ? row.GetWBS() : nullptr; }

document::WbsRecord* BandNode(const Row& row) {
    if (!row.IsGroupRow()) return nullptr;
    const GroupItem& item = static_cast<const GroupRow&>(row).GetItem();
    if (item.IsActivityGroupItem()) return static_cast<const ActivityGroupItem&>(item).wbs;
    if (item.IsAssignmentGroupItem()) return static_cast<const AssignmentGroupItem&>(item).wbs;
    return nullptr;
}

class WbsWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        LabelTable::Instance().SetUpLanguage(L"ENU");
        m_saved = SavedSettings();
        SavedSettings() = StoredSettings{};
        document = document::LoadXer(kSchedule);
        for (auto& wbs : document->wbs) wbs->DeriveCodePaths();
    }
    void TearDown() override { SavedSettings() = m_saved; }

    /// What each table lists, grouped by WBS.
    struct Listings {
        std::string wbs, activities, assignments;
    };
    Listings List() {
        Listings out;
        WBSLayout wbsLayout(document.get());
        wbsLayout.AddColumn(kWbsCode, 100.0f);
        wbsLayout.GetGroupSortBy()->AddGroupBy(kWbsCode)->owner = document.get();
        WBSTableView wbs(document.get());
        wbs.SetLayout(&wbsLayout);
        wbs.Rebuild();
        out.wbs = Nodes(wbs, WbsRowNode);

        ActivityLayout activityLayout(document.get());
        activityLayout.AddColumn(kActivityWbs, 100.0f);
        GroupBy& byNode = *activityLayout.GetGroupSortBy()->AddGroupBy(kActivityWbs);
        byNode.owner = document.get();
        byNode.includeAll = true;  // the whole hierarchy, not bands of the WBS values
        ActivityTableView activities(document.get());
        activities.SetLayout(&activityLayout);
        activities.Rebuild();
        out.activities = Nodes(activities, BandNode);

        AssignmentLayout assignmentLayout(document.get());
        assignmentLayout.AddColumn(kAssignmentWbs, 100.0f);
        assignmentLayout.GetGroupSortBy()->AddGroupBy(kAssignmentWbs)->owner = document.get();
        AssignmentTableView assignments(document.get());
        assignments.SetLayout(&assignmentLayout);
        assignments.Rebuild();
        out.assignments = Nodes(assignments, BandNode);
        return out;
    }

    std::unique_ptr<document::Document_xer> document;

private:
    StoredSettings m_saved;
};

TEST_F(WbsWalkTest, TheThreeTablesPlaceEveryNodeAlike) {
    // Links the loader never makes: P7's top node under its own grandchild, and P9's top node in
    // a loop with the orphan while P9 names no top node. The loop starts from the node the file
    // lists first; the activity and assignment tables sort their top bands together, the WBS
    // table keeps the projects' nodes first.
    document::WbsRecord& top7 = *document->wbs[0];
    document::WbsRecord& sub = *document->wbs[3];
    top7.parent = &sub;
    sub.children.push_back(&top7);
    document::WbsRecord& orphan = *document->wbs[4];
    document::WbsRecord& top9 = *document->wbs[6];
    orphan.parent = &top9;
    top9.children.push_back(&orphan);
    top9.parent = &orphan;
    orphan.children.push_back(&top9);
    document->projects[2]->root_wbs = nullptr;

    const Listings listed = List();
    EXPECT_EQ(listed.wbs, "1P7 2P7.BLD 2P7.DES 3P7.DES.SUB 1P8 1ORF 2P9");
    EXPECT_EQ(listed.activities, "1P7 2P7.BLD 2P7.DES 3P7.DES.SUB 1ORF 2P9 1P8");
    EXPECT_EQ(listed.assignments, listed.activities);
}

}  // namespace
}  // namespace kestrel::view
