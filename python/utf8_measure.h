#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace lindenmoor {

// What a str of UTF-8 text needs: its number of characters and its widest one.
struct Utf8Measure {
    std::size_t characters = 0;
    char32_t widest = 0; // below 0x80: the text is ASCII
};

// The measure of text; nullopt when it is not UTF-8 (overlong forms, surrogates and code
// points past U+10FFFF included).
std::optional<Utf8Measure> measureUtf8(std::string_view text) noexcept;

// The characters of measured text, each in one unit wide enough for the widest.
void widenUtf8(std::string_view measured, std::uint8_t* out) noexcept;
void widenUtf8(std::string_view measured, std::uint16_t* out) noexcept;
void widenUtf8(std::string_view measured, std::uint32_t* out) noexcept;

} // namespace lindenmoor
