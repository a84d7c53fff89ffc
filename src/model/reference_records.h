#pragma once
// The small tables of a schedule file: relationships, codes and their assignments, steps, the OBS,
// resource codes and roles, shifts, roles with prices and limits, currencies, user-defined fields,
// memos, resource curves, units of measure, feedback and notes. Plain holders of their columns;
// links are borrowed and stay null until the document links its records.
#include <array>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "model/compact_cells.h"
#include "model/link_list.h"
#include "model/owns_nothing.h"
#include "model/record_arena.h"
#include "values/s_codes.h"
#include "values/s_cost.h"
#include "values/s_date.h"
#include "values/s_dur.h"
#include "values/s_hour.h"
#include "values/s_number.h"
#include "values/s_string.h"
#include "values/s_unit.h"

namespace kestrel::document {

class ColumnStore;
class TaskRecord;
class ProjectRecord;
class ResourceRecord;
class WbsRecord;
class MemoTypeRecord;

/// One row of TASKPRED: a logic link from the predecessor activity to the successor (task_id).
class RelationshipRecord {
public:
    IdCell task_pred_id;
    IdCell task_id;
    IdCell pred_task_id;
    IdCell proj_id;
    IdCell pred_proj_id;
    CodeCell<s_relationship_type> pred_type{0, true};
    DurCell lag_hr_cnt;
    /// The record's row in its document's list, where its type and lag columns are kept.
    uint32_t index = 0;

    TaskRecord* successor = nullptr;
    TaskRecord* predecessor = nullptr;

    /// Predecessor (586-613) and successor (614-641) fields; never null.
    s_val* GetValue(int fieldId);
};

class ActivityCodeTypeRecord;

/// One row of ACTVCODE: a value of an activity code.
class ActivityCodeRecord {
public:
    s_unsigned_long actv_code_id;
    s_unsigned_long actv_code_type_id;
    s_int seq_num;
    s_string short_name;
    s_unsigned_long parent_actv_code_id;
    s_string actv_code_name;
    /// ARGB colour; the file's colour column is not honoured, every code draws opaque black.
    s_unsigned_long color;

    ActivityCodeTypeRecord* code_type = nullptr;
    ActivityCodeRecord* parent = nullptr;
};

/// One row of ACTVTYPE: an activity code (the type its values belong to).
class ActivityCodeTypeRecord {
public:
    s_unsigned_long actv_code_type_id;
    s_unsigned_long proj_id;
    s_int actv_short_len;
    s_int seq_num;
    s_string actv_code_type;
    s_activity_code_type_scope actv_code_type_scope{0, true};
    s_bool super_flag;
    /// Key of the catalogue column made for this type (the workbook import stores its name).
    s_string column_key;
};

/// One row of TASKACTV: an activity's value of one activity code. Files carry several per
/// activity, so the ids are cells and only the links that are read are kept (the code has its
/// type); the record owns nothing and needs no destructor.
class ActivityCodeAssignmentRecord {
public:
    IdCell task_id;
    IdCell actv_code_type_id;
    IdCell actv_code_id;
    IdCell proj_id;

    TaskRecord* task = nullptr;
    ActivityCodeRecord* code = nullptr;
};

/// One row of TASKPROC: a step of an activity. Numbers and ids are cells: activities may have
/// many steps each.
class ActivityStepRecord {
public:
    IdCell proc_id;
    IdCell task_id;
    IdCell proj_id;
    IntCell seq_num;
    FlagCell complete_flag;
    NumberCell<s_double> proc_wt;
    NumberCell<s_percent> complete_pct;
    /// Share of the activity's total step weight, in percent; set when the activity derives.
    NumberCell<s_percent> weight_pct;
    s_string proc_name;
    s_string proc_descr;

    TaskRecord* activity = nullptr;
    ProjectRecord* project = nullptr;

