#pragma once

#include <string>
#include <string_view>

namespace lindenmoor {

// What a file is, told from its first bytes, never from its name.
enum class FileFormat {
    Zip, // a package: WordprocessingML or OpenDocument
    CompoundFile, // Word 97-2003, or a password-protected package
    Rtf,
    Html, // a web page, HTML or XHTML
    WebArchive, // a web page and what it shows as one MIME message (MHTML)
    Word2003Xml, // WordprocessingML of Word 2003 (w:wordDocument)
    FlatPackage, // a Word package as one XML file (pkg:package)
    FlatOpenDocument, // OpenDocument text as one XML file (.fodt)
    PlainText,
    Other, // something no word processor opens as text
};

struct SniffedFormat {
    FileFormat format;
    std::string description; // for Other: what the file seems to be, "a PDF file"
};

SniffedFormat sniffFormat(std::string_view bytes);

} // namespace lindenmoor
