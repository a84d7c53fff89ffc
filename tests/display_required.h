#pragma once
// Whether a gui test may skip for want of a display. Where the run provides one (scripts/test.sh
// under xvfb-run sets KESTREL_REQUIRE_DISPLAY), a display that cannot be reached is a fault of
// the run, and a test that skipped for it would pass having checked nothing.
#include <cstdlib>

namespace kestrel::test {

/// True when the run promised a display: a gui test then fails rather than skips without one.
inline bool DisplayRequired() {
    const char* required = std::getenv("KESTREL_REQUIRE_DISPLAY");
    return required && *required && *required != '0';
}

}  // namespace kestrel::test
