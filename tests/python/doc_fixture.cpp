// Writes a Word 97-2003 document of the paragraphs given, for the Python package's tests,
// which have no other way to make one: doc_fixture OUT PARAGRAPH...
#include "samples/doc_writer.h"

#include <fstream>
#include <iostream>
#include <unicode/unistr.h>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: doc_fixture OUT PARAGRAPH...\n";
        return 2;
    }
    std::u16string text;
    for (int i = 2; i < argc; ++i) {
        const icu::UnicodeString paragraph = icu::UnicodeString::fromUTF8(argv[i]);
        text.append(paragraph.getBuffer(), static_cast<std::size_t>(paragraph.length()));
        text.push_back(u'\r');
    }
    lindenmoor::samples::Doc doc;
    doc.mainLength = static_cast<std::uint32_t>(text.size());
    doc.pieces.push_back({text});
    const std::string bytes = lindenmoor::samples::makeDoc(doc);
    std::ofstream(argv[1], std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return 0;
}
