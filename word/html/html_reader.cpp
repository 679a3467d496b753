#include "word/html/html_reader.h"

#include "common/encoding.h"
#include "common/reading_budget.h"
#include "common/text.h"
#include "word/model/text_sink.h"
#include "word/shared/code_page.h"
#include "word/shared/text_marks.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lindenmoor {

namespace {

// What an element is to the text.
enum class Element {
    Inline, // its text flows in the paragraph it is in
    Skipped, // no text: the head, scripts, styles
    Paragraph, // a paragraph of its own, even when empty
    Block, // ends the paragraph before it and the one inside it
    LineBreak,
    Preformatted, // a paragraph per line, spaces kept
    Table,
    Row,
    Cell,
};

struct NamedElement {
    std::string_view name;
    Element element;
};

constexpr NamedElement kElements[] = {
    {"head", Element::Skipped},
    {"title", Element::Skipped},
    {"script", Element::Skipped},
    {"style", Element::Skipped},
    {"template", Element::Skipped},
    {"select", Element::Skipped},
    {"datalist", Element::Skipped},
    {"iframe", Element::Skipped},
    {"p", Element::Paragraph},
    {"h1", Element::Paragraph},
    {"h2", Element::Paragraph},
    {"h3", Element::Paragraph},
    {"h4", Element::Paragraph},
    {"h5", Element::Paragraph},
    {"h6", Element::Paragraph},
    {"li", Element::Paragraph},
    {"dt", Element::Paragraph},
    {"dd", Element::Paragraph},
    {"address", Element::Paragraph},
    {"caption", Element::Paragraph},
    {"figcaption", Element::Paragraph},
    {"legend", Element::Paragraph},
    {"summary", Element::Paragraph},
    {"pre", Element::Preformatted},
    {"listing", Element::Preformatted},
    {"xmp", Element::Preformatted},
    {"plaintext", Element::Preformatted},
    {"html", Element::Block},
    {"body", Element::Block},
    {"div", Element::Block},
    {"blockquote", Element::Block},
    {"section", Element::Block},
    {"article", Element::Block},
    {"header", Element::Block},
    {"footer", Element::Block},
    {"nav", Element::Block},
    {"aside", Element::Block},
    {"main", Element::Block},
    {"ul", Element::Block},
    {"ol", Element::Block},
    {"dl", Element::Block},
    {"menu", Element::Block},
    {"dir", Element::Block},
    {"form", Element::Block},
    {"fieldset", Element::Block},
    {"figure", Element::Block},
    {"details", Element::Block},
    {"center", Element::Block},
    {"hr", Element::Block},
    {"br", Element::LineBreak},
    {"table", Element::Table},
    {"tr", Element::Row},
};

Element elementOf(std::string_view name)
{
    if (name == "td" || name == "th")
        return Element::Cell;
    for (const NamedElement& entry : kElements)
        if (entry.name == name)
            return entry.element;
    return Element::Inline;
}

bool isHtmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Turns the elements and text of a page, as the parser reports them, into the calls a word
// processor's import would make.
class HtmlText {
public:
    explicit HtmlText(TextSink& sink)
        : m_sink(sink)
    {
    }

    void start(std::string_view name)
    {
        const Element element = elementOf(name);
        Open& open = m_open.emplace_back(Open{element, m_paragraphsEnded});
        if (element == Element::Skipped)
            ++m_skipped;
        if (m_skipped)
            return;
        switch (element) {
        case Element::Inline:
        case Element::Skipped:
            break;
        case Element::Paragraph:
        case Element::Block:
            endParagraph(false);
            open.paragraphsEnded = m_paragraphsEnded;
            break;
        case Element::Preformatted:
            endParagraph(false);
            open.paragraphsEnded = m_paragraphsEnded;
            ++m_preformatted;
            m_lineFeedDropped = false;
            break;
        case Element::LineBreak:
            write(marks::text(marks::kLineBreak));
            break;
        case Element::Table:
            endParagraph(false);
            m_tables.emplace_back();
            break;
        case Element::Row:
            if (m_tables.empty())
                break;
            endRow();
            m_tables.back().rowOpen = true;
            break;
        case Element::Cell:
            if (m_tables.empty())
                break;
            endCell();
            m_tables.back().rowOpen = true;
            m_tables.back().cellOpen = true;
            break;
        }
    }

