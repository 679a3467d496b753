#include "word/layout/line_breaker.h"

#include <gtest/gtest.h>

namespace lindenmoor {
namespace {

// Every character is 100 twips wide, as in a fixed-width font: widths below count in
// characters. Control characters (tab, line ends, optional hyphen) take no room of their own.
constexpr float kCharacter = 100;

std::vector<std::u32string> breakInto(std::u32string_view text, double width,
    LineGeometry geometry = {}, const std::vector<TabStop>& tabs = {})
{
    std::vector<float> advances;
    for (const char32_t c : text)
        advances.push_back(c < 0x20 && c != 0x1E ? 0 : kCharacter); // 30 shows as "-"
    geometry.lineEnd = width;
    geometry.tabs = &tabs;
    std::vector<std::u32string> lines;
    for (const LineRange& line : breakLines(text, advances, geometry, kCharacter))
        lines.emplace_back(text.substr(line.begin, line.end - line.begin));
    return lines;
}

using Lines = std::vector<std::u32string>;

TEST(LineBreaker, BreaksAfterSpacesWhichHangPastTheMargin)
{
    // "aaaa " is 500 wide on a line of 450: the space hangs, the next word wraps.
    EXPECT_EQ(breakInto(U"aaaa bbbb", 450), (Lines{U"aaaa ", U"bbbb"}));
    // However many spaces follow a word, they never wrap on their own.
    EXPECT_EQ(breakInto(U"aaaa      bbbb", 450), (Lines{U"aaaa      ", U"bbbb"}));
    // A word that exactly fills the line still fits.
    EXPECT_EQ(breakInto(U"aaaa bbbb", 900), (Lines{U"aaaa bbbb"}));
    EXPECT_EQ(breakInto(U"aaaa bbbb", 890), (Lines{U"aaaa ", U"bbbb"}));
}

TEST(LineBreaker, BreaksAfterHyphensButNotAtNoBreakCharacters)
{
    EXPECT_EQ(breakInto(U"well-known", 700), (Lines{U"well-", U"known"}));
    // A non-breaking hyphen (30) and a no-break space hold their words together, so the
    // word is broken where the line is full.
    EXPECT_EQ(breakInto(U"well\x1Eknown", 700), (Lines{U"well\x1Ekn", U"own"}));
    EXPECT_EQ(breakInto(U"well\u00A0known", 700), (Lines{U"well\u00A0kn", U"own"}));
    // A hyphen that starts a word is a minus sign, not a place to break.
    EXPECT_EQ(breakInto(U"ab -12345", 700), (Lines{U"ab ", U"-12345"}));
}

TEST(LineBreaker, BreaksAWordWiderThanTheLineAtTheLastCharacterThatFits)
{
    EXPECT_EQ(breakInto(U"abcdefghij", 450), (Lines{U"abcd", U"efgh", U"ij"}));
    // Even a line too narrow for one character takes one.
    EXPECT_EQ(breakInto(U"abc", 50), (Lines{U"a", U"b", U"c"}));
}

TEST(LineBreaker, OptionalHyphenIsABreakThatNeedsRoomForItsHyphen)
{
    EXPECT_EQ(breakInto(U"abc\x1F"
                        U"def",
                  500),
        (Lines{U"abc\x1F", U"def"}));
    // After "xx ", "abc" fits a line of 650 but its shown hyphen would not: the line breaks
    // before "abc" instead.
    EXPECT_EQ(breakInto(U"xx abc\x1F"
                        U"def",
                  650),
        (Lines{U"xx ",
            U"abc\x1F"
            U"def"}));
}

TEST(LineBreaker, LineEndCharactersEndLines)
{
    EXPECT_EQ(breakInto(U"ab\vcd", 1000), (Lines{U"ab", U"cd"}));
    // A line break at the end moves the paragraph mark to a line of its own.
    EXPECT_EQ(breakInto(U"ab\v", 1000), (Lines{U"ab", U""}));
    // A page or column break at the end keeps the mark on the break's line.
    EXPECT_EQ(breakInto(U"ab\f", 1000), (Lines{U"ab"}));
    EXPECT_EQ(breakInto(U"ab\x0E"
                        U"cd",
                  1000),
        (Lines{U"ab", U"cd"}));
    EXPECT_EQ(breakInto(U"\f", 1000), (Lines{U""}));
}

TEST(LineBreaker, EveryParagraphGivesAtLeastOneLine)
{
    EXPECT_EQ(breakInto(U"", 1000), (Lines{U""}));
    EXPECT_EQ(breakInto(U"   ", 100), (Lines{U"   "}));
}

TEST(LineBreaker, EastAsianTextBreaksBetweenCharactersExceptBeforeClosingSigns)
{
    EXPECT_EQ(breakInto(U"日本語日本語", 350), (Lines{U"日本語", U"日本語"}));
    // The full stop may not start a line, so the character before it goes down with it.
    EXPECT_EQ(breakInto(U"日本語。日本", 350), (Lines{U"日本", U"語。日", U"本"}));
    // Latin text next to it breaks there too.
    EXPECT_EQ(breakInto(U"abc日本", 350), (Lines{U"abc", U"日本"}));
}

TEST(LineBreaker, TabsAdvanceToTheNextStop)
{
    // Default stops every 720 from the column edge: "a" then a tab to 720, "bb" to 920.
    EXPECT_EQ(breakInto(U"a\tbb", 920), (Lines{U"a\tbb"}));
    EXPECT_EQ(breakInto(U"a bb", 900), (Lines{U"a bb"}));

    // A tab whose stop is past the end of the line starts the next line.
    EXPECT_EQ(breakInto(U"abcdefgh\tb", 950), (Lines{U"abcdefgh", U"\tb"}));

    // A hanging indent is a stop of its own: the tab ends at 300, not 720.
    LineGeometry hanging;
    hanging.lineStart = 300;
    hanging.hangingStop = 300;
    EXPECT_EQ(breakInto(U"a\tbbbb", 700, hanging), (Lines{U"a\tbbbb"}));

    // The paragraph's own stops come first; a right stop ends the text that follows at it.
    EXPECT_EQ(breakInto(U"a\tbb", 450, {}, {{400, TabStop::Kind::Right}}), (Lines{U"a\tbb"}));

    // A tab goes with the word after it: when that word does not fit after the stop, the tab
    // starts the next line; when it fits, the line may still break after it.
    const std::vector<TabStop> stops{{150, TabStop::Kind::Left}, {500, TabStop::Kind::Left}};
    EXPECT_EQ(breakInto(U"aa\tbbbb", 800, {}, stops), (Lines{U"aa", U"\tbbbb"}));
    EXPECT_EQ(breakInto(U"aa\tbb cc", 800, {}, stops), (Lines{U"aa\tbb ", U"cc"}));
}

TEST(LineBreaker, IndentsNarrowTheLines)
{
    LineGeometry indented;
    indented.firstLineStart = 200; // first-line indent
    indented.lineStart = 0;
    EXPECT_EQ(breakInto(U"aaa bbb ccc", 700, indented), (Lines{U"aaa ", U"bbb ccc"}));
    indented.firstLineStart = -200; // hanging: the first line starts left of the others
    indented.lineStart = 300;
    EXPECT_EQ(breakInto(U"aaa bbb ccc", 700, indented), (Lines{U"aaa bbb ", U"ccc"}));
}

} // namespace
} // namespace lindenmoor
