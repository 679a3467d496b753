/*
 * Checks each way a results list leaves the program: the plain text file, the comma-delimited
 * file, the CSV file and the clipboard rows, plus the encoder into the locale's encoding. The
 * Output fixture builds a ResultsList, wraps it in ResultsColumns, and hands both to the save
 * functions with a FileChannel and a RecordingObserver. The observer counts yields and writes down
 * failed steps by number, and the tests read those back. Failures are forced three ways: a missing
 * folder, a file-size limit set with setrlimit, and observers whose yield saves again or removes a
 * result partway through a save.
 */
#include "results/result_output.h"

#include "common/error.h"
#include "common/locale_encoding.h"
#include "results/column_list.h"
#include "results/results_list.h"
#include "tests/support/docx_fixture.h"
#include "tests/support/recording_observer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <utility>

namespace lindenmoor {
namespace {

using Lines = std::vector<std::string>;

// Joins times copies of text; zero or a negative count gives the empty string, since the loop
// never runs.
std::string repeated(const std::string& text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

// The core of the two saves, with an observer that writes down failed steps.
struct Output : ::testing::Test {
    ResultsList results;
    // Declared after results because members are built in declaration order, so the list exists
    // before the columns view is made over it.
    ResultsColumns columns{results};
    FileChannel channel;
    fixture::TemporaryFolder folder;
    // Built after folder for the same reason, since the path comes from it.
    std::string path = folder.file("results.txt");
    RecordingObserver observer;

    // Returns whether the text save worked; the reason for a failure reaches only the observer's
    // log.
    bool saveText(const std::string& to) { return saveTextFile(columns, to, channel, observer); }
    std::string saveComma(const std::string& to)
    {
        try {
            saveCommaDelimited(columns, to, channel, observer);
            return {};
        } catch (const Error& error) {
            return error.what();
        }
    }
    void add(std::initializer_list<std::string_view> texts)
    {
        for (const std::string_view text : texts)
            results.append(text);
    }
};

TEST_F(Output, TextFileHasOneCrLfLinePerResultWithCarriageReturnsAsSpaces)
{
    // A lone carriage return becomes a space, and so does the CR of a CR LF pair, which leaves its
    // LF. Bell, tab and trailing spaces pass unchanged, and each result ends with CR LF.
    add({"two\rwords", "cr\r\nlf", "cell\a\ttab  "});
    EXPECT_TRUE(saveText(path));
    EXPECT_EQ(fixture::readFile(path), "two words\r\ncr \nlf\r\ncell\a\ttab  \r\n");
    EXPECT_GE(observer.yields, 3); // once per result
    // An empty list still writes, leaving an empty file where the first save's text was.
    results.clear();
    EXPECT_TRUE(saveText(path));
    EXPECT_EQ(fixture::readFile(path), "");
}

TEST_F(Output, CommaDelimitedPutsEveryResultOnOneLine)
{
    add({"only"});
    EXPECT_EQ(saveComma(path), "");
    EXPECT_EQ(fixture::readFile(path), "only");
    // Results are joined by bare commas, and neither a comma nor a line break inside a result is
    // quoted, so the three results cannot be told apart again.
    add({"a, b", "line\r\nbreak"});
    EXPECT_EQ(saveComma(path), "");
    EXPECT_EQ(fixture::readFile(path), "only,a, b,line\r\nbreak");
}

// A list of several columns, as other lists of the program could hand the writer.
class Table final : public ColumnList {
public:
    // Two rows of three columns; each value names its row and column, so 1:2 is row 1, column 2.
    std::size_t count() const override { return 2; }
    std::size_t columnCount() const override { return 3; }
    std::string header(std::size_t column) const override { return "H" + std::to_string(column); }
    std::string value(std::size_t row, std::size_t column) const override
    {
        return std::to_string(row) + ":" + std::to_string(column);
    }
    // Row 1 is the only ticked row, and so the only row clipboardRows copies.
    bool ticked(std::size_t row) const override { return row == 1; }
};

TEST(CommaDelimited, SeveralColumnsGetAHeaderAndOneRowPerItem)
{
    std::string text;
    appendCommaDelimited(Table(), text);
    // The header line ends with a comma after its last name, while data rows do not; every line
    // ends with CR LF. The clipboard takes ticked rows only, with their values separated by tabs.
    EXPECT_EQ(text, "H0,H1,H2,\r\n0:0,0:1,0:2\r\n1:0,1:1,1:2\r\n");
    EXPECT_EQ(clipboardRows(Table()), "1:0\t1:1\t1:2\r\n");
}

TEST_F(Output, APathThatCannotBeOpenedIsOneFailureAndCreatesNothing)
{
    add({"a", "b", "c"});
    const std::string missing = folder.file("no such folder/results.txt");
    // The open fails: the text save returns false and logs exactly one failed step, step 130, and
    // the comma save throws the same message.
    EXPECT_FALSE(saveText(missing));
    ASSERT_EQ(observer.log.size(), 1u);
    EXPECT_TRUE(observer.log[0].starts_with("step 130: Cannot write " + missing + ": No such file"))
        << observer.log[0];
    EXPECT_TRUE(saveComma(missing).starts_with("Cannot write " + missing + ": No such file"));
    // Neither save creates the missing folder.
    EXPECT_FALSE(std::filesystem::exists(folder.file("no such folder")));
}

TEST_F(Output, AFailureWhileWritingKeepsThePreviousFile)
{
    fixture::writeFile(path, "previous content");
    // 2000 results of 300 bytes plus CR LF come to 2000 × 302 = 604,000 bytes, far past the 64 KiB
    // limit set below.
    for (int i = 0; i < 2000; ++i)
        results.append(repeated("x", 300));
    // Files larger than 64 KiB cannot be written now, as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process; the old limit is kept so it can be put back.
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit limited = before;
    limited.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &limited);
    const bool written = saveText(path);
    const std::string commaFailure = saveComma(path);
    // Restored before any check, so a failing assertion cannot leave the limit on the tests that
    // follow.
    setrlimit(RLIMIT_FSIZE, &before);

    EXPECT_FALSE(written);
    // The earlier content survives the failed saves, and the folder still holds one entry, so no
    // second file is left beside it.
    EXPECT_EQ(fixture::readFile(path), "previous content");
    // Only the text save logs to the observer, and the failed step here is 136, unlike the 130
    // logged when the file cannot be opened.
    ASSERT_EQ(observer.log.size(), 1u);
    EXPECT_TRUE(observer.log[0].starts_with("step 136: ")) << observer.log[0];
    EXPECT_NE(observer.log[0].find("File too large"), std::string::npos);
    EXPECT_NE(commaFailure.find("File too large"), std::string::npos);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST_F(Output, ASecondSaveWhileOneWritesIsRefused)
{
    add({"a", "b"});
    const std::string other = folder.file("other.txt");
    // Its first yield starts a comma save into another file while the text save is still running;
    // exchange clears the callback before calling it, so it fires only once.
    struct SaveInYield final : RunObserver {
        std::function<void()> once;
        void yield() override
        {
            if (once)
                std::exchange(once, nullptr)();
        }
    } inYield;
    std::string refusal;
    inYield.once = [&] { refusal = saveComma(other); };
    // The outer save finishes with both lines, while the nested save is refused and never creates
    // other.txt.
    EXPECT_TRUE(saveTextFile(columns, path, channel, inYield));
    EXPECT_EQ(fixture::readFile(path), "a\r\nb\r\n");
    EXPECT_FALSE(std::filesystem::exists(other));
    EXPECT_TRUE(refusal.starts_with("Another save is still writing its file")) << refusal;
}

TEST_F(Output, AResultThatIsGoneWhenItsTurnComesIsLeftOut)
{
    add({"a", "b", "c"});
    // Removes the third result at the second yield, so the row is gone by the time the save
    // reaches it.
    struct RemoveInYield final : RunObserver {
        ResultsList* results = nullptr;
        int yields = 0;
        std::vector<std::string> failures;
        void yield() override
        {
            if (++yields == 2)
                results->remove(2);
        }
        void stepFailed(int step, const std::string&) override
        {
            failures.push_back(std::to_string(step));
        }
    } removing;
    removing.results = &results;
    // The save still succeeds with the two results left, but reports step 136 as failed for the
    // missing one.
    EXPECT_TRUE(saveTextFile(columns, path, channel, removing));
    EXPECT_EQ(fixture::readFile(path), "a\r\nb\r\n");
    EXPECT_EQ(removing.failures, (std::vector<std::string>{"136"}));
}

TEST_F(Output, ManyResultsAreSavedWhole)
{
    // One hundred thousand results: the text file must hold one LF per result, and the comma file
    // 99,999 commas between them.
    for (int i = 0; i < 100000; ++i)
        results.append("result number " + std::to_string(i));
    EXPECT_TRUE(saveText(path));
    EXPECT_EQ(saveComma(folder.file("comma.txt")), "");
    const std::string text = fixture::readFile(path);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 100000);
    EXPECT_TRUE(text.ends_with("result number 99999\r\n"));
    const std::string comma = fixture::readFile(folder.file("comma.txt"));
    EXPECT_EQ(std::count(comma.begin(), comma.end(), ','), 99999);
    EXPECT_TRUE(observer.log.empty());
}

TEST_F(Output, CsvHasAHeaderAndOneQuotedRowPerResultWithItsSource)
{
    // The second argument is the source, a path and a number.
    results.append("plain", {"/a.docx", 2});
    results.append("has, comma and \"quotes\"", {"/a.docx", 5});
    results.append("=1+1", {"/b,c.docx", 0});
    results.append("two\r\nlines");
    saveCsvFile(results, path, channel, observer);
    // The file opens with a UTF-8 byte order mark. Fields holding commas, quotes or line breaks
    // are quoted, with their quotes doubled. A number of 0 is left empty, a result without a
    // source gets an empty path and number, and text starting with = gets a leading apostrophe.
    EXPECT_EQ(fixture::readFile(path),
        "\xEF\xBB\xBFpath,number,text\r\n"
        "/a.docx,2,plain\r\n"
        "/a.docx,5,\"has, comma and \"\"quotes\"\"\"\r\n"
        "\"/b,c.docx\",,'=1+1\r\n"
        ",,\"two\r\nlines\"\r\n");
}

TEST(ClipboardRows, TakeTheTickedResultsWithoutTrailingSpaces)
{
    ResultsList results;
    for (const char* text : {"  first  ", "unticked", "   ", "last\tone "})
        results.append(text);
    const std::string longOne = repeated("long", 10000);
    results.append(longOne);
    EXPECT_EQ(clipboardRows(ResultsColumns(results)), ""); // nothing ticked: empty text
    // Rows 0, 2, 3 and 4 are ticked. Leading spaces and inner tabs stay, trailing spaces go, the
    // all-space row leaves an empty line, and the 40,000-byte row is copied whole.
    for (const std::size_t row : {0u, 2u, 3u, 4u})
        results.setTicked(row, true);
    EXPECT_EQ(
        clipboardRows(ResultsColumns(results)), "  first\r\n\r\nlast\tone\r\n" + longOne + "\r\n");
}

TEST(LocaleEncoder, WritesWhatTheEncodingHasAndQuestionMarksForTheRest)
{
    std::string out;
    // 0xFF can never begin a UTF-8 sequence, so it becomes a question mark, while the valid
    // three-byte sequence passes as it is.
    LocaleEncoder("UTF-8").append("Straße \xE2\x82\xAC \xFF!", out);
    EXPECT_EQ(out, "Straße \xE2\x82\xAC ?!");
    // Runs of ASCII are stepped over in blocks: a character or a bad byte at every place.
    for (std::size_t at = 0; at <= 40; ++at) {
        // Putting the two-byte character, and then a bad byte, at every place from 0 to 40 among
        // 40 ASCII letters lands it at the start, middle and end of the runs being stepped over.
        std::string accented(40, 'a');
        accented.insert(at, "\xC3\xA9");
        out.clear();
        LocaleEncoder("UTF-8").append(accented, out);
        EXPECT_EQ(out, accented) << at;
        std::string damaged(40, 'a');
        damaged.insert(at, "\xFF");
        std::string replaced(40, 'a');
        replaced.insert(at, "?");
        out.clear();
        LocaleEncoder("UTF-8").append(damaged, out);
        EXPECT_EQ(out, replaced) << at;
    }
    out.clear();
    LocaleEncoder("ISO-8859-1").append("Straße \xE2\x82\xAC", out);
    // The literal is split because a hex escape takes every hex digit after it, so \xDFe would be
    // read as one escape. ß fits in one byte of ISO-8859-1, but the three-byte sequence has no
    // character there and becomes one question mark.
    EXPECT_EQ(out,
        "Stra\xDF"
        "e ?");
}

} // namespace
} // namespace lindenmoor
