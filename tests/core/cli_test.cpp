/*
 * Drives runCli with argument lists and string streams, and checks the exit status and the exact
 * bytes of standard output and error. Each test starts from a temporary folder holding two
 * generated .docx files, one in a subfolder with an upper-case extension, and a text file. The
 * tests cover each command, where options may stand, path lists, quiet and status flags, output
 * files, folder scans, JSON messages and JSON string escaping. One test runs the same extraction
 * through a Workspace and saveCsvFile and requires the same bytes as --csv.
 */
#include "cli/cli.h"
#include "cli/result_writers.h"
#include "common/run_observer.h"
#include "extract/between_extraction.h"
#include "extract/line_command.h"
#include "extract/workspace.h"
#include "results/result_output.h"
#include "word/document_text_provider.h"

#include "tests/support/docx_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <filesystem>
#include <sstream>

namespace lindenmoor {
namespace {

using fixture::paragraph;

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs without standard input, while cliWithInput supplies one from a string.
Outcome cli(std::vector<std::string> arguments)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = runCli(arguments, out, err);
    return {status, out.str(), err.str()};
}

Outcome cliWithInput(std::vector<std::string> arguments, const std::string& input)
{
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int status = runCli(arguments, in, out, err);
    return {status, out.str(), err.str()};
}

struct Cli : ::testing::Test {
    fixture::TemporaryFolder folder;
    std::string a = folder.file("a.docx");
    std::string b = folder.file("sub/b.DOCX");

