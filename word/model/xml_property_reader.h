#pragma once

#include "word/model/document_properties.h"
#include "word/shared/xml_parser.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lindenmoor {

// How an element's text gives a property.
enum class PropertyText : unsigned char { Text, Date, Count };

// An element whose text is a property: by namespace URI and local name.
struct PropertyElement {
    std::string_view ns;
    std::string_view local;
    DocumentProperty property;
    PropertyText kind = PropertyText::Text;
};

// An attribute of an element that is a count: ODF's meta:document-statistic.
struct PropertyAttribute {
    std::string_view elementNs;
    std::string_view element;
    std::string_view attributeNs;
    std::string_view attribute;
    DocumentProperty property;
};

// The element the properties stand in (office:meta, o:DocumentProperties); none: anywhere.
struct PropertyContainer {
    std::string_view ns;
    std::string_view local;
};

// Collects the properties of an XML part as it is parsed: the text of each element named in
// elements (a property met twice, as ODF's keywords are, joined by ", "), and the counts of
// the attributes named, inside the container when one is given. Elements inside a property
// element add their text to it.
class XmlPropertyReader final : public XmlHandler {
public:
    XmlPropertyReader(std::span<const PropertyElement> elements,
        std::span<const PropertyAttribute> attributes, DocumentProperties& properties,
        std::optional<PropertyContainer> container = std::nullopt);

    void startElement(const XmlName& name, const XmlAttributes& attributes) override;
    void endElement(const XmlName& name) override;
    void characters(std::string_view text) override;

private:
    std::span<const PropertyElement> m_elements;
    std::span<const PropertyAttribute> m_attributes;
    DocumentProperties& m_properties;
    std::optional<PropertyContainer> m_container;
    std::size_t m_depth = 0; // elements open
    std::size_t m_containerDepth = 0; // where the container opened; 0: not open
    const PropertyElement* m_open = nullptr; // the property element being read
    std::size_t m_openDepth = 0; // elements open inside it
    std::string m_text;
};

// Parses part with an XmlPropertyReader into properties.
void readXmlProperties(std::string_view partName, std::string_view bytes,
    std::span<const PropertyElement> elements, std::span<const PropertyAttribute> attributes,
    DocumentProperties& properties, std::optional<PropertyContainer> container = std::nullopt);

// Gives a property the text of one of its elements, as kind says.
void setPropertyText(DocumentProperties& properties, DocumentProperty property, PropertyText kind,
    std::string_view text);

} // namespace lindenmoor
