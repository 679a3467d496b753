/*
 * Tests the commands that fill or filter a DocumentList from the file system: adding files of one
 * extension from a chosen folder tree, adding dropped files and folders, loading sample files, and
 * removing entries by a search text. FolderCommands builds its trees under a temporary folder and
 * passes the commands a FolderRun that holds the platform, the list, a yield callback counted in
 * yields and a busy callback recorded in busy. Answers to input boxes, the folder browser and
 * questions are queued on FakePlatform before each command, in the order the command asks.
 */
#include "app/document_commands.h"

#include "common/messages.h"
#include "common/step_report.h"
#include "documents/document_list.h"
#include "tests/support/docx_fixture.h"
#include "tests/support/fake_platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace lindenmoor {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// A tree of empty files and folders under a temporary folder; every path below is relative.
struct FolderCommands : ::testing::Test {
    fixture::TemporaryFolder root;
    FakePlatform platform;
    DocumentList documents;
    Lines busy;
    int yields = 0;

    // A new FolderRun for each command; its callbacks capture this, so the fixture must outlive
    // the call.
    FolderRun run()
    {
        return {platform, documents, [this] { ++yields; },
            [this](bool on) { busy.push_back(on ? "busy" : "normal"); }};
    }

    // Creates each file's parent folders first, then writes the one-byte content "x".
    void make(std::initializer_list<const char*> files)
    {
        for (const char* file : files) {
            const fs::path path = root.file(file);
            fs::create_directories(path.parent_path());
            fixture::writeFile(path.string(), "x");
        }
    }

    // The listed entries, relative to the root.
    Lines listed() const
    {
        Lines entries;
        for (std::size_t i = 0; i < documents.count(); ++i) {
            std::string entry(documents.text(i));
            // The root and its slash are stripped; entries outside the root, such as the
            // Windows-style paths of the filter test, are kept as they are.
            entries.push_back(entry.starts_with(root.path() + "/")
                    ? entry.substr(root.path().size() + 1)
                    : entry);
        }
        return entries;
    }

    // The extension answer goes first because the command asks for it before opening the folder
    // browser.
    void addFolder(const std::string& extension, const std::string& folder)
    {
        platform.inputAnswers.push_back(extension);
        platform.folderAnswers.push_back(folder);
        StepReport report(procedureName("Form1", "PushButton4_Click"), reportThrough(platform));
        addAllWordFilesInFolder(run(), report);
    }
};

// The files of a folder come first, then each subfolder in name order, as z/e.doc before
// z/deep/d.doc shows. The tilde files, the .~lock entries, the folder starting with a dot and the
// folder whose name holds '?' add nothing, while a dotted file inside y is kept.
TEST_F(FolderCommands, AddsTheFolderFilesThenEachLevelBelowInNameOrder)
{
    make({"b.doc", "a.DOC", "~$lock.doc", ".~lock.b.doc#", ".~lock.b.doc", "notes.txt",
        "z/deep/d.doc", "y/c.doc", "z/e.doc", ".hidden/h.doc", "y/.h.doc", "odd?name/o.doc"});
    addFolder("doc", root.path());
    EXPECT_EQ(
        listed(), (Lines{"a.DOC", "b.doc", "y/.h.doc", "y/c.doc", "z/e.doc", "z/deep/d.doc"}));
    // The pointer is set busy once and back to normal once around the whole walk.
    EXPECT_EQ(busy, (Lines{"busy", "normal"}));
    EXPECT_GT(yields, 0);
    ASSERT_EQ(platform.inputs.size(), 1u);
    EXPECT_EQ(platform.inputs[0].prompt,
        "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for all doc "
        "files, etc.)");
    EXPECT_EQ(platform.inputs[0].defaultAnswer, "doc");
    EXPECT_EQ(platform.folderTitles, (Lines{"Please select folder:"}));
    EXPECT_TRUE(platform.plainMessages().empty()); // nothing to say at the end

    documents.clear();
    // "*" takes every extension, notes.txt included, while the same entries as before are still
    // left out.
    addFolder("*", root.path());
    EXPECT_EQ(listed(),
        (Lines{"a.DOC", "b.doc", "notes.txt", "y/.h.doc", "y/c.doc", "z/e.doc", "z/deep/d.doc"}));
}

TEST_F(FolderCommands, CancellingEndsTheCommandBeforeAnythingIsAdded)
{
    make({"a.doc"});
    // With no extension the command ends before the folder browser opens, so the queued folder
    // answer is still there and is cleared by hand.
    addFolder("", root.path()); // no extension: the folder browser never opens
    EXPECT_TRUE(platform.folderTitles.empty());
    platform.folderAnswers.clear();
    // An empty folder answer stands for cancelling the browser, and busy is never set.
    addFolder("doc", ""); // the folder browser cancelled
    EXPECT_TRUE(documents.count() == 0);
    EXPECT_TRUE(busy.empty());
}

TEST_F(FolderCommands, ALinkBackUpTheTreeIsWalkedOnce)
{
    // The link points back at the root, so following it without a guard would walk the tree again
    // and again.
    make({"a/b/c.doc"});
    fs::create_directory_symlink(root.path(), root.file("a/b/up"));
    addFolder("doc", root.path());
    EXPECT_EQ(listed(), (Lines{"a/b/c.doc"}));
}

