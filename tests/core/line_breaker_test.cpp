#include "word/layout/line_breaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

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
constexpr std::size_t kEvery = std::numeric_limits<std::size_t>::max();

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
    // So does one in a line of tabs alone (stops at 720, 1440, 2160 on a line of 1500).
    EXPECT_EQ(breakInto(U"\t\t\t\t\t", 1500), (Lines{U"\t\t", U"\t\t", U"\t"}));

    // A hanging indent is a stop of its own: the tab ends at 300, not 720.
    LineGeometry hanging;
    hanging.lineStart = 300;
    hanging.hangingStop = 300;
    EXPECT_EQ(breakInto(U"a\tbbbb", 700, hanging), (Lines{U"a\tbbbb"}));

    // The paragraph's own stops come first; a right stop ends the text that follows at it.
    EXPECT_EQ(breakInto(U"a\tbb", 450, {}, {{400, TabStop::Kind::Right}}), (Lines{U"a\tbb"}));
    // One a hair past the margin, as a page number's, holds it at the margin on the line.
    EXPECT_EQ(breakInto(U"Contents\t12", 1000, {}, {{1002, TabStop::Kind::Right}}),
        (Lines{U"Contents\t12"}));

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

// Given advances, handed out a few at a time as they are read, with a count of how many were.
class CountedAdvances final : public ParagraphAdvances {
public:
    // mayBeNegative: whether to say that some advance may be negative (which makes the breaker
    // measure every word whole).
    CountedAdvances(std::vector<float> advances, bool mayBeNegative)
        : ParagraphAdvances(mayBeNegative)
        , m_given(std::move(advances))
    {
    }

    std::size_t measured() const { return m_measured; }

private:
    void measure(std::vector<float>& advances, std::size_t end) override
    {
        const std::size_t to = std::min(m_given.size(), std::max(end, advances.size() + 8));
        advances.insert(advances.end(),
            m_given.begin() + static_cast<std::ptrdiff_t>(advances.size()),
            m_given.begin() + static_cast<std::ptrdiff_t>(to));
        m_measured = to;
    }

    std::vector<float> m_given;
    std::size_t m_measured = 0;
};

std::vector<float> advancesOf(std::u32string_view text)
{
    std::vector<float> advances;
    for (const char32_t c : text)
        advances.push_back(c < 0x20 && c != 0x1E ? 0 : kCharacter);
    return advances;
}

// Paragraphs with every kind of break: format changes (each format's stretch rounded to
// whole twips, here where a character is 100 1/3 wide), tabs of each kind, optional hyphens,
// line ends and words wider than a line.
struct Paragraph {
    std::u32string text;
    std::vector<float> advances;
    std::vector<std::size_t> formatChanges;
    std::vector<TabStop> tabs;
    LineGeometry geometry;
};

std::vector<Paragraph> everyKindOfParagraph()
{
    std::vector<Paragraph> paragraphs;
    const auto add = [&](std::u32string text, double lineEnd, std::vector<TabStop> tabs = {},
                         std::vector<std::size_t> changes = {}, bool cut = false) {
        Paragraph paragraph{text, advancesOf(text), std::move(changes), std::move(tabs), {}};
        for (std::size_t i = 0; i < text.size(); ++i)
            if (paragraph.advances[i] > 0 && i % 3 == 0)
                paragraph.advances[i] += 1.0f / 3;
        paragraph.geometry.lineEnd = lineEnd;
        paragraph.geometry.firstLineStart = 150;
        paragraph.geometry.cutWordsAtFormatChanges = cut;
        paragraphs.push_back(std::move(paragraph));
    };
    add(U"aaaa bbbb cccc\x1F"
        U"dddd eeee\vffff gggg",
        950);
    std::u32string longWord(3000, U'x');
    add(U"ab " + longWord + U" cd " + longWord, 1000, {}, {2, 500, 501, 1234, 2999, 3004}, true);
    add(U"ab " + longWord, 1000, {}, {100, 101, 102, 103}, false);
    add(U"a\tbb\tcc dd\tee ff\tgg hh ii jj\tkk", 1500,
        {{300, TabStop::Kind::Center}, {600, TabStop::Kind::Right}, {900, TabStop::Kind::Decimal},
            {1000, TabStop::Kind::Bar}, {1200, TabStop::Kind::Left}});
    add(U"\t" + longWord + U"\t1.5\t" + longWord, 2000,
        {{1500, TabStop::Kind::Right}, {1800, TabStop::Kind::Decimal}});
    add(U"abc\x1F"
        U"def\x1Fghi\x1Fjkl\x1F"
        U"mno pqr\x1Fstu",
        650);
    return paragraphs;
}