    /// Neither text has a block of its own: closing the document may skip the destructor.
    bool OwnsNothing() const noexcept {
        return TextOwnsNothing(proc_name) && TextOwnsNothing(proc_descr);
    }
};

/// One row of OBS: a node of the responsibility tree.
class ObsRecord {
public:
    s_unsigned_long obs_id;
    s_unsigned_long parent_obs_id;
    s_int seq_num;
    s_string obs_name;
    s_string guid;
    s_string obs_descr;
    /// Position in the document's OBS list, from 0.
    s_int index;

    ObsRecord* parent = nullptr;
    LinkList<ObsRecord> children;
    LinkList<WbsRecord> wbs_nodes;
};

/// One row of RSRCRATE: a resource's prices from start_date on.
class ResourceRateRecord {
public:
    s_unsigned_long rsrc_rate_id;
    s_unsigned_long rsrc_id;
    s_unsigned_long shift_period_id;
    s_date start_date;
    s_unit max_qty_per_hr;
    s_unit cost_per_qty;
    s_unit cost_per_qty2;
    s_unit cost_per_qty3;
    s_unit cost_per_qty4;
    s_unit cost_per_qty5;

    /// The five prices by number, 1 to 5.
    s_unit* Price(int number) noexcept;
};

class ResourceCodeTypeRecord;

/// One row of RCATVAL: a value of a resource code.
class ResourceCodeRecord {
public:
    s_unsigned_long rsrc_catg_id;
    s_unsigned_long rsrc_catg_type_id;
    s_int seq_num;
    s_string rsrc_catg_short_name;
    s_string rsrc_catg_name;
    s_unsigned_long parent_rsrc_catg_id;

    ResourceCodeTypeRecord* code_type = nullptr;
    ResourceCodeRecord* parent = nullptr;
};

/// One row of RCATTYPE: a resource code.
class ResourceCodeTypeRecord {
public:
    s_unsigned_long rsrc_catg_type_id;
    s_int seq_num;
    s_int rsrc_catg_short_len;
    s_string rsrc_catg_type;
    s_bool super_flag;
    s_string column_key;
};

/// One row of RSRCRCAT: a resource's value of one resource code; owns nothing.
class ResourceCodeAssignmentRecord {
public:
    IdCell rsrc_id;
    IdCell rsrc_catg_type_id;
    IdCell rsrc_catg_id;

    ResourceRecord* resource = nullptr;
    ResourceCodeRecord* code = nullptr;
    ResourceCodeTypeRecord* code_type = nullptr;
};

class RoleRecord;

/// One row of RSRCROLE: a role a resource can fill.
class ResourceRoleRecord {
public:
    s_unsigned_long rsrc_role_id;
    s_unsigned_long rsrc_id;
    s_unsigned_long role_id;
    s_resource_type rsrc_type{0, true};
    s_string rsrc_short_name;
    s_string rsrc_name;
    s_string role_short_name;
    s_string role_name;
    s_proficiency_level skill_level{0, true};

    RoleRecord* role = nullptr;
    ResourceRecord* resource = nullptr;
};

class ShiftPeriodRecord;

/// One row of SHIFT.
class ShiftRecord {
public:
    s_unsigned_long shift_id;
    s_string shift_name;

    /// Sorted by start when linked; one period per start.
    LinkList<ShiftPeriodRecord> periods;
    /// Periods of the file that name this shift but are not listed: a start that is no time of
    /// day, or the start of another of its periods.
    uint32_t periods_left_out = 0;
};

/// One row of SHIFTPER: a period of a shift, from its start to the next period's.
class ShiftPeriodRecord {
public:
    ShiftPeriodRecord() { shift_start_hr_num.set_null(true); }

    s_unsigned_long shift_period_id;
    s_unsigned_long shift_id;
    s_hour shift_start_hr_num;
    /// Length in whole hours, set when linked.
    s_int period_hr_cnt{0};

    ShiftRecord* shift = nullptr;
};

class RoleRateRecord;
class RoleLimitRecord;

/// One row of ROLES.
class RoleRecord {
public:
    s_unsigned_long role_id;
    s_unsigned_long parent_role_id;
    s_string role_short_name;
    s_string role_name;
    s_int seq_num;
    s_bool def_cost_qty_link_flag;
    s_string cost_qty_type{L"QT_Hour"};
    s_string role_descr;
    /// Position in the document's role list, from 0.
    s_int index;

