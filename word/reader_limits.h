#pragma once

#include <cstddef>

// Bounds on what a reader accepts, so that no file can make it run out of memory or time.
namespace lindenmoor::limits {

inline constexpr std::size_t kMaxFileBytes = std::size_t{1} << 30; // 1 GiB
inline constexpr std::size_t kMaxDocumentTextBytes = std::size_t{256} << 20; // 256 MiB
inline constexpr std::size_t kMaxZipEntries = 100'000;
inline constexpr std::size_t kMaxPartBytes = std::size_t{1} << 30; // uncompressed, per part
inline constexpr std::size_t kMaxXmlDepth = 512;

} // namespace lindenmoor::limits
