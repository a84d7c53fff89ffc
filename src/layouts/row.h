#pragma once
// The rows of the tables: a node of a view's row tree (children, level, flags, the rectangles of
// the last paint) that answers what kind it is, which record it shows and the value of a field
// or column. Filters evaluate these rows; the views build their trees from them.
//
//   auto root = RootRow::Create();
//   Row* row = root->AddChild(std::make_unique<ActivityRow>(*task));
//   if (filters.Evaluate(*row)) ...
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layouts/draw_types.h"  // RectF
#include "values/s_date.h"
#include "values/s_val.h"

namespace kestrel::document {
class TaskRecord;
class WbsRecord;
class ProjectRecord;
class ResourceRecord;
class ObsRecord;
class RoleRecord;
class RelationshipRecord;
class ActivityCodeRecord;
class ProjectCodeRecord;
class ResourceCodeRecord;
class ActivityStepRecord;
class ResourceRoleRecord;
class RoleRateRecord;
class RoleLimitRecord;
class MemoRecord;
class AssignmentRecord;
}  // namespace kestrel::document

namespace kestrel::view {

class Row;
/// The children of a row, owned by it, in display order.
using RowList = std::vector<std::unique_ptr<Row>>;

/// Base of every table row. Values returned are borrowed (from the record or the shared missing
/// value); callers never delete them.
class Row {
public:
    Row() = default;
    /// Deletes the subtree without recursion, so a very deep tree cannot exhaust the stack.
    virtual ~Row();
    Row(const Row&) = delete;
    Row& operator=(const Row&) = delete;

    virtual bool IsActivityRow() const { return false; }
    virtual bool IsOBSRow() const { return false; }
    virtual bool IsProjectRow() const { return false; }
    virtual bool IsWBSRow() const { return false; }
    virtual bool IsGroupRow() const { return false; }
    virtual bool IsResourceRow() const { return false; }
    virtual bool IsRoleRow() const { return false; }
    virtual bool IsRelationshipRow() const { return false; }
    virtual bool IsActivityCodeRow() const { return false; }
    virtual bool IsProjectCodeRow() const { return false; }
    virtual bool IsResourceCodeRow() const { return false; }
    virtual bool IsActivityStepRow() const { return false; }
    virtual bool IsResourceRoleRow() const { return false; }
    virtual bool IsRoleRateRow() const { return false; }
    virtual bool IsRoleLimitRow() const { return false; }
    virtual bool IsTaskMemoRow() const { return false; }
    virtual bool IsWBSMemoRow() const { return false; }
    virtual bool IsRootRow() const { return false; }
    virtual bool IsAssignmentRow() const { return false; }

    virtual document::TaskRecord* GetActivity() const { return nullptr; }
    virtual document::ObsRecord* GetOBS() const { return nullptr; }
    virtual document::ProjectRecord* GetProject() const { return nullptr; }
    virtual document::WbsRecord* GetWBS() const { return nullptr; }
    virtual document::ResourceRecord* GetResource() const { return nullptr; }
    virtual document::RoleRecord* GetRole() const { return nullptr; }
    virtual document::RelationshipRecord* GetRelationship() const { return nullptr; }
    virtual document::ActivityCodeRecord* GetActivityCode() const { return nullptr; }
    virtual document::ProjectCodeRecord* GetProjectCode() const { return nullptr; }
    virtual document::ResourceCodeRecord* GetResourceCode() const { return nullptr; }
    virtual document::ActivityStepRecord* GetActivityStep() const { return nullptr; }
    virtual document::ResourceRoleRecord* GetResourceRole() const { return nullptr; }
    virtual document::RoleRateRecord* GetRoleRate() const { return nullptr; }
    virtual document::RoleLimitRecord* GetRoleLimit() const { return nullptr; }
    virtual document::MemoRecord* GetTaskMemo() const { return nullptr; }
    virtual document::MemoRecord* GetWBSMemo() const { return nullptr; }
    virtual document::AssignmentRecord* GetAssignment() const { return nullptr; }
    /// The record the row shows, whichever its kind; null for a band or the root. What a table
    /// keeps selected across a new listing of its rows.
    virtual const void* GetRecord() const { return nullptr; }

