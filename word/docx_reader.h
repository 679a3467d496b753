#pragma once

namespace lindenmoor {

class TextSink;
class ZipArchive;

// Reads a WordprocessingML package (.docx, .docm, .dotx, .dotm, transitional or strict): the
// main document part found through the package relationships, then its footnotes. Throws
// Error when the package holds no word-processing document or a part is damaged.
void readWordprocessingML(const ZipArchive& package, TextSink& sink);

} // namespace lindenmoor