    void SetUp() override
    {
        // The subfolder must exist before b is written into it.
        std::filesystem::create_directory(folder.file("sub"));
        fixture::writeFile(a,
            fixture::makeDocx(
                {paragraph("Alpha one") + paragraph("alpha two") + paragraph("Beta")}));
        fixture::writeFile(b,
            fixture::makeDocx({"<w:tbl><w:tr><w:tc>" + paragraph("cell") + "</w:tc><w:tc>"
                + paragraph("ALPHA cell") + "</w:tc></w:tr></w:tbl>"}));
        fixture::writeFile(folder.file("notes.txt"), "alpha in text\r\n");
    }
};

TEST_F(Cli, TextWritesTheDocumentTextUntouched)
{
    const Outcome outcome = cli({"text", b});
    EXPECT_EQ(outcome.status, 0);
    // The text command keeps the table's \r and \a characters exactly as the document text has
    // them, with no line-end conversion.
    EXPECT_EQ(outcome.out, "cell\r\aALPHA cell\r\a\r\a\r");
    // Exactly one file: a folder is refused by name, whatever it is called.
    std::filesystem::create_directory(folder.file("notes.docx"));
    for (const std::string& path : {folder.path(), folder.file("notes.docx")}) {
        const Outcome refused = cli({"text", path});
        EXPECT_EQ(refused.status, 2);
        // A refused folder ends with status 2 and nothing written, whereas a missing file below
        // ends with status 1.
        EXPECT_EQ(
            refused.err, "lindenmoor-cli: " + path + " is a folder; text takes exactly one file\n");
        EXPECT_EQ(refused.out, "");
    }
    const Outcome missing = cli({"text", folder.file("gone.docx")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(
        missing.err, "lindenmoor-cli: " + folder.file("gone.docx") + ": The file does not exist\n");
}

TEST_F(Cli, LineCommandsWriteOneResultPerLine)
{
    // lines writes a table row as a single line, joining its cells with spaces and leaving a
    // trailing space.
    EXPECT_EQ(cli({"lines", a, b}).out, "Alpha one\nalpha two\nBeta\ncell ALPHA cell \n");
    // The filtering commands split cells apart, so a later cell starts with its mark (7).
    EXPECT_EQ(cli({"containing", "alpha", a, b}).out, "Alpha one\nalpha two\n\aALPHA cell\n");
    // The test ignores case, so only Beta lacks "ALPHA"; --source puts the path and ", " in front.
    EXPECT_EQ(cli({"not-containing", "ALPHA", "--source", a}).out, a + ", Beta\n");
    // Options stand anywhere before "--"; a text that looks like one comes after "--" or -e.
    EXPECT_EQ(
        cli({"containing", "--source", "alpha", a}).out, a + ", Alpha one\n" + a + ", alpha two\n");
    // -e takes the next argument as the text, so "--source" is searched for and not found.
    EXPECT_EQ(cli({"containing", "-e", "--source", a}).out, "");
    EXPECT_EQ(cli({"containing", "--text=--source", a}).status, 0);
    // The first "--source" is an option even before the command, and after "--" the second is the
    // text.
    EXPECT_EQ(cli({"--source", "containing", "--", "--source", a}).out, "");
    // After "--", "--source" is a path that does not exist, hence status 1.
    EXPECT_EQ(cli({"lines", "--", "--source"}).status, 1);
    // --start and --end may come in either order and give the same results as the positional form.
    EXPECT_EQ(cli({"between", a, "--end=A", "--start=AL"}).out, cli({"between", "AL", "A", a}).out);
}

TEST_F(Cli, PathsComeFromAListOfLinesOrOfNulSeparatedNames)
{
    // A name holding a line end, passed NUL-separated; results ended by NUL too.
    const std::string odd = folder.file("new\nline.docx");
    std::filesystem::copy_file(a, odd);
    // -0 reads the list as NUL-separated names from standard input ("-") and also ends each result
    // with NUL, so a name holding \n works.
    Outcome outcome = cliWithInput({"containing", "-0", "two", "--files-from", "-"},
        odd + std::string(1, '\0') + b + std::string(1, '\0'));
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, std::string("alpha two\0", 10));
    // One a line, from a file; empty lines passed over, named paths first.
    const std::string list = folder.file("list.txt");
    fixture::writeFile(list, b + "\n\n" + a + "\n");
    // The named a comes first and then the list's b and a, so a is read twice.
    EXPECT_EQ(cli({"lines", "--files-from", list, a}).out,
        "Alpha one\nalpha two\nBeta\ncell ALPHA cell \nAlpha one\nalpha two\nBeta\n");
    outcome = cli({"lines", "--files-from", folder.file("missing.txt")});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find("cannot read the list of paths"), std::string::npos);
    // Taking the list from standard input while also naming "-" as a path ends with status 2.
    EXPECT_EQ(cliWithInput({"lines", "--files-from", "-", "-"}, "").status, 2);
}

TEST_F(Cli, StatusSaysWhetherAnythingWasFound)
{
    // -q writes nothing: 0 when something is found, 1 when nothing is, 2 on trouble; found
    // outweighs a document that cannot be read, as in grep.
    const std::string gone = folder.file("gone.docx");
    Outcome outcome = cli({"-q", "containing", "alpha", a});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(cli({"containing", "zzzz", "-q", a}).status, 1);
    EXPECT_EQ(cli({"containing", "alpha", "-q", gone, a}).status, 0);
    EXPECT_EQ(cli({"containing", "zzzz", "--quiet", gone, a}).status, 2);
    // --status-found: the same statuses for a run that writes its results; trouble first.
    outcome = cli({"containing", "zzzz", "--status-found", a});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(cli({"containing", "alpha", "--status-found", a}).status, 0);
    EXPECT_EQ(cli({"containing", "alpha", "--status-found", gone, a}).status, 2);
    // Without either, finding nothing is no failure.
    EXPECT_EQ(cli({"containing", "zzzz", a}).status, 0);
    // -q cannot be combined with --json.
    EXPECT_EQ(cli({"lines", "-q", "--json", a}).status, 2);
}

TEST_F(Cli, NumbersAndLayoutGiveLaidOutLines)
{
    // layout gives each table cell a line of its own, without the cell marks.
    EXPECT_EQ(cli({"layout", a, b}).out, "Alpha one\nalpha two\nBeta\ncell\nALPHA cell\n");
    // Lines are taken in the order given and may repeat; 9, past a's three lines, gives Beta as
    // this expectation requires.
    EXPECT_EQ(cli({"numbers", "3,1,9", "--source", a}).out,
        a + ", Beta\n" + a + ", Alpha one\n" + a + ", Beta\n");
    // A bad list is one line, before any document is read.
    const Outcome refused = cli({"numbers", "2,x", a, folder.file("missing.docx")});
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "lindenmoor-cli: Type mismatch: \"x\" is not a line number\n");
}

