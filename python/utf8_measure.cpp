#include "python/utf8_measure.h"

#include <cstring>

namespace lindenmoor {

namespace {

// The end of the run of ASCII from i, read eight bytes at a time.
std::size_t asciiRunEnd(const unsigned char* bytes, std::size_t i, std::size_t size) noexcept
{
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        if (word & 0x8080808080808080u)
            break;
    }
    while (i < size && bytes[i] < 0x80)
        ++i;
    return i;
}

bool isContinuation(unsigned char byte) noexcept
{
    return (byte & 0xC0) == 0x80;
}

// The character starting at bytes[i], and its length; length 0 when the bytes are not UTF-8
// (overlong forms, surrogates and code points past U+10FFFF included).
struct Decoded {
    char32_t character;
    std::size_t length;
};

Decoded decodeAt(const unsigned char* bytes, std::size_t size, std::size_t i) noexcept
{
    const unsigned char lead = bytes[i];
    if (lead < 0x80)
        return {lead, 1};
    const std::size_t left = size - i;
    if (lead >= 0xC2 && lead <= 0xDF) {
        if (left < 2 || !isContinuation(bytes[i + 1]))
            return {0, 0};
        return {static_cast<char32_t>((lead & 0x1F) << 6 | (bytes[i + 1] & 0x3F)), 2};
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3 || !isContinuation(bytes[i + 1]) || !isContinuation(bytes[i + 2]))
            return {0, 0};
        const char32_t character = static_cast<char32_t>(
            (lead & 0x0F) << 12 | (bytes[i + 1] & 0x3F) << 6 | (bytes[i + 2] & 0x3F));
        if (character < 0x800 || (character >= 0xD800 && character <= 0xDFFF))
            return {0, 0};
        return {character, 3};
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (left < 4 || !isContinuation(bytes[i + 1]) || !isContinuation(bytes[i + 2])
            || !isContinuation(bytes[i + 3]))
            return {0, 0};
        const char32_t character = static_cast<char32_t>((lead & 0x07) << 18
            | (bytes[i + 1] & 0x3F) << 12 | (bytes[i + 2] & 0x3F) << 6 | (bytes[i + 3] & 0x3F));
        if (character < 0x10000 || character > 0x10FFFF)
            return {0, 0};
        return {character, 4};
    }
    return {0, 0};
}

template <typename Unit>
void widen(const unsigned char* bytes, std::size_t size, Unit* out) noexcept
{
    for (std::size_t i = 0; i < size;) {
        if (bytes[i] < 0x80) {
            const std::size_t end = asciiRunEnd(bytes, i, size);
            for (; i < end; ++i)
                *out++ = bytes[i];
            continue;
        }
        const Decoded decoded = decodeAt(bytes, size, i);
        *out++ = static_cast<Unit>(decoded.character);
        i += decoded.length;
    }
}

} // namespace

std::optional<Utf8Measure> measureUtf8(std::string_view text) noexcept
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    Utf8Measure measure;
    for (std::size_t i = 0; i < size; ++measure.characters) {
        if (bytes[i] < 0x80) {
            const std::size_t end = asciiRunEnd(bytes, i, size);
            measure.characters += end - i - 1;
            i = end;
            continue;
        }
        const Decoded decoded = decodeAt(bytes, size, i);
        if (decoded.length == 0)
            return std::nullopt;
        if (decoded.character > measure.widest)
            measure.widest = decoded.character;
        i += decoded.length;
    }
    return measure;
}

void widenUtf8(std::string_view measured, std::uint8_t* out) noexcept
{
    widen(reinterpret_cast<const unsigned char*>(measured.data()), measured.size(), out);
}

void widenUtf8(std::string_view measured, std::uint16_t* out) noexcept
{
    widen(reinterpret_cast<const unsigned char*>(measured.data()), measured.size(), out);
}

void widenUtf8(std::string_view measured, std::uint32_t* out) noexcept
{
    widen(reinterpret_cast<const unsigned char*>(measured.data()), measured.size(), out);
}

} // namespace lindenmoor
