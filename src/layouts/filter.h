#pragma once
// Filters: named trees of conditions that decide which rows a table shows and which rows a Gantt
// bar style applies to, and the sets that combine several filters with "any" or "all".
//
//   auto filter = Filter::Create(L"Critical");
//   auto root = FilterGroup::Create(kAny);
//   auto entry = FilterEntry::Create(129, kOpEquals);
//   entry->AddValue(FilterValue::Create(s_bool(true)));
//   root->AddChild(std::move(entry));
//   filter->SetRoot(std::move(root));
//   FilterSet set(kAll);
//   set.Add(filter.get());
//   set.Evaluate(row);
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "catalogue/field_ids.h"
#include "values/s_val.h"

namespace kestrel::document {
class FieldCatalog;
class ResourceRecord;
class Document;
class TaskRecord;
}  // namespace kestrel::document

namespace kestrel::view {

class Row;

/// Combine modes of sets and groups: 1 is "any"; every other value is "all".
inline constexpr uint32_t kAll = 0;
inline constexpr uint32_t kAny = 1;

/// Condition operators, as the layout and configuration files number them.
enum FilterOperator : int32_t {
    kOpContains = 0,
    kOpNotContains = 1,
    kOpEndsWith = 2,
    kOpEquals = 3,
    kOpNotEquals = 4,
    kOpStartsWith = 5,
    kOpGreater = 6,
    kOpGreaterEqual = 7,
    kOpLess = 8,
    kOpLessEqual = 9,
    kOpWithin = 10,
    kOpNotWithin = 11,
    kOpUnder = 12,
};

/// Source kinds an entry may read instead of a plain field.
inline constexpr uint32_t kUserFieldSource = document::kUserFieldFamily;
inline constexpr uint32_t kActivityCodeSource = document::kActivityCodeFamily;

/// Time units of duration and quantity values: 0 hours, 1 days, 2 weeks, 3 months, 4 years.
inline constexpr int32_t kUnitHours = 0;

/// The comparison value of one condition: a low value, an optional high value (the shared missing
/// value when there is none), the time unit of each and their display texts.
class FilterValue {
public:
    /// How a value is compared, by its kind queries: durations and quantities as hours, texts by
    /// their text, every other value by its own comparisons.
    enum class Kind : uint8_t { Duration, Unit, Text, Other };

    /// A copy of the value as low; no high value.
    static std::unique_ptr<FilterValue> Create(const s_val& value);
    /// Copies of both values.
    static std::unique_ptr<FilterValue> CreateRange(const s_val& low, const s_val& high);

    const s_val& Low() const noexcept { return *m_low; }
    const s_val& High() const noexcept { return *m_high; }
    bool HasHigh() const noexcept { return m_hasHigh; }

    // What evaluation asks of the two values on every row, read once: the values never change.
    double LowNumber() const noexcept { return m_lowNumber; }
    double HighNumber() const noexcept { return m_highNumber; }
    const std::type_info& LowType() const noexcept { return *m_lowType; }
    const std::type_info& HighType() const noexcept { return *m_highType; }
    Kind LowKind() const noexcept { return m_lowKind; }

    int32_t LowUnit() const noexcept { return m_lowUnit; }
    int32_t HighUnit() const noexcept { return m_highUnit; }
    void SetLowUnit(int32_t unit) noexcept { m_lowUnit = unit; }
    void SetHighUnit(int32_t unit) noexcept { m_highUnit = unit; }

    const std::wstring& LowText() const noexcept { return m_lowText; }
    const std::wstring& HighText() const noexcept { return m_highText; }
    /// Sets the low text.
    void SetText(std::wstring text) { m_lowText = std::move(text); }
    void SetHighText(std::wstring text) { m_highText = std::move(text); }

private:
    FilterValue(ValuePtr low, ValuePtr high);

