#pragma once

#include "word/odt/odt_styles.h"
#include "word/shared/xml_parser.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lindenmoor {

// The lists of an OpenDocument text as they open and close, and their counters as a word
// processor advances them: the first paragraph of each item counts its level on (or takes
// the item's start value) and starts the deeper levels afresh; a list at the outer level
// starts afresh unless it continues another.
class OdtListCounters {
public:
    void startList(const XmlAttributes& attributes); // text:list
    void endList();
    void startItem(const XmlAttributes& attributes, bool numbered); // list-item, list-header
    bool inList() const noexcept { return !m_lists.empty(); }

    // A paragraph in a list with a style: its level, and first in a numbered item, its label
    // (UTF-8: the prefix, the counters the level displays, the suffix; or the bullet). When
    // the list's style is not known, nullopt and nothing counted: it may be asked again.
    struct Paragraph {
        const OdtListLevel* level;
        std::optional<std::string> label;
    };
    std::optional<Paragraph> paragraph(
        const OdtStyleSheet& styles, const std::string& paragraphStyle);

private:
    static constexpr int kMaxLevel = 10;
    struct List {
        std::string style;
        int level = 1;
    };

    std::vector<List> m_lists; // open, innermost last
    std::map<std::string, std::array<int, kMaxLevel>> m_counters; // by list style
    bool m_itemLabelPending = false;
    std::optional<int> m_itemStart;
};

} // namespace lindenmoor