    RoleRecord* parent = nullptr;
    LinkList<RoleRecord> children;
    LinkList<ResourceRoleRecord> resource_roles;
    LinkList<RoleRateRecord> rates;
    LinkList<RoleLimitRecord> limits;
};

/// One row of ROLERATE: the prices of a role.
class RoleRateRecord {
public:
    s_unsigned_long role_rate_id;
    s_unsigned_long role_id;
    s_unit cost_per_qty;
    s_unit cost_per_qty2;
    s_unit cost_per_qty3;
    s_unit cost_per_qty4;
    s_unit cost_per_qty5;
};

/// One row of ROLELIMIT: a role's maximum units per time from start_date on.
class RoleLimitRecord {
public:
    s_unsigned_long rolelimit_id;
    s_unsigned_long role_id;
    s_date start_date;
    s_unit max_qty_per_hr;
};

/// One row of CURRTYPE.
class CurrencyRecord {
public:
    s_unsigned_long curr_id;
    s_int decimal_digit_cnt;
    s_string curr_symbol;
    s_string decimal_symbol;
    s_string digit_group_symbol;
    s_string pos_curr_fmt_type;
    s_string neg_curr_fmt_type;
    s_string curr_type;
    s_string curr_short_name;
    s_int group_digit_cnt;
    s_double base_exch_rate;
};

class ProjectCodeTypeRecord;

/// One row of PCATVAL: a value of a project code.
class ProjectCodeRecord {
public:
    s_unsigned_long proj_catg_id;
    s_unsigned_long proj_catg_type_id;
    s_unsigned_long parent_proj_catg_id;
    s_int seq_num;
    s_string proj_catg_short_name;
    s_string proj_catg_name;
    s_double proj_catg_wt;

    ProjectCodeTypeRecord* code_type = nullptr;
    ProjectCodeRecord* parent = nullptr;
};

/// One row of PCATTYPE: a project code.
class ProjectCodeTypeRecord {
public:
    s_unsigned_long proj_catg_type_id;
    s_int seq_num;
    s_int proj_catg_short_len;
    s_string proj_catg_type;
    s_bool super_flag;
    s_double proj_catg_type_wt{0.0};
    s_double max_proj_catg_wt{0.0};
    s_string column_key;
};

/// One row of PROJPCAT: a project's value of one project code; owns nothing.
class ProjectCodeAssignmentRecord {
public:
    IdCell proj_id;
    IdCell proj_catg_type_id;
    IdCell proj_catg_id;

    ProjectRecord* project = nullptr;
    ProjectCodeRecord* code = nullptr;
    ProjectCodeTypeRecord* code_type = nullptr;
};

/// One row of UDFTYPE: a user-defined field of one table.
class UdfTypeRecord {
public:
    s_unsigned_long udf_type_id;
    s_string table_name;
    s_string udf_type_name;
    s_string udf_type_label;
    s_logical_data_type logical_data_type{0, true};
    s_bool super_flag;
    s_string indicator_expression;
    s_string summary_indicator_expression;
};

/// One row of UDFVALUE: the value of a user-defined field for one record (fk_id). Files carry
/// one per record and field, so all but the text are cells; GetValue gives their value objects.
class UdfValueRecord {
public:
    /// The members a user-defined column may show.
    enum class Shown : uint8_t { Date, Text, Number, Decimal, Cost, Integer, Indicator };

    IdCell udf_type_id;
    IdCell fk_id;
    IdCell proj_id;
    IdCell udf_code_id;
    NumberCell<s_double> udf_number;
    // Typed readings of the stored value, made when linked to the type.
    NumberCell<s_cost> udf_cost;
    NumberCell<s_double> udf_decimal;
    IntCell udf_integer;
    CodeCell<s_custom_indicator> udf_indicator{0, true};
    /// Position in the document's list of values, set when the document builds its indexes.
    uint32_t index = 0;
    DateCell udf_date;
    s_string udf_text;

    UdfTypeRecord* udf_type = nullptr;

