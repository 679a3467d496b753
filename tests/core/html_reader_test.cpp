// HTML as documents import it: paragraphs, tables, white space, character sets, and markup
// no browser would choke on; web archives around it.

#include "word/html/html_reader.h"
#include "word/html/web_archive.h"

#include "common/error.h"
#include "tests/support/docx_fixture.h"
#include "tests/support/failures.h"
#include "word/document_lines.h"
#include "word/document_reader.h"
#include "word/html/html_page_style.h"
#include "word/model/document_text_builder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lindenmoor {
namespace {

// Collects the text through a builder with default limits; an empty charset leaves the reader to
// find one from a byte-order mark or the page, or else to fall back, as the tests below show. The
// text always ends with the document's own last paragraph mark, so even empty input gives "\r".
std::string textOf(std::string_view html, std::string_view charset = {})
{
    DocumentTextBuilder builder;
    readHtml(html, charset, builder);
    return builder.finish();
}

TEST(HtmlReader, BlocksAreParagraphsAndWhiteSpaceShowsAsOneSpace)
{
    // Spaces, tabs and newlines collapse to one space and vanish at a block's edges, but &nbsp;
    // stays as U+00A0. The empty <p> still gives its own mark, and loose text after the div
    // becomes a paragraph of its own.
    EXPECT_EQ(textOf("<p>  a \n <b>bold</b>\t c&nbsp;&amp; </p><p></p><div>in a div</div>loose"),
        "a bold c\u00a0&\r\rin a div\rloose\r");
    // Nothing in the head gives text. Each <br> is a line break within the paragraph (\v), not a
    // new paragraph.
    EXPECT_EQ(textOf("<html><head><title>Title</title><style>p{}</style><script>x()</script>"
                     "</head><body><h1>Head</h1>one<br>two<br/></body></html>"),
        "Head\rone\vtwo\v\r");
    // Containers such as li, blockquote and div add no empty paragraphs around the paragraphs
    // inside them.
    EXPECT_EQ(textOf("<ul><li><p>first</p></li><li>second</li></ul><blockquote><div><p>deep</p>"
                     "</div></blockquote>"),
        "first\rsecond\rdeep\r");
    // Inside pre, spaces and line breaks are kept and the blank line is an empty paragraph. The
    // newline right after the opening tag gives nothing.
    EXPECT_EQ(textOf("<pre>\n  spaced  out\n\nlast</pre>after"), "  spaced  out\r\rlast\rafter\r");
}

TEST(HtmlReader, TablesAreTablesWithCellsAndRows)
{
    // Each cell ends with its last paragraph's \r and then \a, and each row ends with one more
    // "\r\a". Traced: A\r\a, B1\rB2\r\a, \r\a (row), \r\a (empty cell), C\r\a, \r\a (row), then
    // after\r.
    EXPECT_EQ(textOf("<table><tr><th>A</th><td><p>B1</p><p>B2</p></td></tr>"
                     "<tr><td></td><td>C</td></tr></table>after"),
        "A\r\aB1\rB2\r\a\r\a\r\aC\r\a\r\aafter\r");
    // Traced: out\r, then the inner cell in\r\a and the inner row \r\a, then the outer cell \r\a
    // and the outer row \r\a.
    EXPECT_EQ(textOf("<table><tr><td>out<table><tr><td>in</td></tr></table></td></tr></table>"),
        "out\rin\r\a\r\a\r\a\r\a\r"); // the document's last mark follows the table
    // Cells without rows, and rows left open, still close.
    EXPECT_EQ(textOf("<table><td>x<td>y</table>"), "x\r\ay\r\a\r\a\r");
}

TEST(HtmlReader, TakesTheCharacterSetFromTheCallerTheMarkOrThePage)
{
    EXPECT_EQ(textOf("<p>caf\xE9</p>"), "café\r"); // not UTF-8: Windows-1252
    EXPECT_EQ(textOf("<p>caf\xC3\xA9</p>"), "café\r");
    // The Shift_JIS bytes decode only if the meta charset is honoured.
    EXPECT_EQ(textOf("<meta charset=\"shift_jis\"><p>\x93\xfa\x96\x7b</p>"), "日本\r");
    // The same comes from the older http-equiv form, where the charset sits inside the content
    // attribute.
    EXPECT_EQ(
        textOf("<meta http-equiv=\"content-type\" content=\"text/html; charset=windows-1251\">"
               "<p>\xcf\xf0\xe8</p>"),
        "При\r");
    // With no charset on the page, the caller's charset decodes the bytes.
    EXPECT_EQ(textOf("<p>\xcf\xf0\xe8</p>", "windows-1251"), "При\r");
    // A UTF-8 byte-order mark outranks the caller's windows-1251.
    EXPECT_EQ(textOf("\xEF\xBB\xBF<p>caf\xC3\xA9</p>", "windows-1251"), "café\r");
    // The UTF-16LE mark FF FE; the length is given because the bytes hold NULs.
    EXPECT_EQ(textOf(std::string("\xFF\xFE<\0p\0>\0\xE9\0", 10)), "é\r");
}

TEST(HtmlReader, ReadsWhatItCanOfBrokenAndHostileMarkup)
{
    // The closing </p> ends the paragraph even with b and i still open. The stray closing tags
    // after it give nothing.
    EXPECT_EQ(
        textOf("<p>unclosed <b>bold <i>both</p>text</b></i></div>"), "unclosed bold both\rtext\r");
    // The control characters are dropped, and the spaces on either side of them then collapse to
    // one.
    EXPECT_EQ(textOf("text \x01\x07 controls"), "text controls\r");
    EXPECT_EQ(textOf(""), "\r");
    // This builds 200,000 unclosed elements, nested to that depth; the reader must still finish
    // and keep only the text.
    std::string deep;
    for (int i = 0; i < 100'000; ++i)
        deep += "<div><span>";
    EXPECT_EQ(textOf(deep + "bottom"), "bottom\r");

    // The sink may stop the reading; it does so cleanly, through the parser.
    DocumentTextBuilder small({}, 100);
    // A builder limited to 100 bytes cannot take 1000 letters, so its Error has to come out of
    // readHtml.
    EXPECT_THROW(readHtml("<p>" + std::string(1000, 'x') + "</p>", {}, small), Error);
}

TEST(WebArchive, FindsTheRootPageAndUndoesItsTransferEncoding)
{
    // The start parameter, on a folded header line, names the root by Content-ID, so the first
    // part is passed over. The root's base64 body decodes to "<p>café</p>", and its charset comes
    // from its own Content-Type.
    const std::string message = "Content-Type: multipart/related; start=\"<root>\";\r\n"
                                " boundary=b\r\n\r\n"
                                "--b\r\nContent-Type: text/html\r\nContent-ID: <other>\r\n\r\n"
                                "<p>not the root</p>\r\n"
                                "--b\r\nContent-Type: text/html; charset=utf-8\r\n"
                                "Content-ID: <root>\r\nContent-Transfer-Encoding: base64\r\n\r\n"
                                "PHA+Y2Fmw6k8L3A+\r\n--b--\r\n";
    const WebArchivePage page = webArchivePage(message);
    EXPECT_EQ(page.html, "<p>café</p>");
    EXPECT_EQ(page.charset, "utf-8");

    // Here the lines end in LF alone. The html part sits in an alternative inside a mixed
    // multipart, next to a plain part that is skipped. In quoted-printable, "=3D" becomes "=" and
    // the soft break "=\n" is removed, so "a=3Db =\nc" reads "a=b c".
    const std::string nested
        = "Content-Type: multipart/mixed; boundary=\"outer\"\n\n--outer\n"
          "Content-Type: multipart/alternative; boundary=inner\n\n--inner\n"
          "Content-Type: text/plain\n\nplain\n--inner\nContent-Type: text/html\n"
          "Content-Transfer-Encoding: quoted-printable\n\n<p>a=3Db =\nc</p>\n"
          "--inner--\n--outer--\n";
    EXPECT_EQ(webArchivePage(nested).html, "<p>a=b c</p>");
    // A message with no html part, and an empty message, both throw.
    EXPECT_THROW(webArchivePage("Content-Type: text/plain\n\nno page"), Error);
    EXPECT_THROW(webArchivePage(""), Error);
}

// A page as Word saves a document "as a web page": its own markup for lists, tabs, runs of
// spaces, notes, breaks and empty paragraphs, and blocks for other readers.
const std::string kWordPage = R"(<html xmlns:o="urn:schemas-microsoft-com:office:office"
xmlns:w="urn:schemas-microsoft-com:office:word">
<head>
<meta http-equiv=Content-Type content="text/html; charset=windows-1252">
<!--[if gte mso 9]><xml>
 <o:DocumentProperties><o:Author>Author</o:Author></o:DocumentProperties>
</xml><![endif]-->
<style>
<!--
@page
	{mso-footnote-separator:url("page_files/header.htm") fs;}
@page WordSection1
	{size:8.5in 11.0in;
	margin:1.0in 1.25in 1.0in 1.25in;}
p.MsoNormal, li.MsoNormal, div.MsoNormal
	{margin:0in;
	font-size:12.0pt;
	font-family:"Times New Roman",serif;}
-->
</style>
</head>
<body lang=EN-US style='tab-interval:.5in'>
<div class=WordSection1>
<p class=MsoListParagraphCxSpFirst style='text-indent:-.25in;mso-list:l0 level1 lfo1'><![if !supportLists]><span
style='mso-list:Ignore'>1.<span style='font:7.0pt "Times New Roman"'>&nbsp;&nbsp;&nbsp;&nbsp;
</span></span><![endif]>First item</p>
<p class=MsoListParagraphCxSpLast style='mso-list:l0 level1 lfo1'><!--[if !supportLists]--><span
style='mso-list:Ignore'>2.<span>&nbsp; </span></span><!--[endif]-->Second item</p>
<p class=MsoNormal>Name<span style='mso-tab-count:2'>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp; </span>value,
three<span style='mso-spacerun:yes'>&nbsp;&nbsp; </span>spaces and&nbsp;one<a style='mso-footnote-id:ftn1'
href="#_ftn1" name="_ftnref1" title=""><span class=MsoFootnoteReference><span
style='mso-special-character:footnote'><![if !supportFootnotes]>[1]<![endif]></span></span></a>.</p>
<p class=MsoNormal><o:p>&nbsp;</o:p></p>
<p class=MsoNormal><span style='display:none;mso-hide:all'>hidden </span>shown<!--[if supportFields]><span
style='mso-element:field-begin'></span> PAGE <span style='mso-element:field-separator'></span><![endif]-->1<!--[if supportFields]><span
style='mso-element:field-end'></span><![endif]--></p>
<table class=MsoTableGrid border=1 cellspacing=0 cellpadding=0>
 <tr><td width=295 valign=top><p class=MsoNormal>A1</p></td>
  <td width=295 valign=top><p class=MsoNormal>B1<o:p></o:p></p></td></tr>
</table>
<span style='font-size:12.0pt'><br clear=all style='mso-special-character:line-break;page-break-before:always'>
</span>
<p class=MsoNormal>Page two<a style='mso-endnote-id:edn1' href="#_edn1" name="_ednref1"
title=""><span class=MsoEndnoteReference>[i]</span></a></p>
</div>
<div style='mso-element:footnote-list'><![if !supportFootnotes]><br clear=all>
<hr align=left size=1 width="33%">
<![endif]>
<div style='mso-element:footnote' id=ftn1>
<p class=MsoFootnoteText><a style='mso-footnote-id:ftn1' href="#_ftnref1" name="_ftn1"
title=""><span class=MsoFootnoteReference><span style='mso-special-character:footnote'><![if !supportFootnotes]>[1]<![endif]></span></span></a>
The note, caf)"
                              "\xE9"
                              R"(.</p>
</div>
</div>
<div style='mso-element:endnote-list'>
<div style='mso-element:endnote' id=edn1>
<p class=MsoEndnoteText><a style='mso-endnote-id:edn1' href="#_ednref1" name="_edn1" title="">[i]</a> The endnote.</p>
</div>
</div>
</body>
</html>
)";

