/*
 * Keeps the table and column names in macro lists and expands them into enums here and into name
 * arrays in the .cpp, so that numbers and spellings come from one source. KESTREL_XER_TABLES
 * drives the expansion: each table name is pasted onto KESTREL_XER_COLUMNS_ to reach its columns,
 * so a table without a column list does not compile. Callers look up the table first, then its
 * columns under that id. Inserting or moving an entry renumbers those after it: code using the
 * enumerators follows when rebuilt, a number written out by hand does not.
 */
#pragma once
// The tables and columns the XER reader recognises. Table ids and column codes are positions in the
// lists below (from 1), so they never change when a file orders its columns differently; 0 always
// means "not recognised".
//
//   int table = xer::TableId("TASK");                    // xer::kTask (7)
//   int code = xer::ColumnCode(table, "task_code");      // int(xer::TaskCol::task_code) (15)
//   switch (static_cast<xer::TaskCol>(code)) { case xer::TaskCol::task_code: ... }
//
// Each table TABLE has the enum TableCol named after it (TaskCol, ProjWbsCol, RsrcCurvDataCol...),
// whose enumerators are the column names as written in the file.
#include <string_view>

// Kept as written: one list per table reads better than the formatter's layout.
// clang-format off
// X(TABLE, Camel): the table name as in the file, and the stem of its enumerators.
#define KESTREL_XER_TABLES(X) \
    X(ACTVCODE, ActvCode) \
    X(ACTVTYPE, ActvType) \
    X(TASKACTV, TaskActv) \
    X(TASKPROC, TaskProc) \
    X(OBS, Obs) \
    X(PROJWBS, ProjWbs) \
    X(TASK, Task) \
    X(PROJECT, Project) \
    X(RSRC, Rsrc) \
    X(RSRCRATE, RsrcRate) \
    X(RCATVAL, RcatVal) \
    X(RCATTYPE, RcatType) \
    X(RSRCRCAT, RsrcRcat) \
    X(RSRCROLE, RsrcRole) \
    X(TASKRSRC, TaskRsrc) \
    X(SHIFT, Shift) \
    X(SHIFTPER, ShiftPer) \
    X(CALENDAR, Calendar) \
    X(ROLES, Roles) \
    X(ROLERATE, RoleRate) \
    X(ROLELIMIT, RoleLimit) \
    X(CURRTYPE, CurrType) \
    X(TASKPRED, TaskPred) \
    X(PCATVAL, PcatVal) \
    X(PCATTYPE, PcatType) \
    X(PROJPCAT, ProjPcat) \
    X(UDFTYPE, UdfType) \
    X(UDFVALUE, UdfValue) \
    X(MEMOTYPE, MemoType) \
    X(TASKMEMO, TaskMemo) \
    X(WBSMEMO, WbsMemo) \
    X(RSRCCURVDATA, RsrcCurvData) \
    X(UMEASURE, Umeasure) \
    X(TASKFDBK, TaskFdbk) \
    X(TASKNOTE, TaskNote)

// KESTREL_XER_COLUMNS_TABLE(X): X(column) for each recognised column of TABLE, in code order.
#define KESTREL_XER_COLUMNS_ACTVCODE(X) X(actv_code_id) X(actv_code_type_id) X(seq_num) \
    X(short_name) X(parent_actv_code_id) X(actv_code_name) X(color)
// actv_code_type_id has code 1 here but 2 in ACTVCODE and TASKACTV: a code can be read only
// together with its table id.
#define KESTREL_XER_COLUMNS_ACTVTYPE(X) X(actv_code_type_id) X(actv_short_len) X(seq_num) \
    X(actv_code_type) X(actv_code_type_scope) X(proj_id) X(super_flag)
#define KESTREL_XER_COLUMNS_TASKACTV(X) X(task_id) X(actv_code_type_id) X(actv_code_id) \
    X(proj_id)
#define KESTREL_XER_COLUMNS_TASKPROC(X) X(proc_id) X(task_id) X(proj_id) X(seq_num) X(proc_name) \
    X(complete_flag) X(proc_wt) X(complete_pct) X(proc_descr)
#define KESTREL_XER_COLUMNS_OBS(X) X(obs_id) X(seq_num) X(obs_name) X(parent_obs_id) X(guid) \
    X(obs_descr)
