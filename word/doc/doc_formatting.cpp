/*
 * Reads the formatting of a Word binary document and resolves what each paragraph and character
 * run looks like. The constructor reads everything once: the style sheet, fonts, paragraph and
 * character runs, sections and lists. It sorts the runs by start so that later const lookups can
 * binary-search them. A read that fails falls back to defaults without ending the whole read.
 * Style chains are resolved lazily into mutable per-style caches. Callers then combine a run's
 * direct properties over its character style, over its paragraph style, over built-in defaults.
 */
#include "word/doc/doc_formatting.h"

#include "common/encoding.h"
#include "common/error.h"
#include "word/doc/word6_structures.h"
#include "word/shared/code_page.h"

#include <algorithm>

namespace lindenmoor {

namespace {

using doc::forEachSprm;

// The style index that stands for no character style; styledUnder skips a sprmCIstd carrying it.
constexpr std::uint16_t kNoStyle = doc::Style::kNone;
// Bounds the links followed up a style's base chain, so a cycle of bases still ends.
constexpr int kMaxStyleChain = 64;
// Tab stops kept per paragraph; additions past this many are dropped.
constexpr std::size_t kMaxTabs = 64;
// List formats read at most; a larger stored count also drops every override, since their place
// depends on all the formats.
constexpr std::size_t kMaxListFormats = 10'000;

// The first two bytes as a little-endian signed value, so bytes FF FF give -1; an operand shorter
// than two bytes gives 0 rather than failing.
int signed16(std::string_view operand)
{
    return operand.size() >= 2 ? static_cast<std::int16_t>(le::u16(operand, 0, "a property")) : 0;
}

// As signed16 but unsigned, 0 to 65535.
int unsigned16(std::string_view operand)
{
    return operand.size() >= 2 ? le::u16(operand, 0, "a property") : 0;
}

// The first byte, or 0 for an empty operand.
unsigned char byteOf(std::string_view operand)
{
    return operand.empty() ? 0 : static_cast<unsigned char>(operand[0]);
}

TabStop::Kind tabKind(unsigned char tbd)
{
    // Only the low three bits count; 0 and 5 to 7 all give a left tab.
    switch (tbd & 0x07) {
    case 1:
        return TabStop::Kind::Center;
    case 2:
        return TabStop::Kind::Right;
    case 3:
        return TabStop::Kind::Decimal;
    case 4:
        return TabStop::Kind::Bar;
    default:
        return TabStop::Kind::Left;
    }
}

// sprmPChgTabsPapx and sprmPChgTabs: deletions, then additions with their kinds. The second
// also gives a tolerance per deletion, which a style's tabs are deleted within.
void readTabChanges(std::string_view operand, bool withTolerance, DocParagraphProperties& into)
{
    // Layout after the size byte: deletion count, two bytes per deletion, two bytes of tolerance
    // per deletion when withTolerance is set, addition count, two bytes per added position, then
    // one kind byte per addition.
    std::size_t at = 1; // the size byte
    if (at >= operand.size())
        return;
    const std::size_t deleted = byteOf(operand.substr(at++));
    // A short operand ends the loop early instead of reading past its end.
    for (std::size_t i = 0; i < deleted && at + 2 <= operand.size(); ++i, at += 2)
        into.tabsDeleted.push_back(signed16(operand.substr(at)));
    // The tolerances are stepped over and not kept; applyTabs matches deletions within one twip.
    if (withTolerance)
        at += 2 * deleted;
    if (at >= operand.size())
        return;
    const std::size_t added = byteOf(operand.substr(at++));
    // Index of the first kind byte, after all added positions: with added 2 and at 5, positions
    // sit at 5 and 7 and kinds at 9 and 10.
    const std::size_t kinds = at + 2 * added;
    // Requiring the kind byte to be in range also keeps the position's two bytes in range, since
    // they end before kinds.
    for (std::size_t i = 0; i < added && kinds + i < operand.size(); ++i)
        if (into.tabsAdded.size() < kMaxTabs)
            into.tabsAdded.push_back({signed16(operand.substr(at + 2 * i)),
                tabKind(static_cast<unsigned char>(operand[kinds + i]))});
}

// Tabs after deletions and additions; a deletion takes the stop at (about) its position.
void applyTabs(std::vector<TabStop>& tabs, const DocParagraphProperties& changes)
{
    // A deletion removes every stop within one twip, so deleting 720 removes stops at 719, 720 and
    // 721.
    for (const int position : changes.tabsDeleted)
        tabs.erase(
            std::remove_if(tabs.begin(), tabs.end(),
                [&](const TabStop& stop) { return std::abs(stop.position - position) <= 1; }),
            tabs.end());
    // An added stop replaces any stop at exactly its position, so adding the same position twice
    // leaves one stop (the later kind).
    for (const TabStop& stop : changes.tabsAdded) {
        tabs.erase(std::remove_if(tabs.begin(), tabs.end(),
                       [&](const TabStop& other) { return other.position == stop.position; }),
            tabs.end());
        if (tabs.size() < kMaxTabs)
            tabs.push_back(stop);
    }
}

// Paragraph properties over others: what over states wins; tabs change the tabs below.
void overlay(DocParagraphProperties& under, const DocParagraphProperties& over)
{
    under.IndentProperties::overlay(over);
    // under's tabsAdded is taken as its resolved tab list. over's deletions and additions change
    // it, and under's own deletions are cleared because they have already been applied by the time
    // under was resolved.
    std::vector<TabStop> tabs = under.tabsAdded;
    applyTabs(tabs, over);
    under.tabsAdded = std::move(tabs);
    under.tabsDeleted.clear();
    // Table membership and row ends are sticky: a level above can set them but not clear them. A
    // depth of 0 leaves the lower depth in place.
    under.inTable = under.inTable || over.inTable;
    if (over.depth)
        under.depth = over.depth;
    under.rowEnd = under.rowEnd || over.rowEnd;
    take(under.listFormat, over.listFormat);
    take(under.listLevel, over.listLevel);
}

// A style's toggles over its base's values: what they come to (0 or 1).
void resolveToggle(std::optional<unsigned char>& own, const std::optional<unsigned char>& base)
{
    // The base counts as on only when it has resolved to exactly 1; an unset base counts as off.
    const bool below = base && *base == 1;
    // An unset toggle inherits the base's value unchanged, which stays unset when the base is
    // unset too.
    own = own ? static_cast<unsigned char>(doc::toggledOver(*own, below)) : base;
}

// Fills each field the style leaves unset from its base. Toggles are resolved rather than copied.
// style and plain are not inherited.
void overlayStyle(DocCharacterProperties& own, const DocCharacterProperties& base)
{
    if (!own.font)
        own.font = base.font;
    if (!own.halfPoints)
        own.halfPoints = base.halfPoints;
    if (!own.complexFont)
        own.complexFont = base.complexFont;
    if (!own.complexHalfPoints)
        own.complexHalfPoints = base.complexHalfPoints;
    resolveToggle(own.bold, base.bold);
    resolveToggle(own.italic, base.italic);
    resolveToggle(own.caps, base.caps);
    resolveToggle(own.smallCaps, base.smallCaps);
    if (!own.spacingTwips)
        own.spacingTwips = base.spacingTwips;
    if (!own.scalePercent)
        own.scalePercent = base.scalePercent;
    if (!own.position)
        own.position = base.position;
    if (!own.language)
        own.language = base.language;
}

// One level of a list (an LVL) at table[at], at moved past it.
DocListLevel readListLevel(std::string_view table, std::size_t& at)
{
    // An LVL is a 28-byte fixed part, then the paragraph grpprl, then the character grpprl, then a
    // 16-bit count of UTF-16 units. The sizes are read character first even though the paragraph
    // grpprl comes first.
    const char* const where = "the lists";
    const std::string_view lvlf = le::slice(table, at, 28, where);
    DocListLevel made;
    made.start = static_cast<int>(le::u32(lvlf, 0, where));
    made.numberFormat = le::u8(lvlf, 4, where);
    // Bit 0x08 of the sixth byte marks a level that does not restart.
    made.noRestart = (le::u8(lvlf, 5, where) & 0x08) != 0;
    const unsigned follow = le::u8(lvlf, 15, where);
    // Byte 15: 1 gives a space and 2 gives nothing after the label; every other value gives a tab.
    made.follow = follow == 1 ? ListLabel::Suffix::Space
        : follow == 2         ? ListLabel::Suffix::Nothing
                              : ListLabel::Suffix::Tab;
    const std::size_t characterSize = le::u8(lvlf, 24, where);
    const std::size_t paragraphSize = le::u8(lvlf, 25, where);
    at += 28;
    made.paragraph.read(le::slice(table, at, paragraphSize, where));
    at += paragraphSize;
    made.character.read(le::slice(table, at, characterSize, where));
    at += characterSize;
    const std::uint16_t length = le::u16(table, at, where);
    at += 2;
    for (std::uint16_t c = 0; c < length; ++c, at += 2)
        made.text.push_back(static_cast<char16_t>(le::u16(table, at, where)));
    return made;
}

} // namespace

void DocCharacterProperties::read(std::string_view grpprl)
{
    // Sprms apply in order, so a later one of the same kind overwrites an earlier one.
    forEachSprm(grpprl, [&](std::uint16_t sprm, std::string_view operand) {
        switch (sprm) {
        case 0x4A4F: // sprmCRgFtc0: the font of ASCII text
            font = static_cast<std::uint16_t>(unsigned16(operand));
            break;
        case 0x4A43: // sprmCHps
            // Sizes are clamped, so an operand of 0 becomes 1 half-point and 5000 becomes 3276.
            halfPoints = std::clamp(unsigned16(operand), 1, 3276);
            break;
        case 0x4A5E: // sprmCFtcBi
            complexFont = static_cast<std::uint16_t>(unsigned16(operand));
            break;
        case 0x4A61: // sprmCHpsBi
            complexHalfPoints = std::clamp(unsigned16(operand), 1, 3276);
            break;
        // Toggles keep their raw byte so that 0x80 and 0x81 can be resolved against the style
        // later.
        case 0x0835:
            bold = byteOf(operand);
            break;
        case 0x0836:
            italic = byteOf(operand);
            break;
        case 0x083B:
            caps = byteOf(operand);
            break;
        case 0x083A:
            smallCaps = byteOf(operand);
            break;
        case 0x8840: // sprmCDxaSpace
            spacingTwips = std::clamp(signed16(operand), -31680, 31680);
            break;
        case 0x4852: // sprmCCharScale
            scalePercent = std::clamp(unsigned16(operand), 1, 600);
            break;
        case 0x2A48: // sprmCIss
            // 1 gives superscript and 2 gives subscript; any other value gives the baseline.
            position = byteOf(operand) == 1 ? RunFormat::Position::Superscript
                : byteOf(operand) == 2      ? RunFormat::Position::Subscript
                                            : RunFormat::Position::Baseline;
            break;
        case 0x4A30: // sprmCIstd
            style = static_cast<std::uint16_t>(unsigned16(operand));
            break;
        case 0x486D: // sprmCRgLid0_80
        case 0x4873: // sprmCRgLid0
            language = static_cast<std::uint16_t>(unsigned16(operand));
            break;
        case 0x2A33: // sprmCPlain: what came before is undone
            *this = {};
            plain = true;
            break;
        default:
            break;
        }
    });
}

// The old and new forms of each indent sprm write the same field, so whichever comes last wins.
void DocParagraphProperties::read(std::string_view grpprl)
{
    forEachSprm(grpprl, [&](std::uint16_t sprm, std::string_view operand) {
        switch (sprm) {
        case 0x840F: // sprmPDxaLeft80
        case 0x845E: // sprmPDxaLeft
            leftIndent = signed16(operand);
            break;
        case 0x840E: // sprmPDxaRight80
        case 0x845D: // sprmPDxaRight
            rightIndent = signed16(operand);
            break;
        case 0x8411: // sprmPDxaLeft180
        case 0x8460: // sprmPDxaLeft1
            firstLineIndent = signed16(operand);
            break;
        case 0xC60D: // sprmPChgTabsPapx
            // Tab changes accumulate across several tab sprms in one grpprl rather than replacing
            // each other.
            readTabChanges(operand, false, *this);
            break;
        case 0xC615: // sprmPChgTabs
            readTabChanges(operand, true, *this);
            break;
        case 0x2416: // sprmPFInTable
            inTable = byteOf(operand) != 0;
            break;
        case 0x6649: // sprmPItap
            // Needs a full four-byte operand; depths above 64 are capped at 64.
            if (operand.size() >= 4)
                depth = static_cast<int>(
                    std::min<std::uint32_t>(le::u32(operand, 0, "a property"), 64));
            break;
        case 0x2417: // sprmPFTtp
        case 0x244C: // sprmPFInnerTtp
            // Once a row-end sprm has set rowEnd, a later zero does not clear it.
            rowEnd = rowEnd || byteOf(operand) != 0;
            break;
        case 0x460B: // sprmPIlfo
            listFormat = signed16(operand);
            break;
        case 0x260A: // sprmPIlvl
            // Levels above 8 are capped, keeping the level in 0 to 8.
            listLevel = std::min<int>(byteOf(operand), 8);
            break;
        default:
            break;
        }
    });
}

int DocRow::cellWidth(std::size_t index) const
{
    // A cell with no span entry counts as one cell wide.
    const std::size_t span = index < spans.size() ? spans[index] : 1;
    // boundaries holds one more edge than there are cells; a truncated row may hold fewer edges,
    // and then the width is 0.
    if (index + span >= boundaries.size())
        return 0;
    // Each side's padding defaults to gapHalf. Example: edges {0, 1000, 2500}, cell 0 spanning 2,
    // gapHalf 108 and no padding give 2500 - 0 - 216 = 2284.
    const int margins = paddingLeft.value_or(gapHalf) + paddingRight.value_or(gapHalf);
    return boundaries[index + span] - boundaries[index] - margins;
}

DocRow readDocRow(std::string_view grpprl)
{
    DocRow row;
    forEachSprm(grpprl, [&](std::uint16_t sprm, std::string_view operand) {
        switch (sprm) {
        // Operand: two size bytes, the cell count at offset 2, cells + 1 edges of two bytes from
        // offset 3, then a 20-byte descriptor per cell whose first two bytes are its flags.
        case 0xD608: { // sprmTDefTable: the size, the cell count, the edges, the cells
            if (operand.size() < 3)
                return;
            const std::size_t cells = byteOf(operand.substr(2));
            row.boundaries.clear();
            row.covered.assign(cells, false);
            std::size_t at = 3;
            // A truncated operand leaves fewer edges, and cellWidth returns 0 for the cells past
            // them.
            for (std::size_t i = 0; i <= cells && at + 2 <= operand.size(); ++i, at += 2)
                row.boundaries.push_back(signed16(operand.substr(at)));
            row.spans.assign(cells, 1);
            // A value of cells means no horizontal merge is open.
            std::size_t merging = cells; // the cell the ones after it are merged into
            for (std::size_t i = 0; i < cells && at + 20 <= operand.size(); ++i, at += 20) {
                const unsigned flags = unsigned16(operand.substr(at));
                // Bits 5 and 6 of the flags hold the vertical merge state; 1 marks a cell that
                // continues the merge from above.
                const unsigned vertical = (flags >> 5) & 0x3;
                row.covered[i] = vertical == 1; // merged with the cell above, not its start
                // Merged with the cells before it, up to the first of the merge.
                if ((flags & 0x0002) != 0 && merging < i) {
                    row.covered[i] = true;
                    ++row.spans[merging];
                    continue;
                }
                // Flag 0x0001 opens a merge at this cell; any other cell closes the open one.
                merging = (flags & 0x0001) != 0 ? i : cells;
            }
            break;
        }
        case 0x9602: // sprmTDxaGapHalf
            // A negative gap is taken as 0.
            row.gapHalf = std::max(0, signed16(operand));
            break;
        case 0xD634: // sprmTCellPaddingDefault: itcFirst, itcLim, sides, unit, width
            // Only padding given in unit 3 is taken. The sides byte sets left with bit 0x02 and
            // right with bit 0x08, and the width is read from offset 5.
            if (operand.size() >= 7 && byteOf(operand.substr(4)) == 3) {
                const unsigned sides = byteOf(operand.substr(3));
                const int width = unsigned16(operand.substr(5));
                if (sides & 0x02)
                    row.paddingLeft = width;
                if (sides & 0x08)
                    row.paddingRight = width;
            }
            break;
        default:
            break;
        }
    });
    return row;
}

DocFormatting::DocFormatting(
    std::string_view document, std::string_view table, const doc::Fib& fib, Scope scope)
{
    const bool everything = scope == Scope::Everything;
    try {
        // An empty sheet has no styles, so every style chain is empty and resolves to unset
        // properties.
        m_sheet = doc::readStyleSheet(table, fib);
    } catch (const Error&) {
        m_sheet = {}; // a style sheet that cannot be read formats nothing
    }
    try {
        // Word 6.0/95 list labels name a font of their own.
        if (everything || fib.word6)
            m_fonts = doc::readFonts(table, fib);
    } catch (const Error&) {
        m_fonts.clear(); // fonts that cannot be named are measured in the default font
    }
    // A Word 6.0/95 paragraph's first two bytes are its style. The rest is kept both as stored
    // (word6) and translated into Word 97 sprms by m_translated, whose storage the views point
    // into for the object's lifetime.
    if (fib.word6) {
        for (const std::string_view page :
            doc::formattedPages(document, table, fib, doc::Formatted::Paragraphs))
            doc::forEachParagraphRun(
                page, true, [&](std::uint32_t start, std::uint32_t end, std::string_view papx) {
                    // Paragraph formatting shorter than the style index is skipped.
                    if (papx.size() >= 2)
                        m_paragraphs.push_back({start, end, le::u16(papx, 0, "a formatting page"),
                            m_translated.translate(papx.substr(2)), papx.substr(2)});
                });
    } else {
        doc::forEachParagraphFormatting(document, table, fib, m_translated,
            [&](std::uint32_t start, std::uint32_t end, std::string_view papx) {
                if (papx.size() >= 2)
                    m_paragraphs.push_back(
                        {start, end, le::u16(papx, 0, "a formatting page"), papx.substr(2)});
            });
    }
    // With Scope::Lists no character runs are read, so characterAt always returns nullptr.
    if (everything)
        doc::forEachCharacterFormatting(document, table, fib, m_translated,
            [&](std::uint32_t start, std::uint32_t end, std::string_view grpprl) {
                m_characters.push_back({start, end, grpprl});
            });
    // paragraphAt and characterAt binary-search on fcStart, so the runs must be sorted here. The
    // sort is stable so that runs with equal starts keep their read order, and the search then
    // picks the last of them.
    const auto byStart = [](const auto& a, const auto& b) { return a.fcStart < b.fcStart; };
    std::stable_sort(m_paragraphs.begin(), m_paragraphs.end(), byStart);
    std::stable_sort(m_characters.begin(), m_characters.end(), byStart);
    // readSections handles its own failures; a failure in readLists empties both list tables, so
    // no paragraph gets a label.
    readSections(document, table, fib);
    try {
        readLists(table, fib);
    } catch (const Error&) {
        m_lists.clear(); // lists that cannot be read give no labels
        m_listFormats.clear();
    }
}

void DocFormatting::readSections(
    std::string_view document, std::string_view table, const doc::Fib& fib)
{
    // Defaults stand for any sprm the section leaves out, including for a section with no grpprl
    // at all.
    const auto widthOf = [](std::string_view grpprl) {
        int page = kDefaultPageWidth, left = kDefaultSideMargin, right = kDefaultSideMargin,
            gutter = 0, columns = 1, space = 720;
        std::optional<int> firstColumn;
        forEachSprm(grpprl, [&](std::uint16_t sprm, std::string_view operand) {
            switch (sprm) {
            case 0xB01F: // sprmSXaPage
                page = unsigned16(operand);
                break;
            case 0xB021: // sprmSDxaLeft
                left = signed16(operand);
                break;
            case 0xB022: // sprmSDxaRight
                right = signed16(operand);
                break;
            case 0xB025: // sprmSDzaGutter
                gutter = unsigned16(operand);
                break;
            case 0x500B: // sprmSCcolumns: columns less one
                // The operand stores the count less one, so 0 gives one column; the result is
                // clamped to 1 to 45.
                columns = std::clamp(unsigned16(operand) + 1, 1, 45);
                break;
            case 0x900C: // sprmSDxaColumns
                space = unsigned16(operand);
                break;
            case 0xF203: // sprmSDxaColWidth: column index, width
                if (operand.size() >= 3 && byteOf(operand) == 0)
                    firstColumn = unsigned16(operand.substr(1));
                break;
            default:
                break;
            }
        });
        // With several columns, an explicit width for column 0 wins over one derived from the
        // page.
        if (columns > 1 && firstColumn)
            return *firstColumn;
        return textColumnWidth(page, left, right, gutter, columns, space);
    };
    try {
        // Fewer than four bytes cannot hold even one CP, so the catch below gives one default
        // section.
        if (fib.lcbPlcfSed < 4)
            throwDamaged("no sections");
        const std::string_view plc
            = le::slice(table, fib.fcPlcfSed, fib.lcbPlcfSed, "the sections");
        // The PLC holds count + 1 four-byte CPs, then count 12-byte entries. An lcb of 36 gives
        // count 2, CPs at 0, 4 and 8, and entries at 12 and 24, each with its fcSepx two bytes in.
        const std::size_t count = (plc.size() - 4) / 16;
        for (std::size_t i = 0; i <= count; ++i)
            m_sectionStarts.push_back(le::u32(plc, 4 * i, "the sections"));
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t fcSepx = le::u32(plc, 4 * (count + 1) + 12 * i + 2, "the sections");
            std::string_view grpprl;
            // 0xFFFFFFFF means the section has no SEPX and takes the defaults. Otherwise the
            // document holds a two-byte size followed by the grpprl.
            if (fcSepx != 0xFFFFFFFF) {
                const std::uint16_t size = le::u16(document, fcSepx, "a section");
                grpprl = le::slice(document, std::uint64_t{fcSepx} + 2, size, "a section");
                if (fib.word6)
                    grpprl = m_translated.translate(grpprl);
            }
            m_sectionWidths.push_back(widthOf(grpprl));
        }
    } catch (const Error&) {
        // Replaces any starts pushed before the failure with one section covering all the text.
        m_sectionStarts = {0, 0xFFFFFFFF};
        m_sectionWidths = {widthOf({})};
    }
    // An lcb of 4 to 19 gives count 0, which leaves one start and no widths; this restores a
    // single default section so sectionWidth always has an entry.
    if (m_sectionWidths.empty()) {
        m_sectionStarts = {0, 0xFFFFFFFF};
        m_sectionWidths = {widthOf({})};
    }
}

