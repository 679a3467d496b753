#pragma once

#include "word/shared/little_endian.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The structures of Word binary documents that the text reader and the layout both read: the
// file information block, property modifiers (sprms), formatting pages and the style sheet.
// Word 6.0 and Word 95 files are read into the same structures, their formatting in the form
// Word 97 gives it.
namespace lindenmoor::doc {

constexpr std::size_t kFkpSize = 512;

// Where the file information block says the parts are, in the table stream unless noted (a
// Word 6.0/95 file has no table stream: all is in the WordDocument stream).
struct Fib {
    bool word6 = false; // Word 6.0 or Word 95, in any language edition
    bool encrypted = false;
    bool tableStream1 = false;
    std::uint16_t lid = 0; // the language Word was localised in
    // Word 6.0/95: a file saved in full (not complex) holds its text at [fcMin, fcMac), 8-bit,
    // with no piece table; its bin tables give two-byte page numbers, and pages past the
    // table's last entries follow one another from the last it gives.
    bool complex = false;
    std::uint32_t fcMin = 0, fcMac = 0;
    std::uint16_t cpnBteChp = 0, cpnBtePap = 0;
    // Characters of each part, which follow each other in this order.
    std::uint32_t ccpText = 0;
    std::uint32_t ccpFtn = 0;
    std::uint32_t ccpHdd = 0; // headers and footers
    std::uint32_t ccpMcr = 0; // macros (none in documents)
    std::uint32_t ccpAtn = 0; // comments
    std::uint32_t ccpEdn = 0;
    std::uint32_t ccpTxbx = 0;
    std::uint32_t ccpHdrTxbx = 0; // text boxes of the headers and footers
    std::uint32_t fcStshf = 0, lcbStshf = 0;
    std::uint32_t fcPlcffndRef = 0, lcbPlcffndRef = 0;
    std::uint32_t fcPlcffndTxt = 0, lcbPlcffndTxt = 0;
    std::uint32_t fcPlcfandRef = 0, lcbPlcfandRef = 0;
    std::uint32_t fcPlcfandTxt = 0, lcbPlcfandTxt = 0;
    std::uint32_t fcPlcfSed = 0, lcbPlcfSed = 0;
    std::uint32_t fcPlcfHdd = 0, lcbPlcfHdd = 0;
    std::uint32_t fcPlcfBteChpx = 0, lcbPlcfBteChpx = 0;
    std::uint32_t fcPlcfBtePapx = 0, lcbPlcfBtePapx = 0;
    std::uint32_t fcSttbfFfn = 0, lcbSttbfFfn = 0;
    std::uint32_t fcClx = 0, lcbClx = 0;
    std::uint32_t fcPlcSpaMom = 0, lcbPlcSpaMom = 0; // shapes anchored in the main text
    std::uint32_t fcPlcSpaHdr = 0, lcbPlcSpaHdr = 0; // and in the headers and footers
    std::uint32_t fcPlcfendRef = 0, lcbPlcfendRef = 0;
    std::uint32_t fcPlcfendTxt = 0, lcbPlcfendTxt = 0;
    std::uint32_t fcPlcftxbxTxt = 0, lcbPlcftxbxTxt = 0;
    std::uint32_t fcPlcfHdrtxbxTxt = 0, lcbPlcfHdrtxbxTxt = 0;
    std::uint32_t fcPlfLst = 0, lcbPlfLst = 0;
    std::uint32_t fcPlfLfo = 0, lcbPlfLfo = 0;
    std::uint32_t fcDop = 0, lcbDop = 0; // the document's properties
    // The names of the comments' authors, each with its length (of Word 6.0/95, 8-bit in a
    // count byte; else UTF-16 in a count word), and (of Word 2002 on) each comment's time.
    std::uint32_t fcGrpXstAtnOwners = 0, lcbGrpXstAtnOwners = 0;
    std::uint32_t fcAtrdExtra = 0, lcbAtrdExtra = 0;
};

// Reads the WordDocument stream's file information block, of Word 6.0 to Word 2003. Throws
// Error for earlier versions, for streams that are not Word's, and for damage; an encrypted
// document's block is read no further than that it is encrypted.
Fib readFib(std::string_view document);

// The Word 97 form of Word 6.0/95 property modifiers, owned where the views into it stay valid
// as long as the store lives, moved or not.
class TranslatedProperties {
public:
    // The Word 97 form of a Word 6.0/95 grpprl; with a prefix, that copied before it (a
    // paragraph's style index).
    std::string_view translate(std::string_view word6, std::string_view prefix = {});

private:
    std::deque<std::string> m_grpprls;
};

// Calls visit(sprm, operand) for each property modifier of a grpprl. Sizes come from the
// sprm itself; a grpprl cut short ends the walk.
template <class Visit> void forEachSprm(std::string_view grpprl, Visit&& visit)
{
    std::size_t at = 0;
    while (at + 2 <= grpprl.size()) {
        const std::uint16_t sprm = le::u16(grpprl, at, "a property");
        at += 2;
        std::size_t size = 0;
        switch (sprm >> 13) {
        case 0:
        case 1:
            size = 1;
            break;
        case 2:
        case 4:
        case 5:
            size = 2;
            break;
        case 3:
            size = 4;
            break;
        case 7:
            size = 3;
            break;
        case 6:
            if (sprm == 0xD608 || sprm == 0xD606) { // table definitions: a two-byte size, plus one
                if (at + 2 > grpprl.size())
                    return;
                size = le::u16(grpprl, at, "a property") + 1;
            } else if (sprm == 0xC615 && at < grpprl.size()
                && static_cast<unsigned char>(grpprl[at]) == 255) {
                // Tab changes too long for a one-byte size: count them instead.
                std::size_t p = at + 1;
                if (p >= grpprl.size())
                    return;
                const std::size_t deleted = static_cast<unsigned char>(grpprl[p]);
                p += 1 + 4 * deleted;
                if (p >= grpprl.size())
                    return;
                const std::size_t added = static_cast<unsigned char>(grpprl[p]);
                size = (p - at) + 1 + 3 * added;
            } else {
                if (at >= grpprl.size())
                    return;
                size = 1 + static_cast<unsigned char>(grpprl[at]);
            }
            break;
        }
        if (size > grpprl.size() - at)
            return;
        visit(sprm, grpprl.substr(at, size));
        at += size;
    }
}

// A toggle: 0 off, 1 on, 0x80 as the style says, 0x81 the opposite of the style; where no
// style says otherwise, the style says off.
bool toggled(std::string_view operand);
// A toggle's value where the style says styled.
bool toggledOver(unsigned char value, bool styled);

// The width in twips of the inline picture or object a special character (1) with these
// character properties stands for: its picture header, in the Data stream where the
// properties locate it (sprmCPicLocation), gives the width it is shown at and its scale.
// Nothing when the character is no picture or its header is not there.
std::optional<int> inlinePictureWidth(std::string_view chpx, std::string_view data);

// The formatting pages a bin table names: aFC[n + 1] then n page numbers, each a 512-byte page
// of the WordDocument stream.
std::vector<std::string_view> formattedPages(
    std::string_view document, std::string_view table, std::uint32_t fc, std::uint32_t lcb);

// Calls visit(fcStart, fcEnd, grpprl) for each run of a character formatting page (grpprl empty
// for a run without properties).
template <class Visit> void forEachCharacterRun(std::string_view page, Visit&& visit)
{
    const std::size_t count = static_cast<unsigned char>(page[kFkpSize - 1]);
    if (4 * (count + 1) + count > kFkpSize - 1)
        throwDamaged("a character formatting page is out of shape");
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t start = le::u32(page, 4 * i, "a formatting page");
        const std::uint32_t end = le::u32(page, 4 * (i + 1), "a formatting page");
        const std::size_t offset = 2 * static_cast<unsigned char>(page[4 * (count + 1) + i]);
        std::string_view grpprl;
        if (offset != 0)
            grpprl = le::slice(
                page, offset + 1, le::u8(page, offset, "a formatting page"), "a formatting page");
        visit(start, end, grpprl);
    }
}

