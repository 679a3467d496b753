#include "word/document_lines.h"

#include "common/error.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/docx_fixture.h"
#include "word/document_reader.h"
#include "word/layout/font_catalog.h"

#include <gtest/gtest.h>

namespace lindenmoor {
namespace {

using fixture::Docx;
using Lines = std::vector<std::string>;

// Courier New's stand-in has every character a shade over 0.6 em wide, which at 10 pt the
// layout rounds to 120 twips.
const std::string kMonospaceDefaults
    = "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Courier New\" "
      "w:hAnsi=\"Courier New\"/><w:sz w:val=\"20\"/></w:rPr></w:rPrDefault></w:docDefaults>";

// A Letter page whose text column is width twips wide.
std::string pageWithTextWidth(int width)
{
    const int margin = (12240 - width) / 2;
    return "<w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:left=\"" + std::to_string(margin)
        + "\" w:right=\"" + std::to_string(12240 - width - margin) + "\"/>";
}

Lines layOut(Docx docx)
{
    if (docx.styles.empty())
        docx.styles = kMonospaceDefaults;
    const std::string text = documentLinesFromBytes(fixture::makeDocx(docx));
    Lines lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string repeated(const std::string& word, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += (i ? " " : "") + word;
    return text;
}

TEST(LaidOutLines, AWrappedParagraphBreaksWhereTheMarginsSay)
{
    Docx docx{.body = fixture::paragraph(repeated("abcdefghi", 12))};
    // 6,060 twips hold 50 characters: five words of nine, each but the last with its space.
    docx.section = pageWithTextWidth(6060);
    EXPECT_EQ(layOut(docx),
        (Lines{repeated("abcdefghi", 5) + " ", repeated("abcdefghi", 5) + " ",
            repeated("abcdefghi", 2)}));
    // Wider margins leave 40 characters: four words a line.
    docx.section = pageWithTextWidth(4860);
    EXPECT_EQ(layOut(docx),
        (Lines{repeated("abcdefghi", 4) + " ", repeated("abcdefghi", 4) + " ",
            repeated("abcdefghi", 4)}));
}

// Strict documents give lengths with their units; read as bare numbers, "612pt" was a page
// of 612 twips and every word broken.
TEST(LaidOutLines, LengthsWithUnitsAreReadInTheirUnits)
{
    Docx docx{.body = "<w:p><w:pPr><w:ind w:start=\"60pt\"/></w:pPr><w:r><w:t>" + repeated("ab", 30)
            + "</w:t></w:r></w:p>"};
    docx.styles = kMonospaceDefaults;
    docx.styles.replace(docx.styles.find("w:val=\"20\""), 10, "w:val=\"10pt\"");
    // 1.5 in and 201 pt of margins leave 6,060 twips; the indent of 60 pt takes 1,200.
    docx.section = "<w:pgSz w:w=\"612pt\" w:h=\"11in\"/><w:pgMar w:left=\"1.5in\" "
                   "w:right=\"201pt\"/>";
    EXPECT_EQ(layOut(docx).front(), repeated("ab", 13) + " ");
    docx.section = "<w:pgSz w:w=\"215.9mm\" w:h=\"27.94cm\"/><w:pgMar w:left=\"9pc\" "
                   "w:right=\"16.75pi\"/>";
    EXPECT_EQ(layOut(docx).front(), repeated("ab", 13) + " ");
}

// Documents laid out one after another on a thread each take their own styles and settings,
// however many before them had the same.
TEST(LaidOutLines, EachDocumentIsLaidOutWithItsOwnStylesAndSettings)
{
    Docx small{.body = fixture::paragraph("\t" + repeated("abcdefghi", 3))};
    small.section = pageWithTextWidth(4800);
    Docx large = small;
    large.styles = "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Courier New\" "
                   "w:hAnsi=\"Courier New\"/><w:sz w:val=\"40\"/></w:rPr></w:rPrDefault>"
                   "</w:docDefaults>";
    Docx tabbed = small;
    tabbed.settings = "<w:defaultTabStop w:val=\"2400\"/>";
    const Lines smallLines = layOut(small);
    const Lines largeLines = layOut(large);
    const Lines tabbedLines = layOut(tabbed);
    EXPECT_EQ(smallLines, (Lines{"\t" + repeated("abcdefghi", 3)}));
    EXPECT_NE(largeLines, smallLines);
    EXPECT_NE(tabbedLines, smallLines);
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(layOut(large), largeLines);
        EXPECT_EQ(layOut(small), smallLines);
        EXPECT_EQ(layOut(tabbed), tabbedLines);
    }
}

TEST(LaidOutLines, FixedPitchTextFillsTheColumnToTheLastTwip)
{
    // 78 characters of 120 twips fill 6.5 inches exactly; unrounded, they would spill over.
    const std::string line = repeated("abcdefghijkl", 5) + " abcdefghijklm";
    ASSERT_EQ(line.size(), 78u);
    Docx docx{.body = fixture::paragraph(line + " next")};
    docx.section = pageWithTextWidth(9360);
    EXPECT_EQ(layOut(docx), (Lines{line + " ", "next"}));
    docx.section = pageWithTextWidth(9359);
    EXPECT_EQ(layOut(docx), (Lines{repeated("abcdefghijkl", 5) + " ", "abcdefghijklm next"}));
}

// Bold, italic and bold italic text is measured in the font's own faces: Calibri's stand-in
// sets "quarterly budget review" at 11 pt 2,159, 2,213 1/6, 2,139 1/2 and 2,208 twips wide.
TEST(LaidOutLines, EachFaceIsMeasuredInItsOwnWidths)
{
    const struct {
        const char* properties;
        int fits;
    } faces[] = {{"", 2159}, {"<w:b/>", 2214}, {"<w:i/>", 2140}, {"<w:b/><w:i/>", 2208}};
    for (const auto& face : faces) {
        Docx docx{.body = std::string("<w:p><w:r><w:rPr>") + face.properties
                + "</w:rPr><w:t>quarterly budget review next</w:t></w:r></w:p>"};
        docx.styles = "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Calibri\" "
                      "w:hAnsi=\"Calibri\"/><w:sz w:val=\"22\"/></w:rPr></w:rPrDefault>"
                      "</w:docDefaults>";
        docx.section = pageWithTextWidth(face.fits);
        EXPECT_EQ(layOut(docx), (Lines{"quarterly budget review ", "next"})) << face.properties;
        docx.section = pageWithTextWidth(face.fits - 1);
        EXPECT_EQ(layOut(docx), (Lines{"quarterly budget ", "review next"})) << face.properties;
    }
}

TEST(LaidOutLines, FontNamesAreResolvedAsWordResolvesThem)
{
    EXPECT_EQ(FontCatalog::resolvedFamily("Times New Roman CYR"), "Times New Roman");
    EXPECT_EQ(FontCatalog::resolvedFamily("Arial CE"), "Arial");
    EXPECT_EQ(FontCatalog::resolvedFamily("Courier New Baltic"), "Courier New");
    EXPECT_EQ(FontCatalog::resolvedFamily("No Such Font; Arial"), "Arial");
    EXPECT_EQ(FontCatalog::resolvedFamily("No Such Font;Nor This"), "No Such Font");
    EXPECT_EQ(FontCatalog::resolvedFamily("CE"), "CE");
    EXPECT_EQ(FontCatalog::resolvedFamily(";"), ";");

    // Each name lays a paragraph out as the font it means does.
    const auto linesIn = [](const std::string& font) {
        Docx docx{.body
            = "<w:p><w:r><w:t>" + repeated("quarterly budget review", 12) + "</w:t></w:r></w:p>"};
        docx.styles = "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"" + font
            + "\" w:hAnsi=\"" + font
            + "\"/><w:sz w:val=\"22\"/></w:rPr></w:rPrDefault></w:docDefaults>";
        return layOut(docx);
    };
    const Lines times = linesIn("Times New Roman");
    EXPECT_NE(times, linesIn("Courier New"));
    for (const char* name :
        {"Times New Roman CYR", "Times New Roman Greek", "No Such Font;Times New Roman"})
        EXPECT_EQ(linesIn(name), times) << name;
}

TEST(LaidOutLines, ComplexScriptTextTakesItsOwnFontAndSize)
{
    // Hebrew words in a run whose complex-script size is twice its Latin one wrap sooner;
    // Latin words in it do not.
    const auto lineCount = [](const std::string& words, const std::string& complexSize) {
        Docx docx{.body = "<w:p><w:r><w:rPr><w:rFonts w:ascii=\"Courier New\" w:hAnsi=\"Courier "
                          "New\" w:cs=\"Courier New\"/><w:sz w:val=\"20\"/>"
                + complexSize + "</w:rPr><w:t>" + repeated(words, 30) + "</w:t></w:r></w:p>"};
        return layOut(docx).size();
    };
    const std::string hebrew = "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD";
    EXPECT_GT(lineCount(hebrew, "<w:szCs w:val=\"40\"/>"), lineCount(hebrew, ""));
    EXPECT_EQ(lineCount("hello world", "<w:szCs w:val=\"40\"/>"), lineCount("hello world", ""));
}

TEST(LaidOutLines, SizesAndFontsComeFromDefaultsStylesThemeAndRuns)
{
    const std::string theme
        = "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
          "<a:themeElements><a:fontScheme name=\"x\"><a:majorFont><a:latin typeface=\"Arial\"/>"
          "</a:majorFont><a:minorFont><a:latin typeface=\"Courier New\"/></a:minorFont>"
          "</a:fontScheme></a:themeElements></a:theme>";
    Docx docx;
    docx.section = pageWithTextWidth(6060);
    docx.theme = theme;
    docx.styles = "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:asciiTheme=\"minorHAnsi\" "
                  "w:hAnsiTheme=\"minorHAnsi\"/><w:sz w:val=\"20\"/></w:rPr></w:rPrDefault>"
                  "</w:docDefaults>"
                  "<w:style w:type=\"paragraph\" w:styleId=\"Big\"><w:rPr><w:sz w:val=\"40\"/>"
                  "</w:rPr></w:style>";
    const std::string text = repeated("abcdefghi", 6);
    docx.body = fixture::paragraph(text) // 10 pt through the theme: 50 characters a line
        + "<w:p><w:pPr><w:pStyle w:val=\"Big\"/></w:pPr><w:r><w:t>" + text + "</w:t></w:r></w:p>"
        + "<w:p><w:r><w:rPr><w:sz w:val=\"40\"/></w:rPr><w:t>" + text + "</w:t></w:r></w:p>";
    const std::string five = repeated("abcdefghi", 5) + " ";
    const std::string two = repeated("abcdefghi", 2) + " ";
    EXPECT_EQ(layOut(docx),
        (Lines{
            five, "abcdefghi", two, two, "abcdefghi abcdefghi", two, two, "abcdefghi abcdefghi"}));

    // Through a style's bases, a font a style names stands over a theme's font below it, and a
    // theme's font over a named one below it: the narrower Arial takes two lines where the
    // fixed-pitch Courier New takes three.
    const std::string longer = repeated("abcdefghi", 12);
    docx.styles += "<w:style w:type=\"paragraph\" w:styleId=\"Sans\"><w:rPr><w:rFonts "
                   "w:ascii=\"Arial\" w:hAnsi=\"Arial\"/></w:rPr></w:style>"
                   "<w:style w:type=\"paragraph\" w:styleId=\"Themed\"><w:basedOn w:val=\"Sans\"/>"
                   "<w:rPr><w:rFonts w:asciiTheme=\"minorHAnsi\" w:hAnsiTheme=\"minorHAnsi\"/>"
                   "</w:rPr></w:style>";
    const auto inStyle = [&](const std::string& style) {
        return "<w:p><w:pPr><w:pStyle w:val=\"" + style + "\"/></w:pPr><w:r><w:t>" + longer
            + "</w:t></w:r></w:p>";
    };
    docx.body = fixture::paragraph(longer) + inStyle("Sans") + inStyle("Themed");
    const Lines lines = layOut(docx);
    ASSERT_EQ(lines.size(), 3u + 2u + 3u);
    EXPECT_EQ(lines[3] + lines[4], longer);
    EXPECT_EQ(lines[5] + lines[6] + lines[7], longer);
}

TEST(LaidOutLines, IndentsAndListLabelsTakeRoom)
{
    Docx docx;
    docx.section = pageWithTextWidth(6060);
    const std::string words = repeated("ab", 30); // "ab ab ...": word k ends at 3k - 1
    // Left 1,200 leaves 40 characters: thirteen words a line.
    docx.body
        = "<w:p><w:pPr><w:ind w:left=\"1200\"/></w:pPr><w:r><w:t>" + words + "</w:t></w:r></w:p>";
    EXPECT_EQ(layOut(docx).front(), repeated("ab", 13) + " ");
    // A first-line indent of 360 takes three characters from the first line only.
    docx.body = "<w:p><w:pPr><w:ind w:left=\"1200\" w:firstLine=\"360\"/></w:pPr><w:r><w:t>" + words
        + "</w:t></w:r></w:p>";
    EXPECT_EQ(layOut(docx)[0], repeated("ab", 12) + " ");
    EXPECT_EQ(layOut(docx)[1], repeated("ab", 13) + " ");
    // A list item hangs its label 360 left of the text, which starts at the tab after it:
    // the first line holds no more than the others.
    docx.numbering
        = "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/>"
          "<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/><w:pPr>"
          "<w:ind w:left=\"1200\" w:hanging=\"360\"/></w:pPr></w:lvl></w:abstractNum>"
          "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>";
    docx.body = "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr>"
                "<w:r><w:t>"
        + words + "</w:t></w:r></w:p>";
    EXPECT_EQ(layOut(docx)[0], repeated("ab", 13) + " ");
    // A label too wide for the hanging indent pushes the text to the next default stop.
    docx.numbering.replace(docx.numbering.find("%1."), 3, "Item %1.");
    EXPECT_EQ(layOut(docx)[0], repeated("ab", 11) + " ");
}

TEST(LaidOutLines, TableCellsAreLaidOutInTheirOwnWidthRowByRow)
{
    const std::string cellText = "abcdefghijklmnopqrstuvwxyz";
    const auto cell = [](const std::string& properties, const std::string& text) {
        return "<w:tc><w:tcPr>" + properties + "</w:tcPr>" + fixture::paragraph(text) + "</w:tc>";
    };
    // Grid columns of 2,676 less the default cell margins (108 each side): 20 characters.
    Docx docx;
    docx.body = "<w:tbl><w:tblGrid><w:gridCol w:w=\"2676\"/><w:gridCol w:w=\"2676\"/></w:tblGrid>"
                "<w:tr>"
        + cell("", cellText) + cell("<w:vMerge w:val=\"restart\"/>", "merged")
        + "</w:tr>"
          "<w:tr>"
        + cell("", "row two") + cell("<w:vMerge/>", "")
        + "</w:tr>"
          "<w:tr>"
        + cell("<w:gridSpan w:val=\"2\"/>", repeated("abcdefghi", 5))
        + "</w:tr>"
          "</w:tbl>"
        + fixture::paragraph("after");
    EXPECT_EQ(layOut(docx),
        (Lines{"abcdefghijklmnopqrst", "uvwxyz", "merged", "row two",
            // Two spanned columns: 5,136 twips, 42 characters.
            repeated("abcdefghi", 4) + " ", "abcdefghi", "after"}));
}

TEST(LaidOutLines, LineTextIsWhatTheReaderSees)
{
    Docx docx;
    docx.body
        = "<w:p><w:r><w:t xml:space=\"preserve\">a\tb </w:t></w:r><w:r><w:tab/>"
          "<w:noBreakHyphen/><w:softHyphen/><w:t>c</w:t><w:br/><w:t>d</w:t></w:r></w:p>"
          "<w:p/>"
          "<w:p><w:r><w:rPr><w:vanish/></w:rPr><w:t>hidden</w:t></w:r>"
          "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>PAGE</w:instrText>"
          "</w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>7</w:t></w:r>"
          "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>";
    EXPECT_EQ(layOut(docx), (Lines{"a\tb \t-c", "d", "", "7"}));

    // An optional hyphen shows as "-" where a line breaks at it, and nowhere else.
    docx.body = "<w:p><w:r><w:t>abcdefghijklmnop</w:t><w:softHyphen/><w:t>qrstu vw</w:t>"
                "<w:softHyphen/><w:t>wx</w:t><w:softHyphen/></w:r></w:p>";
    docx.section = pageWithTextWidth(2400); // 20 characters
    EXPECT_EQ(layOut(docx), (Lines{"abcdefghijklmnop-", "qrstu vwwx"}));
}

Lines linesOf(std::string_view bytes, std::size_t lineLimit = kEveryLine)
{
    const std::string text = documentLinesFromBytes(bytes, lineLimit);
    Lines lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Laid out no further than a limit, a document gives the first lines of its whole layout,
// wherever the limit falls: among words of several formats, tabs of each kind, optional
// hyphens and line breaks, and within a word wider than many lines whose format changes
// within it, measured a piece at a time past the length of any real word.
TEST(LaidOutLines, ALimitGivesTheFirstLinesWhereverItFalls)
{
    const auto run = [](const std::string& properties, const std::string& text) {
        return "<w:r><w:rPr>" + properties + "</w:rPr><w:t xml:space=\"preserve\">" + text
            + "</w:t></w:r>";
    };
    const std::string calibri = "<w:rFonts w:ascii=\"Calibri\" w:hAnsi=\"Calibri\"/>";
    std::string longWord;
    const std::string properties[] = {calibri, calibri + "<w:b/>", "<w:i/>",
        calibri + "<w:sz w:val=\"28\"/>", "<w:spacing w:val=\"7\"/>"};
    std::string letters;
    while (letters.size() < 12'000)
        letters += "affinity";
    for (std::size_t part = 0, at = 0; part < 12; at += 200 + 150 * part++)
        longWord
            += run(properties[part % std::size(properties)], letters.substr(at, 200 + 150 * part));
    Docx docx;
    docx.styles = kMonospaceDefaults;
    docx.section = pageWithTextWidth(4860); // 40 characters of 120 twips
    docx.body
        = "<w:p><w:pPr><w:tabs><w:tab w:val=\"center\" w:pos=\"1440\"/><w:tab w:val=\"right\" "
          "w:pos=\"3000\"/><w:tab w:val=\"decimal\" w:pos=\"4000\"/></w:tabs></w:pPr>"
        + run("", "a") + "<w:r><w:tab/></w:r>" + run(calibri, "centred") + "<w:r><w:tab/></w:r>"
        + run("<w:b/>", "right") + "<w:r><w:tab/></w:r>" + run("", "12.50 " + repeated("ab", 9))
        + "<w:r><w:t>hyphen</w:t><w:softHyphen/><w:t>ated</w:t><w:br/><w:t>broken</w:t></w:r>"
        + run(calibri, " " + repeated("word", 12)) + "</w:p><w:p>" + run("", "before ") + longWord
        + run("", " after") + "</w:p>" + fixture::paragraph(repeated("abcdefghi", 9));
    const std::string bytes = fixture::makeDocx(docx);
    const Lines all = linesOf(bytes);
    ASSERT_GT(all.size(), 200u);
    for (std::size_t limit = 0; limit <= all.size() + 1; ++limit) {
        const Lines first(
            all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(limit, all.size())));
        EXPECT_EQ(linesOf(bytes, limit), first) << limit;
    }
}

// Every format lays out from its own formatting. Each document below sets Courier New's
// stand-in at 10 pt (120 twips a character) on a page whose text column holds 78 characters,
// and then: an indented paragraph (68), a list label before a hanging indent, 20 pt text (39),
// a table whose cells hold 20 and 18 characters, and a second section of 48.
const std::string kWords = repeated("abcdefghi", 10); // 99 characters, words of 9
const Lines kExpectedLines
    = {repeated("abcdefghi", 7) + " ", repeated("abcdefghi", 3), // 78: seven words a line
        repeated("abcdefghi", 6) + " ", repeated("abcdefghi", 4), // 68 after a 1,200 indent
        // The label is no text, but it and its tab take the room to the 1,440 indent: 66 left.
        repeated("abcdefghi", 6) + " ", repeated("abcdefghi", 4), repeated("abcdefghi", 4) + " ",
        repeated("abcdefghi", 4) + " ", "abcdefghi abcdefghi", // 20 pt
        "abcdefghi abcdefghi ", "abcdefghi", "abcdefghi ", "abcdefghi", // cells of 20 and 18
        "end of section", repeated("abcdefghi", 4) + " ", repeated("abcdefghi", 4) + " ",
        repeated("abcdefghi", 2)};

TEST(LaidOutLines, RtfIsLaidOutFromItsOwnFormatting)
{
    const std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}"
                            "{\\f1\\fmodern{\\*\\panose 02070309020205020404}Courier New;}}"
                            "{\\stylesheet{\\s0 Normal;}{\\s1\\li1200\\f1\\fs20 Indented;}}"
                            "\\paperw12240\\margl1440\\margr1440\\deftab720\n"
                            "\\pard\\plain\\f1\\fs20 "
        + kWords
        + "\\par\n"
          "\\pard\\plain\\s1\\f1\\fs20 "
        + kWords
        + "\\par\n"
          "\\pard\\plain\\li1440\\fi-1440\\f1\\fs20{\\listtext\\f1 1.\\tab}"
        + kWords
        + "\\par\n"
          "\\pard\\plain\\f1\\fs40 "
        + kWords.substr(0, 99)
        + "\\par\n"
          "\\trowd\\trgaph108\\trleft0\\cellx2616\\cellx4800\n"
          "\\pard\\intbl\\plain\\f1\\fs20 abcdefghi abcdefghi abcdefghi\\cell "
          "abcdefghi abcdefghi\\cell\\row\n"
          "\\pard\\plain\\f1\\fs20 end of "
          "section\\sect\\sectd\\pgwsxn12240\\marglsxn3240\\margrsxn3240"
          "\\pard\\plain\\f1\\fs20 "
        + kWords + "\\par}";
    EXPECT_EQ(linesOf(rtf), kExpectedLines);
    // Laid out no further than a limit: the lines before it are the same, wherever it cuts
    // (within a paragraph, at its end, in a table, past the last line).
    for (const std::size_t limit : {0, 1, 2, 3, 12, 13, 17, 18, 40}) {
        const Lines first(kExpectedLines.begin(),
            kExpectedLines.begin()
                + static_cast<std::ptrdiff_t>(std::min(limit, kExpectedLines.size())));
        EXPECT_EQ(linesOf(rtf, limit), first) << limit;
    }
}

// The start of an RTF document that sets Courier New's stand-in (f1) on a page whose text
// column holds 78 characters, with the styles given.
std::string rtfWithStyles(const std::string& styles)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}"
           "{\\f1\\fmodern Courier New;}}{\\stylesheet"
        + styles + "}\\paperw12240\\margl1440\\margr1440\n";
}

