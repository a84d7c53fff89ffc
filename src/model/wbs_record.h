#pragma once
// One row of the PROJWBS table: a node of a project's work breakdown structure, its links into the
// tree, the code paths and calendar derived after loading, the values rolled up from its activities
// (own ones, or the whole subtree), its baseline slots and a cache of values that others compute.
//
//   node.GetValue(kWbsFinishField);     // Finish of the node's own activities, computed once
//   node.MaxOfField(kWbsFinishField);   // the same over the node and every node below it
//   node.ApplyBaseline(1, baselineNode);
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "model/compact_cells.h"
#include "model/link_list.h"
#include "values/s_codes.h"
#include "values/s_cost.h"
#include "values/s_date.h"
#include "values/s_dur.h"
#include "values/s_number.h"
#include "values/s_string.h"
#include "values/s_unit.h"

namespace kestrel::document {

class CalendarRecord;
class Document;
class MemoRecord;
class ObsRecord;
class ProjectRecord;
class TaskRecord;
template <class R>
class FieldDispatch;

/// Baseline slots of a node, made on the first baseline applied. Slot 1 keeps the full set.
struct WbsBaselines {
    /// Finish and Start of slots 1 to 4 (fields 463/464, 465/466, 467/468, 469/470).
    std::array<s_date, 4> finish, start;
    /// Slot 1: At Completion Duration (479), work and equipment units (546, 547), completed,
    /// in-progress and not-started counts (522 to 524).
    s_dur duration;
    s_unit work_qty, equip_qty;
    std::array<s_int, 3> counts;
};

/// One WBS node.
class WbsRecord {
public:
    WbsRecord();
    ~WbsRecord();
    WbsRecord(const WbsRecord&) = delete;
    WbsRecord& operator=(const WbsRecord&) = delete;

    /// The value shown for a WBS field id; the shared missing value when there is none. Roll-ups
    /// are computed on the first read and kept, a null result included.
    s_val* GetValue(int fieldId);
    /// User-defined fields (100001-499999) of this node, else GetValue.
    s_val* GetColumnValue(int fieldId);

    // Roll-ups over the node and every node below it, each computed once per node and field.
    /// Latest value of a date field: a date still to come beats an actual finish; the missing
    /// value for other kinds of field or when nothing in the subtree has the date.
    s_val* MaxOfField(int fieldId);
    /// Earliest value of a date field; the missing value as for MaxOfField.
    s_val* MinOfField(int fieldId);
    /// Sum of an integer or unit field over the subtree's nodes (each node's GetValue); 0 for
    /// other kinds of field.
    double SumOfField(int fieldId);
    /// Working hours on this node's calendar between the subtree's earliest start and latest
    /// finish of 478 (Start-Finish), 480 (remaining) or 477 (actual); 0 without the finish, null
    /// without a calendar or with a finish and no start.
    s_dur SumOfDuration(int fieldId);

    /// Keeps `value` under the id unless the id already has an entry; true when kept.
    bool SetCachedValue(int fieldId, ValuePtr value);
    /// The cached value of the id, or null when there is none.
    s_val* CachedValue(int fieldId) const;
    void EraseCachedValue(int fieldId);

    /// Node type and calendar; runs once after linking an XER file. Ancestors and descendants are
    /// derived on the way when needed, so the whole tree costs linear time.
    void DeriveAfterXerLoad();
    /// After a workbook import: no node type and no calendar; the paths come on first read.
    void DeriveAfterXlsLoad();
    /// Full code path, the path without the project's code, the ancestor prefix and the
    /// code-and-name text, once; reads of 416 and 517 run it first, direct readers of the members
    /// must too. A path keeps the nearest 128 characters of its ancestry after "...", so a node
    /// costs the same whatever its depth.
    void DeriveCodePaths();

    /// Replaces slot 1 to 4 with the values of the matching node of a baseline document; slot 1
    /// takes dates, duration, units and counts, slots 2 to 4 the two dates.
    void ApplyBaseline(int slot, WbsRecord& baseline);
    /// Empties slot 1 to 4 and its cached subtree values.
    void ClearBaseline(int slot);