// Calls visit(fcStart, fcEnd, papx) for each run of a paragraph formatting page that has
// properties: the paragraph's style (two bytes), then its grpprl as stored. Word 6.0/95 pages
// give each run 7 bytes of offsets and heights, not 13, and size a run's properties in words.
template <class Visit> void forEachParagraphRun(std::string_view page, bool word6, Visit&& visit)
{
    const std::size_t count = static_cast<unsigned char>(page[kFkpSize - 1]);
    const std::size_t entrySize = word6 ? 7 : 13;
    if (4 * (count + 1) + entrySize * count > kFkpSize - 1)
        throwDamaged("a paragraph formatting page is out of shape");
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t start = le::u32(page, 4 * i, "a formatting page");
        const std::uint32_t end = le::u32(page, 4 * (i + 1), "a formatting page");
        const std::size_t offset
            = 2 * static_cast<unsigned char>(page[4 * (count + 1) + entrySize * i]);
        if (offset == 0)
            continue;
        std::size_t size = 2 * std::size_t{le::u8(page, offset, "a formatting page")};
        std::size_t begin = offset + 1;
        if (word6) {
            // A count of words that follow.
        } else if (size == 0) {
            size = 2 * std::size_t{le::u8(page, offset + 1, "a formatting page")};
            begin = offset + 2;
        } else {
            size -= 1;
        }
        visit(start, end, le::slice(page, begin, size, "a formatting page"));
    }
}