TEST_F(Cli, WritesResultFilesAsTheWindowsSaveThem)
{
    const std::string text = folder.file("out.txt");
    const std::string comma = folder.file("out.csv");
    const Outcome written = cli({"lines", a, "-o", text, "--comma=" + comma});
    EXPECT_EQ(written.status, 0);
    EXPECT_EQ(written.out, "");
    const auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // -o writes CRLF after every line, while --comma joins the results with commas and no final
    // line end.
    EXPECT_EQ(bytes(text), "Alpha one\r\nalpha two\r\nBeta\r\n");
    EXPECT_EQ(bytes(comma), "Alpha one,alpha two,Beta");

    // An existing file stops the run before any document is read, unless --force is given.
    const Outcome refused = cli({"lines", b, "--output", text});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find(text + " exists; add --force"), std::string::npos);
    EXPECT_EQ(bytes(text), "Alpha one\r\nalpha two\r\nBeta\r\n");
    // --force replaces the file, and the new content holds the filtered cells with the second
    // one's \a mark kept.
    EXPECT_EQ(cli({"containing", "cell", b, "-o", text, "--force"}).status, 0);
    EXPECT_EQ(bytes(text), "cell\r\n\aALPHA cell\r\n");
    EXPECT_EQ(cli({"text", a, "-o", text}).status, 2);
}

TEST_F(Cli, BetweenAndSetsGiveWhatTheWindowsGive)
{
    // The duplicate test is exact: "PH" from ALPHA is a result of its own.
    EXPECT_EQ(cli({"between", "al", "a", a, b}).out, "ph\nPH\n");
    EXPECT_EQ(cli({"between", "al", "a", "--keep-duplicates", a, b}).out, "ph\nph\nPH\n");
    // between puts the path in front with a single space, not the ", " that the line commands use.
    EXPECT_EQ(cli({"between", "AL", "A", "--source", a}).out, a + " ph\n" + a + " ph\n");
    // Options after the paths still apply, and set texts match ignoring case.
    EXPECT_EQ(cli({"sets", "--set", "beta", "--set", "ONE", a, "--source"}).out,
        a + " Alpha one\n" + a + " Beta\n");
    EXPECT_EQ(cli({"sets", "--set", "alpha", "--set", "one", "--keep-duplicates", a}).out,
        "Alpha one\nAlpha one\nalpha two\n");
    // --paragraph treats a's three paragraphs as a single element joined with spaces.
    EXPECT_EQ(cli({"sets", "--set", "beta", "--paragraph", a}).out, "Alpha one alpha two Beta \n");
    // sets without any --set, and between with an empty start, are usage errors.
    EXPECT_EQ(cli({"sets", a}).status, 2);
    EXPECT_EQ(cli({"between", "", "x", a}).status, 2);
}

