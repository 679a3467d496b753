#pragma once

#include <functional>
#include <string>

namespace lindenmoor {

class ColumnList;
class FileChannel;
class ResultsList;
class Platform;
class StepReport;

// What a save or copy of the main window works with. yield lets window events run; setBusy
// switches the main window's pointer.
struct OutputRun {
    Platform& platform;
    const ColumnList& list;
    FileChannel& channel;
    std::function<void()> yield = [] {};
    std::function<void(bool busy)> setBusy = [](bool) {};
};

// The save dialog both save commands show.
std::string askSavePath(Platform& platform, StepReport& report);

// "Save Results As Text File": the dialog, the overwrite question, then the text file.
void saveResultsAsText(const OutputRun& run, StepReport& report);

// "Save As Comma Delimited": the dialog, then (busy) the overwrite question and the file.
void saveResultsCommaDelimited(const OutputRun& run, StepReport& report);

// "Copy Results To Clipboard": nothing for an empty list; otherwise the clipboard gets the
// ticked results' rows. With none ticked the clipboard keeps what it had, and a message
// says how to tick them.
void copyResultsToClipboard(const OutputRun& run, StepReport& report);

// "Export for spreadsheets…" of the results list's menu: the save dialog (in the folder last
// used for it), the overwrite question, then the results as CSV with their sources.
void exportForSpreadsheets(Platform& platform, const ResultsList& results, FileChannel& channel,
    const std::function<void(bool busy)>& setBusy, StepReport& report);

} // namespace lindenmoor
