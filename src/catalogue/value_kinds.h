#pragma once
// What the program does with a field's value kind, one row per kind: the shape of its values,
// whether the find searches it, whether an edit or a workbook may give it, and for a code kind
// its codes and how a value is made from a code or from a word.
//
//   const ValueKindTraits& traits = TraitsOfKind(entry.ValueKind());
//   if (traits.shape == ValueShape::Code) for (int32_t code : traits.codes) ...
#include <cstdint>
#include <span>
#include <string_view>

#include "values/s_val.h"

namespace kestrel::document {

/// How values of a kind are read, shown and edited.
enum class ValueShape : uint8_t {
    None,  // no kind of the catalogue
    Flag,
    Integer,
    Decimal,
    Text,
    Cost,
    Units,
    Date,
    Duration,
    Percent,
    Code,       // one of an enumerated code table (s_codes.h)
    Indicator,  // a user field's indicator
};

struct ValueKindTraits {
    uint32_t kind = 0;
    ValueShape shape = ValueShape::None;
    bool findable = false;  ///< the find dialog searches fields of the kind
    bool editable = false;  ///< a progress edit or an update workbook may give a value of it
    /// A code kind's codes in the order a list offers them; an edit must give one of them.
    std::span<const int32_t> codes;
    /// A code or indicator value of a code; null for other kinds.
    ValuePtr (*fromCode)(int32_t code) = nullptr;
    /// A code or indicator value of the word a layout file writes; null for kinds layouts do not
    /// give as words.
    ValuePtr (*fromWord)(std::wstring_view word) = nullptr;
};

/// The row of a value kind; a row of shape None for a number that names no kind.
const ValueKindTraits& TraitsOfKind(uint32_t kind) noexcept;

}  // namespace kestrel::document
