#include "tests/support/doc_fixture.h"

#include <algorithm>
#include <stdexcept>

namespace lindenmoor::fixture {

namespace {

constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFree = 0xFFFFFFFF;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
constexpr std::size_t kSector = 512;
constexpr std::size_t kMiniSector = 64;

void put16(std::string& bytes, std::size_t at, std::uint32_t value)
{
    if (bytes.size() < at + 2)
        bytes.resize(at + 2, '\0');
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    put16(bytes, at, value & 0xFFFF);
    put16(bytes, at + 2, value >> 16);
}

void append32(std::string& bytes, std::uint32_t value)
{
    put32(bytes, bytes.size(), value);
}

void padTo(std::string& bytes, std::size_t multiple)
{
    bytes.resize((bytes.size() + multiple - 1) / multiple * multiple, '\0');
}

} // namespace

std::string makeCompoundFile(const std::vector<std::pair<std::string, std::string>>& streams)
{
    std::vector<std::string> sectors; // after the header
    std::vector<std::uint32_t> fat;
    auto addChain = [&](const std::string& data, std::size_t unit, std::vector<std::string>& units,
                        std::vector<std::uint32_t>& table) {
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
    const std::uint32_t miniStreamStart
        = miniStream.empty() ? kEndOfChain : addChain(miniStream, kSector, sectors, fat);
    std::string miniFatBytes;
    for (const std::uint32_t next : miniFat)
        append32(miniFatBytes, next);
    const std::uint32_t miniFatStart
        = miniFatBytes.empty() ? kEndOfChain : addChain(miniFatBytes, kSector, sectors, fat);
    const std::size_t miniFatSectors = (miniFatBytes.size() + kSector - 1) / kSector;

    std::string directory;
    auto entry = [&](const std::string& name, std::uint8_t type, std::uint32_t right,
                     std::uint32_t child, std::uint32_t start, std::uint32_t size) {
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
    entry("Root Entry", 5, kFree, streams.empty() ? kFree : 1, miniStreamStart,
        static_cast<std::uint32_t>(miniStream.size()));
    for (std::size_t i = 0; i < streams.size(); ++i)
        entry(streams[i].first, 2,
            i + 1 < streams.size() ? static_cast<std::uint32_t>(i + 2) : kFree, kFree, starts[i],
            static_cast<std::uint32_t>(streams[i].second.size()));
    padTo(directory, kSector);
    const std::uint32_t directoryStart = addChain(directory, kSector, sectors, fat);

    // The FAT covers itself too: find how many of its own sectors it needs.
    std::size_t fatSectors = 1;
    while ((sectors.size() + fatSectors) * 4 > fatSectors * kSector)
        ++fatSectors;
    if (fatSectors > 109)
        throw std::runtime_error("makeCompoundFile: too large for a header-only sector table");
    const auto firstFat = static_cast<std::uint32_t>(sectors.size());
    for (std::size_t i = 0; i < fatSectors; ++i)
        fat.push_back(kFatSector);
    std::string fatBytes;
    for (const std::uint32_t next : fat)
        append32(fatBytes, next);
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
    std::string word(0x400, '\0');
    put16(word, 0x00, 0xA5EC);
    put16(word, 0x02, doc.nFib);
    put16(word, 0x0A, 0x0200 | 0x0004 | (doc.encrypted ? 0x0100 : 0));
    put16(word, 0x20, 14);
    put16(word, 0x3E, 22);
    put16(word, 0x98, 0x5D);

    std::uint32_t length = 0;
    for (const Doc::Piece& piece : doc.pieces)
        length += static_cast<std::uint32_t>(piece.text.size());
    put32(word, 0x4C, doc.mainLength);
    put32(word, 0x50, length - doc.mainLength);

    // The text of each piece, and where it lies, so that hidden ranges can be given in bytes.
    std::vector<std::uint32_t> pieceFc;
    std::vector<std::uint32_t> pieceByte;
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
    table.push_back(0x02);
    std::string plc;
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

    if (!doc.footnoteReferences.empty()) {
        const auto refAt = static_cast<std::uint32_t>(table.size());
        for (const auto& [position, numbered] : doc.footnoteReferences)
            append32(table, position);
        append32(table, doc.mainLength);
        for (const auto& [position, numbered] : doc.footnoteReferences)
            put16(table, table.size(), numbered ? 1 : 0);
        put32(word, 0xAA, refAt);
        put32(word, 0xAE, static_cast<std::uint32_t>(table.size()) - refAt);
        const auto textAt = static_cast<std::uint32_t>(table.size());
        for (const std::uint32_t start : doc.footnoteStarts)
            append32(table, start);
        append32(table, doc.footnoteStarts.empty() ? 0 : doc.footnoteStarts.back() + 1);
        put32(word, 0xB2, textAt);
        put32(word, 0xB6, static_cast<std::uint32_t>(table.size()) - textAt);
    }

    if (!doc.hidden.empty()) {
        // One character formatting page: each hidden range is a run with sprmCFVanish.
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
        padTo(word, 512);
        const auto pageNumber = static_cast<std::uint32_t>(word.size() / 512);
        std::string page(512, '\0');
        // Runs follow each other without gaps: a gap is a run without properties.
        std::vector<std::pair<std::uint32_t, bool>> bounds; // run start, hidden
        std::uint32_t end = byteOf(doc.hidden.front().first);
        for (const auto& [first, last] : doc.hidden) {
            if (byteOf(first) > end)
                bounds.emplace_back(end, false);
            bounds.emplace_back(byteOf(first), true);
            end = byteOf(last);
        }
        const std::size_t runs = bounds.size();
        for (std::size_t i = 0; i < runs; ++i)
            put32(page, 4 * i, bounds[i].first);
        put32(page, 4 * runs, end);
        const std::size_t chpx = 500; // cb, then sprmCFVanish on
        page[chpx] = 3;
        put16(page, chpx + 1, 0x083C);
        page[chpx + 3] = 1;
        for (std::size_t i = 0; i < runs; ++i)
            page[4 * (runs + 1) + i] = bounds[i].second ? static_cast<char>(chpx / 2) : 0;
        page[511] = static_cast<char>(runs);
        word += page;
        const auto binAt = static_cast<std::uint32_t>(table.size());
        append32(table, byteOf(doc.hidden.front().first));
        append32(table, byteOf(doc.hidden.back().second));
        append32(table, pageNumber);
        put32(word, 0xFA, binAt);
        put32(word, 0xFE, static_cast<std::uint32_t>(table.size()) - binAt);
    }
    return makeCompoundFile({{"WordDocument", word}, {"1Table", table}});
}

} // namespace lindenmoor::fixture
