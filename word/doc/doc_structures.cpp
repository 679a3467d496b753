#include "word/doc/doc_structures.h"

#include "common/error.h"

namespace lindenmoor::doc {

Fib readFib(std::string_view document)
{
    const char* const where = "the file information block";
    const std::uint16_t ident = le::u16(document, 0x00, where);
    const std::uint16_t nFib = le::u16(document, 0x02, where);
    // Word 6.0 and Word 95 in every language: the Far East editions give other identifiers,
    // not their versions (101 to 105).
    if (ident == 0xA5DC || (nFib >= 101 && nFib <= 105) || (ident == 0xA5EC && nFib < 0xC0))
        throw Error("Word 6.0/95 documents are not supported");
    if (ident != 0xA5EC)
        throwNotWordDocument("the compound file holds no Word 97-2003 document");
    const std::uint16_t flags = le::u16(document, 0x0A, where);
    Fib fib;
    fib.encrypted = (flags & 0x0100) != 0;
    fib.tableStream1 = (flags & 0x0200) != 0;
    if (fib.encrypted)
        return fib;
    if (le::u16(document, 0x20, where) != 14 || le::u16(document, 0x3E, where) != 22)
        throwDamaged("the file information block has an unexpected layout");
    const std::uint16_t pairs = le::u16(document, 0x98, where);
    if (pairs < 0x5D)
        throwDamaged("the file information block is too short");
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
    return fib;
}

std::optional<int> inlinePictureWidth(std::string_view chpx, std::string_view data)
{
    std::optional<std::uint32_t> location;
    bool special = false;
    forEachSprm(chpx, [&](std::uint16_t sprm, std::string_view operand) {
        if (sprm == 0x6A03) // sprmCPicLocation
            location = le::u32(operand, 0, "a picture's location");
        else if (sprm == 0x0855) // sprmCFSpec
            special = toggled(operand);
    });
    // PICF: lcb, cbHeader (0x44), the metafile header, then dxaGoal at 28 and mx (in
    // thousandths) at 32.
    constexpr std::size_t kHeaderSize = 0x44;
    if (!location || !special || *location > data.size() || data.size() - *location < kHeaderSize)
        return std::nullopt;
    const std::string_view header = data.substr(*location, kHeaderSize);
    if (le::u32(header, 0, "a picture") < kHeaderSize
        || le::u16(header, 4, "a picture") != kHeaderSize)
        return std::nullopt;
    const int goal = le::u16(header, 28, "a picture");
    const int scale = le::u16(header, 32, "a picture");
    return static_cast<int>(static_cast<long long>(goal) * scale / 1000);
}

bool toggled(std::string_view operand)
{
    const auto value = static_cast<unsigned char>(operand.empty() ? 0 : operand[0]);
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
    default:
        return styled;
    }
}

std::vector<std::string_view> formattedPages(
    std::string_view document, std::string_view table, std::uint32_t fc, std::uint32_t lcb)
{
    std::vector<std::string_view> pages;
    if (lcb == 0)
        return pages;
    const std::string_view plc = le::slice(table, fc, lcb, "a formatting table");
    if (plc.size() < 4 || (plc.size() - 4) % 8 != 0)
        throwDamaged("a formatting table has an impossible size");
    const std::size_t count = (plc.size() - 4) / 8;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t page
            = le::u32(plc, 4 * (count + 1) + 4 * i, "a formatting table") & 0x3FFFFF;
        pages.push_back(
            le::slice(document, std::uint64_t{page} * kFkpSize, kFkpSize, "a formatting page"));
    }
    return pages;
}

StyleSheet readStyleSheet(std::string_view table, std::uint32_t fc, std::uint32_t lcb)
{
    StyleSheet sheet;
    if (lcb == 0)
        return sheet;
    const char* const where = "the style sheet";
    const std::string_view stsh = le::slice(table, fc, lcb, where);
    const std::uint16_t headerSize = le::u16(stsh, 0, where);
    const std::string_view header = le::slice(stsh, 2, headerSize, where);
    const std::uint16_t count = le::u16(header, 0, where);
    const std::uint16_t baseSize = le::u16(header, 2, where);
    if (header.size() >= 14)
        sheet.defaultFont = le::u16(header, 12, where);
    std::size_t at = 2 + std::size_t{headerSize};
    sheet.styles.reserve(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::uint16_t size = le::u16(stsh, at, where);
        const std::string_view entry = le::slice(stsh, at + 2, size, where);
        at += 2 + std::size_t{size};
        Style& style = sheet.styles.emplace_back();
        if (size == 0)
            continue;
        style.builtIn = le::u16(entry, 0, where) & 0x0FFF;
        const std::uint16_t kindAndBase = le::u16(entry, 2, where);
        style.kind = kindAndBase & 0x000F;
        style.base = kindAndBase >> 4;
        // The name, then the formatting: paragraph styles have paragraph and character
        // properties, character styles character properties, table styles table, paragraph and
        // character properties, numbering styles paragraph properties.
        const std::size_t nameLength = le::u16(entry, baseSize, where);
        std::size_t upx = baseSize + 2 + 2 * nameLength + 2;
        const int upxCount = style.kind == 1 ? 2 : style.kind == 3 ? 3 : 1;
        const int paragraphUpx = style.kind == 1 ? 0
            : style.kind == 3                    ? 1
            : style.kind == 4                    ? 0
                                                 : -1;
        const int characterUpx = style.kind == 1 ? 1
            : style.kind == 2                    ? 0
            : style.kind == 3                    ? 2
                                                 : -1;
        for (int u = 0; u < upxCount && upx + 2 <= entry.size(); ++u) {
            const std::uint16_t upxSize = le::u16(entry, upx, where);
            const std::string_view data = le::slice(entry, upx + 2, upxSize, where);
            if (u == paragraphUpx)
                style.paragraph = data;
            else if (u == characterUpx)
                style.character = data;
            upx += 2 + std::size_t{upxSize} + (upxSize & 1);
        }
    }
    return sheet;
}

} // namespace lindenmoor::doc
