/*
 * Reads the Word binary structures that the text reader and the layout share: the file information
 * block, the bin tables and their 512-byte formatting pages, the style sheet and the font table.
 * readFib runs first, and its Fib gives every other reader its offsets into the table stream. The
 * Fib also says whether the file is Word 6.0/95, which changes the number sizes, the page lookup
 * and how style formatting is read. Word 6.0/95 property modifiers are rewritten in Word 97 form
 * by TranslatedProperties, whose deque keeps each rewritten string in place so the views it
 * returns stay usable.
 */
#include "word/doc/doc_structures.h"

#include "common/encoding.h"
#include "common/error.h"
#include "word/doc/word6_structures.h"

namespace lindenmoor::doc {

Fib readFib(std::string_view document)
{
    const char* const where = "the file information block";
    const std::uint16_t ident = le::u16(document, 0x00, where);
    // A Word 6.0/95 block is recognised and handed to its own reader first; only otherwise must
    // the identifier be 0xA5EC.
    if (isWord6(document))
        return readWord6Fib(document);
    if (ident != 0xA5EC)
        throwNotWordDocument("the compound file holds no Word 97-2003 document");
    const std::uint16_t flags = le::u16(document, 0x0A, where);
    Fib fib;
    fib.encrypted = (flags & 0x0100) != 0;
    // Bit 0x0100 marks encryption and bit 0x0200 picks the 1Table stream over 0Table.
    fib.tableStream1 = (flags & 0x0200) != 0;
    // For an encrypted document the counts and offsets stay zero, so callers must test encrypted
    // before using them.
    if (fib.encrypted)
        return fib;
    // The fixed offsets below hold only for these counts: 14 words end at 0x3E, and 22 longs end
    // at 0x98, where the pair count sits and the pairs begin at 0x9A.
    if (le::u16(document, 0x20, where) != 14 || le::u16(document, 0x3E, where) != 22)
        throwDamaged("the file information block has an unexpected layout");
    const std::uint16_t pairs = le::u16(document, 0x98, where);
    // 0x5D pairs end at 0x9A + 93 × 8 = 0x382, past every pair read below; the last of them ends
    // at 0x2F2.
    if (pairs < 0x5D)
        throwDamaged("the file information block is too short");
    // Each pair is an offset followed four bytes later by a length.
    const auto pair = [&](std::size_t at, std::uint32_t& fc, std::uint32_t& lcb) {
        fc = le::u32(document, at, where);
        lcb = le::u32(document, at + 4, where);
    };
    fib.ccpText = le::u32(document, 0x4C, where);
    fib.ccpFtn = le::u32(document, 0x50, where);
    fib.ccpHdd = le::u32(document, 0x54, where);
    fib.ccpAtn = le::u32(document, 0x5C, where);
    fib.ccpEdn = le::u32(document, 0x60, where);
    fib.ccpTxbx = le::u32(document, 0x64, where);
    fib.ccpHdrTxbx = le::u32(document, 0x68, where);
    pair(0xA2, fib.fcStshf, fib.lcbStshf);
    pair(0xAA, fib.fcPlcffndRef, fib.lcbPlcffndRef);
    pair(0xB2, fib.fcPlcffndTxt, fib.lcbPlcffndTxt);
    pair(0xBA, fib.fcPlcfandRef, fib.lcbPlcfandRef);
    pair(0xC2, fib.fcPlcfandTxt, fib.lcbPlcfandTxt);
    pair(0xCA, fib.fcPlcfSed, fib.lcbPlcfSed);
    pair(0xF2, fib.fcPlcfHdd, fib.lcbPlcfHdd);
    pair(0xFA, fib.fcPlcfBteChpx, fib.lcbPlcfBteChpx);
    pair(0x102, fib.fcPlcfBtePapx, fib.lcbPlcfBtePapx);
    pair(0x112, fib.fcSttbfFfn, fib.lcbSttbfFfn);
    pair(0x1A2, fib.fcClx, fib.lcbClx);
    pair(0x1DA, fib.fcPlcSpaMom, fib.lcbPlcSpaMom);
    pair(0x1E2, fib.fcPlcSpaHdr, fib.lcbPlcSpaHdr);
    pair(0x20A, fib.fcPlcfendRef, fib.lcbPlcfendRef);
    pair(0x212, fib.fcPlcfendTxt, fib.lcbPlcfendTxt);
    pair(0x25A, fib.fcPlcftxbxTxt, fib.lcbPlcftxbxTxt);
    pair(0x26A, fib.fcPlcfHdrtxbxTxt, fib.lcbPlcfHdrtxbxTxt);
    pair(0x2E2, fib.fcPlfLst, fib.lcbPlfLst);
    pair(0x2EA, fib.fcPlfLfo, fib.lcbPlfLfo);
    pair(0x192, fib.fcDop, fib.lcbDop);
    pair(0x1BA, fib.fcGrpXstAtnOwners, fib.lcbGrpXstAtnOwners);
    // Word 2002 and later give more pairs; a block that claims them but stops short of them
    // only has no comment times.
    constexpr std::size_t kAtrdExtraAt = 0x41A;
    // The pair at 0x41A is pair (0x41A − 0x9A) / 8 = 112, so the block must claim at least 113
    // pairs. The size test turns a short block into zero comment times rather than a thrown error.
    if (pairs > (kAtrdExtraAt - 0x9A) / 8 && document.size() >= kAtrdExtraAt + 8)
        pair(kAtrdExtraAt, fib.fcAtrdExtra, fib.lcbAtrdExtra);
    return fib;
}

std::string_view TranslatedProperties::translate(std::string_view word6, std::string_view prefix)
{
    // The prefix is copied in first, so the returned view starts with it and the translated grpprl
    // is appended after it.
    std::string& grpprl = m_grpprls.emplace_back(prefix);
    appendWord97Grpprl(word6, grpprl);
    return grpprl;
}

std::optional<int> inlinePictureWidth(std::string_view chpx, std::string_view data)
{
    std::optional<std::uint32_t> location;
    bool special = false;
    // When a sprm repeats, the last occurrence wins.
    forEachSprm(chpx, [&](std::uint16_t sprm, std::string_view operand) {
        if (sprm == 0x6A03) // sprmCPicLocation
            location = le::u32(operand, 0, "a picture's location");
        else if (sprm == 0x0855) // sprmCFSpec
            special = toggled(operand);
    });
    // PICF: lcb, cbHeader (0x44), the metafile header, then dxaGoal at 28 and mx (in
    // thousandths) at 32.
    constexpr std::size_t kHeaderSize = 0x44;
    // The bound is checked by subtraction so that location plus header size cannot overflow.
    if (!location || !special || *location > data.size() || data.size() - *location < kHeaderSize)
        return std::nullopt;
    const std::string_view header = data.substr(*location, kHeaderSize);
    // A header must declare at least its own size and a cbHeader of exactly 0x44.
    if (le::u32(header, 0, "a picture") < kHeaderSize
        || le::u16(header, 4, "a picture") != kHeaderSize)
        return std::nullopt;
    const int goal = le::u16(header, 28, "a picture");
    const int scale = le::u16(header, 32, "a picture");
    // The product is widened because two 16-bit values can overflow int. For example, dxaGoal 2880
    // with mx 500 gives 2880 × 500 / 1000 = 1440 twips.
    return static_cast<int>(static_cast<long long>(goal) * scale / 1000);
}

bool toggled(std::string_view operand)
{
    // An empty operand counts as 0, which means off.
    const auto value = static_cast<unsigned char>(operand.empty() ? 0 : operand[0]);
    // With no style to consult the style counts as off, so 0x81 (the opposite of the style) is on
    // and 0x80 is off.
    return value == 1 || value == 0x81;
}

bool toggledOver(unsigned char value, bool styled)
{
    switch (value) {
    case 0:
        return false;
    case 1:
        return true;
    case 0x80:
        return styled;
    case 0x81:
        return !styled;
    // Any other value takes the style's value.
    default:
        return styled;
    }
}

std::vector<std::string_view> formattedPages(
    std::string_view document, std::string_view table, const Fib& fib, Formatted what)
{
    const bool characters = what == Formatted::Characters;
    const std::uint32_t fc = characters ? fib.fcPlcfBteChpx : fib.fcPlcfBtePapx;
    const std::uint32_t lcb = characters ? fib.lcbPlcfBteChpx : fib.lcbPlcfBtePapx;
    std::vector<std::string_view> pages;
    if (lcb == 0)
        return pages;
    const std::size_t numberSize = fib.word6 ? 2 : 4;
    const std::string_view plc = le::slice(table, fc, lcb, "a formatting table");
    // A table of n pages holds (n + 1) four-byte positions and n numbers. With three Word 97 pages
    // that is 16 + 12 = 28 bytes, and (28 − 4) / 8 = 3.
    if (plc.size() < 4 || (plc.size() - 4) % (4 + numberSize) != 0)
        throwDamaged("a formatting table has an impossible size");
    const std::size_t count = (plc.size() - 4) / (4 + numberSize);
    const auto add = [&](std::uint32_t page) {
        pages.push_back(
            le::slice(document, std::uint64_t{page} * kFkpSize, kFkpSize, "a formatting page"));
    };
    std::uint32_t page = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // The page numbers start after the n + 1 positions.
        const std::size_t at = 4 * (count + 1) + numberSize * i;
        page = fib.word6 ? le::u16(plc, at, "a formatting table")
                         : le::u32(plc, at, "a formatting table") & 0x3FFFFF;
        add(page);
    }
    // A Word 6.0/95 table may stop short of the pages it counts: the rest follow its last.
    const std::size_t counted = characters ? fib.cpnBteChp : fib.cpnBtePap;
    // For example, a table that gives pages 10 and 11 while cpnBteChp is 4 also gets pages 12 and
    // 13.
    for (std::size_t i = count; fib.word6 && count > 0 && i < counted; ++i)
        add(++page);
    return pages;
}

