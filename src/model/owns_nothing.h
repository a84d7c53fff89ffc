#pragma once
// Tests that let closing a document skip the destructors of records that hold no memory.
#include "values/s_string.h"

namespace kestrel::document {

/// True when the text sits inside its value object or in the document's pool: no block of its own.
inline bool TextOwnsNothing(const s_string& value) noexcept { return !value.owns_block(); }

}  // namespace kestrel::document
