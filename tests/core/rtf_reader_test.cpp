/*
 * Tests the RTF reader through documentTextFromBytes on small hand-written documents. It covers
 * paragraph and special-character marks, and code pages chosen from the document, from its fonts'
 * character sets and from their names. It also covers double-byte text, Unicode escapes and lone
 * surrogate halves, skipped destinations, fields, hidden and deleted text, tables, notes and
 * optional parts, and the limits that make the reader refuse a file. Each paragraph ends in a
 * carriage return and other marks become control characters; failureOf returns the refusal's
 * message, or empty when the bytes read.
 */
#include "word/document_reader.h"

#include "common/error.h"

#include "tests/support/failures.h"
#include "tests/support/text_parts_check.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace lindenmoor {
namespace {

using fixture::failureOf;

std::string textOf(
    const std::string& body, const std::string& header = "\\ansi\\ansicpg1252\\deff0")
{
    // Wraps body in a complete document with a 1252 default and four fonts of different character
    // sets, plus color, style and info groups. None of those groups may reach the text, so every
    // expected result shows only the body.
    return documentTextFromBytes("{\\rtf1" + header
        + "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fcharset204 Cyr;}"
          "{\\f2\\fcharset2 Symbol;}{\\f3\\fcharset128 MS Mincho;}}"
          "{\\colortbl;\\red255\\green0\\blue0;}{\\stylesheet{\\s0 Normal;}}"
          "{\\info{\\title Not text}{\\author Nobody}}"
        + body + "}");
}

TEST(RtfReader, ParagraphsBreaksAndSpecialCharacters)
{
    // \par gives CR, \line a vertical tab, \tab a tab, \page and \sect a form feed, and \column
    // 0x0E.
    EXPECT_EQ(
        textOf("\\pard One\\par Two\\line three\\tab four\\page five\\column six\\sect seven\\par"),
        "One\rTwo\vthree\tfour\ffive\x0esix\fseven\r");
    // \_ becomes 0x1E and \- becomes 0x1F, named punctuation becomes its Unicode character, and
    // escaped braces and backslash stand for themselves.
    EXPECT_EQ(textOf("a\\~b\\_c\\-d \\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote\\bullet "
                     "\\{\\}\\\\\\par"),
        "a\u00a0b\x1e"
        "c\x1f"
        "d \u2014\u2013\u2018\u2019\u201c\u201d\u2022{}\\\r");
    // A document without a final \par still ends in one carriage return.
    EXPECT_EQ(textOf("no final mark"), "no final mark\r");
    // Raw line ends in the source are dropped, but a backslash before a line feed ends a paragraph
    // like \par.
    EXPECT_EQ(textOf("split\r\nacross lines\\\nnext\\par"), "splitacross lines\rnext\r");
}

TEST(RtfReader, DecodesEscapesThroughTheRightCodePage)
{
    // Hex escapes go through the document's code page unless the current font names another
    // character set; in font 3 each pair of escapes makes one character.
    EXPECT_EQ(textOf("caf\\'e9 \\'80\\par"), "café €\r");
    EXPECT_EQ(textOf("{\\f1 \\'cf\\'f0\\'e8}\\par"), "При\r");
    EXPECT_EQ(textOf("{\\f3 \\'93\\'fa\\'96\\'7b}\\par"), "日本\r"); // two bytes each
    EXPECT_EQ(textOf("\\'cf\\'f0\\par", "\\ansi\\ansicpg1251"), "Пр\r");
    // In a symbol font, byte 0x41 maps to U+F041, that is 0xF000 added to the byte.
    EXPECT_EQ(textOf("{\\f2 \\'41}\\par"), "\uF041\r");
}

TEST(RtfReader, FontsOfAnotherCharacterSetKeepTheirOwnCodePage)
{
    // Saved by Word in Japanese settings: Western fonts' bytes are still Windows-1252.
    const std::string japanese = "\\ansi\\ansicpg932\\deff0";
    // Western font 0 keeps its bytes in 1252 although the document says 932, while font 3 reads
    // double-byte.
    EXPECT_EQ(textOf("{\\f0 \\'93quoted\\'94 caf\\'e9} {\\f3 \\'93\\'fa\\'96\\'7b}\\par", japanese),
        "\u201cquoted\u201d café 日本\r");
    EXPECT_EQ(textOf("\\'93\\'fa\\par", "\\ansi\\ansicpg932"), "日\r"); // no font: the document's
    // A \cpg in the font table overrides the font's character set, and a font of charset 1 without
    // one takes the document's code page.
    EXPECT_EQ(
        documentTextFromBytes("{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset1\\cpg1251 "
                              "Own;}{\\f1\\fcharset1 Default;}}{\\f0 \\'cf}{\\f1 \\'93\\'fa}}"),
        "П日\r");
}

// The code pages of Mac and DOS documents, and the character sets that fonts' names give.
TEST(RtfReader, MacDosAndNamedFontCodePages)
{
    // \mac applies to fonts with no charset or charset 0; \pc and \pca choose two different DOS
    // code pages for the same byte.
    EXPECT_EQ(documentTextFromBytes("{\\rtf1\\mac{\\fonttbl{\\f0 Times;}{\\f1\\fcharset0 Geneva;}}"
                                    "\\f0 \\'f1\\'f2 {\\f1 \\'f3}}"),
        "ÒÚ Û\r");
    EXPECT_EQ(documentTextFromBytes("{\\rtf1\\pc \\'9b}"), "¢\r");
    EXPECT_EQ(documentTextFromBytes("{\\rtf1\\pca \\'9b}"), "ø\r");
    // Without \fcharset, a suffix of the font's name picks the character set, even with a trailing
    // space. An explicit \fcharset0 wins over the name, and a name that is only CE picks nothing.
    EXPECT_EQ(documentTextFromBytes(
                  "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial CE;}{\\f1 Times New Roman Cyr;}"
                  "{\\f2\\fcharset0 Arial CE;}{\\f3 Courier New Greek ;}{\\f4 Arial Tur;}"
                  "{\\f5 Arial Baltic;}{\\f6 CE;}}\\f0 \\'b9{\\f1 \\'cf}{\\f2 \\'b9}{\\f3 \\'e1}"
                  "{\\f4 \\'fe}{\\f5 \\'e0}{\\f6 \\'b9}}"),
        "ąП¹αşą¹\r");
}

// Raw double-byte text whose second byte is '\\' or '}' is text, not syntax; in a Western font
// those bytes are syntax again.
TEST(RtfReader, DoubleByteCharactersAreReadWhole)
{
    const std::string japanese
        = "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset128 \x82\x6c\x82\x72 "
          "\x96\xbe\x92\xa9;}{\\f1\\fcharset0 Arial;}}\\f0 ";
    // Inside font 0, trail bytes equal to a brace or backslash belong to their character; after
    // the switch to Arial they are syntax again, so the group and escape parse.
    EXPECT_EQ(
        documentTextFromBytes(japanese + "\x84\x7d\x84\x5c\x95\x5c\x83\x5c{\\f1 a\\'e9}\x93\xfa}"),
        "мЫ表ソaé日\r");
    // Code pages 950 and 936 keep a brace or backslash trail byte as part of the character too.
    EXPECT_EQ(documentTextFromBytes("{\\rtf1\\ansi\\ansicpg950 \xa1\x7d}"), "﹙\r");
    EXPECT_EQ(documentTextFromBytes("{\\rtf1\\ansi\\ansicpg936 \x81\x5c}"), "乗\r");
}

TEST(RtfReader, UnicodeEscapesSkipTheirFallback)
{
    EXPECT_EQ(textOf("\\u233?t\\u8364\\'80\\par"), "ét€\r");
    EXPECT_EQ(textOf("{\\uc2\\u20013\\'d6\\'d0}\\u-10179?\\u-8704?\\par"), "中😀\r");
    EXPECT_EQ(textOf("\\uc0\\u233 x\\par"), "éx\r");
    // A surrogate pairs only with its other half right beside it; alone, each stands for a
    // replacement character, whatever comes between (text, a mark, another high half).
    EXPECT_EQ(textOf("a\\u-10179?b\\u-8704?c\\par"), "a\uFFFDb\uFFFDc\r");
    EXPECT_EQ(textOf("\\u-10179?\\u-10179?\\u-8704?\\par"), "\uFFFD😀\r");
    EXPECT_EQ(textOf("\\u-10179?\\par\\u-8704?\\par"), "\uFFFD\r\uFFFD\r");
    // A high half at the very end, with nothing after it, is replaced as well.
    EXPECT_EQ(textOf("end\\u-10179?"), "end\uFFFD\r");
    // Control words between the halves are no text: LibreOffice writes \uc0 before the first.
    EXPECT_EQ(textOf("\\uc0 \\u55357\\uc1 \\u56424\\'3f\\par"), "\U0001F468\r");
}

TEST(RtfReader, SkipsDestinationsWithoutBodyText)
{
    // By default headers, footers, starred unknown destinations, pictures, shape text, list labels
    // and bookmarks add no text.
    EXPECT_EQ(
        textOf(
            "{\\header head}{\\footer foot}{\\*\\unknown gone}{\\pict\\pngblip 89504e47}"
            "{\\*\\shppict{\\pict 00}}{\\nonshppict{\\pict 00}}{\\shp{\\*\\shpinst{\\shptxt box}}}"
            "{\\listtext 1.\\tab}body{\\*\\bkmkstart b}\\par"),
        "body\r");
    // An object's data is skipped, but its result is read.
    EXPECT_EQ(textOf("{\\object{\\*\\objdata 0102}{\\result shown}}\\par"), "shown\r");
    EXPECT_EQ(textOf("{\\pict\\bin4 }}}}\\par}after\\par"), "after\r"); // \bin data is skipped raw
}

TEST(RtfReader, FieldsShowTheirResults)
{
    // Only \fldrslt reaches the text, nested groups in it included; the instruction groups are
    // dropped.
    EXPECT_EQ(textOf("Page {\\field{\\*\\fldinst { PAGE }}{\\fldrslt {7}}} of "
                     "{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt {\\ul link}}}\\par"),
        "Page 7 of link\r");
}

TEST(RtfReader, LeavesOutHiddenAndDeletedText)
{
    // \v hides until \v0 or the end of its group, and \deleted drops its group. Of the two spaces
    // after \v0, the first ends the word and the second is text.
    EXPECT_EQ(
        textOf("shown{\\v hidden}\\v gone\\v0  back {\\deleted old}\\plain\\par"), "shown back \r");
    // A hidden \par goes with the hidden text, so the two paragraphs join.
    EXPECT_EQ(textOf("joined{\\v\\par}here\\par"), "joinedhere\r");
}

TEST(RtfReader, TablesEndCellsAndRows)
{
    const std::string row
        = "\\trowd\\cellx1000\\cellx2000\\pard\\intbl A\\cell B1\\par B2\\cell\\row";
    // Each \cell ends its cell with CR then 0x07, and \row adds one more CR 0x07 pair; a \par
    // inside a cell stays a plain CR.
    EXPECT_EQ(textOf(row + "\\pard after\\par"), "A\r\aB1\rB2\r\a\r\aafter\r");
    const std::string merged = "\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\cellx3000\\pard\\intbl"
                               " wide\\cell\\cell x\\cell\\row";
    // Of the three \cell marks, the one closing the merged-away cell adds nothing, so the row
    // holds wide and x before its end mark.
    EXPECT_EQ(textOf(merged + "\\pard\\par"), "wide\r\ax\r\a\r\a\r");
    const std::string nested = "\\trowd\\cellx3000\\pard\\intbl\\itap2 "
                               "in\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}"
                               "{\\nonesttables\\par}\\pard\\intbl out\\cell\\row";
    // \nestcell and \nestrow end the inner cell and row at depth 2, \nonesttables is skipped, and
    // the outer cell and row close after them.
    EXPECT_EQ(textOf(nested + "\\pard\\par"), "in\r\a\r\aout\r\a\r\a\r");
}

TEST(RtfReader, AppendsFootnotesButNotEndnotes)
{
    // Each note reference becomes 0x02, and footnote text, starred or not, is appended after the
    // body; the \ftnalt endnote keeps its 0x02 but loses its text.
    EXPECT_EQ(
        textOf("Text{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} First note}"
               " more{\\super\\chftn}{\\*\\footnote\\pard{\\super\\chftn} Second}"
               " end{\\super\\chftn}{\\footnote\\ftnalt\\pard{\\super\\chftn} An endnote}\\par"),
        "Text\x02 more\x02 end\x02\r First note  Second ");
}

TEST(RtfReader, OtherPartsAreReadOnlyWhenAskedFor)
{
    const std::string rtf
        = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}"
          "\\sectd{\\headerr \\pard hdrword\\par}{\\footerr \\pard ftrword\\par}"
          "{\\headerf \\pard firstpage\\par}"
          "\\pard before {\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 202}}"
          "{\\shptxt \\pard boxword\\par}}{\\shprslt{\\*\\do\\dobxcolumn"
          "{\\dptxbxtext \\pard boxword\\par}}}}after"
          "{\\super\\chftn}{\\footnote\\ftnalt \\pard{\\super\\chftn} endword}"
          "{\\*\\atnid AB}{\\*\\atnauthor A}\\chatn{\\*\\annotation{\\*\\atndate 1}"
          "\\pard{\\chatn }commentword\\par more}\\par"
          "\\sect\\sectd{\\footer \\pard secondfooter\\par}\\pard second\\par}";
    // By default headers, footers, text boxes, endnotes and comments are left out; the comment
    // mark stays as 0x05, and \sect gives a form feed.
    EXPECT_EQ(documentTextFromBytes(rtf), "before after\x02\x05\r\fsecond\r");
    // With every part, text boxes come before the body, and headers, footers, then notes and
    // comments after it. The box word shows once, although both \shptxt and the \shprslt copy hold
    // it.
    EXPECT_EQ(documentTextFromBytes(rtf, TextParts::all()),
        "boxword\rbefore after\x02\x05\r\fsecond\r"
        "hdrword\rfirstpage\rftrword\rsecondfooter\r endword commentword\rmore\r");
    // Each part asked for alone adds only its own words.
    fixture::expectEachPartAlone(rtf,
        {{TextPart::Headers, {"hdrword", "firstpage"}},
            {TextPart::Footers, {"ftrword", "secondfooter"}}, {TextPart::TextBoxes, {"boxword"}},
            {TextPart::Endnotes, {"endword"}}, {TextPart::Comments, {"commentword"}}});
}

