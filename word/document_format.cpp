#include "word/document_format.h"

#include "common/encoding.h"
#include "common/text.h"
#include "word/text/text_encoding.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace lindenmoor {

namespace {

using namespace std::string_view_literals; // "...\0..."sv keeps the bytes after a NUL

struct Signature {
    std::string_view magic;
    const char* description;
    // A signature of letters alone also starts ordinary text ("MZ", "BZh", "OggS"): it names
    // the file only when the file does not look like text.
    bool printable = false;
};

// Common files that are not documents, so the report can say what was found instead.
constexpr Signature kOtherFormats[] = {
    {"%PDF-"sv, "a PDF file"},
    {"\x89PNG"sv, "a PNG picture"},
    {"\xFF\xD8\xFF"sv, "a JPEG picture"},
    {"GIF8"sv, "a GIF picture", true},
    {"II*\0"sv, "a TIFF picture"},
    {"MM\0*"sv, "a TIFF picture"},
    {"\x7F"
     "ELF"sv,
        "a program"},
    {"MZ"sv, "a Windows program", true},
    {"Rar!\x1A"sv, "a RAR archive"},
    {"7z\xBC\xAF\x27\x1C"sv, "a 7-Zip archive"},
    {"\x1F\x8B"sv, "a gzip archive"},
    {"BZh"sv, "a bzip2 archive", true},
    {"\xFD"
     "7zXZ"sv,
        "an xz archive"},
    {"\x9B\xA5"sv, "a document of Word for Windows 1 or 2, which is too old to read"},
    {"\xDB\xA5"sv, "a document of Word for Windows 1 or 2, which is too old to read"},
    {"\x31\xBE\0\0"sv, "a document of Word for DOS or Windows Write, which is too old to read"},
    {"\x32\xBE\0\0"sv, "a document of Word for DOS or Windows Write, which is too old to read"},
    {"\xFE\x37\0"sv, "a document of Word for the Macintosh 4 or 5, which is too old to read"},
    {"OggS"sv, "a sound file", true},
    {"ID3"sv, "a sound file", true},
    {"fLaC"sv, "a sound file", true},
};

bool looksBinary(std::string_view head)
{
    if (head.find('\0') != std::string_view::npos)
        return true;
    const auto controls = std::count_if(head.begin(), head.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f'
            && byte != '\v' && byte != 0x1A;
    });
    return controls * 100 > static_cast<std::ptrdiff_t>(head.size());
}

bool isAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::size_t skipSpace(std::string_view text, std::size_t at)
{
    while (at < text.size() && isAsciiSpace(text[at]))
        ++at;
    return at;
}

bool isNameCharacter(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return std::isalnum(byte) || c == ':' || c == '-' || c == '_' || c == '.' || byte >= 0x80;
}

// Elements a page (or a fragment of one that a word processor opens as a page) starts with.
constexpr std::string_view kPageElements[] = {"html", "head", "body", "title", "meta", "link",
    "base", "style", "script", "p", "div", "span", "table", "h1", "h2", "h3", "h4", "h5", "h6", "b",
    "i", "u", "font", "a", "br", "img", "ul", "ol", "pre", "center", "form", "hr", "blockquote",
    "strong", "em", "section", "article", "header", "nav", "main", "dl"};

