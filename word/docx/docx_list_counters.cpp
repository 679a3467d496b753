/*
 * Advances Word-style list counters and builds label text for each list paragraph. next() either
 * starts a level at the sheet's start value or adds one to it, then clears every deeper level of
 * the same list. It then expands the level's text, turning each %N into the counter of level N-1,
 * shown in that level's number format. Formats other than Roman, letter and decimalZero are shown
 * as decimal.
 */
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

} // namespace

std::string DocxListCounters::next(int numberingId, int level)
{
    level = std::clamp(level, 0, kMaxLevels - 1);
    auto& counters = m_counters[numberingId];
    auto& counter = counters[static_cast<std::size_t>(level)];
    // A counter of 0 means not started yet, so its first use takes the level's start value.
    counter = counter ? counter + 1 : m_sheet.numberingStart(numberingId, level);
    for (int deeper = level + 1; deeper < kMaxLevels; ++deeper)
        counters[static_cast<std::size_t>(deeper)] = 0;

    const NumberingLevel* list = m_sheet.numberingLevel(numberingId, level);
    // The counter has already moved on, so a hidden or missing level still counts the paragraph.
    if (!list || list->format == "none")
        return {};
    std::string text;
    const std::string_view pattern = list->text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1'
            && pattern[i + 1] <= '9') {
            // %1 names level 0. Example: text "%1.%2." with counters 3 and 2 gives "3.2.".
            const int of = pattern[++i] - '1';
            const NumberingLevel* other = m_sheet.numberingLevel(numberingId, of);
            // A named level that has not been counted yet shows its start value.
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

} // namespace lindenmoor