// The list labels give nothing, and mso-tab-count:2 becomes two tabs. The spacerun keeps its three
// spaces, and each note reference is \x02. The o:p paragraph is empty, the hidden span is dropped
// and the PAGE field shows only its result, 1. The page break stands in a paragraph of its own.
// The footnote's text follows the body, with its Windows-1252 byte read as é.
constexpr std::string_view kWordPageText
    = "First item\rSecond item\rName\t\tvalue, three   spaces and\u00a0one\x02.\r\rshown1\r"
      "A1\r\aB1\r\a\r\a\x0c\rPage two\x02\r"
      " The note, café. ";

TEST(HtmlReader, ReadsWordsOwnPageAsWordReadsItBack)
{
    EXPECT_EQ(documentTextFromBytes(kWordPage), kWordPageText);
    // Endnote text is added only when the caller asks for that part.
    EXPECT_EQ(documentTextFromBytes(kWordPage, TextParts().with(TextPart::Endnotes)),
        std::string(kWordPageText) + " The endnote. ");

    // Many systems export such pages as ".doc" files: the content tells them.
    const fixture::TemporaryFolder folder;
    // The file's name says .doc, but it holds HTML; readDocumentText must go by the content.
    fixture::writeFile(folder.file("export.doc"), kWordPage);
    EXPECT_EQ(readDocumentText(folder.file("export.doc")).text, kWordPageText);
}

