/*
 * Reads a compound file, sectors linked in chains under a directory of named storages and streams,
 * from bytes in memory, and copies one storage out as a compound file of its own. The constructor
 * checks the header, then reads the sector table, the directory and the mini stream in that order,
 * each step using the one before. Lookups walk a storage's children by their links with a seen
 * set, so damaged links cannot loop or repeat an entry. Streams are gathered by following their
 * chains through the sector table, or for small ones the mini sector table and mini stream,
 * checking every index, loop and length. storageAsFile collects the entries under a storage and
 * sizes the memory budget from them. It then lays out streams, mini stream, directory, sector
 * table and header.
 */
#include "word/shared/compound_file.h"

#include "common/encoding.h"
#include "common/error.h"
#include "word/shared/little_endian.h"
#include "word/shared/read_errors.h"

#include <algorithm>

namespace lindenmoor {

namespace {

constexpr std::string_view kSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kMaxRegularSector = 0xFFFFFFFA;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;
constexpr std::size_t kDirectoryEntrySize = 128;
constexpr std::size_t kHeaderDifatEntries = 109;
constexpr std::uint8_t kStorage = 1;
constexpr std::uint8_t kStream = 2;

bool sameNameIgnoringCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower
            = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

} // namespace

CompoundFile::CompoundFile(std::string_view bytes)
    : m_bytes(bytes)
{
    // 512 bytes is the header's whole size, read before any sector.
    if (!bytes.starts_with(kSignature) || bytes.size() < 512)
        throwDamaged("not a readable compound file (the header is missing)");
    const std::uint16_t sectorShift = le::u16(bytes, 0x1E, "the header");
    const std::uint16_t miniShift = le::u16(bytes, 0x20, "the header");
    // Only 512- or 4096-byte sectors and 64-byte mini sectors are accepted; shift 12, for example,
    // gives 1u << 12 = 4096.
    if ((sectorShift != 9 && sectorShift != 12) || miniShift != 6)
        throwDamaged("the compound file has sectors of an impossible size");
    m_sectorSize = 1u << sectorShift;
    m_miniSectorSize = 1u << miniShift;
    m_fatSectors = le::u32(bytes, 0x2C, "the header");
    m_firstDirectorySector = le::u32(bytes, 0x30, "the header");
    m_miniCutoff = le::u32(bytes, 0x38, "the header");
    m_firstMiniFatSector = le::u32(bytes, 0x3C, "the header");
    m_miniFatSectors = le::u32(bytes, 0x40, "the header");
    m_firstDifatSector = le::u32(bytes, 0x44, "the header");
    m_difatSectors = le::u32(bytes, 0x48, "the header");
    // Only this cutoff is accepted, so appendStream and storageAsFile split small from large
    // streams by it.
    if (m_miniCutoff != 4096)
        throwDamaged("the compound file names an impossible mini stream cutoff");
    readFat();
    readDirectory();
    readMiniStream();
}

std::uint32_t CompoundFile::sectorCount() const noexcept
{
    // The first sector-sized block holds the header, and a partial last sector still counts:
    // 512-byte sectors in a 1636-byte file give (1124 + 511) / 512 = 3.
    const std::size_t afterHeader
        = m_bytes.size() > m_sectorSize ? m_bytes.size() - m_sectorSize : 0;
    return static_cast<std::uint32_t>((afterHeader + m_sectorSize - 1) / m_sectorSize);
}

std::string_view CompoundFile::sector(std::uint32_t index) const
{
    if (index >= sectorCount())
        throwDamaged("a sector number points past the end of the file");
    // Sector 0 starts one sector in, after the header block.
    const std::uint64_t offset = (static_cast<std::uint64_t>(index) + 1) * m_sectorSize;
    // The last sector may be cut short by the end of the file; callers take what is there
    // and check the sizes they need.
    return m_bytes.substr(static_cast<std::size_t>(offset),
        std::min<std::size_t>(m_sectorSize, m_bytes.size() - static_cast<std::size_t>(offset)));
}

// The sectors of a chain in order. A chain that loops or runs longer than limit is damage.
std::vector<std::uint32_t> CompoundFile::chain(std::uint32_t start,
    const std::vector<std::uint32_t>& table, std::size_t limit, const char* what) const
{
    std::vector<std::uint32_t> sectors;
    std::vector<bool> seen(table.size(), false);
    // A chain ends only at kEndOfChain. Any other value above kMaxRegularSector, or an index past
    // the table's end, is damage, and the index is checked before seen is used with it.
    for (std::uint32_t at = start; at != kEndOfChain;) {
        if (at > kMaxRegularSector || at >= table.size())
            throwDamaged(std::string(what) + " is cut off (a broken sector chain)");
        if (seen[at])
            throwDamaged(std::string(what) + " has a sector chain that loops");
        if (sectors.size() >= limit)
            throwDamaged(std::string(what) + " has a sector chain longer than its size");
        seen[at] = true;
        sectors.push_back(at);
        at = table[at];
    }
    return sectors;
}

void CompoundFile::readFat()
{
    const std::uint32_t sectors = sectorCount();
    // Bounding both counts by the file's sectors bounds the loops below.
    if (m_fatSectors > sectors || m_difatSectors > sectors)
        throwDamaged("the compound file claims more sectors than it holds");
    // The FAT's own sectors: 109 in the header, the rest in a chain of DIFAT sectors.
    std::vector<std::uint32_t> fatSectors;
    for (std::size_t i = 0; i < kHeaderDifatEntries && fatSectors.size() < m_fatSectors; ++i)
        fatSectors.push_back(le::u32(m_bytes, 0x4C + 4 * i, "the header"));
    // The last four bytes of each DIFAT sector link to the next, so a 512-byte sector lists 127
    // FAT sectors.
    const std::size_t perDifat = m_sectorSize / 4 - 1;
    std::uint32_t difat = m_firstDifatSector;
    for (std::uint32_t n = 0; n < m_difatSectors && fatSectors.size() < m_fatSectors; ++n) {
        const std::string_view block = sector(difat);
        for (std::size_t i = 0; i < perDifat && fatSectors.size() < m_fatSectors; ++i)
            fatSectors.push_back(le::u32(block, 4 * i, "the sector table"));
        difat = le::u32(block, 4 * perDifat, "the sector table");
    }
    if (fatSectors.size() < m_fatSectors)
        throwDamaged("the sector table is incomplete");

    const std::size_t perSector = m_sectorSize / 4;
    // Only as many entries as the file has sectors are kept, so a chain into a sector past the
    // file fails chain's table-size check. The reserve is capped the same way against a header
    // that overstates the FAT.
    m_fat.reserve(std::min<std::size_t>(fatSectors.size() * perSector, sectors + perSector));
    for (const std::uint32_t fatSector : fatSectors) {
        const std::string_view block = sector(fatSector);
        for (std::size_t i = 0; 4 * i + 4 <= block.size() && m_fat.size() < sectors; ++i)
            m_fat.push_back(le::u32(block, 4 * i, "the sector table"));
        if (m_fat.size() >= sectors)
            break;
    }
}

void CompoundFile::readDirectory()
{
    // The directory's chain can be no longer than the file has sectors.
    const std::vector<std::uint32_t> sectors
        = chain(m_firstDirectorySector, m_fat, sectorCount(), "the directory");
    for (const std::uint32_t index : sectors) {
        const std::string_view block = sector(index);
        // A 512-byte sector holds four 128-byte entries, a 4096-byte one 32.
        for (std::size_t at = 0; at + kDirectoryEntrySize <= block.size();
             at += kDirectoryEntrySize) {
            const std::string_view raw = block.substr(at, kDirectoryEntrySize);
            Entry entry;
            const std::uint16_t nameBytes
                = std::min<std::uint16_t>(le::u16(raw, 0x40, "a directory entry"), 64);
            // The stored length counts a two-byte terminator, which is cut: 22 gives 20 bytes, ten
            // UTF-16 units. It is capped at 64 so the name stays within its field.
            entry.storedName = raw.substr(0, nameBytes >= 2 ? nameBytes - 2 : 0);
            entry.name = utf16ToUtf8(entry.storedName, false);
            std::copy_n(raw.begin() + 0x50, entry.classId.size(), entry.classId.begin());
            entry.type = le::u8(raw, 0x42, "a directory entry");
            entry.left = le::u32(raw, 0x44, "a directory entry");
            entry.right = le::u32(raw, 0x48, "a directory entry");
            entry.child = le::u32(raw, 0x4C, "a directory entry");
            entry.start = le::u32(raw, 0x74, "a directory entry");
            entry.size = le::u64(raw, 0x78, "a directory entry");
            if (m_sectorSize == 512)
                entry.size &= 0xFFFFFFFF; // version 3 files leave the high half undefined
            m_entries.push_back(std::move(entry));
        }
    }
    // Entry 0 must be the root, type 5, whose stream is the mini stream read next.
    if (m_entries.empty() || m_entries[0].type != 5)
        throwDamaged("the compound file has no root entry");
}

void CompoundFile::readMiniStream()
{
    const Entry& root = m_entries[0];
    if (root.size == 0)
        return;
    // Checked before any memory is taken for it.
    if (root.size > m_bytes.size())
        throwDamaged("the mini stream is larger than the file");
    m_miniStreamMemory.resize(static_cast<std::size_t>(root.size) + m_sectorSize);
    m_miniStream.reserve(static_cast<std::size_t>(root.size) + m_sectorSize);
    // The mini stream lives in regular sectors. Whole sectors are appended, hence the extra sector
    // reserved, and the tail is then cut to the root's size.
    for (const std::uint32_t index : chain(root.start, m_fat, sectorCount(), "the mini stream"))
        m_miniStream.append(sector(index));
    if (m_miniStream.size() < root.size)
        throwDamaged("the mini stream is cut off");
    m_miniStream.resize(static_cast<std::size_t>(root.size));

    const std::vector<std::uint32_t> sectors
        = chain(m_firstMiniFatSector, m_fat, m_miniFatSectors, "the mini sector table");
    for (const std::uint32_t index : sectors) {
        const std::string_view block = sector(index);
        for (std::size_t i = 0; i + 4 <= block.size(); i += 4)
            m_miniFat.push_back(le::u32(block, i, "the mini sector table"));
    }
}

// A storage's child of that name and type, its children walked without trusting their links
// (see childrenOf).
std::uint32_t CompoundFile::findChild(
    std::uint32_t storage, std::string_view name, std::uint8_t type) const
{
    // Each lookup gets a fresh seen; names match with only A to Z folded.
    std::vector<bool> seen(m_entries.size(), false);
    for (const std::uint32_t at : childrenOf(storage, seen))
        if (m_entries[at].type == type && sameNameIgnoringCase(m_entries[at].name, name))
            return at;
    return kNoEntry;
}

// The stream or storage (type) at a path of names joined by "/"; nullptr when there is none.
const CompoundFile::Entry* CompoundFile::find(std::string_view path, std::uint8_t type) const
{
    std::uint32_t at = 0; // the root
    for (;;) {
        const std::size_t slash = path.find('/');
        const bool last = slash == std::string_view::npos;
        // Every name before the last must be a storage: "a/b" looks up storage "a" in the root,
        // then a child "b" of the asked type.
        at = findChild(at, path.substr(0, slash), last ? type : kStorage);
        if (at == kNoEntry)
            return nullptr;
        if (last)
            return &m_entries[at];
        path.remove_prefix(slash + 1);
    }
}

// The children of a storage not seen before, each then seen: the links are not trusted, so
// that no entry is taken twice, in this storage or in any other walked with the same seen.
std::vector<std::uint32_t> CompoundFile::childrenOf(
    std::uint32_t storage, std::vector<bool>& seen) const
{
    std::vector<std::uint32_t> children;
    // Only the storage's first child and then left and right links are followed, so the whole
    // sibling tree is reached whatever its order; a child's own children are not.
    std::vector<std::uint32_t> pending{m_entries[storage].child};
    while (!pending.empty()) {
        const std::uint32_t at = pending.back();
        pending.pop_back();
        // Null links, indexes past the directory and entries already taken are skipped.
        if (at == kNoEntry || at >= m_entries.size() || seen[at])
            continue;
        seen[at] = true;
        children.push_back(at);
        pending.push_back(m_entries[at].left);
        pending.push_back(m_entries[at].right);
    }
    return children;
}

bool CompoundFile::hasStream(std::string_view path) const
{
    return find(path, kStream) != nullptr;
}

bool CompoundFile::hasStorage(std::string_view path) const
{
    return find(path, kStorage) != nullptr;
}

std::vector<CompoundFile::Listing> CompoundFile::storagesIn(std::string_view path) const
{
    std::vector<Listing> storages;
    const Entry* storage = find(path, kStorage);
    if (!storage)
        return storages;
    std::vector<bool> seen(m_entries.size(), false);
    // The storage itself is marked so a link back to it is not listed. One seen serves all
    // storages, so an entry linked from two of them is listed once.
    seen[static_cast<std::size_t>(storage - m_entries.data())] = true;
    for (const std::uint32_t child :
        childrenOf(static_cast<std::uint32_t>(storage - m_entries.data()), seen)) {
        if (m_entries[child].type != kStorage)
            continue;
        Listing& listing = storages.emplace_back();
        listing.name = m_entries[child].name;
        for (const std::uint32_t inner : childrenOf(child, seen))
            if (m_entries[inner].type == kStream)
                listing.streams.push_back(m_entries[inner].name);
    }
    return storages;
}

std::optional<std::string> CompoundFile::readStream(
    std::string_view path, BudgetedBytes& memory) const
{
    const Entry* entry = find(path, kStream);
    if (!entry)
        return std::nullopt;
    // This also bounds room below, to the file's size plus a sector.
    if (entry->size > m_bytes.size())
        throwDamaged("the stream " + entry->name + " is larger than the file");
    // A sector more: the last one is appended whole, then cut.
    const std::size_t room
        = static_cast<std::size_t>(entry->size) + std::max(m_sectorSize, m_miniSectorSize);
    // memory is sized to room before the string reserves the same amount.
    memory.resize(room);
    std::string stream;
    stream.reserve(room);
    appendStream(*entry, stream);
    return stream;
}

// Appends a stream no larger than the file to out, which takes a sector more than the stream
// before it is cut to its size.
void CompoundFile::appendStream(const Entry& entry, std::string& out) const
{
    const auto size = static_cast<std::size_t>(entry.size);
    const std::size_t start = out.size();
    // A 100-byte stream takes (100 + 63) / 64 = 2 mini sectors, 128 bytes appended then cut to
    // 100; a 5000-byte one takes two 4096-byte sectors.
    if (size < m_miniCutoff) {
        const std::size_t limit = (size + m_miniSectorSize - 1) / m_miniSectorSize;
        for (const std::uint32_t index : chain(entry.start, m_miniFat, limit, entry.name.c_str())) {
            const std::uint64_t offset = static_cast<std::uint64_t>(index) * m_miniSectorSize;
            // A mini sector near the mini stream's end gives only what is left through substr, and
            // the size check below catches a shortfall.
            if (offset >= m_miniStream.size())
                throwDamaged("the stream " + entry.name + " points outside the mini stream");
            out.append(std::string_view(m_miniStream)
                           .substr(static_cast<std::size_t>(offset), m_miniSectorSize));
        }
    } else {
        const std::size_t limit = (size + m_sectorSize - 1) / m_sectorSize;
        for (const std::uint32_t index : chain(entry.start, m_fat, limit, entry.name.c_str()))
            out.append(sector(index));
    }
    if (out.size() - start < size)
        throwDamaged("the stream " + entry.name + " is cut off");
    out.resize(start + size);
}

namespace {

// A compound file being written: version 4, whose 4096-byte sectors let the header's own
// table of sector-table sectors cover 436 MiB, more than any object read here may hold.
constexpr std::uint32_t kWrittenSector = 4096;
constexpr std::uint32_t kWrittenMiniSector = 64;
constexpr std::uint32_t kFatSectorMark = 0xFFFFFFFD;
constexpr std::uint32_t kFree = 0xFFFFFFFF;

void put16(std::string& bytes, std::size_t at, std::uint32_t value)
{
    bytes[at] = static_cast<char>(value);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

void put32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

void append32(std::string& bytes, std::uint32_t value)
{
    bytes.append(4, '\0');
    put32(bytes, bytes.size() - 4, value);
}

// Appends count units to a chain table, each pointing at the next, and returns the first.
std::uint32_t addChain(std::vector<std::uint32_t>& table, std::size_t count)
{
    // An empty chain is only kEndOfChain. Otherwise units are numbered from the table's end: a
    // table of 3 with count 2 gains 4 and kEndOfChain, and 3 is returned.
    if (count == 0)
        return kEndOfChain;
    const auto first = static_cast<std::uint32_t>(table.size());
    for (std::size_t i = 1; i < count; ++i)
        table.push_back(first + static_cast<std::uint32_t>(i));
    table.push_back(kEndOfChain);
    return first;
}

void padTo(std::string& bytes, std::size_t start, std::size_t unit)
{
    // Pads what was appended since start to whole units: start 4096, size 4196, unit 4096 gives
    // 8192.
    bytes.resize(start + (bytes.size() - start + unit - 1) / unit * unit, '\0');
}

// Directory order: shorter names first, then by their upper-cased characters.
bool storedBefore(std::string_view a, std::string_view b)
{
    // Names are compared as stored, two little-endian bytes a unit, so sizes are in bytes; only a
    // to z are upper-cased.
    if (a.size() != b.size())
        return a.size() < b.size();
    for (std::size_t i = 0; i + 1 < a.size(); i += 2) {
        auto unit = [](std::string_view name, std::size_t at) {
            const unsigned value = static_cast<unsigned char>(name[at])
                | static_cast<unsigned>(static_cast<unsigned char>(name[at + 1])) << 8;
            return value >= 'a' && value <= 'z' ? value - 0x20 : value;
        };
        if (unit(a, i) != unit(b, i))
            return unit(a, i) < unit(b, i);
    }
    return false;
}

} // namespace

std::optional<std::string> CompoundFile::storageAsFile(
    std::string_view path, BudgetedBytes& memory) const
{
    const Entry* storage = find(path, kStorage);
    if (!storage)
        return std::nullopt;

    // The entries to write: the new root in the storage's place, then what it holds.
    struct Written {
        std::uint32_t source;
        std::vector<std::uint32_t> children = {}; // in the written entries
        std::uint32_t start = kEndOfChain;
    };
    // Entry 0 is the storage, written as the new root; seen marks it so its children cannot link
    // back to it.
    std::vector<Written> written{{static_cast<std::uint32_t>(storage - m_entries.data())}};
    std::vector<bool> seen(m_entries.size(), false);
    seen[written[0].source] = true;
    // The room of what is made, over: the header, the last sector of each table, and for each
    // entry its directory entry and its stream's bytes with a sector more, twice for a small
    // stream (in the mini stream, which is then copied), and their places in the tables.
    std::uint64_t streamBytes = 0;
    std::uint64_t room = 6 * kWrittenSector;
    std::uint64_t miniRoom = 0;
    // Storages still to expand, each as an index into written with its depth below the copied
    // storage.
    std::vector<std::pair<std::size_t, std::size_t>> pending{{0, 0}}; // storages, their depth
    while (!pending.empty()) {
        const auto [at, depth] = pending.back();
        pending.pop_back();
        for (const std::uint32_t child : childrenOf(written[at].source, seen)) {
            const Entry& entry = m_entries[child];
            // Entries of other types, and anything they would hold, are left out.
            if (entry.type != kStream && entry.type != kStorage)
                continue;
            if (entry.type == kStorage && depth + 1 > kMaxStorageDepth)
                throwDamaged("the storage " + std::string(path) + " nests storages deeper than "
                    + std::to_string(kMaxStorageDepth));
            if (entry.type == kStream) {
                streamBytes += entry.size;
                // The running total of stream sizes is held to the file's size, so room stays
                // bounded.
                if (streamBytes > m_bytes.size())
                    throwDamaged("the storage " + std::string(path) + " holds more than the file");
                const bool small = entry.size < m_miniCutoff;
                // A 100-byte stream adds 2 * (100 + 4096) + 100 / 8 = 8404 to room and 4196 to
                // miniRoom.
                room += (small ? 2 : 1) * (entry.size + kWrittenSector) + entry.size / 8;
                miniRoom += small ? entry.size + kWrittenSector : 0;
            }
            room += 2 * kDirectoryEntrySize;
            written[at].children.push_back(static_cast<std::uint32_t>(written.size()));
            written.push_back({child});
            if (entry.type == kStorage)
                pending.emplace_back(written.size() - 1, depth + 1);
        }
    }
    memory.resize(static_cast<std::size_t>(room));

    // The streams: large ones in sectors of their own, small ones in the mini stream.
    std::string file(kWrittenSector, '\0');
    std::vector<std::uint32_t> fat;
    std::string mini;
    std::vector<std::uint32_t> miniFat;
    file.reserve(static_cast<std::size_t>(room - miniRoom));
    mini.reserve(static_cast<std::size_t>(miniRoom));
    for (Written& entry : written) {
        const Entry& source = m_entries[entry.source];
        // Empty streams keep start at kEndOfChain and take no sectors.
        if (source.type != kStream || source.size == 0)
            continue;
        const bool small = source.size < m_miniCutoff;
        std::string& into = small ? mini : file;
        const std::size_t from = into.size();
        // Every append to file is padded to whole sectors and given as many FAT entries. So a
        // sector's FAT index is its place after the header sector, which is why file starts with
        // one empty sector.
        appendStream(source, into);
        padTo(into, from, small ? kWrittenMiniSector : kWrittenSector);
        entry.start = small ? addChain(miniFat, (into.size() - from) / kWrittenMiniSector)
                            : addChain(fat, (into.size() - from) / kWrittenSector);
    }
    const auto appendSectors = [&](std::string_view bytes) {
        const std::size_t from = file.size();
        file.append(bytes);
        padTo(file, from, kWrittenSector);
        return addChain(fat, (file.size() - from) / kWrittenSector);
    };
    // The mini stream and its table go in regular sectors; with no small streams both chains are
    // empty and start at kEndOfChain.
    const std::uint32_t miniStart = appendSectors(mini);
    std::string miniFatBytes;
    for (const std::uint32_t next : miniFat)
        append32(miniFatBytes, next);
    const std::uint32_t miniFatStart = appendSectors(miniFatBytes);

    // The directory: each storage's children linked one after another, in directory order.
    std::string directory(written.size() * kDirectoryEntrySize, '\0');
    for (std::size_t i = 0; i < written.size(); ++i) {
        const Entry& source = m_entries[written[i].source];
        const std::string_view name = i == 0
            ? std::string_view("R\0o\0o\0t\0 \0E\0n\0t\0r\0y\0", 20)
            : std::string_view(source.storedName);
        std::string entry(kDirectoryEntrySize, '\0');
        entry.replace(0, name.size(), name);
        put16(entry, 0x40, static_cast<std::uint32_t>(name.size() + 2));
        entry[0x42] = static_cast<char>(i == 0 ? 5 : source.type);
        entry[0x43] = 1; // black
        put32(entry, 0x44, kNoEntry);
        put32(entry, 0x48, kNoEntry);
        put32(entry, 0x4C, kNoEntry);
        if (source.type != kStream)
            std::copy(source.classId.begin(), source.classId.end(), entry.begin() + 0x50);
        // The root carries the mini stream's start and size; storages have size 0.
        put32(entry, 0x74, i == 0 ? miniStart : written[i].start);
        const std::uint64_t size = i == 0 ? mini.size() : source.type == kStream ? source.size : 0;
        put32(entry, 0x78, static_cast<std::uint32_t>(size));
        put32(entry, 0x7C, static_cast<std::uint32_t>(size >> 32));
        directory.replace(i * kDirectoryEntrySize, kDirectoryEntrySize, entry);
    }
    for (std::size_t i = 0; i < written.size(); ++i) {
        std::vector<std::uint32_t>& children = written[i].children;
        // Each storage's child link points at its first child in this order, and each child's
        // right link at the next. This gives a chain of black entries with no left links.
        std::sort(children.begin(), children.end(), [&](std::uint32_t a, std::uint32_t b) {
            return storedBefore(
                m_entries[written[a].source].storedName, m_entries[written[b].source].storedName);
        });
        if (!children.empty())
            put32(directory, i * kDirectoryEntrySize + 0x4C, children.front());
        for (std::size_t c = 0; c + 1 < children.size(); ++c)
            put32(directory, children[c] * kDirectoryEntrySize + 0x48, children[c + 1]);
    }
    const std::size_t directoryFrom = file.size();
    const std::uint32_t directoryStart = appendSectors(directory);
    const std::size_t directorySectors = (file.size() - directoryFrom) / kWrittenSector;
    // Free entries fill the directory's last sector.
    for (std::size_t at = directoryFrom + directory.size(); at < file.size();
         at += kDirectoryEntrySize) {
        put32(file, at + 0x44, kNoEntry);
        put32(file, at + 0x48, kNoEntry);
        put32(file, at + 0x4C, kNoEntry);
    }

    // The sector table covers its own sectors too.
    const std::size_t perSector = kWrittenSector / 4;
    const std::size_t dataSectors = fat.size();
    std::size_t fatSectors = 1;
    // The smallest count of FAT sectors that covers the data and itself: 2000 data sectors need 2,
    // as 1024 < 2001 but 2048 >= 2002.
    while (fatSectors * perSector < dataSectors + fatSectors)
        ++fatSectors;
    // Only the header's 109 slots list FAT sectors here; no DIFAT sectors are written.
    if (fatSectors > kHeaderDifatEntries)
        throw Error("The storage " + std::string(path) + " is too large to be copied out");
    const auto firstFat = static_cast<std::uint32_t>(dataSectors);
    // FAT sectors follow the data, at indexes from dataSectors, marked as such; the rest of the
    // last one is free.
    fat.insert(fat.end(), fatSectors, kFatSectorMark);
    fat.resize(fatSectors * perSector, kFree);
    for (const std::uint32_t next : fat)
        append32(file, next);

    file.replace(0, kSignature.size(), kSignature);
    put16(file, 0x18, 0x3E);
    put16(file, 0x1A, 4);
    put16(file, 0x1C, 0xFFFE);
    // These fields mirror what the constructor reads: shifts 12 and 6, the 4096 cutoff, the
    // directory and mini table starts, and no DIFAT chain, so the result passes its checks.
    put16(file, 0x1E, 12);
    put16(file, 0x20, 6);
    put32(file, 0x28, static_cast<std::uint32_t>(directorySectors));
    put32(file, 0x2C, static_cast<std::uint32_t>(fatSectors));
    put32(file, 0x30, directoryStart);
    put32(file, 0x38, m_miniCutoff);
    put32(file, 0x3C, miniFatStart);
    put32(file, 0x40,
        static_cast<std::uint32_t>((miniFatBytes.size() + kWrittenSector - 1) / kWrittenSector));
    put32(file, 0x44, kEndOfChain);
    for (std::size_t i = 0; i < kHeaderDifatEntries; ++i)
        put32(
            file, 0x4C + 4 * i, i < fatSectors ? firstFat + static_cast<std::uint32_t>(i) : kFree);
    // The budget is set to the file's real size, below the estimate.
    memory.resize(file.size());
    return file;
}

} // namespace lindenmoor
