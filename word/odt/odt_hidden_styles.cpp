#include "word/odt/odt_hidden_styles.h"

#include "word/odt/odt_namespaces.h"

namespace lindenmoor {

namespace {

std::string keyOf(std::string_view family, std::string_view name)
{
    std::string key(family);
    key += ' ';
    return key.append(name);
}

} // namespace

void OdtHiddenStyles::startElement(
    const XmlName& name, const XmlAttributes& attributes, std::size_t depth)
{
    if (name.ns != odf::kStyleNs)
        return;
    if (name.local == "style" && !m_currentDepth) {
        m_current = keyOf(attributes.find(odf::kStyleNs, "family").value_or(""),
            attributes.find(odf::kStyleNs, "name").value_or(""));
        m_currentDepth = depth;
        // A style defined again (in the content, after styles.xml) is its last definition.
        m_styles[m_current] = {std::nullopt,
            std::string(attributes.find(odf::kStyleNs, "parent-style-name").value_or(""))};
    } else if (name.local == "text-properties" && m_currentDepth) {
        if (const auto display = attributes.find(odf::kTextNs, "display"))
            m_styles[m_current].hidden = *display == "none";
    }
}

void OdtHiddenStyles::endElement(std::size_t depth)
{
    if (depth == m_currentDepth)
        m_currentDepth = 0;
}

std::optional<bool> OdtHiddenStyles::hides(std::string_view family, std::string_view name) const
{
    // A chain longer than any real one is a loop.
    constexpr int kMaxChain = 32;
    std::string key = keyOf(family, name);
    for (int step = 0; step < kMaxChain && !name.empty(); ++step) {
        const auto style = m_styles.find(key);
        if (style == m_styles.end())
            return std::nullopt;
        if (style->second.hidden)
            return style->second.hidden;
        key = keyOf(family, style->second.parent);
        name = style->second.parent;
    }
    return std::nullopt;
}

} // namespace lindenmoor
