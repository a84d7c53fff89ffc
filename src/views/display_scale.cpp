/*
 * Keeps the scale in one plain variable without a lock, so calls belong on one thread.
 */
#include "views/display_scale.h"

#include <cmath>

namespace kestrel::view {

namespace {
float g_displayScale = 1.0f;
}

float GetDisplayScale() noexcept { return g_displayScale; }

void SetDisplayScale(float scale) noexcept {
    if (std::isfinite(scale) && scale > 0.0f) g_displayScale = scale;
}

}  // namespace kestrel::view
