/*
 * Parses WordprocessingML property elements into run and paragraph property sets whose fields are
 * optional. Numeric attributes may carry a unit suffix; they are changed to twips (20 per point)
 * or half-points (2 per point), while a plain number is taken as already in the target unit.
 * overlay() layers one property set over another, with a field that is set winning over one that
 * is not. applyTo() writes the merged result into the model's RunFormat or ParagraphFormat.
 * readCellMargin takes only dxa widths for the left or start and right or end sides.
 */
#include "word/docx/docx_properties.h"

#include "word/shared/wordprocessingml.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace lindenmoor {

namespace {

std::optional<RunProperties::ThemeFont> themeFontOf(std::string_view value)
{
    // Matched on the prefix alone, so for example "majorHAnsi" and "majorBidi" both mean the major
    // theme font.
    if (value.starts_with("major"))
        return RunProperties::ThemeFont::Major;
    if (value.starts_with("minor"))
        return RunProperties::ThemeFont::Minor;
    return std::nullopt;
}

// Latin text takes the ASCII and high-ANSI fonts; their theme names win over plain names.
// Whether the element names a font.
bool readFont(const XmlAttributes& attributes, std::string_view ns, RunProperties& into)
{
    // The theme names are tried first, ASCII before high-ANSI, and the first valid one wins.
    // Setting one kind of font clears the other, so overlay can tell which was named.
    for (const std::string_view theme : {"asciiTheme", "hAnsiTheme"})
        if (const auto value = attributes.find(ns, theme))
            if (const auto font = themeFontOf(*value)) {
                into.themeFont = font;
                into.family.reset();
                return true;
            }
    for (const std::string_view plain : {"ascii", "hAnsi"})
        if (const auto value = attributes.find(ns, plain); value && !value->empty()) {
            into.family = std::string(*value);
            into.themeFont.reset();
            return true;
        }
    return false;
}

std::optional<bool> toggle(const XmlAttributes& attributes, std::string_view ns)
{
    return wml::onOff(attributes.find(ns, "val"));
}

TabStop::Kind tabKindOf(std::string_view value)
{
    if (value == "clear")
        return TabStop::Kind::Clear;
    if (value == "center")
        return TabStop::Kind::Center;
    if (value == "right" || value == "end")
        return TabStop::Kind::Right;
    if (value == "decimal")
        return TabStop::Kind::Decimal;
    if (value == "bar")
        return TabStop::Kind::Bar;
    // Any other value, "left" and "start" included, gives a left-aligned stop.
    return TabStop::Kind::Left;
}

} // namespace

namespace {

// The attribute's number, with what follows it; nullopt when absent or not a number.
std::optional<std::pair<double, std::string_view>> numberAttribute(
    const XmlAttributes& attributes, std::string_view ns, std::string_view local)
{
    const auto value = attributes.find(ns, local);
    if (!value)
        return std::nullopt;
    std::string_view digits = *value;
    // std::from_chars does not accept a leading '+', so it is removed first.
    if (digits.starts_with('+'))
        digits.remove_prefix(1);
    double number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end == digits.data())
        return std::nullopt;
    // The unparsed rest becomes the unit. Example: "1.5in" gives {1.5, "in"}; "+" or "in" alone
    // gives nullopt.
    return std::pair{number, std::string_view(end, digits.data() + digits.size() - end)};
}

int clampedToInt(double number)
{
    // Clamping to ±1e7 keeps the cast within int; the cast truncates toward zero, so 12.9 gives 12
    // and -1.5 gives -1.
    return static_cast<int>(std::clamp(number, -1.0e7, 1.0e7));
}

std::optional<int> measureAttribute(const XmlAttributes& attributes, std::string_view ns,
    std::string_view local, double unitsPerPoint)
{
    const auto number = numberAttribute(attributes, ns, local);
    if (!number)
        return std::nullopt;
    const auto [value, unit] = *number;
    double points = 0;
    // Example for twips: "1in" gives 72 points × 20 = 1440. Example for half-points: "0.5cm" gives
    // 14.17 points × 2 = 28.35, rounded to 28.
    if (unit == "pt")
        points = value;
    else if (unit == "in")
        points = value * 72;
    else if (unit == "cm")
        points = value * 72 / 2.54;
    else if (unit == "mm")
        points = value * 72 / 25.4;
    else if (unit == "pc" || unit == "pi")
        points = value * 12;
    else
        return clampedToInt(value); // a plain number; of a fraction Word reads the whole part
    return clampedToInt(std::round(points * unitsPerPoint));
}

} // namespace

std::optional<int> integerAttribute(
    const XmlAttributes& attributes, std::string_view ns, std::string_view local)
{
    // Some writers give fractions; Word reads the whole part.
    const auto number = numberAttribute(attributes, ns, local);
    return number ? std::optional(clampedToInt(number->first)) : std::nullopt;
}

std::optional<int> twipsAttribute(
    const XmlAttributes& attributes, std::string_view ns, std::string_view local)
{
    return measureAttribute(attributes, ns, local, 20);
}

std::optional<int> halfPointsAttribute(
    const XmlAttributes& attributes, std::string_view ns, std::string_view local)
{
    return measureAttribute(attributes, ns, local, 2);
}

void RunProperties::overlay(const RunProperties& over)
{
    // Checked before the base overlay changes anything. When the upper set names either kind of
    // font, its themeFont is copied even when it is empty, so a plain family drops an inherited
    // theme font.
    const bool namesFont = over.family || over.themeFont;
    CharacterProperties::overlay(over);
    if (namesFont)
        themeFont = over.themeFont;
    take(hidden, over.hidden);
}

