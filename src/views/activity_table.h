#pragma once
// The activity table: every activity of the document as one row, as a flat sorted list, in bands
// grouped by the layout's grouping fields, or as each project's WBS hierarchy; painted through the
// canvas with its header (and its auto-filter buttons), bands, indicator cells and progress-update
// marks, and driven by plain mouse events from the host.
//
//   ActivityTableView table(document);
//   table.SetLayout(views.GetActivityLayout());
//   table.Rebuild();
//   table.GetCanvas().SetSurface(&surface);
//   table.Draw({0, 0, 600, 400});
//   if (table.OnMouseDown(kMouseLeft, x, y)) table.Rebuild();
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "views/progress_table.h"

namespace kestrel::document {
class TaskRecord;
class WbsRecord;
}  // namespace kestrel::document

namespace kestrel::view {

class Column;
class GroupItem;

class ActivityTableView final : public ProgressTableView {
public:
    explicit ActivityTableView(document::Document* document);
    ~ActivityTableView() override;

    bool IsActivityTableView() const override { return true; }

    void Draw(const RectF& client) override;
    /// Expands the tree it has rather than building it anew: every change of grouping, sorting
    /// or filters regroups, and a header click sorts the tree as a build would.
    void ExpandAll() override;

    /// Field id of the auto-filter button under a client point, or 1 when none.
    uint32_t HitTestAutoFilterButton(float x, float y);
    /// Lists the activity whatever the filters say (until they are applied again), rebuilding the
    /// tree; the host then finds its row with VisibleRowList::FindRow.
    void RevealActivity(document::TaskRecord& activity);
    /// The filter dialogs clear every activity's reveal when they apply new filters.
    void ClearRevealedActivities();
    bool HasRevealedActivities() const noexcept { return !m_revealed.empty(); }
    bool IsRevealed(const document::TaskRecord& activity) const;

protected:
    std::unique_ptr<RootRow> BuildTree() override;
    FlattenRules GetFlattenRules() const override;
    const document::FieldDef* CatalogueField(uint32_t fieldId) override;
    /// The value's display text, an HTML note as plain text.
    std::wstring CellText(Row& row, uint32_t fieldId) override;
    bool HasToggle(const Row& row) const override { return row.IsGroupRow() && row.HasChildren(); }
    float HeaderButtonWidth() override;
    void DrawHeaderButton(Column& column, const RectF& rect) override;
    bool BandLineReachesParent(const Row& above, int level) const override;

private:
    struct AutoFilterButton {
        RectF rect;
        uint32_t fieldId = 0;
    };
    class TreeBuilder;

    std::vector<AutoFilterButton> m_autoFilterButtons;
    /// Activities listed whatever the filters say.
    std::unordered_set<const document::TaskRecord*> m_revealed;
};

}  // namespace kestrel::view