TEST(RtfReader, ReadsDeepNestingAndRefusesWhatOnlyMemoryCouldHold)
{
    // E-mails saved as RTF nest groups thousands deep.
    const std::string deep = std::string(5000, '{') + "deep" + std::string(5000, '}');
    EXPECT_EQ(textOf(deep + "\\par"), "deep\r");

    // Peak memory is measured around ten million open groups, which must be refused as nested too
    // deep while the peak grows by under 160 × 1024 kilobytes.
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const std::string hostile = "{\\rtf1 " + std::string(10'000'000, '{');
    EXPECT_NE(failureOf(hostile).find("nested deeper"), std::string::npos);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 160 * 1024) << "kilobytes more at the peak";
}

// A number longer than any parameter is taken at the end of the range, and the text goes on;
// leading zeros do not make a number long.
TEST(RtfReader, OverLongNumbersStandAtTheEndOfTheRange)
{
    // Numbers of 14 and 23 digits overflow their parameters, yet reading goes on, and the space
    // after each number is consumed.
    EXPECT_EQ(textOf("{\\rtf1 a\\par12345678901234 b \\li-99999999999999999999999 c}"), "a\rb c\r");
    EXPECT_EQ(textOf("{\\rtf1 \\ql00000000000000000000000 "
                     "x\\uc0000000000000000000\\u00000000000000000000065 y}"),
        "xAy\r");
    // A parameter a million digits long is read past, and the text after it is kept.
    EXPECT_EQ(textOf("{\\rtf1 \\fs" + std::string(1'000'000, '9') + " long}"), "long\r");
}

