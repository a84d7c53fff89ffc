#include "views/draw/display_scale.h"

#include <atomic>
#include <cmath>

namespace kestrel::view {
namespace {
std::atomic<float> g_scale{1.0f};
}

float GetDisplayScale() noexcept { return g_scale.load(std::memory_order_relaxed); }

void SetDisplayScale(float scale) noexcept {
    // A zero or NaN scale would make every size zero and every division by a size unsafe.
    g_scale.store(std::isfinite(scale) && scale > 0.0f ? scale : 1.0f, std::memory_order_relaxed);
}

}  // namespace kestrel::view