// The window's export and --csv write the same bytes for the same run, the document in its
// own column and never in front of the text, whether the list shows it there or not.
TEST_F(Cli, CsvIsWhatTheWindowExportsWhateverShowsTheSource)
{
    using Run = RunOutcome (*)(Workspace&, RunObserver&);
    // Each command line is paired with the core run that should produce the same list.
    const std::vector<std::pair<std::vector<std::string>, Run>> commands{
        {{"containing", "alpha"},
            [](Workspace& workspace, RunObserver& observer) {
                return runLines(workspace, LineFilter::Containing, "alpha", observer);
            }},
        {{"between", "al", "a"},
            [](Workspace& workspace, RunObserver& observer) {
                return runBetween(workspace, "al", "a", observer);
            }},
    };
    const std::string exported = folder.file("exported.csv");
    for (const auto& [arguments, run] : commands) {
        for (const bool showSource : {false, true}) {
            std::vector<std::string> cliArguments = arguments;
            cliArguments.insert(cliArguments.end(), {a, b, "--csv", "-"});
            if (showSource)
                cliArguments.push_back("--source");
            const Outcome fromCli = cli(cliArguments);
            ASSERT_EQ(fromCli.status, 0) << fromCli.err;
            // The document in its own column, not again in front of the text.
            EXPECT_NE(fromCli.out.find("\r\n" + a + ","), std::string::npos);
            EXPECT_EQ(fromCli.out.find(a + " "), std::string::npos);
            EXPECT_EQ(fromCli.out.find(a + ", "), std::string::npos);

            NativeTextProvider provider;
            Workspace workspace(provider, 1);
            workspace.options().showSourceFilename = showSource;
            workspace.documents().add(a);
            workspace.documents().add(b);
            RunObserver observer;
            run(workspace, observer);
            // The list shows the path exactly when asked, so the byte comparison below shows the
            // CSV does not depend on it.
            ASSERT_EQ(workspace.results().text(0).starts_with(a), showSource);
            FileChannel channel;
            saveCsvFile(workspace.results(), exported, channel, observer);
            std::ifstream in(exported, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), fromCli.out)
                << arguments[0] << (showSource ? " showing the source" : "");
        }
    }
}

TEST_F(Cli, ScansFoldersByExtension)
{
    // A folder scan takes .docx by default, in any case of the extension, and also descends into
    // sub.
    EXPECT_EQ(cli({"lines", folder.path()}).out, "Alpha one\nalpha two\nBeta\ncell ALPHA cell \n");
    EXPECT_EQ(cli({"lines", "--ext", "txt", folder.path()}).out, "alpha in text\n");
    // The folder's own files in name order, then the subfolder's.
    EXPECT_EQ(
        cli({"containing", "alpha", folder.path(), "--ext=txt", "--ext", "docx", "--jobs", "3"})
            .out,
        "Alpha one\nalpha two\nalpha in text\n\aALPHA cell\n");
}

TEST_F(Cli, NamesEachUnreadableDocumentAndExitsWithOne)
{
    const std::string missing = folder.file("missing.docx");
    const Outcome outcome = cli({"lines", missing, a});
    EXPECT_EQ(outcome.status, 1);
    // A missing document is named on standard error while the others still give their lines, and
    // the status is 1.
    EXPECT_EQ(outcome.err, "lindenmoor-cli: " + missing + ": The file does not exist\n");
    EXPECT_EQ(outcome.out, "Alpha one\nalpha two\nBeta\n");
    // A folder with no matching files adds nothing, and that ends with status 2.
    const Outcome nothing = cli({"lines", folder.file("sub"), "--ext", "none"});
    EXPECT_EQ(nothing.status, 2);
    EXPECT_EQ(nothing.err, "lindenmoor-cli: No files added.\n");
}

// Under --json a script parses standard error too: every message is one object a line.
TEST_F(Cli, EveryMessageIsAJsonObjectUnderJson)
{
    const std::string missing = folder.file("missing.docx");
    Outcome outcome = cli({"lines", "--json", missing, a});
    EXPECT_EQ(outcome.status, 1);
    // A document's error carries its path, while errors of the whole run carry only the message.
    EXPECT_EQ(
        outcome.err, "{\"path\":\"" + missing + "\",\"error\":\"The file does not exist\"}\n");
    outcome = cli({"lines", "--json", folder.file("sub"), "--ext", "none"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "{\"error\":\"No files added.\"}\n");
    outcome = cli({"numbers", "1,x", "--json", a});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_TRUE(outcome.err.starts_with("{\"error\":\"")) << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1);
    outcome = cli({"lines", "--json", "--colour", a});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_TRUE(outcome.err.starts_with("{\"error\":\"")) << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1);
    const std::string existing = folder.file("existing.txt");
    fixture::writeFile(existing, "kept");
    outcome = cli({"lines", "--json", a, "-o", existing});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "{\"error\":\"" + existing + " exists; add --force to replace it\"}\n");
}

