#include "views/date_columns.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "catalogue/field_catalog.h"
#include "catalogue/field_kinds.h"
#include "layouts/layout.h"
#include "values/s_date.h"
#include "views/draw/canvas.h"
#include "views/draw/font.h"

namespace kestrel::view {
namespace {

constexpr int kCellFontSize = 15;  // the table fonts at scale 1
// A cell's text starts this far in; as much is kept free after it.
constexpr float kCellInset = 5.0f;

}  // namespace

float DateColumnWidth(DeviceSurface& surface) {
    Canvas canvas;
    canvas.SetSurface(&surface);
    const std::unique_ptr<Font> fonts[] = {
        Font::Create(kCellFontSize, Color::Black, kViewFace),
        Font::Create(kCellFontSize, Color::Black, kViewFace, true)};
    // Month words differ in width, and so do the morning and afternoon marks; every day and hour
    // of two digits is as wide as any other in the table's face.
    float widest = 0.0f;
    for (int32_t month = 1; month <= 12; ++month) {
        for (int32_t hour : {10, 22}) {
            s_date date(2028, month, 28, hour, 58);
            date.set_suffix_kind(1);  // " A", the wider mark
            const std::wstring text = date.to_string();
            for (const auto& font : fonts)
                widest = std::max(widest, canvas.MeasureText(*font, text).width);
        }
    }
    return std::ceil(widest) + 2.0f * kCellInset;
}

int WidenDateColumns(Layout& layout, const document::FieldCatalog& catalogue, float width) {
    int widened = 0;
    auto widen = [&](int32_t count, const std::function<Column*(uint32_t)>& column) {
        for (int32_t i = 0; i < count; ++i) {
            Column* c = column(uint32_t(i));
            if (!c || c->Width() >= width) continue;
            const document::FieldDef* field = catalogue.FindById(c->FieldId());
            if (!field || field->ValueKind() != document::kDateKind) continue;
            c->SetWidth(width);
            ++widened;
        }
    };
    widen(layout.GetColumnCount(), [&](uint32_t i) { return layout.GetColumn(i); });
    widen(layout.GetResourceColumnCount(), [&](uint32_t i) { return layout.GetResourceColumn(i); });
    widen(layout.GetPredColumnCount(), [&](uint32_t i) { return layout.GetPredColumn(i); });
    widen(layout.GetSuccColumnCount(), [&](uint32_t i) { return layout.GetSuccColumn(i); });
    return widened;
}

}  // namespace kestrel::view
