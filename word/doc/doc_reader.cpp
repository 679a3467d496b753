#include "word/doc/doc_reader.h"

#include "common/encoding.h"
#include "common/text.h"
#include "word/doc/doc_formatting.h"
#include "word/doc/doc_list_labels.h"
#include "word/doc/doc_structures.h"
#include "word/doc/word6_structures.h"
#include "word/model/document_properties.h"
#include "word/model/document_text.h"
#include "word/model/list_counter.h"
#include "word/model/text_sink.h"
#include "word/shared/code_page.h"
#include "word/shared/compound_file.h"
#include "word/shared/little_endian.h"
#include "word/shared/read_errors.h"
#include "word/shared/reader_limits.h"
#include "word/shared/text_marks.h"
#include "word/shared/xml_walk.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace lindenmoor {

namespace {

using doc::forEachSprm;
using doc::toggled;
using doc::toggledOver;

// Character properties this reader cares about: hidden text, and tracked changes.
struct CharacterFlags {
    bool hidden = false;
    bool deleted = false;
    bool inserted = false;
};

// Paragraph properties that turn a paragraph mark into a table mark.
struct ParagraphFlags {
    bool rowEnd = false; // the row's own mark (depth 1 stored as 7, deeper as 13)
    bool innerCellEnd = false; // a cell end of a nested table, stored as 13
};

template <class Flags> struct Run {
    std::uint32_t fcStart;
    std::uint32_t fcEnd;
    Flags flags;
};

struct Piece {
    std::uint32_t cpStart;
    std::uint32_t cpEnd;
    std::uint32_t offset; // of the first character's bytes in the WordDocument stream
    std::uint16_t prm;
    bool eightBit; // a byte per character (in a double-byte code page, per half of one)
};

// The parts of a document's text, in the order in which they follow each other.
enum class Part : unsigned char {
    Main,
    Footnotes,
    Headers, // and footers, with the separators of the notes
    Comments,
    Endnotes,
    TextBoxes,
    HeaderTextBoxes,
};

// A PLC of the table stream: count + 1 CPs, then count elements of elementSize bytes each.
struct Plc {
    std::string_view bytes;
    std::size_t count = 0;
    std::size_t elementSize = 0;

    std::uint32_t cp(std::size_t i) const { return le::u32(bytes, 4 * i, "a table of positions"); }
    std::string_view element(std::size_t i) const
    {
        return bytes.substr(4 * (count + 1) + elementSize * i, elementSize);
    }
};

// table[fc, fc + lcb) as a PLC. Throws Error naming what when that lies outside the table or
// no count of elements fits its size.
Plc readPlc(std::string_view table, std::uint32_t fc, std::uint32_t lcb, std::size_t elementSize,
    const std::string& what)
{
    const std::string_view bytes = le::slice(table, fc, lcb, what.c_str());
    if (bytes.size() < 4 || (bytes.size() - 4) % (4 + elementSize) != 0)
        throwDamaged(what + " have an impossible size");
    return {bytes, (bytes.size() - 4) / (4 + elementSize), elementSize};
}

// Footnotes, endnotes or comments: the kind's name in what the reader reports, and the size of
// the data each reference has.
struct NoteKind {
    const char* name;
    const char* article;
    std::size_t referenceSize;
};
constexpr NoteKind kFootnotes{"footnote", "a", 2};
constexpr NoteKind kEndnotes{"endnote", "an", 2};
constexpr NoteKind kComments{"comment", "a", 30};
// Word 6.0/95 keeps less of the author with each.
constexpr NoteKind kWord6Comments{"comment", "a", 20};

// The notes (or comments) of a document: where the main text refers to each, and where each
// one's text starts in its part, with one more start that ends the last.
struct Notes {
    struct Reference {
        std::uint32_t cp;
        bool numbered; // shown by the mark 2, which the reference stands for
    };
    std::vector<Reference> references;
    std::vector<std::uint32_t> textStarts;
};

// A text box's story, in the CPs of the whole text.
struct TextBox {
    std::uint32_t cpStart;
    std::uint32_t cpEnd;
    bool inHeaders; // a box of the headers and footers
    bool anchored; // its shape stands in the text, where the box is told
};

// What a story's walk tells where a character stands, besides the character: a note's or a
// comment's reference, or the anchor of a text box.
struct Anchor {
    enum class Kind : unsigned char { Footnote, Endnote, Comment, TextBox };
    std::uint32_t cp;
    Kind kind;
    std::uint32_t index; // of the note, the comment or the text box
    bool numbered = false; // a footnote shown by the mark 2, which its reference stands for
};

const std::vector<Anchor>& noAnchors()
{
    static const std::vector<Anchor> none;
    return none;
}

// Character properties of a run as its formatting states them, before styles are applied.
struct CharacterRunProperties {
    std::optional<unsigned char> vanish; // sprmCFVanish, sprmCFSpecVanish
    bool deleted = false;
    bool inserted = false;
    std::optional<std::uint16_t> style; // sprmCIstd: the character style
};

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
        case 0x0801:
            into.inserted = toggled(operand);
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
    case 0x0801: // sprmCFRMarkIns
        flags.inserted = toggled(operand);
        break;
    default:
        break;
    }
}

// What a character that locates a picture or an object says (sprmCPicLocation): the number
// that names its storage in the object pool, for an object's, and whether Word marks it as an
// object's (sprmCFOle2).
struct ObjectMark {
    std::uint32_t storage;
    bool ole2;
};

// A storage of the object pool: its path, and whether it holds what may be a document.
struct ObjectStorage {
    std::string path;
    bool document;
};

// A field, as the objects it may embed are looked for: its code while it is in its code (to a
// bound), then whether it is an EMBED field, the kind of object it names (its ProgID), and what
// the shown characters of its result locate.
struct ObjectField {
    std::string code;
    bool inResult = false;
    bool embeds = false;
    std::string kind;
    std::vector<ObjectMark> marks;
};
constexpr std::size_t kMaxObjectCode = 256;