// Some names recur in TASK. est_wt happens to be 5 in both lists, but status_code is 8 here and 14
// there, so one matching number says nothing about the next.
#define KESTREL_XER_COLUMNS_PROJWBS(X) X(wbs_id) X(proj_id) X(obs_id) X(seq_num) X(est_wt) \
    X(proj_node_flag) X(sum_data_flag) X(status_code) X(wbs_short_name) X(wbs_name) X(phase_id) \
    X(parent_wbs_id) X(ev_user_pct) X(ev_etc_user_value) X(orig_cost) X(indep_remain_total_cost) \
    X(ann_dscnt_rate_pct) X(dscnt_period_type) X(indep_remain_work_qty) X(anticip_start_date) \
    X(anticip_end_date) X(ev_compute_type) X(ev_etc_compute_type) X(guid) X(tmpl_guid)
// Related columns are not always neighbours: cstr_date is 28 and cstr_type 43, while cstr_date2
// and cstr_type2 are 47 and 48. Use the enumerators, not an offset from another column.
#define KESTREL_XER_COLUMNS_TASK(X) X(task_id) X(proj_id) X(wbs_id) X(clndr_id) X(est_wt) \
    X(phys_complete_pct) X(rev_fdbk_flag) X(lock_plan_flag) X(auto_compute_act_flag) \
    X(complete_pct_type) X(task_type) X(duration_type) X(review_type) X(status_code) X(task_code) \
    X(task_name) X(rsrc_id) X(total_float_hr_cnt) X(free_float_hr_cnt) X(remain_drtn_hr_cnt) \
    X(act_work_qty) X(remain_work_qty) X(target_work_qty) X(target_drtn_hr_cnt) \
    X(target_equip_qty) X(act_equip_qty) X(remain_equip_qty) X(cstr_date) X(act_start_date) \
    X(act_end_date) X(late_start_date) X(late_end_date) X(expect_end_date) X(early_start_date) \
    X(early_end_date) X(restart_date) X(reend_date) X(target_start_date) X(target_end_date) \
    X(review_end_date) X(rem_late_start_date) X(rem_late_end_date) X(cstr_type) X(priority_type) \
    X(guid) X(tmpl_guid) X(cstr_date2) X(cstr_type2) X(float_path) X(float_path_order) \
    X(act_this_per_work_qty) X(act_this_per_equip_qty) X(driving_path_flag) X(suspend_date) \
    X(resume_date) X(external_early_start_date) X(external_late_end_date) X(update_date) \
    X(update_user) X(create_date) X(create_user)
// clndr_id is 18 here, 4 in TASK, 2 in RSRC and 1 in CALENDAR. Each table's own scoped enum lets
// one name carry all these values.
#define KESTREL_XER_COLUMNS_PROJECT(X) X(proj_id) X(fy_start_month_num) X(rsrc_self_add_flag) \
    X(allow_complete_flag) X(rsrc_multi_assign_flag) X(checkout_flag) X(project_flag) \
    X(step_complete_flag) X(cost_qty_recalc_flag) X(batch_sum_flag) X(name_sep_char) \
    X(def_complete_pct_type) X(proj_short_name) X(acct_id) X(orig_proj_id) X(source_proj_id) \
    X(base_type_id) X(clndr_id) X(sum_base_proj_id) X(task_code_base) X(task_code_step) \
    X(priority_num) X(wbs_max_sum_level) X(strgy_priority_num) X(last_checksum) \
    X(critical_drtn_hr_cnt) X(def_cost_per_qty) X(last_recalc_date) X(plan_start_date) \
    X(plan_end_date) X(scd_end_date) X(add_date) X(last_tasksum_date) X(fcst_start_date) \
    X(def_duration_type) X(task_code_prefix) X(guid) X(def_qty_type) X(add_by_name) \
    X(web_local_root_path) X(proj_url) X(def_rate_type) X(add_act_remain_flag) \
    X(act_this_per_link_flag) X(def_task_type) X(act_pct_link_flag) X(critical_path_type) \
    X(task_code_prefix_flag) X(def_rollup_dates_flag) X(use_project_baseline_flag) \
    X(rem_target_link_flag) X(reset_planned_flag) X(allow_neg_act_flag) X(sum_assign_level) \
    X(last_fin_dates_id) X(last_baseline_update_date) X(cr_external_key) X(apply_actuals_date) \
    X(location_id) X(loaded_scope_level) X(export_flag) X(new_fin_dates_id) X(next_data_date) \
    X(close_period_flag) X(sum_refresh_date) X(trsrcsum_loaded) X(chng_eff_cmp_pct_flag) \
    X(sum_only_flag) X(risk_level) X(sum_data_date) X(rsrc_id) X(msp_managed_flag) \
    X(msp_update_actuals_flag) X(checkout_date) X(checkout_user_id) X(ts_rsrc_vw_compl_asgn_flag) \
    X(ts_rsrc_mark_act_finish_flag) X(ts_rsrc_vw_inact_actv_flag) X(intg_proj_type)
