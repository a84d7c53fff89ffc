// Screenshots of the detail pane, category by category and tab by tab, for one record of each
// real file of tests/data, painted through the wx back end into PNGs beside the test program
// (detail_pane_screens/) for a person to look at; each is checked for what it must show: the
// selected tab, the page's lines, a tab table's captions and first row, a text view's text. The
// pane is laid out as the host lays it out: the form over the whole pane, a tab's table at
// (280, 36), and the list and the text side by side for the notebook, steps and feedback tabs.
// Needs a display (ctest label "gui"); skips without.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/init.h>

#include <algorithm>
#include <cmath>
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
#include "loading/xer/xer_test_support.h"
#include "picture_checks.h"
#include "values/label_table.h"
#include "views/draw/device_surface.h"
#include "views/draw/frame_theme.h"
#include "views/draw/wx/wx_surface.h"
#include "wx_test_environment.h"

namespace {

using namespace kestrel;
using namespace kestrel::view;


const bool kWx = kestrel::wxtest::AddEnvironment();

constexpr int kWidth = 1300;
constexpr int kHeight = 320;

/// A master that answers one selected row.
class Master : public View {
public:
    explicit Master(bool activityTable = false, bool resourceTable = false)
        : View(nullptr), m_activityTable(activityTable), m_resourceTable(resourceTable) {}
    bool IsActivityTableView() const override { return m_activityTable; }
    bool IsResourceTableView() const override { return m_resourceTable; }
    float GetContentWidth() override { return 0; }
    float GetContentHeight() override { return 0; }
    float GetHeaderHeight() override { return 30; }
    void Rebuild() override {}
    void Draw(const RectF&) override {}
    Row* GetSelectedRow() override { return selected; }
    Row* selected = nullptr;

private:
    bool m_activityTable;
    bool m_resourceTable;
};

/// Passes every primitive on to the surface that paints, and keeps where each line of text went:
/// its box on the bitmap, cut to the clip the canvas gave it, and its colour.
class TextWatch final : public DeviceSurface {
public:
    struct TextLine {
        Color color;
        wxRect box;
        std::wstring text;
    };
    explicit TextWatch(DeviceSurface& painter) : m_painter(painter) {}

    bool IsPrinting() const override { return m_painter.IsPrinting(); }
    void Line(const Pen& pen, DevicePoint from, DevicePoint to) override {
        m_painter.Line(pen, from, to);
    }
    void Polyline(const Pen& pen, const std::vector<DevicePoint>& points) override {
        m_painter.Polyline(pen, points);
    }
    void Polygon(const std::vector<DevicePoint>& points, Color fill, const Pen* outline) override {
        m_painter.Polygon(points, fill, outline);
    }
    void FrameRect(Color color, const Rect& rect) override { m_painter.FrameRect(color, rect); }
    void FillRect(Color color, const Rect& rect) override { m_painter.FillRect(color, rect); }
    void RoundRect(Color color, const Rect& rect, int cornerWidth, int cornerHeight) override {
        m_painter.RoundRect(color, rect, cornerWidth, cornerHeight);
    }
    DeviceSize TextExtent(const Font& font, std::wstring_view text) override {
        return m_painter.TextExtent(font, text);
    }
    int LineHeight(const Font& font) override { return m_painter.LineHeight(font); }
    void Text(const Font& font, Color color, DevicePoint at, std::wstring_view text,
              const Rect* clip) override {
        m_painter.Text(font, color, at, text, clip);
        const DeviceSize size = m_painter.TextExtent(font, text);
        wxRect box(Map(at.x, m_origin.x), Map(at.y, m_origin.y), int(float(size.width) * m_scale),
                   int(float(size.height) * m_scale));
        if (clip) box = box.Intersect(Map(*clip));
        if (!m_clip.IsEmpty()) box = box.Intersect(m_clip);
        lines.push_back({color, box, std::wstring(text)});
    }
    void Bitmap(int bitmapId, const Rect& destination, DeviceSize source) override {
        m_painter.Bitmap(bitmapId, destination, source);
    }
    void SetClip(const Rect& rect) override {
        m_painter.SetClip(rect);
        m_clip = Map(rect);
    }
    void ResetClip() override {
        m_painter.ResetClip();
        m_clip = wxRect();
    }
    void SetTransform(float scale, DevicePoint origin) override {
        m_painter.SetTransform(scale, origin);
        m_scale = scale;
        m_origin = origin;
    }

