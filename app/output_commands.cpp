#include "app/output_commands.h"

#include "app/dialog_folders.h"
#include "app/handler_observer.h"
#include "common/file_exists.h"
#include "common/messages.h"
#include "common/platform.h"
#include "results/column_list.h"
#include "results/result_output.h"

namespace lindenmoor {

namespace {

constexpr const char* kSaveTitle = "Save";
constexpr const char* kSaveFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*|";

bool mayOverwrite(Platform& platform, const std::string& path)
{
    return !fileExists(path)
        || askYesNo(platform, "Are you sure you wish to overwrite " + path + " ?");
}

} // namespace

std::string askSavePath(Platform& platform, StepReport& report)
{
    std::string path;
    report.step(114, [&] {
        path = platform.saveFileName(
            {kSaveTitle, kSaveFilter, lastDialogFolder(platform, DialogFolder::SaveResults)});
    });
    rememberDialogFolder(platform, DialogFolder::SaveResults, path);
    return path;
}

void saveResultsAsText(const OutputRun& run, StepReport& report)
{
    const std::string path = askSavePath(run.platform, report);
    if (path.empty())
        return;
    bool overwrite = true;
    report.step(122, [&] { overwrite = mayOverwrite(run.platform, path); });
    if (!overwrite)
        return;
    run.setBusy(true);
    HandlerObserver observer(report, run.yield);
    saveTextFile(run.list, path, run.channel, observer);
    run.setBusy(false);
}

void saveResultsCommaDelimited(const OutputRun& run, StepReport& report)
{
    const std::string path = askSavePath(run.platform, report);
    if (path.empty())
        return;
    run.setBusy(true);
    HandlerObserver observer(report, run.yield);
    report.step(122, [&] {
        if (mayOverwrite(run.platform, path))
            saveCommaDelimited(run.list, path, run.channel, observer);
    });
    run.setBusy(false);
}

void copyResultsToClipboard(const OutputRun& run, StepReport& report)
{
    report.step(106, [&] {
        if (run.list.count() == 0)
            return;
        bool anyTicked = false;
        for (std::size_t row = 0; row < run.list.count() && !anyTicked; ++row)
            anyTicked = run.list.ticked(row);
        // Copying nothing would empty the clipboard of what the user had there.
        if (!anyTicked) {
            showMessage(run.platform, "Tick the results to copy (right-click for Tick all).");
            return;
        }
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
    rememberDialogFolder(platform, DialogFolder::ExportResults, path);
    bool overwrite = true;
    report.step(102, [&] { overwrite = mayOverwrite(platform, path); });
    if (!overwrite)
        return;
    setBusy(true);
    HandlerObserver observer(report, [] {});
    report.step(104, [&] { saveCsvFile(results, path, channel, observer); });
    setBusy(false);
}

} // namespace lindenmoor
