/*
 * Turns a flat XML Word package into a ZIP archive that can be opened like a .docx. In the flat
 * form, one package element holds a part element for each part, with either XML content or base64
 * binary data. FlatPackageReader follows the parser's events: for each part it records the name
 * and content type, then either hands the xmlData subtree to a PartWriter, which writes it out
 * again as standalone XML, or gathers and decodes the base64. Image parts and any content types
 * part are dropped; zipOfFlatPackage adds a content types part built from the kept parts' types.
 * Memory taken by the parts is charged to a budget as it grows.
 */
#include "word/docx/flat_package.h"

#include "common/encoding.h"
#include "common/reading_budget.h"
#include "word/shared/read_errors.h"
#include "word/shared/reader_limits.h"
#include "word/shared/xml_parser.h"
#include "word/shared/zip_archive.h"

#include <vector>

namespace lindenmoor {

namespace {

constexpr std::string_view kPackageNamespace
    = "http://schemas.microsoft.com/office/2006/xmlPackage";
constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";

// Ampersand and angle brackets are always escaped. Quotes, tabs and newlines need it only in
// attribute values, where a quote would end the value and a parser turns whitespace into spaces. A
// carriage return is escaped everywhere, because parsers fold it into a line feed.
void appendEscaped(std::string& out, std::string_view text, bool attribute)
{
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += attribute ? "&quot;" : "\"";
            break;
        case '\t':
            out += attribute ? "&#9;" : "\t";
            break;
        case '\n':
            out += attribute ? "&#10;" : "\n";
            break;
        case '\r':
            out += "&#13;";
            break;
        default:
            out += c;
        }
    }
}

// Markup-compatibility attributes whose values name namespaces by their prefixes.
bool namesPrefixes(const XmlName& element, const XmlAttribute& attribute)
{
    // These values list prefixes, and the writer renames prefixes. Left as they were, they would
    // name prefixes the written part never declares.
    if (attribute.name.known == KnownNamespace::MarkupCompatibility)
        return attribute.name.local == "Ignorable" || attribute.name.local == "MustUnderstand"
            || attribute.name.local == "ProcessContent";
    return element.known == KnownNamespace::MarkupCompatibility && attribute.name.ns.empty()
        && attribute.name.local == "Requires";
}

// Writes the XML of one part out again from what the parser tells, each namespace bound to a
// prefix of its own choosing where it is first used, so that the part stands alone.
class PartWriter {
public:
    explicit PartWriter(std::string& out)
        : m_out(out)
    {
    }

    void start(const XmlName& name, const XmlAttributes& attributes)
    {
        // Bindings made while writing this element are recorded at this depth, so they are in
        // scope for it alone.
        ++m_depth;
        std::string declarations;
        std::string qualified = qualifiedName(name, declarations);
        std::string written;
        // Attributes are built before being written, because they may add declarations, which have
        // to come first in the start tag.
        for (const XmlAttribute& attribute : attributes) {
            written += ' ';
            written += attribute.name.ns.empty() ? std::string(attribute.name.local)
                                                 : qualifiedName(attribute.name, declarations);
            written += "=\"";
            if (namesPrefixes(name, attribute))
                appendEscaped(
                    written, prefixesRebound(attribute.value, attributes, declarations), true);
            else
                appendEscaped(written, attribute.value, true);
            written += '"';
        }
        m_out += '<';
        m_out += qualified;
        m_out += declarations;
        m_out += written;
        m_out += '>';
    }

    void end(const XmlName& name)
    {
        std::string unused;
        m_out += "</";
        m_out += qualifiedName(name, unused);
        m_out += '>';
        // The end tag is written before this element's bindings are dropped, since qualifiedName
        // must still find them; for that reason unused never receives a declaration.
        while (!m_bound.empty() && m_bound.back().depth == m_depth)
            m_bound.pop_back();
        --m_depth;
    }

    void characters(std::string_view text) { appendEscaped(m_out, text, false); }

private:
    struct Binding {
        std::string uri;
        std::string prefix;
        std::size_t depth;
    };

    // The prefix of a namespace, bound here (with its declaration added) when it is not yet.
    std::string prefixOf(std::string_view uri, std::string& declarations)
    {
        // The xml prefix is bound by XML itself and is never declared.
        if (uri == kXmlNamespace)
            return "xml";
        for (auto binding = m_bound.rbegin(); binding != m_bound.rend(); ++binding)
            if (binding->uri == uri)
                return binding->prefix;
        // Live bindings form a stack, and each prefix is its index at push time. Only the top is
        // ever popped, so a new prefix never clashes with a live one: with n0 and n1 live, the
        // next is n2.
        std::string prefix = "n" + std::to_string(m_bound.size());
        declarations += " xmlns:" + prefix + "=\"";
        appendEscaped(declarations, uri, true);
        declarations += '"';
        m_bound.push_back({std::string(uri), prefix, m_depth});
        return prefix;
    }

    std::string qualifiedName(const XmlName& name, std::string& declarations)
    {
        if (name.ns.empty())
            return std::string(name.local);
        return prefixOf(name.ns, declarations) + ':' + std::string(name.local);
    }

