// Painting of the activity table beyond the shared painter: the cell text of notes, and the
// auto-filter buttons at the right end of the header cells.
#include "views/activity_table.h"

#include "catalogue/field_catalog.h"
#include "catalogue/field_def.h"
#include "catalogue/field_ids.h"
#include "layouts/layout.h"
#include "model/document.h"

namespace kestrel::view {

const document::FieldDef* ActivityTableView::CatalogueField(uint32_t fieldId) {
    document::Document* document = GetDocument();
    return document && document->fields ? document->fields->FindActivityField(fieldId) : nullptr;
}

std::wstring ActivityTableView::CellText(Row& row, uint32_t fieldId) {
    std::wstring text = ProgressTableView::CellText(row, fieldId);
    if (fieldId == document::kActivityNotesToResourcesField && IsHtmlNote(text))
        text = ConvertNoteText(text);
    return text;
}

void ActivityTableView::Draw(const RectF& client) {
    m_autoFilterButtons.clear();  // the header paint lists them afresh
    ProgressTableView::Draw(client);
}

float ActivityTableView::HeaderButtonWidth() {
    const document::Document* document = GetDocument();
    return document && document->activity_auto_filter != 0 && !GetCanvas().IsPrinting()
               ? 20.0f * Scale()
               : 0.0f;
}

void ActivityTableView::DrawHeaderButton(Column& column, const RectF& rect) {
    if (rect.width > 0.0f) {
        const float side = 16.0f * Scale();
        GetCanvas().DrawBitmapStretched(
            column.HasAutoFilter() ? 325 : 326,
            {rect.x + (rect.width - side) / 2.0f, rect.y + (rect.height - side) / 2.0f, side, side},
            {16.0f, 16.0f});
    }
    m_autoFilterButtons.push_back({rect, column.FieldId()});
}

}  // namespace kestrel::view
