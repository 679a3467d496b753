#pragma once

#include "word/shared/xml_parser.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace lindenmoor {

// Which paragraph and text styles hide their text (text:display="none" in their text
// properties), directly or through the styles they are based on.
class OdtHiddenStyles {
public:
    // The elements of the style sheets, each with its depth, as they start and end.
    void startElement(const XmlName& name, const XmlAttributes& attributes, std::size_t depth);
    void endElement(std::size_t depth);

    // Whether text of the paragraph style (or, with text false, the text style) named name
    // is hidden or shown; nothing when neither it nor a style it is based on says.
    std::optional<bool> hides(bool paragraph, std::string_view name) const;

private:
    struct Style {
        std::optional<bool> hidden;
        std::string parent;
    };
    using Family = std::map<std::string, Style, std::less<>>;

    Family m_paragraphStyles;
    Family m_textStyles;
    bool m_anySays = false; // whether any style says how its text is displayed
    Style* m_current = nullptr; // the style being defined
    std::size_t m_currentDepth = 0;
};

} // namespace lindenmoor
