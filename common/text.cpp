#include "common/text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace lindenmoor {

void lowerCaseInto(std::string& out, std::string_view text)
{
    out.clear();
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t at = 0;
    while (at < length) {
        const unsigned char byte = bytes[at];
        if (byte < 0x80) {
            out.push_back(
                static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte));
            ++at;
            continue;
        }
        const int32_t start = at;
        UChar32 character;
        U8_NEXT(bytes, at, length, character);
        if (character < 0) {
            out.append(
                text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(at - start)));
            continue;
        }
        const UChar32 lowered = u_tolower(character);
        char encoded[U8_MAX_LENGTH];
        int32_t size = 0;
        U8_APPEND_UNSAFE(encoded, size, lowered);
        out.append(encoded, static_cast<std::size_t>(size));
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
