/*
 * Tests how Word 2003 XML documents are turned into plain text and into wrapped lines. wordXml
 * wraps a body in a whole document, and an optional Head adds fonts, lists and styles. textOf
 * reads that document with the default parts, while run and paragraph build the markup the bodies
 * are made of. The text tests compare against Word's marks: \r ends a paragraph, \a a cell or row,
 * \f a page or section and \v a line break, while note and comment references leave \x02 and \x05.
 * The line tests split documentLinesFromBytes output with linesOf and check line counts, exact
 * lines, or equality with a package built by the docx fixture.
 */
#include "word/document_lines.h"
#include "word/document_reader.h"

#include "tests/support/docx_fixture.h"
#include "tests/support/failures.h"
#include "tests/support/text_parts_check.h"

#include <gtest/gtest.h>

namespace lindenmoor {
namespace {

using fixture::failureOf;
using Lines = std::vector<std::string>;

// What stands before a body in a Word 2003 XML document.
struct Head {
    // wordXml writes these three in the order fonts, lists, styles, and each only when non-empty,
    // so a default Head adds none of them.
    std::string styles = {}; // inside w:styles; none when empty
    std::string lists = {}; // inside w:lists; none when empty
    std::string fonts = {}; // inside w:fonts; none when empty
    // True by default, so textOf keeps spaces at the ends of every w:t unless a test clears it, as
    // the spacing check does.
    bool preserveSpace = true; // xml:space="preserve" on the root, as Word writes it
};

// Builds the document in a fixed order: declaration, Word processing instruction, a root with the
// w, wx, aml, v and o namespaces, document properties, the optional head lists, then docPr and the
// body. The title and the separator footnote hold text that no expected result contains, so every
// test also checks that the head is not read as text.
std::string wordXml(const std::string& body, const Head& head = {})
{
    std::string xml
        = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
          "<?mso-application progid=\"Word.Document\"?>"
          "<w:wordDocument xmlns:w=\"http://schemas.microsoft.com/office/word/2003/wordml\""
          " xmlns:wx=\"http://schemas.microsoft.com/office/word/2003/auxHint\""
          " xmlns:aml=\"http://schemas.microsoft.com/aml/2001/core\""
          " xmlns:v=\"urn:schemas-microsoft-com:vml\""
          " xmlns:o=\"urn:schemas-microsoft-com:office:office\"";
    // Closes the root start tag, with or without the space-keeping attribute.
    xml += head.preserveSpace ? " xml:space=\"preserve\">" : ">";
    xml += "<o:DocumentProperties><o:Title>Not text</o:Title></o:DocumentProperties>";
    if (!head.fonts.empty())
        xml += "<w:fonts>" + head.fonts + "</w:fonts>";
    if (!head.lists.empty())
        xml += "<w:lists>" + head.lists + "</w:lists>";
    if (!head.styles.empty())
        xml += "<w:styles>" + head.styles + "</w:styles>";
    // The body goes last, inside w:body, and the root is closed after it; a body of "" still makes
    // a well-formed document, which reads as a single \r.
    return xml
        + "<w:docPr><w:footnotePr><w:footnote w:type=\"separator\"><w:p><w:r><w:t>---"
          "</w:t></w:r></w:p></w:footnote></w:footnotePr></w:docPr><w:body>"
        + body + "</w:body></w:wordDocument>";
}

// Reads with the default TextParts, so text boxes, headers, footers, endnotes and comments are
// left out, while footnote text still follows the main text.
std::string textOf(const std::string& body, const Head& head = {})
{
    return documentTextFromBytes(wordXml(body, head));
}

std::string run(const std::string& inner)
{
    return "<w:r>" + inner + "</w:r>";
}

// The text is inserted as given, not escaped, so it must already be valid XML content; callers
// write entities such as &lt; themselves.
std::string paragraph(const std::string& text)
{
    return "<w:p>" + run("<w:t>" + text + "</w:t>") + "</w:p>";
}

TEST(Word2003Reader, ParagraphsRunsAndTheirCharacters)
{
    // One body that covers the run-level characters: a wx:sect and wx:sub-section wrapper, an
    // empty paragraph, text split over runs, and tab, break, hyphen and symbol elements, ending in
    // the last section's own sectPr.
    const std::string body = "<wx:sect><wx:sub-section>" + paragraph("One") + "<w:p/>" + "<w:p>"
        + run("<w:t>Ca</w:t>") + run("<w:t>fé </w:t>")
        + run("<w:tab/><w:t>x</w:t><w:br/><w:t>y</w:t><w:br w:type=\"text-wrapping\"/><w:cr/>")
        + run("<w:br w:type=\"page\"/><w:br w:type=\"column\"/>")
        + run("<w:noBreakHyphen/><w:softHyphen/><w:sym w:font=\"Wingdings\" w:char=\"F04A\"/>")
        + run("<w:t>&lt;&amp;&gt; a\nb</w:t>") + "</w:p>"
        + "</wx:sub-section><w:sectPr><w:pgSz w:w=\"12240\"/></w:sectPr></wx:sect>";
    // Traced: "One\r", then the empty paragraph's "\r", then the runs joined into "Café ". The tab
    // reads as \t; a plain break, a text-wrapping break and w:cr each read as \v; a page break as
    // \f; a column break as \x0e; the two hyphens as \x1e and \x1f; and the newline inside w:t as
    // a space. The last section's sectPr adds no break.
    EXPECT_EQ(textOf(body), "One\r\rCafé \tx\vy\v\v\f\x0e\x1e\x1f(<&> a b\r");
    // Even an empty body reads as one paragraph mark.
    EXPECT_EQ(textOf(""), "\r");

    // Spaces at the ends of a text are kept where xml:space says so, as Word says it on the
    // root; elsewhere they go, as in WordprocessingML packages.
    const std::string spaced = "<w:p>" + run("<w:t>  a  </w:t>")
        + run("<w:t xml:space=\"preserve\"> b </w:t>") + "</w:p>";
    // With the root's attribute both runs keep their spaces: "  a  " plus " b " gives "  a   b ".
    EXPECT_EQ(textOf(spaced), "  a   b \r");
    // Without it the first run is trimmed to "a", while the second keeps " b " through its own
    // attribute.
    EXPECT_EQ(textOf(spaced, {.preserveSpace = false}), "a b \r");
}

TEST(Word2003Reader, TablesEndCellsAndRowsWithCellMarks)
{
    // Always writes a w:tcPr, left empty when no properties are given.
    const auto cell = [](const std::string& properties, const std::string& content) {
        return "<w:tc><w:tcPr>" + properties + "</w:tcPr>" + content + "</w:tc>";
    };
    // A one-cell table that goes inside the second row's second cell, before that cell's paragraph
    // "o".
    const std::string inner = "<w:tbl><w:tr>" + cell("", paragraph("i")) + "</w:tr></w:tbl>";
    // Traced: "A\r\a" and "B1\rB2\r\a", then "\r\a" for the first row's end. The continued merged
    // cell's empty paragraph gives "\r\a". The nested table gives "i\r\a" and its own row end
    // "\r\a" before "o\r\a". The spanning cell gives "wide\r\a", and a final "\r" follows the
    // table that ends the body.
    const std::string table = "<w:tbl><w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol "
                              "w:w=\"2000\"/></w:tblGrid><w:tr>"
        + cell("<w:vmerge w:val=\"restart\"/>", paragraph("A"))
        + cell("", paragraph("B1") + paragraph("B2")) + "</w:tr><w:tr>"
        + cell("<w:vmerge/>", "<w:p/>") + cell("", inner + paragraph("o")) + "</w:tr><w:tr>"
        + cell("<w:gridSpan w:val=\"2\"/>", paragraph("wide")) + "</w:tr></w:tbl>";
    // A continued merged cell is a cell of its own; a spanning one is one cell.
    EXPECT_EQ(textOf(paragraph("x") + table),
        "x\rA\r\aB1\rB2\r\a\r\a\r\ai\r\a\r\ao\r\a\r\awide\r\a\r\a\r");
}

TEST(Word2003Reader, FieldsShowTheirResultsAndLinksTheirText)
{
    // The instruction " PAGE " is dropped; only the result "7" after the separate mark stays.
    const std::string complex = "<w:p>" + run("<w:t>Page </w:t>")
        + run("<w:fldChar w:fldCharType=\"begin\"/>") + run("<w:instrText> PAGE </w:instrText>")
        + run("<w:fldChar w:fldCharType=\"separate\"/>") + run("<w:t>7</w:t>")
        + run("<w:fldChar w:fldCharType=\"end\"/>") + "</w:p>";
    // The inner field sits in the outer field's instruction, so its "code" is dropped with that
    // instruction and only "result" is shown.
    const std::string nested = "<w:p>" + run("<w:fldChar w:fldCharType=\"begin\"/>")
        + run("<w:instrText>IF </w:instrText>") + run("<w:fldChar w:fldCharType=\"begin\"/>")
        + run("<w:t>code</w:t>") + run("<w:fldChar w:fldCharType=\"end\"/>")
        + run("<w:fldChar w:fldCharType=\"separate\"/>") + run("<w:t>result</w:t>")
        + run("<w:fldChar w:fldCharType=\"end\"/>") + "</w:p>";
    // A simple field shows the runs it contains, and the hyperlink shows its text; the literal
    // space between the two elements is not read as text, which gives "1 Maylink".
    const std::string simple = "<w:p><w:fldSimple w:instr=\" DATE \">" + run("<w:t>1 May</w:t>")
        + "</w:fldSimple> <w:hlink w:dest=\"http://example.com/\">" + run("<w:t>link</w:t>")
        + "</w:hlink></w:p>";
    // A MACROBUTTON has no result: it shows its display text.
    const std::string button = "<w:p>" + run("<w:fldChar w:fldCharType=\"begin\"/>")
        + run("<w:instrText>MACROBUTTON NoMacro [Click here]</w:instrText>")
        + run("<w:fldChar w:fldCharType=\"end\"/>") + "</w:p>";
    EXPECT_EQ(
        textOf(complex + nested + simple + button), "Page 7\rresult\r1 Maylink\r[Click here]\r");
}

TEST(Word2003Reader, FootnotesStandInlineAndFollowTheMainText)
{
    // Wraps the note's paragraphs in a run styled as a footnote reference; attributes go straight
    // after the element name.
    const auto note = [](const std::string& attributes, const std::string& content) {
        return "<w:r><w:rPr><w:rStyle w:val=\"FootnoteReference\"/></w:rPr><w:footnote" + attributes
            + ">" + content + "</w:footnote></w:r>";
    };
    // The note's own reference mark gives no text, so its first paragraph reads " First".
    const std::string first = "<w:p>" + run("<w:footnoteRef/>") + run("<w:t> First</w:t>")
        + "</w:p>" + paragraph("second paragraph");
    // A note in a note is none; a custom mark is the run after the note.
    const std::string second = "<w:p>" + run("<w:footnoteRef/>") + run("<w:t> Two</w:t>")
        + note("", paragraph("inner")) + "</w:p>";
    // The endnote at the end leaves an inline mark like the footnotes do, but its text " end" is
    // not read with the default parts.
    const std::string body = "<w:p>" + run("<w:t>A</w:t>") + note("", first) + run("<w:t>B</w:t>")
        + note("", second) + note(" w:suppressRef=\"on\"", paragraph("custom"))
        + run("<w:t>*</w:t>") + "<w:r><w:endnote><w:p>" + run("<w:endnoteRef/>")
        + run("<w:t> end</w:t>") + "</w:p></w:endnote></w:r>" + "</w:p>" + paragraph("after");
    // Traced: the two footnotes leave \x02, the suppressed note leaves none before its "*", and
    // the endnote leaves \x02. The footnotes follow the main text, each paragraph ending in \r
    // except a note's last, which ends in a space: " First\rsecond paragraph ", then " Two " with
    // the inner note dropped, then "custom ".
    EXPECT_EQ(textOf(body),
        "A\x02"
        "B\x02*\x02\rafter\r First\rsecond paragraph  Two custom ");
}

TEST(Word2003Reader, HiddenTextIsLeftOut)
{
    // Normal is the default paragraph style; MoreSecret is hidden only through its base Secret,
    // and HiddenPara hides through its own run properties.
    const std::string styles
        = "<w:style w:type=\"paragraph\" w:default=\"on\" w:styleId=\"Normal\"><w:name "
          "w:val=\"Normal\"/></w:style>"
          "<w:style w:type=\"character\" w:styleId=\"Secret\"><w:rPr><w:vanish/></w:rPr></w:style>"
          "<w:style w:type=\"character\" w:styleId=\"MoreSecret\"><w:basedOn "
          "w:val=\"Secret\"/></w:style>"
          "<w:style w:type=\"paragraph\" w:styleId=\"HiddenPara\"><w:basedOn w:val=\"Normal\"/>"
          "<w:rPr><w:vanish/></w:rPr></w:style>"
          // Styles based on each other in a loop are read as far as the loop.
          "<w:style w:type=\"character\" w:styleId=\"LoopA\"><w:basedOn w:val=\"LoopB\"/>"
          "<w:rPr><w:vanish w:val=\"off\"/></w:rPr></w:style>"
          "<w:style w:type=\"character\" w:styleId=\"LoopB\"><w:basedOn w:val=\"LoopA\"/>"
          "<w:rPr><w:vanish/></w:rPr></w:style>";
    const auto styled = [](const std::string& style, const std::string& text) {
        return run("<w:rPr><w:rStyle w:val=\"" + style + "\"/></w:rPr><w:t>" + text + "</w:t>");
    };
    // Hidden here: the direct vanish, MoreSecret through its base, and the whole HiddenPara
    // paragraph with its mark. Shown: a direct vanish off that overrides Secret, and LoopA, whose
    // own vanish off wins over LoopB's. The third paragraph's hidden mark joins its text to the
    // next paragraph.
    const std::string body = "<w:p>" + run("<w:rPr><w:vanish/></w:rPr><w:t>direct</w:t>")
        + styled("MoreSecret", "styled")
        + run("<w:rPr><w:rStyle w:val=\"Secret\"/><w:vanish w:val=\"off\"/></w:rPr>"
              "<w:t>shown </w:t>")
        + styled("LoopA", "loop") + "</w:p>"
        + "<w:p><w:pPr><w:pStyle w:val=\"HiddenPara\"/></w:pPr>" + run("<w:t>whole paragraph</w:t>")
        + "</w:p>" + "<w:p><w:pPr><w:rPr><w:vanish/></w:rPr></w:pPr>"
        + run("<w:t>mark hidden, </w:t>") + "</w:p>" + paragraph("joined");
    // Traced: "shown " and "loop", then \r; the hidden paragraph leaves nothing, not even its
    // mark; "mark hidden, " runs straight into "joined\r".
    EXPECT_EQ(textOf(body, {.styles = styles}), "shown loop\rmark hidden, joined\r");

    // A hidden default paragraph style hides the paragraphs that name no style.
    const std::string hiddenNormal
        = "<w:style w:type=\"paragraph\" w:default=\"on\" w:styleId=\"Normal\"><w:rPr><w:vanish/>"
          "</w:rPr></w:style><w:style w:type=\"paragraph\" w:styleId=\"Shown\"><w:rPr><w:vanish "
          "w:val=\"off\"/></w:rPr></w:style>";
    // "gone" names no style, so the hidden Normal removes it along with its mark; Shown turns
    // vanish off for "kept".
    EXPECT_EQ(textOf(paragraph("gone") + "<w:p><w:pPr><w:pStyle w:val=\"Shown\"/></w:pPr>"
                      + run("<w:t>kept</w:t>") + "</w:p>",
                  {.styles = hiddenNormal}),
        "kept\r");
}

TEST(Word2003Reader, TrackedChangesShowTheFinalText)
{
    // Every revision here shares the same id, author and date; only w:type tells them apart.
    const std::string change
        = " aml:id=\"1\" aml:author=\"A\" aml:createdate=\"2005-01-01T00:00:00Z\"";
    // Inserted text is kept, a deletion's w:delText is dropped, and bookmark annotations give
    // nothing. The formatting revision holds earlier run properties, with vanish, and is not
    // applied, so "kept" shows. A deleted paragraph mark joins "joined " to "next"; an inserted
    // one stays.
    const std::string body = "<w:p><aml:annotation" + change
        + " w:type=\"Word.Insertion\"><aml:content>" + run("<w:t>new </w:t>")
        + "</aml:content></aml:annotation><aml:annotation" + change
        + " w:type=\"Word.Deletion\"><aml:content>" + run("<w:delText>old </w:delText>")
        + "</aml:content></aml:annotation><aml:annotation aml:id=\"2\" "
          "w:type=\"Word.Bookmark.Start\" w:name=\"b\"/>"
        + run("<w:rPr><w:b/><aml:annotation" + change
            + " w:type=\"Word.Formatting\"><aml:content><w:rPr><w:vanish/></w:rPr></aml:content>"
              "</aml:annotation></w:rPr><w:t>kept</w:t>")
        + "<aml:annotation aml:id=\"2\" w:type=\"Word.Bookmark.End\"/></w:p>"
        + "<w:p><w:pPr><w:rPr><aml:annotation" + change
        + " w:type=\"Word.Deletion\"/></w:rPr></w:pPr>" + run("<w:t>joined </w:t>") + "</w:p>"
        + "<w:p><w:pPr><w:rPr><aml:annotation" + change
        + " w:type=\"Word.Insertion\"/></w:rPr></w:pPr>" + run("<w:t>next</w:t>") + "</w:p>";
    EXPECT_EQ(textOf(body), "new kept\rjoined next\r");
}

TEST(Word2003Reader, ListLabelsPicturesAndBreaksGiveNoTextButTheirMarks)
{
    // A list definition, and the list instance 1 that points to it.
    const std::string lists = "<w:listDef w:listDefId=\"0\"><w:lvl w:ilvl=\"0\"><w:lvlText "
                              "w:val=\"%1.\"/></w:lvl></w:listDef><w:list w:ilfo=\"1\"><w:ilst "
                              "w:val=\"0\"/></w:list>";
    // The wx:t label "1." is not read as text, and the picture's binData gives none. The text
    // box's "boxed" is left out with the default parts, and the header in the section properties
    // gives no text.
    const std::string body = "<wx:sect><w:p><w:pPr><w:listPr><w:ilvl w:val=\"0\"/><w:ilfo "
                             "w:val=\"1\"/><wx:t wx:val=\"1.\"/><wx:font wx:val=\"Times\"/>"
                             "</w:listPr></w:pPr>"
        + run("<w:t>item</w:t>") + "</w:p><w:p>" + run("<w:t>before</w:t>")
        + run("<w:pict><w:binData w:name=\"wordml://1.png\">iVBORw0KGgo=</w:binData><v:shape>"
              "<v:imagedata src=\"wordml://1.png\"/><v:textbox><w:txbxContent>"
            + paragraph("boxed") + "</w:txbxContent></v:textbox></v:shape></w:pict>")
        + run("<w:br w:type=\"page\"/><w:t>after</w:t>") + "</w:p>"
        + "<w:p><w:pPr><w:sectPr><w:pgSz w:w=\"12240\"/><w:hdr w:type=\"odd\">"
        + paragraph("header") + "</w:hdr></w:sectPr></w:pPr>" + run("<w:t>end of section</w:t>")
        + "</w:p></wx:sect><wx:sect>" + paragraph("next")
        + "<w:sectPr><w:pgSz w:w=\"11906\"/></w:sectPr></wx:sect>";
    // A sectPr inside a paragraph's pPr ends its section, so "end of section" ends in \f rather
    // than \r; the page break inside the run is also \f.
    EXPECT_EQ(textOf(body, {.lists = lists}), "item\rbefore\fafter\rend of section\fnext\r");
}

TEST(Word2003Reader, OtherPartsAreReadOnlyWhenAskedFor)
{
    // A text box whose paragraph is read only when text boxes are asked for.
    const std::string box = "<w:pict><v:shape><v:textbox><w:txbxContent>" + paragraph("boxword")
        + "</w:txbxContent></v:textbox></v:shape></w:pict>";
    // A comment: the annotation sits in a run styled as a comment reference, with its own
    // reference mark and two paragraphs.
    const std::string comment
        = "<w:r><w:rPr><w:rStyle w:val=\"CommentReference\"/></w:rPr><aml:annotation "
          "aml:id=\"0\" aml:author=\"A\" w:type=\"Word.Comment\"><aml:content><w:p>"
        + run("<w:annotationRef/>") + run("<w:t>commentword</w:t>") + "</w:p>" + paragraph("more")
        + "</aml:content></aml:annotation></w:r>";
    // The first section holds the box, an endnote and a comment with its start and end
    // annotations. It then ends with a paragraph whose sectPr holds a footer and two headers. The
    // body's own last sectPr gives the second section one footer.
    const std::string body = "<w:p>" + run("<w:t>before </w:t>") + run(box)
        + run("<w:t>after</w:t>") + "<w:r><w:endnote><w:p>" + run("<w:endnoteRef/>")
        + run("<w:t> endword</w:t>") + "</w:p></w:endnote></w:r>"
        + "<aml:annotation aml:id=\"0\" w:type=\"Word.Comment.Start\"/>" + comment
        + "<aml:annotation aml:id=\"0\" w:type=\"Word.Comment.End\"/></w:p>"
        + "<w:p><w:pPr><w:sectPr><w:ftr w:type=\"odd\">" + paragraph("ftrword")
        + "</w:ftr><w:hdr w:type=\"odd\">" + paragraph("hdrword")
        + "</w:hdr><w:hdr "
          "w:type=\"first\">"
        + paragraph("firstpage") + "</w:hdr><w:pgSz w:w=\"12240\"/></w:sectPr></w:pPr>"
        + run("<w:t>second</w:t>") + "</w:p>" + paragraph("third") + "<w:sectPr><w:ftr>"
        + paragraph("secondfooter") + "</w:ftr></w:sectPr>";
    const std::string bytes = wordXml(body);

    // By default the box gives nothing, the endnote leaves \x02, the comment leaves \x05 and its
    // start and end annotations give nothing. With every part, the box comes first, then the main
    // text, headers and footers, the endnote as " endword " and the comment's two paragraphs.
    EXPECT_EQ(documentTextFromBytes(bytes), "before after\x02\x05\rsecond\fthird\r");
    // Each section's headers, then its footers, as the file keeps them.
    EXPECT_EQ(documentTextFromBytes(bytes, TextParts::all()),
        "boxword\rbefore after\x02\x05\rsecond\fthird\rhdrword\rfirstpage\rftrword\r"
        "secondfooter\r endword commentword\rmore\r");
    // Each part is listed with the words expected when it is read on its own.
    fixture::expectEachPartAlone(bytes,
        {{TextPart::Headers, {"hdrword", "firstpage"}},
            {TextPart::Footers, {"ftrword", "secondfooter"}}, {TextPart::TextBoxes, {"boxword"}},
            {TextPart::Endnotes, {"endword"}}, {TextPart::Comments, {"commentword"}}});

    // A hidden run's box, note and comment are hidden with it.
    const std::string hidden = "<w:p><w:r><w:rPr><w:vanish/></w:rPr>" + box + "<w:footnote><w:p>"
        + run("<w:t>note</w:t>") + "</w:p></w:footnote></w:r></w:p>";
    // Even with every part, only the empty paragraph's mark is left.
    EXPECT_EQ(documentTextFromBytes(wordXml(hidden), TextParts::all()), "\r");
}

TEST(Word2003Reader, SaysWhyADocumentCannotBeRead)
{
    const std::string whole = wordXml(paragraph("text"));
    // An empty string means the document was read without failure.
    EXPECT_EQ(failureOf(whole), "");
    // Cutting 30 characters off the end leaves elements unclosed, which is reported as bad XML.
    EXPECT_NE(failureOf(whole.substr(0, whole.size() - 30)).find("the XML document: bad XML"),
        std::string::npos);
    // A w:t closed by </w:r> is mismatched XML.
    EXPECT_NE(failureOf(wordXml("<w:p><w:r><w:t>unclosed</w:r></w:p>")).find("bad XML"),
        std::string::npos);
    std::string deep;
    // 600 unclosed table, row and cell start tags open 1,800 nested elements inside the body; the
    // depth check reports this rather than the missing end tags.
    for (int i = 0; i < 600; ++i)
        deep += "<w:tbl><w:tr><w:tc>";
    EXPECT_NE(failureOf(wordXml(deep)).find("nested deeper than"), std::string::npos);
    std::string styles;
    // i runs from 0 to 100,000 inclusive, which makes 100,001 styles, one more than the limit the
    // message names; all of them share one id.
    for (int i = 0; i <= 100'000; ++i)
        styles += "<w:style w:styleId=\"s\"/>";
    EXPECT_EQ(failureOf(wordXml("", {.styles = styles})),
        "The document is damaged: it defines more than 100000 styles and list levels");
    // The Word 2003 namespace named, but not for the root.
    EXPECT_EQ(failureOf("<w:wordDocument xmlns:w=\"urn:other\"><x "
                        "xmlns=\"http://schemas.microsoft.com/office/word/2003/wordml\"/>"
                        "</w:wordDocument>"),
        "Not a Word document: the XML document is not a Word 2003 document");
}

// A Letter page whose text column is width twips wide.
std::string pageWithTextWidth(int width)
{
    // The page is 12,240 twips wide and 15,840 high, and the two margins split what the column
    // leaves, with an odd twip going to the right. For 6,060 that gives 3,090 and 3,090; for 8,640
    // it gives 1,800 each.
    const int margin = (12240 - width) / 2;
    return "<w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:left=\"" + std::to_string(margin)
        + "\" w:right=\"" + std::to_string(12240 - width - margin) + "\"/>";
}

Lines linesOf(const std::string& bytes)
{
    // Each line of the result ends in '\n', which is dropped from the slices below.
    const std::string text = documentLinesFromBytes(bytes);
    Lines lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Joins times copies with single spaces and no space at either end: ("ab", 3) gives "ab ab ab", 8
// characters.
std::string repeated(const std::string& word, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += (i ? " " : "") + word;
    return text;
}

TEST(Word2003Lines, AParagraphWrapsAtItsSectionsWidth)
{
    // 40 nine-letter words and 39 spaces make 399 characters, far more than one line at any width
    // tried here.
    const std::string text = repeated("abcdefghi", 40);
    const auto linesAt = [&](const std::string& section) {
        return linesOf(wordXml(paragraph(text) + "<w:sectPr>" + section + "</w:sectPr>")).size();
    };
    // Word 2003's Normal where the document states nothing: 12 pt Times New Roman on Letter.
    const std::size_t byDefault = linesAt("");
    EXPECT_GT(byDefault, 1u);
    // 8,640 twips leaves 1,800 on each side, the same as the default Letter layout, so the line
    // count must match.
    EXPECT_EQ(linesAt(pageWithTextWidth(8640)), byDefault);
    // Half the width must give more lines.
    EXPECT_GT(linesAt(pageWithTextWidth(4320)), byDefault);
    // Two columns with 720 twips between them leave (8,640 - 720) / 2 = 3,960 twips each, narrower
    // than one full column.
    EXPECT_GT(
        linesAt(pageWithTextWidth(8640) + "<w:cols w:num=\"2\" w:space=\"720\"/>"), byDefault);
}

// The same text, formatted the same way, breaks into the same lines as the package would.
TEST(Word2003Lines, LinesMatchThoseOfTheSamePackage)
{
    // 60 two-letter words make 179 characters; the long word is 79 characters with no space in it.
    const std::string words = repeated("ab", 60);
    const std::string longWord = repeated("abcdefghi", 8);
    const std::string cellText = "abcdefghijklmnopqrstuvwxyz";
    const std::string grid
        = "<w:tblGrid><w:gridCol w:w=\"2676\"/><w:gridCol w:w=\"2676\"/></w:tblGrid>";
    // Builds the same body for both formats, with only the spelling of the first-line indent and
    // of the vertical merge passed in. It covers an indented paragraph, a right tab at 5,000, the
    // Big paragraph, and a two-column table whose second column is merged down.
    const auto body = [&](const std::string& listProperties, const std::string& merge,
                          const std::string& continued) {
        return "<w:p><w:pPr><w:ind w:left=\"1200\" w:" + std::string(listProperties) + "/></w:pPr>"
            + run("<w:t>" + words + "</w:t>") + "</w:p>"
            + "<w:p><w:pPr><w:tabs><w:tab w:val=\"right\" w:pos=\"5000\"/></w:tabs></w:pPr>"
            + run("<w:t>a</w:t><w:tab/><w:t>" + words + "</w:t>") + "</w:p>"
            + "<w:p><w:pPr><w:pStyle w:val=\"Big\"/></w:pPr>" + run("<w:t>" + longWord + "</w:t>")
            + "</w:p><w:tbl>" + grid + "<w:tr><w:tc>" + paragraph(cellText)
            + "</w:tc><w:tc><w:tcPr>" + merge + "</w:tcPr>" + paragraph("merged")
            + "</w:tc></w:tr><w:tr><w:tc>" + paragraph("row two") + "</w:tc><w:tc><w:tcPr>"
            + continued + "</w:tcPr>" + paragraph("covered") + "</w:tc></w:tr></w:tbl>";
    };
    // 40 half-points, so 20 pt, in bold; the same style text goes into both formats.
    const std::string big
        = "<w:style w:type=\"paragraph\" w:styleId=\"Big\"><w:rPr><w:sz w:val=\"40\"/><w:b/>"
          "</w:rPr></w:style>";

    // The package sets Courier New at 10 pt (20 half-points) as its document defaults, with a
    // 6,060-twip column.
    fixture::Docx docx;
    docx.styles = "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Courier New\" "
                  "w:hAnsi=\"Courier New\"/><w:sz w:val=\"20\"/></w:rPr></w:rPrDefault>"
                  "</w:docDefaults>"
        + big;
    docx.section = pageWithTextWidth(6060);
    docx.body = body("firstLine=\"360\"", "<w:vMerge w:val=\"restart\"/>", "<w:vMerge/>");
    const Lines expected = linesOf(fixture::makeDocx(docx));
    // Makes sure the comparison covers real wrapping rather than a few short lines.
    ASSERT_GT(expected.size(), 10u);

    // The Word 2003 form of the same defaults: default fonts in w:fonts with the h-ansi spelling,
    // and the size in the default Normal style.
    Head head;
    head.fonts = "<w:defaultFonts w:ascii=\"Courier New\" w:h-ansi=\"Courier New\"/>";
    head.styles = "<w:style w:type=\"paragraph\" w:default=\"on\" w:styleId=\"Normal\"><w:rPr>"
                  "<w:sz w:val=\"20\"/></w:rPr></w:style>"
        + big;
    EXPECT_EQ(
        linesOf(wordXml(body("first-line=\"360\"", "<w:vmerge w:val=\"restart\"/>", "<w:vmerge/>")
                + "<w:sectPr>" + pageWithTextWidth(6060) + "</w:sectPr>",
            head)),
        expected);
}

TEST(Word2003Lines, ListLabelsWordShowedTakeRoom)
{
    const std::string words = repeated("ab", 30); // "ab ab ...": word k ends at 3k - 1
    Head head;
    head.fonts = "<w:defaultFonts w:ascii=\"Courier New\"/>";
    head.styles = "<w:style w:type=\"paragraph\" w:default=\"on\" w:styleId=\"Normal\"><w:rPr>"
                  "<w:sz w:val=\"20\"/></w:rPr></w:style>";
    // Level 0 indents 1,200 twips with 360 hanging, so the label starts 360 twips left of the
    // text.
    head.lists = "<w:listDef w:listDefId=\"3\"><w:lvl w:ilvl=\"0\"><w:pPr><w:ind w:left=\"1200\" "
                 "w:hanging=\"360\"/></w:pPr></w:lvl></w:listDef><w:list w:ilfo=\"1\"><w:ilst "
                 "w:val=\"3\"/></w:list>";
    // A level-0 item of list 1 whose shown label is given as label, followed by a section with a
    // 6,060-twip column.
    const auto item = [&](const std::string& label) {
        return "<w:p><w:pPr><w:listPr><w:ilvl w:val=\"0\"/><w:ilfo w:val=\"1\"/><wx:t wx:val=\""
            + label + "\"/></w:listPr></w:pPr>" + run("<w:t>" + words + "</w:t>") + "</w:p>"
            + "<w:sectPr>" + pageWithTextWidth(6060) + "</w:sectPr>";
    };
    // The list's indent leaves 40 characters a line: thirteen words. The label hangs in the
    // indent before the text; one too wide for it pushes the text to the next default stop.
    EXPECT_EQ(linesOf(wordXml(item("1."), head))[0], repeated("ab", 13) + " ");
    // At 120 twips a character, (6,060 - 1,200) / 120 leaves 40 characters; the 13th word ends at
    // 38 and its space still fits, while a 14th would end at 41. "Item 1." is wider than the 360
    // hanging indent, so the text starts further right and holds only 11 words.
    EXPECT_EQ(linesOf(wordXml(item("Item 1."), head))[0], repeated("ab", 11) + " ");
}

// Some writers give grid columns no width: a cell then takes its own.
TEST(Word2003Lines, CellsWithoutGridWidthsTakeTheirOwn)
{
    Head head;
    // Courier New at 10 pt, as in the other line tests.
    head.fonts = "<w:defaultFonts w:ascii=\"Courier New\"/>";
    head.styles = "<w:style w:type=\"paragraph\" w:default=\"on\" w:styleId=\"Normal\"><w:rPr>"
                  "<w:sz w:val=\"20\"/></w:rPr></w:style>";
    // 2,676 twips less the cell margins hold 20 characters.
    const std::string table
        = "<w:tbl><w:tblGrid><w:gridCol w:val=\"2676\"/></w:tblGrid><w:tr><w:tc>"
          "<w:tcPr><w:tcW w:w=\"2676\" w:type=\"dxa\"/></w:tcPr>"
        + paragraph("abcdefghijklmnopqrstuvwxyz") + "</w:tc></w:tr></w:tbl>";
    // The gridCol gives w:val rather than w:w, so the cell's tcW sets the width; the 26 letters,
    // with no space among them, break after the 20th.
    EXPECT_EQ(linesOf(wordXml(table, head)), (Lines{"abcdefghijklmnopqrst", "uvwxyz"}));
}

} // namespace
} // namespace lindenmoor
