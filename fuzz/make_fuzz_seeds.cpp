// Writes the seed inputs of the fuzz targets: small documents of every kind the readers take,
// made by the project's own test fixtures. Usage: make_fuzz_seeds OUTPUT_FOLDER

#include "tests/support/doc_fixture.h"
#include "tests/support/docx_fixture.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace lindenmoor::fixture;

namespace {

void write(const fs::path& folder, const std::string& name, const std::string& bytes)
{
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

std::vector<std::pair<std::string, std::string>> docxSeeds()
{
    const std::string table = "<w:tbl><w:tr><w:tc>" + paragraph("A") + "</w:tc><w:tc>"
        + paragraph("B") + "</w:tc></w:tr></w:tbl>";
    const std::string field
        = "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>PAGE</w:instrText>"
          "</w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>1</w:t></w:r>"
          "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>";
    const std::string notes = "<w:footnote "
                              "w:id=\"1\"><w:p><w:r><w:footnoteRef/></w:r><w:r><w:t>note</w:t></"
                              "w:r></w:p></w:footnote>";
    const std::string styles
        = "<w:style w:type=\"character\" w:styleId=\"H\"><w:rPr><w:vanish/></w:rPr></w:style>";
    return {
        {"plain.docx", makeDocx({paragraph("Hello") + paragraph("world")})},
        {"table.docx", makeDocx({table + paragraph("after")})},
        {"field.docx", makeDocx({field})},
        {"footnote.docx",
            makeDocx(
                {"<w:p><w:r><w:t>x</w:t></w:r><w:r><w:footnoteReference w:id=\"1\"/></w:r></w:p>",
                    notes})},
        {"hidden.docx",
            makeDocx({"<w:p><w:r><w:rPr><w:rStyle w:val=\"H\"/></w:rPr><w:t>h</w:t></w:r></w:p>",
                "", styles})},
    };
}

std::vector<std::pair<std::string, std::string>> docSeeds()
{
    Doc pieces{{{u"Eight-bit \u00e9 ", true}, {u"and wide \u2713\r", false}}, 0};
    pieces.mainLength
        = static_cast<std::uint32_t>(pieces.pieces[0].text.size() + pieces.pieces[1].text.size());
    Doc table{{{u"A\aB\a\a\x13 PAGE \x14"
                u"1\x15\r",
                  false}},
        13};
    Doc notes{{{u"x\x02\r", false}, {u"\x02 note\r", true}}, 3};
    notes.footnoteReferences = {{1, true}};
    notes.footnoteStarts = {0, 7};
    Doc hidden{{{u"shown hidden\r", false}}, 13};
    hidden.hidden = {{5, 12}};
    return {{"pieces.doc", makeDoc(pieces)}, {"table.doc", makeDoc(table)},
        {"notes.doc", makeDoc(notes)}, {"hidden.doc", makeDoc(hidden)}};
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::cerr << "usage: make_fuzz_seeds OUTPUT_FOLDER\n";
        return 2;
    }
    const fs::path out = argv[1];
    for (const auto& [name, bytes] : docxSeeds())
        write(out / "document", name, bytes);
    for (const auto& [name, bytes] : docSeeds()) {
        write(out / "document", name, bytes);
        write(out / "compound_file", name, bytes);
    }
    write(out / "document", "text.txt", "one\r\ntwo\rthree\ncaf\xE9\n");
    write(out / "document", "utf16.txt", std::string("\xFF\xFEh\0i\0\n\0", 8));
    const std::string rtf
        = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset128 "
          "M;}}"
          "{\\info{\\title t}}\\pard Caf\\'e9 \\u8364?{\\f1 \\'93\\'fa}\\par"
          "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}{\\v hidden}\\tab x\\line y\\par"
          "\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\pard\\intbl A\\cell\\cell\\row "
          "note{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} text}\\par}";
    write(out / "rtf", "sample.rtf", rtf);
    write(out / "document", "sample.rtf", rtf);
    const std::string content
        = "<office:document-content "
          "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
          " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
          " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"><office:body><office:"
          "text>"
          "<text:h>Title</text:h><text:p> a  <text:s text:c=\"3\"/>b<text:tab/>c<text:line-break/>"
          "<text:note "
          "text:note-class=\"footnote\"><text:note-citation>1</text:note-citation><text:note-body>"
          "<text:p>note</text:p></text:note-body></text:note></"
          "text:p><table:table><table:table-row>"
          "<table:table-cell table:number-columns-spanned=\"2\" "
          "table:number-rows-spanned=\"2\"><text:p>x</text:p>"
          "</table:table-cell><table:covered-table-cell/></"
          "table:table-row><table:table-row><table:covered-table-cell/>"
          "<table:covered-table-cell/></table:table-row></table:table></office:text></"
          "office:body></office:document-content>";
    write(out / "odt", "content.xml", content);
    write(out / "document", "sample.odt",
        makeZip(
            {{"mimetype", "application/vnd.oasis.opendocument.text"}, {"content.xml", content}}));
    write(out / "xml", "namespaces.xml",
        "<?xml version=\"1.0\"?><a:r xmlns:a=\"urn:a\" xmlns=\"urn:d\"><b "
        "a:val=\"1&amp;2\">t&lt;<![CDATA[c]]>"
        "<!-- c --><?pi x?></b></a:r>");
    write(out / "xml", "document.xml",
        "<w:document "
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
        "<w:p><w:r><w:t xml:space=\"preserve\"> x </w:t></w:r></w:p></w:body></w:document>");
    return 0;
}
