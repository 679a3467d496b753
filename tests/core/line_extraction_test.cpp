#include "extract/line_command.h"
#include "extract/line_extraction.h"

#include "common/messages.h"
#include "common/run_monitor.h"
#include "common/step_report.h"
#include "documents/document_list.h"
#include "results/results_list.h"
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
    ResultsList results;
    StepReport report("test", [](const StepFailure& failure) { ADD_FAILURE() << failure.text(); });
    extractLines(text, LineQuery(filter, search), "C:\\a\\b.doc",
        {.showSourceFilename = showSource}, results, report);
    return entries(results);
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

// The whole command as the main window runs it, with a scripted desktop.
struct LineCommand : ::testing::Test {
    FakePlatform platform;
    FakeTextProvider provider;
    WordReader reader{platform, provider};
    DocumentList documents;
    ResultsList results;

    void run(LineFilter filter, std::string_view search = {}, ResultOptions options = {},
        unsigned jobs = 1)
    {
        StepReport report(procedureName("Form1", "PushButton7_Click"), reportThrough(platform));
        runLineCommand(
            filter, search, {platform, reader, documents, results, options, jobs}, report);
    }
};

TEST_F(LineCommand, SaysNoFilesAddedForAnEmptyList)
{
    for (LineFilter filter : {LineFilter::All, LineFilter::Containing, LineFilter::NotContaining})
        run(filter);
    EXPECT_EQ(
        platform.plainMessages(), (Lines{"No files added.", "No files added.", "No files added."}));
    EXPECT_EQ(provider.reads, 0);
}

TEST_F(LineCommand, ReadsEveryDocumentInListOrderAndSaysDone)
{
    provider.texts = {{"/a.docx", "a1\ra2\r"}, {"/b.docx", "b1\r"}};
    documents.add("/a.docx");
    documents.add("/b.docx");
    documents.add("/a.docx");
    results.append("earlier");
    run(LineFilter::All);
    EXPECT_EQ(entries(results), (Lines{"earlier", "a1", "a2", "b1", "a1", "a2"}));
    EXPECT_EQ(platform.plainMessages(), (Lines{"Done."}));

    run(LineFilter::NotContaining, "1", {.showSourceFilename = true});
    EXPECT_EQ(entries(results).back(), "/a.docx, a2");
    EXPECT_EQ(
        platform.plainMessages(), (Lines{"Done."})); // the not-containing command ends silently
}

TEST_F(LineCommand, ReportsAnUnreadableDocumentAndGoesOn)
{
    provider.texts = {{"/b.docx", "b\r"}};
    documents.add("/missing.docx");
    documents.add("/b.docx");
    run(LineFilter::Containing, "B");
    EXPECT_EQ(entries(results), (Lines{"b"}));
    EXPECT_EQ(platform.errorReports(),
        (Lines{"The file does not exist\r\nin Moorfield11/7/2013.Word1.ReturnDocumentString at "
               "line 106\r\r"
               "Please email screenshot of this message to "
               "support@lindenmoor.org\r\n\r\nfile1:/missing.docx"}));
    EXPECT_EQ(platform.plainMessages(), (Lines{"Done."}));
}

TEST_F(LineCommand, ParallelReadingGivesWhatOneAtATimeGives)
{
    provider.delay = std::chrono::milliseconds(2);
    for (int i = 0; i < 24; ++i) {
        const std::string path = "/doc" + std::to_string(i) + (i % 5 == 3 ? ".broken" : ".docx");
        if (i % 5 != 3)
            provider.texts[path] = "first of " + std::to_string(i) + "\rsecond\r";
        documents.add(path);
    }
    run(LineFilter::All, {}, {}, 1);
    const Lines sequential = entries(results);
    const Lines sequentialReports = platform.errorReports();
    results.clear();
    platform.messages.clear();
    run(LineFilter::All, {}, {}, 8);
    EXPECT_EQ(entries(results), sequential);
    EXPECT_EQ(platform.errorReports(), sequentialReports);
    EXPECT_EQ(sequentialReports.size(), 5u);
}

