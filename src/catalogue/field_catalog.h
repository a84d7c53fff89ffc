#pragma once
// The per-document field catalogue: the 767 built-in fields in eight tables plus the columns that
// loaders add for user-defined fields and codes, found by id, base id, key, exchange column or
// title.
//
//   FieldCatalog catalog;                                   // built in the current label language
//   if (FieldDef* f = catalog.FindByXerName(FieldTable::Activity, "act_work_cost"))
//       f->SetAvailable(true);
//   catalog.AddRunTimeColumn(FieldTable::Activity,
//       FieldDef::RunTimeColumn(2, 100000 + typeId, title, 7, 3, 0, 0, key, xerName, 1));
//
// A returned pointer stays valid until the next append to the same table or the catalogue's end.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "catalogue/field_def.h"

namespace kestrel::document {

/// The eight tables, in the order cross-table lookups search them.
enum class FieldTable : uint8_t {
    Activity,
    Project,
    Wbs,
    Resource,
    Predecessor,
    Successor,
    Assignment,
    Usage
};
inline constexpr size_t kFieldTableCount = 8;

class FieldCatalog {
public:
    /// Builds every table; titles come from the label language current now and never follow it
    /// later.
    FieldCatalog();
    ~FieldCatalog();
    FieldCatalog(const FieldCatalog&) = delete;
    FieldCatalog& operator=(const FieldCatalog&) = delete;

    /// Rebuild every table, or one, with its built-in entries only (run-time columns are dropped).
    void BuildAll();
    void BuildActivityFields();
    void BuildProjectFields();
    void BuildWbsFields();
    void BuildResourceFields();
    void BuildPredecessorFields();
    void BuildSuccessorFields();
    void BuildAssignmentFields();
    void BuildUsageFields();

    /// The entries of one table in catalogue order; the available flags may be written.
    std::span<FieldDef> Fields(FieldTable table) noexcept;
    std::span<const FieldDef> Fields(FieldTable table) const noexcept;

    /// First entry with this field id, searching the tables in FieldTable order; null when none.
    FieldDef* FindById(uint32_t fieldId);
    const FieldDef* FindById(uint32_t fieldId) const;
    /// As FindById, by base field id (run-time columns share 2 to 5).
    FieldDef* FindByBaseId(uint32_t baseId);
    const FieldDef* FindByBaseId(uint32_t baseId) const;
    /// Category 0 activity, 1 project, 2 WBS, 3 resource, 4 predecessor then successor,
    /// 5 assignment, 6 usage; any other category finds nothing.
    FieldDef* FindByIdInCategory(uint32_t fieldId, uint32_t category);
    const FieldDef* FindByIdInCategory(uint32_t fieldId, uint32_t category) const;

    /// First entry whose exchange column is exactly this name (case included); an empty name finds
    /// nothing.
    FieldDef* FindByXerName(std::string_view xerName);
    const FieldDef* FindByXerName(std::string_view xerName) const;
    FieldDef* FindByXerName(FieldTable table, std::string_view xerName);
    const FieldDef* FindByXerName(FieldTable table, std::string_view xerName) const;
    /// Marks available every entry of every table whose exchange column is this name; returns how
    /// many.
    size_t MarkAvailableByXerName(std::string_view xerName);

