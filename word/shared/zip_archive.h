#pragma once

#include "common/reading_budget.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct zip;
struct zip_file;

namespace lindenmoor {

// Reads one entry of a ZipArchive in chunks, within the limits on a part's size and on its
// compression ratio, drawing on the budget of the document being read (ReadingBudget) for
// what it unpacks and the memory it holds. A deflated part of a size the archive states, up
// to kMaxWholeInflateBytes, is inflated at once (libdeflate) and must come to exactly that
// size; larger parts stream through zlib, their ratio checked against the packed bytes used
// so far. A size the archive states over a limit is refused before anything is unpacked, and
// a part must come to the size stated and match its checksum.
class ZipEntryReader {
public:
    // archiveBytes: the size of the whole archive, which no packed part can pass.
    ZipEntryReader(zip* archive, std::size_t archiveBytes, std::uint64_t index, std::string name);
    ~ZipEntryReader();
    ZipEntryReader(const ZipEntryReader&) = delete;
    ZipEntryReader& operator=(const ZipEntryReader&) = delete;

    // Up to size bytes into to; 0 at the end. Throws Error on damage or past a limit.
    std::size_t read(char* to, std::size_t size);

    const std::string& name() const noexcept { return m_name; }
    // The whole part, when it was inflated at once and nothing of it has been read yet.
    std::optional<std::string_view> whole() const noexcept
    {
        if (m_kind != Kind::Whole || m_wholeAt != 0)
            return std::nullopt;
        return std::string_view(m_whole.get(), m_wholeSize);
    }

    static constexpr std::size_t kMaxWholeInflateBytes = std::size_t{64} << 20;

private:
    enum class Kind {
        Whole, // inflated at once, handed out by read()
        Inflated, // streamed through zlib
        Stored, // the packed bytes are the part
        Decoded, // another method: libzip unpacks it
    };
    struct Inflater;

    // Refuses a part that states a size over a limit, or a ratio past the limit.
    void checkStatedSize(std::size_t size) const;
    void inflateWhole(
        zip* archive, std::uint64_t index, std::size_t packed, std::size_t size, std::uint32_t crc);
    // raw: the packed bytes as they lie; otherwise as libzip unpacks them.
    void open(zip* archive, std::uint64_t index, bool raw);
    std::size_t readInflated(char* to, std::size_t size);
    std::size_t readPacked(char* to, std::size_t size);
    // Counts bytes unpacked, packedSoFar of the packed bytes used for them so far, against the
    // limits; throws Error past one.
    void account(std::size_t bytes, std::size_t packedSoFar);
    // At the end of the part: the size and checksum stated must be the ones read.
    void checkComplete() const;

    std::string m_name;
    Kind m_kind = Kind::Decoded;
    std::unique_ptr<char[]> m_whole;
    BudgetedBytes m_wholeMemory;
    std::size_t m_wholeSize = 0;
    std::size_t m_wholeAt = 0;
    zip_file* m_file = nullptr;
    std::unique_ptr<Inflater> m_inflater;
    std::size_t m_total = 0; // bytes unpacked so far
    std::size_t m_packed = 0; // the packed size the archive states
    std::optional<std::size_t> m_statedSize;
    std::optional<std::uint32_t> m_statedCrc;
    std::uint32_t m_crc = 0; // of what was unpacked so far, when it is checked here
    bool m_ended = false;
};

// A zip archive held in memory (the bytes must outlive it), read-only.
class ZipArchive {
public:
    // Throws Error when bytes are not a readable zip archive.
    explicit ZipArchive(std::string_view bytes);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // The index of the entry called name, ignoring case as package part names do.
    std::optional<std::uint64_t> find(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name).has_value(); }

    std::uint64_t entryCount() const;
    ZipEntryReader open(std::uint64_t index) const;
    // The whole entry, its room drawn from memory when given (as it grows).
    std::string readAll(std::uint64_t index, BudgetedBytes* memory = nullptr) const;
    // What tells the entry's content apart from any other's without unpacking it: how it is
    // packed, its size and checksum, and its packed bytes. Empty when it is packed in more
    // than maxPacked bytes, or cannot be read.
    std::string fingerprint(std::uint64_t index, std::size_t maxPacked) const;

private:
    zip* m_archive = nullptr;
    std::size_t m_bytes = 0;
};

// A zip archive of entries (name, content) as they are, stored without compression, in the
// order given. Throws Error when an entry cannot be added (two of one name, say).
struct ZipEntry {
    std::string name;
    std::string content;
};
std::string storedZipArchive(const std::vector<ZipEntry>& entries);

} // namespace lindenmoor
