#pragma once

#include <string>
#include <string_view>

namespace lindenmoor {

// The platform's folder separator: '/' here, '\' on Windows.
char folderSeparator() noexcept;

// folder, one separator, name: a folder that already ends with a separator (a root folder)
// gets no second one.
std::string joinPath(std::string_view folder, std::string_view name);

} // namespace lindenmoor
