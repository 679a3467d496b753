/*
 * Checks the list labels that reading with ListLabels puts before paragraph text, each followed by
 * a tab, for every supported format. Plain reads of the same bytes must show no label at all. The
 * .docx test builds numbering definitions with level and item and traces counters through levels,
 * restarts, bullets, a style-linked list and hidden text. The other tests take labels that RTF,
 * Word 2003 XML and web pages store ready-made, or that HTML lists and OpenDocument list styles
 * imply.
 */
#include "word/document_reader.h"

#include "samples/docx_writer.h"

#include <gtest/gtest.h>

namespace lindenmoor {
namespace {

// An empty parts set plus ListLabels alone, so labels are the only extra in the read text.
const TextParts kListLabels = TextParts{}.with(TextPart::ListLabels);

// Builds one w:lvl at depth at. The start value defaults to 1, and text is the lvlText pattern in
// which %N stands for the counter of level N (1-based).
std::string level(int at, const std::string& format, const std::string& text, int start = 1)
{
    return "<w:lvl w:ilvl=\"" + std::to_string(at) + "\"><w:start w:val=\"" + std::to_string(start)
        + "\"/><w:numFmt w:val=\"" + format + "\"/><w:lvlText w:val=\"" + text + "\"/></w:lvl>";
}

// Builds a numbered paragraph in list number list at depth at. The more markup goes inside pPr
// after numPr, so it can carry paragraph-mark run properties such as vanish.
std::string item(int list, int at, const std::string& text, const std::string& more = {})
{
    return "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"" + std::to_string(at) + "\"/><w:numId w:val=\""
        + std::to_string(list) + "\"/></w:numPr>" + more + "</w:pPr><w:r><w:t>" + text
        + "</w:t></w:r></w:p>";
}

TEST(ListLabels, DocxNumbersLevelsRestartsBulletsAndStyles)
{
    samples::Docx docx;
    // Abstract 0 is decimal, then letter ("%1.%2)"), then roman starting at 4. Abstract 1 holds
    // two bullet levels and abstract 2 an unlabelled "none" level. Numbers 1 and 3 both use
    // abstract 0, but 3 restarts level 0 at 1.
    docx.numbering = "<w:abstractNum w:abstractNumId=\"0\">" + level(0, "decimal", "%1.")
        + level(1, "lowerLetter", "%1.%2)") + level(2, "lowerRoman", "(%3)", 4)
        + "</w:abstractNum><w:abstractNum w:abstractNumId=\"1\">"
        + level(0, "bullet", "\xEF\x82\xB7") + level(1, "bullet", "o")
        + "</w:abstractNum><w:abstractNum w:abstractNumId=\"2\">" + level(0, "none", "")
        + "</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"
          "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"1\"/></w:num>"
          "<w:num w:numId=\"3\"><w:abstractNumId w:val=\"0\"/><w:lvlOverride w:ilvl=\"0\">"
          "<w:startOverride w:val=\"1\"/></w:lvlOverride></w:num>"
          "<w:num w:numId=\"4\"><w:abstractNumId w:val=\"2\"/></w:num>";
    // Payment gets its number only through this paragraph style's numPr, and with no ilvl it takes
    // level 0.
    docx.styles = "<w:style w:type=\"paragraph\" w:styleId=\"Clause\"><w:pPr><w:numPr>"
                  "<w:numId w:val=\"1\"/></w:numPr></w:pPr></w:style>";
    // Trace: Scope is 1. and Parties 1.a). Ann starts its roman level at 4, giving (iv), and Bo is
    // (v). Term, back at level 1, is 1.b) and resets level 2, so Start is (iv) again. Payment via
    // the style continues level 0 as 2. Again uses number 3, whose override starts it at 1, while
    // Hidden in number 1 goes on to 3. Unnumbered and Off (numId 0) get no label. The last
    // paragraph, whose only run is hidden, leaves nothing.
    docx.body = samples::paragraph("Terms") + item(1, 0, "Scope") + item(1, 1, "Parties")
        + item(1, 2, "Ann") + item(1, 2, "Bo") + item(1, 1, "Term") + item(1, 2, "Start")
        + "<w:p><w:pPr><w:pStyle w:val=\"Clause\"/></w:pPr><w:r><w:t>Payment</w:t></w:r></w:p>"
        + item(2, 0, "Dot") + item(2, 1, "Circle") + item(3, 0, "Again") + item(4, 0, "Unnumbered")
        + item(0, 0, "Off") + item(1, 0, "Hidden", "<w:rPr><w:vanish/></w:rPr>")
        + "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr>"
          "<w:r><w:rPr><w:vanish/></w:rPr><w:t>gone</w:t></w:r></w:p>";
    const std::string bytes = samples::makeDocx(docx);
    EXPECT_EQ(documentTextFromBytes(bytes, kListLabels),
        "Terms\r1.\tScope\r1.a)\tParties\r(iv)\tAnn\r(v)\tBo\r1.b)\tTerm\r(iv)\tStart\r"
        "2.\tPayment\r\u2022\tDot\ro\tCircle\r1.\tAgain\rUnnumbered\rOff\r3.\tHidden\r");
    EXPECT_EQ(documentTextFromBytes(bytes),
        "Terms\rScope\rParties\rAnn\rBo\rTerm\rStart\rPayment\rDot\rCircle\rAgain\rUnnumbered\r"
        "Off\rHidden\r");
}

TEST(ListLabels, RtfWord2003AndWebPagesShowTheLabelsTheyHold)
{
    const std::string rtf = "{\\rtf1\\ansi{\\pard{\\listtext 1.\\tab}One\\par}{\\pard{\\listtext "
                            "a)}Sub\\par}{\\pard{\\listtext\\'95\\tab}Dot\\par}{\\pard{\\v"
                            "{\\listtext 9.\\tab}}Plain\\par}}";
    // The labels are taken as written. The \'95 byte comes out as U+2022, and a label inside
    // hidden (\v) text is dropped, leaving Plain unlabelled.
    EXPECT_EQ(documentTextFromBytes(rtf, kListLabels), "1.\tOne\ra)\tSub\r\u2022\tDot\rPlain\r");
    EXPECT_EQ(documentTextFromBytes(rtf), "One\rSub\rDot\rPlain\r");
    // A label whose group closes the outermost one holds no paragraph.
    EXPECT_NO_THROW(documentTextFromBytes("{\\rtf1 x}{\\pntext a}}", kListLabels));

    const std::string word2003
        = "<?xml version=\"1.0\"?><?mso-application progid=\"Word.Document\"?><w:wordDocument "
          "xmlns:w=\"http://schemas.microsoft.com/office/word/2003/wordml\" "
          "xmlns:wx=\"http://schemas.microsoft.com/office/word/2003/auxHint\"><w:body><w:p>"
          "<w:pPr><w:listPr><w:ilvl w:val=\"1\"/><w:ilfo w:val=\"1\"/><wx:t wx:val=\"3.2.\"/>"
          "</w:listPr></w:pPr><w:r><w:t>Payment</w:t></w:r></w:p></w:body></w:wordDocument>";
    // The label comes from wx:t as stored, not from counting ilvl and ilfo.
    EXPECT_EQ(documentTextFromBytes(word2003, kListLabels), "3.2.\tPayment\r");
    EXPECT_EQ(documentTextFromBytes(word2003), "Payment\r");

    // Ordered lists count per level, so the nested "a" list starts at a. A start of 5 with type i
    // gives v., and a value on an item sets that item's number (ix.). The last paragraph holds a
    // ready-made label in a span marked mso-list:Ignore; its padding spaces are dropped in favour
    // of the tab.
    const std::string page
        = "<p>Intro</p><ol><li>one</li><li>two<ol type=\"a\"><li>sub</li></ol></li></ol>"
          "<ul><li>dot</li></ul><ol start=\"5\" type=\"i\"><li>five</li><li value=\"9\">nine</li>"
          "</ol><p style='mso-list:l0 level1 lfo1'><![if !supportLists]><span "
          "style='mso-list:Ignore'>3.2.<span style='font:7.0pt'>&nbsp;&nbsp; </span></span>"
          "<![endif]>Payment</p>";
    EXPECT_EQ(documentTextFromBytes(page, kListLabels),
        "Intro\r1.\tone\r2.\ttwo\ra.\tsub\r\u2022\tdot\rv.\tfive\rix.\tnine\r3.2.\tPayment\r");
    EXPECT_EQ(documentTextFromBytes(page), "Intro\rone\rtwo\rsub\rdot\rfive\rnine\rPayment\r");
}

// OpenDocument labels come from list styles found by name, either in content.xml's automatic
// styles or in styles.xml. The nesting depth picks the level, and text:display-levels decides how
// many parent counters are shown.
TEST(ListLabels, OpenDocumentCountsItsListsByTheirStyles)
{
    const std::string namespaces
        = " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
          " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
          " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\"";
    const std::string automatic
        = "<office:automatic-styles><text:list-style style:name=\"L1\">"
          "<text:list-level-style-number text:level=\"1\" style:num-suffix=\".\" "
          "style:num-format=\"1\"/><text:list-level-style-number text:level=\"2\" "
          "style:num-suffix=\")\" style:num-format=\"a\" text:display-levels=\"2\"/>"
          "</text:list-style></office:automatic-styles>";
    // This named style lives only in styles.xml, so the reader must load both files before
    // labelling the Dot list.
    const std::string named = "<office:styles><text:list-style style:name=\"Bullets\">"
                              "<text:list-level-style-bullet text:level=\"1\" "
                              "text:bullet-char=\"\u2022\"/></text:list-style></office:styles>";
    // Trace: One is 1., and its second paragraph stays unlabelled. Two is 2. and the nested Sub
    // shows both levels as 2.a). The list header is neither labelled nor counted. start-value
    // makes the next item 7. The second L1 list continues numbering with 8, and the Bullets list
    // gives U+2022.
    const std::string body
        = "<office:body><office:text><text:p>Intro</text:p><text:list text:style-name=\"L1\">"
          "<text:list-item><text:p>One</text:p><text:p>more of one</text:p></text:list-item>"
          "<text:list-item><text:p>Two</text:p><text:list><text:list-item><text:p>Sub</text:p>"
          "</text:list-item></text:list></text:list-item><text:list-header><text:p>Head</text:p>"
          "</text:list-header><text:list-item text:start-value=\"7\"><text:p>Seven</text:p>"
          "</text:list-item></text:list><text:list text:style-name=\"L1\" "
          "text:continue-numbering=\"true\"><text:list-item><text:p>Eight</text:p>"
          "</text:list-item></text:list><text:list text:style-name=\"Bullets\"><text:list-item>"
          "<text:p>Dot</text:p></text:list-item></text:list></office:text></office:body>";
    const std::string odt
        = samples::makeZip({{"mimetype", "application/vnd.oasis.opendocument.text"},
            {"styles.xml",
                "<office:document-styles" + namespaces + ">" + named + "</office:document-styles>"},
            {"content.xml",
                "<office:document-content" + namespaces + ">" + automatic + body
                    + "</office:document-content>"}});
    const std::string expected
        = "Intro\r1.\tOne\rmore of one\r2.\tTwo\r2.a)\tSub\rHead\r7.\tSeven\r8.\tEight\r"
          "\u2022\tDot\r";
    EXPECT_EQ(documentTextFromBytes(odt, kListLabels), expected);
    EXPECT_EQ(
        documentTextFromBytes(odt), "Intro\rOne\rmore of one\rTwo\rSub\rHead\rSeven\rEight\rDot\r");
    // The flat form holds both style sets directly inside office:document, and it must give the
    // same labels as the package.
    const std::string flat = "<office:document" + namespaces
        + " office:mimetype=\"application/vnd.oasis.opendocument.text\">" + named + automatic + body
        + "</office:document>";
    EXPECT_EQ(documentTextFromBytes(flat, kListLabels), expected);
}

} // namespace
} // namespace lindenmoor