// Page sizes, margins, columns and character spacing as large or as negative as a parameter
// can be still give lines, with no arithmetic past the range of the numbers that hold them.
TEST(LaidOutLines, RtfPagesAndSpacingOfAnySizeGiveLines)
{
    for (const std::string geometry : {"\\paperw2147483647\\margl-25\\margr2147483647",
             "\\paperw-2147483647\\margl2147483647\\gutter2147483647\\cols45\\colsx2147483647",
             "\\pgwsxn0\\colno1\\colw-2147483647", "\\expnd780001800", "\\expnd-2147483647",
             "\\expndtw2147483647"}) {
        std::string lines = documentLinesFromBytes(
            "{\\rtf1{\\fonttbl{\\f0 Arial;}}" + geometry + " one two\\par}");
        // A column narrower than a letter holds one letter a line.
        std::erase_if(lines, [](char c) { return c == '\n' || c == ' '; });
        EXPECT_EQ(lines, "onetwo") << geometry;
    }
}

// The layout follows the formatting control words as they come; one between the halves of a
// surrogate pair (as LibreOffice writes emoji) must not part them.
TEST(LaidOutLines, RtfSurrogatePairsHoldAcrossControlWords)
{
    EXPECT_EQ(documentLinesFromBytes(
                  "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 a\\uc0 \\u55357\\uc1 \\u56424\\'3f b\\par}"),
        "a\U0001F468 b\n");
    EXPECT_EQ(documentLinesFromBytes("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 a\\u-10179?\\b b\\par}"),
        "a\uFFFDb\n");
}

