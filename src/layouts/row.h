#pragma once
// The rows of the tables as the filters see them: a row answers what kind it is, which record it
// shows and the value of a field or column. The views build their row trees from these classes.
//
//   ActivityRow row(*task);
//   if (filters.Evaluate(row)) ...
#include "values/s_val.h"

namespace kestrel::document {
class TaskRecord;
class WbsRecord;
class ProjectRecord;
class ResourceRecord;
}  // namespace kestrel::document

namespace kestrel::view {

/// Base of every table row. Values returned are borrowed (from the record or the shared missing
/// value); callers never delete them.
class Row {
public:
    Row() = default;
    virtual ~Row() = default;
    Row(const Row&) = delete;
    Row& operator=(const Row&) = delete;

    virtual bool IsActivityRow() const { return false; }
    virtual bool IsProjectRow() const { return false; }
    virtual bool IsWBSRow() const { return false; }
    virtual bool IsGroupRow() const { return false; }
    virtual bool IsResourceRow() const { return false; }
    virtual bool IsRootRow() const { return false; }

    virtual document::TaskRecord* GetActivity() const { return nullptr; }
    virtual document::ProjectRecord* GetProject() const { return nullptr; }
    virtual document::WbsRecord* GetWBS() const { return nullptr; }
    virtual document::ResourceRecord* GetResource() const { return nullptr; }

    /// The value shown in a column: plain fields and the run-time (user-defined, code) columns.
    virtual s_val* GetColumnValue(int columnId);
    /// The value of a plain field id.
    virtual s_val* GetFieldValue(int fieldId);
};

/// The invisible top of a row tree.
class RootRow final : public Row {
public:
    bool IsRootRow() const override { return true; }
};

class ActivityRow final : public Row {
public:
    explicit ActivityRow(document::TaskRecord& activity) : m_activity(&activity) {}
    bool IsActivityRow() const override { return true; }
    document::TaskRecord* GetActivity() const override { return m_activity; }
    s_val* GetColumnValue(int columnId) override;
    s_val* GetFieldValue(int fieldId) override;

private:
    document::TaskRecord* m_activity;
};

class WBSRow final : public Row {
public:
    explicit WBSRow(document::WbsRecord& wbs) : m_wbs(&wbs) {}
    bool IsWBSRow() const override { return true; }
    document::WbsRecord* GetWBS() const override { return m_wbs; }
    s_val* GetColumnValue(int columnId) override;
    s_val* GetFieldValue(int fieldId) override;

private:
    document::WbsRecord* m_wbs;
};

class ProjectRow final : public Row {
public:
    explicit ProjectRow(document::ProjectRecord& project) : m_project(&project) {}
    bool IsProjectRow() const override { return true; }
    document::ProjectRecord* GetProject() const override { return m_project; }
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
    s_val* GetColumnValue(int columnId) override;
    s_val* GetFieldValue(int fieldId) override;

private:
    document::ResourceRecord* m_resource;
};

}  // namespace kestrel::view
