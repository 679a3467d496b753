/*
 * Writes 16- and 32-bit numbers low byte first at a given offset of a byte string, and grows the
 * string with zero bytes when a write runs past its end. A 32-bit value is written as two 16-bit
 * halves, low half first, and the append forms write at the current end.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Little-endian numbers written into the bytes of a file being made.
namespace lindenmoor::samples {

inline void put16(std::string& bytes, std::size_t at, std::uint32_t value)
{
    // The string grows only when the write reaches past its end, so writing inside existing bytes
    // keeps the size; writing at 10 into 5 bytes fills bytes 5 to 9 with zeros first.
    if (bytes.size() < at + 2)
        bytes.resize(at + 2, '\0');
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

inline void put32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    put16(bytes, at, value & 0xFFFF);
    put16(bytes, at + 2, value >> 16);
}

inline void append16(std::string& bytes, std::uint32_t value)
{
    put16(bytes, bytes.size(), value);
}

inline void append32(std::string& bytes, std::uint32_t value)
{
    put32(bytes, bytes.size(), value);
}

inline void padTo(std::string& bytes, std::size_t multiple)
{
    // Rounds the size up to the next multiple: size 5 with multiple 4 gives (5 + 3) / 4 * 4 = 8,
    // and a size of 8 stays 8.
    bytes.resize((bytes.size() + multiple - 1) / multiple * multiple, '\0');
}

} // namespace lindenmoor::samples
