#pragma once

#include "word/shared/xml_parser.h"

#include <cstddef>
#include <optional>

namespace lindenmoor {

// The room a drawing, picture or object takes on its line, from the elements inside it: a
// drawing is as wide as its extent (wp:inline; the room its effects take beside it, which
// LibreOffice leaves out, is left out too); a VML picture or shape as its style says. One
// placed on the page on its own (wp:anchor, position:absolute) takes none.
class InlineObject {
public:
    explicit InlineObject(std::size_t depth)
        : m_depth(depth)
    {
    }

    // The depth of the object's own element, whose end ends it.
    std::size_t depth() const noexcept { return m_depth; }
    // Every element inside the object, as it starts.
    void element(const XmlName& name, const XmlAttributes& attributes);
    // The width in twips, when the object stands in the text.
    std::optional<int> width() const { return m_floating ? std::nullopt : m_width; }

private:
    std::size_t m_depth;
    bool m_floating = false;
    std::optional<int> m_width;
};

} // namespace lindenmoor