    // Columns of the file.
    s_unsigned_long wbs_id;
    s_unsigned_long proj_id;
    s_unsigned_long obs_id;
    s_unsigned_long parent_wbs_id;
    s_unsigned_long phase_id;
    s_int seq_num;
    s_double est_wt;
    s_double orig_cost;
    s_double indep_remain_total_cost;
    s_double ev_etc_user_value;
    s_percent ev_user_pct;
    s_percent ann_dscnt_rate_pct;
    s_bool proj_node_flag;
    s_bool sum_data_flag;
    s_project_status status_code{5, true};
    s_string wbs_short_name;
    s_string wbs_name;
    s_string dscnt_period_type;
    s_string ev_compute_type;
    s_string ev_etc_compute_type;
    s_string guid;
    s_string tmpl_guid;
    s_unit indep_remain_work_qty;
    s_date anticip_start_date;
    s_date anticip_end_date;

    // Derived on first read (DeriveCodePaths).
    /// Full code path: the ancestors' short names and this node's, joined by ".".
    s_string wbs_concat_name;
    /// Code path without the project's (root node's) code.
    s_string wbs_path;
    /// The ancestors' short names, each followed by "."; empty for a root.
    s_string ancestor_prefix;
    /// Full code path, a blank and the name.
    s_string code_and_name;
    /// 1 for a node without parent, 0 otherwise; missing until derived.
    s_node_type node_type{s_node_type::kWbs, true};

    // Roll-ups over the node's own activities; read them through GetValue, which fills them.
    s_int task_cnt, complete_cnt, active_cnt, notstarted_cnt;
    s_date act_start_date, act_end_date, start_date, end_date, restart_date, reend_date,
        act_progress_date;
    s_dur act_drtn_hr_cnt, total_drtn_hr_cnt, remain_drtn_hr_cnt;
    s_unit act_work_qty, act_equip_qty, act_this_per_work_qty, act_this_per_equip_qty,
        remain_work_qty, remain_equip_qty, total_work_qty, total_equip_qty;
    s_cost act_cost;

    // Links, borrowed; set by linking.
    Document* document = nullptr;
    /// Position in the document's WBS list.
    s_int index;
    ProjectRecord* project = nullptr;
    WbsRecord* parent = nullptr;
    LinkList<WbsRecord> children;
    /// The node's own activities, not those of its child nodes.
    LinkList<TaskRecord> activities;
    ObsRecord* obs = nullptr;
    /// Set by the derivation: the one calendar of every activity in the subtree, else the
    /// document's "Standard 5 Day Workweek", else none.
    CalendarRecord* calendar = nullptr;
    LinkList<MemoRecord> memos;

private:
    struct Subtree;
    friend struct WbsTreeWalk;

    static const FieldDispatch<WbsRecord>& Dispatch();

    s_val* OwnCounts(s_int& member);
    /// Own date `row` of kWbsOwnDates (wbs_own_dates.h).
    s_val* OwnDate(size_t row);
    void OwnRollups();
    s_val* OwnHours(s_dur& member, uint32_t bit, int fromId, int toId);
    s_val* OwnUnits(s_unit& member);
    s_val* BaselineValue(int fieldId);
    bool CalendarFieldAvailable() const;
    void ChooseCalendars();
    Subtree& SubtreeCache();
    /// The roll-ups a project or a grouped row asks for (each own date the way it folds and the
    /// sums other than baseline ones) for this node and every node below it that lacks them, in
    /// one walk.
    void RollUpCommon();
    /// Subtree date roll-up of one field for every node below this one that lacks it.
    const DateCell& SubtreeDate(int fieldId, bool latest);
    /// The subtree date as a value kept for the node; the missing value when null.
    s_val* ShownDate(int fieldId, bool latest);

    /// Bits of the roll-ups computed so far (a computed roll-up may be null).
    uint32_t m_computed = 0;
    uint8_t m_flags = 0;
    /// Set while a tree walk holds the node, so a looped tree cannot make it go round forever.
    uint8_t m_walking = 0;
    /// The one calendar of every activity in the subtree (null when they differ or have none).
    CalendarRecord* m_commonCalendar = nullptr;
    std::unique_ptr<Subtree> m_subtree;
    std::unique_ptr<WbsBaselines> m_baselines;
    std::vector<std::pair<int, ValuePtr>> m_cache;
};

}  // namespace kestrel::document
