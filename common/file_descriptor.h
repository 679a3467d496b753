#pragma once

#include <unistd.h>
#include <utility>

namespace lindenmoor {

// An open file descriptor, closed with its owner; -1 holds none.
class FileDescriptor {
public:
    FileDescriptor() noexcept = default;
    explicit FileDescriptor(int descriptor) noexcept
        : m_descriptor(descriptor)
    {
    }
    ~FileDescriptor()
    {
        if (m_descriptor >= 0)
            close(m_descriptor);
    }
    FileDescriptor(FileDescriptor&& other) noexcept
        : m_descriptor(std::exchange(other.m_descriptor, -1))
    {
    }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        FileDescriptor(std::move(other)).swap(*this);
        return *this;
    }

    int get() const noexcept { return m_descriptor; }
    explicit operator bool() const noexcept { return m_descriptor >= 0; }
    // Gives the descriptor up to a new owner (fdopendir, say).
    int release() noexcept { return std::exchange(m_descriptor, -1); }

private:
    void swap(FileDescriptor& other) noexcept { std::swap(m_descriptor, other.m_descriptor); }

    int m_descriptor = -1;
};

} // namespace lindenmoor
