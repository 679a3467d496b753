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
    if (path.empty() || (path.back() != '/' && path.back() != folderSeparator()))
        path.push_back(folderSeparator());
    path.append(name);
    return path;
}

} // namespace lindenmoor
