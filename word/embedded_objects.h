#pragma once

#include "word/model/document_text_builder.h"
#include "word/model/text_sink.h"
#include "word/shared/text_parts.h"

#include <string>
#include <string_view>

namespace lindenmoor {

// Reads what the objects a document embeds hold as the documents they are: the text of a
// Word document (a package, a compound file, RTF), of OpenDocument text or of plain text,
// read with parts, and the objects each embeds in turn as deep as imports may go. Any other
// object (a worksheet, a presentation, an equation...), one that cannot be read, and those
// past kMaxObjects objects or kMaxBytes of their files over the whole read, nested ones
// included, are words that say what they are.
class EmbeddedDocuments final : public DocumentTextBuilder::EmbeddedReader {
public:
    static constexpr std::size_t kMaxObjects = 256;
    static constexpr std::size_t kMaxBytes = std::size_t{256} << 20;

    explicit EmbeddedDocuments(TextParts parts) noexcept
        : m_parts(parts)
    {
    }
    bool takesMore() const override { return m_objects < kMaxObjects && m_bytes < kMaxBytes; }
    DocumentTextBuilder::EmbeddedContent read(const EmbeddedObject& object) override;

private:
    TextParts m_parts;
    std::size_t m_objects = 0;
    std::size_t m_bytes = 0;
};

// What an object is, in words, from the kind its container gives (an OLE ProgID such as
// "Excel.Sheet.12", or a media type) or else its name: "Excel worksheet", "equation"...;
// the kind itself when it is none known, "object" when there is nothing to go by.
std::string describeEmbeddedObject(std::string_view kind, std::string_view name);

} // namespace lindenmoor
