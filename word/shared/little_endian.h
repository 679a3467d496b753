/*
 * Reads fixed-width unsigned numbers and byte ranges from a file's bytes. Any read that would run
 * past the end throws the damaged-document Error, naming the field that was being read.
 */
#pragma once

#include "word/shared/read_errors.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Reading little-endian numbers out of a file's bytes, every read checked against their end.
namespace lindenmoor::le {

template <class T> T read(std::string_view bytes, std::uint64_t offset, const char* what)
{
    // Testing offset first lets the subtraction stand in for offset + size, which could overflow.
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T))
        throwDamaged(std::string(what) + " lies outside the file");
    T value = 0;
    // Byte i is shifted by 8·i, so bytes 34 12 read as 0x1234. The cast through unsigned char
    // stops bytes of 0x80 and above from sign-extending.
    for (std::size_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<T>(
            static_cast<T>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i));
    return value;
}

inline std::uint8_t u8(std::string_view bytes, std::uint64_t offset, const char* what)
{
    return read<std::uint8_t>(bytes, offset, what);
}
inline std::uint16_t u16(std::string_view bytes, std::uint64_t offset, const char* what)
{
    return read<std::uint16_t>(bytes, offset, what);
}
inline std::uint32_t u32(std::string_view bytes, std::uint64_t offset, const char* what)
{
    return read<std::uint32_t>(bytes, offset, what);
}
inline std::uint64_t u64(std::string_view bytes, std::uint64_t offset, const char* what)
{
    return read<std::uint64_t>(bytes, offset, what);
}

// bytes[offset, offset + size), or Error when that runs past the end.
inline std::string_view slice(
    std::string_view bytes, std::uint64_t offset, std::uint64_t size, const char* what)
{
    if (offset > bytes.size() || bytes.size() - offset < size)
        throwDamaged(std::string(what) + " lies outside the file");
    // The check keeps offset and size within bytes.size(), so narrowing them to size_t loses
    // nothing.
    return bytes.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
}

} // namespace lindenmoor::le
