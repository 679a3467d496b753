/*
 * Tests the streaming XML parser against expected event lists and against expat. Recorder turns
 * each handler event into one text line, joining adjacent character calls and sorting attributes,
 * so ours() and expats() give lists that can be compared with ==. Trickle hands bytes out 1 to 7
 * at a time, and oursTrickled() checks that this changes neither the events nor the rule that each
 * text call holds whole UTF-8 characters. generatedDocument() builds random documents that mix
 * every kind of token for the agreement tests. failureOf() and attributeOf() wrap a single parse
 * to return an error message or one attribute value.
 */
#include "word/shared/xml_parser.h"

#include "common/error.h"
#include "tests/support/failures.h"
#include "word/shared/wordprocessingml.h"

#include <expat.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace lindenmoor {
namespace {

// Every event as one line, text runs joined, attributes sorted: two parsers that agree
// produce the same list.
class Recorder final : public XmlHandler {
public:
    // One string per event, in the order the parser reported them.
    std::vector<std::string> events;

    // Pending text is flushed first, so text before a tag becomes its own line ahead of the start
    // event rather than being merged with text after it.
    void startElement(const XmlName& name, const XmlAttributes& attributes) override
    {
        flushText();
        // Attributes are sorted so the line does not depend on the order a parser reports them in,
        // which lets ours and expat's lists be compared directly.
        std::vector<std::string> sorted;
        for (const XmlAttribute& attribute : attributes)
            sorted.push_back(std::string(attribute.name.ns) + "|"
                + std::string(attribute.name.local) + "=" + std::string(attribute.value));
        std::sort(sorted.begin(), sorted.end());
        // A name with no namespace shows as "|local", as in "start |r"; a name in a namespace
        // shows as "uri|local".
        std::string event = "start " + std::string(name.ns) + "|" + std::string(name.local);
        for (const std::string& attribute : sorted)
            event += " " + attribute;
        events.push_back(event);
    }
    void endElement(const XmlName& name) override
    {
        flushText();
        events.push_back("end " + std::string(name.ns) + "|" + std::string(name.local));
    }
    // Character calls only accumulate here, because a parser may split one text run over several
    // calls and the recorded line must not depend on where those splits fall.
    void characters(std::string_view text) override { m_text.append(text); }
    // Public because text after the last element event is only recorded when the caller flushes,
    // as ours() and oursTrickled() do.
    void flushText()
    {
        if (!m_text.empty())
            events.push_back("text " + m_text);
        m_text.clear();
    }

private:
    std::string m_text;
};

// Parses the whole string in one call; any error thrown by parseXml passes through to the caller,
// which is how failureOf() sees it.
std::vector<std::string> ours(std::string_view xml)
{
    Recorder recorder;
    parseXml("test.xml", xml, recorder);
    // Without this flush, text that ends the document after the last tag event would be dropped
    // from the list.
    recorder.flushText();
    return recorder.events;
}

// Hands the bytes out a few at a time, as a slow stream would.
class Trickle final : public XmlByteSource {
public:
    // The seed fixes the sequence of piece sizes, so a failing run repeats with the same cuts.
    Trickle(std::string_view bytes, unsigned seed)
        : m_bytes(bytes)
        , m_random(seed)
    {
    }
    std::size_t read(char* to, std::size_t size) override
    {
        // Each piece is the smallest of the size asked for, the bytes left, and a random 1 to 7;
        // once every byte has been handed out this is 0.
        const std::size_t piece = std::min({size, m_bytes.size(),
            std::size_t{1} + std::uniform_int_distribution<std::size_t>(0, 6)(m_random)});
        // Copying and then dropping the prefix makes the next read continue exactly where this one
        // stopped.
        m_bytes.copy(to, piece);
        m_bytes.remove_prefix(piece);
        return piece;
    }

private:
    std::string_view m_bytes;
    std::mt19937 m_random;
};

// Reads each sequence's length from its lead byte alone: below 0x80 is one byte, from 0xF0 four,
// from 0xE0 three, anything else two. For example, "\xC3\xA9" passes, while "\xC3" alone fails
// because its two bytes would run past the end.
bool isWholeUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        // A sequence running past the end means the text call ended in the middle of a character.
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

// The events of xml read 1 to 7 bytes at a time; every text call must hold whole characters.
std::vector<std::string> oursTrickled(std::string_view xml, unsigned seed)
{
    // Forwards every event to a Recorder and counts character calls that do not hold whole
    // characters, so the events stay comparable with ours().
    struct WholeCharacters final : XmlHandler {
        Recorder recorder;
        int cutCharacters = 0;
        void startElement(const XmlName& name, const XmlAttributes& attributes) override
        {
            recorder.startElement(name, attributes);
        }
        void endElement(const XmlName& name) override { recorder.endElement(name); }
        void characters(std::string_view text) override
        {
            // The bool adds 0 or 1, so the count is the number of cut calls.
            cutCharacters += !isWholeUtf8(text);
            recorder.characters(text);
        }
    } handler;
    Trickle source(xml, seed);
    parseXml("test.xml", source, handler);
    handler.recorder.flushText();
    // Checked here so that every caller, including the expat comparisons, also tests the
    // whole-character rule.
    EXPECT_EQ(handler.cutCharacters, 0);
    return handler.recorder.events;
}

// The same events as expat gives them, for comparison.
std::vector<std::string> expats(std::string_view xml)
{
    // Plays Recorder's part for the expat callbacks, which reach it through the parser's user
    // data.
    struct State {
        std::vector<std::string> events;
        std::string text;
        void flush()
        {
            if (!text.empty())
                events.push_back("text " + text);
            text.clear();
        }
    } state;
    // In namespace mode expat gives a name as URI, the separator, then the local name; a name with
    // no separator has no namespace and becomes "|local", matching Recorder's format.
    auto name = [](const char* raw) {
        std::string text(raw);
        const std::size_t separator = text.find('\x01');
        return separator == std::string::npos
            ? "|" + text
            : text.substr(0, separator) + "|" + text.substr(separator + 1);
    };
    XML_Parser parser = XML_ParserCreateNS("UTF-8", '\x01');
    XML_SetUserData(parser, &state);
    // The handlers must be captureless lambdas to convert to expat's C function pointers, so they
    // reach the name formatter through this static copy instead of a capture.
    static auto nameOf = name;
    XML_SetElementHandler(
        parser,
        [](void* data, const char* element, const char** attributes) {
            auto& s = *static_cast<State*>(data);
            s.flush();
            std::vector<std::string> sorted;
            for (const char** pair = attributes; *pair; pair += 2)
                sorted.push_back(nameOf(pair[0]) + "=" + pair[1]);
            std::sort(sorted.begin(), sorted.end());
            std::string event = "start " + nameOf(element);
            for (const std::string& attribute : sorted)
                event += " " + attribute;
            s.events.push_back(event);
        },
        [](void* data, const char* element) {
            auto& s = *static_cast<State*>(data);
            s.flush();
            s.events.push_back("end " + nameOf(element));
        });
    XML_SetCharacterDataHandler(parser, [](void* data, const char* text, int length) {
        static_cast<State*>(data)->text.append(text, static_cast<std::size_t>(length));
    });
    // The whole document goes in one call marked final, so expat reports any error in the input,
    // including an unfinished document.
    const bool ok = XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    // A single marker line stands for refusal; NamesAndValuesOfEveryLengthAgreeWithExpat checks
    // for exactly this list.
    if (!ok)
        return {"expat refused it"};
    state.flush();
    return state.events;
}

// Returns the value of the first attribute with this namespace and local name on any element, or
// "(none)" when no element has one.
std::string attributeOf(std::string_view xml, std::string_view ns, std::string_view local)
{
    struct Finder final : XmlHandler {
        std::string_view ns, local;
        std::string found = "(none)";
        void startElement(const XmlName&, const XmlAttributes& attributes) override
        {
            // The check against "(none)" keeps the first match when later elements carry the same
            // attribute.
            if (auto value = attributes.find(ns, local); value && found == "(none)")
                found = *value;
        }
        void endElement(const XmlName&) override { }
    } finder;
    finder.ns = ns;
    finder.local = local;
    parseXml("test.xml", xml, finder);
    return finder.found;
}

// The error message from parsing xml whole; OtherEncodingsGiveTheSameEventsHoweverTheyArrive
// treats an empty result as the parse succeeding.
std::string failureOf(std::string_view xml)
{
    return fixture::errorOf([&] { ours(xml); });
}

// Prefix b bound to the same URI as a gives the same namespace; rebinding a inside a:y affects
// only that element, so a:z is back in urn:one; an unprefixed child takes the default namespace.
TEST(XmlParser, ResolvesNamespacesByUriNotPrefix)
{
    const std::string xml
        = "<?xml version=\"1.0\"?><a:root xmlns:a=\"urn:one\" xmlns=\"urn:default\">"
          "<plain/><b:x xmlns:b=\"urn:one\"/><a:y xmlns:a=\"urn:two\"/><a:z/></a:root>";
    EXPECT_EQ(ours(xml),
        (std::vector<std::string>{"start urn:one|root", "start urn:default|plain",
            "end urn:default|plain", "start urn:one|x", "end urn:one|x", "start urn:two|y",
            "end urn:two|y", "start urn:one|z", "end urn:one|z", "end urn:one|root"}));
    // The prefixed and unprefixed val are different attributes: the unprefixed one is in no
    // namespace and is found under an empty URI.
    EXPECT_EQ(attributeOf("<r xmlns:w=\"urn:w\" w:val=\"1\" val=\"2\"/>", "urn:w", "val"), "1");
    EXPECT_EQ(attributeOf("<r xmlns:w=\"urn:w\" w:val=\"1\" val=\"2\"/>", "", "val"), "2");
    // The xml prefix needs no declaration and resolves to the XML namespace URI.
    EXPECT_EQ(
        attributeOf("<r xml:space='preserve'/>", "http://www.w3.org/XML/1998/namespace", "space"),
        "preserve");
}

// Which namespace each element and attribute is in, as the parser tells it and as its URI
// says, so that a reader may trust the one for the other.
class KnownRecorder final : public XmlHandler {
public:
    // One entry per element start, attribute and element end, as "local:kind", with a remark added
    // when the kind the parser gave differs from what the URI says.
    std::vector<std::string> told;

