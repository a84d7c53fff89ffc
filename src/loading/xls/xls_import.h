#pragma once
// The state of one workbook import and the importers of its sheets. Private to this library:
// Document_xls runs it once per load and drops it.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "catalogue/field_catalog.h"
#include "loading/xls/xls_document.h"
#include "loading/xls/xls_workbook.h"
#include "model/compact_cells.h"
#include "values/s_date.h"

namespace kestrel::document {

/// The five catalogue tables that a workbook supplies fields of, in the order they are marked.
enum class XlsTable : uint8_t { Activity, Project, Wbs, Resource, Assignment };
inline constexpr size_t kXlsTableCount = 5;

/// Cuts `text` at every run of separator characters (empty pieces are skipped), then trims each
/// piece of blanks and carriage returns at both ends.
std::vector<std::string_view> SplitList(std::string_view text, std::string_view separators);

/// n of a column named "user_field_<n>" (digits only, n from 1 to 399999); 0 for any other name.
uint32_t UserFieldNumber(std::string_view name);

/// Texts of cells as values: UTF-8 decoded, never widened byte by byte.
inline s_string TextValue(std::string_view cell) { return s_string(DecodeUtf8(cell)); }

/// Dates of cells: missing when empty; a plain number is a day number (days since 1899-12-30,
/// the time of day as fraction), as a date cell whose format the reader does not know arrives;
/// anything else is read in the workbook's date form.
void SetCellDate(s_date& member, std::string_view cell);
/// The same for a record's compact date.
inline void SetCellDate(DateCell& member, std::string_view cell) {
    s_date value = member;
    SetCellDate(value, cell);
    member = value;
}

/// Hashes a name given as a string or a view alike, so that a set of names is searched by view.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const noexcept {
        return std::hash<std::string_view>{}(name);
    }
};

/// A column name and the member it fills; the importers' tables are arrays of these.
template <class Member>
struct Named {
    std::string_view name;
    Member member;
};

/// The member a table gives a column name; null when the table does not list it.
template <class Member, size_t N>
Member Find(const Named<Member> (&table)[N], std::string_view name) {
    for (const auto& entry : table) {
        if (entry.name == name) return entry.member;
    }
    return nullptr;
}

// What the importers resolve once per sheet, private to their files.
struct XlsTaskColumn;
struct XlsTaskRowValues;
struct XlsAssignmentColumn;
struct XlsResourceColumn;

class XlsImport {
public:
    explicit XlsImport(Document_xls& document) : m_doc(document) {}

    /// The whole import in its fixed order; false when the workbook has no USERDATA sheet.
    bool Run(const XlsWorkbook& workbook);

private:
    // Settings sheet and the custom columns of TASK (xls_document.cpp).
    void ImportUserData(const XlsSheet& sheet);
    void ApplyUserSetting(std::string_view line);
    void ImportActivityCustomColumns(const XlsSheet& task);

    // Currency and present fields (xls_present_fields.cpp).
    void AddDefaultCurrency();
    void BuildFieldNameMaps();
    bool CollectTaskColumnNames(const XlsSheet& task);
    void MarkActivityColumns();
    void ImportCurrencyFromCostTitle(const XlsSheet& task);
    void MarkPresentFields();
    /// The catalogue entry of a table that bears this exchange column name; null when none.
    FieldDef* FindField(XlsTable table, std::string_view xerName);
    /// Records that the import gave the field of this name a value.
    void Present(XlsTable table, std::string_view xerName);
    /// The value kind of the column of each name (1 when the table has no such field).
    std::vector<uint32_t> ClassifyColumns(const XlsSheet& sheet, XlsTable table);

    // Activities and WBS (xls_import_activities.cpp).
    void ImportActivities(const XlsSheet& task);
    /// What each TASK column fills.
    std::vector<XlsTaskColumn> PlanTaskColumns(const XlsSheet& task);
    /// Records the fields of the other tables that the TASK columns give values to.
    void MarkFieldsTaskColumnsFill(const XlsSheet& task, const std::vector<XlsTaskColumn>& plan);
    /// The user-field values and codes of a row, under the activity's final id.
    void AttachRowValues(TaskRecord* t, const XlsTaskRowValues& later);
    void ImportWbs(const XlsSheet& task);

    // Relationships, roles and resources (xls_import_resources.cpp).
    void ImportRelationships(const XlsSheet& sheet);
    void ImportRoles(const XlsSheet& sheet);
    void ImportResources(const XlsSheet& sheet);
    /// What each RSRC column fills; records the fields the columns give values to.
    std::vector<XlsResourceColumn> PlanResourceColumns(const XlsSheet& sheet);
    /// Resource `k` of the sheet with the rate, currency and calendar its row fills.
    ResourceRecord* AddWorkbookResource(uint32_t k);
    void SetResourceCell(ResourceRecord* resource, const XlsResourceColumn& col,
                         std::string_view cell);
    void ImportResourceRoles(const XlsSheet& sheet);
    UdfTypeRecord* FindOrAddUdfType(uint32_t number);
    /// The run-time column of user field `number` in a table, captioned by the sheet's title.
    void AddUserFieldColumn(FieldTable table, uint32_t tableIndex, uint32_t number,
                            std::string_view title, std::string_view name);
    /// A text value of a user field for the record of `ownerId`.
    void AddUserFieldValue(UdfTypeRecord* type, const s_unsigned_long& ownerId,
                           std::string_view cell);

    // Assignments (xls_import_assignments.cpp).
    void ImportAssignmentResources(const XlsSheet& sheet);
    void ImportAssignments(const XlsSheet& sheet);
    /// Records what the first cell of a TASKRSRC column that filled something names present.
    void MarkAssignmentColumnFilled(std::string_view name, const XlsAssignmentColumn& col);

    TaskRecord* TaskByCode(std::string_view cell) const;
    ResourceRecord* ResourceByShortName(std::string_view cell) const;

    Document_xls& m_doc;
    ProjectRecord* m_project = nullptr;
    CurrencyRecord* m_currency = nullptr;

    // The catalogue entries by exchange name, as positions in their table (appends keep them).
    std::array<std::unordered_map<std::string, uint32_t>, kXlsTableCount> m_fieldIndex;
    std::array<std::unordered_set<std::string, NameHash, std::equal_to<>>, kXlsTableCount>
        m_present;
    std::vector<std::string> m_taskColumns;

    // The custom columns of TASK by position: a user-defined field type or an activity code type.
    std::vector<UdfTypeRecord*> m_udfColumns;
    std::vector<ActivityCodeTypeRecord*> m_codeColumns;
    /// The code each row names in a code column (row r at r - 2); empty for the other columns.
    std::vector<std::vector<ActivityCodeRecord*>> m_rowCodes;

    // Hash indexes for the lookups of the import; the first record of a key wins.
    std::unordered_map<std::wstring, TaskRecord*> m_taskByCode;
    std::unordered_map<std::wstring, ResourceRecord*> m_resourceByShortName;
    std::unordered_map<uint32_t, UdfTypeRecord*> m_udfTypeById;
};

}  // namespace kestrel::document
