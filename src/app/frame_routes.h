#pragma once
// How the frame routes a command id: its family (one behaviour repeated per category) and the
// category whose views it acts on; and the combos and slider each category refills.
#include <cstdint>

#include "app/ribbon_def.h"

namespace kestrel::app {

struct Route {
    Family family;
    int category;
};

/// The family and category of a command id, looked up in the ribbon table (and among the few
/// commands reached by key or menu only); Family::None for an id the frame does not handle. The
/// category is the data page the command sits on; 0 for one on the File page or on several pages,
/// which acts on the category shown.
Route RouteOf(int id);

struct CategoryControls {
    int layoutCombo;
    int timescaleCombo;
    int slider;
    int collapseTo;
    /// The field whose nested levels Collapse To lists one by one (0: none).
    uint32_t expandingField;
    /// The layouts' view type; -1 for a category without layouts.
    int viewType;
};

/// The controls of a data category (1 to 7); all 0 for one without them.
const CategoryControls& ControlsOf(int category);

/// Timescale combo positions and the layout units they stand for; unit 7 is never offered.
inline constexpr int kTimescaleUnits[7] = {1, 2, 3, 4, 5, 6, 8};
/// The text of the first timescale caption; the other six follow it.
inline constexpr int kTimescaleFirstText = 272;

}  // namespace kestrel::app
