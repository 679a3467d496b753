#pragma once

#include <atomic>
#include <cstddef>

namespace lindenmoor {

// The memory a run's documents may hold at once, however many are read at a time: the large
// buffers of every read (a file's bytes, a part unpacked, a text being built) are taken from
// it while they live, and a text read ahead keeps its share until it is taken. Thread-safe.
class MemoryCeiling {
public:
    static constexpr std::size_t kDefaultBytes = std::size_t{512} << 20;

    explicit MemoryCeiling(std::size_t bytes = forThisProcess()) noexcept
        : m_capacity(bytes)
    {
    }
    MemoryCeiling(const MemoryCeiling&) = delete;
    MemoryCeiling& operator=(const MemoryCeiling&) = delete;

    std::size_t capacity() const noexcept { return m_capacity; }
    std::size_t inUse() const noexcept { return m_used.load(std::memory_order_relaxed); }

    // Takes bytes when they fit under the ceiling now; false (and nothing taken) otherwise.
    bool tryTake(std::size_t bytes) noexcept;
    void giveBack(std::size_t bytes) noexcept;

    // 512 MiB, or less where the machine has less than four times that, or the process may
    // map less than twice that beyond what it maps already (ulimit -v, -d).
    static std::size_t forThisProcess() noexcept;

private:
    std::size_t m_capacity;
    std::atomic<std::size_t> m_used{0};
};

// Bytes taken from a ceiling, given back when the hold ends.
class MemoryHold {
public:
    MemoryHold() noexcept = default;
    // bytes must have been taken from ceiling already.
    MemoryHold(MemoryCeiling& ceiling, std::size_t bytes) noexcept
        : m_ceiling(&ceiling)
        , m_bytes(bytes)
    {
    }
    MemoryHold(MemoryHold&& other) noexcept
        : m_ceiling(other.m_ceiling)
        , m_bytes(other.m_bytes)
    {
        other.m_bytes = 0;
    }
    MemoryHold& operator=(MemoryHold&& other) noexcept
    {
        if (this != &other) {
            release();
            m_ceiling = other.m_ceiling;
            m_bytes = other.m_bytes;
            other.m_bytes = 0;
        }
        return *this;
    }
    ~MemoryHold() { release(); }

    std::size_t bytes() const noexcept { return m_bytes; }

private:
    void release() noexcept
    {
        if (m_ceiling && m_bytes)
            m_ceiling->giveBack(m_bytes);
        m_bytes = 0;
    }

    MemoryCeiling* m_ceiling = nullptr;
    std::size_t m_bytes = 0;
};

} // namespace lindenmoor
