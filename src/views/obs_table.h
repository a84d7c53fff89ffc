#pragma once
// The OBS table: the organisational breakdown structure as a tree with one column, "OBS Name".
// It reads no layout: the tree follows the records' parent links, siblings by sequence number,
// and the user expands and collapses nodes, selects one row and drags the column's right edge.
// RecordTreeTableView holds what the OBS and role tables share; the role table (role_table.cpp)
// is declared here beside the OBS table.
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

#include "views/row_tree.h"
#include "views/table_common.h"
#include "views/table_fonts.h"
#include "views/view.h"

namespace kestrel::view {

/// A table of one record hierarchy with fixed columns: the tree, painting of the listed rows,
/// toggle boxes, selection of one row and column-edge dragging, on the shared table pieces.
class RecordTreeTableView : public TableView {
public:
    ~RecordTreeTableView() override;

    /// The sum of the column widths.
    float GetContentWidth() override;
    void Draw(const RectF& client) override;
    /// These tables have no levels to collapse to.
    void CollapseToLevel(uint16_t) override {}
    /// Sizes and fonts from the display scale; the columns return to their default widths.
    void ApplyScale() override;
    bool OnMouseDown(uint32_t flags, float x, float y) override;
    bool OnMouseMove(uint32_t flags, float x, float y) override;
    bool OnMouseUp(uint32_t flags, float x, float y) override;

    /// Column widths in content pixels.
    std::vector<float> GetColumnWidths() const;
    /// The column whose edge is being dragged, or -1.
    int GetDraggedColumn() const noexcept { return m_header.ResizeColumn(); }
    TableCursor GetCursor() const override { return m_header.Cursor(); }

protected:
    struct FixedColumn {
        int32_t labelId;
        float baseWidth;  ///< at display scale 1
    };
    RecordTreeTableView(document::Document* document, std::vector<FixedColumn> columns);

    bool IsReady() const override { return GetDocument() != nullptr; }
    float GetBaseHeaderHeight() const override { return 20.0f; }
    std::unique_ptr<RootRow> BuildTree() override;
    /// The listing places every row; a paint then places only the rows it draws.
    RowPlacement GetRowPlacement() override;
    /// The tree of the document's records of this table.
    virtual std::unique_ptr<RootRow> BuildRecordTree(document::Document& document) = 0;
    /// Paints the record texts of one row; `edges` are the columns' left edges and the width.
    virtual void DrawRowTexts(Row& row, float y, Color color, const std::vector<float>& edges) = 0;

    /// The rows of a hierarchy of records with a sequence number and a load position: the
    /// records without a parent in the file's order, each with its subtree; siblings by sequence
    /// number, whatever the null flags say, the file's order breaking ties. `recordOf` reads a
    /// row's record.
    template <class RecordRow, class Records, class Record>
    static std::unique_ptr<RootRow> BuildSequencedTree(const Records& records,
                                                       Record* (Row::*recordOf)() const) {
        auto root = RootRow::Create();
        std::vector<Record*> tops;
        for (const auto& record : records) {
            if (record && !record->parent) tops.push_back(record.get());
        }
        AppendHierarchy(
            *root, tops, [](Record* r) -> const auto& { return r->children; },
            [](Record& r) { return std::make_unique<RecordRow>(r); });
        SortHierarchy(*root, [recordOf](Row& a, Row& b) {
            const Record* x = (a.*recordOf)();
            const Record* y = (b.*recordOf)();
            return x && y && SequencedBefore(*x, *y);
        });
        return root;
    }

    Font& TextFont() noexcept { return m_fonts.Cell(); }
    float Scale() const noexcept { return m_fonts.Scale(); }

private:
    void DrawRows(const RectF& client, const std::vector<float>& edges);
    void DrawHeader(const std::vector<float>& edges);
    RectF ToggleBoxOf(const Row& row, int32_t index);

    std::vector<FixedColumn> m_fixed;
    ColumnList m_columns;  // the widths the header gestures change
    TableFonts m_fonts;
    HeaderGestures m_header{/*movable=*/false};
};

/// A record tree table of its own kind: the tree and the texts of its rows.
#define KESTREL_RECORD_TREE(Class, Query)                                                       \
    class Class final : public RecordTreeTableView {                                            \
    public:                                                                                     \
        explicit Class(document::Document* document);                                           \
        bool Query() const override { return true; }                                            \
                                                                                                \
    protected:                                                                                  \
        std::unique_ptr<RootRow> BuildRecordTree(document::Document& document) override;        \
        void DrawRowTexts(Row& row, float y, Color color, const std::vector<float>& edges)      \
            override;                                                                           \
    };

/// The OBS nodes, in one column.
KESTREL_RECORD_TREE(OBSTableView, IsOBSTableView)
/// The roles, by ID and name (role_table.cpp).
KESTREL_RECORD_TREE(RoleTableView, IsRoleTableView)

#undef KESTREL_RECORD_TREE

}  // namespace kestrel::view
