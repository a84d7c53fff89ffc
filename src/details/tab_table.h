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
#include <memory>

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
    /// The rows of the master's selected row, afresh (none selected).
    void Rebuild() override;
    /// The last listed row whose selected flag is set, or null.
    Row* GetSelectedRow() override;
    void ApplyScale() override;

    View* GetMasterView() const noexcept { return m_masterView; }

protected:
    TabTableView(View* masterView, document::Document* document);

    /// Whether the tab lists rows at all; the tabs with layout columns need a layout.
    virtual bool IsReady() const { return true; }
    /// Appends the rows for the master's selected row (which may be of any kind).
    virtual void AddRows(RootRow& root, Row& masterRow) = 0;

    /// Paints the listed rows that show below the header in `client`: each row placed, filled
    /// when selected, then its cells; answers the bottom of the last row painted. A table
    /// `width` wide paints no row without columns (width 0).
    float DrawRows(const RectF& client, float width);
    /// Paints the cells of listed row `index`, whose top is `y`, in `textColor`.
    virtual void DrawCells(Row& row, size_t index, float y, Color textColor) = 0;
    /// A press at a client point: below the header it selects the row under it alone (none
    /// below the last row); the header, which covers the rows scrolled under it, selects nothing.
    void SelectAt(float x, float y);
    /// The fonts and heights at the current display scale and row height setting.
    const detail::TabTableMetrics& Metrics();

private:
    std::unique_ptr<RootRow> m_root;
    View* m_masterView;
    detail::TabTableMetrics m_metrics;
};

}  // namespace kestrel::view
