#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lindenmoor {

// The folders of a scan: root first, then the folders below it level by level, each level
// grouped by parent and each group in name order. Hidden folders (names starting with ".")
// are not entered, and a folder reached a second time through a link is not entered again.
// A folder that cannot be listed is passed over.
std::vector<std::string> collectFolders(const std::string& root);

// The names of the files in folder that match pattern, in name order. Hidden files are
// included; folders are not. A folder that cannot be listed gives no names.
std::vector<std::string> listFolderFiles(const std::string& folder, std::string_view pattern);

// Whether name matches a file pattern: "*" any run of characters, "?" any one character,
// letters compared without regard to case. "*.*" matches every name, with or without a dot.
bool matchesPattern(std::string_view name, std::string_view pattern);

} // namespace lindenmoor
