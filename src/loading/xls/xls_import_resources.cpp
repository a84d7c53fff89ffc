// The TASKPRED and RSRC sheets: relationships between the imported activities, then roles,
// resources with their rate, currency, calendar and shift, and each resource's primary role.
#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "loading/xer/xer_values.h"
#include "loading/xls/xls_import.h"

namespace kestrel::document {

// Turns relationship, role and resource rows into linked document records. For resources, the
// columns are first matched to one of these operations, then each row gets a new resource and its
// cells are dispatched through that plan by column number. Relationships look up their two
// activities by code, so the activities must exist first. Primary roles are joined last, because
// that step needs both the roles and the short-name index that the resource import fills after its
// last row. Repeated keys keep their first entry throughout, and data is read from row 2 on.
enum class ResourceOp : uint8_t {
    None,
    Flag,
    WorkbookFlag,
    Type,
    Text,
    UserName,
    Name,
    Notes,
    OtFactor,
    DefaultUnits,
    TakenOnly,
    MaxUnits,
    Price,
    UserField,
    Currency,
    Calendar,
    RoleCodes,
    RoleNames,
    Shift,
};

using R = ResourceRecord;

/// What one RSRC column fills, resolved once before the rows are read.
struct XlsResourceColumn {
    // An entry left at None is skipped for every row, which is how a column with an unrecognised
    // field name is ignored.
    ResourceOp op = ResourceOp::None;
    // Set only together with Flag; a member pointer lets one case of SetResourceCell serve several
    // columns. It is dereferenced there without a null check, so a new Flag column must set it.
    s_bool R::*flag = nullptr;
    // Points into the nested WorkbookValues, so it is applied to what resource->Workbook() returns
    // and not to the resource itself.
    s_bool R::WorkbookValues::*workbookFlag = nullptr;
    s_string R::*text = nullptr;
    // Number of the price handed to the rate's Price(), 1 to 5 for a Price column; 0 means that
    // the column is no price.
    int price = 0;
    // Stays null when the sheet has no data rows, so the user field case tests it before storing a
    // value.
    UdfTypeRecord* udfType = nullptr;
};

namespace {

/// Memo markup cut short in the export ends in an unfinished tag: drop it.
std::wstring WithoutUnfinishedTag(std::wstring notes) {
    const size_t open = notes.rfind(L'<');
    const size_t close = notes.rfind(L'>');
    if (open != std::wstring::npos && close != std::wstring::npos && open > close)
        notes.resize(close + 1);
    return notes;
}

}  // namespace

void XlsImport::ImportRelationships(const XlsSheet& sheet) {
    const int32_t predColumn = sheet.FindColumn("pred_task_id");
    const int32_t succColumn = sheet.FindColumn("task_id");
    // Both ends are needed to make a relationship, so without either column nothing is imported;
    // the type and lag columns are optional and are tested for each row.
    if (predColumn < 0 || succColumn < 0) return;
    const int32_t typeColumn = sheet.FindColumn("pred_type");
    const int32_t lagColumn = sheet.FindColumn("lag_hr_cnt");
    for (uint32_t r = 2; r < sheet.RowCount(); ++r) {
        TaskRecord* predecessor = TaskByCode(sheet.CellText(r, uint32_t(predColumn)));
        TaskRecord* successor = TaskByCode(sheet.CellText(r, uint32_t(succColumn)));
        // A row naming an activity the workbook lacks is left out alone; the rows after it count.
        if (!predecessor || !successor) continue;
        // The record is created only after both activities are found, so a skipped row leaves no
        // gap in the numbering.
        RelationshipRecord* rel = m_doc.Append(m_doc.relationships);
        // Both numbers depend on the record already being in the list: the first relationship gets
        // index 0 and task_pred_id 1.
        rel->index = uint32_t(m_doc.relationships.size() - 1);
        rel->task_pred_id = s_unsigned_long(uint32_t(m_doc.relationships.size()));
        rel->task_id = successor->task_id;
        rel->pred_task_id = predecessor->task_id;
        // One project id, taken from the successor, serves both ends; 1 stands in when the
        // successor has no project.
        const s_unsigned_long projId =
            successor->project ? successor->project->proj_id : s_unsigned_long(1);
        rel->proj_id = projId;
        rel->pred_proj_id = projId;
        rel->successor = successor;
        rel->predecessor = predecessor;
        // Each activity keeps a pointer to the shared record, the successor in its predecessors
        // and the predecessor in its successors. Both lists must be filled for the network to be
        // walked in either direction.
        successor->predecessors.push_back(rel);
        predecessor->successors.push_back(rel);
        if (typeColumn >= 0)
            rel->pred_type =
                s_relationship_type(DecodeUtf8(sheet.CellText(r, uint32_t(typeColumn))));
        if (lagColumn >= 0) xer::SetNumber(rel->lag_hr_cnt, sheet.CellText(r, uint32_t(lagColumn)));
    }
}

// Gathers the distinct roles of all rows in a sorted map and creates the records afterwards, so
// role ids follow key order and not row order. The key is a code if that column exists, otherwise
// a name, otherwise the role_id cell.
void XlsImport::ImportRoles(const XlsSheet& sheet) {
    const int32_t idColumn = sheet.FindColumn("role_id");
    const int32_t codesColumn = sheet.FindColumn("role_code_list");
    const int32_t namesColumn = sheet.FindColumn("role_list");
    // Code to name, in byte order of the code; the first name met for a code stays.
    std::map<std::string, std::string> roles;
    for (uint32_t r = 2; r < sheet.RowCount(); ++r) {
        if (codesColumn >= 0 && namesColumn >= 0) {
            const auto codes = SplitList(sheet.CellText(r, uint32_t(codesColumn)), ",");
            const auto names = SplitList(sheet.CellText(r, uint32_t(namesColumn)), ",");
            // Codes and names are paired by position and the shorter list ends the pairing: codes
            // "A,B" with the single name "Welder" give only role A.
            for (size_t i = 0; i < codes.size() && i < names.size(); ++i)
                roles.try_emplace(std::string(codes[i]), names[i]);
        } else if (codesColumn >= 0 || namesColumn >= 0) {
            // Just one of the two columns exists here and FindColumn gives a negative number for
            // the other, so the larger one is the column to read.
            for (std::string_view item :
                 SplitList(sheet.CellText(r, uint32_t(std::max(codesColumn, namesColumn))), ","))
                roles.try_emplace(std::string(item));
        } else if (idColumn >= 0) {
            const std::string_view id = sheet.CellText(r, uint32_t(idColumn));
            if (!id.empty()) roles.try_emplace(std::string(id));
        }
    }
    // Tells whether the map keys are names. Codes and role_id values go to role_short_name
    // instead, the field by which ImportResourceRoles looks a role up.
    const bool namesOnly = codesColumn < 0 && namesColumn >= 0;
    for (const auto& [key, name] : roles) {
        RoleRecord* role = m_doc.AddRole();
        role->role_id = s_unsigned_long(uint32_t(m_doc.roles.size()));
        if (namesOnly) {
            role->role_name = TextValue(key);
        } else {
            role->role_short_name = TextValue(key);
            if (codesColumn >= 0 && namesColumn >= 0) role->role_name = TextValue(name);
        }
    }
}

// Does nothing without a project. Otherwise it plans the columns once, fills one resource per data
// row, and then indexes the resources by short name for ResourceByShortName.
void XlsImport::ImportResources(const XlsSheet& sheet) {
    if (!m_project) return;
    const std::vector<XlsResourceColumn> plan = PlanResourceColumns(sheet);
    for (uint32_t r = 2; r < sheet.RowCount(); ++r) {
        // Keys count from 1, so row 2 becomes resource 1 and row 3 becomes resource 2.
        ResourceRecord* resource = AddWorkbookResource(r - 1);
        for (uint32_t c = 0; c < plan.size(); ++c) {
            if (plan[c].op != ResourceOp::None)
                SetResourceCell(resource, plan[c], sheet.CellText(r, c));
        }
    }
    // The index has to wait until the cells are read, since the short names come from them. Empty
    // names are left out, and of two resources sharing a name the earlier in the list is kept. The
    // map holds plain pointers; the document owns the resources.
    m_resourceByShortName.reserve(m_doc.resources.size());
    for (const auto& resource : m_doc.resources) {
        if (!resource->rsrc_short_name.text().empty())
            m_resourceByShortName.try_emplace(resource->rsrc_short_name.text(), resource.get());
    }
}

// Returns one entry per sheet column, in sheet order, so the caller can use the same number for
// plan and cell. It also records the fields that the sheet supplies, but only if there is at least
// one data row: a sheet with headings alone makes no field available.
std::vector<XlsResourceColumn> XlsImport::PlanResourceColumns(const XlsSheet& sheet) {
    const bool hasRows = sheet.RowCount() > 2;
    std::vector<XlsResourceColumn> plan(sheet.ColumnCount());
    for (uint32_t c = 0; c < plan.size(); ++c) {
        const std::string_view name = sheet.FieldNameAt(c);
        XlsResourceColumn& col = plan[c];
        bool recorded = true;
        if (name == "active_flag") {
            col.op = ResourceOp::Flag;
            col.flag = &R::active_flag;
            // The assignment table has its own field showing this resource value, so it is
            // recorded as well; the name and calendar columns below do likewise.
            if (hasRows) Present(XlsTable::Assignment, "rsrc__active_flag");
        } else if (name == "auto_compute_act_flag" || name == "ot_flag" ||
                   name == "def_cost_qty_link_flag") {
            col.op = ResourceOp::Flag;
            col.flag = name == "ot_flag"                 ? &R::ot_flag
                       : name == "auto_compute_act_flag" ? &R::auto_compute_act_flag
                                                         : &R::def_cost_qty_link_flag;
        } else if (name == "primary_flag" || name == "assigned_flag") {
            col.op = ResourceOp::WorkbookFlag;
            col.workbookFlag = name == "primary_flag" ? &R::WorkbookValues::primary_flag
                                                      : &R::WorkbookValues::assigned_flag;
        } else if (name == "rsrc_type") {
            col.op = ResourceOp::Type;
        } else if (name == "rsrc_short_name" || name == "office_phone" || name == "other_phone" ||
                   name == "rsrc_title_name" || name == "email_addr") {
            col.op = ResourceOp::Text;
            col.text = name == "rsrc_short_name"   ? &R::rsrc_short_name
                       : name == "office_phone"    ? &R::office_phone
                       : name == "other_phone"     ? &R::other_phone
                       : name == "rsrc_title_name" ? &R::rsrc_title_name
                                                   : &R::email_addr;
        } else if (name == "user_id") {
            col.op = ResourceOp::UserName;
        } else if (name == "rsrc_name") {
            col.op = ResourceOp::Name;
            if (hasRows) Present(XlsTable::Assignment, "rsrc__rsrc_name");
        } else if (name == "rsrc_notes") {
            col.op = ResourceOp::Notes;
        } else if (name == "ot_factor") {
            col.op = ResourceOp::OtFactor;
        } else if (name == "def_qty_per_hr") {
            col.op = ResourceOp::DefaultUnits;
        } else if (name == "employee_code" || name == "unit_id" || name == "role_id") {
            // These columns are recorded as supplied, but their cells are not stored on the
            // resource.
            col.op = ResourceOp::TakenOnly;
        } else if (name == "max_qty_per_hr") {
            // Goes to the resource's rate record, unlike def_qty_per_hr, which is kept on the
            // resource.
            col.op = ResourceOp::MaxUnits;
        } else if (name.starts_with("cost_per_qty") && name.size() <= 13 &&
                   (name.size() == 12 || (name[12] >= '2' && name[12] <= '5'))) {
            col.op = ResourceOp::Price;
            col.price = name.size() == 12 ? 1 : name[12] - '0';
        } else if (const uint32_t n = UserFieldNumber(name); n != 0) {
            col.op = ResourceOp::UserField;
            // User fields get their column through AddUserFieldColumn, so their name is not put
            // among the recorded resource fields.
            recorded = false;
            if (hasRows) {
                col.udfType = FindOrAddUdfType(n);
                // The type may come from TASK; the resource table needs its own column all the
                // same.
                AddUserFieldColumn(FieldTable::Resource, 3, n, sheet.TitleAt(c), name);
            }
        } else if (name == "curr_id") {
            col.op = ResourceOp::Currency;
        } else if (name == "clndr_id") {
            col.op = ResourceOp::Calendar;
            if (hasRows) Present(XlsTable::Assignment, "rsrc__clndr_id");
        } else if (name == "role_code_list") {
            col.op = ResourceOp::RoleCodes;
        } else if (name == "role_list") {
            col.op = ResourceOp::RoleNames;
        } else if (name == "shift_id") {
            col.op = ResourceOp::Shift;
        } else {
            recorded = false;
        }
        // Recording a name only collects it; MarkPresentFields later turns the collected names
        // into available fields.
        if (recorded && hasRows) Present(XlsTable::Resource, name);
    }
    return plan;
}

// Creates a resource together with its rate, currency and calendar, all under the same key k.
// SetResourceCell relies on these links, so they must be in place before the first cell is stored.
ResourceRecord* XlsImport::AddWorkbookResource(uint32_t k) {
    // Each resource has a rate, a currency and a calendar of its own, which its columns fill.
    ResourceRecord* resource = m_doc.AddResource();
    resource->rsrc_id = s_unsigned_long(k);
    ResourceRateRecord* rate = m_doc.Append(m_doc.resource_rates);
    rate->rsrc_rate_id = s_unsigned_long(k);
    rate->rsrc_id = s_unsigned_long(k);
    resource->rates.push_back(rate);
    CurrencyRecord* currency = m_doc.AddCurrency();
    currency->curr_id = s_unsigned_long(k);
    resource->currency = currency;
    CalendarRecord* calendar = m_doc.Append(m_doc.calendars);
    calendar->clndr_id = s_unsigned_long(k);
    resource->calendar = calendar;
    return resource;
}

// Stores one cell according to its column's operation. The resource must come from
// AddWorkbookResource: the first rate is taken without checking that there is one, and the
// currency and calendar are used without a null test.
void XlsImport::SetResourceCell(ResourceRecord* resource, const XlsResourceColumn& col,
                                std::string_view cell) {
    ResourceRateRecord* rate = resource->rates.front();
    CurrencyRecord* currency = resource->currency;
    CalendarRecord* calendar = resource->calendar;
    switch (col.op) {
        case ResourceOp::None: break;
        // Only the exact text "N" gives false; any other text, an empty cell included, gives true.
        case ResourceOp::Flag: resource->*col.flag = s_bool(cell != "N"); break;
        case ResourceOp::WorkbookFlag:
            resource->Workbook().*col.workbookFlag = s_bool(cell != "N");
            break;
        case ResourceOp::Type:
            resource->rsrc_type = s_resource_type(DecodeUtf8(cell));
            break;
        case ResourceOp::Text: resource->*col.text = TextValue(cell); break;
        case ResourceOp::UserName: resource->Workbook().user_name = TextValue(cell); break;
        case ResourceOp::Name: resource->rsrc_name = TextValue(cell); break;
        case ResourceOp::Notes:
            // The cell is decoded to wide characters first, since the tag trimming works on those.
            resource->rsrc_notes = s_string(WithoutUnfinishedTag(DecodeUtf8(cell)));
            break;
        case ResourceOp::OtFactor:
            xer::SetNumberOrMissing(resource->ot_factor, cell);
            break;
        case ResourceOp::DefaultUnits:
            xer::SetQuantityOrMissing(resource->def_qty_per_hr, cell, s_unit::kWorkPerTime);
            break;
        case ResourceOp::TakenOnly: break;
        case ResourceOp::MaxUnits:
            xer::SetQuantityOrMissing(rate->max_qty_per_hr, cell, s_unit::kWorkPerTime);
            break;
        case ResourceOp::Price:
            // Price() returns a pointer that is dereferenced at once, so the planned number must
            // stay within the prices the rate has.
            xer::SetQuantityOrMissing(*rate->Price(col.price), cell, s_unit::kPricePerHour);
            break;
        case ResourceOp::UserField:
            if (col.udfType) AddUserFieldValue(col.udfType, resource->rsrc_id, cell);
            break;
        case ResourceOp::Currency: currency->curr_type = TextValue(cell); break;
        case ResourceOp::Calendar: calendar->clndr_name = TextValue(cell); break;
        case ResourceOp::RoleCodes: resource->role_code_list = TextValue(cell); break;
        case ResourceOp::RoleNames: resource->role_list = TextValue(cell); break;
        case ResourceOp::Shift: {
            ShiftRecord* shift = m_doc.AddShift();
            if (!cell.empty()) {
                shift->shift_name = TextValue(cell);
                resource->shift = shift;
            }
            break;
        }
    }
}

// Converts the cell with TextValue, as the stored short names were, so both sides of the
// comparison have the same form. Gives null for an unknown name, and for every name until
// ImportResources has built the index.
ResourceRecord* XlsImport::ResourceByShortName(std::string_view cell) const {
    auto it = m_resourceByShortName.find(TextValue(cell).text());
    return it == m_resourceByShortName.end() ? nullptr : it->second;
}

// Joins resources to roles by their short names, so it must run after ImportRoles and
// ImportResources; with either list empty it returns at once.
void XlsImport::ImportResourceRoles(const XlsSheet& sheet) {
    const int32_t nameColumn = sheet.FindColumn("rsrc_short_name");
    const int32_t roleColumn = sheet.FindColumn("role_id");
    if (nameColumn < 0 || roleColumn < 0 || m_doc.roles.empty() || m_doc.resources.empty()) return;
    std::unordered_map<std::wstring, RoleRecord*> roleByShortName;
    for (const auto& role : m_doc.roles) {
        // Roles known only by name have no code to match and stay out of the lookup.
        if (!role->role_short_name.text().empty())
            roleByShortName.try_emplace(role->role_short_name.text(), role.get());
    }
    // The first row of a resource gives its role.
    std::set<std::string> seen;
    for (uint32_t r = 2; r < sheet.RowCount(); ++r) {
        const std::string_view shortName = sheet.CellText(r, uint32_t(nameColumn));
        const std::string_view roleCode = sheet.CellText(r, uint32_t(roleColumn));
        // The order of the tests matters: a row with an empty role does not mark the resource as
        // seen, so a later row can still supply one. A filled role code that matches no role does
        // mark it, and later rows for that resource are then passed over.
        if (shortName.empty() || roleCode.empty() || !seen.emplace(shortName).second) continue;
        ResourceRecord* resource = ResourceByShortName(shortName);
        auto role = roleByShortName.find(TextValue(roleCode).text());
        if (resource && role != roleByShortName.end()) resource->role = role->second;
    }
}

}  // namespace kestrel::document
