#pragma once
// Group bands: a GroupRow owns one GroupItem, which holds the band's key (a value, or an interval
// of durations or dates), decides which rows belong to it, writes its caption and computes and
// keeps its column totals. Tree builders find a parent's band for a row through a
// GroupBandIndex, one hash map per parent, so grouping stays linear in the number of rows.
//
//   GroupBandIndex bands(entry);
//   GroupRow* band = bands.Find(*parent, *value);
//   if (!band) band = bands.Add(*parent, std::make_unique<GroupRow>(
//                         std::make_unique<ActivityGroupItem>(*value, entry, &view)));
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "layouts/row.h"
#include "values/s_date.h"
#include "values/s_dur.h"
#include "values/s_val.h"

namespace kestrel::document {
class AssignmentRecord;
class CalendarRecord;
class Document;
class FieldDef;
class ObsRecord;
class ProjectRecord;
class ResourceRecord;
class TaskRecord;
class WbsRecord;
}  // namespace kestrel::document

namespace kestrel {
class s_unit;
}

namespace kestrel::view {

struct GroupBy;
class View;

/// Grouping kinds of a GroupBy entry (its date unit).
enum GroupKind : int32_t {
    kGroupByValue = 0,
    kGroupByDuration = 1,  ///< intervals of N x 8 hours
    kGroupByDay = 2,
    kGroupByWeek = 3,  ///< Sunday 00:00 to Sunday 00:00
    kGroupByMonth = 4,
    kGroupByQuarter = 5,
    kGroupByYear = 6,
};

/// Where a value falls under an interval grouping: the band's start (seconds for dates, the
/// interval's number for durations), or no band at all ("no value": null, blank, negative or
/// before the first interval, or N = 0).
struct BandSlot {
    bool hasValue = false;
    int64_t start = 0;
    int64_t end = 0;  ///< seconds after the band (dates); start + 1 (durations)
    constexpr bool operator==(const BandSlot& o) const noexcept {
        return hasValue == o.hasValue && (!hasValue || start == o.start);
    }
};
/// The band of a value for an interval kind (1 to 6); kind 0 and unknown kinds give no band.
BandSlot IntervalSlot(const s_val& value, int32_t kind, uint32_t intervalCount) noexcept;
/// True for the kinds that group by interval.
constexpr bool IsIntervalKind(int32_t kind) noexcept {
    return kind >= kGroupByDuration && kind <= kGroupByYear;
}

/// The band and totals of one group row. Values handed out are borrowed from the item.
class GroupItem {
public:
    /// Builds the key (kind 0) or the interval holding `rowValue`; the value is only read.
    GroupItem(const s_val& rowValue, const GroupBy& entry, View* owner);
    virtual ~GroupItem();
    GroupItem(const GroupItem&) = delete;
    GroupItem& operator=(const GroupItem&) = delete;

    virtual bool IsActivityGroupItem() const { return false; }
    virtual bool IsWBSGroupItem() const { return false; }
    virtual bool IsProjectGroupItem() const { return false; }
    virtual bool IsOBSGroupItem() const { return false; }
    virtual bool IsAssignmentGroupItem() const { return false; }

    /// The key, or the interval's low bound for the interval kinds; the missing value for the
    /// "no value" band. Bands are ordered by it.
    virtual s_val* GetKeyValue() const;
    /// The band caption.
    virtual std::wstring GetTitle() const;
    /// A fresh total of the children for a column (the missing value when there is none). Callers
    /// normally go through GetTotal, which keeps it.
    virtual ValuePtr ComputeTotal(const RowList& children, int fieldId);
    /// A fresh total of one spreadsheet period; never kept by the item.
    virtual ValuePtr ComputeTimephasedTotal(const RowList& children, int fieldId,
                                            s_date periodStart, uint32_t unit);
    /// Whether the row's value of the grouping field falls in this band.
    virtual bool Contains(Row& row) const;

    /// The kept total of a field, computed and kept on the first call.
    s_val* GetTotal(const RowList& children, int fieldId);
    /// Keeps `value` under the field unless it has a total already; answers the kept total.
    s_val* CacheTotal(int fieldId, ValuePtr value);
    /// The kept total of a field, or null.
    s_val* CachedTotal(int fieldId) const;
    size_t CachedTotalCount() const noexcept { return m_totals.size(); }

    // Drop the kept totals of the fields of one baseline slot, so the next paint recomputes them.
    void EraseProjectBaselineTotals();
    void EraseBaseline1Totals();
    void EraseBaseline2Totals();
    void EraseBaseline3Totals();

    /// Whether a value (read as the band's builder reads it) falls in this band.
    bool MatchesValue(const s_val& value) const;
    /// The hash under which GroupBandIndex files this band.
    uint64_t KeyHash() const noexcept { return m_keyHash; }

