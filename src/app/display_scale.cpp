/*
 * Keeps one process-wide number, 1 until set.
 */
#include "app/display_scale.h"

#include <cmath>

namespace kestrel::app {
namespace {
float g_scale = 1.0f;
}

float GetDisplayScale() { return g_scale; }

void SetDisplayScale(float scale) {
    // Zero never gets stored, so dividing by the scale stays defined.
    g_scale = std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
}

}  // namespace kestrel::app
