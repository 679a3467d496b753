#include "documents/folder_scan.h"

#include "tests/support/docx_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace lindenmoor {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

TEST(MatchesPattern, WildcardsIgnoreCase)
{
    EXPECT_TRUE(matchesPattern("REPORT.DOC", "*.doc"));
    EXPECT_TRUE(matchesPattern("report.docx", "*.do*"));
    EXPECT_FALSE(matchesPattern("report.txt", "*.do*"));
    EXPECT_TRUE(matchesPattern("no extension", "*.*"));
    EXPECT_TRUE(matchesPattern("a.b.c", "*.c"));
    EXPECT_TRUE(matchesPattern("ÉTÉ.DOC", "été.doc"));
    EXPECT_TRUE(matchesPattern("x1.doc", "x?.doc"));
    EXPECT_TRUE(matchesPattern("xé.doc", "x?.doc")); // one character, two bytes
    EXPECT_FALSE(matchesPattern("x12.doc", "x?.doc"));
    EXPECT_FALSE(matchesPattern("a.doc", "*.doc "));
    // Names that are not UTF-8 (Latin-1 ones) match byte by byte.
    EXPECT_TRUE(matchesPattern("caf\xE9.docx", "*.docx"));
    EXPECT_TRUE(matchesPattern("caf\xE9.docx", "caf?.docx"));
    EXPECT_TRUE(matchesPattern("\xC3\xE9\xE0.doc", "???.doc"));
}

TEST(FolderScan, ListsNamesThatAreNotUtf8)
{
    fixture::TemporaryFolder root;
    fixture::writeFile(root.file("caf\xE9.docx"), "x");
    fixture::writeFile(root.file("na\xEFve.txt"), "x");
    EXPECT_EQ(listFolderFiles(root.path(), "*.docx"), (Names{"caf\xE9.docx"}));
}

TEST(FolderScan, WalksLevelByLevelInNameOrder)
{
    fixture::TemporaryFolder root;
    for (const char* folder : {"b", "a", "a/deep", ".hidden", "b/z"})
        fs::create_directories(root.file(folder));
    for (const char* file : {"2.doc", "1.DOC", ".secret.doc", "~$lock.doc", "a/x.doc",
             "a/deep/y.doc", ".hidden/no.doc", "b/z/w.doc", "b/note.txt"})
        fixture::writeFile(root.file(file), "x");

    const Names folders = collectFolders(root.path());
    EXPECT_EQ(folders,
        (Names{root.path(), root.file("a"), root.file("b"), root.file("a") + "/deep",
            root.file("b") + "/z"}));
    EXPECT_EQ(listFolderFiles(root.path(), "*.doc"),
        (Names{".secret.doc", "1.DOC", "2.doc", "~$lock.doc"}));
    EXPECT_EQ(listFolderFiles(root.file("b"), "*.*"), (Names{"note.txt"}));
    EXPECT_EQ(listFolderFiles(root.file("missing"), "*.*"), Names{});
}

TEST(FolderScan, EntersAFolderOnlyOnceWhateverTheLinks)
{
    fixture::TemporaryFolder root;
    fs::create_directories(root.file("a/b"));
    fs::create_directory_symlink(root.path(), root.file("a/b/up"));
    fs::create_directory_symlink(root.file("a"), root.file("again"));
    const Names folders = collectFolders(root.path());
    EXPECT_EQ(folders, (Names{root.path(), root.file("a"), root.file("a") + "/b"}));
}

// Named pipes, sockets and devices would hang or flood a run: a scan leaves them out, and a
// link that leads nowhere stays in so that its document is reported missing.
TEST(FolderScan, ListsFilesAndLinksButNoPipesSocketsOrDevices)
{
    fixture::TemporaryFolder root;
    fixture::writeFile(root.file("a.doc"), "x");
    ASSERT_EQ(mkfifo(root.file("pipe.doc").c_str(), 0600), 0);
    fs::create_symlink(root.file("pipe.doc"), root.file("link to pipe.doc"));
    fs::create_symlink("/dev/zero", root.file("zero.doc"));
    fs::create_symlink(root.file("a.doc"), root.file("b.doc"));
    fs::create_symlink(root.file("gone"), root.file("c.doc"));
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = root.file("socket.doc");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    EXPECT_EQ(listFolderFiles(root.path(), "*.doc"), (Names{"a.doc", "b.doc", "c.doc"}));
    close(listener);
}

} // namespace
} // namespace lindenmoor
