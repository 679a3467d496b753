#include "word/doc/doc_list_labels.h"

#include "common/encoding.h"
#include "word/model/list_counter.h"

#include <algorithm>

namespace lindenmoor {

namespace {

// A list counter in a list level's number format (nfc); others show as numbers.
std::string formatNumber(int value, int format)
{
    switch (format) {
    case 1:
        return formatCounter(value, CounterStyle::UpperRoman);
    case 2:
        return formatCounter(value, CounterStyle::LowerRoman);
    case 3:
        return formatCounter(value, CounterStyle::UpperLetter);
    case 4:
        return formatCounter(value, CounterStyle::LowerLetter);
    case 22:
        return formatCounter(value, CounterStyle::DecimalZero);
    case 255:
        return formatCounter(value, CounterStyle::None);
    default:
        return formatCounter(value, CounterStyle::Decimal);
    }
}

} // namespace

std::optional<DocListCounters::Label> DocListCounters::next(int listFormat, int paragraphLevel)
{
    const int levelIndex = std::clamp(paragraphLevel, 0, kLevels - 1);
    std::uint32_t list = 0;
    const DocListLevel* level = m_formatting.listLevel(listFormat, levelIndex, &list);
    if (!level)
        return std::nullopt;
    auto& counters = m_counters[list];
    auto& counter = counters[static_cast<std::size_t>(levelIndex)];
    const std::optional<int> restart = m_formatting.listRestart(listFormat, levelIndex);
    if (restart && m_restarted.insert({listFormat, levelIndex}).second)
        counter = *restart;
    else
        counter = counter ? *counter + 1 : level->start;
    for (std::size_t deeper = static_cast<std::size_t>(levelIndex) + 1; deeper < counters.size();
         ++deeper)
        counters[deeper].reset();

    Label label{level, {}};
    for (const char16_t c : level->text) {
        if (c < kLevels) {
            const DocListLevel* shown
                = m_formatting.listLevel(listFormat, static_cast<int>(c), nullptr);
            const int value = counters[c].value_or(shown ? shown->start : 1);
            label.text += formatNumber(value, shown ? shown->numberFormat : 0);
        } else {
            appendUtf8(label.text, c);
        }
    }
    return label;
}

} // namespace lindenmoor
