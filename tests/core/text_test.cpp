#include "common/encoding.h"
#include "common/path.h"
#include "common/text.h"

#include <gtest/gtest.h>

namespace lindenmoor {
namespace {

TEST(SharedFolder, IsTheDeepestFolderHoldingEveryPath)
{
    using Paths = std::vector<std::string_view>;
    EXPECT_EQ(
        sharedFolder({"/home/u/Reports/a.docx", "/home/u/Reports/2026/b.docx"}), "/home/u/Reports");
    // A folder whose name begins another's is not shared by their files.
    EXPECT_EQ(sharedFolder({"/home/u/Reports/a.docx", "/home/u/Rep/b.docx"}), "/home/u");
    EXPECT_EQ(sharedFolder({"/a.docx", "/b/c.docx"}), "/");
    EXPECT_EQ(sharedFolder({"/d/a.docx"}), "/d");
    EXPECT_EQ(sharedFolder({"a.docx", "b.docx"}), "");
    EXPECT_EQ(sharedFolder({"/d/a.docx", "-"}), "");
    EXPECT_EQ(sharedFolder(Paths{}), "");
}

// Markup names fold their ASCII letters only: the bytes of other characters stay as they are,
// in whatever locale the program runs.
TEST(AsciiCase, FoldsAsciiLettersAndNothingElse)
{
    EXPECT_EQ(asciiLowerCase("Content-Type: TEXT/HTML; CHARSET=\"ISO-8859-1\" \xC3\x84\xC0\xDD"),
        "content-type: text/html; charset=\"iso-8859-1\" \xC3\x84\xC0\xDD");
    EXPECT_TRUE(equalsIgnoringAsciiCase("WORD/Document.XML", "word/document.xml"));
    EXPECT_FALSE(equalsIgnoringAsciiCase("\xC3\x84", "\xC3\xA4"));
    EXPECT_FALSE(equalsIgnoringAsciiCase("word/document.xml", "word/document.xm"));
}

TEST(LowerCase, MapsEveryScriptOneCharacterForOne)
{
    EXPECT_EQ(lowerCase("ABC xyz 123"), "abc xyz 123");
    EXPECT_EQ(lowerCase("ÀÉÎÕÜ Straße"), "àéîõü straße");
    EXPECT_EQ(lowerCase("ΣΟΦΙΑ"), "σοφια"); // simple mapping: no final sigma
    EXPECT_EQ(lowerCase("σίσυφος ΣΊΣΥΦΟΣ"), "σίσυφοσ σίσυφοσ"); // folded: final sigma is sigma
    EXPECT_EQ(lowerCase("ſ K µ"), "s k μ"); // long s, Kelvin sign, micro sign
    EXPECT_EQ(lowerCase("МОСКВА Київ"), "москва київ");
    EXPECT_EQ(lowerCase("İSTANBUL"), "istanbul"); // simple mapping of dotted capital I
    EXPECT_EQ(lowerCase("ẞ"), "ß");
    EXPECT_EQ(lowerCase("中文 😀"), "中文 😀");
    EXPECT_EQ(lowerCase("A\xFF"
                        "B\xC3"),
        "a\xFF"
        "b\xC3"); // bytes that are not UTF-8 pass through
}

TEST(ContainsLowered, IgnoresCaseOfTheText)
{
    std::string scratch;
    EXPECT_TRUE(containsLowered("xAbCx", "abc", scratch));
    EXPECT_TRUE(containsLowered("ÜNIcode", "üni", scratch));
    EXPECT_FALSE(containsLowered("ab c", "abc", scratch));
    EXPECT_TRUE(containsLowered("anything", "", scratch));
    EXPECT_TRUE(containsLowered("", "", scratch));
    EXPECT_FALSE(containsLowered("", "a", scratch));
    EXPECT_TRUE(containsLowered("ΣΊΣΥΦΟΣ", lowerCase("σίσυφος"), scratch));
}

TEST(ReplaceAll, ReplacesFromTheStartWithoutOverlap)
{
    EXPECT_EQ(replaceAll("aaa", "aa", "b"), "ba");
    EXPECT_EQ(replaceAll("x:\\\\y:\\\\", ":\\\\", ":\\"), "x:\\y:\\");
    EXPECT_EQ(replaceAll("abc", "", "z"), "abc");
}

TEST(Encoding, FindsLineEndsWhereverTheyStand)
{
    // Before, inside and after the blocks of sixteen bytes that are looked at at once.
    for (const std::size_t size : {0u, 1u, 15u, 16u, 17u, 40u}) {
        const std::string plain(size, 'x');
        EXPECT_FALSE(containsLineEnd(plain)) << size;
        for (std::size_t at = 0; at < size; ++at)
            for (const char end : {'\n', '\r'}) {
                std::string text = plain;
                text[at] = end;
                EXPECT_TRUE(containsLineEnd(text)) << size << " " << at;
            }
    }
    EXPECT_FALSE(containsLineEnd("\t\v\f\x0B\x8A\x8D tabs and breaks, no line end"));
}

TEST(Encoding, DecodesLegacyAndUtf16Text)
{
    EXPECT_EQ(windows1252ToUtf8("caf\xE9 \x80 \x93\x94 \x81"), "café € “” \xC2\x81");
    EXPECT_EQ(utf16ToUtf8(std::string("A\0\xE9\0=\xD8\0\xDE", 8), false), "Aé😀");
    EXPECT_EQ(utf16ToUtf8(std::string("\0A\0\xE9", 4), true), "Aé");
    EXPECT_EQ(utf16ToUtf8(std::string("\x3D\xD8"
                                      "A\0",
                              4),
                  false),
        "\xEF\xBF\xBD"
        "A"); // lone surrogate
    EXPECT_EQ(utf16ToUtf8(std::string("A\0B", 3), false), "A\xEF\xBF\xBD"); // odd last byte
    EXPECT_TRUE(isValidUtf8("plain café 中文 😀"));
    EXPECT_FALSE(isValidUtf8("caf\xE9"));
    EXPECT_FALSE(isValidUtf8("\xED\xA0\x80")); // an encoded surrogate
}

} // namespace
} // namespace lindenmoor
