#pragma once

#include "word/model/document_text.h"
#include "word/shared/text_parts.h"

#include <string>
#include <string_view>

namespace lindenmoor {

class TextSink;

// The text of a document as Word returns it: the main text with paragraphs ended by CR and
// cells and rows by CR followed by 7, then each footnote followed by one space. The format
// is recognised by content. Throws Error saying plainly why a document cannot be read:
// missing, unreadable, not a Word document, damaged or protected by a password.
// With the text, where its table rows end. The parts asked for follow the main text and
// footnotes (see DocumentTextBuilder); none by default. A plain-text file without a
// byte-order mark is in textEncoding when it names one, else in what its bytes tell
// (decodedPlainText).
DocumentText readDocumentText(
    const std::string& path, TextParts parts = {}, std::string_view textEncoding = {});
DocumentText documentFromBytes(
    std::string_view bytes, TextParts parts = {}, std::string_view textEncoding = {});
std::string documentTextFromBytes(
    std::string_view bytes, TextParts parts = {}, std::string_view textEncoding = {});

// Tells sink what the document holds, whatever its format, with the same errors. Returns
// what the file is, as DocumentText::format names it.
std::string_view readDocument(
    std::string_view bytes, TextSink& sink, std::string_view textEncoding = {});

} // namespace lindenmoor
