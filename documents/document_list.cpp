/*
 * Keeps document paths in order in a vector and tells an optional listener of each change: after
 * an append, and both before and after a removal or a clear.
 */
#include "documents/document_list.h"

#include "common/error.h"

namespace lindenmoor {

namespace {
void checkIndex(std::size_t index, std::size_t count)
{
    // Runs before any listener call, so a bad index notifies nothing. The message counts from 1:
    // index 3 in a list of 3 reads "no entry 4 (the list holds 3)".
    if (index >= count)
        throw Error("Document list: there is no entry " + std::to_string(index + 1)
            + " (the list holds " + std::to_string(count) + ")");
}
} // namespace

void DocumentList::add(std::string path)
{
    m_entries.push_back(std::move(path));
    if (m_listener)
        m_listener->appended();
}

const std::string& DocumentList::text(std::size_t index) const
{
    checkIndex(index, m_entries.size());
    return m_entries[index];
}

void DocumentList::remove(std::size_t index)
{
    checkIndex(index, m_entries.size());
    if (m_listener)
        m_listener->aboutToRemove(index);
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    if (m_listener)
        m_listener->removed(index);
}

void DocumentList::clear()
{
    if (m_listener)
        m_listener->aboutToClear();
    m_entries.clear();
    m_entries.shrink_to_fit();
    if (m_listener)
        m_listener->cleared();
}

} // namespace lindenmoor
