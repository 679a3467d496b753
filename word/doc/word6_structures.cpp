/*
 * Converts Word 6.0/95 structures into the Word 97 forms the rest of the reader uses. It
 * recognises the older WordDocument stream and reads its file information block into the shared
 * Fib at the older offsets. It rewrites one-byte grpprls as two-byte Word 97 ones and reads a
 * style's name and formatting. It also gets each section's header flags from rewritten grpprls,
 * and gives the code page that 8-bit text is decoded with.
 */
#include "word/doc/word6_structures.h"

#include "common/encoding.h"
#include "common/error.h"
#include "word/doc/word6_sprms.h"

#include <algorithm>

namespace lindenmoor::doc {

namespace {

constexpr const char* kFibWhere = "the file information block";

} // namespace

// The size check comes first, so the two reads below cannot fail on a shorter stream. Example:
// ident 0xA5EC with nFib 0xC1 gives false, while nFib 104 gives true whatever the ident.
bool isWord6(std::string_view document)
{
    if (document.size() < 4)
        return false;
    const std::uint16_t ident = le::u16(document, 0x00, kFibWhere);
    const std::uint16_t nFib = le::u16(document, 0x02, kFibWhere);
    // Word 6.0 and Word 95 write versions 101 to 105; their Far East editions write other
    // identifiers, Word 97 and later 0xA5EC with a version from 0xC0 on.
    return ident == 0xA5DC || (nFib >= 101 && nFib <= 105) || (ident == 0xA5EC && nFib < 0xC0);
}

Fib readWord6Fib(std::string_view document)
{
    const auto u16 = [&](std::size_t at) { return le::u16(document, at, kFibWhere); };
    const auto u32 = [&](std::size_t at) { return le::u32(document, at, kFibWhere); };
    const auto pair = [&](std::size_t at, std::uint32_t& fc, std::uint32_t& lcb) {
        fc = u32(at);
        lcb = u32(at + 4);
    };
    Fib fib;
    fib.word6 = true;
    fib.lid = u16(0x06);
    const std::uint16_t flags = u16(0x0A);
    fib.complex = (flags & 0x0004) != 0;
    fib.encrypted = (flags & 0x0100) != 0;
    // An encrypted document returns with only word6, lid and the two flags set; none of the
    // offsets below are read for it.
    if (fib.encrypted)
        return fib;
    fib.fcMin = u32(0x18);
    fib.fcMac = u32(0x1C);
    fib.ccpText = u32(0x34);
    fib.ccpFtn = u32(0x38);
    fib.ccpHdd = u32(0x3C);
    fib.ccpMcr = u32(0x40);
    fib.ccpAtn = u32(0x44);
    fib.ccpEdn = u32(0x48);
    fib.ccpTxbx = u32(0x4C);
    fib.ccpHdrTxbx = u32(0x50);
    pair(0x60, fib.fcStshf, fib.lcbStshf);
    pair(0x68, fib.fcPlcffndRef, fib.lcbPlcffndRef);
    pair(0x70, fib.fcPlcffndTxt, fib.lcbPlcffndTxt);
    pair(0x78, fib.fcPlcfandRef, fib.lcbPlcfandRef);
    pair(0x80, fib.fcPlcfandTxt, fib.lcbPlcfandTxt);
    pair(0x88, fib.fcPlcfSed, fib.lcbPlcfSed);
    pair(0xB0, fib.fcPlcfHdd, fib.lcbPlcfHdd);
    pair(0xB8, fib.fcPlcfBteChpx, fib.lcbPlcfBteChpx);
    pair(0xC0, fib.fcPlcfBtePapx, fib.lcbPlcfBtePapx);
    pair(0xD0, fib.fcSttbfFfn, fib.lcbSttbfFfn);
    pair(0x150, fib.fcDop, fib.lcbDop);
    pair(0x160, fib.fcClx, fib.lcbClx);
    pair(0x178, fib.fcGrpXstAtnOwners, fib.lcbGrpXstAtnOwners);
    fib.cpnBteChp = u16(0x18E);
    fib.cpnBtePap = u16(0x190);
    pair(0x1D2, fib.fcPlcfendRef, fib.lcbPlcfendRef);
    pair(0x1DA, fib.fcPlcfendTxt, fib.lcbPlcfendTxt);
    // fcMin to fcMac must be an ordered range ending inside the stream, or the whole FIB is
    // rejected as damaged.
    if (fib.fcMac < fib.fcMin || fib.fcMac > document.size())
        throwDamaged("the text lies outside the document");
    return fib;
}

// Works modifier by modifier through forEachWord6Sprm, so a cut-short grpprl stops the output
// where the walk stops. Examples from the table: code 20 (4 bytes, 0x6412) keeps its 4 bytes,
// since 0x6412 >> 13 is 3, giving 4. Code 68 is variable in Word 6, but 0x6A03 is fixed at 4, so
// its count byte is dropped and the rest padded with zeros or cut to 4. Code 3's 0xC601 is
// variable in Word 97 too, so it is copied with its count.
void appendWord97Grpprl(std::string_view word6, std::string& out)
{
    forEachWord6Sprm(word6, [&](unsigned char code, std::string_view operand) {
        const Word6Sprm& sprm = word6Sprm(code);
        // the operand's own count, copied with it
        const std::size_t headerSize = sprm.size == kVariableLong ? 2 : 0;
        if (sprm.word97 == 0)
            return;
        // Word 97 codes are written low byte first.
        out.push_back(static_cast<char>(sprm.word97 & 0xFF));
        out.push_back(static_cast<char>(sprm.word97 >> 8));
        // The Word 6 two-byte count is stripped, because appendWord97TableDefinition writes a new
        // count for the widened body.
        if (sprm.word97 == 0xD608) { // the row's cells: Word 6 gives each 10 bytes, Word 97 20
            appendWord97TableDefinition(operand.substr(headerSize), out);
            return;
        }
        // Fixed operands Word 97 gives another size are widened or cut to it; those Word 6
        // counts lose their count.
        const std::size_t word97Size = fixedOperandSize(sprm.word97);
        if (word97Size != 0 && sprm.size == kVariable)
            operand.remove_prefix(1);
        if (word97Size == 0 || word97Size == operand.size()) {
            out.append(operand);
        } else {
            out.append(operand.substr(0, std::min(operand.size(), word97Size)));
            out.append(word97Size - std::min(operand.size(), word97Size), '\0');
        }
    });
}

// Example: baseSize 10 and a name length of 5 put the first part at 10 + 1 + 5 + 1 = 17, rounded
// up to 18. Its two-byte size then gives where the next part starts, again rounded to even. A
// paragraph style (kind 1) reads two parts and any other kind one. The loop stops early when fewer
// than two bytes remain for a size. The untranslated paragraph properties are also kept in
// word6Paragraph.
void readWord6StyleFormatting(
    std::string_view entry, std::size_t baseSize, Style& style, TranslatedProperties& translated)
{
    const char* const where = "the style sheet";
    // The name: a length, its 8-bit characters, a NUL. Then the formatting, each part on an
    // even offset: a paragraph style's paragraph properties (its index first) and character
    // properties, a character style's character properties.
    std::size_t upx = baseSize + 1 + std::size_t{le::u8(entry, baseSize, where)} + 1;
    for (int u = 0; u < (style.kind == 1 ? 2 : 1) && upx + 2 <= entry.size(); ++u) {
        upx += upx & 1;
        const std::uint16_t upxSize = le::u16(entry, upx, where);
        const std::string_view data = le::slice(entry, upx + 2, upxSize, where);
        upx += 2 + std::size_t{upxSize};
        if (style.kind == 1 && u == 0) {
            style.paragraph = data.size() >= 2
                ? translated.translate(data.substr(2), data.substr(0, 2))
                : std::string_view();
            style.word6Paragraph = data.size() >= 2 ? data.substr(2) : std::string_view();
        } else
            style.character = translated.translate(data);
    }
}

// The section PLC is count+1 four-byte CPs, then count 12-byte descriptors with fcSepx 2 bytes in:
// 16 bytes per section plus 4, so 36 bytes give 2 sections. Each grpprl is first rewritten to Word
// 97 form so that code 0x3014 can be looked for. A section with fcSepx 0xFFFFFFFF, or without that
// modifier, gets 0; if the modifier repeats, the last one wins.
std::vector<unsigned> word6HeaderFlags(std::string_view document, const Fib& fib)
{
    std::vector<unsigned> flags;
    if (fib.lcbPlcfSed < 4)
        return flags;
    try {
        const std::string_view plc
            = le::slice(document, fib.fcPlcfSed, fib.lcbPlcfSed, "the sections");
        const std::size_t count = (plc.size() - 4) / 16;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t fcSepx = le::u32(plc, 4 * (count + 1) + 12 * i + 2, "the sections");
            unsigned own = 0;
            if (fcSepx != 0xFFFFFFFF) {
                const std::uint16_t size = le::u16(document, fcSepx, "a section");
                std::string grpprl;
                appendWord97Grpprl(
                    le::slice(document, std::uint64_t{fcSepx} + 2, size, "a section"), grpprl);
                forEachSprm(grpprl, [&](std::uint16_t sprm, std::string_view operand) {
                    if (sprm == 0x3014 && !operand.empty()) // sprmSGprfIhdt
                        own = static_cast<unsigned char>(operand[0]);
                });
            }
            flags.push_back(own);
        }
    } catch (const Error&) {
        // Any Error empties the list, so a partly read table also gives none.
        flags.clear();
    }
    return flags;
}

