#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace lindenmoor {

// The advances of the words measured in one format: words and advances each back to back in
// one array, found through an open-addressing table of their hashes, so that a lookup reads
// a few adjacent slots rather than a chain of separately allocated nodes.
class WordWidths {
public:
    // The advances of word (word.size() of them), or null when it has not been measured.
    const float* find(std::u32string_view word) const noexcept;
    // Keeps the advances of a word not yet kept.
    void add(std::u32string_view word, const float* advances);

    std::size_t size() const noexcept { return m_count; }

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t at = 0; // into m_characters and m_advances
        std::uint32_t length = 0; // 0: empty
    };

    static std::uint64_t hashOf(std::u32string_view word) noexcept;
    std::size_t slotOf(std::uint64_t hash, std::u32string_view word) const noexcept;
    void grow();

    std::vector<Slot> m_slots;
    std::vector<char32_t> m_characters;
    std::vector<float> m_advances;
    std::size_t m_count = 0;
};

} // namespace lindenmoor
