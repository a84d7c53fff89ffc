// The role table: its tree and two columns on the recording back end; what it shares with the OBS
// table is tested there.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "layouts/settings_file.h"
#include "loading/xer/xer_test_support.h"
#include "model/document.h"
#include "values/label_table.h"
#include "views/draw/recording_surface.h"
#include "views/role_table.h"

namespace kestrel::view {
namespace {

class RoleTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        LabelTable::Instance().SetUpLanguage(L"ENU");
        m_saved = SavedSettings();
        SavedSettings() = StoredSettings{};
    }
    void TearDown() override { SavedSettings() = m_saved; }
    std::string Paint(RoleTableView& table) {
        surface.Clear();
        table.GetCanvas().SetSurface(&surface);
        table.Draw({0, 0, 800, 200});
        return surface.Dump();
    }
    size_t Count(const std::string& part) const {
        return size_t(std::count_if(surface.Lines().begin(), surface.Lines().end(),
                                    [&](const std::string& l) { return l.find(part) != l.npos; }));
    }
    RecordingSurface surface;

private:
    StoredSettings m_saved;
};

TEST_F(RoleTableTest, TwoColumnsOfTheRoleTree) {
    auto document = document::LoadXer(
        "ERMHDR\t19.12\n%T\tROLES\n%F\trole_id\tparent_role_id\tseq_num\trole_short_name\trole_"
        "name\n"
        "%R\t1\t\t2\tENG\tEngineering\n"
        "%R\t2\t\t1\tPM\tProject management and the long tail of coordination work\n"
        "%R\t3\t1\t0\tENG.C\tCivil\n%E\n");
    RoleTableView table(document.get());
    table.Rebuild();
    ASSERT_EQ(table.GetVisibleRows().Size(), 3u);
    EXPECT_EQ(table.GetVisibleRows().rows[0]->GetRole()->role_short_name.text(), L"PM");
    EXPECT_EQ(table.GetVisibleRows().rows[2]->GetLevel(), 2);
    Paint(table);
    EXPECT_EQ(Count("at (5,2) \"Role ID\""), 1u);
    EXPECT_EQ(Count("at (305,2) \"Role Name\""), 1u);
    EXPECT_EQ(Count("at (40,") + Count("\"ENG.C\""), 2u);  // indented by its level
    // A long name is cut at a word instead of running past its column.
    EXPECT_EQ(Count("\"Project management and the long tail of...\""), 1u);

    // Widening "Role ID" moves "Role Name" right and widens the content.
    EXPECT_TRUE(table.OnMouseDown(kMouseLeft, 300, 10));
    table.OnMouseMove(kMouseLeft, 380, 10);
    table.OnMouseUp(kMouseLeft, 380, 10);
    EXPECT_FLOAT_EQ(table.GetContentWidth(), 680.0f);
    Paint(table);
    EXPECT_EQ(Count("at (385,2) \"Role Name\""), 1u);
    EXPECT_EQ(Count("at (385,39) \"Engineering\""), 1u);
}

TEST_F(RoleTableTest, AFileWithoutRolesShowsOnlyTheCaptions) {
    auto document = document::LoadXer("ERMHDR\t19.12\n%T\tPROJECT\n%F\tproj_id\n%R\t1\n%E\n");
    RoleTableView table(document.get());
    table.Rebuild();
    Paint(table);
    EXPECT_EQ(Count("text"), 2u);
    EXPECT_EQ(Count("\"Role ID\"") + Count("\"Role Name\""), 2u);
    EXPECT_FALSE(table.GetSelectedRow());
}

}  // namespace
}  // namespace kestrel::view
