/*
 * Records, from the style sheets' elements, each paragraph and text style's parent and whether its
 * text properties set text:display. hides then answers for a named style by walking its parent
 * chain. The caller feeds startElement and endElement with depths; m_current and m_currentDepth
 * tie text-properties elements to the style being defined until the element at that depth ends.
 */
#include "word/odt/odt_hidden_styles.h"

#include "word/odt/odt_namespaces.h"

namespace lindenmoor {

void OdtHiddenStyles::startElement(
    const XmlName& name, const XmlAttributes& attributes, std::size_t depth)
{
    if (name.ns != odf::kStyleNs)
        return;
    // A style element met while another is open is not taken as a new definition.
    if (name.local == "style" && !m_currentDepth) {
        const std::string_view family = attributes.find(odf::kStyleNs, "family").value_or("");
        Family* styles = family == "paragraph" ? &m_paragraphStyles
            : family == "text"                 ? &m_textStyles
                                               : nullptr;
        // Styles of any other family are not recorded and leave no current style.
        if (!styles)
            return;
        m_currentDepth = depth;
        // A style defined again (in the content, after styles.xml) is its last definition.
        m_current = &(*styles)[std::string(attributes.find(odf::kStyleNs, "name").value_or(""))];
        *m_current = {std::nullopt,
            std::string(attributes.find(odf::kStyleNs, "parent-style-name").value_or(""))};
    } else if (name.local == "text-properties" && m_current) {
        // Any display other than "none" records the style as shown, which stops the parent walk in
        // hides with false.
        if (const auto display = attributes.find(odf::kTextNs, "display")) {
            m_current->hidden = *display == "none";
            m_anySays = true;
        }
    }
}

void OdtHiddenStyles::endElement(std::size_t depth)
{
    if (depth == m_currentDepth) {
        m_currentDepth = 0;
        m_current = nullptr;
    }
}

std::optional<bool> OdtHiddenStyles::hides(bool paragraph, std::string_view name) const
{
    // When no style states display at all, every query gives nothing without a lookup.
    if (!m_anySays)
        return std::nullopt;
    const Family& styles = paragraph ? m_paragraphStyles : m_textStyles;
    // A chain longer than any real one is a loop.
    constexpr int kMaxChain = 32;
    // A style with its own value answers; a missing style or an empty parent ends with nothing. A
    // loop such as a based on b based on a also gives nothing after 32 steps.
    for (int step = 0; step < kMaxChain && !name.empty(); ++step) {
        const auto style = styles.find(name);
        if (style == styles.end())
            return std::nullopt;
        if (style->second.hidden)
            return style->second.hidden;
        name = style->second.parent;
    }
    return std::nullopt;
}

} // namespace lindenmoor
