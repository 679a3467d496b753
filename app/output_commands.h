#pragma once

#include <functional>
#include <string>

namespace lindenmoor {

class ColumnList;
class FileChannel;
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
// ticked results' rows (empty text when none is ticked).
void copyResultsToClipboard(const OutputRun& run, StepReport& report);

} // namespace lindenmoor
