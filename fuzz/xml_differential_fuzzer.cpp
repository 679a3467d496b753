// Any bytes as an XML part, read by the project's parser whole and in pieces of random sizes,
// and by expat in the same pieces. The parser must give the same events (or the same refusal,
// message and all) however its input is cut, and the events expat gives wherever expat reads
// the part. Where they part ways, it is for one of the reasons listed in mayDiffer: markup
// refused on purpose, or checks a document reader has no use for.
//
// The first two bytes choose how the input is cut; the rest is the part.

#include "common/error.h"
#include "word/shared/xml_parser.h"

#include <expat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Events = std::vector<std::string>;

struct Outcome {
    Events events;
    std::string refusal; // empty when the part was read
    XML_Error expatError = XML_ERROR_NONE;
};

// Every event as one line, text runs joined, attributes sorted.
class Recorder {
public:
    void start(std::string name, std::vector<std::string> attributes)
    {
        flush();
        std::sort(attributes.begin(), attributes.end());
        for (const std::string& attribute : attributes)
            name += " " + attribute;
        m_events.push_back("start " + name);
    }
    void end(const std::string& name)
    {
        flush();
        m_events.push_back("end " + name);
    }
    void text(std::string_view text) { m_text.append(text); }
    Events finish()
    {
        flush();
        return std::move(m_events);
    }

private:
    void flush()
    {
        if (!m_text.empty())
            m_events.push_back("text " + m_text);
        m_text.clear();
    }
    Events m_events;
    std::string m_text;
};

std::string qualified(std::string_view ns, std::string_view local)
{
    return std::string(ns) + "|" + std::string(local);
}

class OurHandler final : public lindenmoor::XmlHandler {
public:
    Recorder recorder;
    void startElement(
        const lindenmoor::XmlName& name, const lindenmoor::XmlAttributes& attributes) override
    {
        std::vector<std::string> list;
        for (const lindenmoor::XmlAttribute& attribute : attributes)
            list.push_back(qualified(attribute.name.ns, attribute.name.local) + "="
                + std::string(attribute.value));
        recorder.start(qualified(name.ns, name.local), std::move(list));
    }
    void endElement(const lindenmoor::XmlName& name) override
    {
        recorder.end(qualified(name.ns, name.local));
    }
    void characters(std::string_view text) override { recorder.text(text); }
};

// Pieces of 1 to maxPiece bytes, in an order the seed decides.
class Pieces {
public:
    Pieces(std::string_view bytes, unsigned seed, std::size_t maxPiece)
        : m_bytes(bytes)
        , m_random(seed)
        , m_size(1, maxPiece)
    {
    }
    std::string_view next()
    {
        const std::size_t piece = std::min(m_size(m_random), m_bytes.size());
        const std::string_view taken = m_bytes.substr(0, piece);
        m_bytes.remove_prefix(piece);
        return taken;
    }
    bool done() const noexcept { return m_bytes.empty(); }

private:
    std::string_view m_bytes;
    std::mt19937 m_random;
    std::uniform_int_distribution<std::size_t> m_size;
};

class PieceSource final : public lindenmoor::XmlByteSource {
public:
    explicit PieceSource(Pieces pieces)
        : m_pieces(pieces)
    {
    }
    std::size_t read(char* to, std::size_t size) override
    {
        if (m_pending.empty())
            m_pending = m_pieces.next();
        const std::size_t n = std::min(size, m_pending.size());
        m_pending.copy(to, n);
        m_pending.remove_prefix(n);
        return n;
    }

private:
    Pieces m_pieces;
    std::string_view m_pending;
};

Outcome ours(std::string_view xml, const Pieces* pieces)
{
    OurHandler handler;
    Outcome outcome;
    try {
        if (pieces) {
            PieceSource source(*pieces);
            lindenmoor::parseXml("fuzz.xml", source, handler);
        } else {
            lindenmoor::parseXml("fuzz.xml", xml, handler);
        }
    } catch (const lindenmoor::Error& error) {
        outcome.refusal = error.what();
        return outcome;
    }
    outcome.events = handler.recorder.finish();
    return outcome;
}

std::string expatName(const char* raw)
{
    const std::string_view text(raw);
    const std::size_t separator = text.find('\x01');
    return separator == std::string_view::npos
        ? qualified({}, text)
        : qualified(text.substr(0, separator), text.substr(separator + 1));
}