    ValuePtr m_low;
    ValuePtr m_high;
    double m_lowNumber;
    double m_highNumber;
    const std::type_info* m_lowType;
    const std::type_info* m_highType;
    Kind m_lowKind;
    bool m_hasHigh;
    int32_t m_lowUnit = kUnitHours;
    int32_t m_highUnit = kUnitHours;
    std::wstring m_lowText;
    std::wstring m_highText;
};

class FilterEntry;

/// A node that combines its children with "any" or "all"; the base of every condition node.
class FilterGroup {
public:
    static std::unique_ptr<FilterGroup> Create(uint32_t mode);
    explicit FilterGroup(uint32_t mode) : m_mode(mode) {}
    virtual ~FilterGroup();
    FilterGroup(const FilterGroup&) = delete;
    FilterGroup& operator=(const FilterGroup&) = delete;

    /// "Any": the first true child decides, none gives false. "All": the first false child
    /// decides, none gives true.
    virtual bool Evaluate(Row& row) const;
    virtual FilterEntry* AsEntry() { return nullptr; }
    virtual const FilterEntry* AsEntry() const { return nullptr; }

    /// Appends the node and makes this group its parent.
    void AddChild(std::unique_ptr<FilterGroup> node);

    uint32_t Mode() const noexcept { return m_mode; }
    const std::vector<std::unique_ptr<FilterGroup>>& Children() const noexcept {
        return m_children;
    }
    FilterGroup* Parent() const noexcept { return m_parent; }

protected:
    /// What the nodes of one tree share while they judge one row: the row's activity, read when
    /// first needed, and the last plain field value read, which the next condition on that field
    /// reuses (evaluation changes no record, so the value stays the same).
    class RowState {
    public:
        explicit RowState(Row& row) : m_row(row) {}
        Row& GetRow() const noexcept { return m_row; }
        document::TaskRecord* Activity();
        /// Reads the value of a plain field and its class.
        void Read(uint32_t fieldId);

        static constexpr uint32_t kNoField = UINT32_MAX;
        uint32_t field = kNoField;
        const s_val* value = nullptr;
        const std::type_info* type = nullptr;

    private:
        Row& m_row;
        document::TaskRecord* m_activity = nullptr;
        bool m_activityRead = false;
    };

    FilterGroup(uint32_t mode, bool entry) : m_mode(mode), m_isEntry(entry) {}
    /// Evaluate without a virtual call per node and without reading the row again per node.
    bool Judge(RowState& state) const;

private:
    uint32_t m_mode;
    bool m_isEntry = false;
    std::vector<std::unique_ptr<FilterGroup>> m_children;
    FilterGroup* m_parent = nullptr;
};

/// One condition: a field (or a user-field or activity-code source), an operator and values.
class FilterEntry final : public FilterGroup {
public:
    /// A condition on a plain field id.
    static std::unique_ptr<FilterEntry> Create(uint32_t field, int32_t op);
    /// A condition on a user-defined field or an activity code column (by its field id).
    static std::unique_ptr<FilterEntry> CreateForUserField(uint32_t id, int32_t op);
    FilterEntry(uint32_t field, int32_t op, uint32_t sourceId);

    bool Evaluate(Row& row) const override;
    FilterEntry* AsEntry() override { return this; }
    const FilterEntry* AsEntry() const override { return this; }

    void AddValue(std::unique_ptr<FilterValue> value) { m_values.push_back(std::move(value)); }
    /// Replaces the first value (a parameterised filter's new parameters); nothing without one.
    void ReplaceFirstValue(std::unique_ptr<FilterValue> value);

    uint32_t Field() const noexcept { return m_field; }
    int32_t Operator() const noexcept { return m_op; }
    uint32_t SourceId() const noexcept { return m_sourceId; }
    const std::vector<std::unique_ptr<FilterValue>>& Values() const noexcept { return m_values; }
    /// The value every operator reads, or null.
    const FilterValue* First() const noexcept {
        return m_values.empty() ? nullptr : m_values.front().get();
    }

private:
    friend class FilterGroup;
    /// Where the row value comes from, decided once from the field and operator.
    enum class Source : uint8_t {
        Field,
        ActivityCode,
        UserField,
        Under,
        PredecessorLag,
        SuccessorLag
    };

