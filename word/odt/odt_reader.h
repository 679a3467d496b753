#pragma once

#include <memory>
#include <string_view>

namespace lindenmoor {

class TextSink;
class XmlHandler;
class ZipArchive;

// Reads OpenDocument text: a package's content.xml (.odt, .ott), or a flat XML document
// (.fodt). Paragraphs and headings, tables, footnotes in reference order; list labels only
// when the sink wants them; no frames, annotations' bodies, hidden or deleted text. Throws Error
// for other OpenDocument kinds, encrypted packages and damage.
void readOpenDocumentPackage(const ZipArchive& package, TextSink& sink);
void readFlatOpenDocument(std::string_view bytes, TextSink& sink);

// For readers that follow the formatting alongside: the handler that turns content.xml (or a
// flat document) into text, which gives each span's text to the sink before the span ends;
// and the checks a package passes before its content is read.
std::unique_ptr<XmlHandler> makeOpenDocumentContentHandler(TextSink& sink);
void checkOpenDocumentPackage(const ZipArchive& package);

} // namespace lindenmoor