// The sequence column is spelled rsrc_seq_num in this table, so looking up plain seq_num under
// RSRC gives 0.
#define KESTREL_XER_COLUMNS_RSRC(X) X(rsrc_id) X(clndr_id) X(rsrc_seq_num) X(timesheet_flag) \
    X(active_flag) X(rsrc_type) X(auto_compute_act_flag) X(ot_flag) X(def_cost_qty_link_flag) \
    X(rsrc_short_name) X(rsrc_name) X(parent_rsrc_id) X(xfer_complete_day_cnt) \
    X(xfer_notstart_day_cnt) X(ts_approve_user_id) X(user_id) X(role_id) X(curr_id) X(shift_id) \
    X(ot_factor) X(def_qty_per_hr) X(guid) X(cost_qty_type) X(office_phone) X(other_phone) \
    X(employee_code) X(rsrc_title_name) X(email_addr) X(unit_id) X(rsrc_notes)
// The five cost columns are consecutive, cost_per_qty at 6 to cost_per_qty5 at 10. The first has
// no digit in its name, so cost_per_qty1 would not be recognised.
#define KESTREL_XER_COLUMNS_RSRCRATE(X) X(rsrc_rate_id) X(rsrc_id) X(start_date) \
    X(shift_period_id) X(max_qty_per_hr) X(cost_per_qty) X(cost_per_qty2) X(cost_per_qty3) \
    X(cost_per_qty4) X(cost_per_qty5)
// The name comes before the parent here (5, then 6); PCATVAL has the parent at 5 and the name at
// 6. The two lists look alike but their codes are not interchangeable.
#define KESTREL_XER_COLUMNS_RCATVAL(X) X(rsrc_catg_id) X(rsrc_catg_type_id) X(seq_num) \
    X(rsrc_catg_short_name) X(rsrc_catg_name) X(parent_rsrc_catg_id)
#define KESTREL_XER_COLUMNS_RCATTYPE(X) X(rsrc_catg_type_id) X(seq_num) X(rsrc_catg_short_len) \
    X(rsrc_catg_type) X(super_flag)
#define KESTREL_XER_COLUMNS_RSRCRCAT(X) X(rsrc_id) X(rsrc_catg_type_id) X(rsrc_catg_id)
// The resource and role names appear here as well as in their own tables, under other codes:
// rsrc_name is 6 here and 11 in RSRC, role_name is 8 here and 3 in ROLES.
#define KESTREL_XER_COLUMNS_RSRCROLE(X) X(rsrc_role_id) X(rsrc_id) X(role_id) X(rsrc_type) \
    X(rsrc_short_name) X(rsrc_name) X(role_short_name) X(role_name) X(skill_level)
// The key is spelled taskrsrc_id, with no underscore after task; lookups are exact, so
// task_rsrc_id gives 0. Date columns share names with TASK but not codes: act_start_date is 27
// here and 29 there.
#define KESTREL_XER_COLUMNS_TASKRSRC(X) X(taskrsrc_id) X(task_id) X(proj_id) X(rsrc_type) \
    X(cost_qty_link_flag) X(role_id) X(acct_id) X(rsrc_id) X(skill_level) X(pend_complete_pct) \
    X(remain_qty) X(target_qty) X(remain_qty_per_hr) X(pend_act_reg_qty) \
    X(target_lag_drtn_hr_cnt) X(target_qty_per_hr) X(act_ot_qty) X(pend_act_ot_qty) \
    X(act_reg_qty) X(relag_drtn_hr_cnt) X(ot_factor) X(cost_per_qty) X(target_cost) \
    X(act_reg_cost) X(act_ot_cost) X(remain_cost) X(act_start_date) X(act_end_date) \
    X(restart_date) X(reend_date) X(target_start_date) X(target_end_date) X(rem_late_start_date) \
    X(rem_late_end_date) X(guid) X(rate_type) X(act_this_per_cost) X(act_this_per_qty) X(curv_id) \
    X(rollup_dates_flag) X(cost_per_qty_source_type) X(remain_crv) X(target_crv) X(actual_crv) \
    X(ts_pend_act_end_flag) X(prior_ts_act_reg_qty) X(prior_ts_act_ot_qty) X(create_date) \
    X(create_user)
