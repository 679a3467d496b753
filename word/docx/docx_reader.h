#pragma once

#include <string>

namespace lindenmoor {

class TextSink;
class XmlHandler;
class ZipArchive;

// The name of the package's main document part. Throws Error when the package names none or
// declares it as something other than a word-processing document.
std::string wordprocessingMainPart(const ZipArchive& package);

// Streams a part of the package through handler; Error when the part is missing or damaged.
void parsePart(const ZipArchive& package, const std::string& partName, XmlHandler& handler);

// Reads a WordprocessingML package (.docx, .docm, .dotx, .dotm, transitional or strict): the
// main document part found through the package relationships, then its footnotes. Throws
// Error when the package holds no word-processing document or a part is damaged.
void readWordprocessingML(const ZipArchive& package, TextSink& sink);

} // namespace lindenmoor
