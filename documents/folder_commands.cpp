/*
 * Turns paths and folder trees into document list entries, and removes entries by a substring
 * filter that ignores case. addPaths adds a non-folder as given and hands each folder to
 * addFolderTree. addFolderTree runs scanFolders with a file callback that drops lock files and
 * applies the path globs to the path below the root. It gathers matches locally and appends them
 * to the list only after the scan ends. Unreadable folders from every tree are gathered into one
 * outcome.
 */
#include "documents/folder_commands.h"

#include "common/long_path.h"
#include "common/path.h"
#include "common/run_observer.h"
#include "common/text.h"
#include "documents/document_list.h"
#include "documents/folder_scan.h"

#include <algorithm>

namespace lindenmoor {

bool isFolder(const std::string& path)
{
    struct stat info { };
    // A failed stat counts as not a folder, so addPaths adds such a path as a file.
    return statPath(path, info) && S_ISDIR(info.st_mode);
}

namespace {

// Collects matching positions first, then removes from the last back, so each earlier position
// stays valid; removing front to back would shift the later ones.
void removeEntries(DocumentList& documents, std::string_view filter, bool containing)
{
    // The filter is lowered once here, not once per entry.
    const std::string lowered = lowerCase(filter);
    std::string buffer;
    std::vector<std::size_t> positions;
    const std::size_t count = documents.count();
    for (std::size_t i = 0; i < count; ++i)
        if (containsLowered(documents.text(i), lowered, buffer) == containing)
            positions.push_back(i);
    for (auto position = positions.rbegin(); position != positions.rend(); ++position)
        documents.remove(*position);
}

} // namespace

const std::vector<std::string>& documentFilePatterns()
{
    static const std::vector<std::string> patterns{"*.doc", "*.dot", "*.docx", "*.docm", "*.dotx",
        "*.dotm", "*.rtf", "*.odt", "*.ott", "*.fodt", "*.xml", "*.htm", "*.html", "*.xhtml",
        "*.mht", "*.mhtml"};
    return patterns;
}

bool isLockOrTemporaryFile(std::string_view name) noexcept
{
    // Both tests look at the bare name: "~$a.docx" is caught by the first, ".~lock.a.docx#" by the
    // second.
    return name.starts_with('~') || name.starts_with(".~lock.");
}

FolderOutcome addFolderTree(DocumentList& documents, const std::string& root,
    const std::vector<std::string>& patterns, RunObserver& observer, const PathGlobs& globs)
{
    // Added once the scan is done: entries added between yields have the list's view brought up
    // to date at every one, which made a large scan a hundred times slower.
    std::vector<std::string> found;
    // Paths below root, without root and the separator after it.
    const auto relative = [&root](std::string_view path) {
        // min keeps the removal in range for a path shorter than root. For root "/data",
        // "/data/a/b.doc" loses five bytes to "/a/b.doc", then its leading "/" to give "a/b.doc".
        path.remove_prefix(std::min(root.size(), path.size()));
        while (path.starts_with('/'))
            path.remove_prefix(1);
        return path;
    };
    const auto takeFiles = [&](const std::string& folder, const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            if (isLockOrTemporaryFile(name))
                continue;
            std::string path = joinPath(folder, name);
            if (globs.empty() || globs.takesFile(relative(path)))
                found.push_back(std::move(path));
        }
    };
    FolderFilter enters;
    // With no globs, enters stays empty and scanFolders enters every folder it otherwise would.
    if (!globs.empty())
        enters = [&](const std::string& folder) { return globs.entersFolder(relative(folder)); };
    FolderScan scan = scanFolders(
        root, patterns, takeFiles, [&observer] { observer.yield(); }, enters);
    FolderOutcome outcome;
    for (std::string& path : found)
        documents.add(std::move(path));
    // found keeps its size after its strings are moved out, so this is the number of files
    // appended.
    outcome.added = found.size();
    outcome.unreadable = std::move(scan.unreadable);
    return outcome;
}

FolderOutcome addPaths(DocumentList& documents, const std::vector<std::string>& paths,
    const std::vector<std::string>& patterns, RunObserver& observer, const PathGlobs& globs)
{
    FolderOutcome outcome;
    for (const std::string& path : paths) {
        // Anything that is not a folder, including a path that does not exist, is added unchecked
        // and counted.
        if (!isFolder(path)) {
            documents.add(path);
            ++outcome.added;
            continue;
        }
        FolderOutcome tree = addFolderTree(documents, path, patterns, observer, globs);
        outcome.added += tree.added;
        for (std::string& folder : tree.unreadable)
            outcome.unreadable.push_back(std::move(folder));
    }
    return outcome;
}

void removeEntriesContaining(DocumentList& documents, std::string_view filter)
{
    removeEntries(documents, filter, true);
}

void removeEntriesNotContaining(DocumentList& documents, std::string_view filter)
{
    removeEntries(documents, filter, false);
}

} // namespace lindenmoor
