#pragma once

#include "word/model/document_properties.h"

#include <string_view>

namespace lindenmoor {

// Office's own namespace, in which Word 2003 XML and Word's web pages store their document
// properties (o:DocumentProperties).
inline constexpr std::string_view kOfficeNs = "urn:schemas-microsoft-com:office:office";

// Reads the properties of o:DocumentProperties (o:Title, o:Author, o:LastAuthor,
// o:Created, ...) wherever it stands in an XML document.
void readOfficeProperties(
    std::string_view partName, std::string_view xml, DocumentProperties& properties);

} // namespace lindenmoor
