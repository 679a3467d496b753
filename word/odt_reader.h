#pragma once

#include <string_view>

namespace lindenmoor {

class TextSink;
class ZipArchive;

// Reads OpenDocument text: a package's content.xml (.odt, .ott), or a flat XML document
// (.fodt). Paragraphs and headings, tables, footnotes in reference order; no list labels,
// frames, annotations' bodies, hidden or deleted text. Throws Error for other OpenDocument
// kinds, encrypted packages and damage.
void readOpenDocumentPackage(const ZipArchive& package, TextSink& sink);
void readFlatOpenDocument(std::string_view bytes, TextSink& sink);

} // namespace lindenmoor
