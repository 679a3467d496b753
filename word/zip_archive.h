#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct zip;
struct zip_file;

namespace lindenmoor {

// Reads one entry of a ZipArchive in chunks, within the limits on a part's size, on its
// compression ratio and on all a package unpacks to. A deflated part of a size the archive
// states, up to kMaxWholeInflateBytes, is inflated at once (libdeflate) and must come to
// exactly that size; larger parts stream through zlib.
class ZipEntryReader {
public:
    // archiveBytes: the size of the whole archive, which no packed part can pass.
    ZipEntryReader(zip* archive, std::size_t archiveBytes, std::uint64_t index, std::string name,
        std::size_t& packageTotal);
    ~ZipEntryReader();
    ZipEntryReader(const ZipEntryReader&) = delete;
    ZipEntryReader& operator=(const ZipEntryReader&) = delete;

    // Up to size bytes into to; 0 at the end. Throws Error on damage or past the limit.
    std::size_t read(char* to, std::size_t size);

    const std::string& name() const noexcept { return m_name; }
    // The whole part, when it was inflated at once and nothing of it has been read yet.
    std::optional<std::string_view> whole() const noexcept
    {
        if (!m_readsWhole || m_wholeAt != 0)
            return std::nullopt;
        return std::string_view(m_whole.get(), m_wholeSize);
    }

    static constexpr std::size_t kMaxWholeInflateBytes = std::size_t{64} << 20;

private:
    // Counts bytes unpacked against the limits; throws Error past one.
    void account(std::size_t bytes);
    void inflateWhole(zip* archive, std::uint64_t index, std::size_t packed, std::size_t size,
        std::uint32_t crc);

    std::unique_ptr<char[]> m_whole; // the part inflated at once, handed out by read()
    std::size_t m_wholeSize = 0;
    std::size_t m_wholeAt = 0;
    bool m_readsWhole = false;
    zip_file* m_file = nullptr;
    std::string m_name;
    std::size_t m_total = 0;
    std::size_t m_packed = 0;
    std::size_t& m_packageTotal; // everything unpacked from the archive so far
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
    // The whole entry; for the small parts that describe a package.
    std::string readAll(std::uint64_t index) const;
    // What tells the entry's content apart from any other's without unpacking it: how it is
    // packed, its size and checksum, and its packed bytes. Empty when it is packed in more
    // than maxPacked bytes, or cannot be read.
    std::string fingerprint(std::uint64_t index, std::size_t maxPacked) const;

private:
    zip* m_archive = nullptr;
    std::size_t m_bytes = 0;
    mutable std::size_t m_unpacked = 0;
};

} // namespace lindenmoor
