/*
 * Each element inside a drawing or VML object is fed in, in order, until its width in twips or its
 * floating is settled. A settled width or float is not changed by later elements.
 */
#include "word/shared/inline_object.h"

#include "word/shared/lengths.h"
#include "word/shared/wordprocessingml.h"

#include <charconv>

namespace lindenmoor {

void InlineObject::element(const XmlName& name, const XmlAttributes& attributes)
{
    const std::string_view local = name.local;
    // A missing or unparsable attribute leaves 0, giving 0 twips; cx="914400" gives 914400 / 635 =
    // 1440 twips.
    const auto emu = [&](std::string_view attribute) {
        long long value = 0;
        const std::string_view text = attributes.find({}, attribute).value_or("");
        std::from_chars(text.data(), text.data() + text.size(), value);
        return twipsOfEmu(value);
    };
    if (name.ns == wml::kDrawingNs || name.ns == wml::kStrictDrawingNs) {
        if (local == "anchor")
            m_floating = true;
        else if (local == "extent" && !m_width)
            m_width = emu("cx");
    } else if (name.ns == wml::kVmlNs && !m_width && !m_floating && local != "shapetype") {
        // The first shape says; what it holds (fills, strokes, paths, text) does not.
        m_width = inlineShapeWidth(attributes.find({}, "style").value_or(""));
        // A shape with no inline width is marked floating, which also stops any later VML element
        // from being read.
        m_floating = !m_width;
    }
}

} // namespace lindenmoor
