#include "word/document_text_provider.h"

#include "word/document_reader.h"

namespace lindenmoor {

std::string NativeTextProvider::documentText(const std::string& path)
{
    return readDocumentText(path);
}

} // namespace lindenmoor
