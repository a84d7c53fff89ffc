#pragma once
// Layouts: one named arrangement of a view (its columns and widths, grouping and sorting, band
// colours, Gantt bars, timescale and selected filters), one class per view type behind the fixed
// contract of Layout, which views, dialogs, builders and configuration files use.
//
//   Layout& layout = ...;
//   for (int32_t i = 0; i < layout.GetColumnCount(); ++i) Draw(*layout.GetColumn(i));
//   layout.MoveColumn(4, 0);                      // the fifth column becomes the first
//   if (layout.GetPredColumnCount() == -1) ...    // this view type has no predecessor list
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "layouts/draw_types.h"
#include "layouts/filter.h"
#include "layouts/view_types.h"
#include "values/timescale_period.h"

namespace kestrel::document {
class Document;
class FieldDef;
}  // namespace kestrel::document

namespace kestrel::view {

/// A configuration-file entry whose field the catalogue does not know (or the file lacks), kept
/// so that writing the file back puts it again at its position.
struct KeptEntry {
    std::wstring name;
    float width = 0.0f;
};
/// Kept entries by column position.
using KeptEntries = std::map<int32_t, KeptEntry>;

/// One column of a table.
class Column {
public:
    Column(uint32_t fieldId, float width, document::Document* owner)
        : m_fieldId(fieldId), m_width(width), m_owner(owner) {}

    uint32_t FieldId() const noexcept { return m_fieldId; }
    /// Width in pixels at display scale 1.0.
    float Width() const noexcept { return m_width; }
    void SetWidth(float width) noexcept { m_width = width; }
    const std::wstring& Title() const noexcept { return m_title; }
    void SetTitle(std::wstring title) { m_title = std::move(title); }
    bool HasAutoFilter() const noexcept { return m_autoFilter; }
    void SetAutoFilter(bool on) noexcept { m_autoFilter = on; }
    /// The column body as last painted, in content coordinates.
    RectF GetHeaderRect() const noexcept { return m_rect; }
    void SetHeaderRect(const RectF& rect) noexcept { m_rect = rect; }
    document::Document* Owner() const noexcept { return m_owner; }

    /// The layout file's caption; else the catalogue title of the field in the category (0
    /// activity, 1 project, 2 WBS, 3 resource, 4 relationship, 5 assignment, 6 usage), which is
    /// kept as the title from then on; empty when the catalogue has no such field.
    std::wstring GetCaption(uint32_t category);

private:
    uint32_t m_fieldId;
    float m_width;
    std::wstring m_title;
    bool m_autoFilter = false;
    RectF m_rect;
    document::Document* m_owner;
};

using ColumnList = std::vector<std::unique_ptr<Column>>;

/// Moves the column at `from` before the column that stood at `to` (`to` equal to the count
/// appends). A move onto itself or onto the next position, or out of range, changes nothing.
void MoveColumnInList(ColumnList& list, uint32_t from, uint32_t to);
/// Where the first column of the list that shows the field stands; -1 when none does.
int IndexOfField(const ColumnList& list, uint32_t fieldId);

/// One grouping level.
struct GroupBy {
    uint32_t fieldId = 0;
    bool includeAll = false;
    /// 0 none, 1 duration intervals, 2 day, 3 week, 4 month, 5 quarter, 6 year.
    int32_t dateUnit = 0;
    uint32_t intervalCount = 0;
    bool useTitle = false;
    /// 0 code, 1 value, 2 both.
    int32_t showCodeValue = 1;
    document::Document* owner = nullptr;

    /// The catalogue entry of the field through the owner document, or null.
    const document::FieldDef* GetField() const;
};

struct SortBy {
    uint32_t fieldId = 0;
    /// 0 ascending, 1 descending.
    int32_t descending = 0;
};

/// Band style of one grouping depth.
struct GroupLevel {
    Color backColor;
    std::wstring text;
    Color textColor = Color::Black;

    void SetTextColor(Color color) noexcept { textColor = color; }
    Color GetBackColor() const noexcept { return backColor; }
    Color GetTextColor() const noexcept { return textColor; }
};

class GroupSortBy {
public:
    explicit GroupSortBy(document::Document* owner) : m_owner(owner) {}

    GroupBy* AddGroupBy(uint32_t fieldId);
    SortBy* AddSortBy(uint32_t fieldId, int32_t descending);
    void ClearSortKeys() { m_sortBys.clear(); }
    GroupLevel* AddLevel(Color backColor);

