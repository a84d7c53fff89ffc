#pragma once
// The record forms of the detail pane: a column of tab captions on the left and, right of it, a
// header row naming the record and the page of the selected tab. A form reads the record selected
// in its master view at every paint and changes nothing; tabs other than its own pages are
// separate views that the pane host places beside the tab column.
//
//   auto form = ActivityDetailView::Create(&activityTable, document);
//   form->GetCanvas().SetSurface(&surface);
//   form->Draw({0, 0, width, height});
//   form->OnMouseUp(kMouseLeft, x, y);   // a click on a tab selects it
#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "views/draw/font.h"
#include "views/view.h"

namespace kestrel::view {

/// Base of the seven forms.
class DetailView : public View {
public:
    ~DetailView() override;

    bool IsDetailView() const override { return true; }
    /// No horizontal scrolling.
    float GetContentWidth() override { return 0.0f; }
    /// Nine form lines, or as many as the page took at the last paint when a group of it went
    /// below the others.
    float GetContentHeight() override;
    void Rebuild() override {}
    /// Fonts, tab column and line height follow a changed display scale.
    void ApplyScale() override;
    /// A click on a tab caption selects that tab; never asks for more than a repaint.
    bool OnMouseUp(uint32_t flags, float x, float y) override;

    /// The tab captions in display order; Create fills them with the form's tabs.
    std::vector<std::wstring>& TabCaptions() noexcept { return m_tabCaptions; }
    const std::wstring& GetSelectedTab() const noexcept { return m_selectedTab; }
    void SetSelectedTab(std::wstring caption);
    /// The tab rectangles of the last paint, one per caption (empty before the first paint).
    const std::vector<RectF>& GetTabRects() const noexcept { return m_tabRects; }
    View* GetMasterView() const noexcept { return m_masterView; }
    float GetTabColumnWidth() const noexcept { return m_tabColumnWidth; }
    float GetLineHeight() const noexcept { return m_lineHeight; }
    /// A caption of one of the form's pages in grid column `column`: the grid widens to the
    /// captions of every page, so that where the pane has room it stays put as the tab changes.
    void AddGridCaption(int column, int labelId) { m_gridCaptions.push_back({column, labelId}); }
    /// Room at the right end of the header row that the host covers with a control of its own
    /// (a button); the header's values stop short of it. 0 when nothing covers the row.
    void ReserveHeaderRight(float width) noexcept { m_headerReserve = width; }

protected:
    DetailView(View* masterView, document::Document* document);

    /// Fills the tab captions from label ids and selects "General".
    void SetTabs(std::initializer_list<int> labelIds);
    /// True when the selected tab is the page of this label.
    bool IsTabSelected(int labelId) const;
    /// The master's selected row, or null.
    Row* SelectedMasterRow() const;

    /// Paints the tab column and records the tab rectangles.
    void DrawTabColumn(const RectF& area);
    /// The line under the header row.
    void DrawHeaderSeparator(const RectF& area);
    /// One caption/value line of a page: grid column 1-3, row in line heights, the caption's
    /// label and the value text (`codePage` 0 draws it unchanged).
    struct LineText {
        int column;
        float row;
        int labelId;
        std::wstring value;
        int codePage;
    };
    /// A group title over a grid column of a page, in row 1, with its underline.
    struct GroupTitle {
        int column;
        int labelId;
    };
    /// Paints the lines of what the form shows now, header and page together, and the page's
    /// group titles. A grid column of the page that the pane has no room for (its caption cell
    /// and half its value cell) goes below the others, with its title, in the first grid column.
    /// A grid column whose captions are wider than their cells widens to them, moving the cells
    /// right of it along, as far as the pane has room that no value uses; a value runs on past
    /// its cell to the next caption on its line (or the pane's margin), and a caption still too
    /// wide runs left over what the value before it leaves free. A header value that would be cut
    /// moves left, with its caption, over what the value before it leaves free. No text runs
    /// past the pane's margin: one that would is cut there with an ellipsis.
    void DrawLines(const std::vector<LineText>& lines, const RectF& area,
                   std::initializer_list<GroupTitle> groups = {});
    int FileCodePage() const;
    /// The form has no header row: its page starts at row 0 (the assignment form).
    void SetHeaderless() noexcept { m_pageTop = 0.0f; }

