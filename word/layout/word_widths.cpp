/*
 * Keeps the advances of words measured in one format, with each word's characters and advances
 * appended to two parallel arrays. A power-of-two open-addressing table with linear probing maps a
 * word's hash to its offset and length there. add grows the table before it would be more than
 * half full, so every probe in slotOf meets an empty slot and ends. Nothing is ever removed, so
 * offsets once stored stay valid.
 */
#include "word/layout/word_widths.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace lindenmoor {

std::uint64_t WordWidths::hashOf(std::u32string_view word) noexcept
{
    // FNV-1a over whole characters, finished with a multiply so that the low bits, which pick
    // the slot, depend on every character.
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const char32_t c : word)
        hash = (hash ^ c) * 0x100000001b3u;
    return (hash ^ (hash >> 29)) * 0xbf58476d1ce4e5b9u;
}

// Returns the slot holding word, or else the first empty slot on its probe path. It needs a
// non-empty table and a non-empty word, since length 0 marks an empty slot.
std::size_t WordWidths::slotOf(std::uint64_t hash, std::u32string_view word) const noexcept
{
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const Slot& candidate = m_slots[slot];
        if (candidate.length == 0)
            return slot;
        if (candidate.hash == hash && candidate.length == word.size()
            && std::memcmp(
                   m_characters.data() + candidate.at, word.data(), word.size() * sizeof(char32_t))
                == 0)
            return slot;
    }
}

const float* WordWidths::find(std::u32string_view word) const noexcept
{
    // An empty table would make the mask underflow in slotOf, so it is answered before any probe.
    if (m_slots.empty() || word.empty())
        return nullptr;
    const Slot& slot = m_slots[slotOf(hashOf(word), word)];
    return slot.length ? m_advances.data() + slot.at : nullptr;
}

void WordWidths::add(std::u32string_view word, const float* advances)
{
    if (word.empty())
        return;
    // Slot offsets and lengths are 32-bit, so the arrays may not outgrow that range.
    if (m_characters.size() + word.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("too many words measured");
    // Keeps the table at most half full: with 64 slots, adding the 33rd word grows it to 128.
    if ((m_count + 1) * 2 > m_slots.size())
        grow();
    const std::uint64_t hash = hashOf(word);
    Slot& slot = m_slots[slotOf(hash, word)];
    // On a duplicate, the advances kept first stay and the new ones are ignored.
    if (slot.length)
        return; // kept already
    slot = {hash, static_cast<std::uint32_t>(m_characters.size()),
        static_cast<std::uint32_t>(word.size())};
    m_characters.insert(m_characters.end(), word.begin(), word.end());
    m_advances.insert(m_advances.end(), advances, advances + word.size());
    ++m_count;
}

void WordWidths::grow()
{
    // The first table has 64 slots and each growth doubles it. Rehashing uses the stored hashes
    // and needs no comparisons, since the kept words are already distinct.
    std::vector<Slot> old(std::max<std::size_t>(64, m_slots.size() * 2));
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& kept : old) {
        if (!kept.length)
            continue;
        std::size_t slot = kept.hash & mask;
        while (m_slots[slot].length)
            slot = (slot + 1) & mask;
        m_slots[slot] = kept;
    }
}

} // namespace lindenmoor