    void end()
    {
        if (m_open.empty())
            return;
        const Open open = m_open.back();
        m_open.pop_back();
        if (open.element == Element::Skipped) {
            --m_skipped;
            return;
        }
        if (m_skipped)
            return;
        switch (open.element) {
        case Element::Inline:
        case Element::Skipped:
        case Element::LineBreak:
            break;
        case Element::Paragraph:
            endParagraph(m_paragraphsEnded == open.paragraphsEnded);
            break;
        case Element::Preformatted:
            endParagraph(m_paragraphsEnded == open.paragraphsEnded);
            --m_preformatted;
            break;
        case Element::Block:
            endParagraph(false);
            break;
        case Element::Table:
            if (!m_tables.empty()) {
                endRow();
                m_tables.pop_back();
                ++m_paragraphsEnded;
            }
            break;
        case Element::Row:
            endRow();
            break;
        case Element::Cell:
            endCell();
            break;
        }
    }

    void characters(std::string_view text)
    {
        if (m_skipped)
            return;
        for (const char c : text) {
            if (m_preformatted) {
                // The line feed right after the start tag belongs to the markup.
                const bool first = !m_lineFeedDropped;
                m_lineFeedDropped = true;
                if (c == '\n') {
                    if (!first)
                        endParagraph(true);
                } else if (c == '\t' || c == ' ') {
                    writeByte(c);
                } else if (static_cast<unsigned char>(c) >= 0x20) {
                    writeByte(c);
                }
            } else if (isHtmlSpace(c)) {
                m_spacePending = m_hasContent;
            } else if (static_cast<unsigned char>(c) >= 0x20) {
                writeByte(c);
            }
        }
    }

    void finish()
    {
        while (!m_tables.empty()) {
            endRow();
            m_tables.pop_back();
        }
        endParagraph(false);
    }

private:
    struct Open {
        Element element;
        std::size_t paragraphsEnded; // when it started
    };
    struct Table {
        bool rowOpen = false;
        bool cellOpen = false;
    };

    void writeByte(char c)
    {
        if (m_spacePending) {
            m_text.push_back(' ');
            m_spacePending = false;
        }
        m_text.push_back(c);
        m_hasContent = true;
        if (m_text.size() >= 1 << 16)
            flush();
    }

    void write(std::string_view characters)
    {
        for (const char c : characters)
            writeByte(c);
    }

    void flush()
    {
        if (!m_text.empty())
            m_sink.text(m_text);
        m_text.clear();
    }

    // Ends the paragraph being written: when it holds anything, or always.
    void endParagraph(bool always)
    {
        if (m_hasContent || always) {
            flush();
            m_sink.paragraphEnd();
            ++m_paragraphsEnded;
        }
        m_hasContent = false;
        m_spacePending = false;
    }

    void endCell()
    {
        if (m_tables.empty() || !m_tables.back().cellOpen)
            return;
        flush();
        m_sink.cellEnd(); // ends the cell's last paragraph too
        m_tables.back().cellOpen = false;
        m_hasContent = false;
        m_spacePending = false;
        ++m_paragraphsEnded;
    }

    void endRow()
    {
        endCell();
        if (m_tables.empty() || !m_tables.back().rowOpen)
            return;
        endParagraph(false);
        m_sink.rowEnd();
        m_tables.back().rowOpen = false;
        ++m_paragraphsEnded;
    }

