#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lindenmoor {

// The folders of a scan: root first, then the folders below it level by level, each level
// grouped by parent and each group in name order. Hidden folders (names starting with ".")
// are not entered, and a folder reached a second time through a link is not entered again.
// A folder that cannot be opened or listed is passed over. Depth is not bounded by the
// system's longest path: each folder is opened relative to its parent.
std::vector<std::string> collectFolders(const std::string& root);

// The same walk, with the folders that could not be opened or listed (they are passed over,
// each named once). yield lets window events run: after each folder is listed, and every few
// milliseconds while a long listing is looked through.
struct FolderScan {
    std::vector<std::string> folders;
    std::vector<std::string> unreadable;
};
FolderScan scanFolders(const std::string& root, const std::function<void()>& yield = {});

// The same walk, listing files on the way: files is called for each folder entered, in scan
// order, with the folder and the names of its files that match patterns (as listFolderFiles
// gives them); it may take the names.
// enters, when given, says of each folder below root (by its path) whether it is entered.
using FolderFiles = std::function<void(const std::string& folder, std::vector<std::string>& names)>;
using FolderFilter = std::function<bool(const std::string& folder)>;
FolderScan scanFolders(const std::string& root, const std::vector<std::string>& patterns,
    const FolderFiles& files, const std::function<void()>& yield = {},
    const FolderFilter& enters = {});

// The names of the files in folder that match pattern, in name order. Hidden files are
// included; folders, named pipes, devices and sockets are not, and what cannot be looked at (a
// link that leads nowhere) is. A folder that cannot be listed gives no names.
std::vector<std::string> listFolderFiles(const std::string& folder, std::string_view pattern);
// The same for names that match any of patterns, the folder listed once.
std::vector<std::string> listFolderFiles(
    const std::string& folder, const std::vector<std::string>& patterns);

// Whether name matches a file pattern: "*" any run of characters, "?" any one character,
// letters compared without regard to case. "*.*" matches every name, with or without a dot.
bool matchesPattern(std::string_view name, std::string_view pattern);

} // namespace lindenmoor
