#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lindenmoor {

class DocumentList;
class Platform;
class StepReport;

// What the document-list commands of the main window work with. yield lets window events run
// during a scan; setBusy switches the main window's pointer.
struct FolderRun {
    Platform& platform;
    DocumentList& documents;
    std::function<void()> yield = [] {};
    std::function<void(bool busy)> setBusy = [](bool) {};
};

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

// "Remove Filenames Containing X" (containing) and "Remove Filenames Not Cont. X".
void removeFilenames(const FolderRun& run, bool containing, StepReport& report);

} // namespace lindenmoor
