#include "common/file_bytes.h"

#include "common/error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace lindenmoor {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};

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

std::string megabytes(std::size_t bytes)
{
    return std::to_string(bytes / (1024 * 1024)) + " MiB";
}

} // namespace

std::string readFileBytes(const std::string& path, std::size_t limit)
{
    if (path.empty())
        throw Error("The file does not exist: the path is empty");
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        failOpening(errno);
    struct stat info { };
    if (fstat(fileno(file.get()), &info) != 0)
        failOpening(errno);
    if (S_ISDIR(info.st_mode))
        throw Error("The path is a folder, not a file");
    if (S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) > limit)
        throw Error("The file is too large to read ("
            + megabytes(static_cast<std::size_t>(info.st_size)) + "; the limit is "
            + megabytes(limit) + ")");

    std::string bytes;
    if (S_ISREG(info.st_mode))
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[64 * 1024];
    while (true) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        bytes.append(chunk, got);
        if (bytes.size() > limit)
            throw Error("The file is too large to read (over " + megabytes(limit) + ")");
        if (got < sizeof chunk) {
            if (std::ferror(file.get()))
                throw Error(std::string("The file cannot be read: ") + std::strerror(errno));
            return bytes;
        }
    }
}

} // namespace lindenmoor
