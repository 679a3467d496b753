#pragma once

#include "word/shared/xml_parser.h"

#include <string_view>

// The namespaces of Word 2003 XML documents that the readers look for.
namespace lindenmoor::wordml {

inline constexpr std::string_view kWordNs = "http://schemas.microsoft.com/office/word/2003/wordml";
// Hints Word writes beside what it states, such as the list label it showed.
inline constexpr std::string_view kAuxHintNs
    = "http://schemas.microsoft.com/office/word/2003/auxHint";
// Revisions, comments and bookmarks.
inline constexpr std::string_view kAnnotationNs = "http://schemas.microsoft.com/aml/2001/core";

// What errors call the document, which is one XML file.
inline constexpr std::string_view kDocumentName = "the XML document";

inline bool isWord(const XmlName& name)
{
    return name.ns == kWordNs;
}

} // namespace lindenmoor::wordml
