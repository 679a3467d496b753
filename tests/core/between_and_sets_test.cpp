/*
 * Tests the between scan and the text sets, first directly and then through whole runs. The
 * between helper collects each enclosed text scanBetween reports and can count its yields. The
 * cases cover overlapping starts, case folding that changes byte lengths, case and whole-word
 * matching, and the help sample. Splitting into lines and paragraphs is checked on its own. The
 * Runs fixture then drives runBetween and runTextSets on a Workspace over a FakeTextProvider,
 * checking duplicates, source names and per-document limits in the results list.
 */
#include "extract/between_extraction.h"
#include "extract/text_sets.h"

#include "common/run_observer.h"
#include "common/text.h"
#include "extract/workspace.h"
#include "tests/support/fake_text_provider.h"
#include "tests/support/list_entries.h"

#include <gtest/gtest.h>

namespace lindenmoor {
namespace {

using fixture::entries;

using Texts = std::vector<std::string>;

// The first callback's texts are collected in order, and the second callback only increments
// yields when a counter is given.
Texts between(
    std::string_view text, std::string_view start, std::string_view end, int* yields = nullptr)
{
    Texts found;
    scanBetween(
        text, start, end, [&](std::string_view enclosed) { found.emplace_back(enclosed); },
        [&] {
            if (yields)
                ++*yields;
        });
    return found;
}

TEST(ScanBetween, FollowsTheWorkedExamples)
{
    // Matching ignores case by default, and each start pairs with the next end after it: "spain"
    // gives "ai" and "plain" gives "lai".
    EXPECT_EQ(
        between("The rain in spain falls mainly on the plain.", "p", "n"), (Texts{"ai", "lai"}));
    EXPECT_EQ(between("xALPHAmIdGAMMAy", "alpha", "gamma"), (Texts{"mId"}));
    // Both "[" starts pair with the single "]", so overlapping texts are each reported.
    EXPECT_EQ(between("[x[y]", "[", "]"), (Texts{"x[y", "y"}));
    // An empty enclosed text is not reported.
    EXPECT_EQ(between("SE", "S", "E"), Texts{});
    int yields = 0;
    EXPECT_EQ(between("EaSb", "S", "E", &yields), Texts{});
    EXPECT_EQ(yields, 1); // the end text occurs, only before the start text: the loop runs once
    // The end is searched only after the whole start, so the b inside "ab" does not close it.
    EXPECT_EQ(between("abxb", "ab", "b"), (Texts{"x"}));
    EXPECT_EQ(between("S1 xyz", "S", "E"), Texts{});
    // Line ends inside the enclosed text are kept as they are.
    EXPECT_EQ(between("keeps\rline\rbreaks", "keeps", "breaks"), (Texts{"\rline\r"}));
}

// Matching compares lower-cased text, but each result is cut from the original bytes even when
// lower-casing changes lengths.
TEST(ScanBetween, TakesTheTextAsWrittenWhateverLowerCaseDoesToLengths)
{
    // İ lower-cases to one byte fewer and Ⱥ to one more: the found text is still the original's.
    EXPECT_EQ(between("İstanbul <B>Ⱥlpha İ</b> ẞ<b>Straße</B>", "<b>", "</b>"),
        (Texts{"Ⱥlpha İ", "Straße"}));
    // Final sigma folds to sigma; the Kelvin sign takes three bytes, its k one.
    EXPECT_EQ(between("ΣΊΣΥΦΟΣ: Kelvin is ΣΊΣΥΦΟΣ", "σίσυφος", "σίσυφος"), (Texts{": Kelvin is "}));
}

TEST(ScanBetween, MatchesCaseAndWholeWordsWhenAsked)
{
    const std::string_view text = "Start the START: Started, then end. Start Weekend END";
    const auto scan = [&](std::string_view start, std::string_view end, TextMatching matching) {
        Texts found;
        scanBetween(
            text, start, end, [&](std::string_view enclosed) { found.emplace_back(enclosed); }, {},
            matching);
        return found;
    };
    // Without options, every "start" in any case opens a match, "Started" included, and "Weekend"
    // closes one.
    EXPECT_EQ(scan("start", "end", {}).size(), 4u);
    // Case-sensitive: "START" opens nothing, while "Started" opens a match at its "Start" and
    // "Weekend" still closes one.
    EXPECT_EQ(scan("Start", "end", {.caseSensitive = true}),
        (Texts{" the START: Started, then ", "ed, then ", " Week"}));
    // Whole words: "Started" no longer opens a match, and "Weekend" no longer ends one, so the
    // last start runs to "END".
    EXPECT_EQ(scan("start", "end", {.wholeWords = true}),
        (Texts{" the START: Started, then ", ": Started, then ", " Weekend "}));
    // Both together leave the single "START" and the final "END".
    EXPECT_EQ(scan("START", "END", {.caseSensitive = true, .wholeWords = true}),
        (Texts{": Started, then end. Start Weekend "}));
    // Expressions are not for between: its texts stay plain.
    EXPECT_EQ(scan("S.art", "end", {.regularExpressions = true}), Texts{});
}

TEST(ScanBetween, HelpSampleGivesWhatTheHelpSays)
{
    // The help text is split at \r, and its own example lines are fed back through scanBetween, so
    // reordering or editing those lines changes the indices used here.
    const Texts lines = [] {
        Texts result;
        const std::string help = betweenHelpText();
        for (std::string_view line : splitAll(help, "\r"))
            result.emplace_back(line);
        return result;
    }();
    ASSERT_EQ(lines.size(), 28u);
    EXPECT_EQ(between(lines[2], lines[5], lines[6]), (Texts{lines[10], lines[11]}));
    EXPECT_EQ(between(lines[17], lines[20], lines[21]), (Texts{lines[25]}));
    // The spaces at the ends of these lines belong to the sample's start and end texts and must
    // survive in the help.
    EXPECT_EQ(lines[4].back(), ' ');
    EXPECT_EQ(lines[8].back(), ' ');
    EXPECT_EQ(lines[21].front(), ' ');
}

TEST(TextSets, HelpTextHasItsLines)
{
    const std::string help = textSetsHelpText();
    const std::vector<std::string_view> lines = splitAll(help, "\r");
    ASSERT_EQ(lines.size(), 33u);
    // Line numbers here count from 1, hence the minus one; lines[18] and lines[30] index directly.
    for (std::size_t line : {10, 12, 15, 17})
        EXPECT_TRUE(lines[line - 1].starts_with("   ")) << line;
    for (std::size_t line = 29; line <= 33; ++line)
        EXPECT_FALSE(lines[line - 1].starts_with(" ")) << line;
    EXPECT_EQ(lines[18], "- Emily Dickinson");
    EXPECT_EQ(lines[30], "The door as suddent shut, and I,");
}

TEST(TextSets, ParagraphsAreBlocksBetweenEmptyLines)
{
    std::string storage;
    // Each call's elements are copied out before the next call, which reuses the same storage.
    auto elements = [&](std::string_view text, SetElements kind) {
        Texts found;
        for (std::string_view element : setElements(text, kind, storage))
            found.emplace_back(element);
        return found;
    };
    // A single empty line separates paragraphs, and a run of six line ends leaves none behind,
    // while a run of seventeen leaves one at the start of the next paragraph.
    EXPECT_EQ(elements("a\rb\r\rc", SetElements::Paragraphs), (Texts{"a\rb", "c"}));
    EXPECT_EQ(elements("a\rb" + std::string(6, '\r') + "c", SetElements::Paragraphs),
        (Texts{"a\rb", "c"}));
    EXPECT_EQ(
        elements("a" + std::string(17, '\r') + "b", SetElements::Paragraphs), (Texts{"a", "\rb"}));
    // Lines keep the empty line and give a final empty element after a closing \r; empty text
    // gives none.
    EXPECT_EQ(elements("a\r\rb\r", SetElements::Lines), (Texts{"a", "", "b", ""}));
    EXPECT_EQ(elements("", SetElements::Lines), Texts{});
}

// Whole runs through the core, with documents without files.
struct Runs : ::testing::Test {
    FakeTextProvider provider;
    // Options are replaced wholesale on each call below, so a default ResultOptions clears the
    // flags of an earlier run.
    Workspace workspace{provider, 2};
    DocumentList& documents = workspace.documents();
    ResultsList& results = workspace.results();
    RunObserver observer;

