// Baseline slots: a second file's values copied into the open document, the same file chosen
// again, a file that cannot be loaded, one loaded on a thread of its own, and removal.
#include "loading/xer/baseline_document.h"

#include <chrono>
#include <thread>

#include "layouts/file_load.h"
#include "layouts_test_support.h"
#include "model/task_record.h"
#include "values/s_string.h"

namespace kestrel::view::testing {
namespace {

constexpr int kSlot1Start = 195;  // BL Project Start
constexpr int kSlot2Start = 218;  // BL1 Start

class BaselineSlotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_views = SmallViewSet();
        // The same schedule a month earlier.
        std::string earlier = SmallSchedule();
        ReplaceAllBytes(earlier, "2024-03-", "2024-02-");
        m_baseline = m_folder.path() / "baseline.xer";
        WriteFile(m_baseline, earlier);
        m_other = m_folder.path() / "other.xer";
        WriteFile(m_other, SmallSchedule());
        m_notXer = m_folder.path() / "notes.xer";
        WriteFile(m_notXer, "just some text\n");
        m_expected = LoadXer(earlier);
    }
    static void ReplaceAllBytes(std::string& text, const std::string& from, const std::string& to) {
        for (size_t at = text.find(from); at != std::string::npos;
             at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }
    int64_t Start(int field, const wchar_t* code) {
        return m_views->GetDocument()->FindTaskByCode(s_string(code))->GetValue(field)->as_int64();
    }
    bool Empty(int field, const wchar_t* code) {
        const s_val* v = m_views->GetDocument()->FindTaskByCode(s_string(code))->GetValue(field);
        return IsMissing(*v) || v->is_null();
    }
    int64_t BaselineStart(const wchar_t* code) {
        return m_expected->FindTaskByCode(s_string(code))->start_date.seconds();
    }

    TempFolder m_folder{"baselines"};
    std::unique_ptr<ViewSet> m_views;
    std::unique_ptr<document::Document_xer> m_expected;
    fs::path m_baseline, m_other, m_notXer;
};

TEST_F(BaselineSlotsTest, SetCopiesTheValuesAndKeepsOnlyThePath) {
    document::BaselineDocument* slot = m_views->SetBaseline(2, m_baseline);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->path, m_baseline);
    EXPECT_EQ(slot->document, nullptr);  // released once copied
    EXPECT_EQ(Start(kSlot2Start, L"A2"), BaselineStart(L"A2"));
    EXPECT_TRUE(Empty(kSlot1Start, L"A2"));  // other slots untouched

    // The slot's own file again changes nothing: not even values cleared meanwhile come back.
    m_views->ClearBaseline(2);
    EXPECT_EQ(m_views->SetBaseline(2, m_baseline), slot);
    EXPECT_TRUE(Empty(kSlot2Start, L"A2"));
    // And applying again has nothing to apply.
    m_views->ApplyBaseline(2);
    EXPECT_TRUE(Empty(kSlot2Start, L"A2"));
}

TEST_F(BaselineSlotsTest, AFileThatCannotBeLoadedKeepsThePreviousBaseline) {
    ASSERT_NE(m_views->SetBaseline(1, m_baseline), nullptr);
    const int64_t before = Start(kSlot1Start, L"A6");
    for (const fs::path& bad : {m_notXer, m_folder.path() / "missing.xer"}) {
        SCOPED_TRACE(bad.string());
        EXPECT_EQ(m_views->SetBaseline(1, bad), nullptr);
        ASSERT_NE(m_views->Baseline(1), nullptr);
        EXPECT_EQ(m_views->Baseline(1)->path, m_baseline);
        EXPECT_EQ(Start(kSlot1Start, L"A6"), before);
    }
    // Another usable file replaces the values.
    ASSERT_NE(m_views->SetBaseline(1, m_other), nullptr);
    EXPECT_NE(Start(kSlot1Start, L"A6"), before);
}

TEST_F(BaselineSlotsTest, TheBaselinePageRefusesWhatIsNoXerScheduleAndKeepsTheSlot) {
    WriteFile(m_folder.path() / "BASE.XER", ReadFile(m_baseline));
    WriteFile(m_folder.path() / "baseline.xls", ReadFile(m_baseline));
    WriteFile(m_folder.path() / "baseline", ReadFile(m_baseline));
    auto upper = m_views->OpenBaseline(3, m_folder.path() / "BASE.XER");  // any letter case
    ASSERT_TRUE(upper);
    ASSERT_NE(*upper, nullptr);
    EXPECT_EQ((*upper)->path, m_folder.path() / "BASE.XER");
    const int64_t before = Start(241, L"A6");  // BL2 Start, slot 3's
    for (const fs::path& bad : {m_folder.path() / "baseline.xls", m_folder.path() / "baseline",
                                m_notXer, m_folder.path() / "missing.xer", fs::path()}) {
        SCOPED_TRACE(bad.string());
        auto refused = m_views->OpenBaseline(3, bad);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.GetError().messageId, ViewSet::kBaselineRefusedMessage);
        EXPECT_EQ(refused.GetError().detail, bad.wstring());
        ASSERT_NE(m_views->Baseline(3), nullptr);
        EXPECT_EQ(m_views->Baseline(3)->path, m_folder.path() / "BASE.XER");
        EXPECT_EQ(Start(241, L"A6"), before);
    }
    EXPECT_FALSE(m_views->OpenBaseline(5, m_baseline));
}

// What the window does: the file loads on a thread of its own, and the slot takes the result.
TEST_F(BaselineSlotsTest, ABaselineLoadedAsideFillsItsSlotAsALoadHereDoes) {
    auto loadAside = [](const fs::path& file) {
        FileLoad load(file, NewBaselineDocument());
        while (!load.Finished()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return load.Take();
    };
    LoadedFile loaded = loadAside(m_baseline);
    document::BaselineDocument* slot = m_views->PutBaseline(2, TakeBaseline(loaded));
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->path, m_baseline);
    EXPECT_EQ(slot->document, nullptr);  // released once copied
    EXPECT_EQ(Start(kSlot2Start, L"A2"), BaselineStart(L"A2"));

    // A file that is no schedule gives nothing to put: the slot keeps what it held.
    LoadedFile refused = loadAside(m_notXer);
    EXPECT_EQ(refused.document, nullptr);
    EXPECT_EQ(refused.messageId, ViewSet::kOpenFailedMessage);
    EXPECT_EQ(m_views->PutBaseline(2, TakeBaseline(refused)), nullptr);
    ASSERT_NE(m_views->Baseline(2), nullptr);
    EXPECT_EQ(m_views->Baseline(2)->path, m_baseline);
    EXPECT_EQ(Start(kSlot2Start, L"A2"), BaselineStart(L"A2"));
    LoadedFile again = loadAside(m_other);
    EXPECT_EQ(m_views->PutBaseline(5, TakeBaseline(again)), nullptr);
}

TEST_F(BaselineSlotsTest, RemovalAndSlotNumbers) {
    ASSERT_NE(m_views->SetBaseline(4, m_baseline), nullptr);
    m_views->RemoveBaseline(4);
    EXPECT_EQ(m_views->Baseline(4), nullptr);
    EXPECT_EQ(m_views->SetBaseline(4, ""), nullptr);  // an empty path on an empty slot: nothing
    EXPECT_EQ(m_views->SetBaseline(0, m_baseline), nullptr);
    EXPECT_EQ(m_views->SetBaseline(5, m_baseline), nullptr);
    EXPECT_EQ(m_views->Baseline(5), nullptr);
    m_views->ClearBaseline(9);  // ignored
}

}  // namespace
}  // namespace kestrel::view::testing