StyleSheet readStyleSheet(std::string_view table, const Fib& fib)
{
    StyleSheet sheet;
    const std::uint32_t fc = fib.fcStshf;
    const std::uint32_t lcb = fib.lcbStshf;
    if (lcb == 0)
        return sheet;
    const char* const where = "the style sheet";
    const std::string_view stsh = le::slice(table, fc, lcb, where);
    // The stream starts with the header's size, then the header itself; each entry follows it.
    const std::uint16_t headerSize = le::u16(stsh, 0, where);
    const std::string_view header = le::slice(stsh, 2, headerSize, where);
    const std::uint16_t count = le::u16(header, 0, where);
    const std::uint16_t baseSize = le::u16(header, 2, where);
    // The default font is read only when the header reaches that far.
    if (header.size() >= 14)
        sheet.defaultFont = le::u16(header, 12, where);
    std::size_t at = 2 + std::size_t{headerSize};
    sheet.styles.reserve(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::uint16_t size = le::u16(stsh, at, where);
        const std::string_view entry = le::slice(stsh, at + 2, size, where);
        at += 2 + std::size_t{size};
        // An empty slot still takes an entry, so vector indexes stay equal to style indexes; its
        // kind stays 0.
        Style& style = sheet.styles.emplace_back();
        if (size == 0)
            continue;
        style.builtIn = le::u16(entry, 0, where) & 0x0FFF;
        const std::uint16_t kindAndBase = le::u16(entry, 2, where);
        style.kind = kindAndBase & 0x000F;
        // The low 4 bits are the kind and the upper 12 bits the base style.
        style.base = kindAndBase >> 4;
        if (fib.word6) {
            readWord6StyleFormatting(entry, baseSize, style, sheet.translated);
            continue;
        }
        // The name, then the formatting: paragraph styles have paragraph and character
        // properties, character styles character properties, table styles table, paragraph and
        // character properties, numbering styles paragraph properties.
        const std::size_t nameLength = le::u16(entry, baseSize, where);
        // Skips the name's length word, its UTF-16 characters and the terminating NUL. A base of
        // 10 bytes and "Normal" put the first UPX at 10 + 2 + 12 + 2 = 26.
        std::size_t upx = baseSize + 2 + 2 * nameLength + 2;
        const int upxCount = style.kind == 1 ? 2 : style.kind == 3 ? 3 : 1;
        // An index of −1 means that kind of style has no such UPX.
        const int paragraphUpx = style.kind == 1 ? 0
            : style.kind == 3                    ? 1
            : style.kind == 4                    ? 0
                                                 : -1;
        const int characterUpx = style.kind == 1 ? 1
            : style.kind == 2                    ? 0
            : style.kind == 3                    ? 2
                                                 : -1;
        // An entry that ends early leaves the remaining views empty.
        for (int u = 0; u < upxCount && upx + 2 <= entry.size(); ++u) {
            const std::uint16_t upxSize = le::u16(entry, upx, where);
            const std::string_view data = le::slice(entry, upx + 2, upxSize, where);
            if (u == paragraphUpx)
                style.paragraph = data;
            else if (u == characterUpx)
                style.character = data;
            // Each UPX is padded to an even length: a size of 5 moves on 2 + 5 + 1 = 8 bytes.
            upx += 2 + std::size_t{upxSize} + (upxSize & 1);
        }
    }
    return sheet;
}

