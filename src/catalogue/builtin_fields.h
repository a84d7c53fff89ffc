#pragma once
// The constant rows of the built-in fields, one array per table. Internal to the catalogue.
#include <cstdint>
#include <span>
#include <string_view>

#include "catalogue/field_ids.h"
#include "catalogue/field_kinds.h"

namespace kestrel::document::detail {

/// One built-in field; the table it belongs to gives its table index.
struct BuiltInField {
    uint32_t id;
    uint32_t labelId;
    uint8_t valueKind;
    uint8_t summaryKind;
    uint8_t columnGroup;
    uint8_t available;
    std::wstring_view key;
    std::string_view xerName;
    uint8_t traits = 0;  ///< kFileText, kFinishDate, kEndOfWork and a baseline slot (field_kinds.h)
};

/// What the catalogue gives a built-in field beside its row: its traits, and its roll-up slot
/// (-1 for none).
struct BuiltInTraits {
    uint8_t traits = 0;
    int8_t rollupSlot = -1;
};
/// The traits of the built-in field of this id; none for any other id.
BuiltInTraits TraitsOfBuiltIn(uint32_t fieldId) noexcept;

std::span<const BuiltInField> ActivityFieldRows();
std::span<const BuiltInField> ProjectFieldRows();
std::span<const BuiltInField> WbsFieldRows();
std::span<const BuiltInField> ResourceFieldRows();
std::span<const BuiltInField> PredecessorFieldRows();
std::span<const BuiltInField> SuccessorFieldRows();
std::span<const BuiltInField> AssignmentFieldRows();
std::span<const BuiltInField> UsageFieldRows();

}  // namespace kestrel::document::detail
