/*
 * Checks how link targets are pulled from field codes and added to document text. It first tests
 * hyperlinkTargetOf on bare field codes. It then reads the same kind of link from a .docx, a
 * binary Word stream, RTF, an OpenDocument package, HTML and Word 2003 XML, each through
 * bothTexts. The first text comes from a plain read and the second from a read that asks for
 * LinkTargets, which puts each target in angle brackets after the link's text. The last test
 * covers line ends inside a target, and links in deleted or hidden runs.
 */
#include "word/document_lines.h"
#include "word/document_reader.h"
#include "word/shared/field_codes.h"

#include "samples/docx_writer.h"
#include "tests/support/doc_fixture.h"

#include <gtest/gtest.h>

namespace lindenmoor {
namespace {

// Starts from an empty set and adds only LinkTargets, so no other optional part (labels, headers,
// notes) leaks into the second text.
const TextParts kLinkTargets = TextParts{}.with(TextPart::LinkTargets);

// The text without and with link targets.
std::pair<std::string, std::string> bothTexts(const std::string& bytes)
{
    // The two calls parse the bytes separately, so each expectation compares two independent reads
    // of the same input.
    return {documentTextFromBytes(bytes), documentTextFromBytes(bytes, kLinkTargets)};
}

// The keyword matches in any case, but only as a whole word. A \l switch adds "#bookmark" after
// the address, and other switches such as \o and \t are skipped along with their arguments.
TEST(LinkTargets, FieldCodesNameWhereTheyLead)
{
    EXPECT_EQ(hyperlinkTargetOf(" HYPERLINK \"https://x.org/a b\" "), "https://x.org/a b");
    EXPECT_EQ(hyperlinkTargetOf("hyperlink \"http://x.org\" \\l \"part\" \\o \"a tip\""),
        "http://x.org#part");
    EXPECT_EQ(hyperlinkTargetOf("HYPERLINK \\l \"_Toc12\""), "#_Toc12");
    EXPECT_EQ(hyperlinkTargetOf("HYPERLINK \\o \"tip \\\"quoted\\\"\" \"C:\\\\docs\\\\a.doc\""),
        "C:\\docs\\a.doc");
    // An unquoted address ends at the next space, so the \t switch and its value are not part of
    // it.
    EXPECT_EQ(hyperlinkTargetOf("HYPERLINK mailto:ann@x.org \\t _blank"), "mailto:ann@x.org");
    // A quote that never closes takes the rest of the code as the target.
    EXPECT_EQ(hyperlinkTargetOf("HYPERLINK \"unclosed"), "unclosed");
    EXPECT_EQ(hyperlinkTargetOf("PAGE"), "");
    EXPECT_EQ(hyperlinkTargetOf("HYPERLINKS \"x\""), "");
    EXPECT_EQ(hyperlinkTargetOf(""), "");
}

TEST(LinkTargets, FollowTheirLinksTextInEveryFormat)
{
    samples::Docx docx;
    // The relationship target is stored XML-escaped, so "&amp;" must come out as a single "&" in
    // the linked text.
    docx.hyperlinks = {{"rId20", "https://example.org/?a=1&amp;b=2"}};
    // Covers a relationship link with an anchor (address#top), an anchor-only link (#_Toc1), a
    // simple field, a complex field split over begin/instr/separate/end runs, and a PAGE field
    // whose result "7" gets no target.
    docx.body = "<w:p><w:r><w:t xml:space=\"preserve\">See </w:t></w:r>"
                "<w:hyperlink r:id=\"rId20\" w:anchor=\"top\"><w:r><w:t>the site</w:t></w:r>"
                "</w:hyperlink><w:r><w:t xml:space=\"preserve\">, </w:t></w:r>"
                "<w:hyperlink w:anchor=\"_Toc1\"><w:r><w:t>part one</w:t></w:r></w:hyperlink>"
                "<w:fldSimple w:instr=\" HYPERLINK &quot;http://a.org&quot; \"><w:r><w:t>, a"
                "</w:t></w:r></w:fldSimple><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
                "<w:r><w:instrText>HYPERLINK \"http://b.org\"</w:instrText></w:r><w:r>"
                "<w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>, b</w:t></w:r><w:r>"
                "<w:fldChar w:fldCharType=\"end\"/></w:r><w:r><w:fldChar "
                "w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>PAGE</w:instrText></w:r><w:r>"
                "<w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>7</w:t></w:r><w:r>"
                "<w:fldChar w:fldCharType=\"end\"/></w:r></w:p>";
    const auto [plain, linked] = bothTexts(samples::makeDocx(docx));
    EXPECT_EQ(plain, "See the site, part one, a, b7\r");
    // Each target follows its link text after one space, and the result text of the field stays in
    // place.
    EXPECT_EQ(linked,
        "See the site <https://example.org/?a=1&b=2#top>, part one <#_Toc1>, a <http://a.org>, "
        "b <http://b.org>7\r");
    // The lines laid out on the page are what Word shows, without targets.
    EXPECT_EQ(documentLinesFromBytes(samples::makeDocx(docx), 10),
        plain.substr(0, plain.size() - 1) + "\n");

    // In the binary stream \x13, \x14 and \x15 mark a field's start, separator and end. The code
    // sits between the first two and the shown result between the last two.
    const std::u16string docText
        = u"Go \x13 HYPERLINK \"http://x.org/\" \\l \"end\" \x14there\x15 or \x13PAGE\x14"
          u"3\x15.\r";
    // The length given is the count of UTF-16 units in the text, including the final paragraph
    // mark.
    const auto doc
        = fixture::makeDoc({{{docText, false}}, static_cast<std::uint32_t>(docText.size())});
    EXPECT_EQ(bothTexts(doc),
        (std::pair<std::string, std::string>{
            "Go there or 3.\r", "Go there <http://x.org/#end> or 3.\r"}));

    // Eight backslashes in C++ become four in the RTF. RTF unescapes them to two, and the
    // field-code quoting turns those two into one, giving a\b.
    const std::string rtf
        = "{\\rtf1\\ansi Go {\\field{\\*\\fldinst {HYPERLINK \"http://x.org/a\\\\\\\\b\"}}"
          "{\\fldrslt {there}}} or {\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}.\\par}";
    EXPECT_EQ(bothTexts(rtf),
        (std::pair<std::string, std::string>{
            "Go there or 3.\r", "Go there <http://x.org/a\\b> or 3.\r"}));

    // The link text sits inside a nested span, which must still count as the link's text.
    const std::string odt
        = samples::makeZip({{"mimetype", "application/vnd.oasis.opendocument.text"},
            {"content.xml",
                "<office:document-content "
                "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                "xmlns:xlink=\"http://www.w3.org/1999/xlink\"><office:body><office:text><text:p>"
                "Go <text:a xlink:href=\"http://x.org/\"><text:span>there</text:span></text:a> "
                "now</text:p></office:text></office:body></office:document-content>"}});
    EXPECT_EQ(bothTexts(odt),
        (std::pair<std::string, std::string>{"Go there now\r", "Go there <http://x.org/> now\r"}));

    // Bold text inside the link stays in the link text. An anchor with only a name gets no target.
    // The footnote reference leaves \x02 and its note text is appended after the body, with no
    // target for "#_ftn1".
    const std::string html
        = "<html><body><p>Go <a href=\"http://x.org/?a=1&amp;b=2\">th<b>ere</b></a> <a "
          "name=\"n\">now</a><a style='mso-footnote-id:ftn1' href=\"#_ftn1\">[1]</a></p>"
          "<div style='mso-element:footnote' id=ftn1><p>note</p></div></body></html>";
    EXPECT_EQ(bothTexts(html).second, "Go there <http://x.org/?a=1&b=2> now\x02\rnote ");

    // The w:bookmark value is joined to w:dest with "#", as \l does in a field code.
    const std::string word2003
        = "<?xml version=\"1.0\"?><?mso-application progid=\"Word.Document\"?><w:wordDocument "
          "xmlns:w=\"http://schemas.microsoft.com/office/word/2003/wordml\"><w:body><w:p><w:r>"
          "<w:t xml:space=\"preserve\">Go </w:t></w:r><w:hlink w:dest=\"http://x.org/\" "
          "w:bookmark=\"b\"><w:r><w:t>"
          "there</w:t></w:r></w:hlink></w:p></w:body></w:wordDocument>";
    EXPECT_EQ(bothTexts(word2003),
        (std::pair<std::string, std::string>{"Go there\r", "Go there <http://x.org/#b>\r"}));
}

TEST(LinkTargets, StayOnTheirLineAndOutOfWhatIsNotShown)
{
    // A line end in a target would end a paragraph that is not there.
    const std::string html = "<p><a href=\"http://x.org/&#10;a&#13;b\">x</a></p>";
    // The encoded line feed and carriage return in the address each become a space.
    EXPECT_EQ(documentTextFromBytes(html, kLinkTargets), "x <http://x.org/ a b>\r");
    // A link in a deleted or hidden run, or inside another field's code, tells nothing.
    samples::Docx docx;
    // The deleted link and every run of the complex field carry deletion or vanish marks, so
    // neither target nor text may appear.
    docx.body = "<w:p><w:del><w:hyperlink w:anchor=\"gone\"><w:r><w:delText>old</w:delText>"
                "</w:r></w:hyperlink></w:del><w:r><w:rPr><w:vanish/></w:rPr><w:fldChar "
                "w:fldCharType=\"begin\"/></w:r><w:r><w:rPr><w:vanish/></w:rPr><w:instrText>"
                "HYPERLINK \"http://hidden.org\"</w:instrText></w:r><w:r><w:rPr><w:vanish/>"
                "</w:rPr><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:rPr><w:vanish/>"
                "</w:rPr><w:t>hid</w:t></w:r><w:r><w:rPr><w:vanish/></w:rPr><w:fldChar "
                "w:fldCharType=\"end\"/></w:r><w:r><w:t>kept</w:t></w:r></w:p>";
    EXPECT_EQ(documentTextFromBytes(samples::makeDocx(docx), kLinkTargets), "kept\r");
}

} // namespace
} // namespace lindenmoor
