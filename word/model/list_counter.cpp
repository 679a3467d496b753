#include "word/model/list_counter.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace lindenmoor {

namespace {

std::string romanNumeral(int value)
{
    static constexpr std::pair<int, std::string_view> kNumerals[]
        = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
            {40, "xl"}, {10, "x"}, {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"}};
    std::string text;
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
    return std::string(
        static_cast<std::size_t>((value - 1) / 26 + 1), static_cast<char>('a' + (value - 1) % 26));
}

std::string upperCased(std::string text)
{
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
    return {};
}

} // namespace lindenmoor
