#include "word/document_reader.h"

#include "common/error.h"
#include "tests/support/doc_fixture.h"

#include <gtest/gtest.h>

#include <random>

namespace lindenmoor {
namespace {

using fixture::Doc;

std::string textOf(const Doc& doc)
{
    return documentTextFromBytes(fixture::makeDoc(doc));
}

std::string failureOf(const std::string& bytes)
{
    try {
        documentTextFromBytes(bytes);
        return "";
    } catch (const Error& error) {
        return error.what();
    }
}

Doc plain(std::u16string text)
{
    const auto length = static_cast<std::uint32_t>(text.size());
    return {{{std::move(text), false}}, length};
}

std::uint32_t read32(const std::string& bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8
        | static_cast<unsigned char>(bytes[at + 2]) << 16
        | static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

void write32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

TEST(DocReader, ReadsEightBitAndUtf16PiecesInOrder)
{
    Doc doc{{{u"Caf\u00e9 \u20ac ", true}, {u"na\u00efve \u2713 \U0001F600\r", false},
        {u"last\r", true}}};
    doc.mainLength = 0;
    for (const auto& piece : doc.pieces)
        doc.mainLength += static_cast<std::uint32_t>(piece.text.size());
    // The eight-bit piece holds Windows-1252 bytes: 0x80 is the euro sign.
    doc.pieces[0].text = u"Caf\u00e9 \u0080 ";
    EXPECT_EQ(textOf(doc), "Café € naïve ✓ 😀\rlast\r");
}

TEST(DocReader, TablesEndCellsAndRowsWithCellMarks)
{
    EXPECT_EQ(textOf(plain(u"A\aB1\rB2\a\aafter\r")), "A\r\aB1\rB2\r\a\r\aafter\r");
}

TEST(DocReader, FieldsShowTheirResultsOnly)
{
    EXPECT_EQ(textOf(plain(u"Page \x13 PAGE \x14"
                           u"7\x15 of \x13NUMPAGES\x15!\r")),
        "Page 7 of !\r");
    EXPECT_EQ(textOf(plain(u"\x13 IF \x13 X \x14inner\x15 \x14outer \x13Y\x14in result\x15\x15\r")),
        "outer in result\r");
}

TEST(DocReader, KeepsBreaksAndDropsPictures)
{
    EXPECT_EQ(textOf(plain(u"a\vb\fc\x1e"
                           u"d\x1f"
                           u"e\u00a0f\x01\x08\tg\x05\r")),
        "a\vb\fc\x1e"
        "d\x1f"
        "e\u00a0f\tg\x05\r");
}

TEST(DocReader, AppendsFootnotesInReferenceOrder)
{
    Doc doc = plain(u"One\x02 two\x02.\r");
    doc.pieces.push_back({u"\x02 First note\r\x02 Second\rnote\r", true});
    doc.footnoteReferences = {{3, true}, {8, true}};
    doc.footnoteStarts = {0, 13, 27};
    EXPECT_EQ(textOf(doc), "One\x02 two\x02.\r First note  Second\rnote ");
}

TEST(DocReader, LeavesOutHiddenText)
{
    Doc doc = plain(u"shown hidden\rjoined\rnext\r");
    doc.hidden = {{5, 12}, {19, 20}}; // " hidden", and the mark after "joined"
    EXPECT_EQ(textOf(doc), "shown\rjoinednext\r");
}

TEST(DocReader, LeavesOutTextHiddenByItsStyle)
{
    Doc doc = plain(u"shown secret shown\rnote to self\rlast\r");
    doc.styles = {{u"Normal"}, {u"Secret", true, true}, {u"Shown", true, false},
        {u"Private", false, true}};
    doc.characterStyles = {{{5, 12}, 1}, {{12, 18}, 2}}; // " secret" hidden, " shown" not
    doc.paragraphStyles = {{{19, 32}, 3}};               // the whole second paragraph
    EXPECT_EQ(textOf(doc), "shown shown\rlast\r");
}

TEST(DocReader, RefusesWhatItCannotRead)
{
    Doc word6 = plain(u"old\r");
    word6.nFib = 0x65;
    EXPECT_EQ(failureOf(fixture::makeDoc(word6)), "Word 6.0/95 documents are not supported");
    Doc encrypted = plain(u"secret\r");
    encrypted.encrypted = true;
    EXPECT_EQ(failureOf(fixture::makeDoc(encrypted)), "The document is password-protected");
    EXPECT_EQ(
        failureOf(fixture::makeCompoundFile({{"EncryptionInfo", "x"}, {"EncryptedPackage", "y"}})),
        "The document is password-protected");
    EXPECT_EQ(failureOf(fixture::makeCompoundFile({{"Workbook", std::string(5000, 'x')}})),
        "Not a Word document: the file is a spreadsheet");
}

TEST(DocReader, ReportsDamagedContainers)
{
    const std::string good = fixture::makeDoc(plain(std::u16string(3000, u'x') + u"\r"));
    ASSERT_EQ(failureOf(good), "");

    EXPECT_EQ(failureOf(good.substr(0, good.size() / 2)).substr(0, 24), "The document is damaged:");

    std::string looping = good;
    const std::uint32_t directory = read32(looping, 0x30);
    const std::uint32_t fatSector = read32(looping, 0x4C);
    write32(looping, (fatSector + 1) * 512 + 4 * directory, directory);
    EXPECT_EQ(
        failureOf(looping), "The document is damaged: the directory has a sector chain that loops");

    std::string farDirectory = good;
    write32(farDirectory, 0x30, 0x00FFFFFF);
    EXPECT_EQ(failureOf(farDirectory).substr(0, 24), "The document is damaged:");

    std::string hugeFat = good;
    write32(hugeFat, 0x2C, 0x7FFFFFFF);
    EXPECT_EQ(failureOf(hugeFat),
        "The document is damaged: the compound file claims more sectors than it holds");
}

// Whatever bytes a damaged file holds, reading it ends with text or a reason, never a crash.
TEST(DocReader, SurvivesRandomDamage)
{
    Doc doc = plain(u"Some text\x13 code\x14result\x15\aB\a\ahere\x02.\r");
    doc.pieces.push_back({u"\x02 note\r", true});
    doc.footnoteReferences = {{30, true}};
    doc.footnoteStarts = {0, 7};
    doc.hidden = {{0, 4}};
    const std::string good = fixture::makeDoc(doc);
    ASSERT_EQ(failureOf(good), "");
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        std::string damaged = good;
        const int changes = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < changes; ++i)
            damaged[random() % damaged.size()] = static_cast<char>(random());
        failureOf(damaged);
    }
}

} // namespace
} // namespace lindenmoor
