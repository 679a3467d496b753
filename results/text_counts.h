#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace lindenmoor {

// How many times each text is held, in one flat table: looked up in a step or two, and let go
// at once however many texts it counts (a table of nodes takes a free per text). The texts
// are not copied; each must stay where it is while counted.
class TextCounts {
public:
    bool contains(std::string_view text) const noexcept;
    // Texts over 4 GiB are not counted (the results list holds none).
    void add(std::string_view text);
    // One fewer of text; nothing when it is not counted.
    void removeOne(std::string_view text) noexcept;
    void clear() noexcept;
    void reserve(std::size_t texts);
    std::size_t distinct() const noexcept { return m_used; }

private:
    struct Slot {
        const char* data = nullptr;
        std::uint32_t size = 0;
        std::uint32_t count = 0; // 0: the slot is free
        std::size_t hash = 0;
        std::string_view view() const noexcept { return {data, size}; }
    };

    // Where text is, or the free slot where it would go. The table is not empty.
    std::size_t slotOf(std::string_view text, std::size_t hash) const noexcept;
    void rehash(std::size_t slots);

    std::vector<Slot> m_slots; // a power of two of them, or none
    std::size_t m_used = 0;
};

} // namespace lindenmoor
