#pragma once

#include "word/model/formatting.h"
#include "word/model/properties.h"
#include "word/shared/xml_parser.h"

#include <optional>
#include <string_view>
#include <vector>

namespace lindenmoor::wordml {

// Run properties as one level (a style, a list level, a run) states them: only what it says.
struct RunProperties : CharacterProperties {
    std::optional<bool> hidden; // w:vanish: not a width, but what is seen

    void overlay(const RunProperties& over);
};

// Paragraph properties as one level states them.
struct ParagraphProperties : IndentProperties {
    std::vector<TabStop> tabs; // as one level gives them, Clear entries included
    std::optional<int> list; // w:ilfo, the list in use; 0 for none
    std::optional<int> listLevel; // w:ilvl

    void overlay(const ParagraphProperties& over);
    void applyTo(ParagraphFormat& format) const;
};

// Reads one child of w:rPr into properties.
void readRunProperty(const XmlName& name, const XmlAttributes& attributes, RunProperties& into);

// Reads one element found inside w:pPr, at any depth: w:ind, w:tab, w:ilfo, w:ilvl.
void readParagraphProperty(
    const XmlName& name, const XmlAttributes& attributes, ParagraphProperties& into);

// A twips (or other integer) attribute of the Word namespace; nullopt when absent or not a
// number.
std::optional<int> integerAttribute(const XmlAttributes& attributes, std::string_view local);

} // namespace lindenmoor::wordml
