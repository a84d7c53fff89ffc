// Setters of the TASK and CALENDAR tables.
#include "loading/xer/xer_dictionary.h"
#include "loading/xer/xer_setters.h"
#include "loading/xer/xer_values.h"
#include "model/calendar_record.h"
#include "model/task_record.h"

namespace kestrel::document::xer {
namespace {

// Empty text leaves a date as constructed: most rows make no block.
void SetRareDate(TaskRecord& r, DateCell TaskRareValues::*member, std::string_view v) {
    // SetDate would ignore empty text anyway; testing here keeps SetRare from being called at all.
    // Text that is present but unreadable still goes through SetRare and stores an empty s_date.
    if (!v.empty()) r.SetRare(member, [&](DateCell& cell) { SetDate(cell, v); });
}

}  // namespace

// Routes one TASK value into r by its TaskCol code. Most columns go straight to a member, but a
// few dates and tmpl_guid go to the TaskRareValues side through SetRareDate or EditRare. A new
// column of that sort needs the same test for empty text, or every row would ask for the rare
// values.
void SetTaskField(TaskRecord& r, std::string_view v, int code) {
    using C = TaskCol;
    switch (static_cast<C>(code)) {
        case C::task_id: SetId(r.task_id, v); break;
        case C::proj_id: SetId(r.proj_id, v); break;
        case C::wbs_id: SetId(r.wbs_id, v); break;
        case C::clndr_id: SetId(r.clndr_id, v); break;
        case C::rsrc_id: SetId(r.rsrc_id, v); break;
        case C::est_wt: SetNumber(r.est_wt, v); break;
        case C::phys_complete_pct: SetNumber(r.phys_complete_pct, v); break;
        case C::rev_fdbk_flag: SetFlag(r.rev_fdbk_flag, v); break;
        case C::lock_plan_flag: SetFlag(r.lock_plan_flag, v); break;
        case C::auto_compute_act_flag: SetFlag(r.auto_compute_act_flag, v); break;
        case C::driving_path_flag: SetFlag(r.driving_path_flag, v); break;
        // The code's class reads the word itself; ShortWide hands it at most 64 characters.
        case C::complete_pct_type: SetCode(r.complete_pct_type, v); break;
        case C::task_type: SetCode(r.task_type, v); break;
        case C::duration_type: SetCode(r.duration_type, v); break;
        case C::review_type: break;  // not kept
        case C::status_code: SetCode(r.status_code, v); break;
        case C::task_code: SetText(r.task_code, v); break;
        case C::task_name: SetText(r.task_name, v); break;
        // Doubled quotes are reduced first, then the GuidCell gets the text together with this
        // thread's pool, which is null outside a TextPoolScope.
        case C::guid: SetGuid(r.guid, v); break;
        case C::tmpl_guid:
            // EditRare is called just to reach the field, so the test must come before it.
            if (!v.empty()) SetText(r.EditRare().tmpl_guid, v);
            break;
        // Rows with the same name share one s_string per TextPoolScope: a thousand rows by one
        // user make one text. Empty text shares null, and without a scope the record keeps its own
        // copy.
        case C::update_user: SetSharedText(r.update_user, v); break;
        case C::create_user: SetSharedText(r.create_user, v); break;
        // Empty float is kept as no value, apart from a float of "0"; SetNumber would turn both
        // into 0.
        case C::total_float_hr_cnt: SetNumberOrMissing(r.total_float_hr_cnt, v); break;
        case C::free_float_hr_cnt: SetNumberOrMissing(r.free_float_hr_cnt, v); break;
        // Durations use SetNumber, so empty text here does mean 0 and is not marked as missing.
        case C::remain_drtn_hr_cnt: SetNumber(r.remain_drtn_hr_cnt, v); break;
        case C::target_drtn_hr_cnt: SetNumber(r.target_drtn_hr_cnt, v); break;
        // "12.5" is read as 125 / 10 and stored with the kWork display kind; empty text gives 0.
        case C::act_work_qty: SetQuantity(r.act_work_qty, v, s_unit::kWork); break;
        case C::remain_work_qty: SetQuantity(r.remain_work_qty, v, s_unit::kWork); break;
        case C::target_work_qty: SetQuantity(r.target_work_qty, v, s_unit::kWork); break;
        case C::target_equip_qty: SetQuantity(r.target_equip_qty, v, s_unit::kWork); break;
        case C::act_equip_qty: SetQuantity(r.act_equip_qty, v, s_unit::kWork); break;
        case C::remain_equip_qty: SetQuantity(r.remain_equip_qty, v, s_unit::kWork); break;
        case C::act_this_per_work_qty:
            SetQuantity(r.act_this_per_work_qty, v, s_unit::kWork);
            break;
        case C::act_this_per_equip_qty:
            SetQuantity(r.act_this_per_equip_qty, v, s_unit::kWork);
            break;
        case C::cstr_date: SetDate(r.cstr_date, v); break;
        case C::act_start_date: SetDate(r.act_start_date, v); break;
        case C::act_end_date: SetDate(r.act_end_date, v); break;
        case C::late_start_date: SetDate(r.late_start_date, v); break;
        case C::late_end_date: SetDate(r.late_end_date, v); break;
        case C::expect_end_date: SetRareDate(r, &TaskRareValues::expect_end_date, v); break;
        // A day past the end of its month runs on: "2024-02-31 08:00" is read as 2 March 2024,
        // 08:00.
        case C::early_start_date: SetDate(r.early_start_date, v); break;
        case C::early_end_date: SetDate(r.early_end_date, v); break;
        case C::restart_date: SetDate(r.restart_date, v); break;
        case C::reend_date: SetDate(r.reend_date, v); break;
        case C::target_start_date: SetDate(r.target_start_date, v); break;
        case C::target_end_date: SetDate(r.target_end_date, v); break;
        case C::review_end_date: SetRareDate(r, &TaskRareValues::review_end_date, v); break;
        case C::rem_late_start_date: SetDate(r.rem_late_start_date, v); break;
        case C::rem_late_end_date: SetDate(r.rem_late_end_date, v); break;
        case C::cstr_type: SetCode(r.cstr_type, v); break;
        case C::priority_type: SetCode(r.priority_type, v); break;
        case C::cstr_date2: SetRareDate(r, &TaskRareValues::cstr_date2, v); break;
        case C::cstr_type2: SetCode(r.cstr_type2, v); break;
        // Empty text stores INT32_MAX and sets the blank flag, so a path of "0" stays distinct
        // from none. Code that reads the number must look at the flag first.
        case C::float_path: SetIntOrBlank(r.float_path, v); break;
        case C::float_path_order: SetIntOrBlank(r.float_path_order, v); break;
        case C::suspend_date: SetRareDate(r, &TaskRareValues::suspend_date, v); break;
        case C::resume_date: SetRareDate(r, &TaskRareValues::resume_date, v); break;
        case C::external_early_start_date:
            SetRareDate(r, &TaskRareValues::external_early_start_date, v);
            break;
        case C::external_late_end_date:
            SetRareDate(r, &TaskRareValues::external_late_end_date, v);
            break;
        case C::update_date: SetDate(r.update_date, v); break;
        case C::create_date: SetDate(r.create_date, v); break;
        // A code without a case is dropped silently, so a column added to TaskCol stays unread
        // until it gets a case here.
        default: break;
    }
}

// Routes one CALENDAR value into r by its CalendarCol code. Unlike the other setters, one column,
// clndr_data, does more than fill its own field: it also starts the parsing of the calendar text.
void SetCalendarField(CalendarRecord& r, std::string_view v, int code) {
    using C = CalendarCol;
    switch (static_cast<C>(code)) {
        case C::clndr_id: SetId(r.clndr_id, v); break;
        case C::default_flag: SetFlag(r.default_flag, v); break;
        case C::clndr_name: SetText(r.clndr_name, v); break;
        case C::proj_id: SetId(r.proj_id, v); break;
        case C::base_clndr_id: SetId(r.base_clndr_id, v); break;
        case C::last_chng_date: break;  // not kept
        case C::clndr_type: SetCode(r.clndr_type, v); break;
        case C::clndr_data:
            // The text must be stored before it is parsed: SetText turns each doubled quote into
            // one, so the bytes a""b become a"b, and the parser has to work from that form rather
            // than from v.
            SetText(r.clndr_data, v);
            // Runs as soon as this value arrives, so columns that come later in the row are not
            // yet set in r; parsing must not count on them.
            ParseCalendarData(r, r.clndr_data.text());
            break;
        // For these four hour counts empty text gives 0, so code that divides by them must allow
        // for zero.
        case C::day_hr_cnt: SetNumber(r.day_hr_cnt, v); break;
        case C::week_hr_cnt: SetNumber(r.week_hr_cnt, v); break;
        case C::year_hr_cnt: SetNumber(r.year_hr_cnt, v); break;
        case C::month_hr_cnt: SetNumber(r.month_hr_cnt, v); break;
        default: break;
    }
}

}  // namespace kestrel::document::xer
