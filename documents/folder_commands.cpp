#include "documents/folder_commands.h"

#include "common/messages.h"
#include "common/path.h"
#include "common/platform.h"
#include "common/step_report.h"
#include "common/text.h"
#include "documents/document_list.h"
#include "documents/folder_scan.h"

#include <filesystem>

namespace lindenmoor {

namespace {

constexpr std::size_t kFoldersNamed = 5;

bool isFolder(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_directory(
        std::filesystem::path(std::u8string(path.begin(), path.end())), error);
}

void removeEntries(DocumentList& documents, std::string_view filter, bool containing)
{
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

std::vector<std::string> addFolderTree(
    const FolderRun& run, const std::string& root, std::string_view pattern)
{
    const FolderScan scan = scanFolders(root, run.yield);
    for (const std::string& folder : scan.folders)
        for (const std::string& name : listFolderFiles(folder, pattern))
            if (!name.starts_with('~'))
                run.documents.add(joinPath(folder, name));
    return scan.unreadable;
}

void tellUnreadableFolders(Platform& platform, const std::vector<std::string>& folders)
{
    if (folders.empty())
        return;
    std::string text = std::to_string(folders.size())
        + (folders.size() == 1 ? " folder could not be read and was skipped:"
                               : " folders could not be read and were skipped:");
    for (std::size_t i = 0; i < folders.size() && i < kFoldersNamed; ++i)
        text += "\r" + folders[i];
    if (folders.size() > kFoldersNamed)
        text += "\r...";
    showMessage(platform, std::move(text));
}

void addAllWordFilesInFolder(const FolderRun& run, StepReport& report)
{
    std::string extension;
    report.step(100, [&] {
        extension = run.platform.inputBox({"Enter file extension to load:\r\r(* for all files, txt "
                                           "for all txt files, doc for all doc files, etc.)",
            "", "doc"});
    });
    if (extension.empty())
        return;
    std::string folder;
    report.step(104, [&] { folder = run.platform.browseFolder("Please select folder:"); });
    if (folder.empty())
        return;
    run.setBusy(true);
    std::vector<std::string> unreadable;
    // The answer is used as typed: "*" lists every file, "doc" the .doc files.
    report.step(112, [&] { unreadable = addFolderTree(run, folder, "*." + extension); });
    run.setBusy(false);
    tellUnreadableFolders(run.platform, unreadable);
}

void addDroppedPaths(const FolderRun& run, const std::vector<std::string>& paths)
{
    std::vector<std::string> unreadable;
    for (const std::string& path : paths) {
        if (!isFolder(path)) {
            run.documents.add(path);
            continue;
        }
        for (std::string& folder : addFolderTree(run, path, "*.*"))
            unreadable.push_back(std::move(folder));
    }
    tellUnreadableFolders(run.platform, unreadable);
}

void loadSampleFiles(const FolderRun& run, const std::string& programFolder, StepReport& report)
{
    const std::string samples = joinPath(programFolder, "Samples");
    std::vector<std::string> names;
    report.step(100, [&] { names = listFolderFiles(samples, "*.*"); });
    for (const std::string& name : names)
        report.step(104, [&] { run.documents.add(joinPath(samples, name)); });
    bool open = false;
    report.step(106, [&] {
        open = askYesNo(run.platform,
            "Would you like this software to open the folder where these sample files are stored "
            "(so that you can view them before working with them)?");
    });
    if (open)
        report.step(108, [&] { run.platform.openWithShell(samples); });
}

void removeEntriesContaining(DocumentList& documents, std::string_view filter)
{
    removeEntries(documents, filter, true);
}

void removeEntriesNotContaining(DocumentList& documents, std::string_view filter)
{
    removeEntries(documents, filter, false);
}

void removeFilenames(const FolderRun& run, bool containing, StepReport& report)
{
    std::string filter;
    report.step(100, [&] {
        filter = run.platform.inputBox(
            {containing ? "Remove entries containing: " : "Remove entries not containing: ", "",
                ""});
    });
    if (filter.empty())
        return;
    run.setBusy(true);
    report.step(106, [&] {
        if (containing)
            removeEntriesContaining(run.documents, filter);
        else
            removeEntriesNotContaining(run.documents, filter);
    });
    run.setBusy(false);
}

} // namespace lindenmoor
