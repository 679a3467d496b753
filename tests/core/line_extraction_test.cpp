#include "extract/line_extraction.h"

#include "common/messages.h"
#include "common/run_observer.h"
#include "common/step_report.h"
#include "results/results_list.h"
#include "results/run_results.h"
#include "tests/support/fake_platform.h"
#include "tests/support/fake_text_provider.h"
#include "word/word_reader.h"

#include <gtest/gtest.h>

namespace lindenmoor {
namespace {

std::vector<std::string> entries(const ResultsList& list)
{
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < list.count(); ++i)
        texts.emplace_back(list.text(i));
    return texts;
}

std::vector<std::string> linesOf(
    std::string_view text, LineFilter filter, std::string_view search = {}, bool showSource = false)
{
    ResultsList list;
    RunObserver observer;
    RunResults results(list, {.showSourceFilename = showSource}, observer);
    results.beginDocument(0, "C:\\a\\b.doc");
    StepReport report("test", [](const StepFailure& failure) { ADD_FAILURE() << failure.text(); });
    extractLines(text, LineQuery(filter, search), results, report);
    return entries(list);
}

using Lines = std::vector<std::string>;

TEST(ExtractLines, AllLinesKeepsATableRowTogether)
{
    const std::string_view row = "A\r\aB\r\a\r";
    EXPECT_EQ(linesOf(row, LineFilter::All), (Lines{"A B "}));
    EXPECT_EQ(linesOf(row, LineFilter::Containing, ""), (Lines{"A", "\aB", "\a"}));
    EXPECT_EQ(linesOf(row, LineFilter::NotContaining, "zzz"), (Lines{"A", "\aB", "\a"}));
}

TEST(ExtractLines, SkipsEmptyPiecesAndKeepsSpaces)
{
    EXPECT_EQ(linesOf("one\r\r\r   \rtwo\r", LineFilter::All), (Lines{"one", "   ", "two"}));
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
    EXPECT_EQ(linesOf("Ärger\rärger\r", LineFilter::Containing, "ÄRG"), (Lines{"Ärger", "ärger"}));
    EXPECT_EQ(linesOf(text, LineFilter::Containing, ""), (Lines{"xabcx", "xAbCx", "none"}));
    EXPECT_EQ(linesOf(text, LineFilter::NotContaining, ""), Lines{});
}

TEST(ExtractLines, PutsTheSourceInFrontWhenAsked)
{
    EXPECT_EQ(linesOf("Total 4\r", LineFilter::All, {}, true), (Lines{"C:\\a\\b.doc, Total 4"}));
}

TEST(ExtractLines, HandlesDocumentsOfAnySize)
{
    std::string text;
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
    reader.CheckWordInstalled();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_FALSE(reader.WordIsRunning());
    EXPECT_FALSE(reader.AskCancelForRunningWord());
    provider.startable = false;
    reader.CheckWordInstalled();
    EXPECT_EQ(platform.plainMessages(),
        (Lines{"Word is not installed on this computer. You need to have it installed to use this "
               "software."}));
    provider.running = true;
    platform.questionAnswers = {MessageAnswer::No, MessageAnswer::Yes};
    EXPECT_TRUE(reader.AskCancelForRunningWord());
    EXPECT_FALSE(reader.AskCancelForRunningWord());
    EXPECT_EQ(platform.messages[1].text,
        "Word may be open. It is recommended that you close Word first. Use "
        "Ctrl+Alt+Del > Task Manager > WINWORD.EXE if necessary.\r\n\r\n"
        "Would you like to proceed anyway?");
    EXPECT_EQ(platform.messages[1].buttons, MessageButtons::YesNo);
}

} // namespace
} // namespace lindenmoor
