#include "common/safe_file.h"

#include "common/error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lindenmoor {

namespace {

constexpr std::size_t kBufferBytes = 256 * 1024;

[[noreturn]] void fail(const std::string& path, int error)
{
    throw Error("Cannot write " + path + ": " + std::strerror(error));
}

} // namespace

SafeFileWriter::SafeFileWriter(std::string path)
    : m_path(std::move(path))
{
    // The new file lives in the target's folder, so putting it in place is one rename.
    std::string pattern = m_path + ".XXXXXX";
    m_descriptor = mkostemp(pattern.data(), O_CLOEXEC);
    if (m_descriptor < 0)
        fail(m_path, errno);
    m_temporaryPath = std::move(pattern);
    // Keep the mode an existing file had; a new one gets what the user's mask allows.
    struct stat existing { };
    if (stat(m_path.c_str(), &existing) == 0) {
        fchmod(m_descriptor, existing.st_mode & 07777);
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(m_descriptor, 0666 & ~mask);
    }
    m_buffer.reserve(kBufferBytes);
}

SafeFileWriter::~SafeFileWriter()
{
    discard();
}

void SafeFileWriter::write(std::string_view bytes)
{
    if (m_descriptor < 0)
        throw Error("Cannot write " + m_path + ": the file is closed");
    m_buffer.append(bytes);
    if (m_buffer.size() >= kBufferBytes)
        flush();
}

void SafeFileWriter::flush()
{
    std::size_t done = 0;
    while (done < m_buffer.size()) {
        const ssize_t wrote = ::write(m_descriptor, m_buffer.data() + done, m_buffer.size() - done);
        if (wrote < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            discard();
            fail(m_path, error);
        }
        done += static_cast<std::size_t>(wrote);
    }
    m_buffer.clear();
}

void SafeFileWriter::commit()
{
    flush();
    if (fsync(m_descriptor) != 0 || close(m_descriptor) != 0) {
        const int error = errno;
        m_descriptor = -1;
        discard();
        fail(m_path, error);
    }
    m_descriptor = -1;
    if (rename(m_temporaryPath.c_str(), m_path.c_str()) != 0) {
        const int error = errno;
        discard();
        fail(m_path, error);
    }
    m_temporaryPath.clear();
}

void SafeFileWriter::discard() noexcept
{
    if (m_descriptor >= 0)
        close(m_descriptor);
    m_descriptor = -1;
    if (!m_temporaryPath.empty())
        unlink(m_temporaryPath.c_str());
    m_temporaryPath.clear();
}

} // namespace lindenmoor
