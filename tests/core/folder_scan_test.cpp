#include "documents/folder_scan.h"

#include "tests/support/docx_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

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

} // namespace
} // namespace lindenmoor
