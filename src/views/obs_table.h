#pragma once
// The OBS table: the organisational breakdown structure as a tree with one column, "OBS Name".
// It reads no layout: the tree follows the records' parent links, siblings by sequence number,
// and the user expands and collapses nodes, selects one row and drags the column's right edge.
// RecordTreeTableView holds what the OBS and role tables share.
//
//   OBSTableView table(document);
//   table.Rebuild();
//   table.GetCanvas().SetSurface(&surface);
//   table.Draw({0, 0, 600, 400});
//   table.OnMouseDown(kMouseLeft, x, y);
//   if (table.OnMouseUp(kMouseLeft, x, y)) table.Rebuild();
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "views/table_fonts.h"
#include "views/view.h"

namespace kestrel::view {

/// A table of one record hierarchy with fixed columns: tree building and sorting, painting of the
/// listed rows, toggle boxes, selection of one row and column-edge dragging.
class RecordTreeTableView : public TableView {
public:
    ~RecordTreeTableView() override;

    /// The sum of the column widths.
    float GetContentWidth() override;
    void Draw(const RectF& client) override;
    /// The last listed row whose selected flag is set.
    Row* GetSelectedRow() override;
    /// These tables have no levels to collapse to.
    void CollapseToLevel(uint16_t) override {}
    /// Sizes and fonts from the display scale; the columns return to their default widths.
    void ApplyScale() override;
    /// Lists the rows and places every one; a paint then places only the rows it draws.
    void Rebuild() override;
    bool OnMouseDown(uint32_t flags, float x, float y) override;
    bool OnMouseMove(uint32_t flags, float x, float y) override;
    bool OnMouseUp(uint32_t flags, float x, float y) override;

    /// Column widths in content pixels.
    const std::vector<float>& GetColumnWidths() const noexcept { return m_widths; }
    int GetDraggedColumn() const noexcept { return m_draggedColumn; }
    TableCursor GetCursor() const override { return m_cursor; }
    /// The listed row under a client point below the header, or -1.
    int RowAt(float clientX, float clientY);

protected:
    struct FixedColumn {
        int32_t labelId;
        float baseWidth;  ///< at display scale 1
    };
    RecordTreeTableView(document::Document* document, std::vector<FixedColumn> columns);

    bool IsReady() const override { return GetDocument() != nullptr; }
    float GetBaseHeaderHeight() const override { return 20.0f; }
    /// Whether the row's record has child records (it then shows a toggle box).
    virtual bool HasChildRecords(const Row& row) const = 0;
    /// Paints the record texts of one row.
    virtual void DrawRowTexts(Row& row, float y, Color color) = 0;

    Font& TextFont() noexcept { return m_fonts.Cell(); }
    float Scale() const noexcept { return m_fonts.Scale(); }

private:
    void DrawRows(const RectF& client);
    void DrawHeader();
    RectF ToggleBoxOf(const Row& row, int32_t index);
    /// Right edges of the columns.
    std::vector<float> Edges() const;

    std::vector<FixedColumn> m_columns;
    std::vector<float> m_widths;
    TableFonts m_fonts;
    int m_draggedColumn = -1;
    TableCursor m_cursor = TableCursor::Arrow;
};

class OBSTableView final : public RecordTreeTableView {
public:
    explicit OBSTableView(document::Document* document);
    bool IsOBSTableView() const override { return true; }

protected:
    std::unique_ptr<RootRow> BuildTree() override;
    bool HasChildRecords(const Row& row) const override;
    void DrawRowTexts(Row& row, float y, Color color) override;
};

}  // namespace kestrel::view
