/*
 * Builds test files in memory: makeCompoundFile lays named streams out as a compound file, and
 * docStreams assembles the WordDocument and 1Table streams of a word-processor document from a
 * Doc, which makeDoc then packs. docStreams fills the fixed header at the front of the document
 * stream as it goes: the pieces of text first, then tables appended to the table stream with their
 * offset and length written back into the header, then formatting pages appended to the document
 * stream on 512-byte boundaries. Character positions given in Doc become byte offsets through the
 * pieces' layout.
 */
#include "samples/doc_writer.h"

#include "samples/little_endian_writes.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace lindenmoor::samples {

namespace {

// The markers a sector table holds besides sector numbers: the end of a chain, an unused slot, and
// a slot of the table's own sectors.
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFree = 0xFFFFFFFF;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
constexpr std::size_t kSector = 512;
constexpr std::size_t kMiniSector = 64;

} // namespace

// Streams under 4096 bytes go into 64-byte mini sectors, the others into 512-byte sectors; the
// mini stream, the mini table, the directory and last the sector table follow as chains of
// ordinary sectors, numbered from 0 just after the 512-byte header. A '/' in a stream's name
// places it inside storages of those names.
std::string makeCompoundFile(const std::vector<std::pair<std::string, std::string>>& streams)
{
    std::vector<std::string> sectors; // after the header
    std::vector<std::uint32_t> fat;
    auto addChain = [&](const std::string& data, std::size_t unit, std::vector<std::string>& units,
                        std::vector<std::uint32_t>& table) {
        // Takes units from the end of units, each pointing at the next and the last at
        // kEndOfChain; empty data still takes one unit. For 1000 bytes in 512-byte sectors: two
        // units, the second padded up from 488 bytes.
        const auto first = static_cast<std::uint32_t>(units.size());
        const std::size_t count = std::max<std::size_t>(1, (data.size() + unit - 1) / unit);
        for (std::size_t i = 0; i < count; ++i) {
            std::string piece = data.substr(std::min(data.size(), i * unit), unit);
            piece.resize(unit, '\0');
            units.push_back(piece);
            table.push_back(
                i + 1 < count ? first + static_cast<std::uint32_t>(i) + 1 : kEndOfChain);
        }
        return first;
    };

    std::vector<std::string> miniSectors;
    std::vector<std::uint32_t> miniFat;
    std::vector<std::uint32_t> starts;
    for (const auto& [name, data] : streams)
        starts.push_back(data.size() < 4096 ? addChain(data, kMiniSector, miniSectors, miniFat)
                                            : addChain(data, kSector, sectors, fat));
    std::string miniStream;
    for (const std::string& mini : miniSectors)
        miniStream += mini;
    // The root entry's start and size describe the mini stream, which becomes a chain only when
    // some small stream exists.
    const std::uint32_t miniStreamStart
        = miniStream.empty() ? kEndOfChain : addChain(miniStream, kSector, sectors, fat);
    std::string miniFatBytes;
    for (const std::uint32_t next : miniFat)
        append32(miniFatBytes, next);
    const std::uint32_t miniFatStart
        = miniFatBytes.empty() ? kEndOfChain : addChain(miniFatBytes, kSector, sectors, fat);
    // Four bytes of mini table per mini sector, rounded up to whole sectors for the header's
    // count.
    const std::size_t miniFatSectors = (miniFatBytes.size() + kSector - 1) / kSector;

    // The directory: the root, each storage where a path first names it, and the streams; each
    // storage's children linked one after another through their right siblings.
    struct Node {
        std::string name;
        std::uint8_t type;
        std::uint32_t start = kEndOfChain;
        std::uint32_t size = 0;
        std::vector<std::uint32_t> children = {};
    };
    // Types as written: 5 for the root, 1 for each storage, 2 for each stream.
    std::vector<Node> nodes{
        {"Root Entry", 5, miniStreamStart, static_cast<std::uint32_t>(miniStream.size())}};
    for (std::size_t i = 0; i < streams.size(); ++i) {
        std::uint32_t parent = 0;
        std::string_view path = streams[i].first;
        // Walks every component but the last: for "ObjectPool/x/y" it finds or adds storage
        // ObjectPool under the root and x under it, then adds stream y under x. Storages are
        // matched by name among the parent's children only.
        for (std::size_t slash = path.find('/'); slash != std::string_view::npos;
             slash = path.find('/')) {
            const std::string_view name = path.substr(0, slash);
            const auto& children = nodes[parent].children;
            const auto found = std::find_if(children.begin(), children.end(),
                [&](std::uint32_t child) { return nodes[child].name == name; });
            if (found != children.end()) {
                parent = *found;
            } else {
                nodes.push_back({std::string(name), 1});
                nodes[parent].children.push_back(static_cast<std::uint32_t>(nodes.size() - 1));
                parent = static_cast<std::uint32_t>(nodes.size() - 1);
            }
            path.remove_prefix(slash + 1);
        }
        nodes.push_back({std::string(path), 2, starts[i],
            static_cast<std::uint32_t>(streams[i].second.size())});
        nodes[parent].children.push_back(static_cast<std::uint32_t>(nodes.size() - 1));
    }
    // Only right siblings are set, every left one is kFree, and each parent's child field names
    // its first child, so each storage's children form one chain.
    std::vector<std::uint32_t> rightOf(nodes.size(), kFree);
    for (const Node& node : nodes)
        for (std::size_t c = 0; c + 1 < node.children.size(); ++c)
            rightOf[node.children[c]] = node.children[c + 1];

    std::string directory;
    auto entry = [&](const std::string& name, std::uint8_t type, std::uint32_t right,
                     std::uint32_t child, std::uint32_t start, std::uint32_t size) {
        // Each name byte is widened to 16 bits, so names are taken as single-byte text; the length
        // at 0x40 counts bytes with the terminator, 10 for "Data".
        std::string raw(128, '\0');
        for (std::size_t i = 0; i < name.size(); ++i)
            put16(raw, 2 * i, static_cast<unsigned char>(name[i]));
        put16(raw, 0x40, static_cast<std::uint32_t>(2 * (name.size() + 1)));
        raw[0x42] = static_cast<char>(type);
        raw[0x43] = 1;
        put32(raw, 0x44, kFree);
        put32(raw, 0x48, right);
        put32(raw, 0x4C, child);
        put32(raw, 0x74, start);
        put32(raw, 0x78, size);
        directory += raw;
    };
    for (std::size_t i = 0; i < nodes.size(); ++i)
        entry(nodes[i].name, nodes[i].type, rightOf[i],
            nodes[i].children.empty() ? kFree : nodes[i].children.front(), nodes[i].start,
            nodes[i].size);
    // Padded to a whole sector; at 128 bytes each, four entries fill one.
    padTo(directory, kSector);
    const std::uint32_t directoryStart = addChain(directory, kSector, sectors, fat);

    // The FAT covers itself too: find how many of its own sectors it needs.
    std::size_t fatSectors = 1;
    // Each sector needs four bytes of table, 128 to a table sector. For 300 other sectors: one
    // table sector gives 1204 > 512, two give 1208 > 1024, three give 1212 ≤ 1536, so three.
    while ((sectors.size() + fatSectors) * 4 > fatSectors * kSector)
        ++fatSectors;
    // The header has room for 109 table-sector numbers and no further table is written, so larger
    // files are refused.
    if (fatSectors > 109)
        throw std::runtime_error("makeCompoundFile: too large for a header-only sector table");
    // The table's own sectors come after all others and are marked kFatSector in it.
    const auto firstFat = static_cast<std::uint32_t>(sectors.size());
    for (std::size_t i = 0; i < fatSectors; ++i)
        fat.push_back(kFatSector);
    std::string fatBytes;
    for (const std::uint32_t next : fat)
        append32(fatBytes, next);
    // The rest of the last table sector is filled with 0xFF bytes, which read as kFree entries.
    fatBytes.resize(fatSectors * kSector, '\xFF');
    for (std::size_t i = 0; i < fatSectors; ++i)
        sectors.push_back(fatBytes.substr(i * kSector, kSector));

    std::string file(kSector, '\0');
    file.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
    put16(file, 0x18, 0x3E);
    put16(file, 0x1A, 3);
    put16(file, 0x1C, 0xFFFE);
    put16(file, 0x1E, 9);
    put16(file, 0x20, 6);
    // The header records the table-sector count, the directory's first sector, the 4096-byte limit
    // for mini streams, and where the mini table starts and how many sectors it has; 0x44 holds
    // kEndOfChain.
    put32(file, 0x2C, static_cast<std::uint32_t>(fatSectors));
    put32(file, 0x30, directoryStart);
    put32(file, 0x38, 4096);
    put32(file, 0x3C, miniFatStart);
    put32(file, 0x40, static_cast<std::uint32_t>(miniFatSectors));
    put32(file, 0x44, kEndOfChain);
    for (std::size_t i = 0; i < 109; ++i)
        put32(
            file, 0x4C + 4 * i, i < fatSectors ? firstFat + static_cast<std::uint32_t>(i) : kFree);
    for (const std::string& sector : sectors)
        file += sector;
    return file;
}

