#pragma once

#include "common/file_descriptor.h"

#include <fcntl.h>
#include <string>
#include <sys/stat.h>

namespace lindenmoor {

// How to open a folder that is only looked in by name, never listed: no permission to read it
// is needed where the system has O_PATH.
#ifdef O_PATH
inline constexpr int kLookUpOnly = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
inline constexpr int kLookUpOnly = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// A path of any length, made usable by the calls that take a folder and a name (openat,
// fstatat). The system refuses a path of PATH_MAX bytes or more however deep folders go; such a
// path is walked a piece at a time, each piece shorter than PATH_MAX and opened relative to the
// folder the piece before it reached, links followed as the system follows them in one path.
// A short path costs nothing: it is its own last piece, relative to the working folder.
// Refers into the path it was made from, which must outlive it.
class LongPath {
public:
    explicit LongPath(const std::string& path) noexcept;

    // 0 when the folder of the last piece was reached; otherwise why not, an errno value.
    int error() const noexcept { return m_error; }
    // The folder the last piece is relative to: AT_FDCWD for a short path.
    int folder() const noexcept;
    // The rest of the path from folder(): "." when nothing but separators is left.
    const char* lastPiece() const noexcept { return m_lastPiece; }

private:
    FileDescriptor m_folder;
    const char* m_lastPiece;
    int m_error = 0;
};

// open(2) of a path of any length, O_CLOEXEC added; holds none, errno set, when it fails.
FileDescriptor openPath(const std::string& path, int flags) noexcept;

// stat(2) of a path of any length, links followed; false, errno set, when it fails.
bool statPath(const std::string& path, struct stat& info) noexcept;

} // namespace lindenmoor
