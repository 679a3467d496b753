#pragma once

#include <string>
#include <string_view>

namespace lindenmoor {

// The page of a web archive (MHTML: a MIME message, multipart/related as a rule): the root
// HTML part, decoded from its transfer encoding, with the character set its header names
// (empty when it names none). Throws Error when the message holds no HTML page.
struct WebArchivePage {
    std::string html;
    std::string charset;
};
WebArchivePage webArchivePage(std::string_view message);

} // namespace lindenmoor