int DocFormatting::sectionWidth(std::size_t section) const
{
    // A section past the last uses the last width, and the width is never below 1.
    return std::max(1, m_sectionWidths[std::min(section, m_sectionWidths.size() - 1)]);
}

void DocFormatting::readLists(std::string_view table, const doc::Fib& fib)
{
    // Without a list count or a format count there are no lists, and every listLevel lookup
    // returns nullptr.
    if (fib.lcbPlfLst < 2 || fib.lcbPlfLfo < 4)
        return;
    const char* const where = "the lists";
    const std::string_view lists = le::slice(table, fib.fcPlfLst, fib.lcbPlfLst, where);
    // A 16-bit count is followed by 28-byte entries, each with its id at offset 0 and a flags byte
    // at offset 26 whose bit 0x01 marks a one-level list.
    const std::uint16_t count = le::u16(lists, 0, where);
    // The levels follow the list table, in the order of the lists.
    std::size_t at = std::size_t{fib.fcPlfLst} + fib.lcbPlfLst;
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::size_t lstf = 2 + 28 * std::size_t{i};
        const std::uint32_t id = le::u32(lists, lstf, where);
        const bool simple = (le::u8(lists, lstf + 26, where) & 0x01) != 0;
        DocList list;
        for (int level = 0; level < (simple ? 1 : 9); ++level)
            list.levels.push_back(readListLevel(table, at));
        // A repeated id replaces the earlier list.
        m_lists[id] = std::move(list);
    }
    // A four-byte count is followed by 16-byte entries, each with its list id at offset 0 and its
    // override count in the byte at offset 12.
    const std::string_view formats = le::slice(table, fib.fcPlfLfo, fib.lcbPlfLfo, where);
    const std::uint32_t storedCount = le::u32(formats, 0, where);
    const std::uint32_t formatCount = std::min<std::uint32_t>(storedCount, kMaxListFormats);
    std::vector<std::size_t> overrideCounts;
    for (std::uint32_t i = 0; i < formatCount; ++i) {
        const std::size_t lfo = 4 + 16 * std::size_t{i};
        m_listFormats.push_back({le::u32(formats, lfo, where), {}});
        overrideCounts.push_back(le::u8(formats, lfo + 12, where));
    }
    // Each format's overrides follow the formats, after a position that is not used. Formats
    // whose overrides cannot be read number as their lists do.
    if (storedCount != formatCount)
        return;
    try {
        // Offsets from here are relative to the formats slice; each format's block starts with
        // four skipped bytes.
        at = 4 + 16 * std::size_t{formatCount};
        for (std::size_t i = 0; i < m_listFormats.size(); ++i) {
            at += 4;
            for (std::size_t n = 0; n < overrideCounts[i]; ++n) {
                // Each override is eight bytes: a four-byte start value, then a flags byte whose
                // low four bits are the level.
                const std::int32_t startAt = static_cast<std::int32_t>(le::u32(formats, at, where));
                const unsigned flags = le::u8(formats, at + 4, where);
                at += 8;
                ListFormat::Override made;
                made.level = static_cast<int>(flags & 0x0F);
                if (flags & 0x20) { // the level restyled
                    // A restyled level's LVL is read from the whole table at its absolute offset,
                    // then at is brought back to a relative offset.
                    std::size_t levelAt = std::size_t{fib.fcPlfLfo} + at;
                    made.format = readListLevel(table, levelAt);
                    at = levelAt - fib.fcPlfLfo;
                }
                if (flags & 0x10)
                    made.restart = made.format ? made.format->start : static_cast<int>(startAt);
                m_listFormats[i].overrides.push_back(std::move(made));
            }
        }
    } catch (const Error&) {
        // Formats are kept without overrides, so they number as their lists do.
        for (ListFormat& format : m_listFormats)
            format.overrides.clear();
    }
}

