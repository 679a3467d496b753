#include "word/document_text_provider.h"

#include "word/document_lines.h"
#include "word/document_reader.h"

namespace lindenmoor {

DocumentText NativeTextProvider::documentText(const std::string& path, TextParts parts)
{
    return readDocumentText(path, parts);
}

std::string NativeTextProvider::documentLines(const std::string& path, std::size_t lineLimit)
{
    return readDocumentLines(path, lineLimit);
}

} // namespace lindenmoor
