/*
 * Extracts the text of a binary Word document held in a compound file and feeds it to a TextSink,
 * the main text first and then each footnote. The constructor loads the WordDocument and table
 * streams and builds everything reading needs: the piece table mapping CPs to bytes, which styles
 * hide text, sorted runs of hidden or deleted characters, paragraph runs that carry table marks,
 * and the footnote positions. read() then walks each story through emitStory and character().
 * These drop field codes and hidden or deleted text, turn marks into paragraph, cell, row and
 * section events, and gather ordinary text in m_pending until the next event. A listener, when
 * given, hears of marks and format changes in the main text only.
 */
#include "word/doc_reader.h"

#include "common/encoding.h"
#include "word/compound_file.h"
#include "word/doc_structures.h"
#include "word/little_endian.h"
#include "word/read_errors.h"
#include "word/reader_limits.h"
#include "word/text_sink.h"
#include "word/xml_walk.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace lindenmoor {

namespace {

using doc::forEachSprm;
using doc::toggled;
using doc::toggledOver;

// Character properties this reader cares about.
struct CharacterFlags {
    bool hidden = false;
    bool deleted = false;
};

// Paragraph properties that turn a paragraph mark into a table mark.
struct ParagraphFlags {
    bool rowEnd = false; // the row's own mark (depth 1 stored as 7, deeper as 13)
    bool innerCellEnd = false; // a cell end of a nested table, stored as 13
};

// A half-open range of file offsets [fcStart, fcEnd) with the flags that hold over it; each vector
// of runs is kept sorted by fcStart so flagsAt can search it.
template <class Flags> struct Run {
    std::uint32_t fcStart;
    std::uint32_t fcEnd;
    Flags flags;
};

struct Piece {
    std::uint32_t cpStart;
    std::uint32_t cpEnd;
    std::uint32_t fc; // as stored: bit 30 marks 8-bit text
    std::uint16_t prm;
    bool compressed() const { return (fc & 0x40000000) != 0; }
    // A compressed piece stores its offset doubled, so fc 0x40000800 gives byte 0x400, with one
    // byte per character; other pieces start at fc, with two bytes per character.
    std::uint32_t byteOffset() const { return compressed() ? (fc & 0x3FFFFFFF) / 2 : fc; }
};

// Character properties of a run as its formatting states them, before styles are applied.
struct CharacterRunProperties {
    // Left empty when the run states nothing, so the style's value stands; when set, it holds the
    // raw operand byte for toggledOver to apply over that value.
    std::optional<unsigned char> vanish; // sprmCFVanish, sprmCFSpecVanish
    bool deleted = false;
    std::optional<std::uint16_t> style; // sprmCIstd: the character style
};

// Each matching modifier overwrites its field, so the last one in the grpprl wins; an empty vanish
// operand counts as 0.
void readCharacterRunProperties(std::string_view grpprl, CharacterRunProperties& into)
{
    forEachSprm(grpprl, [&](std::uint16_t sprm, std::string_view operand) {
        switch (sprm) {
        case 0x083C:
        case 0x0818:
            into.vanish = static_cast<unsigned char>(operand.empty() ? 0 : operand[0]);
            break;
        case 0x0800:
            into.deleted = toggled(operand);
            break;
        case 0x4A30: // sprmCIstd
            if (operand.size() >= 2)
                into.style = le::u16(operand, 0, "a property");
            break;
        default:
            break;
        }
    });
}

// Unlike readCharacterRunProperties, this resolves the toggle at once with toggled, with no style
// value beneath it.
void applyCharacterSprm(std::uint16_t sprm, std::string_view operand, CharacterFlags& flags)
{
    switch (sprm) {
    case 0x083C: // sprmCFVanish
    case 0x0818: // sprmCFSpecVanish
        flags.hidden = toggled(operand);
        break;
    case 0x0800: // sprmCFRMarkDel
        flags.deleted = toggled(operand);
        break;
    default:
        break;
    }
}

class WordBinaryReader {
public:
    // Everything read() needs is loaded here, in an order that matters. The FIB chooses which
    // table stream to open. The style sheet is read before the character runs, because whether any
    // style hides text chooses readStyledCharacterRuns over readCharacterRuns. The listener hears
    // opened only once all of this has been read without throwing.
    WordBinaryReader(const CompoundFile& file, TextSink& sink, DocFormattingListener* listener)
        : m_sink(sink)
        , m_listener(listener)
    {
        std::optional<std::string> document = file.readStream("WordDocument");
        if (!document)
            throwNotWordDocument("the compound file holds no Word document");
        m_document = std::move(*document);
        m_fib = doc::readFib(m_document);
        if (m_fib.encrypted)
            throwProtected();
        std::optional<std::string> table
            = file.readStream(m_fib.tableStream1 ? "1Table" : "0Table");
        if (!table)
            throwDamaged("the table stream is missing");
        m_table = std::move(*table);
        readPieceTable();
        m_styleHidden = readStyleSheet();
        m_characterRuns = std::any_of(m_styleHidden.begin(), m_styleHidden.end(),
                              [](bool hidden) { return hidden; })
            ? readStyledCharacterRuns()
            : readCharacterRuns();
        m_paragraphRuns = readParagraphRuns();
        readFootnotes();
        if (m_listener)
            m_listener->opened(m_document, m_table, m_fib);
    }

