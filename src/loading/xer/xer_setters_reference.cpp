// Setters of the small reference tables: codes, steps, OBS, roles, shifts, currencies,
// relationships, user-defined fields, memos, curves, units, feedback and notes.
#include "loading/xer/xer_dictionary.h"
#include "loading/xer/xer_setters.h"
#include "loading/xer/xer_values.h"
#include "model/reference_records.h"

namespace kestrel::document::xer {
namespace {
// Codes always draw opaque black, whatever colour the file gives.
constexpr uint32_t kCodeColor = 0xFF000000u;
}  // namespace

// Stores one activity code value. The parent is kept as an id, since the setter works on a single
// record and cannot tell whether the parent row has been read yet.
void SetActvcodeField(ActivityCodeRecord& r, std::string_view bytes, int code) {
    using C = ActvCodeCol;
    switch (static_cast<C>(code)) {
        case C::actv_code_id: SetId(r.actv_code_id, bytes); break;
        case C::actv_code_type_id: SetId(r.actv_code_type_id, bytes); break;
        case C::parent_actv_code_id: SetId(r.parent_actv_code_id, bytes); break;
        case C::seq_num: SetInt(r.seq_num, bytes); break;
        case C::short_name: SetText(r.short_name, bytes); break;
        case C::actv_code_name: SetText(r.actv_code_name, bytes); break;
        // The value in the file is not looked at: any text in this column, empty or not, gives the
        // same constant. A file without a color column never gets to this case, and its records
        // keep the colour they were created with.
        case C::color: r.color = s_unsigned_long(kCodeColor); break;
        default: break;
    }
}

// Describes a group of activity codes. The scope is stored with SetCode and the name with SetText,
// so the scope should be compared as a code and not as the text from the file.
void SetActvtypeField(ActivityCodeTypeRecord& r, std::string_view bytes, int code) {
    using C = ActvTypeCol;
    switch (static_cast<C>(code)) {
        case C::actv_code_type_id: SetId(r.actv_code_type_id, bytes); break;
        case C::proj_id: SetId(r.proj_id, bytes); break;
        case C::actv_short_len: SetInt(r.actv_short_len, bytes); break;
        case C::seq_num: SetInt(r.seq_num, bytes); break;
        case C::actv_code_type: SetText(r.actv_code_type, bytes); break;
        case C::actv_code_type_scope: SetCode(r.actv_code_type_scope, bytes); break;
        case C::super_flag: SetFlag(r.super_flag, bytes); break;
        default: break;
    }
}

// The row holds nothing but ids, which tie a task to a code value and to the type of that value.
// The setter does not check that the value belongs to the type, so both ids are kept exactly as
// the row gives them.
void SetTaskactvField(ActivityCodeAssignmentRecord& r, std::string_view bytes, int code) {
    using C = TaskActvCol;
    switch (static_cast<C>(code)) {
        case C::task_id: SetId(r.task_id, bytes); break;
        case C::actv_code_type_id: SetId(r.actv_code_type_id, bytes); break;
        case C::actv_code_id: SetId(r.actv_code_id, bytes); break;
        case C::proj_id: SetId(r.proj_id, bytes); break;
        default: break;
    }
}

// Stores a step of an activity. Whether the step is complete and how far it has come are separate
// columns, and neither is derived from the other here: a row with a completion of 100 and an unset
// flag is kept that way.
void SetTaskprocField(ActivityStepRecord& r, std::string_view bytes, int code) {
    using C = TaskProcCol;
    switch (static_cast<C>(code)) {
        case C::proc_id: SetId(r.proc_id, bytes); break;
        case C::task_id: SetId(r.task_id, bytes); break;
        case C::proj_id: SetId(r.proj_id, bytes); break;
        case C::seq_num: SetInt(r.seq_num, bytes); break;
        case C::proc_name: SetText(r.proc_name, bytes); break;
        case C::proc_descr: SetText(r.proc_descr, bytes); break;
        case C::complete_flag: SetFlag(r.complete_flag, bytes); break;
        case C::proc_wt: SetNumber(r.proc_wt, bytes); break;
        case C::complete_pct: SetNumber(r.complete_pct, bytes); break;
        default: break;
    }
}

// Stores one node of the OBS tree. As with the other trees, only the id of the parent is recorded,
// and the links have to be made once the rows are present.
void SetObsField(ObsRecord& r, std::string_view bytes, int code) {
    using C = ObsCol;
    switch (static_cast<C>(code)) {
        case C::obs_id: SetId(r.obs_id, bytes); break;
        case C::parent_obs_id: SetId(r.parent_obs_id, bytes); break;
        case C::seq_num: SetInt(r.seq_num, bytes); break;
        case C::obs_name: SetText(r.obs_name, bytes); break;
        case C::guid: SetText(r.guid, bytes); break;
        case C::obs_descr: SetText(r.obs_descr, bytes); break;
        default: break;
    }
}

// The resource counterpart of SetActvcodeField, with the same parts: own id, type id, parent id,
// sequence, short name and name. This table has no colour case.
void SetRcatvalField(ResourceCodeRecord& r, std::string_view bytes, int code) {
    using C = RcatValCol;
    switch (static_cast<C>(code)) {
        case C::rsrc_catg_id: SetId(r.rsrc_catg_id, bytes); break;
        case C::rsrc_catg_type_id: SetId(r.rsrc_catg_type_id, bytes); break;
        case C::parent_rsrc_catg_id: SetId(r.parent_rsrc_catg_id, bytes); break;
        case C::seq_num: SetInt(r.seq_num, bytes); break;
        case C::rsrc_catg_short_name: SetText(r.rsrc_catg_short_name, bytes); break;
        case C::rsrc_catg_name: SetText(r.rsrc_catg_name, bytes); break;
        default: break;
    }
}

// The short length is stored as a number and is not applied to the short names of the codes, which
// belong to other records and are stored by SetRcatvalField without regard to it.
void SetRcattypeField(ResourceCodeTypeRecord& r, std::string_view bytes, int code) {
    using C = RcatTypeCol;
    switch (static_cast<C>(code)) {
        case C::rsrc_catg_type_id: SetId(r.rsrc_catg_type_id, bytes); break;
        case C::seq_num: SetInt(r.seq_num, bytes); break;
        case C::rsrc_catg_short_len: SetInt(r.rsrc_catg_short_len, bytes); break;
        case C::rsrc_catg_type: SetText(r.rsrc_catg_type, bytes); break;
        case C::super_flag: SetFlag(r.super_flag, bytes); break;
        default: break;
    }
}

// Ties a resource to a code value and its type through ids alone. No name is copied, so showing
// the assignment needs the three records that the ids refer to.
void SetRsrcrcatField(ResourceCodeAssignmentRecord& r, std::string_view bytes, int code) {
    using C = RsrcRcatCol;
    switch (static_cast<C>(code)) {
        case C::rsrc_id: SetId(r.rsrc_id, bytes); break;
        case C::rsrc_catg_type_id: SetId(r.rsrc_catg_type_id, bytes); break;
        case C::rsrc_catg_id: SetId(r.rsrc_catg_id, bytes); break;
        default: break;
    }
}

// The row repeats the names of the resource and of the role next to their ids. They are stored as
// given and not compared with the names in the resource and role records, so the two can differ;
// the ids are what identifies the pair.
void SetRsrcroleField(ResourceRoleRecord& r, std::string_view bytes, int code) {
    using C = RsrcRoleCol;
    switch (static_cast<C>(code)) {
        case C::rsrc_role_id: SetId(r.rsrc_role_id, bytes); break;
        case C::rsrc_id: SetId(r.rsrc_id, bytes); break;
        case C::role_id: SetId(r.role_id, bytes); break;
        case C::rsrc_type: SetCode(r.rsrc_type, bytes); break;
        case C::skill_level: SetCode(r.skill_level, bytes); break;
        case C::rsrc_short_name: SetText(r.rsrc_short_name, bytes); break;
        case C::rsrc_name: SetText(r.rsrc_name, bytes); break;
        case C::role_short_name: SetText(r.role_short_name, bytes); break;
        case C::role_name: SetText(r.role_name, bytes); break;
        default: break;
    }
}

void SetShiftField(ShiftRecord& r, std::string_view bytes, int code) {
    using C = ShiftCol;
    switch (static_cast<C>(code)) {
        case C::shift_id: SetId(r.shift_id, bytes); break;
        case C::shift_name: SetText(r.shift_name, bytes); break;
        default: break;
    }
}

// Stores one period of a shift, tied to its shift by shift_id. The table has a start but no end
// among its cases, so the length of a period cannot be read from one record alone.
void SetShiftperField(ShiftPeriodRecord& r, std::string_view bytes, int code) {
    using C = ShiftPerCol;
    switch (static_cast<C>(code)) {
        case C::shift_period_id: SetId(r.shift_period_id, bytes); break;
        case C::shift_id: SetId(r.shift_id, bytes); break;
        // The start hour does not use SetInt or SetNumber but a conversion made for this column.
        // Replacing it with one of the general ones would change how the text is read.
        case C::shift_start_hr_num: SetShiftStart(r.shift_start_hr_num, bytes); break;
        default: break;
    }
}

void SetRolesField(RoleRecord& r, std::string_view bytes, int code) {
    using C = RolesCol;
    switch (static_cast<C>(code)) {
        case C::role_id: SetId(r.role_id, bytes); break;
        case C::parent_role_id: SetId(r.parent_role_id, bytes); break;
        case C::role_short_name: SetText(r.role_short_name, bytes); break;
        case C::role_name: SetText(r.role_name, bytes); break;
        case C::cost_qty_type: SetText(r.cost_qty_type, bytes); break;
        case C::role_descr: SetText(r.role_descr, bytes); break;
        case C::seq_num: SetInt(r.seq_num, bytes); break;
        case C::def_cost_qty_link_flag: SetFlag(r.def_cost_qty_link_flag, bytes); break;
        default: break;
    }
}

// A role has up to five prices in numbered columns, and each keeps its own state. They use the
// OrMissing form so that a price left out can be told from a price of 0, which would make the role
// free of charge.
void SetRolerateField(RoleRateRecord& r, std::string_view bytes, int code) {
    using C = RoleRateCol;
    switch (static_cast<C>(code)) {
        case C::role_rate_id: SetId(r.role_rate_id, bytes); break;
        case C::role_id: SetId(r.role_id, bytes); break;
        case C::cost_per_qty:
            SetQuantityOrMissing(r.cost_per_qty, bytes, s_unit::kPricePerHour);
            break;
        case C::cost_per_qty2:
            SetQuantityOrMissing(r.cost_per_qty2, bytes, s_unit::kPricePerHour);
            break;
        case C::cost_per_qty3:
            SetQuantityOrMissing(r.cost_per_qty3, bytes, s_unit::kPricePerHour);
            break;
        case C::cost_per_qty4:
            SetQuantityOrMissing(r.cost_per_qty4, bytes, s_unit::kPricePerHour);
            break;
        case C::cost_per_qty5:
            SetQuantityOrMissing(r.cost_per_qty5, bytes, s_unit::kPricePerHour);
            break;
        default: break;
    }
}

// Limits the availability of a role from a date on. A role can have several rows with different
// start dates, each a record of its own, and the setter does not sort them or check that they
// differ.
void SetRolelimitField(RoleLimitRecord& r, std::string_view bytes, int code) {
    using C = RoleLimitCol;
    switch (static_cast<C>(code)) {
        case C::rolelimit_id: SetId(r.rolelimit_id, bytes); break;
        case C::role_id: SetId(r.role_id, bytes); break;
        case C::start_date: SetDate(r.start_date, bytes); break;
        // The limit is work per time, so it carries kWorkPerTime and not the kPricePerHour of the
        // role rates. An empty limit takes the ordinary quantity conversion here, not the
        // OrMissing one used for the rates.
        case C::max_qty_per_hr: SetQuantity(r.max_qty_per_hr, bytes, s_unit::kWorkPerTime); break;
        default: break;
    }
}

// Keeps the parts from which an amount is formatted: the symbols, the digit counts and the
// patterns for positive and negative values. They are stored as read and not checked against each
// other, so a file could give the same symbol for decimals and for grouping.
void SetCurrtypeField(CurrencyRecord& r, std::string_view bytes, int code) {
    using C = CurrTypeCol;
    switch (static_cast<C>(code)) {
        case C::curr_id: SetId(r.curr_id, bytes); break;
        case C::decimal_digit_cnt: SetInt(r.decimal_digit_cnt, bytes); break;
        case C::group_digit_cnt: SetInt(r.group_digit_cnt, bytes); break;
        case C::curr_symbol: SetText(r.curr_symbol, bytes); break;
        case C::decimal_symbol: SetText(r.decimal_symbol, bytes); break;
        case C::digit_group_symbol: SetText(r.digit_group_symbol, bytes); break;
        case C::pos_curr_fmt_type: SetText(r.pos_curr_fmt_type, bytes); break;
        case C::neg_curr_fmt_type: SetText(r.neg_curr_fmt_type, bytes); break;
        case C::curr_type: SetText(r.curr_type, bytes); break;
        case C::curr_short_name: SetText(r.curr_short_name, bytes); break;
        case C::base_exch_rate: SetNumber(r.base_exch_rate, bytes); break;
        default: break;
    }
}

// Stores a link between two tasks. Each end has its own project id, so a link whose tasks lie in
// different projects keeps both projects.
void SetTaskpredField(RelationshipRecord& r, std::string_view bytes, int code) {
    using C = TaskPredCol;
    switch (static_cast<C>(code)) {
        case C::task_pred_id: SetId(r.task_pred_id, bytes); break;
        case C::task_id: SetId(r.task_id, bytes); break;
        case C::pred_task_id: SetId(r.pred_task_id, bytes); break;
        case C::proj_id: SetId(r.proj_id, bytes); break;
        case C::pred_proj_id: SetId(r.pred_proj_id, bytes); break;
        case C::pred_type: SetCode(r.pred_type, bytes); break;
        // The lag is a bare number of hours without a unit, and it is not limited to positive
        // values here. Code that adds it to a date must know that it counts hours.
        case C::lag_hr_cnt: SetNumber(r.lag_hr_cnt, bytes); break;
        default: break;
    }
}

// Like the activity and resource codes, but with a weight. The weight is stored as given, without
// comparing it to the largest weight, which SetPcattypeField puts into the record of the type.
void SetPcatvalField(ProjectCodeRecord& r, std::string_view bytes, int code) {
    using C = PcatValCol;
    switch (static_cast<C>(code)) {
        case C::proj_catg_id: SetId(r.proj_catg_id, bytes); break;
        case C::proj_catg_type_id: SetId(r.proj_catg_type_id, bytes); break;
        case C::parent_proj_catg_id: SetId(r.parent_proj_catg_id, bytes); break;
        case C::seq_num: SetInt(r.seq_num, bytes); break;
        case C::proj_catg_short_name: SetText(r.proj_catg_short_name, bytes); break;
        case C::proj_catg_name: SetText(r.proj_catg_name, bytes); break;
        case C::proj_catg_wt: SetNumber(r.proj_catg_wt, bytes); break;
        default: break;
    }
}

void SetPcattypeField(ProjectCodeTypeRecord& r, std::string_view bytes, int code) {
    using C = PcatTypeCol;
    switch (static_cast<C>(code)) {
        case C::proj_catg_type_id: SetId(r.proj_catg_type_id, bytes); break;
        case C::seq_num: SetInt(r.seq_num, bytes); break;
        case C::proj_catg_short_len: SetInt(r.proj_catg_short_len, bytes); break;
        case C::proj_catg_type: SetText(r.proj_catg_type, bytes); break;
        case C::super_flag: SetFlag(r.super_flag, bytes); break;
        case C::proj_catg_type_wt: SetNumber(r.proj_catg_type_wt, bytes); break;
        case C::max_proj_catg_wt: SetNumber(r.max_proj_catg_wt, bytes); break;
        default: break;
    }
}

// Ties a project to a code value by ids. The type id is redundant when the value is known, but it
// is stored from the row and not derived.
void SetProjpcatField(ProjectCodeAssignmentRecord& r, std::string_view bytes, int code) {
    using C = ProjPcatCol;
    switch (static_cast<C>(code)) {
        case C::proj_id: SetId(r.proj_id, bytes); break;
        case C::proj_catg_type_id: SetId(r.proj_catg_type_id, bytes); break;
        case C::proj_catg_id: SetId(r.proj_catg_id, bytes); break;
        default: break;
    }
}

// Defines a user-defined field. The data type is a code and the two indicator expressions are kept
// as unparsed text, so an expression that makes no sense is not noticed while loading.
void SetUdftypeField(UdfTypeRecord& r, std::string_view bytes, int code) {
    using C = UdfTypeCol;
    switch (static_cast<C>(code)) {
        case C::udf_type_id: SetId(r.udf_type_id, bytes); break;
        case C::table_name: SetText(r.table_name, bytes); break;
        case C::udf_type_name: SetText(r.udf_type_name, bytes); break;
        case C::udf_type_label: SetText(r.udf_type_label, bytes); break;
        case C::indicator_expression: SetText(r.indicator_expression, bytes); break;
        case C::summary_indicator_expression: SetText(r.summary_indicator_expression, bytes); break;
        case C::logical_data_type: SetCode(r.logical_data_type, bytes); break;
        case C::super_flag: SetFlag(r.super_flag, bytes); break;
        default: break;
    }
}

// The date, text, number and code id are separate fields, and the setter fills whichever the row
// has. It does not know the type of the field, so the reader must look up the definition by
// udf_type_id to learn which of the four holds the value.
void SetUdfvalueField(UdfValueRecord& r, std::string_view bytes, int code) {
    using C = UdfValueCol;
    switch (static_cast<C>(code)) {
        case C::udf_type_id: SetId(r.udf_type_id, bytes); break;
        case C::fk_id: SetId(r.fk_id, bytes); break;
        case C::proj_id: SetId(r.proj_id, bytes); break;
        case C::udf_code_id: SetId(r.udf_code_id, bytes); break;
        case C::udf_date: SetDate(r.udf_date, bytes); break;
        case C::udf_text: SetText(r.udf_text, bytes); break;
        case C::udf_number: SetNumber(r.udf_number, bytes); break;
        default: break;
    }
}

// The four flags say which kinds of object a memo type applies to. They are independent, so one
// type can be meant for several kinds at once.
void SetMemotypeField(MemoTypeRecord& r, std::string_view bytes, int code) {
    using C = MemoTypeCol;
    switch (static_cast<C>(code)) {
        case C::memo_type_id: SetId(r.memo_type_id, bytes); break;
        case C::seq_num: SetInt(r.seq_num, bytes); break;
        case C::eps_flag: SetFlag(r.eps_flag, bytes); break;
        case C::proj_flag: SetFlag(r.proj_flag, bytes); break;
        case C::wbs_flag: SetFlag(r.wbs_flag, bytes); break;
        case C::task_flag: SetFlag(r.task_flag, bytes); break;
        case C::memo_type: SetText(r.memo_type, bytes); break;
        default: break;
    }
}

// The shared memo record has numbered ids without a meaning of their own. For task memos the order
// is memo, task, memo type, project; a reader must know which table the record came from before
// using second_id to fourth_id.
void SetTaskmemoField(MemoRecord& r, std::string_view bytes, int code) {
    using C = TaskMemoCol;
    switch (static_cast<C>(code)) {
        case C::memo_id: SetId(r.id, bytes); break;
        case C::task_id: SetId(r.second_id, bytes); break;
        case C::memo_type_id: SetId(r.third_id, bytes); break;
        case C::proj_id: SetId(r.fourth_id, bytes); break;
        case C::task_memo: SetText(r.memo, bytes); break;
        default: break;
    }
}

// The order here is memo, project, WBS node, memo type. The memo type is therefore in fourth_id,
// while SetTaskmemoField has it in third_id, and mixing them up gives a wrong link without an
// error.
void SetWbsmemoField(MemoRecord& r, std::string_view bytes, int code) {
    using C = WbsMemoCol;
    switch (static_cast<C>(code)) {
        case C::wbs_memo_id: SetId(r.id, bytes); break;
        case C::proj_id: SetId(r.second_id, bytes); break;
        case C::wbs_id: SetId(r.third_id, bytes); break;
        case C::memo_type_id: SetId(r.fourth_id, bytes); break;
        case C::wbs_memo: SetText(r.memo, bytes); break;
        default: break;
    }
}

// The points are handled by arithmetic on the code, and the few remaining columns by the switch.
// This depends on the dictionary: a code inserted between two points would shift the later ones by
// a place in the array.
void SetRsrccurvdataField(ResourceCurveRecord& r, std::string_view bytes, int code) {
    using C = RsrcCurvDataCol;
    // The 21 points are consecutive codes.
    const int point = code - int(C::pct_usage_0);
    // Both bounds are needed. If the first point has code 10, code 10 gives index 0 and code 30
    // gives index 20, the last of the 21; code 9 gives -1 and code 31 gives 21, and both go on to
    // the switch. The difference is kept signed so that a code below the first point is seen as
    // negative before the conversion to size_t.
    if (point >= 0 && point < int(ResourceCurveRecord::kPointCount)) {
        SetNumber(r.pct_usage[size_t(point)], bytes);
        return;
    }
    switch (static_cast<C>(code)) {
        case C::curv_id: SetId(r.curv_id, bytes); break;
        case C::default_flag: SetFlag(r.default_flag, bytes); break;
        case C::curv_name: SetText(r.curv_name, bytes); break;
        default: break;
    }
}

// Stores a unit of measure with its name and abbreviation, both as free text. Neither is related
// to s_unit, whose values are chosen in the code.
void SetUmeasureField(UnitOfMeasureRecord& r, std::string_view bytes, int code) {
    using C = UmeasureCol;
    switch (static_cast<C>(code)) {
        case C::unit_id: SetId(r.unit_id, bytes); break;
        case C::seq_num: SetInt(r.seq_num, bytes); break;
        case C::unit_name: SetText(r.unit_name, bytes); break;
        case C::unit_abbrev: SetText(r.unit_abbrev, bytes); break;
        default: break;
    }
}

// Stores the feedback on a task. The record has no id of its own among the cases, so task_id is
// what connects it to its activity.
void SetTaskfdbkField(FeedbackRecord& r, std::string_view bytes, int code) {
    using C = TaskFdbkCol;
    switch (static_cast<C>(code)) {
        case C::task_id: SetId(r.task_id, bytes); break;
        case C::proj_id: SetId(r.proj_id, bytes); break;
        case C::task_fdbk:
            // The text has to be stored before the split, because SplitFeedbackText receives the
            // record and not the bytes. In the reverse order it would work on whatever the record
            // held before this value.
            SetText(r.task_fdbk, bytes);
            SplitFeedbackText(r);
            break;
        default: break;
    }
}

// The notes are stored whole. Unlike the feedback text, they are not split afterwards, although
// the two tables have the same three kinds of column.
void SetTasknoteField(TaskNoteRecord& r, std::string_view bytes, int code) {
    using C = TaskNoteCol;
    switch (static_cast<C>(code)) {
        case C::task_id: SetId(r.task_id, bytes); break;
        case C::proj_id: SetId(r.proj_id, bytes); break;
        case C::task_notes: SetText(r.task_notes, bytes); break;
        default: break;
    }
}

}  // namespace kestrel::document::xer
