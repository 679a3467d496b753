/*
 * Decodes UTF-8 in two passes for building a str. measureUtf8 counts characters and finds the
 * widest, refusing any malformed sequence. widenUtf8 then writes each character into one unit of
 * the chosen width. Both passes take runs of ASCII bytes whole through asciiRunEnd and decode
 * other characters with decodeAt, so widen expects text that measureUtf8 has accepted.
 */
#include "python/utf8_measure.h"

#include "common/encoding.h"

namespace lindenmoor {

namespace {

unsigned char byteAt(std::string_view text, std::size_t i) noexcept
{
    return static_cast<unsigned char>(text[i]);
}

bool isContinuation(std::string_view text, std::size_t i) noexcept
{
    return (byteAt(text, i) & 0xC0) == 0x80;
}

// The character starting at text[i], and its length; length 0 when the bytes are not UTF-8
// (overlong forms, surrogates and code points past U+10FFFF included).
struct Decoded {
    char32_t character;
    std::size_t length;
};

Decoded decodeAt(std::string_view text, std::size_t i) noexcept
{
    const unsigned char lead = byteAt(text, i);
    if (lead < 0x80)
        return {lead, 1};
    const std::size_t left = text.size() - i;
    // C0 and C1 could only start overlong two-byte forms, so two-byte leads begin at C2. Example:
    // C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    if (lead >= 0xC2 && lead <= 0xDF) {
        if (left < 2 || !isContinuation(text, i + 1))
            return {0, 0};
        return {static_cast<char32_t>((lead & 0x1F) << 6 | (byteAt(text, i + 1) & 0x3F)), 2};
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3 || !isContinuation(text, i + 1) || !isContinuation(text, i + 2))
            return {0, 0};
        const auto character = static_cast<char32_t>((lead & 0x0F) << 12
            | (byteAt(text, i + 1) & 0x3F) << 6 | (byteAt(text, i + 2) & 0x3F));
        // Below 0x800 the character would have fitted in two bytes (an overlong form); D800 to
        // DFFF are surrogates.
        if (character < 0x800 || (character >= 0xD800 && character <= 0xDFFF))
            return {0, 0};
        return {character, 3};
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (left < 4 || !isContinuation(text, i + 1) || !isContinuation(text, i + 2)
            || !isContinuation(text, i + 3))
            return {0, 0};
        const auto character = static_cast<char32_t>((lead & 0x07) << 18
            | (byteAt(text, i + 1) & 0x3F) << 12 | (byteAt(text, i + 2) & 0x3F) << 6
            | (byteAt(text, i + 3) & 0x3F));
        // Lead F4 with a second byte of 90 or more passes the lead test but lands above 0x10FFFF
        // here.
        if (character < 0x10000 || character > 0x10FFFF)
            return {0, 0};
        return {character, 4};
    }
    return {0, 0};
}

template <typename Unit> void widen(std::string_view text, Unit* out) noexcept
{
    for (std::size_t i = 0; i < text.size();) {
        if (byteAt(text, i) < 0x80) {
            const std::size_t end = asciiRunEnd(text, i);
            for (; i < end; ++i)
                *out++ = byteAt(text, i);
            continue;
        }
        const Decoded decoded = decodeAt(text, i);
        *out++ = static_cast<Unit>(decoded.character);
        i += decoded.length;
    }
}

} // namespace

std::optional<Utf8Measure> measureUtf8(std::string_view text) noexcept
{
    Utf8Measure measure;
    // characters grows by one per pass; an ASCII run adds its length less one, and the pass's own
    // increment completes it. Example: "ab" then C3 A9 counts 2 for the run and 1 for the é,
    // giving 3 characters with widest 0xE9.
    for (std::size_t i = 0; i < text.size(); ++measure.characters) {
        if (byteAt(text, i) < 0x80) {
            const std::size_t end = asciiRunEnd(text, i);
            measure.characters += end - i - 1;
            i = end;
            continue;
        }
        const Decoded decoded = decodeAt(text, i);
        if (decoded.length == 0)
            return std::nullopt;
        // widest stays 0 for all-ASCII text, which the caller takes as ASCII.
        if (decoded.character > measure.widest)
            measure.widest = decoded.character;
        i += decoded.length;
    }
    return measure;
}

void widenUtf8(std::string_view measured, std::uint8_t* out) noexcept
{
    widen(measured, out);
}

void widenUtf8(std::string_view measured, std::uint16_t* out) noexcept
{
    widen(measured, out);
}

void widenUtf8(std::string_view measured, std::uint32_t* out) noexcept
{
    widen(measured, out);
}

} // namespace lindenmoor
