#pragma once

#include <string>
#include <string_view>

namespace lindenmoor {

class LayoutSink;
class TextSink;

// The page of a web archive (MHTML: a MIME message, multipart/related as a rule): the root
// HTML part, decoded from its transfer encoding, with the character set its header names
// (empty when it names none). Throws Error when the message holds no HTML page.
struct WebArchivePage {
    std::string html;
    std::string charset;
};
WebArchivePage webArchivePage(std::string_view message);

// Reads the page of a web archive as readHtml() reads a page.
void readWebArchive(std::string_view message, TextSink& sink);
void readWebArchiveLayout(std::string_view message, LayoutSink& sink);

} // namespace lindenmoor
