#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lindenmoor {

// The folders of a scan: root first, then the folders below it level by level, each level
// grouped by parent and each group in name order. Hidden folders (names starting with ".")
// are not entered, and a folder reached a second time through a link is not entered again.
// A folder that cannot be listed is passed over.
std::vector<std::string> collectFolders(const std::string& root);

// The same walk, with the folders that could not be listed (they are passed over). yield
// lets window events run: after each folder is listed, and every few milliseconds while a
// long listing is looked through.
struct FolderScan {
    std::vector<std::string> folders;
    std::vector<std::string> unreadable;
};
FolderScan scanFolders(const std::string& root, const std::function<void()>& yield = {});

// The names of the files in folder that match pattern, in name order. Hidden files are
// included; folders, named pipes, devices and sockets are not. A folder that cannot be listed
// gives no names.
std::vector<std::string> listFolderFiles(const std::string& folder, std::string_view pattern);
// The same for names that match any of patterns, the folder listed once.
std::vector<std::string> listFolderFiles(
    const std::string& folder, const std::vector<std::string>& patterns);

// Whether name matches a file pattern: "*" any run of characters, "?" any one character,
// letters compared without regard to case. "*.*" matches every name, with or without a dot.
bool matchesPattern(std::string_view name, std::string_view pattern);

} // namespace lindenmoor
