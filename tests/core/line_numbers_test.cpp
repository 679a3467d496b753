#include "extract/line_numbers.h"

#include "common/error.h"
#include "common/messages.h"
#include "common/step_report.h"
#include "documents/document_list.h"
#include "results/results_list.h"
#include "tests/support/fake_platform.h"
#include "tests/support/fake_text_provider.h"
#include "word/word_reader.h"

#include <gtest/gtest.h>

namespace lindenmoor {
namespace {

using Lines = std::vector<std::string>;

// "Extract Lines By Number:" as the main window runs it, with a scripted desktop.
struct LineNumbers : ::testing::Test {
    FakePlatform platform;
    FakeTextProvider provider;
    WordReader reader{platform, provider};
    DocumentList documents;
    ResultsList results;

    Lines run(const std::string& numberList, ResultOptions options = {}, unsigned jobs = 1)
    {
        StepReport report(procedureName("Form1", "PushButton12_Click"), reportThrough(platform));
        runLineNumberCommand(
            {platform, reader, documents, results, options, numberList, jobs}, report);
        Lines texts;
        for (std::size_t i = 0; i < results.count(); ++i)
            texts.emplace_back(results.text(i));
        return texts;
    }

    void addDocument(const std::string& path, const std::string& lines)
    {
        provider.lines[path] = lines;
        documents.add(path);
    }
};

std::string reportAt(int line, const std::string& what, const std::string& trailer = {})
{
    return formatStepReport("Moorfield11/7/2013.Form1.PushButton12_Click", line, what, trailer);
}

TEST_F(LineNumbers, TheHelpExampleTakesTheListedLinesOfEveryDocument)
{
    addDocument("/a.docx", "A\nB\nC\nD\nE\nF\nG\n");
    addDocument("/b.docx", "one\ntwo\nthree\nfour\n");
    EXPECT_EQ(run("1,3,4"), (Lines{"A", "C", "D", "one", "three", "four"}));
    EXPECT_EQ(platform.plainMessages(), (Lines{"Done."}));
    EXPECT_TRUE(platform.errorReports().empty());
}

TEST_F(LineNumbers, TakesNumbersInListOrderAsOftenAsListedWithoutTests)
{
    addDocument("/a.docx", "A\n\nC \nD\n");
    // No duplicate test and no empty test: line 2 is empty and still added.
    EXPECT_EQ(run("4,1,4, 2 ,3"), (Lines{"D", "A", "D", "", "C "}));
    EXPECT_EQ(run("1", {.showSourceFilename = true, .keepDuplicates = false}).back(), "/a.docx, A");
}

TEST_F(LineNumbers, ANumberPastTheLastLineGivesTheLastLine)
{
    addDocument("/a.docx", "A\nB\n");
    EXPECT_EQ(run("3,2147483647"), (Lines{"B", "B"}));
}

TEST_F(LineNumbers, ElementsThatAreNoLineNumberAreReportedAndAddNothing)
{
    addDocument("/a.docx", "A\nB\n");
    EXPECT_EQ(run("1,,x,0,-2,1.5,99999999999,2,"), (Lines{"A", "B"}));
    const Lines reports = platform.errorReports();
    ASSERT_EQ(reports.size(), 7u);
    EXPECT_EQ(reports[0], reportAt(128, "Type mismatch: \"\" is not a line number"));
    EXPECT_EQ(reports[1], reportAt(128, "Type mismatch: \"x\" is not a line number"));
    EXPECT_EQ(reports[2], reportAt(128, "Line numbers start at 1, not 0"));
    EXPECT_EQ(reports[3], reportAt(128, "Line numbers start at 1, not -2"));
    EXPECT_EQ(reports[4], reportAt(128, "Type mismatch: \"1.5\" is not a line number"));
    EXPECT_NE(reports[5].find("Overflow"), std::string::npos);
    EXPECT_EQ(reports[6],
        reportAt(128, "Type mismatch: \"\" is not a line number")); // after the last comma
    EXPECT_EQ(platform.plainMessages(), (Lines{"Done."}));
}

TEST_F(LineNumbers, AnEmptyListReadsEveryDocumentAndAddsNothing)
{
    addDocument("/a.docx", "A\n");
    EXPECT_EQ(run(""), Lines{});
    EXPECT_EQ(provider.reads, 1);
    EXPECT_EQ(platform.plainMessages(), (Lines{"Done."}));
}

TEST_F(LineNumbers, AnUnreadableDocumentIsReportedOnceAndAddsNothing)
{
    documents.add("/missing.docx");
    addDocument("/b.docx", "B1\nB2\n");
    provider.delay = std::chrono::milliseconds(1);
    EXPECT_EQ(run("2,1", {}, 4), (Lines{"B2", "B1"}));
    EXPECT_EQ(platform.errorReports(),
        (Lines{reportAt(120, "The file does not exist", "\r\n\r\nfile1:/missing.docx")}));
    EXPECT_EQ(platform.plainMessages(), (Lines{"Done."}));
}

TEST_F(LineNumbers, AnEmptyDocumentListSaysSoAndNothingElse)
{
    EXPECT_EQ(run("1"), Lines{});
    EXPECT_EQ(platform.plainMessages(), (Lines{"No files added."}));
    EXPECT_EQ(provider.reads, 0);
}

TEST(LineNumberHelp, GivesTheWorkedExample)
{
    EXPECT_EQ(lineNumberHelpText(),
        "If one of the files has this for content:\r\rA\rB\rC\rD\rE\rF\rG\r\r"
        "and your input is: 1,3,4\r\rthen \r\rA\rC\rD\r\rwill be extracted.\r\r"
        "The same lines will be extracted throughout all the files you add to the list.");
}

} // namespace
} // namespace lindenmoor
