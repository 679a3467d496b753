#pragma once

#include <string_view>

namespace lindenmoor {

// Where a command's results go: the results list of the window, or the command line's output.
class ResultTarget {
public:
    virtual ~ResultTarget() = default;

    // True when some result already equals text exactly: same characters, case-sensitive.
    virtual bool isListed(std::string_view text) const = 0;
    virtual void append(std::string_view text) = 0;
};

} // namespace lindenmoor
