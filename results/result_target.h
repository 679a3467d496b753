#pragma once

#include <cstddef>
#include <string_view>

namespace lindenmoor {

// Where a result came from: its document and, for line commands, its paragraph or line
// number there.
struct ResultSource {
    std::string_view path; // empty when not known
    std::size_t element = 0; // from 1; 0 when none
    // The bytes at the front of the result that are its path and a separator, when the result
    // carries its source's name; 0 when it does not.
    std::size_t prefixSize = 0;
};

// Where a command's results go: the results list of the window, or the command line's output.
class ResultTarget {
public:
    virtual ~ResultTarget() = default;

    // True when some result already equals text exactly: same characters, case-sensitive.
    virtual bool isListed(std::string_view text) const = 0;
    virtual void append(std::string_view text, const ResultSource& source = {}) = 0;
};

} // namespace lindenmoor
