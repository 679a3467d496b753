/*
 * Checks the text model that documents are turned into: a paragraph ends in "\r", a cell or row in
 * "\r\a", a section in "\f", and a footnote reference leaves "\x02". DocumentTextBuilder is fed
 * one event per call and gives the finished string from finish(), or a DocumentText with row
 * offsets from finishDocument(). Extra parts such as text boxes, notes, comments and headers
 * appear only when the TextParts passed to the builder asks for them. The later tests feed raw
 * bytes to documentTextFromBytes, sniffFormat and looksLikeUtf16, which must tell encodings and
 * file kinds apart from content alone.
 */
#include "common/error.h"
#include "word/document_format.h"
#include "word/document_reader.h"
#include "word/model/document_text_builder.h"
#include "word/text/plain_text_reader.h"
#include "word/text/text_encoding.h"

#include <gtest/gtest.h>

namespace lindenmoor {
namespace {

TEST(DocumentTextBuilder, MakesCellMarksFromTheLastParagraphMark)
{
    // Trace: "A" then paragraphEnd gives "A\r". The first cellEnd reuses that mark and adds only
    // "\a". The second cellEnd has no paragraph mark to reuse, so it writes "\r\a" itself. rowEnd
    // adds another "\r\a", sectionEnd writes "\f" after "after", and finish closes with the final
    // "\r".
    DocumentTextBuilder builder;
    builder.text("A");
    builder.paragraphEnd();
    builder.cellEnd();
    builder.cellEnd(); // a cell without a paragraph of its own
    builder.rowEnd();
    builder.text("after");
    builder.sectionEnd();
    EXPECT_EQ(builder.finish(), "A\r\a\r\a\r\aafter\f\r");
}

TEST(DocumentTextBuilder, AppendsReferredFootnotesEachWithOneSpace)
{
    DocumentTextBuilder builder;
    builder.text("x");
    // Three references are made but only two "\x02" marks appear, and "missing" has no note, so it
    // adds no note text at the end.
    builder.footnoteReference("b", true);
    builder.footnoteReference("a", false);
    builder.footnoteReference("missing", true);
    builder.paragraphEnd();
    for (const char* id : {"a", "b"}) {
        builder.beginFootnote(id);
        // The leading "\x02" stands for the note's own reference mark and is dropped. Each note's
        // last paragraph mark becomes one space, and the notes follow in reference order (b before
        // a), not in the order they were defined.
        builder.text("\x02 note ");
        builder.text(id);
        builder.paragraphEnd();
        builder.endFootnote();
    }
    EXPECT_EQ(builder.finish(), "x\x02\x02\r note b  note a ");
}

TEST(DocumentTextBuilder, PartsAskedForComeInTheirPlacesAndOthersAreDropped)
{
    // The same events are replayed into builders that ask for different TextParts, so only the
    // choice of parts can change the output.
    const auto tell = [](DocumentTextBuilder& builder) {
        builder.text("row");
        builder.paragraphEnd();
        builder.text("anchor ");
        builder.beginTextBox(); // a box holding a one-row table
        builder.text("boxed");
        builder.cellEnd();
        builder.rowEnd();
        builder.endTextBox();
        builder.text("here");
        builder.endnoteReference("e");
        builder.commentReference("c");
        builder.paragraphEnd();
        builder.beginComment("c");
        builder.text("\x05remark");
        builder.paragraphEnd();
        builder.endComment();
        builder.beginHeaderFooter(TextPart::Footers, 0);
        builder.text("page 1");
        builder.endHeaderFooter();
        builder.beginEndnote("e");
        builder.text("\x02 end");
        builder.paragraphEnd();
        builder.endEndnote();
    };
    DocumentTextBuilder none;
    tell(none);
    // By default the box, the header or footer, the endnote and the comment all vanish, and the
    // endnote and comment references leave no mark character either.
    EXPECT_EQ(none.finish(), "row\ranchor here\r");

    DocumentTextBuilder all(TextParts::all());
    tell(all);
    const DocumentText text = all.finishDocument();
    // The box's text, "boxed\r\a\r\a", moves in front of the paragraph that anchors it. The
    // footer's "page 1\r" follows the main text, then the endnote as " end " with its mark dropped
    // and its last paragraph mark made a space, then the comment as "remark\r".
    EXPECT_EQ(text.text, "row\rboxed\r\a\r\aanchor here\rpage 1\r end remark\r");
    // Offsets count the moved text: "row\r" is 4 characters and "boxed\r\a" is 7, so the row's
    // "\r\a" starts at 11.
    EXPECT_EQ(text.rowEnds, std::vector<std::size_t>{11}); // the box's row, moved with it

    DocumentTextBuilder commentsOnly(TextParts().with(TextPart::Comments));
    tell(commentsOnly);
    // A comment alone keeps its last "\r" rather than turning it into a space as notes do, and its
    // leading "\x05" is dropped.
    EXPECT_EQ(commentsOnly.finish(), "row\ranchor here\rremark\r");
}

TEST(PlainTextReader, EachLineIsAParagraph)
{
    // "\r\n", "\r" and "\n" each end one paragraph, and text without a final line end still gets
    // its closing "\r".
    EXPECT_EQ(documentTextFromBytes("one\r\ntwo\rthree\nfour"), "one\rtwo\rthree\rfour\r");
    // A trailing line end does not add another empty paragraph: two "\n" give exactly two marks.
    EXPECT_EQ(documentTextFromBytes("ends with newline\n\n"), "ends with newline\r\r");
    // Tab and form feed pass through unchanged.
    EXPECT_EQ(documentTextFromBytes("tab\tand\fform feed"), "tab\tand\fform feed\r");
}

TEST(PlainTextReader, TakesTheEncodingFromTheBytes)
{
    // A byte order mark decides the encoding when there is one: UTF-8 here, then UTF-16 in both
    // byte orders. Without one, bytes that are valid UTF-8 are read as UTF-8.
    EXPECT_EQ(documentTextFromBytes("\xEF\xBB\xBF"
                                    "café"),
        "café\r");
    EXPECT_EQ(documentTextFromBytes(std::string("\xFF\xFEh\0\xE9\0\n\0", 8)), "hé\r");
    EXPECT_EQ(documentTextFromBytes(std::string("\xFE\xFF\0h\0\xE9", 6)), "hé\r");
    EXPECT_EQ(documentTextFromBytes("na\xEFve \x80"), "naïve €\r"); // not UTF-8: Windows-1252
    EXPECT_EQ(documentTextFromBytes("déjà vu"), "déjà vu\r");
}

TEST(SniffFormat, LooksAtContentNotNames)
{
    EXPECT_EQ(sniffFormat("PK\x03\x04...").format, FileFormat::Zip);
    EXPECT_EQ(sniffFormat("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1").format, FileFormat::CompoundFile);
    EXPECT_EQ(sniffFormat("{\\rtf1\\ansi").format, FileFormat::Rtf);
    EXPECT_EQ(sniffFormat("Dear Sir,\r\n").format, FileFormat::PlainText);
    EXPECT_EQ(sniffFormat("\x89PNG\r\n").description, "a PNG picture");
    EXPECT_EQ(sniffFormat(std::string("ab\0cd", 5)).format, FileFormat::Other);
    // Each old-format sample is padded with zeros to 128 bytes before it is sniffed.
    for (const char* wordForWindows : {"\x9B\xA5", "\xDB\xA5"}) // versions 1.0 and 2.0
        EXPECT_EQ(sniffFormat(std::string(wordForWindows) + std::string(126, '\0')).description,
            "a document of Word for Windows 1 or 2, which is too old to read");
    EXPECT_EQ(sniffFormat(std::string("\x31\xBE\0\0", 4) + std::string(124, '\0')).description,
        "a document of Word for DOS or Windows Write, which is too old to read");
    EXPECT_EQ(sniffFormat(std::string("\xFE\x37\0\x23", 4) + std::string(124, '\0')).description,
        "a document of Word for the Macintosh 4 or 5, which is too old to read");
    // XML is told apart by its root element: a wordDocument root in the namespace shown, or a
    // pkg:package, counts as a document, while any other XML is plain text.
    EXPECT_EQ(sniffFormat("<?xml version=\"1.0\"?><w:wordDocument "
                          "xmlns:w=\"http://schemas.microsoft.com/office/word/2003/wordml\">")
                  .format,
        FileFormat::Word2003Xml);
    EXPECT_EQ(sniffFormat("<?xml version=\"1.0\"?><note>plain XML is text</note>").format,
        FileFormat::PlainText);
    EXPECT_EQ(sniffFormat("<?xml version=\"1.0\" standalone=\"yes\"?>\n"
                          "<?mso-application progid=\"Word.Document\"?>\n<pkg:package "
                          "xmlns:pkg=\"http://schemas.microsoft.com/office/2006/xmlPackage\">")
                  .format,
        FileFormat::FlatPackage);
}

TEST(SniffFormat, TellsWebPagesFromTextThatMentionsMarkup)
{
    // Each of these is a page: a doctype, an html element (after line ends, a comment or a byte
    // order mark) or a leading tag such as <p>.
    for (const char* page : {"<!DOCTYPE html><p>x", "\r\n<HTML xmlns:o='urn:x'>",
             "<!-- saved --><html>", "<p>Hello <b>world</b></p>", "\xEF\xBB\xBF<html>",
             "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\">",
             "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">"})
        EXPECT_EQ(sniffFormat(page).format, FileFormat::Html) << page;
    // UTF-16 text with a byte order mark is sniffed as a page too.
    EXPECT_EQ(sniffFormat(std::string("\xFF\xFE<\0p\0>\0", 8)).format, FileFormat::Html);
    // Markup that is not at the very start, an unknown leading element, or an unclosed comment
    // leaves the file plain text.
    for (const char* text :
        {"Use <p> for paragraphs", "<note>plain</note>", "<!-- unended", "a\n<html>"})
        EXPECT_EQ(sniffFormat(text).format, FileFormat::PlainText) << text;

    // Mail-style headers make a web archive only with a MIME-Version and a multipart/related or
    // text/html Content-Type; headers must start the file, and other content types stay plain
    // text.
    EXPECT_EQ(sniffFormat("From: <Saved by a browser>\r\nSubject: Page\r\nMIME-Version: "
                          "1.0\r\nContent-Type: multipart/related;\r\n\tboundary=\"b\"\r\n\r\n")
                  .format,
        FileFormat::WebArchive);
    EXPECT_EQ(sniffFormat("MIME-Version: 1.0\nContent-Type: text/html\n\n<p>x").format,
        FileFormat::WebArchive);
    for (const char* text : {"Subject: notes\n\nNo page here", "Content-Type: text/plain\n\n",
             "Dear Sir: Content-Type: text/html\n\n"})
        EXPECT_EQ(sniffFormat(text).format, FileFormat::PlainText) << text;
}

TEST(SniffFormat, TellsUtf16WithoutByteOrderMarkFromBinary)
{
    // bigEndian is an output: it is set on every successful guess. Starting it at true shows the
    // first call writes false.
    bool bigEndian = true;
    EXPECT_TRUE(looksLikeUtf16(std::string("h\0i\0\r\0\n\0", 8), bigEndian));
    EXPECT_FALSE(bigEndian);
    EXPECT_TRUE(looksLikeUtf16(std::string("\x04\x1F\x04\x40\0 \x04\x38", 8), bigEndian));
    EXPECT_TRUE(bigEndian);
    // Two characters of little-endian UTF-16 without a byte order mark are taken as plain text,
    // while "ab\0cd" below, odd-sized with a NUL, is not text.
    EXPECT_EQ(sniffFormat(std::string("h\0i\0", 4)).format, FileFormat::PlainText);
    EXPECT_FALSE(looksLikeUtf16(std::string("h\0\0\0", 4), bigEndian)); // a NUL character
    EXPECT_FALSE(looksLikeUtf16(std::string("h\0i\0j", 5), bigEndian)); // an odd size
    EXPECT_FALSE(looksLikeUtf16(std::string("a\0b\0\0\xDC", 6), bigEndian)); // a lone surrogate
    EXPECT_EQ(sniffFormat(std::string("ab\0cd", 5)).format, FileFormat::Other);
}

} // namespace
} // namespace lindenmoor
