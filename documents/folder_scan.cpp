#include "documents/folder_scan.h"

#include "common/path.h"
#include "common/text.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <memory>
#include <set>
#include <system_error>

namespace lindenmoor {

namespace fs = std::filesystem;

namespace {

// How long a scan may keep the window from repainting.
constexpr auto kYieldInterval = std::chrono::milliseconds(15);

fs::path toPath(const std::string& text)
{
    return fs::path(std::u8string(text.begin(), text.end()));
}

// An entry of a folder: its name, and its kind where the listing tells it (none for a link,
// or where the file system does not say).
struct ListedEntry {
    std::string name;
    fs::file_type listedKind = fs::file_type::none;
};

fs::file_type listedKindOf([[maybe_unused]] const dirent& entry)
{
#if defined(_DIRENT_HAVE_D_TYPE)
    switch (entry.d_type) {
    case DT_REG:
        return fs::file_type::regular;
    case DT_DIR:
        return fs::file_type::directory;
    case DT_FIFO:
        return fs::file_type::fifo;
    case DT_SOCK:
        return fs::file_type::socket;
    case DT_BLK:
        return fs::file_type::block;
    case DT_CHR:
        return fs::file_type::character;
    default:
        break;
    }
#endif
    return fs::file_type::none;
}

// Entries of folder in name order; empty when it cannot be listed, and then listed is false.
// The folder is read as the system lists it: a listing through std::filesystem builds a path
// of every entry, parsed into its components, which costs more than the listing itself.
std::vector<ListedEntry> sortedEntries(const std::string& folder, bool* listed = nullptr)
{
    std::vector<ListedEntry> entries;
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(folder.c_str()), closedir);
    bool whole = directory != nullptr;
    while (directory) {
        errno = 0;
        const dirent* entry = readdir(directory.get());
        if (!entry) {
            whole = errno == 0;
            break;
        }
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            entries.push_back({entry->d_name, listedKindOf(*entry)});
    }
    if (!whole)
        entries.clear();
    if (listed)
        *listed = whole;
    std::sort(entries.begin(), entries.end(),
        [](const ListedEntry& a, const ListedEntry& b) { return a.name < b.name; });
    return entries;
}

// The kind of an entry, following links; a link that leads nowhere (or what cannot be looked
// at) is not_found.
fs::file_type kindOf(const std::string& folder, const ListedEntry& entry)
{
    if (entry.listedKind != fs::file_type::none)
        return entry.listedKind;
    std::error_code error;
    return fs::status(toPath(joinPath(folder, entry.name)), error).type();
}

// Folders, named pipes, devices and sockets (or links to them) are no documents. What cannot be
// looked at (a link that leads nowhere, no permission) is listed, so its report says why.
bool isListableFile(fs::file_type kind)
{
    switch (kind) {
    case fs::file_type::directory:
    case fs::file_type::fifo:
    case fs::file_type::socket:
    case fs::file_type::block:
    case fs::file_type::character:
        return false;
    default:
        return true;
    }
}

bool matchesAnyPattern(
    std::string_view loweredName, const std::vector<std::string>& loweredPatterns);

// The length of the UTF-8 character that starts at byte at of text; 1 for a byte that starts
// no valid sequence, so that names that are not UTF-8 (Latin-1 ones, say) match byte by byte.
std::size_t characterLength(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0xC2 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 1;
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

} // namespace

namespace {

bool matchesAnyPattern(
    std::string_view loweredName, const std::vector<std::string>& loweredPatterns)
{
    for (const std::string& pattern : loweredPatterns)
        if (pattern == "*.*" || pattern == "*" || matchesLowered(loweredName, pattern))
            return true;
    return false;
}

} // namespace

bool matchesPattern(std::string_view name, std::string_view pattern)
{
    if (pattern == "*.*" || pattern == "*")
        return true;
    return matchesLowered(lowerCase(name), lowerCase(pattern));
}

FolderScan scanFolders(const std::string& root, const std::function<void()>& yield)
{
    FolderScan scan;
    scan.folders.push_back(root);
    std::set<fs::path> entered;
    std::error_code error;
    entered.insert(fs::canonical(toPath(root), error));
    auto lastYield = std::chrono::steady_clock::now();
    const auto yieldNow = [&](bool always) {
        if (!yield)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (always || now - lastYield >= kYieldInterval) {
            yield();
            lastYield = std::chrono::steady_clock::now();
        }
    };
    for (std::size_t next = 0; next < scan.folders.size(); ++next) {
        bool listed = true;
        const std::vector<ListedEntry> entries = sortedEntries(scan.folders[next], &listed);
        yieldNow(true);
        if (!listed) {
            scan.unreadable.push_back(scan.folders[next]);
            continue;
        }
        const std::string folder = scan.folders[next];
        for (const ListedEntry& entry : entries) {
            yieldNow(false);
            const std::string& name = entry.name;
            if (name.starts_with('.') || name.find('?') != std::string::npos
                || kindOf(folder, entry) != fs::file_type::directory)
                continue;
            // A link back up the tree would be walked for ever: each folder is entered once.
            std::string path = joinPath(folder, name);
            const fs::path identity = fs::canonical(toPath(path), error);
            if (error || !entered.insert(identity).second)
                continue;
            scan.folders.push_back(std::move(path));
        }
    }
    return scan;
}

std::vector<std::string> collectFolders(const std::string& root)
{
    return scanFolders(root).folders;
}

std::vector<std::string> listFolderFiles(
    const std::string& folder, const std::vector<std::string>& patterns)
{
    std::vector<std::string> loweredPatterns;
    for (const std::string& pattern : patterns)
        loweredPatterns.push_back(lowerCase(pattern));
    std::vector<std::string> names;
    std::string lowered;
    for (ListedEntry& entry : sortedEntries(folder)) {
        lowerCaseInto(lowered, entry.name);
        if (matchesAnyPattern(lowered, loweredPatterns) && isListableFile(kindOf(folder, entry)))
            names.push_back(std::move(entry.name));
    }
    return names;
}

std::vector<std::string> listFolderFiles(const std::string& folder, std::string_view pattern)
{
    return listFolderFiles(folder, std::vector<std::string>{std::string(pattern)});
}

} // namespace lindenmoor