void RunProperties::applyTo(RunFormat& format, const ThemeFonts& theme) const
{
    CharacterProperties::applyTo(format);
    // The theme font is applied after the base properties, so it replaces any family they set.
    if (themeFont)
        format.family = *themeFont == ThemeFont::Major ? theme.major : theme.minor;
}

void ParagraphProperties::overlay(const ParagraphProperties& over)
{
    IndentProperties::overlay(over);
    // Tab lists are appended rather than replaced, so applyTo handles the lower set's stops before
    // the upper set's.
    tabs.insert(tabs.end(), over.tabs.begin(), over.tabs.end());
    take(numberingId, over.numberingId);
    take(numberingLevel, over.numberingLevel);
}

void ParagraphProperties::applyTo(ParagraphFormat& format) const
{
    IndentProperties::applyTo(format);
    for (const TabStop& stop : tabs) {
        // Each stop first removes any kept stop at its position, and a Clear stop adds nothing.
        // Example: a style's left stop at 720 followed by a direct clear at 720 leaves no stop
        // there.
        std::erase_if(
            format.tabs, [&](const TabStop& kept) { return kept.position == stop.position; });
        if (stop.kind != TabStop::Kind::Clear)
            format.tabs.push_back(stop);
    }
    std::sort(format.tabs.begin(), format.tabs.end(),
        [](const TabStop& a, const TabStop& b) { return a.position < b.position; });
}

bool readRunProperty(const XmlName& name, const XmlAttributes& attributes, RunProperties& into)
{
    if (!wml::isWordNs(name))
        return false;
    const std::string_view ns = name.ns;
    const std::string_view local = name.local;
    if (local == "rFonts") {
        readFont(attributes, ns, into);
        if (const auto complex = attributes.find(ns, "cs"); complex && !complex->empty())
            into.complexFamily = std::string(*complex);
        if (const auto eastAsian = attributes.find(ns, "eastAsia");
            eastAsian && !eastAsian->empty())
            into.eastAsianFamily = std::string(*eastAsian);
    } else if (local == "sz") {
        // Assigned even when val is missing or unreadable, which empties a size set earlier in the
        // same properties.
        into.halfPoints = halfPointsAttribute(attributes, ns, "val");
    } else if (local == "szCs") {
        into.complexHalfPoints = halfPointsAttribute(attributes, ns, "val");
    } else if (local == "b") {
        into.bold = toggle(attributes, ns);
    } else if (local == "i") {
        into.italic = toggle(attributes, ns);
    } else if (local == "caps") {
        into.caps = toggle(attributes, ns);
    } else if (local == "smallCaps") {
        into.smallCaps = toggle(attributes, ns);
    } else if (local == "spacing") {
        into.spacingTwips = twipsAttribute(attributes, ns, "val");
    } else if (local == "w") {
        into.scalePercent = integerAttribute(attributes, ns, "val");
    } else if (local == "vertAlign") {
        const std::string_view value = attributes.find(ns, "val").value_or("");
        // Any other value, "baseline" included, resets the position to the baseline.
        into.position = value == "superscript" ? RunFormat::Position::Superscript
            : value == "subscript"             ? RunFormat::Position::Subscript
                                               : RunFormat::Position::Baseline;
    } else if (local == "vanish" || local == "specVanish") {
        into.hidden = wml::onOff(attributes.find(ns, "val"));
    } else {
        return false;
    }
    return true;
}

bool readParagraphProperty(
    const XmlName& name, const XmlAttributes& attributes, ParagraphProperties& into)
{
    if (!wml::isWordNs(name))
        return false;
    const std::string_view ns = name.ns;
    const std::string_view local = name.local;
    if (local == "ind") {
        // Strict documents say start and end; transitional ones left and right.
        auto left = twipsAttribute(attributes, ns, "left");
        auto right = twipsAttribute(attributes, ns, "right");
        if (!left)
            left = twipsAttribute(attributes, ns, "start");
        if (!right)
            right = twipsAttribute(attributes, ns, "end");
        if (left)
            into.leftIndent = left;
        if (right)
            into.rightIndent = right;
        // A hanging indent wins over firstLine and is stored negated: hanging 360 gives -360.
        if (const auto hanging = twipsAttribute(attributes, ns, "hanging"))
            into.firstLineIndent = -*hanging;
        else if (const auto firstLine = twipsAttribute(attributes, ns, "firstLine"))
            into.firstLineIndent = firstLine;
    } else if (local == "tab") {
        const auto position = twipsAttribute(attributes, ns, "pos");
        // A tab without a readable position is dropped, and the element counts as not read.
        if (!position)
            return false;
        into.tabs.push_back({*position, tabKindOf(attributes.find(ns, "val").value_or(""))});
    } else if (local == "numId") {
        into.numberingId = integerAttribute(attributes, ns, "val");
    } else if (local == "ilvl") {
        into.numberingLevel = integerAttribute(attributes, ns, "val");
    } else {
        return false;
    }
    return true;
}

void readCellMargin(const XmlName& name, const XmlAttributes& attributes, std::optional<int>& left,
    std::optional<int>& right)
{
    const auto width = twipsAttribute(attributes, name.ns, "w");
    // Only twips widths that parse are taken; the top and bottom sides fall through unused.
    if (!width || attributes.find(name.ns, "type").value_or("dxa") != "dxa")
        return;
    if (name.local == "left" || name.local == "start")
        left = width;
    else if (name.local == "right" || name.local == "end")
        right = width;
}

} // namespace lindenmoor
