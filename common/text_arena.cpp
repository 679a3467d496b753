/*
 * Hands out space by advancing m_free through the newest block, allocating a new block only when a
 * text does not fit. Blocks are never freed or reallocated until clear(), which releases them all
 * and with them every view store() returned.
 */
#include "common/text_arena.h"

#include <cstring>

namespace lindenmoor {

std::string_view TextArena::store(std::string_view text)
{
    // An empty text takes no space and never allocates a block.
    if (text.empty())
        return {};
    if (text.size() > m_freeBytes) {
        // A text larger than a block gets a block of its own; the current block keeps serving.
        const bool ownBlock = text.size() > kBlockSize / 4;
        const std::size_t size = ownBlock ? text.size() : kBlockSize;
        auto block = std::make_unique_for_overwrite<char[]>(size);
        char* start = block.get();
        m_blocks.push_back(std::move(block));
        m_capacity += size;
        if (ownBlock) {
            std::memcpy(start, text.data(), text.size());
            return {start, text.size()};
        }
        m_free = start;
        m_freeBytes = size;
    }
    char* start = m_free;
    std::memcpy(start, text.data(), text.size());
    m_free += text.size();
    m_freeBytes -= text.size();
    return {start, text.size()};
}

void TextArena::clear() noexcept
{
    m_blocks.clear();
    m_free = nullptr;
    m_freeBytes = 0;
    m_capacity = 0;
}

} // namespace lindenmoor
