/*
 * Finds the HTML page in an MHTML message and passes it to the HTML reader. parseEntity splits a
 * MIME entity into unfolded header fields and a body. ContentType gives the type and its
 * parameters, and multipartBodies cuts a multipart body at its boundary lines. pageOf walks down
 * from the top entity and decodes the first page it reaches from base64 or quoted-printable. The
 * read functions hold a BudgetedBytes for the decoded page's capacity while the HTML reader runs.
 */
#include "word/html/web_archive.h"

#include "common/encoding.h"
#include "common/error.h"
#include "common/reading_budget.h"
#include "common/text.h"
#include "word/html/html_reader.h"
#include "word/shared/read_errors.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace lindenmoor {

namespace {

// pageOf opens multiparts only at nesting 0 to 7. A page at depth 8 is still found, but a
// multipart at that depth yields nothing, so deep nesting cannot recurse without end.
constexpr int kMaxNesting = 8; // multiparts inside multiparts

// One MIME entity: its header fields, unfolded, and its body.
struct Entity {
    std::vector<std::pair<std::string, std::string>> fields;
    std::string_view body;

    // Returns the first field of that name, ignoring ASCII case. When there is none it returns an
    // empty string, so a missing Content-Type reads as an empty type.
    std::string field(std::string_view name) const
    {
        for (const auto& [key, value] : fields)
            if (equalsIgnoringAsciiCase(key, name))
                return value;
        return {};
    }
};

// Accepts LF or CRLF line ends. A line starting with a space or tab continues the previous field:
// it is trimmed and joined with one space. Lines without a colon are dropped. When no empty line
// ends the header, the body is empty.
Entity parseEntity(std::string_view bytes)
{
    Entity entity;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(at, end - at);
        // Clamping keeps substr(at) in range when the last line has no LF.
        at = std::min(end + 1, bytes.size());
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.empty())
            break; // the header ends at the first empty line
        if ((line.front() == ' ' || line.front() == '\t') && !entity.fields.empty()) {
            entity.fields.back().second += ' ';
            entity.fields.back().second += trimmedAsciiSpace(line);
            continue;
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        entity.fields.emplace_back(std::string(trimmedAsciiSpace(line.substr(0, colon))),
            std::string(trimmedAsciiSpace(line.substr(colon + 1))));
    }
    entity.body = bytes.substr(at);
    return entity;
}

// A Content-Type value: the lower-cased type, and a parameter by name.
struct ContentType {
    std::string type;
    std::string header;

    // The type is what precedes the first ';', trimmed and lower-cased. For example, "Text/HTML;
    // charset=utf-8" gives "text/html"; header keeps the whole value for parameter().
    explicit ContentType(std::string value)
        : header(std::move(value))
    {
        type = std::string(trimmedAsciiSpace(std::string_view(header).substr(0, header.find(';'))));
        asciiLowerCaseInPlace(type);
    }

    // Walks the ';'-separated pieces and matches the name ignoring case. A quoted value ends at
    // the next quote, or at the end when unclosed. An unquoted value ends at the next ';'. A piece
    // without '=' ends the search. For example, boundary="b1" gives "b1".
    std::string parameter(std::string_view name) const
    {
        std::string_view rest = header;
        for (std::size_t semicolon = rest.find(';'); semicolon != std::string_view::npos;
             semicolon = rest.find(';')) {
            rest.remove_prefix(semicolon + 1);
            const std::size_t equals = rest.find('=');
            if (equals == std::string_view::npos)
                break;
            if (!equalsIgnoringAsciiCase(trimmedAsciiSpace(rest.substr(0, equals)), name))
                continue;
            std::string_view value = trimmedAsciiSpace(rest.substr(equals + 1));
            if (value.starts_with('"')) {
                const std::size_t close = value.find('"', 1);
                return std::string(
                    value.substr(1, close == std::string_view::npos ? close : close - 1));
            }
            return std::string(trimmedAsciiSpace(value.substr(0, value.find(';'))));
        }
        return {};
    }
};

