#pragma once

#include <string>

namespace lindenmoor {

// Yes when the file's last-modified time can be read, however long its path; no for any
// failure (no such file, an empty or bad path, no access). Never reports.
bool fileExists(const std::string& path) noexcept;

} // namespace lindenmoor