    /// The value object of one member: borrowed, valid while `store` lives, never null. `store`
    /// and `list` are the column store and value list of the record's document (both null for a
    /// record outside a document).
    s_val* GetValue(Shown member, ColumnStore* store,
                    const std::vector<RecordPtr<UdfValueRecord>>* list);
    /// The text has no block of its own: closing the document may skip the destructor.
    bool OwnsNothing() const noexcept { return TextOwnsNothing(udf_text); }
};

/// One row of MEMOTYPE: a notebook topic.
class MemoTypeRecord {
public:
    s_unsigned_long memo_type_id;
    s_int seq_num;
    s_bool eps_flag;
    s_bool proj_flag;
    s_bool wbs_flag;
    s_bool task_flag;
    s_string memo_type;
};

/// One row of TASKMEMO or WBSMEMO. The slots hold the columns in the order of each table:
/// TASKMEMO memo_id, task_id, memo_type_id, proj_id; WBSMEMO wbs_memo_id, proj_id, wbs_id,
/// memo_type_id.
class MemoRecord {
public:
    IdCell id;
    IdCell second_id;
    IdCell third_id;
    IdCell fourth_id;
    /// HTML, as in the file.
    s_string memo;

    /// The owner: an activity (TASKMEMO) or a WBS node (WBSMEMO).
    TaskRecord* activity = nullptr;
    WbsRecord* wbs = nullptr;
    ProjectRecord* project = nullptr;
    MemoTypeRecord* memo_type = nullptr;

    /// The text has no block of its own: closing the document may skip the destructor.
    bool OwnsNothing() const noexcept { return TextOwnsNothing(memo); }
};

/// One row of RSRCCURVDATA: a resource curve as 21 percentages from start to finish.
class ResourceCurveRecord {
public:
    static constexpr uint32_t kPointCount = 21;

    s_unsigned_long curv_id;
    s_bool default_flag;
    s_string curv_name;
    std::array<s_double, kPointCount> pct_usage;

    /// The point's value; 0 (present) past the last point.
    s_double ValueAt(uint32_t index) const;
};

/// One row of UMEASURE.
class UnitOfMeasureRecord {
public:
    s_unsigned_long unit_id;
    s_int seq_num;
    s_string unit_name;
    s_string unit_abbrev;
};

class FeedbackRecord;

/// One message of an activity's feedback.
struct FeedbackEntry {
    FeedbackRecord* feedback = nullptr;
    s_string author;
    s_string date_text;
    s_date date;
    s_string text;
};

/// One row of TASKFDBK: an activity's feedback text and the entries cut from it.
class FeedbackRecord {
public:
    FeedbackRecord() = default;
    // Entries point back at their record.
    FeedbackRecord(const FeedbackRecord&) = delete;
    FeedbackRecord& operator=(const FeedbackRecord&) = delete;

    s_unsigned_long task_id;
    s_unsigned_long proj_id;
    s_string task_fdbk;

    std::vector<FeedbackEntry> entries;
};

/// Replaces the record's entries by those packed in task_fdbk.
void SplitFeedbackText(FeedbackRecord& record);
/// task_fdbk with each separator character (0x7F) shown as a blank.
s_string FeedbackCleanText(const FeedbackRecord& record);

/// One row of TASKNOTE: an activity's notes.
class TaskNoteRecord {
public:
    IdCell task_id;
    IdCell proj_id;
    s_string task_notes;

    /// The text has no block of its own: closing the document may skip the destructor.
    bool OwnsNothing() const noexcept { return TextOwnsNothing(task_notes); }
};

// The tables that run to hundreds of thousands of rows stay small; the code assignments hold
// nothing to destroy.
static_assert(sizeof(ActivityCodeAssignmentRecord) <= 40 && sizeof(UdfValueRecord) <= 104,
              "files carry these by the hundred thousand");
static_assert(std::is_trivially_destructible_v<ActivityCodeAssignmentRecord> &&
              std::is_trivially_destructible_v<ResourceCodeAssignmentRecord> &&
              std::is_trivially_destructible_v<ProjectCodeAssignmentRecord>);

}  // namespace kestrel::document
