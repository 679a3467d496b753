#pragma once

#include "word/doc/doc_formatting.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace lindenmoor {

// The counters of a Word binary document's lists as Word advances them, paragraph by
// paragraph: a paragraph at a level counts that level on and starts every deeper one afresh;
// a list format that restarts a level starts it again the first time a paragraph uses it. A
// level's text shows the counters of the levels it names in their formats.
class DocListCounters {
public:
    static constexpr int kLevels = 9;

    explicit DocListCounters(const DocFormatting& formatting) noexcept
        : m_formatting(formatting)
    {
    }

    // A list paragraph's label: the level that shows it, and its text in UTF-8 as the level
    // gives it (the characters of symbol fonts at U+F0xx).
    struct Label {
        const DocListLevel* level = nullptr;
        std::string text;
    };
    // The label of the next paragraph of a list format (from 1) at a level, counted; nullopt
    // for a paragraph of no list.
    std::optional<Label> next(int listFormat, int level);

private:
    const DocFormatting& m_formatting;
    std::map<std::uint32_t, std::array<std::optional<int>, kLevels>> m_counters; // by list id
    std::set<std::pair<int, int>> m_restarted; // list formats and levels restarted once
};

} // namespace lindenmoor
