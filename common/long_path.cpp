/*
 * Makes paths of PATH_MAX bytes or more usable by opening their folders one chunk at a time, each
 * chunk relative to the folder the previous chunk reached, and leaving the rest as a name in the
 * last folder reached. openPath and statPath build a LongPath, pass its folder and last piece to
 * openat or fstatat, and report its error through errno.
 */
#include "common/long_path.h"

#include <cerrno>
#include <climits>

namespace lindenmoor {

LongPath::LongPath(const std::string& path) noexcept
    : m_lastPiece(path.c_str())
{
    if (path.size() < PATH_MAX)
        return;
    std::size_t at = 0;
    // path is not empty here because its size is at least PATH_MAX. A relative path starts from
    // the working folder, since m_folder stays empty.
    if (path.front() == '/') {
        m_folder = FileDescriptor(open("/", kLookUpOnly));
        if (!m_folder) {
            m_error = errno;
            return;
        }
        at = path.find_first_not_of('/');
    }
    char piece[PATH_MAX];
    while (at != std::string::npos && path.size() - at >= PATH_MAX) {
        // As many whole names as fit; a single name never comes near PATH_MAX.
        const std::size_t end = path.rfind('/', at + PATH_MAX - 1);
        if (end == std::string::npos || end <= at) {
            m_error = ENAMETOOLONG;
            break;
        }
        piece[path.copy(piece, end - at, at)] = '\0';
        FileDescriptor next(openat(folder(), piece, kLookUpOnly));
        if (!next) {
            m_error = errno;
            break;
        }
        // Moving next in closes the previous folder, so only one descriptor is held at a time.
        m_folder = std::move(next);
        at = path.find_first_not_of('/', end);
    }
    // When only separators are left, the last folder reached is itself the target.
    m_lastPiece = at == std::string::npos ? "." : path.c_str() + at;
}

int LongPath::folder() const noexcept
{
    return m_folder ? m_folder.get() : AT_FDCWD;
}

FileDescriptor openPath(const std::string& path, int flags) noexcept
{
    const LongPath reached(path);
    if (reached.error()) {
        errno = reached.error();
        return {};
    }
    return FileDescriptor(openat(reached.folder(), reached.lastPiece(), flags | O_CLOEXEC));
}

bool statPath(const std::string& path, struct stat& info) noexcept
{
    const LongPath reached(path);
    if (reached.error()) {
        errno = reached.error();
        return false;
    }
    return fstatat(reached.folder(), reached.lastPiece(), &info, 0) == 0;
}

} // namespace lindenmoor
