/*
 * Reads OpenDocument text built from small bodies through odt and textOf. The tests compare the
 * text produced for paragraphs, spacing, lists, hidden styles, tables and notes. Control
 * characters mark structure in the expected text: \r ends a paragraph or cell, \a ends a cell or
 * row, \v is a line break, \x02 a note reference and \x05 an annotation. Other tests ask for
 * optional parts, read a flat single-file document and check the error messages for packages that
 * cannot be read.
 */
#include "word/document_lines.h"
#include "word/document_reader.h"

#include "common/error.h"
#include "tests/support/docx_fixture.h"

#include "tests/support/failures.h"
#include "tests/support/text_parts_check.h"

#include <gtest/gtest.h>

namespace lindenmoor {
namespace {

using fixture::failureOf;

// Declares the office, text, table and draw namespaces and leaves office:text open, so a test body
// can be spliced between this and kContentEnd.
const std::string kContentStart
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
      " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
      " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
      " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\">"
      "<office:automatic-styles/><office:body><office:text>";
const std::string kContentEnd = "</office:text></office:body></office:document-content>";

// Packs mimetype, manifest and content.xml into a zip. The mime type and manifest parameters let
// tests build a spreadsheet or an encrypted package.
std::string odt(const std::string& body,
    const std::string& mimeType = "application/vnd.oasis.opendocument.text",
    const std::string& manifest = "<manifest:manifest/>")
{
    return fixture::makeZip({{"mimetype", mimeType}, {"META-INF/manifest.xml", manifest},
        {"content.xml", kContentStart + body + kContentEnd}});
}

std::string textOf(const std::string& body)
{
    return documentTextFromBytes(odt(body));
}

TEST(OdtReader, ParagraphsHeadingsAndWhiteSpace)
{
    // The heading's text:number is dropped. Leading spaces go and runs of spaces and newlines
    // collapse to one space, though a trailing one stays. text:s adds real spaces, even at the
    // start, so "a<s/> b" keeps two spaces. An empty paragraph still yields "\r".
    EXPECT_EQ(
        textOf("<text:h text:outline-level=\"1\"><text:number>1.</text:number>Title</text:h>"
               "<text:p>  several   spaces\n collapse </text:p>"
               "<text:p><text:s "
               "text:c=\"2\"/>kept<text:s/>spaces<text:tab/>tab<text:line-break/>line</text:p>"
               "<text:p>a<text:s/> b<text:s/>   c</text:p>"
               "<text:p/>"),
        "Title\rseveral spaces collapse \r  kept spaces\ttab\vline\ra  b  c\r\r");
}

TEST(OdtReader, DescendsIntoSpansListsAndSections)
{
    // Sections, lists, spans and unnamed links add no text of their own, only the text they hold.
    EXPECT_EQ(
        textOf("<text:section><text:list><text:list-item><text:p>item <text:span>one</text:span> "
               "<text:a>link</text:a></text:p></text:list-item></text:list></text:section>"),
        "item one link\r");
}

TEST(OdtReader, LeavesOutFramesAnnotationsAndDeletions)
{
    // Tracked deletions, the framed text box and text:hidden-text all give nothing. The annotation
    // leaves only \x05, and the empty text:change marker adds nothing between c and d.
    EXPECT_EQ(
        textOf("<text:tracked-changes><text:changed-region><text:deletion><text:p>deleted</text:p>"
               "</text:deletion></text:changed-region></text:tracked-changes>"
               "<text:p>a<draw:frame><draw:text-box><text:p>boxed</text:p></draw:text-box></"
               "draw:frame>b"
               "<office:annotation><text:p>comment</text:p></office:annotation>c"
               "<text:change text:change-id=\"1\"/>d<text:hidden-text "
               "text:string-value=\"x\">hidden</text:hidden-text></text:p>"),
        "ab\x05"
        "cd\r");
}

// Styles of the content hide text with text:display="none", directly or through the style
// they are based on; a span's style may show it again.
TEST(OdtReader, StylesThatHideTextHideItInTextAndLines)
{
    const std::string ns = " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
                           " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
                           " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"";
    const auto style = [](const std::string& family, const std::string& name,
                           const std::string& parent, const std::string& display) {
        return "<style:style style:name=\"" + name + "\" style:family=\"" + family + "\""
            + (parent.empty() ? "" : " style:parent-style-name=\"" + parent + "\"") + ">"
            + (display.empty() ? "" : "<style:text-properties text:display=\"" + display + "\"/>")
            + "</style:style>";
    };
    // P1 hides through its parent Secret, while T2 sets display back to true for its span. In P2,
    // T1 hides both the word and the tab.
    const std::string content = "<office:document-content" + ns + "><office:automatic-styles>"
        + style("paragraph", "Secret", "", "none") + style("paragraph", "P1", "Secret", "")
        + style("text", "T1", "", "none") + style("text", "T2", "", "true")
        + style("paragraph", "P2", "", "")
        + "</office:automatic-styles><office:body><office:text>"
          "<text:p text:style-name=\"P1\">all hidden <text:span text:style-name=\"T2\">but "
          "this</text:span></text:p>"
          "<text:p text:style-name=\"P2\">shown <text:span text:style-name=\"T1\">hidden "
          "<text:tab/></text:span> shown</text:p>"
          "</office:text></office:body></office:document-content>";
    const std::string file = fixture::makeZip(
        {{"mimetype", "application/vnd.oasis.opendocument.text"}, {"content.xml", content}});
    EXPECT_EQ(documentTextFromBytes(file), "but this\rshown shown\r");
    // Line output must hide the same text, ending each paragraph with "\n".
    EXPECT_EQ(documentLinesFromBytes(file), "but this\nshown shown\n");
}

TEST(OdtReader, TablesEndCellsAndRows)
{
    // Each cell's text ends with "\r\a" and each row adds another "\r\a". The table is followed by
    // "\r". In row one the covered cell beside the two-column span adds no mark, while in row two
    // the empty cell and the covered cell under the row span add one each.
    EXPECT_EQ(
        textOf("<table:table><table:table-column table:number-columns-repeated=\"3\"/>"
               "<table:table-row><table:table-cell "
               "table:number-columns-spanned=\"2\"><text:p>wide</text:p>"
               "</table:table-cell><table:covered-table-cell/>"
               "<table:table-cell "
               "table:number-rows-spanned=\"2\"><text:p>tall</text:p></table:table-cell></"
               "table:table-row>"
               "<table:table-row><table:table-cell><text:p>a</text:p><text:p>b</text:p></"
               "table:table-cell>"
               "<table:table-cell/><table:covered-table-cell/></table:table-row></table:table>"),
        "wide\r\atall\r\a\r\aa\rb\r\a\r\a\r\a\r\a\r");
    // A span of two billion columns is no reason to spend two billion steps, here or in the
    // layout.
    const std::string huge = odt("<table:table><table:table-row><table:table-cell "
                                 "table:number-columns-spanned=\"2000000000\"><text:p>x</text:p>"
                                 "</table:table-cell></table:table-row></table:table>");
    // One cell mark, one row mark and the closing "\r", however many columns the cell spans.
    EXPECT_EQ(documentTextFromBytes(huge), "x\r\a\r\a\r");
    EXPECT_EQ(documentLinesFromBytes(huge), "x\n");
}

TEST(OdtReader, AppendsFootnotesButNotEndnotes)
{
    // Both notes leave \x02 at their citation, but only the footnote body is appended. Its text:s
    // gives a leading space, its paragraphs end with "\r" except the last, which ends with a
    // space.
    EXPECT_EQ(
        textOf("<text:p>Text<text:note "
               "text:note-class=\"footnote\"><text:note-citation>1</text:note-citation>"
               "<text:note-body><text:p><text:s/>First</text:p><text:p>second</text:p></"
               "text:note-body></text:note> more"
               "<text:note text:note-class=\"endnote\"><text:note-citation>i</text:note-citation>"
               "<text:note-body><text:p>End</text:p></text:note-body></text:note>.</text:p>"),
        "Text\x02 more\x02.\r First\rsecond ");
}

TEST(OdtReader, OtherPartsAreReadOnlyWhenAskedFor)
{
    const std::string styleNs = " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
                                " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"";
    // The left header has style:display="false", so even a read of all parts must not show
    // "unused". The second master page's footer must still be read.
    const std::string styles = "<office:document-styles "
                               "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
        + styleNs
        + "><office:master-styles><style:master-page style:name=\"Standard\">"
          "<style:header><text:p>hdrword</text:p></style:header>"
          "<style:header-left style:display=\"false\"><text:p>unused</text:p></style:header-left>"
          "<style:footer><text:p>ftrword</text:p></style:footer></style:master-page>"
          "<style:master-page style:name=\"Second\"><style:footer><text:p>secondfooter</text:p>"
          "</style:footer></style:master-page></office:master-styles></office:document-styles>";
    const std::string body
        = "<text:p>before <draw:frame><draw:text-box><text:p>boxword</text:p></draw:text-box>"
          "</draw:frame>after<text:note text:note-class=\"endnote\"><text:note-citation>i"
          "</text:note-citation><text:note-body><text:p>endword</text:p></text:note-body>"
          "</text:note><office:annotation><dc:creator "
          "xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
          "A</dc:creator><text:p>commentword</text:p><text:p>more</text:p></office:annotation>"
          "</text:p><text:p>second</text:p>";
    const std::string bytes
        = fixture::makeZip({{"mimetype", "application/vnd.oasis.opendocument.text"},
            {"META-INF/manifest.xml", "<manifest:manifest/>"},
            {"content.xml", kContentStart + body + kContentEnd}, {"styles.xml", styles}});

    // By default the text box, endnote and comment bodies are left out, leaving only their \x02
    // and \x05 marks.
    EXPECT_EQ(documentTextFromBytes(bytes), "before after\x02\x05\rsecond\r");
    // With all parts, the text box comes before the body, headers and footers follow it, then the
    // endnote and the comment. The comment's dc:creator "A" is not part of its text.
    EXPECT_EQ(documentTextFromBytes(bytes, TextParts::all()),
        "boxword\rbefore after\x02\x05\rsecond\rhdrword\rftrword\rsecondfooter\rendword "
        "commentword\rmore\r");
    // Each part is paired with the words expected from it.
    fixture::expectEachPartAlone(bytes,
        {{TextPart::Headers, {"hdrword"}}, {TextPart::Footers, {"ftrword", "secondfooter"}},
            {TextPart::TextBoxes, {"boxword"}}, {TextPart::Endnotes, {"endword"}},
            {TextPart::Comments, {"commentword"}}});
}

TEST(OdtReader, ReadsFlatDocuments)
{
    const std::string flat
        = "<?xml version=\"1.0\"?><office:document "
          "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
          " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
          " office:mimetype=\"application/vnd.oasis.opendocument.text\"><office:body><office:text>"
          "<text:p>flat</text:p></office:text></office:body></office:document>";
    EXPECT_EQ(documentTextFromBytes(flat), "flat\r");
}

TEST(OdtReader, RefusesWhatIsNotTextOrCannotBeRead)
{
    // The mime type alone decides that a package is not a text document.
    EXPECT_EQ(failureOf(odt("<text:p/>", "application/vnd.oasis.opendocument.spreadsheet")),
        "Not a Word document: the file is a spreadsheet");
    // An encryption-data entry in the manifest is enough to refuse the file before content.xml is
    // parsed.
    EXPECT_EQ(failureOf(odt("<text:p/>", "application/vnd.oasis.opendocument.text",
                  "<manifest:manifest><manifest:file-entry><manifest:encryption-data/></"
                  "manifest:file-entry></manifest:manifest>")),
        "The document is password-protected");
    // Only part of the message is checked, so the parser's own detail after it may vary.
    EXPECT_NE(failureOf(odt("<text:p>unclosed")).find("content.xml: bad XML"), std::string::npos);
    EXPECT_EQ(
        failureOf(fixture::makeZip({{"mimetype", "application/vnd.oasis.opendocument.text"}})),
        "The document is damaged: the part content.xml is missing");
}

} // namespace
} // namespace lindenmoor
