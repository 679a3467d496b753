#include "common/memory_use.h"

#include <cstdlib> // defines __GLIBC__ under glibc

#include <cstdint>
#include <initializer_list>
#include <sys/resource.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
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

void shareOneHeapUnderAddressLimits() noexcept
{
#if defined(__GLIBC__)
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit limit{};
        if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
            mallopt(M_ARENA_MAX, 1);
            return;
        }
    }
#endif
}

void preferLargePages(void* block, std::size_t size) noexcept
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t last = (start + size) & ~(kLargePage - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)block;
    (void)size;
#endif
}

} // namespace lindenmoor