    // Per-table lookups. Keys ignore the case of A-Z; "available" lookups skip unavailable entries;
    // titles compare exactly and only among available entries.
    FieldDef* FindActivityField(uint32_t fieldId) { return Find(FieldTable::Activity, fieldId); }
    FieldDef* FindActivityFieldByBaseId(uint32_t baseId) {
        return FindBase(FieldTable::Activity, baseId);
    }
    FieldDef* FindActivityFieldByKey(std::wstring_view key) {
        return FindKey(FieldTable::Activity, key, false);
    }
    FieldDef* FindActivityFieldByTitle(std::wstring_view title) {
        return FindTitle(FieldTable::Activity, title);
    }
    FieldDef* FindProjectField(uint32_t fieldId) { return Find(FieldTable::Project, fieldId); }
    FieldDef* FindProjectFieldByKey(std::wstring_view key) {
        return FindKey(FieldTable::Project, key, false);
    }
    FieldDef* FindProjectFieldByTitle(std::wstring_view title) {
        return FindTitle(FieldTable::Project, title);
    }
    FieldDef* FindWbsField(uint32_t fieldId) { return Find(FieldTable::Wbs, fieldId); }
    FieldDef* FindWbsFieldByBaseId(uint32_t baseId) { return FindBase(FieldTable::Wbs, baseId); }
    FieldDef* FindWbsFieldByKey(std::wstring_view key) {
        return FindKey(FieldTable::Wbs, key, false);
    }
    FieldDef* FindWbsFieldByTitle(std::wstring_view title) {
        return FindTitle(FieldTable::Wbs, title);
    }
    FieldDef* FindResourceField(uint32_t fieldId) { return Find(FieldTable::Resource, fieldId); }
    FieldDef* FindResourceFieldByTitle(std::wstring_view title) {
        return FindTitle(FieldTable::Resource, title);
    }
    FieldDef* FindPredecessorField(uint32_t fieldId) {
        return Find(FieldTable::Predecessor, fieldId);
    }
    FieldDef* FindPredecessorFieldByBaseId(uint32_t baseId) {
        return FindBase(FieldTable::Predecessor, baseId);
    }
    /// Available entries only.
    FieldDef* FindPredecessorFieldByKey(std::wstring_view key) {
        return FindKey(FieldTable::Predecessor, key, true);
    }
    FieldDef* FindSuccessorField(uint32_t fieldId) { return Find(FieldTable::Successor, fieldId); }
    FieldDef* FindSuccessorFieldByBaseId(uint32_t baseId) {
        return FindBase(FieldTable::Successor, baseId);
    }
    /// Available entries only.
    FieldDef* FindSuccessorFieldByKey(std::wstring_view key) {
        return FindKey(FieldTable::Successor, key, true);
    }
    FieldDef* FindAssignmentField(uint32_t fieldId) {
        return Find(FieldTable::Assignment, fieldId);
    }
    FieldDef* FindAssignmentFieldByBaseId(uint32_t baseId) {
        return FindBase(FieldTable::Assignment, baseId);
    }
    /// Available entries only.
    FieldDef* FindAssignmentFieldByKey(std::wstring_view key) {
        return FindKey(FieldTable::Assignment, key, true);
    }
    FieldDef* FindAssignmentFieldByTitle(std::wstring_view title) {
        return FindTitle(FieldTable::Assignment, title);
    }
    FieldDef* FindUsageField(uint32_t fieldId) { return Find(FieldTable::Usage, fieldId); }
    FieldDef* FindUsageFieldByBaseId(uint32_t baseId) {
        return FindBase(FieldTable::Usage, baseId);
    }

    const FieldDef* FindActivityField(uint32_t fieldId) const {
        return Find(FieldTable::Activity, fieldId);
    }
    const FieldDef* FindActivityFieldByBaseId(uint32_t baseId) const {
        return FindBase(FieldTable::Activity, baseId);
    }
    const FieldDef* FindActivityFieldByKey(std::wstring_view key) const {
        return FindKey(FieldTable::Activity, key, false);
    }
    const FieldDef* FindActivityFieldByTitle(std::wstring_view title) const {
        return FindTitle(FieldTable::Activity, title);
    }
    const FieldDef* FindProjectField(uint32_t fieldId) const {
        return Find(FieldTable::Project, fieldId);
    }
    const FieldDef* FindProjectFieldByKey(std::wstring_view key) const {
        return FindKey(FieldTable::Project, key, false);
    }
    const FieldDef* FindProjectFieldByTitle(std::wstring_view title) const {
        return FindTitle(FieldTable::Project, title);
    }
    const FieldDef* FindWbsField(uint32_t fieldId) const { return Find(FieldTable::Wbs, fieldId); }
    const FieldDef* FindWbsFieldByBaseId(uint32_t baseId) const {
        return FindBase(FieldTable::Wbs, baseId);
    }
    const FieldDef* FindWbsFieldByKey(std::wstring_view key) const {
        return FindKey(FieldTable::Wbs, key, false);
    }
    const FieldDef* FindWbsFieldByTitle(std::wstring_view title) const {
        return FindTitle(FieldTable::Wbs, title);
    }
    const FieldDef* FindResourceField(uint32_t fieldId) const {
        return Find(FieldTable::Resource, fieldId);
    }
    const FieldDef* FindResourceFieldByTitle(std::wstring_view title) const {
        return FindTitle(FieldTable::Resource, title);
    }
    const FieldDef* FindPredecessorField(uint32_t fieldId) const {
        return Find(FieldTable::Predecessor, fieldId);
    }
    const FieldDef* FindPredecessorFieldByBaseId(uint32_t baseId) const {
        return FindBase(FieldTable::Predecessor, baseId);
    }
    const FieldDef* FindPredecessorFieldByKey(std::wstring_view key) const {
        return FindKey(FieldTable::Predecessor, key, true);
    }
    const FieldDef* FindSuccessorField(uint32_t fieldId) const {
        return Find(FieldTable::Successor, fieldId);
    }
    const FieldDef* FindSuccessorFieldByBaseId(uint32_t baseId) const {
        return FindBase(FieldTable::Successor, baseId);
    }
    const FieldDef* FindSuccessorFieldByKey(std::wstring_view key) const {
        return FindKey(FieldTable::Successor, key, true);
    }
    const FieldDef* FindAssignmentField(uint32_t fieldId) const {
        return Find(FieldTable::Assignment, fieldId);
    }
    const FieldDef* FindAssignmentFieldByBaseId(uint32_t baseId) const {
        return FindBase(FieldTable::Assignment, baseId);
    }
    const FieldDef* FindAssignmentFieldByKey(std::wstring_view key) const {
        return FindKey(FieldTable::Assignment, key, true);
    }
    const FieldDef* FindAssignmentFieldByTitle(std::wstring_view title) const {
        return FindTitle(FieldTable::Assignment, title);
    }
    const FieldDef* FindUsageField(uint32_t fieldId) const {
        return Find(FieldTable::Usage, fieldId);
    }
    const FieldDef* FindUsageFieldByBaseId(uint32_t baseId) const {
        return FindBase(FieldTable::Usage, baseId);
    }

