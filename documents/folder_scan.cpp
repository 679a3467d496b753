#include "documents/folder_scan.h"

#include "common/path.h"
#include "common/text.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

namespace lindenmoor {

namespace fs = std::filesystem;

namespace {

std::string nameOf(const fs::directory_entry& entry)
{
    const std::u8string name = entry.path().filename().u8string();
    return std::string(name.begin(), name.end());
}

fs::path toPath(const std::string& text)
{
    return fs::path(std::u8string(text.begin(), text.end()));
}

// Entries of folder in name order; empty when it cannot be listed.
std::vector<fs::directory_entry> sortedEntries(const std::string& folder)
{
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    fs::directory_iterator it(toPath(folder), fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error))
        entries.push_back(*it);
    std::sort(entries.begin(), entries.end(),
        [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    return entries;
}

// The length of the UTF-8 character that starts at byte.
std::size_t characterLength(unsigned char byte)
{
    return byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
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
            n += characterLength(static_cast<unsigned char>(name[n]));
            ++p;
        } else if (p < pattern.size() && pattern[p] == name[n]) {
            ++n;
            ++p;
        } else if (starPattern != std::string_view::npos) {
            p = starPattern + 1;
            starName += characterLength(static_cast<unsigned char>(name[starName]));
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

bool matchesPattern(std::string_view name, std::string_view pattern)
{
    if (pattern == "*.*" || pattern == "*")
        return true;
    return matchesLowered(lowerCase(name), lowerCase(pattern));
}

std::vector<std::string> collectFolders(const std::string& root)
{
    std::vector<std::string> folders{root};
    std::set<fs::path> entered;
    std::error_code error;
    entered.insert(fs::canonical(toPath(root), error));
    for (std::size_t next = 0; next < folders.size(); ++next) {
        for (const fs::directory_entry& entry : sortedEntries(folders[next])) {
            const std::string name = nameOf(entry);
            if (name.starts_with('.') || !entry.is_directory(error))
                continue;
            const fs::path identity = fs::canonical(entry.path(), error);
            if (error || !entered.insert(identity).second)
                continue;
            folders.push_back(joinPath(folders[next], name));
        }
    }
    return folders;
}

std::vector<std::string> listFolderFiles(const std::string& folder, std::string_view pattern)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& entry : sortedEntries(folder)) {
        if (entry.is_directory(error))
            continue;
        std::string name = nameOf(entry);
        if (matchesPattern(name, pattern))
            names.push_back(std::move(name));
    }
    return names;
}

} // namespace lindenmoor