Outcome expats(Pieces pieces)
{
    Recorder recorder;
    XML_Parser parser = XML_ParserCreateNS(nullptr, '\x01');
    XML_SetUserData(parser, &recorder);
    XML_SetElementHandler(
        parser,
        [](void* data, const char* element, const char** attributes) {
            std::vector<std::string> list;
            for (const char** pair = attributes; *pair; pair += 2)
                list.push_back(expatName(pair[0]) + "=" + pair[1]);
            static_cast<Recorder*>(data)->start(expatName(element), std::move(list));
        },
        [](void* data, const char* element) {
            static_cast<Recorder*>(data)->end(expatName(element));
        });
    XML_SetCharacterDataHandler(parser, [](void* data, const char* text, int length) {
        static_cast<Recorder*>(data)->text({text, static_cast<std::size_t>(length)});
    });
    bool ok = true;
    do {
        const std::string_view piece = pieces.next();
        ok = XML_Parse(parser, piece.data(), static_cast<int>(piece.size()), pieces.done())
            == XML_STATUS_OK;
    } while (ok && !pieces.done());
    Outcome outcome;
    if (ok) {
        outcome.events = recorder.finish();
    } else {
        outcome.expatError = XML_GetErrorCode(parser);
        outcome.refusal = XML_ErrorString(outcome.expatError);
    }
    XML_ParserFree(parser);
    return outcome;
}

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// Where the two parsers may rightly disagree.
bool mayDiffer(const Outcome& our, const Outcome& expat)
{
    // Refused here on purpose: document types (and with them every entity expansion), nesting
    // past the limit, encodings documents do not use.
    if (!our.refusal.empty() && expat.refusal.empty())
        return contains(our.refusal, "document type declaration")
            || contains(our.refusal, "nested deeper than")
            || contains(our.refusal, "is not supported");
    // Checks a reader of documents has no use for, left out for speed: which bytes may form a
    // name or appear as text (UTF-8 and the characters XML allows), repeated attributes,
    // prefixes and names XML reserves, where an XML declaration may stand, what a comment or
    // processing instruction may hold, encodings expat does not know.
    if (our.refusal.empty() && !expat.refusal.empty()) {
        switch (expat.expatError) {
        case XML_ERROR_INVALID_TOKEN:
        case XML_ERROR_PARTIAL_CHAR:
        case XML_ERROR_BAD_CHAR_REF:
        case XML_ERROR_DUPLICATE_ATTRIBUTE:
        case XML_ERROR_MISPLACED_XML_PI:
        case XML_ERROR_XML_DECL:
        case XML_ERROR_UNKNOWN_ENCODING:
        case XML_ERROR_INCORRECT_ENCODING:
        case XML_ERROR_UNDECLARING_PREFIX:
        case XML_ERROR_RESERVED_PREFIX_XML:
        case XML_ERROR_RESERVED_PREFIX_XMLNS:
        case XML_ERROR_RESERVED_NAMESPACE_URI:
        case XML_ERROR_INVALID_ARGUMENT:
            return true;
        default:
            return false;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const unsigned seed = data[0];
    static constexpr std::size_t kMaxPieces[] = {1, 3, 7, 16, 100, 4096, 70000};
    const std::size_t maxPiece = kMaxPieces[data[1] % std::size(kMaxPieces)];
    const std::string_view xml(reinterpret_cast<const char*>(data) + 2, size - 2);
    const Pieces pieces(xml, seed, maxPiece);

    const Outcome whole = ours(xml, nullptr);
    const Outcome cut = ours(xml, &pieces);
    if (whole.events != cut.events || whole.refusal != cut.refusal) {
        std::fprintf(stderr,
            "the parser gives other events when its input is cut\n"
            "whole: %s\ncut: %s\n",
            whole.refusal.c_str(), cut.refusal.c_str());
        std::abort();
    }
    const Outcome expat = expats(pieces);
    const bool agree = whole.refusal.empty() == expat.refusal.empty()
        && (!whole.refusal.empty() || whole.events == expat.events);
    if (!agree && !mayDiffer(whole, expat)) {
        std::fprintf(stderr, "the parser and expat disagree\nours: %s\nexpat: %s\n",
            whole.refusal.empty() ? "read" : whole.refusal.c_str(),
            expat.refusal.empty() ? "read" : expat.refusal.c_str());
        if (whole.refusal.empty() && expat.refusal.empty())
            for (std::size_t i = 0; i < std::max(whole.events.size(), expat.events.size()); ++i)
                if (i >= whole.events.size() || i >= expat.events.size()
                    || whole.events[i] != expat.events[i]) {
                    std::fprintf(stderr, "first different event %zu:\nours:  %s\nexpat: %s\n", i,
                        i < whole.events.size() ? whole.events[i].c_str() : "(none)",
                        i < expat.events.size() ? expat.events[i].c_str() : "(none)");
                    break;
                }
        std::abort();
    }
    return 0;
}
