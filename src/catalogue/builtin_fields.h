#pragma once
// The constant rows of the built-in fields, one array per table. Internal to the catalogue.
#include <cstdint>
#include <span>
#include <string_view>

namespace kestrel::document::detail {

/// Every built-in field id is below this.
inline constexpr uint32_t kBuiltInIdLimit = 774;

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
};

std::span<const BuiltInField> ActivityFieldRows();
std::span<const BuiltInField> ProjectFieldRows();
std::span<const BuiltInField> WbsFieldRows();
std::span<const BuiltInField> ResourceFieldRows();
std::span<const BuiltInField> PredecessorFieldRows();
std::span<const BuiltInField> SuccessorFieldRows();
std::span<const BuiltInField> AssignmentFieldRows();
std::span<const BuiltInField> UsageFieldRows();

}  // namespace kestrel::document::detail
