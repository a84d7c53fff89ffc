// The activity table's own answer to the host beyond the shared mouse handling: which
// auto-filter button a point is on. Hit tests work on half-open intervals, so a boundary pixel
// belongs to exactly one button.
#include "views/activity_table.h"

namespace kestrel::view {

uint32_t ActivityTableView::HitTestAutoFilterButton(float x, float y) {
    const float px = ToContentX(x);
    const float py = ToContentY(y);
    for (const AutoFilterButton& button : m_autoFilterButtons) {
        if (InsideHalfOpen(button.rect, px, py)) return button.fieldId;
    }
    return 1;
}

}  // namespace kestrel::view
