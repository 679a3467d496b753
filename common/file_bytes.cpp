#include "common/file_bytes.h"

#include "common/error.h"
#include "common/long_path.h"
#include "common/reading_budget.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lindenmoor {

namespace {

[[noreturn]] void failOpening(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        throw Error("The file does not exist");
    case EACCES:
    case EPERM:
        throw Error("The file cannot be read: permission denied");
    default:
        throw Error(std::string("The file cannot be read: ") + std::strerror(error));
    }
}

void requireRegularFile(const struct stat& info)
{
    if (S_ISDIR(info.st_mode))
        throw Error("The path is a folder, not a file");
    if (!S_ISREG(info.st_mode))
        throw Error(std::string("The path is ") + describeFileKind(info.st_mode)
            + ", not a file; only files are read");
}

std::string megabytes(std::size_t bytes)
{
    return std::to_string(bytes / (1024 * 1024)) + " MiB";
}

} // namespace

const char* describeFileKind(unsigned mode) noexcept
{
    switch (mode & S_IFMT) {
    case S_IFREG:
        return "a file";
    case S_IFDIR:
        return "a folder";
    case S_IFIFO:
        return "a named pipe";
    case S_IFCHR:
    case S_IFBLK:
        return "a device";
    case S_IFSOCK:
        return "a socket";
    case S_IFLNK:
        return "a link";
    default:
        return "not a file";
    }
}

std::string readFileBytes(const std::string& path, std::size_t limit, BudgetedBytes* memory)
{
    if (path.empty())
        throw Error("The file does not exist: the path is empty");
    // A path too long for the system is walked once, for the look and the opening.
    const LongPath reached(path);
    if (reached.error())
        failOpening(reached.error());
    // A device is not even opened (opening one can act: rewind a tape, start a watchdog).
    struct stat info { };
    if (fstatat(reached.folder(), reached.lastPiece(), &info, 0) != 0)
        failOpening(errno);
    requireRegularFile(info);
    // Opened without blocking, in case a pipe took the file's place since: opening one would
    // wait for a writer for ever. The flag means nothing to a regular file.
    const FileDescriptor file(openat(
        reached.folder(), reached.lastPiece(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!file)
        failOpening(errno);
    if (fstat(file.get(), &info) != 0)
        failOpening(errno);
    requireRegularFile(info);
    if (static_cast<std::size_t>(info.st_size) > limit)
        throw Error("The file is too large to read ("
            + megabytes(static_cast<std::size_t>(info.st_size)) + "; the limit is "
            + megabytes(limit) + ")");

    // Read straight into a string of the stated size; a file that grows while it is read is
    // taken further through a buffer, up to the limit.
    if (memory)
        memory->atLeast(static_cast<std::size_t>(info.st_size));
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t filled = 0;
    char chunk[64 * 1024];
    while (true) {
        const bool full = filled == bytes.size();
        const ssize_t got = full ? read(file.get(), chunk, sizeof chunk)
                                 : read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw Error(std::string("The file cannot be read: ") + std::strerror(errno));
        }
        if (got == 0) {
            bytes.resize(filled);
            return bytes;
        }
        if (full) {
            if (memory)
                growWithin(bytes, static_cast<std::size_t>(got), *memory);
            bytes.append(chunk, static_cast<std::size_t>(got));
        }
        filled += static_cast<std::size_t>(got);
        if (filled > limit)
            throw Error("The file is too large to read (over " + megabytes(limit) + ")");
    }
}

} // namespace lindenmoor
