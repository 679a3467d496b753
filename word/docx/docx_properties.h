#pragma once

#include "word/model/formatting.h"
#include "word/model/properties.h"
#include "word/shared/xml_parser.h"

#include <optional>
#include <string>
#include <vector>

namespace lindenmoor {

// The two font names a theme gives: one for headings, one for body text.
struct ThemeFonts {
    std::string major = "Calibri Light";
    std::string minor = "Calibri";
};

// Run properties as one level of the style hierarchy states them: only what it says. A
// theme's font wins over a font named in the same level.
struct RunProperties : CharacterProperties {
    enum class ThemeFont : unsigned char { Major, Minor };

    std::optional<ThemeFont> themeFont;
    std::optional<bool> hidden; // w:vanish, w:specVanish: not a width, but what is seen

    // What over says replaces what this says; a font, named or the theme's, as a whole.
    void overlay(const RunProperties& over);
    void applyTo(RunFormat& format, const ThemeFonts& theme) const;
};

// Paragraph properties as one level states them.
struct ParagraphProperties : IndentProperties {
    std::vector<TabStop> tabs; // in the order given, Clear entries included
    std::optional<int> numberingId; // 0 switches numbering off
    std::optional<int> numberingLevel;

    void overlay(const ParagraphProperties& over);
    void applyTo(ParagraphFormat& format) const;
};

// Reads one child element of w:rPr (or w:rPr's own children in styles and numbering) into
// properties; returns whether it was one that matters for widths or for hidden text.
bool readRunProperty(const XmlName& name, const XmlAttributes& attributes, RunProperties& into);

// Reads one element found inside w:pPr, at any depth: w:ind, w:tab, w:numId, w:ilvl.
bool readParagraphProperty(
    const XmlName& name, const XmlAttributes& attributes, ParagraphProperties& into);

// One child of w:tblCellMar or w:tcMar (left/start, right/end), when given in twips.
void readCellMargin(const XmlName& name, const XmlAttributes& attributes, std::optional<int>& left,
    std::optional<int>& right);

// An integer attribute; nullopt when absent or not a number.
std::optional<int> integerAttribute(
    const XmlAttributes& attributes, std::string_view ns, std::string_view local);

// A length in twips or in half-points: a number of those, or a measure with its unit
// ("72pt", "2.54cm", "1in", "25.4mm", "6pc", "6pi"), as strict documents give them.
std::optional<int> twipsAttribute(
    const XmlAttributes& attributes, std::string_view ns, std::string_view local);
std::optional<int> halfPointsAttribute(
    const XmlAttributes& attributes, std::string_view ns, std::string_view local);

} // namespace lindenmoor
