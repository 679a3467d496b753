/*
 * Enforces one document's reading limits and tracks the memory its read holds, checking the
 * document's own limit first and then the run's ceiling when there is one. A thread-local pointer
 * names the budget of the read under way. ReadingScope sets it and restores the previous one when
 * it ends, so scopes must nest. DocumentReadScope installs a fresh budget only when none is
 * current.
 */
#include "common/reading_budget.h"

#include "common/error.h"

#include <string>

namespace lindenmoor {

namespace {

// One per thread, so reads on different threads each see their own budget.
thread_local ReadingBudget* t_current = nullptr;

std::string mebibytes(std::size_t bytes)
{
    return std::to_string(bytes >> 20) + " MiB";
}

} // namespace

ReadingBudget::~ReadingBudget()
{
    if (m_ceiling && m_held)
        m_ceiling->giveBack(m_held);
}

void ReadingBudget::unpack(std::size_t bytes)
{
    m_unpacked += bytes;
    if (m_unpacked > m_limits.unpackedBytes)
        throw Error("The document is damaged: its parts unpack to more than the limit of "
            + mebibytes(m_limits.unpackedBytes) + " for a document");
}

void ReadingBudget::countElements(std::size_t count)
{
    m_elements += count;
    if (m_elements > m_limits.elements)
        throw Error("The document is damaged: it holds more than the limit of "
            + std::to_string(m_limits.elements) + " elements");
}

void ReadingBudget::enterImport()
{
    // Checked before the increment: with a limit of 8, eight nested imports succeed and the ninth
    // throws.
    if (m_importDepth >= m_limits.importDepth)
        throw Error("imported content is nested more than " + std::to_string(m_limits.importDepth)
            + " deep");
    ++m_importDepth;
}

void ReadingBudget::leaveImport() noexcept
{
    --m_importDepth;
}

void ReadingBudget::throwPastMemory() const
{
    throw Error("The document takes more memory to read than the limit of "
        + mebibytes(m_limits.memoryBytes) + " for a document");
}

void ReadingBudget::take(std::size_t bytes)
{
    // The document's own limit comes first, so a read too large for it fails with Error, not
    // NoRoomYet; clamping m_held keeps the subtraction from wrapping.
    if (bytes > m_limits.memoryBytes - std::min(m_held, m_limits.memoryBytes))
        throwPastMemory();
    if (m_ceiling && !m_ceiling->tryTake(bytes)) {
        if (m_alone)
            throwPastMemory();
        throw NoRoomYet();
    }
    m_held += bytes;
}

void ReadingBudget::giveBack(std::size_t bytes) noexcept
{
    if (m_ceiling)
        m_ceiling->giveBack(bytes);
    m_held -= bytes;
}

void ReadingBudget::keepForResult(std::size_t bytes) noexcept
{
    m_kept += bytes;
}

MemoryHold ReadingBudget::resultHold() noexcept
{
    const std::size_t kept = m_kept;
    m_kept = 0;
    // Kept bytes leave this budget's count without going back to the ceiling; the returned hold
    // gives them back when it ends.
    m_held -= kept;
    if (!m_ceiling)
        return {};
    return MemoryHold(*m_ceiling, kept);
}

ReadingBudget* ReadingBudget::current() noexcept
{
    return t_current;
}

ReadingScope::ReadingScope(ReadingBudget& budget) noexcept
    : m_previous(t_current)
{
    t_current = &budget;
}

ReadingScope::~ReadingScope()
{
    t_current = m_previous;
}

DocumentReadScope::DocumentReadScope()
{
    if (ReadingBudget::current())
        return;
    m_own.emplace();
    m_scope.emplace(*m_own);
}

} // namespace lindenmoor