    bool JudgeEntry(RowState& state) const;
    bool JudgeSource(RowState& state) const;
    bool JudgeValue(RowState& state, const s_val& value, const std::type_info& type) const;
    bool EvaluateUnder(const document::TaskRecord* activity) const;
    bool EvaluateLag(const document::TaskRecord& activity, bool predecessors) const;
    const document::ResourceRecord* UnderResource(const document::Document& document) const;

    uint32_t m_field;
    int32_t m_op;
    uint32_t m_sourceId;
    Source m_source;
    std::vector<std::unique_ptr<FilterValue>> m_values;
    // The resource an "under" condition names, looked up once per document rather than per row.
    mutable const document::Document* m_underDocument = nullptr;
    mutable const document::ResourceRecord* m_underResource = nullptr;
};

/// A named filter: its condition tree, its id in the configuration files and, for the
/// parameterised built-in filters, its two parameters and their choices.
class Filter {
public:
    static std::unique_ptr<Filter> Create(std::wstring name);
    explicit Filter(std::wstring name) : m_name(std::move(name)) {}

    std::wstring GetName() const { return m_name; }
    const std::wstring& Name() const noexcept { return m_name; }
    int32_t Id() const noexcept { return m_id; }
    void SetId(int32_t id) noexcept { m_id = id; }
    /// Clear when a field the filter reads is missing from the opened file.
    bool IsUsable() const noexcept { return m_usable; }
    void SetUsable(bool usable) noexcept { m_usable = usable; }

    FilterGroup* Root() const noexcept { return m_root.get(); }
    void SetRoot(std::unique_ptr<FilterGroup> root) { m_root = std::move(root); }
    /// A filter without conditions accepts every row.
    bool Evaluate(Row& row) const;

    std::vector<std::wstring> firstChoices;
    std::vector<std::wstring> secondChoices;
    std::wstring firstParameter;
    std::wstring secondParameter;

private:
    std::wstring m_name;
    std::unique_ptr<FilterGroup> m_root;
    int32_t m_id = 0;
    bool m_usable = true;
};

/// An ordered list of filters combined with "any" or "all". The filters belong to the view set's
/// catalogues, except those of an auto-filter set, which the set owns (AddOwned).
class FilterSet {
public:
    static std::unique_ptr<FilterSet> Create(uint32_t mode);
    explicit FilterSet(uint32_t mode) : m_mode(mode) {}

    void Add(Filter* filter) { m_filters.push_back(filter); }
    /// Adds a filter that lives and dies with the set.
    void AddOwned(std::unique_ptr<Filter> filter);
    /// Takes an owned filter out of the set and hands it over; null when the set does not own it.
    std::unique_ptr<Filter> TakeOwned(const Filter* filter);
    /// "Any" with no filters rejects every row; "all" with none accepts every row.
    bool Evaluate(Row& row) const;

    uint32_t Mode() const noexcept { return m_mode; }
    void SetMode(uint32_t mode) noexcept { m_mode = mode; }
    const std::vector<Filter*>& Filters() const noexcept { return m_filters; }

private:
    uint32_t m_mode;
    std::vector<Filter*> m_filters;
    std::vector<std::unique_ptr<Filter>> m_owned;
};

/// The description text of an operator ("is greater than"); empty for other codes.
std::wstring GetOperatorText(int32_t op);

/// The rows the filter detail dialog lists for one filter.
class FilterDescription {
public:
    struct Line {
        std::wstring lead;
        std::wstring subject;
        std::wstring op;
        std::wstring value;
        std::wstring highValue;
        uint32_t depth = 0;
    };

    /// The catalogue names the fields; it may be null (then field subjects stay empty).
    FilterDescription(const document::FieldCatalog* catalog, const Filter& filter);
    const std::vector<Line>& Lines() const noexcept { return m_lines; }

private:
    void AddChildren(const FilterGroup& group, uint32_t depth);

    const document::FieldCatalog* m_catalog;
    std::vector<Line> m_lines;
};

}  // namespace kestrel::view
