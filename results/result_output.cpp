/*
 * Writes a ColumnList or ResultsList out as a text file, comma-delimited text, CSV, or tab-aligned
 * text for the clipboard. The file writers first take a FileChannel::Claim, so that two saves do
 * not write at once, then write through a SafeFileWriter and commit after the last row. Text and
 * comma-delimited files go through LocaleEncoder; CSV is written as UTF-8. Every loop calls the
 * caller's yield for each row.
 */
#include "results/result_output.h"

#include "common/error.h"
#include "common/locale_encoding.h"
#include "common/run_observer.h"
#include "common/safe_file.h"
#include "common/step_report.h"
#include "results/column_list.h"
#include "results/csv_export.h"
#include "results/results_list.h"

#include <unicode/utf8.h>

#include <memory>
#include <vector>

namespace lindenmoor {

namespace {

std::size_t characterCount(std::string_view utf8)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        // U8_FWD_1 steps over one character, so the count is in characters, not bytes: "é!" is 3
        // bytes and 2 characters.
        U8_FWD_1(utf8.data(), i, utf8.size());
        ++count;
    }
    return count;
}

// Writes encoded text through a safe file, a piece at a time.
class EncodedFile {
public:
    EncodedFile(const std::string& path, IfExists ifExists)
        : m_file(path, ifExists)
    {
    }

    void write(std::string_view utf8)
    {
        m_encoded.clear();
        m_encoder.append(utf8, m_encoded);
        m_file.write(m_encoded);
    }
    void commit() { m_file.commit(); }

private:
    SafeFileWriter m_file;
    LocaleEncoder m_encoder;
    std::string m_encoded;
};

} // namespace

FileChannel::Claim::Claim(FileChannel& channel)
    : m_channel(channel)
{
    // A second claim while m_busy is set throws, so that save fails before its file is opened.
    if (channel.m_busy)
        throw Error("Another save is still writing its file; this one was not started");
    channel.m_busy = true;
}

void appendTextFileLine(std::string_view result, std::string& out)
{
    const std::size_t start = out.size();
    out.append(result);
    // Each CR inside the result becomes a space, so that only the appended CR LF ends a line.
    // Example: "a\r\nb" becomes "a \nb".
    for (std::size_t cr = out.find('\r', start); cr != std::string::npos;
         cr = out.find('\r', cr + 1))
        out[cr] = ' ';
    out.append("\r\n");
}

bool saveTextFile(const ColumnList& list, const std::string& path, FileChannel& channel,
    RunObserver& observer, IfExists ifExists)
{
    // Each failed step reaches the observer as stepFailed, with the number passed to step.
    StepReport report({}, [&observer](const StepFailure& failure) {
        observer.stepFailed(failure.line, std::string(failure.what));
    });
    std::unique_ptr<FileChannel::Claim> claim;
    std::unique_ptr<EncodedFile> file;
    // A file that cannot be made is one report, not one per result.
    if (!report.step(130, [&] {
            claim = std::make_unique<FileChannel::Claim>(channel);
            file = std::make_unique<EncodedFile>(path, ifExists);
        }))
        return false;
    std::string line;
    const std::size_t count = list.count(); // a row removed meanwhile is reported, not skipped
    for (std::size_t row = 0; row < count; ++row) {
        observer.yield();
        line.clear();
        if (!report.step(136, [&] { appendTextFileLine(list.value(row, 0), line); }))
            continue; // a result that is gone is left out
        if (!report.step(136, [&] { file->write(line); }))
            return false; // the previous file stays as it was
    }
    // The file is committed only after every row has been written or left out.
    return report.step(140, [&] { file->commit(); });
}

void appendCommaDelimited(
    const ColumnList& list, std::string& out, const std::function<void()>& yield)
{
    // A header row, and CR LF row ends, come only with several columns; each header is followed by
    // a comma. A single column gives one line of values joined by commas: results a and b give
    // "a,b".
    const bool severalColumns = list.columnCount() > 1;
    if (severalColumns) {
        for (std::size_t column = 0; column < list.columnCount(); ++column)
            out.append(list.header(column)).push_back(',');
        out.append("\r\n");
    }
    const std::size_t count = list.count();
    for (std::size_t row = 0; row < count; ++row) {
        yield();
        const std::size_t columns = list.columnCount();
        for (std::size_t column = 0; column < columns; ++column) {
            out.append(list.value(row, column));
            if (column + 1 != list.columnCount())
                out.push_back(',');
        }
        if (severalColumns)
            out.append("\r\n");
        else if (row + 1 != list.count())
            out.push_back(',');
    }
}

void saveCommaDelimited(const ColumnList& list, const std::string& path, FileChannel& channel,
    RunObserver& observer, IfExists ifExists)
{
    // Unlike saveTextFile, failures here throw to the caller, and nothing is written until the
    // whole text has been built.
    const FileChannel::Claim claim(channel);
    EncodedFile file(path, ifExists);
    std::string text;
    appendCommaDelimited(list, text, [&observer] { observer.yield(); });
    file.write(text);
    file.commit();
}

void saveCsvFile(const ResultsList& results, const std::string& path, FileChannel& channel,
    RunObserver& observer, IfExists ifExists)
{
    const FileChannel::Claim claim(channel);
    SafeFileWriter file(path, ifExists);
    std::string text;
    appendCsvStart(text);
    for (std::size_t row = 0; row < results.count(); ++row) {
        observer.yield();
        appendCsvRow(
            {results.sourcePath(row), results.sourceElement(row), results.foundText(row)}, text);
        // Text is written every 256 KiB, so the CSV is never held whole in memory.
        if (text.size() >= 256 * 1024) {
            file.write(text);
            text.clear();
        }
    }
    file.write(text);
    file.commit();
}

std::string clipboardRows(const ColumnList& list, const std::function<void()>& yield)
{
    // The first pass measures each column's widest value in characters over all rows, ticked or
    // not, so the alignment does not depend on which rows are ticked.
    std::vector<std::size_t> widths;
    const std::size_t columns = list.columnCount();
    for (std::size_t column = 0; column < columns; ++column) {
        std::size_t width = 0;
        const std::size_t count = list.count();
        for (std::size_t row = 0; row < count; ++row) {
            yield();
            width = std::max(width, characterCount(list.value(row, column)));
        }
        widths.push_back(width);
    }
    std::string text;
    const std::size_t count = list.count();
    for (std::size_t row = 0; row < count; ++row) {
        yield();
        if (!list.ticked(row))
            continue;
        const std::size_t rowColumns = list.columnCount();
        for (std::size_t column = 0; column < rowColumns; ++column) {
            yield();
            const std::string value = list.value(row, column);
            text.append(value);
            // A column beyond those measured gets no padding.
            const std::size_t width = column < widths.size() ? widths[column] : 0;
            // Example: width 5 and value "abc" add two spaces before the tab.
            text.append(width - std::min(width, characterCount(value)), ' ');
            text.push_back('\t');
        }
        // The last column's tab and padding are removed, so rows end with no trailing blanks.
        if (!text.empty() && text.back() == '\t')
            text.pop_back();
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        text.append("\r\n");
    }
    return text;
}

} // namespace lindenmoor
