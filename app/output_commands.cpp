/*
 * Holds the save, copy and export commands for the results. Each save asks for a path in the
 * platform's save dialog and starts that dialog in the folder remembered for its kind of command.
 * It then asks its own overwrite question through overwriteAnswer and hands the list to the text,
 * comma-delimited or CSV writer, with the busy pointer switched on around the write. Each stage
 * runs inside report.step. A HandlerObserver links the writer to the report and to a yield
 * callback, so window events can run while the file is written.
 */
#include "app/output_commands.h"

#include "app/dialog_folders.h"
#include "app/handler_observer.h"
#include "common/file_exists.h"
#include "common/messages.h"
#include "common/platform.h"
#include "results/column_list.h"
#include "results/result_output.h"

#include <optional>

namespace lindenmoor {

namespace {

constexpr const char* kSaveTitle = "Save";
constexpr const char* kSaveFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*|";

// Whether to save, and over what: a file that is there is replaced only when the user says
// so, and a name that was free is never taken from a file made there meanwhile (by another
// program, or another save) without asking. Nothing when the user says No.
std::optional<IfExists> overwriteAnswer(Platform& platform, const std::string& path)
{
    // A missing file gives Refuse rather than Replace, so the write cannot silently replace a file
    // that appears between this check and the write.
    if (!fileExists(path))
        return IfExists::Refuse;
    if (askYesNo(platform, "Are you sure you wish to overwrite " + path + " ?"))
        return IfExists::Replace;
    return std::nullopt;
}

} // namespace

std::string askSavePath(Platform& platform, StepReport& report)
{
    std::string path;
    report.step(114, [&] {
        path = platform.saveFileName(
            {kSaveTitle, kSaveFilter, lastDialogFolder(platform, DialogFolder::SaveResults)});
    });
    // The folder is recorded on every return from the dialog, whether or not a path was chosen.
    rememberDialogFolder(platform, DialogFolder::SaveResults, path);
    return path;
}

void saveResultsAsText(const OutputRun& run, StepReport& report)
{
    const std::string path = askSavePath(run.platform, report);
    // An empty path ends the command before any question is asked or any file is touched.
    if (path.empty())
        return;
    // The step's lambda overwrites this value; the starting Replace is only what the write
    // receives if the step leaves it untouched.
    std::optional<IfExists> ifExists = IfExists::Replace;
    report.step(122, [&] { ifExists = overwriteAnswer(run.platform, path); });
    if (!ifExists)
        return;
    // The busy pointer covers only the write, not the dialog or the question.
    run.setBusy(true);
    HandlerObserver observer(report, run.yield);
    saveTextFile(run.list, path, run.channel, observer, *ifExists);
    run.setBusy(false);
}

void saveResultsCommaDelimited(const OutputRun& run, StepReport& report)
{
    const std::string path = askSavePath(run.platform, report);
    if (path.empty())
        return;
    // Unlike the text save, busy is switched on before the overwrite question, and the question
    // and the write share one step.
    run.setBusy(true);
    HandlerObserver observer(report, run.yield);
    report.step(122, [&] {
        // When the user answers No, the step ends without writing, and busy is still switched off
        // below.
        if (const std::optional<IfExists> ifExists = overwriteAnswer(run.platform, path))
            saveCommaDelimited(run.list, path, run.channel, observer, *ifExists);
    });
    run.setBusy(false);
}

void copyResultsToClipboard(const OutputRun& run, StepReport& report)
{
    report.step(106, [&] {
        if (run.list.count() == 0)
            return;
        bool anyTicked = false;
        // The loop stops at the first ticked row, so a long list with an early tick is not walked
        // to its end.
        for (std::size_t row = 0; row < run.list.count() && !anyTicked; ++row)
            anyTicked = run.list.ticked(row);
        // Copying nothing would empty the clipboard of what the user had there.
        if (!anyTicked) {
            showMessage(run.platform, "Tick the results to copy (right-click for Tick all).");
            return;
        }
        // run.yield is passed so window events can run while the rows are gathered.
        run.platform.setClipboardText(clipboardRows(run.list, run.yield));
    });
}

void exportForSpreadsheets(Platform& platform, const ResultsList& results, FileChannel& channel,
    const std::function<void(bool busy)>& setBusy, StepReport& report)
{
    std::string path;
    report.step(100, [&] {
        path = platform.saveFileName(
            {"Export for spreadsheets", "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*|",
                lastDialogFolder(platform, DialogFolder::ExportResults)});
    });
    if (path.empty())
        return;
    // Here the folder is remembered only once a path has been chosen, unlike askSavePath.
    rememberDialogFolder(platform, DialogFolder::ExportResults, path);
    std::optional<IfExists> ifExists = IfExists::Replace;
    report.step(102, [&] { ifExists = overwriteAnswer(platform, path); });
    if (!ifExists)
        return;
    setBusy(true);
    // Export has no yield callback of its own, so the observer gets one that does nothing.
    HandlerObserver observer(report, [] {});
    report.step(104, [&] { saveCsvFile(results, path, channel, observer, *ifExists); });
    setBusy(false);
}

} // namespace lindenmoor
