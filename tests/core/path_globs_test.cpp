/*
 * Checks PathGlobs, which decides from include and exclude patterns which files to take and which
 * folders to enter while scanning. A pattern without a "/" matches a name at any depth, while one
 * with a "/" is anchored at the scanned folder. A trailing "/" limits a pattern to folders. "**"
 * crosses folders only as a whole component. Classes, escapes and "?" work per character rather
 * than per byte. Excludes override includes, bad patterns throw Error without being added, and
 * matching must stay fast on long paths with many stars.
 */
#include "documents/path_globs.h"

#include "common/error.h"

#include <gtest/gtest.h>

#include <string>

namespace lindenmoor {
namespace {

// With one include, a file is taken only if it matches.
bool takes(std::string_view pattern, std::string_view file)
{
    PathGlobs globs;
    globs.include(pattern);
    return globs.takesFile(file);
}

// True when the single exclude keeps the scanner out of folder.
bool excludesFolder(std::string_view pattern, std::string_view folder)
{
    PathGlobs globs;
    globs.exclude(pattern);
    return !globs.entersFolder(folder);
}

TEST(PathGlobsTest, NamesMatchAtAnyDepthAndPathsFromTheScannedFolder)
{
    // Matching is case-sensitive, and neither "*" nor "?" matches "/".
    EXPECT_TRUE(takes("*.tmp.docx", "c.tmp.docx"));
    EXPECT_TRUE(takes("*.tmp.docx", "a/b/c.tmp.docx"));
    EXPECT_FALSE(takes("*.docx", "a.docx/notes.txt"));
    EXPECT_FALSE(takes("*.docx", "a/b.DOCX"));
    EXPECT_FALSE(takes("q?.docx", "q/.docx"));

    EXPECT_TRUE(takes("old/*.docx", "old/a.docx"));
    // A leading "/" anchors the pattern just as an inner "/" does.
    EXPECT_TRUE(takes("/old/*.docx", "old/a.docx"));
    EXPECT_FALSE(takes("old/*.docx", "x/old/a.docx"));
    EXPECT_FALSE(takes("old/*.docx", "old/x/a.docx"));
    EXPECT_FALSE(takes("old/*", "old"));

    // A trailing "/" names folders: their files are taken, a file of that name is not.
    EXPECT_TRUE(takes("drafts/", "x/drafts/a.docx"));
    EXPECT_TRUE(takes("x/drafts/", "x/drafts/y/a.docx"));
    EXPECT_FALSE(takes("drafts/", "x/drafts"));
    EXPECT_FALSE(takes("drafts", "x/drafts/a.docx"));
    EXPECT_TRUE(excludesFolder("drafts/", "x/drafts"));
    EXPECT_TRUE(excludesFolder("drafts", "x/drafts"));
}

TEST(PathGlobsTest, DoubleStarsCrossFolders)
{
    EXPECT_TRUE(takes("**/x.docx", "x.docx"));
    EXPECT_TRUE(takes("**/x.docx", "a/b/x.docx"));
    EXPECT_FALSE(takes("**/x.docx", "a/bx.docx"));
    EXPECT_TRUE(takes("a/**/b", "a/b"));
    EXPECT_TRUE(takes("a/**/b", "a/x/y/b"));
    EXPECT_FALSE(takes("a/**/b", "a/xb"));
    EXPECT_FALSE(takes("a/**/b", "ab"));
    // Two "**" in a row may both be empty.
    EXPECT_TRUE(takes("a/**/**/b", "a/b"));
    EXPECT_TRUE(takes("reports/**", "reports/q1.docx"));
    EXPECT_TRUE(takes("reports/**", "reports/2024/q1.docx"));
    // A trailing "**" needs at least one component below the folder.
    EXPECT_FALSE(takes("reports/**", "reports"));
    EXPECT_TRUE(takes("**", "a/b/c.docx"));

    // Not a whole component: no more than "*".
    EXPECT_TRUE(takes("a/x**.docx", "a/xyz.docx"));
    EXPECT_FALSE(takes("a/x**.docx", "a/x/y.docx"));
    EXPECT_FALSE(takes("a/***/b", "a/x/y/b"));
}

TEST(PathGlobsTest, ClassesEscapesAndCharacters)
{
    EXPECT_TRUE(takes("q[1-4].docx", "q3.docx"));
    EXPECT_FALSE(takes("q[1-4].docx", "q5.docx"));
    // Both "!" and "^" negate a class.
    EXPECT_TRUE(takes("q[!1-4].docx", "q5.docx"));
    EXPECT_FALSE(takes("q[^1-4].docx", "q2.docx"));
    // A "]" right after the opening bracket is literal, as is a "-" before the closing one.
    EXPECT_TRUE(takes("[]x].docx", "].docx"));
    EXPECT_TRUE(takes("[a-].docx", "-.docx"));
    // Even a negated class never matches "/".
    EXPECT_FALSE(takes("a[!x]b/c", "a/b/c"));
    // A multi-byte UTF-8 character in a class is one member and matches one character.
    EXPECT_TRUE(takes("[é].docx", "é.docx"));

    // A backslash makes the next character literal, so "\*" matches only a real star.
    EXPECT_TRUE(takes("\\*.docx", "*.docx"));
    EXPECT_FALSE(takes("\\*.docx", "a.docx"));
    EXPECT_TRUE(takes("\\[a].docx", "[a].docx"));

    // "?" is one character whether it takes one byte or several, or a byte that is not UTF-8.
    EXPECT_TRUE(takes("caf?.docx", "caf\xC3\xA9.docx"));
    EXPECT_FALSE(takes("caf??.docx", "caf\xC3\xA9.docx"));
    EXPECT_TRUE(takes("caf?.docx", "caf\xE9.docx"));
    EXPECT_TRUE(takes("caf\xE9.docx", "caf\xE9.docx"));
    // A lone byte and its UTF-8 spelling are different characters, so neither matches the other.
    EXPECT_FALSE(takes("caf\xE9.docx", "caf\xC3\xA9.docx"));
}

TEST(PathGlobsTest, ExcludesWinAndKeepFoldersFromBeingEntered)
{
    PathGlobs globs;
    // With no patterns, every file is taken.
    EXPECT_TRUE(globs.empty());
    EXPECT_TRUE(globs.takesFile("a/b.txt"));

    globs.include("*.docx");
    globs.include("notes/*");
    globs.exclude("*.tmp.docx");
    globs.exclude("old");
    EXPECT_FALSE(globs.empty());
    EXPECT_TRUE(globs.takesFile("2024/q1.docx"));
    EXPECT_TRUE(globs.takesFile("notes/a.txt"));
    EXPECT_FALSE(globs.takesFile("2024/q1.txt"));
    EXPECT_FALSE(globs.takesFile("2024/q1.tmp.docx"));
    // The exclude "old" matches a folder component, so files anywhere below it are dropped.
    EXPECT_FALSE(globs.takesFile("x/old/q1.docx"));

    // Includes never keep a folder out: files below may match them.
    EXPECT_TRUE(globs.entersFolder("2024/reports"));
    // "old" must match the whole name, so "older" is entered.
    EXPECT_TRUE(globs.entersFolder("x/older"));
    EXPECT_FALSE(globs.entersFolder("x/old"));
    EXPECT_FALSE(globs.entersFolder("x/old/y"));
}

TEST(PathGlobsTest, RefusesBadPatternsAndMatchesLongPathsQuickly)
{
    PathGlobs globs;
    // Each bad pattern throws Error. Empty, a lone "/", an unclosed or empty class, a trailing
    // backslash and a reversed range are all refused.
    for (const char* bad : {"", "/", "q[1-4.docx", "[]", "[!]", "a\\", "[z-a]"})
        EXPECT_THROW(globs.include(bad), Error) << bad;
    try {
        globs.exclude("a[b");
        FAIL();
    } catch (const Error& error) {
        // The message must name the refused pattern.
        EXPECT_NE(std::string(error.what()).find("a[b"), std::string::npos);
    }
    // Refused patterns leave the set unchanged.
    EXPECT_TRUE(globs.empty());

    // Backtracking would try about as many ways as path bytes to the power of stars.
    std::string folders;
    while (folders.size() < 4000)
        folders += "a/";
    const std::string name(4000, 'a');
    // Twelve stars over 4000 bytes must still give an answer quickly, both failing and succeeding.
    EXPECT_FALSE(takes("*a*a*a*a*a*a*a*a*a*a*a*a*b", name));
    EXPECT_TRUE(takes("*a*a*a*a*a*a*a*a*a*a*a*a*", name));
    EXPECT_FALSE(takes("**/a*/**/a*/**/a*/**/a*/**/a*/**/b", folders + "a"));
    EXPECT_TRUE(takes("**/a*/**/a*/**/a*/**/a*/**/a*/**/b", folders + "b"));
    // The exclude is checked against a 6000-byte path, and "*" must not cross the "/" separators.
    EXPECT_TRUE(excludesFolder("*a*a*a*a*a*a*b", folders + name + "b"));
}

} // namespace
} // namespace lindenmoor