// Exact ids are tried first, for languages whose sublanguages differ in code page. The rest go by
// the primary language in the low 10 bits: 0x0419 & 0x03FF = 0x19 gives 1251. Croatian 0x041A
// shares 0x1A but is singled out for 1250. Any language not listed gets 1252.
int codePageOfLanguage(unsigned lid)
{
    switch (lid) {
    case 0x0404: // Chinese: Taiwan, Hong Kong, Macao
    case 0x0C04:
    case 0x1404:
        return 950;
    case 0x0804: // Chinese: China, Singapore
    case 0x1004:
        return 936;
    case 0x081A: // Serbian (Latin)
        return 1250;
    default:
        break;
    }
    switch (lid & 0x03FF) {
    case 0x01: // Arabic
    case 0x20: // Urdu
    case 0x29: // Farsi
        return 1256;
    case 0x02: // Bulgarian
    case 0x19: // Russian
    case 0x22: // Ukrainian
    case 0x23: // Belarusian
    case 0x2F: // Macedonian
    case 0x1A: // Serbian (Cyrillic), Croatian below
        return (lid == 0x041A || lid == 0x101A) ? 1250 : 1251;
    case 0x05: // Czech
    case 0x0E: // Hungarian
    case 0x15: // Polish
    case 0x18: // Romanian
    case 0x1B: // Slovak
    case 0x1C: // Albanian
    case 0x24: // Slovenian
        return 1250;
    case 0x08: // Greek
        return 1253;
    case 0x0D: // Hebrew
        return 1255;
    case 0x11: // Japanese
        return 932;
    case 0x12: // Korean
        return 949;
    case 0x1E: // Thai
        return 874;
    case 0x1F: // Turkish
    case 0x2C: // Azeri (Latin)
        return 1254;
    case 0x25: // Estonian
    case 0x26: // Latvian
    case 0x27: // Lithuanian
        return 1257;
    case 0x2A: // Vietnamese
        return 1258;
    default:
        return 1252;
    }
}

} // namespace lindenmoor::doc
