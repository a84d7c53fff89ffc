// Prints {"paint_wx_ms": ...}: one paint of a 60 x 12 table through the wx back end on a memory
// bitmap. Needs a display (run under xvfb-run); without one it prints {}.
#include <cstdio>

#include "paint_wx.h"

int main() {
    const auto ms = kestrel::bench::PaintWxMs();
    if (ms) {
        std::printf("{\"paint_wx_ms\": %.3f}\n", *ms);
    } else {
        std::printf("{}\n");
    }
    return 0;
}