    void startElement(const XmlName& name, const XmlAttributes& attributes) override
    {
        record(name);
        for (const XmlAttribute& attribute : attributes)
            record(attribute.name);
    }
    void endElement(const XmlName& name) override { record(name); }

private:
    void record(const XmlName& name)
    {
        // The copy has its looked-up namespace cleared, so the wml checks on it must judge by the
        // URI; comparing the two shows whether the parser's own answer agrees.
        XmlName byUri = name;
        byUri.known = KnownNamespace::NotLookedUp;
        const auto says = [](const XmlName& of) {
            return wml::isWordNs(of)             ? "word"
                : wml::isMarkupCompatibility(of) ? "mc"
                : wml::isMath(of)                ? "math"
                                                 : "other";
        };
        told.push_back(std::string(name.local) + ":" + says(name)
            + (std::string(says(name)) == says(byUri) ? "" : " (the URI says otherwise)"));
    }
};

// The same prefix w is bound in turn to the transitional Word URI, to the strict math URI, and to
// an unrelated URI, and the strict Word URI is also used as the default namespace. Each kind must
// follow the URI, not the prefix, and none of the expected entries carries the remark.
TEST(XmlParser, TellsTheWordNamespacesApartHoweverTheyAreBound)
{
    const std::string word(wml::kTransitionalNs);
    const std::string xml = "<w:document xmlns:w='" + word + "' xmlns:mc='"
        + std::string(wml::kMarkupCompatibilityNs) + "'><w:p w:val='1'><w:t xmlns:w='"
        + std::string(wml::kStrictMathNs) + "'/><mc:Choice xmlns='" + std::string(wml::kStrictNs)
        + "'><r/></mc:Choice></w:p><w:t xmlns:w='urn:other' w:x='2' xml:space='preserve'/>"
          "<w:t/></w:document>";
    KnownRecorder recorder;
    parseXml("test.xml", xml, recorder);
    // Each element appears at its start and at its end, while each attribute appears once, between
    // its element's start and any children.
    EXPECT_EQ(recorder.told,
        (std::vector<std::string>{"document:word", "p:word", "val:word", "t:math", "t:math",
            "Choice:mc", "r:word", "r:word", "Choice:mc", "p:word", "t:other", "x:other",
            "space:other", "t:other", "t:word", "t:word", "document:word"}));
}

// Covers the five predefined entities, decimal and hex character references including one beyond
// sixteen bits that becomes four UTF-8 bytes, CR LF and lone CR both becoming LF, and CDATA whose
// contents, &amp; included, pass through unchanged.
TEST(XmlParser, ReplacesReferencesAndNormalisesLineEnds)
{
    EXPECT_EQ(ours("<r>a &lt;&gt;&amp;&quot;&apos; &#65;&#x42;&#x1F600;\r\nb\rc<![CDATA[<raw> "
                   "&amp;]]></r>"),
        (std::vector<std::string>{
            "start |r", "text a <>&\"' AB\xF0\x9F\x98\x80\nb\nc<raw> &amp;", "end |r"}));
    // In the attribute value the tab and the CR LF each become one space, while the referenced
    // &#10; stays a newline.
    EXPECT_EQ(attributeOf("<r v=\"a&amp;b\tc\r\nd&#10;\"/>", "", "v"), "a&b c d\n");
}

// Each input must fail with a message containing the phrase shown; a document type declaration is
// refused even though it is well-formed.
TEST(XmlParser, RefusesWhatIsNotWellFormedOrNotAllowed)
{
    EXPECT_NE(failureOf("<!DOCTYPE r [<!ENTITY e \"boom\">]><r>&e;</r>")
                  .find("document type declaration"),
        std::string::npos);
    EXPECT_NE(failureOf("<r>&e;</r>").find("undefined entity &e;"), std::string::npos);
    EXPECT_NE(failureOf("<r><a></b></r>").find("does not match"), std::string::npos);
    EXPECT_NE(failureOf("<r><x:a/></r>").find("not bound"), std::string::npos);
    EXPECT_NE(failureOf("<r/>junk").find("text after the root element"), std::string::npos);
    EXPECT_NE(failureOf("<r/><s/>").find("after the root element"), std::string::npos);
    EXPECT_NE(failureOf("<r><a>").find("ends inside the element"), std::string::npos);
    EXPECT_NE(failureOf("<r a=\"1").find("ends inside a tag"), std::string::npos);
    EXPECT_NE(failureOf("<r>&#0;</r>").find("does not allow"), std::string::npos);
    EXPECT_NE(failureOf("").find("no element found"), std::string::npos);
    // Six hundred '<' in a row are refused with a message that gives a byte position.
    EXPECT_NE(failureOf(std::string(600, '<')).find("bad XML at byte"), std::string::npos);
    std::string deep;
    for (int i = 0; i < 10000; ++i)
        deep += "<a>";
    // Ten thousand nested open tags must hit the parser's nesting limit rather than recursing
    // without bound.
    EXPECT_NE(failureOf(deep).find("nested deeper"), std::string::npos);
}

TEST(XmlParser, ReadsOtherEncodings)
{
    // UTF-16 little-endian with a byte-order mark; the explicit length of 18 is needed because the
    // literal holds NUL bytes. The é comes out as two UTF-8 bytes.
    const std::string utf16 = std::string("\xFF\xFE<\0r\0>\0\xE9\0<\0/\0r\0>\0", 18);
    EXPECT_EQ(ours(utf16), (std::vector<std::string>{"start |r", "text \xC3\xA9", "end |r"}));
    EXPECT_EQ(ours("<?xml version='1.0' encoding='ISO-8859-1'?><r>\xE9</r>"),
        (std::vector<std::string>{"start |r", "text \xC3\xA9", "end |r"}));
    // An encoding the parser does not know is refused rather than read as UTF-8.
    EXPECT_NE(failureOf("<?xml version='1.0' encoding='EBCDIC'?><r/>").find("not supported"),
        std::string::npos);
}

// Writes each UTF-16 code unit as two bytes in the order chosen, without a byte-order mark.
std::string utf16Of(std::u16string_view text, bool bigEndian)
{
    std::string bytes;
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// Parts in other encodings are converted as they are read: however the bytes arrive, and
// wherever a read chunk cuts a character or a surrogate pair, the events are those of the
// part read whole. A mark after the byte-order mark is a character of the text.
TEST(XmlParser, OtherEncodingsGiveTheSameEventsHoweverTheyArrive)
{
    // Forty thousand repeats, every seventh one a surrogate pair followed by an empty element, so
    // the input is long enough for read chunks to end at many different offsets.
    std::u16string long16 = u"<r>";
    for (int i = 0; i < 40'000; ++i)
        long16 += i % 7 ? u"ab\u00E9 " : u"\U0001F600<e/>";
    long16 += u"</r>";
    const std::string latin1
        = "<?xml version='1.0' encoding='ISO-8859-1'?><r>" + std::string(100'000, '\xE9') + "</r>";
    // The inputs are big-endian and little-endian with a byte-order mark, little-endian without
    // one, declared ISO-8859-1, and a big-endian mark followed by U+FEFF, which must stay a
    // character of the text.
    for (const std::string& xml :
        {"\xFE\xFF" + utf16Of(long16, true), "\xFF\xFE" + utf16Of(long16, false),
            utf16Of(long16, false), latin1, "\xFE\xFF" + utf16Of(u"\uFEFF<r>x</r>", true)}) {
        // Read whole first: the trickled reads must then fail with the same message, or succeed
        // with the same events.
        const std::string whole = failureOf(xml);
        const std::vector<std::string> events
            = whole.empty() ? ours(xml) : std::vector<std::string>{};
        for (const unsigned seed : {1u, 2u}) {
            std::string trickled;
            std::vector<std::string> trickledEvents;
            // A failing trickled parse is caught so its message can be compared with the whole
            // parse's, rather than ending the test.
            try {
                trickledEvents = oursTrickled(xml, seed);
            } catch (const Error& error) {
                trickled = error.what();
            }
            EXPECT_EQ(trickled, whole);
            EXPECT_EQ(trickledEvents, events);
        }
    }
}

// A random document holding every kind of token: elements with and without prefixes, namespace
// declarations, attributes in both quotes with references and line ends, self-closing tags, end
// tags with spaces, text with references and character references, CR LF and CR, characters of
// two, three and four bytes, CDATA, comments, processing instructions, white space.
std::string generatedDocument(std::mt19937& random, int steps)
{
    // A whole number from 0 to n - 1, drawn from the shared generator so one seed fixes the whole
    // document.
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const char* const pieces[] = {"plain text ", "&amp;", "&lt;&gt;", "&#233;", "&#x4E2D;", "\r\n",
        "\r", "caf\xC3\xA9 ", "<![CDATA[<cdata>\r\n]]>", "<!-- note -->", "<?pi data?>", "   ",
        "\xE4\xB8\xAD\xE6\x96\x87", "\xF0\x9F\x98\x80", "&quot;&apos;", "&#x1F600;", "\n\t"};
    // Half the documents begin with a UTF-8 byte-order mark.
    std::string xml = pick(2) ? "\xEF\xBB\xBF" : "";
    xml += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<w:doc xmlns:w=\"urn:w\" "
           "xmlns=\"urn:d\">";
    std::vector<std::string> open;
    for (int step = 0; step < steps; ++step) {
        const int action = pick(10);
        // Opens an element with chance 3 in 10 while fewer than 40 are open, which keeps the
        // nesting bounded.
        if (action < 3 && open.size() < 40) {
            // Prefixed names are w:e0 to w:e4 and unprefixed ones e0 to e2, which fall in the
            // default namespace urn:d.
            const std::string name
                = pick(2) ? "w:e" + std::to_string(pick(5)) : "e" + std::to_string(pick(3));
            // w:val appears on half the tags, a redeclaration of w on a quarter (moving w names
            // below it to urn:w0, urn:w1 or urn:w2), a='1' on two thirds, and an attribute holding
            // line ends, a tab, a character reference and a two-byte character on a fifth.
            xml += "<" + name + (pick(2) ? " w:val=\"v&amp;" + std::to_string(pick(99)) + "\"" : "")
                + (pick(4) == 0 ? " xmlns:w=\"urn:w" + std::to_string(pick(3)) + "\"" : "")
                + (pick(3) ? " a='1'" : "")
                + (pick(5) == 0 ? "\r\n  b = \"x\r\ny\tz&#10;\xC3\xA9\" " : "");
            // One tag in three closes itself and is not pushed onto open.
            if (pick(3) == 0) {
                xml += "/>";
            } else {
                xml += ">";
                open.push_back(name);
            }
        } else if (action < 5 && !open.empty()) {
            xml += "</" + open.back() + (pick(2) ? " >" : ">");
            open.pop_back();
        } else {
            // Otherwise one piece of content, the CDATA, comment and processing-instruction pieces
            // included.
            xml += pieces[pick(std::size(pieces))];
        }
    }
    // Closing what is still open, then the root, keeps every document well-formed.
    while (!open.empty()) {
        xml += "</" + open.back() + ">";
        open.pop_back();
    }
    xml += "</w:doc>\n";
    return xml;
}

// Random documents, large enough to cross the parser's read chunks at every kind of token,
// must give exactly the events expat gives.
TEST(XmlParser, AgreesWithExpatOnGeneratedDocuments)
{
    // A fixed seed makes the forty documents, of 2000 to 7999 steps each, the same on every run.
    std::mt19937 random(42);
    for (int document = 0; document < 40; ++document) {
        const std::string xml = generatedDocument(random, 2000 + static_cast<int>(random() % 6000));
        ASSERT_EQ(ours(xml), expats(xml))
            << "document " << document << " of " << xml.size() << " bytes";
    }
}

// The same with the bytes arriving 1 to 7 at a time, so that every kind of token, reference,
// line end and character is cut by the end of what has arrived.
TEST(XmlParser, AgreesWithExpatWhenTheBytesArriveAFewAtATime)
{
    // The document's index is also Trickle's seed, and the documents are shorter so the whole text
    // can be printed when one disagrees.
    std::mt19937 random(7);
    for (unsigned document = 0; document < 60; ++document) {
        const std::string xml = generatedDocument(random, 300 + static_cast<int>(random() % 600));
        ASSERT_EQ(oursTrickled(xml, document), expats(xml)) << "document " << document << ":\n"
                                                            << xml;
    }
    // Single-byte and UTF-16 input trickled too, so conversion is also checked on cut input.
    const std::string latin1 = "<?xml version='1.0' encoding='ISO-8859-1'?><r>\xE9t\xE9</r>";
    EXPECT_EQ(oursTrickled(latin1, 1),
        (std::vector<std::string>{"start |r", "text \xC3\xA9t\xC3\xA9", "end |r"}));
    const std::string utf16 = std::string("\xFF\xFE<\0r\0>\0\xE9\0<\0/\0r\0>\0", 18);
    EXPECT_EQ(
        oursTrickled(utf16, 2), (std::vector<std::string>{"start |r", "text \xC3\xA9", "end |r"}));
}

// Names and attribute values of every length from 1 to 40 bytes, each with what ends or marks
// it (a quote, '>', '=', white space, a reference, a '<') at every place, and with the part
// ending right after: the tokenizer looks at sixteen bytes at a time where it can.
TEST(XmlParser, NamesAndValuesOfEveryLengthAgreeWithExpat)
{
    // Where expat refuses the input, ours must fail too; elsewhere the events must match exactly.
    const auto agree = [](const std::string& xml) {
        std::vector<std::string> expected = expats(xml);
        if (expected == std::vector<std::string>{"expat refused it"}) {
            EXPECT_NE(failureOf(xml), "") << xml;
            return;
        }
        EXPECT_EQ(ours(xml), expected) << xml;
    };
    // Some marks, such as a quote, '<' or '/', make the document ill-formed at some positions, and
    // then only both parsers refusing it is checked.
    const char* const marks[]
        = {"&amp;", "\t", "\n", "\r", "\r\n", " ", "'", "\"", ">", "<", "=", "/"};
    // Every length from 1 to 40 puts the end of the name or value at every offset within
    // sixteen-byte steps and across two steps.
    for (std::size_t length = 1; length <= 40; ++length) {
        const std::string name = "w:" + std::string(length, 'n');
        const std::string attribute = std::string(length, 'a');
        agree("<" + name + " xmlns:w='urn:w'/>");
        agree("<" + name + " xmlns:w='urn:w' " + attribute + "='1'></" + name + ">");
        for (std::size_t at = 0; at <= length; ++at)
            for (const char* mark : marks) {
                std::string value(length, 'v');
                value.insert(at, mark);
                agree("<r " + attribute + "=\"" + value + "\"/>");
                // The same value is used as an attribute of a prefixed element and as that
                // element's text, so marks are also tried in text and next to namespaced names.
                agree("<r><" + name + " xmlns:w='urn:w' v='" + value + "'>" + value + "</" + name
                    + "></r>");
            }
    }
}

} // namespace
} // namespace lindenmoor
