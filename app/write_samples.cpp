// Writes the sample documents that "Load Sample/Example Files" adds: one or more for every
// command, in each format the program reads. Run by the build; the folder is its argument.

#include "common/text.h"
#include "extract/between_extraction.h"
#include "extract/text_sets.h"
#include "samples/doc_writer.h"
#include "samples/docx_writer.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace lindenmoor::samples;

// Writes bytes as the file at path, replacing it; throws when it cannot be written whole.
void writeFile(const std::string& path, const std::string& bytes)
{
    // The file is opened in binary mode so the bytes are written unchanged, and trunc replaces an
    // existing file of the same name.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    // The stream is checked after close, so a failure while flushing the last bytes is also
    // caught.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

// The sample texts the help messages show, so that the samples give what the help promises.
std::vector<std::string> helpLines(const std::string& help, std::size_t first, std::size_t last)
{
    // Lines are split at CR, and first and last are both included, so 8 to 18 yields eleven lines.
    // The help text must have at least last + 1 lines.
    const std::vector<std::string_view> lines = lindenmoor::splitAll(help, "\r");
    return {lines.begin() + static_cast<std::ptrdiff_t>(first),
        lines.begin() + static_cast<std::ptrdiff_t>(last) + 1};
}

// These are built from the help texts when the program starts, before main runs.
const std::vector<std::string> kPoem = helpLines(lindenmoor::textSetsHelpText(), 8, 18);
const std::string kRain = helpLines(lindenmoor::betweenHelpText(), 2, 2).front();
const std::string kUnsubscribe = helpLines(lindenmoor::betweenHelpText(), 17, 17).front();

std::string xmlEscaped(const std::string& text)
{
    // Characters are handled one at a time, so an '&' that has just been added is never escaped
    // again; "a<b&c" becomes "a&lt;b&amp;c".
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string docxParagraph(const std::string& text, const std::string& style = {})
{
    // With no style, the paragraph has no properties element and uses the default Normal style.
    std::string properties
        = style.empty() ? "" : "<w:pPr><w:pStyle w:val=\"" + style + "\"/></w:pPr>";
    // xml:space="preserve" keeps leading and trailing spaces in the text; without it, a run such
    // as " in every region" would lose its first space.
    return "<w:p>" + properties + "<w:r><w:t xml:space=\"preserve\">" + xmlEscaped(text)
        + "</w:t></w:r></w:p>";
}

std::string docxCell(const std::string& text)
{
    // The cell width matches the 2880 of each gridCol in quarterlyReport's table.
    return "<w:tc><w:tcPr><w:tcW w:w=\"2880\" w:type=\"dxa\"/></w:tcPr>" + docxParagraph(text)
        + "</w:tc>";
}

// Defines Normal as the default paragraph style and a bold Heading1 based on it. w:sz counts
// half-points, so 22 is 11 pt and 32 is 16 pt.
const std::string kStyles
    = "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Calibri\" w:hAnsi=\"Calibri\"/>"
      "<w:sz w:val=\"22\"/></w:rPr></w:rPrDefault></w:docDefaults>"
      "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
      "w:val=\"Normal\"/></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/>"
      "<w:basedOn w:val=\"Normal\"/><w:rPr><w:b/><w:sz w:val=\"32\"/></w:rPr></w:style>";

std::string quarterlyReport()
{
    std::string body = docxParagraph("Quarterly Report", "Heading1")
        + docxParagraph("Total: 312 orders this quarter, up from 270.")
        + "<w:p><w:r><w:t xml:space=\"preserve\">Deliveries were on time</w:t></w:r>"
          "<w:r><w:footnoteReference w:id=\"1\"/></w:r><w:r><w:t xml:space=\"preserve\"> in every "
          "region but one.</w:t></w:r></w:p>"
        + docxParagraph(kRain)
        + "<w:tbl><w:tblGrid><w:gridCol w:w=\"2880\"/><w:gridCol w:w=\"2880\"/></w:tblGrid>"
          "<w:tr>"
        + docxCell("Region") + docxCell("Orders")
        + "</w:tr>"
          "<w:tr>"
        + docxCell("North") + docxCell("Total: 140")
        + "</w:tr>"
          "<w:tr>"
        + docxCell("South") + docxCell("Total: 172") + "</w:tr></w:tbl>" + docxParagraph("")
        + docxParagraph("Lines by number: this document's first lines are its heading and totals.");
    const std::string notes = "<w:footnote w:id=\"1\"><w:p><w:r><w:footnoteRef/></w:r><w:r>"
                              "<w:t xml:space=\"preserve\"> Except in the week of the storm.</w:t>"
                              "</w:r></w:p></w:footnote>";
    // The Docx members are in the order body, footnotes, styles; poemDocx and longReport pass an
    // empty footnotes part.
    Docx docx{body, notes, kStyles};
    return makeDocx(docx);
}

std::string poemDocx()
{
    std::string body;
    for (const std::string& line : kPoem)
        body += docxParagraph(line);
    return makeDocx({body, "", kStyles});
}

std::string longReport()
{
    static const std::vector<std::string> words{"the", "council", "approved", "budget", "for",
        "district", "schools", "after", "a", "long", "review", "of", "payments", "and", "new",
        "buildings", "in", "every", "region", "report"};
    std::string body = docxParagraph("A Long Report", "Heading1");
    // The fixed seed makes the document the same on every build.
    unsigned seed = 7;
    for (int paragraph = 0; paragraph < 900; ++paragraph) {
        std::string text = "Section " + std::to_string(paragraph + 1) + ":";
        // The length is read from the seed as the previous paragraph left it. The first paragraph
        // starts from seed 7 and gets 30 + 7 = 37 words, and each paragraph has 30 to 89 words.
        const int length = 30 + static_cast<int>(seed % 60);
        for (int w = 0; w < length; ++w) {
            // An unsigned linear congruential step, wrapping modulo 2^32; the higher bits, taken
            // by the shift, pick the word.
            seed = seed * 1103515245u + 12345u;
            text += " " + words[(seed >> 16) % words.size()];
        }
        body += docxParagraph(text + ".");
    }
    return makeDocx({body, "", kStyles});
}

std::string lettersDoc()
{
    std::u16string text
        = u"A\rB\rC\rD\rE\rF\rG\rThe letters A to G, one a line, for Extract Lines By Number.\r";
    Doc doc;
    doc.pieces.push_back({text});
    // The main text length is counted in UTF-16 units and includes the final CR.
    doc.mainLength = static_cast<std::uint32_t>(text.size());
    return makeDoc(doc);
}

std::string newsletterRtf()
{
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New "
                      "Roman;}}\\paperw12240\\margl1800\\margr1800\n"
                      "{\\b Weekly Newsletter}\\par\n"
                      "Our team visited three schools this week.\\par\n";
    for (const char c : kUnsubscribe) {
        // Braces and backslashes are RTF control characters, so each gets a backslash before it to
        // be read as literal text.
        if (c == '{' || c == '}' || c == '\\')
            rtf += '\\';
        rtf += c;
    }
    // Each row starts with \trowd; \cellx gives each cell's right edge in twips, \intbl marks
    // table text, and \cell and \row close the cell and the row. \pard ends the table for the last
    // paragraph.
    rtf += "\\par\n\\trowd\\cellx2880\\cellx5760\n\\intbl Item\\cell Price\\cell\\row\n"
           "\\trowd\\cellx2880\\cellx5760\n\\intbl Lunch\\cell Total: 12.50\\cell\\row\n"
           "\\pard "
        + kRain + "\\par\n}";
    return rtf;
}

std::string minutesOdt()
{
    std::string content
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
          "<office:document-content "
          "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
          "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
          "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" office:version=\"1.2\">"
          "<office:body><office:text>"
          "<text:h text:outline-level=\"1\">Minutes of the Garden Committee</text:h>"
          "<text:p>Present: Ada, Bruno, Chen.</text:p>";
    for (const std::string& line : kPoem)
        content += "<text:p>" + xmlEscaped(line) + "</text:p>";
    content
        += "<table:table><table:table-column table:number-columns-repeated=\"2\"/>"
           "<table:table-row><table:table-cell><text:p>Action</text:p></table:table-cell>"
           "<table:table-cell><text:p>Owner</text:p></table:table-cell></table:table-row>"
           "<table:table-row><table:table-cell><text:p>Water the roses</text:p></table:table-cell>"
           "<table:table-cell><text:p>Bruno</text:p></table:table-cell></table:table-row>"
           "</table:table></office:text></office:body></office:document-content>";
    const std::string manifest
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
          "<manifest:manifest "
          "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
          "<manifest:file-entry manifest:full-path=\"/\" "
          "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
          "<manifest:file-entry manifest:full-path=\"content.xml\" "
          "manifest:media-type=\"text/xml\"/>"
          "</manifest:manifest>";
    // The mimetype entry comes first, where the OpenDocument format expects it.
    return makeZip({{"mimetype", "application/vnd.oasis.opendocument.text"},
        {"content.xml", content}, {"META-INF/manifest.xml", manifest}});
}

} // namespace

int main(int argc, char** argv)
{
    // Exit code 2 means wrong usage, 1 means a failed write, and 0 means all six files were
    // written.
    if (argc != 2) {
        std::cerr << "usage: lindenmoor-write-samples FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    try {
        // This succeeds when the folder already exists.
        std::filesystem::create_directories(folder);
        writeFile(folder + "/Quarterly Report.docx", quarterlyReport());
        writeFile(folder + "/A Door (text sets).docx", poemDocx());
        writeFile(folder + "/Long Report.docx", longReport());
        writeFile(folder + "/Letters A to G.doc", lettersDoc());
        writeFile(folder + "/Newsletter.rtf", newsletterRtf());
        writeFile(folder + "/Garden Minutes.odt", minutesOdt());
    } catch (const std::exception& error) {
        std::cerr << "lindenmoor-write-samples: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
