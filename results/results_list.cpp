/*
 * Keeps each entry as a view with a 32-bit size into an arena, stores each source path once under
 * a number, and keeps a duplicate-counting index that is built on the first already-listed test
 * and then kept in step by append and remove. A removal leaves the text's bytes in the arena as
 * dead weight until compaction copies the living texts into a new arena. The listener hears of
 * appends, removals and clears, the last two both before and after; tick changes are not reported.
 */
#include "results/results_list.h"

#include "common/error.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <string>

namespace lindenmoor {

namespace {
// Compaction waits for at least 4 MiB of removed text, so small lists never copy.
constexpr std::size_t kCompactionThreshold = 4 * 1024 * 1024;
}

const ResultsList::Entry& ResultsList::entry(std::size_t index) const
{
    // The message counts from 1, so index 4 of a three-entry list reads as entry 5 of a list that
    // holds 3.
    if (index >= m_entries.size())
        throw Error("Results list: there is no entry " + std::to_string(index + 1)
            + " (the list holds " + std::to_string(m_entries.size()) + ")");
    return m_entries[index];
}

std::string_view ResultsList::text(std::size_t index) const
{
    return entry(index).view();
}

bool ResultsList::ticked(std::size_t index) const
{
    return entry(index).ticked;
}

void ResultsList::setTicked(std::size_t index, bool ticked)
{
    // entry() is called only for its range check; it returns a const reference, so the element to
    // change is reached directly afterwards.
    entry(index); // range check
    m_entries[index].ticked = ticked;
}

std::uint32_t ResultsList::documentOf(std::string_view path)
{
    if (path.empty())
        return kNoDocument;
    // Results come document by document: the last one is the likely one.
    if (!m_documents.empty() && m_documents.back() == path)
        return static_cast<std::uint32_t>(m_documents.size() - 1);
    // A new path is stored in the document arena before it becomes a map key, so the key's view
    // outlives the caller's string.
    if (const auto found = m_documentIndex.find(path); found != m_documentIndex.end())
        return found->second;
    const std::string_view stored = m_documentArena.store(path);
    const auto index = static_cast<std::uint32_t>(m_documents.size());
    m_documents.push_back(stored);
    m_documentIndex.emplace(stored, index);
    return index;
}

void ResultsList::append(std::string_view text, const ResultSource& source)
{
    // Entry keeps its size in 32 bits, so longer texts are refused before anything is stored.
    if (text.size() > std::numeric_limits<std::uint32_t>::max())
        throw Error("Results list: a result of " + std::to_string(text.size())
            + " bytes is too long to list");
    const bool prefixed = source.prefixSize != 0;
    // A prefix must cover the whole path, fit inside the text, leave a separator of at most 255
    // bytes and begin with the path. For path "a.txt" and separator ": " the prefix is 7 and the
    // stored separator size 2.
    if (prefixed
        && (source.prefixSize < source.path.size() || source.prefixSize > text.size()
            || source.prefixSize - source.path.size() > UINT8_MAX
            || !text.starts_with(source.path)))
        throw Error("Results list: a result's source does not stand at its front");
    const std::uint32_t document = documentOf(source.path);
    const std::string_view stored = m_arena.store(text);
    m_entries.push_back({stored.data(), static_cast<std::uint32_t>(stored.size()), document,
        static_cast<std::uint32_t>(std::min<std::size_t>(source.element, UINT32_MAX)),
        static_cast<std::uint8_t>(prefixed ? source.prefixSize - source.path.size() : 0), prefixed,
        false});
    m_liveBytes += stored.size();
    // An unbuilt index is left alone; buildIndex will count this text when it is first needed.
    if (m_indexed)
        m_index.add(stored);
    if (m_listener)
        m_listener->appended();
}

std::string_view ResultsList::sourcePath(std::size_t index) const
{
    const std::uint32_t document = entry(index).document;
    return document == kNoDocument ? std::string_view() : m_documents[document];
}

std::size_t ResultsList::sourceElement(std::size_t index) const
{
    return entry(index).element;
}

std::string_view ResultsList::foundText(std::size_t index) const
{
    const Entry& found = entry(index);
    if (!found.prefixed)
        return found.view();
    // With no known document the prefix is the separator alone.
    const std::size_t pathSize
        = found.document == kNoDocument ? 0 : m_documents[found.document].size();
    return found.view().substr(pathSize + found.separatorSize);
}

void ResultsList::setAllTicked(bool ticked) noexcept
{
    for (Entry& each : m_entries)
        each.ticked = ticked;
}

bool ResultsList::isListed(std::string_view text) const
{
    // Built lazily here, which is why the index and its flag are mutable.
    if (!m_indexed)
        buildIndex();
    return m_index.contains(text);
}

void ResultsList::buildIndex() const
{
    m_index.clear();
    // Reserving first keeps the table from doubling again and again while a large list is counted.
    m_index.reserve(m_entries.size());
    for (const Entry& e : m_entries)
        m_index.add(e.view());
    m_indexed = true;
}

void ResultsList::remove(std::size_t index)
{
    const std::string_view removed = entry(index).view();
    // The listener hears of the removal while the entry is still there, and again after the erase
    // and any compaction.
    if (m_listener)
        m_listener->aboutToRemove(index);
    if (m_indexed)
        m_index.removeOne(removed);
    m_liveBytes -= removed.size();
    m_deadBytes += removed.size();
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    compactIfWasteful();
    if (m_listener)
        m_listener->removed(index);
}

// Removed texts stay in the arena; once they outweigh the living ones, copy the living ones
// into a fresh arena. The index holds views into the old one, so it is rebuilt as well.
void ResultsList::compactIfWasteful()
{
    // Both limits must be met: 5 MiB removed against 3 MiB living compacts, 5 MiB against 6 MiB
    // does not.
    if (m_deadBytes < kCompactionThreshold || m_deadBytes < m_liveBytes)
        return;
    TextArena fresh;
    for (Entry& e : m_entries)
        e.data = fresh.store(e.view()).data();
    m_arena = std::move(fresh);
    m_deadBytes = 0;
    if (m_indexed)
        buildIndex();
}

void ResultsList::clear()
{
    if (m_listener)
        m_listener->aboutToClear();
    m_entries.clear();
    // shrink_to_fit gives back the vector's capacity as well as its entries.
    m_entries.shrink_to_fit();
    m_index.clear();
    // The index goes back to unbuilt, so the next already-listed test counts from scratch.
    m_indexed = false;
    m_arena.clear();
    m_liveBytes = 0;
    m_deadBytes = 0;
    m_documents.clear();
    m_documentIndex.clear();
    m_documentArena.clear();
    if (m_listener)
        m_listener->cleared();
}

} // namespace lindenmoor
