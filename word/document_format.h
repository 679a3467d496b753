#pragma once

#include <string>
#include <string_view>

namespace lindenmoor {

// What a file is, told from its first bytes, never from its name.
enum class FileFormat {
    Zip, // a package: WordprocessingML or OpenDocument
    CompoundFile, // Word 97-2003, or a password-protected package
    Rtf,
    WordXml, // Word 2003 XML or a flat XML package: Word's, but not read here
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
