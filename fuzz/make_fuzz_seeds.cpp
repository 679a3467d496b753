// Writes the seed inputs of the fuzz targets: small documents of every kind the readers take,
// made by the program's own sample writers. Usage: make_fuzz_seeds OUTPUT_FOLDER

#include "samples/doc_writer.h"
#include "samples/docx_writer.h"
#include "samples/flat_package_writer.h"
#include "samples/word6_writer.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace lindenmoor::samples;

namespace {

// A page as Word saves one: its own markup for lists, tabs, notes, breaks, and blocks for
// other readers.
constexpr const char* kWordPage
    = "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\"><head><!--[if gte mso 9]><xml>"
      "<o:DocumentProperties/></xml><![endif]--><style>@page WordSection1 {size:8.5in 11.0in; "
      "margin:1.0in 1.25in} p.MsoNormal {font-size:11.0pt; font-family:\"Calibri\"}</style>"
      "</head><body><p style='mso-list:l0 level1 lfo1'><![if !supportLists]><span "
      "style='mso-list:Ignore'>1.<span>&nbsp; </span></span><![endif]>item</p><p>a<span "
      "style='mso-tab-count:1'>&nbsp; </span>b<span style='mso-spacerun:yes'>&nbsp; </span>c<a "
      "style='mso-footnote-id:ftn1' href=\"#_ftn1\">[1]</a><a style='mso-endnote-id:edn1'>[i]</a>"
      "<span style='display:none'>hidden</span><o:p>&nbsp;</o:p></p><br style='page-break-before:"
      "always'><!--[if !mso]-->other<!--[endif]--><div style='mso-element:footnote-list'><div "
      "style='mso-element:footnote' id=ftn1><p><a style='mso-footnote-id:ftn1'>[1]</a> note</p>"
      "</div></div><div style='mso-element:endnote' id=edn1><p>end</p></div></body></html>";

// Creates the folder and any missing parents on every call, so callers can aim at nested folders
// without setting them up. The stream is binary, so carriage returns and zero bytes reach the file
// unchanged, and a file of the same name is replaced.
void write(const fs::path& folder, const std::string& name, const std::string& bytes)
{
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

// Five small packages built by makeDocx, one construct each: plain paragraphs, a table, a complex
// field, a footnote and hidden text. main sends each one to the document, layout and zip targets.
std::vector<std::pair<std::string, std::string>> docxSeeds()
{
    // One row of two cells, A and B; table.docx adds a paragraph after it.
    const std::string table = "<w:tbl><w:tr><w:tc>" + paragraph("A") + "</w:tc><w:tc>"
        + paragraph("B") + "</w:tc></w:tr></w:tbl>";
    // A complex field in five runs: begin, the PAGE instruction, separate, the result 1 and end,
    // so a reader meets the instruction and the shown result in separate runs between the markers.
    const std::string field
        = "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>PAGE</w:instrText>"
          "</w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>1</w:t></w:r>"
          "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>";
    // Footnote 1, which the footnoteReference in footnote.docx points at; the footnoteRef run
    // inside marks the note's own number.
    const std::string notes = "<w:footnote "
                              "w:id=\"1\"><w:p><w:r><w:footnoteRef/></w:r><w:r><w:t>note</w:t></"
                              "w:r></w:p></w:footnote>";
    // Character style H hides its text through vanish. The run in hidden.docx names H and has no
    // vanish of its own, so its hiding comes only through the style.
    const std::string styles
        = "<w:style w:type=\"character\" w:styleId=\"H\"><w:rPr><w:vanish/></w:rPr></w:style>";
    // The footnote seed passes the notes after the body, and the hidden seed passes the styles
    // third, with an empty string between.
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

// Binary documents built by makeDoc from pieces of UTF-16 text, each with a flag, plus a main-text
// length. The positions set afterward are indices into those pieces in UTF-16 code units, as the
// numbers below bear out.
std::vector<std::pair<std::string, std::string>> docSeeds()
{
    Doc pieces{{{u"Eight-bit \u00e9 ", true}, {u"and wide \u2713\r", false}}, 0};
    pieces.mainLength
        = static_cast<std::uint32_t>(pieces.pieces[0].text.size() + pieces.pieces[1].text.size());
    // One piece holding a row of two cells and a PAGE field between \x13, \x14 and \x15. The
    // literal is split before "1" because a hex escape takes every hex digit that follows, and
    // \x141 would be one unit.
    Doc table{{{u"A\aB\a\a\x13 PAGE \x14"
                u"1\x15\r",
                  false}},
        13};
    // The main text "x\x02\r" is three units, hence the 3. The note piece "\x02 note\r" is seven.
    Doc notes{{{u"x\x02\r", false}, {u"\x02 note\r", true}}, 3};
    // Position 1 is the index of \x02 in the main text.
    notes.footnoteReferences = {{1, true}};
    // 0 and 7 bound the seven-unit note piece.
    notes.footnoteStarts = {0, 7};
    Doc hidden{{{u"shown hidden\r", false}}, 13};
    // These indices in "shown hidden\r" run from 5, the space after "shown", to 12, the closing
    // carriage return.
    hidden.hidden = {{5, 12}};
    // A header, a footer, a comment, an endnote and a text box at its anchor (8).
    Doc parts{{{u"One \x08two\x02 three\x05.\r", false}, {u"Heading\r\rFooting\r\r\r", true},
                  {u"\x05Remark\r", false}, {u"\x02 Endnote\r", true}, {u"Boxed\r\r", false}},
        17};
    // "Heading\r\rFooting\r\r\r" is 19 units: 8 up to and including the first carriage return, 1
    // more for the second, 7 for "Footing" and 3 for the last carriage returns.
    parts.headerLength = 19;
    // Thirteen story starts: 0 is "Heading", 9 is "Footing" after the two carriage returns, and 18
    // is the last carriage return.
    parts.headerStories = {0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 18, 18, 18};
    // The comment piece "\x05Remark\r" is eight units.
    parts.commentLength = 8;
    // 15 is the index of \x05 in the main piece: "One " is 0 to 3, \x08 is 4, "two" is 5 to 7,
    // \x02 is 8 and " three" is 9 to 14.
    parts.commentReferences = {15};
    parts.commentStarts = {0, 8};
    // The endnote piece "\x02 Endnote\r" is ten units, and its reference 8 is the index of the
    // \x02 in the main piece.
    parts.endnoteLength = 10;
    parts.endnoteReferences = {{8, true}};
    parts.endnoteStarts = {0, 10};
    // "Boxed\r\r" is seven units. The second box entry starts at 6, its last carriage return.
    parts.textBoxLength = 7;
    // The first box entry carries 1026, the same value as the shape entry at main-text index 4,
    // where \x08 stands.
    parts.textBoxes = {{0, 1026}, {6, 0, true}};
    parts.shapes = {{4, 1026}};
    return {{"pieces.doc", makeDoc(pieces)}, {"table.doc", makeDoc(table)},
        {"notes.doc", makeDoc(notes)}, {"hidden.doc", makeDoc(hidden)},
        {"parts.doc", makeDoc(parts)}};
}

// Word 6.0/95 documents: code pages and double-byte text, fast-saved pieces, styles that hide,
// notes, annotations, headers each section flags, tables and two columns.
std::vector<std::pair<std::string, std::string>> word6Seeds()
{
    // Makes a document whose main text is all of the given bytes. For example, "first second
    // third\r" gets mainLength 19, and the parts seed lowers its own afterward.
    const auto plain = [](std::string text) {
        const auto length = static_cast<std::uint32_t>(text.size());
        return Word6Doc{.text = std::move(text), .mainLength = length};
    };
    // Code-page bytes, given as they stand. Character runs 0 to 3, 4 to 5 and 8 to 10 cover the
    // three byte groups and leave out the spaces and the A between them.
    Word6Doc fonts = plain("\xCC\xE8\xF0 \xD9 A \xC7\xD1\r");
    fonts.fonts
        = {{"Times New Roman", 0}, {"Times New Roman Cyr", 204}, {"Symbol", 2}, {"Batang", 129}};
    fonts.characterRuns
        = {{0, 3, "\x5D\x01\x00"}, {4, 5, "\x5D\x02\x00"}, {8, 10, "\x5D\x03\x00\x63\x18\x00"}};
    Word6Doc fast = plain("first second third\r");
    fast.fastSaved = true;
    // Pieces start at 0, 6 and 13: "first ", "second " and "third\r". Only the middle one has
    // property bytes.
    fast.pieceStarts = {0, 6, 13};
    fast.pieceProperties = {"", "\x5C\x01", ""};
    Word6Doc styled = plain("A\aB\a\ahidden\r");
    // The second style, flagged true, carries the same character bytes as the fast seed's middle
    // piece.
    styled.styles = {{"Normal", false, 0x0FFF, "\x11\x10\x00", "\x63\x14\x00"},
        {"Secret", true, 0x0FFF, "", "\x5C\x01"}};
    styled.characterRuns = {{7, 13, "\x50\x01\x00"}};
    // The explicit length 10 keeps the zero byte inside the literal; without it, the conversion
    // would stop after two bytes. Twenty zero bytes then bring the row to 30 bytes.
    const std::string row
        = std::string("\xBE\x2A\x00\x02\x00\x00\x28\x05\x70\x17", 10) + std::string(20, '\0');
    // The second paragraph run appends row to its own bytes; adding a std::string keeps the row's
    // zeros.
    styled.paragraphRuns = {{0, 5, "\x18\x01"}, {5, 6, "\x18\x01\x19\x01" + row}};
    styled.sections = {{14, "\x90\x01\x00\x91\xA0\x05\x99\x0A"}};
    // Main text is 16 units. The section boundary 12 falls on \f. The note "\x02 Note\r" is seven
    // units, the header text "Top\r\r\r" six and the comment "\x05 Remark\r" nine, which match the
    // starts 0 and 7 and the lengths 6 and 9.
    Word6Doc parts = plain("Main\x02 text\x05.\fend\r\x02 Note\rTop\r\r\r\x05 Remark\r");
    parts.mainLength = 16;
    // 4 and 10 are the indices of \x02 and \x05 in "Main\x02 text\x05.".
    parts.footnoteReferences = {{4, true}};
    parts.footnoteStarts = {0, 7};
    parts.headerLength = 6;
    parts.headerStories = {0, 5, 8};
    parts.sections = {{12, "\x99\x02"}, {16, ""}};
    parts.commentLength = 9;
    parts.commentReferences = {10};
    parts.commentStarts = {0, 9};
    return {{"fonts.doc", makeWord6Doc(fonts)}, {"fast.doc", makeWord6Doc(fast)},
        {"styled.doc", makeWord6Doc(styled)}, {"parts.doc", makeWord6Doc(parts)}};
}

// Word 2003 XML documents: styles and lists before the body, sections, tables with merged
// cells, fields, inline notes, hidden text, revisions and comments, text boxes and pictures.
std::vector<std::pair<std::string, std::string>> word2003Seeds()
{
    // The XML declaration, the application instruction and the opening root element with its
    // namespaces. plain.xml closes the root right after a one-paragraph body; constructs.xml
    // closes it only at the end of table.
    const std::string root
        = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
          "<?mso-application progid=\"Word.Document\"?>"
          "<w:wordDocument xmlns:w=\"http://schemas.microsoft.com/office/word/2003/wordml\""
          " xmlns:wx=\"http://schemas.microsoft.com/office/word/2003/auxHint\""
          " xmlns:aml=\"http://schemas.microsoft.com/aml/2001/core\""
          " xmlns:v=\"urn:schemas-microsoft-com:vml\""
          " xmlns:o=\"urn:schemas-microsoft-com:office:office\" xml:space=\"preserve\">";
    // Properties, default fonts, one list definition and its list, three styles and a separator
    // footnote, all before the body. Style S names itself as its base.
    const std::string head
        = "<o:DocumentProperties><o:Title>t</o:Title></o:DocumentProperties>"
          "<w:fonts><w:defaultFonts w:ascii=\"Times New Roman\" w:h-ansi=\"Times New Roman\"/>"
          "</w:fonts><w:lists><w:listDef w:listDefId=\"0\"><w:lvl w:ilvl=\"0\"><w:start "
          "w:val=\"1\"/><w:lvlText w:val=\"%1.\"/><w:suff w:val=\"Space\"/><w:pPr><w:tabs><w:tab "
          "w:val=\"list\" w:pos=\"720\"/></w:tabs><w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr>"
          "<w:rPr><w:rFonts w:ascii=\"Symbol\"/></w:rPr></w:lvl></w:listDef><w:list w:ilfo=\"1\">"
          "<w:ilst w:val=\"0\"/></w:list></w:lists><w:styles><w:style w:type=\"paragraph\" "
          "w:default=\"on\" w:styleId=\"Normal\"><w:rPr><w:sz w:val=\"24\"/></w:rPr></w:style>"
          "<w:style w:type=\"paragraph\" w:styleId=\"H\"><w:basedOn w:val=\"Normal\"/><w:pPr>"
          "<w:ind w:first-line=\"200\"/></w:pPr><w:rPr><w:b/><w:caps/><w:spacing w:val=\"20\"/>"
          "<w:w w:val=\"90\"/></w:rPr></w:style><w:style w:type=\"character\" w:styleId=\"S\">"
          "<w:basedOn w:val=\"S\"/><w:rPr><w:vanish/></w:rPr></w:style></w:styles>"
          "<w:docPr><w:defaultTabStop w:val=\"708\"/><w:footnotePr><w:footnote "
          "w:type=\"separator\"><w:p><w:r><w:separator/></w:r></w:p></w:footnote></w:footnotePr>"
          "</w:docPr>";
    // Opens the body and the first wx:sect and ends by opening a second one, so this string is
    // well-formed only with table after it. In between: tabs, breaks, a symbol, hyphens, style-
    // and run-hidden text, a list item, simple and complex fields, a link, insertion, deletion,
    // formatting and comment annotations, notes, a picture with a text box, and a section with a
    // header and two columns.
    const std::string text
        = "<w:body><wx:sect><w:p><w:pPr><w:pStyle w:val=\"H\"/><w:tabs><w:tab w:val=\"right\" "
          "w:pos=\"4000\"/></w:tabs></w:pPr><w:r><w:t>Head\tx</w:t><w:tab/><w:br/><w:cr/><w:sym "
          "w:char=\"F04A\"/><w:softHyphen/><w:noBreakHyphen/></w:r><w:r><w:rPr><w:rStyle "
          "w:val=\"S\"/></w:rPr><w:t>hidden</w:t></w:r><w:r><w:rPr><w:vanish/></w:rPr><w:t>h</w:t>"
          "</w:r></w:p><w:p><w:pPr><w:listPr><w:ilvl w:val=\"0\"/><w:ilfo w:val=\"1\"/><wx:t "
          "wx:val=\"1.\"/></w:listPr></w:pPr><w:r><w:t>item</w:t></w:r><w:fldSimple "
          "w:instr=\"PAGE\"><w:r><w:t>1</w:t></w:r></w:fldSimple><w:r><w:fldChar "
          "w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>DATE</w:instrText></w:r><w:r>"
          "<w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>today</w:t></w:r><w:r>"
          "<w:fldChar w:fldCharType=\"end\"/></w:r><w:hlink w:dest=\"http://a/\"><w:r><w:t>link"
          "</w:t></w:r></w:hlink></w:p><w:p><w:pPr><w:rPr><aml:annotation aml:id=\"1\" "
          "w:type=\"Word.Deletion\"/></w:rPr></w:pPr><aml:annotation aml:id=\"2\" "
          "w:type=\"Word.Insertion\"><aml:content><w:r><w:t>new</w:t></w:r></aml:content>"
          "</aml:annotation><aml:annotation aml:id=\"3\" w:type=\"Word.Deletion\"><aml:content>"
          "<w:r><w:delText>old</w:delText></w:r></aml:content></aml:annotation><w:r><w:rPr><w:i/>"
          "<aml:annotation aml:id=\"4\" w:type=\"Word.Formatting\"/></w:rPr><w:t>x</w:t></w:r>"
          "<w:r><w:footnote><w:p><w:r><w:footnoteRef/></w:r><w:r><w:t> note</w:t></w:r></w:p>"
          "</w:footnote></w:r><w:r><w:footnote w:suppressRef=\"on\"><w:p><w:r><w:t>*</w:t></w:r>"
          "</w:p></w:footnote></w:r><w:r><w:endnote><w:p><w:r><w:endnoteRef/></w:r><w:r><w:t>"
          "end</w:t></w:r></w:p></w:endnote></w:r><aml:annotation aml:id=\"5\" "
          "w:type=\"Word.Comment.Start\"/><w:r><aml:annotation aml:id=\"5\" "
          "w:type=\"Word.Comment\"><aml:content><w:p><w:r><w:annotationRef/></w:r><w:r><w:t>"
          "remark</w:t></w:r></w:p></aml:content></aml:annotation></w:r><w:r><w:pict><w:binData "
          "w:name=\"wordml://1.png\">iVBORw0KGgo=</w:binData><v:shape><v:imagedata "
          "src=\"wordml://1.png\"/><v:textbox><w:txbxContent><w:p><w:r><w:t>box</w:t></w:r></w:p>"
          "</w:txbxContent></v:textbox></v:shape></w:pict><w:br w:type=\"page\"/></w:r></w:p>"
          "<w:p><w:pPr><w:sectPr><w:hdr w:type=\"odd\"><w:p><w:r><w:t>header</w:t></w:r></w:p>"
          "</w:hdr><w:pgSz w:w=\"12240\"/><w:pgMar w:left=\"1800\" w:right=\"1800\" "
          "w:gutter=\"0\"/><w:cols w:num=\"2\" w:space=\"720\"/></w:sectPr></w:pPr><w:r><w:t>end "
          "of section</w:t></w:r></w:p></wx:sect><wx:sect>";
    // The first column merges down two rows and the second cell nests a table, then one cell spans
    // both grid columns. It closes the second section with a footer, then the body and the root.
    const std::string table
        = "<w:tbl><w:tblPr><w:tblCellMar><w:left w:w=\"100\" w:type=\"dxa\"/></w:tblCellMar>"
          "</w:tblPr><w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>"
          "<w:tr><w:trPr><w:gridBefore w:val=\"0\"/></w:trPr><w:tc><w:tcPr><w:tcW w:w=\"2000\" "
          "w:type=\"dxa\"/><w:vmerge w:val=\"restart\"/></w:tcPr><w:p><w:r><w:t>a</w:t></w:r>"
          "</w:p></w:tc><w:tc><w:tbl><w:tr><w:tc><w:p><w:r><w:t>inner</w:t></w:r></w:p></w:tc>"
          "</w:tr></w:tbl><w:p/></w:tc></w:tr><w:tr><w:tc><w:tcPr><w:vmerge/></w:tcPr><w:p/>"
          "</w:tc><w:tc><w:p><w:r><w:t>b</w:t></w:r></w:p></w:tc></w:tr><w:tr><w:tc><w:tcPr>"
          "<w:gridSpan w:val=\"2\"/></w:tcPr><w:p><w:r><w:t>wide</w:t></w:r></w:p></w:tc></w:tr>"
          "</w:tbl><w:p/><w:sectPr><w:pgSz w:w=\"11906\"/><w:ftr w:type=\"odd\"><w:p><w:r><w:t>"
          "footer</w:t></w:r></w:p></w:ftr></w:sectPr></wx:sect></w:body></w:wordDocument>";
    return {{"plain.xml",
                root + "<w:body><w:p><w:r><w:t>Hello</w:t></w:r></w:p></w:body></w:wordDocument>"},
        {"constructs.xml", root + head + text + table}};
}

// A document with everything the layout reads: defaults, styles, a theme, numbering, a
// section, indents, tabs and a table.
std::string formattedDocx()
{
    // Docx fields filled one by one. The default run font is the theme's minor font, and style L,
    // based on N, points at numbering id 1, which maps to abstract numbering 0 with upper Roman
    // labels.
    Docx docx;
    docx.styles = "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:asciiTheme=\"minorHAnsi\"/>"
                  "<w:sz w:val=\"22\"/></w:rPr></w:rPrDefault></w:docDefaults>"
                  "<w:style w:type=\"paragraph\" w:styleId=\"L\"><w:basedOn w:val=\"N\"/><w:pPr>"
                  "<w:numPr><w:numId w:val=\"1\"/></w:numPr><w:tabs><w:tab w:val=\"right\" "
                  "w:pos=\"4000\"/></w:tabs></w:pPr><w:rPr><w:b/><w:caps/></w:rPr></w:style>";
    docx.theme = "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
                 "<a:themeElements><a:fontScheme name=\"f\"><a:minorFont><a:latin "
                 "typeface=\"Arial\"/></a:minorFont></a:fontScheme></a:themeElements></a:theme>";
    docx.numbering = "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:numFmt "
                     "w:val=\"upperRoman\"/><w:lvlText w:val=\"%1.\"/><w:pPr><w:ind w:left=\"720\" "
                     "w:hanging=\"360\"/></w:pPr></w:lvl></w:abstractNum><w:num w:numId=\"1\">"
                     "<w:abstractNumId w:val=\"0\"/></w:num>";
    docx.settings = "<w:defaultTabStop w:val=\"708\"/>";
    docx.section = "<w:pgSz w:w=\"11906\"/><w:pgMar w:left=\"1134\" w:right=\"1134\"/><w:cols "
                   "w:num=\"2\"/>";
    // One preserved text run mixes a tab, a double space, a soft hyphen and a trailing space. Then
    // a table with a spanned first row, and a merged cell beside Japanese text for shaping and
    // line breaking.
    docx.body = "<w:p><w:pPr><w:pStyle w:val=\"L\"/><w:ind w:firstLine=\"200\"/></w:pPr><w:r>"
                "<w:t xml:space=\"preserve\">item\tright  long-word\u00ADsoft </w:t></w:r></w:p>"
                "<w:tbl><w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>"
                "<w:tr><w:tc><w:tcPr><w:gridSpan w:val=\"2\"/></w:tcPr>"
        + paragraph("spanned cell text")
        + "</w:tc></w:tr><w:tr><w:tc><w:tcPr><w:vMerge "
          "w:val=\"restart\"/></w:tcPr>"
        + paragraph("a") + "</w:tc><w:tc>" + paragraph("日本語のテキスト")
        + "</w:tc></w:tr></w:tbl>";
    return makeDocx(docx);
}

// A Word 97-2003 document with fonts, styles, formatting runs, a table row and sections.
std::string formattedDoc()
{
    // One property entry: the 16-bit id low byte first, then the operand as given. For example,
    // 0x4A4F becomes the bytes 0x4F 0x4A.
    const auto sprm = [](std::uint16_t id, const std::string& operand) {
        return std::string{static_cast<char>(id & 0xFF), static_cast<char>(id >> 8)} + operand;
    };
    // A value as two bytes, low first: 360 (0x0168) gives 0x68 0x01, and 2000 (0x07D0) gives 0xD0
    // 0x07.
    const auto word16 = [](int value) {
        return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
    };
    // Units: "Heading" 0 to 6 with \r at 7, "body text" 8 to 16 with \r at 17, a at 18, \a 19, b
    // 20, \a 21, \a 22, "end" 23 to 25, \f at 26, "next" 27 to 30 and \r at 31, 32 in all. The
    // bounds below are these indices.
    const std::u16string text = u"Heading\rbody text\ra\ab\a\aend\fnext\r";
    Doc doc{{{text, false}}, static_cast<std::uint32_t>(text.size())};
    doc.fonts = {u"Times New Roman", u"Courier New"};
    doc.styles = {{u"Normal", false, false, 0x0FFF, {}, sprm(0x4A4F, word16(1))},
        {u"heading 1", false, false, 0, sprm(0x845E, word16(360)), sprm(0x0835, "\x81")}};
    // One character run over 8 to 18: "body text" and its carriage return.
    doc.characterRuns = {{8, 18, sprm(0x4A43, word16(40)) + sprm(0x8840, word16(20))}};
    const std::string inTable = sprm(0x2416, "\1");
    // A leading byte 2, three 16-bit values (0, 2000 and 4000) and 40 zero bytes: 47 bytes in all.
    const std::string definition
        = std::string("\2") + word16(0) + word16(2000) + word16(4000) + std::string(40, '\0');
    // 0 to 8 is the heading, 8 to 18 the body line, 18 to 20 and 20 to 22 the two cells, and 22 to
    // 23 the lone \a closing the row. That last run appends definition after a length word of its
    // size plus one, 48.
    doc.paragraphRuns
        = {{0, 8, {}, 1}, {8, 18, sprm(0xC60D, std::string("\4\0\1") + word16(1000) + "\2")},
            {18, 20, inTable}, {20, 22, inTable},
            {22, 23,
                inTable + sprm(0x2417, "\1")
                    + sprm(0xD608, word16(static_cast<int>(definition.size()) + 1) + definition)}};
    // The first section ends at 27, just past the \f at 26; the second ends at the text's end, 32.
    doc.sections = {{27, sprm(0xB01F, word16(12240)) + sprm(0x500B, word16(1))},
        {static_cast<std::uint32_t>(text.size()), sprm(0xB021, word16(2000))}};
    return makeDoc(doc);
}

// Documents that store properties, each format its way.
// Tracked changes, comments with their authors and embedded objects, in each format that
// has them.
void writeRevisionAndObjectSeeds(const fs::path& out)
{
    // A one-paragraph package, embedded whole under relationship id e.
    Docx inner{paragraph("inner")};
    // One paragraph holding a paragraph-mark insertion, an inserted run, a deleted run, a
    // moved-from run, an embedded object pointing at e and a reference to comment 0, followed by a
    // table row marked deleted.
    Docx docx{"<w:p><w:pPr><w:rPr><w:ins w:id=\"1\"/></w:rPr></w:pPr><w:r><w:t>a</w:t></w:r>"
              "<w:ins w:id=\"2\"><w:r><w:t>b</w:t></w:r></w:ins><w:del w:id=\"3\"><w:r>"
              "<w:delText>c</w:delText></w:r></w:del><w:moveFrom w:id=\"4\"><w:r><w:t>d</w:t>"
              "</w:r></w:moveFrom><w:r><w:object><o:OLEObject Type=\"Embed\" "
              "ProgID=\"Word.Document.12\" r:id=\"e\"/></w:object></w:r><w:r>"
              "<w:commentReference w:id=\"0\"/></w:r></w:p><w:tbl><w:tr><w:trPr><w:del "
              "w:id=\"5\"/></w:trPr><w:tc><w:p/></w:tc></w:tr></w:tbl>"};
    // Comment 0, with author and date, is the one the reference above names.
    docx.comments = "<w:comment w:id=\"0\" w:author=\"A\" w:date=\"2024-01-01T00:00:00Z\">"
        + paragraph("remark") + "</w:comment>";
    docx.imports = {{"e", "embeddings/inner.docx",
        "application/vnd.openxmlformats-"
        "officedocument.wordprocessingml.document",
        makeDocx(inner)}};
    write(out / "document", "revisions.docx", makeDocx(docx));
    // Revised and deleted text, an annotation with author and date, and an embedded object with
    // class, data and result. Both the RTF target and the whole-document target get a copy.
    const std::string rtf
        = "{\\rtf1\\ansi a{\\revised b}{\\deleted c\\par}d{\\*\\atnauthor A}"
          "\\chatn{\\*\\annotation{\\*\\atndate 130222686}e}{\\object\\objemb"
          "{\\*\\objclass Word.Document.8}{\\*\\objdata 0105000002000000}{\\result "
          "r}}\\par}";
    write(out / "rtf", "revisions.rtf", rtf);
    write(out / "document", "revisions.rtf", rtf);
    // Flat ODF declaring an insertion region c1 and a deletion region c2. c1 is marked by start
    // and end points across two paragraphs, c2 by a single change point, and an annotation with
    // author and date follows.
    const std::string flat
        = "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
          "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
          "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
          "office:mimetype=\"application/vnd.oasis.opendocument.text\"><office:body><office:text>"
          "<text:tracked-changes><text:changed-region text:id=\"c1\"><text:insertion/>"
          "</text:changed-region><text:changed-region text:id=\"c2\"><text:deletion><text:p>x"
          "</text:p><text:p/></text:deletion></text:changed-region></text:tracked-changes>"
          "<text:p>a<text:change-start text:change-id=\"c1\"/>b</text:p><text:p>c"
          "<text:change-end text:change-id=\"c1\"/><text:change text:change-id=\"c2\"/>"
          "<office:annotation><dc:creator>A</dc:creator><dc:date>2024-01-01T00:00:00</dc:date>"
          "<text:p>remark</text:p></office:annotation></text:p></office:text></office:body>"
          "</office:document>";
    write(out / "odt", "revisions.fodt", flat);
    write(out / "document", "revisions.fodt", flat);
    // A first byte of 2 sets the HTML target's second bit and clears its first: a page read with
    // every part and with changes marked.
    write(out / "html", "revisions.html",
        std::string(1, '\2') + "<p>a <ins>b</ins><del>c</del></p><ins><p>d</p></ins>");
}

// Writes into the folder it is given: core and app properties in a package and in its flat form,
// RTF info, ODF meta, and an HTML page naming one author in a meta tag and another in its
// properties block.
void writePropertySeeds(const fs::path& out)
{
    Docx docx{.body = paragraph("text")};
    docx.coreProperties = "<dc:title>T</dc:title><dc:creator>A</dc:creator><cp:revision>2"
                          "</cp:revision><dcterms:created>2024-03-01T09:30:00+02:00"
                          "</dcterms:created>";
    docx.appProperties = "<Pages>1</Pages><Company>C</Company>";
    write(out, "properties.docx", makeDocx(docx));
    // The flat form is made from the same package bytes as properties.docx.
    write(out, "properties.xml", flatPackageOf(makeDocx(docx)));
    write(out, "properties.rtf",
        "{\\rtf1\\ansi\\ansicpg1251{\\info{\\title \\'cf \\u-10179?\\u-8704?}{\\*\\company C}"
        "{\\creatim\\yr2024\\mo3\\dy1}\\nofpages3}x\\par}");
    // mimetype comes first, then an almost empty content part and meta.xml with a title, a keyword
    // and a page count.
    write(out, "properties.odt",
        makeZip({{"mimetype", "application/vnd.oasis.opendocument.text"}, {"content.xml", "<r/>"},
            {"meta.xml",
                "<office:document-meta xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:"
                "office:1.0\" xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\" "
                "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><office:meta><dc:title>T"
                "</dc:title><meta:keyword>k</meta:keyword><meta:document-statistic "
                "meta:page-count=\"2\"/></office:meta></office:document-meta>"}}));
    write(out, "properties.html",
        "<html><head><title>T</title><meta name=author content=A><!--[if gte mso 9]><xml>"
        "<o:DocumentProperties><o:Author>B</o:Author><o:Created>2024-03-01T09:30:00Z"
        "</o:Created></o:DocumentProperties></xml><![endif]--></head><body>x</body></html>");
}

} // namespace

int main(int argc, char* argv[])
{
    // Anything but one folder argument is refused with exit code 2 before any file is written.
    if (argc != 2) {
        std::cerr << "usage: make_fuzz_seeds OUTPUT_FOLDER\n";
        return 2;
    }
    // Each target reads the folder named after it under out, and a seed often lands in several of
    // them.
    const fs::path out = argv[1];
    for (const auto& [name, bytes] : docxSeeds()) {
        write(out / "document", name, bytes);
        write(out / "layout", name, bytes);
        write(out / "zip", name, bytes);
    }
    // formatted.docx goes to layout only.
    write(out / "layout", "formatted.docx", formattedDocx());
    // Binary seeds feed four targets, compound-file parsing among them.
    for (const auto& [name, bytes] : docSeeds()) {
        write(out / "document", name, bytes);
        write(out / "compound_file", name, bytes);
        write(out / "doc", name, bytes);
        write(out / "doc_layout", name, bytes);
    }
    write(out / "doc_layout", "formatted.doc", formattedDoc());
    // docSeeds and word6Seeds both have a parts.doc, and document is the one folder both write to.
    // The word6- prefix keeps the second from replacing the first there.
    for (const auto& [name, bytes] : word6Seeds()) {
        write(out / "document", "word6-" + name, bytes);
        write(out / "word6", name, bytes);
        write(out / "word6_layout", name, bytes);
    }
    // The Word 2003 XML target's first byte chooses: 0 the text, 1 with every part, 2 lines.
    for (const auto& [name, bytes] : word2003Seeds()) {
        write(out / "document", name, bytes);
        write(out / "layout", name, bytes);
        // how + bytes puts the choice byte first, and the file is named after it; for example,
        // 1-plain.xml.
        for (const char how : {'\0', '\1', '\2'})
            write(
                out / "word2003", std::to_string(static_cast<int>(how)) + "-" + name, how + bytes);
    }
    // Mixed CRLF, CR and LF line ends with a high byte; a file named utf16.txt whose explicit
    // length 8 keeps its zero bytes; and a file with a tab, a hyphen and a vertical tab. All go to
    // the document, plain-text and layout targets.
    for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
             {"text.txt", "one\r\ntwo\rthree\ncaf\xE9\n"},
             {"utf16.txt", std::string("\xFF\xFEh\0i\0\n\0", 8)},
             {"wide.txt", "\xEF\xBB\xBF\xE6\x97\xA5\xE6\x9C\xAC\tword-word \x0B end\n"}}) {
        write(out / "document", name, bytes);
        write(out / "plain_text", name, bytes);
        write(out / "layout", name, bytes);
    }
    // A font table with two character sets, an info title, escapes, a field, hidden text, tab and
    // line breaks, a merged-cell row, and a footnote.
    const std::string rtf
        = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset128 "
          "M;}}"
          "{\\info{\\title t}}\\pard Caf\\'e9 \\u8364?{\\f1 \\'93\\'fa}\\par"
          "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}{\\v hidden}\\tab x\\line y\\par"
          "\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\pard\\intbl A\\cell\\cell\\row "
          "note{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} text}\\par}";
    write(out / "rtf", "sample.rtf", rtf);
    write(out / "document", "sample.rtf", rtf);
    write(out / "rtf_layout", "sample.rtf", rtf);
    // Layout input: a stylesheet with a based-on style and a character style, page size and
    // margins, two columns, tabs, a list label, cell padding, a vertically merged cell, a nested
    // table, and raised and lowered text.
    write(out / "rtf_layout", "formatted.rtf",
        "{\\rtf1\\ansi\\deff0\\deftab708{\\fonttbl{\\f0 Times New "
        "Roman;}{\\f1\\fmodern{\\*\\panose 0}"
        "Courier New CE;}}{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0\\li720\\b\\fs28 Head;}"
        "{\\*\\cs10\\i Emphasis;}}\\paperw11906\\margl1134\\margr1134\\gutter200\\cols2\\colsx720"
        "\\pard\\plain\\s1 "
        "Head\\par\\pard\\plain\\li360\\fi-360\\tqr\\tx4000\\tb2000{\\listtext\\f1 1."
        "\\tab}{\\cs10 item}\\tab "
        "x\\par\\trowd\\trgaph108\\trpaddl100\\trpaddfl3\\clvmgf\\cellx3000"
        "\\clpadt50\\clpadft3\\cellx6000\\pard\\intbl{\\expndtw20\\charscalex80\\scaps a}\\cell"
        "\\pard\\intbl\\itap2 "
        "inner\\nestcell{\\*\\nesttableprops\\trowd\\cellx1500\\nestrow}{\\nonesttables"
        "\\par}\\pard\\intbl b\\cell\\row\\sect\\sectd\\pgwsxn12240\\marglsxn1800\\margrsxn1800"
        "\\pard\\plain{\\super 2}{\\sub 3}\\par}");
    // A declared charset, a heading, inline markup, a list, preformatted text, and a table whose
    // nested table has a cell with neither a row nor end tags.
    const std::string html = "<html><head><meta charset=\"windows-1252\"><title>t</title>"
                             "<style>p{}</style></head><body><h1>Head</h1><p>caf\xE9 <b>b</b><br>"
                             "x&nbsp;&amp;</p><ul><li><p>item</p></li></ul><pre>\n a  b\n</pre>"
                             "<table><tr><th>A</th><td><table><td>in</table></td></tr></table>"
                             "</body></html>";
    // The start parameter points at the part with Content-ID <r>: quoted-printable HTML with a
    // soft line break, then a base64 image part and the closing boundary.
    const std::string archive
        = "Content-Type: multipart/related; boundary=\"b\"; start=\"<r>\"\r\n"
          "\r\n--b\r\nContent-Type: text/html; charset=utf-8\r\n"
          "Content-ID: <r>\r\nContent-Transfer-Encoding: quoted-printable\r\n"
          "\r\n<p>a=3Db =\r\nc=C3=A9</p>\r\n--b\r\nContent-Type: image/png\r\n"
          "Content-Transfer-Encoding: base64\r\n\r\niVBORw0K\r\n--b--\r\n";
    // The HTML target's first byte chooses: even for a page, odd for a web archive.
    write(out / "html", "page.html", std::string(1, '\0') + html);
    write(out / "html", "archive.mht", std::string(1, '\1') + archive);
    write(out / "html", "word_page.htm", std::string(1, '\0') + kWordPage);
    // Four altChunk references, h, m, r and d, each matched below by an import of that id: the
    // page, the archive, the RTF and a nested package.
    Docx imports{paragraph("before") + "<w:altChunk r:id=\"h\"/><w:altChunk r:id=\"m\"/>"
        + "<w:altChunk r:id=\"r\"/><w:altChunk r:id=\"d\"/>"};
    imports.imports = {{"h", "a.html", "text/html", html},
        {"m", "b.mht", "message/rfc822", archive}, {"r", "c.rtf", "application/rtf", rtf},
        {"d", "d.docx",
            "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
            makeDocx({paragraph("inner")})}};
    // imports.docx goes to document here and to layout further down.
    write(out / "document", "imports.docx", makeDocx(imports));
    // The flat-package target's first byte chooses: even for the text, odd for the lines.
    write(out / "flat_package", "imports.xml",
        std::string(1, '\0') + flatPackageOf(makeDocx(imports)));
    // Choice byte 0 reads imports.xml as text; 1 lays formatted.xml out.
    write(out / "flat_package", "formatted.xml",
        std::string(1, '\1') + flatPackageOf(formattedDocx()));
    // The document target takes only the bytes, so the .doc name does not decide how this page is
    // read.
    write(out / "document", "word_page.doc", kWordPage);
    write(out / "layout", "imports.docx", makeDocx(imports));

