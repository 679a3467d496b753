#pragma once

#include "documents/path_globs.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lindenmoor {

class DocumentList;
class RunObserver;

// What adding files from folders did.
struct FolderOutcome {
    std::size_t added = 0;
    std::vector<std::string> unreadable; // folders that could not be opened or listed: passed over
};

// The file names of every document format read, as folder scans take them by default: not
// plain text, which is taken only when asked for.
const std::vector<std::string>& documentFilePatterns();

// Whether a file name is a word processor's lock or temporary file: "~$report.docx",
// "~WRL0001.tmp", ".~lock.report.docx#".
bool isLockOrTemporaryFile(std::string_view name) noexcept;

// Appends to documents the files of the folder tree at root whose names match any of
// patterns, the root's files first, then each level of folders below it, each folder's files
// in name order, added as the folder is listed. Lock and temporary files of word processors are
// left out, and what globs leave out by the path below root. The observer may yield after
// each folder and while a long folder is looked through.
FolderOutcome addFolderTree(DocumentList& documents, const std::string& root,
    const std::vector<std::string>& patterns, RunObserver& observer, const PathGlobs& globs = {});

// Whether path names a folder (long paths and names that are not UTF-8 included).
bool isFolder(const std::string& path);

// Appends paths in order: a file (or anything that is not a folder) as given, a folder's tree
// as addFolderTree adds it.
FolderOutcome addPaths(DocumentList& documents, const std::vector<std::string>& paths,
    const std::vector<std::string>& patterns, RunObserver& observer, const PathGlobs& globs = {});

// The filename filters: remove every entry whose full path contains filter (or does not),
// ignoring case.
void removeEntriesContaining(DocumentList& documents, std::string_view filter);
void removeEntriesNotContaining(DocumentList& documents, std::string_view filter);

} // namespace lindenmoor