    const GroupBy& GetEntry() const noexcept { return *m_entry; }
    View* GetOwnerView() const noexcept { return m_view; }
    /// The entry's owner document, else the owner view's document; may be null.
    document::Document* GetDocument() const noexcept;
    /// The catalogue entry of the grouping field, or null.
    const document::FieldDef* GetEntryField() const;
    /// Whether this is the "no value" band of an interval grouping.
    bool IsNoValueBand() const noexcept { return IsIntervalKind(m_kind) && !m_slot.hasValue; }

protected:
    /// The base caption: optional title prefix, then the key or the interval's two bounds.
    std::wstring BaseTitle() const;
    /// The earliest and latest of the children's values of a date field (borrowed from a child,
    /// or the missing value).
    static s_val* EarliestOfChildren(const RowList& children, const document::FieldDef& entry);
    static s_val* LatestOfChildren(const RowList& children, const document::FieldDef& entry);
    /// Sums of the children's values: 64-bit integers, and units (null when no child has one).
    static ValuePtr SumIntegers(const RowList& children, int fieldId);
    static ValuePtr SumUnits(const RowList& children, int fieldId,
                             const document::CalendarRecord* factorsFrom);
    /// The calendar of that name in the document, or null.
    document::CalendarRecord* CalendarNamed(const std::wstring& name) const;

private:
    void EraseTotalsWhere(bool (*test)(const document::FieldDef&));

    ValuePtr m_key;
    ValuePtr m_low;
    ValuePtr m_high;
    const GroupBy* m_entry;
    std::map<int, ValuePtr> m_totals;
    View* m_view;
    int32_t m_kind;
    BandSlot m_slot;
    uint64_t m_keyHash = 0;
};

/// A band of the activity table.
class ActivityGroupItem : public GroupItem {
public:
    using GroupItem::GroupItem;
    bool IsActivityGroupItem() const override { return true; }
    std::wstring GetTitle() const override;
    ValuePtr ComputeTotal(const RowList& children, int fieldId) override;

    document::TaskRecord* activity = nullptr;
    document::WbsRecord* wbs = nullptr;
    document::ResourceRecord* resource = nullptr;

    /// Working time of the band between the bounds a duration field names.
    s_dur ComputeGroupDuration(const RowList& children, int fieldId,
                               const document::CalendarRecord* calendar);

private:
    const document::CalendarRecord* GroupCalendar(const RowList& children);
};

/// A band of the WBS table for a field that has no hierarchy of its own.
class WBSGroupItem : public GroupItem {
public:
    using GroupItem::GroupItem;
    bool IsWBSGroupItem() const override { return true; }
    ValuePtr ComputeTotal(const RowList& children, int fieldId) override;
    document::CalendarRecord* FindGroupCalendar(const RowList& children) const;
    s_dur ComputeGroupDuration(const RowList& children, int fieldId,
                               const document::CalendarRecord* calendar);

protected:
    /// Shared with the OBS band, which differs in its catalogue lookup and calendar.
    ValuePtr WbsTotal(const RowList& children, int fieldId, const document::FieldDef* entry,
                      const document::CalendarRecord* calendar);
};

/// A band of the WBS table's responsible-manager grouping: one per OBS node.
class OBSGroupItem final : public WBSGroupItem {
public:
    using WBSGroupItem::WBSGroupItem;
    bool IsWBSGroupItem() const override { return false; }
    bool IsOBSGroupItem() const override { return true; }
    ValuePtr ComputeTotal(const RowList& children, int fieldId) override;

    document::ObsRecord* obs = nullptr;
};

/// A band of the project table.
class ProjectGroupItem final : public GroupItem {
public:
    using GroupItem::GroupItem;
    bool IsProjectGroupItem() const override { return true; }
    std::wstring GetTitle() const override;
    ValuePtr ComputeTotal(const RowList& children, int fieldId) override;
    document::CalendarRecord* FindGroupCalendar(const RowList& children) const;
    s_dur ComputeGroupDuration(const RowList& children, int fieldId,
                               const document::CalendarRecord* calendar);

    document::ProjectRecord* project = nullptr;
};

/// A band of the assignment table: totals over assignment rows, with the units of material
/// resources and the period sums of the spreadsheet.
class AssignmentGroupItem final : public GroupItem {
public:
    using GroupItem::GroupItem;
    bool IsAssignmentGroupItem() const override { return true; }
    std::wstring GetTitle() const override;
    ValuePtr ComputeTotal(const RowList& children, int fieldId) override;
    /// A new value on every call; the sum behind it is kept unless the worker is still running.
    ValuePtr ComputeTimephasedTotal(const RowList& children, int fieldId, s_date periodStart,
                                    uint32_t unit) override;
    /// The calendar all child assignments share, else "Standard 5 Day Workweek"; may be null.
    document::CalendarRecord* FindGroupCalendar(const RowList& children) const;

    /// The name a band of resources (by "Resource ID") or of activities (by "Activity ID")
    /// is captioned with; empty for other bands.
    std::wstring RecordName() const;

    document::TaskRecord* activity = nullptr;
    document::ResourceRecord* resource = nullptr;
    document::WbsRecord* wbs = nullptr;
    /// Another band beside this one bears the same name: the caption adds the record's ID.
    bool nameShared = false;

private:
    void ExamineUnits(const RowList& children);
    /// Display kind and suffix of a units total by the grouping field and the materials seen.
    void DressUnits(s_unit& units, bool zero, const document::CalendarRecord* calendar) const;
    const document::CalendarRecord* DurationCalendar(const RowList& children) const;
    double SumPeriodOfChildren(const RowList& children, int fieldId, s_date periodStart,
                               uint32_t unit);

