/*
 * Reads Word 2003 run and paragraph properties from the children of w:rPr and w:pPr into per-level
 * property sets, and merges those sets. Each level, whether a style, a list level or a run, holds
 * only what it states; overlay lays one level over another, and ParagraphProperties::applyTo
 * writes the result into a ParagraphFormat with its tab stops sorted. integerAttribute is the
 * shared parser for every numeric attribute.
 */
#include "word/wordml/word2003_properties.h"

#include "word/shared/wordprocessingml.h"
#include "word/wordml/word2003_names.h"

#include <algorithm>
#include <charconv>

namespace lindenmoor::wordml {

namespace {

// Word keeps at most this many tab stops a paragraph; more say nothing of a real document.
constexpr std::size_t kMaxTabStops = 64;

std::optional<bool> toggle(const XmlAttributes& attributes)
{
    return wml::onOff(attributes.find(kWordNs, "val"));
}

TabStop::Kind tabKindOf(std::string_view value)
{
    if (value == "clear")
        return TabStop::Kind::Clear;
    if (value == "center")
        return TabStop::Kind::Center;
    if (value == "right")
        return TabStop::Kind::Right;
    if (value == "decimal")
        return TabStop::Kind::Decimal;
    if (value == "bar")
        return TabStop::Kind::Bar;
    // Any other value, a missing val included, gives Left.
    return TabStop::Kind::Left; // left, and the stop of a list label
}

// Each stop replaces one at its position, or clears it.
void setStops(std::vector<TabStop>& kept, const std::vector<TabStop>& stops)
{
    // Example: kept {720 left, 1440 center} with stops {720 clear, 2160 right} becomes {1440
    // center, 2160 right}.
    for (const TabStop& stop : stops) {
        std::erase_if(kept, [&](const TabStop& old) { return old.position == stop.position; });
        // Once 64 stops are kept, a stop at a new position is dropped, but one at a position
        // already kept still replaces it, since the erase frees a place first.
        if (stop.kind != TabStop::Kind::Clear && kept.size() < kMaxTabStops)
            kept.push_back(stop);
    }
}

} // namespace

std::optional<int> integerAttribute(const XmlAttributes& attributes, std::string_view local)
{
    const auto value = attributes.find(kWordNs, local);
    if (!value)
        return std::nullopt;
    std::string_view digits = *value;
    // std::from_chars accepts no leading plus, so it is removed first.
    if (digits.starts_with('+'))
        digits.remove_prefix(1);
    double number = 0;
    // Parsed as a double, so "12.5" gives 12 and "1e3" gives 1000; trailing characters are
    // ignored, so "720pt" gives 720.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // No number at the start, or one out of double's range, gives nullopt.
    if (error != std::errc() || end == digits.data())
        return std::nullopt;
    // Clamped to plus or minus ten million before the cast, so the int holds it.
    return static_cast<int>(std::clamp(number, -1.0e7, 1.0e7));
}

void RunProperties::overlay(const RunProperties& over)
{
    CharacterProperties::overlay(over);
    // hidden follows the same take rule as the inherited character properties.
    take(hidden, over.hidden);
}

void ParagraphProperties::overlay(const ParagraphProperties& over)
{
    IndentProperties::overlay(over);
    // Laid over others from none, the stops are what they leave: Clear entries have done
    // their work, so that a long chain of styles keeps no more stops than a paragraph has.
    setStops(tabs, over.tabs);
    take(list, over.list);
    take(listLevel, over.listLevel);
}

void ParagraphProperties::applyTo(ParagraphFormat& format) const
{
    IndentProperties::applyTo(format);
    // Stops go in through setStops, so Clear entries remove matching stops already in format.
    setStops(format.tabs, tabs);
    // setStops appends in the order met, so the stops are sorted by position here.
    std::sort(format.tabs.begin(), format.tabs.end(),
        [](const TabStop& a, const TabStop& b) { return a.position < b.position; });
}

void readRunProperty(const XmlName& name, const XmlAttributes& attributes, RunProperties& into)
{
    if (!isWord(name))
        return;
    const std::string_view local = name.local;
    if (local == "rFonts") {
        // Latin text takes the ASCII font, else the high-ANSI one.
        for (const std::string_view font : {"ascii", "h-ansi"})
            if (const auto value = attributes.find(kWordNs, font); value && !value->empty()) {
                into.family = std::string(*value);
                break;
            }
        // Empty font names are ignored and leave any earlier family in place.
        if (const auto complex = attributes.find(kWordNs, "cs"); complex && !complex->empty())
            into.complexFamily = std::string(*complex);
        if (const auto eastAsian = attributes.find(kWordNs, "fareast");
            eastAsian && !eastAsian->empty())
            into.eastAsianFamily = std::string(*eastAsian);
    } else if (local == "sz") {
        // A missing or unreadable value sets the size back to nullopt.
        into.halfPoints = integerAttribute(attributes, "val");
    } else if (local == "sz-cs") {
        into.complexHalfPoints = integerAttribute(attributes, "val");
    } else if (local == "b") {
        into.bold = toggle(attributes);
    } else if (local == "i") {
        into.italic = toggle(attributes);
    } else if (local == "caps") {
        into.caps = toggle(attributes);
    } else if (local == "smallCaps") {
        into.smallCaps = toggle(attributes);
    } else if (local == "spacing") {
        into.spacingTwips = integerAttribute(attributes, "val");
    } else if (local == "w") {
        into.scalePercent = integerAttribute(attributes, "val");
    } else if (local == "vertAlign") {
        const std::string_view value = attributes.find(kWordNs, "val").value_or("");
        // Any other value, none included, gives Baseline.
        into.position = value == "superscript" ? RunFormat::Position::Superscript
            : value == "subscript"             ? RunFormat::Position::Subscript
                                               : RunFormat::Position::Baseline;
    } else if (local == "vanish") {
        into.hidden = toggle(attributes);
    }
}

void readParagraphProperty(
    const XmlName& name, const XmlAttributes& attributes, ParagraphProperties& into)
{
    if (!isWord(name))
        return;
    const std::string_view local = name.local;
    if (local == "ind") {
        if (const auto left = integerAttribute(attributes, "left"))
            into.leftIndent = left;
        if (const auto right = integerAttribute(attributes, "right"))
            into.rightIndent = right;
        // hanging wins over first-line and is stored negated; hanging 360 gives a first-line
        // indent of -360.
        if (const auto hanging = integerAttribute(attributes, "hanging"))
            into.firstLineIndent = -*hanging;
        else if (const auto firstLine = integerAttribute(attributes, "first-line"))
            into.firstLineIndent = firstLine;
    } else if (local == "tab") {
        const auto position = integerAttribute(attributes, "pos");
        // A tab without a readable pos is dropped, and each level keeps at most 64 as given.
        if (position && into.tabs.size() < kMaxTabStops)
            into.tabs.push_back(
                {*position, tabKindOf(attributes.find(kWordNs, "val").value_or(""))});
    } else if (local == "ilfo") {
        into.list = integerAttribute(attributes, "val");
    } else if (local == "ilvl") {
        into.listLevel = integerAttribute(attributes, "val");
    }
}

} // namespace lindenmoor::wordml
