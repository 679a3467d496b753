#pragma once

#include <algorithm>
#include <compare>
#include <optional>
#include <string>
#include <vector>

namespace lindenmoor {

// Word's page where a document states none: US Letter, 8.5 inches wide, with side margins of
// 1.25 inches; in twips.
inline constexpr int kDefaultPageWidth = 12240;
inline constexpr int kDefaultSideMargin = 1800;
inline constexpr int kDefaultTextWidth = kDefaultPageWidth - 2 * kDefaultSideMargin;

// The width of one text column of a section, in twips: the page less its margins and gutter,
// less the space between columns, shared among them. Values of any size, as a file may give,
// are summed without overflow and the width kept within ten million twips.
inline int textColumnWidth(long long page, long long left, long long right, long long gutter,
    long long columns, long long columnSpace)
{
    long long width = page - left - right - gutter;
    if (columns > 1)
        width = (width - columnSpace * (columns - 1)) / columns;
    return static_cast<int>(std::clamp(width, -10'000'000LL, 10'000'000LL));
}

// A section's page as the formats state it, Word's page where they state nothing: its text
// column is the first column's stated width, or what the page leaves.
struct SectionState {
    int pageWidth = kDefaultPageWidth;
    int marginLeft = kDefaultSideMargin;
    int marginRight = kDefaultSideMargin;
    int gutter = 0;
    int columns = 1;
    int columnSpace = 720;
    std::optional<int> firstColumnWidth;

    int textWidth() const
    {
        if (firstColumnWidth)
            return *firstColumnWidth;
        return textColumnWidth(pageWidth, marginLeft, marginRight, gutter, columns, columnSpace);
    }
};

// A property over another: to takes from's value where from states one.
template <typename T> void take(std::optional<T>& to, const std::optional<T>& from)
{
    if (from)
        to = from;
}

// How a run of text is set, as far as it changes the width of the text.
struct RunFormat {
    enum class Position : unsigned char { Baseline, Superscript, Subscript };

    std::string family = "Times New Roman"; // what Word uses when nothing says otherwise
    int halfPoints = 20;
    bool bold = false;
    bool italic = false;
    bool caps = false;
    bool smallCaps = false;
    int spacingTwips = 0; // added after every character
    int scalePercent = 100; // horizontal scale
    Position position = Position::Baseline;
    // The font and size of complex-script text (Arabic, Hebrew, Indic, Thai); empty and 0:
    // the ones above.
    std::string complexFamily;
    int complexHalfPoints = 0;
    // The font of East-Asian text (Han, kana, Hangul); empty: the one above.
    std::string eastAsianFamily;

    bool operator==(const RunFormat&) const = default;
};

struct TabStop {
    enum class Kind : unsigned char { Left, Center, Right, Decimal, Bar, Clear };

    int position = 0; // twips from the left edge of the text column
    Kind kind = Kind::Left;

    bool operator==(const TabStop&) const = default;
};

// The numbering label that starts a list paragraph: not text, but it takes room.
struct ListLabel {
    enum class Suffix : unsigned char { Tab, Space, Nothing };

    std::u32string text;
    RunFormat format;
    Suffix suffix = Suffix::Tab;
    std::optional<int> tabStop; // where a tab after the label goes, when the list says

    bool operator==(const ListLabel&) const = default;
};

// How a paragraph is set, as far as it changes where its lines break. Twips.
struct ParagraphFormat {
    int leftIndent = 0;
    int rightIndent = 0;
    int firstLineIndent = 0; // negative for a hanging indent
    std::vector<TabStop> tabs; // by position, without Clear entries
    int defaultTabStop = 720;
    ListLabel label; // no label when its text is empty

    bool operator==(const ParagraphFormat&) const = default;
};

// Where a reader that knows a document's formatting tells it, before the text it applies to.
class FormattingSink {
public:
    // The format of the text that follows, and of the paragraph being collected (taken when
    // the paragraph ends).
    virtual void setRunFormat(const RunFormat& format) = 0;
    virtual void setParagraphFormat(const ParagraphFormat& format) = 0;
    // The text column width of the section being collected (which ends with its section).
    virtual void setSectionWidth(int twips) = 0;
    // A table cell's text width, before its first paragraph; a covered cell (one a vertically
    // merged cell above spans) gives no lines. Left after the cell's end.
    virtual void enterCell(int widthTwips, bool covered) = 0;
    virtual void leaveCell() = 0;

protected:
    ~FormattingSink() = default;
};

} // namespace lindenmoor
