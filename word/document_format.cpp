#include "word/document_format.h"

#include <algorithm>

namespace lindenmoor {

namespace {

struct Signature {
    std::string_view magic;
    const char* description;
};

// Common files that are not documents, so the report can say what was found instead.
constexpr Signature kOtherFormats[] = {
    {"%PDF", "a PDF file"},
    {"\x89PNG", "a PNG picture"},
    {"\xFF\xD8\xFF", "a JPEG picture"},
    {"GIF8", "a GIF picture"},
    {"II*\0", "a TIFF picture"},
    {"MM\0*", "a TIFF picture"},
    {"\x7F"
     "ELF",
        "a program"},
    {"MZ", "a Windows program"},
    {"Rar!", "a RAR archive"},
    {"7z\xBC\xAF\x27\x1C", "a 7-Zip archive"},
    {"\x1F\x8B", "a gzip archive"},
    {"BZh", "a bzip2 archive"},
    {"\xFD"
     "7zXZ",
        "an xz archive"},
    {"\xDB\xA5", "a document of Word for Windows 1 or 2, which is too old to read"},
    {"OggS", "a sound file"},
    {"ID3", "a sound file"},
    {"fLaC", "a sound file"},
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

} // namespace

SniffedFormat sniffFormat(std::string_view bytes)
{
    if (bytes.starts_with("PK\x03\x04") || bytes.starts_with(std::string_view("PK\x05\x06", 4)))
        return {FileFormat::Zip, {}};
    if (bytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return {FileFormat::CompoundFile, {}};
    if (bytes.starts_with("{\\rtf"))
        return {FileFormat::Rtf, {}};
    if (bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE")
        || bytes.starts_with("\xFE\xFF"))
        return {FileFormat::PlainText, {}};
    for (const Signature& signature : kOtherFormats)
        if (bytes.starts_with(signature.magic))
            return {FileFormat::Other, signature.description};
    if (looksBinary(bytes.substr(0, 64 * 1024)))
        return {FileFormat::Other, "a binary file, not a document"};
    const std::string_view head = bytes.substr(0, 4096);
    if (head.find("<?xml") != std::string_view::npos
        && (head.find("schemas.microsoft.com/office/word/2003/wordml") != std::string_view::npos
            || head.find("<pkg:package") != std::string_view::npos))
        return {FileFormat::WordXml, {}};
    if (head.find("<?xml") != std::string_view::npos
        && head.find("office:document") != std::string_view::npos
        && head.find("application/vnd.oasis.opendocument.text") != std::string_view::npos)
        return {FileFormat::FlatOpenDocument, {}};
    return {FileFormat::PlainText, {}};
}

} // namespace lindenmoor