// Content before the first delimiter line is dropped. A line starting with "--" plus the boundary
// ends the open part and starts the next one. A delimiter followed by "--" closes the list and
// drops what follows. Without that closing line, the last part runs to the end.
std::vector<std::string_view> multipartBodies(std::string_view body, std::string_view boundary)
{
    const std::string delimiter = "--" + std::string(boundary);
    std::vector<std::string_view> parts;
    std::optional<std::size_t> partStart;
    std::size_t at = 0;
    while (at < body.size()) {
        std::size_t end = body.find('\n', at);
        if (end == std::string_view::npos)
            end = body.size();
        const std::string_view line = body.substr(at, end - at);
        if (line.starts_with(delimiter)) {
            if (partStart) {
                // The line break before a delimiter belongs to the delimiter.
                std::size_t partEnd = at;
                if (partEnd > *partStart && body[partEnd - 1] == '\n')
                    --partEnd;
                if (partEnd > *partStart && body[partEnd - 1] == '\r')
                    --partEnd;
                parts.push_back(body.substr(*partStart, partEnd - *partStart));
            }
            if (line.substr(delimiter.size()).starts_with("--"))
                return parts;
            // A part begins after the delimiter line's LF, so the delimiter's trailing text is
            // never part of it.
            partStart = std::min(end + 1, body.size());
        }
        at = end + 1;
    }
    if (partStart)
        parts.push_back(body.substr(*partStart));
    return parts;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// For example, "=41" becomes 'A', hex in either case. "=" followed by LF or CRLF vanishes. A '='
// followed by anything else, or too near the end for two digits, is kept.
std::string fromQuotedPrintable(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '=') {
            out.push_back(c);
            continue;
        }
        // "=" at a line's end is a soft break, "=XX" a byte; anything else stands as it is.
        if (i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
        } else if (i + 2 < text.size() && text[i + 1] == '\r' && text[i + 2] == '\n') {
            i += 2;
        } else if (i + 2 < text.size() && hexValue(text[i + 1]) >= 0
            && hexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

bool isPage(const ContentType& type)
{
    return type.type == "text/html" || type.type == "application/xhtml+xml";
}

// A page entity is decoded by its lower-cased Content-Transfer-Encoding. Any other encoding, or
// none, leaves the body as it is. The charset comes from the Content-Type and is empty when
// absent. A multipart without a boundary gives no page.
std::optional<WebArchivePage> pageOf(const Entity& entity, int nesting)
{
    const ContentType type(entity.field("Content-Type"));
    if (isPage(type)) {
        std::string encoding = entity.field("Content-Transfer-Encoding");
        asciiLowerCaseInPlace(encoding);
        WebArchivePage page;
        page.charset = type.parameter("charset");
        if (encoding == "base64")
            page.html = decodeBase64(entity.body);
        else if (encoding == "quoted-printable")
            page.html = fromQuotedPrintable(entity.body);
        else
            page.html = std::string(entity.body);
        return page;
    }
    if (!type.type.starts_with("multipart/") || nesting >= kMaxNesting)
        return std::nullopt;
    const std::string boundary = type.parameter("boundary");
    if (boundary.empty())
        return std::nullopt;
    std::vector<Entity> parts;
    for (const std::string_view body : multipartBodies(entity.body, boundary))
        parts.push_back(parseEntity(body));
    // The root is the part the start parameter names, else the first that is a page; each
    // part is looked into once.
    const std::string start = type.parameter("start");
    // Content-ID is compared exactly with the start value. rotate moves the root to the front and
    // keeps the others in order: parts A, B, C with C named give C, A, B.
    const auto root = std::find_if(parts.begin(), parts.end(),
        [&](const Entity& part) { return !start.empty() && part.field("Content-ID") == start; });
    if (root != parts.end())
        std::rotate(parts.begin(), root, root + 1);
    for (const Entity& part : parts)
        if (auto page = pageOf(part, nesting + 1))
            return page;
    return std::nullopt;
}

} // namespace

WebArchivePage webArchivePage(std::string_view message)
{
    // When no page is found at any depth, the message is reported as not a Word document.
    if (auto page = pageOf(parseEntity(message), 0))
        return std::move(*page);
    throwNotWordDocument("the web archive holds no web page");
}

void readWebArchive(std::string_view message, TextSink& sink)
{
    const WebArchivePage page = webArchivePage(message);
    // The budget charge lasts as long as readHtml runs, because memory lives to the end of the
    // function.
    const BudgetedBytes memory(page.html.capacity());
    readHtml(page.html, page.charset, sink);
}

void readWebArchiveLayout(std::string_view message, LayoutSink& sink)
{
    const WebArchivePage page = webArchivePage(message);
    const BudgetedBytes memory(page.html.capacity());
    readHtmlLayout(page.html, page.charset, sink);
}

} // namespace lindenmoor