std::string makeDoc(const Doc& doc)
{
    return makeCompoundFile(docStreams(doc));
}

std::vector<std::pair<std::string, std::string>> docStreams(const Doc& doc)
{
    // Comments' times need the pairs of Word 2002's block, then its version (nFibNew).
    bool times = false;
    for (const Doc::CommentMark& mark : doc.commentMarks)
        times |= mark.time != 0;
    std::string word(times ? 0x600 : 0x400, '\0');
    put16(word, 0x00, doc.ident);
    put16(word, 0x02, doc.nFib);
    put16(word, 0x0A, 0x0200 | 0x0004 | (doc.encrypted ? 0x0100 : 0));
    put16(word, 0x20, 14);
    put16(word, 0x3E, 22);
    put16(word, 0x98, times ? 0x88 : 0x5D);
    if (times) {
        // These land at 0x9A + 0x88 × 8 = 0x4DA, just after the 0x88 eight-byte pairs that follow
        // the count at 0x98.
        put16(word, 0x9A + 0x88 * 8, 2);
        put16(word, 0x9A + 0x88 * 8 + 2, 0x10C);
    }

    std::uint32_t length = 0;
    for (const Doc::Piece& piece : doc.pieces)
        length += static_cast<std::uint32_t>(piece.text.size());
    const std::uint32_t partsLength = doc.headerLength + doc.commentLength + doc.endnoteLength
        + doc.textBoxLength + doc.headerTextBoxLength;
    put32(word, 0x4C, doc.mainLength);
    // What the pieces hold beyond the main text and the parts: pieces of 100 characters with a
    // main text of 80 and parts of 15 leave 5.
    put32(word, 0x50, length - doc.mainLength - partsLength);
    put32(word, 0x54, doc.headerLength);
    put32(word, 0x5C, doc.commentLength);
    put32(word, 0x60, doc.endnoteLength);
    put32(word, 0x64, doc.textBoxLength);
    put32(word, 0x68, doc.headerTextBoxLength);

    // The text of each piece, and where it lies, so that hidden ranges can be given in bytes.
    std::vector<std::uint32_t> pieceFc;
    std::vector<std::uint32_t> pieceByte;
    // Pieces follow the header directly. An eight-bit piece takes one byte per character and is
    // located by twice its byte offset with 0x40000000 set, so at byte 0x400 that is 0x40000800; a
    // 16-bit piece is located by its byte offset itself. pieceByte keeps the plain offsets for
    // byteOf.
    for (const Doc::Piece& piece : doc.pieces) {
        const auto at = static_cast<std::uint32_t>(word.size());
        pieceByte.push_back(at);
        pieceFc.push_back(piece.eightBit ? (at * 2) | 0x40000000 : at);
        for (const char16_t c : piece.text) {
            if (piece.eightBit)
                word.push_back(static_cast<char>(c));
            else
                put16(word, word.size(), c);
        }
    }

    std::string table;
    // The table stream begins with the byte 0x02 and the piece PLC's 32-bit size, so the range
    // written at 0x1A2 starts at offset 0.
    table.push_back(0x02);
    std::string plc;
    // n + 1 character positions, then n eight-byte descriptors: two zero bytes, the piece's
    // location, two zero bytes. Pieces of 10 and 5 characters give positions 0, 10 and 15.
    std::uint32_t cp = 0;
    for (const Doc::Piece& piece : doc.pieces) {
        append32(plc, cp);
        cp += static_cast<std::uint32_t>(piece.text.size());
    }
    append32(plc, cp);
    for (std::size_t i = 0; i < doc.pieces.size(); ++i) {
        put16(plc, plc.size(), 0);
        append32(plc, pieceFc[i]);
        put16(plc, plc.size(), 0);
    }
    append32(table, static_cast<std::uint32_t>(plc.size()));
    table += plc;
    put32(word, 0x1A2, 0);
    put32(word, 0x1A6, static_cast<std::uint32_t>(table.size()));

    // A PLC of the table stream: positions, then one element for each but the last position.
    const auto addPlc = [&](const std::vector<std::uint32_t>& positions,
                            const std::vector<std::string>& elements, std::size_t fcAt) {
        const auto at = static_cast<std::uint32_t>(table.size());
        for (const std::uint32_t position : positions)
            append32(table, position);
        for (const std::string& element : elements)
            table += element;
        put32(word, fcAt, at);
        put32(word, fcAt + 4, static_cast<std::uint32_t>(table.size()) - at);
    };
    // Notes' references and texts; the texts end with one more, unused, position.
    const auto addNotes = [&](const std::vector<std::pair<std::uint32_t, bool>>& references,
                              const std::vector<std::uint32_t>& starts, std::size_t referencesAt,
                              std::size_t textsAt) {
        if (references.empty())
            return;
        std::vector<std::uint32_t> positions;
        std::vector<std::string> numbering;
        for (const auto& [position, numbered] : references) {
            positions.push_back(position);
            // Two bytes per reference: 1 when it is numbered, 0 otherwise.
            numbering.push_back(std::string(numbered ? "\1\0" : "\0\0", 2));
        }
        // The references close with mainLength as their last position.
        positions.push_back(doc.mainLength);
        addPlc(positions, numbering, referencesAt);
        std::vector<std::uint32_t> texts = starts;
        // Starts {0, 12} become {0, 12, 13}; without starts the list is {0}.
        texts.push_back(starts.empty() ? 0 : starts.back() + 1);
        addPlc(texts, {}, textsAt);
    };
    addNotes(doc.footnoteReferences, doc.footnoteStarts, 0xAA, 0xB2);
    addNotes(doc.endnoteReferences, doc.endnoteStarts, 0x20A, 0x212);
    if (!doc.commentReferences.empty()) {
        std::vector<std::uint32_t> positions = doc.commentReferences;
        positions.push_back(doc.mainLength);
        // Each comment's initials (a count, then 9 characters) and author.
        std::vector<std::string> marks;
        for (std::size_t i = 0; i < doc.commentReferences.size(); ++i) {
            const Doc::CommentMark mark
                = i < doc.commentMarks.size() ? doc.commentMarks[i] : Doc::CommentMark{};
            std::string atrd(30, '\0');
            // Initials past nine are dropped and the count clamped to match; mark.author goes in
            // as a 16-bit value at 20.
            put16(atrd, 0,
                static_cast<std::uint32_t>(std::min<std::size_t>(mark.initials.size(), 9)));
            for (std::size_t c = 0; c < mark.initials.size() && c < 9; ++c)
                put16(atrd, 2 + 2 * c, mark.initials[c]);
            put16(atrd, 20, mark.author);
            put32(atrd, 26, 0xFFFFFFFF); // no bookmark marks what it comments on
            marks.push_back(atrd);
        }
        addPlc(positions, marks, 0xBA);
        std::vector<std::uint32_t> texts = doc.commentStarts;
        texts.push_back(texts.empty() ? 0 : texts.back() + 1);
        addPlc(texts, {}, 0xC2);
    }
    if (!doc.commentAuthors.empty()) {
        const auto at = static_cast<std::uint32_t>(table.size());
        for (const std::u16string& author : doc.commentAuthors) {
            // Each author as a 16-bit character count followed by its 16-bit characters.
            append16(table, static_cast<std::uint32_t>(author.size()));
            for (const char16_t c : author)
                append16(table, c);
        }
        put32(word, 0x1BA, at);
        put32(word, 0x1BE, static_cast<std::uint32_t>(table.size()) - at);
    }
    if (times) {
        // ATRDPost10: each comment's time, then where it stands in a discussion (nowhere).
        const auto at = static_cast<std::uint32_t>(table.size());
        // One 18-byte entry per comment reference, its time in the first four bytes or zero when
        // it has no mark; the range goes at 0x41A, inside the longer header chosen above.
        for (std::size_t i = 0; i < doc.commentReferences.size(); ++i) {
            std::string extra(18, '\0');
            if (i < doc.commentMarks.size())
                put32(extra, 0, doc.commentMarks[i].time);
            table += extra;
        }
        put32(word, 0x41A, at);
        put32(word, 0x41E, static_cast<std::uint32_t>(table.size()) - at);
    }
    if (!doc.headerStories.empty()) {
        std::vector<std::uint32_t> stories = doc.headerStories;
        stories.push_back(stories.back() + 3); // unused
        addPlc(stories, {}, 0xF2);
    }
    const auto addTextBoxes = [&](const std::vector<Doc::TextBoxStory>& boxes,
                                  std::uint32_t partLength, std::size_t fcAt) {
        if (boxes.empty())
            return;
        std::vector<std::uint32_t> positions;
        std::vector<std::string> stories;
        for (const Doc::TextBoxStory& box : boxes) {
            positions.push_back(box.start);
            std::string story(22, '\0');
            // The next story kept for reuse (none), or the boxes of the chain (one).
            put32(story, 0, box.reusable ? 0xFFFFFFFF : 1);
            // The second field follows the first: 1 for a reusable story, 0 otherwise; then
            // 0xFFFFFFFF at 10 and the story's shape id at 14.
            put16(story, 8, box.reusable ? 1 : 0);
            put32(story, 10, 0xFFFFFFFF);
            put32(story, 14, box.shapeId);
            stories.push_back(story);
        }
        positions.push_back(partLength);
        addPlc(positions, stories, fcAt);
    };
    addTextBoxes(doc.textBoxes, doc.textBoxLength, 0x25A);
    addTextBoxes(doc.headerTextBoxes, doc.headerTextBoxLength, 0x26A);
    const auto addShapes = [&](const std::vector<std::pair<std::uint32_t, std::uint32_t>>& shapes,
                               std::uint32_t partLength, std::size_t fcAt) {
        if (shapes.empty())
            return;
        std::vector<std::uint32_t> positions;
        std::vector<std::string> anchors;
        for (const auto& [position, shapeId] : shapes) {
            positions.push_back(position);
            std::string anchor(26, '\0');
            put32(anchor, 0, shapeId);
            anchors.push_back(anchor);
        }
        // Shape anchors close one past the part's length, text-box stories at the length itself.
        positions.push_back(partLength + 1);
        addPlc(positions, anchors, fcAt);
    };
    addShapes(doc.shapes, doc.mainLength, 0x1DA);
    addShapes(doc.headerShapes, doc.headerLength, 0x1E2);

    // Turns a character position into a byte offset of the document stream, a position past every
    // piece counting on in the last one. With 10 eight-bit characters at 0x400 and 5 16-bit ones
    // at 0x40A, position 12 is 0x40A + 2 × 2 = 0x40E.
    auto byteOf = [&](std::uint32_t position) {
        std::uint32_t start = 0;
        for (std::size_t i = 0; i < doc.pieces.size(); ++i) {
            const auto size = static_cast<std::uint32_t>(doc.pieces[i].text.size());
            if (position < start + size || i + 1 == doc.pieces.size())
                return pieceByte[i] + (position - start) * (doc.pieces[i].eightBit ? 1 : 2);
            start += size;
        }
        return pieceByte.back();
    };
    // One formatting page of runs, each with its properties (empty: none), in a bin table.
    struct FormattedRange {
        std::uint32_t first;
        std::uint32_t last;
        std::string properties;
    };
    const auto addPage = [&](std::vector<FormattedRange> ranges, bool paragraphs, std::size_t fcAt,
                             std::size_t lcbAt) {
        if (ranges.empty())
            return;
        std::sort(ranges.begin(), ranges.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
        // Pages start on 512-byte boundaries of the document stream, and their number is that
        // offset divided by 512.
        padTo(word, 512);
        const auto pageNumber = static_cast<std::uint32_t>(word.size() / 512);
        std::string page(512, '\0');
        // Runs follow each other without gaps: a gap is a run without properties.
        std::vector<std::pair<std::uint32_t, const std::string*>> bounds;
        // end follows the last range; a range starting past it is preceded by a run without
        // properties, so the page's bounds stay contiguous.
        std::uint32_t end = byteOf(ranges.front().first);
        for (const FormattedRange& range : ranges) {
            if (byteOf(range.first) > end)
                bounds.emplace_back(end, nullptr);
            bounds.emplace_back(byteOf(range.first), &range.properties);
            end = byteOf(range.last);
        }
        const std::size_t runs = bounds.size();
        // Each run has one offset byte for characters, or a 13-byte entry for paragraphs with the
        // offset byte first.
        const std::size_t entry = paragraphs ? 13 : 1;
        // The page begins with runs + 1 byte offsets: each run's start, then the end.
        for (std::size_t i = 0; i < runs; ++i)
            put32(page, 4 * i, bounds[i].first);
        put32(page, 4 * runs, end);
        std::size_t free = 511;
        for (std::size_t i = 0; i < runs; ++i) {
            if (!bounds[i].second)
                continue;
            const std::string& properties = *bounds[i].second;
            // Character runs: a size byte, then the properties; paragraph runs: a count of
            // two-byte words, then the style and the properties.
            std::string stored;
            if (paragraphs) {
                // Odd sizes are stored as 2 × count − 1; even ones after a zero, as 2 × count.
                if (properties.size() % 2 == 1) {
                    // Three bytes are stored after a count of 2; four after a zero and then a
                    // count of 2.
                    stored.push_back(static_cast<char>((properties.size() + 1) / 2));
                } else {
                    stored.push_back('\0');
                    stored.push_back(static_cast<char>(properties.size() / 2));
                }
                stored += properties;
            } else {
                stored.push_back(static_cast<char>(properties.size()));
                stored += properties;
            }
            // Properties are packed down from byte 511 at even offsets and located by half their
            // offset: three bytes go to 508 (offset byte 254), then four more to 504 (252).
            free = (free - stored.size()) & ~std::size_t{1};
            page.replace(free, stored.size(), stored);
            page[4 * (runs + 1) + entry * i] = static_cast<char>(free / 2);
        }
        page[511] = static_cast<char>(runs);
        word += page;
        const auto binAt = static_cast<std::uint32_t>(table.size());
        // A one-entry bin table: the page's first and last byte offsets, then its page number.
        append32(table, byteOf(ranges.front().first));
        append32(table, end);
        append32(table, pageNumber);
        put32(word, fcAt, binAt);
        put32(word, lcbAt, static_cast<std::uint32_t>(table.size()) - binAt);
    };
    const auto sprm = [](std::uint16_t id, std::string operand) {
        std::string bytes;
        put16(bytes, 0, id);
        return bytes + operand;
    };
    const auto twoBytes = [](std::uint16_t value) {
        std::string bytes;
        put16(bytes, 0, value);
        return bytes;
    };

    std::vector<FormattedRange> characters;
    for (const auto& [first, last] : doc.hidden)
        characters.push_back({first, last, sprm(0x083C, std::string(1, '\1'))});
    for (const auto& [range, style] : doc.characterStyles)
        characters.push_back({range.first, range.second, sprm(0x4A30, twoBytes(style))});
    for (const Doc::Formatted& run : doc.characterRuns)
        characters.push_back({run.first, run.last, run.properties});
    addPage(characters, false, 0xFA, 0xFE);
    std::vector<FormattedRange> paragraphs;
    for (const auto& [range, style] : doc.paragraphStyles)
        paragraphs.push_back({range.first, range.second, twoBytes(style)});
    for (const Doc::Formatted& run : doc.paragraphRuns)
        paragraphs.push_back({run.first, run.last, twoBytes(run.style) + run.properties});
    addPage(paragraphs, true, 0x102, 0x106);

    if (!doc.fonts.empty()) {
        // The font table: each name after the fixed part of its entry.
        std::string sttb;
        put16(sttb, 0, static_cast<std::uint16_t>(doc.fonts.size()));
        put16(sttb, 2, 0);
        for (const std::u16string& name : doc.fonts) {
            // Each font entry is 39 zero bytes, then the name and a terminator at 16 bits each,
            // behind a one-byte length: "Arial" gives 39 + 10 + 2 = 51.
            std::string ffn(39, '\0');
            for (const char16_t c : name)
                put16(ffn, ffn.size(), c);
            put16(ffn, ffn.size(), 0);
            sttb.push_back(static_cast<char>(ffn.size()));
            sttb += ffn;
        }
        const auto at = static_cast<std::uint32_t>(table.size());
        table += sttb;
        put32(word, 0x112, at);
        put32(word, 0x116, static_cast<std::uint32_t>(sttb.size()));
    }
    if (!doc.sections.empty()) {
        // Each section's properties in the document stream; where they are, in the table.
        std::vector<std::uint32_t> sepx;
        for (const auto& [end, properties] : doc.sections) {
            // Each section's properties start at an even offset, behind their 16-bit size.
            padTo(word, 2);
            sepx.push_back(static_cast<std::uint32_t>(word.size()));
            put16(word, word.size(), static_cast<std::uint16_t>(properties.size()));
            word += properties;
        }
        const auto at = static_cast<std::uint32_t>(table.size());
        // The section PLC: position 0, each section's end, then a 12-byte descriptor per section
        // holding the properties' offset after two zero bytes.
        append32(table, 0);
        for (const auto& [end, properties] : doc.sections)
            append32(table, end);
        for (const std::uint32_t fc : sepx) {
            put16(table, table.size(), 0);
            append32(table, fc);
            put16(table, table.size(), 0);
            append32(table, 0);
        }
        put32(word, 0xCA, at);
        put32(word, 0xCE, static_cast<std::uint32_t>(table.size()) - at);
    }

    if (!doc.styles.empty()) {
        // The style sheet: a header, then each style's base, name and formatting.
        std::string stsh;
        // The style sheet opens with the 18-byte header's size, then the header: style count, 10,
        // and the default font at 12.
        put16(stsh, 0, 18);
        std::string header(18, '\0');
        put16(header, 0, static_cast<std::uint16_t>(doc.styles.size()));
        put16(header, 2, 10);
        put16(header, 12, doc.defaultFont);
        stsh += header;
        for (std::size_t index = 0; index < doc.styles.size(); ++index) {
            const Doc::Style& style = doc.styles[index];
            std::string entry(10, '\0');
            put16(entry, 0, 0x0FFE);
            // 1 for a paragraph style, 2 for a character one, with the base style's index from bit
            // 4 on: a paragraph style based on 3 gives 0x31.
            put16(entry, 2,
                static_cast<std::uint16_t>((style.character ? 2 : 1) | (style.base << 4)));
            put16(entry, entry.size(), static_cast<std::uint16_t>(style.name.size()));
            for (const char16_t c : style.name)
                put16(entry, entry.size(), c);
            put16(entry, entry.size(), 0);
            const std::string characterProperties
                = (style.hidden ? sprm(0x083C, std::string(1, '\1')) : std::string())
                + style.characterProperties;
            // Each property block as a 16-bit length, its bytes, and a pad byte when the length is
            // odd.
            const auto upx = [&](const std::string& bytes) {
                put16(entry, entry.size(), static_cast<std::uint16_t>(bytes.size()));
                entry += bytes;
                if (bytes.size() % 2)
                    entry.push_back('\0');
            };
            if (!style.character) // paragraph properties: the style's index, then its own
                upx(twoBytes(static_cast<std::uint16_t>(index)) + style.paragraphProperties);
            upx(characterProperties);
            put16(stsh, stsh.size(), static_cast<std::uint16_t>(entry.size()));
            stsh += entry;
        }
        const auto stshAt = static_cast<std::uint32_t>(table.size());
        table += stsh;
        put32(word, 0xA2, stshAt);
        put32(word, 0xA6, static_cast<std::uint32_t>(stsh.size()));
    }
    std::vector<std::pair<std::string, std::string>> streams
        = {{"WordDocument", word}, {"1Table", table}};
    if (!doc.data.empty())
        streams.emplace_back("Data", doc.data);
    for (const auto& [path, bytes] : doc.objectStreams)
        streams.emplace_back("ObjectPool/" + path, bytes);
    return streams;
}

} // namespace lindenmoor::samples
