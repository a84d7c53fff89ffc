#pragma once
// Tests that let closing a document skip the destructors of records that hold no memory.
#include <string>

#include "values/s_string.h"

namespace kestrel::document {

/// True when the text sits inside its value object, with no block of its own.
inline bool TextOwnsNothing(const s_string& value) noexcept {
    return value.text().capacity() <= std::wstring().capacity();
}

}  // namespace kestrel::document