const DocFormatting::ParagraphRun* DocFormatting::paragraphAt(std::uint32_t fc) const
{
    // Finds the first run starting after fc; the run before it is the last one starting at or
    // before fc.
    auto after = std::upper_bound(m_paragraphs.begin(), m_paragraphs.end(), fc,
        [](std::uint32_t value, const ParagraphRun& run) { return value < run.fcStart; });
    if (after == m_paragraphs.begin())
        return nullptr;
    --after;
    // fc must also fall before that run's end: with runs [0,10) and [10,25), fc 10 gives the
    // second run, and fc 30 or a gap gives nullptr.
    return fc < after->fcEnd ? &*after : nullptr;
}

const DocFormatting::CharacterRun* DocFormatting::characterAt(std::uint32_t fc) const
{
    auto after = std::upper_bound(m_characters.begin(), m_characters.end(), fc,
        [](std::uint32_t value, const CharacterRun& run) { return value < run.fcStart; });
    if (after == m_characters.begin())
        return nullptr;
    --after;
    // As paragraphAt, over the character runs.
    return fc < after->fcEnd ? &*after : nullptr;
}

const DocCharacterProperties& DocFormatting::styleCharacter(std::uint16_t style) const
{
    // The map keeps references stable across later insertions, so the returned reference stays
    // valid.
    if (const auto found = m_styleCharacters.find(style); found != m_styleCharacters.end())
        return found->second;
    // The chain of bases, followed at most so far round, then resolved from the root up.
    std::vector<std::uint16_t> chain;
    // A style index outside the sheet ends the chain; a cycle repeats until 64 links.
    for (std::uint16_t at = style; at < m_sheet.styles.size() && chain.size() < kMaxStyleChain;
         at = m_sheet.styles[at].base)
        chain.push_back(at);
    DocCharacterProperties resolved;
    // Resolves from the furthest base down, each style filling its gaps from what lies below it.
    for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
        DocCharacterProperties own;
        own.read(m_sheet.styles[*link].character);
        overlayStyle(own, resolved);
        resolved = own;
    }
    return m_styleCharacters.emplace(style, resolved).first->second;
}