    std::vector<std::unique_ptr<GroupBy>>& GroupBys() noexcept { return m_groupBys; }
    std::vector<std::unique_ptr<SortBy>>& SortBys() noexcept { return m_sortBys; }
    std::vector<std::unique_ptr<GroupLevel>>& Levels() noexcept { return m_levels; }
    document::Document* Owner() const noexcept { return m_owner; }

private:
    document::Document* m_owner;
    std::vector<std::unique_ptr<GroupBy>> m_groupBys;
    std::vector<std::unique_ptr<SortBy>> m_sortBys;
    std::vector<std::unique_ptr<GroupLevel>> m_levels;
};

/// One drawn part of a bar: the middle rectangle or a point shape at either end.
struct GanttBarPart {
    int32_t shape = 0;
    Color color;
    Color borderColor;
    int32_t fourth = 1;

    static std::unique_ptr<GanttBarPart> Create(int32_t shape, Color color, Color borderColor,
                                                int32_t fourth) {
        return std::make_unique<GanttBarPart>(GanttBarPart{shape, color, borderColor, fourth});
    }
    Color GetColor() const noexcept { return color; }
    Color GetBorderColor() const noexcept { return borderColor; }
};

struct GanttBarLabel {
    uint32_t fieldId = 0;
    /// 0 left, 1 right.
    int32_t position = 1;
};

/// One bar style.
struct GanttBar {
    std::wstring name;
    uint32_t startField = 0;
    uint32_t endField = 0;
    bool visible = true;
    /// Drawn on group rows only.
    bool summary = false;
    /// 0, 1 or 2.
    int32_t rowPosition = 1;
    std::unique_ptr<GanttBarPart> middle;
    std::unique_ptr<GanttBarPart> startPoint;
    std::unique_ptr<GanttBarPart> endPoint;
    /// Rows the bar is drawn on; its filters belong to the view set.
    std::unique_ptr<FilterSet> filter;
    std::vector<GanttBarLabel> labels;

    void AddLabel(uint32_t fieldId, int32_t position) { labels.push_back({fieldId, position}); }
};

class GanttBarList {
public:
    GanttBar* AddBar(std::wstring name, uint32_t startField, uint32_t endField, bool visible,
                     bool summary, int32_t rowPosition);
    std::vector<std::unique_ptr<GanttBar>>& Bars() noexcept { return m_bars; }

    // Head values that nothing reads; kept with the values every list starts with.
    Color headColor{0, 0, 255, 255};
    float headWidth = 1.0f;
    int32_t headValue = 0;

private:
    std::vector<std::unique_ptr<GanttBar>> m_bars;
};

struct DateRange {
    /// Timescale code: a TimescaleUnit when IsTimescaleUnit holds, else any number a file gave.
    int32_t unit = UnitCode(TimescaleUnit::WeeksByMonth);
    /// Pixels per period at display scale 1.0.
    float periodWidth = 50.0f;
};

/// The activity layout's main columns with their grouping and Gantt bars.
class ColumnSet {
public:
    explicit ColumnSet(document::Document* owner) : m_owner(owner), m_groupSortBy(owner) {}

