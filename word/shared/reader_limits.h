#pragma once

#include <cstddef>

// Bounds on what a reader accepts, so that no file can make it run out of memory or time.
namespace lindenmoor::limits {

inline constexpr std::size_t kMaxFileBytes = std::size_t{1} << 30; // 1 GiB
inline constexpr std::size_t kMaxDocumentTextBytes = std::size_t{256} << 20; // 256 MiB
inline constexpr std::size_t kMaxZipEntries = 100'000;
// Uncompressed, per part; what a document's parts unpack to together is bounded by its
// ReadingBudget.
inline constexpr std::size_t kMaxPartBytes = std::size_t{1} << 30;
// A part may unpack to at most this many times its packed size, once past the floor below:
// real documents stay far under it, zip bombs go far over.
inline constexpr std::size_t kMaxCompressionRatio = 1000;
inline constexpr std::size_t kCompressionRatioFloor = std::size_t{10} << 20;
inline constexpr std::size_t kMaxXmlDepth = 512;
// RTF groups nest as deep as this much of their formatting state takes: real e-mails saved
// as RTF go thousands deep.
inline constexpr std::size_t kMaxRtfGroupStateBytes = std::size_t{32} << 20; // 32 MiB
inline constexpr std::size_t kMaxFootnotes = 1'000'000;
inline constexpr std::size_t kMaxPieces = 1'000'000; // Word 97-2003 piece table entries

} // namespace lindenmoor::limits
