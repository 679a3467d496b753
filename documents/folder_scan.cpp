#include "documents/folder_scan.h"

#include "common/path.h"
#include "common/text.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <system_error>

namespace lindenmoor {

namespace fs = std::filesystem;

namespace {

// How long a scan may keep the window from repainting.
constexpr auto kYieldInterval = std::chrono::milliseconds(15);

std::string nameOf(const fs::directory_entry& entry)
{
    const std::u8string name = entry.path().filename().u8string();
    return std::string(name.begin(), name.end());
}

fs::path toPath(const std::string& text)
{
    return fs::path(std::u8string(text.begin(), text.end()));
}

struct ListedEntry {
    std::string name;
    fs::directory_entry entry;
};

// Entries of folder in name order; empty when it cannot be listed, and then listed is false.
// Names are taken once and compared as strings: comparing paths builds two paths a comparison.
std::vector<ListedEntry> sortedEntries(const std::string& folder, bool* listed = nullptr)
{
    std::vector<ListedEntry> entries;
    std::error_code error;
    fs::directory_iterator it(toPath(folder), error);
    for (; !error && it != fs::directory_iterator(); it.increment(error))
        entries.push_back({nameOf(*it), *it});
    if (listed)
        *listed = !error;
    std::sort(entries.begin(), entries.end(),
        [](const ListedEntry& a, const ListedEntry& b) { return a.name < b.name; });
    return entries;
}

// Folders, named pipes, devices and sockets (or links to them) are no documents. What cannot be
// looked at (a link that leads nowhere, no permission) is listed, so its report says why.
bool isListableFile(const fs::directory_entry& entry)
{
    std::error_code error;
    // The listing tells the kind of most entries: only links (and entries of a kind the file
    // system does not give) are looked up.
    if (entry.is_regular_file(error))
        return true;
    switch (entry.status(error).type()) {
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
        for (const auto& [name, entry] : entries) {
            yieldNow(false);
            if (name.starts_with('.') || name.find('?') != std::string::npos
                || !entry.is_directory(error))
                continue;
            // A link back up the tree would be walked for ever: each folder is entered once.
            const fs::path identity = fs::canonical(entry.path(), error);
            if (error || !entered.insert(identity).second)
                continue;
            scan.folders.push_back(joinPath(scan.folders[next], name));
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
    for (auto& [name, entry] : sortedEntries(folder)) {
        lowerCaseInto(lowered, name);
        if (matchesAnyPattern(lowered, loweredPatterns) && isListableFile(entry))
            names.push_back(std::move(name));
    }
    return names;
}

std::vector<std::string> listFolderFiles(const std::string& folder, std::string_view pattern)
{
    return listFolderFiles(folder, std::vector<std::string>{std::string(pattern)});
}

} // namespace lindenmoor
