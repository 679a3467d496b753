#pragma once

#include "common/run_observer.h"

#include <memory>
#include <ostream>
#include <string>

namespace lindenmoor {

// A run's results written as they are added, in one of the command line's formats.
class ResultWriter {
public:
    virtual ~ResultWriter() = default;
    virtual void add(const AddedResult& result) = 0;
    // Writes what is still held back; the stream tells whether it could.
    virtual void finish() = 0;
};

enum class ResultFormat {
    Lines, // each result on a line of its own, a CR inside it a space; the user's encoding
    TextFile, // as "Save Results As Text File" writes them: CR LF lines
    CommaDelimited, // as "Save As Comma Delimited" writes them
    JsonLines, // one JSON object per result: path, index (from 1), text, number; UTF-8
    Csv, // RFC 4180 for spreadsheets, with a byte-order mark; UTF-8
};

std::unique_ptr<ResultWriter> makeResultWriter(ResultFormat format, std::ostream& out);

// A text as a JSON string, quotes included; bytes that are not UTF-8 become U+FFFD.
void appendJsonString(std::string_view text, std::string& out);

} // namespace lindenmoor
