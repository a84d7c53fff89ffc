#pragma once
// What the activity and assignment tables share beyond ColumnTableView: the cell cursor, the
// progress-update marks of their record rows (pending values, editable cells) and the in-place
// editor's questions, and the row painter with its indent strips and grid lines. A row may take
// several lines (GetRowStep).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "views/progress_source.h"
#include "views/table_common.h"

namespace kestrel::view {

class CellCursor;

class ProgressTableView : public ColumnTableView {
public:
    ~ProgressTableView() override;

    /// The progress-mode row height while the mode is on, else the table row height.
    float GetRowHeight() override;
    /// The row height in pixels (scaled) while the mode is on; 0 takes it from the settings.
    void SetModeRowHeight(float pixels) noexcept { m_modeRowHeight = pixels; }
    CellCursor* GetCellCursor() override;
    /// True when column `column` of listed row `visibleRow` is a record row's field that
    /// progress mode lets the user edit. `outColumn` receives the layout column (null for none),
    /// `outRow` the row when it is a record row.
    bool IsCellEditable(int column, int visibleRow, Column** outColumn, Row** outRow) override;
    /// The record row and column under a client point, true when that cell is editable.
    bool HitTestCell(float x, float y, Column** outColumn, Row** outRow) override;

    /// Borrowed; null turns progress-update mode off for this table.
    void SetProgressSource(const ProgressSource* source) noexcept { m_progress = source; }
    const ProgressSource* GetProgressSource() const noexcept { return m_progress; }

protected:
    /// `gutterPerCell`: a grouped record row draws its indent's right edge with every cell
    /// rather than once.
    ProgressTableView(document::Document* document, const ColumnTableStyle& style,
                      bool gutterPerCell);

    bool IsProgressMode() const;
    /// What the cell shows, and so what a copy takes: in the mode, its pending value (an edit,
    /// else the workbook's) unless updates are hidden; otherwise the record's own.
    std::wstring CellText(Row& row, uint32_t fieldId) override;
    /// Whether the line along a band's top starts one indent further left when `above` is the
    /// row listed before it.
    virtual bool BandLineReachesParent(const Row& above, int level) const = 0;

    void DrawRow(Row& row, int32_t index, float y, bool highlighted,
                 const std::vector<float>& edges, ColumnRange columns) override;
    void DrawCursorFrame(const Row& row, int column) override;
    void OnRowPressed(int32_t hit, int column) override;

private:
    /// An activity or assignment row: each cell with its pending value and editable mark.
    void DrawRecordRow(Row& row, int32_t index, float y, bool highlighted,
                       const std::vector<float>& edges, ColumnRange columns);

    std::unique_ptr<CellCursor> m_cellCursor;
    const ProgressSource* m_progress = nullptr;
    float m_modeRowHeight = 0.0f;
    bool m_gutterPerCell;
};

}  // namespace kestrel::view
