#pragma once
// Fresh memory for large ranges that a load fills at once. Taking pages one fault at a time costs
// more than filling them: where the kernel can hand out huge pages without first compacting
// memory, a large range is mapped on huge-page boundaries and takes them; anywhere else it gets
// ordinary pages, as any anonymous mapping does.
//
//   void* run = MapFreshPages(bytes, true);  // zeroed; every page already taken
//   ...
//   ::munmap(run, bytes);
#include <cstddef>
#include <string_view>

namespace kestrel::document {

/// Maps `bytes` of zeroed memory, released with `munmap(base, bytes)`. `populate`: every page
/// will be written soon, so they are all taken now, on the calling thread. `mayUseHugePages`
/// false keeps to ordinary pages. Throws std::bad_alloc when nothing can be mapped.
void* MapFreshPages(size_t bytes, bool populate, bool mayUseHugePages = true);

/// How many free blocks of `order` (2^order pages) the kernel holds, larger blocks counted as the
/// blocks of `order` they split into, from the text of /proc/buddyinfo. Lines it cannot read count
/// nothing.
size_t FreeBlocksOfOrder(std::string_view buddyinfo, unsigned order);

/// Ranges mapped on huge pages since the program started (for benches).
size_t HugePageRangesMapped() noexcept;

}  // namespace kestrel::document