    TextSink& m_sink;
    std::vector<Open> m_open;
    std::vector<Table> m_tables;
    int m_skipped = 0; // skipped elements open
    int m_preformatted = 0;
    bool m_lineFeedDropped = false;
    std::string m_text;
    bool m_hasContent = false; // the paragraph being written shows something
    bool m_spacePending = false; // white space waits to show as one space
    std::size_t m_paragraphsEnded = 0;
};

// The page in UTF-8: by its byte-order mark, the character set given, its own meta
// declaration, or failing all of them UTF-8 when it is valid, else Windows-1252.
std::string decodedPage(std::string_view bytes, std::string_view charset)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return std::string(bytes.substr(3));
    if (bytes.starts_with("\xFF\xFE"))
        return utf16ToUtf8(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF"))
        return utf16ToUtf8(bytes.substr(2), true);
    if (!charset.empty())
        if (auto decoded = decodeCharset(bytes, charset))
            return std::move(*decoded);
    std::string head(bytes.substr(0, 4096));
    asciiLowerCaseInPlace(head);
    const std::size_t key = head.find("charset=");
    if (key != std::string::npos) {
        std::size_t start = key + 8;
        while (start < head.size() && (head[start] == '"' || head[start] == '\''))
            ++start;
        std::size_t end = start;
        while (end < head.size()
            && (std::isalnum(static_cast<unsigned char>(head[end])) || head[end] == '-'
                || head[end] == '_' || head[end] == ':' || head[end] == '.'))
            ++end;
        if (auto decoded = decodeCharset(bytes, std::string_view(head).substr(start, end - start)))
            return std::move(*decoded);
    }
    if (isValidUtf8(bytes))
        return std::string(bytes);
    return windows1252ToUtf8(bytes);
}

// The parser calls back into C++ through these; nothing may throw through the parser, so a
// failure of the sink is kept and stops it.
struct ParseState {
    HtmlText text;
    htmlParserCtxtPtr parser = nullptr;
    std::exception_ptr failure;

    template <class Call> static void guarded(void* context, Call&& call)
    {
        auto* state = static_cast<ParseState*>(context);
        if (state->failure)
            return;
        try {
            call(state->text);
        } catch (...) {
            state->failure = std::current_exception();
            xmlStopParser(state->parser);
        }
    }
};

std::string_view nameOf(const xmlChar* name)
{
    return name ? std::string_view(reinterpret_cast<const char*>(name)) : std::string_view();
}

void onStart(void* context, const xmlChar* name, const xmlChar**)
{
    ParseState::guarded(context, [&](HtmlText& text) { text.start(nameOf(name)); });
}

void onEnd(void* context, const xmlChar*)
{
    ParseState::guarded(context, [&](HtmlText& text) { text.end(); });
}

void onCharacters(void* context, const xmlChar* characters, int length)
{
    ParseState::guarded(context, [&](HtmlText& text) {
        text.characters(std::string_view(
            reinterpret_cast<const char*>(characters), static_cast<std::size_t>(length)));
    });
}

void onError(void*, xmlErrorPtr)
{
}

struct ParserFree {
    void operator()(htmlParserCtxtPtr parser) const { htmlFreeParserCtxt(parser); }
};

} // namespace

void readHtml(std::string_view bytes, std::string_view charset, TextSink& sink)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { xmlInitParser(); });

    const std::string page = decodedPage(bytes, charset);
    const BudgetedBytes memory(2 * page.size()); // the page, and the parser's copy of it
    ParseState state{HtmlText(sink), nullptr, nullptr};
    htmlSAXHandler handler{};
    handler.startElement = onStart;
    handler.endElement = onEnd;
    handler.characters = onCharacters;
    handler.ignorableWhitespace = onCharacters;
    handler.cdataBlock = onCharacters;
    handler.serror = onError;
    handler.initialized = XML_SAX2_MAGIC;

    const std::unique_ptr<htmlParserCtxt, ParserFree> parser(
        htmlCreatePushParserCtxt(&handler, &state, nullptr, 0, nullptr, XML_CHAR_ENCODING_UTF8));
    if (!parser)
        throw std::bad_alloc();
    state.parser = parser.get();
    htmlCtxtUseOptions(parser.get(),
        HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING
            | HTML_PARSE_IGNORE_ENC | HTML_PARSE_NODEFDTD);
    constexpr std::size_t kChunk = 1 << 16;
    std::string_view rest = page;
    while (!state.failure) {
        const std::string_view chunk = rest.substr(0, kChunk);
        rest.remove_prefix(chunk.size());
        htmlParseChunk(parser.get(), chunk.data(), static_cast<int>(chunk.size()), rest.empty());
        if (rest.empty())
            break;
    }
    if (state.failure)
        std::rethrow_exception(state.failure);
    state.text.finish();
}

} // namespace lindenmoor
