// HTML as documents import it: paragraphs, tables, white space, character sets, and markup
// no browser would choke on; web archives around it.

#include "word/html/html_reader.h"
#include "word/html/web_archive.h"

#include "common/error.h"
#include "word/model/document_text_builder.h"

#include <gtest/gtest.h>

namespace lindenmoor {
namespace {

std::string textOf(std::string_view html, std::string_view charset = {})
{
    DocumentTextBuilder builder;
    readHtml(html, charset, builder);
    return builder.finish();
}

TEST(HtmlReader, BlocksAreParagraphsAndWhiteSpaceShowsAsOneSpace)
{
    EXPECT_EQ(textOf("<p>  a \n <b>bold</b>\t c&nbsp;&amp; </p><p></p><div>in a div</div>loose"),
        "a bold c\u00a0&\r\rin a div\rloose\r");
    EXPECT_EQ(textOf("<html><head><title>Title</title><style>p{}</style><script>x()</script>"
                     "</head><body><h1>Head</h1>one<br>two<br/></body></html>"),
        "Head\rone\vtwo\v\r");
    EXPECT_EQ(textOf("<ul><li><p>first</p></li><li>second</li></ul><blockquote><div><p>deep</p>"
                     "</div></blockquote>"),
        "first\rsecond\rdeep\r");
    EXPECT_EQ(textOf("<pre>\n  spaced  out\n\nlast</pre>after"), "  spaced  out\r\rlast\rafter\r");
}

TEST(HtmlReader, TablesAreTablesWithCellsAndRows)
{
    EXPECT_EQ(textOf("<table><tr><th>A</th><td><p>B1</p><p>B2</p></td></tr>"
                     "<tr><td></td><td>C</td></tr></table>after"),
        "A\r\aB1\rB2\r\a\r\a\r\aC\r\a\r\aafter\r");
    EXPECT_EQ(textOf("<table><tr><td>out<table><tr><td>in</td></tr></table></td></tr></table>"),
        "out\rin\r\a\r\a\r\a\r\a\r"); // the document's last mark follows the table
    // Cells without rows, and rows left open, still close.
    EXPECT_EQ(textOf("<table><td>x<td>y</table>"), "x\r\ay\r\a\r\a\r");
}

TEST(HtmlReader, TakesTheCharacterSetFromTheCallerTheMarkOrThePage)
{
    EXPECT_EQ(textOf("<p>caf\xE9</p>"), "café\r"); // not UTF-8: Windows-1252
    EXPECT_EQ(textOf("<p>caf\xC3\xA9</p>"), "café\r");
    EXPECT_EQ(textOf("<meta charset=\"shift_jis\"><p>\x93\xfa\x96\x7b</p>"), "日本\r");
    EXPECT_EQ(
        textOf("<meta http-equiv=\"content-type\" content=\"text/html; charset=windows-1251\">"
               "<p>\xcf\xf0\xe8</p>"),
        "При\r");
    EXPECT_EQ(textOf("<p>\xcf\xf0\xe8</p>", "windows-1251"), "При\r");
    EXPECT_EQ(textOf("\xEF\xBB\xBF<p>caf\xC3\xA9</p>", "windows-1251"), "café\r");
    EXPECT_EQ(textOf(std::string("\xFF\xFE<\0p\0>\0\xE9\0", 10)), "é\r");
}

TEST(HtmlReader, ReadsWhatItCanOfBrokenAndHostileMarkup)
{
    EXPECT_EQ(
        textOf("<p>unclosed <b>bold <i>both</p>text</b></i></div>"), "unclosed bold both\rtext\r");
    EXPECT_EQ(textOf("text \x01\x07 controls"), "text controls\r");
    EXPECT_EQ(textOf(""), "\r");
    std::string deep;
    for (int i = 0; i < 100'000; ++i)
        deep += "<div><span>";
    EXPECT_EQ(textOf(deep + "bottom"), "bottom\r");

    // The sink may stop the reading; it does so cleanly, through the parser.
    DocumentTextBuilder small({}, 100);
    EXPECT_THROW(readHtml("<p>" + std::string(1000, 'x') + "</p>", {}, small), Error);
}

TEST(WebArchive, FindsTheRootPageAndUndoesItsTransferEncoding)
{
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

    const std::string nested
        = "Content-Type: multipart/mixed; boundary=\"outer\"\n\n--outer\n"
          "Content-Type: multipart/alternative; boundary=inner\n\n--inner\n"
          "Content-Type: text/plain\n\nplain\n--inner\nContent-Type: text/html\n"
          "Content-Transfer-Encoding: quoted-printable\n\n<p>a=3Db =\nc</p>\n"
          "--inner--\n--outer--\n";
    EXPECT_EQ(webArchivePage(nested).html, "<p>a=b c</p>");
    EXPECT_THROW(webArchivePage("Content-Type: text/plain\n\nno page"), Error);
    EXPECT_THROW(webArchivePage(""), Error);
}

} // namespace
} // namespace lindenmoor
