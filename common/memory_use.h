#pragma once

namespace lindenmoor {

// Has blocks of a megabyte and more (a part inflated at once, a long document's text) go
// back to the system when they are freed. Otherwise the allocator raises its threshold for
// such blocks after the first one and keeps them in each reading thread's arena, and a few
// long documents in a run hold their memory to its end. Smaller free memory is kept for the
// next document. Call once, at the start of main.
void returnLargeBlocksWhenFreed() noexcept;

} // namespace lindenmoor
