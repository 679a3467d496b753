#include "results/result_output.h"

#include "common/error.h"
#include "common/file_exists.h"
#include "common/locale_encoding.h"
#include "common/messages.h"
#include "common/platform.h"
#include "common/safe_file.h"
#include "common/step_report.h"
#include "results/column_list.h"

#include <unicode/utf8.h>

#include <memory>
#include <vector>

namespace lindenmoor {

namespace {

constexpr const char* kSaveTitle = "Save";
constexpr const char* kSaveFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*|";

bool mayOverwrite(Platform& platform, const std::string& path)
{
    return !fileExists(path)
        || askYesNo(platform, "Are you sure you wish to overwrite " + path + " ?");
}

std::size_t characterCount(std::string_view utf8)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        U8_FWD_1(utf8.data(), i, utf8.size());
        ++count;
    }
    return count;
}

// Writes encoded text through a safe file, a piece at a time.
class EncodedFile {
public:
    explicit EncodedFile(const std::string& path)
        : m_file(path)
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
    if (channel.m_busy)
        throw Error("Another save is still writing its file; this one was not started");
    channel.m_busy = true;
}

std::string askSavePath(Platform& platform, StepReport& report)
{
    std::string path;
    report.step(114, [&] { path = platform.saveFileName({kSaveTitle, kSaveFilter}); });
    return path;
}

void writeEncodedFile(const std::string& path, std::string_view utf8)
{
    EncodedFile file(path);
    file.write(utf8);
    file.commit();
}

void appendTextFileLine(std::string_view result, std::string& out)
{
    const std::size_t start = out.size();
    out.append(result);
    for (std::size_t cr = out.find('\r', start); cr != std::string::npos;
         cr = out.find('\r', cr + 1))
        out[cr] = ' ';
    out.append("\r\n");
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

    std::unique_ptr<FileChannel::Claim> claim;
    std::unique_ptr<EncodedFile> file;
    const bool opened = report.step(130, [&] {
        claim = std::make_unique<FileChannel::Claim>(run.channel);
        file = std::make_unique<EncodedFile>(path);
    });
    // A file that cannot be opened is one report, not one per result.
    if (opened) {
        bool written = true;
        const std::size_t count = run.list.count();
        std::string line;
        for (std::size_t row = 0; row < count && written; ++row) {
            report.step(134, [&] { run.yield(); });
            line.clear();
            if (!report.step(136, [&] { appendTextFileLine(run.list.value(row, 0), line); }))
                continue; // a result that is gone is left out
            written = report.step(136, [&] { file->write(line); });
        }
        // A failed write leaves the previous file as it was.
        if (written)
            report.step(140, [&] { file->commit(); });
        file.reset();
        claim.reset();
    }
    run.setBusy(false);
}

void appendCommaDelimited(
    const ColumnList& list, std::string& out, const std::function<void()>& yield)
{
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

void writeCommaDelimited(const OutputRun& run, const std::string& path)
{
    if (!mayOverwrite(run.platform, path))
        return;
    const FileChannel::Claim claim(run.channel);
    EncodedFile file(path);
    std::string text;
    appendCommaDelimited(run.list, text, run.yield);
    file.write(text);
    file.commit();
}

void saveResultsCommaDelimited(const OutputRun& run, StepReport& report)
{
    const std::string path = askSavePath(run.platform, report);
    if (path.empty())
        return;
    run.setBusy(true);
    report.step(122, [&] { writeCommaDelimited(run, path); });
    run.setBusy(false);
}

std::string clipboardRows(const ColumnList& list, const std::function<void()>& yield)
{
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
            const std::size_t width = column < widths.size() ? widths[column] : 0;
            text.append(width - std::min(width, characterCount(value)), ' ');
            text.push_back('\t');
        }
        if (!text.empty() && text.back() == '\t')
            text.pop_back();
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        text.append("\r\n");
    }
    return text;
}

void copyResultsToClipboard(const OutputRun& run, StepReport& report)
{
    report.step(106, [&] {
        if (run.list.count() == 0)
            return;
        const std::string text = clipboardRows(run.list, run.yield);
        run.platform.setClipboardText(text);
    });
}

} // namespace lindenmoor
