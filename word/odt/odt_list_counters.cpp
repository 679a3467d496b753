/*
 * Keeps the open lists and per-style counters so each list paragraph learns its level and, when it
 * starts a numbered item, its label. Calls come in document order: startList on each text:list,
 * startItem on each item, paragraph on each paragraph, and endList on each close. Counters are
 * kept by list style name and last across lists, so a list that continues another picks up its
 * numbers. The labels are built from the counters and the level's format.
 */
#include "word/odt/odt_list_counters.h"

#include "common/encoding.h"
#include "word/model/list_counter.h"
#include "word/odt/odt_namespaces.h"

#include <algorithm>
#include <charconv>

namespace lindenmoor {

namespace {

using odf::kTextNs;

// A list counter in an OpenDocument number format: "1", "a", "A", "i", "I"; "" shows nothing.
std::string formatNumber(int value, std::string_view format)
{
    // Any other format, "1" included, is decimal.
    const CounterStyle style = format.empty() ? CounterStyle::None
        : format == "i"                       ? CounterStyle::LowerRoman
        : format == "I"                       ? CounterStyle::UpperRoman
        : format == "a"                       ? CounterStyle::LowerLetter
        : format == "A"                       ? CounterStyle::UpperLetter
                                              : CounterStyle::Decimal;
    return formatCounter(value, style);
}

} // namespace

void OdtListCounters::startList(const XmlAttributes& attributes)
{
    List list;
    // Nesting deeper than kMaxLevel stays at kMaxLevel, so level - 1 always indexes the ten
    // counters. For example, a list nested twelve deep counts as level 10.
    list.level = m_lists.empty() ? 1 : std::min(m_lists.back().level + 1, kMaxLevel);
    list.style = std::string(attributes.find(kTextNs, "style-name").value_or(""));
    // A nested list without its own style numbers with its outer list's style.
    if (list.style.empty() && !m_lists.empty())
        list.style = m_lists.back().style;
    // continue-list counts just by being there; continue-numbering counts only when it is "true".
    const bool continues = attributes.find(kTextNs, "continue-list").has_value()
        || attributes.find(kTextNs, "continue-numbering").value_or("") == "true";
    // Only an outer list that names its style and does not continue another zeroes all of that
    // style's counters.
    if (list.level == 1 && !continues && !list.style.empty())
        m_counters[list.style].fill(0);
    m_lists.push_back(std::move(list)); // bounded by the parser's depth
}

void OdtListCounters::endList()
{
    if (!m_lists.empty())
        m_lists.pop_back();
}

void OdtListCounters::startItem(const XmlAttributes& attributes, bool numbered)
{
    m_itemLabelPending = numbered;
    m_itemStart.reset();
    // If start-value is not a number, from_chars leaves value at 1.
    if (const auto start = attributes.find(kTextNs, "start-value")) {
        int value = 1;
        std::from_chars(start->data(), start->data() + start->size(), value);
        m_itemStart = value;
    }
}

std::optional<OdtListCounters::Paragraph> OdtListCounters::paragraph(
    const OdtStyleSheet& styles, const std::string& paragraphStyle)
{
    if (m_lists.empty())
        return std::nullopt;
    const List& list = m_lists.back();
    const std::string styleName
        = list.style.empty() ? styles.paragraphListStyle(paragraphStyle) : list.style;
    const OdtListStyle* listStyle = styles.listStyle(styleName);
    // Returns before clearing m_itemLabelPending, so the same paragraph can be asked again once
    // more styles are known and still get its label.
    if (!listStyle)
        return std::nullopt;
    const auto index = static_cast<std::size_t>(list.level - 1);
    const OdtListLevel& level = listStyle->levels[index];
    Paragraph paragraph{&level, std::nullopt};
    if (!m_itemLabelPending)
        return paragraph;
    m_itemLabelPending = false;
    auto& counters = m_counters[styleName];
    // A counter of 0 means not counted yet, so it takes level.start. For example, with start 1 the
    // items count 1, 2; an item with start-value 5 gives 5, and the next item gives 6.
    counters[index] = m_itemStart ? *m_itemStart
        : counters[index]         ? counters[index] + 1
                                  : level.start;
    // Deeper levels go back to 0, so a sublist after this item starts again at its own start.
    for (std::size_t deeper = index + 1; deeper < counters.size(); ++deeper)
        counters[deeper] = 0;
    if (level.bullet) {
        std::string bullet;
        for (const char32_t c : level.bulletCharacter)
            appendUtf8(bullet, c);
        paragraph.label = std::move(bullet);
        return paragraph;
    }
    std::string text = level.prefix;
    // For example, with displayLevels 3 at level 2, two levels show: counters 2 and 3 with suffix
    // "." give "2.3.".
    const int shown = std::clamp(level.displayLevels, 1, list.level);
    for (int l = list.level - shown; l < list.level; ++l) {
        const auto at = static_cast<std::size_t>(l);
        if (l > list.level - shown)
            text += '.';
        // A level above that has not been counted yet shows its start value.
        text += formatNumber(counters[at] ? counters[at] : listStyle->levels[at].start,
            listStyle->levels[at].numberFormat);
    }
    text += level.suffix;
    paragraph.label = std::move(text);
    return paragraph;
}

} // namespace lindenmoor