TEST(HtmlReader, BlocksForOtherReadersNeedTheirEnd)
{
    // A negated block gives nothing, any other what it holds; a block left open is markup.
    EXPECT_EQ(
        textOf("<p>a<![if !vml]><img>b<![endif]>c<![if supportFields]>d<![endif]>e</p>"), "acde\r");
    // With no [endif], the opening is kept as literal text.
    EXPECT_EQ(textOf("<p>a<![if !vml]>b</p>"), "a<![if !vml]>b\r");
    // In the comment form, both the negated block and the block hidden inside a comment give
    // nothing.
    EXPECT_EQ(textOf("<p>a<!--[if !mso]-->b<!--[endif]-->c<!--[if gte mso 9]>d<![endif]-->e</p>"),
        "ace\r");
    // A note's mark outside any note, notes in notes and unclosed notes come to no harm.
    EXPECT_EQ(textOf("<div style='mso-element:footnote' id=f1><p>n<div "
                     "style='mso-element:footnote' id=f2>inner</div>"),
        "\r");
}

TEST(HtmlReader, LaysWordsPageOutOnThePageItStates)
{
    HtmlPageStyle style = pageStyleOf(kWordPage);
    // Lengths are in twips. The Letter width is 8.5 in = 12,240, and each margin is 1.25 in =
    // 1,800. The normal size is in half-points, so 12 pt is 24.
    EXPECT_EQ(style.textWidth, 12240 - 2 * 1800);
    EXPECT_EQ(style.normal.family, "Times New Roman");
    EXPECT_EQ(style.normal.halfPoints, 24);
    style = pageStyleOf("<style>@page {size: 21cm 29.7cm; margin: 2cm} body {font: x; "
                        "font-family: 'Arial'; font-size: 10pt; font-weight: normal}</style><body>"
                        "<style>p {font-size: 30pt}</style>");
    // 21 cm rounds to 11,906 twips and 2 cm to 1,134. The p rule of 30 pt, in the style element
    // after <body>, leaves the normal size at 10 pt.
    EXPECT_EQ(style.textWidth, 11906 - 2 * 1134);
    EXPECT_EQ(style.normal.family, "Arial");
    EXPECT_EQ(style.normal.halfPoints, 20);
    EXPECT_FALSE(style.normal.bold);
    style = pageStyleOf("<p>no style sheet</p>");
    // With no style sheet, the page is Letter with 1-inch margins, and the text is 12 pt.
    EXPECT_EQ(style.textWidth, 12240 - 2 * 1440);
    EXPECT_EQ(style.normal.halfPoints, 24);

    const std::string words = [] {
        std::string text;
        for (int i = 0; i < 200; ++i)
            text += "word ";
        return text;
    }();
    // The lines come back joined by '\n', so counting them counts the lines.
    const auto lineCount = [&](const std::string& head) {
        const std::string lines = documentLinesFromBytes(head + "<p>" + words + "</p>");
        return std::count(lines.begin(), lines.end(), '\n');
    };
    const auto letter = lineCount("<html>");
    EXPECT_GT(letter, 5);
    // A 5-inch page with 1-inch margins leaves a 3-inch column, so the same words take more lines.
    EXPECT_GT(lineCount("<html><style>@page S {size:5in 8in; margin:1in}</style>"), letter);
    EXPECT_LT(lineCount("<html><style>p.MsoNormal {font-size:8.0pt}</style>"), letter);
    // "First item\nSecond item\n" is exactly 23 characters: the two list items on their own lines.
    EXPECT_EQ(documentLinesFromBytes(kWordPage).substr(0, 23), "First item\nSecond item\n");
}

