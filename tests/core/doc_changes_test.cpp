#include "word/document_reader.h"

#include "samples/word6_writer.h"
#include "tests/support/doc_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace lindenmoor {
namespace {

using fixture::Doc;
using fixture::docSprm;

constexpr ChangeView kViews[] = {ChangeView::Final, ChangeView::Original, ChangeView::Marked};

// A one-piece document of segments, each inserted ('+'), deleted ('-') or neither (' ') as a
// tracked change.
Doc revised(const std::vector<std::pair<char, std::u16string>>& segments)
{
    Doc doc{{{u"", false}}};
    for (const auto& [change, text] : segments) {
        const auto at = static_cast<std::uint32_t>(doc.pieces[0].text.size());
        doc.pieces[0].text += text;
        const auto end = static_cast<std::uint32_t>(doc.pieces[0].text.size());
        if (change != ' ')
            doc.characterRuns.push_back({at, end, docSprm(change == '+' ? 0x0801 : 0x0800, "\1")});
    }
    doc.mainLength = static_cast<std::uint32_t>(doc.pieces[0].text.size());
    return doc;
}

// The text of bytes in each view: final, original, marked.
std::vector<std::string> viewsOf(const std::string& bytes, TextParts parts = {})
{
    std::vector<std::string> texts;
    for (const ChangeView view : kViews)
        texts.push_back(documentTextFromBytes(bytes, parts.withChangeView(view)));
    return texts;
}

using Views = std::vector<std::string>;

TEST(DocChanges, ShowsInsertionsDeletionsAndMovedParagraphsInEachView)
{
    // An insertion and a deletion within a paragraph; a paragraph moved (deleted with its mark
    // where it was, inserted with its mark where it went); a deleted mark and an inserted one.
    const Doc doc = revised({{' ', u"Keep "}, {'+', u"new "}, {' ', u"this"}, {'-', u" old"},
        {' ', u".\rFirst.\r"}, {'-', u"Moved.\r"}, {' ', u"Second.\r"}, {'+', u"Moved.\r"},
        {' ', u"Joined"}, {'-', u"\r"}, {' ', u"by a deleted mark.\rSplit"}, {'+', u"\r"},
        {' ', u"by an inserted one.\r"}});
    const std::string bytes = fixture::makeDoc(doc);
    EXPECT_EQ(viewsOf(bytes),
        (Views{"Keep new this.\rFirst.\rSecond.\rMoved.\rJoinedby a deleted mark.\rSplit\r"
               "by an inserted one.\r",
            "Keep this old.\rFirst.\rMoved.\rSecond.\rJoined\rby a deleted mark.\r"
            "Splitby an inserted one.\r",
            "Keep [+new +]this[- old-].\rFirst.\r[-Moved.-]\rSecond.\r[+Moved.+]\rJoined\r"
            "by a deleted mark.\rSplit\rby an inserted one.\r"}));
    EXPECT_EQ(documentTextFromBytes(bytes), viewsOf(bytes)[0]);

    // A row deleted, and one inserted: their cells' and rows' marks go with them.
    const std::string table = fixture::makeDoc(
        revised({{'-', u"A\aB\a\a"}, {' ', u"C\aD\a\a"}, {'+', u"E\a\a"}, {' ', u"after\r"}}));
    EXPECT_EQ(viewsOf(table),
        (Views{"C\r\aD\r\a\r\aE\r\a\r\aafter\r", "A\r\aB\r\a\r\aC\r\aD\r\a\r\aafter\r",
            "[-A-]\r\a[-B-]\r\a\r\aC\r\aD\r\a\r\a[+E+]\r\a\r\aafter\r"}));
}

TEST(DocChanges, KeepsFieldsNotesAndHiddenTextOfRevisedText)
{
    // A deleted field's result and footnote reference, an inserted hyperlink, hidden text in
    // both.
    Doc doc = revised({{' ', u"Page "}, {'-', u"\x13 AUTHOR \x14Kim\x15 gone\x02 secret"},
        {'+', u"\x13 HYPERLINK \"http://x.example/\" \x14here\x15 secret"}, {' ', u".\r"}});
    const std::u16string& main = doc.pieces[0].text;
    const auto at
        = [&](std::u16string_view text) { return static_cast<std::uint32_t>(main.find(text)); };
    const auto secondSecret = static_cast<std::uint32_t>(main.rfind(u" secret"));
    doc.hidden = {{at(u" secret"), at(u" secret") + 7}, {secondSecret, secondSecret + 7}};
    doc.footnoteReferences = {{at(u"\x02"), true}};
    doc.pieces.push_back({u"\x02 Note\r", true});
    doc.footnoteStarts = {0, 7};
    const std::string bytes = fixture::makeDoc(doc);
    const TextParts links = TextParts{}.with(TextPart::LinkTargets);
    EXPECT_EQ(viewsOf(bytes, links),
        (Views{"Page here <http://x.example/>.\r", "Page Kim gone\x02.\r Note ",
            "Page [-Kim gone\x02-][+here <http://x.example/>+].\r Note "}));
    EXPECT_EQ(documentTextFromBytes(bytes), "Page here.\r");
}

TEST(DocChanges, Word6MarksInsertionsAndDeletionsByItsOwnProperties)
{
    // Fast-saved: the insertion a piece's own property, the deletions character runs.
    samples::Word6Doc doc;
    doc.text = "Keep new this old.\rGone.\rLast\r";
    doc.mainLength = static_cast<std::uint32_t>(doc.text.size());
    doc.fastSaved = true;
    doc.pieceStarts = {5, 9};
    doc.pieceProperties = {"", "\x42\x01", ""}; // sprmCFRMark
    // sprmCFStrikeRM; the runs of a page follow each other without gaps.
    doc.characterRuns = {{13, 17, "\x41\x01"}, {17, 19, ""}, {19, 25, "\x41\x01"}};
    EXPECT_EQ(viewsOf(samples::makeWord6Doc(doc)),
        (Views{"Keep new this.\rLast\r", "Keep this old.\rGone.\rLast\r",
            "Keep [+new +]this[- old-].\r[-Gone.-]\rLast\r"}));
}

} // namespace
} // namespace lindenmoor
