#pragma once

#include "word/model/document_text_builder.h"
#include "word/model/text_sink.h"
#include "word/shared/text_parts.h"

#include <string>
#include <string_view>

namespace lindenmoor {

// What an embedded object holds as the document it is: the text of a Word document (a
// package, a compound file, RTF), of OpenDocument text or of plain text, read with parts, and
// objects it embeds in turn as deep as imports may go; for any other object (a worksheet, a
// presentation, an equation...), or one that cannot be read, words that say what it is.
DocumentTextBuilder::EmbeddedContent readEmbeddedObject(
    const EmbeddedObject& object, TextParts parts);

// What an object is, in words, from the kind its container gives (an OLE ProgID such as
// "Excel.Sheet.12", or a media type) or else its name: "Excel worksheet", "equation"...;
// the kind itself when it is none known, "object" when there is nothing to go by.
std::string describeEmbeddedObject(std::string_view kind, std::string_view name);

} // namespace lindenmoor
