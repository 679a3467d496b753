// Each command of the workspace once through the core, with documents without files and an
// observer that writes down what the run tells it: the order of documents, results and
// failures, whatever the number of jobs; stopping; what ends a run before any reading.

#include "extract/between_extraction.h"
#include "extract/line_command.h"
#include "extract/line_numbers.h"
#include "extract/text_sets.h"
#include "extract/workspace.h"

#include "tests/support/fake_text_provider.h"
#include "tests/support/list_entries.h"
#include "tests/support/recording_observer.h"

#include <gtest/gtest.h>

namespace lindenmoor {
namespace {

using fixture::entries;

using Lines = std::vector<std::string>;

struct Commands : ::testing::Test {
    FakeTextProvider provider;
    Workspace workspace{provider, 1};

    void add(const std::string& path, const std::string& text)
    {
        provider.texts[path] = text;
        provider.lines[path] = text;
        workspace.documents().add(path);
    }
};

TEST_F(Commands, LinesComeInListOrderWithTheirDocumentsAndFailuresWhateverTheJobs)
{
    provider.delay = std::chrono::milliseconds(2);
    for (int i = 0; i < 12; ++i) {
        if (i % 4 == 2)
            workspace.documents().add("/gone" + std::to_string(i) + ".docx");
        else
            add("/doc" + std::to_string(i) + ".docx",
                "first of " + std::to_string(i) + "\r\rthird\r");
    }
    // A result left from before shows that a run appends: the count becomes 1 + 18 = 19.
    workspace.results().append("earlier");
    RecordingObserver one;
    const RunOutcome sequential = runLines(workspace, LineFilter::All, {}, one);
    EXPECT_EQ(sequential.end, RunEnd::Completed);
    EXPECT_EQ(sequential.total, 12u);
    EXPECT_EQ(sequential.documentsTaken, 12u);
    EXPECT_EQ(sequential.resultsAdded, 18u);
    ASSERT_EQ(sequential.failures.size(), 3u);
    EXPECT_EQ(sequential.failures[0].index, 2u);
    EXPECT_EQ(sequential.failures[0].path, "/gone2.docx");
    EXPECT_EQ(sequential.failures[0].reason, "The file does not exist");
    // Each result is logged as document.line, and the empty second line is skipped. A failed
    // document logs an unreadable entry where a readable one logs finish.
    EXPECT_EQ(Lines(one.log.begin(), one.log.begin() + 9),
        (Lines{"start 0/12 /doc0.docx", "result 0.1 first of 0", "result 0.3 third", "finish 0",
            "start 1/12 /doc1.docx", "result 1.1 first of 1", "result 1.3 third", "finish 1",
            "start 2/12 /gone2.docx"}));
    EXPECT_EQ(one.log[9], "unreadable 2 /gone2.docx: The file does not exist");
    EXPECT_EQ(entries(workspace.results()).front(), "earlier");
    EXPECT_EQ(workspace.results().count(), 19u);
    EXPECT_FALSE(workspace.busy());

    // With four jobs the whole log must equal the one-job log entry for entry.
    workspace.setJobs(4);
    workspace.results().clear();
    RecordingObserver four;
    const RunOutcome parallel = runLines(workspace, LineFilter::All, {}, four);
    EXPECT_EQ(four.log, one.log);
    EXPECT_EQ(parallel.resultsAdded, sequential.resultsAdded);
    EXPECT_EQ(parallel.failures.size(), 3u);
}

TEST_F(Commands, TheOptionsAreTakenWhenTheRunStarts)
{
    add("/a.docx", "Total 4\rnone\r");
    workspace.options().showSourceFilename = true;
    RecordingObserver observer;
    // The hook runs once a document has started. It flips the option and returns false so that the
    // run goes on. The filename prefix still shows, so the options in force are the ones taken at
    // the start.
    observer.stopWhen = [&](std::size_t) {
        workspace.options().showSourceFilename = false; // as if unticked during the run
        return false;
    };
    // "TOTAL" finds "Total 4", so plain matching here ignores case.
    runLines(workspace, LineFilter::Containing, "TOTAL", observer);
    EXPECT_EQ(entries(workspace.results()), (Lines{"/a.docx, Total 4"}));
}

TEST_F(Commands, StoppingEndsTheRunBeforeItsNextDocumentAndKeepsTheResults)
{
    for (int i = 0; i < 6; ++i)
        add("/d" + std::to_string(i), "line " + std::to_string(i) + "\r");
    for (const unsigned jobs : {1u, 4u}) {
        workspace.setJobs(jobs);
        workspace.results().clear();
        RecordingObserver observer;
        // Returning true once two documents have started ends the run before the third, with one
        // job and with four alike. Only those two documents' lines are kept.
        observer.stopWhen = [](std::size_t started) { return started == 2; };
        const RunOutcome outcome = runLines(workspace, LineFilter::All, {}, observer);
        EXPECT_EQ(outcome.end, RunEnd::Stopped);
        EXPECT_EQ(outcome.documentsTaken, 2u);
        EXPECT_EQ(outcome.total, 6u);
        EXPECT_EQ(entries(workspace.results()), (Lines{"line 0", "line 1"}));
        EXPECT_EQ(observer.only("start").size(), 2u);
    }
}

TEST_F(Commands, FiftyUnreadableDocumentsAreGatheredNotStoppedFor)
{
    for (int i = 0; i < 50; ++i)
        workspace.documents().add("/missing" + std::to_string(i) + ".docx");
    // The one readable document comes last, after 50 failures. Its line still arrives, so failures
    // are collected rather than ending the run.
    add("/last.docx", "found\r");
    workspace.setJobs(4);
    RecordingObserver observer;
    const RunOutcome outcome = runTextSets(workspace, {"FOUND"}, SetElements::Lines, observer);
    EXPECT_EQ(outcome.end, RunEnd::Completed);
    ASSERT_EQ(outcome.failures.size(), 50u);
    EXPECT_EQ(outcome.failures.back().path, "/missing49.docx");
    EXPECT_EQ(entries(workspace.results()), (Lines{"found"}));
    EXPECT_EQ(observer.only("unreadable").size(), 50u);

    // And the user may stop it part-way.
    workspace.results().clear();
    RecordingObserver stopping;
    // The first ten documents are all missing, so stopping after ten starts leaves exactly ten
    // failures.
    stopping.stopWhen = [](std::size_t started) { return started == 10; };
    EXPECT_EQ(runTextSets(workspace, {"found"}, SetElements::Lines, stopping).failures.size(), 10u);
}

TEST_F(Commands, LineNumbersCheckTheListBeforeReadingAnything)
{
    add("/a.docx", "A\nB\nC\nD\n");
    add("/b.docx", "one\ntwo\n");
    RecordingObserver observer;
    // One bad entry rejects the whole list before any document is read or any event is told.
    RunOutcome outcome = runLineNumbers(workspace, "4,1,x,2", observer);
    EXPECT_EQ(outcome.end, RunEnd::BadNumberList);
    EXPECT_EQ(outcome.problem, "Type mismatch: \"x\" is not a line number");
    EXPECT_EQ(provider.reads, 0);
    EXPECT_TRUE(observer.log.empty());

    // Spaces around numbers are allowed, and repeats and the given order are kept, so each
    // document yields three results. The largest number, 4, becomes the line limit asked of the
    // provider.
    outcome = runLineNumbers(workspace, "4, 1 ,4", observer);
    EXPECT_EQ(outcome.end, RunEnd::Completed);
    EXPECT_EQ(provider.askedLineLimit.load(), 4u); // nothing past the last number is laid out
    EXPECT_EQ(observer.only("result"),
        (Lines{"result 0.4 D", "result 0.1 A", "result 0.4 D", "result 1.4 two", "result 1.1 one",
            "result 1.4 two"}));

    workspace.results().clear();
    // An empty list still completes but adds nothing; laying out every line then yields 4 + 2 = 6.
    EXPECT_EQ(runLineNumbers(workspace, "", observer).end, RunEnd::Completed);
    EXPECT_EQ(workspace.results().count(), 0u); // every document read, nothing added
    EXPECT_EQ(runLaidOutLines(workspace, observer).resultsAdded, 6u);
    EXPECT_EQ(provider.askedLineLimit.load(), kEveryLine);
}

// With no documents a bad list "x" still ends as NoDocuments, so documents are checked before the
// list. runBetween checks its texts first: an empty start text gives MissingTexts even with
// nothing listed. Empty sets give NoSets only once a document exists.
TEST_F(Commands, WhatEndsARunBeforeAnyReading)
{
    RecordingObserver observer;
    EXPECT_EQ(runLines(workspace, LineFilter::All, {}, observer).end, RunEnd::NoDocuments);
    EXPECT_EQ(runLineNumbers(workspace, "x", observer).end, RunEnd::NoDocuments);
    EXPECT_EQ(runBetween(workspace, "", "b", observer).end, RunEnd::MissingTexts);
    EXPECT_EQ(runBetween(workspace, "a", "b", observer).end, RunEnd::NoDocuments);
    EXPECT_EQ(runTextSets(workspace, {}, SetElements::Lines, observer).end, RunEnd::NoDocuments);
    add("/a.docx", "a\r");
    EXPECT_EQ(runBetween(workspace, "a", "", observer).end, RunEnd::MissingTexts);
    EXPECT_EQ(runTextSets(workspace, {}, SetElements::Lines, observer).end, RunEnd::NoSets);
    EXPECT_EQ(provider.reads, 0);
    EXPECT_TRUE(observer.log.empty());
}

TEST_F(Commands, ExpressionsAreCheckedBeforeReadingAndPartsAskedForAreRead)
{
    add("/a.docx", "order 12\rnothing\rORDER 7\r");
    RecordingObserver observer;
    // With regular expressions on, an unmatched parenthesis ends the run as BadExpression, and its
    // problem carries the ICU error name.
    workspace.setMatching({.regularExpressions = true});
    RunOutcome outcome = runLines(workspace, LineFilter::Containing, "order (\\d", observer);
    EXPECT_EQ(outcome.end, RunEnd::BadExpression);
    EXPECT_NE(outcome.problem.find("U_REGEX_MISMATCHED_PAREN"), std::string::npos);
    // One bad set among good ones rejects the whole run.
    EXPECT_EQ(runTextSets(workspace, {"fine", "[x"}, SetElements::Lines, observer).end,
        RunEnd::BadExpression);
    EXPECT_EQ(provider.reads, 0);
    EXPECT_TRUE(observer.log.empty());

    workspace.setTextParts(TextParts().with(TextPart::Comments));
    EXPECT_EQ(
        runLines(workspace, LineFilter::Containing, "^order \\d+$", observer).resultsAdded, 2u);
    EXPECT_EQ(provider.askedParts.load(), TextParts().with(TextPart::Comments));
    workspace.results().clear();
    EXPECT_EQ(runTextSets(workspace, {"^no", "7$"}, SetElements::Lines, observer).resultsAdded, 2u);
    EXPECT_EQ(entries(workspace.results()), (Lines{"nothing", "ORDER 7"}));
}

TEST_F(Commands, BetweenAndSetsYieldAsTheyScan)
{
    add("/rain.doc", "The rain in spain falls mainly on the plain.");
    RecordingObserver observer;
    runBetween(workspace, "p", "n", observer);
    EXPECT_EQ(observer.only("result"), (Lines{"result 0.0 ai", "result 0.0 lai"}));
    EXPECT_GE(observer.yields, 2); // once per start text handled

    RecordingObserver sets;
    workspace.results().clear();
    add("/poem.doc", "a door\rno\rdoor two\r");
    runTextSets(workspace, {"DOOR"}, SetElements::Lines, sets);
    EXPECT_EQ(sets.only("result"), (Lines{"result 1.1 a door", "result 1.3 door two"}));
    EXPECT_GE(sets.yields, 4); // once per element
}

} // namespace
} // namespace lindenmoor
