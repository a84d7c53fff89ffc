// Saving progress updates through the frame with real input: a save that takes long shows on the
// load strip which project's workbook it writes and how far it is, and the strip goes again.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/category_table.h"
#include "app/main_frame.h"
#include "app/ribbon_def.h"
#include "catalogue/field_ids.h"
#include "gui_shell.h"
#include "layouts/view_set.h"
#include "model/document.h"
#include "model/task_record.h"
#include "test_files.h"
#include "update/progress_updates.h"
#include "update/workbook/compound_file.h"
#include "update/workbook/workbook_file.h"
#include "values/s_number.h"

namespace kestrel::app {
namespace {

namespace fs = std::filesystem;

/// The text beside the strip's gauge.
std::wstring StripText(MainFrame& frame) {
    for (wxWindow* child : frame.GetLoadGauge()->GetParent()->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child)) return text->GetLabel().ToStdWstring();
    return {};
}

struct StripSeen {
    bool shown = false;
    bool cancelShown = false;
    int gauge = -1;
    std::wstring text;
};

class SaveProgressTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (!frame) return;
        folder = std::make_unique<test::TempFolder>("save_progress_gui");
        const fs::path file = folder->path() / "plan.xer";
        fs::copy_file(test::Fixture("two_projects_v23.12.xer"), file);
        ASSERT_TRUE(Open(file));
        updates = frame->GetProgressUpdates();
        ASSERT_NE(updates, nullptr);
        ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
        ASSERT_TRUE(updates->IsModeOn());
    }
    void TearDown() override {
        XlsKit::SetWriteStepHook(nullptr);
        if (frame) frame->SetSaveProgressWatcher({});
        if (frame && updates) {
            for (const auto& project : updates->Projects()) project->ClearRecords();
            if (updates->IsModeOn()) ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
        }
        ShellTest::TearDown();
    }

    /// A real click on a command of the context page of the category shown.
    void ClickCommand(int id) {
        frame->SelectPage(ContextPageOfCategory(frame->GetCategory()));
        Pump();
        ASSERT_TRUE(ClickRibbonButton(frame, id)) << id;
    }

    /// An edit of the percent complete of the first activity of every project.
    void EditEveryProject(double percent) {
        document::Document& doc = *frame->GetViewSet()->GetDocument();
        for (const auto& project : doc.projects)
            for (const auto& task : doc.activities)
                if (task->project == project.get()) {
                    ASSERT_NE(updates->SetActivityValue(task.get(),
                                                        document::kActivityPercentCompleteField,
                                                        s_percent(percent)),
                              nullptr);
                    break;
                }
    }

    std::unique_ptr<test::TempFolder> folder;
    document::ProgressUpdates* updates = nullptr;
};

TEST_F(SaveProgressTest, ALongSaveShowsItsProgressOnTheLoadStrip) {
    ASSERT_GE(updates->Projects().size(), 2u);
    EditEveryProject(35);
    // Each workbook's write is held up on its way to the disk, as a slow disk would hold it.
    XlsKit::SetWriteStepHook([](XlsKit::WriteStep step) {
        if (step == XlsKit::WriteStep::Written)
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    });
    std::vector<StripSeen> seen;
    frame->SetSaveProgressWatcher([&] {
        seen.push_back({frame->IsLoadProgressShown(), frame->GetLoadCancel()->IsShown(),
                        frame->GetLoadGauge()->GetValue(), StripText(*frame)});
        // The screen as the user sees it, once the strip has had a frame to paint in.
        if (seen.size() == 3) {
            std::filesystem::create_directories("screens");
            if (std::system("import -window root screens/save_progress_strip_screen.png "
                            "2>/dev/null") != 0) { /* no ImageMagick: the test still stands */ }
        }
    });
    g_shell->messages.clear();
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_SAVE);

    ASSERT_FALSE(seen.empty());
    std::vector<std::wstring> names;
    for (const auto& project : updates->Projects()) names.push_back(project->GetProjectName());
    for (const StripSeen& s : seen) {
        EXPECT_TRUE(s.shown);
        EXPECT_FALSE(s.cancelShown);  // nothing to cancel in a save
        EXPECT_GE(s.gauge, 0);
        EXPECT_LT(s.gauge, 1000);
        bool namesAProject = false;
        for (const std::wstring& name : names)
            namesAProject = namesAProject || s.text.find(L"\"" + name + L"\"") != std::wstring::npos;
        EXPECT_TRUE(namesAProject) << std::string(s.text.begin(), s.text.end());
        EXPECT_EQ(s.text.rfind(L"Saving the progress updates of project", 0), 0u);
    }
    // Done: the strip is gone, its Cancel back for the next load, and the edits are saved.
    EXPECT_FALSE(frame->IsLoadProgressShown());
    EXPECT_TRUE(frame->GetLoadCancel()->IsShown());
    ASSERT_EQ(g_shell->messages.size(), 1u);
    EXPECT_EQ(g_shell->messages[0].first, 362);
    EXPECT_FALSE(updates->HasUnsavedEdits());
    Screenshot("save_progress_after");
}

}  // namespace
}  // namespace kestrel::app
