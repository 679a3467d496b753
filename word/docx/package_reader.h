#pragma once

namespace lindenmoor {

class TextSink;
class ZipArchive;

// A package's text: WordprocessingML or OpenDocument, told by the parts it holds. Throws
// Error for a zip archive that is neither.
bool isWordprocessingPackage(const ZipArchive& package);
void readPackage(const ZipArchive& package, TextSink& sink);

} // namespace lindenmoor
