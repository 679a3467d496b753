#pragma once

#include "results/result_target.h"

#include <string>
#include <string_view>
#include <unordered_set>

namespace lindenmoor {

// Where results go when they are handed on as they come rather than kept (the command line's
// output, a Python caller): nowhere, but remembered when the command's duplicate test (between
// and the text sets, unless duplicates are kept) needs to know what was given.
class StreamedResults final : public ResultTarget {
public:
    explicit StreamedResults(bool remember)
        : m_remember(remember)
    {
    }
    bool isListed(std::string_view text) const override
    {
        return m_seen.contains(std::string(text));
    }
    void append(std::string_view text, const ResultSource&) override
    {
        if (m_remember)
            m_seen.emplace(text);
    }

private:
    bool m_remember;
    std::unordered_set<std::string> m_seen;
};

} // namespace lindenmoor