    RunOutcome between(std::string start, std::string end, ResultOptions options = {})
    {
        workspace.options() = options;
        return runBetween(workspace, start, end, observer);
    }

    RunOutcome sets(Texts texts, SetElements kind, ResultOptions options = {})
    {
        workspace.options() = options;
        return runTextSets(workspace, texts, kind, observer);
    }

    const std::string poem
        = "A door just opened on a street--\r   I, lost, was passing by--\r"
          "An instant 's width of warmth disclosed\r   And wealth, and company.\r\r"
          "The door as sudden shut, and I,\r   I, lost, was passing by,--\r"
          "Lost doubly, but by contrast most,\r   Enlightening misery.\r";
};

TEST_F(Runs, BetweenDuplicateTestUsesTheBareText)
{
    // /a.doc gives x, x and Total, and /b.doc gives x.
    provider.texts = {{"/a.doc", "<x> <x> <Total>"}, {"/b.doc", "<x>"}};
    documents.add("/a.doc");
    documents.add("/b.doc");
    results.append("Total");
    // "Total" already in the list counts as a duplicate, so this run adds only a single x after
    // it.
    between("<", ">");
    EXPECT_EQ(entries(results), (Texts{"Total", "x"}));
    results.clear();
    // With the source shown no entry is dropped, not even the two x's of /a.doc.
    between("<", ">", {.showSourceFilename = true});
    EXPECT_EQ(entries(results), (Texts{"/a.doc x", "/a.doc x", "/a.doc Total", "/b.doc x"}));
    results.clear();
    between("<", ">", {.keepDuplicates = true});
    EXPECT_EQ(entries(results), (Texts{"x", "x", "Total", "x"}));
}

TEST_F(Runs, TextSetsFindThePoemsLines)
{
    provider.texts = {{"/poem.doc", poem}};
    documents.add("/poem.doc");
    // Lines are matched as case-insensitive substrings of any set text; the lines without an "i"
    // and without the other two texts are left out.
    EXPECT_EQ(sets({"i", "width", "misery"}, SetElements::Lines).end, RunEnd::Completed);
    EXPECT_EQ(entries(results),
        (Texts{"   I, lost, was passing by--", "An instant 's width of warmth disclosed",
            "The door as sudden shut, and I,", "   I, lost, was passing by,--",
            "   Enlightening misery."}));
    results.clear();
    // With duplicates kept, a line appears once for each set text it holds: "width" and "misery"
    // lines also hold an "i", so each appears twice.
    sets({"i", "width", "misery"}, SetElements::Lines, {.keepDuplicates = true});
    EXPECT_EQ(entries(results),
        (Texts{"   I, lost, was passing by--", "An instant 's width of warmth disclosed",
            "An instant 's width of warmth disclosed", "The door as sudden shut, and I,",
            "   I, lost, was passing by,--", "   Enlightening misery.",
            "   Enlightening misery."}));
    results.clear();
    sets({"WEALTH"}, SetElements::Paragraphs);
    // Only the first paragraph holds "wealth", and it comes without the empty line that follows
    // it.
    EXPECT_EQ(entries(results),
        (Texts{"A door just opened on a street--\r   I, lost, was passing by--\r"
               "An instant 's width of warmth disclosed\r   And wealth, and company."}));
}

TEST_F(Runs, TextSetsFinalDuplicateTestKeepsTheSource)
{
    provider.texts = {{"/a.doc", "line\rline\r"}, {"/b.doc", "line\r"}};
    documents.add("/a.doc");
    documents.add("/b.doc");
    // Unlike between, two equal lines of the same document collapse into a single entry even with
    // the source shown.
    sets({"line"}, SetElements::Lines, {.showSourceFilename = true});
    EXPECT_EQ(entries(results), (Texts{"/a.doc line", "/b.doc line"}));
    results.clear();
    sets({"line"}, SetElements::Lines);
    EXPECT_EQ(entries(results), (Texts{"line"}));
    // The list is not cleared, so this run finding nothing leaves the earlier entry as it was.
    sets({"word with space "}, SetElements::Lines); // sets are never trimmed
    EXPECT_EQ(entries(results), (Texts{"line"}));
}

TEST_F(Runs, SetsMatchCaseAndWholeWordsAndDocumentsGiveAtMostTheirLimit)
{
    provider.texts = {{"/poem.doc", poem}, {"/b.doc", "by\rBy and by\rnearby\r"}};
    documents.add("/poem.doc");
    documents.add("/b.doc");
    workspace.setMatching({.caseSensitive = true, .wholeWords = true});
    // Case-sensitive whole words: "nearby" and "lost" in lower case do not count, while "By and
    // by" matches on its last word.
    sets({"by", "Lost"}, SetElements::Lines);
    EXPECT_EQ(entries(results),
        (Texts{"   I, lost, was passing by--", "   I, lost, was passing by,--",
            "Lost doubly, but by contrast most,", "by", "By and by"}));
    results.clear();
    workspace.setMatching({});
    // A limit of two per document stops the poem after its two "by" lines and /b.doc before
    // "nearby".
    sets({"by"}, SetElements::Lines, {.keepDuplicates = true, .perDocument = 2});
    EXPECT_EQ(entries(results),
        (Texts{
            "   I, lost, was passing by--", "   I, lost, was passing by,--", "by", "By and by"}));
    results.clear();
    provider.texts = {{"/poem.doc", "<1> <2>"}, {"/b.doc", "<3> <4>"}};
    // The limit applies to between too: one result from each document.
    between("<", ">", {.perDocument = 1});
    EXPECT_EQ(entries(results), (Texts{"1", "3"}));
}

} // namespace
} // namespace lindenmoor