    Column* AddColumn(uint32_t fieldId, float width);
    ColumnList& Columns() noexcept { return m_columns; }
    GroupSortBy& GetGroupSortBy() noexcept { return m_groupSortBy; }
    GanttBarList& GetGanttBars() noexcept { return m_ganttBars; }

private:
    document::Document* m_owner;
    ColumnList m_columns;
    GroupSortBy m_groupSortBy;
    GanttBarList m_ganttBars;
};

/// Three texts of an activity layout that nothing else reads.
struct ViewSettings {
    std::wstring first;
    std::wstring second;
    std::wstring third;
};

/// Base of the five layout classes. Counts of -1 say that the layout has no such list; get by
/// index returns null past the end; Find returns the first column of the field; Add appends
/// without checking for duplicates; Remove deletes; Move follows MoveColumnInList.
class Layout {
public:
    explicit Layout(document::Document* owner) : m_owner(owner) {}
    virtual ~Layout();
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    virtual ColumnSet* GetColumnSet() { return nullptr; }
    virtual ViewSettings* GetViewSettings() { return nullptr; }
    virtual int32_t GetColumnCount() { return 0; }
    virtual Column* GetColumn(uint32_t) { return nullptr; }
    virtual Column* FindColumn(uint32_t) { return nullptr; }
    virtual Column* AddColumn(uint32_t, const float&) { return nullptr; }
    virtual ColumnList* GetColumns() { return nullptr; }
    virtual GroupSortBy* GetGroupSortBy() { return nullptr; }
    virtual GanttBarList* GetGanttBars() { return nullptr; }
    virtual DateRange* GetDateRange() { return nullptr; }
    virtual void MovePredColumn(uint32_t, uint32_t) {}
    virtual void RemovePredColumn(uint32_t) {}
    virtual void MoveSuccColumn(uint32_t, uint32_t) {}
    virtual void RemoveSuccColumn(uint32_t) {}
    virtual void MoveResourceColumn(uint32_t, uint32_t) {}
    virtual void RemoveResourceColumn(uint32_t) {}
    virtual void MoveSpreadsheetColumn(uint32_t, uint32_t) {}
    virtual void RemoveSpreadsheetColumn(uint32_t) {}
    virtual int32_t GetResourceColumnCount() { return -1; }
    virtual Column* GetResourceColumn(uint32_t) { return nullptr; }
    virtual Column* AddResourceColumn(uint32_t, const float&) { return nullptr; }
    virtual Column* FindResourceColumn(uint32_t) { return nullptr; }
    virtual ColumnList* GetResourceColumns() { return nullptr; }
    virtual int32_t GetPredColumnCount() { return -1; }
    virtual Column* GetPredColumn(uint32_t) { return nullptr; }
    virtual Column* AddPredColumn(uint32_t, const float&) { return nullptr; }
    virtual Column* FindPredColumn(uint32_t) { return nullptr; }
    virtual ColumnList* GetPredColumns() { return nullptr; }
    virtual int32_t GetSuccColumnCount() { return -1; }
    virtual Column* GetSuccColumn(uint32_t) { return nullptr; }
    virtual Column* AddSuccColumn(uint32_t, const float&) { return nullptr; }
    virtual Column* FindSuccColumn(uint32_t) { return nullptr; }
    virtual ColumnList* GetSuccColumns() { return nullptr; }
    virtual int32_t GetSpreadsheetColumnCount() { return -1; }
    virtual Column* GetSpreadsheetColumn(uint32_t) { return nullptr; }
    virtual Column* FindSpreadsheetColumn(uint32_t) { return nullptr; }
    virtual Column* AddSpreadsheetColumn(uint32_t, const float&) { return nullptr; }
    virtual ColumnList* GetSpreadsheetColumns() { return nullptr; }
    /// The layout keeps the set; the filters in it belong to the view set.
    virtual void SetFilterSet(std::unique_ptr<FilterSet>) {}
    virtual FilterSet* GetFilterSet() { return nullptr; }
    /// The layout keeps the set and the filters in it.
    virtual void SetAutoFilterSet(std::unique_ptr<FilterSet>) {}
    virtual FilterSet* GetAutoFilterSet() { return nullptr; }
    /// Drops the auto-filter set with its filters and clears every main column's auto-filter flag.
    virtual void ClearAutoFilter() {}
    virtual KeptEntries* GetKeptColumnEntries() { return nullptr; }
    virtual KeptEntries* GetKeptSpreadsheetEntries() { return nullptr; }
    virtual KeptEntries* GetKeptResourceEntries() { return nullptr; }

    /// The move rule on the main column list.
    void MoveColumn(uint32_t from, uint32_t to);

    document::Document* Owner() const noexcept { return m_owner; }
    /// The display name (the layout file's view_name).
    const std::wstring& ViewName() const noexcept { return m_viewName; }
    void SetViewName(std::wstring name) { m_viewName = std::move(name); }
    ViewType GetViewType() const noexcept { return m_viewType; }
    void SetViewType(ViewType type) noexcept { m_viewType = type; }
    /// The layout file it was read from; empty until set.
    std::string GetFilePath() const { return m_filePath; }
    void SetFilePath(std::string path) { m_filePath = std::move(path); }

private:
    document::Document* m_owner;
    std::wstring m_viewName;
    ViewType m_viewType = ViewType::Activity;
    std::string m_filePath;
};

class ActivityLayout final : public Layout {
public:
    explicit ActivityLayout(document::Document* owner);
    ~ActivityLayout() override;

