#include "common/safe_file.h"

#include "common/error.h"
#include "common/path.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace lindenmoor {

namespace {

constexpr std::size_t kBufferBytes = 256 * 1024;
constexpr int kMaxLinks = 40; // as the kernel's own limit on links followed

[[noreturn]] void fail(const std::string& path, int error)
{
    throw Error("Cannot write " + path + ": " + std::strerror(error));
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The path with every link at its end followed, also one that leads to nothing yet (then the
// file is made where the link points, as a shell redirection would). The folders on the way
// are left as they are: the new file only has to be beside the target.
std::string followLinks(const std::string& path)
{
    std::string current = path;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat info { };
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;
        char target[PATH_MAX];
        const ssize_t length = readlink(current.c_str(), target, sizeof target - 1);
        if (length < 0)
            return current;
        const std::string next(target, static_cast<std::size_t>(length));
        current = next.starts_with('/') ? next : joinPath(folderOf(current), next);
    }
    fail(path, ELOOP);
}

// A name beside path that nothing has yet, made and opened for writing. The file is made
// with the mode the user's mask (and the folder's default access lists) give new files; the
// mask is never changed to be read, since other threads may be making files meanwhile.
int makeNewFile(const std::string& path, std::string& made, RemovedOnSignal& removedOnSignal)
{
    static constexpr char kLetters[]
        = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = path + ".";
        for (int i = 0; i < 6; ++i)
            name += kLetters[pick(random)];
        // Registered before it is made, so that no signal finds it made and not registered;
        // a name already taken is never registered, so a signal never removes another's file.
        if (access(name.c_str(), F_OK) == 0)
            continue;
        removedOnSignal = RemovedOnSignal(name);
        const int descriptor
            = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (descriptor >= 0) {
            made = std::move(name);
            return descriptor;
        }
        const int error = errno;
        removedOnSignal.forget();
        if (error != EEXIST) {
            errno = error;
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
}

// Gives a new file the owner, group and mode of the file it is to replace; false when the
// process may not (another owner, a group the user is not in, set-id bits the system clears).
bool takeOver(int descriptor, const struct stat& old) noexcept
{
    // The owner first: changing it clears the set-id bits of the mode.
    if (fchown(descriptor, old.st_uid, old.st_gid) != 0
        || fchmod(descriptor, old.st_mode & 07777) != 0)
        return false;
    struct stat made { };
    return fstat(descriptor, &made) == 0 && made.st_uid == old.st_uid && made.st_gid == old.st_gid
        && (made.st_mode & 07777) == (old.st_mode & 07777);
}

std::string cannotKeepOwnership(int error)
{
    return std::string("a new file could not be given its owner, group and mode, and the file "
                       "itself cannot be written (")
        + std::strerror(error) + ")";
}

// Renames from to to unless to exists: 0, or the reason (EEXIST when it does).
int renameWithoutReplacing(const std::string& from, const std::string& to) noexcept
{
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP)
        return errno;
#endif
    // Elsewhere, or where the file system does not offer it (NFS, some FUSE file systems): a
    // second name, which link() makes only where there is none.
    if (link(from.c_str(), to.c_str()) == 0) {
        unlink(from.c_str());
        return 0;
    }
    if (errno != EPERM && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP)
        return errno;
    // Without hard links either (some network shares): the name claimed by an empty file,
    // which only then is replaced.
    const int claim = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
    if (claim < 0)
        return errno;
    close(claim);
    if (rename(from.c_str(), to.c_str()) == 0)
        return 0;
    const int error = errno;
    unlink(to.c_str());
    return error;
}

} // namespace

FileExistsError::FileExistsError(const std::string& path)
    : Error(
        "Cannot write " + path + ": a file of that name was made meanwhile and was left as it is")
    , m_path(path)
{
}

std::string SafeFileWriter::whyNotWritable(const std::string& path)
{
    if (path.empty())
        return std::strerror(ENOENT);
    struct stat existing { };
    const bool exists = stat(path.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return std::strerror(EISDIR);
    if (exists && !S_ISREG(existing.st_mode))
        return {};
    std::string target;
    try {
        target = followLinks(path);
    } catch (const Error&) {
        return std::strerror(ELOOP);
    }
    const std::string folder = folderOf(target);
    struct stat folderInfo { };
    if (stat(folder.c_str(), &folderInfo) != 0)
        return "the folder " + folder + " does not exist";
    if (!S_ISDIR(folderInfo.st_mode))
        return folder + " is not a folder";
    std::string made;
    RemovedOnSignal removedOnSignal;
    const int probe = makeNewFile(target, made, removedOnSignal);
    if (probe >= 0) {
        const bool keepsOwnership = !exists || takeOver(probe, existing);
        close(probe);
        unlink(made.c_str());
        if (keepsOwnership || access(path.c_str(), W_OK) == 0)
            return {};
        return cannotKeepOwnership(EACCES);
    }
    const int error = errno;
    const bool folderRefused = error == EACCES || error == EPERM || error == EROFS;
    if (exists && folderRefused && access(path.c_str(), W_OK) == 0)
        return {}; // written in place
    return std::strerror(error);
}

SafeFileWriter::SafeFileWriter(std::string path, IfExists ifExists)
    : m_path(std::move(path))
    , m_ifExists(ifExists)
{
    if (m_path.empty())
        fail(m_path, ENOENT);
    struct stat existing { };
    const bool exists = stat(m_path.c_str(), &existing) == 0;
    if (exists && ifExists == IfExists::Refuse)
        throw FileExistsError(m_path);
    if (exists && S_ISDIR(existing.st_mode))
        fail(m_path, EISDIR);
    if (exists && !S_ISREG(existing.st_mode)) {
        // Without blocking: a named pipe that no program reads would wait for ever.
        openDirect(O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        m_mode = Mode::Direct;
        const int flags = fcntl(m_descriptor, F_GETFL);
        if (flags >= 0)
            fcntl(m_descriptor, F_SETFL, flags & ~O_NONBLOCK);
        m_buffer.reserve(kBufferBytes);
        return;
    }
    m_target = followLinks(m_path);
    struct stat followed { };
    if (exists
        && (stat(m_target.c_str(), &followed) != 0 || followed.st_dev != existing.st_dev
            || followed.st_ino != existing.st_ino)) {
        // A link that names no path (such as /proc/self/fd/1 to a file since renamed): the
        // file can only be written where it is.
        openDirect(O_WRONLY | O_CLOEXEC | O_NOCTTY);
        m_mode = Mode::InPlace;
        m_buffer.reserve(kBufferBytes);
        return;
    }
    m_descriptor = makeNewFile(m_target, m_temporaryPath, m_removedOnSignal);
    if (m_descriptor < 0) {
        const int error = errno;
        // A file the user may write, in a folder the user may not.
        const bool folderRefused = error == EACCES || error == EPERM || error == EROFS;
        if (!exists || !folderRefused)
            fail(m_path, error);
        openDirect(O_WRONLY | O_CLOEXEC | O_NOCTTY);
        m_mode = Mode::InPlace;
    } else {
        if (exists && !takeOver(m_descriptor, existing))
            openInPlaceOfReplacement();
    }
    m_buffer.reserve(kBufferBytes);
}

SafeFileWriter::~SafeFileWriter()
{
    discard();
}

void SafeFileWriter::openDirect(int flags)
{
    m_descriptor = open(m_path.c_str(), flags);
    if (m_descriptor >= 0)
        return;
    if (errno == ENXIO)
        throw Error("Cannot write " + m_path + ": no program is reading from it");
    fail(m_path, errno);
}

// A saved file never changes hands: when its successor cannot have its owner, group and mode,
// the file itself is written, as a shell redirection would.
void SafeFileWriter::openInPlaceOfReplacement()
{
    discard();
    m_descriptor = open(m_path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (m_descriptor < 0)
        throw Error("Cannot write " + m_path + ": " + cannotKeepOwnership(errno));
    m_mode = Mode::InPlace;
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
    if (m_mode == Mode::InPlace && !m_truncated) {
        if (ftruncate(m_descriptor, 0) != 0) {
            const int error = errno;
            discard();
            fail(m_path, error);
        }
        m_truncated = true;
    }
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
    if (m_descriptor < 0)
        throw Error("Cannot write " + m_path + ": the file is closed");
    flush();
    // A device or pipe has nothing to sync: only what it refuses to take is a failure.
    const bool synced = fsync(m_descriptor) == 0
        || (m_mode == Mode::Direct && (errno == EINVAL || errno == EROFS));
    const int syncError = errno;
    const bool closed = close(m_descriptor) == 0;
    const int closeError = errno;
    m_descriptor = -1;
    if (!synced || !closed) {
        discard();
        fail(m_path, synced ? closeError : syncError);
    }
    if (m_mode == Mode::Replace)
        putInPlace();
}

void SafeFileWriter::putInPlace()
{
    const int error = m_ifExists == IfExists::Refuse
        ? renameWithoutReplacing(m_temporaryPath, m_target)
        : (rename(m_temporaryPath.c_str(), m_target.c_str()) == 0 ? 0 : errno);
    if (error != 0) {
        discard();
        if (error == EEXIST && m_ifExists == IfExists::Refuse)
            throw FileExistsError(m_path);
        fail(m_path, error);
    }
    m_removedOnSignal.forget();
    m_temporaryPath.clear();
}

void SafeFileWriter::discard() noexcept
{
    if (m_descriptor >= 0)
        close(m_descriptor);
    m_descriptor = -1;
    if (!m_temporaryPath.empty())
        unlink(m_temporaryPath.c_str());
    m_removedOnSignal.forget();
    m_temporaryPath.clear();
}

} // namespace lindenmoor
