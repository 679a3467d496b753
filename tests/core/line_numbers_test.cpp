/*
 * Tests parsing a comma-separated list of line numbers, picking one line of laid-out text by its
 * number, and the help text that shows a worked example.
 */
#include "extract/line_numbers.h"

#include "common/error.h"
#include "tests/support/failures.h"

#include <gtest/gtest.h>

namespace lindenmoor {
namespace {

std::string failureOf(std::string_view list)
{
    // Returns the message of the error that parsing the list throws.
    return fixture::errorOf([&] { parseLineNumberList(list); });
}

TEST(LineNumberList, TakesWholeNumbersFromOneWithSpacesAround)
{
    // Spaces around a number and a leading "+" are accepted; order and duplicates are kept.
    EXPECT_EQ(parseLineNumberList("4,1,4, 2 ,+3"), (std::vector<int>{4, 1, 4, 2, 3}));
    EXPECT_EQ(parseLineNumberList(""), std::vector<int>{});
    EXPECT_EQ(failureOf("1,,2"), "Type mismatch: \"\" is not a line number");
    EXPECT_EQ(
        failureOf("1,2,"), "Type mismatch: \"\" is not a line number"); // after the last comma
    EXPECT_EQ(failureOf("x"), "Type mismatch: \"x\" is not a line number");
    EXPECT_EQ(failureOf("1.5"), "Type mismatch: \"1.5\" is not a line number");
    // Zero and negative numbers are refused with their own message, not as a type mismatch.
    EXPECT_EQ(failureOf("0"), "Line numbers start at 1, not 0");
    EXPECT_EQ(failureOf("-2"), "Line numbers start at 1, not -2");
    EXPECT_TRUE(failureOf("99999999999").starts_with("Overflow")) << failureOf("99999999999");
}

TEST(LaidOutLine, ANumberPastTheLastLineGivesTheLastLine)
{
    EXPECT_EQ(laidOutLine("A\n\nC \nD\n", 3), "C ");
    EXPECT_EQ(laidOutLine("A\n\nC \nD\n", 2), "");
    EXPECT_EQ(laidOutLine("A\nB\n", 3), "B");
    // Even the largest int falls back to the last line, "B".
    EXPECT_EQ(laidOutLine("A\nB\n", 2147483647), "B");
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
