#pragma once
// The base of the detail pane's tab tables: the rows of the record selected in a category's main
// table, the fonts and heights, the rows a paint draws and the one row a press selects. A press
// finds its row from the listing and the heights, so a click works whether a paint came first or
// not.
//
//   class StepsTab : public TabTableView {
//       void AddRows(RootRow& root, Row& masterRow) override;  // the rows of masterRow's record
//       void DrawCells(Row& row, size_t index, float y, Color textColor) override;
//       void Draw(const RectF& client) override;  // DrawRows(client, width), then the header
//   };
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "details/detail_common.h"
#include "views/table_common.h"
#include "views/view.h"

namespace kestrel::view {

class TabTableView : public View {
public:
    ~TabTableView() override;

    float GetContentHeight() override;
    float GetHeaderHeight() override;
    float GetRowHeight() override;
    /// The rows of the master's selected row, afresh. The row selected for that record is
    /// selected again, also after the master selected nothing for a while (its row inside a
    /// closed band); the rows of another record start with none selected.
    void Rebuild() override;
    /// The last listed row whose selected flag is set, or null.
    Row* GetSelectedRow() override;
    void ApplyScale() override;

    View* GetMasterView() const noexcept { return m_masterView; }

protected:
    TabTableView(View* masterView, document::Document* document);

    /// Whether the tab lists rows at all; the tabs with layout columns need a layout.
    virtual bool IsReady() const { return true; }
    /// The width the columns take as last painted, widened into the pane's room; the content
    /// width, by which the pane scrolls, stays what the columns' own widths need.
    virtual float ShownWidth() { return GetContentWidth(); }
    /// Appends the rows for the master's selected row (which may be of any kind).
    virtual void AddRows(RootRow& root, Row& masterRow) = 0;

    /// Paints the listed rows that show below the header in `client`: each row placed, filled
    /// when selected, then its cells; answers the bottom of the last row painted. A table
    /// `width` wide paints no row without columns (width 0).
    float DrawRows(const RectF& client, float width);
    /// Paints the cells of listed row `index`, whose top is `y`, in `textColor`.
    virtual void DrawCells(Row& row, size_t index, float y, Color textColor) = 0;
    /// Draws the text of a cell `width` wide from `left`, 5 pixels in (at the display scale),
    /// single line and vertically centred. A cell the pane's edge cuts (the table scrolls
    /// sideways) shows its text in the part of the cell the pane shows, from its start, ending in
    /// an ellipsis where it does not fit.
    void DrawCellText(const Font& font, Color color, int codePage, const std::wstring& text,
                      float left, float top, float width, float height);
    /// A press at a client point: below the header it selects the row under it alone (none
    /// below the last row); the header, which covers the rows scrolled under it, selects nothing.
    void SelectAt(float x, float y);
    /// The fonts and heights at the current display scale and row height setting.
    const detail::TabTableMetrics& Metrics();
    /// The width a column needs to show `text` whole in `font`: the text, drawn in `codePage`,
    /// with the 5-pixel inset before it and as much again before the next column's line.
    /// 0 while the canvas has no surface to measure with.
    float NeededWidth(const Font& font, const std::wstring& text, int codePage);

private:
    /// What the tab had selected, and for which of the master's records.
    struct KeptSelection {
        const void* master = nullptr;
        const void* record = nullptr;
        size_t rank = 0;  // among the rows of that record (the role's prices list one five times)
    };
    /// The selection shown now, for the record the rows were listed for.
    KeptSelection Selection() const;
    /// Selects the kept record's row again when the rows are of the kept master record.
    void Reselect();

    std::unique_ptr<RootRow> m_root;
    View* m_masterView;
    bool m_listed = false;              // the rows are of a row selected in the master
    const void* m_listedFor = nullptr;  // that row's record; null for a band
    KeptSelection m_kept;
    // The part of the content the paint under way shows, across.
    float m_shownLeft = 0.0f;
    float m_shownRight = std::numeric_limits<float>::max();
    detail::TabTableMetrics m_metrics;
};

/// Shown widths of columns whose own widths are the least they show: while the pane has room
/// beyond them, each column grows toward the width its texts need (`needs`, one per column).
/// When the room does not cover every need, the smaller needs are met whole first and the larger
/// share what is left alike; a pane without room leaves every width as it is.
std::vector<float> WidenColumns(const std::vector<float>& widths, const std::vector<float>& needs,
                                float paneWidth);

}  // namespace kestrel::view
