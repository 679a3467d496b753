#pragma once

#include <array>
#include <map>
#include <string>

namespace lindenmoor {

class DocxStyleSheet;

// The counters of a document's lists as Word advances them, paragraph by paragraph: a
// paragraph at a level counts that level on and starts every deeper one afresh; a level's
// text ("%1.%2.") shows the counters of the levels it names in their formats.
class DocxListCounters {
public:
    static constexpr int kMaxLevels = 9;

    explicit DocxListCounters(const DocxStyleSheet& sheet)
        : m_sheet(sheet)
    {
    }

    // The label of the next paragraph of list numberingId at level (from 0, clamped to the
    // levels there are), in UTF-8 as the level's text and fonts give it; empty for a level
    // that shows no number. Counts the paragraph whatever its level shows.
    std::string next(int numberingId, int level);

private:
    const DocxStyleSheet& m_sheet;
    std::map<int, std::array<int, kMaxLevels>> m_counters;
};

} // namespace lindenmoor
