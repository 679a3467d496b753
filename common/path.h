#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lindenmoor {

// The platform's folder separator: '/' here, '\' on Windows.
char folderSeparator() noexcept;

// folder, one separator, name: a folder that already ends with a separator (a root folder)
// gets no second one.
std::string joinPath(std::string_view folder, std::string_view name);

// The deepest folder that holds every one of paths ("/" when only the root does); empty when
// they share none, or for none. A view into the first path.
std::string_view sharedFolder(const std::vector<std::string_view>& paths);

} // namespace lindenmoor