#define KESTREL_XER_COLUMNS_SHIFT(X) X(shift_id) X(shift_name)
#define KESTREL_XER_COLUMNS_SHIFTPER(X) X(shift_period_id) X(shift_id) X(shift_start_hr_num)
// The hour counts run day, week, year, month (9 to 12), so month_hr_cnt comes after year_hr_cnt.
#define KESTREL_XER_COLUMNS_CALENDAR(X) X(clndr_id) X(default_flag) X(clndr_name) X(proj_id) \
    X(base_clndr_id) X(last_chng_date) X(clndr_type) X(clndr_data) X(day_hr_cnt) X(week_hr_cnt) \
    X(year_hr_cnt) X(month_hr_cnt)
#define KESTREL_XER_COLUMNS_ROLES(X) X(role_id) X(role_short_name) X(role_name) X(seq_num) \
    X(parent_role_id) X(def_cost_qty_link_flag) X(cost_qty_type) X(role_descr)
// The same five cost names as in RSRCRATE, but at 3 to 7 instead of 6 to 10.
#define KESTREL_XER_COLUMNS_ROLERATE(X) X(role_rate_id) X(role_id) X(cost_per_qty) \
    X(cost_per_qty2) X(cost_per_qty3) X(cost_per_qty4) X(cost_per_qty5)
#define KESTREL_XER_COLUMNS_ROLELIMIT(X) X(rolelimit_id) X(role_id) X(start_date) \
    X(max_qty_per_hr)
// digit_group_symbol (5) and group_digit_cnt (10) put their words in opposite order; both
// spellings must stay as they are to match.
#define KESTREL_XER_COLUMNS_CURRTYPE(X) X(curr_id) X(decimal_digit_cnt) X(curr_symbol) \
    X(decimal_symbol) X(digit_group_symbol) X(pos_curr_fmt_type) X(neg_curr_fmt_type) \
    X(curr_type) X(curr_short_name) X(group_digit_cnt) X(base_exch_rate)
// Each id is followed by its pred_ counterpart: task_id 2 and pred_task_id 3, proj_id 4 and
// pred_proj_id 5. All are plain codes, so the compiler cannot notice when one of a pair is used
// for the other.
#define KESTREL_XER_COLUMNS_TASKPRED(X) X(task_pred_id) X(task_id) X(pred_task_id) X(proj_id) \
    X(pred_proj_id) X(pred_type) X(lag_hr_cnt)
#define KESTREL_XER_COLUMNS_PCATVAL(X) X(proj_catg_id) X(proj_catg_type_id) X(seq_num) \
    X(proj_catg_short_name) X(parent_proj_catg_id) X(proj_catg_name) X(proj_catg_wt)
// Codes 1 to 5 line up with those of RCATTYPE; the two weight columns, 6 and 7, exist only here.
#define KESTREL_XER_COLUMNS_PCATTYPE(X) X(proj_catg_type_id) X(seq_num) X(proj_catg_short_len) \
    X(proj_catg_type) X(super_flag) X(proj_catg_type_wt) X(max_proj_catg_wt)
#define KESTREL_XER_COLUMNS_PROJPCAT(X) X(proj_id) X(proj_catg_type_id) X(proj_catg_id)
#define KESTREL_XER_COLUMNS_UDFTYPE(X) X(udf_type_id) X(table_name) X(udf_type_name) \
    X(udf_type_label) X(logical_data_type) X(super_flag) X(indicator_expression) \
    X(summary_indicator_expression)
// Date, text, number and code id are separate columns, 4 to 7, so the column code tells which kind
// of value a field holds.
#define KESTREL_XER_COLUMNS_UDFVALUE(X) X(udf_type_id) X(fk_id) X(proj_id) X(udf_date) \
    X(udf_text) X(udf_number) X(udf_code_id)
