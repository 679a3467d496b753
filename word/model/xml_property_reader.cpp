/*
 * Reads document properties from one XML part as the parser streams it. startElement finds a
 * listed property element, or sets attribute properties at once; characters gathers the open
 * element's text up to 64 KiB; endElement hands that text to setPropertyText, which stores it by
 * kind. When a container is given, nothing is looked for until that element has opened, and a
 * depth counter tells which end belongs to it.
 */
#include "word/model/xml_property_reader.h"

namespace lindenmoor {

namespace {

// No property is longer than this; what is past it is not kept.
constexpr std::size_t kMaxPropertyBytes = 64 << 10;

bool named(const XmlName& name, std::string_view ns, std::string_view local)
{
    return name.local == local && name.ns == ns;
}

} // namespace

void setPropertyText(DocumentProperties& properties, DocumentProperty property, PropertyText kind,
    std::string_view text)
{
    // A date goes through the properties' ISO parsing. A count replaces any earlier value.
    // Non-empty text met again is joined after ", ", so keyword elements "a" then "b" give "a, b".
    switch (kind) {
    case PropertyText::Date:
        properties.setIsoDate(property, text);
        return;
    case PropertyText::Count:
    case PropertyText::Text:
        if (const auto& earlier = properties.get(property);
            earlier && kind == PropertyText::Text && !text.empty()) {
            properties.set(property, *earlier + ", " + std::string(text));
            return;
        }
        properties.set(property, text);
        return;
    }
}

XmlPropertyReader::XmlPropertyReader(std::span<const PropertyElement> elements,
    std::span<const PropertyAttribute> attributes, DocumentProperties& properties,
    std::optional<PropertyContainer> container)
    : m_elements(elements)
    , m_attributes(attributes)
    , m_properties(properties)
    , m_container(container)
{
}

void XmlPropertyReader::startElement(const XmlName& name, const XmlAttributes& attributes)
{
    // Every element is counted, matched or not, so endElement can tell when the container closes.
    ++m_depth;
    // An element nested in a property element only deepens it; its characters still reach m_text.
    if (m_open) {
        ++m_openDepth;
        return;
    }
    // Until the container opens, only the container itself is looked for; its own attributes are
    // not read.
    if (m_container && m_containerDepth == 0) {
        if (named(name, m_container->ns, m_container->local))
            m_containerDepth = m_depth;
        return;
    }
    // The first matching entry wins, and its attributes are not checked against m_attributes.
    for (const PropertyElement& element : m_elements)
        if (named(name, element.ns, element.local)) {
            m_open = &element;
            m_openDepth = 0;
            m_text.clear();
            return;
        }
    for (const PropertyAttribute& attribute : m_attributes)
        if (named(name, attribute.elementNs, attribute.element))
            if (const auto value = attributes.find(attribute.attributeNs, attribute.attribute))
                m_properties.set(attribute.property, *value);
}

void XmlPropertyReader::endElement(const XmlName&)
{
    // Post-decrement: depth is the ending element's own depth, the value stored when the container
    // opened.
    const std::size_t depth = m_depth--;
    if (m_open) {
        // This end closes only an element nested inside the property element, not the property
        // element itself.
        if (m_openDepth > 0) {
            --m_openDepth;
            return;
        }
        setPropertyText(m_properties, m_open->property, m_open->kind, m_text);
        m_open = nullptr;
    }
    // Once the container closes, the search waits for another container element.
    if (depth == m_containerDepth)
        m_containerDepth = 0;
}

void XmlPropertyReader::characters(std::string_view text)
{
    // Appends only what the limit still allows: with 65,530 bytes kept, a 10-byte chunk adds 6,
    // and later chunks add nothing.
    if (m_open && m_text.size() < kMaxPropertyBytes)
        m_text.append(text.substr(0, kMaxPropertyBytes - m_text.size()));
}

void readXmlProperties(std::string_view partName, std::string_view bytes,
    std::span<const PropertyElement> elements, std::span<const PropertyAttribute> attributes,
    DocumentProperties& properties, std::optional<PropertyContainer> container)
{
    // The reader lives only for this one parse; properties is filled as parseXml calls it.
    XmlPropertyReader reader(elements, attributes, properties, container);
    parseXml(partName, bytes, reader);
}

} // namespace lindenmoor
