#include "word/document_lines.h"
#include "word/document_reader.h"

#include "samples/word6_writer.h"
#include "tests/support/failures.h"
#include "tests/support/text_parts_check.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>

namespace lindenmoor {
namespace {

using samples::Word6Doc;

Word6Doc plain(std::string text)
{
    const auto length = static_cast<std::uint32_t>(text.size());
    return {.text = std::move(text), .mainLength = length};
}

std::string textOf(const Word6Doc& doc, TextParts parts = {})
{
    return documentTextFromBytes(samples::makeWord6Doc(doc), parts);
}

// Word 6 modifiers as stored: the one-byte code, then the operand.
std::string sprm(unsigned char code, std::string operand)
{
    return std::string(1, static_cast<char>(code)) + operand;
}
std::string word(std::uint16_t value)
{
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}
const std::string kVanish = sprm(92, "\x01");
const std::string kInTable = sprm(24, "\x01");
const std::string kRowEnd = sprm(25, "\x01");
std::string font(std::uint16_t index)
{
    return sprm(93, word(index));
}

TEST(Word6Reader, ReadsTheTextAWord97CopyGives)
{
    // Fields show their results, tables end cells and rows with marks, breaks stay.
    Word6Doc doc = plain("Caf\xE9 \x80 \x13 PAGE \x14"
                         "7\x15 pages\vnext\r"
                         "A\aB\a\a"
                         "after\x0C"
                         "end\r");
    doc.paragraphRuns = {{27, 32, kInTable}, {32, 33, kInTable + kRowEnd}};
    EXPECT_EQ(textOf(doc), "Caf\u00e9 \u20ac 7 pages\vnext\rA\r\aB\r\a\r\aafter\fend\r");

    // Word 95 writes the same, under its own version.
    doc.nFib = 104;
    EXPECT_EQ(textOf(doc), "Caf\u00e9 \u20ac 7 pages\vnext\rA\r\aB\r\a\r\aafter\fend\r");
}

TEST(Word6Reader, DecodesTextInItsFontsCodePageOrItsLanguages)
{
    // "Мир" in a Cyrillic font, "Ω" in a Greek one, a symbol font's character at U+F000 on.
    Word6Doc doc = plain("\xCC\xE8\xF0 \xD9 \x41 plain\r");
    doc.fonts = {
        {"Times New Roman", 0}, {"Times New Roman Cyr", 204}, {"Arial Greek", 161}, {"Symbol", 2}};
    doc.characterRuns = {{0, 3, font(1)}, {4, 5, font(2)}, {6, 7, font(3)}};
    EXPECT_EQ(textOf(doc), "\u041c\u0438\u0440 \u03a9 \uf041 plain\r");

    // A font of the ANSI set, in a document of Russian Word: its language's code page.
    Word6Doc russian = plain("\xCC\xE8\xF0\r");
    russian.lid = 0x0419;
    russian.fonts = {{"Times New Roman", 0}};
    EXPECT_EQ(textOf(russian), "\u041c\u0438\u0440\r");
    // In a document of English Word, text in Russian (by its style) in an ANSI font.
    russian.lid = 0x0409;
    russian.styles = {{"Normal", false, 0x0FFF, "", sprm(97, word(0x0419))}};
    EXPECT_EQ(textOf(russian), "\u041c\u0438\u0440\r");

    // Korean and Chinese editions: double-byte characters, each taking two positions, among
    // single-byte ones; a footnote after them is found by its position.
    Word6Doc korean = plain("\xC7\xD1\xB1\xB9 ok\x02\r\x02 \xC7\xD1\r");
    korean.mainLength = 9;
    korean.ident = 0xA697;
    korean.nFib = 0x68;
    korean.lid = 0x0412;
    korean.footnoteReferences = {{7, true}};
    korean.footnoteStarts = {0, 5};
    EXPECT_EQ(textOf(korean), "\ud55c\uad6d ok\x02\r \ud55c ");
    Word6Doc chinese = plain("\xD6\xD0\xCE\xC4\r");
    chinese.ident = 0xA699;
    chinese.fonts = {{"SimSun", 134}};
    EXPECT_EQ(textOf(chinese), "\u4e2d\u6587\r");
}

TEST(Word6Reader, FastSavedTextIsReadThroughItsPieces)
{
    Word6Doc doc = plain("first second third\r");
    doc.fastSaved = true; // stored last piece first
    doc.pieceStarts = {0, 6, 13};
    // The middle piece hidden by its own modifier.
    doc.pieceProperties = {"", kVanish, ""};
    EXPECT_EQ(textOf(doc), "first third\r");
    doc.pieceProperties = {};
    EXPECT_EQ(textOf(doc), "first second third\r");
    // Formatting is found by where the characters are stored, not by their positions.
    doc.characterRuns = {{13, 18, kVanish}};
    EXPECT_EQ(textOf(doc), "first second \r");
}

TEST(Word6Reader, LeavesOutHiddenTextAndDeletionsDirectlyAndByStyle)
{
    Word6Doc doc = plain("shown secret shown\rnote to self\rgone kept\rlast\r");
    doc.styles = {{"Normal"}, {"Secret", true, 0x0FFF, "", kVanish}, {"Shown", true},
        {"Private", false, 0, "", kVanish}, {"Below private", false, 3}};
    doc.characterRuns = {{5, 12, sprm(80, word(1))}, {12, 18, sprm(80, word(2))},
        {32, 37, sprm(65, "\x01")}}; // "gone " deleted as a tracked change
    doc.paragraphRuns = {{19, 32, "", 4}}; // hidden through the style it is based on
    EXPECT_EQ(textOf(doc), "shown shown\rkept\rlast\r");
}

TEST(Word6Reader, ReadsNotesAndCommentsWhenAskedFor)
{
    // Main text with a footnote's and an annotation's marks; then the footnote, the
    // annotation and an endnote.
    Word6Doc doc = plain("Main\x02 text\x05 end\x02.\r"
                         "\x02 Footnote\r"
                         "\x05 Remark\r"
                         "\x02 Endnote\r");
    doc.mainLength = 18;
    doc.footnoteReferences = {{4, true}};
    doc.footnoteStarts = {0, 11};
    doc.commentLength = 9;
    doc.commentReferences = {10};
    doc.commentStarts = {0, 9};
    doc.endnoteLength = 10;
    doc.endnoteReferences = {{15, true}};
    doc.endnoteStarts = {0, 10};
    const std::string bytes = samples::makeWord6Doc(doc);
    EXPECT_EQ(documentTextFromBytes(bytes), "Main\x02 text\x05 end\x02.\r Footnote ");
    fixture::expectEachPartAlone(
        bytes, {{TextPart::Endnotes, {"Endnote"}}, {TextPart::Comments, {"Remark"}}});
}

TEST(Word6Reader, TellsTheHeadersAndFootersEachSectionFlags)
{
    // Stories only for what each section's flags name: the first an odd header and an odd
    // footer, the second a first-page header; the one after the last ends them.
    Word6Doc doc = plain("one\ftwo\rTop\r\rBottom\r\rFirst\r\r\r");
    doc.mainLength = 8;
    doc.headerLength = 21;
    doc.headerStories = {0, 5, 13, 20, 23};
    doc.sections = {{4, sprm(153, "\x0A")}, {8, sprm(153, "\x10")}};
    const std::string bytes = samples::makeWord6Doc(doc);
    EXPECT_EQ(documentTextFromBytes(bytes), "one\ftwo\r");
    EXPECT_EQ(documentTextFromBytes(bytes, TextParts{}.with(TextPart::Headers)),
        "one\ftwo\rTop\rFirst\r");
    EXPECT_EQ(
        documentTextFromBytes(bytes, TextParts{}.with(TextPart::Footers)), "one\ftwo\rBottom\r");
}

TEST(Word6Reader, RefusesEncryptedAndDamagedFiles)
{
    Word6Doc doc = plain("secret\r");
    doc.encrypted = true;
    EXPECT_EQ(fixture::failureOf(samples::makeWord6Doc(doc)), "The document is password-protected");

    // Cut short, the text past the file's end, random damage: an error, never a crash.
    const std::string whole = samples::makeWord6Doc(plain("some text\r"));
    Word6Doc outside = plain("x\x02\r\x02 note\r");
    outside.mainLength = 3;
    outside.footnoteReferences = {{1, true}};
    outside.footnoteStarts = {0, 90};
    EXPECT_EQ(fixture::failureOf(samples::makeWord6Doc(outside)),
        "The document is damaged: a footnote lies outside the footnote text");
    Word6Doc styled = plain("styled text\r");
    styled.styles = {{"Normal"}, {"Hidden", true, 0x0FFF, "", kVanish}};
    styled.characterRuns = {{0, 6, sprm(80, word(1))}};
    styled.paragraphRuns = {{0, 12, kInTable}};
    styled.sections = {{12, sprm(164, word(12240))}};
    // A row definition whose count cannot even hold itself.
    Word6Doc row = plain("A\a\a");
    row.paragraphRuns = {{0, 2, kInTable}, {2, 3, kInTable + kRowEnd + sprm(190, word(0))}};
    EXPECT_EQ(textOf(row), "A\r\a\r\a\r");
    EXPECT_EQ(documentLinesFromBytes(samples::makeWord6Doc(row)), "A\n");

    const std::string bytes = samples::makeWord6Doc(styled);
    std::mt19937 random(6);
    for (int round = 0; round < 300; ++round) {
        std::string damaged = bytes;
        for (int i = 0; i < 8; ++i)
            damaged[random() % damaged.size()] = static_cast<char>(random());
        try {
            documentTextFromBytes(damaged);
            documentLinesFromBytes(damaged);
        } catch (const Error&) {
        }
    }
}

std::vector<std::string> linesOf(const Word6Doc& doc)
{
    const std::string text = documentLinesFromBytes(samples::makeWord6Doc(doc));
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

TEST(Word6Reader, LaysOutLinesFromItsOwnFormatting)
{
    // Courier New at 10 pt: 120 twips a character. A two-column page whose columns are 3,600
    // twips wide holds 30 characters a line; an indent of 1,200 takes ten of them.
    std::string words;
    for (int i = 0; i < 8; ++i)
        words += "abcdefghi ";
    Word6Doc doc = plain(words + "\r" + words + "\r");
    doc.fonts = {{"Courier New", 0}};
    doc.styles = {{"Normal", false, 0x0FFF, "", sprm(99, word(20))}};
    doc.sections = {{162,
        sprm(164, word(12240)) + sprm(166, word(1800)) + sprm(167, word(1800)) + sprm(144, word(1))
            + sprm(145, word(1440))}};
    doc.paragraphRuns = {{81, 162, sprm(17, word(1200))}};
    EXPECT_EQ(linesOf(doc),
        (std::vector<std::string>{"abcdefghi abcdefghi abcdefghi ",
            "abcdefghi abcdefghi abcdefghi ", "abcdefghi abcdefghi ", "abcdefghi abcdefghi ",
            "abcdefghi abcdefghi ", "abcdefghi abcdefghi ", "abcdefghi abcdefghi "}));

    // Bold text and a table's cells at the widths its row gives them (Word 6's 10-byte cells).
    Word6Doc table = plain("abcdefghi abcdefghi\aend\a\a");
    table.fonts = {{"Courier New", 0}};
    table.styles = doc.styles;
    std::string row = "\x02" + word(0) + word(1320) + word(6000); // two cells
    row += std::string(10, '\0') + std::string(10, '\0');
    table.paragraphRuns = {{0, 24, kInTable},
        {24, 25,
            kInTable + kRowEnd
                + sprm(190, word(static_cast<std::uint16_t>(row.size() + 1)) + row)}};
    EXPECT_EQ(linesOf(table), (std::vector<std::string>{"abcdefghi ", "abcdefghi", "end"}));
}

// A paragraph's numbering: its level (sprmPNLvlAnm: 1-9 the outline, 10 a list, 11 bullets)
// and its descriptor (sprmPAnld): the number format, the text before and after the number,
// whether the outline's levels above are shown first, the start and the label's font.
std::string numbering(unsigned char level, unsigned char format, const std::string& before,
    const std::string& after, bool previous = false, std::uint16_t start = 1,
    std::uint16_t labelFont = 0)
{
    std::string anld(52, '\0');
    anld[0] = static_cast<char>(format);
    anld[1] = static_cast<char>(before.size());
    anld[2] = static_cast<char>(after.size());
    anld[3] = previous ? '\x04' : '\0';
    anld.replace(6, 2, word(labelFont));
    anld.replace(8, 2, word(20)); // the label's size
    anld.replace(10, 2, word(start));
    anld.replace(20, before.size() + after.size(), before + after);
    return sprm(13, std::string(1, static_cast<char>(level))) + sprm(12, "\x34" + anld);
}

TEST(Word6Reader, NumbersParagraphsByTheirOwnNumberingWhenAskedFor)
{
    Word6Doc doc;
    doc.fonts = {{"Times New Roman", 0}, {"Symbol", 2}};
    doc.styles = {{"Normal"}, {"List Number", false, 0, numbering(10, 0, "", ".")},
        {"List Bullet", false, 0, numbering(11, 23, "\xB7", "", false, 1, 1)},
        {"Heading 1", false, 0, numbering(1, 1, "", ".")},
        {"Heading 2", false, 0, numbering(2, 0, "", ")", true)},
        {"Heading 3", false, 0, numbering(3, 4, "(", ")")},
        {"Clause", false, 0, numbering(10, 3, "\xA7 ", ":")}};
    // Paragraphs by style, a few with numbering of their own.
    const std::vector<std::tuple<std::string, std::uint16_t, std::string>> paragraphs
        = {{"Intro", 0, ""}, {"One", 1, ""}, {"Two", 1, ""}, {"Break", 0, ""}, {"Again", 1, ""},
            {"From five", 1, numbering(10, 0, "", ".", false, 5)},
            {"Six", 1, numbering(10, 0, "", ".", false, 5)}, {"Chapter", 3, ""}, {"Body", 0, ""},
            {"Section", 4, ""}, {"Point", 5, ""}, {"Point two", 5, ""}, {"Section two", 4, ""},
            {"Point again", 5, ""}, {"Chapter two", 3, ""}, {"Section anew", 4, ""}, {"Dot", 2, ""},
            {"Dot two", 2, ""}, {"Lettered", 6, ""}, {"Lettered two", 6, ""}, {"Dot again", 2, ""},
            {"End", 0, ""}};
    for (const auto& [text, style, properties] : paragraphs) {
        const auto first = static_cast<std::uint32_t>(doc.text.size());
        doc.text += text + "\r";
        doc.paragraphRuns.push_back(
            {first, static_cast<std::uint32_t>(doc.text.size()), properties, style});
    }
    doc.mainLength = static_cast<std::uint32_t>(doc.text.size());

    // A list counts on until a paragraph of no list or of another format; the outline counts
    // each level under the one above, over the text between; a Symbol bullet shows as one.
    EXPECT_EQ(textOf(doc, TextParts{}.with(TextPart::ListLabels)),
        "Intro\r1.\tOne\r2.\tTwo\rBreak\r1.\tAgain\r5.\tFrom five\r6.\tSix\r"
        "I.\tChapter\rBody\rI.1)\tSection\r(a)\tPoint\r(b)\tPoint two\r"
        "I.2)\tSection two\r(a)\tPoint again\rII.\tChapter two\rII.1)\tSection anew\r"
        "\u2022\tDot\r\u2022\tDot two\r\u00a7 A:\tLettered\r\u00a7 B:\tLettered two\r"
        "\u2022\tDot again\rEnd\r");
    EXPECT_EQ(textOf(doc),
        "Intro\rOne\rTwo\rBreak\rAgain\rFrom five\rSix\rChapter\rBody\rSection\rPoint\r"
        "Point two\rSection two\rPoint again\rChapter two\rSection anew\rDot\rDot two\r"
        "Lettered\rLettered two\rDot again\rEnd\r");
}

} // namespace
} // namespace lindenmoor