    ColumnSet* GetColumnSet() override { return &m_columnSet; }
    ViewSettings* GetViewSettings() override { return &m_viewSettings; }
    int32_t GetColumnCount() override;
    Column* GetColumn(uint32_t index) override;
    Column* FindColumn(uint32_t fieldId) override;
    Column* AddColumn(uint32_t fieldId, const float& width) override;
    ColumnList* GetColumns() override { return &m_columnSet.Columns(); }
    GroupSortBy* GetGroupSortBy() override { return &m_columnSet.GetGroupSortBy(); }
    GanttBarList* GetGanttBars() override { return &m_columnSet.GetGanttBars(); }
    DateRange* GetDateRange() override { return &m_dateRange; }
    void MovePredColumn(uint32_t from, uint32_t to) override;
    void RemovePredColumn(uint32_t index) override;
    void MoveSuccColumn(uint32_t from, uint32_t to) override;
    void RemoveSuccColumn(uint32_t index) override;
    void MoveResourceColumn(uint32_t from, uint32_t to) override;
    void RemoveResourceColumn(uint32_t index) override;
    int32_t GetResourceColumnCount() override;
    Column* GetResourceColumn(uint32_t index) override;
    Column* AddResourceColumn(uint32_t fieldId, const float& width) override;
    Column* FindResourceColumn(uint32_t fieldId) override;
    ColumnList* GetResourceColumns() override { return &m_resourceColumns; }
    int32_t GetPredColumnCount() override;
    Column* GetPredColumn(uint32_t index) override;
    Column* AddPredColumn(uint32_t fieldId, const float& width) override;
    Column* FindPredColumn(uint32_t fieldId) override;
    ColumnList* GetPredColumns() override { return &m_predColumns; }
    int32_t GetSuccColumnCount() override;
    Column* GetSuccColumn(uint32_t index) override;
    Column* AddSuccColumn(uint32_t fieldId, const float& width) override;
    Column* FindSuccColumn(uint32_t fieldId) override;
    ColumnList* GetSuccColumns() override { return &m_succColumns; }
    void SetFilterSet(std::unique_ptr<FilterSet> set) override { m_filterSet = std::move(set); }
    FilterSet* GetFilterSet() override { return m_filterSet.get(); }
    void SetAutoFilterSet(std::unique_ptr<FilterSet> set) override {
        m_autoFilterSet = std::move(set);
    }
    FilterSet* GetAutoFilterSet() override { return m_autoFilterSet.get(); }
    void ClearAutoFilter() override;
    KeptEntries* GetKeptColumnEntries() override { return &m_keptColumns; }
    KeptEntries* GetKeptResourceEntries() override { return &m_keptResources; }

private:
    ColumnSet m_columnSet;
    ViewSettings m_viewSettings;
    DateRange m_dateRange;
    ColumnList m_resourceColumns;
    ColumnList m_predColumns;
    ColumnList m_succColumns;
    KeptEntries m_keptColumns;
    KeptEntries m_keptResources;
    std::unique_ptr<FilterSet> m_filterSet;
    std::unique_ptr<FilterSet> m_autoFilterSet;
};

/// What the WBS, project, resource and assignment layouts share: a main column list with its
/// kept entries and a grouping.
class TableLayout : public Layout {
public:
    explicit TableLayout(document::Document* owner) : Layout(owner), m_groupSortBy(owner) {}

    int32_t GetColumnCount() override;
    Column* GetColumn(uint32_t index) override;
    Column* FindColumn(uint32_t fieldId) override;
    Column* AddColumn(uint32_t fieldId, const float& width) override;
    ColumnList* GetColumns() override { return &m_columns; }
    GroupSortBy* GetGroupSortBy() override { return &m_groupSortBy; }
    KeptEntries* GetKeptColumnEntries() override { return &m_keptColumns; }

private:
    ColumnList m_columns;
    GroupSortBy m_groupSortBy;
    KeptEntries m_keptColumns;
};

class WBSLayout final : public TableLayout {
public:
    explicit WBSLayout(document::Document* owner) : TableLayout(owner) {
        SetViewType(ViewType::Wbs);
    }
    GanttBarList* GetGanttBars() override { return &m_ganttBars; }
    DateRange* GetDateRange() override { return &m_dateRange; }

private:
    GanttBarList m_ganttBars;
    DateRange m_dateRange;
};

class ProjectLayout final : public TableLayout {
public:
    explicit ProjectLayout(document::Document* owner) : TableLayout(owner) {
        SetViewType(ViewType::Project);
    }
    GanttBarList* GetGanttBars() override { return &m_ganttBars; }
    DateRange* GetDateRange() override { return &m_dateRange; }

private:
    GanttBarList m_ganttBars;
    DateRange m_dateRange;
};

class ResourceLayout final : public TableLayout {
public:
    explicit ResourceLayout(document::Document* owner) : TableLayout(owner) {
        SetViewType(ViewType::Resource);
    }
};

class AssignmentLayout final : public TableLayout {
public:
    explicit AssignmentLayout(document::Document* owner) : TableLayout(owner) {
        SetViewType(ViewType::Assignment);
    }
    GanttBarList* GetGanttBars() override { return &m_ganttBars; }
    DateRange* GetDateRange() override { return &m_dateRange; }
    void MoveSpreadsheetColumn(uint32_t from, uint32_t to) override;
    void RemoveSpreadsheetColumn(uint32_t index) override;
    int32_t GetSpreadsheetColumnCount() override;
    Column* GetSpreadsheetColumn(uint32_t index) override;
    Column* FindSpreadsheetColumn(uint32_t fieldId) override;
    Column* AddSpreadsheetColumn(uint32_t fieldId, const float& width) override;
    ColumnList* GetSpreadsheetColumns() override { return &m_spreadsheetColumns; }
    KeptEntries* GetKeptSpreadsheetEntries() override { return &m_keptSpreadsheet; }

private:
    ColumnList m_spreadsheetColumns;
    GanttBarList m_ganttBars;
    DateRange m_dateRange;
    KeptEntries m_keptSpreadsheet;
};

}  // namespace kestrel::view
