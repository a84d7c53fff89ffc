#pragma once
// Small helpers the detail views share: the display scale, font sizes, the document's text code
// page and the display text of values.
#include <memory>
#include <string>

#include "model/document.h"
#include "values/s_val.h"
#include "views/draw/display_scale.h"
#include "views/draw/font.h"

namespace kestrel::view::detail {

/// Font size of the detail views at a display scale: 15 x scale, truncated, at least 1.
inline int ScaledFontSize(float scale) noexcept {
    int size = int(15.0f * scale);
    return size < 1 ? 1 : size;
}

/// A "Calibri" font of the detail views.
inline std::unique_ptr<Font> MakeFont(float scale, bool bold, Color color = Color::Black) {
    return Font::Create(ScaledFontSize(scale), color, L"Calibri", bold);
}

/// The code page in which the document's text fields are drawn; 0 without a document.
inline int TextCodePage(const document::Document* doc) noexcept {
    return doc ? int(doc->text_code_page) : 0;
}

/// The display text of a value; empty for none.
inline std::wstring ValueText(const s_val* value) {
    return value ? value->to_string() : std::wstring();
}

}  // namespace kestrel::view::detail
