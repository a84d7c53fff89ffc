#pragma once
// Resources (RSRC rows): labor, nonlabor and material resources with their calendar, currency,
// roles, shift, unit of measure and price list, and the resource fields 555 to 585.
#include <cstdint>
#include <memory>
#include <vector>

#include "model/link_list.h"
#include "model/reference_records.h"
#include "values/s_codes.h"
#include "values/s_number.h"
#include "values/s_string.h"
#include "values/s_unit.h"

namespace kestrel::document {

class Document;
class AssignmentRecord;
class CalendarRecord;

/// One row of RSRC.
class ResourceRecord {
public:
    /// Values only the workbook import fills.
    struct WorkbookValues {
        s_bool assigned_flag;
        s_bool primary_flag;
        s_string user_name;
    };

    ResourceRecord();
    ~ResourceRecord();
    ResourceRecord(const ResourceRecord&) = delete;
    ResourceRecord& operator=(const ResourceRecord&) = delete;

    // Columns of the file.
    s_unsigned_long rsrc_id;
    s_unsigned_long clndr_id;
    s_unsigned_long parent_rsrc_id;
    s_unsigned_long ts_approve_user_id;
    s_unsigned_long user_id;
    s_unsigned_long role_id;
    s_unsigned_long curr_id;
    s_unsigned_long shift_id;
    s_unsigned_long unit_id;
    s_int rsrc_seq_num;
    s_bool timesheet_flag;
    s_bool active_flag;
    s_bool auto_compute_act_flag;
    s_bool ot_flag;
    s_bool def_cost_qty_link_flag;
    s_resource_type rsrc_type{std::wstring_view(L"RT_Labor")};
    s_string rsrc_short_name;
    s_string rsrc_name;
    s_string guid;
    s_string cost_qty_type;
    s_string office_phone;
    s_string other_phone;
    s_string employee_code;
    s_string rsrc_title_name;
    s_string email_addr;
    s_string rsrc_notes;
    s_double ot_factor;
    s_unit def_qty_per_hr;

    /// "short name.name", made on first use (by the loader, on one thread, for every resource
    /// with assignments) and shared by the resource's assignments.
    const s_string& IdName();

    // Derived after loading.
    s_string role_code_list;
    s_string role_list;
    /// The rate in effect when the document was derived; null when none.
    ResourceRateRecord* current_rate = nullptr;
    /// Feedback of the activities the resource is assigned to, in assignment order.
    std::vector<const FeedbackEntry*> feedback_entries;

    // Links, borrowed, null or empty until linking.
    Document* document = nullptr;
    /// Position in the document's resource list, from 0.
    s_int index;
    LinkList<AssignmentRecord> assignments;
    LinkList<ResourceRoleRecord> resource_roles;
    RoleRecord* role = nullptr;
    LinkList<ResourceRateRecord> rates;
    CurrencyRecord* currency = nullptr;
    UnitOfMeasureRecord* unit = nullptr;
    CalendarRecord* calendar = nullptr;
    ShiftRecord* shift = nullptr;
    ResourceRecord* parent = nullptr;
    LinkList<ResourceRecord> children;

    bool IsMaterial() const noexcept { return rsrc_type.value() == s_resource_type::kMaterial; }

    /// The workbook values, made on first use.
    WorkbookValues& Workbook();
    /// The workbook values, or null when the workbook import set none.
    const WorkbookValues* FindWorkbook() const noexcept { return m_workbook.get(); }

    /// Resource fields 555 to 585; the shared null value for any other id. Never null.
    s_val* GetValue(int fieldId);
    /// As GetValue, and user-defined fields (100001-499999) and resource codes (700001 and up).
    s_val* GetColumnValue(int fieldId);

    /// The latest rate starting before an hour from now; sorts the price list latest first.
    ResourceRateRecord* FindCurrentRate();
    /// As FindCurrentRate, against a given instant (seconds, wall clock as UTC).
    ResourceRateRecord* FindCurrentRateAt(int64_t reference);
    /// The instant FindCurrentRate compares with (an hour from now): read it once for a loop.
    static int64_t CurrentRateReference();

    /// Current rate, display kinds and suffixes of quantities and prices, role lists, feedback.
    void DeriveAfterXerLoad();
    /// Current rate and the quantity kinds of a material resource, for the columns the workbook
    /// has.
    void DeriveAfterXlsLoad();

private:
    // Takes the calendar's hours per period into a quantity the first time one is answered.
    s_val* WithCalendarFactors(s_unit& quantity);
    s_val* CurrentPrice(int number);

    std::unique_ptr<WorkbookValues> m_workbook;
    s_string m_idName;
    bool m_idNameMade = false;
};

}  // namespace kestrel::document
