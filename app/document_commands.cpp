/*
 * Carries out the main window's document-list commands through the FolderRun it is given. Prompts
 * go to the platform, and scans go through addFolderTree or addPaths with a HandlerObserver that
 * lets window events in. The folders a scan could not read end in a single message. Each prompt
 * and each change to the list is a numbered step of the caller's report, and an empty answer to a
 * prompt ends the command with nothing changed.
 */
#include "app/document_commands.h"

#include "app/dialog_folders.h"
#include "app/handler_observer.h"
#include "common/messages.h"
#include "common/path.h"
#include "common/platform.h"
#include "common/step_report.h"
#include "documents/document_list.h"
#include "documents/folder_commands.h"
#include "documents/folder_scan.h"

namespace lindenmoor {

namespace {
constexpr std::size_t kFoldersNamed = 5;
} // namespace

void tellUnreadableFolders(Platform& platform, const std::vector<std::string>& folders)
{
    if (folders.empty())
        return;
    // Example: seven folders give "7 folders could not be read and were skipped:", then the first
    // five paths, each after a "\r", and then "\r...".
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
    report.step(104, [&] {
        folder = run.platform.browseFolder(
            "Please select folder:", lastDialogFolder(run.platform, DialogFolder::ScanFolder));
    });
    if (folder.empty())
        return;
    // The folder is remembered before the scan, so the next browse starts here even if the scan
    // fails.
    rememberDialogFolder(run.platform, DialogFolder::ScanFolder, folder, true);
    // setBusy brackets only the scan, so the two prompts above run without the busy state.
    run.setBusy(true);
    HandlerObserver observer(report, run.yield);
    FolderOutcome outcome;
    // The answer is used as typed: "*" lists every file, "doc" the .doc files.
    report.step(
        112, [&] { outcome = addFolderTree(run.documents, folder, {"*." + extension}, observer); });
    run.setBusy(false);
    tellUnreadableFolders(run.platform, outcome.unreadable);
}

void addDroppedPaths(const FolderRun& run, const std::vector<std::string>& paths)
{
    // A drop has no handler to name in a report: failed steps go to a sink that drops them, and
    // only unreadable folders reach the user.
    StepReport silent({}, [](const StepFailure&) {});
    HandlerObserver observer(silent, run.yield);
    // Dropped files are added whatever their extension.
    const FolderOutcome outcome = addPaths(run.documents, paths, {"*.*"}, observer);
    tellUnreadableFolders(run.platform, outcome.unreadable);
}

void loadSampleFiles(const FolderRun& run, const std::string& programFolder, StepReport& report)
{
    const std::string samples = joinPath(programFolder, "Samples");
    std::vector<std::string> names;
    report.step(100, [&] { names = listFolderFiles(samples, "*.*"); });
    // Each sample file is its own step, so a file that fails to be added does not stop the rest.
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

void removeFilenames(const FolderRun& run, bool containing, StepReport& report)
{
    std::string filter;
    report.step(100, [&] {
        filter = run.platform.inputBox(
            {containing ? "Remove entries containing: " : "Remove entries not containing: ", "",
                ""});
    });
    // An empty filter ends the command. Otherwise the whole removal runs as one step under the
    // busy state.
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