    /// Built-in appends: construct the entry as FieldDef's built-in constructor does and append it.
    /// A table never holds two entries with one field id: when the id is already there, that entry
    /// is returned unchanged and nothing is added.
    FieldDef* AddActivityField(uint32_t fieldId, uint32_t labelId, std::wstring title,
                               uint32_t columnGroup, uint32_t valueKind, uint32_t tableIndex,
                               uint32_t summaryKind, std::wstring key, std::string xerName,
                               uint8_t available);
    FieldDef* AddProjectField(uint32_t fieldId, uint32_t labelId, std::wstring title,
                              uint32_t columnGroup, uint32_t valueKind, uint32_t tableIndex,
                              uint32_t summaryKind, std::wstring key, std::string xerName,
                              uint8_t available);
    FieldDef* AddWbsField(uint32_t fieldId, uint32_t labelId, std::wstring title,
                          uint32_t columnGroup, uint32_t valueKind, uint32_t tableIndex,
                          uint32_t summaryKind, std::wstring key, std::string xerName,
                          uint8_t available);
    FieldDef* AddResourceField(uint32_t fieldId, uint32_t labelId, std::wstring title,
                               uint32_t columnGroup, uint32_t valueKind, uint32_t tableIndex,
                               uint32_t summaryKind, std::wstring key, std::string xerName,
                               uint8_t available);
    FieldDef* AddPredecessorField(uint32_t fieldId, uint32_t labelId, std::wstring title,
                                  uint32_t columnGroup, uint32_t valueKind, uint32_t tableIndex,
                                  uint32_t summaryKind, std::wstring key, std::string xerName,
                                  uint8_t available);
    FieldDef* AddSuccessorField(uint32_t fieldId, uint32_t labelId, std::wstring title,
                                uint32_t columnGroup, uint32_t valueKind, uint32_t tableIndex,
                                uint32_t summaryKind, std::wstring key, std::string xerName,
                                uint8_t available);
    FieldDef* AddAssignmentField(uint32_t fieldId, uint32_t labelId, std::wstring title,
                                 uint32_t columnGroup, uint32_t valueKind, uint32_t tableIndex,
                                 uint32_t summaryKind, std::wstring key, std::string xerName,
                                 uint8_t available);
    FieldDef* AddUsageField(uint32_t fieldId, uint32_t labelId, std::wstring title,
                            uint32_t columnGroup, uint32_t valueKind, uint32_t tableIndex,
                            uint32_t summaryKind, std::wstring key, std::string xerName,
                            uint8_t available);

    /// Appends a loader's column (user-defined field or code) to a table, with the same rule on
    /// repeated field ids as the built-in appends; returns the entry now under that id.
    FieldDef* AddRunTimeColumn(FieldTable table, FieldDef column);

    /// Clears the available flag of every entry of every table but the usage table (before a
    /// workbook import marks what its sheets carry).
    void ClearAvailability();

private:
    struct Prototype;
    struct ExtraIndex;

    FieldDef* Find(FieldTable table, uint32_t fieldId);
    const FieldDef* Find(FieldTable table, uint32_t fieldId) const;
    FieldDef* FindBase(FieldTable table, uint32_t baseId);
    const FieldDef* FindBase(FieldTable table, uint32_t baseId) const;
    FieldDef* FindKey(FieldTable table, std::wstring_view key, bool availableOnly);
    const FieldDef* FindKey(FieldTable table, std::wstring_view key, bool availableOnly) const;
    FieldDef* FindTitle(FieldTable table, std::wstring_view title);
    const FieldDef* FindTitle(FieldTable table, std::wstring_view title) const;

    void Build(FieldTable table, const Prototype& prototype);
    FieldDef* Append(FieldTable table, FieldDef entry);
    static const Prototype& CurrentPrototype();

    std::array<std::vector<FieldDef>, kFieldTableCount> m_tables;
    // Indexes of the entries appended after the built-in ones, made on the first append to a table.
    std::array<std::unique_ptr<ExtraIndex>, kFieldTableCount> m_extras;
};

}  // namespace kestrel::document
