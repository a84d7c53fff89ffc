#include "platform/paper.h"

#include <langinfo.h>

#include <cstdint>

namespace kestrel::platform {

PaperSizeMm LocalePaper() {
    PaperSizeMm paper;
#if defined(_NL_PAPER_WIDTH) && defined(_NL_PAPER_HEIGHT)
    // glibc answers these two with the number itself in place of a string.
    const auto width = int(reinterpret_cast<intptr_t>(nl_langinfo(_NL_PAPER_WIDTH)));
    const auto height = int(reinterpret_cast<intptr_t>(nl_langinfo(_NL_PAPER_HEIGHT)));
    if (width > 0 && height > 0 && width < 10000 && height < 10000) paper = {width, height};
#endif
    return paper;
}

}  // namespace kestrel::platform