    /// The value shown in a column: plain fields and the run-time (user-defined, code) columns.
    virtual s_val* GetColumnValue(int columnId);
    /// The value of a plain field id.
    virtual s_val* GetFieldValue(int fieldId);
    /// The value of one spreadsheet period of a usage field.
    virtual s_val* GetTimephasedValue(int fieldId, s_date periodStart, uint32_t unit);
    /// That value's display text.
    virtual std::wstring GetTimephasedText(int fieldId, s_date periodStart, uint32_t unit);

    // The tree.
    RowList& Children() noexcept { return m_children; }
    const RowList& Children() const noexcept { return m_children; }
    bool HasChildren() const noexcept { return !m_children.empty(); }
    /// Appends a child and answers it (borrowed; the row owns it from now on).
    Row* AddChild(std::unique_ptr<Row> child);

    uint16_t GetLevel() const noexcept { return m_level; }
    void SetLevel(uint16_t level) noexcept { m_level = level; }
    bool IsExpanded() const noexcept { return m_expanded != 0; }
    void SetExpanded(bool on) noexcept { m_expanded = on ? 1 : 0; }
    bool IsSelected() const noexcept { return m_selected != 0; }
    void SetSelected(bool on) noexcept { m_selected = on ? 1 : 0; }

    /// The expand/collapse box and the cell area as last painted, in content coordinates.
    RectF GetToggleBox() const noexcept { return m_toggleBox; }
    void SetToggleBox(const RectF& box) noexcept { m_toggleBox = box; }
    RectF GetBounds() const noexcept { return m_bounds; }
    void SetBounds(const RectF& bounds) noexcept { m_bounds = bounds; }

    /// Position in the visible-row list after the last flattening; -1 before.
    int32_t GetVisibleIndex() const noexcept { return m_visibleIndex; }
    void SetVisibleIndex(int32_t index) noexcept { m_visibleIndex = index; }

private:
    RowList m_children;
    uint16_t m_level = 0;
    uint8_t m_expanded = 1;
    uint8_t m_selected = 0;
    RectF m_toggleBox;
    RectF m_bounds;
    int32_t m_visibleIndex = -1;
};

/// The invisible top of a row tree.
class RootRow final : public Row {
public:
    static std::unique_ptr<RootRow> Create() { return std::make_unique<RootRow>(); }
    bool IsRootRow() const override { return true; }
};

class ActivityRow final : public Row {
public:
    explicit ActivityRow(document::TaskRecord& activity) : m_activity(&activity) {}
    bool IsActivityRow() const override { return true; }
    document::TaskRecord* GetActivity() const override { return m_activity; }
    const void* GetRecord() const override { return m_activity; }
    s_val* GetColumnValue(int columnId) override;
    s_val* GetFieldValue(int fieldId) override;

private:
    document::TaskRecord* m_activity;
};

/// A WBS node. With the roll-up flag (a node of the WBS table's hierarchy that holds child
/// nodes) a summarised field answers the total over the node's subtree, kept in the record.
class WBSRow final : public Row {
public:
    explicit WBSRow(document::WbsRecord& wbs) : m_wbs(&wbs) {}
    bool IsWBSRow() const override { return true; }
    document::WbsRecord* GetWBS() const override { return m_wbs; }
    const void* GetRecord() const override { return m_wbs; }
    s_val* GetColumnValue(int columnId) override;
    s_val* GetFieldValue(int fieldId) override;

