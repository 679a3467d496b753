#pragma once

#include <cerrno>
#include <streambuf>
#include <unistd.h>

namespace lindenmoor {

// A stream buffer over a file descriptor that remembers why a read failed (a descriptor that
// is closed, a folder given as input), which a stream would take for the end of the input.
class FdInputBuffer final : public std::streambuf {
public:
    explicit FdInputBuffer(int descriptor) noexcept
        : m_descriptor(descriptor)
    {
        setg(m_buffer, m_buffer, m_buffer);
    }

    // The errno of the failed read; 0 when none failed.
    int error() const noexcept { return m_error; }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        while (!m_error) {
            const ssize_t got = ::read(m_descriptor, m_buffer, sizeof m_buffer);
            if (got > 0) {
                setg(m_buffer, m_buffer, m_buffer + got);
                return traits_type::to_int_type(*gptr());
            }
            if (got == 0)
                break;
            if (errno != EINTR)
                m_error = errno;
        }
        return traits_type::eof();
    }

private:
    int m_descriptor;
    int m_error = 0;
    char m_buffer[64 * 1024];
};

} // namespace lindenmoor
