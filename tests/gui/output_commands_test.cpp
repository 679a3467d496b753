/*
 * Drives the text save, comma-delimited save, spreadsheet export and clipboard copy commands
 * against a fake platform. The fake's queued save-dialog answers, queued question answers and
 * process-events hook play the user and any outside program. Each test fills the ResultsList,
 * queues the answers a save needs and runs the command through the fixture's helpers. Those
 * helpers build a StepReport named after the button handler, so failures reach the platform as
 * error reports naming that handler. The busy log and a count of the temporary folder's files show
 * when the pointer was switched and what each save left behind.
 */
#include "app/output_commands.h"

#include "common/error.h"
#include "common/messages.h"
#include "common/step_report.h"
#include "results/column_list.h"
#include "results/result_output.h"
#include "results/results_list.h"
#include "tests/support/docx_fixture.h"
#include "tests/support/fake_platform.h"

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

// Concatenates text the given number of times, and gives an empty string for zero or a negative
// count. For example, repeated("x", 300) is the 300-byte row used to push a save past the file
// size limit.
std::string repeated(const std::string& text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

// The output commands as the main window runs them, with a scripted desktop: its dialogs,
// questions, pointer and reports around the saves of the core.
struct Output : ::testing::Test {
    FakePlatform platform;
    ResultsList results;
    // Built from results, so it must be declared after results for that member to be constructed
    // first.
    ResultsColumns columns{results};
    FileChannel channel;
    fixture::TemporaryFolder folder;
    std::string path = folder.file("results.txt");
    // Logs each busy-callback call as "busy" or "normal", so a test can check that the pointer was
    // set and restored in pairs, or never touched.
    Lines busy;

    // Bundles the platform, columns and channel with two callbacks. The first lets the fake run
    // its event hook, where tests inject outside actions in the middle of a save. The second
    // appends pointer changes to busy.
    OutputRun run()
    {
        return {platform, columns, channel, [this] { platform.processEvents(); },
            [this](bool on) { busy.push_back(on ? "busy" : "normal"); }};
    }

    // Runs one command with a report named after the Form1 handler, so any error it reports
    // carries that procedure name.
    void save(std::string_view handler, void (*command)(const OutputRun&, StepReport&))
    {
        StepReport report(procedureName("Form1", handler), reportThrough(platform));
        command(run(), report);
    }
    void saveText(const std::string& to)
    {
        // Queues the path the save dialog will return before the command opens it.
        platform.saveAnswers.push_back(to);
        save("PushButton6_Click", saveResultsAsText);
    }
    void saveComma(const std::string& to)
    {
        platform.saveAnswers.push_back(to);
        save("PushButton10_Click", saveResultsCommaDelimited);
    }
    void add(std::initializer_list<std::string_view> texts)
    {
        for (const std::string_view text : texts)
            results.append(text);
    }
};

TEST_F(Output, TextFileHasOneCrLfLinePerResultWithCarriageReturnsAsSpaces)
{
    for (int i = 0; i < 10; ++i)
        results.append("result " + std::to_string(i));
    saveText(path);
    const std::string bytes = fixture::readFile(path);
    // Ten results give exactly ten newlines, each belonging to a CR LF terminator.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 10);
    // The first CR LF sits straight after "result 0", at offset 8, so nothing comes before the
    // first result.
    EXPECT_EQ(bytes.find("\r\n"), std::string("result 0").size());
    EXPECT_TRUE(bytes.ends_with("result 9\r\n"));
    EXPECT_EQ(platform.saveDialogs.at(0).title, "Save");
    EXPECT_EQ(platform.saveDialogs.at(0).filter, "Text Files (*.txt)|*.txt|All Files (*.*)|*.*|");
    EXPECT_TRUE(platform.plainMessages().empty()); // no question for a new file, no message
    EXPECT_EQ(busy, (Lines{"busy", "normal"}));

    results.clear();
    add({"two\rwords", "cr\r\nlf", "cell\a\ttab  "});
    // The file now exists, so this save asks the overwrite question and needs a Yes queued.
    platform.questionAnswers.push_back(MessageAnswer::Yes);
    saveText(path);
    // A lone CR becomes a space, and a CR before LF also becomes a space with the LF kept. Bell,
    // tab and trailing spaces pass through unchanged.
    EXPECT_EQ(fixture::readFile(path), "two words\r\ncr \nlf\r\ncell\a\ttab  \r\n");
}

TEST_F(Output, EmptyListGivesAnEmptyFileAndCancelWritesNothing)
{
    saveText(path);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(fixture::readFile(path), "");
    saveComma(folder.file("comma.txt"));
    EXPECT_EQ(fixture::readFile(folder.file("comma.txt")), "");

    // An empty dialog answer acts as cancel, so the save writes nothing.
    platform.saveAnswers.push_back("");
    busy.clear();
    save("PushButton6_Click", saveResultsAsText);
    EXPECT_TRUE(busy.empty()); // the pointer never changes
    // Only the two files from the earlier saves exist, so the cancelled save created none.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}

TEST_F(Output, OverwritingAsksFirstAndNoLeavesTheFileAlone)
{
    fixture::writeFile(path, "precious");
    add({"new"});
    platform.questionAnswers.push_back(MessageAnswer::No);
    saveText(path);
    EXPECT_EQ(fixture::readFile(path), "precious");
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "Are you sure you wish to overwrite " + path + " ?");
    EXPECT_EQ(platform.messages[0].defaultAnswer, MessageAnswer::Yes);
    EXPECT_TRUE(busy.empty()); // the text save asks before the busy pointer

    platform.questionAnswers.push_back(MessageAnswer::No);
    saveComma(path);
    EXPECT_EQ(fixture::readFile(path), "precious");
    EXPECT_EQ(busy, (Lines{"busy", "normal"})); // the comma save asks while busy

    platform.questionAnswers.push_back(MessageAnswer::Yes);
    saveText(path);
    EXPECT_EQ(fixture::readFile(path), "new\r\n");
}

TEST_F(Output, APathThatCannotBeOpenedIsOneReportAndCreatesNothing)
{
    add({"a", "b", "c"});
    const std::string missing = folder.file("no such folder/results.txt");
    saveText(missing);
    ASSERT_EQ(platform.errorReports().size(), 1u);
    EXPECT_TRUE(
        platform.errorReports()[0].starts_with("Cannot write " + missing + ": No such file"));
    // The report names the handler and the place in it where the failure was raised, giving one
    // report per failed save.
    EXPECT_NE(platform.errorReports()[0].find("PushButton6_Click at line 130"), std::string::npos);
    saveComma(missing);
    ASSERT_EQ(platform.errorReports().size(), 2u);
    EXPECT_NE(platform.errorReports()[1].find("PushButton10_Click at line 122"), std::string::npos);
    // Neither save creates the missing folder.
    EXPECT_FALSE(std::filesystem::exists(folder.file("no such folder")));
    // Even a failed open restores the pointer after each save.
    EXPECT_EQ(busy, (Lines{"busy", "normal", "busy", "normal"}));
}

TEST_F(Output, AFailureWhileWritingKeepsThePreviousFile)
{
    fixture::writeFile(path, "previous content");
    // 2000 rows of 300 bytes plus CR LF come to 604,000 bytes, far past the 65,536-byte limit set
    // below.
    for (int i = 0; i < 2000; ++i)
        results.append(repeated("x", 300));
    // Files larger than 64 KiB cannot be written now, as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    // The old limit is kept so it can be restored after both saves. Ignoring SIGXFSZ makes an
    // oversized write fail with an error instead of killing the test process.
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit limited = before;
    limited.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &limited);
    platform.questionAnswers.push_back(MessageAnswer::Yes);
    saveText(path);
    platform.questionAnswers.push_back(MessageAnswer::Yes);
    saveComma(path);
    setrlimit(RLIMIT_FSIZE, &before);

    EXPECT_EQ(fixture::readFile(path), "previous content");
    ASSERT_EQ(platform.errorReports().size(), 2u);
    EXPECT_NE(platform.errorReports()[0].find("File too large"), std::string::npos);
    // Only the original file remains, so a failed save leaves no partial or extra file in the
    // folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// The user chose a name no file had, so was not asked; a file another program makes there
// while the results are saved is theirs, and stays.
TEST_F(Output, AFileMadeUnderAFreeNameWhileSavingIsLeftAndTheSaveReported)
{
    add({"a", "b"});
    // Returns a one-shot action: the first call writes "theirs" at the path, and later calls do
    // nothing because std::exchange sets made to true.
    const auto makeTheirs = [](const std::string& at) {
        return [at, made = false]() mutable {
            if (!std::exchange(made, true))
                fixture::writeFile(at, "theirs");
        };
    };
    const auto made = [](const std::string& at) {
        return "Cannot write " + at + ": a file of that name was made meanwhile";
    };
    // The platform's event hook runs while the save is under way, so the foreign file appears
    // after the dialog has returned a free name.
    platform.onProcessEvents = makeTheirs(path);
    saveText(path);
    const std::string comma = folder.file("comma.txt");
    platform.onProcessEvents = makeTheirs(comma);
    saveComma(comma);
    EXPECT_EQ(fixture::readFile(path), "theirs");
    EXPECT_EQ(fixture::readFile(comma), "theirs");
    ASSERT_EQ(platform.errorReports().size(), 2u);
    EXPECT_TRUE(platform.errorReports()[0].starts_with(made(path)));
    EXPECT_NE(platform.errorReports()[0].find("PushButton6_Click at line 140"), std::string::npos);
    EXPECT_TRUE(platform.errorReports()[1].starts_with(made(comma)));
    EXPECT_EQ(platform.messages.size(), 2u); // the two reports; no overwrite question

    // Made between the dialog and the save.
    const std::string csv = folder.file("results.csv");
    platform.saveAnswers.push_back(csv);
    StepReport report(procedureName("Form1", "ExportForSpreadsheets"), reportThrough(platform));
    auto theirs = makeTheirs(csv);
    // The export takes the results and a busy callback directly. The foreign file appears when
    // busy is switched on, which is after the dialog has chosen csv.
    exportForSpreadsheets(
        platform, results, channel,
        [&](bool on) {
            if (on)
                theirs();
        },
        report);
    EXPECT_EQ(fixture::readFile(csv), "theirs");
    ASSERT_EQ(platform.errorReports().size(), 3u);
    EXPECT_TRUE(platform.errorReports()[2].starts_with(made(csv)));
    // Three files remain (path, comma.txt and results.csv), each still holding the foreign
    // content.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 3);

    // Once the user has said Yes, the file of that name is replaced, whoever made it.
    platform.onProcessEvents = makeTheirs(path);
    platform.questionAnswers.push_back(MessageAnswer::Yes);
    // The Yes answer to the overwrite question lets the hook's file be replaced, and no further
    // report is added.
    saveText(path);
    EXPECT_EQ(fixture::readFile(path), "a\r\nb\r\n");
    EXPECT_EQ(platform.errorReports().size(), 3u);
}

TEST_F(Output, ASecondSaveStartedWhileOneWritesIsRefused)
{
    add({"a", "b"});
    const std::string other = folder.file("other.txt");
    bool started = false;
    // The first event processing during the text save starts a comma save. The started flag stops
    // a second nested save when that nested save processes events too.
    platform.onProcessEvents = [&] {
        if (started)
            return;
        started = true;
        saveComma(other);
    };
    saveText(path);
    EXPECT_EQ(fixture::readFile(path), "a\r\nb\r\n");
    // The nested save is refused before its file is created, while the outer save still finishes.
    EXPECT_FALSE(std::filesystem::exists(other));
    ASSERT_EQ(platform.errorReports().size(), 1u);
    EXPECT_TRUE(platform.errorReports()[0].starts_with("Another save is still writing its file"));
}

TEST_F(Output, AResultThatIsGoneWhenItsTurnComesIsLeftOut)
{
    add({"a", "b", "c"});
    platform.onProcessEvents = [&] {
        // Once more than two platform calls are recorded, the third result is removed. The count
        // check makes this happen only once, because the count then drops to two.
        if (results.count() == 3 && platform.calls.size() > 2)
            results.remove(2);
    };
    saveText(path);
    EXPECT_EQ(fixture::readFile(path), "a\r\nb\r\n");
    // The removed row is reported once, and the save still writes the rows that remain.
    EXPECT_EQ(platform.errorReports().size(), 1u);
}

TEST_F(Output, CopyTakesTheTickedResultsWithoutTrailingSpaces)
{
    platform.clipboard = "what the user copied";
    StepReport report(procedureName("Form1", "PushButton13_Click"), reportThrough(platform));
    copyResultsToClipboard(run(), report);
    EXPECT_EQ(platform.clipboard, "what the user copied"); // an empty list leaves it alone

    // Rows are ticked by index: 0, 2 (only spaces), 3 and 4 (40,000 characters). Row 1 stays
    // unticked.
    add({"  first  ", "unticked", "   ", "last\tone ", repeated("long", 10000)});
    copyResultsToClipboard(run(), report);
    // Nothing ticked: the clipboard keeps what the user had, and a message says what to do.
    EXPECT_EQ(platform.clipboard, "what the user copied");
    EXPECT_EQ(
        platform.plainMessages(), (Lines{"Tick the results to copy (right-click for Tick all)."}));
    for (const std::size_t row : {0u, 2u, 3u, 4u})
        results.setTicked(row, true);
    copyResultsToClipboard(run(), report);
    // Trailing spaces are trimmed but leading spaces and inner tabs stay. The all-space row
    // becomes an empty line, and each ticked row ends with CR LF.
    EXPECT_EQ(
        platform.clipboard, "  first\r\n\r\nlast\tone\r\n" + repeated("long", 10000) + "\r\n");
    EXPECT_TRUE(platform.errorReports().empty());
}

} // namespace
} // namespace lindenmoor
