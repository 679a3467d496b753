#include "common/memory_use.h"

#include <cstdlib> // defines __GLIBC__ under glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace lindenmoor {

void returnLargeBlocksWhenFreed() noexcept
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    // Fixing that threshold also fixes the one for giving back free memory at the top of the
    // heap, at 128 KiB: each document would then fault in fresh pages for its text.
    mallopt(M_TRIM_THRESHOLD, 8 << 20);
#endif
}

} // namespace lindenmoor