const DocParagraphProperties& DocFormatting::styleParagraph(std::uint16_t style) const
{
    if (const auto found = m_styleParagraphs.find(style); found != m_styleParagraphs.end())
        return found->second;
    std::vector<std::uint16_t> chain;
    for (std::uint16_t at = style; at < m_sheet.styles.size() && chain.size() < kMaxStyleChain;
         at = m_sheet.styles[at].base)
        chain.push_back(at);
    DocParagraphProperties resolved;
    for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
        const std::string_view upx = m_sheet.styles[*link].paragraph;
        DocParagraphProperties own;
        // The first two bytes of a style's paragraph UPX are skipped, and a UPX shorter than that
        // adds nothing.
        if (upx.size() >= 2)
            own.read(upx.substr(2));
        // Each level's tab changes apply to the tabs resolved from its bases.
        overlay(resolved, own);
    }
    // Table state is cleared because the cached result is shared by every paragraph of the style;
    // only direct properties may set it.
    resolved.inTable = false;
    resolved.depth = 0;
    resolved.rowEnd = false;
    return m_styleParagraphs.emplace(style, resolved).first->second;
}

RunFormat DocFormatting::applyCharacter(RunFormat format, const DocCharacterProperties& direct,
    const DocCharacterProperties& styled) const
{
    const auto fontName = [&](std::uint16_t font) {
        // A font index out of range, or a font without a name, keeps the family already in format.
        return font < m_fonts.size() && !m_fonts[font].name.empty() ? m_fonts[font].name
                                                                    : format.family;
    };
    const auto toggle
        = [](const std::optional<unsigned char>& own, const std::optional<unsigned char>& style) {
              // A toggle is on in the style only when it resolved to exactly 1; direct values are
              // combined against that.
              const bool styledOn = style && *style == 1;
              return own ? doc::toggledOver(*own, styledOn) : styledOn;
          };
    // Each value comes from the direct properties, else the style, else a default: the sheet's
    // default font, 20 half-points, no spacing, 100 percent and the baseline.
    format.family = fontName(direct.font.value_or(styled.font.value_or(m_sheet.defaultFont)));
    format.halfPoints = direct.halfPoints.value_or(styled.halfPoints.value_or(20));
    // Complex-script text takes its own font and size where they are stated.
    if (const auto complexFont = direct.complexFont ? direct.complexFont : styled.complexFont)
        format.complexFamily = fontName(*complexFont);
    // East-Asian text keeps the Latin font: the East-Asian one (sprmCRgFtc1) LibreOffice's
    // .doc files name is not the one it lays their East-Asian text out in.
    if (const auto complexHalfPoints
        = direct.complexHalfPoints ? direct.complexHalfPoints : styled.complexHalfPoints)
        format.complexHalfPoints = *complexHalfPoints;
    format.bold = toggle(direct.bold, styled.bold);
    format.italic = toggle(direct.italic, styled.italic);
    format.caps = toggle(direct.caps, styled.caps);
    format.smallCaps = toggle(direct.smallCaps, styled.smallCaps);
    format.spacingTwips = direct.spacingTwips.value_or(styled.spacingTwips.value_or(0));
    format.scalePercent = direct.scalePercent.value_or(styled.scalePercent.value_or(100));
    format.position
        = direct.position.value_or(styled.position.value_or(RunFormat::Position::Baseline));
    return format;
}