TEST(LaidOutLines, RtfStylesTakeWhatTheirBaseStylesSet)
{
    // Normal sets the font and size, and List Number only its indent. Quote sets its size and
    // is based on a style defined after it, which sets the indent.
    const std::string rtf
        = rtfWithStyles("{\\s0\\f1\\fs20 Normal;}"
                        "{\\s1\\sbasedon0\\li1200 List Number;}"
                        "{\\s2\\sbasedon3\\fs40 Quote;}"
                        "{\\s3\\sbasedon0\\li3360{\\*\\keycode \\shift\\fs80} Inner;}"
                        "{\\s4\\sbasedon4\\fs40 Itself;}")
        + "\\pard\\plain\\s1 " + kWords + "\\par\n" + "\\pard\\plain\\s2 " + kWords + "\\par\n"
        + "\\pard\\plain\\s4\\f1 " + kWords + "\\par}";
    const std::string two = "abcdefghi abcdefghi ";
    // 68 characters after 1,200; at 20 pt after 3,360, 25 characters (the key code's size is
    // no part of the style); a style based on itself has its own properties alone, 20 pt in
    // the font the paragraph gives, 39 characters.
    EXPECT_EQ(linesOf(rtf),
        (Lines{repeated("abcdefghi", 6) + " ", repeated("abcdefghi", 4), two, two, two, two,
            "abcdefghi abcdefghi", repeated("abcdefghi", 4) + " ", repeated("abcdefghi", 4) + " ",
            "abcdefghi abcdefghi"}));
}

