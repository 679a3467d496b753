#pragma once

#include <string>

namespace lindenmoor::samples {

// A package (a .docx) as Word saves it "as XML", in one file: each part inline with its XML
// declaration dropped, or in base64 when it is not XML.
std::string flatPackageOf(const std::string& docx);

} // namespace lindenmoor::samples
