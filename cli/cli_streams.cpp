/*
 * Reads standard input and --files-from lists into memory, and turns stream failures into reasons
 * the command line can print. When a stream runs over the descriptor buffers, their remembered
 * errno supplies the reason. Otherwise only the stream's bad state is visible.
 */
#include "cli/cli_streams.h"

#include "cli/cli_arguments.h"
#include "cli/fd_input.h"
#include "cli/fd_output.h"
#include "word/shared/reader_limits.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <iterator>
#include <ostream>

namespace lindenmoor {

std::string writeFailure(std::ostream& out)
{
    const auto* buffer = dynamic_cast<const FdOutputBuffer*>(out.rdbuf());
    const int error = buffer ? buffer->error() : 0;
    // A closed pipe gives an empty reason, which callers treat as the reader having stopped rather
    // than as an error.
    if (error == EPIPE)
        return {};
    return error ? std::strerror(error) : "the output could not be written";
}

std::string readPathList(
    const CliArguments& arguments, std::istream& in, std::vector<std::string>& paths)
{
    std::string bytes;
    if (arguments.filesFrom == "-") {
        char chunk[64 * 1024];
        // The last, partial chunk makes read fail but leaves gcount set, so the loop still appends
        // it before stopping.
        while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
            bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (in.bad())
            return "standard input cannot be read";
    } else {
        std::ifstream file(std::filesystem::path(std::u8string(
                               arguments.filesFrom.begin(), arguments.filesFrom.end())),
            std::ios::binary);
        if (!file)
            return std::strerror(errno);
        bytes.assign(std::istreambuf_iterator<char>(file), {});
        if (file.bad())
            return std::strerror(errno);
    }
    const char separator = arguments.nul ? '\0' : '\n';
    // A list "a\n\nb" gives "a" and "b": the empty middle entry is skipped, and a last entry
    // without a trailing separator is kept.
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = bytes.find(separator, start);
        if (end == std::string::npos)
            end = bytes.size();
        if (end > start)
            paths.emplace_back(bytes, start, end - start);
        start = end + 1;
    }
    return {};
}

StandardInput readStandardInput(std::istream& in)
{
    StandardInput input;
    char chunk[64 * 1024];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        input.bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
        // The size is checked after each chunk, so reading stops at most one chunk past the limit.
        if (input.bytes.size() > limits::kMaxFileBytes) {
            input.failure = "Standard input is too large to read as a document";
            return input;
        }
    }
    const auto* buffer = dynamic_cast<const FdInputBuffer*>(in.rdbuf());
    // The buffer's errno is checked first because a failed read there looks to the stream like the
    // end of input, not a bad stream.
    if (buffer && buffer->error())
        input.failure
            = std::string("Standard input cannot be read: ") + std::strerror(buffer->error());
    else if (in.bad())
        input.failure = "Standard input cannot be read";
    return input;
}

} // namespace lindenmoor
