#pragma once
// The small read-only tabs of the detail pane that list the child records of the record selected
// in a category's main table: codes, steps, notebook topics, responsibilities, resource roles,
// prices and limits. Their columns are fixed; a click selects one row; they copy nothing. Where
// the pane has room beside the table, a column whose caption or texts need more than its fixed
// width widens into it.
//
//   ActivityStepTableView steps(&activityTable, document);
//   steps.Rebuild();               // after the master's selection changes
//   steps.Draw(client);
#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "details/tab_table.h"

namespace kestrel::view {

/// One fixed column, in content pixels that the display scale does not change.
struct TabColumn {
    int labelId;
    float left;
    float width;
    /// Text read from the file: drawn in the document's code page.
    bool fileText;
};

/// Shared mechanics of the record tab tables.
class RecordTabTableView : public TabTableView {
public:
    /// The sum of the fixed column widths: widening never makes the pane scroll.
    float GetContentWidth() override;
    void Draw(const RectF& client) override;
    bool OnMouseUp(uint32_t flags, float x, float y) override;
    /// Selects the row under the point; a press on the header selects nothing.
    bool OnMouseDown(uint32_t flags, float x, float y) override;

protected:
    RecordTabTableView(View* masterView, document::Document* document)
        : TabTableView(masterView, document) {}

    virtual std::span<const TabColumn> Columns() const = 0;
    /// The text of a cell; `position` is the row's place in the listing.
    virtual std::wstring CellText(const Row& row, size_t column, size_t position) const = 0;

private:
    void DrawCells(Row& row, size_t index, float y, Color textColor) override;
    void DrawHeader();
    float ShownWidth() override;
    /// The columns as the last paint showed them; the fixed ones before the first paint.
    std::span<const TabColumn> ShownColumns() const;
    /// Widens the columns to their captions and texts, as far as a pane `paneWidth` wide has room.
    void WidenToTexts(float paneWidth);

    std::vector<TabColumn> m_shown;
};

#define KESTREL_RECORD_TAB(Class, Query)                                                      \
    class Class final : public RecordTabTableView {                                           \
    public:                                                                                   \
        Class(View* masterView, document::Document* document)                                 \
            : RecordTabTableView(masterView, document) {}                                     \
        bool Query() const override { return true; }                                          \
                                                                                              \
    private:                                                                                  \
        std::span<const TabColumn> Columns() const override;                                  \
        void AddRows(RootRow& root, Row& masterRow) override;                                 \
        std::wstring CellText(const Row& row, size_t column, size_t position) const override; \
    };

/// The selected activity's code values.
KESTREL_RECORD_TAB(ActivityCodeTableView, IsActivityCodeTableView)
/// The selected project's code values.
KESTREL_RECORD_TAB(ProjectCodeTableView, IsProjectCodeTableView)
/// The selected resource's code values.
KESTREL_RECORD_TAB(ResourceCodeTableView, IsResourceCodeTableView)
/// The selected activity's notebook topics.
KESTREL_RECORD_TAB(TaskMemoTableView, IsTaskMemoTableView)
/// The selected WBS node's notebook topics.
KESTREL_RECORD_TAB(WBSMemoTableView, IsWBSMemoTableView)
/// The WBS nodes the selected OBS element is responsible for.
KESTREL_RECORD_TAB(OBSResponsibilityTableView, IsOBSResponsibilityTableView)
/// The resources that hold the selected role.
KESTREL_RECORD_TAB(ResourceRoleTableView, IsResourceRoleTableView)
/// The five prices of the selected role.
KESTREL_RECORD_TAB(RoleRateTableView, IsRoleRateTableView)
/// The selected role's limits over time.
KESTREL_RECORD_TAB(RoleLimitTableView, IsRoleLimitTableView)

#undef KESTREL_RECORD_TAB

/// The selected activity's steps. Its pane is half the detail pane's width, narrower than the
/// five columns at their full widths: each column takes the width its caption and texts need,
/// and the name column the rest of the pane, so every caption shows whole where there is room.
/// Until its first paint measures them, the columns keep their full widths.
class ActivityStepTableView final : public RecordTabTableView {
public:
    ActivityStepTableView(View* masterView, document::Document* document);
    bool IsActivityStepTableView() const override { return true; }
    void Draw(const RectF& client) override;

private:
    std::span<const TabColumn> Columns() const override { return m_columns; }
    void AddRows(RootRow& root, Row& masterRow) override;
    std::wstring CellText(const Row& row, size_t column, size_t position) const override;
    /// Widths for the texts listed now, in a pane `paneWidth` wide.
    void FitColumns(float paneWidth);

    std::array<TabColumn, 5> m_columns;
};

}  // namespace kestrel::view