// An escaped line end ends the paragraph; no line feed or carriage return stays in the text.
TEST(RtfReader, EscapedLineEndsEndParagraphs)
{
    // Escaped bytes 0x0D and 0x0A each end a paragraph.
    EXPECT_EQ(textOf("{\\rtf1 foo\\'0dbar\\'0abaz\\par}"), "foo\rbar\rbaz\r");
    EXPECT_EQ(textOf("{\\rtf1 one\\\ntwo\\\rthree}"), "one\rtwo\rthree\r");
}

TEST(RtfReader, RefusesMalformedFiles)
{
    // An unclosed group, an over-long control word, a \bin count past the end of the file and a
    // bad hex escape are each refused with their own message.
    EXPECT_NE(failureOf("{\\rtf1 cut short").find("cut short"), std::string::npos);
    EXPECT_NE(failureOf("{\\rtf1 \\" + std::string(100, 'a') + "}").find("control word longer"),
        std::string::npos);
    EXPECT_NE(failureOf("{\\rtf1 {\\pict\\bin999999 xx}}").find("\\bin"), std::string::npos);
    EXPECT_NE(failureOf("{\\rtf1 \\'zz}").find("malformed"), std::string::npos);
    // Bytes after the closing brace of the document are ignored, and the document reads.
    EXPECT_EQ(failureOf("{\\rtf1 ok}trailing junk is after the document"), "");
}

} // namespace
} // namespace lindenmoor