RunFormat DocFormatting::styleRun(std::uint16_t style) const
{
    // List labels take the style alone, with no direct character properties.
    return applyCharacter(RunFormat(), {}, styleCharacter(style));
}

RunFormat DocFormatting::runFormat(
    const ParagraphRun* paragraph, const CharacterRun* character) const
{
    DocCharacterProperties direct;
    // The direct grpprl is parsed again on each call; nothing per run is cached.
    if (character)
        direct.read(character->grpprl);
    return applyCharacter(RunFormat(), direct, styledUnder(paragraph, direct));
}

DocCharacterProperties DocFormatting::styledUnder(
    const ParagraphRun* paragraph, const DocCharacterProperties& direct) const
{
    // Without a paragraph, style 0 is used.
    DocCharacterProperties styled = styleCharacter(paragraph ? paragraph->style : 0);
    if (direct.style && *direct.style != kNoStyle) {
        // A stated character style is laid over the paragraph style, filling its gaps from it.
        DocCharacterProperties characterStyle = styleCharacter(*direct.style);
        overlayStyle(characterStyle, styled);
        styled = characterStyle;
    }
    return styled;
}

std::vector<std::string_view> DocFormatting::word6Paragraph(const ParagraphRun* paragraph) const
{
    std::vector<std::string_view> grpprls;
    // Own properties go in first and the bases after, nearest first, so reversing puts the
    // furthest base first and the paragraph's own last.
    if (paragraph)
        grpprls.push_back(paragraph->word6);
    // The chain of bases, followed at most once round.
    for (std::size_t at = paragraph ? paragraph->style : 0;
         at < m_sheet.styles.size() && grpprls.size() <= m_sheet.styles.size() + 1;
         at = m_sheet.styles[at].base)
        grpprls.push_back(m_sheet.styles[at].word6Paragraph);
    std::reverse(grpprls.begin(), grpprls.end());
    return grpprls;
}

