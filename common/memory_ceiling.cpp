/*
 * Counts the bytes a run's reads hold against a fixed capacity. Taking retries a compare-and-swap
 * so that concurrent takers never push the count past the capacity, and giving back subtracts. The
 * default capacity comes from physical memory and from the address-space and data-segment limits,
 * less what the process maps already.
 */
#include "common/memory_ceiling.h"

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace lindenmoor {

namespace {

// However tight the limits, the derived capacity is never below this 16 MiB.
constexpr std::size_t kLeastBytes = std::size_t{16} << 20;

// What the process maps now, from /proc where there is one; 0 where it cannot tell.
std::size_t mappedBytes() noexcept
{
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    unsigned long pages = 0;
    const bool read = std::fscanf(statm, "%lu", &pages) == 1;
    std::fclose(statm);
    return read ? pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

// Half of what a limit leaves the process beyond what it maps already; unbounded for none.
std::size_t halfOfRoomUnder(int resource, std::size_t mapped) noexcept
{
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return static_cast<std::size_t>(-1);
    const auto bound = static_cast<std::size_t>(limit.rlim_cur);
    // A 1 GiB limit with 200 MiB mapped leaves 824 MiB and yields 412 MiB; a limit already reached
    // yields 0.
    return bound > mapped ? (bound - mapped) / 2 : 0;
}

} // namespace

bool MemoryCeiling::tryTake(std::size_t bytes) noexcept
{
    std::size_t used = m_used.load(std::memory_order_relaxed);
    do {
        // Clamping used keeps the subtraction from wrapping; a failed exchange reloads used and
        // the check runs again against the new count.
        if (bytes > m_capacity - std::min(used, m_capacity))
            return false;
    } while (!m_used.compare_exchange_weak(used, used + bytes, std::memory_order_relaxed));
    return true;
}

void MemoryCeiling::giveBack(std::size_t bytes) noexcept
{
    m_used.fetch_sub(bytes, std::memory_order_relaxed);
}

std::size_t MemoryCeiling::forThisProcess() noexcept
{
    std::size_t bytes = kDefaultBytes;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        bytes = std::min(bytes, static_cast<std::size_t>(pages) * pageSize / 4);
    const std::size_t mapped = mappedBytes();
    bytes = std::min(bytes, halfOfRoomUnder(RLIMIT_AS, mapped));
#if defined(RLIMIT_DATA)
    bytes = std::min(bytes, halfOfRoomUnder(RLIMIT_DATA, mapped));
#endif
    return std::max(bytes, kLeastBytes);
}

} // namespace lindenmoor
