#include "word/html/html_parse.h"

#include "common/encoding.h"
#include "common/reading_budget.h"
#include "common/text.h"
#include "word/shared/code_page.h"
#include "word/shared/lengths.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>

#include <cctype>
#include <exception>
#include <memory>
#include <mutex>

namespace lindenmoor {

namespace {

std::string_view asView(const xmlChar* text)
{
    return reinterpret_cast<const char*>(text);
}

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

// A block Word writes for readers other than itself, between markers a browser sees through
// ("<![if !supportLists]>" ... "<![endif]>", or the same inside comments): Word reads what a
// negated condition holds as not there, and what any other holds as text.
struct RevealedBlock {
    std::string_view open; // "<![if " and its end "]>"
    std::string_view openEnd;
    std::string_view close;
};
constexpr RevealedBlock kRevealedBlocks[] = {
    {"<![if ", "]>", "<![endif]>"},
    {"<!--[if ", "]-->", "<!--[endif]-->"},
};

// The page without what Word's conditional blocks show only to other readers. A condition
// is short: its end is looked for a little way on, so that no page makes this quadratic.
void dropBlocksForOtherReaders(std::string& page, bool keepListLabels)
{
    if (page.find("[if ") == std::string::npos)
        return;
    constexpr std::size_t kMaxCondition = 256;
    bool unclosed[std::size(kRevealedBlocks)] = {}; // no close follows: none will
    std::string kept;
    std::size_t at = 0;
    std::size_t copied = 0;
    while ((at = page.find("[if ", at)) != std::string::npos) {
        std::size_t kind = std::size(kRevealedBlocks);
        for (std::size_t i = 0; i < std::size(kRevealedBlocks); ++i) {
            const std::string_view open = kRevealedBlocks[i].open;
            const std::size_t prefix = open.size() - 4; // before "[if "
            if (!unclosed[i] && at >= prefix && page.compare(at - prefix, open.size(), open) == 0)
                kind = i;
        }
        at += 4;
        if (kind == std::size(kRevealedBlocks))
            continue;
        const RevealedBlock& block = kRevealedBlocks[kind];
        const std::string_view condition = std::string_view(page).substr(at, kMaxCondition);
        const std::size_t conditionEnd = condition.find(block.openEnd);
        // "<!--[if gte mso 9]>" opens a comment, which the parser leaves out whole.
        if (conditionEnd == std::string_view::npos
            || condition.find('>') + 1 != conditionEnd + block.openEnd.size())
            continue;
        // Word writes the list labels it makes itself for readers without lists.
        const bool negated = condition.starts_with('!')
            && !(keepListLabels && condition.starts_with("!supportLists]"));
        const std::size_t contentStart = at + conditionEnd + block.openEnd.size();
        const std::size_t close = page.find(block.close, contentStart);
        if (close == std::string::npos) {
            unclosed[kind] = true;
            continue;
        }
        const std::size_t start = at - 4 - (block.open.size() - 4);
        kept.append(page, copied, start - copied);
        if (!negated)
            kept.append(page, contentStart, close - contentStart);
        copied = at = close + block.close.size();
    }
    if (copied == 0)
        return;
    kept.append(page, copied);
    page = std::move(kept);
}

// The parser calls back into C++ through these; nothing may throw through the parser, so a
// failure of the sink is kept and stops it.
struct ParseState {
    HtmlHandler& handler;
    htmlParserCtxtPtr parser = nullptr;
    std::exception_ptr failure;

    template <class Call> static void guarded(void* context, Call&& call)
    {
        auto* state = static_cast<ParseState*>(context);
        if (state->failure)
            return;
        try {
            call(state->handler);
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

void onStart(void* context, const xmlChar* name, const xmlChar** attributes)
{
    ParseState::guarded(context,
        [&](HtmlHandler& handler) { handler.start(nameOf(name), TagAttributes(attributes)); });
}

void onEnd(void* context, const xmlChar* name)
{
    ParseState::guarded(context, [&](HtmlHandler& handler) { handler.end(nameOf(name)); });
}

void onCharacters(void* context, const xmlChar* characters, int length)
{
    ParseState::guarded(context, [&](HtmlHandler& handler) {
        handler.characters(std::string_view(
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

std::string_view TagAttributes::value(std::string_view name) const
{
    if (!m_pairs)
        return {};
    for (const xmlChar** pair = m_pairs; pair[0]; pair += 2)
        if (equalsIgnoringAsciiCase(asView(pair[0]), name))
            return pair[1] ? asView(pair[1]) : std::string_view();
    return {};
}

std::string TagAttributes::style(std::string_view property) const
{
    return asciiLowerCase(styleDeclaration(value("style"), property));
}

std::string htmlPageOf(std::string_view bytes, std::string_view charset, bool keepListLabels)
{
    std::string page = decodedPage(bytes, charset);
    dropBlocksForOtherReaders(page, keepListLabels);
    return page;
}

void parseHtmlPage(std::string_view page, HtmlHandler& handler)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { xmlInitParser(); });

    const BudgetedBytes memory(2 * page.size()); // the page, and the parser's copy of it
    ParseState state{handler, nullptr, nullptr};
    htmlSAXHandler callbacks{};
    callbacks.startElement = onStart;
    callbacks.endElement = onEnd;
    callbacks.characters = onCharacters;
    callbacks.ignorableWhitespace = onCharacters;
    callbacks.cdataBlock = onCharacters;
    callbacks.serror = onError;
    callbacks.initialized = XML_SAX2_MAGIC;

    const std::unique_ptr<htmlParserCtxt, ParserFree> parser(
        htmlCreatePushParserCtxt(&callbacks, &state, nullptr, 0, nullptr, XML_CHAR_ENCODING_UTF8));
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
}

} // namespace lindenmoor
