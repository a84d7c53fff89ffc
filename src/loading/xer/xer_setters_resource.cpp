// Setters of the RSRC and RSRCRATE tables.
#include "loading/xer/xer_dictionary.h"
#include "loading/xer/xer_setters.h"
#include "loading/xer/xer_values.h"
#include "model/resource_record.h"

namespace kestrel::document::xer {

// Routes one value of a row into the field of r that its column code names; the case, not the
// text, decides the conversion. The bytes come before the code here, the reverse of XerSetter, so
// this function does not fit that type as it stands. Each call touches at most one field, so a
// column that never arrives leaves its field as it was.
void SetRsrcField(ResourceRecord& r, std::string_view bytes, int code) {
    using C = RsrcCol;
    switch (static_cast<C>(code)) {
        // "12" gives 12, empty text gives 0, and "-5" is kept as its unsigned bit pattern,
        // 4294967291.
        case C::rsrc_id: SetId(r.rsrc_id, bytes); break;
        case C::clndr_id: SetId(r.clndr_id, bytes); break;
        case C::parent_rsrc_id: SetId(r.parent_rsrc_id, bytes); break;
        case C::ts_approve_user_id: SetId(r.ts_approve_user_id, bytes); break;
        case C::user_id: SetId(r.user_id, bytes); break;
        case C::role_id: SetId(r.role_id, bytes); break;
        case C::curr_id: SetId(r.curr_id, bytes); break;
        case C::shift_id: SetId(r.shift_id, bytes); break;
        case C::unit_id: SetId(r.unit_id, bytes); break;
        case C::rsrc_seq_num: SetInt(r.rsrc_seq_num, bytes); break;
        // Just the single byte "Y" gives true; "N", "y", "Yes" and empty text all give false.
        case C::timesheet_flag: SetFlag(r.timesheet_flag, bytes); break;
        case C::active_flag: SetFlag(r.active_flag, bytes); break;
        case C::auto_compute_act_flag: SetFlag(r.auto_compute_act_flag, bytes); break;
        case C::ot_flag: SetFlag(r.ot_flag, bytes); break;
        case C::def_cost_qty_link_flag: SetFlag(r.def_cost_qty_link_flag, bytes); break;
        case C::rsrc_type: SetCode(r.rsrc_type, bytes); break;
        case C::rsrc_short_name: SetText(r.rsrc_short_name, bytes); break;
        case C::rsrc_name: SetText(r.rsrc_name, bytes); break;
        case C::guid: SetText(r.guid, bytes); break;
        // Kept as the word in the file, while rsrc_type above is turned into a code value.
        case C::cost_qty_type: SetText(r.cost_qty_type, bytes); break;
        case C::office_phone: SetText(r.office_phone, bytes); break;
        case C::other_phone: SetText(r.other_phone, bytes); break;
        case C::employee_code: SetText(r.employee_code, bytes); break;
        case C::rsrc_title_name: SetText(r.rsrc_title_name, bytes); break;
        case C::email_addr: SetText(r.email_addr, bytes); break;
        // Text too long for the inline buffer is borrowed from the arena of this thread's
        // TextPoolScope, when there is one, so the record must not outlive that arena.
        case C::rsrc_notes: SetText(r.rsrc_notes, bytes); break;
        case C::ot_factor: SetNumber(r.ot_factor, bytes); break;
        // Empty text gives a quantity of 0, not a missing one.
        case C::def_qty_per_hr: SetQuantity(r.def_qty_per_hr, bytes, s_unit::kWorkPerTime); break;
        default: break;
    }
}

// Works as SetRsrcField does, for one row of rates; the code must come from RsrcRateCol, since the
// same number may name another column in RsrcCol.
void SetRsrcrateField(ResourceRateRecord& r, std::string_view bytes, int code) {
    using C = RsrcRateCol;
    switch (static_cast<C>(code)) {
        case C::rsrc_rate_id: SetId(r.rsrc_rate_id, bytes); break;
        case C::rsrc_id: SetId(r.rsrc_id, bytes); break;
        case C::shift_period_id: SetId(r.shift_period_id, bytes); break;
        // Empty text leaves the date untouched, while text that cannot be read as a date replaces
        // it with an empty s_date.
        case C::start_date: SetDate(r.start_date, bytes); break;
        case C::max_qty_per_hr: SetQuantity(r.max_qty_per_hr, bytes, s_unit::kWorkPerTime); break;
        // The five prices share one display kind, and an empty price is stored as 0, so it cannot
        // be told from a price given as "0".
        case C::cost_per_qty: SetQuantity(r.cost_per_qty, bytes, s_unit::kPricePerHour); break;
        case C::cost_per_qty2: SetQuantity(r.cost_per_qty2, bytes, s_unit::kPricePerHour); break;
        case C::cost_per_qty3: SetQuantity(r.cost_per_qty3, bytes, s_unit::kPricePerHour); break;
        case C::cost_per_qty4: SetQuantity(r.cost_per_qty4, bytes, s_unit::kPricePerHour); break;
        case C::cost_per_qty5: SetQuantity(r.cost_per_qty5, bytes, s_unit::kPricePerHour); break;
        default: break;
    }
}

}  // namespace kestrel::document::xer
