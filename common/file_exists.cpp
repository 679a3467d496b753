#include "common/file_exists.h"

#include "common/long_path.h"

namespace lindenmoor {

bool fileExists(const std::string& path) noexcept
{
    // The last-modified time can be read exactly when stat succeeds.
    struct stat info { };
    return !path.empty() && statPath(path, info);
}

} // namespace lindenmoor
