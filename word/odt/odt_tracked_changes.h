#pragma once

#include "common/reading_budget.h"
#include "word/shared/text_parts.h"
#include "word/shared/xml_parser.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lindenmoor {

// The changed regions of an OpenDocument text's text:tracked-changes: which are insertions,
// which deletions, and the text each deletion took out, paragraph by paragraph (the text
// itself no longer stands in the body, only a text:change where it stood). Fed the elements
// inside text:tracked-changes, their depths counted from it (its children at 1).
class OdtTrackedChanges {
public:
    void startElement(const XmlName& name, const XmlAttributes& attributes, std::size_t depth);
    void endElement(const XmlName& name, std::size_t depth);
    void characters(std::string_view text);

    // The revision the region id made, when it inserted or deleted text.
    std::optional<Revision> revisionOf(std::string_view id) const;
    // The paragraphs a deletion took out, the first and last joined to the text around the
    // change; null for a region that is no deletion.
    const std::vector<std::string>* deletedParagraphs(std::string_view id) const;

private:
    struct Region {
        std::optional<Revision> revision;
        std::vector<std::string> paragraphs; // of a deletion
    };
    void append(std::string_view text);
    void take(std::size_t bytes);

    std::unordered_map<std::string, Region> m_regions;
    Region* m_region = nullptr; // the changed region being read
    std::size_t m_skipFrom = 0; // the depth of a subtree that holds no deleted text, 0 when none
    bool m_inParagraph = false;
    bool m_paragraphStarted = false;
    bool m_pendingSpace = false;
    bool m_lastWasSpace = false;
    std::size_t m_bytes = 0; // taken by the regions and their text, against the text's limit
    BudgetedBytes m_memory; // of the text
    BudgetedBytes m_regionMemory;
};

} // namespace lindenmoor
