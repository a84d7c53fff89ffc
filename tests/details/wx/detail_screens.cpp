// Paints the detail pane of every category, tab by tab, for one record of a real file through the
// wx back end, and writes one PNG per tab, for a person to look at:
//
//   xvfb-run build/release/tests/details/wx/detail_screens tests/data/two_projects_v23.12.xer out/
//   xvfb-run .../detail_screens tests/data/cyrillic_cp1251_v20.12.xer out/ 1251   (text code page)
//
// The pane is laid out as the host lays it out: the form over the whole pane, a tab's table at
// (280, 36), and the list and text side by side for the notebook, steps and feedback tabs.
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "details/activity_tab_tables.h"
#include "details/detail_forms.h"
#include "details/record_tab_tables.h"
#include "details/text_views.h"
#include "layouts/layout.h"
#include "loading/xer/xer_document.h"
#include "values/label_table.h"
#include "views/draw/wx/wx_surface.h"

namespace {

using namespace kestrel;
using namespace kestrel::view;

constexpr int kWidth = 1300;
constexpr int kHeight = 320;

/// A master that answers one selected row.
class Master : public View {
public:
    explicit Master(bool activityTable = false) : View(nullptr), m_activityTable(activityTable) {}
    bool IsActivityTableView() const override { return m_activityTable; }
    float GetContentWidth() override { return 0; }
    float GetContentHeight() override { return 0; }
    float GetHeaderHeight() override { return 30; }
    void Rebuild() override {}
    void Draw(const RectF&) override {}
    Row* GetSelectedRow() override { return selected; }
    Row* selected = nullptr;

private:
    bool m_activityTable;
};

void Paint(View& view, wxDC& target, int x, int y, int w, int h) {
    wxBitmap bitmap(w, h);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    {
        WxSurface surface(dc);
        view.GetCanvas().SetSurface(&surface);
        view.GetCanvas().SetOrigin(0, 0);
        view.Draw({0, 0, float(w), float(h)});
        view.GetCanvas().SetSurface(nullptr);
    }
    dc.SelectObject(wxNullBitmap);
    target.DrawBitmap(bitmap, x, y);
}

/// The form with up to two tab views beside its tab column.
void Save(DetailView& form, const std::string& tab, std::vector<View*> panes,
          const std::filesystem::path& file) {
    // A list tab beside a text keeps the selection made for it: a rebuild would clear it.
    auto rebuild = [&](View* v) {
        if (!(panes.size() == 2 && v == panes[0] && !v->IsHTMLView())) v->Rebuild();
    };
    form.SetSelectedTab(GetLabel(std::stoi(tab)));
    wxBitmap bitmap(kWidth, kHeight);
    wxMemoryDC dc(bitmap);
    Paint(form, dc, 0, 0, kWidth, kHeight);
    const int top = 36, height = kHeight - top - 5;
    if (panes.size() == 1) {
        rebuild(panes[0]);
        Paint(*panes[0], dc, 280, top, kWidth - 310, height);
    } else if (panes.size() == 2) {
        const int half = (kWidth - 340) / 2;
        rebuild(panes[0]);
        Paint(*panes[0], dc, 280, top, half, height);
        rebuild(panes[1]);
        Paint(*panes[1], dc, 310 + half, top, half, height);
    }
    dc.SelectObject(wxNullBitmap);
    bitmap.SaveFile(wxString(file.string()), wxBITMAP_TYPE_PNG);
    std::printf("%s\n", file.string().c_str());
}

/// Selects the first row of a list tab, so that the text beside it has something to show.
void SelectFirst(View& list) {
    list.Rebuild();
    if (Row* row = list.GetVisibleRows().At(0)) row->SetSelected(true);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: detail_screens FILE.xer OUTPUT_FOLDER [CODE_PAGE]\n");
        return 2;
    }
    // A GUI application object, so that GTK has its display connection.
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv)) return 1;
    wxInitAllImageHandlers();
    LabelTable::Instance().SetUpLanguage(L"ENU");
    document::Document_xer doc;
    if (!doc.LoadFromFile(argv[1])) {
        std::fprintf(stderr, "cannot load %s\n", argv[1]);
        return 1;
    }
    if (argc > 3) doc.text_code_page = uint32_t(std::atoi(argv[3]));
    const std::filesystem::path out = argv[2];
    std::filesystem::create_directories(out);

    // The activity with the most to show on its tabs.
    document::TaskRecord* task = nullptr;
    size_t best = 0;
    for (const auto& t : doc.activities) {
        size_t score = t->assignments.size() + t->predecessors.size() + t->successors.size() +
                       4 * t->memos.size() + 2 * t->steps.size() + (t->feedback ? 4 : 0);
        if (!task || score > best) task = t.get(), best = score;
    }
    // An activity with a notebook topic shows the memo pane best.
    for (const auto& m : doc.activity_memos) {
        if (m->activity && !m->activity->assignments.empty()) task = m->activity;
    }
    if (!task) return 1;

    ActivityLayout layout(&doc);
    for (int id : {703, 700, 718, 716, 719}) layout.AddResourceColumn(uint32_t(id), 120);
    for (int id : {596, 597, 603, 593, 591, 588}) layout.AddPredColumn(uint32_t(id), 110);
    for (int id : {624, 625, 631, 621, 619, 616}) layout.AddSuccColumn(uint32_t(id), 110);

    Master activities(true);
    ActivityRow activityRow(*task);
    activities.selected = &activityRow;
    auto form = ActivityDetailView::Create(&activities, &doc);
    ActivityResourcesTableView resources(&activities, &doc);
    RelationshipTableView predecessors(0, &activities, &doc);
    RelationshipTableView successors(1, &activities, &doc);
    resources.SetLayout(&layout);
    predecessors.SetLayout(&layout);
    successors.SetLayout(&layout);
    ActivityCodeTableView codes(&activities, &doc);
    TaskMemoTableView notebook(&activities, &doc);
    ActivityStepTableView steps(&activities, &doc);
    SelectFirst(notebook);
    SelectFirst(steps);
    HTMLView memo(&notebook, &doc, HTMLView::kActivityNotebook);
    HTMLView stepText(&steps, &doc, HTMLView::kStepDescription);
    HTMLView notes(&activities, &doc, HTMLView::kNotesToResources);
    ActivityFeedbackFromResourcesView feedback(&activities, &doc);
    Save(*form, "51632", {}, out / "activity_general.png");
    Save(*form, "51945", {}, out / "activity_status.png");
    Save(*form, "50745", {&resources}, out / "activity_resources.png");
    Save(*form, "50749", {&predecessors}, out / "activity_predecessors.png");
    Save(*form, "50750", {&successors}, out / "activity_successors.png");
    Save(*form, "51634", {&codes}, out / "activity_codes.png");
    Save(*form, "40117", {&notebook, &memo}, out / "activity_notebook.png");
    Save(*form, "40118", {&steps, &stepText}, out / "activity_steps.png");
    Save(*form, "2862", {&notes, &feedback}, out / "activity_feedback.png");

    Master other;
    if (!doc.wbs.empty()) {
        WBSRow row(*doc.wbs.back());
        other.selected = &row;
        auto wbs = WBSDetailView::Create(&other, &doc);
        WBSMemoTableView wbsNotebook(&other, &doc);
        Save(*wbs, "51632", {}, out / "wbs_general.png");
        Save(*wbs, "40117", {&wbsNotebook}, out / "wbs_notebook.png");
    }
    if (!doc.projects.empty()) {
        ProjectRow row(*doc.projects.front());
        other.selected = &row;
        auto project = ProjectDetailView::Create(&other, &doc);
        ProjectCodeTableView projectCodes(&other, &doc);
        Save(*project, "51632", {}, out / "project_general.png");
        Save(*project, "51634", {&projectCodes}, out / "project_codes.png");
    }
    if (!doc.resources.empty()) {
        ResourceRow row(*doc.resources.front());
        other.selected = &row;
        auto resource = ResourceDetailView::Create(&other, &doc);
        ResourceCodeTableView resourceCodes(&other, &doc);
        Save(*resource, "51634", {&resourceCodes}, out / "resource_codes.png");
    }
    if (!task->assignments.empty()) {
        AssignmentRow row(*task->assignments.front());
        other.selected = &row;
        auto assignment = AssignmentDetailView::Create(&other, &doc);
        Save(*assignment, "51632", {}, out / "assignment_general.png");
        Save(*assignment, "200064", {}, out / "assignment_planning.png");
    }
    WxSurface::ClearCaches();
    wxEntryCleanup();
    return 0;
}
