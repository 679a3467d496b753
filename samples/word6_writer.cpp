/*
 * Builds a Word 6 .doc as a single WordDocument stream inside a compound file. A zero-filled
 * header of kFibSize bytes comes first, and its fields are patched in place with put16/put32 as
 * the rest is written. The text follows in pieces, and the byte offset of each piece is kept so
 * that byteOf can turn character positions into stream offsets. Each table is then appended after
 * the text, and place records its offset and size at a fixed header position. The formatting pages
 * come after the text because they need byteOf.
 */
#include "samples/word6_writer.h"

#include "samples/doc_writer.h"
#include "samples/little_endian_writes.h"

#include <algorithm>

namespace lindenmoor::samples {

namespace {

// Every fixed header offset written below, the highest being 0x1DA + 8, falls inside this size, so
// the text always starts at 0x300.
constexpr std::size_t kFibSize = 0x300;

// Where each piece of text goes in the stream: a fast-saved file stores them last first.
struct StoredPiece {
    std::uint32_t cpStart;
    std::uint32_t cpEnd;
    // Stream offset where this piece's characters were copied; it stays zero until the copy loop
    // sets it.
    std::uint32_t fc;
};

} // namespace

std::string makeWord6Doc(const Word6Doc& doc)
{
    std::string word(kFibSize, '\0');
    put16(word, 0x00, doc.ident);
    put16(word, 0x02, doc.nFib);
    put16(word, 0x06, doc.lid);
    // Flag bits: 0x0004 when fast-saved and 0x0100 when encrypted, and both may be set at once.
    put16(word, 0x0A, (doc.fastSaved ? 0x0004 : 0) | (doc.encrypted ? 0x0100 : 0));
    const auto length = static_cast<std::uint32_t>(doc.text.size());
    const std::uint32_t partsLength = doc.headerLength + doc.commentLength + doc.endnoteLength;
    put32(word, 0x34, doc.mainLength);
    // Footnote length is whatever the main text and the three other parts leave: 100 characters
    // with main 60 and parts 25 gives 15.
    put32(word, 0x38, length - doc.mainLength - partsLength);
    put32(word, 0x3C, doc.headerLength);
    put32(word, 0x44, doc.commentLength);
    put32(word, 0x48, doc.endnoteLength);

    std::vector<StoredPiece> pieces;
    std::vector<std::uint32_t> starts
        = doc.fastSaved ? doc.pieceStarts : std::vector<std::uint32_t>{};
    // Without fast saving the whole text is a single piece. A 0 is put in front when the given
    // starts do not begin there, so the pieces cover the text from its first character. Starts {5,
    // 12} over 20 characters become pieces [0,5), [5,12) and [12,20).
    if (starts.empty() || starts.front() != 0)
        starts.insert(starts.begin(), 0);
    for (std::size_t i = 0; i < starts.size(); ++i)
        pieces.push_back({starts[i], i + 1 < starts.size() ? starts[i + 1] : length, 0});
    // The text starts right after the header, so its start offset is the header size, and its end
    // (0x1C) is set after the copies.
    put32(word, 0x18, static_cast<std::uint32_t>(word.size()));
    std::vector<std::size_t> order(pieces.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = doc.fastSaved ? order.size() - 1 - i : i;
    for (const std::size_t i : order) {
        pieces[i].fc = static_cast<std::uint32_t>(word.size());
        word += doc.text.substr(pieces[i].cpStart, pieces[i].cpEnd - pieces[i].cpStart);
    }
    put32(word, 0x1C, static_cast<std::uint32_t>(word.size()));
    // Finds the piece holding the position and adds the distance into it, one byte per character.
    // Any position outside every piece maps to just after the bytes of the last piece, which is
    // how the end of a run that reaches the end of the text gets its offset.
    const auto byteOf = [&](std::uint32_t cp) {
        for (const StoredPiece& piece : pieces)
            if (cp >= piece.cpStart && cp < piece.cpEnd)
                return piece.fc + (cp - piece.cpStart);
        return pieces.back().fc + (pieces.back().cpEnd - pieces.back().cpStart);
    };

    // The tables follow the text, each named by a position and a size in the block.
    const auto place = [&](const std::string& bytes, std::size_t fcAt) {
        // The even alignment comes before the offset is recorded, so the header points at the
        // table itself and not at a pad byte.
        padTo(word, 2);
        put32(word, fcAt, static_cast<std::uint32_t>(word.size()));
        put32(word, fcAt + 4, static_cast<std::uint32_t>(bytes.size()));
        word += bytes;
    };
    // All positions as 4-byte numbers come first, then all elements. Callers pass one more
    // position than elements, the extra one being the end: two notes give three positions.
    const auto plc = [](const std::vector<std::uint32_t>& positions,
                         const std::vector<std::string>& elements) {
        std::string bytes;
        for (const std::uint32_t position : positions)
            append32(bytes, position);
        for (const std::string& element : elements)
            bytes += element;
        return bytes;
    };

    if (doc.fastSaved) {
        std::string clx;
        // Only non-empty property lists get an entry (type byte 1 and a 16-bit length), so entry
        // numbers count just the pieces that have properties.
        for (const std::string& properties : doc.pieceProperties) {
            if (properties.empty())
                continue;
            clx.push_back('\x01');
            append16(clx, static_cast<std::uint32_t>(properties.size()));
            clx += properties;
        }
        std::vector<std::uint32_t> positions;
        std::vector<std::string> descriptors;
        std::uint16_t propertyIndex = 0;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            positions.push_back(pieces[i].cpStart);
            std::string pcd;
            // Eight-byte descriptor: two zero bytes, the stream offset of the piece, then the
            // property reference.
            append16(pcd, 0);
            append32(pcd, pieces[i].fc);
            const bool hasProperties
                = i < doc.pieceProperties.size() && !doc.pieceProperties[i].empty();
            // A piece with properties refers to its entry by number shifted left once with the low
            // bit set: the second such piece stores (1 << 1) | 1 = 3, and the others store 0.
            append16(pcd, hasProperties ? (propertyIndex++ << 1) | 1 : 0);
            descriptors.push_back(pcd);
        }
        positions.push_back(length);
        const std::string table = plc(positions, descriptors);
        // The piece table closes the block as type byte 2 with a 32-bit length, after every type-1
        // entry.
        clx.push_back('\x02');
        append32(clx, static_cast<std::uint32_t>(table.size()));
        clx += table;
        place(clx, 0x160);
    }

    const auto addNotes = [&](const std::vector<std::pair<std::uint32_t, bool>>& references,
                              const std::vector<std::uint32_t>& texts, std::size_t referencesAt,
                              std::size_t textsAt) {
        // With no references nothing is placed, and the header pair for this kind of note stays
        // zero.
        if (references.empty())
            return;
        std::vector<std::uint32_t> positions;
        std::vector<std::string> numbering;
        for (const auto& [position, numbered] : references) {
            positions.push_back(position);
            // The explicit length 2 keeps the NUL bytes that a plain literal would stop at: 1 then
            // 0 when numbered, two zeros otherwise.
            numbering.push_back(std::string(numbered ? "\1\0" : "\0\0", 2));
        }
        positions.push_back(doc.mainLength);
        place(plc(positions, numbering), referencesAt);
        std::vector<std::uint32_t> ends = texts;
        // The text table ends one character past the last start, or at 0 when no starts are given.
        ends.push_back(texts.empty() ? 0 : texts.back() + 1);
        place(plc(ends, {}), textsAt);
    };
    // Footnotes go to header pairs 0x68/0x70 and endnotes to 0x1D2/0x1DA, so each kind is written
    // through the same layout.
    addNotes(doc.footnoteReferences, doc.footnoteStarts, 0x68, 0x70);
    addNotes(doc.endnoteReferences, doc.endnoteStarts, 0x1D2, 0x1DA);
    if (!doc.commentReferences.empty()) {
        std::vector<std::uint32_t> positions = doc.commentReferences;
        positions.push_back(doc.mainLength);
        // Each annotation's author's initials and data, which the text does not need.
        place(plc(positions,
                  std::vector<std::string>(doc.commentReferences.size(), std::string(20, '\0'))),
            0x78);
        // The annotation texts' table is ended the same way as the notes': one past the last
        // start.
        std::vector<std::uint32_t> texts = doc.commentStarts;
        texts.push_back(texts.empty() ? 0 : texts.back() + 1);
        place(plc(texts, {}), 0x80);
    }
    if (!doc.headerStories.empty())
        place(plc(doc.headerStories, {}), 0xB0);

    // One formatting page of runs in a bin table with two-byte page numbers.
    const auto addPage = [&](std::vector<Word6Doc::Formatted> runs, bool paragraphs,
                             std::size_t binAt, std::size_t countAt) {
        if (runs.empty())
            return;
        // Runs are sorted by first position because the page lists run starts in ascending order.
        // The page records only each start and the end of the last run, so a gap between runs is
        // not represented.
        std::sort(runs.begin(), runs.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
        std::string page(512, '\0');
        const std::size_t count = runs.size();
        // Entry size after the positions: 7 bytes for paragraph runs, of which only the first is
        // set here, and 1 byte for character runs.
        const std::size_t entry = paragraphs ? 7 : 1;
        for (std::size_t i = 0; i < count; ++i)
            put32(page, 4 * i, byteOf(runs[i].first));
        // A run's last is one past its final character, so the end is the byte of last - 1 plus
        // one.
        put32(page, 4 * count, byteOf(runs.back().last - 1) + 1);
        std::size_t free = 511;
        for (std::size_t i = 0; i < count; ++i) {
            std::string stored;
            if (paragraphs) { // a count of words: the style, then the properties
                std::string papx;
                append16(papx, runs[i].style);
                papx += runs[i].properties;
                if (papx.size() % 2)
                    papx.push_back('\0');
                stored.push_back(static_cast<char>(papx.size() / 2));
                stored += papx;
            } else {
                if (runs[i].properties.empty())
                    continue;
                stored.push_back(static_cast<char>(runs[i].properties.size()));
                stored += runs[i].properties;
            }
            // Property groups are packed downward from byte 511, each on an even offset, and the
            // entry stores that offset halved. For a paragraph with style 0 and 3 property bytes,
            // the group is 2 + 3 bytes padded to 6, plus a count byte, 7 in all; free becomes (511
            // - 7) & ~1 = 504 and the entry is 252.
            free = (free - stored.size()) & ~std::size_t{1};
            page.replace(free, stored.size(), stored);
            page[4 * (count + 1) + entry * i] = static_cast<char>(free / 2);
        }
        page[511] = static_cast<char>(count);
        // The page must start on a 512-byte boundary because the bin table refers to it by offset
        // / 512.
        padTo(word, 512);
        const auto pageNumber = static_cast<std::uint16_t>(word.size() / 512);
        word += page;
        std::string bin;
        // The bin table holds one range, from the first run's byte to the end of the last, and the
        // number of the single page.
        append32(bin, byteOf(runs.front().first));
        append32(bin, byteOf(runs.back().last - 1) + 1);
        append16(bin, pageNumber);
        place(bin, binAt);
        // Only one page is ever written per kind, so the count is always 1.
        put16(word, countAt, 1);
    };
    // Character runs use the 0xB8 pair and count 0x18E, and paragraph runs use 0xC0 and 0x190.
    addPage(doc.characterRuns, false, 0xB8, 0x18E);
    addPage(doc.paragraphRuns, true, 0xC0, 0x190);

    if (!doc.fonts.empty()) {
        std::string sttb(2, '\0');
        for (const Word6Doc::Font& font : doc.fonts) {
            // Each entry is five bytes with the character set at index 3, then the name and a NUL,
            // preceded by its own length byte: "Arial" gives 5 + 5 + 1 = 11.
            std::string ffn(5, '\0'); // flags, weight, character set, alternative name
            ffn[3] = static_cast<char>(font.charset);
            ffn += font.name;
            ffn.push_back('\0');
            sttb.push_back(static_cast<char>(ffn.size()));
            sttb += ffn;
        }
        // The size at the front counts the whole table, these two bytes included, so it is patched
        // once every font is in.
        put16(sttb, 0, static_cast<std::uint32_t>(sttb.size()));
        place(sttb, 0xD0);
    }
    if (!doc.sections.empty()) {
        std::vector<std::uint32_t> sepx;
        for (const auto& [end, properties] : doc.sections) {
            // Each section's properties go straight into the stream on an even offset, with a
            // 2-byte length, and their offsets feed the descriptors below.
            padTo(word, 2);
            sepx.push_back(static_cast<std::uint32_t>(word.size()));
            append16(word, static_cast<std::uint32_t>(properties.size()));
            word += properties;
        }
        // Positions start at 0 and then run through each section's end, so n sections give n + 1
        // positions for n 12-byte descriptors.
        std::vector<std::uint32_t> positions{0};
        std::vector<std::string> descriptors;
        for (std::size_t i = 0; i < doc.sections.size(); ++i) {
            positions.push_back(doc.sections[i].first);
            std::string sed;
            append16(sed, 0);
            append32(sed, sepx[i]);
            append16(sed, 0);
            append32(sed, 0);
            descriptors.push_back(sed);
        }
        place(plc(positions, descriptors), 0x88);
    }
    if (!doc.styles.empty()) {
        std::string header(14, '\0');
        // Header words: the style count, the size of the fixed part of each entry, and the default
        // font at byte 12; the header's own length is written in front of it.
        put16(header, 0, static_cast<std::uint32_t>(doc.styles.size()));
        put16(header, 2, 8); // the fixed part of each style
        put16(header, 12, doc.defaultFont);
        std::string stsh;
        append16(stsh, static_cast<std::uint32_t>(header.size()));
        stsh += header;
        for (std::size_t index = 0; index < doc.styles.size(); ++index) {
            const Word6Doc::Style& style = doc.styles[index];
            std::string entry(8, '\0');
            put16(entry, 0, 0x0FFE);
            put16(entry, 2,
                static_cast<std::uint32_t>((style.character ? 2 : 1) | (style.base << 4)));
            // The low bits match the number of groups written below: one for a character style and
            // two for a paragraph style.
            put16(entry, 4, (style.character ? 1 : 2) | (0x0FFF << 4));
            entry.push_back(static_cast<char>(style.name.size()));
            entry += style.name;
            entry.push_back('\0');
            const auto upx = [&](const std::string& bytes) {
                padTo(entry, 2);
                append16(entry, static_cast<std::uint32_t>(bytes.size()));
                entry += bytes;
            };
            if (!style.character) {
                std::string paragraph;
                // A paragraph style's first group starts with the style's own index, followed by
                // its paragraph properties.
                append16(paragraph, static_cast<std::uint32_t>(index));
                upx(paragraph + style.paragraphProperties);
            }
            upx(style.characterProperties);
            // The entry is padded to even length before its size is written, so the next entry's
            // length field stays word-aligned.
            padTo(entry, 2);
            append16(stsh, static_cast<std::uint32_t>(entry.size()));
            stsh += entry;
        }
        place(stsh, 0x60);
    }
    // An 84-byte block that is all zeros apart from the default tab stop at byte 10.
    std::string dop(84, '\0');
    put16(dop, 10, doc.defaultTabStop);
    place(dop, 0x150);
    // The finished stream is the only stream in the compound file.
    return makeCompoundFile({{"WordDocument", word}});
}

} // namespace lindenmoor::samples