int DocFormatting::fontCodePage(std::uint16_t font) const
{
    // A font outside the table counts as charset 0. Charsets 0 and 1 give 0, 2 gives the symbol
    // page, and higher ones map through codePageOfCharset.
    const unsigned charset = font < m_fonts.size() ? m_fonts[font].charset : 0;
    if (charset == 2)
        return kSymbolCodePage;
    return charset > 2 ? codePageOfCharset(static_cast<int>(charset)) : 0;
}

int DocFormatting::codePage(const ParagraphRun* paragraph, const CharacterRun* character) const
{
    DocCharacterProperties direct;
    if (character)
        direct.read(character->grpprl);
    const DocCharacterProperties styled = styledUnder(paragraph, direct);
    // The font is chosen as applyCharacter chooses it, so the code page matches the font used to
    // measure.
    const std::uint16_t font = direct.font.value_or(styled.font.value_or(m_sheet.defaultFont));
    const unsigned charset = font < m_fonts.size() ? m_fonts[font].charset : 0;
    if (charset == 2)
        return kSymbolCodePage;
    if (charset > 2)
        return codePageOfCharset(static_cast<int>(charset));
    // ANSI and default fonts: the text's language may say more than the document's.
    const auto language = direct.language ? direct.language : styled.language;
    const int ofLanguage = language ? doc::codePageOfLanguage(*language) : 0;
    // Western (1252) is reported as 0, so only a non-Western language overrides the document's own
    // page.
    return ofLanguage == 1252 ? 0 : ofLanguage;
}

