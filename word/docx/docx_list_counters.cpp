#include "word/docx/docx_list_counters.h"

#include "common/encoding.h"
#include "word/docx/docx_style_sheet.h"
#include "word/model/list_counter.h"

#include <algorithm>
#include <string_view>

namespace lindenmoor {

namespace {

// A list counter in a numbering level's format (w:numFmt); others show as numbers.
std::string formatCounter(int value, std::string_view format)
{
    const CounterStyle style = format == "lowerRoman" ? CounterStyle::LowerRoman
        : format == "upperRoman"                      ? CounterStyle::UpperRoman
        : format == "lowerLetter"                     ? CounterStyle::LowerLetter
        : format == "upperLetter"                     ? CounterStyle::UpperLetter
        : format == "decimalZero"                     ? CounterStyle::DecimalZero
                                                      : CounterStyle::Decimal;
    return lindenmoor::formatCounter(value, style);
}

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
        return U'\u2022'; // •
    }
}

} // namespace

std::string DocxListCounters::next(int numberingId, int level)
{
    level = std::clamp(level, 0, kMaxLevels - 1);
    auto& counters = m_counters[numberingId];
    auto& counter = counters[static_cast<std::size_t>(level)];
    counter = counter ? counter + 1 : m_sheet.numberingStart(numberingId, level);
    for (int deeper = level + 1; deeper < kMaxLevels; ++deeper)
        counters[static_cast<std::size_t>(deeper)] = 0;

    const NumberingLevel* list = m_sheet.numberingLevel(numberingId, level);
    if (!list || list->format == "none")
        return {};
    std::string text;
    const std::string_view pattern = list->text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1'
            && pattern[i + 1] <= '9') {
            const int of = pattern[++i] - '1';
            const NumberingLevel* other = m_sheet.numberingLevel(numberingId, of);
            const int value = counters[static_cast<std::size_t>(of)]
                ? counters[static_cast<std::size_t>(of)]
                : m_sheet.numberingStart(numberingId, of);
            text += formatCounter(value, other ? std::string_view(other->format) : "decimal");
        } else {
            text.push_back(pattern[i]);
        }
    }
    return text;
}

std::string labelAsText(std::string label)
{
    if (label.find("\xEF\x80") == std::string::npos && label.find("\xEF\x81") == std::string::npos
        && label.find("\xEF\x82") == std::string::npos
        && label.find("\xEF\x83") == std::string::npos)
        return label;
    std::string text;
    for (const char32_t c : utf32Of(label))
        appendUtf8(text, c >= 0xF000 && c <= 0xF0FF ? symbolBullet(c) : c);
    return text;
}

} // namespace lindenmoor