    // "w14 wp14" (or "w14:* v:shape") with each prefix the part's own, as bound here.
    std::string prefixesRebound(
        std::string_view value, const XmlAttributes& attributes, std::string& declarations)
    {
        std::string rebound;
        std::size_t at = 0;
        while (at < value.size()) {
            const std::size_t start = value.find_first_not_of(" \t\r\n", at);
            if (start == std::string_view::npos)
                break;
            const std::size_t end = std::min(value.find_first_of(" \t\r\n", start), value.size());
            const std::string_view token = value.substr(start, end - start);
            const std::size_t colon = std::min(token.find(':'), token.size());
            // A token's prefix is resolved in the source part's scope; a prefix with no known
            // namespace is kept as written.
            const auto uri = attributes.namespaceOf(token.substr(0, colon));
            if (!rebound.empty())
                rebound += ' ';
            rebound += uri && !uri->empty() ? prefixOf(*uri, declarations)
                                            : std::string(token.substr(0, colon));
            // The rest of the token from the colon is kept: w14:* with w14 newly bound as n2
            // becomes n2:*, and n2 is declared on this element.
            rebound += token.substr(colon);
            at = end;
        }
        return rebound;
    }

    std::string& m_out;
    std::vector<Binding> m_bound;
    std::size_t m_depth = 0;
};

class FlatPackageReader final : public XmlHandler {
public:
    std::vector<ZipEntry> parts;

    void startElement(const XmlName& name, const XmlAttributes& attributes) override
    {
        ++m_depth;
        // Inside a part's XML, every element goes to the writer, so the package checks below never
        // apply there.
        if (m_writer) {
            m_writer->start(name, attributes);
            return;
        }
        const bool ours = name.ns == kPackageNamespace;
        if (m_depth == 1 && !(ours && name.local == "package"))
            throwNotWordDocument("the XML file is not a Word package");
        if (m_depth == 2 && ours && name.local == "part")
            startPart(attributes);
        if (m_depth == 3 && ours && m_inPart) {
            // The xmlData element itself is not written, only what it contains.
            if (name.local == "xmlData") {
                m_part.content.clear();
                m_writer.emplace(m_part.content);
                m_writerDepth = m_depth;
            } else if (name.local == "binaryData") {
                m_base64.clear();
                m_inBinary = true;
            }
        }
    }

    void endElement(const XmlName& name) override
    {
        // The writer stays active while the depth is below xmlData; the end of xmlData closes it
        // and charges the finished content to the budget.
        if (m_writer && m_depth > m_writerDepth) {
            m_writer->end(name);
        } else if (m_writer) {
            m_writer.reset();
            account(m_part.content.size());
        } else if (m_inBinary && m_depth == 3) {
            m_inBinary = false;
            m_part.content = decodeBase64(m_base64);
            m_base64 = std::string();
            account(m_part.content.size());
        } else if (m_inPart && m_depth == 2) {
            endPart();
        }
        --m_depth;
    }

    void characters(std::string_view text) override
    {
        // Text directly inside xmlData, around the part's root element, is not written.
        if (m_writer && m_depth > m_writerDepth) {
            m_writer->characters(text);
            account(m_part.content.size());
        } else if (m_inBinary && !m_leftOut) {
            m_base64 += text;
            account(m_base64.size());
        }
    }

    std::string contentTypes() const
    {
        std::string types
            = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Types "
              "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">";
        // endPart fills m_contentTypes together with parts, so index i gives each part its own
        // type. The slash stripped from names is added back here.
        for (std::size_t i = 0; i < parts.size(); ++i) {
            types += "<Override PartName=\"/";
            appendEscaped(types, parts[i].name, true);
            types += "\" ContentType=\"";
            appendEscaped(types, m_contentTypes[i], true);
            types += "\"/>";
        }
        types += "</Types>";
        return types;
    }

private:
    void startPart(const XmlAttributes& attributes)
    {
        std::string_view name = attributes.find(kPackageNamespace, "name").value_or("");
        // Leading slashes are stripped: /word/document.xml becomes word/document.xml.
        while (name.starts_with('/'))
            name.remove_prefix(1);
        if (name.empty())
            throwDamaged("a part of the package has no name");
        // The limit counts kept parts and is checked before this part is added.
        if (parts.size() >= limits::kMaxZipEntries)
            throwDamaged(
                "the package holds more than " + std::to_string(limits::kMaxZipEntries) + " parts");
        m_part = {std::string(name), {}};
        m_contentType = attributes.find(kPackageNamespace, "contentType").value_or("");
        m_leftOut = m_contentType.starts_with("image/");
        m_inPart = true;
    }

    void endPart()
    {
        m_inPart = false;
        // A content types part found in the file is not kept; the archive gets one built from the
        // parts' own types.
        if (m_leftOut || m_part.name == "[Content_Types].xml")
            return;
        m_held += m_part.content.size();
        parts.push_back(std::move(m_part));
        m_contentTypes.push_back(std::move(m_contentType));
    }

    // The memory the parts take: those kept, and the one being collected.
    void account(std::size_t collecting) { m_memory.atLeast(m_held + collecting); }

    std::size_t m_depth = 0;
    bool m_inPart = false;
    bool m_inBinary = false;
    bool m_leftOut = false;
    ZipEntry m_part;
    std::string m_contentType;
    std::vector<std::string> m_contentTypes; // of parts, by index
    std::optional<PartWriter> m_writer; // while in a part's XML
    std::size_t m_writerDepth = 0;
    std::string m_base64;
    std::size_t m_held = 0;
    BudgetedBytes m_memory;
};

} // namespace

std::string zipOfFlatPackage(std::string_view xml)
{
    FlatPackageReader reader;
    parseXml("the package", xml, reader);
    // contentTypes runs while the braced entry is built, before push_back adds it, so the content
    // types part does not list itself.
    reader.parts.push_back({"[Content_Types].xml", reader.contentTypes()});
    return storedZipArchive(reader.parts);
}

} // namespace lindenmoor