DocParagraphProperties DocFormatting::paragraphProperties(const ParagraphRun* paragraph) const
{
    DocParagraphProperties direct;
    const std::uint16_t style = paragraph ? paragraph->style : 0;
    if (paragraph)
        direct.read(paragraph->grpprl);
    // Order of application: the style's resolved properties, then the list level's paragraph
    // properties, then the direct ones.
    DocParagraphProperties resolved = styleParagraph(style);
    // Direct list values win, else the style's, else 0, which means no list.
    const int listFormat = direct.listFormat.value_or(resolved.listFormat.value_or(0));
    const int level = direct.listLevel.value_or(resolved.listLevel.value_or(0));
    // Built-in heading styles 1 to 9 without a list have their left and first-line indents zeroed
    // instead.
    if (const DocListLevel* list = listLevel(listFormat, level, nullptr)) {
        overlay(resolved, list->paragraph);
    } else if (style < m_sheet.styles.size() && m_sheet.styles[style].builtIn >= 1
        && m_sheet.styles[style].builtIn <= 9) {
        // Headings are numbered by the outline, whose indents (none) stand over the
        // style's, as the layout they are compared with reads Word 97-2003 files.
        resolved.leftIndent = 0;
        resolved.firstLineIndent = 0;
    }
    // Direct tab deletions apply against the tabs resolved from the style and the list.
    overlay(resolved, direct);
    // The effective list values are stored even when they came from the style.
    resolved.listFormat = listFormat;
    resolved.listLevel = level;
    return resolved;
}

