#pragma once

#include "common/safe_file.h"

#include <functional>
#include <string>
#include <string_view>

namespace lindenmoor {

class ColumnList;
class ResultsList;
class RunObserver;

// The one file the save commands write through: a save started while another is writing is
// refused, and never touches the other's file.
class FileChannel {
public:
    // Holds the channel for one save; throws Error when another save holds it.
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

// "Save Results As Text File" without its dialogs: one line per result, every CR turned into a
// space, each line ended by CR LF, in the user's encoding, through the channel. The previous
// file stays whole until the new one is. The observer may yield before each result; a failed
// step is told to it with its number (130: the file cannot be made, 136: a result, or the
// write, 140: putting the file in place) and a result gone meanwhile is left out. With
// IfExists::Refuse, a file at path (one made meanwhile) is left as it is and the failure told
// at 130 or 140. Returns whether the file was written.
bool saveTextFile(const ColumnList& list, const std::string& path, FileChannel& channel,
    RunObserver& observer, IfExists ifExists = IfExists::Replace);

// "Save As Comma Delimited" without its dialogs: the list's values separated by commas (a
// header row and one row per item when the list has several columns), whole or not at all.
// Throws Error at the first failure, leaving any previous file as it was; FileExistsError
// for a file at path with IfExists::Refuse.
void saveCommaDelimited(const ColumnList& list, const std::string& path, FileChannel& channel,
    RunObserver& observer, IfExists ifExists = IfExists::Replace);

// The results as CSV for spreadsheets, each with the document it came from (in its own
// column, never in front of the text, whatever the list shows), whole or not at all, through the
// channel. Throws Error at the first failure, leaving any previous file; FileExistsError for a file
// at path with IfExists::Refuse.
void saveCsvFile(const ResultsList& results, const std::string& path, FileChannel& channel,
    RunObserver& observer, IfExists ifExists = IfExists::Replace);

// One text-file line for a result, as the text file has it.
void appendTextFileLine(std::string_view result, std::string& out);

// The comma-delimited bytes of list.
void appendCommaDelimited(
    const ColumnList& list, std::string& out, const std::function<void()>& yield = [] {});

// The list-to-clipboard routine's text: the ticked items' rows, columns padded to their
// widest value and separated by tabs, trailing spaces removed, each row ended by CR LF.
std::string clipboardRows(
    const ColumnList& list, const std::function<void()>& yield = [] {});

} // namespace lindenmoor
