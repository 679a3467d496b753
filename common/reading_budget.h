#pragma once

#include "common/memory_ceiling.h"

#include <algorithm>
#include <cstddef>
#include <optional>

namespace lindenmoor {

// The most one document's read may take; see ReadingBudget.
struct ReadingLimits {
    std::size_t unpackedBytes = std::size_t{1} << 30;
    std::size_t elements = 10'000'000; // some 400 MB of the markup of ordinary documents
    std::size_t importDepth = 8;
    std::size_t memoryBytes = MemoryCeiling::kDefaultBytes;
};

// What reading one document may take, shared by everything read for it: the parts it unpacks
// (each time one is read, in packages nested in packages too), the elements its markup holds,
// how deep its imports nest, and the memory its large buffers hold at once. Readers find the
// budget of the document being read on their thread (current()), so that an imported package
// or part draws on the document's budget, not a fresh one.
//
// Memory is also taken from the run's ceiling when there is one. A read that is the only one
// of its run (alone) and finds no room has failed; one that shares the ceiling with other
// reads is given up with NoRoomYet, to be done again alone.
class ReadingBudget {
public:
    using Limits = ReadingLimits;

    explicit ReadingBudget(
        Limits limits = {}, MemoryCeiling* ceiling = nullptr, bool alone = true) noexcept
        : m_limits(limits)
        , m_ceiling(ceiling)
        , m_alone(alone)
    {
    }
    // Gives back to the ceiling whatever is still held, kept bytes no result took among them.
    ~ReadingBudget();
    ReadingBudget(const ReadingBudget&) = delete;
    ReadingBudget& operator=(const ReadingBudget&) = delete;

    // Each throws Error saying which limit the document passes.
    void unpack(std::size_t bytes);
    void countElements(std::size_t count);
    void enterImport();
    void leaveImport() noexcept;

    // Memory: throws Error past the document's limit or, when alone, past the ceiling;
    // NoRoomYet when the ceiling is shared and has no room now.
    void take(std::size_t bytes);
    void giveBack(std::size_t bytes) noexcept;
    // The bytes held now that stay taken after the read, for the result it gives.
    void keepForResult(std::size_t bytes) noexcept;
    MemoryHold resultHold() noexcept;

    std::size_t held() const noexcept { return m_held; }
    const Limits& limits() const noexcept { return m_limits; }

    // The budget of the document being read on this thread; nullptr outside any read.
    static ReadingBudget* current() noexcept;

private:
    [[noreturn]] void throwPastMemory() const;

    Limits m_limits;
    MemoryCeiling* m_ceiling;
    bool m_alone;
    std::size_t m_unpacked = 0;
    std::size_t m_elements = 0;
    std::size_t m_importDepth = 0;
    std::size_t m_held = 0;
    std::size_t m_kept = 0;
};

// One level of content inside the document (an import, an embedded document) while it lives:
// as deep as the current read's budget allows (Error past it); nothing outside any read.
class ImportDepth {
public:
    ImportDepth()
        : m_budget(ReadingBudget::current())
    {
        if (m_budget)
            m_budget->enterImport();
    }
    ~ImportDepth()
    {
        if (m_budget)
            m_budget->leaveImport();
    }
    ImportDepth(const ImportDepth&) = delete;
    ImportDepth& operator=(const ImportDepth&) = delete;

private:
    ReadingBudget* m_budget;
};

// Thrown (not as an Error: no reader may take it for damage) when a read that shares its
// run's ceiling finds no room; the read is to be done again on its own.
struct NoRoomYet { };

// Makes budget the current one on this thread while it lives.
class ReadingScope {
public:
    explicit ReadingScope(ReadingBudget& budget) noexcept;
    ~ReadingScope();
    ReadingScope(const ReadingScope&) = delete;
    ReadingScope& operator=(const ReadingScope&) = delete;

private:
    ReadingBudget* m_previous;
};

// A read of one document from its start: gives it a budget of its own with the default limits
// unless a budget is current already (the caller's, or the document's that imports this).
class DocumentReadScope {
public:
    DocumentReadScope();
    DocumentReadScope(const DocumentReadScope&) = delete;
    DocumentReadScope& operator=(const DocumentReadScope&) = delete;

private:
    std::optional<ReadingBudget> m_own;
    std::optional<ReadingScope> m_scope;
};

// The memory one buffer holds, drawn from the current budget (none outside a read) and given
// back when it is resized down or dropped. Made and used on the thread of the read.
class BudgetedBytes {
public:
    BudgetedBytes() noexcept
        : m_budget(ReadingBudget::current())
    {
    }
    explicit BudgetedBytes(std::size_t bytes)
        : BudgetedBytes()
    {
        resize(bytes);
    }
    ~BudgetedBytes() { resize(0); }
    BudgetedBytes(const BudgetedBytes&) = delete;
    BudgetedBytes& operator=(const BudgetedBytes&) = delete;

    // Throws as ReadingBudget::take when growing; never when shrinking.
    void resize(std::size_t bytes)
    {
        if (!m_budget)
            return;
        if (bytes > m_bytes)
            m_budget->take(bytes - m_bytes);
        else
            m_budget->giveBack(m_bytes - bytes);
        m_bytes = bytes;
    }
    // Grows to at least bytes.
    void atLeast(std::size_t bytes)
    {
        if (bytes > m_bytes)
            resize(bytes);
    }
    std::size_t bytes() const noexcept { return m_bytes; }
    // What is held stays taken for the read's result (ReadingBudget::resultHold).
    void keepForResult() noexcept
    {
        if (m_budget)
            m_budget->keepForResult(m_bytes);
        m_bytes = 0;
    }

private:
    ReadingBudget* m_budget;
    std::size_t m_bytes = 0;
};

// Makes room in a string or vector for more elements, growing it as the standard library
// would (doubling), its new room drawn from memory before it is made. Both rooms are held for
// the moment the elements move; memory then holds the new room (and whatever it held beside).
template <class Container>
void growWithin(Container& container, std::size_t more, BudgetedBytes& memory)
{
    if (container.size() + more <= container.capacity())
        return;
    constexpr std::size_t element = sizeof(typename Container::value_type);
    const std::size_t old = container.capacity();
    const std::size_t grown = std::max(old * 2, container.size() + more);
    memory.resize(memory.bytes() + grown * element);
    container.reserve(grown);
    memory.resize(memory.bytes() - std::min(memory.bytes(), old * element));
}

} // namespace lindenmoor