std::vector<LineRange> breakParagraph(
    const Paragraph& paragraph, ParagraphAdvances& advances, std::size_t lineLimit)
{
    LineGeometry geometry = paragraph.geometry;
    geometry.tabs = &paragraph.tabs;
    geometry.formatChanges = &paragraph.formatChanges;
    return breakLines(paragraph.text, advances, geometry, kCharacter, lineLimit);
}

TEST(LineBreaker, ALineLimitGivesTheFirstLinesOfTheWholeParagraph)
{
    for (const Paragraph& paragraph : everyKindOfParagraph()) {
        CountedAdvances all(paragraph.advances, false);
        const std::vector<LineRange> lines = breakParagraph(paragraph, all, kEvery);
        ASSERT_GT(lines.size(), 2u);
        for (std::size_t limit = 0; limit <= lines.size() + 1; ++limit) {
            CountedAdvances some(paragraph.advances, false);
            const std::vector<LineRange> first(lines.begin(),
                lines.begin() + static_cast<std::ptrdiff_t>(std::min(limit, lines.size())));
            EXPECT_EQ(breakParagraph(paragraph, some, limit), first) << limit;
        }
    }
}

TEST(LineBreaker, TheFirstLinesAreMeasuredNoFurtherThanTheyNeed)
{
    // A word of a million characters: its first three lines read no more than a line past them
    // (the pieces handed out are 8 long); nor do the lines of a tab to a right stop before it.
    Paragraph word;
    word.text = U"ab " + std::u32string(1'000'000, U'x');
    word.advances = advancesOf(word.text);
    word.geometry.lineEnd = 1000;
    for (std::size_t at = 7; at < word.text.size(); at += 7)
        word.formatChanges.push_back(at);
    CountedAdvances advances(word.advances, false);
    EXPECT_EQ(
        breakParagraph(word, advances, 3), (std::vector<LineRange>{{0, 3}, {3, 13}, {13, 23}}));
    EXPECT_LT(advances.measured(), 60u);

    word.text[2] = U'\t';
    word.tabs = {{800, TabStop::Kind::Right}};
    CountedAdvances afterTab(word.advances, false);
    EXPECT_EQ(breakParagraph(word, afterTab, 2), (std::vector<LineRange>{{0, 2}, {2, 3}}));
    EXPECT_LT(afterTab.measured(), 60u);
}

// Random paragraphs of short words, with widths that round at format changes, are broken
// alike however far a word that does not fit is measured, and with negative advances too.
TEST(LineBreaker, MeasuringWordsToTheMarginChangesNoLine)
{
    std::mt19937 random(20240611);
    const std::u32string characters = U"aaaaabbbc    --\t\x1F\v\u00AD\u00A0\u200B\u3042.(";
    const auto pick
        = [&](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
    for (int round = 0; round < 20000; ++round) {
        Paragraph paragraph;
        const int length = pick(40);
        const bool negative = round % 5 == 0;
        for (int i = 0; i < length; ++i) {
            paragraph.text.push_back(
                characters[static_cast<std::size_t>(pick(static_cast<int>(characters.size())))]);
            // Advances are sixths of a twip, as measured.
            const int sixths = pick(4) == 0 ? 0 : pick(700) - (negative ? 150 : 0);
            paragraph.advances.push_back(static_cast<float>(sixths / 6.0));
            if (pick(3) == 0)
                paragraph.formatChanges.push_back(static_cast<std::size_t>(i));
        }
        for (int stop = pick(4); stop > 0; --stop)
            paragraph.tabs.push_back({pick(1200), static_cast<TabStop::Kind>(pick(5))});
        std::sort(paragraph.tabs.begin(), paragraph.tabs.end(),
            [](const TabStop& a, const TabStop& b) { return a.position < b.position; });
        paragraph.geometry.firstLineStart = pick(300) - 100;
        paragraph.geometry.lineStart = pick(200);
        paragraph.geometry.lineEnd = pick(1200);
        paragraph.geometry.defaultTabStop = 100 + pick(400);
        paragraph.geometry.hangingStop = pick(2) ? pick(300) : -1;
        paragraph.geometry.cutWordsAtFormatChanges = pick(2);

        CountedAdvances whole(paragraph.advances, true);
        const std::vector<LineRange> expected = breakParagraph(paragraph, whole, kEvery);
        CountedAdvances toTheMargin(paragraph.advances, false);
        ASSERT_EQ(breakParagraph(paragraph, toTheMargin, kEvery), expected) << round;
        const std::size_t limit = static_cast<std::size_t>(pick(4));
        CountedAdvances limited(paragraph.advances, false);
        const std::vector<LineRange> first(expected.begin(),
            expected.begin() + static_cast<std::ptrdiff_t>(std::min(limit, expected.size())));
        ASSERT_EQ(breakParagraph(paragraph, limited, limit), first) << round;
    }
}

} // namespace
} // namespace lindenmoor
