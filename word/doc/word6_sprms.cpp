#include "word/doc/word6_sprms.h"

#include "word/shared/little_endian.h"

#include <algorithm>
#include <array>

namespace lindenmoor::doc {

namespace {

struct Entry {
    unsigned char code;
    unsigned char size;
    std::uint16_t word97;
};

// Word 6.0/95 modifiers by code. Borders are left without a Word 97 code: Word 97 gives them
// another layout, and nothing read here depends on them.
constexpr Entry kEntries[] = {
    // Paragraphs.
    {2, 2, 0x4600}, // sprmPIstd
    {3, kVariable, 0xC601}, // sprmPIstdPermute
    {4, 1, 0x2602}, // sprmPIncLvl
    {5, 1, 0x2403}, // sprmPJc
    {6, 1, 0x2404}, // sprmPFSideBySide
    {7, 1, 0x2405}, // sprmPFKeep
    {8, 1, 0x2406}, // sprmPFKeepFollow
    {9, 1, 0x2407}, // sprmPFPageBreakBefore
    {10, 1, 0x2408}, // sprmPBrcl
    {11, 1, 0x2409}, // sprmPBrcp
    {12, kVariable, 0}, // sprmPAnld
    {13, 1, 0}, // sprmPNLvlAnm
    {14, 1, 0x240C}, // sprmPFNoLineNumb
    {15, kVariable, 0xC60D}, // sprmPChgTabsPapx
    {16, 2, 0x840E}, // sprmPDxaRight
    {17, 2, 0x840F}, // sprmPDxaLeft
    {18, 2, 0x4610}, // sprmPNest
    {19, 2, 0x8411}, // sprmPDxaLeft1
    {20, 4, 0x6412}, // sprmPDyaLine
    {21, 2, 0xA413}, // sprmPDyaBefore
    {22, 2, 0xA414}, // sprmPDyaAfter
    {23, kTabChanges, 0xC615}, // sprmPChgTabs
    {24, 1, 0x2416}, // sprmPFInTable
    {25, 1, 0x2417}, // sprmPFTtp
    {26, 2, 0x8418}, // sprmPDxaAbs
    {27, 2, 0x8419}, // sprmPDyaAbs
    {28, 2, 0x841A}, // sprmPDxaWidth
    {29, 1, 0x261B}, // sprmPPc
    {30, 2, 0}, // sprmPBrcTop10
    {31, 2, 0}, // sprmPBrcLeft10
    {32, 2, 0}, // sprmPBrcBottom10
    {33, 2, 0}, // sprmPBrcRight10
    {34, 2, 0}, // sprmPBrcBetween10
    {35, 2, 0}, // sprmPBrcBar10
    {36, 2, 0}, // sprmPFromText10
    {37, 1, 0x2423}, // sprmPWr
    {38, 2, 0}, // sprmPBrcTop
    {39, 2, 0}, // sprmPBrcLeft
    {40, 2, 0}, // sprmPBrcBottom
    {41, 2, 0}, // sprmPBrcRight
    {42, 2, 0}, // sprmPBrcBetween
    {43, 2, 0}, // sprmPBrcBar
    {44, 1, 0x242A}, // sprmPFNoAutoHyph
    {45, 2, 0x442B}, // sprmPWHeightAbs
    {46, 2, 0x442C}, // sprmPDcs
    {47, 2, 0x442D}, // sprmPShd
    {48, 2, 0x842E}, // sprmPDyaFromText
    {49, 2, 0x842F}, // sprmPDxaFromText
    {50, 1, 0x2430}, // sprmPFLocked
    {51, 1, 0x2431}, // sprmPFWidowControl
    {52, kVariable, 0}, // sprmPRuler
    // East-Asian editions' paragraph properties.
    {53, 1, 0x2433}, // sprmPFKinsoku
    {54, 1, 0x2434}, // sprmPFWordWrap
    {55, 1, 0x2435}, // sprmPFOverflowPunct
    {56, 1, 0x2436}, // sprmPFTopLinePunct
    {57, 1, 0x2437}, // sprmPFAutoSpaceDE
    {58, 1, 0x2438}, // sprmPFAutoSpaceDN
    {59, 2, 0x4439}, // sprmPWAlignFont
    {60, 2, 0x443A}, // sprmPFrameTextFlow
    {61, 1, 0x243B}, // sprmPISnapBaseLine
    // Characters.
    {65, 1, 0x0800}, // sprmCFStrikeRM: deleted
    {66, 1, 0x0801}, // sprmCFRMark: inserted
    {67, 1, 0x0802}, // sprmCFFldVanish
    {68, kVariable, 0x6A03}, // sprmCPicLocation
    {69, 2, 0x4804}, // sprmCIbstRMark
    {70, 4, 0x6805}, // sprmCDttmRMark
    {71, 1, 0x0806}, // sprmCFData
    {72, 2, 0}, // sprmCRMReason
    {73, 3, 0xEA08}, // sprmCChse
    {74, kVariable, 0}, // sprmCSymbol
    {75, 1, 0x080A}, // sprmCFOle2
    {77, 1, 0x2A0C}, // sprmCHighlight
    {80, 2, 0x4A30}, // sprmCIstd
    {81, kVariable, 0xCA31}, // sprmCIstdPermute
    {82, kVariable, 0}, // sprmCDefault
    {83, 0, 0x2A33}, // sprmCPlain
    {85, 1, 0x0835}, // sprmCFBold
    {86, 1, 0x0836}, // sprmCFItalic
    {87, 1, 0x0837}, // sprmCFStrike
    {88, 1, 0x0838}, // sprmCFOutline
    {89, 1, 0x0839}, // sprmCFShadow
    {90, 1, 0x083A}, // sprmCFSmallCaps
    {91, 1, 0x083B}, // sprmCFCaps
    {92, 1, 0x083C}, // sprmCFVanish
    {93, 2, 0x4A4F}, // sprmCFtc: the font
    {94, 1, 0x2A3E}, // sprmCKul
    {95, 3, 0xEA3F}, // sprmCSizePos
    {96, 2, 0x8840}, // sprmCDxaSpace
    {97, 2, 0x486D}, // sprmCLid
    {98, 1, 0x2A42}, // sprmCIco
    {99, 2, 0x4A43}, // sprmCHps
    {100, 1, 0x2A44}, // sprmCHpsInc
    {101, 2, 0x4845}, // sprmCHpsPos
    {102, 1, 0x2A46}, // sprmCHpsPosAdj
    {103, kVariable, 0xCA47}, // sprmCMajority
    {104, 1, 0x2A48}, // sprmCIss
    {105, kVariable, 0xCA49}, // sprmCHpsNew50
    {106, kVariable, 0xCA4A}, // sprmCHpsInc1
    {107, 2, 0x484B}, // sprmCHpsKern
    {108, kVariable, 0xCA4C}, // sprmCMajority50
    {109, 2, 0x4A4D}, // sprmCHpsMul
    {110, 2, 0x484E}, // sprmCCondHyhen
    {117, 1, 0x0855}, // sprmCFSpec
    {118, 1, 0x0856}, // sprmCFObj
    // Pictures.
    {119, 1, 0x2E00}, // sprmPicBrcl
    {120, kVariable, 0xCE01}, // sprmPicScale
    {121, 2, 0}, // sprmPicBrcTop
    {122, 2, 0}, // sprmPicBrcLeft
    {123, 2, 0}, // sprmPicBrcBottom
    {124, 2, 0}, // sprmPicBrcRight
    // Sections.
    {131, 1, 0x3000}, // sprmScnsPgn
    {132, 1, 0x3001}, // sprmSiHeadingPgn
    {133, kVariable, 0xD202}, // sprmSOlstAnm
    {136, 3, 0xF203}, // sprmSDxaColWidth
    {137, 3, 0xF204}, // sprmSDxaColSpacing
    {138, 1, 0x3005}, // sprmSFEvenlySpaced
    {139, 1, 0x3006}, // sprmSFProtected
    {140, 2, 0x5007}, // sprmSDmBinFirst
    {141, 2, 0x5008}, // sprmSDmBinOther
    {142, 1, 0x3009}, // sprmSBkc
    {143, 1, 0x300A}, // sprmSFTitlePage
    {144, 2, 0x500B}, // sprmSCcolumns
    {145, 2, 0x900C}, // sprmSDxaColumns
    {146, 1, 0x300D}, // sprmSFAutoPgn
    {147, 1, 0x300E}, // sprmSNfcPgn
    {148, 2, 0xB00F}, // sprmSDyaPgn
    {149, 2, 0xB010}, // sprmSDxaPgn
    {150, 1, 0x3011}, // sprmSFPgnRestart
    {151, 1, 0x3012}, // sprmSFEndnote
    {152, 1, 0x3013}, // sprmSLnc
    {153, 1, 0x3014}, // sprmSGprfIhdt
    {154, 2, 0x5015}, // sprmSNLnnMod
    {155, 2, 0x9016}, // sprmSDxaLnn
    {156, 2, 0xB017}, // sprmSDyaHdrTop
    {157, 2, 0xB018}, // sprmSDyaHdrBottom
    {158, 1, 0x3019}, // sprmSLBetween
    {159, 1, 0x301A}, // sprmSVjc
    {160, 2, 0x501B}, // sprmSLnnMin
    {161, 2, 0x501C}, // sprmSPgnStart
    {162, 1, 0x301D}, // sprmSBOrientation
    {163, 1, 0x301E}, // sprmSBCustomize
    {164, 2, 0xB01F}, // sprmSXaPage
    {165, 2, 0xB020}, // sprmSYaPage
    {166, 2, 0xB021}, // sprmSDxaLeft
    {167, 2, 0xB022}, // sprmSDxaRight
    {168, 2, 0x9023}, // sprmSDyaTop
    {169, 2, 0x9024}, // sprmSDyaBottom
    {170, 2, 0xB025}, // sprmSDzaGutter
    {171, 2, 0x5026}, // sprmSDMPaperReq
    // Tables.
    {182, 2, 0x5400}, // sprmTJc
    {183, 2, 0x9601}, // sprmTDxaLeft
    {184, 2, 0x9602}, // sprmTDxaGapHalf
    {185, 1, 0x3403}, // sprmTFCantSplit
    {186, 1, 0x3404}, // sprmTTableHeader
    {187, 12, 0}, // sprmTTableBorders
    {188, kVariableLong, 0}, // sprmTDefTable10
    {189, 2, 0x9407}, // sprmTDyaRowHeight
    {190, kVariableLong, 0xD608}, // sprmTDefTable
    {191, kVariable, 0xD609}, // sprmTDefTableShd
    {192, 4, 0x740A}, // sprmTTlp
    {193, 5, 0}, // sprmTSetBrc
    {194, 4, 0x7621}, // sprmTInsert
    {195, 2, 0x5622}, // sprmTDelete
    {196, 4, 0x7623}, // sprmTDxaCol
    {197, 2, 0x5624}, // sprmTMerge
    {198, 2, 0x5625}, // sprmTSplit
    {199, 5, 0}, // sprmTSetBrc10
    {200, 4, 0x7627}, // sprmTSetShd
};

constexpr std::array<Word6Sprm, 256> makeTable()
{
    std::array<Word6Sprm, 256> table{};
    for (const Entry& entry : kEntries)
        table[entry.code] = {entry.size, entry.word97};
    return table;
}

constexpr std::array<Word6Sprm, 256> kTable = makeTable();

} // namespace

const Word6Sprm& word6Sprm(unsigned char code)
{
    return kTable[code];
}

std::optional<std::size_t> word6OperandSize(
    std::string_view grpprl, std::size_t at, unsigned char code)
{
    const Word6Sprm& sprm = word6Sprm(code);
    std::size_t size = sprm.size;
    switch (sprm.size) {
    case kVariable:
        if (at >= grpprl.size())
            return std::nullopt;
        size = 1 + static_cast<unsigned char>(grpprl[at]);
        break;
    case kVariableLong: // a two-byte count of what follows, plus one
        if (at + 2 > grpprl.size())
            return std::nullopt;
        size = le::u16(grpprl, at, "a property") + 1;
        if (size < 2) // a count too small to hold itself
            return std::nullopt;
        break;
    case kTabChanges: {
        if (at >= grpprl.size())
            return std::nullopt;
        size = 1 + static_cast<unsigned char>(grpprl[at]);
        if (size == 256) { // too long for its count: count its tabs instead
            std::size_t p = at + 1;
            if (p >= grpprl.size())
                return std::nullopt;
            p += 1 + 4 * static_cast<unsigned char>(grpprl[p]);
            if (p >= grpprl.size())
                return std::nullopt;
            size = (p - at) + 1 + 3 * static_cast<unsigned char>(grpprl[p]);
        }
        break;
    }
    default:
        break;
    }
    if (size > grpprl.size() - std::min(at, grpprl.size()))
        return std::nullopt;
    return size;
}

std::size_t fixedOperandSize(std::uint16_t word97)
{
    switch (word97 >> 13) {
    case 0:
    case 1:
        return 1;
    case 2:
    case 4:
    case 5:
        return 2;
    case 3:
        return 4;
    case 7:
        return 3;
    default:
        return 0;
    }
}

void appendWord97TableDefinition(std::string_view word6, std::string& out)
{
    std::string body;
    if (!word6.empty()) {
        const std::size_t cells = static_cast<unsigned char>(word6[0]);
        const std::size_t edges = std::min(word6.size() - 1, 2 * (cells + 1));
        body.append(word6.substr(0, 1 + edges));
        constexpr std::size_t kMaxBody = 0xFFFE;
        for (std::size_t at = 1 + edges; at + 10 <= word6.size() && body.size() + 20 <= kMaxBody;
             at += 10) {
            body.append(word6.substr(at, 2)); // the cell's flags
            body.append(18, '\0');
        }
    }
    const std::size_t count = body.size() + 1;
    out.push_back(static_cast<char>(count & 0xFF));
    out.push_back(static_cast<char>((count >> 8) & 0xFF));
    out.append(body);
}

} // namespace lindenmoor::doc
