#pragma once

#include "word/model/text_sink.h"

#include <string>
#include <utility>
#include <vector>

namespace lindenmoor {

// The links open in a story, innermost last: where each leads is told where it ends.
class OpenLinks {
public:
    void open(std::string target) { m_targets.push_back(std::move(target)); }
    // Ends the innermost link, telling sink its target when its end is shown.
    void close(bool shown, TextSink& sink)
    {
        if (m_targets.empty())
            return;
        if (shown)
            sink.linkTarget(m_targets.back());
        m_targets.pop_back();
    }

private:
    std::vector<std::string> m_targets;
};

} // namespace lindenmoor
