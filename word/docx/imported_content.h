#pragma once

#include "word/docx/opc_package.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lindenmoor {

class DocxStyleSheet;
class TextSink;
class ZipArchive;

// What a WordprocessingML part imports from other parts of its package (w:altChunk), which
// Word shows where the element stands: another word-processing document, RTF, HTML, a web
// archive (MHTML) or plain text.
class ImportedContent {
public:
    ImportedContent(const ZipArchive& package, std::string part, const DocxStyleSheet& styles);

    // Reads what the relationship names into sink as whole paragraphs. Throws Error naming
    // the part when it is of a kind that cannot be read, or cannot be read.
    void read(std::string_view relationshipId, TextSink& sink) const;
    // Tells sink of the part embedded by the relationship of that id (an OLE object's part
    // in word/embeddings/), of the kind the object names; nothing for a relationship that
    // leads outside the file or to no part.
    void embed(std::string_view relationshipId, std::string_view kind, TextSink& sink) const;
    // The target of the part's relationship of that id (an address outside the file, or the
    // name of a part within); empty when there is none.
    std::string relationshipTarget(std::string_view relationshipId) const;

private:
    void readPart(const std::string& part, TextSink& sink) const;
    const Relationship* find(std::string_view relationshipId) const;

    const ZipArchive& m_package;
    std::string m_part;
    const DocxStyleSheet& m_styles;
    mutable std::optional<std::vector<Relationship>> m_relationships; // read when first needed
};

} // namespace lindenmoor
