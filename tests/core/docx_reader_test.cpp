/*
 * Builds docx packages in memory with fixture::makeDocx and checks the text documentTextFromBytes
 * reads from them, in the same "\r", "\r\a", "\f" and "\x02" model the builder makes. The tests
 * cover runs and their special characters, white space, tables, fields, hidden text through direct
 * formatting and style chains, tracked changes, alternate content, imported chunks of other
 * formats, notes, the optional parts chosen through TextParts, and how the main part is found.
 * Failing packages are checked through failureOf for the exact message a reader sees. The last
 * test reads real files from a temporary folder through readDocumentText.
 */
#include "word/document_reader.h"

#include "common/error.h"
#include "tests/support/docx_fixture.h"

#include "tests/support/failures.h"
#include "tests/support/text_parts_check.h"

#include <gtest/gtest.h>

namespace lindenmoor {
namespace {

using fixture::failureOf;

using fixture::Docx;
using fixture::paragraph;

// Reads with the default parts only, so boxes, headers, endnotes and comments never appear in its
// result.
std::string textOf(const Docx& docx)
{
    return documentTextFromBytes(fixture::makeDocx(docx));
}

// Wraps markup in a run element; the caller supplies any properties and content inside it.
std::string run(const std::string& inner)
{
    return "<w:r>" + inner + "</w:r>";
}

// The message a document that cannot be read gives, or "" when it reads.
TEST(DocxReader, ParagraphsEndWithCarriageReturns)
{
    // Each paragraph gives its text and one "\r"; an empty paragraph is a lone "\r" and spaces
    // inside a run's text survive.
    EXPECT_EQ(
        textOf({paragraph("One") + paragraph("") + paragraph("  Three  ")}), "One\r\r  Three  \r");
    EXPECT_EQ(textOf({""}), "\r"); // an empty body still has its final paragraph mark
}

TEST(DocxReader, RunsJoinAndKeepTheirCharacters)
{
    const std::string body = "<w:p>" + run("<w:t>Ca</w:t>")
        + run("<w:t xml:space=\"preserve\">fé </w:t>")
        + run("<w:tab/><w:t>x</w:t><w:br/><w:t>y</w:t><w:br w:type=\"page\"/><w:br "
              "w:type=\"column\"/><w:cr/>")
        + run("<w:noBreakHyphen/><w:softHyphen/><w:sym w:font=\"Wingdings\" w:char=\"F04A\"/>")
        + run("<w:t>&lt;&amp;&gt; &#x1F600;</w:t>") + "</w:p>";
    // Trace: tab gives "\t", a plain break and w:cr each give "\v", a page break "\f", a column
    // break "\x0e", the non-breaking and soft hyphens "\x1e" and "\x1f". Entities are decoded, and
    // the numeric reference above the basic plane comes out as four UTF-8 bytes.
    EXPECT_EQ(textOf({body}), "Café \tx\vy\f\x0e\v\x1e\x1f(<&> \xF0\x9F\x98\x80\r");
}

TEST(DocxReader, TextWithoutPreserveLosesOuterWhiteSpace)
{
    // Without xml:space="preserve" the text "  a  " loses its outer spaces but keeps none inside
    // to lose; the preserved run keeps all of its spaces.
    EXPECT_EQ(textOf({"<w:p>" + run("<w:t>  a  </w:t>")
                  + run("<w:t xml:space=\"preserve\">  b  </w:t>") + "</w:p>"}),
        "a  b  \r");
}

// A line end written into the text, raw or as a reference, is a space as Word shows it, never
// a paragraph end; a tab stays a tab.
TEST(DocxReader, LineEndsInsideTextAreSpacesAndTabsStayTabs)
{
    Docx docx{"<w:p>"
        + run("<w:t xml:space=\"preserve\">one\ntwo\r\nthree&#13;four&#10;five\tsix</w:t>")
        + run("<w:t>\nseven\n</w:t>") + "</w:p>"};
    // "\r\n" counts as one line end, so "two\r\nthree" gives one space. The second run has no
    // preserve, so its outer "\n"s are trimmed away and "seven" joins "six" directly.
    EXPECT_EQ(textOf(docx), "one two three four five\tsixseven\r");
    docx.body = paragraph("a\nb&#13;c");
    // The same mapping holds for text written through the paragraph() helper.
    EXPECT_EQ(textOf(docx), "a b c\r");
}

TEST(DocxReader, TablesEndCellsAndRowsWithCellMarks)
{
    // The second row has one cell spanning both grid columns. The span does not add a cell mark:
    // that row gives one empty cell "\r\a" and its row end "\r\a".
    const std::string table = "<w:tbl><w:tblGrid><w:gridCol/><w:gridCol/></w:tblGrid>"
                              "<w:tr><w:tc>"
        + paragraph("A") + "</w:tc><w:tc>" + paragraph("B1") + paragraph("B2")
        + "</w:tc></w:tr>"
          "<w:tr><w:tc><w:tcPr><w:gridSpan w:val=\"2\"/></w:tcPr>"
        + paragraph("")
        + "</w:tc></w:tr>"
          "</w:tbl>";
    // The table is the last block, so Word's final paragraph follows it.
    EXPECT_EQ(textOf({table}), "A\r\aB1\rB2\r\a\r\a\r\a\r\a\r");
    // With a paragraph after the table there is no extra final paragraph; "y\r" ends the text.
    EXPECT_EQ(
        textOf({paragraph("x") + table + paragraph("y")}), "x\rA\r\aB1\rB2\r\a\r\a\r\a\r\ay\r");
}

TEST(DocxReader, NestedTablesAndDeletedRows)
{
    const std::string inner = "<w:tbl><w:tr><w:tc>" + paragraph("i") + "</w:tc></w:tr></w:tbl>";
    const std::string deletedRow = "<w:tr><w:trPr><w:del w:id=\"9\" w:author=\"a\"/></w:trPr><w:tc>"
        + paragraph("gone") + "</w:tc></w:tr>";
    const std::string outer = "<w:tbl><w:tr><w:tc>" + inner + paragraph("o") + "</w:tc></w:tr>"
        + deletedRow + "</w:tbl>";
    // Trace: inner cell "i\r\a" and inner row "\r\a", then outer cell "o\r\a" and outer row
    // "\r\a". The row marked deleted in its properties gives nothing, and the last "\r" is the
    // closing empty paragraph.
    EXPECT_EQ(textOf({outer + paragraph("")}), "i\r\a\r\ao\r\a\r\a\r");
}

TEST(DocxReader, FieldsShowTheirResultsOnly)
{
    // Everything between begin and separate is field code and is dropped; only the runs between
    // separate and end are shown.
    const std::string complex = "<w:p>" + run("<w:t xml:space=\"preserve\">Page </w:t>")
        + run("<w:fldChar w:fldCharType=\"begin\"/>") + run("<w:instrText> PAGE </w:instrText>")
        + run("<w:fldChar w:fldCharType=\"separate\"/>") + run("<w:t>7</w:t>")
        + run("<w:fldChar w:fldCharType=\"end\"/>") + "</w:p>";
    EXPECT_EQ(textOf({complex}), "Page 7\r");

    // A field inside another field's code is code too; one inside a result keeps its result.
    const std::string nested = "<w:p>" + run("<w:fldChar w:fldCharType=\"begin\"/>")
        + run("<w:instrText>IF </w:instrText>") + run("<w:fldChar w:fldCharType=\"begin\"/>")
        + run("<w:t>hidden code</w:t>") + run("<w:fldChar w:fldCharType=\"separate\"/>")
        + run("<w:t>inner</w:t>") + run("<w:fldChar w:fldCharType=\"end\"/>")
        + run("<w:fldChar w:fldCharType=\"separate\"/>") + run("<w:t>outer </w:t>")
        + run("<w:fldChar w:fldCharType=\"begin\"/>") + run("<w:instrText>X</w:instrText>")
        + run("<w:fldChar w:fldCharType=\"separate\"/>") + run("<w:t>in result</w:t>")
        + run("<w:fldChar w:fldCharType=\"end\"/>") + run("<w:fldChar w:fldCharType=\"end\"/>")
        + "</w:p>";
    // "outer " has no preserve, so its trailing space is trimmed and the inner result follows it
    // directly.
    EXPECT_EQ(textOf({nested}), "outerin result\r");

    // A MACROBUTTON has no result: it shows its display text, unless it stands in a code.
    const auto field = [](const std::string& code, const std::string& result) {
        return run("<w:fldChar w:fldCharType=\"begin\"/>")
            + run("<w:instrText xml:space=\"preserve\">" + code + "</w:instrText>") + result
            + run("<w:fldChar w:fldCharType=\"end\"/>");
    };
    // The display text is what follows the macro name, with runs of spaces inside the code
    // collapsed. The lower-case field with no text after its macro name, and the XE field, give
    // nothing.
    EXPECT_EQ(textOf({"<w:p>" + field(" MACROBUTTON  NoMacro [Name - jump to next", "")
                  + run("<w:t>x</w:t>") + field("macrobutton Go", "") + field("XE \"entry\"", "")
                  + "</w:p>"}),
        "[Name - jump to nextx\r"); // no display text, or no MACROBUTTON: nothing
    // Outer spaces of the display text are trimmed, so the trailing space after "]" is gone.
    EXPECT_EQ(
        textOf({"<w:p>" + field(" MACROBUTTON NoMacro [Name - jump to next field with F11] ", "")
            + "</w:p>"}),
        "[Name - jump to next field with F11]\r");
    // A MACROBUTTON with a separate shows that result instead of its display text. The one inside
    // the IF's code gives nothing, and the IF itself has no separate, so it shows nothing.
    EXPECT_EQ(textOf({"<w:p>"
                  + field("MACROBUTTON A shown",
                      run("<w:fldChar w:fldCharType=\"separate\"/>") + run("<w:t>result</w:t>"))
                  + run("<w:fldChar w:fldCharType=\"begin\"/>")
                  + run("<w:instrText>IF </w:instrText>") + field("MACROBUTTON B in code", "")
                  + run("<w:fldChar w:fldCharType=\"end\"/>") + "</w:p>"}),
        "result\r");

    const std::string simple = "<w:p><w:fldSimple w:instr=\" DATE \">" + run("<w:t>1 May</w:t>")
        + "</w:fldSimple>" + "<w:hyperlink r:id=\"rId9\">" + run("<w:t>link</w:t>")
        + "</w:hyperlink></w:p>";
    // A simple field shows its contained runs as its result, and a hyperlink shows its runs as
    // ordinary text.
    EXPECT_EQ(textOf({simple}), "1 Maylink\r");
}

TEST(DocxReader, HiddenTextIsLeftOut)
{
    // The docDefaults carry no hiding; MoreSecret hides only because it is based on Secret, so the
    // check covers inherited character formatting.
    const std::string styles
        = "<w:docDefaults><w:rPrDefault><w:rPr><w:sz "
          "w:val=\"22\"/></w:rPr></w:rPrDefault></w:docDefaults>"
          "<w:style w:type=\"character\" w:styleId=\"Secret\"><w:rPr><w:vanish/></w:rPr></w:style>"
          "<w:style w:type=\"character\" w:styleId=\"MoreSecret\"><w:basedOn "
          "w:val=\"Secret\"/></w:style>"
          "<w:style w:type=\"paragraph\" "
          "w:styleId=\"HiddenPara\"><w:rPr><w:vanish/></w:rPr></w:style>";
    const std::string body = "<w:p>" + run("<w:rPr><w:vanish/></w:rPr><w:t>direct</w:t>")
        + run("<w:rPr><w:rStyle w:val=\"MoreSecret\"/></w:rPr><w:t>styled</w:t>")
        + run("<w:rPr><w:rStyle w:val=\"Secret\"/><w:vanish w:val=\"0\"/></w:rPr><w:t>shown</w:t>")
        + run("<w:rPr><w:specVanish/></w:rPr><w:t>special</w:t>") + "</w:p>"
        + "<w:p><w:pPr><w:pStyle w:val=\"HiddenPara\"/></w:pPr>" + run("<w:t>whole paragraph</w:t>")
        + "</w:p>" + "<w:p><w:pPr><w:rPr><w:vanish/></w:rPr></w:pPr>"
        + run("<w:t xml:space=\"preserve\">mark hidden, </w:t>") + "</w:p>" + paragraph("joined");
    // Trace: "direct" and "styled" are hidden, "shown" turns hiding off over its style, and
    // specVanish hides too. The paragraph with the hidden style vanishes with its mark. The hidden
    // paragraph mark is dropped, so "mark hidden, " runs straight into "joined".
    EXPECT_EQ(textOf({body, "", styles}), "shown\rmark hidden, joined\r");
}

// Documents made from one template share the style sheet read for the first of them; one
// whose styles differ, read in between, has its own.
TEST(DocxReader, EachDocumentHidesTextByItsOwnStyles)
{
    const std::string body = "<w:p>"
        + run(
            "<w:rPr><w:rStyle w:val=\"Secret\"/></w:rPr><w:t xml:space=\"preserve\">secret </w:t>")
        + run("<w:t>open</w:t>") + "</w:p>";
    const std::string hiding
        = "<w:style w:type=\"character\" w:styleId=\"Secret\"><w:rPr><w:vanish/></w:rPr></w:style>";
    const std::string bold
        = "<w:style w:type=\"character\" w:styleId=\"Secret\"><w:rPr><w:b/></w:rPr></w:style>";
    // Three rounds alternate the documents, so hiding read from one document's styles can never
    // carry over into the next in either order; the last of each round has no styles at all.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(textOf({body, "", hiding}), "open\r");
        EXPECT_EQ(textOf({body, "", bold}), "secret open\r");
        EXPECT_EQ(textOf({body}), "secret open\r");
    }
}

TEST(DocxReader, TrackedChangesShowTheFinalText)
{
    const std::string body = "<w:p><w:ins w:id=\"1\">"
        + run("<w:t xml:space=\"preserve\">new </w:t>") + "</w:ins><w:del w:id=\"2\">"
        + run("<w:delText>old </w:delText>") + "</w:del>" + run("<w:t>kept</w:t>") + "<w:moveFrom>"
        + run("<w:t>moved away</w:t>") + "</w:moveFrom></w:p>"
        + "<w:p><w:pPr><w:rPr><w:del w:id=\"3\"/></w:rPr></w:pPr>"
        + run("<w:t xml:space=\"preserve\">joined </w:t>") + "</w:p>" + paragraph("next");
    // Inserted runs stay while deleted and moved-away runs go. The deleted paragraph mark joins
    // "joined " to the next paragraph.
    EXPECT_EQ(textOf({body}), "new kept\rjoined next\r");
}

TEST(DocxReader, PicturesTextBoxesAndPropertiesGiveNoText)
{
    const std::string body = "<w:p>" + run("<w:t>before</w:t>")
        + run("<w:drawing><wp:inline xmlns:wp=\"urn:wp\"><w:txbxContent>" + paragraph("in a box")
            + "</w:txbxContent></wp:inline></w:drawing>")
        + run("<w:pict><w:txbxContent>" + paragraph("vml box") + "</w:txbxContent></w:pict>")
        + "<w:sdt><w:sdtPr><w:alias w:val=\"Title\"/><w:placeholder><w:docPart "
          "w:val=\"x\"/></w:placeholder></w:sdtPr>"
          "<w:sdtContent>"
        + run("<w:t>control</w:t>") + "</w:sdtContent></w:sdt>" + run("<w:t>after</w:t>")
        + "</w:p>";
    // Text inside drawing and VML boxes is left out by default, while a content control shows its
    // content but not its alias or placeholder properties.
    EXPECT_EQ(textOf({body}), "beforecontrolafter\r");
}

TEST(DocxReader, AlternateContentGivesTheFirstChoiceItUnderstandsElseTheFallback)
{
    const std::string declared
        = " xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\""
          " xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\""
          " xmlns:w16se=\"http://schemas.microsoft.com/office/word/2015/wordml/symex\"";
    // Builds one AlternateContent with a choice per pair and a fallback; every choice and fallback
    // is a single text run.
    const auto alternatives = [&](const std::vector<std::pair<std::string, std::string>>& choices,
                                  const std::string& fallback) {
        std::string markup = "<mc:AlternateContent" + declared + ">";
        for (const auto& [required, text] : choices)
            markup += "<mc:Choice Requires=\"" + required + "\">" + run("<w:t>" + text + "</w:t>")
                + "</mc:Choice>";
        return markup + "<mc:Fallback>" + run("<w:t>" + fallback + "</w:t>")
            + "</mc:Fallback></mc:AlternateContent>";
    };
    // An emoji as Word writes it: a symbol element only newer readers know, the character
    // itself as the fallback.
    const std::string emoji = "<w:r><mc:AlternateContent" + declared
        + "><mc:Choice Requires=\"w16se\"><w16se:symEx w16se:font=\"Segoe UI Emoji\" "
          "w16se:char=\"1F600\"/></mc:Choice><mc:Fallback><w:t>\xF0\x9F\x98\x80</w:t>"
          "</mc:Fallback></mc:AlternateContent></w:r>";
    // The symEx element in the only choice is not understood, so the fallback run's character is
    // what appears.
    EXPECT_EQ(
        textOf({"<w:p>" + run("<w:t xml:space=\"preserve\">smile </w:t>") + emoji + "</w:p>"}),
        "smile \xF0\x9F\x98\x80\r");

    const std::string body = "<w:p>" + alternatives({{"wps", "[shape]"}}, "[vml]") + "|"
        + alternatives({{"w16se", "[new]"}, {"w14", "[second]"}}, "[old]") + "|"
        + alternatives({{"wps  w16se", "[both]"}}, "[one missing]") + "|"
        + alternatives({{"undeclared", "[unbound]"}}, "[fallback]") + "|"
        + alternatives({{"", "[needs nothing]"}}, "[unused]") + "</w:p>";
    // Trace: wps is understood, giving "[shape]". w16se is not but w14 is, so the second choice
    // wins. "wps  w16se" needs both, so the fallback is used. An undeclared prefix also falls
    // back, and an empty Requires needs nothing, so its choice is taken.
    EXPECT_EQ(textOf({body}), "[shape][second][one missing][fallback][needs nothing]\r");
}

TEST(DocxReader, ImportedContentIsReadWhereItStands)
{
    Docx imported{paragraph("from a document")
        + "<w:p><w:r><w:t>noted</w:t></w:r><w:r><w:footnoteReference w:id=\"1\"/></w:r></w:p>"};
    imported.footnotes = "<w:footnote w:id=\"1\">" + paragraph("imported note") + "</w:footnote>";
    // Four chunks of different formats are imported; the HTML one sits inside a table cell.
    Docx docx{paragraph("before") + "<w:altChunk r:id=\"docx\"/>" + "<w:altChunk r:id=\"rtf\"/>"
        + "<w:tbl><w:tr><w:tc><w:altChunk r:id=\"html\"/></w:tc></w:tr></w:tbl>"
        + "<w:altChunk r:id=\"text\"/>"
        + "<w:p><w:r><w:t>after</w:t></w:r><w:r><w:footnoteReference w:id=\"1\"/></w:r></w:p>"};
    docx.footnotes = "<w:footnote w:id=\"1\">" + paragraph("own note") + "</w:footnote>";
    docx.imports = {
        {"docx", "chunk.docx",
            "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
            fixture::makeDocx(imported)},
        {"rtf", "chunk.rtf", "application/rtf", "{\\rtf1\\ansi from RTF\\par no last mark}"},
        {"html", "chunk.htm", "text/html",
            "<html><head><title>Not shown</title></head><body><p>from <b>HTML</b></p>"
            "<table><tr><td>a</td><td>b</td></tr></table>text after</body></html>"},
        {"text", "chunk.txt", "text/plain; charset=windows-1252", "from text\r\ncaf\xE9"},
    };
    // Trace: the imported package's text, and its reference mark, stand where its chunk does. The
    // RTF's last paragraph gets a mark though it has no \par. The HTML's title is dropped and its
    // table's "\r\a" marks nest inside the outer cell, whose mark follows "text after\r". The
    // notes come last in reference order: the imported one first, then the document's own.
    EXPECT_EQ(textOf(docx),
        "before\rfrom a document\rnoted\x02\rfrom RTF\rno last mark\r"
        "from HTML\ra\r\ab\r\a\r\atext after\r\a\r\a"
        "from text\rcafé\rafter\x02\r"
        "imported note own note ");
}

TEST(DocxReader, WebArchivesImportTheirPage)
{
    Docx docx{"<w:altChunk r:id=\"mht\"/>"};
    // A multipart/related archive whose page is the text/html part, after a picture part; the page
    // is quoted-printable encoded.
    const std::string archive = "MIME-Version: 1.0\r\nContent-Type: multipart/related;\r\n"
                                "\tboundary=\"--cut\"; type=\"text/html\"\r\n\r\n"
                                "preamble\r\n----cut\r\nContent-Type: image/png\r\n\r\nPNG\r\n"
                                "----cut\r\nContent-Type: text/html; charset=\"windows-1252\"\r\n"
                                "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
                                "<p class=3D\"x\">caf=E9 au lait, a line cut=\r\n in two</p>\r\n"
                                "----cut--\r\n";
    docx.imports = {{"mht", "page.mht", "message/rfc822", archive}};
    // The soft line break "=\r\n" joins "cut" and " in two", and =E9 is decoded through the part's
    // charset.
    EXPECT_EQ(textOf(docx), "café au lait, a line cut in two\r");
}

TEST(DocxReader, ImportedContentThatCannotBeReadIsNamed)
{
    Docx docx{paragraph("own text") + "<w:altChunk r:id=\"bin\"/>"};
    docx.imports = {{"bin", "chunk.bin", "application/octet-stream", "\x01\x02"}};
    // A part of a type that cannot be read is named with its path and content type in the message.
    EXPECT_EQ(failureOf(fixture::makeDocx(docx)),
        "The document imports the part /word/chunk.bin (application/octet-stream), which "
        "Lindenmoor cannot read");
    docx.imports = {{"bin", "chunk.rtf", "text/rtf", "{\\rtf1 cut short"}};
    // When the imported part itself fails, its own reader's message is appended after the part's
    // name.
    EXPECT_EQ(failureOf(fixture::makeDocx(docx)),
        "The document's imported part /word/chunk.rtf cannot be read: The document is damaged: "
        "the RTF ends before its groups close (the file is cut short)");
    // An altChunk whose id names no relationship is a damaged document.
    EXPECT_EQ(failureOf(fixture::makeDocx({"<w:altChunk r:id=\"none\"/>"})),
        "The document is damaged: the imported content none of word/document.xml names no part");

    // A package that imports itself is read a few levels deep, then refused.
    Docx loop{"<w:altChunk r:id=\"self\"/>"};
    loop.imports = {{"self", "self.docx",
        "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml", ""}};
    std::string package = fixture::makeDocx(loop);
    // Each round wraps the previous package in a new one, giving 11 nested levels, which is past
    // the limit in the message below.
    for (int i = 0; i < 10; ++i) {
        loop.imports[0].bytes = package;
        package = fixture::makeDocx(loop);
    }
    EXPECT_NE(failureOf(package).find("nested more than 8 deep"), std::string::npos);
}

TEST(DocxReader, SectionBreaksReplaceTheParagraphMark)
{
    // A section break in a paragraph's properties makes "\f" take the place of that paragraph's
    // "\r".
    EXPECT_EQ(textOf({"<w:p><w:pPr><w:sectPr/></w:pPr>" + run("<w:t>end of section</w:t>")
                  + "</w:p>" + paragraph("next")}),
        "end of section\fnext\r");
}

TEST(DocxReader, FootnotesFollowTheMainTextInReferenceOrder)
{
    const std::string body = "<w:p>" + run("<w:t>A</w:t>")
        + run("<w:footnoteReference w:id=\"3\"/>") + run("<w:t>B</w:t>")
        + run("<w:footnoteReference w:id=\"2\"/>")
        + run("<w:footnoteReference w:customMarkFollows=\"1\" w:id=\"4\"/><w:t>*</w:t>") + "</w:p>";
    const std::string notes = "<w:footnote w:type=\"separator\" w:id=\"-1\">" + paragraph("----")
        + "</w:footnote>" + "<w:footnote w:type=\"continuationSeparator\" w:id=\"0\">"
        + paragraph("--") + "</w:footnote>" + "<w:footnote w:id=\"2\"><w:p>"
        + run("<w:footnoteRef/>") + run("<w:t xml:space=\"preserve\"> Two</w:t>")
        + "</w:p></w:footnote>" + "<w:footnote w:id=\"3\"><w:p>" + run("<w:footnoteRef/>")
        + run("<w:t xml:space=\"preserve\"> Three</w:t>") + "</w:p>" + paragraph("second paragraph")
        + "</w:footnote>" + "<w:footnote w:id=\"4\">" + paragraph("custom") + "</w:footnote>"
        + "<w:footnote w:id=\"5\">" + paragraph("never referred to") + "</w:footnote>";
    // Trace: notes come in reference order, 3 then 2. The custom-mark reference still writes
    // "\x02" before its "*". Separators and the unreferenced note 5 are skipped. Note 3 keeps "\r"
    // between its paragraphs and ends in a space.
    EXPECT_EQ(textOf({body, notes}),
        "A\x02"
        "B\x02*\r Three\rsecond paragraph  Two custom ");
}

TEST(DocxReader, OtherPartsAreReadOnlyWhenAskedFor)
{
    const std::string box = "<w:txbxContent>" + paragraph("boxword") + "</w:txbxContent>";
    // The same box sits in both the choice and the fallback; only the chosen branch is read, so
    // "boxword" appears once.
    const std::string shape = "<mc:AlternateContent><mc:Choice Requires=\"wps\" "
                              "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/"
                              "wordprocessingShape\"><w:drawing><wps:wsp><wps:txbx>"
        + box + "</wps:txbx></wps:wsp></w:drawing></mc:Choice><mc:Fallback><w:pict>" + box
        + "</w:pict></mc:Fallback></mc:AlternateContent>";
    Docx docx;
    // hA is referenced by both sections but its text appears once; the first section's paragraph
    // carries the section break.
    docx.body = "<w:p><w:pPr><w:sectPr><w:headerReference w:type=\"first\" r:id=\"hF\"/>"
                "<w:headerReference w:type=\"default\" r:id=\"hA\"/>"
                "<w:footerReference w:type=\"default\" r:id=\"fA\"/></w:sectPr></w:pPr>"
        + run("<w:t xml:space=\"preserve\">before </w:t>") + run(shape) + run("<w:t>after</w:t>")
        + run("<w:endnoteReference w:id=\"1\"/>") + run("<w:commentReference w:id=\"0\"/>")
        + "</w:p>" + paragraph("second");
    docx.section = "<w:headerReference w:type=\"default\" r:id=\"hA\"/>"
                   "<w:footerReference w:type=\"default\" r:id=\"fB\"/>";
    docx.headersFooters = {{"hA", true, paragraph("hdrword")}, {"hF", true, paragraph("firstpage")},
        {"fA", false, paragraph("ftrword")}, {"fB", false, paragraph("secondfooter")}};
    docx.endnotes = "<w:endnote w:type=\"separator\" w:id=\"0\">" + paragraph("----")
        + "</w:endnote><w:endnote w:id=\"1\"><w:p>" + run("<w:endnoteRef/>")
        + run("<w:t xml:space=\"preserve\"> endword</w:t>") + "</w:p></w:endnote>";
    docx.comments = "<w:comment w:id=\"0\" w:author=\"A\"><w:p>" + run("<w:annotationRef/>")
        + run("<w:t>commentword</w:t>") + "</w:p>" + paragraph("more") + "</w:comment>";
    const std::string bytes = fixture::makeDocx(docx);

    // By default the endnote and comment references still leave "\x02" and "\x05", and the section
    // break gives "\f".
    EXPECT_EQ(documentTextFromBytes(bytes), "before after\x02\x05\fsecond\r");
    // With all parts, the box comes in front of its paragraph; headers and footers, then endnotes,
    // then comments follow the main text.
    EXPECT_EQ(documentTextFromBytes(bytes, TextParts::all()),
        "boxword\rbefore after\x02\x05\fsecond\r"
        "hdrword\rfirstpage\rftrword\rsecondfooter\r endword commentword\rmore\r");
    // Checks that each part, asked for by itself, brings exactly these words.
    fixture::expectEachPartAlone(bytes,
        {{TextPart::Headers, {"hdrword", "firstpage"}},
            {TextPart::Footers, {"ftrword", "secondfooter"}}, {TextPart::TextBoxes, {"boxword"}},
            {TextPart::Endnotes, {"endword"}}, {TextPart::Comments, {"commentword"}}});

    // A box in a table cell goes in front of the cell's paragraph; a hidden run's box is hidden.
    const std::string table = "<w:tbl><w:tr><w:tc><w:p>" + run("<w:t>cell</w:t>")
        + run("<w:pict>" + box + "</w:pict>") + "</w:p></w:tc></w:tr></w:tbl><w:p>"
        + run("<w:rPr><w:vanish/></w:rPr><w:pict><w:txbxContent>" + paragraph("hidden")
            + "</w:txbxContent></w:pict>")
        + "</w:p>";
    // The hidden run's box is left out, while the cell's box comes before "cell".
    EXPECT_EQ(documentTextFromBytes(fixture::makeDocx({table}), TextParts::all()),
        "boxword\rcell\r\a\r\a\r");
}

TEST(DocxReader, FindsTheMainPartThroughRelationshipsInEitherNamespace)
{
    Docx renamed{paragraph("renamed")};
    renamed.mainPart = "content/main part.xml";
    // The main part is found through the package relationships, so a folder and a space in its
    // name do not matter.
    EXPECT_EQ(textOf(renamed), "renamed\r");

    Docx strict{paragraph("strict") + "<w:p><m:oMath><m:r><m:t>x=1</m:t></m:r></m:oMath></w:p>"};
    strict.strict = true;
    // Strict-namespace packages read the same way, and math text from m:t appears as ordinary
    // paragraph text.
    EXPECT_EQ(textOf(strict), "strict\rx=1\r");

    Docx macro{paragraph("macros")};
    macro.mainContentType = "application/vnd.ms-word.document.macroEnabled.main+xml";
    // A macro-enabled main part content type is accepted as a document.
    EXPECT_EQ(textOf(macro), "macros\r");
}

TEST(DocxReader, SaysPlainlyWhyADocumentCannotBeRead)
{
    Docx sheet{paragraph("x")};
    sheet.mainContentType
        = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
    // The content type of the main part tells a spreadsheet from a document.
    EXPECT_EQ(
        failureOf(fixture::makeDocx(sheet)), "Not a Word document: the package is a spreadsheet");
    EXPECT_EQ(failureOf(fixture::makeZip({{"notes.txt", "hello"}})),
        "Not a Word document: the file is a zip archive");
    EXPECT_EQ(failureOf("%PDF-1.7\n..."), "Not a Word document: the file is a PDF file");
    EXPECT_EQ(failureOf(std::string("\0\1\2\3binary", 10)),
        "Not a Word document: the file is a binary file, not a document");

    const std::string broken = fixture::makeDocx({"<w:p><w:r><w:t>unclosed</w:r></w:p>"});
    // Only the first 57 characters are compared, as the rest of the message gives a position
    // inside the XML.
    EXPECT_EQ(failureOf(broken).substr(0, 57),
        "The document is damaged: word/document.xml: bad XML at by");
    // A zip cut to its first 200 bytes cannot be opened as an archive.
    const std::string zipHead = fixture::makeDocx({paragraph("x")}).substr(0, 200);
    EXPECT_EQ(
        failureOf(zipHead).substr(0, 49), "The document is damaged: not a readable zip archi");

    // A document type declaration in a package's XML is refused rather than expanded.
    const std::string doctype = fixture::makeZip({{"[Content_Types].xml", "<Types/>"},
        {"_rels/.rels", "<!DOCTYPE x [<!ENTITY a \"b\">]><Relationships/>"}});
    EXPECT_NE(failureOf(doctype).find("document type declaration"), std::string::npos);
}

TEST(DocumentReader, ReadsFilesAndNamesWhatIsWrongWithThem)
{
    // The folder gives real paths, so reading goes through the file system rather than bytes in
    // memory.
    fixture::TemporaryFolder folder;
    fixture::writeFile(folder.file("a.docx"), fixture::makeDocx({paragraph("from a file")}));
    EXPECT_EQ(readDocumentText(folder.file("a.docx")).text, "from a file\r");
    EXPECT_THROW(readDocumentText(folder.file("missing.docx")), Error);
    try {
        readDocumentText(folder.file("missing.docx"));
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "The file does not exist");
    }
    // A folder path gets its own message, distinct from a missing file.
    try {
        readDocumentText(folder.path());
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "The path is a folder, not a file");
    }
}

} // namespace
} // namespace lindenmoor
