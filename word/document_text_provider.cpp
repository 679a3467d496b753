/*
 * Passes each request to the native document readers, with the plain-text encoding that is set
 * when the request starts; the mutex lets setTextEncoding run while reads on other threads fetch
 * the name.
 */
#include "word/document_text_provider.h"

#include "word/document_lines.h"
#include "word/document_reader.h"

namespace lindenmoor {

DocumentText NativeTextProvider::documentText(const std::string& path, TextParts parts)
{
    return readDocumentText(path, parts, textEncoding());
}

std::string NativeTextProvider::documentLines(const std::string& path, std::size_t lineLimit)
{
    return readDocumentLines(path, lineLimit, textEncoding());
}

void NativeTextProvider::setTextEncoding(std::string name)
{
    const std::lock_guard lock(m_mutex);
    m_textEncoding = std::move(name);
}

std::string NativeTextProvider::textEncoding() const
{
    const std::lock_guard lock(m_mutex);
    // A copy is returned under the lock, so a read keeps the name it started with even if the name
    // is set again meanwhile.
    return m_textEncoding;
}

} // namespace lindenmoor
