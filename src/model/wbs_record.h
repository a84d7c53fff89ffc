#pragma once
// One row of the PROJWBS table: a node of a project's work breakdown structure, its links into the
// tree and the code paths derived from its ancestors.
#include <vector>

#include "values/s_codes.h"
#include "values/s_date.h"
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

/// One WBS node.
class WbsRecord {
public:
    WbsRecord() = default;
    WbsRecord(const WbsRecord&) = delete;
    WbsRecord& operator=(const WbsRecord&) = delete;

    /// The value shown for a WBS field id; the shared missing value when there is none.
    s_val* GetValue(int fieldId);
    /// Builds the code paths and the node type from the linked parent chain; runs once after linking.
    void DeriveAfterXerLoad();
    /// Full code path and the path without the project's code, walking up at most once round a cycle.
    void DeriveCodePaths();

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

    // Derived after loading.
    /// Full code path: the ancestors' short names and this node's, joined by ".".
    s_string wbs_concat_name;
    /// Code path without the project's (root node's) code.
    s_string wbs_path;
    /// 1 for a node without parent, 0 otherwise; missing until derived.
    s_node_type node_type{0, true};

    // Links, borrowed; set by linking.
    Document* document = nullptr;
    /// Position in the document's WBS list.
    s_int index;
    ProjectRecord* project = nullptr;
    WbsRecord* parent = nullptr;
    std::vector<WbsRecord*> children;
    /// The node's own activities, not those of its child nodes.
    std::vector<TaskRecord*> activities;
    ObsRecord* obs = nullptr;
    CalendarRecord* calendar = nullptr;
    std::vector<MemoRecord*> memos;
};

}  // namespace kestrel::document
