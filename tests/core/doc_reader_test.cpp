#include "word/document_reader.h"

#include "common/error.h"
#include "common/reading_budget.h"
#include "samples/word6_writer.h"
#include "tests/support/doc_fixture.h"
#include "word/shared/compound_file.h"

#include "tests/support/failures.h"
#include "tests/support/text_parts_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string_view>
#include <utility>

namespace lindenmoor {
namespace {

using fixture::failureOf;

using fixture::Doc;

std::string textOf(const Doc& doc, TextParts parts = {})
{
    return documentTextFromBytes(fixture::makeDoc(doc), parts);
}

TextParts only(TextPart part)
{
    return TextParts{}.with(part);
}

Doc plain(std::u16string text)
{
    const auto length = static_cast<std::uint32_t>(text.size());
    return {{{std::move(text), false}}, length};
}

// A paragraph holding a text box's anchor (8), an endnote's mark and a comment's mark, with a
// header, a footer, the box, the endnote and the comment each holding a word of its own.
const std::u16string kMainWithParts = u"One \x08two\x02 three\x05.\r";

Doc withEveryPart()
{
    Doc doc = plain(kMainWithParts);
    // The headers: the notes' six separators and the first section's even header are empty.
    // Each story ends with the paragraph mark that guards it; one more mark ends the part.
    doc.pieces.push_back({u"Heading\r\rFooting\r\r\r", true});
    doc.headerLength = 19;
    doc.headerStories = {0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 18, 18, 18};
    doc.pieces.push_back({u"\x05Remark\r", false});
    doc.commentLength = 8;
    doc.commentReferences = {15};
    doc.commentStarts = {0, 8};
    doc.pieces.push_back({u"\x02 Endnote\r", true});
    doc.endnoteLength = 10;
    doc.endnoteReferences = {{8, true}};
    doc.endnoteStarts = {0, 10};
    doc.pieces.push_back({u"Boxed\r\r", false});
    doc.textBoxLength = 7;
    doc.textBoxes = {{0, 1026}, {6, 0, true}};
    doc.shapes = {{4, 1026}};
    return doc;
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
    // A MACROBUTTON shows its display text, in 8-bit and in 16-bit text alike.
    EXPECT_EQ(textOf(plain(u"\x13 MACROBUTTON NoMacro [Type the name] \x15 and \x13XE x\x15\r")),
        "[Type the name] and \r");
    EXPECT_EQ(textOf(plain(u"\x13MACROBUTTON Go \u2192 next\x15\r")), "\u2192 next\r");
    // A phonetic guide is an equation without a result, which the page alone shows.
    EXPECT_EQ(textOf(plain(u"\x13 EQ \\o\\ad(\\s\\up 10(guide),base)\x15!\r")), "!\r");
}

TEST(DocReader, KeepsBreaksAndDropsPictures)
{
    EXPECT_EQ(textOf(plain(u"a\vb\fc\x1e"
                           u"d\x1f"
                           u"e\u00a0f\x01\x08\tg\x05\r")),
        "a\vb\fc\x1e"
        "d\x1f"
        "e\u00a0f\tg\x05\r");
    EXPECT_EQ(textOf(plain(u"line\nfeed\r")), "line feed\r"); // never a bare line feed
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
    doc.styles = {
        {u"Normal"}, {u"Secret", true, true}, {u"Shown", true, false}, {u"Private", false, true}};
    doc.characterStyles = {{{5, 12}, 1}, {{12, 18}, 2}}; // " secret" hidden, " shown" not
    doc.paragraphStyles = {{{19, 32}, 3}}; // the whole second paragraph
    EXPECT_EQ(textOf(doc), "shown shown\rlast\r");
}

TEST(DocReader, ReadsEachPartOnlyWhenAskedFor)
{
    const std::string bytes = fixture::makeDoc(withEveryPart());
    EXPECT_EQ(documentTextFromBytes(bytes), "One two\x02 three\x05.\r");
    EXPECT_EQ(documentTextFromBytes(bytes), textOf(plain(kMainWithParts)));

    fixture::expectEachPartAlone(bytes,
        {{TextPart::Headers, {"Heading"}}, {TextPart::Footers, {"Footing"}},
            {TextPart::TextBoxes, {"Boxed"}}, {TextPart::Endnotes, {"Endnote"}},
            {TextPart::Comments, {"Remark"}}});

    // The box goes in front of the paragraph that holds its anchor; the marks stay as they are.
    EXPECT_EQ(documentTextFromBytes(bytes, TextParts::all()),
        "Boxed\rOne two\x02 three\x05.\rHeading\rFooting\r Endnote Remark\r");
}

TEST(DocReader, TellsEachSectionsHeadersThenFootersOnce)
{
    Doc doc = plain(u"Body\r");
    // Section 1: even, odd, and first page headers and footers. Section 2 keeps section 1's
    // headers (an empty story, and one holding its guard mark alone) and has its own footer.
    doc.pieces.push_back(
        {u"Even\r\rOdd\r\rEvenFoot\r\rOddFoot\r\rFirst\r\rFirstFoot\r\r\rSecond\r\r\r", false});
    doc.headerLength = 58;
    doc.headerStories = {0, 0, 0, 0, 0, 0, 0, 6, 11, 21, 30, 37, 48, 48, 49, 49, 57, 57, 57};
    EXPECT_EQ(textOf(doc, TextParts{}.with(TextPart::Headers).with(TextPart::Footers)),
        "Body\rOdd\rFirst\rEven\rOddFoot\rFirstFoot\rEvenFoot\rSecond\r");
    EXPECT_EQ(textOf(doc, only(TextPart::Footers)), "Body\rOddFoot\rFirstFoot\rEvenFoot\rSecond\r");
    EXPECT_EQ(textOf(doc), "Body\r");

    // Some files give stories they do not use positions outside the header text.
    doc.headerStories[16] = 0xFFFFFFFF;
    EXPECT_EQ(textOf(doc, only(TextPart::Footers)), "Body\rOddFoot\rFirstFoot\rEvenFoot\r");

    // A second section whose odd header is the first one's story.
    Doc shared = plain(u"Body\r");
    shared.pieces.push_back({u"Odd\r\r\r", false});
    shared.headerLength = 6;
    shared.headerStories = {0, 0, 0, 0, 0, 0, 0, 0, 5, 5, 5, 5, 5, 0, 5, 5, 5, 5, 5};
    EXPECT_EQ(textOf(shared, only(TextPart::Headers)), "Body\rOdd\r");
}

TEST(DocReader, PlacesTextBoxesByTheirAnchors)
{
    Doc doc = plain(u"First\rSec\x08ond\r");
    doc.pieces.push_back({u"Head\x08line\r\r\r", true});
    doc.headerLength = 12;
    doc.headerStories = {0, 0, 0, 0, 0, 0, 0, 0, 11, 11, 11, 11, 11};
    // Shape 2000 stands nowhere (in a group of shapes, say); the reused story holds leftovers.
    doc.pieces.push_back({u"Lost\rJunk\rFound\r\r", false});
    doc.textBoxLength = 17;
    doc.textBoxes = {{0, 2000}, {5, 0, true}, {10, 1026}, {16, 0, true}};
    doc.shapes = {{9, 1026}};
    doc.pieces.push_back({u"Inside\rLoose\r\r", true});
    doc.headerTextBoxLength = 14;
    doc.headerTextBoxes = {{0, 3001}, {7, 3002}, {13, 0, true}};
    doc.headerShapes = {{4, 3001}};

    EXPECT_EQ(textOf(doc, only(TextPart::TextBoxes)), "First\rFound\rSecond\rLost\r");
    EXPECT_EQ(textOf(doc, only(TextPart::Headers)), "First\rSecond\rHeadline\r");
    EXPECT_EQ(
        textOf(doc, TextParts::all()), "First\rFound\rSecond\rLost\rInside\rHeadline\rLoose\r");
}

// A list paragraph: its text with its mark, its list format (from 1; 0 for none) and level,
// and more properties.
struct Item {
    std::u16string text;
    int format = 0;
    int level = 0;
    std::string more = {};
};

Doc listed(const std::vector<Item>& items)
{
    Doc doc{{{u"", false}}};
    std::u16string& text = doc.pieces[0].text;
    for (const Item& item : items) {
        const auto at = static_cast<std::uint32_t>(text.size());
        text += item.text;
        if (item.format != 0)
            doc.paragraphRuns.push_back({at, static_cast<std::uint32_t>(text.size()),
                fixture::docSprm(0x460B, fixture::twoBytes(static_cast<std::uint16_t>(item.format)))
                    + fixture::docSprm(0x260A, std::string(1, static_cast<char>(item.level)))
                    + item.more});
    }
    doc.mainLength = static_cast<std::uint32_t>(text.size());
    return doc;
}

// Three levels of a numbered list, a list format that starts it again, and a bulleted list;
// a hidden mark, a table, a deleted paragraph, text in two pieces and a footnote among them.
std::pair<Doc, fixture::DocLists> withLists()
{
    using namespace std::string_view_literals;
    fixture::DocLists lists;
    const std::string symbolFont = fixture::docSprm(0x4A4F, fixture::twoBytes(1));
    lists.lists = {{1,
                       {{1, 0, std::u16string(u"\x00."sv)}, {1, 4, std::u16string(u"\x00.\x01)"sv)},
                           {4, 2, std::u16string(u"(\x02)"sv)}}},
        {2, {{1, 23, u"\uF0B7", symbolFont}}}};
    lists.formats = {{1}, {2}, {1, {{0, 1}}}}; // the third starts the first list's numbers again
    const std::string rowEnd = fixture::docSprm(0x2417, "\1");
    Doc doc = listed({{u"Intro\r"}, {u"One\r", 1}, {u"Sub\r", 1, 1}, {u"Deep\r", 1, 2},
        {u"Deeper\r", 1, 2}, {u"Sub two\r", 1, 1}, {u"Two\r", 1}, {u"Sub again\r", 1, 1},
        {u"Dot\x02\r", 2}, {u"Again\r", 3}, {u"Then\r", 3}, {u"Hidden mark\r", 3}, {u"joined\r", 3},
        {u"Cell\a", 2}, {u"\a", 2, 0, rowEnd}, {u"Struck\r", 3}, {u"Kept\r", 3}, {u"Plain\r"},
        {u"\x02 Noted\r", 2}});
    doc.fonts = {u"Times New Roman", u"Symbol"};
    const std::u16string text = doc.pieces[0].text;
    doc.mainLength = static_cast<std::uint32_t>(text.find(u"\x02 Noted"));
    doc.footnoteReferences = {{static_cast<std::uint32_t>(text.find(u"\x02")), true}};
    doc.footnoteStarts = {0, 8};
    const auto mark = static_cast<std::uint32_t>(text.find(u"\rjoined"));
    doc.hidden = {{mark, mark + 1}}; // the next paragraph shows none of its own
    const auto struck = static_cast<std::uint32_t>(text.find(u"Struck"));
    doc.characterRuns = {{struck, struck + 7, fixture::docSprm(0x0800, "\1")}};
    // A paragraph whose text lies in two pieces: its properties are found by its mark.
    const std::size_t split = text.find(u"per\r");
    doc.pieces = {{text.substr(0, split), false}, {text.substr(split), true}};
    return {doc, lists};
}

TEST(DocReader, ListLabelsNumberLevelsRestartsAndBullets)
{
    const auto [doc, lists] = withLists();
    const std::string bytes = fixture::makeDocWithLists(doc, lists);
    const TextParts labels = TextParts{}.with(TextPart::ListLabels);
    const std::string labelled
        = "Intro\r1.\tOne\r1.a)\tSub\r(iv)\tDeep\r(v)\tDeeper\r1.b)\tSub two\r2.\tTwo\r"
          "2.a)\tSub again\r\u2022\tDot\x02\r1.\tAgain\r2.\tThen\r3.\tHidden markjoined\r"
          "\u2022\tCell\r\a\r\a";
    // A deleted paragraph keeps its label where the view keeps its mark; where its mark is
    // left out, the label stands before the paragraph it joins. A note's label follows its
    // mark.
    EXPECT_EQ(documentTextFromBytes(bytes, labels), labelled + "4.\tKept\rPlain\r\u2022\t Noted ");
    EXPECT_EQ(documentTextFromBytes(bytes, labels.withChangeView(ChangeView::Marked)),
        labelled + "4.\t[-Struck-]\r5.\tKept\rPlain\r\u2022\t Noted ");
    EXPECT_EQ(documentTextFromBytes(bytes),
        "Intro\rOne\rSub\rDeep\rDeeper\rSub two\rTwo\rSub again\rDot\x02\rAgain\rThen\r"
        "Hidden markjoined\rCell\r\a\r\aKept\rPlain\r Noted ");
}

// Each comment's first line with who wrote it and when, as "text (author, date)".
std::vector<std::string> commentsOf(const std::string& bytes)
{
    const DocumentText document = documentFromBytes(bytes, only(TextPart::Comments));
    std::vector<std::string> comments;
    for (std::size_t start = 0; start < document.text.size();) {
        const std::size_t end = std::min(document.text.find('\r', start), document.text.size());
        const TextStretch stretch = document.stretchAt(start);
        if (stretch.origin == TextOrigin::Comment) {
            const CommentDetails& details = document.comments.at(stretch.comment);
            comments.push_back(document.text.substr(start, end - start) + " (" + details.author
                + ", " + details.date + ")");
        }
        start = end + 1;
    }
    return comments;
}

// The .doc file with its WordDocument stream changed by edit.
template <class Edit> std::string withWordDocument(const std::string& file, Edit&& edit)
{
    const CompoundFile compound(file);
    BudgetedBytes memory;
    std::string word = compound.readStream("WordDocument", memory).value();
    edit(word);
    std::optional<std::string> table = compound.readStream("1Table", memory);
    if (!table)
        return fixture::makeCompoundFile({{"WordDocument", word}});
    return fixture::makeCompoundFile({{"WordDocument", word}, {"1Table", *table}});
}

// A time as Word packs it: minutes, hours, day, month, years since 1900, then the weekday.
constexpr std::uint32_t packedTime(std::uint32_t year, std::uint32_t month, std::uint32_t day,
    std::uint32_t hour, std::uint32_t minute, std::uint32_t weekday = 0)
{
    return minute | hour << 6 | day << 11 | month << 16 | (year - 1900) << 20 | weekday << 29;
}

Doc withTwoComments()
{
    Doc doc = plain(u"Text\x05 more\x05.\r");
    doc.pieces.push_back({u"\x05Note\rof two\r\x05Second\r", false});
    doc.commentLength = 21;
    doc.commentReferences = {4, 10};
    doc.commentStarts = {0, 13, 21};
    doc.commentAuthors = {u"Ann Bell", u"B\u00f6 Lind"};
    doc.commentMarks = {{0, packedTime(2024, 3, 1, 9, 30, 5), u"AB"},
        {1, packedTime(2023, 12, 31, 23, 59, 0), u"BL"}};
    return doc;
}

TEST(DocReader, CommentsTellWhoWroteThemAndWhen)
{
    const std::string bytes = fixture::makeDoc(withTwoComments());
    const DocumentText document = documentFromBytes(bytes, only(TextPart::Comments));
    EXPECT_EQ(document.text, "Text\x05 more\x05.\rNote\rof two\rSecond\r");
    ASSERT_EQ(document.comments.size(), 2U);
    EXPECT_EQ(document.comments[0].author, "Ann Bell");
    EXPECT_EQ(document.comments[0].date, "2024-03-01T09:30:00"); // local time: no Z
    EXPECT_EQ(document.comments[1].author, "B\u00f6 Lind");
    EXPECT_EQ(document.comments[1].date, "2023-12-31T23:59:00");
    EXPECT_EQ(document.stretchAt(0).origin, TextOrigin::Main);
    const TextStretch second = document.stretchAt(document.text.find("of two"));
    EXPECT_EQ(second.origin, TextOrigin::Comment);
    EXPECT_EQ(second.comment, 0U);
    EXPECT_EQ(document.stretchAt(document.text.find("Second")).comment, 1U);
    EXPECT_EQ(commentsOf(bytes),
        (std::vector<std::string>{"Note (Ann Bell, 2024-03-01T09:30:00)",
            "of two (Ann Bell, 2024-03-01T09:30:00)",
            "Second (B\u00f6 Lind, 2023-12-31T23:59:00)"}));

    // Word 97 to 2000 keep no times; an author past the list and a time out of range are not
    // known, nor is what lies outside the table, and none of it fails the read.
    Doc doc = withTwoComments();
    doc.commentMarks = {{0, 0}, {1, 0}};
    EXPECT_EQ(commentsOf(fixture::makeDoc(doc)),
        (std::vector<std::string>{
            "Note (Ann Bell, )", "of two (Ann Bell, )", "Second (B\u00f6 Lind, )"}));
    doc.commentMarks = {{7, packedTime(2024, 13, 1, 9, 30)}, {1, packedTime(2024, 2, 30, 9, 30)}};
    EXPECT_EQ(commentsOf(fixture::makeDoc(doc)),
        (std::vector<std::string>{"Note (, )", "of two (, )", "Second (B\u00f6 Lind, )"}));
    const auto withFib = [&](std::size_t at, std::uint32_t value) {
        return commentsOf(
            withWordDocument(bytes, [&](std::string& word) { write32(word, at, value); }));
    };
    const std::vector<std::string> firstTimeOnly{"Note (Ann Bell, 2024-03-01T09:30:00)",
        "of two (Ann Bell, 2024-03-01T09:30:00)", "Second (B\u00f6 Lind, )"};
    EXPECT_EQ(withFib(0x41E, 18 + 17), firstTimeOnly); // the times' size
    EXPECT_EQ(withFib(0x41A, 0xFFFFFFF0),
        (std::vector<std::string>{
            "Note (Ann Bell, )", "of two (Ann Bell, )", "Second (B\u00f6 Lind, )"}));
    EXPECT_EQ(withFib(0x1BE, 2 + 16 + 2 + 5),
        (std::vector<std::string>{"Note (Ann Bell, 2024-03-01T09:30:00)",
            "of two (Ann Bell, 2024-03-01T09:30:00)", "Second (, 2023-12-31T23:59:00)"}));
    EXPECT_EQ(withFib(0x1BA, 0xFFFFFFFF).front(), "Note (, 2024-03-01T09:30:00)");
    // A block of Word 97's pairs has no times, whatever follows it.
    const std::string word97 = withWordDocument(bytes, [](std::string& word) {
        word[0x98] = 0x5D;
        word[0x99] = 0;
    });
    EXPECT_EQ(commentsOf(word97).back(), "Second (B\u00f6 Lind, )");

    // Word 6.0/95 keeps the authors' names 8-bit, each after a count byte.
    samples::Word6Doc word6;
    word6.text = "Text\x05.\r\x05 Remark\r";
    word6.mainLength = 7;
    word6.commentLength = 9;
    word6.commentReferences = {4};
    word6.commentStarts = {0, 9};
    const std::string named = withWordDocument(samples::makeWord6Doc(word6), [](std::string& word) {
        const std::string names = "\3Ann\4J\xF6rg";
        // The first comment's author is the second name: its index follows its initials.
        const std::uint32_t references = read32(word, 0x78);
        word[references + 8 + 10] = 1;
        write32(word, 0x178, static_cast<std::uint32_t>(word.size()));
        write32(word, 0x17C, static_cast<std::uint32_t>(names.size()));
        word += names;
    });
    EXPECT_EQ(commentsOf(named), (std::vector<std::string>{" Remark (J\u00f6rg, )"}));
}

// Damage in a part is reported when the part is asked for, as in the footnotes, and costs
// nothing when it is not.
TEST(DocReader, RefusesDamagedPartsWhenAskedFor)
{
    const auto check = [](const Doc& doc, TextPart part, const std::string& failure) {
        const std::string bytes = fixture::makeDoc(doc);
        EXPECT_EQ(failureOf(bytes), "");
        EXPECT_EQ(failureOf(bytes, only(part)), "The document is damaged: " + failure);
    };
    Doc doc = withEveryPart();
    doc.commentStarts = {};
    check(doc, TextPart::Comments, "the comment texts do not match their references");

    doc = withEveryPart();
    doc.endnoteStarts = {0, 50};
    check(doc, TextPart::Endnotes, "an endnote lies outside the endnote text");

    doc = withEveryPart();
    doc.textBoxes = {{0, 1026}, {5, 1027}, {3, 0, true}};
    check(doc, TextPart::TextBoxes, "a text box lies outside the text box text");

    doc = withEveryPart();
    doc.shapes = {{18, 1026}};
    check(doc, TextPart::TextBoxes, "a text box is anchored outside the text");
}

TEST(DocReader, RefusesWhatItCannotRead)
{
    Doc encrypted = plain(u"secret\r");
    encrypted.encrypted = true;
    EXPECT_EQ(failureOf(fixture::makeDoc(encrypted)), "The document is password-protected");
    EXPECT_EQ(
        failureOf(fixture::makeCompoundFile({{"EncryptionInfo", "x"}, {"EncryptedPackage", "y"}})),
        "The document is password-protected");
    // Some writers put an empty WordDocument stream beside the encrypted package.
    EXPECT_EQ(failureOf(fixture::makeCompoundFile(
                  {{"WordDocument", ""}, {"EncryptionInfo", "x"}, {"EncryptedPackage", "y"}})),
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
    const std::string parts = fixture::makeDoc(withEveryPart());
    ASSERT_EQ(failureOf(parts, TextParts::all()), "");
    const auto [listed, lists] = withLists();
    const std::string labelled = fixture::makeDocWithLists(listed, lists);
    const TextParts labelsMarked
        = TextParts{}.with(TextPart::ListLabels).withChangeView(ChangeView::Marked);
    ASSERT_EQ(failureOf(labelled, labelsMarked), "");
    std::mt19937 random(7);
    for (int round = 0; round < 6000; ++round) {
        const int kind = round % 3;
        std::string damaged = kind == 0 ? good : kind == 1 ? parts : labelled;
        const int changes = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < changes; ++i)
            damaged[random() % damaged.size()] = static_cast<char>(random());
        failureOf(damaged, kind == 0 ? TextParts{} : kind == 1 ? TextParts::all() : labelsMarked);
    }
}

} // namespace
} // namespace lindenmoor
