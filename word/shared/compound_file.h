#pragma once

#include "common/reading_budget.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lindenmoor {

// A compound file (the container of Word 97-2003 documents) held in memory; the bytes must
// outlive it. Every sector number, chain and size read from the file is checked against the
// file itself, so a damaged or hostile file gives an Error, never a loop or a huge allocation.
class CompoundFile {
public:
    // Storages hold at most this many levels of storages inside them when one is copied out.
    static constexpr std::size_t kMaxStorageDepth = 32;

    // Throws Error when bytes are not a readable compound file.
    explicit CompoundFile(std::string_view bytes);

    // Whether the root storage holds a stream of that name (names compare ignoring ASCII case);
    // a path of storages' names and the stream's, joined by "/" ("ObjectPool/_12/WordDocument"),
    // names a stream inside storages.
    bool hasStream(std::string_view path) const;
    // The whole stream of that name or path; nullopt when there is none.
    // The room of the stream is drawn from memory before it is made.
    std::optional<std::string> readStream(std::string_view path, BudgetedBytes& memory) const;

    // Whether the storage at path ("ObjectPool", "ObjectPool/_12") is there.
    bool hasStorage(std::string_view path) const;
    // The storages inside the storage at path, each with the names of the streams it holds
    // itself; none when there is no such storage. Each entry is read once, whatever loops the
    // directory holds.
    struct Listing {
        std::string name;
        std::vector<std::string> streams;
    };
    std::vector<Listing> storagesIn(std::string_view path) const;
    // The storage at path as a compound file of its own, whose root holds the storage's streams
    // and the storages inside it, as deep as they nest; nullopt when there is none. Its room is
    // drawn from memory before it is made. Throws Error when the storage is damaged, nests
    // storages deeper than kMaxStorageDepth, holds more than the file does (as only a
    // directory whose entries share their sectors can make it), or more than 436 MiB.
    std::optional<std::string> storageAsFile(std::string_view path, BudgetedBytes& memory) const;

private:
    struct Entry {
        std::string name; // UTF-8
        std::string storedName; // UTF-16LE, as stored, without its final NUL
        std::array<char, 16> classId; // of a storage
        std::uint8_t type; // 1 storage, 2 stream, 5 root
        std::uint32_t left;
        std::uint32_t right;
        std::uint32_t child;
        std::uint32_t start;
        std::uint64_t size;
    };

    std::uint32_t sectorCount() const noexcept;
    std::string_view sector(std::uint32_t index) const;
    std::vector<std::uint32_t> chain(std::uint32_t start, const std::vector<std::uint32_t>& table,
        std::size_t limit, const char* what) const;
    void readFat();
    void readDirectory();
    void readMiniStream();
    std::uint32_t findChild(std::uint32_t storage, std::string_view name, std::uint8_t type) const;
    const Entry* find(std::string_view path, std::uint8_t type) const;
    std::vector<std::uint32_t> childrenOf(std::uint32_t storage, std::vector<bool>& seen) const;
    void appendStream(const Entry& entry, std::string& out) const;

    std::string_view m_bytes;
    std::uint32_t m_sectorSize = 512;
    std::uint32_t m_miniSectorSize = 64;
    std::uint32_t m_miniCutoff = 4096;
    std::uint32_t m_firstDirectorySector = 0;
    std::uint32_t m_firstMiniFatSector = 0;
    std::uint32_t m_miniFatSectors = 0;
    std::uint32_t m_fatSectors = 0;
    std::uint32_t m_firstDifatSector = 0;
    std::uint32_t m_difatSectors = 0;
    std::vector<std::uint32_t> m_fat;
    std::vector<std::uint32_t> m_miniFat;
    std::vector<Entry> m_entries;
    std::string m_miniStream;
    BudgetedBytes m_miniStreamMemory;
};

} // namespace lindenmoor
