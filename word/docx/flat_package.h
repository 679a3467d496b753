#pragma once

#include <string>
#include <string_view>

namespace lindenmoor {

// A Word package saved as one XML file (pkg:package, what Word calls a "Word XML Document"):
// the same package as a zip archive, for the readers of packages. Each pkg:part becomes the
// entry its pkg:name gives, its XML (pkg:xmlData) written out again, its binary content
// (pkg:binaryData) decoded from base64, and [Content_Types].xml states the type each part
// gives. Pictures are left out: no text comes from them. Throws Error when the XML is
// malformed or is not such a package.
std::string zipOfFlatPackage(std::string_view xml);

} // namespace lindenmoor
