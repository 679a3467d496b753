/*
 * Path helpers that take '/' as a separator on every platform, beside the native one, when joining
 * paths or finding their common folder.
 */
#include "common/path.h"

namespace lindenmoor {

char folderSeparator() noexcept
{
#ifdef _WIN32
    return '\\';
#else
    return '/';
#endif
}

std::string joinPath(std::string_view folder, std::string_view name)
{
    std::string path(folder);
    // An empty folder also gets a separator, so joining "" and "a" gives "/a" here.
    if (path.empty() || (path.back() != '/' && path.back() != folderSeparator()))
        path.push_back(folderSeparator());
    path.append(name);
    return path;
}

std::string_view sharedFolder(const std::vector<std::string_view>& paths)
{
    const auto isSeparator = [](char c) { return c == '/' || c == folderSeparator(); };
    // Cut back to the last separator, keeping it: the folder of what is left.
    const auto folderPart = [&](std::string_view text) {
        std::size_t end = text.size();
        while (end > 0 && !isSeparator(text[end - 1]))
            --end;
        return text.substr(0, end);
    };
    if (paths.empty())
        return {};
    std::string_view shared = folderPart(paths.front());
    for (const std::string_view path : paths) {
        std::size_t same = 0;
        while (same < shared.size() && same < path.size() && shared[same] == path[same])
            ++same;
        // Shared "/a/b/" against "/a/bc" matches through "/a/b", which cuts back to "/a/": a name
        // that merely starts alike never counts as a shared folder.
        shared = folderPart(shared.substr(0, same));
    }
    if (shared.size() > 1)
        shared.remove_suffix(1); // "/a/" is the folder "/a"; "/" stays the root
    return shared;
}

} // namespace lindenmoor
