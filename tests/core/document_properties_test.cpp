/*
 * Tests reading document properties such as title, author, dates and counts from several formats:
 * .doc compound files, zipped and flat packages (strict ones too), OpenDocument and its flat form,
 * RTF, web pages, MIME messages and Word 2003 XML. Each case turns bytes into DocumentProperties,
 * and named maps every property that has a value to its name, so each expectation is a plain map.
 * DocumentProperties' own setters are checked for how they trim text, drop bad counts and bring
 * dates to one ISO form. Files that cannot be read must fail with the same message the text reader
 * gives for the same bytes.
 */
#include "word/document_properties_reader.h"

#include "samples/doc_writer.h"
#include "samples/docx_writer.h"
#include "samples/flat_package_writer.h"
#include "tests/support/failures.h"

#include <gtest/gtest.h>

#include <map>

namespace lindenmoor {
namespace {

using fixture::errorOf;
using P = DocumentProperty;

// The properties held, by name, as the command line writes them.
std::map<std::string, std::string> named(const DocumentProperties& properties)
{
    // Walks every property index below kDocumentPropertyCount and keeps only those holding a
    // value, so an empty map means nothing was found.
    std::map<std::string, std::string> values;
    for (std::size_t i = 0; i < kDocumentPropertyCount; ++i) {
        const auto property = static_cast<DocumentProperty>(i);
        if (const auto& value = properties.get(property))
            values[std::string(documentPropertyName(property))] = *value;
    }
    return values;
}

std::map<std::string, std::string> propertiesOf(std::string_view bytes)
{
    return named(documentPropertiesFromBytes(bytes));
}

// Stores one text through setIsoDate and returns what was kept, or "(none)" when nothing was
// stored.
std::string isoDate(std::string_view text)
{
    DocumentProperties properties;
    properties.setIsoDate(P::Created, text);
    return properties.get(P::Created).value_or("(none)");
}

TEST(DocumentProperties, DatesCountsAndTextsAreKeptInOneForm)
{
    EXPECT_EQ(isoDate("2024-03-01T09:30:00Z"), "2024-03-01T09:30:00Z");
    // Surrounding spaces are trimmed and the fraction of a second is dropped.
    EXPECT_EQ(isoDate(" 2024-03-01T09:30:00.1234567Z "), "2024-03-01T09:30:00Z");
    // The offset is taken off to reach UTC: 01:30 at +02:00 is 23:30 the day before, and 2024
    // being a leap year, that day is February 29.
    EXPECT_EQ(isoDate("2024-03-01T01:30:00+02:00"), "2024-02-29T23:30:00Z"); // a leap day
    // An offset without a colon is read too: 22:15 plus three hours crosses midnight and the year.
    EXPECT_EQ(isoDate("2023-12-31T22:15:00-0300"), "2024-01-01T01:15:00Z");
    EXPECT_EQ(isoDate("2015-03-01T17:26:12.61"), "2015-03-01T17:26:12"); // local, no zone
    EXPECT_EQ(isoDate("2024-03-01T09:30"), "2024-03-01T09:30:00");
    EXPECT_EQ(isoDate("2024-03-01"), "2024-03-01");
    // February 30 is no real date, so the text is kept exactly as given instead of being brought
    // to the one form.
    EXPECT_EQ(isoDate("2024-02-30T09:30:00Z"), "2024-02-30T09:30:00Z"); // no date: as it is
    EXPECT_EQ(isoDate("yesterday"), "yesterday");
    EXPECT_EQ(isoDate("   "), "(none)");

    DocumentProperties properties;
    properties.set(P::Title, "  Annual report \r\n");
    properties.set(P::Subject, "");
    properties.set(P::Pages, "12");
    properties.set(P::Words, "many");
    properties.setCount(P::Lines, -1);
    // A file time counts 100-nanosecond intervals since 1601-01-01 UTC; a time of zero, as for
    // Created below, stores no date.
    properties.setFileTime(P::Modified, 133'537'590'000'000'000); // 2024-03-01T09:30:00Z
    properties.setFileTime(P::Created, 0);
    // Only three values survive: the title trimmed of spaces and line ends, the page count, and
    // the time given as a UTC date. The empty subject, the word count that is no number, the
    // negative line count and the zero time are all dropped.
    EXPECT_EQ(named(properties),
        (std::map<std::string, std::string>{
            {"title", "Annual report"}, {"pages", "12"}, {"modified", "2024-03-01T09:30:00Z"}}));
}

// The core part: description comes out as "comments", creator as "author" and lastModifiedBy as
// "last_saved_by", and "&amp;" must arrive decoded.
const std::string kCore
    = "<dc:title>Annual report</dc:title><dc:subject>Results</dc:subject>"
      "<dc:creator>Ann Émile</dc:creator><cp:keywords>money; year</cp:keywords>"
      "<dc:description>Draft &amp; final</dc:description><cp:category>Reports</cp:category>"
      "<cp:lastModifiedBy>Bo</cp:lastModifiedBy><cp:revision>7</cp:revision>"
      "<dcterms:created xsi:type=\"dcterms:W3CDTF\">2024-03-01T09:30:00Z</dcterms:created>"
      "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">2024-03-02T10:00:00Z</dcterms:modified>";
// The HeadingPairs vector is not a property and must not turn up in the result.
const std::string kApp = "<Template>Normal.dotm</Template><Pages>3</Pages><Words>420</Words>"
                         "<Characters>2400</Characters><Application>Microsoft Office Word"
                         "</Application><Lines>20</Lines><Paragraphs>5</Paragraphs>"
                         "<Company>Lindenmoor</Company><Manager>Cy</Manager>"
                         "<HeadingPairs><vt:vector xmlns:vt=\"urn:v\" size=\"1\"><vt:variant>"
                         "<vt:lpstr>Title</vt:lpstr></vt:variant></vt:vector></HeadingPairs>";
// Expected from the core and app parts together; the same map must come from the zipped package,
// its flat form and its strict form.
const std::map<std::string, std::string> kPackageProperties
    = {{"title", "Annual report"}, {"subject", "Results"}, {"author", "Ann Émile"},
        {"keywords", "money; year"}, {"comments", "Draft & final"}, {"category", "Reports"},
        {"last_saved_by", "Bo"}, {"revision", "7"}, {"created", "2024-03-01T09:30:00Z"},
        {"modified", "2024-03-02T10:00:00Z"}, {"template", "Normal.dotm"}, {"pages", "3"},
        {"words", "420"}, {"characters", "2400"}, {"application", "Microsoft Office Word"},
        {"lines", "20"}, {"paragraphs", "5"}, {"company", "Lindenmoor"}, {"manager", "Cy"}};

TEST(DocumentProperties, PackagesGiveTheirCoreAndExtendedProperties)
{
    samples::Docx docx{.body = samples::paragraph("text")};
    // A package without core or app parts gives no properties and no error.
    EXPECT_TRUE(propertiesOf(samples::makeDocx(docx)).empty());
    docx.coreProperties = kCore;
    docx.appProperties = kApp;
    EXPECT_EQ(propertiesOf(samples::makeDocx(docx)), kPackageProperties);
    EXPECT_EQ(propertiesOf(samples::flatPackageOf(samples::makeDocx(docx))), kPackageProperties);
    docx.strict = true;
    EXPECT_EQ(propertiesOf(samples::makeDocx(docx)), kPackageProperties);

    // A package that is no Word document is refused as its text is.
    docx.strict = false;
    // With a spreadsheet's main content type, the properties reader must refuse with the same
    // message failureOf gives for the text.
    docx.mainContentType
        = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
    EXPECT_EQ(errorOf([&] { documentPropertiesFromBytes(samples::makeDocx(docx)); }),
        fixture::failureOf(samples::makeDocx(docx)));
    // Damaged properties are damage, said as for any part.
    docx.mainContentType
        = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
    // A cut-off core part is damage, and the message names the part's path.
    docx.coreProperties = "<dc:title>cut";
    EXPECT_NE(errorOf([&] {
        documentPropertiesFromBytes(samples::makeDocx(docx));
    }).find("docProps/core.xml"),
        std::string::npos);
}

// OpenDocument meta: keyword elements are joined with ", ", initial-creator becomes the author,
// dc:creator the last saver and editing-cycles the revision; the table count is not kept.
const std::string kMeta
    = "<?xml version=\"1.0\"?><office:document-meta "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\" "
      "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><office:meta>"
      "<meta:generator>LibreOffice/7.4</meta:generator><dc:title>Minutes</dc:title>"
      "<meta:keyword>board</meta:keyword><meta:keyword>2024</meta:keyword>"
      "<meta:initial-creator>Ann</meta:initial-creator><dc:creator>Bo</dc:creator>"
      "<meta:creation-date>2024-03-01T09:30:00.25</meta:creation-date>"
      "<dc:date>2024-03-02T10:00:00+01:00</dc:date><meta:editing-cycles>4</meta:editing-cycles>"
      "<meta:document-statistic meta:page-count=\"2\" meta:word-count=\"300\" "
      "meta:character-count=\"1800\" meta:paragraph-count=\"9\" meta:table-count=\"1\"/>"
      "</office:meta></office:document-meta>";
// The creation date has no zone, so it stays local and loses its fraction; dc:date's +01:00 moves
// 10:00 to 09:00Z.
const std::map<std::string, std::string> kMetaProperties = {{"application", "LibreOffice/7.4"},
    {"title", "Minutes"}, {"keywords", "board, 2024"}, {"author", "Ann"}, {"last_saved_by", "Bo"},
    {"created", "2024-03-01T09:30:00"}, {"modified", "2024-03-02T09:00:00Z"}, {"revision", "4"},
    {"pages", "2"}, {"words", "300"}, {"characters", "1800"}, {"paragraphs", "9"}};

TEST(DocumentProperties, OpenDocumentGivesItsMetaPart)
{
    const std::string content
        = "<office:document-content "
          "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\">"
          "<office:body><office:text/></office:body></office:document-content>";
    // Zips an OpenDocument text whose manifest and mimetype vary per case.
    const auto odt = [&](const std::string& manifest, const std::string& mimeType) {
        return samples::makeZip({{"mimetype", mimeType}, {"META-INF/manifest.xml", manifest},
            {"content.xml", content}, {"meta.xml", kMeta}});
    };
    const std::string text = "application/vnd.oasis.opendocument.text";
    EXPECT_EQ(propertiesOf(odt("<manifest:manifest/>", text)), kMetaProperties);
    // Encryption data in the manifest means the file is refused as password-protected, even for
    // its properties.
    EXPECT_EQ(
        errorOf([&] { documentPropertiesFromBytes(odt("<manifest:encryption-data/>", text)); }),
        "The document is password-protected");
    EXPECT_EQ(errorOf([&] {
        documentPropertiesFromBytes(
            odt("<manifest:manifest/>", "application/vnd.oasis.opendocument.spreadsheet"));
    }),
        "Not a Word document: the file is a spreadsheet");

    std::string flat = kMeta;
    // Turns the meta part into a flat OpenDocument: the opening root tag (21 characters with its
    // space) gains a mimetype attribute, and the closing tag (20 characters) is renamed to match;
    // the properties must not change.
    flat.replace(flat.find("office:document-meta "), 21,
        "office:document office:mimetype=\"" + text + "\" ");
    flat.replace(flat.rfind("office:document-meta"), 20, "office:document");
    EXPECT_EQ(propertiesOf(flat), kMetaProperties);
}

// Wraps an information group in a minimal RTF whose \ansicpg1251 makes \' bytes read in code page
// 1251.
std::string rtf(const std::string& info)
{
    return "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0 Arial;}}" + info
        + "\\pard Body text\\par}";
}

TEST(DocumentProperties, RtfGivesItsInformationGroup)
{
    EXPECT_EQ(propertiesOf(rtf("{\\info{\\title \\'cf\\'f0\\'e8\\'ea\\'e0\\'e7 "
                               "\\u-10179?\\u-8704?}{\\author Ann {\\b Bold} "
                               "{\\*\\bkmkstart b}Lee}{\\*\\company Lindenmoor\\~Ltd}{\\operator "
                               "Bo \\{x\\}}{\\doccomm a\\par b}{\\creatim\\yr2024\\mo3\\dy1\\hr9"
                               "\\min30}{\\revtim\\yr2024\\mo2\\dy30\\hr1\\min0}{\\version7}"
                               "\\nofpages3\\nofwords420\\nofchars2400{\\edmins12}"
                               "{\\*\\userprops{\\propname Client}\\proptype30{\\staticval X}}}")),
        (std::map<std::string, std::string>{{"title", "Приказ 😀"}, {"author", "Ann Bold Lee"},
            {"company", "Lindenmoor\u00A0Ltd"}, {"last_saved_by", "Bo {x}"}, {"comments", "ab"},
            {"created", "2024-03-01T09:30:00"}, {"revision", "7"}, {"pages", "3"}, {"words", "420"},
            {"characters", "2400"}}));
    // No information group: nothing; binary data before it is no markup.
    EXPECT_TRUE(propertiesOf(rtf("")).empty());
    // \bin4 makes the next four bytes raw data, so the braces among them close no group and the
    // information group after them is still found.
    EXPECT_EQ(propertiesOf(rtf("{\\*\\generator {\\bin4 }}}}}{\\info{\\title T}}")),
        (std::map<std::string, std::string>{{"title", "T"}}));
    EXPECT_EQ(errorOf([] { documentPropertiesFromBytes("{\\rtf1{\\info{\\title cut"); }),
        "The document is damaged: the file ends inside its information group");
    // Groups deeper than the reader allows are reported as damage instead of being followed.
    EXPECT_EQ(
        errorOf([] { documentPropertiesFromBytes("{\\rtf1{\\info" + std::string(5000, '{')); }),
        "The document is damaged: its groups are nested too deeply");
}

TEST(DocumentProperties, WebPagesAndWord2003GiveOfficesDocumentProperties)
{
    const std::string office = "<o:DocumentProperties><o:Author>Ann</o:Author>"
                               "<o:LastAuthor>Bo</o:LastAuthor><o:Revision>3</o:Revision>"
                               "<o:Created>2024-03-01T09:30:00Z</o:Created>"
                               "<o:Pages>2</o:Pages><o:Company>Caf\xE9</o:Company>"
                               "</o:DocumentProperties>";
    // The title comes from <title> and the application from the Generator meta; the author meta
    // "Page" gives way to o:Author. The 8-bit text is read in the charset the page names.
    const std::string page
        = "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\"><head>"
          "<meta http-equiv=Content-Type content=\"text/html; charset=windows-1252\">"
          "<meta name=Generator content=\"Microsoft Word 15\"><meta name=author content=\"Page\">"
          "<title>R\xE9sum\xE9</title><!--[if gte mso 9]><xml>"
        + office + "</xml><![endif]--></head><body><p>text</p></body></html>";
    const std::map<std::string, std::string> expected = {{"title", "Résumé"}, {"author", "Ann"},
        {"last_saved_by", "Bo"}, {"revision", "3"}, {"created", "2024-03-01T09:30:00Z"},
        {"pages", "2"}, {"company", "Café"}, {"application", "Microsoft Word 15"}};
    EXPECT_EQ(propertiesOf(page), expected);
    // The same page inside a multipart MIME message must give the same map.
    const std::string message = "MIME-Version: 1.0\r\nContent-Type: multipart/related; "
                                "boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/html; "
                                "charset=\"windows-1252\"\r\n\r\n"
        + page + "\r\n--b--\r\n";
    EXPECT_EQ(propertiesOf(message), expected);
    EXPECT_EQ(propertiesOf("<html><body><p>no head</p></body></html>").size(), 0u);

    // Word 2003 XML carries the same Office block; the Company inside CustomDocumentProperties
    // must not override it, and with no title or generator those two are absent.
    std::string word2003 = "<?xml version=\"1.0\"?><?mso-application progid=\"Word.Document\"?>"
                           "<w:wordDocument "
                           "xmlns:w=\"http://schemas.microsoft.com/office/word/2003/wordml\" "
                           "xmlns:o=\"urn:schemas-microsoft-com:office:office\">"
        + office
        + "<o:CustomDocumentProperties><o:Company>Not this</o:Company>"
          "</o:CustomDocumentProperties>"
          "<w:body><w:p><w:r><w:t>text</w:t></w:r></w:p></w:body></w:wordDocument>";
    // The four characters "Caf" plus its 8-bit byte become UTF-8 "Café", as this XML names no
    // other encoding.
    word2003.replace(word2003.find("Caf\xE9"), 4, "Café");
    auto expected2003 = expected;
    expected2003.erase("title");
    expected2003.erase("application");
    EXPECT_EQ(propertiesOf(word2003), expected2003);
}

TEST(DocumentProperties, OtherFilesGiveNoneOrTheReasonTheirTextWouldGive)
{
    EXPECT_TRUE(propertiesOf("").empty());
    EXPECT_TRUE(propertiesOf("plain text, no properties\r\n").empty());
    // A .doc without summary streams has no properties, and that is no error.
    const std::string doc = samples::makeDoc({.pieces = {{u"Body\r"}}, .mainLength = 5});
    EXPECT_TRUE(propertiesOf(doc).empty()); // no summary streams
    // A compound file without a Word document stream is refused, not read as empty.
    const std::string book = samples::makeCompoundFile({{"Workbook", std::string(600, 'x')}});
    EXPECT_EQ(errorOf([&] { documentPropertiesFromBytes(book); }),
        "Not a Word document: the compound file holds no Word document");
    // A PDF must fail the properties reader exactly as it fails the text reader.
    EXPECT_EQ(errorOf([] { documentPropertiesFromBytes("%PDF-1.7\n"); }),
        fixture::failureOf("%PDF-1.7\n"));
    // A missing file gives the same error from both readers.
    EXPECT_EQ(errorOf([] { readDocumentProperties("/no/such/file.docx"); }),
        fixture::errorOf([] { readDocumentText("/no/such/file.docx"); }));
}

} // namespace
} // namespace lindenmoor