// The formatting pages of a document's characters or paragraphs, from the bin table the file
// information block names.
enum class Formatted : unsigned char { Characters, Paragraphs };
std::vector<std::string_view> formattedPages(
    std::string_view document, std::string_view table, const Fib& fib, Formatted what);

// Calls visit(fcStart, fcEnd, grpprl) for each character run of the document, in the order
// of its pages, with Word 6.0/95 properties in their Word 97 form (kept in translated).
template <class Visit>
void forEachCharacterFormatting(std::string_view document, std::string_view table, const Fib& fib,
    TranslatedProperties& translated, Visit&& visit)
{
    for (const std::string_view page : formattedPages(document, table, fib, Formatted::Characters))
        forEachCharacterRun(
            page, [&](std::uint32_t start, std::uint32_t end, std::string_view grpprl) {
                visit(start, end, fib.word6 ? translated.translate(grpprl) : grpprl);
            });
}

// Calls visit(fcStart, fcEnd, papx) for each paragraph run that has properties: its style
// (two bytes), then its grpprl, Word 6.0/95 properties in their Word 97 form.
template <class Visit>
void forEachParagraphFormatting(std::string_view document, std::string_view table, const Fib& fib,
    TranslatedProperties& translated, Visit&& visit)
{
    for (const std::string_view page : formattedPages(document, table, fib, Formatted::Paragraphs))
        forEachParagraphRun(
            page, fib.word6, [&](std::uint32_t start, std::uint32_t end, std::string_view papx) {
                if (!fib.word6 || papx.size() < 2)
                    visit(start, end, papx);
                else
                    visit(start, end, translated.translate(papx.substr(2), papx.substr(0, 2)));
            });
}

// One style of the style sheet: the style it is based on, its kind (1 paragraph, 2 character,
// 3 table, 4 numbering) and its formatting.
struct Style {
    static constexpr std::uint16_t kNone = 0x0FFF;

    std::uint16_t base = kNone;
    unsigned kind = 0; // 0: an empty slot
    unsigned builtIn = 0x0FFE; // sti: the built-in style it is (1-9: Heading 1-9); 0x0FFE none
    std::string_view paragraph; // the style's index, then its paragraph grpprl
    // A Word 6.0/95 style's paragraph grpprl as stored, whose numbering Word 97 has no form for.
    std::string_view word6Paragraph;
    std::string_view character; // its character grpprl
};

struct StyleSheet {
    std::vector<Style> styles; // by style index
    std::uint16_t defaultFont = 0; // the font of text that names none (ftcAsci)
    TranslatedProperties translated; // what the styles of a Word 6.0/95 file point into
};

// The style sheet the file information block names. Throws Error when it is damaged.
StyleSheet readStyleSheet(std::string_view table, const Fib& fib);

// The names of the fonts, by index, and their character sets (as RTF's \fcharset gives them).
struct Font {
    std::string name; // UTF-8
    unsigned charset = 0;
};
std::vector<Font> readFonts(std::string_view table, const Fib& fib);

} // namespace lindenmoor::doc
