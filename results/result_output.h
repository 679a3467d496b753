#pragma once

#include <functional>
#include <string>

namespace lindenmoor {

class ColumnList;
class LocaleEncoder;
class Platform;
class SafeFileWriter;
class StepReport;

// The one file the save commands write through: a save started while another is writing is
// refused, and never touches the other's file.
class FileChannel {
public:
    // Holds the channel for one save.
    class Claim {
    public:
        explicit Claim(FileChannel& channel);
        ~Claim() { m_channel.m_busy = false; }
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;

    private:
        FileChannel& m_channel;
    };

    bool busy() const noexcept { return m_busy; }

private:
    bool m_busy = false;
};

// What a save or copy works with. yield lets window events run; setBusy switches the main
// window's pointer.
struct OutputRun {
    Platform& platform;
    const ColumnList& list;
    FileChannel& channel;
    std::function<void()> yield = [] {};
    std::function<void(bool busy)> setBusy = [](bool) {};
};

// The save dialog both save commands show.
std::string askSavePath(Platform& platform, StepReport& report);

// "Save Results As Text File": one line per result, every CR turned into a space, each line
// ended by CR LF, in the user's encoding. The previous file stays whole until the new one is.
void saveResultsAsText(const OutputRun& run, StepReport& report);

// "Save As Comma Delimited", through the comma-delimited writer.
void saveResultsCommaDelimited(const OutputRun& run, StepReport& report);

// The comma-delimited writer: the overwrite question, then the list's values separated by
// commas (a header row and one row per item when the list has several columns). Throws at
// the first failure, leaving any previous file as it was.
void writeCommaDelimited(const OutputRun& run, const std::string& path);

// Writes utf8 to path in the user's encoding, whole or not at all (the previous file stays
// until the new one is complete). Throws Error saying why it cannot.
void writeEncodedFile(const std::string& path, std::string_view utf8);

// One text-file line for a result, as "Save Results As Text File" writes it.
void appendTextFileLine(std::string_view result, std::string& out);

// The comma-delimited bytes of list, without yielding or asking.
void appendCommaDelimited(
    const ColumnList& list, std::string& out, const std::function<void()>& yield = [] {});

// The list-to-clipboard routine's text: the ticked items' rows, columns padded to their
// widest value and separated by tabs, trailing spaces removed, each row ended by CR LF.
std::string clipboardRows(
    const ColumnList& list, const std::function<void()>& yield = [] {});

// "Copy Results To Clipboard": nothing for an empty list; otherwise the clipboard gets the
// ticked results' rows (empty text when none is ticked).
void copyResultsToClipboard(const OutputRun& run, StepReport& report);

} // namespace lindenmoor
