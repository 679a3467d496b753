#include "common/file_exists.h"

#include <filesystem>
#include <system_error>

namespace lindenmoor {

bool fileExists(const std::string& path) noexcept
{
    try {
        if (path.empty())
            return false;
        std::error_code error;
        (void)std::filesystem::last_write_time(
            std::filesystem::path(std::u8string(path.begin(), path.end())), error);
        return !error;
    } catch (...) {
        return false; // this test answers no rather than report
    }
}

} // namespace lindenmoor