// Whether a field's code is an EMBED field's ("EMBED Excel.Sheet.8 \s"), and the kind of object
// it names.
bool embeddedKind(std::string_view code, std::string& kind)
{
    const auto word = [&code] {
        code.remove_prefix(std::min(code.find_first_not_of(" \t"), code.size()));
        const std::string_view found = code.substr(0, code.find_first_of(" \t"));
        code.remove_prefix(found.size());
        return found;
    };
    const std::string_view name = word();
    constexpr std::string_view kEmbed = "embed";
    if (name.size() != kEmbed.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if ((name[i] | 0x20) != kEmbed[i])
            return false;
    kind = word();
    return true;
}

class WordBinaryReader {
public:
    WordBinaryReader(const CompoundFile& file, TextSink& sink, DocFormattingListener* listener)
        : m_file(file)
        , m_sink(sink)
        , m_listener(listener)
        , m_view(sink.changeView())
        , m_revisions(m_view != ChangeView::Final)
    {
        std::optional<std::string> document = file.readStream("WordDocument", m_documentMemory);
        if (!document)
            throwNotWordDocument("the compound file holds no Word document");
        m_document = std::move(*document);
        m_fib = doc::readFib(m_document);
        if (m_fib.encrypted)
            throwProtected();
        if (m_fib.word6) {
            m_table = m_document; // Word 6.0/95 keeps its tables in the one stream
        } else {
            std::optional<std::string> table
                = file.readStream(m_fib.tableStream1 ? "1Table" : "0Table", m_tableMemory);
            if (!table)
                throwDamaged("the table stream is missing");
            m_tableStream = std::move(*table);
            m_table = m_tableStream;
        }
        if (m_fib.word6 && (!m_fib.complex || m_fib.lcbClx == 0))
            readWholeText();
        else
            readPieceTable();
        if (m_fib.word6)
            m_fonts.emplace(m_document, m_table, m_fib);
        m_eightBit = &charactersOf(m_fib.word6 ? doc::codePageOfLanguage(m_fib.lid) : 1252);
        m_styleHidden = readStyleSheet();
        m_characterRuns = std::any_of(m_styleHidden.begin(), m_styleHidden.end(),
                              [](bool hidden) { return hidden; })
            ? readStyledCharacterRuns()
            : readCharacterRuns();
        m_paragraphRuns = readParagraphRuns();
        if (m_sink.wants(TextPart::Embedded))
            m_objectStorages = readObjectStorages();
        m_readsObjects = !m_objectStorages.empty();
        if (m_readsObjects)
            m_objectMarks = readObjectMarks();
        if (m_sink.wants(TextPart::ListLabels) && m_fib.word6) {
            // Word 6.0/95 keeps each paragraph's numbering with the paragraph.
            m_listFormatting.emplace(m_document, m_table, m_fib, DocFormatting::Scope::Lists);
            const int codePage = doc::codePageOfLanguage(m_fib.lid);
            m_mainWord6Labels.emplace(*m_listFormatting, codePage);
            m_otherWord6Labels.emplace(*m_listFormatting, codePage);
        } else if (m_sink.wants(TextPart::ListLabels) && m_fib.lcbPlfLfo != 0) {
            m_listFormatting.emplace(m_document, m_table, m_fib, DocFormatting::Scope::Lists);
            m_mainLabels.emplace(*m_listFormatting);
            m_otherLabels.emplace(*m_listFormatting);
        }
        if (m_fib.lcbPlcffndRef != 0 && m_fib.ccpFtn != 0)
            m_footnotes = readNotes(kFootnotes, m_fib.fcPlcffndRef, m_fib.lcbPlcffndRef,
                m_fib.fcPlcffndTxt, m_fib.lcbPlcffndTxt);
        readPartsAskedFor();
        if (m_listener)
            m_listener->opened(m_document, m_table, m_fib);
    }

    void read()
    {
        const std::uint64_t footnotesEnd = std::uint64_t{m_fib.ccpText} + m_fib.ccpFtn;
        if (m_pieces.empty() || footnotesEnd > m_pieces.back().cpEnd)
            throwDamaged("the text runs past the piece table");
        emitStory(0, m_fib.ccpText, m_mainAnchors, true);
        // Boxes whose shape stands nowhere in the text (in a group of shapes, say) follow it.
        for (const TextBox& box : m_textBoxes)
            if (!box.inHeaders && !box.anchored)
                tellTextBox(box);
        tellNotes(m_footnotes, Part::Footnotes, kFootnotes, &TextSink::beginFootnote,
            &TextSink::endFootnote);
        if (m_sink.wants(TextPart::Headers) || m_sink.wants(TextPart::Footers))
            tellHeadersAndFooters();
        if (m_sink.wants(TextPart::Endnotes))
            tellNotes(m_endnotes, Part::Endnotes, kEndnotes, &TextSink::beginEndnote,
                &TextSink::endEndnote);
        tellNotes(m_comments, Part::Comments, kComments, &TextSink::beginComment,
            &TextSink::endComment, m_commentDetails);
    }

private:
    // A Word 6.0/95 file saved in full: its text is one stretch of 8-bit characters.
    void readWholeText()
    {
        m_pieces.push_back({0, m_fib.fcMac - m_fib.fcMin, m_fib.fcMin, 0, true});
    }

    void readPieceTable()
    {
        const std::string_view clx
            = le::slice(m_table, m_fib.fcClx, m_fib.lcbClx, "the piece table");
        std::size_t at = 0;
        while (at < clx.size() && clx[at] == 0x01) { // property changes the pieces refer to
            const std::uint16_t size = le::u16(clx, at + 1, "the piece table");
            const std::string_view grpprl = le::slice(clx, at + 3, size, "the piece table");
            m_pieceProperties.push_back(m_fib.word6 ? m_translated.translate(grpprl) : grpprl);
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
            // Word 97 marks 8-bit text by bit 30 of its position, which is then doubled;
            // Word 6.0/95 text is all 8-bit.
            const std::uint32_t fc = le::u32(plc, pcd + 2, "the piece table");
            piece.eightBit = m_fib.word6 || (fc & 0x40000000) != 0;
            piece.offset = m_fib.word6 ? fc : piece.eightBit ? (fc & 0x3FFFFFFF) / 2 : fc;
            piece.prm = le::u16(plc, pcd + 6, "the piece table");
            if (piece.cpEnd < piece.cpStart
                || (!m_pieces.empty() && piece.cpStart != m_pieces.back().cpEnd))
                throwDamaged("the piece table is out of order");
            const std::uint64_t bytes
                = std::uint64_t{piece.cpEnd - piece.cpStart} * (piece.eightBit ? 1 : 2);
            if (piece.offset > m_document.size() || bytes > m_document.size() - piece.offset)
                throwDamaged("a piece of text lies outside the document");
            m_pieces.push_back(piece);
        }
    }

    // Calls visit(start, end, grpprl) for each character formatting run.
    template <class Visit> void forEachCharacterFormatting(Visit&& visit)
    {
        doc::forEachCharacterFormatting(m_document, m_table, m_fib, m_translated, visit);
    }

    std::vector<Run<CharacterFlags>> readCharacterRuns()
    {
        std::vector<Run<CharacterFlags>> runs;
        forEachCharacterFormatting(
            [&](std::uint32_t start, std::uint32_t end, std::string_view grpprl) {
                Run<CharacterFlags> run{start, end, {}};
                forEachSprm(grpprl, [&](std::uint16_t sprm, std::string_view operand) {
                    applyCharacterSprm(sprm, operand, run.flags);
                });
                run.flags.inserted = run.flags.inserted && m_revisions;
                if (run.flags.hidden || run.flags.deleted || run.flags.inserted)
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
            for (const doc::Style& read : doc::readStyleSheet(m_table, m_fib).styles) {
                CharacterRunProperties properties;
                readCharacterRunProperties(read.character, properties);
                styles.push_back({read.base, properties.vanish});
            }
        } catch (const Error&) {
            return {};
        }
        // Each style's value over its base's, the chain followed at most once round.
        std::vector<bool> hidden(styles.size(), false);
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

    bool styleHides(std::uint16_t style) const
    {
        return style < m_styleHidden.size() && m_styleHidden[style];
    }

    // The hidden and revised runs of a document whose styles hide text: each stretch of text
    // takes its character style's value, or its paragraph style's, and its own formatting
    // over that.
    std::vector<Run<CharacterFlags>> readStyledCharacterRuns()
    {
        std::vector<Run<CharacterRunProperties>> characters;
        forEachCharacterFormatting(
            [&](std::uint32_t start, std::uint32_t end, std::string_view grpprl) {
                Run<CharacterRunProperties> run{start, end, {}};
                readCharacterRunProperties(grpprl, run.flags);
                characters.push_back(run);
            });
        std::vector<Run<std::uint16_t>> paragraphs;
        forEachParagraphFormatting(
            [&](std::uint32_t start, std::uint32_t end, std::string_view papx) {
                if (papx.size() >= 2)
                    paragraphs.push_back({start, end, le::u16(papx, 0, "a formatting page")});
            });
        const auto byStart = [](const auto& a, const auto& b) { return a.fcStart < b.fcStart; };
        std::sort(characters.begin(), characters.end(), byStart);
        std::sort(paragraphs.begin(), paragraphs.end(), byStart);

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
            bool styled = styleHides(paragraph ? *paragraph : 0);
            if (character && character->style)
                styled = styleHides(*character->style) || styled;
            CharacterFlags flags;
            flags.hidden
                = character && character->vanish ? toggledOver(*character->vanish, styled) : styled;
            flags.deleted = character && character->deleted;
            flags.inserted = character && character->inserted && m_revisions;
            if (!flags.hidden && !flags.deleted && !flags.inserted)
                continue;
            if (!runs.empty() && runs.back().fcEnd == start
                && runs.back().flags.hidden == flags.hidden
                && runs.back().flags.deleted == flags.deleted
                && runs.back().flags.inserted == flags.inserted)
                runs.back().fcEnd = cuts[i + 1];
            else
                runs.push_back({start, cuts[i + 1], flags});
        }
        return runs;
    }

    // Calls visit(start, end, papx) for each paragraph formatting run: the paragraph's style
    // (two bytes), then its properties.
    template <class Visit> void forEachParagraphFormatting(Visit&& visit)
    {
        doc::forEachParagraphFormatting(m_document, m_table, m_fib, m_translated, visit);
    }

    // The storages of the object pool, where Word keeps the objects it embeds, by the number
    // their names give ("_1234").
    std::unordered_map<std::uint32_t, ObjectStorage> readObjectStorages() const
    {
        std::unordered_map<std::uint32_t, ObjectStorage> storages;
        for (const CompoundFile::Listing& storage : m_file.storagesIn("ObjectPool")) {
            const std::string_view name = storage.name;
            std::uint32_t number = 0;
            if (name.size() < 2 || name[0] != '_'
                || std::from_chars(name.data() + 1, name.data() + name.size(), number).ptr
                    != name.data() + name.size())
                continue;
            // The streams an embedded document is read from.
            const bool document = std::any_of(
                storage.streams.begin(), storage.streams.end(), [](const std::string& stream) {
                    return equalsIgnoringAsciiCase(stream, "WordDocument")
                        || equalsIgnoringAsciiCase(stream, "Package")
                        || equalsIgnoringAsciiCase(stream, "\1Ole10Native");
                });
            storages.emplace(number, ObjectStorage{"ObjectPool/" + storage.name, document});
        }
        return storages;
    }

    std::vector<Run<ObjectMark>> readObjectMarks()
    {
        std::vector<Run<ObjectMark>> runs;
        forEachCharacterFormatting(
            [&](std::uint32_t start, std::uint32_t end, std::string_view grpprl) {
                std::optional<std::uint32_t> location;
                bool ole2 = false;
                forEachSprm(grpprl, [&](std::uint16_t sprm, std::string_view operand) {
                    if (sprm == 0x6A03) // sprmCPicLocation
                        location = le::u32(operand, 0, "a picture's location");
                    else if (sprm == 0x080A) // sprmCFOle2
                        ole2 = toggled(operand);
                });
                if (location)
                    runs.push_back({start, end, {*location, ole2}});
            });
        std::sort(runs.begin(), runs.end(),
            [](const auto& a, const auto& b) { return a.fcStart < b.fcStart; });
        return runs;
    }

    std::vector<Run<ParagraphFlags>> readParagraphRuns()
    {
        std::vector<Run<ParagraphFlags>> runs;
        forEachParagraphFormatting(
            [&](std::uint32_t start, std::uint32_t end, std::string_view papx) {
                if (papx.size() < 2)
                    return;
                Run<ParagraphFlags> run{start, end, {}};
                forEachSprm(papx.substr(2), [&](std::uint16_t sprm, std::string_view operand) {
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

    std::vector<Notes::Reference> readReferences(
        const NoteKind& kind, std::uint32_t fcReferences, std::uint32_t lcbReferences) const
    {
        const std::string name = kind.name;
        const Plc plc = readPlc(m_table, fcReferences, lcbReferences, kind.referenceSize,
            "the " + name + " references");
        if (plc.count > limits::kMaxFootnotes)
            throwDamaged("the document holds more than the limit of "
                + std::to_string(limits::kMaxFootnotes) + " " + name + "s");
        std::vector<Notes::Reference> references;
        for (std::size_t i = 0; i < plc.count; ++i) {
            // Footnotes and endnotes say whether they are numbered; comments always show 5.
            const bool numbered
                = kind.referenceSize == 2 && le::u16(plc.element(i), 0, "a reference") != 0;
            references.push_back({plc.cp(i), numbered});
        }
        return references;
    }

    Notes readNotes(const NoteKind& kind, std::uint32_t fcReferences, std::uint32_t lcbReferences,
        std::uint32_t fcTexts, std::uint32_t lcbTexts) const
    {
        Notes notes;
        notes.references = readReferences(kind, fcReferences, lcbReferences);
        const std::string texts = std::string("the ") + kind.name + " texts";
        const std::string_view starts = le::slice(m_table, fcTexts, lcbTexts, texts.c_str());
        if (starts.size() / 4 < notes.references.size() + 1)
            throwDamaged(texts + " do not match their references");
        for (std::size_t i = 0; i <= notes.references.size(); ++i)
            notes.textStarts.push_back(le::u32(starts, 4 * i, texts.c_str()));
        return notes;
    }

    // table[fc, fc + lcb), or nothing when that lies outside the table.
    std::string_view tableBytes(std::uint32_t fc, std::uint32_t lcb) const
    {
        if (fc > m_table.size() || lcb > m_table.size() - fc)
            return {};
        return m_table.substr(fc, lcb);
    }

    // Who wrote each comment and when, by comment, as far as the file tells it: each one's
    // reference data names its author by an index into the list of authors' names, and Word
    // 2002 on keeps each one's time apart. An index past the list, a time out of range and
    // data lying outside the table give nothing, as they cost no text.
    std::vector<CommentDetails> readCommentDetails()
    {
        const NoteKind& kind = m_fib.word6 ? kWord6Comments : kComments;
        // Read once already, so known to fit.
        const Plc plc = readPlc(m_table, m_fib.fcPlcfandRef, m_fib.lcbPlcfandRef,
            kind.referenceSize, "the comment references");
        // The initials come first: 9 characters after a count, of a byte each in Word 6.0/95.
        const std::size_t authorAt = m_fib.word6 ? 10 : 20;
        std::vector<std::uint16_t> authorOf;
        std::size_t authorsNeeded = 0;
        for (std::size_t i = 0; i < plc.count; ++i) {
            authorOf.push_back(le::u16(plc.element(i), authorAt, "a comment reference"));
            authorsNeeded = std::max<std::size_t>(authorsNeeded, authorOf.back() + 1);
        }
        const std::vector<std::string> authors = readCommentAuthors(authorsNeeded);
        // ATRDPost10: each comment's time (DTTM), then 14 bytes of threading.
        constexpr std::size_t kExtraSize = 18;
        const std::string_view extra = tableBytes(m_fib.fcAtrdExtra, m_fib.lcbAtrdExtra);
        std::vector<CommentDetails> details(plc.count);
        for (std::size_t i = 0; i < plc.count; ++i) {
            if (authorOf[i] < authors.size())
                details[i].author = authors[authorOf[i]];
            if (kExtraSize * (i + 1) <= extra.size())
                details[i].date = packedTime(le::u32(extra, kExtraSize * i, "a comment's time"));
        }
        return details;
    }

    // The first count names of the comments' authors (fewer when the list holds fewer), UTF-8.
    std::vector<std::string> readCommentAuthors(std::size_t count)
    {
        std::vector<std::string> authors;
        const std::string_view names
            = tableBytes(m_fib.fcGrpXstAtnOwners, m_fib.lcbGrpXstAtnOwners);
        CodePageCharacters& eightBit = charactersOf(doc::codePageOfLanguage(m_fib.lid));
        std::size_t at = 0;
        while (authors.size() < count) {
            const std::size_t unit = m_fib.word6 ? 1 : 2;
            if (names.size() - at < unit)
                break;
            const std::size_t length
                = m_fib.word6 ? le::u8(names, at, "an author") : le::u16(names, at, "an author");
            at += unit;
            if (length * unit > names.size() - at)
                break;
            const std::string_view name = names.substr(at, length * unit);
            at += length * unit;
            if (!m_fib.word6) {
                authors.push_back(utf16ToUtf8(name, false));
                continue;
            }
            std::string& utf8 = authors.emplace_back();
            for (const char c : name)
                appendUtf8(utf8, eightBit.single(static_cast<unsigned char>(c)));
        }
        return authors;
    }

    // A time as Word packs it (DTTM: minutes, hours, day, month, years since 1900, from the
    // lowest bits, local time); empty for none (0) or one out of range.
    static std::string packedTime(std::uint32_t dttm)
    {
        if (dttm == 0)
            return {};
        return dateText(static_cast<int>((dttm >> 20) & 0x1FF) + 1900,
            static_cast<int>((dttm >> 16) & 0xF), static_cast<int>((dttm >> 11) & 0x1F),
            static_cast<int>((dttm >> 6) & 0x1F), static_cast<int>(dttm & 0x3F), 0, false);
    }

    // The endnotes, comments and text boxes the sink asks for, and where the main text (or a
    // header) refers to each; the footnotes' and endnotes' references are always told, as a
    // layout shows their numbers.
    void readPartsAskedFor()
    {
        if (m_fib.lcbPlcfendRef != 0 && m_fib.ccpEdn != 0) {
            if (m_sink.wants(TextPart::Endnotes)) {
                m_endnotes = readNotes(kEndnotes, m_fib.fcPlcfendRef, m_fib.lcbPlcfendRef,
                    m_fib.fcPlcfendTxt, m_fib.lcbPlcfendTxt);
            } else {
                // Damage in a part not asked for costs only its references' numbers.
                try {
                    m_endnotes.references
                        = readReferences(kEndnotes, m_fib.fcPlcfendRef, m_fib.lcbPlcfendRef);
                } catch (const Error&) {
                    m_endnotes.references.clear();
                }
            }
        }
        if (m_sink.wants(TextPart::Comments) && m_fib.lcbPlcfandRef != 0 && m_fib.ccpAtn != 0) {
            m_comments = readNotes(m_fib.word6 ? kWord6Comments : kComments, m_fib.fcPlcfandRef,
                m_fib.lcbPlcfandRef, m_fib.fcPlcfandTxt, m_fib.lcbPlcfandTxt);
            m_commentDetails = readCommentDetails();
        }
        if (m_sink.wants(TextPart::TextBoxes)) {
            readTextBoxes(Part::TextBoxes, m_fib.fcPlcftxbxTxt, m_fib.lcbPlcftxbxTxt,
                m_fib.fcPlcSpaMom, m_fib.lcbPlcSpaMom, m_mainAnchors);
            if (m_sink.wants(TextPart::Headers) || m_sink.wants(TextPart::Footers))
                readTextBoxes(Part::HeaderTextBoxes, m_fib.fcPlcfHdrtxbxTxt,
                    m_fib.lcbPlcfHdrtxbxTxt, m_fib.fcPlcSpaHdr, m_fib.lcbPlcSpaHdr,
                    m_headerAnchors);
        }
        const auto addReferences = [&](const Notes& notes, Anchor::Kind kind) {
            for (std::size_t i = 0; i < notes.references.size(); ++i)
                m_mainAnchors.push_back({notes.references[i].cp, kind,
                    static_cast<std::uint32_t>(i), notes.references[i].numbered});
        };
        addReferences(m_footnotes, Anchor::Kind::Footnote);
        addReferences(m_endnotes, Anchor::Kind::Endnote);
        addReferences(m_comments, Anchor::Kind::Comment);
        const auto byPosition = [](const Anchor& a, const Anchor& b) { return a.cp < b.cp; };
        std::stable_sort(m_mainAnchors.begin(), m_mainAnchors.end(), byPosition);
        std::stable_sort(m_headerAnchors.begin(), m_headerAnchors.end(), byPosition);
    }

    // The text boxes of a part (of the main text or of the headers), and the anchors of those
    // whose shape stands in the text they belong to. Stories kept for reuse hold no box, nor
    // does the last story, which is always one of them. A chain of linked boxes has its text
    // in the story of its first box.
    void readTextBoxes(Part part, std::uint32_t fcStories, std::uint32_t lcbStories,
        std::uint32_t fcShapes, std::uint32_t lcbShapes, std::vector<Anchor>& anchors)
    {
        if (lcbStories == 0 || partLength(part) == 0)
            return;
        const char* const where = "the text boxes";
        const Plc stories = readPlc(m_table, fcStories, lcbStories, 22, where);
        if (stories.count > limits::kMaxFootnotes)
            throwDamaged("the document holds more than the limit of "
                + std::to_string(limits::kMaxFootnotes) + " text boxes");
        std::unordered_map<std::uint32_t, std::uint32_t> shapeAnchors; // by shape id
        if (lcbShapes != 0) {
            const Plc shapes = readPlc(m_table, fcShapes, lcbShapes, 26, "the shapes");
            if (shapes.count > limits::kMaxFootnotes)
                throwDamaged("the document holds more than the limit of "
                    + std::to_string(limits::kMaxFootnotes) + " shapes");
            for (std::size_t i = 0; i < shapes.count; ++i)
                shapeAnchors.emplace(le::u32(shapes.element(i), 0, "the shapes"), shapes.cp(i));
        }
        const Part anchorPart = part == Part::TextBoxes ? Part::Main : Part::Headers;
        const std::uint32_t start = partStart(part);
        std::uint32_t storiesEnd = 0;
        for (std::size_t i = 0; i + 1 < stories.count; ++i) {
            const std::string_view story = stories.element(i);
            if (le::u16(story, 8, where) != 0) // kept for reuse
                continue;
            const std::uint32_t from = stories.cp(i);
            const std::uint32_t to = stories.cp(i + 1);
            // Stories follow each other, so that no text is told twice.
            if (from < storiesEnd || from >= to || to > partLength(part))
                throwDamaged("a text box lies outside the text box text");
            storiesEnd = to;
            const auto shape = shapeAnchors.find(le::u32(story, 14, where));
            const bool anchored = shape != shapeAnchors.end();
            if (anchored) {
                if (shape->second >= partLength(anchorPart))
                    throwDamaged("a text box is anchored outside the text");
                anchors.push_back({partStart(anchorPart) + shape->second, Anchor::Kind::TextBox,
                    static_cast<std::uint32_t>(m_textBoxes.size())});
            }
            m_textBoxes.push_back(
                {start + from, start + to, part == Part::HeaderTextBoxes, anchored});
        }
    }

    // The length of a part, as the file information block gives it.
    std::uint32_t partLength(Part part) const
    {
        const std::array<std::uint32_t, 7> lengths = {m_fib.ccpText, m_fib.ccpFtn, m_fib.ccpHdd,
            m_fib.ccpAtn, m_fib.ccpEdn, m_fib.ccpTxbx, m_fib.ccpHdrTxbx};
        return lengths[static_cast<std::size_t>(part)];
    }

    // The first CP of a part. Throws Error when the part runs past the piece table.
    std::uint32_t partStart(Part part) const
    {
        std::uint64_t start = 0;
        for (Part before = Part::Main; before != part;
             before = static_cast<Part>(static_cast<int>(before) + 1))
            start += partLength(before);
        if (m_pieces.empty() || start + partLength(part) > m_pieces.back().cpEnd)
            throwDamaged("the text runs past the piece table");
        return static_cast<std::uint32_t>(start);
    }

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
        if (piece.prm & 1) { // Prm1: an index into the property changes
            const std::size_t index = piece.prm >> 1;
            if (index < m_pieceProperties.size())
                forEachSprm(
                    m_pieceProperties[index], [&](std::uint16_t sprm, std::string_view operand) {
                        applyCharacterSprm(sprm, operand, flags);
                    });
        } else { // Prm0: one modifier inline, by its Word 6 number
            const unsigned isprm = (piece.prm >> 1) & 0x7F;
            const char value = static_cast<char>(piece.prm >> 8);
            const std::string_view operand(&value, 1);
            if (isprm == 0x5C || (isprm == 0x51 && !m_fib.word6))
                flags.hidden = toggled(operand);
            else if (isprm == 0x41)
                flags.deleted = toggled(operand);
            else if (isprm == 0x42)
                flags.inserted = toggled(operand);
        }
        return flags;
    }

    CodePageCharacters& charactersOf(int codePage)
    {
        std::unique_ptr<CodePageCharacters>& characters = m_codePages[codePage];
        if (!characters)
            characters = std::make_unique<CodePageCharacters>(codePage);
        return *characters;
    }

    // Word 6.0/95 8-bit text is in the code page of its font's character set; a font of the
    // default or ANSI set, in that of the text's language, or of the one Word was made for.
    void decodeAsFontAt(std::uint32_t fc)
    {
        if (fc >= m_fontRunStart && fc < m_fontRunEnd)
            return;
        const DocFormatting::ParagraphRun* paragraph = m_fonts->paragraphAt(fc);
        const DocFormatting::CharacterRun* character = m_fonts->characterAt(fc);
        m_fontRunStart
            = std::max(paragraph ? paragraph->fcStart : fc, character ? character->fcStart : fc);
        m_fontRunEnd = std::min(
            paragraph ? paragraph->fcEnd : fc + 1, character ? character->fcEnd : fc + 1);
        const int codePage = m_fonts->codePage(paragraph, character);
        m_eightBit = &charactersOf(codePage != 0 ? codePage : doc::codePageOfLanguage(m_fib.lid));
    }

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
        const Mark mark = flags && flags->rowEnd         ? Mark::Row
            : cellMark || (flags && flags->innerCellEnd) ? Mark::Cell
                                                         : Mark::Paragraph;
        if (m_story.layout)
            m_listener->beforeMark(mark, cp, fc);
        if (mark == Mark::Row) {
            m_sink.rowEnd();
        } else if (mark == Mark::Cell) {
            m_sink.paragraphEnd();
            m_sink.cellEnd();
        } else {
            m_sink.paragraphEnd();
        }
        if (m_story.layout)
            m_listener->afterMark(mark, cp);
        m_story.labelDue = m_story.labels || m_story.word6Labels;
    }

    void sectionMark(std::uint32_t cp, std::uint32_t fc)
    {
        flushText();
        using Mark = DocFormattingListener::Mark;
        m_listener->beforeMark(Mark::Section, cp, fc);
        m_sink.sectionEnd();
        m_listener->afterMark(Mark::Section, cp);
        m_story.labelDue = m_story.labels || m_story.word6Labels;
    }

    // The flags of the character stored at fc, in a piece with these.
    CharacterFlags flagsOf(std::uint32_t fc, const CharacterFlags& pieceFlagsValue) const
    {
        CharacterFlags flags = pieceFlagsValue;
        if (const CharacterFlags* run = flagsAt(m_characterRuns, fc)) {
            flags.hidden |= run->hidden;
            flags.deleted |= run->deleted;
            flags.inserted |= run->inserted;
        }
        return flags;
    }

    // Tells the sink where tracked changes start and end around the text told next, the text
    // before them told first.
    void tellRevision(bool inserted, bool deleted)
    {
        if (m_story.inserted == inserted && m_story.deleted == deleted)
            return;
        flushText();
        if (m_story.deleted && !deleted)
            m_sink.endRevision(Revision::Deletion);
        if (m_story.inserted && !inserted)
            m_sink.endRevision(Revision::Insertion);
        if (inserted && !m_story.inserted)
            m_sink.beginRevision(Revision::Insertion);
        if (deleted && !m_story.deleted)
            m_sink.beginRevision(Revision::Deletion);
        m_story.inserted = inserted;
        m_story.deleted = deleted;
    }

    // Tells the label of the list paragraph that holds cp, and a tab, outside any change; its
    // list counted. Nothing for other paragraphs, table rows' own marks, and paragraphs whose
    // style hides their text. A Word 6.0/95 paragraph numbered by nothing ends its list.
    void tellLabel(std::uint32_t cp)
    {
        m_story.labelDue = false;
        std::uint32_t markFc = 0;
        const DocFormatting::ParagraphRun* paragraph = paragraphHolding(cp, markFc);
        if (m_story.word6Labels) {
            if (paragraph && (styleHides(paragraph->style) || rowEndAt(markFc)))
                return;
            const std::optional<std::string> label = m_story.word6Labels->next(paragraph);
            if (label && !label->empty())
                tellLabelText(*label);
            return;
        }
        if (!paragraph || styleHides(paragraph->style) || rowEndAt(markFc))
            return;
        const auto [listFormat, level] = m_listFormatting->listPlace(paragraph);
        if (listFormat <= 0)
            return;
        const std::optional<DocListCounters::Label> label = m_story.labels->next(listFormat, level);
        if (label && !label->text.empty())
            tellLabelText(label->text);
    }

    bool rowEndAt(std::uint32_t markFc) const
    {
        const ParagraphFlags* flags = flagsAt(m_paragraphRuns, markFc);
        return flags && flags->rowEnd;
    }

    // A label (symbol fonts' characters at U+F0xx) and the tab after it, outside any change.
    void tellLabelText(const std::string& label)
    {
        tellRevision(false, false);
        m_pending += labelAsText(label);
        m_pending += marks::kTab;
    }

    // The piece that holds cp (or the first, before every piece).
    std::size_t pieceIndexAt(std::uint32_t cp) const
    {
        const auto piece = std::upper_bound(m_pieces.begin(), m_pieces.end(), cp,
            [](std::uint32_t value, const Piece& p) { return value < p.cpStart; });
        return piece == m_pieces.begin() ? 0
                                         : static_cast<std::size_t>(piece - m_pieces.begin()) - 1;
    }

    // The paragraph properties stored for the character at cp of a piece, and where the
    // paragraph's mark is stored, when the mark lies in that piece too (nullptr when no
    // properties are stored there); nullopt when the mark lies further on.
    std::optional<const DocFormatting::ParagraphRun*> paragraphEndingIn(
        std::size_t index, std::uint32_t cp, std::uint32_t& markFc) const
    {
        const Piece& piece = m_pieces[index];
        const std::uint32_t size = piece.eightBit ? 1 : 2;
        const std::uint64_t fc = piece.offset + std::uint64_t{cp - piece.cpStart} * size;
        const std::uint64_t end = piece.offset + std::uint64_t{piece.cpEnd - piece.cpStart} * size;
        if (end > 0xFFFFFFFF)
            return nullptr;
        const DocFormatting::ParagraphRun* run
            = m_listFormatting->paragraphAt(static_cast<std::uint32_t>(fc));
        if (!run)
            return nullptr;
        if (run->fcEnd > end)
            return std::nullopt;
        markFc = run->fcEnd - size;
        return run;
    }

    // The paragraph properties stored for the paragraph that holds cp, and where its mark is
    // stored; nullptr when none are. A paragraph's properties are found by its mark, which may
    // lie pieces further on: in the first one where the properties of its start end.
    const DocFormatting::ParagraphRun* paragraphHolding(std::uint32_t cp, std::uint32_t& markFc)
    {
        if (m_pieces.empty())
            return nullptr;
        std::uint32_t ignored = 0;
        if (!m_piecesEndingParagraphs) {
            m_piecesEndingParagraphs.emplace();
            for (std::size_t i = 0; i < m_pieces.size(); ++i)
                if (m_pieces[i].cpStart < m_pieces[i].cpEnd
                    && paragraphEndingIn(i, m_pieces[i].cpStart, ignored))
                    m_piecesEndingParagraphs->push_back(i);
        }
        const std::size_t index = pieceIndexAt(cp);
        if (cp < m_pieces[index].cpStart || cp >= m_pieces[index].cpEnd)
            return nullptr;
        if (const auto run = paragraphEndingIn(index, cp, markFc))
            return *run;
        const auto next = std::upper_bound(
            m_piecesEndingParagraphs->begin(), m_piecesEndingParagraphs->end(), index);
        if (next == m_piecesEndingParagraphs->end())
            return nullptr;
        return paragraphEndingIn(*next, m_pieces[*next].cpStart, markFc).value_or(nullptr);
    }

    // Text of the code of the innermost field, while it is in its code.
    void fieldCode(std::string_view text)
    {
        m_story.fields.code(text);
        if (m_story.objectFields.empty() || m_story.objectFields.back().inResult)
            return;
        std::string& code = m_story.objectFields.back().code;
        code.append(text.substr(0, kMaxObjectCode - std::min(kMaxObjectCode, code.size())));
    }

    // The separator of the innermost field, stored at fc: an EMBED field's may locate its
    // object, when it is shown.
    void separateObjectField(std::uint32_t fc, const CharacterFlags& pieceFlagsValue)
    {
        if (m_story.objectFields.empty() || m_story.objectFields.back().inResult)
            return;
        ObjectField& field = m_story.objectFields.back();
        field.inResult = true;
        field.embeds = embeddedKind(field.code, field.kind);
        field.code = {};
        const CharacterFlags flags = flagsOf(fc, pieceFlagsValue);
        if (!flags.hidden && !(flags.deleted && !m_revisions))
            markObject(fc);
    }

    // A shown character stored at fc in the result of the innermost field: in an EMBED field's,
    // what it locates may be the field's object.
    void markObject(std::uint32_t fc)
    {
        if (m_story.objectFields.empty() || m_story.fields.inCode())
            return;
        ObjectField& field = m_story.objectFields.back();
        constexpr std::size_t kMaxMarks = 4;
        if (!field.embeds || !field.inResult || field.marks.size() >= kMaxMarks)
            return;
        if (const ObjectMark* mark = flagsAt(m_objectMarks, fc))
            field.marks.push_back(*mark);
    }

    // The end of the innermost field: a shown EMBED field tells its object.
    void endObjectField()
    {
        if (m_story.objectFields.empty())
            return;
        const ObjectField field = std::move(m_story.objectFields.back());
        m_story.objectFields.pop_back();
        if (field.embeds && !m_story.fields.inCode())
            tellObject(field);
    }

    // Tells the object of an EMBED field: the storage of the object pool one of the characters
    // of its result names (those Word marks as an object's first), with its bytes, as a compound
    // file of its own, when the sink takes another and it holds what may be a document. The
    // others are named by their kind alone, so that a chart or a large worksheet is not copied
    // only to be named, nor counts against what the sink reads; so is a storage that cannot be
    // copied out. A field that names no storage there tells nothing.
    void tellObject(const ObjectField& field)
    {
        std::vector<ObjectMark> marks = field.marks;
        std::stable_partition(
            marks.begin(), marks.end(), [](const ObjectMark& mark) { return mark.ole2; });
        for (const ObjectMark& mark : marks) {
            const auto storage = m_objectStorages.find(mark.storage);
            if (storage == m_objectStorages.end())
                continue;
            flushText();
            const std::string& name = storage->second.path;
            BudgetedBytes memory;
            std::optional<std::string> bytes;
            if (storage->second.document && m_sink.takesEmbeddedObject()) {
                try {
                    bytes = m_file.storageAsFile(name, memory);
                } catch (const Error&) {
                    bytes.reset();
                }
            }
            m_sink.embeddedObject(
                {bytes ? std::string_view(*bytes) : std::string_view(), field.kind, name});
            return;
        }
    }

    void character(
        char32_t c, std::uint32_t cp, std::uint32_t fc, const CharacterFlags& pieceFlagsValue)
    {
        // A note's or a comment's label follows the mark its text starts with.
        if (m_story.labelDue
            && (m_story.mainText || cp != m_story.start || (c != 0x02 && c != 0x05)))
            tellLabel(cp);
        // Fields: code between 19 and 20 is left out, the result between 20 and 21 kept.
        switch (c) {
        case 0x13:
            m_story.fields.begin();
            if (m_readsObjects)
                m_story.objectFields.emplace_back();
            return;
        case 0x14:
            m_story.fields.separate();
            if (m_readsObjects)
                separateObjectField(fc, pieceFlagsValue);
            return;
        case 0x15: {
            // A field without a result (a MACROBUTTON's) may show text of its code; on the page,
            // a phonetic guide shows its base text.
            const std::string shown = m_story.fields.end(
                m_story.layout ? FieldNesting::Shown::OnPage : FieldNesting::Shown::InText);
            if (!shown.empty() && m_story.layout && m_listener->formatChangesAt(fc)) {
                flushText();
                m_listener->characterFormat(fc);
            }
            if (m_revisions && !m_story.fields.inCode()) {
                const CharacterFlags flags = flagsOf(fc, pieceFlagsValue);
                tellRevision(flags.inserted, flags.deleted);
            }
            m_pending += shown;
            if (!m_story.fields.endedLinkTarget().empty() && !m_story.fields.inCode()
                && m_sink.wants(TextPart::LinkTargets)) {
                flushText();
                m_sink.linkTarget(m_story.fields.endedLinkTarget());
            }
            if (m_readsObjects)
                endObjectField();
            return;
        }
        default:
            break;
        }
        if (m_story.fields.inCode()) {
            std::string code;
            appendUtf8(code, c);
            fieldCode(code);
            return;
        }
        const CharacterFlags flags = flagsOf(fc, pieceFlagsValue);
        // The final view leaves deleted text out here; other views tell it as a deletion.
        if (flags.hidden || (flags.deleted && !m_revisions))
            return;
        if (m_revisions)
            tellRevision(flags.inserted, flags.deleted);
        if (tellAnchorsAt(cp))
            return; // a numbered footnote's mark, which its reference stands for
        switch (c) {
        case 0x0D:
        case 0x07:
            // A mark the view leaves out joins its paragraph to the next.
            if (showsRevisedMark(m_view, flags.inserted, flags.deleted))
                paragraphMark(cp, fc, c == 0x07);
            return;
        case 0x01: // pictures and objects: no text, but room on their line
            if (m_readsObjects)
                markObject(fc);
            if (m_story.layout && m_sink.measuresObjects())
                if (const auto width = m_listener->pictureWidth(fc)) {
                    if (m_listener->formatChangesAt(fc)) {
                        flushText();
                        m_listener->characterFormat(fc);
                    }
                    flushText();
                    m_sink.inlineObject(*width);
                }
            return;
        case 0x08: // drawn objects' anchors
            return;
        case 0x0A: // a line feed some writers leave in the text: Word shows a space
            c = ' ';
            break;
        case 0x0C:
            if (m_story.layout && m_listener->endsSection(cp)) {
                sectionMark(cp, fc);
                return;
            }
            break;
        default:
            break;
        }
        if (m_story.layout && m_listener->formatChangesAt(fc)) {
            flushText();
            m_listener->characterFormat(fc);
        }
        appendUtf8(m_pending, c);
    }

    // Tells what stands at cp besides its character: references and text boxes. Returns
    // whether the character is a numbered footnote's mark, which its reference stands for.
    bool tellAnchorsAt(std::uint32_t cp)
    {
        const std::vector<Anchor>& anchors = *m_story.anchors;
        std::size_t& next = m_story.nextAnchor;
        while (next < anchors.size() && anchors[next].cp < cp)
            ++next;
        bool markTold = false;
        while (next < anchors.size() && anchors[next].cp == cp) {
            const Anchor& anchor = anchors[next++];
            const std::string id = std::to_string(anchor.index);
            flushText();
            switch (anchor.kind) {
            case Anchor::Kind::Footnote:
                m_sink.footnoteReference(id, anchor.numbered);
                markTold |= anchor.numbered;
                break;
            case Anchor::Kind::Endnote:
                m_sink.endnoteReference(id);
                break;
            case Anchor::Kind::Comment:
                m_sink.commentReference(id);
                break;
            case Anchor::Kind::TextBox:
                tellTextBox(m_textBoxes[anchor.index]);
                break;
            }
        }
        return markTold;
    }

    // The CP where the next anchor at or after cp stands; end when none does before it.
    std::uint32_t nextAnchorFrom(std::uint32_t cp, std::uint32_t end)
    {
        const std::vector<Anchor>& anchors = *m_story.anchors;
        std::size_t& next = m_story.nextAnchor;
        while (next < anchors.size() && anchors[next].cp < cp)
            ++next;
        return next < anchors.size() ? std::min(end, anchors[next].cp) : end;
    }

    // A text box's paragraphs; the story the box stands in goes on as it was.
    void tellTextBox(const TextBox& box)
    {
        const StoryState around = m_story;
        m_sink.beginTextBox();
        emitStory(box.cpStart, box.cpEnd, noAnchors());
        m_sink.endTextBox();
        m_story = around;
    }

    // Each note's (or comment's) text between begin and end, with the id of its reference.
    // Comments' details, by comment, are told after each one's begin.
    template <class Begin, class End>
    void tellNotes(const Notes& notes, Part part, const NoteKind& kind, Begin begin, End end,
        const std::vector<CommentDetails>& details = {})
    {
        if (notes.references.empty())
            return;
        const std::uint32_t start = partStart(part);
        for (std::size_t i = 0; i < notes.references.size(); ++i) {
            const std::uint32_t from = notes.textStarts[i];
            const std::uint32_t to = notes.textStarts[i + 1];
            if (from > to || to > partLength(part))
                throwDamaged(std::string(kind.article) + " " + kind.name + " lies outside the "
                    + kind.name + " text");
            (m_sink.*begin)(std::to_string(i));
            if (i < details.size() && (!details[i].author.empty() || !details[i].date.empty()))
                m_sink.commentDetails(details[i].author, details[i].date);
            emitStory(start + from, start + to, noAnchors());
            (m_sink.*end)();
        }
    }

    // Each section's headers (odd pages, first page, even pages), then its footers in the same
    // order, each story once. The text boxes of the headers whose shape stands in none of them
    // follow as one more header or footer.
    void tellHeadersAndFooters()
    {
        std::size_t sections = 0;
        if (m_fib.lcbPlcfHdd != 0 && m_fib.ccpHdd != 0) {
            const std::uint32_t start = partStart(Part::Headers);
            const char* const where = "the headers and footers";
            const std::string_view plc
                = le::slice(m_table, m_fib.fcPlcfHdd, m_fib.lcbPlcfHdd, where);
            if (plc.size() < 8)
                throwDamaged("the headers and footers have an impossible size");
            // Each CP starts a story but the last two: one ends the last story, one is unused.
            const std::size_t stories = plc.size() / 4 - 2;
            if (stories > limits::kMaxFootnotes)
                throwDamaged("the document holds more than the limit of "
                    + std::to_string(limits::kMaxFootnotes) + " headers and footers");
            const auto bound = [&](std::size_t i) { return le::u32(plc, 4 * i, where); };
            // Each section's stories: even header, odd header, even footer, odd footer, first
            // header, first footer.
            constexpr std::array<std::size_t, 3> kHeaders = {1, 4, 0};
            constexpr std::array<std::size_t, 3> kFooters = {3, 5, 2};
            std::set<std::pair<std::uint32_t, std::uint32_t>> told;
            for (const std::array<std::size_t, 6>& first : sectionStories(stories)) {
                ++sections;
                for (const TextPart part : {TextPart::Headers, TextPart::Footers}) {
                    if (!m_sink.wants(part))
                        continue;
                    for (const std::size_t kind : part == TextPart::Headers ? kHeaders : kFooters) {
                        const std::size_t story = first[kind];
                        if (story >= stories)
                            continue;
                        const std::uint32_t from = bound(story);
                        const std::uint32_t to = bound(story + 1);
                        // Real files give some unused stories positions outside the header
                        // text (-1): such a story holds nothing. A story that is empty, or
                        // holds its guard paragraph mark alone, is the previous section's.
                        if (from > to || to > m_fib.ccpHdd || to - from <= 1
                            || !told.insert({from, to}).second)
                            continue;
                        m_sink.beginHeaderFooter(part, sections - 1);
                        // The story's last paragraph mark only guards it from the next.
                        emitStory(start + from, start + to - 1, m_headerAnchors);
                        m_sink.endHeaderFooter();
                    }
                }
            }
        }
        const auto unanchored = [](const TextBox& box) { return box.inHeaders && !box.anchored; };
        if (std::none_of(m_textBoxes.begin(), m_textBoxes.end(), unanchored))
            return;
        m_sink.beginHeaderFooter(
            m_sink.wants(TextPart::Headers) ? TextPart::Headers : TextPart::Footers, sections);
        for (const TextBox& box : m_textBoxes)
            if (unanchored(box))
                tellTextBox(box);
        m_sink.endHeaderFooter();
    }

    // The story each section's headers and footers have, by kind (as in sprmSGprfIhdt's bits:
    // even header, odd header, even footer, odd footer, first header, first footer); a story
    // past the last for none. Word 97 gives every section six stories after the notes' six
    // separators; Word 6.0/95 only those the document's and each section's flags name.
    std::vector<std::array<std::size_t, 6>> sectionStories(std::size_t stories) const
    {
        std::vector<std::array<std::size_t, 6>> sections;
        if (!m_fib.word6) {
            for (std::size_t first = 6; first < stories; first += 6)
                sections.push_back({first, first + 1, first + 2, first + 3, first + 4, first + 5});
            return sections;
        }
        std::size_t next = 0;
        if (m_fib.lcbDop >= 2) // the notes' separators
            next = std::popcount(le::u8(m_table, std::uint64_t{m_fib.fcDop} + 1, "the document"));
        for (const unsigned flags : doc::word6HeaderFlags(m_document, m_fib)) {
            std::array<std::size_t, 6>& own = sections.emplace_back();
            for (std::size_t kind = 0; kind < 6; ++kind)
                own[kind] = (flags >> kind) & 1 ? next++ : stories;
        }
        return sections;
    }

    // Ordinary characters (no mark, no field character) from cp up to stop, taken in one go.
    // Returns how many there were.
    std::uint32_t plainSpan(const Piece& piece, std::uint32_t cp, std::uint32_t stop)
    {
        const std::string_view bytes = m_document;
        std::uint32_t n = 0;
        if (piece.eightBit) {
            const auto* text = reinterpret_cast<const unsigned char*>(bytes.data()) + piece.offset
                + (cp - piece.cpStart);
            // Double-byte characters are told one at a time.
            while (n < stop - cp && text[n] >= 0x20 && !m_eightBit->isLeadByte(text[n]))
                ++n;
            std::string code;
            std::string& out = m_story.fields.inCode() ? code : m_pending;
            for (std::uint32_t i = 0; i < n; ++i)
                text[i] < 0x80 ? out.push_back(static_cast<char>(text[i]))
                               : appendUtf8(out, m_eightBit->single(text[i]));
            fieldCode(code);
        } else {
            const auto* text = reinterpret_cast<const unsigned char*>(bytes.data()) + piece.offset
                + 2 * (cp - piece.cpStart);
            std::string code;
            while (n < stop - cp) {
                const char32_t unit = text[2 * n] | (text[2 * n + 1] << 8);
                if (unit < 0x20 || (unit >= 0xD800 && unit <= 0xDFFF))
                    break;
                std::string& out = m_story.fields.inCode() ? code : m_pending;
                if (unit < 0x80)
                    out.push_back(static_cast<char>(unit));
                else
                    appendUtf8(out, unit);
                ++n;
            }
            fieldCode(code);
        }
        return n;
    }

    // Tells the characters of [cpStart, cpEnd) and what stands among them. mainText: the main
    // text, which is read for a layout when a listener follows its formatting.
    void emitStory(std::uint32_t cpStart, std::uint32_t cpEnd, const std::vector<Anchor>& anchors,
        bool mainText = false)
    {
        m_story = {};
        m_story.anchors = &anchors;
        m_story.layout = mainText && m_listener;
        m_story.mainText = mainText;
        m_story.start = cpStart;
        if (m_mainLabels)
            m_story.labels = mainText ? &*m_mainLabels : &*m_otherLabels;
        if (m_mainWord6Labels)
            m_story.word6Labels = mainText ? &*m_mainWord6Labels : &*m_otherWord6Labels;
        m_story.labelDue = m_story.labels || m_story.word6Labels;
        m_story.nextAnchor = static_cast<std::size_t>(
            std::lower_bound(anchors.begin(), anchors.end(), cpStart,
                [](const Anchor& anchor, std::uint32_t cp) { return anchor.cp < cp; })
            - anchors.begin());
        auto piece = std::upper_bound(m_pieces.begin(), m_pieces.end(), cpStart,
            [](std::uint32_t cp, const Piece& p) { return cp < p.cpStart; });
        if (piece != m_pieces.begin())
            --piece;
        const std::string_view bytes = m_document;
        for (; piece != m_pieces.end() && piece->cpStart < cpEnd; ++piece) {
            const CharacterFlags flags = pieceFlags(*piece);
            // Without hidden or revised text, runs of ordinary characters need no look at each;
            // a paragraph's first character may have a label before it.
            const bool plain = m_characterRuns.empty() && !flags.hidden && !flags.deleted
                && !(flags.inserted && m_revisions) && !m_story.layout && !m_fonts;
            if (plain)
                tellRevision(false, false);
            const std::uint32_t to = std::min(cpEnd, piece->cpEnd);
            for (std::uint32_t cp = std::max(cpStart, piece->cpStart); cp < to;) {
                if (plain && !m_story.labelDue) {
                    const std::uint32_t stop = nextAnchorFrom(cp, to);
                    cp += plainSpan(*piece, cp, stop);
                    if (cp >= to)
                        break;
                }
                if (piece->eightBit) {
                    const std::uint32_t fc = piece->offset + (cp - piece->cpStart);
                    if (m_fonts)
                        decodeAsFontAt(fc);
                    const auto byte = static_cast<unsigned char>(bytes[fc]);
                    if (m_eightBit->isLeadByte(byte) && cp + 1 < to) {
                        // A double-byte character takes two positions.
                        character(m_eightBit->pair(byte, static_cast<unsigned char>(bytes[fc + 1])),
                            cp, fc, flags);
                        cp += 2;
                        continue;
                    }
                    character(m_eightBit->single(byte), cp, fc, flags);
                    ++cp;
                    continue;
                }
                const std::uint32_t fc = piece->offset + 2 * (cp - piece->cpStart);
                const char32_t unit = le::u16(bytes, fc, "a piece of text");
                if (unit >= 0xD800 && unit <= 0xDBFF && cp + 1 < to) {
                    const char32_t low = le::u16(bytes, fc + 2, "a piece of text");
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        character(
                            0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), cp, fc, flags);
                        cp += 2;
                        continue;
                    }
                }
                character(unit, cp, fc, flags);
                ++cp;
            }
        }
        tellRevision(false, false);
        flushText();
    }

    // Where a story's walk stands.
    struct StoryState {
        const std::vector<Anchor>* anchors = &noAnchors();
        std::size_t nextAnchor = 0;
        FieldNesting fields;
        bool layout = false; // the main text is being read for a layout
        bool mainText = false;
        std::uint32_t start = 0;
        // The tracked changes the text told now stands in, in views other than the final one.
        bool inserted = false;
        bool deleted = false;
        DocListCounters* labels = nullptr; // when labels are asked for
        Word6ListCounters* word6Labels = nullptr; // those of a Word 6.0/95 file
        bool labelDue = false; // at a paragraph's start, before its first character is met
        std::vector<ObjectField> objectFields; // the open fields, when objects are read
    };

    const CompoundFile& m_file;
    TextSink& m_sink;
    DocFormattingListener* m_listener;
    const ChangeView m_view;
    const bool m_revisions; // revised text is told, in a view other than the final one
    BudgetedBytes m_documentMemory;
    BudgetedBytes m_tableMemory;
    std::string m_document;
    std::string m_tableStream;
    std::string_view m_table; // the table stream, or for Word 6.0/95 the document's
    doc::Fib m_fib;
    doc::TranslatedProperties m_translated; // Word 6.0/95 formatting in its Word 97 form
    std::map<int, std::unique_ptr<CodePageCharacters>> m_codePages;
    CodePageCharacters* m_eightBit = nullptr; // how 8-bit text is decoded
    // Word 6.0/95: the formatting that names each run's font, and the stretch of text whose
    // font the decoding is for.
    std::optional<DocFormatting> m_fonts;
    std::uint32_t m_fontRunStart = 0;
    std::uint32_t m_fontRunEnd = 0;
    std::vector<std::string_view> m_pieceProperties;
    std::vector<Piece> m_pieces;
    std::vector<bool> m_styleHidden; // by style index
    std::vector<Run<CharacterFlags>> m_characterRuns;
    std::vector<Run<ParagraphFlags>> m_paragraphRuns;
    // When list labels are asked for: the formatting that gives them, the counters of the
    // main text and of the other parts, and the pieces whose first character's paragraph does
    // not run on past them, found when the first label is looked for.
    std::optional<DocFormatting> m_listFormatting;
    std::optional<DocListCounters> m_mainLabels;
    std::optional<DocListCounters> m_otherLabels;
    std::optional<Word6ListCounters> m_mainWord6Labels; // instead, for a Word 6.0/95 file
    std::optional<Word6ListCounters> m_otherWord6Labels;
    std::optional<std::vector<std::size_t>> m_piecesEndingParagraphs;
    // When embedded objects are read (and the file holds any): the storages of the object
    // pool by number, and the runs of characters that locate a picture or an object.
    bool m_readsObjects = false;
    std::unordered_map<std::uint32_t, ObjectStorage> m_objectStorages;
    std::vector<Run<ObjectMark>> m_objectMarks;
    Notes m_footnotes;
    Notes m_endnotes; // the references always, the texts when asked for
    Notes m_comments;
    std::vector<CommentDetails> m_commentDetails; // by comment, when comments are asked for
    std::vector<TextBox> m_textBoxes; // of the main text, then of the headers
    std::vector<Anchor> m_mainAnchors; // by position
    std::vector<Anchor> m_headerAnchors;
    StoryState m_story;
    std::string m_pending;
};

} // namespace

void readWordBinary(const CompoundFile& file, TextSink& sink, DocFormattingListener* listener)
{
    WordBinaryReader reader(file, sink, listener);
    reader.read();
}

} // namespace lindenmoor
