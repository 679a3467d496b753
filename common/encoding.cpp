/*
 * Converts text between byte forms: UTF-8 checking and repair, Windows-1252 and UTF-16 to UTF-8,
 * UTF-8 to code points, and base64 both ways. The byte scans try SSE2 blocks of sixteen bytes when
 * compiled for it, then eight-byte words, then single bytes. isValidUtf8 skips ASCII with
 * asciiRunEnd and hands the rest to ICU's U8_NEXT. withReplacementCharacters copies valid input
 * unchanged and otherwise decodes it with utf32Of and re-encodes it with appendUtf8, so each
 * malformed sequence becomes U+FFFD. No function keeps state between calls.
 */
#include "common/encoding.h"

#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lindenmoor {

namespace {

// The index in the standard base64 alphabet, or -1 for any other character, '=' included, which
// decodeBase64 then skips.
int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

constexpr char32_t kReplacement = 0xFFFD;

// 0x80 to 0x9F; the rest of Windows-1252 equals Latin-1.
constexpr char32_t kWindows1252High[32] = {
    0x20AC,
    0x0081,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0x008D,
    0x017D,
    0x008F,
    0x0090,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0x009D,
    0x017E,
    0x0178,
};

} // namespace

void appendUtf8(std::string& out, char32_t codePoint)
{
    // Lone surrogates cannot be written in UTF-8 and nothing exists past U+10FFFF, so both are
    // replaced before a length is chosen.
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        codePoint = kReplacement;
    // The byte count follows the range. For example, U+00E9 takes two bytes: 0xC0 | 3 = 0xC3, then
    // 0x80 | 0x29 = 0xA9.
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

std::size_t asciiRunEnd(std::string_view bytes, std::size_t from) noexcept
{
    const char* const data = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t i = from;
#if defined(__SSE2__)
    // movemask gathers the top bit of each of the 16 bytes, so a nonzero mask means a byte of 0x80
    // or more, and its lowest set bit is that byte's index.
    for (; i + 16 <= size; i += 16)
        if (const int high
            = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i))))
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(high)));
#endif
    // memcpy reads the word without an alignment requirement. A word holding a high byte stops
    // this loop, and the byte loop below finds the byte's exact place. A from at or past the end
    // is returned as it is.
    std::uint64_t word = 0;
    while (i + sizeof word <= size
        && (std::memcpy(&word, data + i, sizeof word), (word & 0x8080808080808080u) == 0))
        i += sizeof word;
    while (i < size && static_cast<unsigned char>(data[i]) < 0x80)
        ++i;
    return i;
}

bool containsLineEnd(std::string_view bytes) noexcept
{
    const char* const data = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    for (; i + 16 <= size; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        // One OR of the two comparisons lets a single mask test cover both characters, and a tail
        // shorter than 16 bytes falls to the byte loop.
        if (_mm_movemask_epi8(_mm_or_si128(
                _mm_cmpeq_epi8(chunk, lineFeed), _mm_cmpeq_epi8(chunk, carriageReturn))))
            return true;
    }
#endif
    for (; i < size; ++i)
        if (data[i] == '\n' || data[i] == '\r')
            return true;
    return false;
}

bool isValidUtf8(std::string_view bytes) noexcept
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto length = static_cast<int64_t>(bytes.size());
    int64_t at = 0;
    while (at < length) {
        if (data[at] < 0x80) {
            at = static_cast<int64_t>(asciiRunEnd(bytes, static_cast<std::size_t>(at)));
            continue;
        }
        UChar32 character;
        // U8_NEXT moves at past one whole sequence and gives a negative value for a malformed one,
        // which ends the check there.
        U8_NEXT(data, at, length, character);
        if (character < 0)
            return false;
    }
    return true;
}

std::string withReplacementCharacters(std::string_view bytes)
{
    if (isValidUtf8(bytes))
        return std::string(bytes);
    std::string out;
    // Each U+FFFD takes three bytes where a bad byte took one, so a little room is added.
    out.reserve(bytes.size() + 8);
    for (const char32_t c : utf32Of(bytes))
        appendUtf8(out, c);
    return out;
}

char32_t windows1252ToUnicode(unsigned char byte) noexcept
{
    // Only 0x80 to 0x9F need the table, because every other byte is already its own code point.
    return byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte;
}

std::string windows1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (value < 0x80)
            out.push_back(byte);
        else
            appendUtf8(out, windows1252ToUnicode(value));
    }
    return out;
}

