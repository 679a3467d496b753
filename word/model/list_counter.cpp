/*
 * Turns list counter values into label text and maps symbol-font bullets to Unicode characters.
 * formatCounter picks a form by CounterStyle, making roman numerals and letters in lower case and
 * upper-casing them for the upper styles. labelAsText rewrites only labels holding characters from
 * U+F000 to U+F0FF, returning others as they came.
 */
#include "word/model/list_counter.h"

#include "common/encoding.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace lindenmoor {

namespace {

std::string romanNumeral(int value)
{
    // Greedy from the largest value, subtractive pairs included: 1994 gives m, cm, xc, iv,
    // "mcmxciv".
    static constexpr std::pair<int, std::string_view> kNumerals[]
        = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
            {40, "xl"}, {10, "x"}, {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"}};
    std::string text;
    // Values outside 1 to 3999 take the nearest end, so 0 gives "i".
    value = std::clamp(value, 1, 3999);
    for (const auto& [amount, numeral] : kNumerals)
        while (value >= amount) {
            text += numeral;
            value -= amount;
        }
    return text;
}

std::string letters(int value)
{
    value = std::max(value, 1);
    // Letters repeat past z: 27 gives "aa" and 28 gives (28-1)/26+1 = 2 copies of 'a'+(27%26),
    // "bb".
    return std::string(
        static_cast<std::size_t>((value - 1) / 26 + 1), static_cast<char>('a' + (value - 1) % 26));
}

std::string upperCased(std::string text)
{
    // Only ASCII a to z change, which is all roman numerals and letters hold.
    std::transform(text.begin(), text.end(), text.begin(),
        [](char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); });
    return text;
}

} // namespace

std::string formatCounter(int value, CounterStyle style)
{
    switch (style) {
    case CounterStyle::Decimal:
        return std::to_string(value);
    case CounterStyle::DecimalZero: {
        std::string text = std::to_string(value);
        // One leading zero below ten: 7 gives "07".
        if (value < 10)
            text.insert(0, 1, '0');
        return text;
    }
    case CounterStyle::LowerRoman:
        return romanNumeral(value);
    case CounterStyle::UpperRoman:
        return upperCased(romanNumeral(value));
    case CounterStyle::LowerLetter:
        return letters(value);
    case CounterStyle::UpperLetter:
        return upperCased(letters(value));
    case CounterStyle::None:
        break;
    }
    // None gives no counter text.
    return {};
}

namespace {

// What the bullets of Symbol and Wingdings show, by their character in the font.
char32_t symbolBullet(char32_t character)
{
    switch (character) {
    case 0xF0A7:
        return U'\u25AA'; // ▪
    case 0xF0D8:
        return U'\u27A2'; // ➢
    case 0xF076:
        return U'\u2756'; // ❖
    case 0xF0FC:
        return U'\u2713'; // ✓
    case 0xF06E:
        return U'\u25A0'; // ■
    default:
        // Any other character of the range shows as a plain bullet.
        return U'\u2022'; // •
    }
}

} // namespace

std::string labelAsText(std::string label)
{
    // In UTF-8, U+F000 to U+F0FF start with one of these pairs of bytes.
    if (label.find("\xEF\x80") == std::string::npos && label.find("\xEF\x81") == std::string::npos
        && label.find("\xEF\x82") == std::string::npos
        && label.find("\xEF\x83") == std::string::npos)
        return label;
    std::string text;
    // Decoded only when such bytes are found; each character in the range becomes its bullet, the
    // rest pass unchanged.
    for (const char32_t c : utf32Of(label))
        appendUtf8(text, c >= 0xF000 && c <= 0xF0FF ? symbolBullet(c) : c);
    return text;
}

} // namespace lindenmoor
