#pragma once

#include <cstddef>

namespace lindenmoor {

// Has blocks of a megabyte and more (a part inflated at once, a long document's text) go
// back to the system when they are freed. Otherwise the allocator raises its threshold for
// such blocks after the first one and keeps them in each reading thread's arena, and a few
// long documents in a run hold their memory to its end. Smaller free memory is kept for the
// next document. Call once, at the start of main.
void returnLargeBlocksWhenFreed() noexcept;

// Under a limit on the address space (ulimit -v) or the data segment (ulimit -d), has every
// thread allocate from one heap: each further heap sets 64 MiB of address space aside at
// once, and whether a thread got one would decide whether a long document fits. Call once,
// at the start of main, before threads are started.
void shareOneHeapUnderAddressLimits() noexcept;

// Asks the system to back the whole 2 MiB stretches of a block of several megabytes (a long
// part inflated at once) with large pages where it can: the block is then faulted in a few
// times instead of once every 4 KiB. Does nothing where that is not offered.
void preferLargePages(void* block, std::size_t size) noexcept;

} // namespace lindenmoor