    // The sum is taken in 64 bits so that two large counts cannot wrap past the check. Footnote i
    // spans m_footnoteTexts[i] to m_footnoteTexts[i + 1], both offset by ccpText. readFootnotes
    // stores one more boundary than references, so i + 1 is in range. The footnote's id is its
    // index, the same string character() sends with its reference.
    void read()
    {
        const std::uint64_t footnotesEnd = std::uint64_t{m_fib.ccpText} + m_fib.ccpFtn;
        if (m_pieces.empty() || footnotesEnd > m_pieces.back().cpEnd)
            throwDamaged("the text runs past the piece table");
        emitStory(0, m_fib.ccpText, true);
        for (std::size_t i = 0; i < m_footnoteReferences.size(); ++i) {
            const std::uint64_t start = std::uint64_t{m_fib.ccpText} + m_footnoteTexts[i];
            const std::uint64_t end = std::uint64_t{m_fib.ccpText} + m_footnoteTexts[i + 1];
            if (start > end || end > footnotesEnd)
                throwDamaged("a footnote lies outside the footnote text");
            m_sink.beginFootnote(std::to_string(i));
            emitStory(static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end), false);
            m_sink.endFootnote();
        }
    }

private:
    // The clx holds any number of property-change blocks (0x01, a two-byte size, the bytes), then
    // the piece table (0x02, a four-byte size). Inside, the PLC is count+1 four-byte CPs followed
    // by count 8-byte descriptors, 12 × count + 4 bytes in all: 28 bytes give 2 pieces. The views
    // kept in m_pieceProperties point into m_table.
    void readPieceTable()
    {
        const std::string_view clx
            = le::slice(m_table, m_fib.fcClx, m_fib.lcbClx, "the piece table");
        std::size_t at = 0;
        while (at < clx.size() && clx[at] == 0x01) { // property changes the pieces refer to
            const std::uint16_t size = le::u16(clx, at + 1, "the piece table");
            m_pieceProperties.push_back(le::slice(clx, at + 3, size, "the piece table"));
            at += 3 + size;
        }
        if (at >= clx.size() || clx[at] != 0x02)
            throwDamaged("the piece table is missing");
        const std::uint32_t size = le::u32(clx, at + 1, "the piece table");
        const std::string_view plc = le::slice(clx, at + 5, size, "the piece table");
        if (plc.size() < 4 || (plc.size() - 4) % 12 != 0)
            throwDamaged("the piece table has an impossible size");
        const std::size_t count = (plc.size() - 4) / 12;
        if (count > limits::kMaxPieces)
            throwDamaged("the piece table holds more than the limit of "
                + std::to_string(limits::kMaxPieces) + " pieces");
        m_pieces.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            Piece piece;
            piece.cpStart = le::u32(plc, 4 * i, "the piece table");
            piece.cpEnd = le::u32(plc, 4 * (i + 1), "the piece table");
            const std::size_t pcd = 4 * (count + 1) + 8 * i;
            piece.fc = le::u32(plc, pcd + 2, "the piece table");
            piece.prm = le::u16(plc, pcd + 6, "the piece table");
            // Pieces must be contiguous so that emitStory can find a CP's piece by binary search.
            // Each piece's bytes must lie inside WordDocument, which lets plainSpan and emitStory
            // index the text directly.
            if (piece.cpEnd < piece.cpStart
                || (!m_pieces.empty() && piece.cpStart != m_pieces.back().cpEnd))
                throwDamaged("the piece table is out of order");
            const std::uint64_t bytes
                = std::uint64_t{piece.cpEnd - piece.cpStart} * (piece.compressed() ? 1 : 2);
            if (piece.byteOffset() > m_document.size()
                || bytes > m_document.size() - piece.byteOffset())
                throwDamaged("a piece of text lies outside the document");
            m_pieces.push_back(piece);
        }
    }

    std::vector<std::string_view> formattedPages(std::uint32_t fc, std::uint32_t lcb) const
    {
        return doc::formattedPages(m_document, m_table, fc, lcb);
    }

    // Only runs that hide or delete text are kept, sorted by start for flagsAt.
    std::vector<Run<CharacterFlags>> readCharacterRuns() const
    {
        std::vector<Run<CharacterFlags>> runs;
        for (const std::string_view page :
            formattedPages(m_fib.fcPlcfBteChpx, m_fib.lcbPlcfBteChpx))
            doc::forEachCharacterRun(
                page, [&](std::uint32_t start, std::uint32_t end, std::string_view grpprl) {
                    Run<CharacterFlags> run{start, end, {}};
                    forEachSprm(grpprl, [&](std::uint16_t sprm, std::string_view operand) {
                        applyCharacterSprm(sprm, operand, run.flags);
                    });
                    if (run.flags.hidden || run.flags.deleted)
                        runs.push_back(run);
                });
        std::sort(runs.begin(), runs.end(),
            [](const auto& a, const auto& b) { return a.fcStart < b.fcStart; });
        return runs;
    }

    // Whether each style (by index) hides its text, through its own character properties or
    // those of the styles it is based on. A style sheet that cannot be read hides nothing.
    std::vector<bool> readStyleSheet() const
    {
        struct Style {
            std::uint16_t base = doc::Style::kNone;
            std::optional<unsigned char> vanish;
        };
        std::vector<Style> styles;
        try {
            for (const doc::Style& read :
                doc::readStyleSheet(m_table, m_fib.fcStshf, m_fib.lcbStshf).styles) {
                CharacterRunProperties properties;
                readCharacterRunProperties(read.character, properties);
                styles.push_back({read.base, properties.vanish});
            }
        } catch (const Error&) {
            // An unreadable style sheet gives an empty vector: styleHides is then false for every
            // index, and the constructor chooses readCharacterRuns.
            return {};
        }
        // Each style's value over its base's, the chain followed at most once round.
        std::vector<bool> hidden(styles.size(), false);
        // The chain follows base links until an index falls outside the table. The length cap ends
        // it one step after it has as many links as there are styles, so a cycle stops instead of
        // looping. Values are then applied from the furthest base to the style itself, each stated
        // vanish taken over what its bases gave.
        for (std::size_t i = 0; i < styles.size(); ++i) {
            std::vector<std::size_t> chain;
            for (std::size_t at = i; at < styles.size() && chain.size() <= styles.size();
                 at = styles[at].base)
                chain.push_back(at);
            bool value = false;
            for (auto link = chain.rbegin(); link != chain.rend(); ++link)
                if (styles[*link].vanish)
                    value = toggledOver(*styles[*link].vanish, value);
            hidden[i] = value;
        }
        return hidden;
    }

    // An index beyond the style sheet hides nothing.
    bool styleHides(std::uint16_t style) const
    {
        return style < m_styleHidden.size() && m_styleHidden[style];
    }

    // The hidden and deleted runs of a document whose styles hide text: each stretch of text
    // takes its character style's value, or its paragraph style's, and its own formatting
    // over that.
    std::vector<Run<CharacterFlags>> readStyledCharacterRuns() const
    {
        // Here every character run is kept, not only hidden ones, since a run's character style or
        // its own vanish can turn hiding on or off.
        std::vector<Run<CharacterRunProperties>> characters;
        for (const std::string_view page :
            formattedPages(m_fib.fcPlcfBteChpx, m_fib.lcbPlcfBteChpx))
            doc::forEachCharacterRun(
                page, [&](std::uint32_t start, std::uint32_t end, std::string_view grpprl) {
                    Run<CharacterRunProperties> run{start, end, {}};
                    readCharacterRunProperties(grpprl, run.flags);
                    characters.push_back(run);
                });
        std::vector<Run<std::uint16_t>> paragraphs;
        forEachParagraphFormatting([&](std::uint32_t start, std::uint32_t end,
                                       std::string_view papx) {
            if (papx.size() >= 2)
                paragraphs.push_back({start, end, le::u16(papx, 0, "a formatting page")});
        });
        const auto byStart = [](const auto& a, const auto& b) { return a.fcStart < b.fcStart; };
        std::sort(characters.begin(), characters.end(), byStart);
        std::sort(paragraphs.begin(), paragraphs.end(), byStart);

        // Every start and end of either kind of run becomes a cut. Between two neighbouring cuts,
        // neither the character nor the paragraph formatting changes, so each stretch is judged
        // once, from what holds at its start. Example: a character run [100,200) and a paragraph
        // run [0,150) give cuts 0, 100, 150, 200 and the stretches [0,100), [100,150) and
        // [150,200).
        std::vector<std::uint32_t> cuts;
        for (const auto& run : characters)
            cuts.insert(cuts.end(), {run.fcStart, run.fcEnd});
        for (const auto& run : paragraphs)
            cuts.insert(cuts.end(), {run.fcStart, run.fcEnd});
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

        std::vector<Run<CharacterFlags>> runs;
        for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
            const std::uint32_t start = cuts[i];
            const CharacterRunProperties* character = flagsAt(characters, start);
            const std::uint16_t* paragraph = flagsAt(paragraphs, start);
            // Text with no paragraph run takes style 0. A character style that hides adds to the
            // paragraph style's value and never removes it.
            bool styled = styleHides(paragraph ? *paragraph : 0);
            if (character && character->style)
                styled = styleHides(*character->style) || styled;
            CharacterFlags flags;
            // The run's own vanish, when stated, is taken over the styled value.
            flags.hidden = character && character->vanish ? toggledOver(*character->vanish, styled)
                                                          : styled;
            flags.deleted = character && character->deleted;
            if (!flags.hidden && !flags.deleted)
                continue;
            // Neighbouring stretches with the same flags are merged; since the cuts rise, the
            // result stays sorted by fcStart.
            if (!runs.empty() && runs.back().fcEnd == start && runs.back().flags.hidden == flags.hidden
                && runs.back().flags.deleted == flags.deleted)
                runs.back().fcEnd = cuts[i + 1];
            else
                runs.push_back({start, cuts[i + 1], flags});
        }
        return runs;
    }

    // Calls visit(start, end, papx) for each paragraph formatting run: the paragraph's style
    // (two bytes), then its properties.
    template <class Visit> void forEachParagraphFormatting(Visit&& visit) const
    {
        for (const std::string_view page :
            formattedPages(m_fib.fcPlcfBtePapx, m_fib.lcbPlcfBtePapx))
            doc::forEachParagraphRun(page, visit);
    }

    std::vector<Run<ParagraphFlags>> readParagraphRuns() const
    {
        std::vector<Run<ParagraphFlags>> runs;
        forEachParagraphFormatting([&](std::uint32_t start, std::uint32_t end,
                                       std::string_view papx) {
            // A papx too short for its two-byte style index carries nothing to read.
            if (papx.size() < 2)
                return;
            Run<ParagraphFlags> run{start, end, {}};
            forEachSprm(papx.substr(2), [&](std::uint16_t sprm, std::string_view operand) {
                // Any nonzero first byte turns a flag on, and |= keeps it on once any modifier in
                // the run has set it.
                const bool on = !operand.empty() && operand[0] != 0;
                if (sprm == 0x2417 || sprm == 0x244C) // sprmPFTtp, sprmPFInnerTtp
                    run.flags.rowEnd |= on;
                else if (sprm == 0x244B) // sprmPFInnerTableCell
                    run.flags.innerCellEnd |= on;
            });
            if (run.flags.rowEnd || run.flags.innerCellEnd)
                runs.push_back(run);
        });
        std::sort(runs.begin(), runs.end(),
            [](const auto& a, const auto& b) { return a.fcStart < b.fcStart; });
        return runs;
    }

    // Skipped when there are no references or no footnote text. Both vectors then stay empty, so
    // read() emits no footnotes and character() looks for no references.
    void readFootnotes()
    {
        if (m_fib.lcbPlcffndRef == 0 || m_fib.ccpFtn == 0)
            return;
        const std::string_view references = le::slice(
            m_table, m_fib.fcPlcffndRef, m_fib.lcbPlcffndRef, "the footnote references");
        const std::string_view texts
            = le::slice(m_table, m_fib.fcPlcffndTxt, m_fib.lcbPlcffndTxt, "the footnote texts");
        // The references PLC is count+1 four-byte CPs, then count two-byte entries, 6 × count + 4
        // bytes: 16 bytes give 2 references.
        if (references.size() < 4 || (references.size() - 4) % 6 != 0)
            throwDamaged("the footnote references have an impossible size");
        const std::size_t count = (references.size() - 4) / 6;
        if (count > limits::kMaxFootnotes)
            throwDamaged("the document holds more than the limit of "
                + std::to_string(limits::kMaxFootnotes) + " footnotes");
        // The texts PLC needs a boundary past the last footnote: count+1 CPs in all.
        if (texts.size() / 4 < count + 1)
            throwDamaged("the footnote texts do not match their references");
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t cp = le::u32(references, 4 * i, "the footnote references");
            const auto numbering = static_cast<std::int16_t>(
                le::u16(references, 4 * (count + 1) + 2 * i, "the footnote references"));
            // A nonzero entry marks the reference as numbered; character() then drops the
            // reference's own character.
            m_footnoteReferences.push_back({cp, numbering != 0});
        }
        for (std::size_t i = 0; i <= count; ++i)
            m_footnoteTexts.push_back(le::u32(texts, 4 * i, "the footnote texts"));
    }

    // upper_bound finds the first run starting after fc, so the one before it is the last to start
    // at or before fc; fc counts only if it lies before that run's end. Example: with runs [10,20)
    // and [30,40), fc 25 picks [10,20) and gives null, since 25 is past 20.
    template <class Flags>
    static const Flags* flagsAt(const std::vector<Run<Flags>>& runs, std::uint32_t fc)
    {
        auto after = std::upper_bound(runs.begin(), runs.end(), fc,
            [](std::uint32_t value, const Run<Flags>& run) { return value < run.fcStart; });
        if (after == runs.begin())
            return nullptr;
        const Run<Flags>& run = *(after - 1);
        return fc < run.fcEnd ? &run.flags : nullptr;
    }

    CharacterFlags pieceFlags(const Piece& piece) const
    {
        CharacterFlags flags;
        // An index past the stored property changes leaves both flags off.
        if (piece.prm & 1) { // Prm1: an index into the property changes
            const std::size_t index = piece.prm >> 1;
            if (index < m_pieceProperties.size())
                forEachSprm(
                    m_pieceProperties[index], [&](std::uint16_t sprm, std::string_view operand) {
                        applyCharacterSprm(sprm, operand, flags);
                    });
        } else { // Prm0: one modifier inline
            // Prm0 packs the modifier's index into bits 1 to 7 and its one-byte operand into the
            // high byte; only the indexes tested here set the hidden or deleted flag.
            const unsigned isprm = (piece.prm >> 1) & 0x7F;
            const char value = static_cast<char>(piece.prm >> 8);
            const std::string_view operand(&value, 1);
            if (isprm == 0x5C || isprm == 0x51)
                flags.hidden = toggled(operand);
            else if (isprm == 0x41)
                flags.deleted = toggled(operand);
        }
        return flags;
    }

    // Pending text is sent before every structural event, so the sink receives text and marks in
    // document order.
    void flushText()
    {
        if (!m_pending.empty())
            m_sink.text(m_pending);
        m_pending.clear();
    }

    void paragraphMark(std::uint32_t cp, std::uint32_t fc, bool cellMark)
    {
        flushText();
        const ParagraphFlags* flags = flagsAt(m_paragraphRuns, fc);
        using Mark = DocFormattingListener::Mark;
        // A row end outranks a cell end. A 7 is a cell unless its paragraph run marks a row end; a
        // 13 becomes a cell only when flagged innerCellEnd.
        const Mark mark = flags && flags->rowEnd                       ? Mark::Row
            : cellMark || (flags && flags->innerCellEnd)               ? Mark::Cell
                                                                       : Mark::Paragraph;
        // The listener hears of marks only while the main text is read for a layout.
        if (m_layout)
            m_listener->beforeMark(mark, cp, fc);
        // A row end gets no paragraphEnd or cellEnd of its own.
        if (mark == Mark::Row) {
            m_sink.rowEnd();
        } else if (mark == Mark::Cell) {
            m_sink.paragraphEnd();
            m_sink.cellEnd();
        } else {
            m_sink.paragraphEnd();
        }
        if (m_layout)
            m_listener->afterMark(mark, cp);
    }

    // Called only with m_layout set, so m_listener is not null here.
    void sectionMark(std::uint32_t cp, std::uint32_t fc)
    {
        flushText();
        using Mark = DocFormattingListener::Mark;
        m_listener->beforeMark(Mark::Section, cp, fc);
        m_sink.sectionEnd();
        m_listener->afterMark(Mark::Section, cp);
    }

    // Field characters are handled before the hidden and deleted check, so nesting is tracked even
    // through hidden text, and every character inside field code is then dropped.
    void character(char32_t c, std::uint32_t cp, std::uint32_t fc,
        const CharacterFlags& pieceFlagsValue, bool main)
    {
        // Fields: code between 19 and 20 is left out, the result between 20 and 21 kept.
        switch (c) {
        case 0x13:
            m_fields.begin();
            return;
        case 0x14:
            m_fields.separate();
            return;
        case 0x15:
            m_fields.end();
            return;
        default:
            break;
        }
        if (m_fields.inCode())
            return;
        CharacterFlags flags = pieceFlagsValue;
        if (const CharacterFlags* run = flagsAt(m_characterRuns, fc)) {
            flags.hidden |= run->hidden;
            flags.deleted |= run->deleted;
        }
        if (flags.hidden || flags.deleted)
            return;
        // Only the main story holds references. The cursor only moves forward within a story. A
        // reference whose character was hidden or deleted is never emitted and is passed over by
        // the next look.
        if (main) {
            while (m_nextReference < m_footnoteReferences.size()
                && m_footnoteReferences[m_nextReference].cp < cp)
                ++m_nextReference;
            if (m_nextReference < m_footnoteReferences.size()
                && m_footnoteReferences[m_nextReference].cp == cp) {
                const FootnoteReference& reference = m_footnoteReferences[m_nextReference];
                flushText();
                m_sink.footnoteReference(std::to_string(m_nextReference), reference.numbered);
                ++m_nextReference;
                if (reference.numbered)
                    return; // the mark itself, which the reference stands for
            }
        }
        switch (c) {
        case 0x0D:
            paragraphMark(cp, fc, false);
            return;
        case 0x07:
            paragraphMark(cp, fc, true);
            return;
        case 0x01: // pictures and objects
        case 0x08: // drawn objects' anchors
            return;
        // A 12 ends a section only when the listener says one ends at this CP; otherwise it falls
        // through and is kept as text.
        case 0x0C:
            if (m_layout && m_listener->endsSection(cp)) {
                sectionMark(cp, fc);
                return;
            }
            break;
        default:
            break;
        }
        // Text before a format change is sent before the listener hears of the change.
        if (m_layout && m_listener->formatChangesAt(fc)) {
            flushText();
            m_listener->characterFormat(fc);
        }
        appendUtf8(m_pending, c);
    }

    // The CP where the next footnote reference at or after cp stands; end when none does.
    std::uint32_t nextReferenceFrom(std::uint32_t cp, std::uint32_t end)
    {
        // Shares m_nextReference with character(): in a plain piece, a reference's own CP ends the
        // fast span, so that character goes through character() instead.
        while (m_nextReference < m_footnoteReferences.size()
            && m_footnoteReferences[m_nextReference].cp < cp)
            ++m_nextReference;
        return m_nextReference < m_footnoteReferences.size()
            ? std::min(end, m_footnoteReferences[m_nextReference].cp)
            : end;
    }

    // Ordinary characters (no mark, no field character) from cp up to stop, taken in one go.
    // Returns how many there were.
    std::uint32_t plainSpan(const Piece& piece, std::uint32_t cp, std::uint32_t stop)
    {
        // Stops at the first character below 0x20, which covers marks, field characters and object
        // anchors, and in 16-bit text at any surrogate; all of these go to the
        // character-by-character path. Inside field code the span is counted but nothing is
        // appended. In 8-bit text, bytes from 0x80 up are decoded as Windows-1252. The indexing
        // stays in range because readPieceTable checked each piece and stop never passes the
        // piece's end.
        const std::string_view bytes = m_document;
        std::uint32_t n = 0;
        if (piece.compressed()) {
            const auto* text = reinterpret_cast<const unsigned char*>(bytes.data())
                + piece.byteOffset() + (cp - piece.cpStart);
            while (n < stop - cp && text[n] >= 0x20)
                ++n;
            if (!m_fields.inCode())
                for (std::uint32_t i = 0; i < n; ++i)
                    text[i] < 0x80 ? m_pending.push_back(static_cast<char>(text[i]))
                                   : appendUtf8(m_pending, windows1252ToUnicode(text[i]));
        } else {
            const auto* text = reinterpret_cast<const unsigned char*>(bytes.data()) + piece.fc
                + 2 * (cp - piece.cpStart);
            while (n < stop - cp) {
                const char32_t unit = text[2 * n] | (text[2 * n + 1] << 8);
                if (unit < 0x20 || (unit >= 0xD800 && unit <= 0xDFFF))
                    break;
                if (!m_fields.inCode()) {
                    if (unit < 0x80)
                        m_pending.push_back(static_cast<char>(unit));
                    else
                        appendUtf8(m_pending, unit);
                }
                ++n;
            }
        }
        return n;
    }

    void emitStory(std::uint32_t cpStart, std::uint32_t cpEnd, bool main)
    {
        // Per-story state is reset here: layout callbacks happen only for the main story with a
        // listener, and each story starts with fresh field nesting and reference cursor.
        m_layout = main && m_listener;
        m_fields.reset();
        m_nextReference = 0;
        // upper_bound and then one step back give the piece whose range holds cpStart.
        auto piece = std::upper_bound(m_pieces.begin(), m_pieces.end(), cpStart,
            [](std::uint32_t cp, const Piece& p) { return cp < p.cpStart; });
        if (piece != m_pieces.begin())
            --piece;
        const std::string_view bytes = m_document;
        for (; piece != m_pieces.end() && piece->cpStart < cpEnd; ++piece) {
            const CharacterFlags flags = pieceFlags(*piece);
            // Without hidden or deleted text, runs of ordinary characters need no look at each.
            const bool plain
                = m_characterRuns.empty() && !flags.hidden && !flags.deleted && !m_layout;
            const std::uint32_t to = std::min(cpEnd, piece->cpEnd);
            for (std::uint32_t cp = std::max(cpStart, piece->cpStart); cp < to;) {
                // The fast span ends at the story end, the piece end or the next footnote
                // reference; whatever character stopped it is then handled below.
                if (plain) {
                    const std::uint32_t stop = main ? nextReferenceFrom(cp, to) : to;
                    cp += plainSpan(*piece, cp, stop);
                    if (cp >= to)
                        break;
                }
                // A compressed piece holds one byte per CP, decoded as Windows-1252.
                if (piece->compressed()) {
                    const std::uint32_t fc = piece->byteOffset() + (cp - piece->cpStart);
                    character(windows1252ToUnicode(static_cast<unsigned char>(bytes[fc])), cp, fc,
                        flags, main);
                    ++cp;
                    continue;
                }
                const std::uint32_t fc = piece->fc + 2 * (cp - piece->cpStart);
                const char32_t unit = le::u16(bytes, fc, "a piece of text");
                // A high surrogate followed within the piece and story by a low one makes one
                // character at the high unit's CP: 0xD83D then 0xDE00 give 0x10000 + (0x3D << 10)
                // + 0x200 = 0x1F600. A surrogate with no partner is passed on as its own unit.
                if (unit >= 0xD800 && unit <= 0xDBFF && cp + 1 < to) {
                    const char32_t low = le::u16(bytes, fc + 2, "a piece of text");
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        character(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), cp, fc, flags,
                            main);
                        cp += 2;
                        continue;
                    }
                }
                character(unit, cp, fc, flags, main);
                ++cp;
            }
        }
        // Text still pending at the story's end is sent before read() begins the next footnote.
        flushText();
    }

    struct FootnoteReference {
        std::uint32_t cp;
        bool numbered;
    };

    TextSink& m_sink;
    DocFormattingListener* m_listener;
    bool m_layout = false; // the main text is being read for a layout
    std::string m_document;
    std::string m_table;
    doc::Fib m_fib;
    // Views into m_table, which must not change once readPieceTable has run.
    std::vector<std::string_view> m_pieceProperties;
    std::vector<Piece> m_pieces;
    std::vector<bool> m_styleHidden; // by style index
    std::vector<Run<CharacterFlags>> m_characterRuns;
    std::vector<Run<ParagraphFlags>> m_paragraphRuns;
    std::vector<FootnoteReference> m_footnoteReferences;
    // count+1 CP boundaries of footnote text, counted from the footnote story's start at ccpText.
    std::vector<std::uint32_t> m_footnoteTexts;
    // Index of the first footnote reference not yet passed in the current story.
    std::size_t m_nextReference = 0;
    FieldNesting m_fields;
    // UTF-8 text gathered since the last flush.
    std::string m_pending;
};

} // namespace

// Damage found while loading is thrown by the constructor, before anything is sent to the sink.
void readWordBinary(const CompoundFile& file, TextSink& sink, DocFormattingListener* listener)
{
    WordBinaryReader reader(file, sink, listener);
    reader.read();
}

} // namespace lindenmoor
