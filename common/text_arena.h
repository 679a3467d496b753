#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace lindenmoor {

// Keeps many small texts in a few large blocks. A stored text never moves, so the views that
// store() returns stay valid until clear(). One block serves thousands of texts, which keeps
// a list of a million entries free of a million allocations.
class TextArena {
public:
    // Copies text into the arena; the view stays valid until clear().
    std::string_view store(std::string_view text);

    void clear() noexcept;

    // Bytes held in blocks, used or not.
    std::size_t capacity() const noexcept { return m_capacity; }

private:
    static constexpr std::size_t kBlockSize = 256 * 1024;

    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_free = nullptr; // next free byte of the newest block
    std::size_t m_freeBytes = 0;
    std::size_t m_capacity = 0;
};

} // namespace lindenmoor
