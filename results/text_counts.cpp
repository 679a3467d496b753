/*
 * Counts texts in an open-addressing table of power-of-two size, probing linearly from each text's
 * hash and keeping the hash in the slot so most mismatches are rejected without comparing bytes.
 * Removal shifts later members of the probe run back instead of leaving markers, so a lookup can
 * stop at the first free slot.
 */
#include "results/text_counts.h"

#include <functional>

namespace lindenmoor {

namespace {

constexpr std::size_t kSmallestTable = 16;

// Kept at most 70 % full, so that a search meets a free slot soon.
bool tooFull(std::size_t used, std::size_t slots) noexcept
{
    // A table of 16 slots takes 11 distinct texts; the 12th gives 120 ≥ 112 and doubles it to 32.
    return used * 10 >= slots * 7;
}

std::size_t hashOf(std::string_view text) noexcept
{
    return std::hash<std::string_view>{}(text);
}

} // namespace

std::size_t TextCounts::slotOf(std::string_view text, std::size_t hash) const noexcept
{
    const std::size_t mask = m_slots.size() - 1;
    // The loop ends because tooFull always leaves a free slot, and the mask wraps the search past
    // the last slot.
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = m_slots[at];
        if (slot.count == 0 || (slot.hash == hash && slot.view() == text))
            return at;
    }
}

bool TextCounts::contains(std::string_view text) const noexcept
{
    return !m_slots.empty() && m_slots[slotOf(text, hashOf(text))].count != 0;
}

void TextCounts::add(std::string_view text)
{
    if (text.size() > UINT32_MAX)
        return;
    if (m_slots.empty() || tooFull(m_used + 1, m_slots.size()))
        rehash(m_slots.empty() ? kSmallestTable : m_slots.size() * 2);
    const std::size_t hash = hashOf(text);
    Slot& slot = m_slots[slotOf(text, hash)];
    if (slot.count == 0) {
        slot = {text.data(), static_cast<std::uint32_t>(text.size()), 0, hash};
        ++m_used;
    }
    ++slot.count;
}

void TextCounts::removeOne(std::string_view text) noexcept
{
    if (m_slots.empty())
        return;
    std::size_t freed = slotOf(text, hashOf(text));
    if (m_slots[freed].count == 0 || --m_slots[freed].count != 0)
        return;
    --m_used;
    // Close the gap: a later text of the same run moves back into it unless its own place is
    // after the gap (so that every text stays reachable from its place without a free slot).
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = (freed + 1) & mask; m_slots[at].count != 0; at = (at + 1) & mask) {
        const std::size_t home = m_slots[at].hash & mask;
        const bool homeInGap
            = freed <= at ? (home <= freed || home > at) : (home <= freed && home > at);
        if (homeInGap) {
            m_slots[freed] = m_slots[at];
            freed = at;
        }
    }
    m_slots[freed] = {};
}

void TextCounts::clear() noexcept
{
    std::vector<Slot>().swap(m_slots);
    m_used = 0;
}

void TextCounts::reserve(std::size_t texts)
{
    std::size_t slots = m_slots.empty() ? kSmallestTable : m_slots.size();
    // For 1,000 texts the slots double from 16 until 1000 × 10 < slots × 7, which first holds at
    // 2048.
    while (tooFull(texts, slots))
        slots *= 2;
    if (slots != m_slots.size())
        rehash(slots);
}

void TextCounts::rehash(std::size_t slots)
{
    std::vector<Slot> old(slots);
    old.swap(m_slots);
    const std::size_t mask = slots - 1;
    for (const Slot& slot : old) {
        if (slot.count == 0)
            continue;
        std::size_t at = slot.hash & mask;
        // Each stored text is distinct, so only a free slot is searched for, without comparing
        // texts.
        while (m_slots[at].count != 0)
            at = (at + 1) & mask;
        m_slots[at] = slot;
    }
}

} // namespace lindenmoor
