#include "word/document_format.h"

#include <algorithm>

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

} // namespace

SniffedFormat sniffFormat(std::string_view bytes)
{
    if (bytes.starts_with("PK\x03\x04"sv) || bytes.starts_with("PK\x05\x06"sv))
        return {FileFormat::Zip, {}};
    if (bytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return {FileFormat::CompoundFile, {}};
    if (bytes.starts_with("{\\rtf"))
        return {FileFormat::Rtf, {}};
    if (bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE")
        || bytes.starts_with("\xFE\xFF"))
        return {FileFormat::PlainText, {}};
    const bool binary = looksBinary(bytes.substr(0, 64 * 1024));
    for (const Signature& signature : kOtherFormats)
        if (bytes.starts_with(signature.magic) && (binary || !signature.printable))
            return {FileFormat::Other, signature.description};
    if (binary)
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