    bool IsRollUp() const noexcept { return m_rollUp != 0; }
    void SetRollUp(bool on) noexcept { m_rollUp = on ? 1 : 0; }

private:
    document::WbsRecord* m_wbs;
    uint8_t m_rollUp = 0;
};

class ProjectRow final : public Row {
public:
    explicit ProjectRow(document::ProjectRecord& project) : m_project(&project) {}
    bool IsProjectRow() const override { return true; }
    document::ProjectRecord* GetProject() const override { return m_project; }
    const void* GetRecord() const override { return m_project; }
    s_val* GetColumnValue(int columnId) override;
    s_val* GetFieldValue(int fieldId) override;

private:
    document::ProjectRecord* m_project;
};

class ResourceRow final : public Row {
public:
    explicit ResourceRow(document::ResourceRecord& resource) : m_resource(&resource) {}
    bool IsResourceRow() const override { return true; }
    document::ResourceRecord* GetResource() const override { return m_resource; }
    const void* GetRecord() const override { return m_resource; }
    s_val* GetColumnValue(int columnId) override;
    s_val* GetFieldValue(int fieldId) override;

private:
    document::ResourceRecord* m_resource;
};

class AssignmentRow final : public Row {
public:
    explicit AssignmentRow(document::AssignmentRecord& assignment) : m_assignment(&assignment) {}
    bool IsAssignmentRow() const override { return true; }
    document::AssignmentRecord* GetAssignment() const override { return m_assignment; }
    const void* GetRecord() const override { return m_assignment; }
    s_val* GetColumnValue(int columnId) override;
    s_val* GetFieldValue(int fieldId) override;
    s_val* GetTimephasedValue(int fieldId, s_date periodStart, uint32_t unit) override;
    /// Read without keeping the value in the assignment.
    std::wstring GetTimephasedText(int fieldId, s_date periodStart, uint32_t unit) override;

private:
    document::AssignmentRecord* m_assignment;
};

class RelationshipRow final : public Row {
public:
    explicit RelationshipRow(document::RelationshipRecord& relationship)
        : m_relationship(&relationship) {}
    bool IsRelationshipRow() const override { return true; }
    document::RelationshipRecord* GetRelationship() const override { return m_relationship; }
    const void* GetRecord() const override { return m_relationship; }
    s_val* GetColumnValue(int columnId) override;
    s_val* GetFieldValue(int fieldId) override;

private:
    document::RelationshipRecord* m_relationship;
};

// Rows whose views read the record directly: every value operation answers the missing value.
#define KESTREL_RECORD_ROW(Class, Record, Query, Getter)                      \
    class Class final : public Row {                                          \
    public:                                                                   \
        explicit Class(document::Record& record) : m_record(&record) {}       \
        bool Query() const override { return true; }                          \
        document::Record* Getter() const override { return m_record; }        \
        const void* GetRecord() const override { return m_record; }           \
                                                                              \
    private:                                                                  \
        document::Record* m_record;                                           \
    };
KESTREL_RECORD_ROW(ActivityCodeRow, ActivityCodeRecord, IsActivityCodeRow, GetActivityCode)
KESTREL_RECORD_ROW(ActivityStepRow, ActivityStepRecord, IsActivityStepRow, GetActivityStep)
KESTREL_RECORD_ROW(TaskMemoRow, MemoRecord, IsTaskMemoRow, GetTaskMemo)
KESTREL_RECORD_ROW(WBSMemoRow, MemoRecord, IsWBSMemoRow, GetWBSMemo)
KESTREL_RECORD_ROW(ProjectCodeRow, ProjectCodeRecord, IsProjectCodeRow, GetProjectCode)
KESTREL_RECORD_ROW(ResourceCodeRow, ResourceCodeRecord, IsResourceCodeRow, GetResourceCode)
KESTREL_RECORD_ROW(OBSRow, ObsRecord, IsOBSRow, GetOBS)
KESTREL_RECORD_ROW(RoleRow, RoleRecord, IsRoleRow, GetRole)
KESTREL_RECORD_ROW(ResourceRoleRow, ResourceRoleRecord, IsResourceRoleRow, GetResourceRole)
KESTREL_RECORD_ROW(RoleLimitRow, RoleLimitRecord, IsRoleLimitRow, GetRoleLimit)
#undef KESTREL_RECORD_ROW

class RoleRateRow final : public Row {
public:
    explicit RoleRateRow(document::RoleRateRecord& record) : m_record(&record) {}
    static std::unique_ptr<RoleRateRow> Create(document::RoleRateRecord& record) {
        return std::make_unique<RoleRateRow>(record);
    }
    bool IsRoleRateRow() const override { return true; }
    document::RoleRateRecord* GetRoleRate() const override { return m_record; }
    const void* GetRecord() const override { return m_record; }

private:
    document::RoleRateRecord* m_record;
};

}  // namespace kestrel::view