TEST(LaidOutLines, RtfFootnoteReferencesShowTheirNumbers)
{
    const std::string rtf = rtfWithStyles("{\\s0 Normal;}")
        + "\\pard\\plain\\f1\\fs20 mark{\\super\\chftn}{\\*\\footnote\\pard\\plain"
          "{\\super\\chftn} a note}\\par\n"
          "\\pard\\plain\\f1\\fs20 mark{\\super\\chftn}{\\*\\footnote\\pard\\plain"
          "{\\super\\chftn}}\\par\n"
          // A footnote with a mark of its own shows that mark, and takes no number.
          "\\pard\\plain\\f1\\fs20 own{\\super *}{\\*\\footnote\\pard\\plain *a note} "
          "mark{\\super\\chftn}{\\*\\footnote\\pard\\plain a note}\\par}";
    EXPECT_EQ(linesOf(rtf), (Lines{"mark1", "mark2", "own* mark3"}));
}

TEST(LaidOutLines, RtfRowsWithNothingBetweenThemAreOneTable)
{
    const std::string cell = "\\pard\\intbl\\plain\\f1\\fs20 ";
    const std::string narrowRow = "\\trowd\\trgaph108\\trleft0\\cellx2400\\cellx4800\n" + cell
        + repeated("abcdefghi", 4) + "\\cell " + cell + "x\\cell\\row\n";
    const std::string wideRow = "\\trowd\\trgaph108\\trleft0\\cellx4800\\cellx9600\n" + cell
        + "y\\cell " + cell + "z\\cell\\row\n";
    // The narrow row takes the wide row's width, 4,584 twips a cell: 38 characters. After a
    // paragraph, the same row is a table of its own, 2,184 twips a cell: 18 characters; and
    // the document, ending with it, still ends with a paragraph.
    const std::string rtf = rtfWithStyles("{\\s0 Normal;}") + narrowRow + wideRow
        + "\\pard\\plain\\f1\\fs20 between\\par\n" + narrowRow + "\\pard}";
    EXPECT_EQ(linesOf(rtf),
        (Lines{repeated("abcdefghi", 3) + " ", "abcdefghi", "x", "y", "z", "between", "abcdefghi ",
            "abcdefghi ", "abcdefghi ", "abcdefghi", "x", ""}));
}

