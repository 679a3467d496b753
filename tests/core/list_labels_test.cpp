#include "word/document_reader.h"

#include "samples/docx_writer.h"

#include <gtest/gtest.h>

namespace lindenmoor {
namespace {

const TextParts kListLabels = TextParts{}.with(TextPart::ListLabels);

std::string level(int at, const std::string& format, const std::string& text, int start = 1)
{
    return "<w:lvl w:ilvl=\"" + std::to_string(at) + "\"><w:start w:val=\"" + std::to_string(start)
        + "\"/><w:numFmt w:val=\"" + format + "\"/><w:lvlText w:val=\"" + text + "\"/></w:lvl>";
}

std::string item(int list, int at, const std::string& text, const std::string& more = {})
{
    return "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"" + std::to_string(at) + "\"/><w:numId w:val=\""
        + std::to_string(list) + "\"/></w:numPr>" + more + "</w:pPr><w:r><w:t>" + text
        + "</w:t></w:r></w:p>";
}

TEST(ListLabels, DocxNumbersLevelsRestartsBulletsAndStyles)
{
    samples::Docx docx;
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
    docx.styles = "<w:style w:type=\"paragraph\" w:styleId=\"Clause\"><w:pPr><w:numPr>"
                  "<w:numId w:val=\"1\"/></w:numPr></w:pPr></w:style>";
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
    EXPECT_EQ(documentTextFromBytes(rtf, kListLabels), "1.\tOne\ra)\tSub\r\u2022\tDot\rPlain\r");
    EXPECT_EQ(documentTextFromBytes(rtf), "One\rSub\rDot\rPlain\r");

    const std::string word2003
        = "<?xml version=\"1.0\"?><?mso-application progid=\"Word.Document\"?><w:wordDocument "
          "xmlns:w=\"http://schemas.microsoft.com/office/word/2003/wordml\" "
          "xmlns:wx=\"http://schemas.microsoft.com/office/word/2003/auxHint\"><w:body><w:p>"
          "<w:pPr><w:listPr><w:ilvl w:val=\"1\"/><w:ilfo w:val=\"1\"/><wx:t wx:val=\"3.2.\"/>"
          "</w:listPr></w:pPr><w:r><w:t>Payment</w:t></w:r></w:p></w:body></w:wordDocument>";
    EXPECT_EQ(documentTextFromBytes(word2003, kListLabels), "3.2.\tPayment\r");
    EXPECT_EQ(documentTextFromBytes(word2003), "Payment\r");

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

} // namespace
} // namespace lindenmoor
