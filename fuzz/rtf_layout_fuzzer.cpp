// Any bytes as an RTF document laid out into lines: the formatting listener's groups, style
// sheet, fonts, paragraph, character, section and row properties, nested rows and list labels.

#include "common/error.h"
#include "word/document_lines.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!bytes.starts_with("{\\rtf"))
        bytes.insert(0, "{\\rtf1 ");
    try {
        lindenmoor::documentLinesFromBytes(bytes);
    } catch (const lindenmoor::Error&) {
    }
    return 0;
}