    struct PeriodTable {
        uint32_t unit = 0;
        // Every period's sum, taken in one pass over the members: a period that is absent sums
        // to zero. Otherwise `sums` holds the periods asked for so far.
        bool whole = false;
        bool wholeTried = false;
        std::map<int64_t, double> sums;
        // Running values: where each member is zero, where it stops changing and its value from
        // there on, so that a new period reads only the members whose work it meets.
        struct Member {
            const document::AssignmentRecord* assignment;  // null: ask the row
            Row* row;
            int64_t zeroBefore;
            int64_t constantFrom;
            double constant;
        };
        bool membersBuilt = false;
        std::vector<Member> members;
    };
    static void BoundRunningMembers(const RowList& children, int fieldId, uint32_t unit,
                                    std::vector<PeriodTable::Member>& members);
    /// The band's table for (field, unit) with every period's sum, built on first use; null when
    /// some member's periods cannot be bounded, or while the worker is running.
    const PeriodTable* WholePeriods(const RowList& children, int fieldId, uint32_t unit);
    static bool SumAllPeriods(const RowList& children, int fieldId, uint32_t unit,
                              std::map<int64_t, double>& sums);
    std::map<int, std::vector<PeriodTable>> m_periods;
    bool m_unitsExamined = false;
    bool m_hasMaterial = false;
    bool m_hasOther = false;
    bool m_mixed = false;
    std::wstring m_unitText;
    // Found once: every units cell of a paint asks, and the band's members never change.
    mutable bool m_calendarFound = false;
    mutable document::CalendarRecord* m_calendar = nullptr;
};

/// Which period cells of one usage field of an assignment must be read one by one, by the
/// windows the band sums take their members' values from: every cell before the window reads
/// what the first cell reads, and every cell after it what the first cell after it reads (zero,
/// or a running value's total).
class UsageCells {
public:
    /// What the windows are compared with for each cell of a sheet's periods (their starts, as
    /// the spreadsheet lists them): made once for all the rows.
    class Keys {
    public:
        Keys(const std::vector<int64_t>& cells, uint32_t unit);

    private:
        friend class UsageCells;
        static constexpr int64_t kNoKey = std::numeric_limits<int64_t>::min();
        uint32_t m_unit;
        std::vector<int64_t> m_daily;
        std::vector<int64_t> m_running;
        bool m_dailyAscending = false;
        bool m_runningAscending = false;
    };
    UsageCells(const document::AssignmentRecord& assignment, int fieldId, const Keys& keys);
    /// The cells [Begin(), End()) to read, numbered as the keys' cells: every cell when the field
    /// has no window, or some cell no period of its own (the hour unit's cells past midnight).
    size_t Begin() const noexcept { return m_begin; }
    size_t End() const noexcept { return m_end; }

private:
    size_t m_begin = 0;
    size_t m_end = 0;
};

/// A band row: no record, its columns show the item's totals.
class GroupRow final : public Row {
public:
    explicit GroupRow(std::unique_ptr<GroupItem> item) : m_item(std::move(item)) {}
    bool IsGroupRow() const override { return true; }
    GroupItem& GetItem() const noexcept { return *m_item; }
    std::wstring GetTitle() const { return m_item->GetTitle(); }

    s_val* GetColumnValue(int columnId) override { return GetFieldValue(columnId); }
    s_val* GetFieldValue(int fieldId) override { return m_item->GetTotal(Children(), fieldId); }
    /// Valid until the next call on this row: period totals are not kept by the item.
    s_val* GetTimephasedValue(int fieldId, s_date periodStart, uint32_t unit) override;

private:
    std::unique_ptr<GroupItem> m_item;
    ValuePtr m_lastPeriodTotal;
};

/// Finds the band under a parent that holds a value in constant time. Bands are filed by their
/// key's hash and confirmed with GroupItem::MatchesValue, so equal keys always meet.
class GroupBandIndex {
public:
    explicit GroupBandIndex(const GroupBy& entry) : m_entry(&entry) {}
    /// The band under `parent` whose item holds `value`, or null.
    GroupRow* Find(const Row& parent, const s_val& value) const;
    /// Appends the band to `parent` (one level below it) and files it; answers it.
    GroupRow* Add(Row& parent, std::unique_ptr<GroupRow> band);

private:
    const GroupBy* m_entry;
    std::unordered_map<const Row*, std::unordered_multimap<uint64_t, GroupRow*>> m_bands;
};

/// The hashes under which a band holding `value` may be filed when grouping by `kind`: the first
/// is the one a band made from `value` gets. Numbers that compare equal within a tolerance may
/// sit in a neighbouring cell, so they give three.
struct KeyHashes {
    uint64_t hash[3] = {0, 0, 0};
    int count = 1;
};
KeyHashes GroupKeyHashes(const s_val& value, int32_t kind, uint32_t intervalCount);

}  // namespace kestrel::view