    // Every part beyond the main text, for the targets that read them (odd-length inputs).
    Docx parts{"<w:p><w:pPr><w:sectPr><w:headerReference w:type=\"default\" r:id=\"h\"/>"
               "</w:sectPr></w:pPr><w:r><w:t>a</w:t></w:r><w:r><w:pict><w:txbxContent>"
        + paragraph("box") + "</w:txbxContent></w:pict></w:r><w:r><w:endnoteReference w:id=\"1\"/>"
        + "</w:r><w:r><w:commentReference w:id=\"0\"/></w:r></w:p>"};
    parts.section = "<w:footerReference w:type=\"first\" r:id=\"f\"/>";
    parts.headersFooters = {{"h", true, paragraph("header")}, {"f", false, paragraph("footer")}};
    parts.endnotes = "<w:endnote w:id=\"1\">" + paragraph("end") + "</w:endnote>";
    parts.comments = "<w:comment w:id=\"0\">" + paragraph("remark") + "</w:comment>";
    // The document target reads odd-length inputs with every part. A package of even size, say
    // 1200 bytes, gets one zero byte and becomes 1201.
    std::string partsBytes = makeDocx(parts);
    if (partsBytes.size() % 2 == 0)
        partsBytes.push_back('\0'); // zip readers take bytes after the directory's end
    write(out / "document", "parts.docx", partsBytes);
    // The flat-package target reads text with every option at any length, so this seed needs no
    // padding; the 0 byte picks text.
    write(out / "flat_package", "parts.xml", std::string(1, '\0') + flatPackageOf(makeDocx(parts)));
    // A header, a first-page footer, shape text, a note and an annotation.
    write(out / "rtf", "parts.rtf",
        "{\\rtf1{\\header \\pard h\\par}{\\footerf \\pard f\\par}a{\\shp{\\*\\shpinst"
        "{\\shptxt box\\par}}}{\\footnote\\ftnalt e}\\chatn{\\*\\annotation c\\par}\\par}");
    // A heading, leading and repeated spaces, a tab, a line break, a footnote, and a table whose
    // first cell spans two columns and two rows over three covered cells.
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
    write(out / "odt_layout", "content.xml", content);
    // Settings, fonts, default and named styles, a bullet list style with label alignment, a
    // two-column page layout reached through a master page, a column style repeated over two
    // columns, and a text style with spacing, scale, superscript and small capitals.
    write(out / "odt_layout", "styled.fodt",
        "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
        " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
        " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
        " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
        " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
        " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
        " xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\">"
        "<office:settings><config:config-item config:name=\"TabsRelativeToIndent\" "
        "config:type=\"boolean\">false</config:config-item></office:settings>"
        "<office:font-face-decls><style:font-face style:name=\"A\" svg:font-family=\"Arial\"/>"
        "</office:font-face-decls><office:styles><style:default-style style:family=\"paragraph\">"
        "<style:paragraph-properties style:tab-stop-distance=\"1.25cm\"/><style:text-properties "
        "style:font-name=\"A\" fo:font-size=\"11pt\"/></style:default-style><style:style "
        "style:name=\"H\" style:family=\"paragraph\" style:master-page-name=\"M\"><style:text-"
        "properties fo:font-size=\"150%\" fo:font-weight=\"bold\"/></style:style><text:list-style "
        "style:name=\"L\"><text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"*\">"
        "<style:list-level-properties text:list-level-position-and-space-mode=\"label-alignment\">"
        "<style:list-level-label-alignment text:label-followed-by=\"listtab\" "
        "text:list-tab-stop-position=\"1cm\" fo:text-indent=\"-1cm\" fo:margin-left=\"1cm\"/>"
        "</style:list-level-properties></text:list-level-style-bullet></text:list-style>"
        "</office:styles><office:automatic-styles><style:page-layout style:name=\"P\">"
        "<style:page-layout-properties fo:page-width=\"21cm\" fo:margin=\"2cm\"><style:columns "
        "fo:column-count=\"2\" fo:column-gap=\"0.5cm\"/></style:page-layout-properties>"
        "</style:page-layout><style:style style:name=\"C\" style:family=\"table-column\">"
        "<style:table-column-properties style:column-width=\"4cm\"/></style:style>"
        "<style:style style:name=\"T\" style:family=\"text\"><style:text-properties "
        "fo:letter-spacing=\"0.1mm\" style:text-scale=\"90%\" style:text-position=\"super 58%\" "
        "fo:font-variant=\"small-caps\"/></style:style></office:automatic-styles>"
        "<office:master-styles><style:master-page style:name=\"M\" style:page-layout-name=\"P\"/>"
        "</office:master-styles><office:body><office:text><text:h "
        "text:style-name=\"H\">Head</text:h>"
        "<text:list text:style-name=\"L\"><text:list-item><text:p>one <text:span "
        "text:style-name=\"T\">two</text:span></text:p></text:list-item></text:list><table:table>"
        "<table:table-column table:style-name=\"C\" table:number-columns-repeated=\"2\"/>"
        "<table:table-row><table:table-cell table:number-columns-spanned=\"2\"><text:p>x</text:p>"
        "</table:table-cell><table:covered-table-cell/></table:table-row></table:table>"
        "</office:text></office:body></office:document>");
    // The same content zipped, with its mimetype entry first.
    write(out / "document", "sample.odt",
        makeZip(
            {{"mimetype", "application/vnd.oasis.opendocument.text"}, {"content.xml", content}}));
    // Namespaces with a default, entity references, CDATA, a comment and a processing instruction;
    // a body with preserved spaces; and three leading bytes before the declaration, with CRLF and
    // lone CR line ends in an attribute, the text and CDATA.
    const std::pair<std::string, std::string> xmlSeeds[] = {
        {"namespaces.xml",
            "<?xml version=\"1.0\"?><a:r xmlns:a=\"urn:a\" xmlns=\"urn:d\"><b "
            "a:val=\"1&amp;2\">t&lt;<![CDATA[c]]>"
            "<!-- c --><?pi x?></b></a:r>"},
        {"document.xml",
            "<w:document "
            "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
            "<w:p><w:r><w:t xml:space=\"preserve\"> x </w:t></w:r></w:p></w:body></w:document>"},
        {"line-ends.xml",
            "\xEF\xBB\xBF<?xml version='1.0' encoding='UTF-8'?>\r\n<r "
            "a='x\r\ny&#10;'>caf\xC3\xA9\r\n"
            "\xF0\x9F\x98\x80&#x4E2D;\r<![CDATA[a\r\nb]]></r>"},
    };
    // writePropertySeeds creates the properties folder, which copy_file below needs.
    // writeRevisionAndObjectSeeds adds its revisions files to document before the copy, so
    // properties receives those too.
    writePropertySeeds(out / "properties");
    writeRevisionAndObjectSeeds(out);
    // Every document seed also becomes a properties seed. overwrite_existing lets a rerun over the
    // same folder succeed instead of throwing on files already there.
    for (const auto& entry : fs::directory_iterator(out / "document"))
        fs::copy_file(entry.path(), out / "properties" / entry.path().filename(),
            fs::copy_options::overwrite_existing);
    for (const auto& [name, xml] : xmlSeeds) {
        write(out / "xml", name, xml);
        // The differential target takes two bytes that choose how the input is cut first.
        int variant = 0;
        // variant starts again at 0 for each seed, so the files are 1-, 2- and 3- plus the name.
        // std::string(cut, 2) keeps the zero second byte of the first cut, which a plain
        // conversion would drop.
        for (const char* cut : {"\x01\x00", "\x02\x02", "\x03\x05"})
            write(out / "xml_differential", std::to_string(++variant) + "-" + name,
                std::string(cut, 2) + xml);
    }
    return 0;
}
