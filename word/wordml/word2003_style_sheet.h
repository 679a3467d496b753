#pragma once

#include "word/model/formatting.h"
#include "word/shared/xml_parser.h"
#include "word/shared/xml_walk.h"
#include "word/wordml/word2003_properties.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace lindenmoor::wordml {

// One level of a list: where its paragraphs sit, the font of its label and what follows the
// label.
struct ListLevel {
    ParagraphProperties paragraph;
    RunProperties run;
    ListLabel::Suffix suffix = ListLabel::Suffix::Tab;
};

// What a Word 2003 XML document states before its body that decides what of the body is seen
// and how wide it is: its default font, its lists, its styles and its default tab stop. Read
// as the elements of w:fonts, w:lists, w:styles and w:docPr stream past; what a style is based
// on is looked up when asked, so styles may name others that come after them.
class StyleSheet {
public:
    // The elements of one of those sections; depth counts from the section's element (1).
    // Throws Error for more styles and list levels than any document has.
    void startElement(const XmlName& name, const XmlAttributes& attributes, std::size_t depth);
    void endElement(std::size_t depth);

    // Whether runs of the style are hidden, as far as the style's chain says.
    std::optional<bool> hiddenByStyle(std::string_view styleId) const;
    const std::string& defaultParagraphStyle() const noexcept { return m_defaultParagraphStyle; }
    int defaultTabStop() const noexcept { return m_defaultTabStop; }

    // The default font with the paragraph style's chain over it.
    RunProperties paragraphRun(std::string_view styleId) const;
    ParagraphProperties paragraph(std::string_view styleId) const;
    // A character style's chain alone.
    RunProperties characterRun(std::string_view styleId) const;
    // A level of the list in use (w:ilfo); null when the document defines none.
    const ListLevel* listLevel(int list, int level) const;

private:
    struct Style {
        std::string basedOn;
        RunProperties run;
        ParagraphProperties paragraph;
    };
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const noexcept
        {
            return std::hash<std::string_view>{}(name);
        }
    };

    template <typename Take> void walkChain(std::string_view styleId, Take take) const;
    void readList(const XmlName& name, const XmlAttributes& attributes, std::size_t depth);
    void startStyle(const XmlAttributes& attributes);
    void countDefinition();

    template <typename T>
    using NameMap = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;
    NameMap<Style> m_styles;
    mutable NameMap<ParagraphProperties> m_resolvedParagraphs; // by style, as asked for
    std::map<std::pair<int, int>, ListLevel> m_listLevels; // by w:listDefId and w:ilvl
    std::map<int, int> m_lists; // w:ilfo -> w:listDefId
    RunProperties m_defaultRun;
    std::string m_defaultParagraphStyle;
    int m_defaultTabStop = 720;
    std::size_t m_definitions = 0;

    // What is being read.
    ElementPath<std::string> m_path;
    SubtreeSkip m_skip;
    std::string m_section; // fonts, lists, styles or docPr
    std::string m_styleId;
    Style m_style;
    bool m_inStyle = false;
    std::optional<int> m_listDefinition; // its w:listDefId
    ListLevel* m_level = nullptr;
    int* m_list = nullptr;
};

} // namespace lindenmoor::wordml
