#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace lindenmoor {

class ZipEntryReader;

// The namespaces that word-processing readers ask about at nearly every element, told apart by
// the parser once for each declaration, so that a reader need not compare URIs.
enum class KnownNamespace : std::uint8_t {
    NotLookedUp, // a name the parser did not make: compare the URI
    Other,
    Word, // WordprocessingML, transitional or strict
    MarkupCompatibility,
    Math, // Office math, transitional or strict
};

// An element or attribute name: its namespace URI (empty for none) and its local name.
struct XmlName {
    std::string_view ns;
    std::string_view local;
    KnownNamespace known = KnownNamespace::NotLookedUp;
};

struct XmlAttribute {
    XmlName name;
    std::string_view value; // references replaced
};

// The namespace bindings in scope at an element.
class XmlNamespaceScope {
public:
    // The namespace URI the prefix is bound to ("" for the default namespace when none is).
    virtual std::optional<std::string_view> uriOf(std::string_view prefix) const noexcept = 0;

protected:
    ~XmlNamespaceScope() = default;
};

// The attributes of one element; valid only during the startElement call.
class XmlAttributes {
public:
    explicit XmlAttributes(const std::vector<XmlAttribute>& attributes,
        const XmlNamespaceScope* scope = nullptr) noexcept
        : m_attributes(attributes)
        , m_scope(scope)
    {
    }

    // The namespace URI a prefix is bound to at this element, for attribute values that name
    // prefixes.
    std::optional<std::string_view> namespaceOf(std::string_view prefix) const noexcept
    {
        return m_scope ? m_scope->uriOf(prefix) : std::nullopt;
    }

    // The value of the attribute ns:local (ns empty for an attribute without prefix).
    std::optional<std::string_view> find(std::string_view ns, std::string_view local) const noexcept
    {
        for (const XmlAttribute& attribute : m_attributes)
            if (attribute.name.local == local && sameUri(attribute.name.ns, ns))
                return attribute.value;
        return std::nullopt;
    }

    auto begin() const noexcept { return m_attributes.begin(); }
    auto end() const noexcept { return m_attributes.end(); }

private:
    // A name's namespace and the element's are mostly one binding, given at one address.
    static bool sameUri(std::string_view a, std::string_view b) noexcept
    {
        return a.size() == b.size() && (a.data() == b.data() || a == b);
    }

    const std::vector<XmlAttribute>& m_attributes;
    const XmlNamespaceScope* m_scope;
};

// Receives the parts of an XML document as they are read. Names and texts are valid only
// during the call. Text may come in several calls, each of whole characters. A handler may
// throw to stop parsing.
class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    virtual void startElement(const XmlName& name, const XmlAttributes& attributes) = 0;
    virtual void endElement(const XmlName& name) = 0;
    virtual void characters(std::string_view /*text*/) { }
};

// Streams one XML part through a handler with namespaces resolved, in UTF-8 whatever the
// part's own encoding. Document type declarations (and with them every entity but the five
// predefined ones) are refused outright; nesting and token sizes are bounded. Throws Error
// naming the part and the byte where it is malformed.
//
// This is a small parser of its own: documents are mostly markup, and a general-purpose
// parser spends more time on it than inflating the package does.
void parseXml(std::string_view partName, ZipEntryReader& input, XmlHandler& handler);
void parseXml(std::string_view partName, std::string_view bytes, XmlHandler& handler);

// Bytes of a part as they arrive, in pieces of any size.
class XmlByteSource {
public:
    virtual ~XmlByteSource() = default;
    // Up to size bytes into to; 0 at the end only.
    virtual std::size_t read(char* to, std::size_t size) = 0;
};
void parseXml(std::string_view partName, XmlByteSource& input, XmlHandler& handler);

} // namespace lindenmoor
