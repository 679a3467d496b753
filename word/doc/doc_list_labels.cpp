/*
 * Turns list formatting into the text of list labels. DocListCounters::next advances per-list
 * counters from the levels DocFormatting gives and expands the level's text.
 * Word6ListCounters::next reads a paragraph's Word 6.0/95 properties for its level and autonumber
 * descriptor, counts outline levels and runs of separate lists, and builds the label from the
 * descriptor's before and after text, decoded by formatText. Both keep counters between calls, so
 * next must be called once per paragraph, in text order.
 */
#include "word/doc/doc_list_labels.h"

#include "common/encoding.h"
#include "word/doc/word6_sprms.h"
#include "word/model/list_counter.h"
#include "word/shared/code_page.h"
#include "word/shared/little_endian.h"

#include <algorithm>

namespace lindenmoor {

namespace {

// A list counter in a list level's number format (nfc); others show as numbers.
std::string formatNumber(int value, int format)
{
    // Any nfc not listed here, such as 5, shows as a plain decimal number.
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

constexpr unsigned char kWord6Anld = 12; // sprmPAnld: the number's format
constexpr unsigned char kWord6Level = 13; // sprmPNLvlAnm
constexpr int kBullet = 23;

// A Word 6.0/95 autonumber level descriptor after its count: the number format, how much of
// the text comes before the number and how much after, flags, the font, its size, the start,
// indents and more flags in 20 bytes, then the text (at most 32 characters). nullopt when cut
// short of its text.
std::optional<Word6ListCounters::Format> readWord6Anld(std::string_view anld)
{
    constexpr std::size_t kTextAt = 20;
    constexpr std::size_t kMaxText = 32;
    // Below 20 bytes the fixed fields cannot all be read.
    if (anld.size() < kTextAt)
        return std::nullopt;
    const char* const where = "a list paragraph's number";
    Word6ListCounters::Format format;
    format.numberFormat = le::u8(anld, 0, where);
    format.previous = (le::u8(anld, 3, where) & 0x04) != 0;
    format.font = le::u16(anld, 6, where);
    format.start = le::u16(anld, 10, where);
    const std::string_view text = anld.substr(kTextAt, kMaxText);
    // Before is clamped to the text read, and substr clamps after; with before 1, after 1 and text
    // "(1)", before is "(" and after is "1".
    const std::size_t before = std::min<std::size_t>(le::u8(anld, 1, where), text.size());
    const std::size_t after = le::u8(anld, 2, where);
    format.before = text.substr(0, before);
    format.after = text.substr(before, after);
    return format;
}

} // namespace

std::optional<std::string> Word6ListCounters::next(const DocFormatting::ParagraphRun* paragraph)
{
    int level = 0;
    std::optional<Format> format;
    // A later property overrides an earlier one; substr(1) skips the descriptor's count byte.
    for (const std::string_view grpprl : m_formatting.word6Paragraph(paragraph))
        doc::forEachWord6Sprm(grpprl, [&](unsigned char code, std::string_view operand) {
            if (code == kWord6Level && !operand.empty())
                level = static_cast<unsigned char>(operand[0]);
            else if (code == kWord6Anld && !operand.empty())
                format = readWord6Anld(operand.substr(1));
        });
    // An unnumbered paragraph ends any running list, so the next numbered one starts again at its
    // start.
    if (level < 1 || !format) {
        m_list.reset();
        return std::nullopt;
    }
    std::string number;
    // Levels above 9 share one counter, which counts on only while the descriptor equals the last
    // one field by field: two like paragraphs starting at 1 give 1 and 2, and a different one
    // starts afresh.
    if (level > DocListCounters::kLevels) {
        m_listCounter = m_list && *m_list == *format ? m_listCounter + 1 : format->start;
        m_list = format;
        number = formatNumber(m_listCounter, format->numberFormat);
    } else {
        m_list.reset();
        const auto index = static_cast<std::size_t>(level - 1);
        m_outline[index] = m_outline[index] ? *m_outline[index] + 1 : format->start;
        m_outlineFormats[index] = format;
        // Deeper outline levels start again, so a level 2 paragraph after a new level 1 one shows
        // its start again.
        for (std::size_t deeper = index + 1; deeper < m_outline.size(); ++deeper)
            m_outline[deeper].reset();
        if (format->previous)
            for (std::size_t above = 0; above < index; ++above) {
                const std::optional<Format>& shown = m_outlineFormats[above];
                const int value = m_outline[above].value_or(shown ? shown->start : 1);
                number += formatNumber(value, shown ? shown->numberFormat : 0) + ".";
            }
        number += formatNumber(*m_outline[index], format->numberFormat);
    }
    // A bullet keeps only the text around the number.
    if (format->numberFormat == kBullet)
        number.clear();
    return formatText(*format, format->before) + number + formatText(*format, format->after);
}

std::string Word6ListCounters::formatText(const Format& format, std::string_view bytes) const
{
    std::string text;
    const int codePage = m_formatting.fontCodePage(format.font);
    // Symbol font bytes map to U+F000 plus the byte; other fonts decode in their code page, or the
    // document's when the font gives 0.
    if (codePage == kSymbolCodePage) {
        for (const char byte : bytes)
            appendUtf8(text, 0xF000 + static_cast<unsigned char>(byte));
    } else {
        CodePageDecoder(codePage != 0 ? codePage : m_codePage).appendDecoded(bytes, text);
    }
    return text;
}

std::optional<DocListCounters::Label> DocListCounters::next(int listFormat, int paragraphLevel)
{
    const int levelIndex = std::clamp(paragraphLevel, 0, kLevels - 1);
    std::uint32_t list = 0;
    // The id written to list keys the counters, so list formats that give the same id share them.
    const DocListLevel* level = m_formatting.listLevel(listFormat, levelIndex, &list);
    if (!level)
        return std::nullopt;
    auto& counters = m_counters[list];
    auto& counter = counters[static_cast<std::size_t>(levelIndex)];
    const std::optional<int> restart = m_formatting.listRestart(listFormat, levelIndex);
    // A restart applies only the first time its list format and level are met; later paragraphs
    // count on.
    if (restart && m_restarted.insert({listFormat, levelIndex}).second)
        counter = *restart;
    else
        counter = counter ? *counter + 1 : level->start;
    for (std::size_t deeper = static_cast<std::size_t>(levelIndex) + 1; deeper < counters.size();
         ++deeper)
        counters[deeper].reset();

    Label label{level, {}};
    for (const char16_t c : level->text) {
        // Characters below 9 name a level whose counter is shown: text {0, '.', 1} with counters 2
        // and 3 gives "2.3".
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