// Watches a run: where each document's report falls among the results, and a Cancel.
struct WatchingMonitor final : RunMonitor {
    const ResultsList& results;
    FakePlatform& platform;
    std::size_t cancelBefore = SIZE_MAX;
    Lines log;
    std::size_t read = 0;
    bool stopped = false;
    int waits = 0;

    WatchingMonitor(const ResultsList& results, FakePlatform& platform)
        : results(results)
        , platform(platform)
    {
    }
    void documentStarting(std::size_t index, std::size_t, const std::string&) override
    {
        log.push_back("doc " + std::to_string(index) + " after " + std::to_string(results.count())
            + " results, " + std::to_string(platform.errorReports().size()) + " reports");
    }
    void waiting() override { ++waits; }
    bool cancelled() override { return log.size() >= cancelBefore; }
    void finished(std::size_t documents, std::size_t, bool cancelledRun) override
    {
        read = documents;
        stopped = cancelledRun;
    }
};

TEST_F(LineCommand, ReportsFallInListOrderAndCancelKeepsTheResultsSoFar)
{
    provider.delay = std::chrono::milliseconds(3);
    for (int i = 0; i < 6; ++i) {
        const std::string path
            = "/doc" + std::to_string(i) + (i == 1 || i == 4 ? ".broken" : ".docx");
        if (i != 1 && i != 4)
            provider.texts[path] = "line of " + std::to_string(i) + "\r";
        documents.add(path);
    }
    for (const unsigned jobs : {1u, 8u}) {
        results.clear();
        platform.messages.clear();
        WatchingMonitor monitor(results, platform);
        StepReport report(procedureName("Form1", "PushButton7_Click"), reportThrough(platform));
        runLineCommand(LineFilter::All, {},
            {platform, reader, documents, results, {}, jobs, &monitor}, report);
        EXPECT_EQ(monitor.log,
            (Lines{"doc 0 after 0 results, 0 reports", "doc 1 after 1 results, 0 reports",
                "doc 2 after 1 results, 1 reports", "doc 3 after 2 results, 1 reports",
                "doc 4 after 3 results, 1 reports", "doc 5 after 3 results, 2 reports"}));
        EXPECT_EQ(monitor.read, 6u);
        EXPECT_FALSE(monitor.stopped);
        EXPECT_EQ(platform.plainMessages(), (Lines{"Done."}));
    }

    results.clear();
    platform.messages.clear();
    WatchingMonitor monitor(results, platform);
    monitor.cancelBefore = 3; // Cancel pressed while the third document is read
    StepReport report(procedureName("Form1", "PushButton7_Click"), reportThrough(platform));
    runLineCommand(
        LineFilter::All, {}, {platform, reader, documents, results, {}, 8, &monitor}, report);
    EXPECT_EQ(entries(results), (Lines{"line of 0", "line of 2"}));
    EXPECT_EQ(monitor.read, 3u);
    EXPECT_TRUE(monitor.stopped);
    EXPECT_TRUE(platform.plainMessages().empty()); // no "Done." for a stopped run
}

TEST_F(LineCommand, StopsWhenTheUserWouldRatherCloseTheWordProcessor)
{
    provider.running = true;
    provider.texts = {{"/a.docx", "a\r"}};
    documents.add("/a.docx");
    platform.questionAnswers = {MessageAnswer::No, MessageAnswer::Yes};
    run(LineFilter::All);
    EXPECT_EQ(results.count(), 0u);
    EXPECT_EQ(provider.reads, 0);
    run(LineFilter::All);
    EXPECT_EQ(entries(results), (Lines{"a"}));
    ASSERT_EQ(platform.messages.size(), 3u);
    EXPECT_EQ(platform.messages[0].text,
        "Word may be open. It is recommended that you close Word first. Use "
        "Ctrl+Alt+Del > Task Manager > WINWORD.EXE if necessary.\r\n\r\n"
        "Would you like to proceed anyway?");
    EXPECT_EQ(platform.messages[0].buttons, MessageButtons::YesNo);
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
    EXPECT_EQ(reader.ReturnDocumentString("/nowhere"), "");
    EXPECT_EQ(platform.errorReports().size(), 1u);
}

} // namespace
} // namespace lindenmoor