TEST_F(FolderCommands, AFolderThatCannotBeReadIsSkippedAndNamedOnce)
{
    // The superuser can read a folder without permissions, so the test cannot make one unreadable.
    if (geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind the superuser";
    make({"a.doc", "locked/b.doc", "open/c.doc"});
    fs::permissions(root.file("locked"), fs::perms::none);
    addFolder("doc", root.path());
    // Permissions are restored so the temporary folder can be removed afterwards.
    fs::permissions(root.file("locked"), fs::perms::owner_all);
    EXPECT_EQ(listed(), (Lines{"a.doc", "open/c.doc"}));
    // The message gives the count, then the skipped folder's full path on the next line.
    EXPECT_EQ(platform.plainMessages(),
        (Lines{"1 folder could not be read and was skipped:\r" + root.file("locked")}));
}

// An empty list produces no message at all.
TEST(UnreadableFolders, OneMessageNamesTheFirstFew)
{
    FakePlatform platform;
    tellUnreadableFolders(platform, {});
    EXPECT_TRUE(platform.messages.empty());
    tellUnreadableFolders(platform, {"/a", "/b", "/c", "/d", "/e", "/f", "/g"});
    // The count covers all seven folders, but only the first five are named, followed by "...".
    EXPECT_EQ(platform.plainMessages(),
        (Lines{"7 folders could not be read and were skipped:\r/a\r/b\r/c\r/d\r/e\r..."}));
}

TEST_F(FolderCommands, DropsAddFilesAsDroppedAndWholeFolderTrees)
{
    make({"one.pdf", "two.doc", "f/x.txt", "f/~temp.doc", "f/sub/y.odt", "g/z.rtf"});
    // Dropped files are added in drop order whatever their extension, while each dropped folder
    // adds its whole tree in place, leaving out f/~temp.doc.
    addDroppedPaths(
        run(), {root.file("two.doc"), root.file("f"), root.file("one.pdf"), root.file("g")});
    EXPECT_EQ(listed(), (Lines{"two.doc", "f/x.txt", "f/sub/y.odt", "one.pdf", "g/z.rtf"}));
}

TEST_F(FolderCommands, SamplesAreAddedAndTheirFolderOffered)
{
    make({"Samples/b.docx", "Samples/~a.doc"});
    // Yes for the first call, so the folder is opened; No for the second.
    platform.questionAnswers = {MessageAnswer::Yes, MessageAnswer::No};
    StepReport report(procedureName("Form1", "PushButton19_Click"), reportThrough(platform));
    loadSampleFiles(run(), root.path(), report);
    EXPECT_EQ(listed(), (Lines{"Samples/b.docx", "Samples/~a.doc"})); // no tilde rule here
    EXPECT_EQ(platform.shellTargets, (Lines{root.file("Samples")}));
    // Without the folder nothing is added, and the question is still asked.
    loadSampleFiles(run(), root.file("nowhere"), report);
    EXPECT_EQ(documents.count(), 2u);
    EXPECT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages[1].text,
        "Would you like this software to open the folder where these sample files are stored (so "
        "that you can view them before working with them)?");
    EXPECT_EQ(platform.shellTargets.size(), 1u);
    EXPECT_TRUE(platform.errorReports().empty());
}

TEST_F(FolderCommands, FiltersLookAtTheWholePathIgnoringCase)
{
    const Lines paths{"C:\\Docs\\Report.doc", "C:\\Letters\\report.DOC", "C:\\Letters\\Memo.doc"};
    // Resets the list to the three paths plus a second copy of the middle one.
    const auto reset = [&] {
        documents.clear();
        for (const std::string& path : paths)
            documents.add(path);
        documents.add(paths[1]); // a duplicate is tested on its own
    };
    // Queues the search text, then runs removeFilenames with containing choosing between removing
    // matches and removing everything else.
    const auto filter = [&](bool containing, const std::string& answer) {
        platform.inputAnswers.push_back(answer);
        StepReport report(procedureName("Form1", "PushButton14_Click"), reportThrough(platform));
        removeFilenames(run(), containing, report);
    };
    reset();
    // The match ignores case, so both Report paths and the duplicate go.
    filter(true, "REPORT");
    EXPECT_EQ(listed(), (Lines{"C:\\Letters\\Memo.doc"}));
    reset();
    // Keeping only matches leaves both Report paths, and the duplicate is kept too.
    filter(false, "report");
    EXPECT_EQ(listed(), (Lines{paths[0], paths[1], paths[1]}));
    reset();
    filter(true, "letters"); // the folder part counts
    EXPECT_EQ(listed(), (Lines{paths[0]}));
    busy.clear();
    filter(true, ""); // no answer: nothing removed, the pointer untouched
    EXPECT_EQ(listed(), (Lines{paths[0]}));
    EXPECT_TRUE(busy.empty());
    EXPECT_EQ(platform.inputs.back().prompt, "Remove entries containing: ");

    documents.clear();
    filter(false, "x"); // an empty list: the question, then nothing
    EXPECT_EQ(platform.inputs.back().prompt, "Remove entries not containing: ");
    EXPECT_EQ(documents.count(), 0u);
}

} // namespace
} // namespace lindenmoor
