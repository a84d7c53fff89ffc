#pragma once
// Small helpers the detail views share: the display scale, font sizes, the document's text code
// page and the display text of values.
#include <algorithm>
#include <memory>
#include <string>

#include "layouts/settings_file.h"
#include "model/document.h"
#include "values/s_val.h"
#include "views/draw/display_scale.h"
#include "views/draw/font.h"
#include "views/visible_row_list.h"

namespace kestrel::view::detail {

/// Font size of the detail views at a display scale: 15 x scale, truncated, at least 1.
inline int ScaledFontSize(float scale) noexcept {
    int size = int(15.0f * scale);
    return size < 1 ? 1 : size;
}

/// A font of the detail views in the view face.
inline std::unique_ptr<Font> MakeFont(float scale, bool bold, Color color = Color::Black) {
    return Font::Create(ScaledFontSize(scale), color, kViewFace, bold);
}

/// Fonts and heights of the tab tables: bold header and regular cell fonts, an 18-pixel header
/// and rows of the detail row-height setting, all at the display scale; the cell font no taller
/// than a row, so a low row never cuts its text.
struct TabTableMetrics {
    std::unique_ptr<Font> headerFont;
    std::unique_ptr<Font> cellFont;
    float scale = 0.0f;
    float headerHeight = 0.0f;
    float rowHeight = 0.0f;
    uint32_t rowSetting = 0;  // the row height setting rowHeight was made from

    /// Brings everything in line with the current display scale and row height setting; cheap
    /// when neither changed.
    void Sync() {
        const float current = GetDisplayScale();
        if (current == scale && headerFont &&
            rowSetting == SavedSettings().tableFormat.detailRowHeight)
            return;
        scale = current;
        rowSetting = SavedSettings().tableFormat.detailRowHeight;
        headerFont = MakeFont(current, true);
        headerHeight = 18.0f * current;
        rowHeight = std::max(1.0f, float(SavedSettings().tableFormat.detailRowHeight) * current);
        cellFont = Font::Create(std::min(ScaledFontSize(current), int(rowHeight)), Color::Black,
                                kViewFace);
    }
};

/// The last listed row whose selected flag is set, or null.
inline Row* LastSelectedRow(const VisibleRowList& list) {
    for (auto it = list.rows.rbegin(); it != list.rows.rend(); ++it) {
        if ((*it)->IsSelected()) return *it;
    }
    return nullptr;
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
