#pragma once

// The byte scans the XML tokenizer makes at every tag and text: where a name ends, where an
// attribute value's closing quote is, and where a text ends. Names and values are short and of
// every length, so a loop over bytes mostly pays for mispredicting its own end; with SSE2 (every
// x86-64) sixteen bytes are looked at in one step and the answer is found without a branch per
// byte.

#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lindenmoor::xml_scan {

// Bytes that end a name inside a tag.
constexpr bool isNameEnd(char c)
{
    switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '\r':
    case '/':
    case '>':
    case '=':
    case '<':
    case '"':
    case '\'':
        return true;
    default:
        return false;
    }
}

// What an attribute value holds that its reader must know of.
struct ValueBytes {
    bool special = false; // a reference, or white space other than ' ' (to be replaced)
    bool less = false; // a '<', which a value may not hold
};

constexpr bool isValueSpecial(char c)
{
    return c == '&' || c == '\t' || c == '\n' || c == '\r';
}

#if defined(__SSE2__)
namespace detail {

inline __m128i equal(__m128i bytes, char c)
{
    return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c));
}

inline unsigned nameEndMask(const char* at)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i spaces = _mm_or_si128(_mm_or_si128(equal(bytes, ' '), equal(bytes, '\t')),
        _mm_or_si128(equal(bytes, '\n'), equal(bytes, '\r')));
    const __m128i marks = _mm_or_si128(_mm_or_si128(equal(bytes, '/'), equal(bytes, '>')),
        _mm_or_si128(equal(bytes, '='), equal(bytes, '<')));
    const __m128i quotes = _mm_or_si128(equal(bytes, '"'), equal(bytes, '\''));
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(spaces, marks), quotes)));
}

} // namespace detail
#endif

// The position of the first byte at or after from that ends a name; data.size() if none does.
inline std::size_t nameEnd(std::string_view data, std::size_t from)
{
    std::size_t p = from;
#if defined(__SSE2__)
    for (; p + 16 <= data.size(); p += 16)
        if (const unsigned mask = detail::nameEndMask(data.data() + p))
            return p + static_cast<std::size_t>(__builtin_ctz(mask));
#endif
    while (p < data.size() && !isNameEnd(data[p]))
        ++p;
    return p;
}

// The position of the first quote at or after from; data.size() if there is none. What the
// bytes before it hold is added to seen.
inline std::size_t valueEnd(std::string_view data, std::size_t from, char quote, ValueBytes& seen)
{
    std::size_t p = from;
#if defined(__SSE2__)
    for (; p + 16 <= data.size(); p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data.data() + p));
        const auto quotes = static_cast<unsigned>(_mm_movemask_epi8(detail::equal(bytes, quote)));
        const auto special = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(detail::equal(bytes, '&'), detail::equal(bytes, '\t')),
                _mm_or_si128(detail::equal(bytes, '\n'), detail::equal(bytes, '\r')))));
        const auto less = static_cast<unsigned>(_mm_movemask_epi8(detail::equal(bytes, '<')));
        // The bytes before the quote, or all sixteen when none is among them.
        const unsigned before = quotes ? (quotes & (0u - quotes)) - 1 : 0xFFFFu;
        seen.special |= (special & before) != 0;
        seen.less |= (less & before) != 0;
        if (quotes)
            return p + static_cast<std::size_t>(__builtin_ctz(quotes));
    }
#endif
    for (; p < data.size() && data[p] != quote; ++p) {
        seen.special |= isValueSpecial(data[p]);
        seen.less |= data[p] == '<';
    }
    return p;
}

// The position of the first '<' at or after from (data.size() if there is none), and whether
// the text before it holds a reference or a CR, which must be decoded.
inline std::size_t textEnd(std::string_view data, std::size_t from, bool& needsDecoding)
{
    std::size_t p = from;
    bool decode = false;
#if defined(__SSE2__)
    for (; p + 16 <= data.size(); p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data.data() + p));
        const auto less = static_cast<unsigned>(_mm_movemask_epi8(detail::equal(bytes, '<')));
        const auto marks = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(detail::equal(bytes, '&'), detail::equal(bytes, '\r'))));
        if (less) {
            needsDecoding = decode || (marks & (less - 1)) != 0;
            return p + static_cast<std::size_t>(__builtin_ctz(less));
        }
        decode |= marks != 0;
    }
#endif
    for (; p < data.size() && data[p] != '<'; ++p)
        decode |= data[p] == '&' || data[p] == '\r';
    needsDecoding = decode;
    return p;
}

} // namespace lindenmoor::xml_scan