std::string utf16ToUtf8(std::string_view bytes, bool bigEndian)
{
    // Each unit of two bytes gives at most three of UTF-8 (a pair of four gives four).
    std::string out(bytes.size() / 2 * 3 + 3, '\0');
    // to points past the last byte written, and the string is cut back to it at the end. put skips
    // appendUtf8's checks because every value passed to it is already a valid scalar value.
    char* to = out.data();
    const auto put = [&](char32_t c) {
        if (c < 0x80) {
            *to++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *to++ = static_cast<char>(0xC0 | (c >> 6));
            *to++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *to++ = static_cast<char>(0xE0 | (c >> 12));
            *to++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *to++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *to++ = static_cast<char>(0xF0 | (c >> 18));
            *to++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *to++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *to++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    };
    const auto unitAt = [&](std::size_t at) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[at]);
        const auto b = static_cast<unsigned char>(bytes[at + 1]);
        // Bytes 0x41 0x00 give 0x0041 in little-endian order and 0x4100 in big-endian order.
        return bigEndian ? (a << 8) | b : (b << 8) | a;
    };
    std::size_t at = 0;
    // at + 1 < size makes sure both bytes of a unit exist. An odd last byte is left for the check
    // after the loop.
    while (at + 1 < bytes.size()) {
        const char32_t unit = unitAt(at);
        at += 2;
        if (unit < 0xD800 || unit > 0xDFFF) {
            put(unit);
            continue;
        }
        // A high surrogate followed by a low one forms one code point: D83D then DE00 give 0x10000
        // + 0xF400 + 0x200 = 0x1F600. A high surrogate with no low one after it is replaced alone,
        // and the following unit is read again on its own.
        if (unit <= 0xDBFF && at + 1 < bytes.size()) {
            const char32_t low = unitAt(at);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                at += 2;
                put(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                continue;
            }
        }
        put(kReplacement); // a lone surrogate
    }
    if (at < bytes.size())
        put(kReplacement);
    out.resize(static_cast<std::size_t>(to - out.data()));
    return out;
}

std::u32string utf32Of(std::string_view utf8)
{
    std::u32string decoded;
    appendUtf32(decoded, utf8);
    return decoded;
}

void appendUtf32(std::u32string& out, std::string_view utf8)
{
    out.reserve(out.size() + utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        UChar32 c = 0;
        // Each invalid sequence gives one U+FFFD, and decoding goes on after it.
        U8_NEXT(utf8.data(), at, utf8.size(), c);
        out.push_back(c < 0 ? kReplacement : static_cast<char32_t>(c));
    }
}

std::string decodeBase64(std::string_view text)
{
    std::string out;
    out.reserve(text.size() / 4 * 3);
    // bits gathers 6 bits per character, and once 8 or more are pending, the top 8 form the next
    // byte. 'T' (19) and 'Q' (16) give 1232 in 12 bits, and 1232 >> 4 = 77, the byte 'M'. The 4
    // bits left over are dropped.
    unsigned bits = 0;
    int count = 0;
    for (const char c : text) {
        const int value = base64Value(c);
        if (value < 0)
            continue;
        bits = (bits << 6) | static_cast<unsigned>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    return out;
}

void appendBase64(std::string_view bytes, std::string& out)
{
    static constexpr char kAlphabet[]
        = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::size_t at = 0;
    // Three bytes make 24 bits, which are read out as four 6-bit indexes from the top.
    for (; at + 3 <= bytes.size(); at += 3) {
        const unsigned group = static_cast<unsigned char>(bytes[at]) << 16
            | static_cast<unsigned char>(bytes[at + 1]) << 8
            | static_cast<unsigned char>(bytes[at + 2]);
        for (const int shift : {18, 12, 6, 0})
            out.push_back(kAlphabet[(group >> shift) & 0x3F]);
    }
    // One or two leftover bytes still make four characters padded with '=': one byte 'M' gives
    // "TQ==".
    if (const std::size_t left = bytes.size() - at) {
        unsigned group = static_cast<unsigned char>(bytes[at]) << 16;
        if (left == 2)
            group |= static_cast<unsigned char>(bytes[at + 1]) << 8;
        out.push_back(kAlphabet[(group >> 18) & 0x3F]);
        out.push_back(kAlphabet[(group >> 12) & 0x3F]);
        out.push_back(left == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=');
        out.push_back('=');
    }
}

} // namespace lindenmoor
