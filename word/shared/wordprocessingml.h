#pragma once

#include "word/shared/xml_parser.h"

#include <optional>
#include <string_view>

// Names shared by the WordprocessingML part readers.
namespace lindenmoor::wml {

inline constexpr std::string_view kTransitionalNs
    = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr std::string_view kStrictNs = "http://purl.oclc.org/ooxml/wordprocessingml/main";
inline constexpr std::string_view kMarkupCompatibilityNs
    = "http://schemas.openxmlformats.org/markup-compatibility/2006";
inline constexpr std::string_view kMathNs
    = "http://schemas.openxmlformats.org/officeDocument/2006/math";
inline constexpr std::string_view kStrictMathNs = "http://purl.oclc.org/ooxml/officeDocument/math";
inline constexpr std::string_view kRelationshipsNs
    = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr std::string_view kStrictRelationshipsNs
    = "http://purl.oclc.org/ooxml/officeDocument/relationships";
inline constexpr std::string_view kXmlNs = "http://www.w3.org/XML/1998/namespace";
// VML's Office extensions: o:OLEObject, an embedded object's part and ProgID.
inline constexpr std::string_view kOfficeNs = "urn:schemas-microsoft-com:office:office";
// Where a drawing stands in the text (wp:inline, wp:anchor), and the older shapes (VML).
inline constexpr std::string_view kDrawingNs
    = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
inline constexpr std::string_view kStrictDrawingNs
    = "http://purl.oclc.org/ooxml/drawingml/wordprocessingDrawing";
inline constexpr std::string_view kVmlNs = "urn:schemas-microsoft-com:vml";

inline bool isWordNs(std::string_view ns)
{
    return ns == kTransitionalNs || ns == kStrictNs;
}

// Whether a name is in one of these namespaces, told without comparing URIs when the parser
// has looked its namespace up.
inline bool isWordNs(const XmlName& name)
{
    return name.known == KnownNamespace::NotLookedUp ? isWordNs(name.ns)
                                                     : name.known == KnownNamespace::Word;
}
inline bool isMarkupCompatibility(const XmlName& name)
{
    return name.known == KnownNamespace::NotLookedUp
        ? name.ns == kMarkupCompatibilityNs
        : name.known == KnownNamespace::MarkupCompatibility;
}
inline bool isMath(const XmlName& name)
{
    return name.known == KnownNamespace::NotLookedUp
        ? name.ns == kMathNs || name.ns == kStrictMathNs
        : name.known == KnownNamespace::Math;
}

// An on/off property: absent value means on; "false", "0" and "off" mean off.
inline bool onOff(std::optional<std::string_view> value)
{
    return !value || !(*value == "false" || *value == "0" || *value == "off");
}

} // namespace lindenmoor::wml
