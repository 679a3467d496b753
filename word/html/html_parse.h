#pragma once

#include <string>
#include <string_view>

namespace lindenmoor {

// The attributes of a start tag as the parser gives them: name, value, ..., null.
class TagAttributes {
public:
    explicit TagAttributes(const unsigned char** pairs)
        : m_pairs(pairs)
    {
    }

    // The value of the attribute of that name (ignoring ASCII case); empty when there is none.
    std::string_view value(std::string_view name) const;
    // The value of a property in the style attribute, lower-cased ("ignore" for
    // style='mso-list:Ignore'); empty when the style does not set it.
    std::string style(std::string_view property) const;

private:
    const unsigned char** m_pairs;
};

// Receives a page's elements and text as a browser's parser reads them (names lower-cased,
// elements closed where the markup leaves them open).
class HtmlHandler {
public:
    virtual void start(std::string_view name, const TagAttributes& attributes) = 0;
    virtual void end(std::string_view name) = 0;
    virtual void characters(std::string_view text) = 0;

protected:
    ~HtmlHandler() = default;
};

// The page in UTF-8: by its byte-order mark, charset when it is not empty, its own meta
// declaration, or failing all of them UTF-8 when it is valid, else Windows-1252; without
// what Word's conditional blocks show only to other readers, but for the list labels Word
// writes for them (<![if !supportLists]>) when keepListLabels.
std::string htmlPageOf(
    std::string_view bytes, std::string_view charset, bool keepListLabels = false);

// Streams a page (in UTF-8) through handler. Never fails on malformed markup; what the
// handler throws stops the parse and is thrown on.
void parseHtmlPage(std::string_view page, HtmlHandler& handler);

} // namespace lindenmoor