// What the markup a text starts with makes it, past the XML declaration, processing
// instructions, comments and a document type; PlainText when it starts with none.
FileFormat markupFormat(std::string_view head)
{
    std::size_t at = skipSpace(head, 0);
    while (at < head.size() && head[at] == '<') {
        const std::string_view rest = head.substr(at);
        std::size_t end = std::string_view::npos; // of the construct, before its closing
        std::size_t closing = 1;
        if (rest.starts_with("<!--")) {
            end = rest.find("-->", 4);
            closing = 3;
        } else if (rest.starts_with("<?")) {
            end = rest.find("?>", 2);
            closing = 2;
        } else if (rest.size() > 9 && equalsIgnoringAsciiCase(rest.substr(0, 9), "<!doctype")) {
            end = rest.find('>');
            if (asciiLowerCase(rest.substr(0, end)).find("html") != std::string::npos)
                return FileFormat::Html; // HTML 4, HTML5 or XHTML
        } else {
            std::size_t nameEnd = 1;
            while (nameEnd < rest.size() && isNameCharacter(rest[nameEnd]))
                ++nameEnd;
            const std::string name = asciiLowerCase(rest.substr(1, nameEnd - 1));
            const std::string_view local = std::string_view(name).substr(
                name.find(':') == std::string::npos ? 0 : name.find(':') + 1);
            if (local == "html")
                return FileFormat::Html;
            if (local == "worddocument"
                && head.find("schemas.microsoft.com/office/word/2003/wordml")
                    != std::string_view::npos)
                return FileFormat::Word2003Xml;
            if (local == "package"
                && head.find("schemas.microsoft.com/office/2006/xmlPackage")
                    != std::string_view::npos)
                return FileFormat::FlatPackage;
            if (local == "document"
                && head.find("application/vnd.oasis.opendocument.text") != std::string_view::npos)
                return FileFormat::FlatOpenDocument;
            if (std::find(std::begin(kPageElements), std::end(kPageElements), name)
                != std::end(kPageElements))
                return FileFormat::Html;
            return FileFormat::PlainText;
        }
        if (end == std::string_view::npos)
            return FileFormat::PlainText;
        at = skipSpace(head, at + end + closing);
    }
    return FileFormat::PlainText;
}

// Whether a text starts as a MIME message does that holds a web page: header fields from the
// first line to the first empty one, one of them a Content-Type of a page or its parts.
bool looksLikeWebArchive(std::string_view head)
{
    bool typed = false;
    std::size_t at = 0;
    while (at < head.size()) {
        std::size_t end = head.find('\n', at);
        const bool cut = end == std::string_view::npos;
        if (cut)
            end = head.size();
        std::string_view line = head.substr(at, end - at);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.empty())
            return typed;
        if (isAsciiSpace(line.front())) {
            if (at == 0)
                return false;
        } else {
            const std::size_t colon = line.find(':');
            if (colon == 0 || colon == std::string_view::npos)
                return cut && typed;
            const std::string_view name = line.substr(0, colon);
            if (std::any_of(name.begin(), name.end(),
                    [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7F; }))
                return false;
            if (equalsIgnoringAsciiCase(name, "content-type")) {
                const std::string type = asciiLowerCase(trimmedAsciiSpace(line.substr(colon + 1)));
                typed = type.starts_with("multipart/related") || type.starts_with("text/html")
                    || type.starts_with("message/rfc822")
                    || type.starts_with("application/x-mimearchive");
            }
        }
        at = end + 1;
    }
    return typed;
}

} // namespace

SniffedFormat sniffFormat(std::string_view bytes)
{
    if (bytes.starts_with("PK\x03\x04"sv) || bytes.starts_with("PK\x05\x06"sv))
        return {FileFormat::Zip, {}};
    if (bytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return {FileFormat::CompoundFile, {}};
    if (bytes.starts_with("{\\rtf"))
        return {FileFormat::Rtf, {}};
    std::string head; // the first characters, in UTF-8 or in the file's own 8-bit encoding
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        head = bytes.substr(3, 4096);
    } else if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        head = utf16ToUtf8(bytes.substr(2, 8192), bytes[0] == '\xFE');
    } else {
        bool bigEndian = false;
        if (looksLikeUtf16(bytes, bigEndian))
            return {FileFormat::PlainText, {}};
        const bool binary = looksBinary(bytes.substr(0, 64 * 1024));
        for (const Signature& signature : kOtherFormats)
            if (bytes.starts_with(signature.magic) && (binary || !signature.printable))
                return {FileFormat::Other, signature.description};
        if (binary)
            return {FileFormat::Other, "a binary file, not a document"};
        head = bytes.substr(0, 4096);
    }
    if (looksLikeWebArchive(head))
        return {FileFormat::WebArchive, {}};
    return {markupFormat(head), {}};
}

} // namespace lindenmoor
