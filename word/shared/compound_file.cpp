#include "word/shared/compound_file.h"

#include "common/encoding.h"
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
    if (!bytes.starts_with(kSignature) || bytes.size() < 512)
        throwDamaged("not a readable compound file (the header is missing)");
    const std::uint16_t sectorShift = le::u16(bytes, 0x1E, "the header");
    const std::uint16_t miniShift = le::u16(bytes, 0x20, "the header");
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
    if (m_miniCutoff != 4096)
        throwDamaged("the compound file names an impossible mini stream cutoff");
    readFat();
    readDirectory();
    readMiniStream();
}

std::uint32_t CompoundFile::sectorCount() const noexcept
{
    const std::size_t afterHeader
        = m_bytes.size() > m_sectorSize ? m_bytes.size() - m_sectorSize : 0;
    return static_cast<std::uint32_t>((afterHeader + m_sectorSize - 1) / m_sectorSize);
}

std::string_view CompoundFile::sector(std::uint32_t index) const
{
    if (index >= sectorCount())
        throwDamaged("a sector number points past the end of the file");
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
    if (m_fatSectors > sectors || m_difatSectors > sectors)
        throwDamaged("the compound file claims more sectors than it holds");
    // The FAT's own sectors: 109 in the header, the rest in a chain of DIFAT sectors.
    std::vector<std::uint32_t> fatSectors;
    for (std::size_t i = 0; i < kHeaderDifatEntries && fatSectors.size() < m_fatSectors; ++i)
        fatSectors.push_back(le::u32(m_bytes, 0x4C + 4 * i, "the header"));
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
    const std::vector<std::uint32_t> sectors
        = chain(m_firstDirectorySector, m_fat, sectorCount(), "the directory");
    for (const std::uint32_t index : sectors) {
        const std::string_view block = sector(index);
        for (std::size_t at = 0; at + kDirectoryEntrySize <= block.size();
             at += kDirectoryEntrySize) {
            const std::string_view raw = block.substr(at, kDirectoryEntrySize);
            Entry entry;
            const std::uint16_t nameBytes
                = std::min<std::uint16_t>(le::u16(raw, 0x40, "a directory entry"), 64);
            entry.name = utf16ToUtf8(raw.substr(0, nameBytes >= 2 ? nameBytes - 2 : 0), false);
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
    if (m_entries.empty() || m_entries[0].type != 5)
        throwDamaged("the compound file has no root entry");
}

void CompoundFile::readMiniStream()
{
    const Entry& root = m_entries[0];
    if (root.size == 0)
        return;
    if (root.size > m_bytes.size())
        throwDamaged("the mini stream is larger than the file");
    m_miniStreamMemory.resize(static_cast<std::size_t>(root.size) + m_sectorSize);
    m_miniStream.reserve(static_cast<std::size_t>(root.size) + m_sectorSize);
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

// Walks the root's children (a tree through left, right and child links) without trusting
// the links: an entry is visited once, whatever loops the file holds.
const CompoundFile::Entry* CompoundFile::findInRoot(std::string_view name) const
{
    std::vector<bool> seen(m_entries.size(), false);
    std::vector<std::uint32_t> pending{m_entries[0].child};
    while (!pending.empty()) {
        const std::uint32_t at = pending.back();
        pending.pop_back();
        if (at == kNoEntry || at >= m_entries.size() || seen[at])
            continue;
        seen[at] = true;
        const Entry& entry = m_entries[at];
        if (entry.type == 2 && sameNameIgnoringCase(entry.name, name))
            return &entry;
        pending.push_back(entry.left);
        pending.push_back(entry.right);
    }
    return nullptr;
}

bool CompoundFile::hasStream(std::string_view name) const
{
    return findInRoot(name) != nullptr;
}

std::optional<std::string> CompoundFile::readStream(
    std::string_view name, BudgetedBytes& memory) const
{
    const Entry* entry = findInRoot(name);
    if (!entry)
        return std::nullopt;
    if (entry->size > m_bytes.size())
        throwDamaged("the stream " + entry->name + " is larger than the file");
    const auto size = static_cast<std::size_t>(entry->size);
    // A sector more: the last one is appended whole, then cut.
    const std::size_t room = size + std::max(m_sectorSize, m_miniSectorSize);
    memory.resize(room);
    std::string stream;
    stream.reserve(room);
    if (size < m_miniCutoff) {
        const std::size_t limit = (size + m_miniSectorSize - 1) / m_miniSectorSize;
        for (const std::uint32_t index :
            chain(entry->start, m_miniFat, limit, entry->name.c_str())) {
            const std::uint64_t offset = static_cast<std::uint64_t>(index) * m_miniSectorSize;
            if (offset >= m_miniStream.size())
                throwDamaged("the stream " + entry->name + " points outside the mini stream");
            stream.append(std::string_view(m_miniStream)
                              .substr(static_cast<std::size_t>(offset), m_miniSectorSize));
        }
    } else {
        const std::size_t limit = (size + m_sectorSize - 1) / m_sectorSize;
        for (const std::uint32_t index : chain(entry->start, m_fat, limit, entry->name.c_str()))
            stream.append(sector(index));
    }
    if (stream.size() < size)
        throwDamaged("the stream " + entry->name + " is cut off");
    stream.resize(size);
    return stream;
}

} // namespace lindenmoor
