#pragma once

#include "common/reading_budget.h"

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
    // Throws Error when bytes are not a readable compound file.
    explicit CompoundFile(std::string_view bytes);

    // Whether the root storage holds a stream of that name (names compare ignoring ASCII case).
    bool hasStream(std::string_view name) const;
    // The whole stream of that name in the root storage; nullopt when there is none.
    // The room of the stream is drawn from memory before it is made.
    std::optional<std::string> readStream(std::string_view name, BudgetedBytes& memory) const;

private:
    struct Entry {
        std::string name; // UTF-8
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
    const Entry* findInRoot(std::string_view name) const;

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