    std::vector<TextLine> lines;

private:
    int Map(int v, int origin) const { return origin + int(std::lround(float(v) * m_scale)); }
    wxRect Map(const Rect& r) const {
        return wxRect(wxPoint(Map(r.left, m_origin.x), Map(r.top, m_origin.y)),
                      wxPoint(Map(r.right, m_origin.x) - 1, Map(r.bottom, m_origin.y) - 1));
    }

    DeviceSurface& m_painter;
    float m_scale = 1.0f;
    DevicePoint m_origin;
    wxRect m_clip;
};

/// Paints the view at (x, y) of the target; the lines of text it drew, placed on the target.
std::vector<TextWatch::TextLine> Paint(View& view, wxDC& target, int x, int y, int w, int h) {
    wxBitmap bitmap(w, h);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    std::vector<TextWatch::TextLine> lines;
    {
        WxSurface surface(dc, false);  // a screen bitmap, never a printer page
        TextWatch watch(surface);
        view.GetCanvas().SetSurface(&watch);
        view.GetCanvas().SetOrigin(0, 0);
        view.Draw({0, 0, float(w), float(h)});
        view.GetCanvas().SetSurface(nullptr);
        lines = std::move(watch.lines);
    }
    dc.SelectObject(wxNullBitmap);
    target.DrawBitmap(bitmap, x, y);
    for (TextWatch::TextLine& line : lines) {
        line.box = line.box.Intersect(wxRect(0, 0, w, h));
        line.box.Offset(x, y);
    }
    return lines;
}

/// Every dark line of text that was drawn shows in the picture where it was drawn (as much of it
/// as shows); light text on a selection is left to the selection's own check.
void ExpectTextsShow(const wxImage& image, const std::vector<TextWatch::TextLine>& lines) {
    for (const TextWatch::TextLine& line : lines) {
        const bool blank = line.text.find_first_not_of(L" \t") == std::wstring::npos;
        const bool dark = line.color.red + line.color.green + line.color.blue < 300;
        if (blank || !dark || line.box.width < 4 || line.box.height < 4) continue;
        EXPECT_TRUE(wxtest::HasInk(image, line.box))
            << "\"" << wxString(line.text) << "\" at " << line.box.x << "," << line.box.y;
    }
}

/// What a pane at `pane` must show: a table its captions, the text of its first row, and that
/// row in sky blue when it is selected; a text view some text.
void ExpectPaneShows(View& view, const wxImage& image, const wxRect& pane) {
    const int header = int(view.GetHeaderHeight());
    if (header <= 0) {
        EXPECT_TRUE(wxtest::HasInk(image, pane)) << "a text view shows its text";
        return;
    }
    const int width = std::min(pane.width, int(view.GetContentWidth()));
    EXPECT_TRUE(wxtest::HasInk(image, {pane.x, pane.y + 2, width, header - 4})) << "captions";
    const Row* first = view.GetVisibleRows().At(0);
    if (!first) return;
    const int rowHeight = int(view.GetRowHeight());
    const int top = pane.y + header + 1;
    if (first->IsSelected()) {
        EXPECT_EQ(image.GetRed(pane.x + 2, top + rowHeight / 2), 51) << "selected row";
        EXPECT_EQ(image.GetBlue(pane.x + 2, top + rowHeight / 2), 255) << "selected row";
    } else {
        EXPECT_TRUE(wxtest::HasInk(image, {pane.x, top, width, rowHeight - 2}))
            << "first row's text";
    }
}

/// The form with up to two tab views beside its tab column.
void Save(DetailView& form, int tabLabel, std::vector<View*> panes,
          const std::filesystem::path& file) {
    SCOPED_TRACE(file.string());
    // A list tab beside a text shows the selection SelectFirst made for it, as it was listed.
    auto rebuild = [&](View* v) {
        if (!(panes.size() == 2 && v == panes[0] && !v->IsHTMLView())) v->Rebuild();
    };
    form.SetSelectedTab(GetLabel(tabLabel));
    wxBitmap bitmap(kWidth, kHeight);
    wxMemoryDC dc(bitmap);
    std::vector<TextWatch::TextLine> lines = Paint(form, dc, 0, 0, kWidth, kHeight);
    const int top = 36, height = kHeight - top - 5;
    std::vector<wxRect> places;
    if (panes.size() == 1) {
        places.push_back({280, top, kWidth - 310, height});
    } else if (panes.size() == 2) {
        const int half = (kWidth - 340) / 2;
        places.push_back({280, top, half, height});
        places.push_back({310 + half, top, half, height});
    }
    for (size_t i = 0; i < panes.size(); ++i) {
        rebuild(panes[i]);
        const auto drawn =
            Paint(*panes[i], dc, places[i].x, places[i].y, places[i].width, places[i].height);
        lines.insert(lines.end(), drawn.begin(), drawn.end());
    }
    dc.SelectObject(wxNullBitmap);
    EXPECT_TRUE(bitmap.SaveFile(wxString(file.string()), wxBITMAP_TYPE_PNG));
    // The selected tab's row is filled in the theme's colour for it (blue).
    const auto& captions = form.TabCaptions();
    const size_t index = size_t(std::find(captions.begin(), captions.end(), form.GetSelectedTab()) -
                                captions.begin());
    const wxImage image = bitmap.ConvertToImage();
    const int y = int(index) * 24 + 3;
    const Color selected = CurrentThemeColors().detailTabSelected;
    EXPECT_EQ(image.GetRed(240, y), selected.red);
    EXPECT_EQ(image.GetBlue(240, y), selected.blue);
    // A page of the form shows its lines; a tab its view.
    if (panes.empty()) {
        EXPECT_TRUE(wxtest::HasInk(image, {260, 0, kWidth - 260, kHeight})) << "page";
    }
    for (size_t i = 0; i < panes.size(); ++i) ExpectPaneShows(*panes[i], image, places[i]);
    ExpectTextsShow(image, lines);
}

/// Selects the first row of a list tab, so that the text beside it has something to show.
void SelectFirst(View& list) {
    list.Rebuild();
    if (Row* row = list.GetVisibleRows().At(0)) row->SetSelected(true);
}

/// Every tab of every form for one record of the file, into out/.
void PaintFile(const char* fixture, uint32_t codePage, const std::filesystem::path& out) {
    LabelTable::Instance().SetUpLanguage(L"ENU");
    auto loaded = document::LoadFixture(fixture);
    document::Document_xer& doc = *loaded;
    doc.text_code_page = codePage;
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
    ASSERT_NE(task, nullptr);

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
    Save(*form, 51632, {}, out / "activity_general.png");
    Save(*form, 51945, {}, out / "activity_status.png");
    Save(*form, 50745, {&resources}, out / "activity_resources.png");
    Save(*form, 50749, {&predecessors}, out / "activity_predecessors.png");
    Save(*form, 50750, {&successors}, out / "activity_successors.png");
    Save(*form, 51634, {&codes}, out / "activity_codes.png");
    Save(*form, 40117, {&notebook, &memo}, out / "activity_notebook.png");
    Save(*form, 40118, {&steps, &stepText}, out / "activity_steps.png");
    Save(*form, 2862, {&notes, &feedback}, out / "activity_feedback.png");

    Master other;
    if (!doc.wbs.empty()) {
        WBSRow row(*doc.wbs.back());
        other.selected = &row;
        auto wbs = WBSDetailView::Create(&other, &doc);
        WBSMemoTableView wbsNotebook(&other, &doc);
        Save(*wbs, 51632, {}, out / "wbs_general.png");
        Save(*wbs, 40117, {&wbsNotebook}, out / "wbs_notebook.png");
    }
    if (!doc.projects.empty()) {
        ProjectRow row(*doc.projects.front());
        other.selected = &row;
        auto project = ProjectDetailView::Create(&other, &doc);
        ProjectCodeTableView projectCodes(&other, &doc);
        Save(*project, 51632, {}, out / "project_general.png");
        Save(*project, 51634, {&projectCodes}, out / "project_codes.png");
    }
    if (!doc.resources.empty()) {
        ResourceRow row(*doc.resources.front());
        other.selected = &row;
        auto resource = ResourceDetailView::Create(&other, &doc);
        ResourceCodeTableView resourceCodes(&other, &doc);
        Save(*resource, 51634, {&resourceCodes}, out / "resource_codes.png");
    }
    if (!task->assignments.empty()) {
        AssignmentRow row(*task->assignments.front());
        other.selected = &row;
        auto assignment = AssignmentDetailView::Create(&other, &doc);
        Save(*assignment, 51632, {}, out / "assignment_general.png");
        Save(*assignment, 200064, {}, out / "assignment_planning.png");
    }
}

// The real files carry no steps, feedback, OBS descriptions, role rates or limits, nor a memo
// long enough to wrap: this small schedule shows those tabs with something in them.
const std::string kFilledSchedule =
    "ERMHDR\t19.12\n"
    "%T\tOBS\n%F\tobs_id\tparent_obs_id\tobs_name\tobs_descr\n"
    "%R\t5\t\tSite team\t<HTML><body><p>Runs the site</p><p>and its &amp; safety</p></body></HTML>\n"
    "%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t1\tP1\n"
    "%T\tPROJWBS\n%F\twbs_id\tproj_id\tobs_id\tparent_wbs_id\tproj_node_flag\twbs_short_name"
    "\twbs_name\n"
    "%R\t10\t1\t5\t\tY\tP1\tProject One\n%R\t11\t1\t5\t10\tN\tW1\tDesign\n"
    "%T\tROLES\n%F\trole_id\tparent_role_id\trole_short_name\trole_name\n"
    "%R\t30\t\tENG\tEngineer\n"
    "%T\tROLERATE\n%F\trole_rate_id\trole_id\tcost_per_qty\tcost_per_qty2\tcost_per_qty3\n"
    "%R\t40\t30\t85\t95\t120\n"
    "%T\tROLELIMIT\n%F\trolelimit_id\trole_id\tstart_date\tmax_qty_per_hr\n"
    "%R\t50\t30\t2024-01-01 00:00\t2\n%R\t51\t30\t2024-06-01 00:00\t3\n"
    "%T\tRSRC\n%F\trsrc_id\trole_id\trsrc_short_name\trsrc_name\trsrc_type\trsrc_notes\n"
    "%R\t20\t30\tBOB\tBob Smith\tRT_Labor\t<html><body>Prefers <b>early</b> starts.<br>"
    "Certified for confined spaces until 2026.</body></html>\n"
    "%R\t21\t\tANN\tAnn Lee\tRT_Labor\t\n"
    "%T\tRSRCROLE\n%F\trsrc_role_id\trsrc_id\trole_id\tskill_level\n"
    "%R\t60\t20\t30\t1\n%R\t61\t21\t30\t3\n"
    "%T\tTASK\n%F\ttask_id\tproj_id\twbs_id\ttask_code\ttask_name\n"
    "%R\t100\t1\t11\tA100\tExcavate foundations\n"
    "%T\tTASKPROC\n%F\tproc_id\ttask_id\tproj_id\tseq_num\tproc_name\tcomplete_flag\tproc_wt"
    "\tcomplete_pct\tproc_descr\n"
    "%R\t80\t100\t1\t1\tSet out\tY\t1\t100\t<html><body><p>Peg the corners and check the "
    "levels against the drawings before any digging starts.</p></body></html>\n"
    "%R\t81\t100\t1\t2\tDig\tN\t3\t40\t\n"
    "%T\tMEMOTYPE\n%F\tmemo_type_id\tmemo_type\n%R\t1\tMethod statement\n"
    "%T\tTASKMEMO\n%F\tmemo_id\ttask_id\tmemo_type_id\tproj_id\ttask_memo\n"
    "%R\t90\t100\t1\t1\t<html><body><p>Excavate in bays of no more than five metres, "
    "shoring each bay before the next is opened. Keep spoil at least one metre back from the "
    "edge.</p><ul><li>Check services first</li><li>Pump out standing water</li></ul><p>Inspect "
    "the shoring daily &amp; after rain.</p></body></html>\n"
    "%T\tWBSMEMO\n%F\twbs_memo_id\twbs_id\tmemo_type_id\tproj_id\twbs_memo\n"
    "%R\t95\t11\t1\t1\t<p>Design is frozen at stage 3.</p>\n"
    "%T\tTASKNOTE\n%F\ttask_id\tproj_id\ttask_notes\n%R\t100\t1\t<p>Call the site office "
    "before arriving.</p>\n"
    "%T\tTASKFDBK\n%F\ttask_id\tproj_id\ttask_fdbk\n"
    "%R\t100\t1\t\x7F\x7F\x7F\x7F"
    "Bob @ 2024-01-02: Ground is wetter than expected.\x7F\x7F\x7F\x7F"
    "Ann @ 2024-01-03: Pump hired for the week; the second bay can open on Monday if the "
    "shoring passes inspection.\x7F\x7F\x7F\x7F\n"
    "%E\n";

TEST(DetailScreens, TabsWithStepsFeedbackOBSAndRoles) {
    REQUIRE_WX();
    LabelTable::Instance().SetUpLanguage(L"ENU");
    const std::filesystem::path out =
        std::filesystem::path(KESTREL_TEST_OUTPUT) / "detail_pane_screens" / "filled";
    std::filesystem::create_directories(out);
    auto loaded = document::LoadXer(kFilledSchedule);
    document::Document_xer& doc = *loaded;

    Master activities(true);
    ActivityRow activityRow(*doc.activities.at(0));
    activities.selected = &activityRow;
    auto form = ActivityDetailView::Create(&activities, &doc);
    TaskMemoTableView notebook(&activities, &doc);
    ActivityStepTableView steps(&activities, &doc);
    SelectFirst(notebook);
    SelectFirst(steps);
    HTMLView memo(&notebook, &doc, HTMLView::kActivityNotebook);
    HTMLView stepText(&steps, &doc, HTMLView::kStepDescription);
    HTMLView notes(&activities, &doc, HTMLView::kNotesToResources);
    ActivityFeedbackFromResourcesView feedback(&activities, &doc);
    Save(*form, 40117, {&notebook, &memo}, out / "activity_notebook.png");
    Save(*form, 40118, {&steps, &stepText}, out / "activity_steps.png");
    Save(*form, 2862, {&notes, &feedback}, out / "activity_feedback.png");

    Master other;
    WBSRow wbsRow(*doc.wbs.at(1));
    other.selected = &wbsRow;
    auto wbs = WBSDetailView::Create(&other, &doc);
    WBSMemoTableView wbsNotebook(&other, &doc);
    SelectFirst(wbsNotebook);
    HTMLView wbsMemo(&wbsNotebook, &doc, HTMLView::kWbsNotebook);
    Save(*wbs, 40117, {&wbsNotebook, &wbsMemo}, out / "wbs_notebook.png");

    Master resources(false, true);
    ResourceRow resourceRow(*doc.resources.at(0));
    resources.selected = &resourceRow;
    auto resource = ResourceDetailView::Create(&resources, &doc);
    HTMLView resourceNotes(&resources, &doc, HTMLView::kResourceNotes);
    Save(*resource, 51636, {&resourceNotes}, out / "resource_notes.png");

    OBSRow obsRow(*doc.obs.at(0));
    other.selected = &obsRow;
    auto obs = OBSDetailView::Create(&other, &doc);
    OBSResponsibilityTableView responsibility(&other, &doc);
    Save(*obs, 51632, {}, out / "obs_general.png");
    Save(*obs, 30572, {&responsibility}, out / "obs_responsibility.png");

    RoleRow roleRow(*doc.roles.at(0));
    other.selected = &roleRow;
    auto role = RoleDetailView::Create(&other, &doc);
    ResourceRoleTableView roleResources(&other, &doc);
    RoleRateTableView prices(&other, &doc);
    RoleLimitTableView limits(&other, &doc);
    Save(*role, 50745, {&roleResources}, out / "role_resources.png");
    Save(*role, 57455, {&prices}, out / "role_prices.png");
    Save(*role, 57537, {&limits}, out / "role_limits.png");
}

TEST(DetailScreens, EveryTabOfEveryFormOfTheRealFiles) {
    REQUIRE_WX();
    const std::filesystem::path out =
        std::filesystem::path(KESTREL_TEST_OUTPUT) / "detail_pane_screens";
    PaintFile("two_projects_v23.12.xer", 1252, out / "two_projects");
    PaintFile("cyrillic_cp1251_v20.12.xer", 1251, out / "cyrillic_cp1251");
}

}  // namespace
