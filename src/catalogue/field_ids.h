#pragma once
// Ranges of field ids. Built-in fields sit below 100000; the columns a file adds at load time take
// the id of their family's base plus the type id the file gives them:
//
//   user-defined field n   100000 + n   (family 2)
//   activity code n        500000 + n   (family 3)
//   project code n         600000 + n   (family 4)
//   resource code n        700000 + n   (family 5)
//
// A base itself names no column. A record reads the ids above its own family's base as codes of
// that family. The tests take any integer, so a negative id is no column.
#include <cstdint>

namespace kestrel::document {

inline constexpr uint32_t kUserFieldBase = 100000;
inline constexpr uint32_t kActivityCodeBase = 500000;
inline constexpr uint32_t kProjectCodeBase = 600000;
inline constexpr uint32_t kResourceCodeBase = 700000;

/// Base ids (families) of the columns added at load time.
inline constexpr uint32_t kUserFieldFamily = 2;
inline constexpr uint32_t kActivityCodeFamily = 3;
inline constexpr uint32_t kProjectCodeFamily = 4;
inline constexpr uint32_t kResourceCodeFamily = 5;

/// A user-defined field column: 100001 to 499999.
constexpr bool IsUserField(int64_t id) noexcept {
    return id > kUserFieldBase && id < kActivityCodeBase;
}
/// An activity code column: 500001 to 599999.
constexpr bool IsActivityCodeColumn(int64_t id) noexcept {
    return id > kActivityCodeBase && id < kProjectCodeBase;
}
/// A project code column: 600001 to 699999.
constexpr bool IsProjectCodeColumn(int64_t id) noexcept {
    return id > kProjectCodeBase && id < kResourceCodeBase;
}
/// Any id above the user-field base (a user field or a code column): its caption and its values
/// are text from the file, shown through the document's code page, and its value is read as a
/// column value rather than a field value.
constexpr bool HasFileText(int64_t id) noexcept { return id > kUserFieldBase; }

}  // namespace kestrel::document
