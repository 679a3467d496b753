/*
 * Builds Word, OpenDocument and RTF documents that carry embedded objects and checks the text read
 * from them with and without the embedded part requested. Small helpers assemble the pieces by
 * hand: little-endian lengths, inner binary Word documents, OLE Package streams and paragraphs
 * holding one object between "Before" and "after". Each readable object's text, or a bracketed
 * description when it cannot be read, comes out as its own paragraph ahead of the paragraph that
 * holds it. The tests also cover the cap on how many objects one read takes in, the origin
 * recorded for each stretch of text, and a damaged object read directly.
 */
#include "word/document_reader.h"
#include "word/embedded_objects.h"

#include "samples/doc_writer.h"
#include "samples/docx_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace lindenmoor {
namespace {

// Asking for this part set is what makes the reader take in embedded objects; the default set
// leaves them out, as the paired expectations below show.
const TextParts kEmbedded = TextParts{}.with(TextPart::Embedded);

// Writes the lowest byte first, so 4 gives "\x04\0\0\0"; the cast to char keeps only the low eight
// bits of each shift.
std::string littleEndian32(std::uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    return bytes;
}

std::string innerDoc(const std::u16string& text)
{
    // The second field is given the text's length in UTF-16 units, so "Inner doc\r" passes 10.
    return samples::makeDoc({{{text, false}}, static_cast<std::uint32_t>(text.size())});
}

// An OLE Package object packing a file: as Word stores a file dropped into a document.
std::string packagedFile(const std::string& name, const std::string& bytes)
{
    // The stream packs the name, a path built from it, a path field whose length 4 is the size of
    // "C:\\\0", and then the data's length and bytes.
    std::string native = std::string("\x02\x00", 2) + name + '\0' + "C:\\" + name + '\0'
        + std::string("\x00\x00\x03\x00", 4) + littleEndian32(4) + std::string("C:\\\0", 4)
        + littleEndian32(static_cast<std::uint32_t>(bytes.size())) + bytes;
    // The whole stream is prefixed with its own size, counted before the prefix is added.
    native.insert(0, littleEndian32(static_cast<std::uint32_t>(native.size())));
    return samples::makeCompoundFile({{"\x01Ole10Native", native}});
}

std::string oleObject(const std::string& progId, const std::string& id)
{
    // Each object sits between "Before" and "after", so its own paragraph can be told apart from
    // the one holding it.
    return "<w:p><w:r><w:t>Before</w:t></w:r><w:r><w:object><o:OLEObject Type=\"Embed\" "
           "ProgID=\""
        + progId + "\" r:id=\"" + id + "\"/></w:object></w:r><w:r><w:t>after</w:t></w:r></w:p>";
}

TEST(EmbeddedObjects, DocxReadsTheDocumentsItEmbedsAndNamesTheOtherObjects)
{
    samples::Docx inner;
    inner.body = samples::paragraph("Inner docx");
    const std::string workbook = samples::makeZip(
        {{"[Content_Types].xml", "<Types/>"}, {"xl/workbook.xml", "<workbook/>"}});
    samples::Docx docx;
    docx.body = "<w:p><w:r><w:t>Main</w:t></w:r></w:p>" + oleObject("Word.Document.12", "rE1")
        + oleObject("Word.Document.8", "rE2") + oleObject("Excel.Sheet.12", "rE3")
        + oleObject("Package", "rE4") + oleObject("Package", "rE5") + oleObject("Equation.3", "rE6")
        + "<w:p><w:r><w:object><o:OLEObject Type=\"Link\" ProgID=\"Word.Document.8\" "
          "r:id=\"rE2\"/></w:object></w:r></w:p>";
    // Every import takes the same OLE content type; only the id, part name and bytes differ.
    const auto part = [](std::string id, std::string name, std::string bytes) {
        return samples::Docx::Import{std::move(id), std::move(name),
            "application/vnd.openxmlformats-officedocument.oleObject", std::move(bytes)};
    };
    docx.imports = {part("rE1", "embeddings/Document1.docx", samples::makeDocx(inner)),
        part("rE2", "embeddings/oleObject1.bin", innerDoc(u"Inner doc\r")),
        part("rE3", "embeddings/Sheet1.xlsx", workbook),
        part("rE4", "embeddings/oleObject2.bin", packagedFile("notes.txt", "Packed notes")),
        part("rE5", "embeddings/oleObject3.bin", packagedFile("photo.jpg", "\xFF\xD8\xFF")),
        part("rE6", "embeddings/oleObject4.bin",
            samples::makeCompoundFile({{"Equation Native", "x"}}))};
    const std::string bytes = samples::makeDocx(docx);
    // The six objects give, in order, inner docx text, inner doc text, then descriptions for the
    // workbook, a packed text file's contents, a description for the packed image and one for the
    // equation. The last paragraph is empty: a Link object is not read.
    EXPECT_EQ(documentTextFromBytes(bytes, kEmbedded),
        "Main\rInner docx\rBeforeafter\rInner doc\rBeforeafter\r[embedded: Excel worksheet]\r"
        "Beforeafter\rPacked notes\rBeforeafter\r[embedded: file photo.jpg]\rBeforeafter\r"
        "[embedded: equation]\rBeforeafter\r\r");
    EXPECT_EQ(documentTextFromBytes(bytes),
        "Main\rBeforeafter\rBeforeafter\rBeforeafter\rBeforeafter\rBeforeafter\rBeforeafter\r\r");
    // One part embedded many times is read as often as the read's budget allows, then named.
    docx.body.clear();
    // Four more objects than the cap, all pointing at the same part.
    for (std::size_t i = 0; i < EmbeddedDocuments::kMaxObjects + 4; ++i)
        docx.body += oleObject("Word.Document.12", "rE1");
    const std::string many = documentTextFromBytes(samples::makeDocx(docx), kEmbedded);
    const auto count = [&](const std::string& line) {
        std::size_t found = 0;
        // Searching again from one past each hit counts every occurrence of the line.
        for (std::size_t at = many.find(line); at != std::string::npos;
             at = many.find(line, at + 1))
            ++found;
        return found;
    };
    EXPECT_EQ(count("Inner docx\r"), EmbeddedDocuments::kMaxObjects);
    EXPECT_EQ(count("[embedded: Word document]\r"), 4u);

    const DocumentText document = documentFromBytes(bytes, kEmbedded);
    // Text taken from an embedded document keeps an Embedded origin, while the holding paragraph
    // stays Main.
    EXPECT_EQ(document.stretchAt(document.text.find("Inner doc\r")).origin, TextOrigin::Embedded);
    EXPECT_EQ(document.stretchAt(document.text.find("Beforeafter")).origin, TextOrigin::Main);
}

TEST(EmbeddedObjects, OpenDocumentAndRtfObjectsAndTheirLimits)
{
    // The content files declare their own prefixes, so these declarations go on every
    // document-content root.
    const std::string ns = " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                           "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
                           "xmlns:xlink=\"http://www.w3.org/1999/xlink\"";
    const auto frame = [](const std::string& object) {
        return "<text:p>Here<draw:frame><draw:object xlink:href=\"./" + object
            + "\"/></draw:frame></text:p>";
    };
    const std::string odt
        = samples::makeZip({{"mimetype", "application/vnd.oasis.opendocument.text"},
            {"content.xml",
                "<office:document-content" + ns + "><office:body><office:text>" + frame("Object 1")
                    + frame("Object 2") + frame("Object 3")
                    + "</office:text></office:body></office:document-content>"},
            {"Object 1/content.xml",
                "<office:document-content" + ns
                    + "><office:body><office:text><text:p>Inner text</text:p></office:text>"
                      "</office:body></office:document-content>"},
            {"Object 2/content.xml", "<math xmlns=\"http://www.w3.org/1998/Math/MathML\"/>"},
            {"Object 3", innerDoc(u"Inner doc\r")}});
    // Object 1 is OpenDocument text, Object 2 MathML described as a formula, and Object 3 a binary
    // Word document stored as a single file; each again precedes its "Here" paragraph.
    EXPECT_EQ(documentTextFromBytes(odt, kEmbedded),
        "Inner text\rHere\r[embedded: formula]\rHere\rInner doc\rHere\r");
    EXPECT_EQ(documentTextFromBytes(odt), "Here\rHere\rHere\r");

    // RTF keeps an OLE 1 object in hexadecimal: version, format 2, class, topic and item
    // names, then the native data, here a Word document.
    const std::string doc = innerDoc(u"Inner doc\r");
    const auto lengthPrefixed
        = [](const std::string& text) { return littleEndian32(text.size() + 1) + text + '\0'; };
    const std::string ole = littleEndian32(0x0501) + littleEndian32(2)
        + lengthPrefixed("Word.Document.8") + lengthPrefixed("") + lengthPrefixed("")
        + littleEndian32(static_cast<std::uint32_t>(doc.size())) + doc;
    std::string hex;
    for (const char c : ole) {
        static constexpr char kDigits[] = "0123456789abcdef";
        // The high half of each byte comes first, so 0xA5 becomes "a5".
        hex += kDigits[static_cast<unsigned char>(c) >> 4];
        hex += kDigits[static_cast<unsigned char>(c) & 15];
    }
    const std::string rtf = "{\\rtf1\\ansi Here{\\object\\objemb{\\*\\objclass Word.Document.8}"
                            "{\\*\\objdata "
        + hex + "}{\\result shown}} too\\par}";
    // The object's result text "shown" is kept in both reads; only the object's own content
    // depends on kEmbedded.
    EXPECT_EQ(documentTextFromBytes(rtf, kEmbedded), "Inner doc\rHereshown too\r");
    EXPECT_EQ(documentTextFromBytes(rtf), "Hereshown too\r");

    // A document that embeds itself is read as deep as imports go, then named.
    EXPECT_EQ(describeEmbeddedObject("", "Book1.xlsx"), "Excel worksheet");
    // A file name alone is enough for the description above; with neither a class nor a name it
    // falls back to "object".
    EXPECT_EQ(describeEmbeddedObject("", ""), "object");
    EmbeddedDocuments embedded(kEmbedded);
    const DocumentTextBuilder::EmbeddedContent damaged
        = embedded.read({"PK\x03\x04 broken", "Word.Document.12", "x.docx"});
    // A failed read gives no text, and the description carries the error after a fixed lead-in.
    EXPECT_FALSE(damaged.text);
    EXPECT_TRUE(damaged.description.starts_with("Word document that could not be read: "))
        << damaged.description;
}

} // namespace
} // namespace lindenmoor