std::vector<Font> readFonts(std::string_view table, const Fib& fib)
{
    std::vector<Font> fonts;
    // A table under four bytes yields no fonts.
    if (fib.lcbSttbfFfn < 4)
        return fonts;
    const char* const where = "the font table";
    const std::string_view sttb = le::slice(table, fib.fcSttbfFfn, fib.lcbSttbfFfn, where);
    // Word 97 counts its fonts; Word 6.0/95 gives the table's size and no count.
    const std::uint16_t count = fib.word6 ? 0xFFFF : le::u16(sttb, 0, where);
    const std::size_t end
        = fib.word6 ? std::min<std::size_t>(le::u16(sttb, 0, where), sttb.size()) : sttb.size();
    // The FFN: its size less one, flags, weight, character set, the alternative name's
    // offset; Word 97 then a PANOSE and a font signature; then the name, NUL-terminated.
    const std::size_t nameAt = fib.word6 ? 5 : 39;
    // Word 97 skips the count word and the following word; Word 6.0/95 skips the size word.
    std::size_t at = fib.word6 ? 2 : 4;
    for (std::uint16_t i = 0; i < count && at < end; ++i) {
        // The byte is the size less one, so exactly that many bytes follow it.
        const std::size_t size = le::u8(sttb, at, where);
        const std::string_view ffn = le::slice(sttb, at + 1, size, where);
        at += 1 + size;
        Font& font = fonts.emplace_back();
        // The character set follows the flag byte and the two weight bytes.
        if (ffn.size() > 3)
            font.charset = static_cast<unsigned char>(ffn[3]);
        if (fib.word6) {
            // Word 6.0/95 names are decoded as Windows-1252 whatever their character set, stopping
            // at NUL or the entry's end.
            for (std::size_t c = nameAt; c < ffn.size() && ffn[c] != 0; ++c)
                appendUtf8(font.name, windows1252ToUnicode(static_cast<unsigned char>(ffn[c])));
            continue;
        }
        for (std::size_t c = nameAt; c + 2 <= ffn.size(); c += 2) {
            const char16_t unit = le::u16(ffn, c, where);
            if (unit == 0)
                break;
            appendUtf8(font.name, unit);
        }
    }
    return fonts;
}

} // namespace lindenmoor::doc
