/*
 * Reads a web page's document properties from two sources: Word's o:DocumentProperties XML island,
 * cut out of the decoded page and read as XML, and the page's first title and its meta elements,
 * gathered by PageProperties as the page streams through the HTML parser. readHtmlProperties
 * decodes the bytes once, reads the island first, then fills only the properties the island left
 * unset. A malformed island gives no island properties, so all of them then come from the page.
 */
#include "word/html/html_properties.h"

#include "common/error.h"
#include "common/text.h"
#include "word/html/html_parse.h"
#include "word/html/office_properties.h"

#include <string>

namespace lindenmoor {

namespace {

// 64 << 10 is 65536: title text past that many bytes is dropped.
constexpr std::size_t kMaxTitleBytes = 64 << 10;

struct MetaName {
    std::string_view name;
    DocumentProperty property;
};
constexpr MetaName kMetaNames[] = {
    {"author", DocumentProperty::Author},
    {"description", DocumentProperty::Comments},
    {"keywords", DocumentProperty::Keywords},
    {"generator", DocumentProperty::Application},
};

// A page's title and meta elements.
class PageProperties final : public HtmlHandler {
public:
    explicit PageProperties(DocumentProperties& properties)
        : m_properties(properties)
    {
    }

    void start(std::string_view name, const TagAttributes& attributes) override
    {
        // m_titleRead, set when the first title ends, makes any later title ignored.
        if (name == "title" && !m_titleRead) {
            m_inTitle = true;
        } else if (name == "meta") {
            const std::string_view key = attributes.value("name");
            // The name attribute matches ignoring ASCII case, so name="Author" sets Author from
            // content.
            for (const MetaName& meta : kMetaNames)
                if (equalsIgnoringAsciiCase(key, meta.name))
                    m_properties.set(meta.property, attributes.value("content"));
        }
    }

    void end(std::string_view name) override
    {
        if (m_inTitle && name == "title") {
            m_properties.set(DocumentProperty::Title, m_title);
            m_inTitle = false;
            m_titleRead = true;
        }
    }

    void characters(std::string_view text) override
    {
        // With 65530 bytes held, a 10-byte chunk adds only its first 6.
        if (m_inTitle && m_title.size() < kMaxTitleBytes)
            m_title.append(text.substr(0, kMaxTitleBytes - m_title.size()));
    }

private:
    DocumentProperties& m_properties;
    bool m_inTitle = false;
    bool m_titleRead = false;
    std::string m_title;
};

// Word keeps its properties in an XML island that a condition hides in a comment
// (<!--[if gte mso 9]><xml><o:DocumentProperties>...): read as XML, its prefix bound.
DocumentProperties officePropertiesOf(std::string_view page)
{
    DocumentProperties properties;
    constexpr std::string_view kOpen = "<o:DocumentProperties";
    constexpr std::string_view kClose = "</o:DocumentProperties>";
    const std::size_t start = page.find(kOpen);
    // The close tag is searched only from the open tag on; a missing open or close tag leaves end
    // at npos, so the page gives no island.
    const std::size_t end = start == std::string_view::npos ? start : page.find(kClose, start);
    if (end == std::string_view::npos)
        return properties;
    // The cut runs through the close tag; the wrapper binds the o prefix, whose declaration lies
    // outside the cut.
    const std::string island = "<island xmlns:o=\"" + std::string(kOfficeNs) + "\">"
        + std::string(page.substr(start, end + kClose.size() - start)) + "</island>";
    try {
        readOfficeProperties("the page's document properties", island, properties);
    } catch (const Error&) {
        return {}; // not well-formed: a browser would not see it either
    }
    return properties;
}

} // namespace

DocumentProperties readHtmlProperties(std::string_view bytes, std::string_view charset)
{
    const std::string page = htmlPageOf(bytes, charset);
    DocumentProperties properties = officePropertiesOf(page);
    DocumentProperties fromPage;
    PageProperties reader(fromPage);
    parseHtmlPage(page, reader);
    // A page value is copied only where the island set nothing.
    for (std::size_t i = 0; i < kDocumentPropertyCount; ++i) {
        const auto property = static_cast<DocumentProperty>(i);
        if (!properties.get(property) && fromPage.get(property))
            properties.set(property, *fromPage.get(property));
    }
    return properties;
}

} // namespace lindenmoor