std::string sprm(std::uint16_t id, const std::string& operand)
{
    return std::string{static_cast<char>(id & 0xFF), static_cast<char>(id >> 8)} + operand;
}

std::string word16(int value)
{
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

TEST(LaidOutLines, WordBinaryIsLaidOutFromItsOwnFormatting)
{
    const std::u16string words(kWords.begin(), kWords.end());
    const std::u16string text = words + u"\r" + words + u"\r" + words + u"\r" + words + u"\r"
        + u"abcdefghi abcdefghi abcdefghi\aabcdefghi abcdefghi\a\a" + u"end of section\f" + words
        + u"\r";
    fixture::Doc doc{{{text, false}}, static_cast<std::uint32_t>(text.size())};
    doc.fonts = {u"Times New Roman", u"Courier New"};
    const std::string courier = sprm(0x4A4F, word16(1)) + sprm(0x4A43, word16(20));
    doc.styles = {{u"Normal", false, false, 0x0FFF, {}, courier},
        {u"Indented", false, false, 0, sprm(0x845E, word16(1200)), {}}};
    doc.characterRuns = {{0, 300, {}}, {300, 400, sprm(0x4A43, word16(40))}};
    const std::string inTable = sprm(0x2416, "\1");
    std::string row = sprm(0x2417, "\1") + sprm(0x9602, word16(108)); // the row's definition:
    std::string definition
        = std::string("\2") + word16(0) + word16(2616) + word16(4800) + std::string(40, '\0');
    row += sprm(0xD608, word16(static_cast<int>(definition.size()) + 1) + definition);
    const std::uint32_t cells = 400, firstCell = 430, rowEnd = 450, section = 466;
    doc.paragraphRuns
        = {{100, 200, {}, 1}, {200, 300, sprm(0x845E, word16(1440))}, {cells, firstCell, inTable},
            {firstCell, rowEnd, inTable}, {rowEnd, rowEnd + 1, inTable + row}};
    const std::string page = sprm(0xB01F, word16(12240));
    doc.sections = {{section, page + sprm(0xB021, word16(1440)) + sprm(0xB022, word16(1440))},
        {static_cast<std::uint32_t>(text.size()),
            page + sprm(0xB021, word16(3240)) + sprm(0xB022, word16(3240))}};
    // No label here: the third paragraph is indented 1,440 throughout.
    EXPECT_EQ(linesOf(fixture::makeDoc(doc)), kExpectedLines);
}

TEST(LaidOutLines, OpenDocumentIsLaidOutFromItsOwnFormatting)
{
    const std::string ns
        = " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
          " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
          " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
          " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
          " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
          " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\"";
    const std::string styles = "<office:document-styles" + ns
        + "><office:font-face-decls><style:font-face style:name=\"Mono\" "
          "svg:font-family=\"'Courier New'\"/></office:font-face-decls><office:styles>"
          "<style:default-style style:family=\"paragraph\"><style:paragraph-properties "
          "style:tab-stop-distance=\"0.5in\"/><style:text-properties style:font-name=\"Mono\" "
          "fo:font-size=\"10pt\"/></style:default-style>"
          "<style:style style:name=\"Indented\" style:family=\"paragraph\"><style:paragraph-"
          "properties fo:margin-left=\"0.8333in\"/></style:style>"
          "<text:list-style style:name=\"Numbers\"><text:list-level-style-number text:level=\"1\" "
          "style:num-format=\"1\" style:num-suffix=\".\"><style:list-level-properties "
          "text:list-level-position-and-space-mode=\"label-alignment\"><style:list-level-label-"
          "alignment text:label-followed-by=\"listtab\" text:list-tab-stop-position=\"1in\" "
          "fo:text-indent=\"-1in\" fo:margin-left=\"1in\"/></style:list-level-properties>"
          "</text:list-level-style-number></text:list-style></office:styles>"
          "<office:automatic-styles><style:page-layout style:name=\"pm1\"><style:page-layout-"
          "properties fo:page-width=\"8.5in\" fo:margin-left=\"1in\" fo:margin-right=\"1in\"/>"
          "</style:page-layout><style:page-layout style:name=\"pm2\"><style:page-layout-"
          "properties fo:page-width=\"8.5in\" fo:margin-left=\"2.25in\" "
          "fo:margin-right=\"2.25in\"/>"
          "</style:page-layout></office:automatic-styles><office:master-styles>"
          "<style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"/>"
          "<style:master-page style:name=\"Second\" style:page-layout-name=\"pm2\"/>"
          "</office:master-styles></office:document-styles>";
    const auto p = [](const std::string& style, const std::string& text) {
        return "<text:p" + (style.empty() ? std::string() : " text:style-name=\"" + style + "\"")
            + ">" + text + "</text:p>";
    };
    const std::string cell = "<table:table-cell table:style-name=\"Cell\">";
    const std::string content = "<office:document-content" + ns
        + "><office:automatic-styles>"
          "<style:style style:name=\"Big\" style:family=\"text\"><style:text-properties "
          "fo:font-size=\"20pt\"/></style:style>"
          "<style:style style:name=\"A\" style:family=\"table-column\"><style:table-column-"
          "properties style:column-width=\"1.816667in\"/></style:style>"
          "<style:style style:name=\"B\" style:family=\"table-column\"><style:table-column-"
          "properties style:column-width=\"1.516667in\"/></style:style>"
          "<style:style style:name=\"Cell\" style:family=\"table-cell\"><style:table-cell-"
          "properties fo:padding=\"0.075in\"/></style:style>"
          "<style:style style:name=\"NewPage\" style:family=\"paragraph\" "
          "style:master-page-name=\"Second\"/></office:automatic-styles>"
          "<office:body><office:text>"
        + p("", kWords) + p("Indented", kWords)
        + "<text:list text:style-name=\"Numbers\"><text:list-item>" + p("", kWords)
        + "</text:list-item></text:list>"
        + p("", "<text:span text:style-name=\"Big\">" + kWords + "</text:span>")
        + "<table:table><table:table-column table:style-name=\"A\"/><table:table-column "
          "table:style-name=\"B\"/><table:table-row>"
        + cell + p("", "abcdefghi abcdefghi abcdefghi") + "</table:table-cell>" + cell
        + p("", "abcdefghi abcdefghi") + "</table:table-cell></table:table-row></table:table>"
        + p("", "end of section") + p("NewPage", kWords) + "</office:text></office:body>"
        + "</office:document-content>";
    const std::string odt
        = fixture::makeZip({{"mimetype", "application/vnd.oasis.opendocument.text"},
            {"styles.xml", styles}, {"content.xml", content}});
    EXPECT_EQ(linesOf(odt), kExpectedLines);
}

TEST(LaidOutLines, EndnoteReferencesShowTheirNumbersInEveryFormat)
{
    Docx docx{.body = "<w:p><w:r><w:t>a</w:t></w:r><w:r><w:endnoteReference w:id=\"1\"/></w:r>"
                      "<w:r><w:t>b</w:t></w:r><w:r><w:footnoteReference w:id=\"2\"/></w:r><w:r>"
                      "<w:t>c</w:t></w:r><w:r><w:endnoteReference w:id=\"3\"/></w:r></w:p>"};
    docx.endnotes = "<w:endnote w:id=\"1\"/><w:endnote w:id=\"3\"/>";
    docx.footnotes = "<w:footnote w:id=\"2\"/>";
    EXPECT_EQ(layOut(docx), (Lines{"aib1cii"}));
    EXPECT_EQ(documentLinesFromBytes("{\\rtf1 a{\\super\\chftn}{\\footnote\\ftnalt\\pard "
                                     "{\\super\\chftn} end}b{\\super\\chftn}{\\footnote\\pard "
                                     "foot}c{\\super *}{\\footnote\\ftnalt\\pard *own}\\par}"),
        "aib1c*\n");
    EXPECT_EQ(documentLinesFromBytes("<p>a<a style='mso-endnote-id:edn1'>[i]</a>b</p>"), "aib\n");
    const std::string content
        = "<office:document-content "
          "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
          " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
          "<office:text><text:p>a<text:note text:note-class=\"endnote\"><text:note-citation>i"
          "</text:note-citation><text:note-body><text:p>end</text:p></text:note-body></text:note>b"
          "</text:p></office:text></office:body></office:document-content>";
    EXPECT_EQ(
        documentLinesFromBytes(fixture::makeZip(
            {{"mimetype", "application/vnd.oasis.opendocument.text"}, {"content.xml", content}})),
        "aib\n");

    // Word 97-2003 keeps each reference's mark (2) in the text, which the number stands before.
    // The endnotes' texts are not read for the lines: damage there costs no number.
    fixture::Doc doc{
        {{u"a\2b\2c\2\r", false}, {u"\2 foot\r", false}, {u"\2 one\r\2 two\r", false}}, 7};
    doc.footnoteReferences = {{3, true}};
    doc.footnoteStarts = {0, 7};
    doc.endnoteLength = 12;
    doc.endnoteReferences = {{1, true}, {5, true}};
    doc.endnoteStarts = {0, 6, 12};
    EXPECT_EQ(documentLinesFromBytes(fixture::makeDoc(doc)), "aib1cii\n");
    doc.endnoteStarts = {};
    EXPECT_EQ(documentLinesFromBytes(fixture::makeDoc(doc)), "aib1cii\n");
}

// A run holding a picture (with 635 EMUs to the twip) or a shape.
std::string pictureRun(const std::string& graphic)
{
    return "<w:r><w:t xml:space=\"preserve\">abcde </w:t></w:r><w:r>" + graphic
        + "</w:r><w:r><w:t>fghij klmno</w:t></w:r>";
}

TEST(LaidOutLines, InlinePicturesTakeRoomOnTheirLine)
{
    // Twenty characters a line: the words fit on one, but not with ten characters' room more.
    const std::string wp
        = " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\"";
    const std::string v = " xmlns:v=\"urn:schemas-microsoft-com:vml\"";
    const auto layOutWith = [&](const std::string& graphic) {
        Docx docx{.body = "<w:p>" + pictureRun(graphic) + "</w:p>"};
        docx.section = pageWithTextWidth(2400);
        return layOut(docx);
    };
    const Lines wrapped{"abcde ", "fghij klmno"};
    EXPECT_EQ(layOutWith("<w:drawing><wp:inline" + wp
                  + "><wp:extent cx=\"762000\" cy=\"10\"/><wp:effectExtent l=\"63500\" "
                    "r=\"63500\" t=\"0\" b=\"0\"/></wp:inline></w:drawing>"),
        wrapped);
    EXPECT_EQ(layOutWith("<w:pict><v:shapetype" + v + " style=\"width:900pt\"/><v:shape" + v
                  + " style=\"width:60pt;height:10pt\"/></w:pict>"),
        wrapped);
    EXPECT_EQ(
        layOutWith("<w:object><v:shape" + v + " style=\"width:1in;height:10pt\"/></w:object>"),
        wrapped);

    // Pictures placed on the page on their own, and pictures hidden, take none.
    const Lines one{"abcde fghij klmno"};
    EXPECT_EQ(layOutWith("<w:drawing><wp:anchor" + wp
                  + "><wp:extent cx=\"6350000\" cy=\"10\"/></wp:anchor></w:drawing>"),
        one);
    EXPECT_EQ(
        layOutWith("<w:pict><v:shape" + v + " style=\"position:absolute;width:600pt\"/></w:pict>"),
        one);
    EXPECT_EQ(layOutWith("<w:rPr><w:vanish/></w:rPr><w:drawing><wp:inline" + wp
                  + "><wp:extent cx=\"6350000\" cy=\"10\"/></wp:inline></w:drawing>"),
        one);
}

// On Word's default page (8,640 twips of text), a picture 8,400 twips wide between two
// short words takes a line of its own.
TEST(LaidOutLines, InlinePicturesTakeRoomInEveryFormat)
{
    const std::string lines = "abcde \n\nfghij klmno\n";
    const auto inRtf = [](const std::string& picture) {
        return "{\\rtf1 abcde " + picture + "fghij klmno\\par}";
    };
    for (const std::string picture : {
             // Word's own form, and the older one beside it for other readers
             "{\\*\\shppict{\\pict\\picwgoal8400\\pngblip 89504e47}}"
             "{\\nonshppict{\\pict\\picwgoal20000\\wmetafile8 0100}}",
             "{\\pict\\picw560\\pngblip 89504e47}", // pixels
             "{\\pict\\wmetafile8\\picw14817 0100}", // hundredths of a millimetre
             "{\\pict\\picwgoal17800\\piccropl500\\piccropr500\\picscalex50\\jpegblip ffd8}",
             "{\\object\\objemb{\\*\\objdata 0105}{\\result{\\pict\\picwgoal8400\\pngblip 00}}}",
         }) {
        EXPECT_EQ(documentLinesFromBytes(inRtf(picture)), lines) << picture;
        EXPECT_EQ(documentTextFromBytes(inRtf(picture)), "abcde fghij klmno\r") << picture;
    }
    // A shape placed on the page, and a hidden picture, take none.
    for (const std::string picture :
        {
            "{\\shp{\\*\\shpinst{\\sp{\\sn fHidden}{\\sv 0}}}{\\shprslt{\\pict\\picwgoal8400 00}}}",
            "{\\v{\\pict\\picwgoal8400\\pngblip 00}}",
        })
        EXPECT_EQ(documentLinesFromBytes(inRtf(picture)), "abcde fghij klmno\n") << picture;

    // OpenDocument (on a page of 9,972 twips): a frame set as a character; one anchored
    // elsewhere takes no room. The spaces around a character frame are not one run of white
    // space.
    const auto odt = [](const std::string& anchor) {
        const std::string content
            = "<office:document-content "
              "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
              "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
              "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
              "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\">"
              "<office:body><office:text><text:p>abcde <draw:frame text:anchor-type=\""
            + anchor
            + "\" svg:width=\"17cm\"><draw:image/></draw:frame> fghij klmno</text:p>"
              "</office:text></office:body></office:document-content>";
        return fixture::makeZip(
            {{"mimetype", "application/vnd.oasis.opendocument.text"}, {"content.xml", content}});
    };
    EXPECT_EQ(documentLinesFromBytes(odt("as-char")), "abcde \n \nfghij klmno\n");
    EXPECT_EQ(documentTextFromBytes(odt("as-char")), "abcde  fghij klmno\r");
    EXPECT_EQ(documentLinesFromBytes(odt("paragraph")), "abcde fghij klmno\n");

    // Word 97-2003: the picture character's properties locate its header in the Data stream,
    // which gives the width it is shown at (16,800) and its scale (500 thousandths).
    fixture::Doc doc{{{u"abcde \1fghij klmno\r", false}}, 19};
    std::string header(0x44, '\0');
    header[0] = 0x44;
    header[4] = 0x44;
    header.replace(28, 2, word16(16800));
    header.replace(32, 2, word16(500));
    doc.data = std::string(16, 'x') + header;
    doc.characterRuns = {{6, 7, sprm(0x0855, "\1") + sprm(0x6A03, word16(16) + word16(0))}};
    EXPECT_EQ(documentLinesFromBytes(fixture::makeDoc(doc)), lines);
    doc.data.resize(40); // a header cut off: no room
    EXPECT_EQ(documentLinesFromBytes(fixture::makeDoc(doc)), "abcde fghij klmno\n");

    // Word 2003 XML: a VML picture.
    const std::string xml
        = "<w:wordDocument "
          "xmlns:w=\"http://schemas.microsoft.com/office/word/2003/wordml\" "
          "xmlns:v=\"urn:schemas-microsoft-com:vml\" xml:space=\"preserve\"><w:body><w:p><w:r><w:t>"
          "abcde </w:t></w:r><w:r><w:pict><v:shape style=\"width:420pt\">"
          "</v:shape></w:pict></w:r><w:r><w:t>fghij klmno</w:t></w:r></w:p>"
          "</w:body></w:wordDocument>";
    EXPECT_EQ(documentLinesFromBytes(xml), lines);
}

// As in .docx, complex-script text takes the run's complex-script size: in RTF after \rtlch
// (\afs), in Word 97-2003 by sprmCHpsBi; Latin text does not.
TEST(LaidOutLines, ComplexScriptSizesInRtfAndWordBinary)
{
    const auto count = [](const std::string& text) {
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    };
    std::string hebrewRtf;
    for (int i = 0; i < 30; ++i)
        hebrewRtf += "\\u1513?\\u1500?\\u1493?\\u1501? ";
    const auto rtf = [](const std::string& words, const std::string& complexSize) {
        return "{\\rtf1\\ansi{\\fonttbl{\\f0 Courier New;}}{\\rtlch\\af0" + complexSize
            + "\\ltrch\\f0\\fs20 " + words + "}\\par}";
    };
    EXPECT_GT(count(documentLinesFromBytes(rtf(hebrewRtf, "\\afs40"))),
        count(documentLinesFromBytes(rtf(hebrewRtf, ""))));
    EXPECT_EQ(count(documentLinesFromBytes(rtf(repeated("hello world", 30), "\\afs40"))),
        count(documentLinesFromBytes(rtf(repeated("hello world", 30), ""))));

    const auto doc = [](const std::u16string& words, const std::string& complexSize) {
        const std::u16string text = words + u"\r";
        fixture::Doc made{{{text, false}}, static_cast<std::uint32_t>(text.size())};
        made.characterRuns = {
            {0, static_cast<std::uint32_t>(text.size()), sprm(0x4A43, word16(20)) + complexSize}};
        return documentLinesFromBytes(fixture::makeDoc(made));
    };
    std::u16string hebrew;
    for (int i = 0; i < 30; ++i)
        hebrew += u"\u05E9\u05DC\u05D5\u05DD ";
    EXPECT_GT(count(doc(hebrew, sprm(0x4A61, word16(40)))), count(doc(hebrew, "")));
    const std::string latin = repeated("hello world", 30);
    const std::u16string latin16(latin.begin(), latin.end());
    EXPECT_EQ(count(doc(latin16, sprm(0x4A61, word16(40)))), count(doc(latin16, "")));
}

TEST(LaidOutLines, WordBinaryPhoneticGuidesShowTheirBaseText)
{
    // Word keeps a phonetic guide as an equation field without a result, the guide set over
    // the base text: the line shows the base.
    const std::u16string guide = u"\x13"
                                 u"EQ \\* jc2 \\* \"Font:MS Mincho\" \\* hps11 "
                                 u"\\o\\ad(\\s\\up 10(\u3068\u3046\u304d\u3087\u3046),"
                                 u"\u6771\u4eac)\x15";
    const std::u16string escaped = u"\x13 EQ \\o\\ac(\\s\\up 9(x\\,y),a\\,b\\(c\\))\x15";
    const std::u16string text = guide + u" " + escaped + u"!\r";
    EXPECT_EQ(documentLinesFromBytes(
                  fixture::makeDoc({{{text, false}}, static_cast<std::uint32_t>(text.size())})),
        "\u6771\u4eac a,b(c)!\n");
}

TEST(LaidOutLines, AnOpenDocumentCellOfNoParagraphIsAnEmptyLine)
{
    const std::string content
        = "<office:document-content "
          "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
          " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
          " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"><office:body>"
          "<office:text><table:table><table:table-row><table:table-cell/><table:table-cell/>"
          "<table:table-cell><text:p>x</text:p></table:table-cell></table:table-row>"
          "</table:table><text:p>after</text:p></office:text></office:body>"
          "</office:document-content>";
    const std::string odt = fixture::makeZip(
        {{"mimetype", "application/vnd.oasis.opendocument.text"}, {"content.xml", content}});
    EXPECT_EQ(documentLinesFromBytes(odt), "\n\nx\nafter\n");
}

TEST(LaidOutLines, OtherFormatsAreLaidOutOnADefaultPage)
{
    const std::string text = documentLinesFromBytes("one\r\ntwo\r\n\r\nthree");
    EXPECT_EQ(text, "one\ntwo\n\nthree\n");
    EXPECT_THROW(documentLinesFromBytes("PK\x03\x04 not really a zip"), Error);
}

} // namespace
} // namespace lindenmoor
