#pragma once

#include <cerrno>
#include <fcntl.h>
#include <streambuf>
#include <sys/stat.h>
#include <unistd.h>

namespace lindenmoor {

// A stream buffer over a file descriptor that remembers why a write failed, so that the
// command line can say so: a full disk, a closed pipe.
class FdOutputBuffer final : public std::streambuf {
public:
    explicit FdOutputBuffer(int descriptor) noexcept
        : m_descriptor(descriptor)
    {
        setp(m_buffer, m_buffer + sizeof m_buffer);
    }
    ~FdOutputBuffer() override { sync(); }

    // The errno of the first failed write; 0 when none failed.
    int error() const noexcept { return m_error; }

    // Writes bytes straight to the descriptor, after what is held back: one write call when
    // the system takes them in one. False when a write failed.
    bool writeNow(const char* bytes, std::size_t size) noexcept
    {
        if (!drain())
            return false;
        while (size > 0) {
            const ssize_t wrote = ::write(m_descriptor, bytes, size);
            if (wrote < 0) {
                if (errno == EINTR)
                    continue;
                if (!m_error)
                    m_error = errno;
                return false;
            }
            bytes += wrote;
            size -= static_cast<std::size_t>(wrote);
        }
        return true;
    }

    // Asks for a pipe that holds more (up to what the system lets anyone ask for), so that
    // writes no larger than PIPE_BUF wake its reader less often. Nothing when refused.
    void enlargePipe() const noexcept
    {
#if defined(F_SETPIPE_SZ)
        ::fcntl(m_descriptor, F_SETPIPE_SZ, 1024 * 1024);
#endif
    }

    // Whether the descriptor is a pipe or FIFO, which other programs may write to as well.
    bool isPipe() const noexcept
    {
        struct stat status { };
        return ::fstat(m_descriptor, &status) == 0 && S_ISFIFO(status.st_mode);
    }

protected:
    int_type overflow(int_type c) override
    {
        if (!drain())
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override
    {
        return drain() ? 0 : -1;
    }

private:
    bool drain() noexcept
    {
        const char* at = pbase();
        while (at < pptr()) {
            const ssize_t wrote = ::write(m_descriptor, at, static_cast<std::size_t>(pptr() - at));
            if (wrote < 0) {
                if (errno == EINTR)
                    continue;
                if (!m_error)
                    m_error = errno;
                setp(m_buffer, m_buffer + sizeof m_buffer); // what could not be written is lost
                return false;
            }
            at += wrote;
        }
        setp(m_buffer, m_buffer + sizeof m_buffer);
        return m_error == 0;
    }

    int m_descriptor;
    int m_error = 0;
    char m_buffer[64 * 1024];
};

} // namespace lindenmoor