#define KESTREL_XER_COLUMNS_MEMOTYPE(X) X(memo_type_id) X(seq_num) X(eps_flag) X(proj_flag) \
    X(wbs_flag) X(task_flag) X(memo_type)
#define KESTREL_XER_COLUMNS_TASKMEMO(X) X(memo_id) X(task_id) X(memo_type_id) X(proj_id) \
    X(task_memo)
// Rows of this table and of TASKMEMO both fill a MemoRecord, but through separate setters, because
// the codes differ: 2 is proj_id here and task_id there, 4 is wbs_id here and proj_id there.
#define KESTREL_XER_COLUMNS_WBSMEMO(X) X(wbs_memo_id) X(proj_id) X(memo_type_id) X(wbs_id) \
    X(wbs_memo)
// The usage columns count from 0 and follow three others, so pct_usage_n has code n + 4:
// pct_usage_0 is 4 and pct_usage_20 is 24. Keeping the 21 of them consecutive and in order
// preserves that relation.
#define KESTREL_XER_COLUMNS_RSRCCURVDATA(X) X(curv_id) X(default_flag) X(curv_name) \
    X(pct_usage_0) X(pct_usage_1) X(pct_usage_2) X(pct_usage_3) X(pct_usage_4) X(pct_usage_5) \
    X(pct_usage_6) X(pct_usage_7) X(pct_usage_8) X(pct_usage_9) X(pct_usage_10) X(pct_usage_11) \
    X(pct_usage_12) X(pct_usage_13) X(pct_usage_14) X(pct_usage_15) X(pct_usage_16) \
    X(pct_usage_17) X(pct_usage_18) X(pct_usage_19) X(pct_usage_20)
#define KESTREL_XER_COLUMNS_UMEASURE(X) X(unit_id) X(seq_num) X(unit_name) X(unit_abbrev)
#define KESTREL_XER_COLUMNS_TASKFDBK(X) X(task_id) X(proj_id) X(task_fdbk)
// The column is the plural task_notes, unlike the table name. This table is also the last in
// KESTREL_XER_TABLES, which kTableCount relies on.
#define KESTREL_XER_COLUMNS_TASKNOTE(X) X(task_id) X(proj_id) X(task_notes)

// clang-format on

namespace kestrel::document::xer {

// The enum built from this is unscoped, so an id such as kTask converts to int by itself and can
// be used as a case label in a switch over an int table id.
#define KESTREL_XER_TABLE_ENUMERATOR(upper, camel) k##camel,
/// Table ids; the order is the order of KESTREL_XER_TABLES.
enum Table : int { kUnknownTable = 0, KESTREL_XER_TABLES(KESTREL_XER_TABLE_ENUMERATOR) };
#undef KESTREL_XER_TABLE_ENUMERATOR

/// Number of recognised tables; their ids run from 1 to this.
inline constexpr int kTableCount = kTaskNote;

// clang-format off
#define KESTREL_XER_COLUMN_ENUMERATOR(column) column,
// Makes one scoped enum per table, since names such as proj_id recur and would clash in a shared
// scope. With kUnknown at 0 the listed columns count up from 1, matching the codes ColumnCode
// returns; an int code needs a static_cast to the enum of its own table. Listing a column twice in
// one table is a compile error.
#define KESTREL_XER_COLUMN_ENUM(upper, camel)                                       \
    enum class camel##Col : int {                                                   \
        kUnknown = 0,                                                               \
        KESTREL_XER_COLUMNS_##upper(KESTREL_XER_COLUMN_ENUMERATOR)                  \
    };
// clang-format on
/// Column codes of each table (TaskCol, ProjWbsCol...), kUnknown being a column not listed.
KESTREL_XER_TABLES(KESTREL_XER_COLUMN_ENUM)
#undef KESTREL_XER_COLUMN_ENUM
#undef KESTREL_XER_COLUMN_ENUMERATOR

/// Id of a table name (exact, case-sensitive); 0 when not recognised.
int TableId(std::string_view name);
/// Code of a column name within a table (exact, case-sensitive); 0 when not recognised.
int ColumnCode(int table, std::string_view name);
/// Name of a table id; empty outside 1 to kTableCount.
std::string_view TableName(int table);
/// Number of recognised columns of a table; 0 outside 1 to kTableCount.
int ColumnCount(int table);
/// Name of a column code of a table; empty when the code is not one of its columns.
std::string_view ColumnName(int table, int code);

}  // namespace kestrel::document::xer
