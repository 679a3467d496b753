#pragma once

#include "word/model/formatting.h"

#include <cstddef>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

namespace lindenmoor {

// Where a paragraph's lines may run, in twips from the left edge of its text column.
struct LineGeometry {
    double firstLineStart = 0; // where the first line's text starts (after any list label)
    double lineStart = 0; // where every other line starts: the left indent
    double lineEnd = 0; // where text must stop: the column width less the right indent
    const std::vector<TabStop>* tabs = nullptr; // the paragraph's own stops, by position
    int defaultTabStop = 720;
    double hangingStop = -1; // the left indent of a hanging paragraph acts as a stop; < 0: none
    // Where the text's format changes (indexes into the paragraph, ascending): each format's
    // stretch of a line is a whole number of twips wide; null when the text has one format.
    const std::vector<std::size_t>* formatChanges = nullptr;
    // Whether a word wider than a line is first cut where its format changes.
    bool cutWordsAtFormatChanges = false;
};

// One laid-out line: the characters [begin, end) of the paragraph, without the character
// (11 line break, 12 page break or 14 column break) that ends it.
struct LineRange {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool operator==(const LineRange&) const = default;
};

// The advances of a paragraph's characters, in twips, measured only as far as they are read:
// a paragraph given no further than a few lines is measured no further than they need.
class ParagraphAdvances {
public:
    // The advance of the character at index i of the paragraph (i < its length).
    float operator[](std::size_t i)
    {
        if (i >= m_advances.size())
            extend(i + 1);
        return m_advances[i];
    }
    // Whether some advance may be negative: stated for text not measured yet, found for the
    // rest. Text without negative advances never takes the pen back more than half a twip
    // (by rounding at changes of format), which the line breaker relies on to measure a word
    // wider than a line only as far as the line.
    bool mayBeNegative() const noexcept { return m_mayBeNegative; }

protected:
    explicit ParagraphAdvances(bool mayBeNegative = false)
        : m_mayBeNegative(mayBeNegative)
    {
    }
    ~ParagraphAdvances() = default;

    // Starts over on another paragraph, of length characters.
    void restart(bool mayBeNegative, std::size_t length)
    {
        m_advances.clear();
        m_advances.reserve(length);
        m_length = length;
        m_mayBeNegative = mayBeNegative;
    }
    // Appends to advances those of the characters from advances.size() on, at least as far as
    // end (no further than the paragraph's length).
    virtual void measure(std::vector<float>& advances, std::size_t end) = 0;

private:
    void extend(std::size_t end);

    std::vector<float> m_advances;
    std::size_t m_length = 0;
    bool m_mayBeNegative;
};

// Breaks one paragraph into lines as a word processor does: lines break after spaces, after
// hyphens and at optional hyphens, and between East-Asian characters; spaces at the end of a
// line hang past the margin and never wrap; a word wider than a line is broken at the last
// character that fits (or, given format changes, one character before the first change within
// what fits, as the layout it is compared with cuts such words in Word documents); a tab goes
// with the word after it and advances to the next stop. advances gives each character's width
// in twips (tabs are measured here, line ends are ignored); hyphenWidth is what an optional
// hyphen takes when a line breaks at it. A paragraph gives at least one line. With a line
// limit, only the first lineLimit lines are given, and the text after them is neither read
// nor measured where the lines do not depend on it.
std::vector<LineRange> breakLines(std::u32string_view text, ParagraphAdvances& advances,
    const LineGeometry& geometry, float hyphenWidth,
    std::size_t lineLimit = std::numeric_limits<std::size_t>::max());
std::vector<LineRange> breakLines(std::u32string_view text, std::span<const float> advances,
    const LineGeometry& geometry, float hyphenWidth,
    std::size_t lineLimit = std::numeric_limits<std::size_t>::max());

} // namespace lindenmoor
