// A Word package saved as one XML file reads as the package it holds: the same text, parts and
// lines as the .docx.

#include "word/docx/flat_package.h"

#include "samples/flat_package_writer.h"
#include "tests/support/docx_fixture.h"
#include "tests/support/failures.h"
#include "word/document_lines.h"
#include "word/document_reader.h"

#include <gtest/gtest.h>

namespace lindenmoor {
namespace {

// Packs into one document escaped markup, a footnote reference, hidden text, alternate content, a
// field with its result, a narrow table cell, an imported RTF chunk and long paragraphs, so that
// one comparison covers each of them.
fixture::Docx richDocument()
{
    const std::string shapes
        = "<w:r><mc:AlternateContent xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/"
          "wordprocessingShape\"><mc:Choice Requires=\"wps\"><w:t>[shape]</w:t></mc:Choice>"
          "<mc:Fallback><w:t>[vml]</w:t></mc:Fallback></mc:AlternateContent></w:r>";
    fixture::Docx docx{fixture::paragraph("A first paragraph &amp; &lt;markup&gt;")
        + "<w:p><w:r><w:t xml:space=\"preserve\">noted </w:t></w:r><w:r><w:footnoteReference "
          "w:id=\"1\"/></w:r><w:r><w:rPr><w:vanish/></w:rPr><w:t>hidden</w:t></w:r>"
        + shapes
        + "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> PAGE "
          "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>7"
          "</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>"
        + "<w:tbl><w:tr><w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr>"
        + fixture::paragraph("a cell whose words wrap in its narrow column, line after line")
        + "</w:tc></w:tr></w:tbl><w:altChunk r:id=\"rtf\"/>"
        + fixture::paragraph(std::string(60, 'x') + " words enough to wrap, " + std::string(40, 'y')
            + " and more words after them to wrap again")};
    docx.footnotes = "<w:footnote w:id=\"1\"><w:p><w:r><w:footnoteRef/></w:r><w:r><w:t "
                     "xml:space=\"preserve\"> The note.</w:t></w:r></w:p></w:footnote>";
    docx.comments = "<w:comment w:id=\"0\">" + fixture::paragraph("a comment") + "</w:comment>";
    docx.headersFooters = {{"h1", true, fixture::paragraph("The header")}};
    // The page is 8000 twips wide with 1000 on each side, leaving 6000 for text, so long
    // paragraphs wrap onto several lines.
    docx.section = "<w:headerReference w:type=\"default\" r:id=\"h1\"/><w:pgSz w:w=\"8000\" "
                   "w:h=\"15840\"/><w:pgMar w:left=\"1000\" w:right=\"1000\"/>";
    docx.imports = {{"rtf", "chunk.rtf", "application/rtf", "{\\rtf1\\ansi imported\\par}"}};
    // A default size of 28 half-points (14 points) fits fewer characters to a line and adds to the
    // wrapping.
    docx.styles = "<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val=\"28\"/></w:rPr>"
                  "</w:rPrDefault></w:docDefaults>";
    return docx;
}

TEST(FlatPackage, ReadsAsThePackageItHolds)
{
    const std::string docx = fixture::makeDocx(richDocument());
    // The same package, turned into its single-XML form, so every read below can be compared with
    // the zipped original.
    const std::string flat = samples::flatPackageOf(docx);
    // Both the default parts and every part must agree, so headers, comments and notes from the
    // flat form count as well.
    for (const TextParts parts : {TextParts(), TextParts::all()})
        EXPECT_EQ(documentTextFromBytes(flat, parts), documentTextFromBytes(docx, parts));
    // Hidden text is dropped, the footnote reference becomes \x02, the Choice wins over its
    // Fallback, the field shows its result 7, \a marks close the table, and the RTF chunk gives
    // "imported".
    EXPECT_EQ(documentTextFromBytes(flat),
        "A first paragraph & <markup>\rnoted \x02[shape]7\ra cell whose words wrap in its narrow "
        "column, line after line\r\a\r\aimported\r"
            + std::string(60, 'x') + " words enough to wrap, " + std::string(40, 'y')
            + " and more words after them to wrap again\r The note. ");
    const std::string lines = documentLinesFromBytes(flat);
    EXPECT_EQ(lines, documentLinesFromBytes(docx));
    // More than eight line breaks shows the narrow page really wrapped the text, so equal line
    // listings are not trivially empty.
    EXPECT_GT(std::count(lines.begin(), lines.end(), '\n'), 8);
}

TEST(FlatPackage, BindsNamespacesAPartTakesFromThePackage)
{
    // The prefixes a part uses may be declared around it; Word's markup-compatibility names
    // them in attribute values too.
    const std::string flat
        = "<pkg:package xmlns:pkg=\"http://schemas.microsoft.com/office/2006/xmlPackage\" "
          "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
          "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
          "xmlns:x=\"urn:understood-by-nobody\">"
          "<pkg:part pkg:name=\"/_rels/.rels\" "
          "pkg:contentType=\"application/vnd.openxmlformats-package.relationships+xml\">"
          "<pkg:xmlData><Relationships "
          "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
          "Id=\"r1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
          "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>"
          "</pkg:xmlData></pkg:part>"
          "<pkg:part pkg:name=\"/word/media/image1.png\" pkg:contentType=\"image/png\">"
          "<pkg:binaryData>iVBORw0KGgo=</pkg:binaryData></pkg:part>"
          "<pkg:part pkg:name=\"/word/document.xml\" pkg:contentType=\"application/"
          "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"><pkg:xmlData>"
          "<w:document mc:Ignorable=\"x\"><w:body><w:p><w:r><w:t xml:space=\"preserve\">tab "
          "&#9;&quot;quoted&quot; </w:t></w:r><w:r><mc:AlternateContent><mc:Choice "
          "Requires=\"x\"><w:t>[unknown]</w:t></mc:Choice><mc:Choice Requires=\"w\"><w:t>[known]"
          "</w:t></mc:Choice></mc:AlternateContent></w:r></w:p></w:body></w:document>"
          "</pkg:xmlData></pkg:part></pkg:package>";
    // The character references decode to a tab and quotes; the Choice that requires the ignorable,
    // unknown prefix is passed over for the one requiring w.
    EXPECT_EQ(documentTextFromBytes(flat), "tab \t\"quoted\" [known]\r");
}

TEST(FlatPackage, RefusesWhatIsNotAWholePackage)
{
    const std::string start = "<?xml version=\"1.0\"?><pkg:package "
                              "xmlns:pkg=\"http://schemas.microsoft.com/office/2006/xmlPackage\">";
    // A part left open is reported as bad XML in the package, with the byte offset and the
    // unclosed element.
    EXPECT_EQ(fixture::failureOf(start + "<pkg:part pkg:name=\"/word/document.xml\">"),
        "The document is damaged: the package: bad XML at byte 138: the part ends inside the "
        "element <pkg:part>");
    EXPECT_EQ(fixture::failureOf(start + "<pkg:part/></pkg:package>"),
        "The document is damaged: a part of the package has no name");
    // Two parts with one name cannot both be placed in the package.
    EXPECT_EQ(fixture::failureOf(start
                  + "<pkg:part pkg:name=\"/a.xml\"/><pkg:part pkg:name=\"/a.xml\"/></pkg:package>"),
        "The document is damaged: the parts cannot be put together (a.xml: File already exists)");
    // The package namespace appearing only in a comment does not make the file a package; the root
    // element decides.
    EXPECT_EQ(
        fixture::failureOf("<?xml version=\"1.0\"?><other:package xmlns:other=\"urn:x\">"
                           "<!-- schemas.microsoft.com/office/2006/xmlPackage --></other:package>"),
        "Not a Word document: the XML file is not a Word package");
    // A package with no parts at all must fail, though the message is not pinned here.
    EXPECT_NE(fixture::failureOf(start + "</pkg:package>"), "");
}

} // namespace
} // namespace lindenmoor
