// Setters of the PROJECT, PROJWBS and TASKRSRC tables.
#include "loading/xer/xer_dictionary.h"
#include "loading/xer/xer_setters.h"
#include "loading/xer/xer_values.h"
#include "model/assignment_record.h"
#include "model/project_record.h"
#include "model/wbs_record.h"

namespace kestrel::document::xer {

// Each case pairs a column with a field and the conversion that suits it, and the cases are
// grouped by conversion: ids, whole numbers, flags, texts, numbers, dates and one code. The order
// of the cases has no effect. A new column needs an enumerator in ProjectCol, a field in the
// record and a case here; without the case its values end in the default branch and are lost
// silently.
void SetProjectField(ProjectRecord& r, std::string_view bytes, int code) {
    using C = ProjectCol;
    // The code arrives as a plain int, because setters of all tables share one parameter list, and
    // the cast gives it the meaning of this table's columns. Nothing checks that the code belongs
    // to PROJECT: a number taken from another table would select whichever project column has the
    // same value.
    switch (static_cast<C>(code)) {
        case C::proj_id: SetId(r.proj_id, bytes); break;
        case C::acct_id: SetId(r.acct_id, bytes); break;
        case C::orig_proj_id: SetId(r.orig_proj_id, bytes); break;
        case C::source_proj_id: SetId(r.source_proj_id, bytes); break;
        case C::base_type_id: SetId(r.base_type_id, bytes); break;
        case C::clndr_id: SetId(r.clndr_id, bytes); break;
        case C::sum_base_proj_id: SetId(r.sum_base_proj_id, bytes); break;
        case C::last_fin_dates_id: SetId(r.last_fin_dates_id, bytes); break;
        case C::rsrc_id: SetId(r.rsrc_id, bytes); break;
        case C::checkout_user_id: SetId(r.checkout_user_id, bytes); break;

        case C::fy_start_month_num: SetInt(r.fy_start_month_num, bytes); break;
        case C::task_code_base: SetInt(r.task_code_base, bytes); break;
        case C::task_code_step: SetInt(r.task_code_step, bytes); break;
        case C::priority_num: SetInt(r.priority_num, bytes); break;
        case C::wbs_max_sum_level: SetInt(r.wbs_max_sum_level, bytes); break;
        case C::strgy_priority_num: SetInt(r.strgy_priority_num, bytes); break;
        case C::last_checksum: SetInt(r.last_checksum, bytes); break;

        case C::rsrc_self_add_flag: SetFlag(r.rsrc_self_add_flag, bytes); break;
        case C::allow_complete_flag: SetFlag(r.allow_complete_flag, bytes); break;
        case C::rsrc_multi_assign_flag: SetFlag(r.rsrc_multi_assign_flag, bytes); break;
        case C::checkout_flag: SetFlag(r.checkout_flag, bytes); break;
        case C::project_flag: SetFlag(r.project_flag, bytes); break;
        case C::step_complete_flag: SetFlag(r.step_complete_flag, bytes); break;
        case C::cost_qty_recalc_flag: SetFlag(r.cost_qty_recalc_flag, bytes); break;
        case C::batch_sum_flag: SetFlag(r.batch_sum_flag, bytes); break;
        case C::add_act_remain_flag: SetFlag(r.add_act_remain_flag, bytes); break;
        case C::act_this_per_link_flag: SetFlag(r.act_this_per_link_flag, bytes); break;
        case C::act_pct_link_flag: SetFlag(r.act_pct_link_flag, bytes); break;
        case C::task_code_prefix_flag: SetFlag(r.task_code_prefix_flag, bytes); break;
        case C::def_rollup_dates_flag: SetFlag(r.def_rollup_dates_flag, bytes); break;
        case C::use_project_baseline_flag: SetFlag(r.use_project_baseline_flag, bytes); break;
        case C::rem_target_link_flag: SetFlag(r.rem_target_link_flag, bytes); break;
        case C::reset_planned_flag: SetFlag(r.reset_planned_flag, bytes); break;
        case C::allow_neg_act_flag: SetFlag(r.allow_neg_act_flag, bytes); break;
        case C::chng_eff_cmp_pct_flag: SetFlag(r.chng_eff_cmp_pct_flag, bytes); break;
        case C::sum_only_flag: SetFlag(r.sum_only_flag, bytes); break;
        case C::msp_managed_flag: SetFlag(r.msp_managed_flag, bytes); break;
        case C::msp_update_actuals_flag: SetFlag(r.msp_update_actuals_flag, bytes); break;
        case C::ts_rsrc_vw_compl_asgn_flag: SetFlag(r.ts_rsrc_vw_compl_asgn_flag, bytes); break;
        case C::ts_rsrc_mark_act_finish_flag: SetFlag(r.ts_rsrc_mark_act_finish_flag, bytes); break;
        case C::ts_rsrc_vw_inact_actv_flag: SetFlag(r.ts_rsrc_vw_inact_actv_flag, bytes); break;

        // This group uses SetPlainText and the next one SetText. The two are separate conversions,
        // so a column moved from one group to the other is stored by a different routine even
        // though both take text.
        case C::name_sep_char: SetPlainText(r.name_sep_char, bytes); break;
        case C::def_complete_pct_type: SetPlainText(r.def_complete_pct_type, bytes); break;
        case C::def_task_type: SetPlainText(r.def_task_type, bytes); break;
        case C::critical_path_type: SetPlainText(r.critical_path_type, bytes); break;
        case C::sum_assign_level: SetPlainText(r.sum_assign_level, bytes); break;
        case C::cr_external_key: SetPlainText(r.cr_external_key, bytes); break;
        case C::risk_level: SetPlainText(r.risk_level, bytes); break;
        case C::intg_proj_type: SetPlainText(r.intg_proj_type, bytes); break;

        case C::proj_short_name: SetText(r.proj_short_name, bytes); break;
        case C::def_duration_type: SetText(r.def_duration_type, bytes); break;
        case C::task_code_prefix: SetText(r.task_code_prefix, bytes); break;
        // The project guid is kept through SetText, like the WBS guids below, whereas the
        // assignment guid goes through SetGuid. Code that compares guids across these records has
        // to allow for the two ways of storing them.
        case C::guid: SetText(r.guid, bytes); break;
        case C::def_qty_type: SetText(r.def_qty_type, bytes); break;
        case C::add_by_name: SetText(r.add_by_name, bytes); break;
        case C::web_local_root_path: SetText(r.web_local_root_path, bytes); break;
        case C::proj_url: SetText(r.proj_url, bytes); break;

        // Hour counts and costs are stored as bare numbers here, with no s_unit argument. The unit
        // is known from the column alone, so a reader of the field has to supply it.
        case C::critical_drtn_hr_cnt: SetNumber(r.critical_drtn_hr_cnt, bytes); break;
        case C::def_cost_per_qty: SetNumber(r.def_cost_per_qty, bytes); break;

        case C::last_recalc_date: SetDate(r.last_recalc_date, bytes); break;
        case C::plan_start_date: SetDate(r.plan_start_date, bytes); break;
        case C::plan_end_date: SetDate(r.plan_end_date, bytes); break;
        case C::scd_end_date: SetDate(r.scd_end_date, bytes); break;
        case C::add_date: SetDate(r.add_date, bytes); break;
        case C::fcst_start_date: SetDate(r.fcst_start_date, bytes); break;
        case C::apply_actuals_date: SetDate(r.apply_actuals_date, bytes); break;
        case C::checkout_date: SetDate(r.checkout_date, bytes); break;

        // This is the one PROJECT column stored with SetCode. Other columns that also name a type,
        // such as def_duration_type and def_qty_type, stay texts, so the name of a column does not
        // tell which conversion it gets.
        case C::def_rate_type: SetCode(r.def_rate_type, bytes); break;

        // Read and dropped: last_tasksum_date, last_baseline_update_date, location_id,
        // loaded_scope_level, export_flag, new_fin_dates_id, next_data_date, close_period_flag,
        // sum_refresh_date, trsrcsum_loaded, sum_data_date.
        default: break;
    }
}

// Stores the values of one WBS row as they come, without looking at other rows. A hierarchy can be
// built from the result only after the rows are loaded, because a setter sees a single record and
// cannot look up the node that a parent id refers to.
void SetProjwbsField(WbsRecord& r, std::string_view bytes, int code) {
    using C = ProjWbsCol;
    switch (static_cast<C>(code)) {
        case C::wbs_id: SetId(r.wbs_id, bytes); break;
        case C::proj_id: SetId(r.proj_id, bytes); break;
        case C::obs_id: SetId(r.obs_id, bytes); break;
        case C::phase_id: SetId(r.phase_id, bytes); break;
        // Only the id of the parent is kept. Whether such a node exists, or whether the chain of
        // parents ends, is not examined here, so code that walks up the tree must deal with both.
        case C::parent_wbs_id: SetId(r.parent_wbs_id, bytes); break;
        case C::seq_num: SetInt(r.seq_num, bytes); break;
        case C::est_wt: SetNumber(r.est_wt, bytes); break;
        case C::ev_user_pct: SetNumber(r.ev_user_pct, bytes); break;
        case C::ev_etc_user_value: SetNumber(r.ev_etc_user_value, bytes); break;
        case C::orig_cost: SetNumber(r.orig_cost, bytes); break;
        case C::indep_remain_total_cost: SetNumber(r.indep_remain_total_cost, bytes); break;
        case C::proj_node_flag: SetFlag(r.proj_node_flag, bytes); break;
        case C::sum_data_flag: SetFlag(r.sum_data_flag, bytes); break;
        case C::status_code: SetCode(r.status_code, bytes); break;
        case C::wbs_short_name: SetText(r.wbs_short_name, bytes); break;
        case C::wbs_name: SetText(r.wbs_name, bytes); break;
        case C::dscnt_period_type: SetText(r.dscnt_period_type, bytes); break;
        case C::ev_compute_type: SetText(r.ev_compute_type, bytes); break;
        case C::ev_etc_compute_type: SetText(r.ev_etc_compute_type, bytes); break;
        case C::guid: SetText(r.guid, bytes); break;
        case C::tmpl_guid: SetText(r.tmpl_guid, bytes); break;
        // The remaining work is a quantity and is stored together with its unit, unlike
        // indep_remain_total_cost above, which is a bare number. The unit comes from this line and
        // not from the file.
        case C::indep_remain_work_qty:
            SetQuantity(r.indep_remain_work_qty, bytes, s_unit::kWork);
            break;
        case C::anticip_start_date: SetDate(r.anticip_start_date, bytes); break;
        case C::anticip_end_date: SetDate(r.anticip_end_date, bytes); break;
        // ann_dscnt_rate_pct is read and dropped.
        default: break;
    }
}

namespace {

/// Pending timesheet numbers: empty text is 0, present, as for every number column.
void SetPendingNumber(AssignmentRecord& r, s_double AssignmentRecord::Pending::*member,
                      std::string_view bytes) {
    // The qualified call reaches the member function of the record, not this helper again, so
    // there is no recursion. The text is parsed first and the record receives the finished number
    // with the pointer that says which pending field it is for; the helper itself never asks for
    // the editable block.
    r.SetPendingNumber(member, ParseDouble(bytes));
}

/// Curve point lists: an empty text is what the absent block already answers.
void SetCurveText(AssignmentRecord& r, s_string AssignmentRecord::CurveTexts::*member,
                  std::string_view bytes) {
    // The test has to come before EditCurveTexts(), so that a row with empty curve columns does
    // not ask for an editable block just to store nothing. It also means that empty text does not
    // erase: if the record already holds a curve text, that text stays.
    if (bytes.empty()) return;
    // The call to EditCurveTexts() binds tighter than the member pointer operator, so the block is
    // fetched first and the pointer then picks the one text to write.
    SetText(r.EditCurveTexts().*member, bytes);
}

}  // namespace

// Most columns go straight into the record, but two groups live in blocks of their own: the
// pending timesheet values and the curve texts. Those are reached through the helpers above or
// through EditPending(), and a value equal to what an absent block would answer should not cause
// an edit. A new column of either group should follow the same route and not write to the block
// directly.
void SetTaskrsrcField(AssignmentRecord& r, std::string_view bytes, int code) {
    using C = TaskRsrcCol;
    using P = AssignmentRecord::Pending;
    using T = AssignmentRecord::CurveTexts;
    switch (static_cast<C>(code)) {
        case C::taskrsrc_id: SetId(r.taskrsrc_id, bytes); break;
        case C::task_id: SetId(r.task_id, bytes); break;
        case C::proj_id: SetId(r.proj_id, bytes); break;
        case C::role_id: SetId(r.role_id, bytes); break;
        case C::acct_id: SetId(r.acct_id, bytes); break;
        case C::rsrc_id: SetId(r.rsrc_id, bytes); break;
        case C::curv_id: SetId(r.curv_id, bytes); break;

        case C::rsrc_type: SetCode(r.rsrc_type, bytes); break;
        case C::skill_level: SetCode(r.skill_level, bytes); break;
        case C::rate_type: SetCode(r.rate_type, bytes); break;
        case C::cost_per_qty_source_type: SetCode(r.cost_per_qty_source_type, bytes); break;

        case C::cost_qty_link_flag: SetFlag(r.cost_qty_link_flag, bytes); break;
        case C::rollup_dates_flag: SetFlag(r.rollup_dates_flag, bytes); break;
        // The comparison is exact, so a lower-case y or a Y followed by a space counts as no. Any
        // value but Y leaves the record untouched, which also means that it does not reset a flag
        // that is already set.
        case C::ts_pend_act_end_flag:
            // "N" and empty text give false, which the absent block already answers.
            if (bytes == "Y") SetFlag(r.EditPending().ts_pend_act_end_flag, bytes);
            // The break stands outside the condition. If it belonged to the condition, a value of
            // N would fall through to the next case and be parsed as the pending completion
            // percentage.
            break;

        // The five pending numbers share one helper and differ only in the member pointer. For
        // pend_act_reg_qty with the text 8, the helper parses 8 and passes it to the record along
        // with the pointer to that field.
        case C::pend_complete_pct: SetPendingNumber(r, &P::pend_complete_pct, bytes); break;
        case C::pend_act_reg_qty: SetPendingNumber(r, &P::pend_act_reg_qty, bytes); break;
        case C::pend_act_ot_qty: SetPendingNumber(r, &P::pend_act_ot_qty, bytes); break;
        case C::prior_ts_act_reg_qty: SetPendingNumber(r, &P::prior_ts_act_reg_qty, bytes); break;
        case C::prior_ts_act_ot_qty: SetPendingNumber(r, &P::prior_ts_act_ot_qty, bytes); break;

        case C::target_lag_drtn_hr_cnt: SetNumber(r.target_lag_drtn_hr_cnt, bytes); break;
        case C::relag_drtn_hr_cnt: SetNumber(r.relag_drtn_hr_cnt, bytes); break;
        case C::target_cost: SetNumber(r.target_cost, bytes); break;
        case C::act_reg_cost: SetNumber(r.act_reg_cost, bytes); break;
        case C::act_ot_cost: SetNumber(r.act_ot_cost, bytes); break;
        case C::remain_cost: SetNumber(r.remain_cost, bytes); break;
        case C::act_this_per_cost: SetNumber(r.act_this_per_cost, bytes); break;
        // The overtime factor is the one number of this table that goes through the OrMissing
        // conversion. The plain number columns take empty text as a present 0, and a factor of 0
        // would be a very different statement from no factor given.
        case C::ot_factor: SetNumberOrMissing(r.ot_factor, bytes); break;

        // Quantities are stored with a unit, while the costs above are bare numbers. The unit is
        // fixed in the code, so it does not depend on anything the row says.
        case C::remain_qty: SetQuantity(r.remain_qty, bytes, s_unit::kWork); break;
        case C::target_qty: SetQuantity(r.target_qty, bytes, s_unit::kWork); break;
        case C::remain_qty_per_hr: SetQuantity(r.remain_qty_per_hr, bytes, s_unit::kWork); break;
        case C::target_qty_per_hr: SetQuantity(r.target_qty_per_hr, bytes, s_unit::kWork); break;
        case C::act_ot_qty: SetQuantity(r.act_ot_qty, bytes, s_unit::kWork); break;
        case C::act_reg_qty: SetQuantity(r.act_reg_qty, bytes, s_unit::kWork); break;
        case C::cost_per_qty: SetQuantity(r.cost_per_qty, bytes, s_unit::kWork); break;
        case C::act_this_per_qty: SetQuantity(r.act_this_per_qty, bytes, s_unit::kWork); break;

        case C::act_start_date: SetDate(r.act_start_date, bytes); break;
        case C::act_end_date: SetDate(r.act_end_date, bytes); break;
        case C::restart_date: SetDate(r.restart_date, bytes); break;
        case C::reend_date: SetDate(r.reend_date, bytes); break;
        case C::target_start_date: SetDate(r.target_start_date, bytes); break;
        case C::target_end_date: SetDate(r.target_end_date, bytes); break;
        case C::rem_late_start_date: SetDate(r.rem_late_start_date, bytes); break;
        case C::rem_late_end_date: SetDate(r.rem_late_end_date, bytes); break;
        case C::create_date: SetDate(r.create_date, bytes); break;

        case C::guid: SetGuid(r.guid, bytes); break;
        // The user name has a conversion of its own, SetSharedText, and is the one column of this
        // table that uses it.
        case C::create_user: SetSharedText(r.create_user, bytes); break;
        // The curve columns must go through SetCurveText. Calling SetText on EditCurveTexts() here
        // would ask for the block even when the text is empty, which the helper avoids.
        case C::remain_crv: SetCurveText(r, &T::remain_crv, bytes); break;
        case C::target_crv: SetCurveText(r, &T::target_crv, bytes); break;
        case C::actual_crv: SetCurveText(r, &T::actual_crv, bytes); break;
        default: break;
    }
}

}  // namespace kestrel::document::xer