TEST(WebArchive, IsReadAsTheDocumentItsPageIs)
{
    // The body is quoted-printable, so each '=' in the page is written as "=3D" and decodes back
    // to the page itself. No start parameter is given, and the page read is the first html part,
    // not the header file after it.
    const std::string archive = "MIME-Version: 1.0\r\nContent-Type: multipart/related; "
                                "boundary=\"----=_NextPart_01\"\r\n\r\n"
                                "This document is a Single File Web Page.\r\n\r\n"
                                "------=_NextPart_01\r\nContent-Location: file:///C:/page.htm\r\n"
                                "Content-Transfer-Encoding: quoted-printable\r\n"
                                "Content-Type: text/html; charset=\"windows-1252\"\r\n\r\n"
        +
        [] {
            std::string page;
            for (const char c : kWordPage)
                page += c == '=' ? std::string("=3D") : std::string(1, c);
            return page;
        }()
        + "\r\n------=_NextPart_01\r\nContent-Location: file:///C:/page_files/header.htm\r\n"
          "Content-Type: text/html\r\n\r\n<p>header</p>\r\n------=_NextPart_01--\r\n";
    EXPECT_EQ(documentTextFromBytes(archive), kWordPageText);
    EXPECT_EQ(documentLinesFromBytes(archive), documentLinesFromBytes(kWordPage));
    // An archive holding only its closing boundary has no part, so no page.
    EXPECT_EQ(fixture::errorOf([] {
        documentTextFromBytes("MIME-Version: 1.0\nContent-Type: "
                              "multipart/related; boundary=b\n\n--b--\n");
    }),
        "Not a Word document: the web archive holds no web page");
}

} // namespace
} // namespace lindenmoor
