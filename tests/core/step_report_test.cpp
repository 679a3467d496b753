/*
 * Tests formatStepReport and StepReport. formatStepReport puts the message first, then an "in
 * <procedure> at line N" line, then a fixed closing line and any trailer, keeping the CRLF and CR
 * separators exactly. StepReport runs each numbered step and turns any exception into a
 * StepFailure for its callback. It counts failures and lets later steps run.
 */
#include "common/step_report.h"

#include "common/error.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

namespace lindenmoor {
namespace {

TEST(StepReport, FormatsTheReportInItsFixedOrder)
{
    // procedureName joins the form and handler names under a fixed prefix, as the second expected
    // line shows.
    EXPECT_EQ(formatStepReport(procedureName("Form1", "PushButton7_Click"), 104, "File not found"),
        "File not found\r\n"
        "in Moorfield11/7/2013.Form1.PushButton7_Click at line 104\r\r"
        "Please email screenshot of this message to support@lindenmoor.org");
}

TEST(StepReport, AppendsTheTrailerAfterTheLastLine)
{
    // The trailer is appended unchanged after the closing line, with no separator added.
    EXPECT_EQ(formatStepReport("Moorfield11/7/2013.Word1.ReturnDocumentString", 106, "Bad file",
                  "\r\n\r\nfile1:/home/a.docx"),
        "Bad file\r\n"
        "in Moorfield11/7/2013.Word1.ReturnDocumentString at line 106\r\r"
        "Please email screenshot of this message to support@lindenmoor.org"
        "\r\n\r\nfile1:/home/a.docx");
}

TEST(StepReport, ReportsAFailingStepAndGoesOnWithTheNext)
{
    std::vector<std::string> shown;
    StepReport report("P", [&](const StepFailure& failure) { shown.push_back(failure.text()); });
    std::vector<int> ran;

    EXPECT_TRUE(report.step(100, [&] { ran.push_back(100); }));
    // After a throw, step returns false and the push of -1 never runs, yet the next step still
    // runs.
    EXPECT_FALSE(report.step(102, [&] {
        ran.push_back(102);
        throw Error("Disk full");
        ran.push_back(-1);
    }));
    EXPECT_TRUE(report.step(104, [&] { ran.push_back(104); }));

    EXPECT_EQ(ran, (std::vector<int>{100, 102, 104}));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], formatStepReport("P", 102, "Disk full"));
    EXPECT_EQ(report.failures(), 1);
}

TEST(StepReport, DescribesEveryKindOfFailure)
{
    std::vector<std::string> shown;
    StepReport report("P", [&](const StepFailure& failure) { shown.push_back(failure.text()); });
    // Exceptions that are not Error are described too: bad_alloc as Out of memory, and anything
    // else, here an int, as Unknown error.
    report.step(100, [] { throw std::bad_alloc(); });
    report.step(102, [] { throw 42; });
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], formatStepReport("P", 100, "Out of memory"));
    EXPECT_EQ(shown[1], formatStepReport("P", 102, "Unknown error"));
}

TEST(StepReport, SurvivesAReportThatCannotBeShown)
{
    // step absorbs a callback that throws: it still returns false and counts the failure.
    StepReport report("P", [](const StepFailure&) { throw std::runtime_error("no window"); });
    EXPECT_FALSE(report.step(100, [] { throw Error("first"); }));
    EXPECT_TRUE(report.step(102, [] {}));
    EXPECT_EQ(report.failures(), 1);
}

} // namespace
} // namespace lindenmoor