std::pair<int, int> DocFormatting::listPlace(const ParagraphRun* paragraph) const
{
    std::optional<int> listFormat;
    std::optional<int> level;
    if (paragraph)
        forEachSprm(paragraph->grpprl, [&](std::uint16_t sprm, std::string_view operand) {
            if (sprm == 0x460B) // sprmPIlfo
                listFormat = signed16(operand);
            else if (sprm == 0x260A) // sprmPIlvl
                level = std::min<int>(byteOf(operand), 8);
        });
    const DocParagraphProperties& styled = styleParagraph(paragraph ? paragraph->style : 0);
    return {listFormat.value_or(styled.listFormat.value_or(0)),
        level.value_or(styled.listLevel.value_or(0))};
}

ParagraphFormat DocFormatting::paragraphFormat(const DocParagraphProperties& properties) const
{
    ParagraphFormat format;
    properties.applyTo(format);
    format.tabs = properties.tabsAdded;
    // Tabs are sorted by position; stability keeps the order of any stops with equal positions.
    std::stable_sort(format.tabs.begin(), format.tabs.end(),
        [](const TabStop& a, const TabStop& b) { return a.position < b.position; });
    return format;
}

const DocListLevel* DocFormatting::listLevel(int listFormat, int level, std::uint32_t* listId) const
{
    // List formats count from 1; zero, negative or out-of-range numbers give nullptr.
    if (listFormat <= 0 || static_cast<std::size_t>(listFormat) > m_listFormats.size())
        return nullptr;
    const ListFormat& format = m_listFormats[static_cast<std::size_t>(listFormat - 1)];
    const auto list = m_lists.find(format.list);
    if (list == m_lists.end() || list->second.levels.empty())
        return nullptr;
    // *listId is written only when a list is found.
    if (listId)
        *listId = format.list;
    // Levels are clamped to what the list has, so level 5 on a one-level list gives level 0, and a
    // negative level gives 0.
    const std::size_t index
        = std::min(static_cast<std::size_t>(std::max(level, 0)), list->second.levels.size() - 1);
    // The first override that restyles this level replaces the list's own level.
    for (const ListFormat::Override& override : format.overrides)
        if (override.format && static_cast<std::size_t>(override.level) == index)
            return &*override.format;
    return &list->second.levels[index];
}

std::optional<int> DocFormatting::listRestart(int listFormat, int level) const
{
    // The same numbering from 1 as listLevel, but the level is compared unclamped.
    if (listFormat <= 0 || static_cast<std::size_t>(listFormat) > m_listFormats.size())
        return std::nullopt;
    // The first override with a restart for this level wins.
    for (const ListFormat::Override& override :
        m_listFormats[static_cast<std::size_t>(listFormat - 1)].overrides)
        if (override.level == level && override.restart)
            return override.restart;
    return std::nullopt;
}

} // namespace lindenmoor
