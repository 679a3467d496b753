#include "word/shared/xml_parser.h"

#include "common/encoding.h"
#include "common/reading_budget.h"
#include "word/shared/read_errors.h"
#include "word/shared/reader_limits.h"
#include "word/shared/wordprocessingml.h"
#include "word/shared/xml_scan.h"
#include "word/shared/zip_archive.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>

namespace lindenmoor {

namespace {

constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::size_t kReadChunk = 64 * 1024;
constexpr std::size_t kMaxTokenBytes = std::size_t{16} << 20; // one tag, comment or CDATA section

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Equality of the short strings markup is made of, without a library call each time.
bool sameBytes(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// Where the name's prefix ends (its ':'), or npos when it has none.
std::size_t colonIn(std::string_view name)
{
    for (std::size_t i = 0; i < name.size(); ++i)
        if (name[i] == ':')
            return i;
    return std::string_view::npos;
}

// Whether text holds a reference or a CR, which the handler must not see as they stand.
bool needsDecoding(std::string_view text)
{
    if (text.size() <= 32) {
        for (const char c : text)
            if (c == '&' || c == '\r')
                return true;
        return false;
    }
    return std::memchr(text.data(), '&', text.size())
        || std::memchr(text.data(), '\r', text.size());
}

bool isNameStart(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || byte == '_'
        || byte == ':' || byte >= 0x80;
}

// The length of the front of text that ends with a whole UTF-8 character: a character cut
// by the end of a chunk is left for the next one.
std::size_t wholeCharacters(std::string_view text)
{
    const std::size_t size = text.size();
    for (std::size_t back = 1; back <= std::min<std::size_t>(size, 4); ++back) {
        const auto byte = static_cast<unsigned char>(text[size - back]);
        if (byte < 0x80)
            return size; // ASCII ends the text whole
        if (byte >= 0xC0) {
            const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            return length > back ? size - back : size;
        }
    }
    return size; // not UTF-8 to hold back: passed on as it is
}

KnownNamespace knownNamespace(std::string_view uri)
{
    if (wml::isWordNs(uri))
        return KnownNamespace::Word;
    if (uri == wml::kMarkupCompatibilityNs)
        return KnownNamespace::MarkupCompatibility;
    if (uri == wml::kMathNs || uri == wml::kStrictMathNs)
        return KnownNamespace::Math;
    return KnownNamespace::Other;
}

bool isAllowedCharacter(std::uint32_t code)
{
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF)
        || (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// Splits a part into tokens and hands them to the handler, keeping namespace bindings and
// checking that the markup is well formed. Fed in chunks; a token cut by the end of a chunk
// is left for the next one.
class Tokenizer final : public XmlNamespaceScope {
public:
    // whole: the part comes in one call to consume(), which may then keep the names of open
    // elements where they lie instead of copying them.
    Tokenizer(std::string_view partName, XmlHandler& handler, bool whole = false)
        : m_partName(partName)
        , m_handler(handler)
        , m_whole(whole)
    {
    }

    // Handles every complete token at the front of data and returns the bytes it used. With
    // final set, data runs to the end of the part and every token must be complete.
    std::size_t consume(std::string_view data, bool final)
    {
        m_data = data;
        m_final = final;
        std::size_t at = 0;
        while (at < data.size()) {
            const bool done = data[at] == '<' ? markup(at) : text(at);
            if (!done)
                break;
        }
        if (data.size() - at > kMaxTokenBytes)
            fail(at, "a tag, comment or section longer than 16 MiB");
        m_offset += at;
        return at;
    }

    void finish()
    {
        reportElements();
        if (!m_sawRoot)
            fail(0, "no element found");
        if (!m_frames.empty())
            fail(0, "the part ends inside the element <" + std::string(openName()) + ">");
    }

private:
    struct Binding {
        std::string prefix;
        std::string uri;
        KnownNamespace known;
    };
    // One open element. Its namespace stays bound while it is open, and a deque keeps the
    // binding where it is, so the view stays good; the name is kept as an offset because the
    // names behind it grow (or, for a whole part, lie in it).
    struct Frame {
        std::size_t nameStart; // in the part when whole, else in m_names
        std::uint32_t nameSize;
        std::uint32_t localStart; // in the name
        std::uint32_t bindings;
        std::string_view ns;
        KnownNamespace known;
    };
    struct RawAttribute {
        std::string_view name;
        std::string_view value;
        bool plain; // no reference or white space to replace
        bool declaresNamespace; // xmlns or xmlns:prefix
    };

    [[noreturn]] void fail(std::size_t at, const std::string& why) const
    {
        throwDamaged(std::string(m_partName) + ": bad XML at byte " + std::to_string(m_offset + at)
            + ": " + why);
    }

    // A token runs past the data: wait for more, unless there is none.
    bool needMore(std::size_t at) const
    {
        if (m_final)
            fail(at, "the part ends inside a tag");
        return false;
    }

    std::string_view nameOf(const Frame& frame) const
    {
        const char* names = m_whole ? m_data.data() : m_names.data();
        return {names + frame.nameStart, frame.nameSize};
    }

    std::string_view openName() const { return nameOf(m_frames.back()); }

    bool text(std::size_t& at)
    {
        bool encoded = false;
        std::size_t end = xml_scan::textEnd(m_data, at, encoded);
        if (end == m_data.size() && !m_final) {
            // Keep back what the next chunk may complete: a reference, or a CR before its LF.
            const std::string_view tail = m_data.substr(at, end - at);
            const std::size_t amp = tail.rfind('&');
            if (amp != std::string_view::npos && tail.find(';', amp) == std::string_view::npos)
                end = at + amp;
            if (end > at && m_data[end - 1] == '\r')
                --end;
            end = at + wholeCharacters(m_data.substr(at, end - at));
            if (end == at)
                return false;
            encoded = needsDecoding(m_data.substr(at, end - at));
        }
        emitText(m_data.substr(at, end - at), at, encoded);
        at = end;
        return true;
    }

    // encoded: raw holds a reference or a CR.
    void emitText(std::string_view raw, std::size_t at, bool encoded)
    {
        if (m_frames.empty()) {
            const auto stray
                = std::find_if(raw.begin(), raw.end(), [](char c) { return !isSpace(c); });
            if (stray != raw.end())
                fail(at + static_cast<std::size_t>(stray - raw.begin()),
                    m_rootClosed ? "text after the root element" : "text before the root element");
            return;
        }
        if (!encoded) {
            m_handler.characters(raw);
            return;
        }
        decode(raw, m_decoded, false, at);
        m_handler.characters(m_decoded);
    }

    bool markup(std::size_t& at)
    {
        const std::string_view rest = m_data.substr(at);
        if (rest.size() < 2)
            return needMore(at);
        const char second = rest[1];
        if (second == '/')
            return endTag(at);
        if (second == '?')
            return skipPast(at, "?>", 2);
        if (second == '!') {
            if (rest.starts_with("<!--"))
                return skipPast(at, "-->", 4);
            if (rest.starts_with("<![CDATA["))
                return cdata(at);
            constexpr std::string_view kDoctype = "<!DOCTYPE";
            if (rest.size() < kDoctype.size() && !m_final
                && (kDoctype.starts_with(rest) || std::string_view("<![CDATA[").starts_with(rest)
                    || std::string_view("<!--").starts_with(rest)))
                return false;
            if (rest.starts_with(kDoctype))
                fail(at, "a document type declaration, which is not allowed");
            fail(at, "markup that is not well formed");
        }
        if (!isNameStart(second))
            fail(at, "a '<' that starts no tag");
        return startTag(at);
    }

    bool skipPast(std::size_t& at, std::string_view end, std::size_t from)
    {
        const std::size_t found = m_data.find(end, at + from);
        if (found == std::string_view::npos)
            return needMore(at);
        at = found + end.size();
        return true;
    }

    bool cdata(std::size_t& at)
    {
        const std::size_t found = m_data.find("]]>", at + 9);
        if (found == std::string_view::npos)
            return needMore(at);
        if (m_frames.empty())
            fail(at, "a CDATA section outside the root element");
        const std::string_view content = m_data.substr(at + 9, found - at - 9);
        if (content.find('\r') == std::string_view::npos) {
            m_handler.characters(content);
        } else {
            m_decoded.clear();
            for (std::size_t i = 0; i < content.size(); ++i) {
                if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n')
                    continue;
                m_decoded.push_back(content[i] == '\r' ? '\n' : content[i]);
            }
            m_handler.characters(m_decoded);
        }
        at = found + 3;
        return true;
    }

    bool startTag(std::size_t& at)
    {
        const std::size_t size = m_data.size();
        std::size_t p = xml_scan::nameEnd(m_data, at + 1);
        if (p >= size)
            return needMore(at);
        const std::string_view name = m_data.substr(at + 1, p - at - 1);
        m_raw.clear();
        m_declaresNamespaces = false;
        bool selfClosing = false;
        while (true) {
            while (p < size && isSpace(m_data[p]))
                ++p;
            if (p >= size)
                return needMore(at);
            const char c = m_data[p];
            if (c == '>') {
                ++p;
                break;
            }
            if (c == '/') {
                if (p + 1 >= size)
                    return needMore(at);
                if (m_data[p + 1] != '>')
                    fail(p, "a '/' inside a tag");
                p += 2;
                selfClosing = true;
                break;
            }
            if (!m_raw.empty() && !isSpace(m_data[p - 1]))
                fail(p, "attributes not separated by white space");
            const std::size_t nameStart = p;
            p = xml_scan::nameEnd(m_data, p);
            if (p >= size)
                return needMore(at);
            if (p == nameStart || !isNameStart(m_data[nameStart]))
                fail(p, "a tag that is not well formed");
            const std::string_view attributeName = m_data.substr(nameStart, p - nameStart);
            while (p < size && isSpace(m_data[p]))
                ++p;
            if (p >= size)
                return needMore(at);
            if (m_data[p] != '=')
                fail(p, "an attribute without a value");
            ++p;
            while (p < size && isSpace(m_data[p]))
                ++p;
            if (p >= size)
                return needMore(at);
            const char quote = m_data[p];
            if (quote != '"' && quote != '\'')
                fail(p, "an attribute value without quotes");
            xml_scan::ValueBytes seen;
            const std::size_t valueEnd = xml_scan::valueEnd(m_data, p + 1, quote, seen);
            if (valueEnd >= size)
                return needMore(at);
            if (seen.less)
                fail(p, "a '<' inside an attribute value");
            const std::string_view value = m_data.substr(p + 1, valueEnd - p - 1);
            const bool declaresNamespace = attributeName.starts_with("xmlns")
                && (attributeName.size() == 5 || attributeName[5] == ':');
            m_raw.push_back({attributeName, value, !seen.special, declaresNamespace});
            m_declaresNamespaces |= declaresNamespace;
            p = valueEnd + 1;
        }
        openElement(name, at);
        if (selfClosing)
            closeOpenElement();
        at = p;
        return true;
    }

    bool endTag(std::size_t& at)
    {
        const std::size_t size = m_data.size();
        // Mostly the open element's name and '>' as they stand.
        if (!m_frames.empty()) {
            const std::string_view open = openName();
            const std::size_t close = at + 2 + open.size();
            if (close < size && m_data[close] == '>'
                && sameBytes(m_data.substr(at + 2, open.size()), open)) {
                closeOpenElement();
                at = close + 1;
                return true;
            }
        }
        std::size_t p = xml_scan::nameEnd(m_data, at + 2);
        const std::string_view name = m_data.substr(at + 2, p - at - 2);
        while (p < size && isSpace(m_data[p]))
            ++p;
        if (p >= size)
            return needMore(at);
        if (m_data[p] != '>')
            fail(p, "an end tag that is not well formed");
        closeElement(name, at);
        at = p + 1;
        return true;
    }

    void openElement(std::string_view name, std::size_t at)
    {
        if (m_rootClosed)
            fail(at, "an element after the root element");
        if (m_frames.size() >= limits::kMaxXmlDepth)
            fail(at, "elements nested deeper than " + std::to_string(limits::kMaxXmlDepth));
        if (++m_unreportedElements == kElementsPerReport)
            reportElements();
        m_sawRoot = true;

        std::uint32_t bindings = 0;
        if (m_values.size() < m_raw.size())
            m_values.resize(m_raw.size());
        if (m_declaresNamespaces) {
            for (std::size_t i = 0; i < m_raw.size(); ++i) {
                const RawAttribute& raw = m_raw[i];
                if (!raw.declaresNamespace)
                    continue;
                const std::string_view prefix
                    = raw.name.size() > 5 ? raw.name.substr(6) : std::string_view();
                const std::string_view uri = valueOf(raw, i);
                m_bindings.push_back({std::string(prefix), std::string(uri), knownNamespace(uri)});
                ++bindings;
            }
            m_resolved = {};
        }

        m_attributes.clear();
        for (std::size_t i = 0; i < m_raw.size(); ++i) {
            const RawAttribute& raw = m_raw[i];
            if (!raw.declaresNamespace)
                m_attributes.push_back({split(raw.name, true, at), valueOf(raw, i)});
        }
        const XmlName element = split(name, false, at);
        std::size_t nameStart = static_cast<std::size_t>(name.data() - m_data.data());
        if (!m_whole) {
            nameStart = m_names.size();
            m_names.append(name);
        }
        m_frames.push_back({nameStart, static_cast<std::uint32_t>(name.size()),
            static_cast<std::uint32_t>(name.size() - element.local.size()), bindings, element.ns,
            element.known});
        m_handler.startElement(element, XmlAttributes(m_attributes, this));
    }

    void closeElement(std::string_view name, std::size_t at)
    {
        if (m_frames.empty())
            fail(at, "an end tag without a start tag");
        const std::string_view open = openName();
        if (!sameBytes(open, name))
            fail(at,
                "the end tag </" + std::string(name) + "> does not match <" + std::string(open)
                    + ">");
        closeOpenElement();
    }

    void closeOpenElement()
    {
        const Frame& frame = m_frames.back();
        const std::string_view open = nameOf(frame);
        m_handler.endElement({frame.ns, open.substr(frame.localStart), frame.known});
        if (frame.bindings) {
            m_bindings.resize(m_bindings.size() - frame.bindings);
            m_resolved = {};
        }
        if (!m_whole)
            m_names.resize(frame.nameStart);
        m_frames.pop_back();
        if (m_frames.empty())
            m_rootClosed = true;
    }

    std::string_view valueOf(const RawAttribute& raw, std::size_t index)
    {
        if (raw.plain)
            return raw.value;
        decode(raw.value, m_values[index], true,
            static_cast<std::size_t>(raw.value.data() - m_data.data()));
        return m_values[index];
    }

    XmlName split(std::string_view qualified, bool attribute, std::size_t at)
    {
        const std::size_t colon = colonIn(qualified);
        if (colon == std::string_view::npos)
            return named(attribute ? nullptr : resolve({}, at), qualified);
        return named(resolve(qualified.substr(0, colon), at),
            {qualified.data() + colon + 1, qualified.size() - colon - 1});
    }

    static XmlName named(const Binding* binding, std::string_view local)
    {
        if (!binding)
            return {{}, local, KnownNamespace::Other};
        return {binding->uri, local, binding->known};
    }

    std::optional<std::string_view> uriOf(std::string_view prefix) const noexcept override
    {
        if (prefix == "xml")
            return kXmlNamespace;
        for (auto binding = m_bindings.rbegin(); binding != m_bindings.rend(); ++binding)
            if (binding->prefix == prefix)
                return std::string_view(binding->uri);
        if (prefix.empty())
            return std::string_view();
        return std::nullopt;
    }

    // The binding of prefix in scope; null for no prefix where no default namespace is bound.
    const Binding* resolve(std::string_view prefix, std::size_t at)
    {
        for (const Resolved& recent : m_resolved)
            if (recent.binding && sameBytes(recent.binding->prefix, prefix))
                return recent.binding;
        if (prefix == "xml")
            return &xmlBinding();
        for (auto binding = m_bindings.rbegin(); binding != m_bindings.rend(); ++binding) {
            if (binding->prefix == prefix) {
                m_resolved[m_nextResolved++ % m_resolved.size()] = {&*binding};
                return &*binding;
            }
        }
        if (prefix.empty())
            return nullptr;
        fail(at, "the prefix " + std::string(prefix) + " is not bound to a namespace");
    }

    static const Binding& xmlBinding()
    {
        static const Binding binding{"xml", std::string(kXmlNamespace), KnownNamespace::Other};
        return binding;
    }

    // Replaces references and normalises line ends (and, in attribute values, white space).
    // raw starts at byte at of the data, so that a failure names the byte where it is.
    void decode(std::string_view raw, std::string& out, bool attribute, std::size_t at)
    {
        out.clear();
        out.reserve(raw.size());
        for (std::size_t i = 0; i < raw.size();) {
            const char c = raw[i];
            if (c == '&') {
                // A reference runs to its ';', before any other '&'.
                const std::size_t semicolon = raw.find_first_of(";&", i + 1);
                if (semicolon == std::string_view::npos || raw[semicolon] != ';'
                    || semicolon - i > 12)
                    fail(at + i, "an unfinished reference");
                appendReference(raw.substr(i + 1, semicolon - i - 1), out, at + i);
                i = semicolon + 1;
            } else if (c == '\r') {
                out.push_back(attribute ? ' ' : '\n');
                i += i + 1 < raw.size() && raw[i + 1] == '\n' ? 2 : 1;
            } else {
                out.push_back(attribute && (c == '\t' || c == '\n') ? ' ' : c);
                ++i;
            }
        }
    }

    void appendReference(std::string_view name, std::string& out, std::size_t at)
    {
        if (name == "lt")
            out.push_back('<');
        else if (name == "gt")
            out.push_back('>');
        else if (name == "amp")
            out.push_back('&');
        else if (name == "quot")
            out.push_back('"');
        else if (name == "apos")
            out.push_back('\'');
        else if (name.starts_with('#')) {
            const bool hex = name.size() > 1 && name[1] == 'x';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            std::uint32_t code = 0;
            for (const char d : digits) {
                int value = -1;
                if (d >= '0' && d <= '9')
                    value = d - '0';
                else if (hex && d >= 'a' && d <= 'f')
                    value = d - 'a' + 10;
                else if (hex && d >= 'A' && d <= 'F')
                    value = d - 'A' + 10;
                if (value < 0)
                    fail(at, "a character reference that is not a number");
                code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(value);
            }
            if (digits.empty() || !isAllowedCharacter(code))
                fail(at, "a reference to a character XML does not allow");
            appendUtf8(out, code);
        } else {
            fail(at, "the undefined entity &" + std::string(name) + ";");
        }
    }

    // Elements count against the document's budget a few thousand at a time.
    static constexpr std::size_t kElementsPerReport = 4096;
    void reportElements()
    {
        if (m_budget)
            m_budget->countElements(m_unreportedElements);
        m_unreportedElements = 0;
    }

    std::string_view m_partName;
    XmlHandler& m_handler;
    ReadingBudget* m_budget = ReadingBudget::current();
    std::size_t m_unreportedElements = 0;
    std::string_view m_data;
    bool m_final = false;
    std::size_t m_offset = 0; // bytes of the part before m_data

    bool m_whole;
    std::string m_names; // qualified names of the open elements, back to back, when not whole
    std::vector<Frame> m_frames;
    std::deque<Binding> m_bindings;
    // The prefixes resolved last, while no binding changes: documents use a handful at a time.
    struct Resolved {
        const Binding* binding = nullptr;
    };
    std::array<Resolved, 4> m_resolved{};
    std::size_t m_nextResolved = 0;
    bool m_sawRoot = false;
    bool m_rootClosed = false;

    std::string m_decoded;
    std::vector<RawAttribute> m_raw;
    bool m_declaresNamespaces = false;
    std::vector<std::string> m_values;
    std::vector<XmlAttribute> m_attributes;
};

std::string lowerAscii(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

// The encoding an XML declaration at the start of head names; empty when none is named.
std::string declaredEncoding(std::string_view head)
{
    if (!head.starts_with("<?xml"))
        return {};
    const std::string_view declaration = head.substr(0, head.find("?>"));
    const std::size_t key = declaration.find("encoding");
    if (key == std::string_view::npos)
        return {};
    const std::size_t open = declaration.find_first_of("\"'", key);
    if (open == std::string_view::npos)
        return {};
    const std::size_t close = declaration.find(declaration[open], open + 1);
    return lowerAscii(declaration.substr(open + 1, close - open - 1));
}

// Whether head is long enough to tell the part's encoding: its byte-order mark and the whole
// XML declaration, when it has them.
bool holdsEncodingClues(std::string_view head)
{
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    if (head.size() < kMark.size() && kMark.starts_with(head))
        return false;
    if (head.starts_with(kMark))
        head.remove_prefix(kMark.size());
    constexpr std::string_view kDeclaration = "<?xml";
    if (head.size() < kDeclaration.size())
        return false;
    return !head.starts_with(kDeclaration) || head.find("?>") != std::string_view::npos
        || head.size() >= kReadChunk;
}

enum class SourceEncoding { Utf8, Utf16LE, Utf16BE, Latin1, Windows1252 };

SourceEncoding detectEncoding(std::string_view head, std::string_view partName)
{
    if (head.starts_with("\xFF\xFE") || head.starts_with(std::string_view("<\0", 2)))
        return SourceEncoding::Utf16LE;
    if (head.starts_with("\xFE\xFF") || head.starts_with(std::string_view("\0<", 2)))
        return SourceEncoding::Utf16BE;
    const std::string named
        = declaredEncoding(head.starts_with("\xEF\xBB\xBF") ? head.substr(3) : head);
    if (named.empty() || named == "utf-8" || named == "utf8" || named == "us-ascii"
        || named == "ascii")
        return SourceEncoding::Utf8;
    if (named == "iso-8859-1" || named == "latin1" || named == "iso_8859-1")
        return SourceEncoding::Latin1;
    if (named == "windows-1252" || named == "cp1252")
        return SourceEncoding::Windows1252;
    if (named == "utf-16")
        return SourceEncoding::Utf8; // no byte-order mark and no UTF-16 bytes: it is not UTF-16
    throwDamaged(std::string(partName) + ": the encoding " + named + " is not supported");
}

std::string toUtf8(std::string_view bytes, SourceEncoding encoding)
{
    switch (encoding) {
    case SourceEncoding::Utf16LE:
        return utf16ToUtf8(bytes.substr(bytes.starts_with("\xFF\xFE") ? 2 : 0), false);
    case SourceEncoding::Utf16BE:
        return utf16ToUtf8(bytes.substr(bytes.starts_with("\xFE\xFF") ? 2 : 0), true);
    case SourceEncoding::Latin1: {
        std::string out;
        for (const char c : bytes)
            appendUtf8(out, static_cast<unsigned char>(c));
        return out;
    }
    case SourceEncoding::Windows1252:
        return windows1252ToUtf8(bytes);
    case SourceEncoding::Utf8:
        break;
    }
    return std::string(bytes);
}

// The most bytes of UTF-8 one byte of the encoding may become.
std::size_t utf8BytesPerByte(SourceEncoding encoding)
{
    return encoding == SourceEncoding::Utf16LE || encoding == SourceEncoding::Utf16BE ? 2 : 3;
}

// A part in another encoding, given on as UTF-8 in pieces as it is read: its bytes are
// converted a chunk at a time, a UTF-16 unit or surrogate pair cut by a chunk's end held back
// for the next.
template <class Reader> class ConvertingReader {
public:
    ConvertingReader(Reader& reader, SourceEncoding encoding, std::string_view head)
        : m_reader(reader)
        , m_encoding(encoding)
        , m_raw(head)
    {
        const bool utf16
            = encoding == SourceEncoding::Utf16LE || encoding == SourceEncoding::Utf16BE;
        if (utf16 && (m_raw.starts_with("\xFF\xFE") || m_raw.starts_with("\xFE\xFF")))
            m_raw.erase(0, 2);
        m_memory.resize(2 * kReadChunk * (1 + utf8BytesPerByte(encoding)));
    }

    std::size_t read(char* to, std::size_t size)
    {
        while (m_converted.size() == m_at && !m_ended)
            convertMore();
        const std::size_t given = std::min(size, m_converted.size() - m_at);
        std::memcpy(to, m_converted.data() + m_at, given);
        m_at += given;
        return given;
    }

private:
    void convertMore()
    {
        if (m_raw.size() < kReadChunk) {
            const std::size_t kept = m_raw.size();
            m_raw.resize(kept + kReadChunk);
            const std::size_t got = m_reader.read(m_raw.data() + kept, kReadChunk);
            m_raw.resize(kept + got);
            m_ended = got == 0;
        }
        std::size_t whole = m_raw.size();
        const bool utf16
            = m_encoding == SourceEncoding::Utf16LE || m_encoding == SourceEncoding::Utf16BE;
        if (utf16 && !m_ended) {
            whole &= ~std::size_t{1};
            // A high surrogate last waits for the low one after it.
            if (whole >= 2) {
                const bool big = m_encoding == SourceEncoding::Utf16BE;
                const auto high = static_cast<unsigned char>(m_raw[whole - (big ? 2 : 1)]);
                if (high >= 0xD8 && high <= 0xDB)
                    whole -= 2;
            }
        }
        // Converted as it stands: a byte-order mark was taken off the part's start only.
        const std::string_view piece = std::string_view(m_raw).substr(0, whole);
        m_converted = utf16 ? utf16ToUtf8(piece, m_encoding == SourceEncoding::Utf16BE)
                            : toUtf8(piece, m_encoding);
        m_raw.erase(0, whole);
        m_at = 0;
    }

    Reader& m_reader;
    SourceEncoding m_encoding;
    std::string m_raw; // read, not yet converted
    std::string m_converted;
    std::size_t m_at = 0; // of m_converted given on
    bool m_ended = false;
    BudgetedBytes m_memory;
};

// Bytes read but not yet parsed. Grows without clearing what it will overwrite anyway.
class ChunkBuffer {
public:
    std::string_view unparsed() const noexcept
    {
        return {m_storage.get() + m_begin, m_end - m_begin};
    }
    void drop(std::size_t bytes) noexcept { m_begin += bytes; }

    template <class Reader> std::size_t readMore(Reader& reader)
    {
        if (m_capacity - m_end < kReadChunk) {
            const std::size_t kept = m_end - m_begin;
            if (kept + kReadChunk > m_capacity) {
                m_capacity = std::max(m_capacity * 2, kept + kReadChunk);
                m_memory.resize(m_capacity + kept); // the new room and, for a moment, the old
                auto grown = std::make_unique_for_overwrite<char[]>(m_capacity);
                if (kept)
                    std::memcpy(grown.get(), m_storage.get() + m_begin, kept);
                m_storage = std::move(grown);
                m_memory.resize(m_capacity);
            } else if (kept) {
                std::memmove(m_storage.get(), m_storage.get() + m_begin, kept);
            }
            m_begin = 0;
            m_end = kept;
        }
        const std::size_t got = reader.read(m_storage.get() + m_end, kReadChunk);
        m_end += got;
        return got;
    }

private:
    std::unique_ptr<char[]> m_storage;
    BudgetedBytes m_memory;
    std::size_t m_capacity = 0;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
};

// A part held whole: parsed where it lies, without copying it in chunks.
void parseWhole(std::string_view partName, std::string_view bytes, XmlHandler& handler)
{
    Tokenizer tokenizer(partName, handler, true);
    const SourceEncoding encoding = detectEncoding(bytes, partName);
    std::string converted; // kept until the tokenizer is done: it keeps names where they lie
    BudgetedBytes convertedMemory;
    if (encoding != SourceEncoding::Utf8) {
        convertedMemory.resize(bytes.size() * utf8BytesPerByte(encoding));
        converted = toUtf8(bytes, encoding);
        convertedMemory.resize(converted.capacity());
        bytes = converted;
    } else if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    }
    tokenizer.consume(bytes, true);
    tokenizer.finish();
}

// UTF-8 bytes from reader, the first of them in buffer already; their byte-order mark, when
// they were UTF-8 to begin with, is dropped (converted, the part lost its own already).
template <class Reader>
void parseUtf8Stream(std::string_view partName, Reader& reader, XmlHandler& handler,
    ChunkBuffer& buffer, bool ended, bool converted)
{
    Tokenizer tokenizer(partName, handler);
    if (!converted && buffer.unparsed().starts_with("\xEF\xBB\xBF"))
        buffer.drop(3);
    while (true) {
        buffer.drop(tokenizer.consume(buffer.unparsed(), ended));
        if (ended)
            break;
        ended = buffer.readMore(reader) == 0;
    }
    tokenizer.finish();
}

template <class Reader>
void parseStream(std::string_view partName, Reader& reader, XmlHandler& handler)
{
    ChunkBuffer buffer;
    bool ended = buffer.readMore(reader) == 0;
    while (!ended && !holdsEncodingClues(buffer.unparsed()))
        ended = buffer.readMore(reader) == 0;
    const SourceEncoding encoding = detectEncoding(buffer.unparsed(), partName);
    if (encoding == SourceEncoding::Utf8) {
        parseUtf8Stream(partName, reader, handler, buffer, ended, false);
        return;
    }
    ConvertingReader<Reader> converted(reader, encoding, buffer.unparsed());
    ChunkBuffer convertedBuffer;
    const bool nothing = convertedBuffer.readMore(converted) == 0;
    parseUtf8Stream(partName, converted, handler, convertedBuffer, nothing, true);
}

} // namespace

void parseXml(std::string_view partName, ZipEntryReader& input, XmlHandler& handler)
{
    if (const auto whole = input.whole())
        parseWhole(partName, *whole, handler);
    else
        parseStream(partName, input, handler);
}

void parseXml(std::string_view partName, std::string_view bytes, XmlHandler& handler)
{
    parseWhole(partName, bytes, handler);
}

void parseXml(std::string_view partName, XmlByteSource& input, XmlHandler& handler)
{
    parseStream(partName, input, handler);
}

} // namespace lindenmoor
