#pragma once

#include "word/model/document_properties.h"

#include <string>
#include <string_view>

namespace lindenmoor {

// The properties a document stores about itself, whatever its format (told by content):
// a package's core and extended properties, the summary information of a Word 97-2003 or
// Word 6.0/95 file, OpenDocument's meta part, RTF's information group, the document
// properties of Word 2003 XML and of Word's web pages, a web page's title and meta elements.
// Plain text stores none. Throws Error as readDocumentText() does for a file that is missing,
// unreadable, no Word document, damaged where its properties are, or password-protected.
DocumentProperties documentPropertiesFromBytes(std::string_view bytes);
DocumentProperties readDocumentProperties(const std::string& path);

} // namespace lindenmoor
