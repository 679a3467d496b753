#include "documents/folder_scan.h"

#include "common/file_descriptor.h"
#include "common/long_path.h"
#include "common/path.h"
#include "common/text.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace lindenmoor {

namespace {

// How long a scan may keep the window from repainting.
constexpr auto kYieldInterval = std::chrono::milliseconds(15);

constexpr int kListingFlags = O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC;

// The length of the UTF-8 character that starts at byte at of text; 1 for a byte that starts
// no valid sequence, so that names that are not UTF-8 (Latin-1 ones, say) match byte by byte.
std::size_t characterLength(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0xC2 ? 1
        : lead < 0xE0                      ? 2
        : lead < 0xF0                      ? 3
        : lead < 0xF5                      ? 4
                                           : 1;
    if (length == 1 || length > text.size() - at)
        return 1;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
            return 1;
    return length;
}

bool matchesLowered(std::string_view name, std::string_view pattern)
{
    // Iterative wildcard matching: remember the last star and retry past it on a mismatch.
    std::size_t n = 0, p = 0;
    std::size_t starPattern = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starPattern = p++;
            starName = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            n += characterLength(name, n);
            ++p;
        } else if (p < pattern.size() && pattern[p] == name[n]) {
            ++n;
            ++p;
        } else if (starPattern != std::string_view::npos) {
            p = starPattern + 1;
            starName += characterLength(name, starName);
            n = starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool matchesAnyPattern(
    std::string_view loweredName, const std::vector<std::string>& loweredPatterns)
{
    for (const std::string& pattern : loweredPatterns)
        if (pattern == "*.*" || pattern == "*" || matchesLowered(loweredName, pattern))
            return true;
    return false;
}

// What an entry is, as far as a scan cares.
enum class EntryKind {
    Folder,
    File,
    NoDocument, // a named pipe, a device, a socket
    NotSaid, // a link, or the file system does not say
};

struct ListedEntry {
    std::string name;
    EntryKind kind;
};

EntryKind kindOfMode(mode_t mode)
{
    if (S_ISDIR(mode))
        return EntryKind::Folder;
    if (S_ISFIFO(mode) || S_ISSOCK(mode) || S_ISBLK(mode) || S_ISCHR(mode))
        return EntryKind::NoDocument;
    return EntryKind::File;
}

EntryKind listedKindOf([[maybe_unused]] const dirent& entry)
{
#if defined(_DIRENT_HAVE_D_TYPE)
    switch (entry.d_type) {
    case DT_REG:
        return EntryKind::File;
    case DT_DIR:
        return EntryKind::Folder;
    case DT_FIFO:
    case DT_SOCK:
    case DT_BLK:
    case DT_CHR:
        return EntryKind::NoDocument;
    default:
        break;
    }
#endif
    return EntryKind::NotSaid;
}

// The kind of an entry of the open folder, links followed. What cannot be looked at (a link
// that leads nowhere, no permission) counts as a file: listed, its report says why.
EntryKind kindOf(int folder, const ListedEntry& entry)
{
    if (entry.kind != EntryKind::NotSaid)
        return entry.kind;
    struct stat info { };
    return fstatat(folder, entry.name.c_str(), &info, 0) == 0 ? kindOfMode(info.st_mode)
                                                              : EntryKind::File;
}

// Lets window events run after each folder, and every kYieldInterval while one is listed.
class YieldClock {
public:
    explicit YieldClock(const std::function<void()>& yield)
        : m_yield(yield)
    {
    }
    void folderDone()
    {
        if (!m_yield)
            return;
        m_yield();
        m_last = std::chrono::steady_clock::now();
    }
    void listing()
    {
        if (m_yield && std::chrono::steady_clock::now() - m_last >= kYieldInterval)
            folderDone();
    }

private:
    const std::function<void()>& m_yield;
    std::chrono::steady_clock::time_point m_last = std::chrono::steady_clock::now();
};

// What a scan takes from a folder, each in name order.
struct FolderListing {
    std::vector<std::string> files; // matching the patterns
    std::vector<std::string> folders; // to be entered
};

// Lists the open folder: the files whose names match loweredPatterns, and the folders to enter
// when enterFolders. False, with nothing listed, when the folder cannot be listed through.
// The folder is read as the system lists it: a listing through std::filesystem builds a path
// of every entry, parsed into its components, which costs more than the listing itself.
bool listFolder(FileDescriptor folder, const std::vector<std::string>& loweredPatterns,
    bool enterFolders, FolderListing& listing, YieldClock& clock)
{
    listing.files.clear();
    listing.folders.clear();
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(fdopendir(folder.get()), closedir);
    if (!directory)
        return false;
    folder.release();
    std::vector<ListedEntry> entries;
    while (true) {
        errno = 0;
        const dirent* entry = readdir(directory.get());
        if (!entry) {
            if (errno != 0)
                return false;
            break;
        }
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            entries.push_back({entry->d_name, listedKindOf(*entry)});
    }
    std::sort(entries.begin(), entries.end(),
        [](const ListedEntry& a, const ListedEntry& b) { return a.name < b.name; });

    const int opened = dirfd(directory.get());
    std::string lowered;
    for (ListedEntry& entry : entries) {
        clock.listing();
        const bool enterable = enterFolders && !entry.name.starts_with('.')
            && entry.name.find('?') == std::string::npos;
        bool wanted = false;
        if (!loweredPatterns.empty()) {
            lowerCaseInto(lowered, entry.name);
            wanted = matchesAnyPattern(lowered, loweredPatterns);
        }
        if (!enterable && !wanted)
            continue;
        const EntryKind kind = kindOf(opened, entry);
        if (kind == EntryKind::Folder) {
            if (enterable)
                listing.folders.push_back(std::move(entry.name));
        } else if (wanted && kind != EntryKind::NoDocument) {
            listing.files.push_back(std::move(entry.name));
        }
    }
    return true;
}

std::vector<std::string> loweredAll(const std::vector<std::string>& patterns)
{
    std::vector<std::string> lowered;
    for (const std::string& pattern : patterns)
        lowered.push_back(lowerCase(pattern));
    return lowered;
}

} // namespace

bool matchesPattern(std::string_view name, std::string_view pattern)
{
    if (pattern == "*.*" || pattern == "*")
        return true;
    return matchesLowered(lowerCase(name), lowerCase(pattern));
}

FolderScan scanFolders(const std::string& root, const std::vector<std::string>& patterns,
    const FolderFiles& files, const std::function<void()>& yield, const FolderFilter& enters)
{
    constexpr std::size_t kNoParent = static_cast<std::size_t>(-1);
    // A folder waiting to be entered: its path, its parent's place in scan.folders and where its
    // name starts in the path.
    struct Waiting {
        std::string path;
        std::size_t parent;
        std::size_t nameAt;
    };
    FolderScan scan;
    const std::vector<std::string> loweredPatterns = loweredAll(patterns);
    YieldClock clock(yield);
    FolderListing listing;
    // A link back up the tree would be walked for ever: each folder, known by its device and
    // inode, is entered once.
    std::set<std::pair<dev_t, ino_t>> entered;
    // Folders are opened relative to their parent, so that no path grows too long for the
    // system. The walk is breadth first and each level grouped by parent: only the parent of
    // the folders being entered is kept open, opened again by its path for its group.
    FileDescriptor parent;
    std::size_t parentAt = kNoParent;
    const auto parentFolder = [&](std::size_t at) {
        if (parentAt != at) {
            parent = openPath(scan.folders[at], kLookUpOnly);
            parentAt = at;
        }
        return parent.get();
    };
    std::deque<Waiting> waiting;
    waiting.push_back({root, kNoParent, 0});
    while (!waiting.empty()) {
        Waiting next = std::move(waiting.front());
        waiting.pop_front();
        const bool isRoot = next.parent == kNoParent;
        const char* name = next.path.c_str() + next.nameAt;
        FileDescriptor folder = isRoot
            ? openPath(next.path, kListingFlags)
            : FileDescriptor(openat(parentFolder(next.parent), name, kListingFlags));
        // One that cannot be opened is still known where it can be looked at, so that it is
        // named once however many links lead to it.
        struct stat info { };
        const bool known = folder ? fstat(folder.get(), &info) == 0
            : isRoot              ? statPath(next.path, info)
                                  : fstatat(parentFolder(next.parent), name, &info, 0) == 0;
        if (known && !entered.insert({info.st_dev, info.st_ino}).second)
            continue;
        if (!known || !listFolder(std::move(folder), loweredPatterns, true, listing, clock)) {
            scan.unreadable.push_back(std::move(next.path));
            clock.folderDone();
            continue;
        }
        const std::size_t at = scan.folders.size();
        scan.folders.push_back(std::move(next.path));
        for (const std::string& child : listing.folders) {
            std::string path = joinPath(scan.folders[at], child);
            if (enters && !enters(path))
                continue;
            const std::size_t nameAt = path.size() - child.size();
            waiting.push_back({std::move(path), at, nameAt});
        }
        if (files)
            files(scan.folders[at], listing.files);
        clock.folderDone();
    }
    return scan;
}

FolderScan scanFolders(const std::string& root, const std::function<void()>& yield)
{
    return scanFolders(root, {}, {}, yield);
}

std::vector<std::string> collectFolders(const std::string& root)
{
    return scanFolders(root).folders;
}

std::vector<std::string> listFolderFiles(
    const std::string& folder, const std::vector<std::string>& patterns)
{
    const std::function<void()> noYield;
    YieldClock clock(noYield);
    FolderListing listing;
    listFolder(openPath(folder, kListingFlags), loweredAll(patterns), false, listing, clock);
    return std::move(listing.files);
}

std::vector<std::string> listFolderFiles(const std::string& folder, std::string_view pattern)
{
    return listFolderFiles(folder, std::vector<std::string>{std::string(pattern)});
}

} // namespace lindenmoor
