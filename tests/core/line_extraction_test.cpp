/*
 * Runs text through extractLines into a RunResults that writes to a ResultsList, then reads the
 * list's entries back as strings. linesOf sets up that chain once per call, with the filter,
 * search text, matching options and table row ends. The tests check three things: the All filter
 * keeps table rows whole, the Containing and NotContaining filters split text at every paragraph
 * mark, and the case, whole-word and expression options change which pieces match. The last test
 * drives WordReader against a fake platform and text provider and reads back the messages it
 * shows.
 */
#include "extract/line_extraction.h"

#include "common/error.h"
#include "common/messages.h"
#include "common/run_observer.h"
#include "common/step_report.h"
#include "results/results_list.h"
#include "results/run_results.h"
#include "tests/support/docx_fixture.h"
#include "tests/support/fake_platform.h"
#include "tests/support/fake_text_provider.h"
#include "tests/support/list_entries.h"
#include "word/document_reader.h"
#include "word/word_reader.h"

#include <gtest/gtest.h>

namespace lindenmoor {
namespace {

using fixture::entries;

std::vector<std::string> linesOf(std::string_view text, LineFilter filter,
    std::string_view search = {}, bool showSource = false, std::vector<std::size_t> rowEnds = {},
    const TextMatching& matching = {})
{
    ResultsList list;
    RunObserver observer;
    // The source filename goes in front of each entry only when showSource asks for it.
    RunResults results(list, {.showSourceFilename = showSource}, observer);
    // This path is the prefix that PutsTheSourceInFrontWhenAsked expects, followed by ", ".
    results.beginDocument(0, "C:\\a\\b.doc");
    // Any step failure becomes a test failure, so an extraction that reports an error fails the
    // test instead of just returning fewer lines.
    StepReport report("test", [](const StepFailure& failure) { ADD_FAILURE() << failure.text(); });
    extractLines(text, rowEnds, LineQuery(filter, search, matching), results, report);
    return entries(list);
}

std::vector<std::string> matching(
    std::string_view text, LineFilter filter, std::string_view expression)
{
    // Same as linesOf with only regularExpressions set: no row ends and no source prefix.
    return linesOf(text, filter, expression, false, {}, {.regularExpressions = true});
}

// The message an expression is refused with; empty when it compiles.
std::string refusalOf(std::string_view expression)
{
    try {
        // Building the expression compiles it, and a bad one throws Error with the message.
        RegularExpression{expression};
        return "";
    } catch (const Error& error) {
        return error.what();
    }
}

using Lines = std::vector<std::string>;

TEST(ExtractLines, AllLinesKeepsATableRowTogether)
{
    const std::string_view row = "A\r\aB\r\a\r";
    // With no row ends given, All still joins the row: each "\r\a" cell end becomes a space, so
    // "A", "B" and the row mark give "A B ".
    EXPECT_EQ(linesOf(row, LineFilter::All), (Lines{"A B "}));
    // The filters split at every "\r", so each "\a" that follows one starts the next piece; an
    // empty search and an unmatched exclusion both keep every piece.
    EXPECT_EQ(linesOf(row, LineFilter::Containing, ""), (Lines{"A", "\aB", "\a"}));
    EXPECT_EQ(linesOf(row, LineFilter::NotContaining, "zzz"), (Lines{"A", "\aB", "\a"}));
}

// Each row of a table is one piece: its cells separated by spaces, its end mark ending it, in
// every format and at every depth; the filters still take each cell apart.
TEST(ExtractLines, AllLinesGivesEachTableRowAsAPiece)
{
    const auto rowsOf = [](const std::string& bytes, LineFilter filter = LineFilter::All) {
        // The row ends come from the parsed document, which is what lets All cut pieces at row
        // ends.
        const DocumentText document = documentFromBytes(bytes);
        return linesOf(document.text, filter, "", false, document.rowEnds);
    };
    std::string table = "<w:tbl>";
    for (const char* row : {"1", "2", "3"}) {
        table += "<w:tr>";
        for (const char* column : {"a", "b", "c"})
            table += "<w:tc>" + fixture::paragraph(std::string(column) + row) + "</w:tc>";
        table += "</w:tr>";
    }
    table += "</w:tbl>";
    const std::string docx
        = fixture::makeDocx({fixture::paragraph("before") + table + fixture::paragraph("after")});
    // Three cells each add a space after their text, so a row reads "a1 b1 c1 " with a trailing
    // space.
    EXPECT_EQ(rowsOf(docx), (Lines{"before", "a1 b1 c1 ", "a2 b2 c2 ", "a3 b3 c3 ", "after"}));
    // Split at each "\r", the lone "\a" pieces are the row end marks, and the mark after the last
    // row sticks to "after".
    EXPECT_EQ(rowsOf(docx, LineFilter::Containing),
        (Lines{"before", "a1", "\ab1", "\ac1", "\a", "\aa2", "\ab2", "\ac2", "\a", "\aa3", "\ab3",
            "\ac3", "\a", "\aafter"}));

    // An empty last cell is a cell, not the row's end; nested rows end pieces too.
    const std::string nested = fixture::makeDocx({"<w:tbl><w:tr><w:tc>" + fixture::paragraph("out")
        + "<w:tbl><w:tr><w:tc>" + fixture::paragraph("in") + "</w:tc><w:tc><w:p/></w:tc></w:tr>"
        + "</w:tbl><w:p/></w:tc><w:tc><w:p/></w:tc></w:tr></w:tbl>"});
    // The inner row is "in" plus an empty cell, giving "in  "; the rest of the outer row, an empty
    // paragraph and an empty cell, gives "  ".
    EXPECT_EQ(rowsOf(nested), (Lines{"out", "in  ", "  "}));

    const std::string rtf
        = "{\\rtf1\\ansi \\trowd\\cellx1000\\cellx2000\\pard\\intbl a1\\cell b1\\cell"
          "\\row\\trowd\\cellx1000\\cellx2000\\pard\\intbl a2\\cell \\cell\\row"
          "\\pard after\\par}";
    // In RTF each \row ends a piece, and the empty second cell of the second row gives "a2  ".
    EXPECT_EQ(rowsOf(rtf), (Lines{"a1 b1 ", "a2  ", "after"}));

    // A table in a footnote keeps its rows where the footnotes follow the main text.
    fixture::Docx noted{
        "<w:p><w:r><w:t>x</w:t></w:r><w:r><w:footnoteReference w:id=\"1\"/></w:r></w:p>"};
    noted.footnotes
        = "<w:footnote w:id=\"1\"><w:p><w:r><w:footnoteRef/></w:r></w:p>" + table + "</w:footnote>";
    // The footnote's rows follow the main text's "x" and its reference mark "\x02", each row still
    // one piece.
    EXPECT_EQ(rowsOf(fixture::makeDocx(noted)),
        (Lines{"x\x02", "a1 b1 c1 ", "a2 b2 c2 ", "a3 b3 c3 ", " "}));
}

TEST(ExtractLines, SkipsEmptyPiecesAndKeepsSpaces)
{
    // Pieces left empty between consecutive "\r" are dropped, but a piece of spaces alone is kept.
    EXPECT_EQ(linesOf("one\r\r\r   \rtwo\r", LineFilter::All), (Lines{"one", "   ", "two"}));
    // Empty text gives no entries at all.
    EXPECT_EQ(linesOf("", LineFilter::All), Lines{});
    // Footnotes follow the last paragraph mark, so they form the last piece.
    EXPECT_EQ(linesOf("Main\x02\r Note one  Note two ", LineFilter::All),
        (Lines{"Main\x02", " Note one  Note two "}));
}

TEST(ExtractLines, FiltersIgnoreCase)
{
    const std::string_view text = "xabcx\rxAbCx\rnone\r";
    EXPECT_EQ(linesOf(text, LineFilter::Containing, "ABC"), (Lines{"xabcx", "xAbCx"}));
    EXPECT_EQ(linesOf(text, LineFilter::NotContaining, "ABC"), (Lines{"none"}));
    // Case folding covers non-ASCII letters as well: "ÄRG" matches both "Ärger" and "ärger".
    EXPECT_EQ(linesOf("Ärger\rärger\r", LineFilter::Containing, "ÄRG"), (Lines{"Ärger", "ärger"}));
    // An empty search is in every piece, so Containing keeps all pieces and NotContaining keeps
    // none.
    EXPECT_EQ(linesOf(text, LineFilter::Containing, ""), (Lines{"xabcx", "xAbCx", "none"}));
    EXPECT_EQ(linesOf(text, LineFilter::NotContaining, ""), Lines{});
}

TEST(ExtractLines, RegularExpressionsMatchAnywhereIgnoringCase)
{
    const std::string_view text = "Invoice INV-2024-0042 paid\rinvoice 17\rno number here\r"
                                  "ΣΊΣΥΦΟΣ ROLLS\rnumber 12345678\r";
    EXPECT_EQ(matching(text, LineFilter::Containing, R"(inv-\d{4}-\d+)"),
        (Lines{"Invoice INV-2024-0042 paid"}));
    // "^" and "$" anchor to the piece, not to the whole text.
    EXPECT_EQ(matching(text, LineFilter::Containing, "^invoice \\d+$"), (Lines{"invoice 17"}));
    EXPECT_EQ(matching(text, LineFilter::Containing, "paid|rolls"),
        (Lines{"Invoice INV-2024-0042 paid", "ΣΊΣΥΦΟΣ ROLLS"}));
    // Expressions ignore case across scripts as well: the lowercase Greek expression matches the
    // uppercase line.
    EXPECT_EQ(matching(text, LineFilter::Containing, "σίσυφος"), (Lines{"ΣΊΣΥΦΟΣ ROLLS"}));
    EXPECT_EQ(matching(text, LineFilter::Containing, "\\b\\d{8}\\b"), (Lines{"number 12345678"}));
    EXPECT_EQ(matching(text, LineFilter::NotContaining, "\\d"),
        (Lines{"no number here", "ΣΊΣΥΦΟΣ ROLLS"}));
    // Characters that mean something to an expression are only letters to a plain search.
    EXPECT_EQ(linesOf("a.b\raxb\r", LineFilter::Containing, "a.b"), (Lines{"a.b"}));
    // As an expression, "." matches any character, so "axb" is kept too.
    EXPECT_EQ(matching("a.b\raxb\r", LineFilter::Containing, "a.b"), (Lines{"a.b", "axb"}));
}

TEST(ExtractLines, CaseAndWholeWordsMatchWhenAsked)
{
    const std::string text = "Rain\rtraining\rRAIN_gauge\rthe rain, again\rΣΟΦΙΑ σοφία\rrain2";
    using Lines = std::vector<std::string>;
    const auto containing = [&](std::string_view search, const TextMatching& matching) {
        return linesOf(text, LineFilter::Containing, search, false, {}, matching);
    };
    // Ignoring case, "rain" is in every piece except the Greek one: 5 of 6.
    EXPECT_EQ(containing("rain", {}).size(), 5u);
    EXPECT_EQ(containing("rain", {.caseSensitive = true}),
        (Lines{"training", "the rain, again", "rain2"}));
    // A word ends where a letter, digit or "_" no longer follows: "RAIN_gauge" and "rain2"
    // hold no word "rain".
    EXPECT_EQ(containing("rain", {.wholeWords = true}), (Lines{"Rain", "the rain, again"}));
    EXPECT_EQ(containing("Rain", {.caseSensitive = true, .wholeWords = true}), (Lines{"Rain"}));
    // "σοφ" occurs only inside longer words, so no piece has it as a whole word.
    EXPECT_EQ(containing("σοφ", {.wholeWords = true}), (Lines{}));
    // Ignoring case, "σοφια" matches the unaccented "ΣΟΦΙΑ" as a whole word.
    EXPECT_EQ(containing("σοφια", {.wholeWords = true}), (Lines{"ΣΟΦΙΑ σοφία"}));
    // Matching case, the search matches neither "ΣΟΦΙΑ" (uppercase) nor "σοφία" (accented).
    EXPECT_EQ(containing("σοφια", {.caseSensitive = true}), (Lines{}));
    EXPECT_EQ(
        containing("ΣΟΦΙΑ", {.caseSensitive = true, .wholeWords = true}), (Lines{"ΣΟΦΙΑ σοφία"}));
    // A later occurrence counts when the first stands inside a word.
    EXPECT_EQ(containing("in", {.wholeWords = true}), (Lines{}));
    EXPECT_EQ(
        linesOf("rain in spain", LineFilter::Containing, "in", false, {}, {.wholeWords = true}),
        (Lines{"rain in spain"}));
    // Only "the rain, again" holds "rain" as a whole word with matching case, so NotContaining
    // drops just that piece.
    EXPECT_EQ(linesOf(text, LineFilter::NotContaining, "rain", false, {},
                  {.caseSensitive = true, .wholeWords = true}),
        (Lines{"Rain", "training", "RAIN_gauge", "ΣΟΦΙΑ σοφία", "rain2"}));

    // Expressions alike, with the same notion of a word.
    const TextMatching expression{.regularExpressions = true};
    EXPECT_EQ(containing("r[a-z]in", {.regularExpressions = true, .caseSensitive = true}),
        (Lines{"training", "the rain, again", "rain2"}));
    // "gauge" in "RAIN_gauge" follows "_", a word character, so only standalone "rain" counts.
    EXPECT_EQ(containing("rain|gauge", {.regularExpressions = true, .wholeWords = true}),
        (Lines{"Rain", "the rain, again"}));
    // Each digit follows a letter, so no digit stands as a word of its own.
    EXPECT_EQ(containing("\\d", {.regularExpressions = true, .wholeWords = true}), (Lines{}));
    EXPECT_EQ(
        containing("rain\\d", {.regularExpressions = true, .wholeWords = true}), (Lines{"rain2"}));
    EXPECT_EQ(containing("rain", expression).size(), 5u);
}

TEST(ExtractLines, InvalidExpressionsAreRefusedSayingWhereAndWhy)
{
    // The expression has 7 characters, so character 8 is just past its end, where the closing
    // parenthesis was expected.
    EXPECT_EQ(refusalOf("inv(\\d+"),
        "The regular expression \"inv(\\d+\" is not valid "
        "(U_REGEX_MISMATCHED_PAREN, a parenthesis is not closed or "
        "was never opened) at character 8");
    EXPECT_NE(refusalOf("x[a-").find("at character"), std::string::npos) << refusalOf("x[a-");
    // A count whose minimum, 2, exceeds its maximum, 1, is refused with the count message.
    EXPECT_NE(refusalOf("é{2,1}").find("a {min,max} count is not valid"), std::string::npos);
    // A valid expression gives an empty refusal.
    EXPECT_EQ(refusalOf("a{2,3}b"), "");
}

TEST(ExtractLines, PutsTheSourceInFrontWhenAsked)
{
    EXPECT_EQ(linesOf("Total 4\r", LineFilter::All, {}, true), (Lines{"C:\\a\\b.doc, Total 4"}));
}

TEST(ExtractLines, HandlesDocumentsOfAnySize)
{
    std::string text;
    // 40000 pieces, each ended by "\r"; an unmatched exclusion keeps them all.
    for (int i = 0; i < 40000; ++i)
        text += "line " + std::to_string(i) + "\r";
    const Lines lines = linesOf(text, LineFilter::NotContaining, "nothing like this");
    ASSERT_EQ(lines.size(), 40000u);
    EXPECT_EQ(lines.back(), "line 39999");
}

TEST(WordReader, WarnsOnlyWhenNoTextCanBeHad)
{
    FakePlatform platform;
    FakeTextProvider provider;
    WordReader reader(platform, provider);
    // A startable provider that is not running leads to no message and no question.
    reader.CheckWordInstalled();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_FALSE(reader.WordIsRunning());
    EXPECT_FALSE(reader.AskCancelForRunningWord());
    provider.startable = false;
    // Once the provider cannot start, the check shows the not-installed message.
    reader.CheckWordInstalled();
    EXPECT_EQ(platform.plainMessages(),
        (Lines{"Word is not installed on this computer. You need to have it installed to use this "
               "software."}));
    provider.running = true;
    // Answers are given out in order: "No" makes the first call return true, and "Yes" makes the
    // second return false.
    platform.questionAnswers = {MessageAnswer::No, MessageAnswer::Yes};
    EXPECT_TRUE(reader.AskCancelForRunningWord());
    EXPECT_FALSE(reader.AskCancelForRunningWord());
    // messages[0] is the not-installed notice, so messages[1] is the first question.
    EXPECT_EQ(platform.messages[1].text,
        "Word may be open. It is recommended that you close Word first. Use "
        "Ctrl+Alt+Del > Task Manager > WINWORD.EXE if necessary.\r\n\r\n"
        "Would you like to proceed anyway?");
    EXPECT_EQ(platform.messages[1].buttons, MessageButtons::YesNo);
}

} // namespace
} // namespace lindenmoor
