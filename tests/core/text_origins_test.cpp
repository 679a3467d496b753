/*
 * Checks that DocumentTextBuilder records, for every stretch of the text it builds, the part of
 * the document that stretch came from, and for a comment its author and date. It also checks that
 * the DOCX, RTF, word2003 and flat OpenDocument readers fill in those comment details the same
 * way. originsOfLines turns a finished DocumentText into one label per carriage-return-ended line,
 * so each expectation can be compared as a list of strings.
 */
#include "word/document_reader.h"
#include "word/model/document_text_builder.h"

#include "samples/docx_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lindenmoor {
namespace {

// Each line's part, and for a comment's its author and date, as "part" or
// "comment:author:date".
std::vector<std::string> originsOfLines(const DocumentText& document)
{
    // Only the stretch at each line's start is asked for, so a line that crosses into another part
    // is labelled by its first part. In the first test, start 0 gives "textbox" and start 4, just
    // after "Box\r", gives "main".
    std::vector<std::string> origins;
    std::size_t start = 0;
    while (start < document.text.size()) {
        const TextStretch stretch = document.stretchAt(start);
        std::string origin(textOriginName(stretch.origin));
        if (stretch.origin == TextOrigin::Comment) {
            // at() throws if a comment stretch has no entry in comments, which would fail the test
            // rather than print a label.
            const CommentDetails& details = document.comments.at(stretch.comment);
            origin += ":" + details.author + ":" + details.date;
        }
        origins.push_back(origin);
        const std::size_t end = document.text.find('\r', start);
        // A last line with no carriage return still counts once, because start then jumps to the
        // end of the text.
        start = end == std::string::npos ? document.text.size() : end + 1;
    }
    return origins;
}

TEST(TextOrigins, TheBuilderSaysWhereEachPartStands)
{
    // TextParts::all() keeps text boxes, notes, headers, footers and comments. The unconfigured
    // builder at the end of the test shows that an empty build has no stretches.
    DocumentTextBuilder builder(TextParts::all());
    builder.text("Main");
    builder.beginTextBox();
    builder.text("Box");
    builder.paragraphEnd();
    builder.endTextBox();
    builder.footnoteReference("1", true);
    builder.commentReference("c1");
    builder.commentReference("c2");
    builder.paragraphEnd();
    builder.text("More");
    builder.paragraphEnd();
    builder.beginFootnote("1");
    builder.text("Note"); // a note is followed by a space, not a paragraph's end
    builder.endFootnote();
    builder.beginComment("c2");
    builder.text("Second");
    builder.endComment();
    builder.beginComment("c1");
    builder.commentDetails("Ann", "2024-03-01T09:30:00Z");
    builder.text("First");
    builder.paragraphEnd();
    builder.text("more of it");
    builder.endComment();
    builder.beginHeaderFooter(TextPart::Headers, 0);
    builder.text("Head");
    builder.endHeaderFooter();
    builder.beginHeaderFooter(TextPart::Footers, 0);
    builder.text("Foot");
    builder.endHeaderFooter();
    const DocumentText document = builder.finishDocument();
    // The box's text comes before the main paragraph that held it, and the footnote reference
    // stands as \x02. Footers follow notes, and comments come last, in the order they were
    // referenced (c1 before c2) rather than the order they were written.
    EXPECT_EQ(document.text, "Box\rMain\x02\rMore\rNote Head\rFoot\rFirst\rmore of it\rSecond\r");
    // Comment c2 never received commentDetails, so its author and date are both empty.
    EXPECT_EQ(originsOfLines(document),
        (std::vector<std::string>{"textbox", "main", "main", "footnote", "footer",
            "comment:Ann:2024-03-01T09:30:00Z", "comment:Ann:2024-03-01T09:30:00Z", "comment::"}));
    EXPECT_TRUE(DocumentTextBuilder().finishDocument().stretches.empty());

    // What stands in a note's first paragraph goes after the note's own mark, which the text
    // leaves out.
    DocumentTextBuilder noted(TextParts::all());
    noted.footnoteReference("1", true);
    noted.paragraphEnd();
    noted.beginFootnote("1");
    noted.text("\x02");
    noted.beginTextBox();
    noted.text("Box");
    noted.endTextBox();
    noted.text(" note");
    noted.endFootnote();
    // The \x02 written inside the note is dropped. The text box's paragraph comes first, then the
    // rest of the note, which ends with a space.
    EXPECT_EQ(noted.finish(), "\x02\rBox\r note ");
}

TEST(TextOrigins, CommentsTellWhoWroteThemAndWhenInEveryFormat)
{
    // Only comments are asked for, so the last line is always the comment's own line.
    const TextParts comments = TextParts{}.with(TextPart::Comments);
    const auto lastLine = [&](const std::string& bytes) {
        return originsOfLines(documentFromBytes(bytes, comments)).back();
    };
    samples::Docx docx;
    docx.body = "<w:p><w:r><w:t>Text</w:t></w:r><w:r><w:commentReference w:id=\"0\"/></w:r></w:p>";
    docx.comments
        = "<w:comment w:id=\"0\" w:author=\"Ann Bell\" w:date=\"2024-03-01T10:30:00+01:00\">"
          "<w:p><w:r><w:t>Why?</w:t></w:r></w:p></w:comment>";
    // The +01:00 offset is taken off the hour and the date is given in UTC with a trailing Z.
    EXPECT_EQ(lastLine(samples::makeDocx(docx)), "comment:Ann Bell:2024-03-01T09:30:00Z");

    // The RTF date packs its fields into one number: minutes in the low six bits, hour from bit 6,
    // day from bit 11, month from bit 16 and years since 1900 from bit 20. The reader unpacks it
    // without a zone, so no Z is added. The escaped \'e9 is decoded in the ansi code page.
    const std::string rtf = "{\\rtf1\\ansi Text{\\*\\atnid AB}{\\*\\atnauthor Ann B\\'e9ll}\\chatn"
                            "{\\*\\annotation{\\*\\atndate "
        + std::to_string((124u << 20) | (3u << 16) | (1u << 11) | (9u << 6) | 30u) + "}Why?}\\par}";
    EXPECT_EQ(lastLine(rtf), "comment:Ann B\u00e9ll:2024-03-01T09:30:00");

    const std::string word2003
        = "<?xml version=\"1.0\"?><?mso-application progid=\"Word.Document\"?><w:wordDocument "
          "xmlns:w=\"http://schemas.microsoft.com/office/word/2003/wordml\" "
          "xmlns:aml=\"http://schemas.microsoft.com/aml/2001/core\"><w:body><w:p><w:r><w:t>Text"
          "</w:t></w:r><aml:annotation aml:id=\"0\" w:type=\"Word.Comment\" aml:author=\"Ann\" "
          "aml:createdate=\"2024-03-01T09:30:00Z\"><aml:content><w:p><w:r><w:t>Why?</w:t></w:r>"
          "</w:p></aml:content></aml:annotation></w:p></w:body></w:wordDocument>";
    EXPECT_EQ(lastLine(word2003), "comment:Ann:2024-03-01T09:30:00Z");

    const std::string flat
        = "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
          "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
          "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
          "office:mimetype=\"application/vnd.oasis.opendocument.text\"><office:body><office:text>"
          "<text:p>Text<office:annotation><dc:creator>Ann</dc:creator><dc:date>"
          "2024-03-01T09:30:00.123</dc:date><text:p>Why?</text:p></office:annotation></text:p>"
          "</office:text></office:body></office:document>";
    // The fraction of a second is dropped, and a date with no zone gains no Z.
    EXPECT_EQ(lastLine(flat), "comment:Ann:2024-03-01T09:30:00");
}

} // namespace
} // namespace lindenmoor
