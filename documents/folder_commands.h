#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lindenmoor {

class DocumentList;
class Platform;
class StepReport;

// What the folder commands work with. yield lets window events run during a scan; setBusy
// switches the main window's pointer.
struct FolderRun {
    Platform& platform;
    DocumentList& documents;
    std::function<void()> yield = [] {};
    std::function<void(bool busy)> setBusy = [](bool) {};
};

// Appends to documents the files of the folder tree at root whose names match pattern, the
// root's files first, then each level of folders below it, each in name order. Names
// starting with "~" (a word processor's lock and temporary files) are left out. Returns the
// folders that could not be read.
std::vector<std::string> addFolderTree(
    const FolderRun& run, const std::string& root, std::string_view pattern);

// One message for the folders a scan had to pass over: how many, and the first few.
void tellUnreadableFolders(Platform& platform, const std::vector<std::string>& folders);

// "Add All Word File(s) In Folder": asks for an extension and a folder, then adds every file
// of the folder tree with that extension.
void addAllWordFilesInFolder(const FolderRun& run, StepReport& report);

// Files and folders dropped on the document list: a file as dropped, a folder's whole tree.
void addDroppedPaths(const FolderRun& run, const std::vector<std::string>& paths);

// "Load Sample/Example Files": adds every file of the Samples folder beside the program,
// then offers to open that folder.
void loadSampleFiles(const FolderRun& run, const std::string& programFolder, StepReport& report);

// The filename filters: remove every entry whose full path contains filter (or does not),
// ignoring case.
void removeEntriesContaining(DocumentList& documents, std::string_view filter);
void removeEntriesNotContaining(DocumentList& documents, std::string_view filter);

// "Remove Filenames Containing X" (containing) and "Remove Filenames Not Cont. X".
void removeFilenames(const FolderRun& run, bool containing, StepReport& report);

} // namespace lindenmoor
