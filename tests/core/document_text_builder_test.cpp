#include "common/error.h"
#include "word/document_format.h"
#include "word/document_reader.h"
#include "word/model/document_text_builder.h"
#include "word/text/plain_text_reader.h"

#include <gtest/gtest.h>

namespace lindenmoor {
namespace {

TEST(DocumentTextBuilder, MakesCellMarksFromTheLastParagraphMark)
{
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
    builder.footnoteReference("b", true);
    builder.footnoteReference("a", false);
    builder.footnoteReference("missing", true);
    builder.paragraphEnd();
    for (const char* id : {"a", "b"}) {
        builder.beginFootnote(id);
        builder.text("\x02 note ");
        builder.text(id);
        builder.paragraphEnd();
        builder.endFootnote();
    }
    EXPECT_EQ(builder.finish(), "x\x02\x02\r note b  note a ");
}

TEST(DocumentTextBuilder, PartsAskedForComeInTheirPlacesAndOthersAreDropped)
{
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
    EXPECT_EQ(none.finish(), "row\ranchor here\r");

    DocumentTextBuilder all(TextParts::all());
    tell(all);
    const DocumentText text = all.finishDocument();
    EXPECT_EQ(text.text, "row\rboxed\r\a\r\aanchor here\rpage 1\r end remark\r");
    EXPECT_EQ(text.rowEnds, std::vector<std::size_t>{11}); // the box's row, moved with it

    DocumentTextBuilder commentsOnly(TextParts().with(TextPart::Comments));
    tell(commentsOnly);
    EXPECT_EQ(commentsOnly.finish(), "row\ranchor here\rremark\r");
}

TEST(PlainTextReader, EachLineIsAParagraph)
{
    EXPECT_EQ(documentTextFromBytes("one\r\ntwo\rthree\nfour"), "one\rtwo\rthree\rfour\r");
    EXPECT_EQ(documentTextFromBytes("ends with newline\n\n"), "ends with newline\r\r");
    EXPECT_EQ(documentTextFromBytes("tab\tand\fform feed"), "tab\tand\fform feed\r");
}

TEST(PlainTextReader, TakesTheEncodingFromTheBytes)
{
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
    for (const char* wordForWindows : {"\x9B\xA5", "\xDB\xA5"}) // versions 1.0 and 2.0
        EXPECT_EQ(sniffFormat(std::string(wordForWindows) + std::string(126, '\0')).description,
            "a document of Word for Windows 1 or 2, which is too old to read");
    EXPECT_EQ(sniffFormat("<?xml version=\"1.0\"?><w:wordDocument "
                          "xmlns:w=\"http://schemas.microsoft.com/office/word/2003/wordml\">")
                  .format,
        FileFormat::WordXml);
    EXPECT_EQ(sniffFormat("<?xml version=\"1.0\"?><note>plain XML is text</note>").format,
        FileFormat::PlainText);
}

} // namespace
} // namespace lindenmoor
