#pragma once

#include "cli/fd_output.h"
#include "common/run_observer.h"

#include <climits>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace lindenmoor {

// Where a writer's bytes go: standard output, or a file.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void write(std::string_view bytes) = 0;
    // A pipe, perhaps shared with other writers: the most bytes one write puts in whole,
    // which the writers then end at a record; 0 for no such limit.
    virtual std::size_t wholeWriteLimit() const noexcept { return 0; }
};

// Bytes into a stream; the stream tells whether they could be written.
class StreamSink final : public ByteSink {
public:
    explicit StreamSink(std::ostream& out)
        : m_out(out)
    {
    }
    void write(std::string_view bytes) override
    {
        m_out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    void flush() { m_out.flush(); }

private:
    std::ostream& m_out;
};

// Bytes straight to standard output's descriptor, each write at once, so that writes end
// where the writers end them: at records. Other programs may write to the same pipe or file
// (xargs -P): a write no larger than PIPE_BUF goes into a pipe whole, and one into a file
// (whose offset the runs share, or with O_APPEND) is not mixed with another's. A failed
// write sets the stream's failure, as StreamSink's do.
class DescriptorSink final : public ByteSink {
public:
    DescriptorSink(std::ostream& out, FdOutputBuffer& descriptor, std::size_t wholeWriteLimit)
        : m_out(out)
        , m_descriptor(descriptor)
        , m_wholeWriteLimit(wholeWriteLimit)
    {
    }
    void write(std::string_view bytes) override
    {
        if (m_out && !m_descriptor.writeNow(bytes.data(), bytes.size()))
            m_out.setstate(std::ios::badbit);
    }
    std::size_t wholeWriteLimit() const noexcept override { return m_wholeWriteLimit; }

private:
    std::ostream& m_out;
    FdOutputBuffer& m_descriptor;
    std::size_t m_wholeWriteLimit;
};

// A run's results written as they are added, in one of the command line's formats.
class ResultWriter {
public:
    virtual ~ResultWriter() = default;
    virtual void add(const AddedResult& result) = 0;
    // Every result of the document at index (from 0) has been added; not called for a
    // document that could not be read.
    virtual void documentRead(std::size_t /*index*/, std::string_view /*path*/) { }
    // Writes what is still held back.
    virtual void finish() = 0;
};

enum class ResultFormat {
    Lines, // each result on a line of its own, a CR inside it a space; the user's encoding
    NulLines, // as Lines, each result ended by NUL rather than a line end
    TextFile, // as "Save Results As Text File" writes them: CR LF lines
    CommaDelimited, // as "Save As Comma Delimited" writes them
    JsonLines, // one JSON object per result: path, index (from 1), text, number; UTF-8
    Csv, // RFC 4180 for spreadsheets, with a byte-order mark; UTF-8
};

// Paths are written as given, byte for byte, also where they are not UTF-8 (as ls and grep
// write them); in JSON as "path" with U+FFFD for such bytes and "path_bytes" beside it.
// With details, JSON records also have "part", and "author" and "date" where they are known.
std::unique_ptr<ResultWriter> makeResultWriter(
    ResultFormat format, ByteSink& sink, bool details = false);

// What is written of each document instead of its results.
enum class DocumentSummary {
    Count, // how many results it gave, every document read
    FilesWithMatches, // its path, when it gave any result
};

// How a summary is written: JSON Lines ({"path", "index", "count"}), or lines of the path
// and then ":" and the count (NUL after the path instead with nul, as grep -Z writes them;
// a path alone ends with NUL then), the count alone without withPath.
struct SummaryStyle {
    bool json = false;
    bool nul = false;
    bool withPath = true;
};

std::unique_ptr<ResultWriter> makeSummaryWriter(
    DocumentSummary summary, const SummaryStyle& style, ByteSink& sink);

// A text as a JSON string, quotes included; bytes that are not UTF-8 become U+FFFD.
void appendJsonString(std::string_view text, std::string& out);

// "path" and a path as a JSON string, then, when the path is not UTF-8, "path_bytes" and
// the base64 of its bytes, so that the file can be opened again.
void appendJsonPath(std::string_view path, std::string& out);

} // namespace lindenmoor