TEST_F(Cli, ReadsOtherPartsAndRegularExpressionsWhenAsked)
{
    fixture::Docx docx{paragraph("Ref AB-1234")
        + "<w:p><w:r><w:t>see</w:t></w:r>"
          "<w:r><w:commentReference w:id=\"7\"/></w:r></w:p>"};
    docx.comments = "<w:comment w:id=\"7\">" + paragraph("ask ab-99 first") + "</w:comment>";
    const std::string commented = folder.file("commented.docx");
    fixture::writeFile(commented, fixture::makeDocx(docx));

    // By default only the main text is searched, so the comment's "ab-99" is not found.
    Outcome outcome = cli({"containing", "ab-\\d+", "--regex", commented});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "Ref AB-1234\n");
    outcome = cli({"containing", "ab-\\d+", "--regex", "--include", "comments", commented});
    EXPECT_EQ(outcome.out, "Ref AB-1234\nask ab-99 first\n");
    EXPECT_EQ(
        cli({"text", "--include=all", commented}).out, "Ref AB-1234\rsee\x05\rask ab-99 first\r");

    outcome = cli({"sets", "--regex", "--set", "ab-(", commented});
    EXPECT_EQ(outcome.status, 2);
    // A bad expression stops the run with status 2, and the message carries the regex library's
    // error name.
    EXPECT_NE(outcome.err.find("U_REGEX_MISMATCHED_PAREN"), std::string::npos);
    EXPECT_EQ(outcome.out, "");
    // Naming pictures among the parts is refused, and the message lists what --include takes.
    outcome = cli({"lines", "--include", "headers,pictures", commented});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find("--include takes headers"), std::string::npos);
}

TEST_F(Cli, RefusesBadUsageWithStatusTwo)
{
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{{},
             {"frobnicate", a}, {"lines"}, {"containing"}, {"lines", "--jobs", "0", a},
             {"lines", "--jobs", a}, {"lines", "--colour", a}, {"text", a, b},
             {"lines", "--jobs", "2", "--jobs", "3", a}, {"lines", "-o", "x", "--output=y", a},
             {"lines", "-e", "x", a}, {"containing", "--start=x", a}}) {
        const Outcome outcome = cli(arguments);
        EXPECT_EQ(outcome.status, 2) << ::testing::PrintToString(arguments);
        // One line saying what is wrong, and where to look.
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 2);
        EXPECT_NE(outcome.err.find("Try 'lindenmoor-cli --help'"), std::string::npos);
        EXPECT_EQ(outcome.out, "");
    }
    const Outcome help = cli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--jobs N"), std::string::npos);
}

// A JSON string is written in runs of bytes that need no escape: each byte that does, at
// every place of a long run, is escaped where it stands.
TEST(JsonString, EscapesEachByteWhereverItStandsInALongRun)
{
    const std::pair<std::string, std::string> escapes[]
        = {{"\"", "\\\""}, {"\\", "\\\\"}, {"\n", "\\n"}, {"\x01", "\\u0001"}, {"\x7F", "\x7F"},
            {"\xC3\xA9", "\xC3\xA9"}, {"\xFF", "\xEF\xBF\xBD"}};
    // Every place from 0 to 40 inclusive is tried, so the special byte stands at the start, inside
    // and at the end of a run of 40 a's.
    for (std::size_t at = 0; at <= 40; ++at)
        for (const auto& [raw, escaped] : escapes) {
            std::string text(40, 'a');
            text.insert(at, raw);
            std::string expected(40, 'a');
            expected.insert(at, escaped);
            std::string out;
            appendJsonString(text, out);
            EXPECT_EQ(out, "\"" + expected + "\"") << at;
        }
}

} // namespace
} // namespace lindenmoor
