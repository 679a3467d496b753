/*
 * Lower-cases UTF-8 text for case-insensitive search, folds ASCII names, and splits, joins, trims
 * and replaces strings. lowerCaseInto does the Unicode work: lowerCase and containsLowered call it
 * without origins, while LoweredText passes an origins vector so that an offset found in the
 * lowered text can be mapped back to the original. The views that splitAll and trimmedAsciiSpace
 * return point into the caller's text and live only as long as it.
 */
#include "common/text.h"

#include <algorithm>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace lindenmoor {

void lowerCaseInto(std::string& out, std::string_view text, std::vector<std::uint32_t>* origins)
{
    out.clear();
    out.reserve(text.size());
    if (origins) {
        origins->clear();
        origins->reserve(text.size());
    }
    // Notes, for each byte appended since the last note, the offset of its character.
    auto note = [&](int32_t from) {
        if (origins)
            origins->resize(out.size(), static_cast<std::uint32_t>(from));
    };
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t at = 0;
    while (at < length) {
        const unsigned char byte = bytes[at];
        // ASCII fast path with no ICU call: only A to Z change, each moved up by the distance from
        // 'A' to 'a'.
        if (byte < 0x80) {
            out.push_back(
                static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte));
            note(at);
            ++at;
            continue;
        }
        const int32_t start = at;
        UChar32 character;
        U8_NEXT(bytes, at, length, character);
        // U8_NEXT gives a negative character for an ill-formed sequence and has already moved at
        // past it, so those bytes are copied unchanged and all map to start.
        if (character < 0) {
            out.append(
                text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(at - start)));
            note(start);
            continue;
        }
        // Lower case, then simple case folding, which also gives variant forms (final sigma,
        // long s) their one form; both map one character to one character.
        const UChar32 lowered = u_foldCase(u_tolower(character), U_FOLD_CASE_DEFAULT);
        char encoded[U8_MAX_LENGTH];
        int32_t size = 0;
        // encoded holds U8_MAX_LENGTH bytes, enough for any code point, so the unchecked append
        // cannot overrun it.
        U8_APPEND_UNSAFE(encoded, size, lowered);
        out.append(encoded, static_cast<std::size_t>(size));
        note(start);
    }
}

std::string lowerCase(std::string_view text)
{
    std::string out;
    lowerCaseInto(out, text);
    return out;
}

bool containsLowered(std::string_view text, std::string_view loweredNeedle, std::string& buffer)
{
    // An empty needle matches without lowering text at all.
    if (loweredNeedle.empty())
        return true;
    lowerCaseInto(buffer, text);
    return buffer.find(loweredNeedle) != std::string::npos;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (true) {
        // An empty from would match at every position without advancing, so it counts as not found
        // and text comes back unchanged. Example: replacing "aa" by "b" in "aaa" finds offset 0
        // only and gives "ba".
        const std::size_t found = from.empty() ? std::string_view::npos : text.find(from, at);
        if (found == std::string_view::npos) {
            out.append(text.substr(at));
            return out;
        }
        out.append(text.substr(at, found - at)).append(to);
        at = found + from.size();
    }
}

} // namespace lindenmoor

namespace lindenmoor {

std::string joinWith(std::initializer_list<std::string_view> pieces, std::string_view separator)
{
    std::string joined;
    bool first = true;
    for (const std::string_view piece : pieces) {
        if (!first)
            joined.append(separator);
        joined.append(piece);
        first = false;
    }
    return joined;
}

std::vector<std::string_view> splitAll(std::string_view text, std::string_view separator)
{
    std::vector<std::string_view> pieces;
    // An empty text gives no pieces; an empty separator gives the whole text as one piece.
    // Otherwise "a,,b" split at "," gives "a", "", "b", and "a," gives "a", "".
    if (text.empty() || separator.empty())
        return text.empty() ? pieces : std::vector<std::string_view>{text};
    std::size_t start = 0;
    while (true) {
        const std::size_t found = text.find(separator, start);
        if (found == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, found - start));
        start = found + separator.size();
    }
}

LoweredText::LoweredText(std::string_view original)
    : m_originalSize(original.size())
{
    lowerCaseInto(m_lowered, original, &m_toOriginal);
    // The offsets agree when every character starts at the same offset in both texts.
    bool same = m_lowered.size() == original.size();
    for (std::size_t i = 0; same && i < m_toOriginal.size(); ++i)
        same = (i > 0 && m_toOriginal[i] == m_toOriginal[i - 1]) || m_toOriginal[i] == i;
    if (same)
        m_toOriginal.clear(); // most texts: every character kept its length
}

std::size_t LoweredText::originalOffset(std::size_t loweredOffset) const noexcept
{
    // Without a map the offsets are equal; clamping maps an end offset beyond the text to its end.
    if (m_toOriginal.empty())
        return std::min(loweredOffset, m_originalSize);
    // An offset at or past the lowered end, such as a match's end, maps to the original text's
    // end.
    return loweredOffset < m_toOriginal.size() ? m_toOriginal[loweredOffset] : m_originalSize;
}

namespace {

char asciiLower(char c) noexcept
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

void asciiLowerCaseInPlace(std::string& text) noexcept
{
    for (char& c : text)
        c = asciiLower(c);
}

std::string asciiLowerCase(std::string_view text)
{
    std::string lowered(text);
    asciiLowerCaseInPlace(lowered);
    return lowered;
}

std::string_view trimmedAsciiSpace(std::string_view text) noexcept
{
    constexpr std::string_view kSpace = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kSpace);
    // Text made only of white space gives an empty view; otherwise find_last_not_of finds a byte
    // at or after first.
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) noexcept
{
    // Different sizes can never match, since ASCII folding keeps every byte in place.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    return true;
}

} // namespace lindenmoor