    /// Brings fonts and metrics in line with the current display scale.
    void SyncScale();

private:
    /// Where a grid column of the page stands at the last paint: the grid column whose cells it
    /// takes and how many lines lower than its own rows.
    struct Placement {
        int column;
        float rowShift;
    };
    /// Places the page's grid columns for the pane of the last paint: each beside the one
    /// before while the pane has room for it, else at the start of a band below the others.
    void PlaceGridColumns(const std::vector<LineText>& lines,
                          std::initializer_list<GroupTitle> groups);
    /// Draws a group title and its underline where its grid column was placed.
    void DrawGroupTitle(const GroupTitle& group);
    bool IsPageRow(float row) const noexcept { return row >= m_pageTop; }
    float GridCaptionX(int column) const;
    float GridCaptionWidth(int column) const;
    float GridValueX(int column) const;
    /// What DrawLines works out for one line: its caption text, the widths measured and where
    /// its caption and value go.
    struct LineFit;
    /// Lines whose cells overlap share the room of one line.
    static bool SameLine(const LineText& a, const LineText& b);
    /// The page's lines moved to where PlaceGridColumns put their grid columns.
    std::vector<LineText> PlacedLines(const std::vector<LineText>& page) const;
    /// Each line's caption text and the widths its caption and value measure.
    std::vector<LineFit> MeasureLines(const std::vector<LineText>& lines);
    /// Sets how much each grid column's caption cells widen for `lines`, measured in `fits`, in
    /// the pane of the last DrawLines.
    void WidenCaptionCells(const std::vector<LineText>& lines, const std::vector<LineFit>& fits);
    /// Where each caption would start with nothing limiting it, and where it starts in its cell.
    void PlaceCaptions(const std::vector<LineText>& lines, std::vector<LineFit>& fits) const;
    /// The room each value takes and where it ends as drawn.
    void FitValues(const std::vector<LineText>& lines, std::vector<LineFit>& fits) const;
    /// How far each header value that the margin would cut moves left.
    void MoveCutHeaderValues(const std::vector<LineText>& lines, std::vector<LineFit>& fits) const;
    /// Draws the caption and the value of line `i`.
    void DrawCaptionAndValue(const std::vector<LineText>& lines, const std::vector<LineFit>& fits,
                             size_t i);
    /// How far right a text on form line `row` may reach: the pane's margin, or on the header
    /// row the start of what the host covers there.
    float TextRight(float row) const;
    /// Draws a single-line text in the box from `x`, `width` wide, on form line `row`; the part
    /// of the box past TextRight(row) is cut off and the text then ends in an ellipsis.
    void DrawInPane(const Font& font, uint32_t format, int codePage, const std::wstring& text,
                    float x, float row, float width, float height);

    std::wstring m_selectedTab;
    std::unique_ptr<Font> m_tabFont;
    std::unique_ptr<Font> m_captionFont;
    std::unique_ptr<Font> m_valueFont;
    std::unique_ptr<Font> m_selectedTabFont;
    float m_scale = 0.0f;
    float m_tabColumnWidth = 0.0f;
    float m_lineHeight = 0.0f;
    float m_headerReserve = 0.0f;
    float m_paneRight = 0.0f;  // the right margin of the pane of the last DrawLines
    float m_pageTop = 1.0f;    // the first row of the page; the header row is above it
    float m_pageBottom = 0.0f;  // the lines the last paint's page took, 0 before it
    std::array<Placement, 3> m_placement{{{1, 0.0f}, {2, 0.0f}, {3, 0.0f}}};
    std::array<float, 3> m_captionWiden{};  // extra width of each grid column's caption cells
    std::vector<std::pair<int, int>> m_gridCaptions;  // (grid column, label id) of every page
    std::vector<RectF> m_tabRects;
    std::vector<std::wstring> m_tabCaptions;
    View* m_masterView;
};

/// Tabs General, Status, Resources, Predecessors, Successors, Codes, Notebook, Steps, Feedback.
class ActivityDetailView final : public DetailView {
public:
    static std::unique_ptr<ActivityDetailView> Create(View* masterView,
                                                      document::Document* document);
    bool IsActivityDetailView() const override { return true; }
    void Draw(const RectF& area) override;

private:
    using DetailView::DetailView;
};

/// Tabs General, Notebook.
class WBSDetailView final : public DetailView {
public:
    static std::unique_ptr<WBSDetailView> Create(View* masterView, document::Document* document);
    bool IsWBSDetailView() const override { return true; }
    void Draw(const RectF& area) override;

private:
    using DetailView::DetailView;
};

/// Tabs General, Codes.
class ProjectDetailView final : public DetailView {
public:
    static std::unique_ptr<ProjectDetailView> Create(View* masterView,
                                                     document::Document* document);
    bool IsProjectDetailView() const override { return true; }
    void Draw(const RectF& area) override;

private:
    using DetailView::DetailView;
};

/// Tabs General, Codes, Notes; no page of its own.
class ResourceDetailView final : public DetailView {
public:
    static std::unique_ptr<ResourceDetailView> Create(View* masterView,
                                                      document::Document* document);
    bool IsResourceDetailView() const override { return true; }
    void Draw(const RectF& area) override;

private:
    using DetailView::DetailView;
};

/// Tabs General, Planning; no header row.
class AssignmentDetailView final : public DetailView {
public:
    static std::unique_ptr<AssignmentDetailView> Create(View* masterView,
                                                        document::Document* document);
    bool IsAssignmentDetailView() const override { return true; }
    void Draw(const RectF& area) override;

private:
    using DetailView::DetailView;
};

/// Tabs General, Responsibility; the header row is its only page.
class OBSDetailView final : public DetailView {
public:
    static std::unique_ptr<OBSDetailView> Create(View* masterView, document::Document* document);
    bool IsOBSDetailView() const override { return true; }
    void Draw(const RectF& area) override;

private:
    using DetailView::DetailView;
};

/// Tabs General, Resources, Prices, Limits; the header row is its only page.
class RoleDetailView final : public DetailView {
public:
    static std::unique_ptr<RoleDetailView> Create(View* masterView, document::Document* document);
    bool IsRoleDetailView() const override { return true; }
    void Draw(const RectF& area) override;

private:
    using DetailView::DetailView;
};

/// The one-line text an OBS description shows: HTML (recognised in any letter case) converted to
/// text, plain text as it is; line breaks become spaces.
std::wstring ObsDescriptionText(const std::wstring& description);

}  // namespace kestrel::view
